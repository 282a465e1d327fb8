// The thread-cutting generator (kind 4) period by period over the harness: X (axis 0, slot 0) is the
// radial axis, Z (axis 2, slot 2) the thread axis, an analog spindle in axis 3 (slot 9, 10000 pulses a
// turn) is turned by the harness's simulated spindle at its speed word. The test writes the records and
// plays the PLC (G66 forward) and the operator's feed hold.
#include <gtest/gtest.h>

#include "IPO_CThread.h"
#include "IPO_GenFixture.h"

namespace {

using namespace IPO_GenTest;
namespace T = IPO_Thread;
constexpr int kX = 0, kZ = 2, kSp = 3;
constexpr double kLead = 1.5;
constexpr int kSpeed = 500; // 0.1 mm a period at the lead of 1.5

struct TThreadSetup {
    bool bSpindle = true;
    double dFeedOverride = 1.0;
    double dChamferLeads = 1.0;
    double dChamferAngle = 45.0;
};

struct Lathe : Channel {
    explicit Lathe(const TThreadSetup& d = {})
        : Channel(3, [d](MAP_TData& s, MAP_TBData&) {
              rdK2(s, 13428) = d.dFeedOverride; // feed override table, code 0
              rdK2(s, 15159) = 100.0;           // spindle override, code 0
              rdK2(s, 15628) = 6000.0;          // highest spindle speed
              rdK2(s, 16807) = d.dChamferAngle;
              rdK2(s, 16808) = d.dChamferLeads;
              if (!d.bSpindle) return;
              auto ap = [&](int n) -> double& { return L::rdSys(s, L::nKind5(kSp, n)); };
              ap(1) = 2;  // a spindle
              ap(3) = 1;  // not a SERCOS drive
              ap(21) = 2; // analog
              ap(86) = 1; // speed from its encoder
              ap(93) = 10000;
              for (int g = 0; g < 4; ++g)
                  ap(61 + g) = 3000.0;
              ap(207) = 12;
              ap(109) = 5;
              ap(110) = 20;
              L::rdSys(s, L::nKind3(0, 73 + kSp)) = 10; // slot 9
              L::rdSys(s, L::nKind3(0, 140)) = kSp + 1;
          }) {
        if (d.bSpindle) h.IPT_rSpindle().nAxis = kSp;
        c.tPath.nCmdS = kSpeed;
        setG(66, 17, true); // forward
        step(5);
    }
    IPO_CThread& gen() { return path().IPO_rThread(); }
    IPT_TSpindleSim& spindle() { return h.IPT_rSpindle(); }
    // Puts the spindle's count at n after the next period's turn.
    void countAt(double n) {
        IPT_TSpindleSim& s = spindle();
        s.dCount = n - s.dSpeed * s.nPulses * s.nPeriodMs / 60000.0;
    }
};

PG_TAutoFIFO tThread(double dZ, double dX = 0.0, int nSeq = 0, int nPullOut = 0) {
    PG_TAutoFIFO r = tRecord(PG_BK_THREAD, {dX, 0.0, dZ});
    r.rdAt(PG_TAutoFIFO::kbThreadLead) = kLead;
    r.rucAt(PG_TAutoFIFO::kbThreadSeq) = static_cast<std::uint8_t>(nSeq);
    r.rucAt(PG_TAutoFIFO::kbThreadType) = static_cast<std::uint8_t>(nPullOut);
    r.rucAt(IPO_Gen::kbOverride) = 1; // a feed record would take the override
    return r;
}

// The block run period by period from the cycle start to its end; per period the increments of X and Z
// (every period, moving or not), at most n periods.
struct TRun {
    std::vector<double> vX, vZ;
    int nFirstMove = -1;
};
// The spindle's count stands at dIndexCount when the block sets up its start-angle wait.
TRun tRun(Lathe& l, const std::function<void(int)>& fnEach = {}, double dIndexCount = 0.0, int n = 5000) {
    TRun t;
    l.setG(9, 0, true);
    bool bRan = false;
    for (int i = 0; i < n; ++i) {
        if (fnEach) fnEach(i);
        if (l.c.tMot.nBlockKind != PG_BK_THREAD || !l.gen().IPO_bStartWaitSet()) l.countAt(dIndexCount);
        l.step();
        if (i == 1) l.setG(9, 0, false);
        const int nState = l.c.tMot.naBlockState[0];
        bRan = bRan || nState == 2;
        if (!bRan) continue;
        t.vX.push_back(l.c.tMot.daInc[kX]);
        t.vZ.push_back(l.c.tMot.daInc[kZ]);
        if (t.nFirstMove < 0 && (t.vX.back() != 0.0 || t.vZ.back() != 0.0))
            t.nFirstMove = static_cast<int>(t.vZ.size()) - 1;
        if (nState != 2) break;
    }
    return t;
}

double dSum(const std::vector<double>& v) {
    double s = 0.0;
    for (double d : v)
        s += d;
    return s;
}

TEST(IpoThread, FeedIsLeadTimesSpindleSpeedWithoutOverrideAndEndsExactly) {
    for (double dOverride : {1.0, 0.5}) {
        SCOPED_TRACE(dOverride);
        Lathe l({.dFeedOverride = dOverride});
        ASSERT_NEAR(l.c.tMot.dSpindleCmd, kSpeed, 1e-9);
        l.push(tThread(-3.0));
        const TRun t = tRun(l);
        ASSERT_GE(t.nFirstMove, 0);
        EXPECT_NEAR(t.vZ[t.nFirstMove], -0.1, 1e-12);
        EXPECT_NEAR(t.vZ[t.nFirstMove + 10], -0.1, 1e-12);
        EXPECT_NEAR(dSum(t.vZ), -3.0, 1e-12);
        EXPECT_NEAR(l.c.tMot.daCmdPos[kZ], -3.0, 1e-12);
        EXPECT_EQ(l.c.tMot.naBlockState[0], IPO_Gen::kStateDone);
    }
}

TEST(IpoThread, StartWaitsForTheSpindlesIndexPlusTheShift) {
    struct Case {
        double dCount, dShift;
        int nHeld;
        double dFirst;
    } cases[] = {
        {0.0, 0.0, 0, 0.1},       // on the index: no hold-back
        {2500.0, 0.0, 11, 0.075}, // three quarters of a turn to go: 1.125 held back
        {0.0, 180.0, 7, 0.05},    // half a lead of shift
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dCount + k.dShift);
        Lathe l;
        PG_TAutoFIFO r = tThread(-3.0);
        r.rdAt(PG_TAutoFIFO::kbThreadShift) = k.dShift;
        l.push(r);
        // The wait is set up in the first moving period, the second of a type-0 block.
        const TRun t = tRun(l, {}, k.dCount);
        ASSERT_GE(t.nFirstMove, 1);
        const int nStart = 1; // the first period of the block is its start delay
        EXPECT_EQ(t.nFirstMove - nStart, k.nHeld);
        EXPECT_NEAR(-t.vZ[t.nFirstMove], k.dFirst, 1e-12);
        EXPECT_NEAR(-t.vZ[t.nFirstMove + 1], 0.1, 1e-12);
        EXPECT_NEAR(dSum(t.vZ), -3.0, 1e-12);
    }
}

