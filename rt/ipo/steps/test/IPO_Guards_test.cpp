// The stored stroke limits with the protected zones (cycle step 19) and the PLC request handshake (cycle
// step 17), period by period over the in-process harness (8 ms period). Most cases drive the module's own
// cycle on the harness's context with the increments of one period set by the test; the jog against a
// limit and the block whose end lies beyond it run the whole cycle.
#include <gtest/gtest.h>

#include "IPO_CGuards.h"
#include "IPO_GenFixture.h"

#include <vector>

namespace {

using namespace IPO_GenTest;
constexpr double kTol = 1e-9;

struct Guard : Channel {
    explicit Guard(const IPT_CHarness::TSetup& fnExtra = {})
        : Channel(3, [fnExtra](MAP_TData& s, MAP_TBData& b) {
              for (int a = 0; a < 3; ++a) {
                  L::rdSys(s, L::nKind5(a, 480)) = 600.0; // jog feed
                  L::rdSys(s, L::nKind2(0, 3410 + 2 * a)) = -1000.0;
                  L::rdSys(s, L::nKind2(0, 3411 + 2 * a)) = 1000.0;
              }
              L::rdSys(s, L::nKind2(0, 3474)) = 1; // zones off unless a case sets them
              L::rdSys(s, L::nKind2(0, 3482)) = 1;
              if (fnExtra) fnExtra(s, b);
          }) {}
    double& k2(int n) { return L::rdSys(smap(), L::nKind2(0, n)); }
    void setF(int w, int b, bool on) { on ? f(w) |= 1u << b : f(w) &= ~(1u << b); }
    // One period of the stroke module alone: positions, increments, references and the manual flag.
    void period(IPO_CStrokeLimit& m, std::vector<double> vPos, std::vector<double> vInc,
                bool bManual = true) {
        for (int a = 0; a < 3; ++a) {
            c.tMot.daCmdPos[a] = c.tMot.daCmdPos2[a] = vPos[a];
            c.tMot.daInc[a] = vInc[a];
            c.tMot.daInc2[a] = 0.0;
        }
        c.tMot.nManualMotion = bManual ? 1 : 0;
        m.IPO_vCycle();
    }
    void referenced(bool b) {
        for (int a = 0; a < 3; ++a)
            c.tMot.naRefDone[a] = b ? 1 : 0;
    }
};

TEST(IpoStrokeLimit, AnIncrementPastTheLimitEndsOnItWithTheAlarmInAutomaticOperationOnly) {
    for (bool bAuto : {false, true}) {
        Guard ch;
        ch.k2(3411) = 100.0;
        IPO_CStrokeLimit m(&ch.c);
        ch.referenced(true);
        ch.setF(8, 2, bAuto);
        ch.period(m, {99.9, 0, 0}, {0.5, 0, 0}, !bAuto);
        EXPECT_NEAR(ch.c.tMot.daInc[0], 0.1, kTol);
        EXPECT_TRUE(ch.fBit(842, 17));
        EXPECT_EQ(ch.c.tMot.naStrokeReached[0], 1);
        EXPECT_EQ(ch.c.tMot.nAlarmLevel, bAuto ? 1 : 0);
        ch.period(m, {100.0, 0, 0}, {0.5, 0, 0}, !bAuto);
        EXPECT_NEAR(ch.c.tMot.daInc[0], 0.0, kTol);
        // moving off the limit by hand clears the bit; the flag is the period's own
        ch.period(m, {100.0, 0, 0}, {-0.08, 0, 0});
        EXPECT_NEAR(ch.c.tMot.daInc[0], -0.08, kTol);
        EXPECT_FALSE(ch.fBit(842, 17));
        EXPECT_EQ(ch.c.tMot.naStrokeReached[0], 0);
    }
}

TEST(IpoStrokeLimit, AReleasedSideOrAnUnreferencedAxisIsNotLimited) {
    Guard ch;
    ch.k2(3411) = 100.0;
    IPO_CStrokeLimit m(&ch.c);
    ch.referenced(true);
    ch.setG(47, 0, true);
    ch.period(m, {99.9, 0, 0}, {0.5, 0, 0});
    EXPECT_NEAR(ch.c.tMot.daInc[0], 0.5, kTol);
    EXPECT_FALSE(ch.fBit(842, 17));
    ch.setG(47, 0, false);
    ch.referenced(false);
    ch.period(m, {99.9, 0, 0}, {0.5, 0, 0});
    EXPECT_NEAR(ch.c.tMot.daInc[0], 0.5, kTol);
    EXPECT_FALSE(ch.fBit(842, 17));
}

TEST(IpoStrokeLimit, ACutOnAnAxisOfTheRotaryFollowingStopsAllThreeInThatPeriodOnly) {
    Guard ch;
    ch.k2(3411) = 100.0;
    IPO_CStrokeLimit m(&ch.c);
    ch.referenced(true);
    for (bool bFollowing : {true, false}) {
        ch.c.tPath.nRotFollow = bFollowing ? 1 : 0;
        ch.c.tPath.naRotFollowAxis[0] = 2; // rotary axis, then the two plane axes
        ch.c.tPath.naRotFollowAxis[1] = 0;
        ch.c.tPath.naRotFollowAxis[2] = 1;
        ch.period(m, {99.9, 0, 0}, {0.5, 0.3, 0.2});
        EXPECT_NEAR(ch.c.tMot.daInc[0], bFollowing ? 0.0 : 0.1, kTol);
        EXPECT_NEAR(ch.c.tMot.daInc[1], bFollowing ? 0.0 : 0.3, kTol);
        EXPECT_NEAR(ch.c.tMot.daInc[2], bFollowing ? 0.0 : 0.2, kTol);
        EXPECT_EQ(ch.c.tPath.nRotFollow, 0) << "the record is the period's own";
    }
}

TEST(IpoStrokeLimit, TheG22BoxStopsTheToolAtItsFaceAndNeverReversesAnIncrement) {
    struct Case {
        std::vector<double> vPos;
        double dInc, dExpected;
        bool bRef, bAlarm;
    };
    for (const Case& k :
         {Case{{-1, 5, 5}, 2.0, 1.0, true, true}, Case{{5, 5, 5}, 0.08, 0.0, true, true},
          Case{{5, 5, 5}, -0.08, 0.0, true, true}, Case{{-1, 5, 5}, 2.0, 2.0, false, false}}) {
        Guard ch([](MAP_TData& s, MAP_TBData&) {
            L::rdSys(s, L::nKind2(0, 3474)) = 0; // the area G22 stores: a box over slots 0..2
            for (int n = 0; n < 3; ++n) {
                L::rdSys(s, L::nKind2(0, 3476 + 2 * n)) = 0.0;
                L::rdSys(s, L::nKind2(0, 3477 + 2 * n)) = 10.0;
            }
        });
        IPO_CStrokeLimit m(&ch.c);
        ch.referenced(true);
        if (!k.bRef) ch.c.tMot.naRefDone[2] = 0;
        ch.period(m, k.vPos, {k.dInc, 0, 0});
        EXPECT_NEAR(ch.c.tMot.daInc[0], k.dExpected, kTol) << k.vPos[0] << " " << k.dInc;
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(ch.fBit(842 + 2 * a, 18), k.bAlarm) << a;
    }
}

TEST(IpoStrokeLimit, ABandKeepsItsAxisInsideAndABlockEndingPastTheLimitStopsAtOnce) {
    {
        Guard ch([](MAP_TData& s, MAP_TBData&) {
            L::rdSys(s, L::nKind2(0, 3474)) = 0;
            L::rdSys(s, L::nKind2(0, 3475)) = 1; // bands
            for (int n = 0; n < 3; ++n) {
                L::rdSys(s, L::nKind2(0, 3476 + 2 * n)) = 0.0;
                L::rdSys(s, L::nKind2(0, 3477 + 2 * n)) = 50.0;
            }
        });
        IPO_CStrokeLimit m(&ch.c);
        ch.referenced(true);
        ch.period(m, {49.9, 1, 1}, {0.5, 0, 0});
        EXPECT_NEAR(ch.c.tMot.daInc[0], 0.1, kTol);
        EXPECT_TRUE(ch.fBit(842, 19));
    }
    Guard ch([](MAP_TData& s, MAP_TBData&) { L::rdSys(s, L::nKind2(0, 3411)) = 100.0; });
    ch.referenced(true);
    PG_TAutoFIFO r = tRecord(PG_BK_LINEAR, {120.0}, 600.0);
    r.nLine = 7;
    PG_TAutoFIFO next = tRecord(PG_BK_LINEAR, {1.0}, 600.0);
    next.nLine = 8; // read ahead: the alarm does not name it
    ch.push(r);
    ch.push(next);
    ch.cycleStart();
    ASSERT_TRUE(ch.until([&] { return ch.fBit(842, 17); }, 20));
    EXPECT_LE(ch.c.tMot.daCmdPos[0], 600.0 * kF + kTol) << "in the block's first period";
    EXPECT_GE(ch.c.tMot.nAlarmLevel, 1);
    EXPECT_EQ(L::rdSys(ch.smap(), L::nAlarmLine(0)), 7.0) << "the alarm names the block's line";
}

TEST(IpoStrokeLimit, AJogIntoTheLimitStopsExactlyOnItAndTheOtherButtonMovesOff) {
    Guard ch([](MAP_TData& s, MAP_TBData&) { L::rdSys(s, L::nKind2(0, 3411)) = 1.0; });
    ch.referenced(true);
    ch.g(1) = 1u << IPO_Motion::kJog;
    ASSERT_TRUE(ch.until([&] { return ch.c.tOp.nActMode == IPO_Motion::kJog; }, 400));
    ch.setG(11, 0, true);
    ch.step(30);
    EXPECT_TRUE(ch.fBit(842, 17));
    ch.setG(11, 0, false);
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 1000.0, 1e-6);
    ch.setG(12, 0, true);
    ch.step(2);
    EXPECT_FALSE(ch.fBit(842, 17));
}

