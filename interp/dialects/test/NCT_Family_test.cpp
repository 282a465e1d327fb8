// The punch-press family NCT: its lexer and grammar (the pattern and macro statements), its G-code and
// modal-group tables as the executor reads them, and the defaults of its set-up reset.
#include "DIA_FamilyRig.h"
#include "DIA_LexRender.h"
#include "DIA_TestBlocks.h"
#include "ERR_CIPR.h"
#include "MapLayout.h"
#include "NCT_Dialect.h"
#include "PG_TAutoFIFO.h"
#include "TST_Render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using DIA_Test::TBlockCase;
using DIA_Test::TFamilyRig;
using Actions = std::vector<std::pair<int, int>>;

constexpr auto kNCT = DIA_Test::tFamily<NCT_CParser, NCT_CExecutor>("NCT");

using DIA_Test::sLex;

TEST(NCT_Family, LexerReadsThePunchPressVocabulary) {
    const struct {
        const char* szText;
        const char* szTokens; // rendered tokens, or "!n" for error n
    } cases[] = {
        {"A01", "k74 i1"},                    // pattern define
        {"B2", "k75 i2"},                     // pattern run
        {"U3 V4 W5", "k76 i3 k77 i4 k78 i5"}, // macro start, end, run
        {"ATAN", "k23"},                      // A still begins its keywords
        {"WHILE", "k7"},
        {"S100 D2", "S i100 D i2"}, // S and D are plain address words
        {"X1 O7 Y5", "X i1"},       // O alone ignores the rest of the block
        {"M95", "M i95"},           // M9 and another digit fall back to M
        {"M98P1000", "k40 P i1000"},
        {"H3", "k48 i3"},
        {"x1", "!1"}, // lower-case letters are not allowed
        {"X1$", "!1"},
        {"GO10", "!1"},
    };
    ERR_CIPR err(nullptr, nullptr, 0, 0);
    NCT_CLex lex(&err);
    EXPECT_EQ(lex.LEX_ucGetDialect(), IPR_DIA_NCT);
    for (const auto& c : cases)
        EXPECT_EQ(sLex(lex, err, c.szText), c.szTokens) << c.szText;
}

// The grammar's statements of the pattern and macro letters carry their number.
const TBlockCase kaBlocks[] = {
    {"A01", "23{k74 i1}", 0},
    {"B01", "24{k75 i1}", 0},
    {"U01", "25{k76 i1}", 0},
    {"V01", "26{k77 i1}", 0},
    {"W01", "27{k78 i1}", 0},
    {"G26 I10. J0 K4", "0{G i26} 1{I r10 J i0 K i4}", 0},
    {"G00 X10 T2", "0{G i0} 1{X i10} 4{T i2}", 0},
    {"M98 P1000 L2", "13{M98 P i1000 L i2}", 0},
    {"T", "", 12},
    {"W", "27{k78}", 0},
};

TEST(NCT_Family, GrammarMakesThePatternAndMacroStatements) {
    DIA_Test::vExpectBlocks<NCT_CParser>(kaBlocks);
}

// Each part keeps a copy of its tables of exactly the family's size.
TEST(NCT_Family, PartsCopyTheirTables) {
    TST_World w;
    NCT_CParser p(&w.mcr, &w.err);
    const auto& lex = NCT_tGetLexTables();
    const auto& yacc = NCT_tGetYaccTables();
    EXPECT_EQ(lex.usTrie4Cnt, 38);
    EXPECT_EQ(yacc.usTokenCnt, 79);
    EXPECT_EQ(yacc.usNodeCnt, 40);
    EXPECT_NE(p.DIA_pGetLex()->DIA_tpGetKeyTrie(), lex.tpTrie4);
    EXPECT_EQ(std::memcmp(p.DIA_pGetLex()->DIA_tpGetKeyTrie(), lex.tpTrie4, 494), 0);
    EXPECT_EQ(std::memcmp(p.DIA_pGetYacc()->DIA_tpGetGrammarTrie(), yacc.tpNodes, 520), 0);
    // The roots of the keyword trie stand at their nodes.
    for (const auto& [c, node] : {std::pair{'A', 0}, {'C', 4}, {'G', 12}, {'M', 32}, {'O', 37}, {'X', 35}})
        EXPECT_EQ(lex.tpChars[static_cast<unsigned char>(c)].ucByte, node) << c;
    const auto& t = NCT_tGetGCodeTables();
    EXPECT_EQ(t.nIntCnt, 114);
    EXPECT_EQ(t.nDecCnt, 12);
}

