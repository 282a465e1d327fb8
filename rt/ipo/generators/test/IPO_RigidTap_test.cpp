// Rigid tapping (kinds 5 and 11) over the harness: Z (axis 2, slot 2) is the tapping axis, the spindle in
// axis 3 (slot 9, 10000 pulses a turn) is switched into position control by the PLC's positioning bit
// (G66 bit 6) and followed by the harness's simulated spindle. The checks of the synchronisation error and
// of the approach's angle run on generators of their own over the channel's context, with the actual
// positions played by the test.
#include <gtest/gtest.h>

#include "IPO_CRigidTap.h"
#include "IPO_GenFixture.h"

namespace {

using namespace IPO_GenTest;
namespace P = IPO_Tap;
constexpr int kZ = 2, kSp = 3;
constexpr double kLead = 1.25;

struct TTapSetup {
    double dSpeedMax = 1000.0; // S[16837]
    double dCutPercent = 100.0;
};

struct Tapper : Channel {
    explicit Tapper(const TTapSetup& d = {})
        : Channel(3, [d](MAP_TData& s, MAP_TBData&) {
              rdK2(s, 15159) = 100.0;  // spindle override, code 0
              rdK2(s, 15628) = 6000.0; // highest spindle speed
              rdK2(s, 16828) = 1;      // filter type
              rdK2(s, 16829) = 64;     // return stroke, ms
              rdK2(s, 16833) = 64;     // cutting stroke, ms
              rdK2(s, 16837) = d.dSpeedMax;
              rdK2(s, 16845) = d.dCutPercent;
              rdK2(s, 16846) = 0.01;
              rdK2(s, 16847) = 0.1;
              auto ap = [&](int n) -> double& { return L::rdSys(s, L::nKind5(kSp, n)); };
              ap(1) = 2;
              ap(3) = 1;
              ap(21) = 3; // a servo spindle: its position follows the increments
              ap(86) = 1;
              ap(93) = 10000;
              for (int g = 0; g < 4; ++g)
                  ap(61 + g) = 3000.0;
              ap(110) = 20;
              ap(121) = 60; // orientation speed: 2.88 degrees a period
              L::rdSys(s, L::nKind3(0, 73 + kSp)) = 10;
              L::rdSys(s, L::nKind3(0, 140)) = kSp + 1;
          }) {
        h.IPT_rSpindle().nAxis = kSp;
        step(2);
    }
    // The spindle into position control, as the PLC does before a rigid tapping cycle.
    bool positionControl() {
        setG(66, 6, true);
        return until([&] { return c.tSp.nTapReady == 1; }, 200);
    }
    IPO_CRigidTap& tap() { return path().IPO_rRigidTap(); }
    double spindleDeg() { return c.pWork->tPos.daActualPos[kSp]; }
};

PG_TAutoFIFO tStroke(double dZ, bool bIn, std::int8_t nDir, double dLead = kLead) {
    PG_TAutoFIFO r = tRecord(PG_BK_RIGID_TAP, {0.0, 0.0, dZ});
    r.rucAt(PG_TAutoFIFO::kbTapPhase) = bIn ? 0 : 1;
    r.rucAt(PG_TAutoFIFO::kbTapDir) = static_cast<std::uint8_t>(nDir);
    r.rdAt(PG_TAutoFIFO::kbTapPitch) = dLead;
    r.ucArg4 = 1; // holdable, as the approach: a stroke is not held all the same
    return r;
}

PG_TAutoFIFO tApproach(double dZ, int nKeep) {
    PG_TAutoFIFO r = tRecord(PG_BK_RIGID_APPR, {0.0, 0.0, dZ});
    r.rucAt(P::kbKeepAngle) = static_cast<std::uint8_t>(nKeep);
    r.ucArg4 = 1; // holdable
    return r;
}

TEST(IpoRigidTap, FeedAndSpindleStepFollowLeadAndCappedSpeed) {
    struct Case {
        int nSpeed;
        double dLead, dZ, dDeg;
    } cases[] = {
        {800, kLead, 0.133333333333, 38.4},
        {1200, kLead, 0.166666666667, 48.0}, // capped at S[16837]
        {800, 0.0, 0.106666666667, 38.4},    // a lead of 0 is taken as 1.0
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nSpeed + k.dLead);
        Tapper t;
        ASSERT_TRUE(t.positionControl());
        t.c.tPath.nCmdS = k.nSpeed;
        t.push(tStroke(-20.0, true, 1, k.dLead));
        t.cycleStart();
        ASSERT_TRUE(t.until([&] { return t.tap().IPO_nPhase() == P::kTapping; }, 100));
        t.step(3);
        EXPECT_NEAR(t.c.tMot.daInc[kZ], -k.dZ, 1e-9);
        EXPECT_NEAR(t.c.tMot.daInc[kSp], k.dDeg, 1e-9) << "G84.2 cuts with the spindle forward";
    }
}

