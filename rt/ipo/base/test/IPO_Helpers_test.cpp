// The modules' common routines: steps and limits, the overtravel filter, waits with their time-outs and
// alarms, servo words, filter modes and the numeric routines.
#include <gtest/gtest.h>

#include "IPO_CModuleBase.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "IPT_CHarness.h"
#include "MapLayout.h"

#include <cmath>
#include <numbers>

namespace {

using MAP_Layout::nKind2;
using MAP_Layout::nKind5;
using MAP_Layout::rdSys;

struct Helpers : ::testing::Test {
    IPT_CHarness h;
    IPO_TContext& c = h.IPT_rContext();
    double& k2(int n) { return rdSys(h.IPT_rSMap(), nKind2(0, n)); }
    double& ap(int axis, int n) { return rdSys(h.IPT_rSMap(), nKind5(axis, n)); }
    int fBit(int word, int bit) { return IPO_nGetFSignal(&c, IPO_Sig::kSigBit, word, bit, bit); }
    void feedAxis(int a, int slot) {
        c.tCfg.naAxisType[a] = IPO_Ctx::kFeedAxis;
        c.tCfg.naCfgSlot[a] = slot;
        c.tCfg.naAxisSlot[a] = slot;
        c.tCfg.naSpindleKind[a] = -1;
    }
};

TEST(IpoNumeric, MoveByStep) {
    struct Row {
        double remain, step;
        double wantInc, wantRemain;
        int wantMore;
    };
    const Row rows[] = {
        {10.0, 3.0, 3.0, 7.0, 1},    {3.0, 3.0, 3.0, 0.0, 1}, // exactly the step: the step, more = 1, 0 left
        {2.0, 3.0, 2.0, 0.0, 0},     {-10.0, 3.0, -3.0, -7.0, 1}, {-10.0, -3.0, -3.0, -7.0, 1},
        {5e-10, 3.0, 0.0, 5e-10, 0}, {0.0, 0.0, 0.0, 0.0, 0},
    };
    for (const Row& r : rows) {
        double remain = r.remain, inc = 99.0;
        EXPECT_EQ(IPO_nMoveByStep(remain, r.step, inc), r.wantMore) << r.remain << " by " << r.step;
        EXPECT_DOUBLE_EQ(inc, r.wantInc) << r.remain << " by " << r.step;
        EXPECT_DOUBLE_EQ(remain, r.wantRemain) << r.remain << " by " << r.step;
    }
}

// A map integer is read with + 1e-6 (a count stored a hair below stays itself); a measured value rounds to
// the nearest, halves away from zero. A damaged value (NaN, out of the int range) becomes 0, never an index.
TEST(IpoNumeric, MapIntegersAndNearest) {
    struct Row {
        double v;
        int wantRound, wantNearest;
    };
    const Row rows[] = {
        {2.9999999, 3, 3},           {2.5, 2, 3},          {-2.5, -2, -3}, {-0.4, 0, 0},
        {0.49999999999999994, 0, 0}, {std::nan(""), 0, 0}, {1e12, 0, 0},   {-1e12, 0, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IPO_nRound(r.v), r.wantRound) << r.v;
        EXPECT_EQ(IPO_nNearest(r.v), r.wantNearest) << r.v;
    }
}

// The feed-axis kinds: the rotary and the scale kinds as the configuration, speeds and overrides read them.
TEST_F(Helpers, FeedKindsAndAxisNumbers) {
    for (int k = IPO_Ctx::kFeedLinear; k < IPO_Ctx::kFeedKinds; ++k) {
        c.tCfg.naFeedKind[5] = k;
        EXPECT_EQ(IPO_bRotary(c, 5), k == IPO_Ctx::kFeedRotary || k == IPO_Ctx::kFeedRotaryScale) << k;
        EXPECT_NE(IPO_Ctx::bLinearKind(k), IPO_Ctx::bRotaryKind(k)) << k;
    }
    EXPECT_FALSE(IPO_bAxis(IPO_Ctx::kNone));
    EXPECT_FALSE(IPO_bAxis(IPO_Ctx::kAxes));
    EXPECT_TRUE(IPO_bAxis(IPO_Ctx::kAxes - 1));
    c.tId.nChannel = 7;
    EXPECT_EQ(IPO_nChannel(c), MAP_Layout::kPaths - 1);
    c.tId.nChannel = -1;
    EXPECT_EQ(IPO_nChannel(c), 0);
}

TEST(IpoNumeric, ModuloTinyAngleRotation) {
    struct Row {
        double a, b, want;
    };
    const Row rows[] = {{370.0, 360.0, 10.0}, {-10.0, 360.0, 350.0}, {720.0, 360.0, 0.0},
                        {5.0, 0.1, 5.0},      {5.0, 0.0, 5.0},       {-5.0, -360.0, -5.0}};
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(IPO_dModulo(r.a, r.b), r.want) << r.a << " mod " << r.b;
    EXPECT_EQ(IPO_dTiny(9e-7), 0.0);
    EXPECT_EQ(IPO_dTiny(-9e-7), 0.0);
    EXPECT_EQ(IPO_dTiny(2e-6), 2e-6);
    const double pi = std::numbers::pi;
    EXPECT_NEAR(IPO_dAngle(1, 0, 0, 1, +1, false), pi / 2, 1e-12);
    EXPECT_NEAR(IPO_dAngle(1, 0, 0, 1, -1, false), -pi / 2, 1e-12);
    EXPECT_NEAR(IPO_dAngle(1, 0, 0, 1, -1, true), 1.5 * pi, 1e-12);
    EXPECT_NEAR(IPO_dAngle(1, 0, 2, 0, +1, true), 2 * pi, 1e-12); // a full turn
    EXPECT_NEAR(IPO_dAngle(1, 0, 2, 0, +1, false), 0.0, 1e-12);
    EXPECT_EQ(IPO_dAngle(0, 0, 1, 0, +1, false), 0.0);
    double x = 1, y = 0;
    IPO_vRotate(x, y, pi / 4, 2.0); // by 90 degrees: x' = x cos + y sin, y' = y cos - x sin
    EXPECT_NEAR(x, 0.0, 1e-12);
    EXPECT_NEAR(y, -1.0, 1e-12);
}

TEST_F(Helpers, OvertravelFilterCancelsOnlyIncrementsTowardsASetFlag) {
    feedAxis(0, 0);
    feedAxis(1, 1);
    feedAxis(2, 2);
    c.tOp.naOvertravelPos[0] = 1;
    c.tOp.naOvertravelNeg[1] = 1;
    c.tOp.naOvertravelPos[2] = c.tOp.naOvertravelNeg[2] = 1;
    IPO_CModuleBase b(&c);
    struct Row {
        double in[4];
        bool clearAll, force;
        double want[4];
        int wantResult;
    };
    const Row rows[] = {
        {{1.0, 1.0, 0.0, 1.0}, false, false, {0.0, 1.0, 0.0, 1.0}, 0},
        {{-1.0, -1.0, 0.0, 0.0}, false, false, {-1.0, 0.0, 0.0, 0.0}, 0},
        {{-1.0, 1.0, 5e-10, 0.0},
         false,
         false,
         {-1.0, 1.0, 5e-10, 0.0},
         1}, // tiny: untouched, both flags set
        {{1.0, 2.0, 0.0, 3.0}, true, false, {0.0, 0.0, 0.0, 0.0}, 0},
        {{0.0, 2.0, 0.0, 3.0}, false, true, {0.0, 0.0, 0.0, 3.0}, 0}, // forced; axis 3 is not in use
    };
    for (const Row& r : rows) {
        double inc[32] = {};
        for (int i = 0; i < 4; ++i)
            inc[i] = r.in[i];
        EXPECT_EQ(b.IPO_nOvertravelFilter(inc, true, r.clearAll, r.force), r.wantResult);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(inc[i], r.want[i]) << "axis " << i << " of " << r.in[0];
    }
    double one = 0.5;
    EXPECT_EQ(b.IPO_nOvertravelFilterAxis(one, 0), 0);
    EXPECT_EQ(one, 0.0);
    one = -0.5;
    EXPECT_EQ(b.IPO_nOvertravelFilterAxis(one, 0), 1);
    EXPECT_EQ(one, -0.5);
}

TEST_F(Helpers, AcknowledgementTimeOutDefaultsAndRaisesTheAxisAlarm) {
    feedAxis(0, 0);
    feedAxis(1, 1);
    c.tCfg.naAxisType[2] = 1; // a spindle takes parameter 311
    ap(0, IPO_Base::kApAckTimeoutFeed) = 40;
    ap(1, IPO_Base::kApAckTimeoutFeed) = 0; // not positive: 5000 ms
    ap(2, IPO_Base::kApAckTimeoutSpindle) = -3;
    ap(2, IPO_Base::kApAckTimeoutFeed) = 16;
    IPO_CModuleBase b(&c);
    // 8 ms a period: 40 ms pass after the fifth look; the sixth is beyond.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(b.IPO_nAckWait(0, false, IPO_Base::kCount, false), 0);
    EXPECT_EQ(c.tMot.naAlarmLevel[0], 0);
    EXPECT_EQ(b.IPO_nAckWait(0, false, IPO_Base::kCount, false), 0);
    EXPECT_EQ(c.tMot.naAlarmLevel[0], 2);
    EXPECT_EQ(fBit(842, 0), 1);
    for (int i = 0; i < 625; ++i)
        b.IPO_nAckWait(1, false, IPO_Base::kCount, false); // 5000 ms
    EXPECT_EQ(c.tMot.naAlarmLevel[1], 0);
    b.IPO_nAckWait(1, false, IPO_Base::kCount, false);
    EXPECT_EQ(c.tMot.naAlarmLevel[1], 2);
    EXPECT_EQ(fBit(844, 0), 1);
    for (int i = 0; i < 3; ++i)
        b.IPO_nAckWait(2, false, IPO_Base::kCount, false);
    EXPECT_EQ(c.tMot.naAlarmLevel[2], 0); // the spindle waits 5000 ms, not the feed axis's 16
    // Acknowledged: by the drive-ready word, or with the servo-on check by a drive-enable word of 0.
    c.pWork->tPos.naDriveReady[1] = 1;
    EXPECT_EQ(b.IPO_nAckWait(1, false, IPO_Base::kCount, false), 1);
    EXPECT_EQ(b.IPO_nAckWait(2, true, IPO_Base::kCount, false), 1);
    c.pWork->tIpo.naDriveEnable[2] = 1;
    EXPECT_EQ(b.IPO_nAckWait(2, true, IPO_Base::kCount, false), 0);
    // A running delay answers 1 while it counts down.
    b.IPO_vStartDelay(0); // 40 ms
    int delayed = 0;
    while (b.IPO_nAckWait(0, false, IPO_Base::kKeep, true) == 1)
        ++delayed;
    EXPECT_EQ(delayed, 5);
}

TEST_F(Helpers, InPositionWaitStopsTheChannelAfterFiveSeconds) {
    feedAxis(3, 3);
    k2(IPO_Base::kK2InPosWidth + 3) = 10.0;
    IPO_CModuleBase b(&c);
    c.pWork->tPos.daDeviation[3] = -10.0;
    EXPECT_EQ(b.IPO_nInPosWait(3, IPO_Base::kCount, false), 1); // |width| >= |deviation|
    c.pWork->tPos.daDeviation[3] = 10.5;
    for (int i = 0; i < 625; ++i)
        EXPECT_EQ(b.IPO_nInPosWait(3, IPO_Base::kCount, false), 0);
    EXPECT_EQ(c.tMot.nAlarmLevel, 0);
    b.IPO_nInPosWait(3, IPO_Base::kCount, false);
    EXPECT_EQ(c.tMot.nAlarmLevel, 1);
    EXPECT_EQ(fBit(842 + 6, 7), 1);
    // Not ready (moving, or the position loop's status word): the timer restarts and the answer is 0.
    c.pWork->tPos.daDeviation[3] = 0.0;
    c.tMot.naMoving[3] = 1;
    EXPECT_EQ(b.IPO_nInPosWait(3, IPO_Base::kCount, false), 0);
    c.tMot.naInPosOverride2[3] = 1;
    EXPECT_EQ(b.IPO_nInPosWait(3, IPO_Base::kCount, false), 1);
    EXPECT_EQ(b.IPO_nInPosWait(3, IPO_Base::kCount, true), 0); // strict ignores the overrides
}

TEST_F(Helpers, AlarmLevelOfTwoIsNeverLowered) {
    IPO_CModuleBase b(&c);
    struct Row {
        int before, value, after;
    };
    const Row rows[] = {{0, 1, 1}, {1, 2, 2}, {1, 0, 0}, {2, 1, 2}, {2, 0, 2}, {3, 1, 3}};
    for (const Row& r : rows) {
        c.tMot.nAlarmLevel = r.before;
        c.tMot.naAlarmLevel[4] = r.before;
        b.IPO_vAlarmLevel(r.value, false, 0);
        b.IPO_vAlarmLevel(r.value, true, 4);
        EXPECT_EQ(c.tMot.nAlarmLevel, r.after) << r.before << " <- " << r.value;
        EXPECT_EQ(c.tMot.naAlarmLevel[4], r.after) << r.before << " <- " << r.value;
    }
}

TEST_F(Helpers, DirectionalSpeedLimit) {
    feedAxis(1, 1);
    IPO_CModuleBase b(&c);
    k2(IPO_Base::kK2DirLimitPos + 1) = 1;
    k2(IPO_Base::kK2DirSpeed + 1) = 600.0;                     // 600/min x 8/60000 = 0.08 a period
    MAP_Layout::rulSysWord(h.IPT_rSMap(), 512 + 49) = 1u << 1; // G49 bit 1
    EXPECT_DOUBLE_EQ(b.IPO_dDirSpeedLimit(1, 1.0, 0.5), 0.08);
    EXPECT_DOUBLE_EQ(b.IPO_dDirSpeedLimit(1, 1.0, -0.5), -0.08);
    EXPECT_DOUBLE_EQ(b.IPO_dDirSpeedLimit(1, 1.0, 0.05), 0.05);
    EXPECT_DOUBLE_EQ(b.IPO_dDirSpeedLimit(1, -1.0, 0.5), 0.5); // the negative side is not enabled
    MAP_Layout::rulSysWord(h.IPT_rSMap(), 512 + 49) = 0;
    EXPECT_DOUBLE_EQ(b.IPO_dDirSpeedLimit(1, 1.0, 0.5), 0.5);
}

TEST_F(Helpers, ServoWords) {
    feedAxis(0, 0);
    feedAxis(1, 1);
    c.tCfg.naAttachEntry[1] = 0;
    c.tCfg.daUnitFactor[0] = 1000.0;
    c.tCfg.daUnitFactor[1] = 250.0;
    IPO_CModuleBase b(&c);
    IPO_TIpoHalf& w = c.pWork->tIpo;
    b.IPO_vSyncSetup(2, true, 0, 1);
    EXPECT_EQ(w.naSyncType[1], 2);
    EXPECT_EQ(w.naSyncMaster[1], 0);
    EXPECT_EQ(w.naSyncMaster[0], -1); // apply cleared the others
    // Speed per position period (4 ms), copied to the axes synchronised to this one.
    b.IPO_vSpeedCommand(0, 1000.0);
    EXPECT_EQ(w.naSpeedCmd[0], 250);
    EXPECT_EQ(w.naSpeedCmd[1], 250);
    b.IPO_vSyncRatio(1, true, 0.0);
    EXPECT_DOUBLE_EQ(w.daSyncRatio[1], 0.25);
    b.IPO_vSyncRatio(0, true, 7.0); // no attach entry: no ratio, never a division by zero
    EXPECT_EQ(w.daSyncRatio[0], 0.0);
    b.IPO_vSyncRatio(0, false, 7.0);
    EXPECT_EQ(w.daSyncRatio[0], 7.0);
    ap(0, 306) = 30.0;
    ap(0, 174 + 2) = 45.0;
    b.IPO_vServoParam1(0, 1, true, 9.0, true, 2);
    EXPECT_EQ(w.daServoParam1[0], 45.0);
    b.IPO_vServoParam1(0, 0, true, 9.0, true, 2);
    EXPECT_EQ(w.daServoParam1[0], 30.0);
    b.IPO_vServoParam1(0, 1, true, 9.0, false, 2);
    EXPECT_EQ(w.daServoParam1[0], 9.0);
    b.IPO_vServoParamInt(0, 0, 0.0025, false, 0);
    EXPECT_EQ(w.naServoParamInt[0], 2);
    c.tCfg.naGroupCode[1] = 3; // skipped by the over-axes form
    b.IPO_vServoOnWordsAxes(true, true, true);
    EXPECT_EQ(w.naServoOn[0], 1);
    EXPECT_EQ(w.naServoOn[1], 0);
    EXPECT_EQ(c.tMot.naFilterClearReq[0], 1);
}

TEST_F(Helpers, FilterModesOfTheAxes) {
    feedAxis(0, 0);
    c.tCfg.naAxisType[1] = IPO_Ctx::kFeedAxis; // no configured slot
    c.tCfg.naAxisType[2] = 1;                  // spindle
    c.tCfg.naAxisType[3] = 1;                  // spindle run as an axis
    c.tCfg.naExchange[3] = 1;
    k2(IPO_Base::kK2AxisFilterTime + 1) = 64.0;
    IPO_CModuleBase b(&c); // its reset sets mode 2 everywhere
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(c.tMot.naFilterMode[a], 2) << a;
    EXPECT_EQ(c.tMot.naFilterTime[1], 64);
    c.tMot.naFilterMode[4] = 0;
    b.IPO_vFilterMode(1, true, 0, 0, false);
    const int want[4] = {1, 2, 2, 1};
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(c.tMot.naFilterMode[a], want[a]) << a;
    EXPECT_EQ(c.tMot.naFilterMode[4], 0); // not in use
    b.IPO_vFilterOverride(0, true, 1, 120);
    EXPECT_EQ(c.tMot.naFilterMode[0], 3);
    EXPECT_EQ(c.tMot.nFilterOvrTime, 120);
    b.IPO_vFilterOverride(0, false, 0, 0);
    EXPECT_EQ(c.tMot.naFilterMode[0], 1);
}

TEST_F(Helpers, LockedDistanceIsKeptWhileMachineLockIsOnAndTakenBackAfter) {
    feedAxis(0, 0);
    IPO_CModuleBase b(&c);
    c.tMot.naMachineLockOn[0] = 1;
    c.tMot.daCmdPos[0] = 10.0;
    double i1 = 0.5, i2 = 0.25, i3 = 0.125;
    b.IPO_vShapeIncrements(0, i1, i2, i3);
    EXPECT_EQ(i1 + i2 + i3, 0.0);
    EXPECT_DOUBLE_EQ(c.tMot.daLockedDist[0], 0.875);
    c.tMot.naMachineLockOn[0] = 0;
    b.IPO_vShapeIncrements(0, i1, i2, i3);
    EXPECT_DOUBLE_EQ(c.tMot.daCmdPos[0], 9.125);
    EXPECT_EQ(c.tMot.daLockedDist[0], 0.0);
}

} // namespace

