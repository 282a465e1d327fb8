/*
 * Feeds single blocks of text through the lexer, the grammar matcher and the variable pass, using
 * the small test dialect, and checks the stored records, the variables in the map and the reported
 * errors. Within a test the world and the parser live on from one parse to the next, so ring
 * position, variables and hold state carry over unless the test resets them. The results seen here
 * are 0 for a failed block, 1 for a stored one, 2 for empty text and 4 for a block at which the
 * look-ahead has to stop.
 */
#include "PAR_CParser.h"
#include "TST_FixtureDialect.h"
#include "TST_Render.h"
#include "TST_World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr int kdLocal = 76268; // #n of path 0, level 0

// The world is declared before the parser because the parser is built from pointers into it;
// members are built in this order and destroyed in reverse.
struct ParserFixture : ::testing::Test {
    TST_World w;
    TST_CParser p{&w.mcr, &w.err};
    std::string buf;

    unsigned char parse(const std::string& text, int waitAllowed = 1, int noEvaluation = 0,
                        unsigned char lastLine = 0, int giveBack = 0) {
        buf = text;
        // The parser gets a writable buffer of fixed capacity, so the text is padded with zeros up
        // to that size.
        buf.resize(LEX_CLex::kBlockTextCapacity, 0);
        return p.PAR_bParsing(buf.data(), "O100", 12, 40, lastLine, 0, noEvaluation, waitAllowed, giveBack);
    }
    // Valid only once a block has been stored: before that the write index is kNoBlock and names
    // no record.
    PAR_TBlock& last() { return *p.PAR_tpGetRecord(p.PAR_ucGetWriteIndex()); }
    std::string chain() { return TST_sRenderChain(last().taToken, last().taToken[0].ucNext); }
};

TEST_F(ParserFixture, EmptyTextStoresNothing) {
    EXPECT_EQ(parse(""), 2);
    EXPECT_EQ(p.PAR_ucGetWriteIndex(), PAR_CParser::kNoBlock);
    EXPECT_EQ(p.PAR_bGetReady(), 0);
    EXPECT_EQ(parse("", 1, 0, 1), 2);
    EXPECT_EQ(p.PAR_bGetReady(), 1) << "the last line makes the ring ready";
}

// Without evaluation the sign is folded into the reference, so X-#5 becomes the single token v-5.
// With evaluation dVal already holds the signed -2.5 while nMul stays -1, so the sign must not be
// applied a second time.
TEST_F(ParserFixture, VariableReferencesAreResolvedAndRead) {
    w.sys(kdLocal + 5) = 2.5;
    ASSERT_EQ(parse("X-#5", 1, 1), 1);
    EXPECT_EQ(chain(), "X v-5");
    ASSERT_EQ(parse("X#5 Y+#5", 1, 1), 1);
    EXPECT_EQ(chain(), "X v5 Y v5");
    ASSERT_EQ(parse("X-#5"), 1);
    EXPECT_EQ(last().taToken[2].tVal.dVal, -2.5);
    EXPECT_EQ(last().taToken[2].nMul, -1);
    // A variable number must be whole: 5.5 is refused with error 8, while 5.0 counts as 5.
    EXPECT_EQ(parse("X#5.5"), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 8);
    ASSERT_EQ(parse("X#5.0"), 1);
    EXPECT_EQ(last().taToken[2].tVal.dVal, 2.5);
}

// A variable that is no finite number (damaged in its file) never reaches an address word, nor through
// an assignment another variable.
TEST_F(ParserFixture, NonFiniteVariableIsRefused) {
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        w.sys(kdLocal + 5) = bad;
        for (const char* text : {"X#5", "G01 X1. F#5", "#6=#5", "#6=-#5"}) {
            // Set again for every text, so that an assignment which got through would show as a
            // changed #6.
            w.sys(kdLocal + 6) = 3.0;
            EXPECT_EQ(parse(text), 0) << text;
            EXPECT_EQ(w.err.ERR_nGetLastError(), 11) << text;
            EXPECT_EQ(w.sys(kdLocal + 6), 3.0) << text;
        }
    }
}

TEST_F(ParserFixture, VariableUseStopsTheLookAhead) {
    w.sys(kdLocal + 6) = 7.0;
    EXPECT_EQ(parse("#5=#6", 0), 4);
    EXPECT_EQ(w.sys(kdLocal + 5), 0.0);
    EXPECT_EQ(p.PAR_bGetReady(), 1);
    // After a 4 the ring is emptied and the same block is parsed again, this time with waiting
    // allowed.
    p.PAR_vResetBuffer();
    EXPECT_EQ(parse("#5=#6", 1), 1);
    EXPECT_EQ(w.sys(kdLocal + 5), 7.0);
    EXPECT_EQ(parse("G01 X10 Y[2*3]", 0), 1) << "no variable: evaluated in the look-ahead";
    EXPECT_EQ(last().taToken[last().taStmt[1].ucLast].ucKind, LEX_INT);
    EXPECT_EQ(parse("#7=4", 0), 4) << "a write stops it too";
    EXPECT_EQ(w.sys(kdLocal + 7), 4.0) << "a local variable is written in the first pass already";
}

