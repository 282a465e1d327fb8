#include "QM10_CParser.h"

#include "DIA_TestBlocks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DIA_Test::TBlockCase;

// Blocks of the milling dialect: what the lexer, grammar matcher and calculator make of them.
const TBlockCase kaQM10Blocks[] = {
    {"G01 X10. Y-5 F100", "0{G i1} 1{X r10 Y - i5} 15{F i100}", 0},
    {"N100 G00 Z5.", "6{N i100} 0{G i0} 1{Z r5}", 0},
    {"O1234", "6{O i1234}", 0},
    {"G90G54G17", "0{G i90} 0{G i54} 0{G i17}", 0},
    {"G02 X10 Y10 R5", "0{G i2} 1{X i10 Y i10 R i5}", 0},
    {"G01 X10,R5", "0{G i1} 1{X i10 , R i5}", 0},
    {"G01 X10,", "", 12},
    {"G X10", "0{G} 1{X i10}", 0}, // a G word without a value stands alone here
    {"M03 S1000", "2{M i3} 3{S i1000}", 0},
    {"M95", "2{M i95}", 0}, // M9 not followed by 8 or 9 falls back to M
    {"M", "2{M}", 0},
    {"S", "3{S}", 0},
    {"F", "15{F}", 0},
    {"N", "6{N}", 0},
    {"T", "", 12}, // T without a value stays an error
    {"T12", "4{T i12}", 0},
    {"D12 H5", "19{D i12} 20{H i5}", 0}, // tool radius and length words
    {"D H", "19{D} 20{H}", 0},
    {"G43 Z50. H1", "0{G i43} 1{Z r50} 20{H i1}", 0},
    {"M98 P1000 L2", "13{M98 P i1000 L i2}", 0},
    {"M98P1000", "13{M98 P i1000}", 0},
    {"M98 P1 L2 Q3 R4", "13{M98 P i1 L i2 Q i3 R i4}", 0},
    {"M98 P1 L2 Q3 R4 K5", "13{M98 P i1 L i2 Q i3 R i4} 1{K i5}", 0},
    {"M98", "", 12},
    {"M98 P", "", 12},
    {"M99", "14{M99}", 0},
    {"M99 P20", "14{M99 P i20}", 0},
    {"M99 P20 L1 Q2", "14{M99 P i20 L i1} 1{Q i2}", 0},
    {"GOTO 10", "9{GOTO i10}", 0},
    {"GOTO10", "9{GOTO i10}", 0},
    {"GOTO N10", "9{GOTO N i10}", 0},
    {"GOTO 1.5", "", 12}, // a sequence number is an integer
    // a bare variable stands where a bracketed expression may
    {"GOTO#1", "9{GOTO v1:0}", 0},
    {"GOTO N#1", "9{GOTO N v1:0}", 0},
    {"IF [#1 GT 2] GOTO#2", "7{IF i0 GOTO v2:1}", 0},
    {"WHILE [#1 LT 3] DO#1", "8{WHILE i1 DO v1:0}", 0},
    {"DO#1", "10{DO v1:0}", 0},
    {"END#1", "11{END v1:0}", 0},
    {"M98 P#1", "13{M98 P v1:0}", 0},
    {"M98 P12 L#2", "13{M98 P i12 L v2:1}", 0},
    {"M99 P#1", "14{M99 P v1:0}", 0},
    {"M98 P1.5", "", 12},
    {"GO10", "", 1},
    {"IF [#1 GT 2] GOTO 10", "7{IF i0 GOTO i10}", 0},
    {"IF [#1 GT 2] GOTO N10", "7{IF i0 GOTO N i10}", 0},
    {"IF [#1 GT 2] 10", "", 12},
    {"WHILE [#1 LT 3] DO 1", "8{WHILE i1 DO i1}", 0},
    {"WHILE [#1 LT 3] END 1", "", 12},
    {"DO 1", "10{DO i1}", 0},
    {"END 1", "11{END i1}", 0},
    {"END", "", 12},
    {"/ G01 X1", "5{/} 0{G i1} 1{X i1}", 0},
    {"/2 X1", "5{/ i2} 1{X i1}", 0},
    {"#1=[#2+3]*SIN[30]", "12{# i1 = r2}", 0},
    {"#3=#2 G01", "12{# i3 = r1} 0{G i1}", 0},
    {"#1", "", 12},
    {"X[#2+1] Y-#2", "1{X r2 Y v-2:-1}", 0},
    {"G01 X10 (가공 시작; 한글 주석)", "0{G i1} 1{X i10} 16{~}", 0},
    {"(공구 교환) T01 M06", "16{~} 4{T i1} 2{M i6}", 0},
    {"G01 X10 가공", "", 1}, // text outside a comment
    {"G01 X10 ; the rest is not read", "0{G i1} 1{X i10}", 0},
    {"g01 x10", "", 1}, // lower case is illegal
    {"G01 X10 $", "", 1},
    {"X0.5", "1{X r0.5}", 0},
    {"XO1", "", 1},
    {"X OR", "", 12}, // OR cannot begin a statement
    {"[1+2]", "", 12},
    {"G01 X10 Y10 F100 S200 T1 M3", "0{G i1} 1{X i10 Y i10} 15{F i100} 3{S i200} 4{T i1} 2{M i3}", 0},
};

TEST(QM10_CParser, ParsesMillingBlocks) {
    DIA_Test::vExpectBlocks<QM10_CParser>(kaQM10Blocks);
}

TEST(QM10_CParser, AssignmentIsCarriedOutByTheParser) {
    TST_World w;
    w.sys(DIA_Test::kdLocalVar + 2) = 1.0;
    QM10_CParser p(&w.mcr, &w.err);
    std::string got;
    ASSERT_EQ(DIA_Test::ucParse(p, "#1=[#2+3]*SIN[30]", got), 1);
    EXPECT_NEAR(w.sys(DIA_Test::kdLocalVar + 1), 2.0, 1e-9);
    // Without evaluation the expression keeps its inner tokens.
    ASSERT_EQ(DIA_Test::ucParse(p, "#1=[#2+3]*SIN[30]", got, 1), 1);
    EXPECT_EQ(got, "12{# i1 = E{k13 # i2 + i3 k14 * k20 k13 i30 k14}}");
    ASSERT_EQ(DIA_Test::ucParse(p, "IF [#1 GT 2] GOTO 10", got, 1), 1);
    EXPECT_EQ(got, "7{IF E{# i1 k30 i2} GOTO i10}");
}

TEST(QM10_CParser, OwnsItsLexerAndGrammar) {
    TST_World w;
    auto p = std::make_unique<QM10_CParser>(&w.mcr, &w.err);
    ASSERT_NE(p->QM10_pGetLex(), nullptr);
    ASSERT_NE(p->QM10_pGetYacc(), nullptr);
    EXPECT_EQ(p->QM10_pGetLex()->LEX_ucGetDialect(), 5);
    // Two parsers have separate tables: one parse does not disturb the other.
    QM10_CParser q(&w.mcr, &w.err);
    EXPECT_NE(p->QM10_pGetLex()->DIA_tpGetCharTable(), q.QM10_pGetLex()->DIA_tpGetCharTable());
    p.reset(); // frees lexer and grammar (the sanitizer build checks the blocks)
    std::string got;
    EXPECT_EQ(DIA_Test::ucParse(q, "G01 X1", got), 1);
    EXPECT_EQ(got, "0{G i1} 1{X i1}");
}

} // namespace
