// The grammar tables of QM10 and QT10: structure, coverage of every token kind the lexer tables can
// produce, and the node counts of all four milling/turning variants built from the same shapes.
#include "DIA_MillTurnYacc.h"
#include "FTA15_Tables.h"
#include "FTA_Dialect.h"
#include "FTB_Tables.h"
#include "FTC_Tables.h"
#include "KWA_Tables.h"
#include "QM10_CYacc.h"
#include "QM10_Tables.h"
#include "QT10_CYacc.h"
#include "QT10_Tables.h"
#include "VRT_Tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

struct TFamily {
    const char* szName;
    const DIA_TYaccTables& tYacc;
    const DIA_TLexTables& tLex;
    bool bDH;
    unsigned uNodes;
};

const TFamily kaFamilies[] = {{"QM10", QM10_tGetYaccTables(), QM10_tGetLexTables(), true, 35},
                              {"QT10", QT10_tGetYaccTables(), QT10_tGetLexTables(), false, 33},
                              {"FTA", FTA_tGetYaccTables(), FTA_tGetLexTables(), false, 31}};

TEST(DIA_YaccTables, TokenClassesFollowTheGrammar) {
    for (const auto& f : kaFamilies) {
        ASSERT_EQ(f.tYacc.usTokenCnt, 52) << f.szName;
        ASSERT_EQ(f.tYacc.usNodeCnt, f.uNodes) << f.szName;
        std::set<int> trieHeads = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 40, 41, 43};
        if (f.bDH) trieHeads.insert({47, 48});
        for (int k = 0; k < 52; ++k) {
            const YCC_TTokenEntry& e = f.tYacc.tpTokens[k];
            if (k == LEX_ADDRESS || k == LEX_COMMA) {
                EXPECT_EQ(e.ucClass, YCC_TC_STATEMENT) << k;
                EXPECT_EQ(e.ucByte, YCC_ADDRESS) << k;
            } else if (k == LEX_IGNORE) {
                EXPECT_EQ(e.ucClass, YCC_TC_STATEMENT);
                EXPECT_EQ(e.ucByte, YCC_IGNORE);
            } else if (trieHeads.count(k)) {
                EXPECT_EQ(e.ucClass, YCC_TC_TRIE) << f.szName << " kind " << k;
                EXPECT_LT(e.ucByte, f.tYacc.usNodeCnt) << f.szName << " kind " << k;
            } else {
                EXPECT_EQ(e.ucClass, YCC_TC_NOSTART) << f.szName << " kind " << k;
                EXPECT_EQ(e.ucByte, 0) << f.szName << " kind " << k;
            }
        }
    }
}

// Every token kind the lexer can hand over (table kinds, keyword kinds and defaults, and the kinds the
// reader makes itself) has an entry in the token table and, where it appears in the trie, is a kind the
// lexer really produces.
TEST(DIA_YaccTables, EveryLexedKindIsCovered) {
    for (const auto& f : kaFamilies) {
        std::set<int> kinds = {LEX_BLOCKSKIP, LEX_INT, LEX_REAL, LEX_EXPR, LEX_IGNORE};
        for (int c = 0; c < 128; ++c)
            if (f.tLex.tpChars[c].ucClass == LEX_CC_SINGLE) kinds.insert(f.tLex.tpChars[c].ucByte);
        for (unsigned i = 0; i < f.tLex.usTrie4Cnt; ++i) {
            const LEX_TKeyNode4& n = f.tLex.tpTrie4[i];
            for (int s = 0; s < 4; ++s)
                if (n.ucChar[s] != LEX_kNoChar && n.ucChild[s] == 0) kinds.insert(n.ucKind[s]);
            if (n.ucDefault != LEX_kNoKeyword && n.ucDefault != LEX_kFallBack) kinds.insert(n.ucDefault);
        }
        for (int k : kinds)
            EXPECT_LT(k, f.tYacc.usTokenCnt) << f.szName << " kind " << k << " has no token entry";
        for (unsigned i = 0; i < f.tYacc.usNodeCnt; ++i)
            for (int s = 0; s < 4; ++s) {
                const unsigned char k = f.tYacc.tpNodes[i].ucKind[s];
                if (k != YCC_kNoKind) {
                    EXPECT_TRUE(kinds.count(k)) << f.szName << " node " << i << " kind " << int(k);
                }
            }
    }
}

