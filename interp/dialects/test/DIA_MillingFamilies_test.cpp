// The lexer and grammar of the milling families FM, FM15, VRTM and DORM: the tables are the shared
// milling ones (DORM's trie differs in the default of O alone), and what the core lexer and grammar
// matcher make of blocks with them, QM10 for contrast.
#include "DIA_LexRender.h"
#include "DIA_MillTurnLex.h"
#include "DIA_MillTurnYacc.h"
#include "DIA_TestBlocks.h"
#include "DORM_Dialect.h"
#include "ERR_CIPR.h"
#include "FM15_Dialect.h"
#include "FM_Dialect.h"
#include "QM10_CParser.h"
#include "TST_Render.h"
#include "VRTM_Dialect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using DIA_Test::TBlockCase;

struct TFamilyTables {
    const char* szName;
    const DIA_TLexTables& tLex;
    const DIA_TYaccTables& tYacc;
    bool bOEndsBlock;
};

const TFamilyTables kaFamilies[] = {{"FM", FM_tGetLexTables(), FM_tGetYaccTables(), false},
                                    {"FM15", FM15_tGetLexTables(), FM15_tGetYaccTables(), false},
                                    {"VRTM", VRTM_tGetLexTables(), VRTM_tGetYaccTables(), false},
                                    {"DORM", DORM_tGetLexTables(), DORM_tGetYaccTables(), true}};

// The character table is the milling one in every family, and so is the keyword trie but for DORM, where
// exactly one byte differs: O alone ends the block.
TEST(DIA_MillingFamilies, LexerTablesAreTheMillingOnes) {
    const auto& mill = DIA::ktMillingLex;
    const unsigned oNode = mill.taChars['O'].ucByte;
    for (const auto& f : kaFamilies) {
        SCOPED_TRACE(f.szName);
        EXPECT_EQ(std::memcmp(f.tLex.tpChars, mill.taChars.data(), sizeof mill.taChars), 0);
        ASSERT_EQ(f.tLex.usTrie4Cnt, 38);
        EXPECT_EQ(f.tLex.tpTrie30, nullptr);
        std::vector<std::size_t> differ;
        const auto* a = reinterpret_cast<const unsigned char*>(f.tLex.tpTrie4);
        const auto* b = reinterpret_cast<const unsigned char*>(mill.taNodes.data());
        for (std::size_t i = 0; i < sizeof mill.taNodes; ++i)
            if (a[i] != b[i]) differ.push_back(i);
        if (f.bOEndsBlock) {
            ASSERT_EQ(differ.size(), 1u);
            EXPECT_EQ(differ[0], oNode * sizeof(LEX_TKeyNode4) + offsetof(LEX_TKeyNode4, ucDefault));
            EXPECT_EQ(f.tLex.tpTrie4[oNode].ucDefault, LEX_kIgnoreRest);
        } else {
            EXPECT_TRUE(differ.empty());
        }
    }
}

using DIA_Test::sLex;

TEST(DIA_MillingFamilies, LexerReadsWordsThroughTheTables) {
    struct {
        const char* szText;
        const char* szTokens; // rendered tokens, or "!n" for error n
        const char* szDorm;   // DORM's tokens where they differ, else null
    } cases[] = {
        {"D12", "k47 i12", nullptr},
        {"DO1", "k9 i1", nullptr},
        {"M98P1000", "k40 P i1000", nullptr},
        {"M95", "M i95", nullptr},
        {"GOTO10", "k8 i10", nullptr},
        {"GO10", "!1", nullptr},
        {"X0.5", "X r0.5", nullptr},
        {"XOR", "k50", nullptr},
        {"X OR", "X k49", nullptr},
        {"XO1", "!1", nullptr},
        {"H10", "k48 i10", nullptr},
        {"O1234", "k3 i1234", ""},
        {"X1 O7 Y5", "X i1 k3 i7 Y i5", "X i1"},
    };
    ERR_CIPR err(nullptr, nullptr, 0, 0);
    std::unique_ptr<LEX_CLex> lexers[] = {std::make_unique<FM_CLex>(&err), std::make_unique<FM15_CLex>(&err),
                                          std::make_unique<VRTM_Lex>(&err), std::make_unique<DORM_Lex>(&err)};
    for (const auto& c : cases)
        for (std::size_t i = 0; i < std::size(lexers); ++i) {
            const bool dorm = lexers[i]->LEX_ucGetDialect() == DORM_kDialectNo;
            EXPECT_EQ(sLex(*lexers[i], err, c.szText), dorm && c.szDorm ? c.szDorm : c.szTokens)
                << kaFamilies[i].szName << " " << c.szText;
        }
}

