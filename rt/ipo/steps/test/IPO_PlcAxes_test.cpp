// The PLC-controlled axes (steps 13-15) and the oscillation (step 18) over the harness: a channel of X and
// Y (slots 0, 1) and a third axis without a slot that the PLC moves, by its group code; the test plays
// the PLC's words.
#include <gtest/gtest.h>

#include "IPO_CModule.h"
#include "IPO_GenFixture.h"

namespace {

using namespace IPO_GenTest;
namespace A = IPO_PlcAxis;
namespace O = IPO_Osc;
// Drives the PLC-moved axis and the oscillation through a simulated channel and checks positions,
// increments and feedback words. A PlcChannel test writes command and value words, raises the
// start bit where the group needs one, and steps until the axis module is idle; an OscChannel test
// begins with X at 20, then switches the run and hold bits and collects turning points. Requests
// go in through G words, answers come back through F words, and commanded motion is read from the
// context's tMot. G bits stay as written, so an edge needs a step between the two writes.
constexpr int kA = 2; // the PLC's axis

struct TPlcSetup {
    int nGroup = A::kGroupIndex;
    double dValue = 8; // channel parameter 351 + a
    bool bRotary = true;
};

// The axis parameters are written in the set-up callback, which the base class hands to the
// harness, so group and unit value stand before the first period runs.
struct PlcChannel : Channel {
    explicit PlcChannel(const TPlcSetup& d = {}, const IPT_CHarness::TSetup& fnMore = {})
        : Channel(2, [d, fnMore](MAP_TData& s, MAP_TBData& b) {
              auto ap = [&](int n) -> double& { return L::rdSys(s, L::nKind5(kA, n)); };
              ap(1) = 1;
              ap(21) = d.bRotary ? 2 : 1;
              ap(271) = 10;
              ap(284) = 10000;
              // 3000 x 8 / 60000 = 0.4, the step the rapid cases below count on.
              rdK2(s, 15027 + kA) = 3000.0; // rapid: 0.4 a period
              // The parameter holds the group code plus one.
              L::rdSys(s, L::nKind3(0, 319 + kA)) = d.nGroup + 1;
              L::rdSys(s, L::nKind3(0, A::kCpAxisValue + kA)) = d.dValue;
              // Runs last so that a test can overwrite the values above, as the speed axis test
              // does to turn the axis into a spindle.
              if (fnMore) fnMore(s, b);
          }) {}
    IPO_CModule& mod() { return h.IPT_rModule(); }
    // The map's words are unsigned; the signed view lets a test write a command such as -400 and
    // read a negative speed back.
    std::int32_t& gw(int n) { return reinterpret_cast<std::int32_t&>(g(n)); }
    std::int32_t fw(int n) { return static_cast<std::int32_t>(f(n)); }
    // Runs until the move of the PLC's axis is over (state 0 with the start bit seen), at most n periods.
    bool finish(const IPO_CPlcMoveAxes& m, int n = 2000) {
        // The state is still idle until a period has seen the start bit, and until() tests its
        // condition before stepping, so without this step the wait could end before the move
        // began.
        step();
        return until([&] { return m.IPO_nState(kA) == A::kIdle; }, n);
    }
    void start(int nCommand) {
        // Command and value take two words an axis, hence the factor 2; the start bit is one bit
        // an axis in a shared word.
        gw(A::kGwCommand + 2 * kA) = nCommand;
        setG(A::kGwStart, kA, true);
    }
};

// With 8 indexes a division is 45 degrees and index 1 lies at 0, so index 2 is 45. From 350 the
// direct way is 45 - 350 = -305 and the other way +55, which is taken. At 90 the axis stands on
// index 3.
TEST(IpoPlcAxes, IndexingTurnsTheShorterWay) {
    struct Case {
        int n;
        double dAt;
        int nIndex;
        double dTurn;
        int nIndexAt;
    } cases[] = {
        {8, 350.0, 2, 55.0, 1}, // g = -305, h = +55; 350 degrees read as index 1
        {2, 0.0, 2, -180.0, 1}, // an exact half turn goes the other way round
        {8, 90.0, 0, 0.0, 3},   // out of range: no motion, the move still ends
        {8, 90.0, 9, 0.0, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nIndex);
        PlcChannel ch({.dValue = static_cast<double>(k.n)});
        // Both command positions are set together so that they agree on where the axis stands.
        ch.c.tMot.daCmdPos[kA] = ch.c.tMot.daCmdPos2[kA] = k.dAt;
        // One period before the start bit lets the module report the index of the position just
        // set.
        ch.step();
        EXPECT_EQ(ch.fw(A::kFwValue + 2 * kA), k.nIndexAt);
        ch.start(k.nIndex);
        ch.step();
        // The first period may already have moved the axis, so the distance left and the distance
        // gone are added; the sum is the whole turn, sign included.
        EXPECT_NEAR(ch.mod().IPO_rPlcIndexAxis().IPO_dRemain(kA) + (ch.c.tMot.daCmdPos[kA] - k.dAt), k.dTurn,
                    1e-9);
        ASSERT_TRUE(ch.finish(ch.mod().IPO_rPlcIndexAxis()));
        EXPECT_NEAR(ch.c.tMot.daCmdPos[kA], k.dAt + k.dTurn, 1e-9);
        EXPECT_TRUE(ch.fBit(A::kFwDone, kA)) << "finished: F110 follows the start bit";
        EXPECT_FALSE(ch.fBit(A::kFwCancelled, kA));
        // An index out of range leaves the axis at 90, where the word reads 3 and not the 0 or 9
        // asked for.
        if (k.dTurn != 0.0) {
            EXPECT_EQ(ch.fw(A::kFwValue + 2 * kA), k.nIndex);
        }
    }
}

// The value word has two meanings, chosen by the bits: a percentage of rapid with the override
// bit, a feed with the feed bit. 300 % is cut to 250 %, so 0.4 x 2.5 = 1.0; a feed of 600 gives
// 600 x 8 / 60000 = 0.08.
TEST(IpoPlcAxes, StepIsRapidWithOverrideOrTheGivenFeed) {
    struct Case {
        bool bFeed, bOverride;
        int nValue;
        double dStep;
    } cases[] = {
        {false, false, 0, 0.4},
        {false, true, 300, 1.0}, // 300 % counts as 250 %
        {true, false, 600, 0.08},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nValue);
        PlcChannel ch({.nGroup = A::kGroupPos, .dValue = 0.001, .bRotary = false});
        ch.setG(A::kGwFeed, kA, k.bFeed);
        ch.setG(A::kGwOverride, kA, k.bOverride);
        ch.gw(A::kGwValue + 2 * kA) = k.nValue;
        ch.start(25000);
        // Stops at the first period that moves, so the step is expected at its full size from the
        // start of the motion.
        ASSERT_TRUE(ch.until([&] { return ch.c.tMot.daInc[kA] != 0.0; }, 20));
        EXPECT_NEAR(ch.c.tMot.daInc[kA], k.dStep, 1e-12);
    }
}