TEST(IpoThread, TheSpindlesSpeedErrorCorrectsBothAxesAndTheEndPointHolds) {
    Lathe l;
    l.spindle().dSpeedError = -0.02;
    l.step(2);
    l.push(tThread(-3.0, -0.6)); // a taper: X goes 0.2 for every 1.0 of Z
    const TRun t = tRun(l);
    ASSERT_GE(t.nFirstMove, 0);
    // 2 % slower than commanded: 2 % less per period along the thread.
    EXPECT_NEAR(-t.vZ[t.nFirstMove + 5], 0.1 * 0.98, 1e-9);
    EXPECT_NEAR(t.vX[t.nFirstMove + 5] / t.vZ[t.nFirstMove + 5], 0.2, 1e-9);
    EXPECT_NEAR(l.c.tMot.daCmdPos[kZ], -3.0, 1e-12);
    EXPECT_NEAR(l.c.tMot.daCmdPos[kX], -0.6, 1e-12);
}

TEST(IpoThread, AThreadStartsOnlyAtItsSpindleSpeedOrStopsWithItsAlarm) {
    // The spindle turns 20 % below its command (outside the 5 % of speed reached): the thread does not
    // start. Reaching its speed after 2 s, it starts then and cuts at its lead; never reaching it, the wait
    // raises the spindle's arrival alarm (F848 bit 8) after 5 s, which stops the channel: nothing is cut.
    constexpr int kAlarmWord = 842 + 2 * kSp, kArrivalBit = 8;
    for (bool bReaches : {true, false}) {
        SCOPED_TRACE(bReaches ? "reaches its speed after 2 s" : "never reaches its speed");
        Lathe l;
        l.spindle().dSpeedError = -0.2;
        l.step(2);
        l.push(tThread(-3.0));
        const int nAt = 2000 / kPeriod;
        const TRun t = tRun(
            l,
            [&](int i) {
                if (i == nAt && bReaches) l.spindle().dSpeedError = 0.0;
                if (i < nAt) {
                    EXPECT_EQ(l.c.tMot.daCmdPos[kZ], 0.0) << "no cut below the spindle's speed, period " << i;
                }
                if (i == 5000 / kPeriod - 5) {
                    EXPECT_FALSE(l.fBit(kAlarmWord, kArrivalBit)) << "not before 5 s";
                }
            },
            0.0, 5000 / kPeriod + 50);
        if (bReaches) {
            ASSERT_GT(t.nFirstMove, 0);
            EXPECT_NEAR(-t.vZ[t.nFirstMove + 5], 0.1, 1e-9) << "lead 1.5 at 500 turns a minute";
            EXPECT_NEAR(l.c.tMot.daCmdPos[kZ], -3.0, 1e-12);
            EXPECT_FALSE(l.fBit(kAlarmWord, kArrivalBit));
        } else {
            EXPECT_EQ(t.nFirstMove, -1);
            EXPECT_EQ(l.c.tMot.daCmdPos[kZ], 0.0);
            EXPECT_TRUE(l.fBit(kAlarmWord, kArrivalBit)) << "the arrival wait's alarm";
        }
    }
}

