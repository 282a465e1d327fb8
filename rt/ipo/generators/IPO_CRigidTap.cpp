/*
 * Generates the two block kinds of rigid tapping, the approach and the stroke. The approach
 * positions the axes and can start turning the spindle back to a stored angle; whatever turn is
 * left it hands over in the context's spindle data, and the stroke finishes it before it moves.
 * The stroke then takes the actual positions as its start, derives each spindle increment from the
 * tapping axis's increment and compares the travel with the turns. The lead, kept as the
 * programmed feed, links all of these steps. Filter and pairing are set for the stroke and
 * released when it ends or is reset.
 */
#include "IPO_CRigidTap.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_Gen;
using namespace IPO_Tap;
constexpr int kAxes = IPO_Ctx::kAxes;

int nInt(double v) {
    return MAP_Layout::nTrunc(v);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Tapping stroke

IPO_CRigidTap::IPO_CRigidTap(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_nPhase(kIdle), m_nTapAxis(-1), m_nSpindleAxis(-1), m_nSpindleDir(1),
      m_nTapIn(0), m_nSettleTimer(0), m_dSpeedFactor(1.0), m_dMoveSign(1.0), m_dSpindleStart(0.0),
      m_dTapStart(0.0), m_dError(0.0), m_bFilterOn(false) {
    // The initial values matter here: with no tapping axis and the filter marked as off, the reset
    // leaves filters and pairings alone.
    IPO_vReset();
}

// Clamped because the gear is added to parameter numbers; a value out of range would read a
// neighbouring parameter.
int IPO_CRigidTap::nGear() const {
    const int sp = m_pCtx->tCfg.nSpindleAxis;
    return IPO_bAxis(sp) ? std::clamp(m_pCtx->tCfg.naGear[sp], 0, IPO_Ctx::kGears - 1) : 0;
}

void IPO_CRigidTap::vStatusError(double d) {
    m_dError = d;
    const IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nAliveStatus(ch) + kStatusSyncError), d);
}

// The turn left over from an approach is dropped too, otherwise the next stroke would first run
// out an old turn.
void IPO_CRigidTap::IPO_vReset() {
    IPO_vResetBase();
    for (double& d : m_pCtx->tMot.daRemain)
        d = 0.0;
    m_nPhase = kIdle;
    IPO_vSetFilter(false);
    IPO_vSetPairing(false);
    vStatusError(0.0);
    m_nSettleTimer = 0;
    m_pCtx->tSp.dTapTurnLeft = 0.0;
}

void IPO_CRigidTap::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    if (!IPO_bAxis(c.tCfg.nSpindleAxis)) {
        vHoldWithAlarm();
        return;
    }
    if (bTakeNewBlock()) {
        IPO_vBeginBlock();
        m_nPhase = kWaitStart;
    }
    if (m_nPhase == kIdle) return;
    // A stroke is not held by a feed hold: it runs to its end.
    IPO_vSetPairing(true);
    IPO_vSetServoParams();
    IPO_vSetSpindleCommand();
    switch (m_nPhase) {
    case kWaitStart: {
        // The spindle still turning back after the approach is finished first: the stroke waits for it.
        double dInc = 0.0;
        if (IPO_nMoveByStep(c.tSp.dTapTurnLeft, c.tSp.dTapTurnStep, dInc)) {
            c.tMot.daInc[m_nSpindleAxis] = dInc;
            break;
        }
        // The last part of the turn also has to go out, so the increment is written on both paths.
        c.tMot.daInc[m_nSpindleAxis] = dInc;
        if (c.tSp.nTapReady == 1 && IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            // The start positions are taken with the axes in position and before the first
            // increment, since the synchronisation error is measured from them.
            IPO_vSetFilter(true);
            IPO_vTakeStart();
            m_nPhase = kTapping;
        }
        break;
    }
    case kTapping:
        if (!IPO_bMove()) m_nPhase = kSettling;
        break;
    case kSettling:
        // The order matters: the settling time in IPO_bCheckSync counts just in the periods in
        // which the axes are in position.
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount) && IPO_bCheckSync(true)) {
            IPO_vSetFilter(false);
            IPO_vSetPairing(false);
            vEndBlock();
            vStatusError(0.0);
            m_nSettleTimer = 0;
            m_nPhase = kIdle;
        }
        break;
    default:
        break;
    }
    // Keeps the error and its alarm up to date during the stroke and while it settles; the result
    // is not needed here. A stroke that has just ended is idle again and is passed over, so its
    // cleared status value stays.
    if (m_nPhase > kWaitStart) IPO_bCheckSync(false);
}