TEST(IpoPlcAxes, PositioningTakesProgramUnitsAPlcUnit) {
    struct Case {
        double dUnits, dEnd;
    } cases[] = {{0.001, 25.0}, {0.0, 25000.0}}; // not positive: 1
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dUnits);
        PlcChannel ch({.nGroup = A::kGroupPos, .dValue = k.dUnits, .bRotary = false});
        ch.setG(A::kGwFeed, kA, true);
        // The second case travels 25000 units; at the rapid step of 0.4 that would take 62500
        // periods, far beyond the 2000 finish() allows, while 800 a period needs 32.
        ch.gw(A::kGwValue + 2 * kA) = 6000000; // 800 a period
        ch.start(25000);
        ASSERT_TRUE(ch.finish(ch.mod().IPO_rPlcPosAxis()));
        EXPECT_NEAR(ch.c.tMot.daCmdPos[kA], k.dEnd, 1e-9);
        // The feedback is in PLC units again: 25 / 0.001 and 25000 / 1 both give 25000.
        EXPECT_EQ(ch.fw(A::kFwValue + 2 * kA), 25000);
        EXPECT_TRUE(ch.fBit(A::kFwDone, kA));
    }
}

TEST(IpoPlcAxes, CancelEndsTheMoveAndReportsIt) {
    PlcChannel ch({.nGroup = A::kGroupPos, .dValue = 0.001, .bRotary = false});
    ch.start(25000);
    // Ten periods at 0.4 cover at most 4 of the 25 units, so the cancel meets a move under way.
    ch.step(10);
    ASSERT_EQ(ch.mod().IPO_rPlcPosAxis().IPO_nState(kA), A::kMove);
    EXPECT_FALSE(ch.fBit(A::kFwDone, kA));
    ch.setG(A::kGwCancel, kA, true);
    ch.step();
    // The cancel bit stands for one period, yet the cancelled bit must still be on five periods
    // later. The start bit stays on meanwhile and must not begin the move again.
    ch.setG(A::kGwCancel, kA, false);
    const double dAt = ch.c.tMot.daCmdPos[kA];
    ch.step(5);
    EXPECT_EQ(ch.mod().IPO_rPlcPosAxis().IPO_nState(kA), A::kIdle);
    EXPECT_TRUE(ch.fBit(A::kFwCancelled, kA));
    EXPECT_TRUE(ch.fBit(A::kFwDone, kA)) << "F110 follows the start bit again";
    ch.setG(A::kGwStart, kA, false);
    ch.step();
    EXPECT_FALSE(ch.fBit(A::kFwDone, kA));
    EXPECT_EQ(ch.c.tMot.daCmdPos[kA], dAt);
    EXPECT_LT(dAt, 25.0);
}