TEST(IpoRigidTap, SynchronisationErrorIsJudgedFromAQuarterLead) {
    struct Case {
        double dTravel, dTurns, dError;
        bool bJudged, bAlarm;
    } cases[] = {
        {10.0, 7.9, -0.126582278481, true, true},
        {0.3, 0.24, 0.0, false, false}, // before 0.3125 of travel
        {10.0, 0.0, 10.0, true, true},  // the spindle did not turn
        {10.0, 8.0, 0.0, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dTravel + k.dTurns);
        Tapper t;
        IPO_CRigidTap g(&t.c);
        *t.c.pCurRec = tStroke(-20.0, true, 1);
        g.IPO_vBeginBlock();
        t.c.pWork->tPos.daActualPos[kZ] = 5.0;
        t.c.pWork->tPos.daActualPos[kSp] = 90.0;
        g.IPO_vTakeStart();
        t.c.pWork->tPos.daActualPos[kZ] = 5.0 - k.dTravel;
        t.c.pWork->tPos.daActualPos[kSp] = 90.0 + 360.0 * k.dTurns;
        EXPECT_EQ(g.IPO_bCheckSync(false), !k.bJudged);
        EXPECT_NEAR(g.IPO_dSyncError(), k.dError, 1e-9);
        EXPECT_EQ(t.fBit(P::kFwAlarm, P::kSyncErrorBit), k.bAlarm);
        EXPECT_EQ(t.c.tMot.nAlarmLevel, k.bAlarm ? IPO_Base::kAlarmServoOff : 0);
    }
}

TEST(IpoRigidTap, AnUnsettledErrorTimesOutAfterFiveSecondsAndKeepsWaiting) {
    Tapper t;
    IPO_CRigidTap g(&t.c);
    *t.c.pCurRec = tStroke(20.0, false, 1);
    g.IPO_vBeginBlock();
    t.c.pWork->tPos.daActualPos[kZ] = 0.0;
    t.c.pWork->tPos.daActualPos[kSp] = 0.0;
    g.IPO_vTakeStart();
    t.c.pWork->tPos.daActualPos[kZ] = 10.0;
    t.c.pWork->tPos.daActualPos[kSp] = 360.0 * 7.99; // an error of 0.01, not below S[16846]
    int nPeriod = 0;
    for (int i = 1; i <= 700 && nPeriod == 0; ++i) {
        EXPECT_FALSE(g.IPO_bCheckSync(true));
        if (t.fBit(P::kFwAlarm, P::kSettleTimeoutBit)) nPeriod = i;
    }
    EXPECT_EQ(nPeriod, 626);
    EXPECT_EQ(t.c.tMot.nAlarmLevel, IPO_Base::kAlarmStop);
    EXPECT_FALSE(g.IPO_bCheckSync(true));
    t.c.pWork->tPos.daActualPos[kSp] = 360.0 * 8.0;
    EXPECT_TRUE(g.IPO_bCheckSync(true));
}

TEST(IpoRigidTap, ApproachTurnsTheSpindleBackTheShorterWay) {
    struct Case {
        double dStored, dAt, dTurn;
    } cases[] = {{10.0, 350.0, 20.0}, {350.0, 10.0, -20.0}, {200.0, 20.0, -180.0}, {30.0, 30.0 - 720.0, 0.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dStored);
        Tapper t;
        IPO_CTapApproach g(&t.c);
        *t.c.pCurRec = tApproach(-5.0, 0);
        t.c.pWork->tPos.daActualPos[kSp] = k.dStored + 720.0;
        g.IPO_vBeginBlock();
        EXPECT_NEAR(g.IPO_dStoredAngle(kSp), k.dStored, 1e-9);
        EXPECT_EQ(g.IPO_dAngleToGo(), 0.0) << "the first pass stores the angle";
        t.c.pWork->tPos.daActualPos[kSp] = k.dAt;
        g.IPO_vBeginBlock();
        EXPECT_NEAR(g.IPO_dAngleToGo(), k.dTurn, 1e-9);
        // After the spindle's angle was set anew (orientation, positioning), the angle is stored again.
        t.c.tSp.nSpindleRef = 1;
        g.IPO_vBeginBlock();
        EXPECT_EQ(g.IPO_dAngleToGo(), 0.0);
        EXPECT_NEAR(g.IPO_dStoredAngle(kSp), k.dAt < 0.0 ? k.dAt + 720.0 : k.dAt, 1e-9);
        EXPECT_EQ(t.c.tSp.nSpindleRef, 0);
    }
}

