/*
 * Runs a small state machine that swings one axis, giving out one increment per cycle. Each cycle
 * reads the run and hold bits, retargets the move if they call for it, clears the axis's three
 * increments and lets the current state write its own. vTarget loads distance and state together,
 * bMove uses the distance up, and bInPosition gates the change to the next leg. The axis number is
 * read again only while idle, so it cannot change under a running move.
 */
#include "IPO_COscillate.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_Osc;
using IPO_Sig::kSigBit;
using IPO_Sig::kSigField;
constexpr int kAxes = IPO_Ctx::kAxes;

} // namespace

IPO_COscillate::IPO_COscillate(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_nAxis(-1), m_nTimer(0), m_nPrevRun(1), m_nState(kIdle), m_nFinish(0),
      m_nFirstMove(0), m_dRemain(0.0) {}

void IPO_COscillate::IPO_vReset() {
    m_nTimer = 0;
    m_nPrevRun = 1; // a run bit standing after the reset must fall and rise again
    m_nState = kIdle;
    m_nFinish = m_nFirstMove = 0;
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwRunning, kRunningBit, kRunningBit, 0);
    for (int& n : m_pCtx->tMot.naInPosOverride2)
        n = 0;
    IPO_vResetBase();
}

// Measures from the commanded position of this moment, so a leg cut short continues from where it
// stands: at 30 with a target of 100, m_dRemain becomes 70. m_nAxis must already be valid.
void IPO_COscillate::vTarget(int nParam, int nState) {
    m_dRemain = m_pCtx->dKind2(nParam) - m_pCtx->tMot.daCmdPos[m_nAxis];
    m_nState = nState;
}

bool IPO_COscillate::bMove() {
    IPO_TContext& c = *m_pCtx;
    const int a = m_nAxis;
    const double f = c.tCfg.dFeedToDist;
    double dStep = 0.0;
    if (m_nFirstMove) {
        dStep = c.dKind2(kK2RapidRate + a) * c.tOp.daRapidOverride[a] * f;
    } else {
        const int k =
            std::min(IPO_nGetGSignal(m_pCtx, kSigField, kGw, kFeedFirstBit, kFeedLastBit), kFeedCodes - 1);
        dStep = c.dKind2(kK2FeedTable + k) * c.dKind2(kK2Override) * f * 0.01;
    }
    double dInc = 0.0;
    const bool bMore = IPO_nMoveByStep(m_dRemain, dStep, dInc) != 0;
    // Kept apart from dInc so that a refusal puts back exactly what IPO_nMoveByStep took out.
    const double dTaken = dInc;
    if (!IPO_nOvertravelFilterAxis(dInc, a)) {
        m_dRemain += dTaken; // refused: the step waits in the move
        c.tMot.daInc[a] = 0.0;
        return true;
    }
    c.tMot.daInc[a] = dInc;
    return bMore;
}

bool IPO_COscillate::bInPosition() {
    IPO_TContext& c = *m_pCtx;
    if (!IPO_nAxisReady(m_nAxis, true)) return false;
    // Adds up the cycles spent out of tolerance. With a period of 8 ms the signal comes at 5008,
    // the first sum above 5000; the wait itself goes on.
    m_nTimer += c.tId.nIpoPeriod;
    if (std::fabs(c.pWork->tPos.daDeviation[m_nAxis]) < c.dKind2(kK2InPosTol)) {
        m_nTimer = 0;
        return true;
    }
    if (m_nTimer > kArriveLimitMs) IPO_nSetFSignal(m_pCtx, kSigBit, kFwTimeout, kTimeoutBit, kTimeoutBit, 1);
    return false;
}

void IPO_COscillate::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nStartUp) return;
    if (c.tMot.nResetActive) {
        if (c.tMot.nResetInProgress) IPO_vReset();
        return;
    }
    if (c.tOp.nServoOffReq || c.tMot.nAlarmStop) return;
    if (m_nState == kIdle) {
        // Rounds to the nearest whole number before the range check: 2.9 gives 3, which becomes
        // index 2.
        const int n = MAP_Layout::nTrunc(c.dKind2(kK2Axis) + (c.dKind2(kK2Axis) < 0.0 ? -0.5 : 0.5));
        m_nAxis = n >= 1 && n <= kAxes && c.tCfg.naAxisType[n - 1] != IPO_Ctx::kNotInUse ? n - 1 : -1;
    }
    if (m_nAxis < 0) return;
    const int a = m_nAxis;
    const bool r = IPO_nGetGSignal(m_pCtx, kSigBit, kGw, kRunBit, kRunBit) != 0;
    const bool h = IPO_nGetGSignal(m_pCtx, kSigBit, kGw, kHoldBit, kHoldBit) != 0;
    if (r && !m_nPrevRun && m_nState == kIdle) {
        m_nFinish = 0;
        m_nFirstMove = 1;
        vTarget(kK2Start, kToStart);
    }
    m_nPrevRun = r ? 1 : 0;
    const bool bOscillating = m_nState == kToUpper || m_nState == kToLower;
    if (r || m_nState == kIdle) {
        if (c.tMot.nResetPending && m_nState > kIdle) {
            m_nFinish = 1;
            if (bOscillating) vTarget(kK2Start, kToStart);
        }
        // A hold ends the swing at the start point, where the kToStart case waits until the bit
        // falls.
        if (h && (m_nState == kToUpper || m_nState == kToLower)) vTarget(kK2Start, kToStart);
    }
    if (!r && m_nState >= kToStart) {
        m_nFinish = 1;
        // Recomputed each cycle while the request is off. Arriving with m_nFinish set then leads
        // to the start point and on to idle.
        if (m_nState == kToUpper || m_nState == kToLower) vTarget(kK2Upper, kToUpper);
    }
    // Cleared before the switch so that cycles which only wait for the axis to settle put out
    // zero.
    if (m_nState != kIdle) c.tMot.daInc[a] = c.tMot.daInc2[a] = c.tMot.daInc3[a] = 0.0;
    switch (m_nState) {
    case kToStart:
        if (bMove()) {
            IPO_vResetInhibit(1);
        } else if (bInPosition()) {
            m_nFirstMove = 0;
            if (m_nFinish)
                m_nState = kIdle;
            else if (!h)
                vTarget(kK2Upper, kToUpper);
        }
        break;
    case kToUpper:
        if (!bMove() && bInPosition()) {
            if (m_nFinish)
                vTarget(kK2Start, kToStart);
            else
                vTarget(kK2Lower, kToLower);
        }
        IPO_vResetInhibit(1);
        break;
    case kToLower:
        if (!bMove() && bInPosition()) vTarget(kK2Upper, kToUpper);
        IPO_vResetInhibit(1);
        break;
    default:
        break;
    }
    const bool bOn = m_nState != kIdle;
    // Follows the switch, so the cycle that reaches idle already takes the override and the
    // running signal away.
    c.tMot.naInPosOverride2[a] = bOn ? 1 : 0;
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwRunning, kRunningBit, kRunningBit, bOn ? 1 : 0);
    if (bOn) IPO_vFilterMode(IPO_Filter::kModeAxis, false, a, 0, false);
}
