/*
 * Gives motion modules their waits, increment and speed limits, servo words and filter modes.
 * Waits read the drive's answers from pWork->tPos and return 1 or 0 at once; they never block, so
 * the caller asks again every period. Servo words go to pWork->tIpo, while modes, alarm levels and
 * block words go to tMot, so objects built on one context share them. An object's own state is its
 * timers, timeouts, delays and saved filter modes. A counted wait adds one interpolation period
 * per call, so it measures real time only when called once per period.
 */
#include "IPO_CModuleBase.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapLayout.h"
#include "qv/rt/hardware.h"

#include <cmath>

namespace {

using namespace IPO_Base;
constexpr int kAxes = IPO_Ctx::kAxes;

// Program slot 9 belongs to the spindle; an axis with an exchange flag runs its spindle as a feed axis.
constexpr int kSpindleKindNone = -1;

} // namespace

// The timeouts are read once here, so a later change of their parameters does not reach an
// existing object. Construction also changes shared state: IPO_vResetBase writes filter modes and
// times into the context.
IPO_CModuleBase::IPO_CModuleBase(IPO_TContext* pCtx)
    : m_pCtx(pCtx), m_naInPosTimer{}, m_naAckTimer{}, m_naAckTimeout{}, m_naDelay{},
      m_nSpindleTimer(0), m_naSavedFilterMode{} {
    for (int a = 0; a < kAxes; ++a) {
        // Whatever is not a feed axis takes the spindle parameter, an axis not in use included.
        const int nParam =
            m_pCtx->tCfg.naAxisType[a] != IPO_Ctx::kFeedAxis ? kApAckTimeoutSpindle : kApAckTimeoutFeed;
        const int nMs = IPO_nRound(m_pCtx->dAxisParam(a, nParam));
        // A timeout of 0 would raise the alarm in the first period without an acknowledgement, so
        // zero and negative values give way to the default.
        m_naAckTimeout[a] = nMs > 0 ? nMs : kDefaultAckTimeoutMs;
    }
    IPO_vResetBase();
}

// Clears running waits only: delays and saved filter modes stay as they are.
void IPO_CModuleBase::IPO_vResetTimers() {
    m_nSpindleTimer = 0;
    for (int a = 0; a < kAxes; ++a)
        m_naInPosTimer[a] = m_naAckTimer[a] = 0;
}

void IPO_CModuleBase::IPO_vResetBase() {
    m_nSpindleTimer = 0;
    for (int a = 0; a < kAxes; ++a) {
        m_naInPosTimer[a] = 0;
        m_naAckTimer[a] = 0;
        // If IPO_vFilterOverride restores without a new save after this, it writes mode 0, which
        // the acceleration filter handles as the axis mode.
        m_naSavedFilterMode[a] = 0;
    }
    // With all axes chosen, the axis number and time are not used; every axis in use ends in the
    // axis mode with its filter time loaded from its parameter.
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
}

// ---------------------------------------------------------------------------------------------------------
// Waits

int IPO_CModuleBase::IPO_nAxisReady(int nAxis, bool bStrict) const {
    if (!IPO_bAxis(nAxis)) return 0;
    const IPO_TContext& c = *m_pCtx;
    // The override counts the axis as ready without a look at its status; a strict caller ignores
    // the override.
    if (!bStrict && c.tMot.naInPosOverride[nAxis] == 1) return 1;
    return c.pWork->tPos.naAxisStatus[nAxis] == 1 || c.tMot.naMoving[nAxis] == 1 ? 0 : 1;
}