// A servo spindle of group 3 as the PLC's speed axis: the signed command turns it, G124 scales it, the
// direction word carries the sign, F110 says when its actual speed is within 5 % (at least 20).
TEST(IpoPlcAxes, SpeedAxisTurnsAtTheSignedCommandAndReportsSpeedReached) {
    PlcChannel ch({.nGroup = A::kGroupSpeedAlways}, [](MAP_TData& s, MAP_TBData&) {
        auto ap = [&](int n) -> double& { return L::rdSys(s, L::nKind5(kA, n)); };
        ap(1) = 2;  // a spindle
        ap(3) = 1;  // not a SERCOS drive
        ap(21) = 3; // servo spindle
        ap(86) = 1;
        ap(93) = 10000;
        ap(109) = 5;
        // 5 % of the 200 turns commanded below is 10, so the minimum of 20 is the tolerance that
        // counts.
        ap(110) = 20;
    });
    ch.h.IPT_rSpindle().nAxis = kA;
    // No start bit is raised in this test; the command word alone turns the axis.
    ch.gw(A::kGwCommand + 2 * kA) = -400;
    ch.setG(A::kGwOverride, kA, true);
    ch.gw(A::kGwValue + 2 * kA) = 50;
    ch.step();
    EXPECT_EQ(ch.mod().IPO_rPlcSpeedAxis().IPO_nDirection(kA), -1);
    EXPECT_EQ(ch.c.pWork->tIpo.naPlcAxisWord[kA], -1);
    // For a spindle the increment carries the speed in turns a minute and not a distance: -400 x
    // 50 % = -200.
    EXPECT_NEAR(ch.c.tMot.daInc[kA], -200.0, 1e-9);
    EXPECT_TRUE(ch.until([&] { return ch.fBit(A::kFwDone, kA); }, 500)) << "reaches 200 turns a minute";
    EXPECT_NEAR(ch.fw(A::kFwValue + 2 * kA), -200, 10);
    ch.gw(A::kGwCommand + 2 * kA) = 0;
    ch.step();
    EXPECT_EQ(ch.c.tMot.daInc[kA], 0.0);
}

// Oscillation of X from 20: start point 0, upper 50, lower 10, feed table entry 0 at 1200 a minute,
// override 100 %.
struct OscChannel : Channel {
    OscChannel()
        : Channel(2, [](MAP_TData& s, MAP_TBData&) {
              rdK2(s, 12268 + O::kK2Axis) = 1;
              rdK2(s, 12268 + O::kK2Start) = 0.0;
              rdK2(s, 12268 + O::kK2Upper) = 50.0;
              rdK2(s, 12268 + O::kK2Lower) = 10.0;
              rdK2(s, 12268 + O::kK2Override) = 100.0;
              rdK2(s, 12268 + O::kK2FeedTable) = 1200.0;
              rdK2(s, 12268 + O::kK2InPosTol) = 0.01;
          }) {
        // The move to 20 is finished before a test raises the run bit, so the approach to the
        // start point has a known length.
        push(tRecord(PG_BK_POSITIONING, {20.0}));
        run();
        settled();
    }
    IPO_COscillate& osc() { return h.IPT_rModule().IPO_rOscillate(); }
    // The points where X turned or stood, for n periods.
    std::vector<double> points(int n, const std::function<void(int)>& fnEach = {}) {
        std::vector<double> v;
        double dLast = 0.0;
        for (int i = 0; i < n; ++i) {
            if (fnEach) fnEach(i);
            step();
            const double d = c.tMot.daInc[0];
            // A change of sign or between moving and standing marks a point; the position before
            // this period's increment is recorded. A stop followed by a restart at the same place
            // gives two changes, and the comparison with the last entry keeps one of them.
            if ((d > 0.0) != (dLast > 0.0) || (d == 0.0) != (dLast == 0.0))
                if (v.empty() || std::fabs(v.back() - c.tMot.daCmdPos[0] + d) > 1e-9)
                    v.push_back(c.tMot.daCmdPos[0] - d);
            dLast = d;
        }
        return v;
    }
};