// A G84.2 and a G84.3 cycle as the interpreter writes them: the approach to the R level, the cutting
// stroke, the return stroke. Z ends at the R level, the spindle at its angle of the start; the spindle
// turns forward on the cutting stroke of G84.2 and on the return stroke of G84.3.
TEST(IpoRigidTap, CycleEndsAtTheRLevelWithTheSpindleAtItsAngle) {
    for (std::int8_t nDir : {1, -1}) {
        SCOPED_TRACE(nDir);
        Tapper t;
        ASSERT_TRUE(t.positionControl());
        t.c.tPath.nCmdS = 600;
        // Axis 0's pairing words are its own; the tapping must leave them alone.
        const int nType0 = t.c.pWork->tIpo.naSyncType[0], nMaster0 = t.c.pWork->tIpo.naSyncMaster[0];
        t.push(tApproach(-2.0, 0));
        t.push(tStroke(-10.0, true, nDir));
        t.push(tStroke(10.0, false, nDir));
        const double dStart = t.spindleDeg();
        t.setG(9, 0, true);
        double dInSign = 0.0, dOutSign = 0.0;
        bool bPaired = false;
        for (int i = 0; i < 3000; ++i) {
            t.step();
            if (i == 1) t.setG(9, 0, false);
            if (t.c.tMot.nBlockKind == PG_BK_RIGID_TAP && t.tap().IPO_nPhase() == P::kTapping) {
                (t.tap().IPO_bCutting() ? dInSign : dOutSign) = t.c.tMot.daInc[kSp] > 0.0 ? 1.0 : -1.0;
                bPaired = bPaired || (t.c.pWork->tIpo.naSyncType[kZ] == P::kSyncTapping &&
                                      t.c.pWork->tIpo.naSyncMaster[kZ] == kSp);
            }
            if (t.c.tPath.nNoBlock && !t.moving() && i > 10) break;
        }
        EXPECT_TRUE(bPaired);
        EXPECT_EQ(dInSign, nDir);
        EXPECT_EQ(dOutSign, -nDir);
        EXPECT_NEAR(t.c.tMot.daCmdPos[kZ], -2.0, 1e-9);
        EXPECT_NEAR(t.spindleDeg(), dStart, 0.05); // within a count of the encoder
        EXPECT_EQ(t.c.pWork->tIpo.naSyncType[kZ], P::kSyncNone);
        EXPECT_EQ(t.c.pWork->tIpo.naSyncMaster[kZ], -1);
        EXPECT_EQ(t.c.pWork->tIpo.naSyncType[0], nType0);
        EXPECT_EQ(t.c.pWork->tIpo.naSyncMaster[0], nMaster0);
        EXPECT_EQ(t.c.tMot.nAlarmLevel, 0);
    }
}

TEST(IpoRigidTap, FeedHoldHoldsTheApproachNotTheStroke) {
    Tapper t;
    ASSERT_TRUE(t.positionControl());
    t.c.tPath.nCmdS = 600;
    t.push(tApproach(-2.0, 1));
    t.cycleStart();
    ASSERT_EQ(t.c.tMot.nBlockKind, PG_BK_RIGID_APPR);
    t.c.tPath.nHoldLatch = 1;
    t.step();
    const double dZ = t.c.tMot.daCmdPos[kZ];
    t.step(3);
    EXPECT_EQ(t.c.tMot.naBlockState[0], IPO_Gen::kStateHeld);
    EXPECT_EQ(t.c.tMot.daCmdPos[kZ], dZ);
    EXPECT_GT(dZ, -2.0);

    Tapper s;
    ASSERT_TRUE(s.positionControl());
    s.c.tPath.nCmdS = 600;
    s.push(tStroke(-5.0, true, 1));
    s.cycleStart();
    s.c.tPath.nHoldLatch = 1;
    s.step(20);
    EXPECT_EQ(s.c.tMot.nBlockKind, PG_BK_RIGID_TAP);
    EXPECT_LT(s.c.tMot.daCmdPos[kZ], -0.5) << "the stroke goes on under a feed hold";
}

TEST(IpoRigidTap, ResetReleasesThePairingOfTheTappingAxis) {
    Tapper t;
    ASSERT_TRUE(t.positionControl());
    t.c.tPath.nCmdS = 600;
    t.push(tStroke(-5.0, true, 1));
    t.cycleStart();
    ASSERT_TRUE(t.until([&] { return t.tap().IPO_nPhase() == P::kTapping; }, 100));
    EXPECT_EQ(t.c.pWork->tIpo.naSyncType[kZ], P::kSyncTapping);
    t.tap().IPO_vReset();
    EXPECT_EQ(t.c.pWork->tIpo.naSyncType[kZ], P::kSyncNone);
    EXPECT_EQ(t.c.pWork->tIpo.naSyncMaster[kZ], -1);
}

} // namespace