void IPO_CRigidTap::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    double dLead = std::fabs(dRec(PG_TAutoFIFO::kbTapPitch));
    // The lead is a divisor in the spindle increment and in the error, so a lead near zero is
    // replaced by 1.
    if (dLead < kZeroTol) dLead = 1.0;
    c.tPath.dProgFeed = dLead;
    m_nTapAxis = IPO_bAxis(c.tCfg.naSlotAxis[kTapSlot]) ? c.tCfg.naSlotAxis[kTapSlot] : -1;
    m_nSpindleAxis = c.tCfg.nSpindleAxis;
    m_nTapIn = ucRec(PG_TAutoFIFO::kbTapPhase) == kPhaseIn ? 1 : 0;
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    if (IPO_bAxis(m_nTapAxis)) c.tMot.daRemain[m_nTapAxis] = dRec(kbTapMove);
    const bool bRight = static_cast<std::int8_t>(ucRec(PG_TAutoFIFO::kbTapDir)) >= 0;
    // The cutting stroke runs at a percentage of the speed, 80 giving a factor of 0.8, and the
    // return at full speed. The return also turns the spindle the other way, so that the tap
    // leaves along the thread it cut.
    if (m_nTapIn) {
        m_dSpeedFactor = c.dKind2(kK2CutPercent) * 0.01;
        m_nSpindleDir = bRight ? 1 : -1;
    } else {
        m_dSpeedFactor = 1.0;
        m_nSpindleDir = bRight ? -1 : 1;
    }
    m_dMoveSign = IPO_bAxis(m_nTapAxis) && c.tMot.daRemain[m_nTapAxis] < 0.0 ? -1.0 : 1.0;
    m_nSettleTimer = 0;
}

// Lead times speed gives the feed: a lead of 1.5 at 1000 turns and a factor of 0.8 is 1200, which
// a conversion of 0.0001 makes 0.12 a period. The speed is capped by the limit of the present
// gear.
void IPO_CRigidTap::IPO_vUpdateFeed() {
    IPO_TContext& c = *m_pCtx;
    const double dSpeed = std::min(c.tMot.dSpindleCmd, c.dKind2(kK2MaxSpeed + nGear()));
    c.tPath.dFeedPerPeriod = c.tPath.dFeedPerPeriodOvr =
        c.tPath.dProgFeed * c.tCfg.dFeedToDist * m_dSpeedFactor * dSpeed;
}

bool IPO_CRigidTap::IPO_bMove() {
    IPO_TContext& c = *m_pCtx;
    if (!IPO_bAxis(m_nTapAxis)) return false;
    IPO_vUpdateFeed();
    double& r = c.tMot.daRemain[m_nTapAxis];
    const double b = c.tPath.dFeedPerPeriod * m_dMoveSign;
    bool bOn = true;
    double dInc = b;
    // The last increment is what is left, and the loop ends with it. A feed of zero does not end
    // the stroke; it just stands until the spindle command returns.
    if (std::fabs(b) > std::fabs(r)) {
        dInc = r;
        r = 0.0;
        bOn = false;
    } else {
        r -= b;
    }
    double daTaken[kAxes] = {};
    c.tMot.daInc[m_nTapAxis] = daTaken[m_nTapAxis] = dInc;
    // Taken from the increment after it was cut to the rest, so the ratio holds in the last period
    // too: 0.12 at a lead of 1.5 turns the spindle 28.8 degrees.
    c.tMot.daInc[m_nSpindleAxis] = std::fabs(dInc) * m_nSpindleDir * kDegrees / c.tPath.dProgFeed;
    if (!bPassIncrements(daTaken, false)) {
        // Withdrawn: the spindle keeps step with the axis.
        c.tMot.daInc[m_nSpindleAxis] = 0.0;
        return true;
    }
    if (bOn) return true;
    // Cleared before the settling phase starts to ask for the in-position state.
    c.tPath.nInPosWaitTime = 0;
    c.tPath.daLastMotion[m_nTapAxis] = c.tPath.daLastMotion[m_nSpindleAxis] = 0.0;
    return false;
}