// ---------------------------------------------------------------------------------------------------------
// Request handshake: the module's own cycle, period by period

struct Hs : Guard {
    explicit Hs(double dOn = 1.0, double dHold = 200.0)
        : Guard([=](MAP_TData& s, MAP_TBData&) {
              L::rdSys(s, L::nKind2(0, 7305)) = dOn;
              L::rdSys(s, L::nKind2(0, 7391)) = dHold;
          }),
          m(&c) {}
    IPO_CRequestHandshake m;
    bool out() { return fBit(202, 0); }
};

TEST(IpoRequestHandshake, APulseLastsUntilTheAcknowledgementAndItsHoldTime) {
    Hs h;
    h.setG(201, 15, true);
    for (int i = 0; i < 10; ++i) {
        h.m.IPO_vCycle();
        EXPECT_TRUE(h.out());
    }
    h.setG(201, 24, true);
    int nOff = 0;
    for (int i = 1; i <= 40 && !nOff; ++i) {
        h.m.IPO_vCycle();
        if (!h.out()) nOff = i;
    }
    EXPECT_EQ(nOff, 26) << "off in the 25th cycle after the one that saw the acknowledgement";
}

TEST(IpoRequestHandshake, AnUnacknowledgedOutputDropsAfterTheAbortWait) {
    for (int nCause = 0; nCause < 2; ++nCause) {
        Hs h;
        h.setG(201, 15, true);
        h.m.IPO_vCycle();
        h.m.IPO_vCycle();
        h.setF(202, 1, true);
        ASSERT_TRUE(h.out());
        if (nCause == 0)
            h.c.tMot.nAlarmStop = 1;
        else
            h.c.tMot.naStrokeReached[0] = 1;
        int nOff = 0;
        for (int i = 1; i <= 200; ++i) {
            h.m.IPO_vCycle();
            if (!h.out() && !nOff) nOff = i;
            if (nOff) {
                EXPECT_FALSE(h.out()) << "stays off, cause " << nCause << " cycle " << i;
                EXPECT_FALSE(h.fBit(202, 1));
            }
        }
        EXPECT_EQ(nOff, 127) << "cause " << nCause;
    }
}

