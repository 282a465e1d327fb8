// Program restart: what the interrupting reset saves, the way back of both restart types, the block's
// own M codes after it; the reference-return flags.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace M = PG_Map;
namespace L = MAP_Layout;

namespace {

struct RestartRig : PG_TestRig {
    RestartRig(double type, double savedZ) {
        w.word(M::kbModeStatus) = 1u << M::kModeBitAuto;
        EXPECT_EQ(start(), 1);
        // The spindle ran clockwise when the program stopped.
        newBlock();
        act.ucMCnt = 1;
        act.naMCode[0] = 3;
        EXPECT_EQ(run(), 1);
        records.clear();
        w.sys(M::kdRestartType) = type;
        w.bak(M::kbdRestartWork0 + 0) = 40.0;
        w.bak(M::kbdRestartWork0 + 1) = 30.0;
        w.bak(M::kbdRestartWork0 + 2) = savedZ;
        w.bak(M::kbdRestartSpindle) = 1200.0;
        w.bak(M::kbdRestartFeed) = 250.0;
        w.bak(M::kbdRestartMCode) = 8.0;
        w.sys(M::kdRestartState) = 1.0;
    }
    // The block the program resumes with: G01 with the given words and M codes.
    unsigned char resume(std::initializer_list<std::pair<char, double>> words, std::vector<int> mcodes = {}) {
        modal(EXE_GM_MOTION, EXE_MC_LINEAR);
        newBlock();
        action(EXE_MC_LINEAR);
        for (const auto& [c, v] : words)
            word(c, v);
        act.ucMCnt = static_cast<std::uint8_t>(mcodes.size());
        for (std::size_t i = 0; i < mcodes.size(); ++i)
            act.naMCode[i] = mcodes[i];
        return run();
    }
    static std::vector<int> mcodes(const PG_TAutoFIFO& rec) {
        return std::vector<int>(rec.naMCode, rec.naMCode + rec.ucMCnt);
    }
};

TEST(PG_Restart, BlockGenerationLiftsToTheSafeHeightAndFeedsDown) {
    const struct {
        double savedZ, lift;
    } cases[] = {{-10.0, 0.0}, {-50.0, -20.0}}; // the lift never goes above machine zero
    for (const auto& c : cases) {
        RestartRig r(0.0, c.savedZ);
        ASSERT_EQ(r.resume({{'X', 5.0}}, {9}), 1);
        ASSERT_EQ(r.records.size(), 4u);
        // X is the block's own: only Y goes back, with the spindle and the saved M code.
        const PG_TAutoFIFO& back = r.records[0];
        EXPECT_EQ(back.ucKind, PG_BK_POSITIONING);
        EXPECT_EQ(back.daEnd[0], 0.0);
        EXPECT_EQ(back.daEnd[1], 30.0);
        EXPECT_EQ(RestartRig::mcodes(back), (std::vector<int>{3, 8}));
        EXPECT_EQ(back.ucSpindle, 1);
        EXPECT_EQ(back.nSpindle, 1200);
        EXPECT_EQ(r.records[1].ucKind, PG_BK_POSITIONING);
        EXPECT_EQ(r.records[1].daEnd[2], c.lift) << "saved Z " << c.savedZ;
        EXPECT_TRUE(r.records[1].ucMCnt == 0);
        EXPECT_EQ(r.records[2].ucKind, PG_BK_LINEAR);
        EXPECT_EQ(r.records[2].daEnd[2], c.savedZ);
        EXPECT_EQ(r.records[2].dFeed, 250.0);
        // Then the block itself, with its own M code.
        EXPECT_EQ(r.records[3].daEnd[0], 5.0);
        EXPECT_EQ(RestartRig::mcodes(r.records[3]), (std::vector<int>{9}));
        EXPECT_EQ(r.w.sys(M::kdRestartState), 0.0);
        // A second block is no restart.
        r.records.clear();
        ASSERT_EQ(r.resume({{'X', 6.0}}), 1);
        EXPECT_EQ(r.records.size(), 1u);
    }
}

TEST(PG_Restart, ABlockThatMovesTheToolAxisKeepsItsMCodes) {
    RestartRig r(0.0, -10.0);
    ASSERT_EQ(r.resume({{'Z', -5.0}}, {9}), 1);
    ASSERT_EQ(r.records.size(), 2u) << "the way back of X and Y, then the block";
    EXPECT_EQ(r.records[0].daEnd[0], 40.0);
    EXPECT_EQ(r.records[1].daEnd[2], -5.0);
    EXPECT_EQ(RestartRig::mcodes(r.records[1]), (std::vector<int>{9}));
}

TEST(PG_Restart, SearchSkipsToTheRestartLineAndReturns) {
    RestartRig r(1.0, -10.0);
    r.w.bak(M::kbdRestartLine) = 4.0;
    r.line = 0;                            // the program from its first line
    ASSERT_EQ(r.resume({{'X', 7.0}}), 1);  // line 1: skipped
    ASSERT_EQ(r.resume({{'Y', 3.0}}), 1);  // line 2: skipped
    ASSERT_EQ(r.resume({{'Z', -2.0}}), 1); // line 3, before the restart line: its position is kept
    EXPECT_TRUE(r.records.empty());
    EXPECT_EQ(r.w.bak(M::kbdRestartWork0 + 0), 7.0);
    EXPECT_EQ(r.w.bak(M::kbdRestartWork0 + 2), -2.0);
    EXPECT_EQ(r.pg.PG_dGetMachPos(0), 0.0) << "the machine did not move";
    ASSERT_EQ(r.resume({{'X', 8.0}}, {9}), 1); // line 4
    ASSERT_EQ(r.records.size(), 5u);
    EXPECT_EQ(r.records[0].ucKind, PG_BK_AUX);
    EXPECT_EQ(RestartRig::mcodes(r.records[0]), (std::vector<int>{3, 8}));
    EXPECT_EQ(r.records[1].daEnd[0], 7.0);
    EXPECT_EQ(r.records[1].daEnd[1], 3.0);
    EXPECT_EQ(r.records[2].daEnd[2], 0.0);
    EXPECT_EQ(r.records[3].daEnd[2], -2.0);
    EXPECT_EQ(r.records[4].daEnd[0], 8.0);
    EXPECT_EQ(RestartRig::mcodes(r.records[4]), (std::vector<int>{9}));
}

TEST(PG_Restart, InterruptionSavesWhereTheProgramStood) {
    const struct {
        double waitG;    // modal G value of the wait group
        double line;     // restart line kept
        double replaced; // the first return waits for the end of motion
    } cases[] = {{11.3, 250.0, 0.0}, {10.0, 150.0, 1.0}};
    for (const auto& c : cases) {
        PG_TestRig r;
        ASSERT_EQ(r.start(), 1);
        r.w.sys(L::nTotalOffset(0, 0)) = 0.0;
        r.machine(0) = 12.0;
        r.machine(2) = -3.0;
        r.w.bak(L::nMainBlkLine(0)) = 250.0;
        r.w.bak(L::nSpindleSpeed(0)) = 800.0;
        r.w.bak(L::nModalFeed(0)) = 120.0;
        r.w.bak(L::nModalG(0, EXE_GM_WAIT_FLAG)) = c.waitG;
        r.w.bak(L::nModalG(0, EXE_GM_WORK_COORD)) = 55.0;
        r.pg.PG_RestartMPosSave();
        EXPECT_EQ(r.w.bak(M::kbdRestartWork0 + 0), 12.0);
        EXPECT_EQ(r.w.bak(M::kbdRestartWork0 + 2), -3.0);
        EXPECT_EQ(r.w.bak(M::kbdRestartSpindle), 800.0);
        EXPECT_EQ(r.w.bak(M::kbdRestartFeed), 120.0);
        EXPECT_EQ(r.w.bak(M::kbdRestartLine), c.line);
        EXPECT_EQ(r.w.bak(M::kbdRestartReplace), c.replaced);
        EXPECT_EQ(r.w.bak(M::kbdRestartWorkCoord), 55.0);
    }
}

TEST(PG_Restart, ReferenceReturnFlagsFollowTheEndBits) {
    PG_TestRig r;
    r.w.word(M::kbRefEndWord) = (1u << 0) | (1u << 2);
    r.pg.PG_vEtcZeroReturnCheck();
    EXPECT_TRUE(r.pg.PG_bZeroReturned(0));
    EXPECT_FALSE(r.pg.PG_bZeroReturned(1));
    EXPECT_TRUE(r.pg.PG_bZeroReturned(2));
    // An axis homed after the reset counts from the next cycle start on.
    r.w.word(M::kbRefEndWord) |= 1u << 1;
    EXPECT_FALSE(r.pg.PG_bZeroReturned(1));
    r.pg.PG_vCycleStart();
    EXPECT_TRUE(r.pg.PG_bZeroReturned(1));
}

} // namespace