// Both axes get the same type and time, because a different delay on one of them would break the
// lead while speeding up and slowing down. The flag makes repeated calls harmless. Switching off
// uses the present tapping axis, so it has to happen before a new block changes that axis.
void IPO_CRigidTap::IPO_vSetFilter(bool bOn) {
    IPO_TContext& c = *m_pCtx;
    const int tap = IPO_bAxis(m_nTapAxis) ? m_nTapAxis : -1;
    const int sp = c.tCfg.nSpindleAxis;
    if (bOn) {
        if (m_bFilterOn) return;
        const int nType = nInt(c.dKind2(kK2FilterType));
        const int nTime = nInt(c.dKind2((m_nTapIn ? kK2FilterCut : kK2FilterReturn) + nGear()));
        IPO_vFilterOverride(tap, true, nType, nTime);
        IPO_vFilterOverride(sp, true, nType, nTime);
        m_bFilterOn = true;
    } else if (m_bFilterOn) {
        IPO_vFilterOverride(tap, false, 0, 0);
        IPO_vFilterOverride(sp, false, 0, 0);
        m_bFilterOn = false;
    }
}

void IPO_CRigidTap::IPO_vTakeStart() {
    const IPO_TPosValues& w = m_pCtx->pWork->tPos;
    m_dSpindleStart = w.daActualPos[m_nSpindleAxis];
    m_dTapStart = IPO_bAxis(m_nTapAxis) ? w.daActualPos[m_nTapAxis] : 0.0;
}

void IPO_CRigidTap::IPO_vSetPairing(bool bOn) {
    IPO_TIpoHalf& w = m_pCtx->pWork->tIpo;
    if (!IPO_bAxis(m_nTapAxis)) return;
    if (bOn && IPO_bAxis(m_nSpindleAxis)) {
        w.naSyncType[m_nTapAxis] = kSyncTapping;
        w.naSyncMaster[m_nTapAxis] = m_nSpindleAxis;
    } else if (!bOn) {
        // Released on the tapping axis itself; no other axis's pairing is touched.
        w.naSyncType[m_nTapAxis] = kSyncNone;
        w.naSyncMaster[m_nTapAxis] = IPO_Ctx::kNone;
    }
}

// Direction and the gear's parameter are given out on the cutting stroke; on the way out both are
// zeroed, so nothing stays behind from the way in.
void IPO_CRigidTap::IPO_vSetSpindleCommand() {
    IPO_TContext& c = *m_pCtx;
    const int sp = m_nSpindleAxis;
    if (m_nTapIn) {
        c.pWork->tIpo.naPlcAxisWord[sp] = m_nSpindleDir;
        IPO_vServoParamInt(sp, 0, c.dKind2(kK2SpindleInt + nGear()), false, 0);
    } else {
        c.pWork->tIpo.naPlcAxisWord[sp] = 0;
        c.pWork->tIpo.naServoParamInt[sp] = 0;
    }
}