TEST(NCT_Family, BlocksGiveThePunchPressActions) {
    const struct {
        const char* szBlock;
        int nError;
        Actions tActions;
    } cases[] = {
        {"G00 X10.", -1, {{EXE_MC_NCT_POSITIONING, 1}}},
        {"G66 I10. J2. P1. Q2.", -1, {{EXE_MC_NCT_SHP, 1}}},
        {"G67 I10. J2. P1. Q2.", -1, {{EXE_MC_NCT_SQR, 1}}},
        {"G26 I10. J0 K4", -1, {{EXE_MC_NCT_BHC, 1}}},
        {"G98 X0 Y0 I10. J10. P2 K1", -1, {{EXE_MC_NCT_MUL_DEFINE, 1}}},
        {"G10.3", -1, {{EXE_MC_WAIT_FLAG_ON, 0}}},
        {"G11.3", -1, {{EXE_MC_WAIT_FLAG_OFF, 0}}},
        {"G57", -1, {{EXE_MC_NCT_WCOORD_1 + 3, 0}}},
        {"G02 X1.", 30, {}}, // no arcs on the punch press
        {"G65 P1", 30, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szBlock);
        TFamilyRig r(kNCT);
        r.expectOutcome(c.szBlock, c.nError, c.tActions);
    }
}

TEST(NCT_Family, ModalStateOfTheCodes) {
    TFamilyRig r(kNCT);
    // G66 and G67 punch shapes here: the modal-call group keeps its default.
    ASSERT_EQ(r.run("G66 I10. J2. P1. Q2."), 1);
    EXPECT_EQ(r.act().daModalG[EXE_GM_MODAL_MACRO], 67.0);
    ASSERT_EQ(r.run("G10.3"), 1);
    EXPECT_EQ(r.act().daModalG[EXE_GM_WAIT_FLAG], 10.3);
    EXPECT_EQ(r.act().usaModal[EXE_GM_WAIT_FLAG], EXE_MC_WAIT_FLAG_ON);
    ASSERT_EQ(r.run("G11.3"), 1);
    EXPECT_EQ(r.act().usaModal[EXE_GM_WAIT_FLAG], EXE_MC_WAIT_FLAG_OFF);
}

// The set-up reset: the motion default is G01 or the punch-press G00; the plane follows its parameter,
// and a value that names no plane leaves the group as it was; scaling and rotation, which the family has
// no codes for, keep their values.
TEST(NCT_Family, DefaultsOfTheSetUpReset) {
    constexpr int kParamLinear = 10912, kParamPlane = 10913;
    const struct {
        int nParam;
        double dParam;
        int nGroup;
        double dBackup;
    } cases[] = {
        {kParamLinear, 0.0, EXE_GM_MOTION, 0.0},
        {kParamLinear, 1.0, EXE_GM_MOTION, 1.0},
        {kParamPlane, 0.0, EXE_GM_PLANE, 17.0},
        {kParamPlane, 1.0, EXE_GM_PLANE, 18.0},
        {kParamPlane, 2.0, EXE_GM_PLANE, 19.0},
        {kParamPlane, 3.0, EXE_GM_PLANE, 19.0}, // kept from the value set before
        {kParamPlane, 0.0, EXE_GM_MODAL_MACRO, 67.0},
        {kParamPlane, 0.0, EXE_GM_WAIT_FLAG, 11.3},
        {kParamPlane, 0.0, EXE_GM_SCALING, 55.5},
        {kParamPlane, 0.0, EXE_GM_ROTATION, 55.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.nGroup) + " parameter " + std::to_string(c.dParam));
        TFamilyRig r(kNCT);
        r.w.bak(TFamilyRig::kBak + EXE_GM_SCALING) = 55.5;
        r.w.bak(TFamilyRig::kBak + EXE_GM_ROTATION) = 55.5;
        r.w.bak(TFamilyRig::kBak + EXE_GM_PLANE) = 19.0;
        r.w.sys(c.nParam) = c.dParam;
        r.reset(0);
        EXPECT_EQ(r.w.bak(TFamilyRig::kBak + c.nGroup), c.dBackup);
    }
}

} // namespace