TEST(IpoRequestHandshake, NoStartWhileF8Bit0IsOnAndNothingWhenSwitchedOff) {
    Hs h;
    h.setF(8, 0, true);
    h.setG(201, 15, true);
    h.m.IPO_vCycle();
    EXPECT_FALSE(h.out());
    h.setF(8, 0, false);
    h.m.IPO_vCycle();
    EXPECT_TRUE(h.out());
    Hs off(0.0);
    off.setG(201, 15, true);
    off.m.IPO_vCycle();
    EXPECT_FALSE(off.out());
    EXPECT_EQ(off.m.IPO_nState(), 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Return path: moves by hand during an interruption, replayed backwards at the jog feed (0.08 a period)

namespace {

struct Ret : Guard {
    using Guard::Guard;
    bool jogMode() {
        g(1) = 1u << IPO_Motion::kJog;
        return until([&] { return c.tOp.nActMode == IPO_Motion::kJog; }, 400);
    }
    // Holds the jog + buttons of the axes in nMask for n periods, then lets the axes settle.
    void jog(std::uint32_t nMask, int n) {
        g(11) = nMask;
        step(n);
        g(11) = 0;
        settled();
    }
    void interrupt() {
        ASSERT_TRUE(jogMode());
        c.tMot.nInterrupted = 1; // as the path requests set it once the program stood
        step(3);
    }
    // Back in automatic operation, the return request: the increments of each period until done.
    std::vector<std::vector<double>> giveBack() {
        g(1) = 1u << IPO_Motion::kAuto;
        until([&] { return c.tOp.nActMode == IPO_Motion::kAuto; }, 400);
        step(2);
        c.tMot.nReturning = 1;
        std::vector<std::vector<double>> v;
        for (int i = 0; i < 2000 && !c.tMot.nReturnDone; ++i) {
            step();
            if (c.tMot.daInc[0] != 0.0 || c.tMot.daInc[1] != 0.0)
                v.push_back({c.tMot.daInc[0], c.tMot.daInc[1]});
        }
        return v;
    }
};

} // namespace

TEST(IpoReturnPath, ThreeManualMovesAreReplayedLastFirstToTheInterruptionPoint) {
    Ret ch;
    ch.interrupt();
    ch.jog(1, 10); // X 0.8
    ch.jog(1, 5);  // X 0.4
    ch.jog(2, 3);  // Y 0.24
    EXPECT_EQ(ch.c.tMot.nSegmentIndex, 2);
    const auto v = ch.giveBack();
    ASSERT_EQ(v.size(), 18u);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const bool bY = i < 3;
        EXPECT_NEAR(v[i][bY ? 1 : 0], -0.08, kTol) << i;
        EXPECT_NEAR(v[i][bY ? 0 : 1], 0.0, kTol) << i;
    }
    ASSERT_EQ(ch.c.tMot.nReturnDone, 1);
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 0.0, 1e-6);
    EXPECT_NEAR(ch.counts(1), 0.0, 1e-6);
    ch.c.tMot.nReturning = 0;
    ch.step();
    EXPECT_EQ(ch.c.tMot.nReturnDone, 0);
}