namespace {

TEST_F(Helpers, WaitsOverTheAxesSelectBySlotOrTypeAndLeaveSpindlesOut) {
    feedAxis(0, 0);
    c.tCfg.naAxisType[1] = IPO_Ctx::kFeedAxis; // in use, but no configured slot
    c.tCfg.naSpindleKind[1] = -1;
    feedAxis(2, 9);
    c.tCfg.naSpindleKind[2] = 0; // a spindle: only while run as an axis
    IPO_CModuleBase b(&c);
    c.pWork->tPos.naAxisStatus[1] = 1;     // axis 1 not ready
    EXPECT_EQ(b.IPO_nAxesReady(false), 1); // by slot: axis 1 is not selected
    EXPECT_EQ(b.IPO_nAxesReady(true), 0);  // by type it is
    c.pWork->tPos.naAxisStatus[1] = 0;
    c.pWork->tPos.naAxisStatus[2] = 1;
    EXPECT_EQ(b.IPO_nAxesReady(true), 1); // the spindle is left out
    c.tCfg.naSpindleAsAxis[2] = 1;
    EXPECT_EQ(b.IPO_nAxesReady(true), 0);
    c.pWork->tPos.naAxisStatus[2] = 0;
    c.pWork->tPos.daDeviation[0] = 5.0; // width 0: out of position
    EXPECT_EQ(b.IPO_nInPosWaitAxes(false, IPO_Base::kCount), 0);
    c.pWork->tPos.daDeviation[0] = 0.0;
    EXPECT_EQ(b.IPO_nInPosWaitAxes(false, IPO_Base::kCount), 1);
}

TEST_F(Helpers, SpindleArrivalWait) {
    IPO_CModuleBase b(&c);
    EXPECT_EQ(b.IPO_nSpindleArrivalWait(), 1); // no spindle axis
    c.tCfg.nSpindleAxis = 4;
    // The timer starts at one period: the 625th look reaches 5000 ms, the 626th is beyond.
    for (int i = 0; i < 625; ++i)
        EXPECT_EQ(b.IPO_nSpindleArrivalWait(), 0);
    EXPECT_EQ(c.tMot.nAlarmLevel, 0);
    EXPECT_EQ(b.IPO_nSpindleArrivalWait(), 0);
    EXPECT_EQ(c.tMot.nAlarmLevel, 1);
    EXPECT_EQ(fBit(842 + 8, 8), 1);
    c.tMot.nSpindleArrived = 1;
    EXPECT_EQ(b.IPO_nSpindleArrivalWait(), 1);
}

TEST_F(Helpers, LatchesModeChangeWordsRecordKindAndPositionRecord) {
    IPO_CModuleBase b(&c);
    IPO_nSetFSignal(&c, IPO_Sig::kSigBit, 8, 2, 2, 1);
    c.tMot.nManualMotion = 1;
    b.IPO_vInterruptLatch(false);
    EXPECT_EQ(c.tMot.nInterruptLatch, 0); // a manual mode runs
    c.tMot.nManualMotion = 0;
    b.IPO_vInterruptLatch(false);
    EXPECT_EQ(c.tMot.nInterruptLatch, 1);
    b.IPO_vInterruptLatch(true);
    EXPECT_EQ(c.tMot.nInterruptLatch, 0);

    c.tOp.nCycleStartReq = 1;
    b.IPO_vModeChangeReset();
    EXPECT_EQ(c.tMot.naModeChangeState[0], 1);
    EXPECT_EQ(c.tMot.naModeChangeReq[1], -1);
    EXPECT_EQ(c.tOp.nCycleStartReq, 0);
    EXPECT_EQ(b.IPO_nModeChangeTest(false), 1);
    EXPECT_EQ(b.IPO_nModeChangeTest(true), 0);
    c.tMot.naModeChangeState[0] = c.tMot.naModeChangeState[1] = -1;
    EXPECT_EQ(b.IPO_nModeChangeTest(true), 1);
    c.tMot.naModeChangeState[1] = 0;
    EXPECT_EQ(b.IPO_nModeChangeTest(false), 0);

    auto* rec = reinterpret_cast<std::uint8_t*>(c.pCurRec);
    for (int kind = 0; kind < 13; ++kind) {
        rec[781] = static_cast<std::uint8_t>(kind);
        EXPECT_EQ(b.IPO_nRecordKindTest(), kind <= 3 || kind == 8 || kind == 9 ? 1 : 0) << kind;
    }

    c.pWork->daPos1[5] = 5e-7; // tiny: recorded as 0
    c.pWork->daPos2[5] = -12.5;
    b.IPO_vPositionRecord(5, false);
    EXPECT_EQ(MAP_Layout::rdBak(h.IPT_rBMap(), 3391 + 5), 0.0);
    b.IPO_vPositionRecord(5, true);
    EXPECT_EQ(MAP_Layout::rdBak(h.IPT_rBMap(), 3391 + 5), -12.5);

    c.tOp.nActMode = 1; // MDI: the MDI variants of the block words
    b.IPO_vSetBlockWord(7);
    b.IPO_vSetBlockAxis(2, 1.5);
    b.IPO_vAddBlockAxis(2, 1.0);
    EXPECT_EQ(c.tMot.naBlockWord[1], 7);
    EXPECT_EQ(c.tMot.naBlockWord[0], 0);
    EXPECT_EQ(c.tMot.daaBlockAxis[1][2], 2.5);
    c.tMot.nStep5Stop = 1;
    b.IPO_vResetInhibit(1);
    EXPECT_EQ(c.tMot.nResetInhibit, 0);
    c.tMot.nStep5Stop = 0;
    b.IPO_vResetInhibit(1);
    EXPECT_EQ(c.tMot.nResetInhibit, 1);
}

TEST(IpoTickSource, EchoesThePositionLoopHalfAndWrapsTheAliveCounter) {
    auto buf = std::make_unique<IPO_TIpBuf>();
    buf->tPos.nAlive = 65536;
    buf->tIpo.naServoOn[2] = 1;
    buf->tIpo.daCmdPos[2] = -1234.9;
    buf->tIpo.naResetWord[2] = 3;
    IPT_CTickSource::IPT_vEcho(*buf);
    EXPECT_EQ(buf->tPos.nAlive, 65537);
    EXPECT_EQ(buf->tPos.dVersion, 3.4);
    EXPECT_EQ(buf->tPos.naDriveReady[2], 1);
    EXPECT_EQ(buf->tPos.naActualPos[2], -1234);
    EXPECT_EQ(buf->tPos.naResetAck[2], 3);
    IPT_CTickSource::IPT_vEcho(*buf);
    EXPECT_EQ(buf->tPos.nAlive, 0);
}

} // namespace
