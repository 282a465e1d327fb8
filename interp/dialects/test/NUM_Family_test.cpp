// The NUM milling family: its lexer (the narrow and wide keyword tries), its grammar (the G79 jumps and
// the G77 section call), its G-code and modal-group tables as the executor reads them, and what its path
// generator sets up: the decimal-point rule and the positioning slot the dispatcher never calls.
#include "DIA_FamilyRig.h"
#include "DIA_LexRender.h"
#include "DIA_TestBlocks.h"
#include "ERR_CIPR.h"
#include "IPR_CInterpreter.h"
#include "NUM_Dialect.h"
#include "PG_TAutoFIFO.h"
#include "TST_Render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using DIA_Test::TBlockCase;
using DIA_Test::TFamilyRig;
using Actions = std::vector<std::pair<int, int>>;

constexpr auto kNUM = DIA_Test::tFamily<NUM_CParser, NUM_CExecutor>("NUM");

using DIA_Test::sLex;

TEST(NUM_Family, LexerReadsTheNumVocabulary) {
    const struct {
        const char* szText;
        const char* szTokens; // rendered tokens, or "!n" for error n
    } cases[] = {
        {"O12 X1", "i12 X i1"},      // O is passed over as a blank
        {"X1@Y2", "X i1 Y i2"},      // and so is the at sign
        {"E80000", "# i80000"},      // E alone is a variable
        {"EA", "k57"},               // E with a letter: one E word
        {"ENDW", "k10"},             // the loop end
        {"ENDF ENDV", "k58 k68"},    //
        {"G79", "k73"},              //
        {"G77", "k72"},              //
        {"G71", "G i71"},            // G7 and another digit fall back to G
        {"NR+", "k64"},              //
        {"NR-", "k65"},              //
        {"NC NP NU", "k62 k63 k66"}, //
        {"LX LY LZ L5", "k59 k60 k61 # i5"},
        {"DL DR D3", "k55 k56 k47 i3"}, //
        {"VAR V2", "k67 V i2"},         // V alone is an address word
        {"x1", "x i1"},                 // lower-case letters are address words
        {"\"AB\"", "k52"},              //
        {"#", "!1"},                    // illegal characters
        {";", "!1"},                    //
        {"NR1", "!1"},                  // NR without its sign
        {"VA1", "!1"},                  //
        {"EN1", "!1"},                  //
    };
    ERR_CIPR err(nullptr, nullptr, 0, 0);
    NUM_CLex lex(&err);
    EXPECT_EQ(lex.LEX_ucGetDialect(), IPR_DIA_NUM);
    for (const auto& c : cases)
        EXPECT_EQ(sLex(lex, err, c.szText), c.szTokens) << c.szText;
}

// The comparison characters read through the narrow trie.
TEST(NUM_Family, LexerReadsTheComparisons) {
    ERR_CIPR err(nullptr, nullptr, 0, 0);
    NUM_CLex lex(&err);
    std::vector<LEX_TLexToken> tokens(LEX_kMaxTokens);
    lex.LEX_vSetTokenMem(tokens.data(), LEX_kMaxTokens);
    std::string buf = "{1<>2<=3>=4<5>6}";
    buf.resize(LEX_CLex::kBlockTextCapacity, 0);
    ASSERT_EQ(lex.LEX_bLexProcess(buf.data(), "", 1, 0), 1);
    std::vector<int> kinds;
    for (unsigned char i = tokens[tokens[0].ucNext].ucAltNext; i != 0; i = tokens[i].ucNext)
        if (tokens[i].ucKind != LEX_INT) kinds.push_back(tokens[i].ucKind);
    EXPECT_EQ(kinds, (std::vector<int>{LEX_NE, LEX_LE, LEX_GE, LEX_LT, LEX_GT}));
}

const TBlockCase kaBlocks[] = {
    {"G79 N20", "9{k73 N i20}", 0},                          // a jump
    {"G79 L1>5 N20", "7{k73 i0 N i20}", 0},                  // a condition before N: a conditional jump
    {"G79", "201{k73}", 0},                                  // G79 without its words
    {"G79 X1", "201{k73} 1{X i1}", 0},                       //
    {"G77 H10 N5 N9 S2", "22{k72 H i10 N i5 N i9 S i2}", 0}, // one section call
    {"G77 H10", "22{k72 H i10}", 0},                         //
    {"G77 N5 N9", "22{k72 N i5 N i9}", 0},                   //
    {"G77", "201{k72}", 0},                                  // G77 alone
    {"G77 H", "", 12},                                       //
    {"G77 H10 S", "", 12},                                   //
    {"H10", "", 12},                                         // H begins no statement
    {"G1 X10 EB-5 F100", "0{G i1} 1{X i10} 21{k57 - i5} 15{F i100}", 0},
    {"G X1", "0{G} 1{X i1}", 0},    // G alone
    {"T", "", 12},                  // T wants its number
    {"G1.5", "", 12},               // no real G codes
    {"E10=5", "12{# i10 = i5}", 0}, // an assignment, carried out by the parser
};