TEST(IpoReturnPath, AMoveCutAtTheStrokeLimitReturnsExactly) {
    Ret ch([](MAP_TData& s, MAP_TBData&) { L::rdSys(s, L::nKind2(0, 3411)) = 1.0; });
    ch.referenced(true);
    ch.interrupt();
    ch.jog(1, 20); // 1.6 asked, 1.0 allowed
    EXPECT_NEAR(ch.counts(0), 1000.0, 1e-6);
    ch.giveBack();
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 0.0, 1e-6);
}

TEST(IpoReturnPath, SegmentsAreCountedByStartsFromRest) {
    {
        Ret ch; // nothing recorded: done once in position
        ch.interrupt();
        EXPECT_TRUE(ch.giveBack().empty());
        EXPECT_EQ(ch.c.tMot.nReturnDone, 1);
    }
    {
        Ret ch; // two axes started together: one segment
        ch.interrupt();
        ch.jog(3, 4);
        EXPECT_EQ(ch.c.tMot.nSegmentIndex, 0);
        EXPECT_NEAR(ch.c.tMot.daaSegment[0][0], -0.32, kTol);
        EXPECT_NEAR(ch.c.tMot.daaSegment[0][1], -0.32, kTol);
    }
    Ret ch; // an eleventh move adds to the tenth
    ch.interrupt();
    for (int k = 0; k < 11; ++k)
        ch.jog(1, 1);
    EXPECT_EQ(ch.c.tMot.nSegmentIndex, 9);
    EXPECT_NEAR(ch.c.tMot.daaSegment[9][0], -0.16, kTol);
    EXPECT_NEAR(ch.c.tMot.daaSegment[0][0], -0.08, kTol);
    ch.giveBack();
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 0.0, 1e-6);
}

