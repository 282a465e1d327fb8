// The SIE family: its lexer (brackets instead of comments, lower-case letters, AC and IC), its grammar
// (the absolute and incremental address words X=AC(..) and X=IC(..)), and its turning G-code and
// modal-group tables under a milling number, as the executor reads them.
#include "DIA_FamilyRig.h"
#include "DIA_LexRender.h"
#include "DIA_TestBlocks.h"
#include "ERR_CIPR.h"
#include "SIE_Dialect.h"
#include "TST_Render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using DIA_Test::TBlockCase;
using DIA_Test::TFamilyRig;
using Actions = std::vector<std::pair<int, int>>;

constexpr auto kSIE = DIA_Test::tFamily<SIE_CParser, SIE_CExecutor>("SIE");

using DIA_Test::sLex;

TEST(SIE_Family, LexerReadsTheSieVocabulary) {
    const struct {
        const char* szText;
        const char* szTokens; // rendered tokens, or "!n" for error n
    } cases[] = {
        {"X(1+2)", "X E{i1 + i2}"}, // brackets, not comments
        {"X[1]", "X E{i1}"},        //
        {"AC", "k45"},              //
        {"aC", "k45"},              //
        {"ac", "a c"},              // only an upper-case C continues the word
        {"IC iC A1", "k46 k46 A i1"},
        {"g1 x10", "G i1 x i10"}, // lower-case letters are the words they name
        {"m3 s100 n5", "M i3 k4 i100 k3 i5"},
        {":10", "k3 i10"},  // the colon is a sequence number
        {"F100", "F i100"}, // F is a plain address word
        {"X1;Y2", "X i1"},  // the block ends
        {"#1", "!1"},       // illegal characters
        {"X1\"", "!1"},
    };
    ERR_CIPR err(nullptr, nullptr, 0, 0);
    SIE_CLex lex(&err);
    EXPECT_EQ(lex.LEX_ucGetDialect(), IPR_DIA_SIE);
    for (const auto& c : cases)
        EXPECT_EQ(sLex(lex, err, c.szText), c.szTokens) << c.szText;
}

const TBlockCase kaBlocks[] = {
    {"S1000", "3{S i1000}", 0},          // an S word
    {"G1.5", "0{G r1.5}", 0},            // a G code with a real value
    {"X10", "1{X i10}", 0},              // an address run
    {"/X10", "5{/} 1{X i10}", 0},        // the block skip stands alone
    {"/1 X10", "", 12},                  // and takes no number
    {"X=AC(10.)", "17{X = k45 r10}", 0}, // an absolute address word
    {"Z=IC(-5.)", "18{Z = k46 r-5}", 0}, // an incremental one
    {"X=AC10 Z=IC2.5", "17{X = k45 i10} 18{Z = k46 r2.5}", 0},
    {"X=5", "", 12}, // no assignments
    {"G1 x=AC(2*3) f100", "0{G i1} 17{x = k45 i6} 1{f i100}", 0},
    {"T1", "1{T i1}", 0}, // T is a plain address word
};

TEST(SIE_Family, GrammarMakesTheSieStatements) {
    DIA_Test::vExpectBlocks<SIE_CParser>(kaBlocks);
}

// Each part keeps a copy of its tables of exactly the family's size.
TEST(SIE_Family, PartsCopyTheirTables) {
    TST_World w;
    SIE_CParser p(&w.mcr, &w.err);
    const auto& lex = SIE_tGetLexTables();
    const auto& yacc = SIE_tGetYaccTables();
    EXPECT_EQ(lex.usTrie4Cnt, 2);
    EXPECT_EQ(lex.tpTrie30, nullptr);
    EXPECT_EQ(yacc.usTokenCnt, 47);
    EXPECT_EQ(yacc.usNodeCnt, 9);
    EXPECT_EQ(std::memcmp(p.DIA_pGetLex()->DIA_tpGetKeyTrie(), lex.tpTrie4, 26), 0);
    EXPECT_EQ(std::memcmp(p.DIA_pGetYacc()->DIA_tpGetGrammarTrie(), yacc.tpNodes, 117), 0);
    const auto& t = SIE_tGetGCodeTables();
    EXPECT_EQ(t.nIntCnt, 100);
    EXPECT_EQ(t.nDecCnt, 1);
}

