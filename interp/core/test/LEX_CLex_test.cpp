#include "LEX_CLex.h"
#include "TST_FixtureDialect.h"
#include "TST_Render.h"
#include "TST_World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct TLexCase {
    const char* text;
    long position;
    int error;            // 0: lexes
    const char* expected; // rendered main chain
};

const TLexCase kLexCases[] = {
    {"G01X-10.5", 0, 0, "G i1 X - r10.5"},
    {"M98P1234", 0, 0, "k40 P i1234"},
    {"M9", 0, 0, "M i9"},
    {"M9X1", 0, 0, "M i9 X i1"},
    {"GOTO10", 0, 0, "k8 i10"},
    {"GE", 0, 0, "k32"},
    {"GX", 0, 0, "G X"},
    {"K5", 0, 0, "K i5"}, // through the 30-way trie
    {"#1=#2+3 X5", 0, 0, "# i1 = E{# i2 + i3} X i5"},
    {"#1=5 #2=6", 0, 0, "# i1 = E{i5} # i2 = E{i6}"},
    {"#1=#2 #3=4", 0, 0, "# i1 = E{# i2} # i3 = E{i4}"},
    {"#1=[1+2]*3", 0, 0, "# i1 = E{[ i1 + i2 ] * i3}"},
    {"X[#1+2]", 0, 0, "X E{# i1 + i2}"},
    {"X[1+2]Y3", 0, 0, "X E{i1 + i2} Y i3"},
    {"X[[1+2]*3]", 0, 0, "X E{[ i1 + i2 ] * i3}"},
    {"X[4/2] /Y1", 0, 0, "X E{i4 / i2} k11 Y i1"},
    {"IF[#1GT0]GOTO10", 0, 0, "k6 E{# i1 k30 i0} k8 i10"},
    {"(COMMENT)", 0, 0, "~"},
    {"G01 (\xED\x95\x9C\xEA\xB8\x80 \xEC\xA3\xBC\xEC\x84\x9D) X1", 0, 0,
     "G i1 ~ X i1"}, // Korean in a comment
    {"(\x80\xFF\xC0) ;", 0, 0, "~"},
    {"X1 (A(B) Y2", 0, 0, "X i1 ~ ~ Y i2"},     // a comment start inside a comment
    {"(OPEN X1", 0, 0, "~"},                    // a comment to the end of the block
    {"#1=2(C)X3", 0, 0, "# i1 = E{i2} ~ X i3"}, // a comment ends an assignment
    {"#1=(C)2", 0, 0, "# i1 = E{} ~ i2"},
    {"#1=( C)2", 0, 0, "# i1 = E{} ~ i2"},
    {"X1 \"\xED\x95\x9C\"", 0, 0, "X i1 k52"}, // Korean in a quoted text
    {"X1 !5 \xED\x95\x9C rest; of it", 0, 0, "X i1 k53"},
    {";", 0, 0, "~"},
    {";", 5, 0, ""},
    {"X1;Y2", 0, 0, "X i1"},
    {"N123456789012", 0, 0, "k3 r1.23457e+11"}, // beyond 32 bits: kept as a real
    {"1234567890123", 0, 2, nullptr},
    {"1.2.3", 0, 4, nullptr},
    {"[1+2", 0, 5, nullptr},
    {"X1]", 0, 5, nullptr},
    {"X\xED\x95\x9C"
     "1",
     0, 1, nullptr}, // UTF-8 outside a comment
    {"X1 \x80", 0, 1, nullptr},
    {"\xFF", 0, 1, nullptr},
    {"X1 $", 0, 1, nullptr},
    {"#1=2=3", 0, 1, nullptr},
    {"\"open", 0, 57, nullptr},
};

struct LexFixture : ::testing::Test {
    TST_World w;
    TST_CLex lex{&w.err};
    std::vector<LEX_TLexToken> tokens = std::vector<LEX_TLexToken>(LEX_kMaxTokens);

    unsigned char run(std::string text, long position = 0) {
        std::vector<char> buf(text.begin(), text.end());
        buf.resize(LEX_CLex::kBlockTextCapacity, 0);
        lex.LEX_vSetTokenMem(tokens.data(), LEX_kMaxTokens);
        return lex.LEX_bLexProcess(buf.data(), "O1234", 17, position);
    }
};