// kCount runs the timer and can raise the alarm, kKeep leaves the timer as it stands, and another
// mode clears it. The answer itself does not depend on the mode.
int IPO_CModuleBase::IPO_nInPosWait(int nAxis, int nMode, bool bStrict) {
    if (!IPO_bAxis(nAxis)) return 0;
    const IPO_TContext& c = *m_pCtx;
    if (!bStrict && (c.tMot.naInPosOverride[nAxis] == 1 || c.tMot.naInPosOverride2[nAxis] == 1)) return 1;
    if (!IPO_nAxisReady(nAxis, bStrict)) {
        // An axis still moving is not late: the time limit starts to run only once the motion has
        // ended.
        m_naInPosTimer[nAxis] = 0;
        return 0;
    }
    // Both sides are taken without sign and the border counts as inside: a width of 10 accepts
    // deviations from -10 to 10.
    const bool bInPos =
        std::fabs(c.dKind2(kK2InPosWidth + nAxis)) >= std::fabs(c.pWork->tPos.daDeviation[nAxis]);
    if (nMode == kCount) {
        if (bInPos) {
            m_naInPosTimer[nAxis] = 0;
        } else {
            m_naInPosTimer[nAxis] += c.tId.nIpoPeriod;
            // The timer is not cleared here, so the alarm is raised again each period until the
            // axis is in position or the timer is reset.
            if (m_naInPosTimer[nAxis] > kWaitLimitMs) vSetAxisAlarm(nAxis, kAlarmBitInPos, -kAlarmStop);
        }
    } else if (nMode != kKeep) {
        m_naInPosTimer[nAxis] = 0;
    }
    return bInPos ? 1 : 0;
}

// An axis with a spindle kind takes part only while its naSpindleAsAxis flag is set. The selector
// is either the axis type or the configuration slot.
bool IPO_CModuleBase::bAxisSelected(int nAxis, bool bByType) const {
    const IPO_TContext& c = *m_pCtx;
    const int nSel = bByType ? c.tCfg.naAxisType[nAxis] : c.tCfg.naCfgSlot[nAxis];
    if (nSel == IPO_Ctx::kNone) return false;
    return c.tCfg.naSpindleKind[nAxis] == kSpindleKindNone || c.tCfg.naSpindleAsAxis[nAxis] != 0;
}

int IPO_CModuleBase::IPO_nInPosWaitAxes(bool bByType, int nMode) {
    // The loop does not stop at the first axis out of position: each call also runs that axis's
    // timer, and an early return would freeze the timers of the axes after it. With no axis
    // selected the answer is 1.
    int nAll = 1;
    for (int a = 0; a < kAxes; ++a)
        if (bAxisSelected(a, bByType) && !IPO_nInPosWait(a, nMode, false)) nAll = 0;
    return nAll;
}

int IPO_CModuleBase::IPO_nAxesReady(bool bByType) const {
    // No timer runs in this test, so the first axis that is not ready can end it.
    for (int a = 0; a < kAxes; ++a)
        if (bAxisSelected(a, bByType) && !IPO_nAxisReady(a, false)) return 0;
    return 1;
}

int IPO_CModuleBase::IPO_nSpindleArrivalWait() {
    const int nSpindle = m_pCtx->tCfg.nSpindleAxis;
    // Without a valid spindle axis there is nothing to wait for, so the wait counts as done. The
    // axis waits answer 0 for an invalid axis instead.
    if (!IPO_bAxis(nSpindle)) return 1;
    m_nSpindleTimer += m_pCtx->tId.nIpoPeriod;
    if (m_pCtx->tMot.nSpindleArrived) {
        m_nSpindleTimer = 0;
        return 1;
    }
    if (m_nSpindleTimer > kWaitLimitMs) vSetAxisAlarm(nSpindle, kAlarmBitSpindle, -kAlarmStop);
    return 0;
}