TEST(IpoThread, ChamferIsAtLeastTheTravelOfOnePointOnePeriods) {
    struct Case {
        double dLeads, dAngle, dRetract;
        double dLength, dChamferRise, dTaperRise;
    } cases[] = {
        // 0.05 leads are 0.075, less than 1.1 periods' travel: 0.11 and no angle.
        {0.05, 45.0, 2.0, 0.11, 0.0, 0.11 * 0.2},
        // A negative retract target turns both rises negative.
        {1.0, 45.0, -2.0, 1.5, -1.5, -1.5 * 0.2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dLeads);
        Lathe l({.dChamferLeads = k.dLeads, .dChamferAngle = k.dAngle});
        PG_TAutoFIFO r = tThread(10.0, 2.0, 0, 1);
        r.rdAt(T::kbRetractTarget) = k.dRetract;
        l.push(r);
        l.cycleStart();
        ASSERT_EQ(l.c.tMot.nBlockKind, PG_BK_THREAD);
        EXPECT_NEAR(l.gen().IPO_dChamferLength(), k.dLength, 1e-12);
        EXPECT_NEAR(l.gen().IPO_dChamferRise(), k.dChamferRise, 1e-12);
        EXPECT_NEAR(l.gen().IPO_dTaperRise(), k.dTaperRise, 1e-12);
        if (k.dLength == 0.11) {
            EXPECT_EQ(l.gen().IPO_dChamferAngle(), 0.0);
        }
    }
}