// Hold is 1 when the block diverts the program flow. IF holds when its condition is true and
// jumps, WHILE when it is false and the loop is left out.
TEST(PAR_CParser, FlowStatementsHoldEvaluation) {
    struct {
        const char* block;
        int hold;
    } cases[] = {
        {"GOTO 10", 1},        {"IF [1] GOTO 10", 1}, {"IF [0] GOTO 10", 0}, {"WHILE [0] DO 1", 1},
        {"WHILE [1] DO 1", 0}, {"END 1", 1},          {"M98 P1000", 1},      {"M99", 1},
        {"G65 P9000 A1", 1},   {"G66 P9000", 0},      {"DO 1", 0},           {"X1 Y2", 0},
    };
    for (const auto& c : cases) {
        // A new world and parser for each case, since a hold would otherwise carry over into the
        // next.
        TST_World w;
        TST_CParser p(&w.mcr, &w.err);
        std::string t = c.block;
        t.resize(LEX_CLex::kBlockTextCapacity, 0);
        ASSERT_EQ(p.PAR_bParsing(t.data(), "O1", 1, 0, 0, 0, 0, 1, 0), 1) << c.block;
        EXPECT_EQ(p.PAR_nGetHold(), c.hold) << c.block;
        // A block behind a flow change is stored without evaluation and without assignments.
        std::string a = "#1=7";
        a.resize(LEX_CLex::kBlockTextCapacity, 0);
        ASSERT_EQ(p.PAR_bParsing(a.data(), "O1", 2, 0, 0, 0, 0, 1, 0), 1);
        EXPECT_EQ(w.sys(kdLocal + 1), c.hold ? 0.0 : 7.0) << c.block;
    }
}

// The ring holds five blocks, the current one and four ahead, and becomes ready when record 4 is
// filled.
TEST_F(ParserFixture, RingCursorsAndReady) {
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(parse("X" + std::to_string(i)), 1);
        EXPECT_EQ(p.PAR_bGetReady(), 0);
    }
    ASSERT_EQ(parse("X4"), 1);
    EXPECT_EQ(p.PAR_ucGetWriteIndex(), 4);
    EXPECT_EQ(p.PAR_bGetReady(), 1);
    PAR_TBlock* b = nullptr;
    p.PAR_vGetFirstBlk(b);
    EXPECT_EQ(b, p.PAR_tpGetRecord(0));
    EXPECT_EQ(b->ulLine, 12u);
    int ahead = 0;
    while (p.PAR_bGetNextBlk(b) == 1)
        ++ahead;
    EXPECT_EQ(ahead, 4);
    EXPECT_EQ(p.PAR_bGetNextBlk(b), 2);
    // Puts the reading cursor back to the first block, so the next call gives record 1 again.
    p.PAR_vResetNextBlk();
    ASSERT_EQ(p.PAR_bGetNextBlk(b), 1);
    EXPECT_EQ(b, p.PAR_tpGetRecord(1));
    EXPECT_EQ(PAR_CParser::PAR_ucStep(4), 0);
    EXPECT_EQ(PAR_CParser::PAR_ucStep(255), 0);
    // Stepping back from 0 gives 255, the empty position, and does not wrap to 4; stepping on from
    // 255 gives 0.
    EXPECT_EQ(PAR_CParser::PAR_ucBack(0), 255);
}

// With giveBack set, the failed block frees its slot and Y2 takes index 1. Without it the failure
// keeps index 2 as a record with no statements.
TEST_F(ParserFixture, FailedBlockGivesItsSlotBack) {
    ASSERT_EQ(parse("X1"), 1);
    EXPECT_EQ(parse("X[1/0]", 1, 0, 0, 1), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 11);
    EXPECT_EQ(p.PAR_ucGetWriteIndex(), 0);
    ASSERT_EQ(parse("Y2"), 1);
    EXPECT_EQ(p.PAR_ucGetWriteIndex(), 1);
    EXPECT_EQ(parse("X[1/0]"), 0);
    EXPECT_EQ(p.PAR_ucGetWriteIndex(), 2);
    EXPECT_EQ(last().usStmtCnt, 0) << "a failed block leaves no statements behind";
}

TEST_F(ParserFixture, KoreanCommentAcceptedAndRawByteOutsideRaisesAlarmBit1) {
    EXPECT_EQ(parse("G01 X10 (\xEA\xB0\x80\xEA\xB3\xB5 \xEC\x8B\x9C\xEC\x9E\x91)"), 1);
    // Bytes above 0x7F inside a comment leave the alarm word at 0, so the bit checked at the end
    // comes from the second block.
    EXPECT_EQ(w.word(21328), 0u);
    EXPECT_EQ(parse("G01 X10 \xEA\xB0\x80"), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 1);
    EXPECT_EQ(w.word(21328), 1u << 1);
}

} // namespace