int IPO_CModuleBase::IPO_nAckWait(int nAxis, bool bCheckServoOn, int nMode, bool bWithDelay) {
    if (!IPO_bAxis(nAxis)) return 0;
    const IPO_TContext& c = *m_pCtx;
    // While the delay runs, the axis counts as acknowledged and its timer stands still. With a
    // delay of 100 and a period of 8, 13 calls answer 1 (the 13th leaves -4) and the 14th looks at
    // the drive.
    if (bWithDelay && m_naDelay[nAxis] > 0) {
        m_naDelay[nAxis] -= c.tId.nIpoPeriod;
        return 1;
    }
    // With bCheckServoOn, an axis whose drive enable word is 0 passes too: no ready signal is
    // awaited from a drive that is not being enabled.
    const bool bAck =
        c.pWork->tPos.naDriveReady[nAxis] != 0 || (bCheckServoOn && c.pWork->tIpo.naDriveEnable[nAxis] == 0);
    if (nMode == kCount) {
        if (bAck) {
            m_naAckTimer[nAxis] = 0;
        } else {
            m_naAckTimer[nAxis] += c.tId.nIpoPeriod;
            if (m_naAckTimer[nAxis] > m_naAckTimeout[nAxis])
                vSetAxisAlarm(nAxis, kAlarmBitAck, kAlarmServoOff);
        }
    } else if (nMode != kKeep) {
        m_naAckTimer[nAxis] = 0;
    }
    return bAck ? 1 : 0;
}

int IPO_CModuleBase::IPO_nAckWaitAxes(bool bByType, bool bCheckServoOn, int nMode, bool bWithDelay) {
    // Every selected axis is asked, even after one has failed, because the call also counts down
    // its delay and its timer.
    int nAll = 1;
    for (int a = 0; a < kAxes; ++a)
        if (bAxisSelected(a, bByType) && !IPO_nAckWait(a, bCheckServoOn, nMode, bWithDelay)) nAll = 0;
    return nAll;
}

void IPO_CModuleBase::IPO_vStartDelay(int nAxis) {
    // The delay lasts as long as the axis's acknowledgement timeout.
    if (IPO_bAxis(nAxis)) m_naDelay[nAxis] = m_naAckTimeout[nAxis];
}

// The alarm bit of the axis and, for a negative level, the channel's alarm level (the in-position and
// spindle waits stop the channel; the acknowledgement wait raises the axis's own level).
void IPO_CModuleBase::vSetAxisAlarm(int nAxis, int nBit, int nLevel) {
    if (nLevel < 0)
        IPO_vAlarmLevel(-nLevel, false, nAxis);
    else
        IPO_vAlarmLevel(nLevel, true, nAxis);
    // Each axis has its own signal word, two apart: axis 3 uses kFwAxisAlarm + 6.
    IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwAxisAlarm + 2 * nAxis, nBit, nBit, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Step and limits

double IPO_CModuleBase::IPO_dDirSpeedLimit(int nAxis, double dDirValue, double dSpeed) const {
    if (!IPO_bAxis(nAxis)) return dSpeed;
    const IPO_TContext& c = *m_pCtx;
    double dLimit = IPO_Num::kNoSpeedLimit;
    const double dSlow = c.dKind2(kK2DirSpeed + nAxis) * c.tCfg.dFeedToDist;
    // The limit needs three things: the parameter, motion in that direction and the slow-down
    // signal of the axis. Here a parameter of 1 is enough, while IPO_dDirSpeedLimitAxes asks for
    // more than 1; so 1 limits single-axis motion only and 2 limits both.
    if (IPO_nRound(c.dKind2(kK2DirLimitPos + nAxis)) > 0 && dDirValue > IPO_Num::kTinyValue &&
        IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwDirSlowPos, nAxis, nAxis))
        dLimit = dSlow;
    if (IPO_nRound(c.dKind2(kK2DirLimitNeg + nAxis)) > 0 && dDirValue < -IPO_Num::kTinyValue &&
        IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwDirSlowNeg, nAxis, nAxis))
        dLimit = dSlow;
    // dDirValue chooses the signal, but the result keeps the sign of dSpeed: with a limit of 200,
    // a speed of -500 becomes -200 and -100 stays.
    dLimit = std::copysign(std::fabs(dLimit), dSpeed);
    return std::fabs(dSpeed) <= std::fabs(dLimit) ? dSpeed : dLimit;
}