// Children in range, later than their node (no cycles) and never a statement head, empty slots empty,
// statement kinds known, every node reached, node 0 a head.
TEST(DIA_YaccTables, GrammarTriesAreWellFormed) {
    const std::set<int> stmtKinds = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 19, 20};
    for (const auto& f : kaFamilies) {
        const YCC_TGrammarNode* n = f.tYacc.tpNodes;
        const unsigned cnt = f.tYacc.usNodeCnt;
        std::set<unsigned> heads;
        for (int k = 0; k < f.tYacc.usTokenCnt; ++k)
            if (f.tYacc.tpTokens[k].ucClass == YCC_TC_TRIE) {
                EXPECT_TRUE(heads.insert(f.tYacc.tpTokens[k].ucByte).second);
            }
        EXPECT_EQ(heads.count(0), 1u);
        std::vector<int> reached(cnt, 0);
        for (unsigned h : heads)
            ++reached[h];
        for (unsigned i = 0; i < cnt; ++i) {
            for (int s = 0; s < 4; ++s) {
                if (n[i].ucKind[s] == YCC_kNoKind) {
                    EXPECT_EQ(n[i].ucChild[s], 0);
                    EXPECT_EQ(n[i].ucStmt[s], 0);
                    continue;
                }
                for (int o = 0; o < s; ++o)
                    EXPECT_NE(n[i].ucKind[o], n[i].ucKind[s]) << "node " << i << " branches twice";
                if (n[i].ucChild[s] != 0) {
                    ASSERT_LT(n[i].ucChild[s], cnt);
                    EXPECT_EQ(heads.count(n[i].ucChild[s]), 0u);
                    EXPECT_GT(n[i].ucChild[s], i) << "the trie only runs forward";
                    ++reached[n[i].ucChild[s]];
                } else {
                    EXPECT_TRUE(stmtKinds.count(n[i].ucStmt[s])) << f.szName << " node " << i;
                }
            }
            const unsigned char d = n[i].ucDefault;
            EXPECT_TRUE(d == YCC_kSyntaxError || stmtKinds.count(d)) << f.szName << " node " << i;
        }
        // Shared continuations are allowed (the value branches of one node lead to the same node).
        for (unsigned i = 0; i < cnt; ++i)
            EXPECT_GE(reached[i], 1) << f.szName << " node " << i << " is never reached";
    }
}

TEST(DIA_YaccTables, AllFourShapesGiveTheirNodeCounts) {
    // Built here at compile time: a count that differs does not compile.
    constexpr auto milling = DIA::tBuildMillTurnYacc<DIA::kMillingNodeCnt>(DIA::ktMillingShape);
    constexpr auto turning = DIA::tBuildMillTurnYacc<DIA::kTurningNodeCnt>(DIA::ktTurningShape);
    static_assert(DIA::kMillingNodeCnt == 33 && DIA::kTurningNodeCnt == 31);
    static_assert(DIA::kQM10NodeCnt == 35 && DIA::kQT10NodeCnt == 33);
    // Milling D and H heads, turning none.
    EXPECT_EQ(milling.taTokens[LEX_D].ucClass, YCC_TC_TRIE);
    EXPECT_EQ(turning.taTokens[LEX_D].ucClass, YCC_TC_NOSTART);
    // Milling G needs a value; QM10 G may stand alone.
    EXPECT_EQ(milling.taNodes[milling.taTokens[LEX_G].ucByte].ucDefault, YCC_kSyntaxError);
    EXPECT_EQ(DIA::ktQM10Yacc.taNodes[DIA::ktQM10Yacc.taTokens[LEX_G].ucByte].ucDefault, YCC_GCODE);
}

TEST(DIA_YaccTables, GrammarMatcherCopiesItsTables) {
    QM10_CYacc m(nullptr);
    QT10_CYacc t(nullptr);
    const DIA_TYaccTables& mt = QM10_tGetYaccTables();
    ASSERT_NE(m.DIA_tpGetTokenTable(), mt.tpTokens);
    EXPECT_EQ(std::memcmp(m.DIA_tpGetTokenTable(), mt.tpTokens, 2 * 52), 0);
    EXPECT_EQ(std::memcmp(m.DIA_tpGetGrammarTrie(), mt.tpNodes, 13 * 35), 0);
    EXPECT_EQ(std::memcmp(t.DIA_tpGetGrammarTrie(), QT10_tGetYaccTables().tpNodes, 13 * 33), 0);
    // FTA, FTA15, KWA, VRT, FTB and FTC read the one turning grammar built from the turning shape.
    FTA_CYacc f(nullptr);
    EXPECT_EQ(std::memcmp(f.DIA_tpGetTokenTable(), DIA::ktTurningYacc.taTokens.data(), 2 * 52), 0);
    EXPECT_EQ(std::memcmp(f.DIA_tpGetGrammarTrie(), DIA::ktTurningYacc.taNodes.data(), 13 * 31), 0);
    for (const DIA_TYaccTables* y : {&FTA15_tGetYaccTables(), &KWA_tGetYaccTables(), &VRT_tGetYaccTables(),
                                     &FTB_tGetYaccTables(), &FTC_tGetYaccTables()})
        EXPECT_EQ(y->tpNodes, FTA_tGetYaccTables().tpNodes);
}

} // namespace
