/*
 * Checks how the lathe parser QT10_CParser turns program blocks into statements. Each table row
 * holds a block, the statement text expected from it and an error number; the rows that expect an
 * error leave the text empty. One test hands the whole table to the shared block checker, the
 * other builds a parser directly and looks at the parts it holds.
 */
#include "QT10_CParser.h"

#include "DIA_TestBlocks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using DIA_Test::TBlockCase;

// Lathe blocks: U and W are the incremental axis words, D and H plain address words.
const TBlockCase kaQT10Blocks[] = {
    {"G00 X40. Z2.", "0{G i0} 1{X r40 Z r2}", 0},
    {"G01 U10. W-5. F0.2", "0{G i1} 1{U r10 W - r5} 15{F r0.2}", 0},
    {"G71 U2.0 R0.5", "0{G i71} 1{U r2 R r0.5}", 0},
    {"G71 P10 Q20 U0.4 W0.1 F0.25", "0{G i71} 1{P i10 Q i20 U r0.4 W r0.1} 15{F r0.25}", 0},
    {"G71 P10 Q20 U0.4 W0.1 D1.5 F0.25", "0{G i71} 1{P i10 Q i20 U r0.4 W r0.1 D r1.5} 15{F r0.25}", 0},
    {"G72 W2. R1.", "0{G i72} 1{W r2 R r1}", 0},
    {"G73 U5. W2. R3", "0{G i73} 1{U r5 W r2 R i3}", 0},
    {"G70 P10 Q20", "0{G i70} 1{P i10 Q i20}", 0},
    {"G74 R1.", "0{G i74} 1{R r1}", 0},
    {"G75 X20. Z-30. P3000 Q2000 F0.1", "0{G i75} 1{X r20 Z - r30 P i3000 Q i2000} 15{F r0.1}", 0},
    {"G76 P020060 Q100 R0.05", "0{G i76} 1{P i20060 Q i100 R r0.05}", 0},
    {"G76 X27.4 Z-30. P1300 Q400 F2.0", "0{G i76} 1{X r27.4 Z - r30 P i1300 Q i400} 15{F r2}", 0},
    {"G90 X20. Z-30. F0.2", "0{G i90} 1{X r20 Z - r30} 15{F r0.2}", 0},
    {"G92 X30. Z-20. F1.5", "0{G i92} 1{X r30 Z - r20} 15{F r1.5}", 0},
    {"G94 X50. Z-2. F0.15", "0{G i94} 1{X r50 Z - r2} 15{F r0.15}", 0},
    {"G50 S2000", "0{G i50} 3{S i2000}", 0},
    {"G96 S180 M03", "0{G i96} 3{S i180} 2{M i3}", 0},
    {"T0101", "4{T i101}", 0},
    {"T", "", 12},
    {"D5 H10", "1{D i5 H i10}", 0}, // no D and H words on a lathe
    {"DO 1", "10{DO i1}", 0},
    {"G", "0{G}", 0},
    {"G32 W-20. F1.5", "0{G i32} 1{W - r20} 15{F r1.5}", 0},
    {"M98 P1 L2 Q3 R4", "13{M98 P i1 L i2 Q i3 R i4}", 0},
    {"N10 G00 X40. (황삭 시작)", "6{N i10} 0{G i0} 1{X r40} 16{~}", 0},
    {"#1=[#2+3]*SIN[30]", "12{# i1 = r2}", 0},
    {"IF [#2 EQ 1] GOTO 20", "7{IF i1 GOTO i20}", 0},
    {"GO20", "", 1},
};

TEST(QT10_CParser, ParsesLatheBlocks) {
    // A new block form needs just a new row. "D5 H10" must give one address statement, 1{D i5 H
    // i10}, so a D or H keyword in this lexer would show up here.
    DIA_Test::vExpectBlocks<QT10_CParser>(kaQT10Blocks);
}

TEST(QT10_CParser, OwnsItsLexerAndGrammar) {
    TST_World w;
    // The parser is given addresses inside w, so w is declared first and is destroyed after it.
    QT10_CParser p(&w.mcr, &w.err);
    // ASSERT ends the test on a null pointer, before the lexer is dereferenced below.
    ASSERT_NE(p.QT10_pGetLex(), nullptr);
    ASSERT_NE(p.QT10_pGetYacc(), nullptr);
    EXPECT_EQ(p.QT10_pGetLex()->LEX_ucGetDialect(), 6);
}

} // namespace