namespace {

// The punch press's path generator alone: the stitch M codes into the punch mode word, and the punch
// bytes of the record being built.
struct TPunchRig {
    static constexpr int kStitchStart = 31, kStitchEnd = 32;
    TST_World w;
    NCT_CExecutor exe{w.map.get(), w.bmap.get(), &w.mcr, nullptr, 0, 0, &w.err};
    NCT_CPathGen pg{w.map.get(), w.bmap.get(), &w.mcr, &exe, 0, w.ringPtr(), &w.reset, 0, &w.err};
    TPunchRig() {
        w.sys(19681) = kStitchStart;
        w.sys(19682) = kStitchEnd;
    }
    void mcode(int m) { pg.PG_vSetModalMCode(1, &m); }
    std::string stroke(char b) {
        pg.PG_vNctPreGenInit(0, b, 0);
        const PG_TAutoFIFO* r = pg.PG_tpGetCurRecord();
        if (!r) return "no record";
        return std::to_string(r->rucAt(PG_TAutoFIFO::kbPunch0)) + "," +
               std::to_string(r->rucAt(PG_TAutoFIFO::kbPunch0 + 1)) + "," +
               std::to_string(r->rucAt(PG_TAutoFIFO::kbPunch0 + 2));
    }
};

TEST(NCT_PathGen, StitchCodesAndPunchBytes) {
    // One step: an M code (0: none) or a stroke (b 0 punch, 1 nibble, 4 no stroke) with the bytes it
    // writes; then the punch mode word.
    struct TStep {
        int nM;
        char cStroke;
        const char* szBytes;
        int nWord;
    };
    const struct {
        const char* szName;
        std::vector<TStep> tSteps;
    } cases[] = {
        {"a sequence: first, middle and last stroke",
         {{31, 0, nullptr, 1},
          {0, 0, "0,1,1", 2},
          {0, 0, "0,1,0", 2},
          {32, 0, nullptr, 3},
          {0, 0, "0,1,2", 0},
          {0, 0, "0,0,0", 0}}},
        {"the end code before the first stroke leaves the start", {{31, 0, nullptr, 1}, {32, 0, nullptr, 1}}},
        {"the end code twice ends it without a last stroke",
         {{31, 0, nullptr, 1}, {0, 0, "0,1,1", 2}, {32, 0, nullptr, 3}, {32, 0, nullptr, 0}}},
        {"a nibbling stroke in a sequence clears the last byte",
         {{31, 0, nullptr, 1}, {0, 0, "0,1,1", 2}, {0, 1, "0,1,0", 2}}},
        {"a move without a stroke changes nothing", {{31, 0, nullptr, 1}, {0, 4, "0,4,0", 1}}},
        {"another M code changes nothing", {{5, 0, nullptr, 0}, {0, 0, "0,0,0", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        TPunchRig r;
        for (std::size_t i = 0; i < c.tSteps.size(); ++i) {
            const TStep& s = c.tSteps[i];
            if (s.szBytes)
                EXPECT_EQ(r.stroke(s.cStroke), s.szBytes) << "step " << i;
            else
                r.mcode(s.nM);
            EXPECT_EQ(r.pg.PG_nGetPunchMode(), s.nWord) << "step " << i;
        }
    }
    // A reset ends the sequence.
    TPunchRig r;
    r.mcode(TPunchRig::kStitchStart);
    r.pg.PG_vReset(1);
    EXPECT_EQ(r.pg.PG_nGetPunchMode(), 0);
}

} // namespace

namespace {

// The multiple-part mode from the PLC's signal word (system map byte 2852): bit 16 alone 1, bit 17 alone
// 2, both or none 3; other bits change nothing.
TEST(NCT_Executor, MultiplePartModeFromThePlcBits) {
    constexpr std::size_t kbSignals = 2852;
    const struct {
        std::uint32_t ulWord;
        int nMode;
    } cases[] = {
        {1u << 16, 1}, {1u << 17, 2}, {(1u << 16) | (1u << 17), 3}, {0, 3}, {(1u << 16) | 1u | (1u << 31), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ulWord);
        TST_World w;
        std::memcpy(reinterpret_cast<unsigned char*>(w.map.get()) + kbSignals, &c.ulWord, sizeof c.ulWord);
        NCT_CExecutor exe(w.map.get(), w.bmap.get(), &w.mcr, nullptr, 0, 0, &w.err);
        exe.EXE_vSetNCTMultiMode();
        EXPECT_EQ(exe.EXE_nGetNCTMultiMode(), c.nMode);
    }
}

} // namespace

namespace {

// The four offset setters: each offset is part of the slot's total offset, which is published for the
// screens (system map 70319 + axis); only the local coordinate has a backup copy (3204 + slot), and
// only a letter the block gives moves it (an incremental one by the value).
TEST(NCT_PathGen, OffsetSettersMakeTheTotalOffset) {
    enum TSetter { kLocal, kTool, kRepos, kMulti };
    struct TStep {
        TSetter eSetter;
        unsigned char ucGiven; // the X word: 0 absent, 1 absolute, 2 incremental
        double dValue;
    };
    const struct {
        const char* szName;
        std::vector<TStep> tSteps;
        double dBackup;
        double dTotal;
    } cases[] = {
        {"local, absolute", {{kLocal, 1, 12.5}, {kLocal, 1, 2.0}}, 2.0, 2.0},
        {"local, incremental steps add up", {{kLocal, 2, 2.0}, {kLocal, 2, 2.0}}, 4.0, 4.0},
        {"local without the letter stays", {{kLocal, 1, 3.0}, {kLocal, 0, 9.0}}, 3.0, 3.0},
        {"tool offset replaces", {{kTool, 0, 1.5}, {kTool, 0, 0.5}}, 0.0, 0.5},
        {"repositioning takes the value off", {{kRepos, 0, 2.0}, {kRepos, 0, 1.0}}, 0.0, -3.0},
        {"multiple-part base replaces", {{kMulti, 0, 7.0}}, 0.0, 7.0},
        {"all four add up",
         {{kLocal, 1, 1.0}, {kTool, 0, 2.0}, {kRepos, 0, 4.0}, {kMulti, 0, 8.0}},
         1.0,
         7.0},
        {"a value out of reach changes nothing",
         {{kLocal, 1, 1.0}, {kLocal, 1, 1e300}, {kTool, 0, NAN}},
         1.0,
         1.0},
    };
    constexpr unsigned char kX = 'X' - 'A';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szName);
        TST_World w;
        w.sys(MAP_Layout::nAxisSlot(0, 0)) = 1.0; // slot 0 is machine axis 0
        NCT_CExecutor exe{w.map.get(), w.bmap.get(), &w.mcr, nullptr, 0, 0, &w.err};
        NCT_CPathGen pg{w.map.get(), w.bmap.get(), &w.mcr, &exe, 0, w.ringPtr(), &w.reset, 0, &w.err};
        EXE_TLetter& x = exe.EXE_tpGetGCAction()->taLetter[kX];
        for (const TStep& s : c.tSteps) {
            x.ucType = s.ucGiven ? 2 : 0;
            x.ucAttr = s.ucGiven;
            switch (s.eSetter) {
            case kLocal:
                pg.PG_vSetLocalCoordByValue(kX, 0, s.dValue);
                break;
            case kTool:
                pg.PG_vSetNctToolOffset(kX, 0, s.dValue);
                break;
            case kRepos:
                pg.PG_vSetNctReposOffset(kX, 0, s.dValue);
                break;
            case kMulti:
                pg.PG_vSetNctMultiOffset(kX, 0, s.dValue);
                break;
            }
        }
        EXPECT_EQ(w.bak(3204), c.dBackup);
        EXPECT_EQ(w.sys(70319), c.dTotal);
        EXPECT_EQ(pg.PG_dGetOffset(0, 0), c.dTotal);
        // The tool stands still: its work position follows the new offset.
        EXPECT_EQ(pg.PG_dGetWorkPos(0), -c.dTotal);
    }
}

} // namespace
