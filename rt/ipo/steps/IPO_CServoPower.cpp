/*
 * Steps a servo-off state machine by at most one state a cycle and derives the drive enables from
 * it. The state starts at kStart, so the hold cycle also runs once after start-up without any
 * request. Alarms are evaluated only while waiting for the acknowledgement and in kOn. In kOn the
 * order matters: the common enable is written first, then the detach and servo-off requests take
 * single axes out again.
 */
#include "IPO_CServoPower.h"

#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"

namespace {

using namespace IPO_Servo;
using IPO_Sig::kSigBit;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kFServo = 0; // F0.1: servo ready of all axes
constexpr int kServoReadyBit = 1;
constexpr int kF28AxisReady = 28;
constexpr int kG43Detach = 43;
constexpr int kG44ServoOff = 44;

} // namespace

// Overwrites the enable of every axis in use, including one switched off by its own request, so
// per-axis switching has to follow it within the cycle.
void IPO_CServoPower::vEnable(int nValue) {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse) c.pWork->tIpo.naDriveEnable[a] = nValue;
}

// Merges the channel's and the axes' levels from the motion data and the position loop. The
// servo-off level is written last and so wins the alarm class when both levels are present.
// Without an alarm the fields keep their values; nothing is cleared here.
int IPO_CServoPower::IPO_bEvalAlarms() {
    IPO_TContext& c = *m_pCtx;
    const IPO_TPosValues& p = c.pWork->tPos;
    bool bOne = c.tMot.nAlarmLevel == IPO_Base::kAlarmStop || p.nChannelAlarm == IPO_Base::kAlarmStop;
    bool bTwo = c.tMot.nAlarmLevel == IPO_Base::kAlarmServoOff || p.nChannelAlarm == IPO_Base::kAlarmServoOff;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        for (int v : {c.tMot.naAlarmLevel[a], p.naAxisAlarm[a]}) {
            bOne = bOne || v == IPO_Base::kAlarmStop;
            bTwo = bTwo || v == IPO_Base::kAlarmServoOff;
        }
    }
    if (bOne) {
        c.tMot.nAlarmStop = 1;
        c.tMot.nAlarmClass = IPO_Base::kAlarmStop;
        c.tMot.nStatusCode = kStatusCodeAlarm;
    }
    if (bTwo) {
        c.tMot.nAlarmStop = 1;
        c.tMot.nAlarmClass = IPO_Base::kAlarmServoOff;
        c.tMot.nStatusCode = kStatusCodeAlarm;
        return 1;
    }
    return 0;
}

void IPO_CServoPower::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nAliveStatus(nPath) + kStatusDouble),
                       m_nState);
    if (c.tMot.nStartUp) return;
    const int nOff = c.tOp.nServoOffReq;
    if (nOff) IPO_vResetTimers();
    // Runs ahead of the state machine, so the ready bit (bit number = axis) reflects the enable as
    // the previous cycle left it.
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse)
            IPO_nSetFSignal(m_pCtx, kSigBit, kF28AxisReady, a, a,
                            c.pWork->tPos.naDriveReady[a] != 0 && c.pWork->tIpo.naDriveEnable[a] == 1);
    // A rising request restarts the sequence from whatever state it is in. A request that merely
    // stands does not, otherwise the sequence would never get past kHold.
    if (nOff && !m_nPrevServoOff) m_nState = kStart;
    m_nPrevServoOff = nOff;
    switch (m_nState) {
    case kStart:
        c.tMot.nStep5Stop = 0;
        for (int& d : m_naDelay)
            d = 0;
        m_nState = kHold;
        break;
    // The flags set here stand until the next cycle's kRelease withdraws them, which is why the
    // two are separate states.
    case kHold:
        vEnable(0);
        IPO_nSetFSignal(m_pCtx, kSigBit, kFServo, kServoReadyBit, kServoReadyBit, 0);
        IPO_vServoOnWordsAxes(true, true, true);
        c.tMot.nStep5Stop = 1;
        m_nState = kRelease;
        break;
    case kRelease:
        IPO_vServoOnWordsAxes(false, false, false);
        m_nState = kWaitRequest;
        break;
    case kWaitRequest:
        if (!nOff) {
            vEnable(1);
            m_nState = kWaitAck;
        }
        break;
    case kWaitAck:
        if (IPO_bEvalAlarms()) {
            vEnable(0);
        } else if (IPO_nAckWaitAxes(true, true, IPO_Base::kCount, false)) {
            c.tMot.nStep5Stop = 0;
            m_nState = kOn;
        }
        break;
    default: // kOn
        if (IPO_bEvalAlarms()) {
            vEnable(0);
            IPO_nSetFSignal(m_pCtx, kSigBit, kFServo, kServoReadyBit, kServoReadyBit, 0);
        } else {
            // Written anew each cycle, which is how the drives come back after an alarm or a
            // released axis request. Servo ready is raised only once the acknowledgement is there;
            // until then the bit keeps its last value.
            vEnable(1);
            if (IPO_nAckWaitAxes(true, true, IPO_Base::kCount, true))
                IPO_nSetFSignal(m_pCtx, kSigBit, kFServo, kServoReadyBit, kServoReadyBit, 1);
        }
        vDetachAxes();
        vServoOffAxes();
        break;
    }
    // Taken after the switch, so it follows the new state: 1 from kStart to kWaitRequest, 0 while
    // awaiting the acknowledgement and in kOn.
    const int nSeq = m_nState >= kStart && m_nState <= kWaitRequest ? 1 : 0;
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse) c.pWork->tIpo.naServoPowerWord[a] = nSeq;
}

void IPO_CServoPower::vDetachAxes() {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        const int nReq = IPO_nGetGSignal(m_pCtx, kSigBit, kG43Detach, a, a);
        if (nReq) {
            c.tOp.naOvertravelPos[a] = c.tOp.naOvertravelNeg[a] = 1;
            c.pWork->tIpo.naDetached[a] = 1;
            c.pWork->tIpo.naDriveEnable[a] = 0;
        } else {
            c.pWork->tIpo.naDetached[a] = 0;
            // The delay starts only on the falling request. The enable needs no write here, since
            // the common enable ran earlier in this cycle.
            if (m_naPrevDetach[a]) IPO_vStartDelay(a);
        }
        m_naPrevDetach[a] = nReq;
    }
}

// Same edge handling as for detaching. It is called in kOn only, so a request that falls during
// the hold cycle is noticed in the first kOn cycle afterwards.
void IPO_CServoPower::vServoOffAxes() {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        const int nReq = IPO_nGetGSignal(m_pCtx, kSigBit, kG44ServoOff, a, a);
        if (nReq)
            c.pWork->tIpo.naDriveEnable[a] = 0;
        else if (m_naPrevAxisOff[a])
            IPO_vStartDelay(a);
        m_naPrevAxisOff[a] = nReq;
    }
}