void IPO_CRigidTap::IPO_vSetServoParams() {
    IPO_TContext& c = *m_pCtx;
    const int g = nGear(), sp = m_nSpindleAxis, tap = m_nTapAxis;
    if (!IPO_bAxis(tap)) return;
    IPO_vServoParam1(tap, 0, false, c.dKind2(kK2TapServo1), false, 0);
    IPO_vServoParam1(sp, 0, false, c.dKind2(kK2SpServo1 + g), false, 0);
    IPO_vServoParam2(tap, 0, false, c.dKind2(kK2TapServo2), false, 0);
    IPO_vServoParam2(sp, 0, false, c.dKind2(kK2SpServo2 + g), false, 0);
    IPO_vServoParam3(tap, false, c.dKind2(kK2TapServo3 + g));
    const double dSpUnit = c.tCfg.daUnitFactor[sp];
    // Tapping travel for each degree of the spindle, in the units of the two axes: with equal
    // units and a lead of 1.5 it is 1.5 / 360, about 0.00417. A spindle without a unit factor
    // gives 0 instead of a division by zero.
    double dRatio = dSpUnit != 0.0 ? c.tCfg.daUnitFactor[tap] / dSpUnit * c.tPath.dProgFeed / kDegrees : 0.0;
    // The sign comes from the record's move, not from the remaining distance, which shrinks to 0
    // during the stroke. Way in and way out reverse both move and turn, so a pair of strokes keeps
    // one sign.
    if (m_nSpindleDir * dRec(kbTapMove) < 0.0) dRatio = -dRatio;
    IPO_vSyncRatio(tap, false, dRatio);
}

bool IPO_CRigidTap::IPO_bCheckSync(bool bEnd) {
    IPO_TContext& c = *m_pCtx;
    const IPO_TPosValues& w = c.pWork->tPos;
    const double dLead = c.tPath.dProgFeed;
    const double t = IPO_bAxis(m_nTapAxis) ? std::fabs(w.daActualPos[m_nTapAxis] - m_dTapStart) : 0.0;
    // Close to the start the quotient of travel and turns says little, so nothing is judged. A
    // stroke shorter than a quarter lead therefore passes as settled.
    if (t < kJudgeFromLeads * dLead) return true;
    const double n = std::fabs((w.daActualPos[m_nSpindleAxis] - m_dSpindleStart) / kDegrees);
    // Lead error per turn, scaled by the travel in leads. With a lead of 1.5, a travel of 3.03 and
    // 2 turns it is (1.5 - 1.515) x 2.02, about -0.03; a travel of exactly 3 gives 0.
    const double e = n >= kZeroTol ? (dLead - t / n) * (t / dLead) : kNoTurnError;
    vStatusError(e);
    if (std::fabs(e) > c.dKind2(kK2ErrorLimit)) {
        IPO_vAlarmLevel(IPO_Base::kAlarmServoOff, false, 0);
        IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwAlarm, kSyncErrorBit, kSyncErrorBit, 1);
    }
    if (!bEnd) return false;
    if (std::fabs(e) < c.dKind2(kK2Settled)) {
        m_nSettleTimer = 0;
        return true;
    }
    // Adds up while the error stays too large; at a period of 8 the 626th call passes 5000 and
    // raises the alarm. The stroke goes on waiting after that.
    m_nSettleTimer += c.tId.nIpoPeriod;
    if (m_nSettleTimer > kSettleLimitMs) {
        IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, 0);
        IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwAlarm, kSettleTimeoutBit, kSettleTimeoutBit, 1);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Tapping approach

IPO_CTapApproach::IPO_CTapApproach(IPO_TContext* pCtx)
    : IPO_CPositioning(pCtx), m_nKeepAngle(1), m_naFirstPass{}, m_daStored{}, m_dAngleToGo(0.0),
      m_dSpindleStep(0.0), m_nWaitIn(0), m_nWaitReady(0), m_nWaitExact(0), m_nMoved(0) {
    // Set here and not in the reset, so a reset keeps the stored angles and later passes still
    // return to them.
    for (int& n : m_naFirstPass)
        n = 1;
    IPO_vReset();
}

void IPO_CTapApproach::IPO_vReset() {
    IPO_CPositioning::IPO_vReset();
    m_dAngleToGo = 0.0;
    m_nWaitIn = m_nWaitReady = m_nWaitExact = m_nMoved = 0;
}

