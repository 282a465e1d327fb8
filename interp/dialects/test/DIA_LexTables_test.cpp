// The milling (QM10) and turning (QT10) character tables and keyword tries: their structure, and what
// the core lexer makes of text with them.
#include "DIA_LexRender.h"
#include "ERR_CIPR.h"
#include "FTA_Dialect.h"
#include "QM10_CLex.h"
#include "QM10_Tables.h"
#include "QT10_CLex.h"
#include "QT10_Tables.h"
#include "TST_Render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// One set of tables under test. The turning flag selects which expectation applies where the two
// kinds differ, as they do for the letters H and D.
struct TFamily {
    const char* szName;
    const DIA_TLexTables& tTables;
    bool bTurning;
};

const TFamily kaFamilies[] = {{"QM10", QM10_tGetLexTables(), false},
                              {"QT10", QT10_tGetLexTables(), true},
                              {"FTA", FTA_tGetLexTables(), true}};

// The character classes as the character lists give them (everything not named is illegal).
unsigned char ucExpectedClass(int c, unsigned char& byte, bool turning) {
    // The byte is cleared first so that the early returns below leave it at 0.
    byte = 0;
    const std::string singles = "BJKPQUVYZH#[]=+-*/,";
    // These letters can begin a keyword. Their byte in the table is the index of a first trie
    // node, which this function does not predict, so it leaves 0 and the caller skips the
    // comparison for class 7.
    const std::string keys = "ACDEFGILMNORSTWX";
    if (c == '(') return 0;
    if (c == ')') return 1;
    if (c == '\t' || c == ' ') return 2;
    if (c == '%' || c == ';') return 3;
    if (c == '.' || (c >= '0' && c <= '9')) return 6;
    if (c > 0 && keys.find(static_cast<char>(c)) != std::string::npos) return 7;
    if (c > 0 && singles.find(static_cast<char>(c)) != std::string::npos) {
        switch (c) {
        case 'H':
            // H is a token of its own in milling and a plain address letter in turning, so H10 is
            // read as k48 i10 by the one and as H i10 by the other.
            byte = turning ? 0 : 48;
            break;
        case '#':
            byte = 12;
            break;
        case '[':
            byte = 13;
            break;
        case ']':
            byte = 14;
            break;
        case '=':
            byte = 15;
            break;
        case '+':
            byte = 16;
            break;
        case '-':
            byte = 17;
            break;
        case '*':
            byte = 18;
            break;
        case '/':
            byte = 19;
            break;
        case ',':
            byte = 42;
            break;
        default:
            byte = 0;
            break;
        }
        return 5;
    }
    // Whatever is left is illegal, including NUL, the carriage return and the lower-case letters,
    // so x1 is refused with error 1.
    return 4;
}

TEST(DIA_LexTables, CharacterTablesFollowTheCharacterLists) {
    for (const auto& f : kaFamilies) {
        for (int c = 0; c < 128; ++c) {
            unsigned char byte = 0;
            const unsigned char cls = ucExpectedClass(c, byte, f.bTurning);
            EXPECT_EQ(f.tTables.tpChars[c].ucClass, cls) << f.szName << " code " << c;
            if (cls != 7) {
                EXPECT_EQ(f.tTables.tpChars[c].ucByte, byte) << f.szName << " code " << c;
            }
        }
        // These families have no second trie, which takes a null pointer and a zero count
        // together.
        EXPECT_EQ(f.tTables.tpTrie30, nullptr) << f.szName;
        EXPECT_EQ(f.tTables.usTrie30Cnt, 0) << f.szName;
    }
}