TEST_F(LexFixture, TableOfBlocks) {
    for (const auto& c : kLexCases) {
        TST_World fresh;
        TST_CLex l(&fresh.err);
        std::vector<char> buf(c.text, c.text + std::strlen(c.text));
        buf.resize(LEX_CLex::kBlockTextCapacity, 0);
        l.LEX_vSetTokenMem(tokens.data(), LEX_kMaxTokens);
        const unsigned char r = l.LEX_bLexProcess(buf.data(), "O1234", 17, c.position);
        if (c.error == 0) {
            EXPECT_EQ(r, 1) << c.text << " error " << int(fresh.err.ERR_nGetLastError());
            EXPECT_EQ(TST_sRenderChain(tokens.data(), tokens[0].ucNext), c.expected) << c.text;
            EXPECT_EQ(fresh.err.ERR_nGetStatus(), -1) << c.text;
        } else {
            EXPECT_EQ(r, 0) << c.text;
            EXPECT_EQ(fresh.err.ERR_nGetLastError(), c.error) << c.text;
            int status;
            unsigned char n;
            char text[200];
            unsigned long line;
            fresh.err.ERR_vGetError(status, n, text, line);
            EXPECT_STREQ(text, "O1234");
            EXPECT_EQ(line, 17u);
        }
    }
}

TEST_F(LexFixture, HeadKindPositionsAndMessageKind) {
    ASSERT_EQ(run("G01X-10.5", 100), 1);
    EXPECT_EQ(tokens[0].ucKind, 0); // no expression
    EXPECT_EQ(tokens[3].tVal.szText[0], 'X');
    EXPECT_EQ(tokens[3].lPos, 103);
    EXPECT_EQ(tokens[5].lPos, 105);
    EXPECT_EQ(tokens[5].nVarNo, -1);
    EXPECT_EQ(tokens[5].nMul, 1);
    ASSERT_EQ(run("X[1]"), 1);
    EXPECT_EQ(tokens[0].ucKind, 1);
    ASSERT_EQ(run("!7HELLO"), 1);
    EXPECT_EQ(tokens[1].cMsgKind, '7');
    EXPECT_STREQ(tokens[1].tVal.szText, "HELLO");
    ASSERT_EQ(run("!HELLO"), 1);
    EXPECT_EQ(tokens[1].cMsgKind, ' ');
}

TEST_F(LexFixture, LimitsOfTokensAndTexts) {
    EXPECT_EQ(run(std::string(255, 'Y')), 1);
    EXPECT_EQ(run(std::string(256, 'Y')), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 3);
    EXPECT_EQ(run("\"" + std::string(101, 'a') + "\""), 1);
    EXPECT_EQ(run("\"" + std::string(102, 'a') + "\""), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 56);
    EXPECT_EQ(run("!" + std::string(102, 'a')), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 56);
    EXPECT_EQ(run("X123456789012"), 1);
}

// The lexer writes a token's fields and the first eight bytes of its value only: a reused token memory
// must still read as this block's tokens, whatever the block before left in it.
TEST_F(LexFixture, ReusedTokenMemoryHoldsNothingOfTheBlockBefore) {
    ASSERT_EQ(run("\"ABCDEFGHIJKLMNOP\" X[1+2] #3"), 1);
    EXPECT_TRUE(lex.LEX_bHasSharp());
    tokens[1].nMul = -1; // as the parser's variable pass leaves a token
    tokens[1].nVarNo = 7;
    ASSERT_EQ(run("X1 Y2.5"), 1);
    EXPECT_FALSE(lex.LEX_bHasSharp());
    EXPECT_EQ(tokens[0].ucKind, 0); // the block before held an expression
    EXPECT_STREQ(tokens[1].tVal.szText, "X");
    EXPECT_EQ(tokens[1].nMul, 1);
    EXPECT_EQ(tokens[1].nVarNo, -1);
    EXPECT_EQ(tokens[1].cMsgKind, 0);
    EXPECT_EQ(tokens[2].ucKind, LEX_INT);
    EXPECT_EQ(tokens[2].tVal.nVal, 1);
    EXPECT_EQ(tokens[3].ucAltNext, 0); // an expression start before
    EXPECT_EQ(tokens[4].ucKind, LEX_REAL);
    EXPECT_EQ(tokens[4].tVal.dVal, 2.5);
    EXPECT_EQ(tokens[4].ucNext, 0);
    EXPECT_EQ(tokens[4].ucAltNext, 0);
}