void IPO_CTapApproach::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    if (!IPO_bAxis(c.tCfg.nSpindleAxis)) {
        vHoldWithAlarm();
        return;
    }
    if (bTakeNewBlock()) IPO_vBeginBlock();
    if (c.tPath.nHoldLatch == 1 && ucRec(kbHoldable)) {
        c.tMot.naBlockState[kMotionPart] = kStateHeld;
        return;
    }
    if (c.tMot.naBlockState[kMotionPart] == kStateHeld) c.tMot.naBlockState[kMotionPart] = kStateRunning;
    // The waits run in a fixed order: position, tapping ready, move, exact stop. Each flag is
    // cleared once its condition is met, so a condition that lapses later does not stop the block
    // again, and several steps can pass in one period.
    if (m_nWaitIn) {
        if (!IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return;
        m_nWaitIn = 0;
    }
    if (m_nWaitReady) {
        if (c.tSp.nTapReady != 1) return;
        m_nWaitReady = 0;
    }
    if (!m_nMoved) {
        if (IPO_bMove()) return;
        // Whatever of the turn is left goes on with the next stroke, which waits for it.
        c.tSp.dTapTurnLeft = m_dAngleToGo;
        c.tSp.dTapTurnStep = m_dSpindleStep;
        m_dAngleToGo = 0.0;
        m_nMoved = 1;
    }
    if (m_nWaitExact) {
        if (!IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return;
        m_nWaitExact = 0;
    }
    vEndBlock();
}

void IPO_CTapApproach::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    IPO_CPositioning::IPO_vBeginBlock();
    IPO_vSetTimeConstants(PG_TAutoFIFO::kbAmountB);
    // Must come after the base class's start of the block, whose wait flags are replaced here.
    m_naStepFlag[kWaitAfter] = m_naStepFlag[kWaitBefore] = 0; // this block's own waits follow
    m_nWaitIn = m_nWaitReady = m_nWaitExact = 1;
    m_nMoved = 0;
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    for (int n = 0; n < PG_TAutoFIFO::kAxisSlots; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (!IPO_bAxis(a)) continue;
        c.tMot.daRemain[a] = dRec(PG_TAutoFIFO::kbAmountB + 8 * n);
        m_daDir[a] = c.tMot.daRemain[a] < 0.0 ? -1.0 : 1.0;
    }
    const int sp = c.tCfg.nSpindleAxis;
    m_nKeepAngle = ucRec(kbKeepAngle);
    m_dAngleToGo = 0.0;
    c.tSp.dTapTurnLeft = 0.0;
    if (m_nKeepAngle == 0 && IPO_bAxis(sp)) {
        const double p = c.pWork->tPos.daActualPos[sp];
        // Brings the position into 0 to 360: -370 leaves -10 and becomes 350.
        double a = p - kDegrees * std::trunc(p / kDegrees);
        if (a < 0.0) a += kDegrees;
        // The first pass, or a new spindle reference, stores the angle and turns nothing. The
        // reference flag is used up here, so the next pass turns back to this angle.
        if (c.tSp.nSpindleRef == 1 || m_naFirstPass[sp]) {
            m_daStored[sp] = a;
            m_naFirstPass[sp] = 0;
            c.tSp.nSpindleRef = 0;
        } else {
            // Takes the shorter way round: from 350 to a stored 10 the difference is -340 and the
            // other way is 20, so the spindle turns forward by 20. At exactly half a turn the
            // other way is chosen.
            const double h = m_daStored[sp] - a;
            const double f = h >= 0.0 ? h - kDegrees : h + kDegrees;
            m_dAngleToGo = std::fabs(f) <= std::fabs(h) ? f : h;
        }
    }
    m_dSpindleStep = c.tSp.nOrientSpeed * c.tCfg.dFeedToDist * kDegrees;
}

bool IPO_CTapApproach::IPO_bMove() {
    IPO_TContext& c = *m_pCtx;
    const bool p = IPO_bInterpolate();
    const int sp = c.tCfg.nSpindleAxis;
    double dInc = 0.0;
    IPO_nMoveByStep(m_dAngleToGo, m_dSpindleStep, dInc);
    // Written after the interpolation, so that the spindle's increment is the one from the turn.
    c.tMot.daInc[sp] = dInc;
    const bool s = !(std::fabs(m_dAngleToGo) < IPO_Num::kZeroInc && IPO_nAxisReady(sp, false));
    // When the spindle turns back, the approach does not wait for the turn, as the stroke can
    // finish it. Otherwise it also waits until the spindle axis is ready.
    return m_nKeepAngle == 0 ? p : p || s;
}