TEST(IpoThread, ThreadTypesDelayTheStartAndTheEndByOnePeriod) {
    auto run = [](int nSeq) {
        Lathe l;
        l.push(tThread(-1.0, 0.0, nSeq));
        return tRun(l);
    };
    const TRun t0 = run(0), t1 = run(1), t2 = run(2), t3 = run(3);
    EXPECT_EQ(t0.vZ.size(), t1.vZ.size() + 1) << "type 0 ends one period after type 1";
    EXPECT_EQ(t2.nFirstMove + 1, t0.nFirstMove) << "type 2 starts one period before type 0";
    EXPECT_EQ(t3.nFirstMove, t2.nFirstMove);
    EXPECT_EQ(t3.vZ.size(), t2.vZ.size() + 1);
    for (const TRun* t : {&t0, &t1, &t2, &t3})
        EXPECT_NEAR(dSum(t->vZ), -1.0, 1e-12);
}

TEST(IpoThread, FeedHoldBecomesPullOutRetractAndReturn) {
    struct Case {
        int nPullOut, nBlockWord;
    } cases[] = {{1, -2}, {2, -3}, {0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nPullOut);
        Lathe l({.dChamferLeads = 1.0, .dChamferAngle = 45.0});
        PG_TAutoFIFO r = tThread(-6.0, 0.0, 2, k.nPullOut);
        r.rdAt(T::kbRetractTarget) = 2.0;
        r.rdAt(T::kbReturnTarget) = -0.5;
        l.push(r);
        const TRun t = tRun(l, [&](int i) {
            if (i == 20) l.c.tPath.nHoldLatch = 1;
        });
        if (k.nPullOut == 0) {
            EXPECT_NEAR(l.c.tMot.daCmdPos[kZ], -6.0, 1e-12) << "without pull-out the thread runs to its end";
            EXPECT_NEAR(l.c.tMot.daCmdPos[kX], 0.0, 1e-12);
            EXPECT_EQ(l.c.tMot.naBlockWord[0], 0);
            continue;
        }
        EXPECT_NEAR(l.c.tMot.daCmdPos[kZ], -0.5, 1e-12);
        EXPECT_NEAR(l.c.tMot.daCmdPos[kX], 2.0, 1e-12);
        EXPECT_EQ(l.c.tMot.naBlockWord[0], k.nBlockWord);
        EXPECT_EQ(l.c.tMot.naBlockState[0], IPO_Gen::kStateStopPoint);
        // The chamfer goes out at 45 degrees: equal X and Z steps right after the hold.
        bool bChamfer = false;
        for (std::size_t i = 0; i < t.vX.size(); ++i)
            bChamfer = bChamfer || (t.vX[i] > 0.0 && std::fabs(t.vX[i] + t.vZ[i]) < 1e-12);
        EXPECT_TRUE(bChamfer);
    }
}

TEST(IpoThread, ThePullOutsOffsetIsCarriedIntoTheNextPositioningBlock) {
    Lathe l({.dChamferLeads = 1.0, .dChamferAngle = 45.0});
    l.push(tThread(-6.0, -1.2, 2, 1)); // a 45-degree chamfer out of a taper of 0.2
    l.push(tRecord(PG_BK_POSITIONING, {5.0, 0.0, 2.0}));
    tRun(l);
    EXPECT_GT(std::fabs(l.c.tMot.daCmdPos[kX] + 1.2), 0.05) << "the chamfer leaves X off its end point";
    EXPECT_NEAR(l.c.tMot.daCmdPos[kZ], -6.0, 1e-9);
    l.run(false);
    l.settled();
    EXPECT_NEAR(l.c.tMot.daCmdPos[kX], -1.2 + 5.0, 1e-9);
    EXPECT_NEAR(l.c.tMot.daCmdPos[kZ], -6.0 + 2.0, 1e-9);
}

TEST(IpoThread, WithoutASpindleAxisTheBlockIsHeldWithItsAlarm) {
    Lathe l({.bSpindle = false});
    PG_TAutoFIFO r = tThread(-3.0);
    r.nLine = 7;
    l.push(r);
    l.cycleStart();
    l.step(20);
    EXPECT_EQ(l.c.tMot.nBlockKind, PG_BK_THREAD);
    EXPECT_EQ(l.c.tMot.naBlockState[0], IPO_Gen::kStateRunning);
    EXPECT_TRUE(l.fBit(IPO_Gen::kFwHeldKind, PG_BK_THREAD));
    EXPECT_EQ(l.c.tMot.daCmdPos[kZ], 0.0);
}

} // namespace