// Every index in range, no node reached twice, no empty slot with content, node 0 a first node, every
// node reachable from a character, and the words the trie spells are exactly the keyword list.
TEST(DIA_LexTables, KeywordTriesAreWellFormed) {
    for (const auto& f : kaFamilies) {
        const LEX_TKeyNode4* n = f.tTables.tpTrie4;
        const unsigned cnt = f.tTables.usTrie4Cnt;
        // The 38 nodes are one first node for each of the 16 keyword letters and 22 for unfinished
        // beginnings, such as AB, GOT, M9 and WHIL. A new keyword changes this count if it brings
        // a beginning that no other word has. The size must be asserted before it bounds the
        // vectors below.
        ASSERT_EQ(cnt, 38u) << f.szName;
        std::vector<int> reached(cnt, 0);
        std::set<std::string> words;
        std::vector<std::string> prefix(cnt);
        std::set<unsigned> roots;
        for (int c = 0; c < 128; ++c)
            if (f.tTables.tpChars[c].ucClass == LEX_CC_KEYWORD4) {
                const unsigned r = f.tTables.tpChars[c].ucByte;
                ASSERT_LT(r, cnt) << f.szName;
                EXPECT_TRUE(roots.insert(r).second) << "two letters share a first node";
                ++reached[r];
                prefix[r] = std::string(1, static_cast<char>(c));
            }
        // A child index of 0 marks the end of a word, so no continuation may ever live in node 0.
        // Giving that place to a first node, which no slot points to, keeps the mark unambiguous.
        EXPECT_EQ(roots.count(0), 1u) << "node 0 is a first node";
        // Walk breadth-first from the roots.
        std::vector<unsigned> todo(roots.begin(), roots.end());
        // The list grows while it is walked, so it is indexed: push_back may move the elements and
        // would invalidate an iterator.
        for (std::size_t k = 0; k < todo.size(); ++k) {
            const unsigned i = todo[k];
            for (int s = 0; s < 4; ++s) {
                if (n[i].ucChar[s] == LEX_kNoChar) {
                    EXPECT_EQ(n[i].ucChild[s], 0) << f.szName << " node " << i;
                    EXPECT_EQ(n[i].ucKind[s], 0) << f.szName << " node " << i;
                    continue;
                }
                EXPECT_TRUE((n[i].ucChar[s] >= 'A' && n[i].ucChar[s] <= 'Z') ||
                            (n[i].ucChar[s] >= '0' && n[i].ucChar[s] <= '9'));
                // The prefix collects the letters on the way down. From M, the slot 9 leads to a
                // node with prefix M9, and its slots 8 and 9 end the words recorded as M98:40 and
                // M99:41.
                const std::string w = prefix[i] + static_cast<char>(n[i].ucChar[s]);
                if (n[i].ucChild[s] == 0) {
                    words.insert(w + ":" + std::to_string(n[i].ucKind[s]));
                } else {
                    ASSERT_LT(n[i].ucChild[s], cnt) << f.szName;
                    EXPECT_EQ(roots.count(n[i].ucChild[s]), 0u) << "a continuation is never a first node";
                    ++reached[n[i].ucChild[s]];
                    prefix[n[i].ucChild[s]] = w;
                    todo.push_back(n[i].ucChild[s]);
                }
            }
            const unsigned char d = n[i].ucDefault;
            // First nodes are left out because their default is the token of the letter alone,
            // which differs by letter and is checked in LettersAloneGiveTheirTokens.
            if (roots.count(i) == 0) {
                // An unfinished beginning is an error, but M9 falls back to M.
                EXPECT_EQ(d, prefix[i] == "M9" ? LEX_kFallBack : LEX_kNoKeyword) << prefix[i];
            }
        }
        // A count of 0 is a node that no character leads to, and 2 or more is a node shared by two
        // beginnings, whose prefix would then be ambiguous.
        for (unsigned i = 0; i < cnt; ++i)
            EXPECT_EQ(reached[i], 1) << f.szName << " node " << i << " " << prefix[i];
        const std::set<std::string> expected = {
            "ABS:28", "AND:51",   "ATAN:23", "COS:21",  "DO:9",   "END:10",  "EQ:33",  "FIX:25", "FUP:26",
            "GE:32",  "GOTO:8",   "GT:30",   "IF:6",    "LE:31",  "LT:29",   "M98:40", "M99:41", "NE:34",
            "OR:49",  "ROUND:27", "SIN:20",  "SQRT:24", "TAN:22", "WHILE:7", "XOR:50"};
        EXPECT_EQ(words, expected) << f.szName;
    }
}

// Each letter alone: address word unless it names its own token.
TEST(DIA_LexTables, LettersAloneGiveTheirTokens) {
    // The value is the default of the letter's first node, used when the next character continues
    // no keyword. D shows the difference: D12 gives k47 i12 in milling and D i12 in turning, while
    // DO1 gives k9 i1 in both. Zero stands for a plain address word.
    struct {
        char c;
        unsigned char mill, turn;
    } cases[] = {{'A', 0, 0}, {'C', 0, 0}, {'D', 47, 0}, {'E', 0, 0}, {'F', 43, 43}, {'G', 1, 1},
                 {'I', 0, 0}, {'L', 0, 0}, {'M', 2, 2},  {'N', 3, 3}, {'O', 3, 3},   {'R', 0, 0},
                 {'S', 4, 4}, {'T', 5, 5}, {'W', 0, 0},  {'X', 0, 0}};
    for (const auto& f : kaFamilies)
        for (const auto& c : cases) {
            const LEX_TCharEntry& e = f.tTables.tpChars[static_cast<unsigned char>(c.c)];
            // Only for this class is the byte a node index, so a wrong class has to stop the test
            // before the trie is read with it.
            ASSERT_EQ(e.ucClass, LEX_CC_KEYWORD4);
            EXPECT_EQ(f.tTables.tpTrie4[e.ucByte].ucDefault, f.bTurning ? c.turn : c.mill)
                << f.szName << " " << c.c;
        }
}