TEST(DIA_MillingFamilies, GrammarTablesAreTheMillingVariant) {
    const auto& mill = DIA::ktMillingYacc;
    for (const auto& f : kaFamilies) {
        SCOPED_TRACE(f.szName);
        ASSERT_EQ(f.tYacc.usTokenCnt, 52);
        ASSERT_EQ(f.tYacc.usNodeCnt, 33);
        EXPECT_EQ(std::memcmp(f.tYacc.tpTokens, mill.taTokens.data(), sizeof mill.taTokens), 0);
        EXPECT_EQ(std::memcmp(f.tYacc.tpNodes, mill.taNodes.data(), sizeof mill.taNodes), 0);
    }
    // One statement list, two variants: the milling trie differs from QM10's.
    EXPECT_NE(std::memcmp(mill.taNodes.data(), DIA::ktQM10Yacc.taNodes.data(), sizeof mill.taNodes), 0);
}

// Blocks every milling family reads alike; QM10 differs where a word stands without its value or M98
// takes a fourth pair.
const TBlockCase kaMillingBlocks[] = {
    {"G01 X10 Y20 F100", "0{G i1} 1{X i10 Y i20} 15{F i100}", 0},
    {"M98 P1000 L2", "13{M98 P i1000 L i2}", 0},
    {"M98 P1000 L2 Q3", "13{M98 P i1000 L i2 Q i3}", 0},
    // The milling trie ends the call after its third pair: a fourth pair begins a run of address words.
    {"M98 P1000 L2 Q3 R4", "13{M98 P i1000 L i2 Q i3} 1{R i4}", 0},
    {"G X10", "", 12},
    {"D", "", 12},
    {"H", "", 12},
    {"D12 H3", "19{D i12} 20{H i3}", 0},
    {"#1=[1 OR 2]", "12{# i1 = i3}", 0}, // OR is read as OR (1 OR 2 = 3), in DORM too
};
const TBlockCase kaQM10Blocks[] = {
    {"G01 X10 Y20 F100", "0{G i1} 1{X i10 Y i20} 15{F i100}", 0},
    {"M98 P1000 L2", "13{M98 P i1000 L i2}", 0},
    {"M98 P1000 L2 Q3 R4", "13{M98 P i1000 L i2 Q i3 R i4}", 0},
    {"G X10", "0{G} 1{X i10}", 0},
    {"D", "19{D}", 0},
    {"H", "20{H}", 0},
};

TEST(DIA_MillingFamilies, GrammarGroupsBlocksIntoStatements) {
    DIA_Test::vExpectBlocks<FM_CParser>(kaMillingBlocks);
    DIA_Test::vExpectBlocks<FM15_CParser>(kaMillingBlocks);
    DIA_Test::vExpectBlocks<VRTM_Parser>(kaMillingBlocks);
    DIA_Test::vExpectBlocks<DORM_Parser>(kaMillingBlocks);
    DIA_Test::vExpectBlocks<QM10_CParser>(kaQM10Blocks);
}

// The parts own copies of the tables and free them; a parser gives its lexer the family's number.
TEST(DIA_MillingFamilies, PartsCarryTheirFamily) {
    TST_World w;
    FM_CParser fm(&w.mcr, &w.err);
    DORM_Parser dorm(&w.mcr, &w.err);
    EXPECT_EQ(fm.DIA_pGetLex()->LEX_ucGetDialect(), IPR_DIA_FM);
    EXPECT_EQ(dorm.DIA_pGetLex()->LEX_ucGetDialect(), IPR_DIA_DORM);
    EXPECT_NE(fm.DIA_pGetLex()->DIA_tpGetKeyTrie(), FM_tGetLexTables().tpTrie4);
    EXPECT_NE(fm.DIA_pGetYacc()->DIA_tpGetGrammarTrie(), FM_tGetYaccTables().tpNodes);
    EXPECT_EQ(VRTM_Lex(nullptr).LEX_ucGetDialect(), IPR_DIA_VRTM);
    EXPECT_EQ(FM15_CLex(nullptr).LEX_ucGetDialect(), IPR_DIA_FM15);
}

} // namespace