// The interruption handshake of the path requests (G79.16 interrupt, G79.17 return, F64 bits 8-10) around
// the return path: a cycle start before the return is done moves nothing; after it the program goes on to
// its end point exactly.
TEST(IpoReturnPath, AnInterruptedProgramEndsAtItsEndPointAfterTheReturn) {
    Ret ch;
    PG_TAutoFIFO r = tRecord(PG_BK_LINEAR, {2.0, 0.0}, 600.0);
    r.rucAt(IPO_Gen::kbHoldable) = 1;
    ch.push(r);
    ch.cycleStart();
    ch.step(5);
    ch.setG(79, 16, true);
    ASSERT_TRUE(ch.until([&] { return ch.fBit(64, 8); }, 400));
    ch.setG(79, 16, false);
    const double dStopX = ch.c.tMot.daCmdPos[0];
    EXPECT_LT(dStopX, 2.0);
    ASSERT_TRUE(ch.jogMode());
    ch.jog(2, 3); // Y 0.24 by hand
    ch.g(1) = 1u << IPO_Motion::kAuto;
    ASSERT_TRUE(ch.until([&] { return ch.c.tOp.nActMode == IPO_Motion::kAuto; }, 400));
    ch.cycleStart();
    ch.step(20);
    EXPECT_NEAR(ch.c.tMot.daCmdPos[0], dStopX, kTol) << "no motion before the return is done";
    EXPECT_NEAR(ch.c.tMot.daCmdPos[1], 0.24, kTol);
    ch.setG(79, 17, true);
    ASSERT_TRUE(ch.until([&] { return !ch.fBit(64, 8) && !ch.fBit(64, 10); }, 1000));
    ch.setG(79, 17, false);
    EXPECT_NEAR(ch.c.tMot.daCmdPos[1], 0.0, kTol) << "back at the interruption point";
    ch.cycleStart();
    ASSERT_TRUE(ch.until([&] { return std::fabs(ch.c.tMot.daCmdPos[0] - 2.0) < kTol; }, 1000));
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 2000.0, 1e-6);
    EXPECT_NEAR(ch.counts(1), 0.0, 1e-6);
}