TEST(NUM_Family, GrammarMakesTheNumStatements) {
    DIA_Test::vExpectBlocks<NUM_CParser>(kaBlocks);
}

// The parameter letters (E with a letter) fill the comma letters of the action record; the blocks after
// one without them find them cleared.
TEST(NUM_Family, ParameterLettersLastOneBlock) {
    TFamilyRig r(kNUM);
    ASSERT_EQ(r.run("G1 X10 EB-5 F100"), 1);
    EXPECT_EQ(r.act().taCommaLetter['B' - 'A'].ucType, 1);
    EXPECT_EQ(r.act().taCommaLetter['B' - 'A'].dValue, -5.0);
    EXPECT_EQ(r.act().taCommaLetter['B' - 'A'].nSign, -1);
    for (const char* next : {"G1 X20", "G1 X30"}) {
        ASSERT_EQ(r.run(next), 1) << next;
        for (const EXE_TLetter& l : r.act().taCommaLetter) {
            EXPECT_EQ(l.ucType, 0) << next;
            EXPECT_EQ(l.dValue, 0.0) << next;
            EXPECT_EQ(l.usTokIdx, 0) << next;
            EXPECT_EQ(l.nSign, 0) << next;
        }
    }
}

// Each part keeps a copy of its tables of exactly the family's size.
TEST(NUM_Family, PartsCopyTheirTables) {
    TST_World w;
    NUM_CParser p(&w.mcr, &w.err);
    const auto& lex = NUM_tGetLexTables();
    const auto& yacc = NUM_tGetYaccTables();
    EXPECT_EQ(lex.usTrie4Cnt, 10);
    EXPECT_EQ(lex.usTrie30Cnt, 3);
    EXPECT_EQ(yacc.usTokenCnt, 74);
    EXPECT_EQ(yacc.usNodeCnt, 30);
    EXPECT_EQ(std::memcmp(p.DIA_pGetLex()->DIA_tpGetKeyTrie(), lex.tpTrie4, 130), 0);
    EXPECT_EQ(std::memcmp(p.DIA_pGetLex()->DIA_tpGetWideKeyTrie(), lex.tpTrie30, 273), 0);
    EXPECT_EQ(std::memcmp(p.DIA_pGetYacc()->DIA_tpGetGrammarTrie(), yacc.tpNodes, 390), 0);
    const auto& t = NUM_tGetGCodeTables();
    EXPECT_EQ(t.nIntCnt, 98);
    EXPECT_EQ(t.nDecCnt, 1);
}

TEST(NUM_Family, BlocksGiveTheNumActions) {
    const struct {
        const char* szBlock;
        int nError;
        Actions tActions;
    } cases[] = {
        {"G97", -1, {{EXE_MC_RPM, 0}}},
        {"G98", 30, {}}, // beyond the table
        {"G70", -1, {{EXE_MC_INCH, 0}}},
        {"G71", -1, {{EXE_MC_METRIC, 0}}},
        {"G73", -1, {{EXE_MC_SCALE_OFF, 0}}},
        {"G74", -1, {{EXE_MC_SCALE_ON, 0}}},
        {"G52 X10", -1, {{EXE_MC_MACH_COORD, 1}}},
        {"G53", -1, {{EXE_MC_WCOORD_OFF, 0}}},
        {"G51 X-1", -1, {{EXE_MC_MIRROR_ON, 0}, {EXE_MC_LINEAR, 1}}},
        {"G20", 30, {}},
        {"G21", 30, {}},
        {"G43", 30, {}},
        {"G50", 30, {}},
        {"G55", 30, {}},
        {"G59", 30, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szBlock);
        TFamilyRig r(kNUM);
        r.expectOutcome(c.szBlock, c.nError, c.tActions);
    }
}

// G4 takes no address words: the X word goes to the motion group's modal action, the dwell runs without.
TEST(NUM_Family, DwellLeavesTheAxisWordsToTheMotion) {
    TFamilyRig r(kNUM);
    ASSERT_EQ(r.run("G4 X10"), 1);
    EXPECT_EQ(r.actions(), (Actions{{EXE_MC_DWELL, 0}, {EXE_MC_LINEAR, 1}}));
}