double IPO_CModuleBase::IPO_dDirSpeedLimitAxes(const double* pdInc, double dSpeed) const {
    const IPO_TContext& c = *m_pCtx;
    double dLimit = IPO_Num::kNoSpeedLimit;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisSlot[a] == IPO_Ctx::kNone) continue;
        const bool bPos = IPO_nRound(c.dKind2(kK2DirLimitPos + a)) > 1 && pdInc[a] > IPO_Num::kTinyValue &&
                          IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwDirSlowPos, a, a);
        const bool bNeg = IPO_nRound(c.dKind2(kK2DirLimitNeg + a)) > 1 && pdInc[a] < -IPO_Num::kTinyValue &&
                          IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwDirSlowNeg, a, a);
        if (bPos || bNeg) {
            // The slow speed is common to all axes, so the first axis that asks for it settles the
            // result and the search ends.
            dLimit = c.dKind2(kK2DirSpeedAll) * c.tCfg.dFeedToDist;
            break;
        }
    }
    return IPO_dMin(dSpeed, dLimit);
}

int IPO_CModuleBase::IPO_nOvertravelFilter(double* pdInc, bool bByType, bool bClearAll, bool bForce) const {
    const IPO_TContext& c = *m_pCtx;
    bool bCancelled = false;
    for (int a = 0; a < kAxes; ++a) {
        const int nSel = bByType ? c.tCfg.naAxisType[a] : c.tCfg.naCfgSlot[a];
        if (nSel == IPO_Ctx::kNone) continue;
        // Only motion further into the overtravel is cancelled; an axis can still move back out.
        // bForce cancels motion in either direction whatever the overtravel flags say.
        if ((pdInc[a] > IPO_Num::kZeroInc && (bForce || c.tOp.naOvertravelPos[a])) ||
            (pdInc[a] < -IPO_Num::kZeroInc && (bForce || c.tOp.naOvertravelNeg[a]))) {
            pdInc[a] = 0.0;
            bCancelled = true;
        }
    }
    // This needs a second pass because axes before the stopped one have already been let through.
    // For increments 0.5 and 0.2 with the second axis stopped, the result is 0.5 and 0, or 0 and 0
    // with bClearAll. Unselected axes are cleared as well.
    if (bCancelled && bClearAll)
        for (int a = 0; a < kAxes; ++a)
            pdInc[a] = 0.0;
    return bCancelled ? 0 : 1;
}