// Keyword letters: a letter followed by a character that continues none of its words is the letter
// alone without a walk through the trie, but only where the root names a kind; a root that ignores the
// rest, names no keyword or lies outside the trie keeps its own answer.
class TST_CTinyLex : public LEX_CLex {
public:
    explicit TST_CTinyLex(ERR_CIPR* err) : LEX_CLex(3, err) {
        for (auto& e : m_taChars)
            e = {LEX_CC_INVALID, 0};
        m_taChars[static_cast<unsigned char>('1')] = {LEX_CC_NUMBER, 0};
        auto node = [](std::uint8_t dflt) {
            LEX_TKeyNode4 n{};
            std::memset(n.ucChar, LEX_kNoChar, sizeof n.ucChar);
            n.ucDefault = dflt;
            return n;
        };
        m_taNodes[0] = node(LEX_G); // G, and GO as a word of its own
        m_taNodes[0].ucChar[2] = 'O';
        m_taNodes[0].ucKind[2] = LEX_GOTO;
        m_taNodes[1] = node(LEX_kIgnoreRest);
        m_taNodes[2] = node(LEX_kNoKeyword);
        m_taNodes[3] = node(LEX_kFallBack);
        const char letters[] = {'G', 'Q', 'P', 'F', 'R'};
        for (unsigned char i = 0; i < sizeof letters; ++i)
            m_taChars[static_cast<unsigned char>(letters[i])] = {LEX_CC_KEYWORD4, i}; // R: root 4, outside
        m_taChars[static_cast<unsigned char>('K')] = {LEX_CC_KEYWORD30, 0};
        m_tWide = {};
        std::memset(m_tWide.ucChar, LEX_kNoChar, sizeof m_tWide.ucChar);
        m_tWide.ucDefault = LEX_ADDRESS;
        LEX_vSetTables(m_taChars, m_taNodes, 4, &m_tWide, 1);
    }
    void detach() { LEX_vSetTables(nullptr, nullptr, 0); }

private:
    LEX_TCharEntry m_taChars[LEX_kCharTableSize];
    LEX_TKeyNode4 m_taNodes[4];
    LEX_TKeyNode30 m_tWide;
};

TEST(LEX_CLexKeywords, LetterAloneOnlyWhereTheRootNamesAKind) {
    TST_World w;
    TST_CTinyLex lex(&w.err);
    std::vector<LEX_TLexToken> tokens(LEX_kMaxTokens);
    struct TCase {
        const char* text;
        int error;
        const char* expected;
    };
    const TCase cases[] = {
        {"G1", 0, "G i1"}, {"GO1", 0, "k8 i1"}, {"G", 0, "G"},      {"K1", 0, "K i1"},
        {"Q1G1", 0, ""},   {"P1", 1, nullptr},  {"F1", 1, nullptr}, {"R1", 1, nullptr},
    };
    for (const auto& c : cases) {
        char text[32] = {};
        std::strcpy(text, c.text);
        lex.LEX_vSetTokenMem(tokens.data(), LEX_kMaxTokens);
        const unsigned char r = lex.LEX_bLexProcess(text, "O1", 1, 0, sizeof text);
        if (c.error == 0) {
            EXPECT_EQ(r, 1) << c.text;
            EXPECT_EQ(TST_sRenderChain(tokens.data(), tokens[0].ucNext), c.expected) << c.text;
        } else {
            EXPECT_EQ(r, 0) << c.text;
            EXPECT_EQ(w.err.ERR_nGetLastError(), c.error) << c.text;
        }
    }
    // Without tables every character is invalid, and so is a letter the table named before.
    lex.detach();
    char text[8] = "G1";
    EXPECT_EQ(lex.LEX_bLexProcess(text, "O1", 1, 0, sizeof text), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 1);
    char empty[8] = "";
    EXPECT_EQ(lex.LEX_bLexProcess(empty, "O1", 1, 0, sizeof empty), 1);
}

// Dialect 7 wraps the words after G79 as "{...}" in place. The text grows by two bytes: in a full block
// record it must refuse instead of writing past the buffer.
TEST(LEX_CLexG79, RewriteIsBoundedByTheBuffer) {
    TST_World w;
    TST_CLex lex(&w.err, LEX_kDialectNUM);
    std::vector<LEX_TLexToken> tokens(LEX_kMaxTokens);
    lex.LEX_vSetTokenMem(tokens.data(), LEX_kMaxTokens);

    char text[64] = "G79 L10 N5";
    ASSERT_EQ(lex.LEX_bLexProcess(text, "P", 1, 0, sizeof text), 1);
    EXPECT_STREQ(text, "G79 {L10 }N5");
    EXPECT_EQ(TST_sRenderChain(tokens.data(), tokens[0].ucNext), "k73 k69 L i10 k70 k3 i5");

    constexpr std::size_t kCap = LEX_CLex::kBlockTextCapacity;
    for (std::size_t len : {kCap - 3, kCap - 2, kCap - 1}) {
        std::vector<unsigned char> buf(kCap + 16, 0xAA); // guard bytes behind the record's text
        std::string block = "G79 E1";
        block += std::string(len - block.size(), ' ');
        std::memcpy(buf.data(), block.c_str(), block.size() + 1);
        const unsigned char r = lex.LEX_bLexProcess(reinterpret_cast<char*>(buf.data()), "P", 1, 0, kCap);
        for (std::size_t i = kCap; i < buf.size(); ++i)
            ASSERT_EQ(buf[i], 0xAA) << "written past the buffer, length " << len;
        if (len + 3 <= kCap) {
            EXPECT_EQ(r, 1) << len;
            EXPECT_EQ(buf[4], '{');
            EXPECT_EQ(buf[len + 1], '}');
        } else {
            EXPECT_EQ(r, 0) << len;
            EXPECT_EQ(w.err.ERR_nGetLastError(), 5);
        }
    }
}

} // namespace