// The set-up reset: G1 and G90 whatever their parameters say; the defaults G98 and G113 lie beyond the
// table and read no entry, and G11.3 is no code of the family.
TEST(NUM_Family, DefaultsOfTheSetUpReset) {
    TFamilyRig r(kNUM);
    r.w.sys(10912) = 0.0; // the parameters that would choose G0 and G91 elsewhere
    r.w.sys(10914) = 1.0;
    r.reset(0);
    const struct {
        int nGroup;
        double dValue;
        int nAction;
    } cases[] = {
        {EXE_GM_MOTION, 1.0, EXE_MC_LINEAR},
        {EXE_GM_DISTANCE, 90.0, EXE_MC_ABSOLUTE},
        {EXE_GM_MIRROR, -1.0, 0}, // a group of kind 0
        {EXE_GM_RETURN_LEVEL, 98.0, -1},
        {EXE_GM_POLAR_INTERP, 113.0, -1},
        {EXE_GM_WAIT_FLAG, 11.3, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.nGroup));
        EXPECT_EQ(r.w.bak(TFamilyRig::kBak + c.nGroup), c.dValue);
        if (c.nAction >= 0) {
            EXPECT_EQ(r.act().usaModal[c.nGroup], c.nAction);
        }
    }
}

// A NUM path generator that counts the calls of its own positioning slot.
class TCountingPathGen : public NUM_CPathGen {
public:
    using NUM_CPathGen::NUM_CPathGen;
    unsigned char PG_bPositioning(unsigned char arg) override {
        ++nOwnCalls;
        return NUM_CPathGen::PG_bPositioning(arg);
    }
    unsigned char PG_bPositioning(unsigned char, char, char) override {
        ++nBaseCalls;
        return 1;
    }
    int nOwnCalls = 0;
    int nBaseCalls = 0;
};

// The family takes values without a decimal point as written: a machine channel says so in its path's
// parameter, whatever the parameter file held; a tool-path channel keeps the rule to itself.
TEST(NUM_PathGen, DecimalPointRuleByChannel) {
    constexpr int kDeciPoint = 10844, kPathStride = 500;
    for (const unsigned char path : {0, 1}) {
        SCOPED_TRACE("path " + std::to_string(path));
        TST_World w(path);
        w.sys(kDeciPoint + kPathStride * path) = 0.0;
        NUM_CInterpreter ipr(w.map.get(), w.bmap.get(), nullptr, w.ringPtr(), IPR_CH_AUTO, path);
        EXPECT_EQ(w.sys(kDeciPoint + kPathStride * path), 1.0);
    }
    TST_World w(0, 1);
    w.sys(kDeciPoint) = 0.0;
    NUM_CInterpreter ipr(w.map.get(), w.bmap.get(), nullptr, w.ringPtr(), IPR_CH_TESTRUN, 0);
    EXPECT_EQ(w.sys(kDeciPoint), 0.0);
    // Its own conversion still takes X100 as 100.
    double v = 100.0;
    ipr.IPR_pGetPathGen()->PG_vCvtDeciPoint(v, 1);
    EXPECT_EQ(v, 100.0);
    // Another family on the same channel converts in input units.
    TST_World o(0, 1);
    o.sys(kDeciPoint) = 0.0;
    o.sys(10938) = 0.001;
    PG_CPathGen plain(o.map.get(), o.bmap.get(), &o.mcr, nullptr, 1, IPR_DIA_FM, o.ringPtr(), &o.reset, 0,
                      &o.err);
    v = 100.0;
    plain.PG_vCvtDeciPoint(v, 1);
    EXPECT_DOUBLE_EQ(v, 0.1);
}

// G00 goes through the base's positioning slot; the family's own one-argument slot is never called.
TEST(NUM_PathGen, PositioningTakesTheBaseSlot) {
    TST_World w;
    NUM_CExecutor exe(w.map.get(), w.bmap.get(), &w.mcr, nullptr, 0, 0, &w.err);
    TCountingPathGen pg(w.map.get(), w.bmap.get(), &w.mcr, &exe, 0, w.ringPtr(), &w.reset, 0, &w.err);
    EXE_TGCAction& act = *exe.EXE_tpGetGCAction();
    act.ucActCnt = 0;
    act.taAction[0].usCode = EXE_MC_POSITIONING;
    act.taAction[0].ucArg = 1;
    act.ucActCnt = 1;
    pg.PG_bPathGenProcess();
    EXPECT_EQ(pg.nBaseCalls, 1);
    EXPECT_EQ(pg.nOwnCalls, 0);
}

} // namespace