int IPO_CModuleBase::IPO_nOvertravelFilterAxis(double& rdInc, int nAxis) const {
    // An invalid axis has nothing to cancel, so the answer is 1, the same as for a permitted
    // increment.
    if (!IPO_bAxis(nAxis)) return 1;
    const IPO_TContext& c = *m_pCtx;
    if ((rdInc > IPO_Num::kZeroInc && c.tOp.naOvertravelPos[nAxis]) ||
        (rdInc < -IPO_Num::kZeroInc && c.tOp.naOvertravelNeg[nAxis])) {
        rdInc = 0.0;
        return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Servo words

void IPO_CModuleBase::IPO_vSyncSetup(int nType, bool bApply, int nMaster, int nAxis) {
    // An unknown type leaves every word untouched, even when bApply is set.
    if (!IPO_bAxis(nAxis) || nType < 1 || nType > 3) return;
    IPO_TContext& c = *m_pCtx;
    IPO_TIpoHalf& w = c.pWork->tIpo;
    // Uncouples all axes that have neither a spindle kind nor an attach entry; the others keep
    // their coupling.
    if (bApply)
        for (int a = 0; a < kAxes; ++a)
            if (c.tCfg.naSpindleKind[a] == kSpindleKindNone && c.tCfg.naAttachEntry[a] == IPO_Ctx::kNone) {
                w.naSyncType[a] = 0;
                w.naSyncMaster[a] = IPO_Ctx::kNone;
            }
    // Written after the sweep, which may just have cleared this very axis.
    w.naSyncType[nAxis] = nType;
    w.naSyncMaster[nAxis] = nMaster;
}

// Servo parameters 1 and 2 differ only in their axis parameters: the per-gear one and the fixed one.
double IPO_CModuleBase::dServoParam(int nAxis, int nFromParam, bool bGearTable, double dValue, bool bUseValue,
                                    int nGear, int nGearParam, int nFixedParam) const {
    // When bUseValue is false, the passed dValue is the result; when it is true, dValue is ignored
    // and the axis parameters decide.
    if (!bUseValue) return dValue;
    // The mask keeps the gear within four consecutive parameters, so gear 5 reads the entry of
    // gear 1.
    if (nFromParam == 1) return bGearTable ? m_pCtx->dAxisParam(nAxis, nGearParam + (nGear & 3)) : 0.0;
    return m_pCtx->dAxisParam(nAxis, nFixedParam);
}

void IPO_CModuleBase::IPO_vServoParam1(int nAxis, int nFromParam, bool bGearTable, double dValue,
                                       bool bUseValue, int nGear) {
    if (IPO_bAxis(nAxis))
        m_pCtx->pWork->tIpo.daServoParam1[nAxis] =
            dServoParam(nAxis, nFromParam, bGearTable, dValue, bUseValue, nGear, kApServo1Gear, kApServo1);
}

void IPO_CModuleBase::IPO_vServoParam2(int nAxis, int nFromParam, bool bGearTable, double dValue,
                                       bool bUseValue, int nGear) {
    if (IPO_bAxis(nAxis))
        m_pCtx->pWork->tIpo.daServoParam2[nAxis] =
            dServoParam(nAxis, nFromParam, bGearTable, dValue, bUseValue, nGear, kApServo2Gear, kApServo2);
}

void IPO_CModuleBase::IPO_vServoParam3(int nAxis, bool bFromParam, double dValue) {
    if (!IPO_bAxis(nAxis)) return;
    m_pCtx->pWork->tIpo.daServoParam3[nAxis] = bFromParam ? m_pCtx->dAxisParam(nAxis, kApServo3) : dValue;
}

void IPO_CModuleBase::IPO_vSyncRatio(int nAxis, bool bFromUnits, double dValue) {
    if (!IPO_bAxis(nAxis)) return;
    const IPO_TContext& c = *m_pCtx;
    double d = dValue;
    if (bFromUnits) {
        // Without an attach entry, or with a zero unit factor there, no ratio exists: 0 couples nothing
        // (a division would hand the position loop an infinite ratio).
        const int nAttach = c.tCfg.naAttachEntry[nAxis];
        const double dDen = IPO_bAxis(nAttach) ? c.tCfg.daUnitFactor[nAttach] : 0.0;
        // A factor of 1000 on this axis and 500 on the attached one gives a ratio of 2.
        d = dDen != 0.0 ? c.tCfg.daUnitFactor[nAxis] / dDen : 0.0;
    }
    m_pCtx->pWork->tIpo.daSyncRatio[nAxis] = d;
}

void IPO_CModuleBase::IPO_vServoParamInt(int nAxis, int nGearForm, double dValue, bool bFromTables,
                                         int nGear) {
    if (!IPO_bAxis(nAxis)) return;
    const IPO_TContext& c = *m_pCtx;
    const double dUnit = c.tCfg.daUnitFactor[nAxis];
    double d = dValue * dUnit;
    // The table or parameter value replaces dValue altogether; the unit factor applies in both
    // cases.
    if (bFromTables)
        d = (nGearForm == 1 ? c.tCfg.daaGearTable[0][nAxis][nGear & 3] : c.dAxisParam(nAxis, kApServoInt)) *
            dUnit;
    m_pCtx->pWork->tIpo.naServoParamInt[nAxis] = MAP_Layout::nTrunc(d);
}

void IPO_CModuleBase::IPO_vSpeedCommand(int nAxis, double dSpeed) {
    if (!IPO_bAxis(nAxis)) return;
    IPO_TIpoHalf& w = m_pCtx->pWork->tIpo;
    // A period that is not positive is taken as 1, which keeps the division below defined.
    const int nPeriod = m_pCtx->tId.nPosPeriod > 0 ? m_pCtx->tId.nPosPeriod : 1;
    // The small addition keeps a positive quotient that rounding left just under a whole number:
    // 2.9999999 becomes 3, not 2.
    const int nCmd = MAP_Layout::nTrunc(dSpeed / nPeriod + 1e-6);
    w.naSpeedCmd[nAxis] = nCmd;
    // Axes coupled directly to this one get the same command. Only one level is followed: an axis
    // coupled to a follower is not reached.
    for (int a = 0; a < kAxes; ++a)
        if (w.naSyncType[a] != 0 && w.naSyncMaster[a] == nAxis) w.naSpeedCmd[a] = nCmd;
}

void IPO_CModuleBase::IPO_vServoOnWords(int nAxis, bool bWriteServoOn, bool bFilterReset, bool bServoOn) {
    if (!IPO_bAxis(nAxis)) return;
    // Written on every call, so a call without bFilterReset also withdraws a request that is still
    // pending.
    m_pCtx->tMot.naFilterClearReq[nAxis] = bFilterReset ? 1 : 0;
    if (bWriteServoOn) m_pCtx->pWork->tIpo.naServoOn[nAxis] = bServoOn ? 1 : 0;
}

void IPO_CModuleBase::IPO_vServoOnWordsAxes(bool bWriteServoOn, bool bFilterReset, bool bServoOn) {
    for (int a = 0; a < kAxes; ++a)
        if (m_pCtx->tCfg.naAxisType[a] != IPO_Ctx::kNotInUse &&
            m_pCtx->tCfg.naGroupCode[a] != kGroupNoServoWords)
            IPO_vServoOnWords(a, bWriteServoOn, bFilterReset, bServoOn);
}

// ---------------------------------------------------------------------------------------------------------
// Block words

int IPO_CModuleBase::IPO_nBlockVariant() const {
    // The index is worked out at each call from the active mode: MDI mode uses set 1 and every
    // other mode set 0. A value set before a mode change is therefore not the one added to after
    // it.
    return m_pCtx->tOp.nActMode == kMdiMode ? 1 : 0;
}

void IPO_CModuleBase::IPO_vSetBlockWord(int nValue) {
    m_pCtx->tMot.naBlockWord[IPO_nBlockVariant()] = nValue;
}

void IPO_CModuleBase::IPO_vSetBlockAxis(int nAxis, double dValue) {
    if (IPO_bAxis(nAxis)) m_pCtx->tMot.daaBlockAxis[IPO_nBlockVariant()][nAxis] = dValue;
}

void IPO_CModuleBase::IPO_vAddBlockAxis(int nAxis, double dValue) {
    if (IPO_bAxis(nAxis)) m_pCtx->tMot.daaBlockAxis[IPO_nBlockVariant()][nAxis] += dValue;
}

// ---------------------------------------------------------------------------------------------------------
// Alarms

void IPO_CModuleBase::IPO_vAlarmLevel(int nValue, bool bPerAxis, int nAxis) {
    IPO_TContext& c = *m_pCtx;
    int* pnLevel = &c.tMot.nAlarmLevel;
    if (bPerAxis) {
        if (!IPO_bAxis(nAxis)) return;
        pnLevel = &c.tMot.naAlarmLevel[nAxis];
    }
    // A level that has reached kAlarmServoOff is kept. Below that the newest value wins, even if
    // it is smaller than the one stored.
    if (*pnLevel < kAlarmServoOff) *pnLevel = nValue;
}

void IPO_CModuleBase::IPO_vResetInhibit(int nValue) {
    // While nStep5Stop is set, the inhibit keeps its value and the request is dropped.
    if (!m_pCtx->tMot.nStep5Stop) m_pCtx->tMot.nResetInhibit = nValue;
}

// ---------------------------------------------------------------------------------------------------------
// Other routines

void IPO_CModuleBase::IPO_vInterruptLatch(bool bClear) {
    IPO_TContext& c = *m_pCtx;
    if (bClear) {
        c.tMot.nInterruptLatch = 0;
        return;
    }
    // The signal can only set the latch. It stays set after the signal goes away, until a call
    // with bClear.
    if (!c.tMot.nManualMotion &&
        IPO_nGetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwInterrupt, kInterruptBit, kInterruptBit))
        c.tMot.nInterruptLatch = 1;
}

void IPO_CModuleBase::IPO_vModeChangeReset() {
    IPO_TContext& c = *m_pCtx;
    // State 1 in both places passes IPO_nModeChangeTest(false) but not the test for both idle,
    // which wants -1 in both.
    c.tMot.naModeChangeState[0] = c.tMot.naModeChangeState[1] = 1;
    c.tMot.naModeChangeReq[0] = c.tMot.naModeChangeReq[1] = -1;
    c.tMot.naLookAheadReq[0] = c.tMot.naLookAheadReq[1] = 0;
    c.tMot.naHold[0] = c.tMot.naHold[1] = 0;
    c.tOp.nCycleStartReq = 0;
}

int IPO_CModuleBase::IPO_nModeChangeTest(bool bBothIdle) const {
    const int s0 = m_pCtx->tMot.naModeChangeState[0], s1 = m_pCtx->tMot.naModeChangeState[1];
    if (bBothIdle) return s0 == -1 && s1 == -1 ? 1 : 0;
    return (s0 == 1 || s0 == -1) && (s1 == 1 || s1 == -1) ? 1 : 0;
}

void IPO_CModuleBase::IPO_vPositionRecord(int nAxis, bool bFromSecond) {
    if (!IPO_bAxis(nAxis)) return;
    IPO_TContext& c = *m_pCtx;
    const double d = bFromSecond ? c.pWork->daPos2[nAxis] : c.pWork->daPos1[nAxis];
    // A channel number outside the map's paths falls back to path 0, so the index below stays
    // within the map.
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    MAP_Layout::rdBak(*c.pBMap, MAP_Layout::nKind6(nPath, kBkSkipPos + nAxis)) = IPO_dTiny(d);
}

int IPO_CModuleBase::IPO_nRecordKindTest() const {
    // pCurRec must point to a record, since its kind byte is read without a test. Kinds 0 to 3, 8
    // and 9 answer 1.
    const std::uint8_t uc = reinterpret_cast<const std::uint8_t*>(m_pCtx->pCurRec)[kRecKindByte];
    return uc <= 3 || uc == 8 || uc == 9 ? 1 : 0;
}

void IPO_CModuleBase::IPO_vShapeIncrements(int nAxis, double& rdInc1, double& rdInc2, double& rdInc3) {
    if (!IPO_bAxis(nAxis)) return;
    IPO_TContext& c = *m_pCtx;
    if (c.tCfg.naCfgSlot[nAxis] == IPO_Ctx::kNone) return;
    if (c.tMot.naMachineLockOn[nAxis]) {
        // Under machine lock the axis stands still, but the distance it would have moved is added
        // up over the three increments.
        c.tMot.daLockedDist[nAxis] += rdInc1 + rdInc2 + rdInc3;
        rdInc1 = rdInc2 = rdInc3 = 0.0;
    } else if (IPO_nAxisReady(nAxis, false)) {
        // After the lock ends and the axis is ready, the command position is set back once by that
        // distance: four locked periods of 0.5 take back 2.0. Clearing the sum keeps later periods
        // from subtracting it again.
        c.tMot.daCmdPos[nAxis] -= c.tMot.daLockedDist[nAxis];
        c.tMot.daLockedDist[nAxis] = 0.0;
    }
}

void IPO_CModuleBase::vLoadFilterTime(int nAxis, int nMode) {
    // Only the axis stage reads naFilterTime, so the other modes leave the stored time alone.
    if (nMode == IPO_Filter::kModeAxis)
        m_pCtx->tMot.naFilterTime[nAxis] = MAP_Layout::nTrunc(m_pCtx->dKind2(kK2AxisFilterTime + nAxis));
}

void IPO_CModuleBase::IPO_vFilterMode(int nMode, bool bAllAxes, int nAxis, int nTime, bool bOverride) {
    IPO_TContext& c = *m_pCtx;
    // An override ignores nMode and bAllAxes: it puts this one axis in the axis mode with the
    // caller's time instead of its parameter.
    if (bOverride) {
        if (!IPO_bAxis(nAxis)) return;
        c.tMot.naFilterMode[nAxis] = IPO_Filter::kModeAxis;
        c.tMot.naFilterTime[nAxis] = nTime;
        return;
    }
    if (!bAllAxes) {
        if (!IPO_bAxis(nAxis)) return;
        c.tMot.naFilterMode[nAxis] = nMode;
        vLoadFilterTime(nAxis, nMode);
        return;
    }
    for (int a = 0; a < kAxes; ++a) {
        const int nType = c.tCfg.naAxisType[a];
        if (nType == IPO_Ctx::kNotInUse) continue;
        const bool bSpindle = nType >= 1;
        // The requested mode reaches only axes that have a slot and are not spindles; the rest run
        // on their own filter stage.
        int m = c.tCfg.naCfgSlot[a] == IPO_Ctx::kNone || bSpindle ? IPO_Filter::kModeAxis : nMode;
        // Comes after the general rule because it overrules it: a spindle with exchange flag 1
        // takes the requested mode, with or without a slot.
        if (bSpindle && c.tCfg.naExchange[a] == 1) m = nMode;
        c.tMot.naFilterMode[a] = m;
        vLoadFilterTime(a, m);
    }
}

void IPO_CModuleBase::IPO_vFilterOverride(int nAxis, bool bSave, int nType, int nTime) {
    if (!IPO_bAxis(nAxis)) return;
    IPO_TContext& c = *m_pCtx;
    if (bSave) {
        // Saves and restores must alternate: a second save in a row would store the override mode
        // itself, and the earlier mode would be lost.
        m_naSavedFilterMode[nAxis] = c.tMot.naFilterMode[nAxis];
        c.tMot.naFilterMode[nAxis] = IPO_Filter::kModeOverride;
        // Type and time exist once per context, so axes overridden at the same time share them and
        // the latest save decides.
        c.tMot.nFilterOvrType = nType;
        c.tMot.nFilterOvrTime = nTime;
    } else {
        // Type and time stay in place; only the routing of new increments changes, and what the
        // override stage still holds runs out with the weights it has.
        c.tMot.naFilterMode[nAxis] = m_naSavedFilterMode[nAxis];
    }
}

// ---------------------------------------------------------------------------------------------------------
// Port I/O

void IPO_vOutByte(std::uint16_t usPort, std::uint8_t ucValue) {
    qv::rt::writePort8(usPort, ucValue);
}
void IPO_vOutWord(std::uint16_t usPort, std::uint16_t usValue) {
    qv::rt::writePort16(usPort, usValue);
}
std::uint8_t IPO_ucInByte(std::uint16_t usPort) {
    // Nothing is kept between calls, so reading the same port twice can give two different values.
    return qv::rt::readPort8(usPort);
}
std::uint16_t IPO_usInWord(std::uint16_t usPort) {
    return qv::rt::readPort16(usPort);
}