TEST(IpoOscillate, RapidToTheStartThenBetweenUpperAndLower) {
    OscChannel ch;
    ASSERT_NEAR(ch.c.tMot.daCmdPos[0], 20.0, 1e-9);
    ch.setG(O::kGw, O::kRunBit, true);
    double dMax = 0.0;
    // The approach from 20 to 0 at rapid takes 50 periods of 0.4, so the maximum is gathered well
    // after it and shows the oscillation feed, 1200 x 8 / 60000 = 0.16.
    const std::vector<double> v = ch.points(1300, [&](int i) {
        if (i > 80) dMax = std::max(dMax, std::fabs(ch.c.tMot.daInc[0]));
    });
    ASSERT_GE(v.size(), 5u);
    EXPECT_NEAR(v[0], 20.0, 1e-9);
    EXPECT_NEAR(v[1], 0.0, 1e-9);
    EXPECT_NEAR(v[2], 50.0, 1e-9);
    EXPECT_NEAR(v[3], 10.0, 1e-9);
    EXPECT_NEAR(v[4], 50.0, 1e-9);
    EXPECT_NEAR(dMax, 0.16, 1e-12);
    EXPECT_TRUE(ch.fBit(O::kFwRunning, O::kRunningBit));
    // A program move of X meanwhile is dropped: the oscillation owns the axis.
    ch.push(tRecord(PG_BK_POSITIONING, {100.0}));
    // Were the program move carried out at rapid, a step would be 0.4 and break the limit below.
    ch.cycleStart();
    for (int i = 0; i < 20; ++i) {
        ch.step();
        EXPECT_LE(std::fabs(ch.c.tMot.daInc[0]), 0.16 + 1e-12);
    }
}

TEST(IpoOscillate, RunOffFinishesThroughTheUpperPointAndHoldWaitsAtTheStart) {
    {
        OscChannel ch;
        ch.setG(O::kGw, O::kRunBit, true);
        // Off on the way down to 10.
        ASSERT_TRUE(ch.until([&] { return ch.osc().IPO_nState() == O::kToLower; }, 2000));
        // Twenty periods at 0.16 are at most 3.2 of the 40 down to the lower point, so the bit
        // falls in mid-stroke.
        ch.step(20);
        ch.setG(O::kGw, O::kRunBit, false);
        const double dAt = ch.c.tMot.daCmdPos[0];
        const std::vector<double> v = ch.points(1000);
        ASSERT_GE(v.size(), 3u);
        EXPECT_NEAR(v[0], dAt, 1e-9) << "it turns at once";
        // The next turning point is 50 and not 10: the downward stroke is given up and the upper
        // point still visited before the start point.
        EXPECT_NEAR(v[1], 50.0, 1e-9);
        EXPECT_NEAR(v.back(), 0.0, 1e-9);
        EXPECT_EQ(ch.osc().IPO_nState(), O::kIdle);
        EXPECT_FALSE(ch.fBit(O::kFwRunning, O::kRunningBit));
    }
    {
        OscChannel ch;
        ch.setG(O::kGw, O::kRunBit, true);
        ASSERT_TRUE(ch.until([&] { return ch.osc().IPO_nState() == O::kToUpper; }, 2000));
        ch.step(20);
        ch.setG(O::kGw, O::kHoldBit, true);
        // Long enough even by way of the upper point: from about 3 up to 50 and back to 0 at 0.16
        // is some 605 periods.
        ch.step(800);
        EXPECT_NEAR(ch.c.tMot.daCmdPos[0], 0.0, 1e-9);
        EXPECT_EQ(ch.osc().IPO_nState(), O::kToStart) << "it waits at the start point";
        EXPECT_TRUE(ch.fBit(O::kFwRunning, O::kRunningBit));
        ch.setG(O::kGw, O::kHoldBit, false);
        ch.step(20);
        EXPECT_GT(ch.c.tMot.daCmdPos[0], 1.0);
    }
}

// The run bit is raised and the reset called with no period between them, so the module meets the
// bit already standing. It has to see the bit low once before a rise counts.
TEST(IpoOscillate, ARunBitStandingAfterAResetDoesNotStartIt) {
    OscChannel ch;
    ch.setG(O::kGw, O::kRunBit, true);
    ch.osc().IPO_vReset();
    ch.step(20);
    EXPECT_EQ(ch.osc().IPO_nState(), O::kIdle);
    EXPECT_NEAR(ch.c.tMot.daCmdPos[0], 20.0, 1e-9);
    ch.setG(O::kGw, O::kRunBit, false);
    // Without this period the fall and the new rise would both happen between two cycles and go
    // unseen.
    ch.step();
    ch.setG(O::kGw, O::kRunBit, true);
    ch.step(2);
    EXPECT_EQ(ch.osc().IPO_nState(), O::kToStart);
}

} // namespace