TEST(DIA_LexTables, LexerCopiesItsTablesIntoOwnBlocks) {
    QM10_CLex m(nullptr);
    QT10_CLex t(nullptr);
    EXPECT_EQ(m.LEX_ucGetDialect(), QM10_kDialectNo);
    EXPECT_EQ(t.LEX_ucGetDialect(), QT10_kDialectNo);
    const DIA_TLexTables& mt = QM10_tGetLexTables();
    // The addresses must differ first, or the comparison of the contents below would compare the
    // table with itself and prove nothing.
    ASSERT_NE(m.DIA_tpGetCharTable(), mt.tpChars);
    // 256 bytes are 128 characters with a class and a byte each. A trie node takes 13: four
    // characters, four children, four kinds and the default.
    EXPECT_EQ(std::memcmp(m.DIA_tpGetCharTable(), mt.tpChars, 256), 0);
    EXPECT_EQ(std::memcmp(m.DIA_tpGetKeyTrie(), mt.tpTrie4, 13 * 38), 0);
    EXPECT_EQ(m.DIA_tpGetWideKeyTrie(), nullptr);
    EXPECT_NE(std::memcmp(m.DIA_tpGetCharTable(), t.DIA_tpGetCharTable(), 256), 0) << "H differs";
}

// What the core lexer makes of words with these tables.
struct TLexCase {
    const char* szText;
    const char* szMill; // rendered tokens, or "!n" for error n
    const char* szTurn;
};
// A started keyword must be finished: GO10 and XO1 are errors and do not fall back to G or X,
// whereas X OR is read because the blank separates the words. M9 is the exception, so M95 becomes
// M i95. An error replaces the whole result, which is why COS CO shows nothing of its valid first
// word.
const TLexCase kaLexCases[] = {
    {"D12", "k47 i12", "D i12"},
    {"DO1", "k9 i1", "k9 i1"},
    {"M98P1000", "k40 P i1000", "k40 P i1000"},
    {"M99", "k41", "k41"},
    {"M95", "M i95", "M i95"},
    {"M9", "M i9", "M i9"},
    {"GOTO10", "k8 i10", "k8 i10"},
    {"GO10", "!1", "!1"},
    {"GOT", "!1", "!1"},
    {"X0.5", "X r0.5", "X r0.5"},
    {"XOR", "k50", "k50"},
    {"X OR", "X k49", "X k49"},
    {"XO1", "!1", "!1"},
    {"H10", "k48 i10", "H i10"},
    {"O1234", "k3 i1234", "k3 i1234"},
    {"ABS ATAN AND", "k28 k23 k51", "k28 k23 k51"},
    {"AT", "!1", "!1"},
    {"COS CO", "!1", "!1"},
    {"END EQ E1", "k10 k33 E i1", "k10 k33 E i1"},
    {"FIX FUP F1", "k25 k26 k43 i1", "k25 k26 k43 i1"},
    {"GE GT G1", "k32 k30 G i1", "k32 k30 G i1"},
    {"IF I1", "k6 I i1", "k6 I i1"},
    {"LE LT L2", "k31 k29 L i2", "k31 k29 L i2"},
    {"NE N1", "k34 k3 i1", "k34 k3 i1"},
    {"OR", "k49", "k49"},
    {"ROUND ROUN", "!1", "!1"},
    {"ROUND R1", "k27 R i1", "k27 R i1"},
    {"SIN SQRT S1", "k20 k24 k4 i1", "k20 k24 k4 i1"},
    {"SQR", "!1", "!1"},
    {"TAN T1", "k22 k5 i1", "k22 k5 i1"},
    {"WHILE W1", "k7 W i1", "k7 W i1"},
    {"WHIL", "!1", "!1"},
    {"B1J2K3P4Q5U6V7Y8Z9", "B i1 J i2 K i3 P i4 Q i5 U i6 V i7 Y i8 Z i9",
     "B i1 J i2 K i3 P i4 Q i5 U i6 V i7 Y i8 Z i9"},
    {"X1 (comment X2) Y3", "X i1 ~ Y i3", "X i1 ~ Y i3"},
    {"X1 % Y3", "X i1", "X i1"},
    {"X1 ? Y3", "!1", "!1"},
    {"x1", "!1", "!1"},
    {"X1\r", "!1", "!1"},
};

using DIA_Test::sLex;

TEST(DIA_LexTables, CoreLexerReadsWordsThroughTheTables) {
    for (const auto& c : kaLexCases) {
        // Each case gets a new error object, so a number left by one text cannot show up in the
        // result of the next.
        ERR_CIPR err(nullptr, nullptr, 0, 0);
        QM10_CLex m(&err);
        QT10_CLex t(&err);
        EXPECT_EQ(sLex(m, err, c.szText), c.szMill) << "QM10 " << c.szText;
        EXPECT_EQ(sLex(t, err, c.szText), c.szTurn) << "QT10 " << c.szText;
        FTA_CLex f(&err); // the turning lexer of FTA, FTA15, KWA, VRT, FTB and FTC
        EXPECT_EQ(sLex(f, err, c.szText), c.szTurn) << "FTA " << c.szText;
    }
}

} // namespace