TEST(SIE_Family, BlocksGiveTheSieActions) {
    const struct {
        const char* szBlock;
        int nError;
        Actions tActions;
    } cases[] = {
        {"G54 X10", -1, {{EXE_MC_WCOORD_1, 1}}}, // the work coordinate systems take the address words
        {"G59 X10", -1, {{EXE_MC_WCOORD_6, 1}}},
        // A lathe single cycle; F is an address word that feeds as the F word does.
        {"G90 X20 Z-30 F100", -1, {{EXE_MC_FEED, 1}, {EXE_MC_DIA_CYCLE, 1}}},
        {"G31 X10", -1, {{EXE_MC_SKIP_1, 1}}},
        {"G34 X10", 30, {}},
        {"G80", 30, {}},
        {"G83 X10", 30, {}},
        {"G89 X10", 30, {}},
        {"G107", 30, {}}, // beyond the count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szBlock);
        TFamilyRig r(kSIE);
        r.expectOutcome(c.szBlock, c.nError, c.tActions);
    }
}

// The motion group is of kind 2: an operator reset keeps G01, the set-up reset takes the parameter's
// default. The plane follows the milling rule: G17 for parameter 0, and a loaded value below 17.0 is
// loaded as 17.0.
TEST(SIE_Family, ResetsKeepTheMotionAndTakeTheMillingPlane) {
    TFamilyRig r(kSIE);
    r.w.sys(10912) = 0.0; // positioning by default
    r.w.sys(10913) = 0.0; // the XY plane
    r.reset(0);
    EXPECT_EQ(r.w.bak(TFamilyRig::kBak + EXE_GM_MOTION), 0.0);
    EXPECT_EQ(r.w.bak(TFamilyRig::kBak + EXE_GM_PLANE), 17.0);
    EXPECT_EQ(r.act().usaModal[EXE_GM_PLANE], EXE_MC_PLANE_XY);
    // A program left G01: the operator reset keeps it, the set-up reset does not.
    r.w.bak(TFamilyRig::kBak + EXE_GM_MOTION) = 1.0;
    r.reset(1);
    EXPECT_EQ(r.act().usaModal[EXE_GM_MOTION], EXE_MC_LINEAR);
    r.reset(0);
    EXPECT_EQ(r.act().usaModal[EXE_GM_MOTION], EXE_MC_POSITIONING);
    // A plane value below 17.0 in the backup map loads as G17 and stays in the map.
    r.w.bak(TFamilyRig::kBak + EXE_GM_PLANE) = 5.0;
    r.exe->EXE_vInitMapModal();
    EXPECT_EQ(r.act().usaModal[EXE_GM_PLANE], EXE_MC_PLANE_XY);
    EXPECT_EQ(r.w.bak(TFamilyRig::kBak + EXE_GM_PLANE), 5.0);
}

// A lower-case word is the address of its upper-case letter.
TEST(SIE_Family, LowerCaseWordsAreTheirAddresses) {
    TFamilyRig a(kSIE), b(kSIE);
    ASSERT_EQ(a.run("g1 x10 z-5 f100"), 1);
    ASSERT_EQ(b.run("G1 X10 Z-5 F100"), 1);
    for (char c : {'X', 'Z', 'F'}) {
        SCOPED_TRACE(std::string(1, c));
        const EXE_TLetter& la = a.act().taLetter[c - 'A'];
        const EXE_TLetter& lb = b.act().taLetter[c - 'A'];
        EXPECT_EQ(la.ucType, lb.ucType);
        EXPECT_EQ(la.dValue, lb.dValue);
        EXPECT_NE(la.ucType, 0);
    }
}

} // namespace
