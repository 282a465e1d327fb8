/*
 * Runs punch-press blocks as small state machines that IPO_vRun steps once a call. A new block is
 * checked and unpacked by IPO_bBeginBlock, which fills the remaining distances, directions, filter
 * times and speeds; one of three block routines then spends them through IPO_bMoveAxes and returns
 * true until the block is over. The routines share one timer and the request signal to the PLC.
 * That request can stay on from one nibbling block to the next, and its state decides how the next
 * block starts.
 */
#include "IPO_CPunch.h"
#include "IPO_Numeric.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Signal.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <cmath>

namespace {

using namespace IPO_Gen;
using namespace IPO_Punch;
constexpr int kAxes = IPO_Ctx::kAxes;

} // namespace

IPO_CPunch::IPO_CPunch(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_naSlot{0, 1, 5}, m_naAxis{-1, -1, -1}, m_daDir{}, m_naClass{},
      m_naFilter{}, m_daSpeed{}, m_daStep{}, m_nEnabled(0), m_nState0(0), m_nState1(0), m_nPunchMode(0),
      m_nPrevStrokeDone(1), m_naSettle{}, m_nTimer(0), m_nState4(0), m_nType(0) {
    // The configuration is loaded before the container is built; the start-up reloads both.
    IPO_vLoadParam();
}

// Both values are copies, so a changed parameter or axis assignment takes effect when this runs
// again.
void IPO_CPunch::IPO_vLoadParam() {
    m_nEnabled = IPO_nRound(m_pCtx->dKind2(kK2Present));
    IPO_vSetAxes();
}

// A slot without a valid axis gets -1 in both arrays. Loops over the three entries test the axis
// first, which keeps a slot of -1 out of the record offsets.
void IPO_CPunch::IPO_vSetAxes() {
    for (int n = 0; n < 3; ++n) {
        m_naSlot[n] = kSlots[n];
        const int a = m_pCtx->tCfg.naSlotAxis[kSlots[n]];
        m_naAxis[n] = IPO_bAxis(a) ? a : -1;
        if (m_naAxis[n] < 0) m_naSlot[n] = -1;
    }
}

void IPO_CPunch::IPO_vReset() {
    IPO_vResetBase();
    for (int n = 0; n < 3; ++n) {
        m_daDir[n] = 0.0;
        m_naSettle[n] = 0;
    }
    for (double& d : m_pCtx->tMot.daRemain)
        d = 0.0;
    // With the states at 0 and no distance left, a half-done stroke or move does not go on after
    // the reset.
    m_nState0 = m_nState1 = m_nState4 = 0;
    m_nTimer = 0;
    m_nPrevStrokeDone = 1;
}

bool IPO_CPunch::bG(int nBit) const {
    return IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGw, nBit, nBit) != 0;
}

void IPO_CPunch::vF(int nBit, int nValue) {
    IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFw, nBit, nBit, nValue);
}

// A timed state: the timer grows by the period, true once it reached the parameter (ms).
bool IPO_CPunch::bTimer(int nParam) {
    // The period is added before the comparison: with a period of 8 and a parameter of 20 the
    // third call returns true (8, 16, 24), and a parameter of 0 passes at the first call. The
    // timer is shared, so a state must set it to 0 before it leads into a timed one.
    m_nTimer += m_pCtx->tId.nIpoPeriod;
    return m_nTimer >= IPO_nRound(m_pCtx->dKind2(nParam));
}

void IPO_CPunch::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    if (bTakeNewBlock()) {
        m_nType = ucRec(kbType);
        // A machine without punch press, or a record of no type this generator knows, would never end:
        // the block ends as a stop point and the alarm stops the channel.
        if (!m_nEnabled || (m_nType != kStroke && m_nType != kNibble && m_nType != kMoveOnly)) {
            IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, 0);
            c.tMot.naBlockState[kMotionPart] = kStateStopPoint;
            return;
        }
        if (!IPO_bBeginBlock()) return;
    }
    if (!m_nEnabled) return;
    for (int n = 0; n < 3; ++n)
        if (m_naAxis[n] >= 0) IPO_vFilterMode(IPO_Filter::kModeAxis, false, m_naAxis[n], m_naFilter[n], true);
    // A hold stops a single stroke while its axes travel, but from state 2 on the stroke runs to
    // its end. The first nibbling block and a repositioning can be held throughout; later nibbling
    // blocks deal with the hold in IPO_bNibble, where the running punch has to be closed down
    // first.
    const bool bHoldable = (m_nType == kStroke && m_nState0 == 1) ||
                           (m_nType == kNibble && m_nPunchMode == kFirst) || m_nType == kMoveOnly;
    if (bHoldable && bHeld()) return;
    if (c.tMot.naBlockState[kMotionPart] == kStateHeld) c.tMot.naBlockState[kMotionPart] = kStateRunning;
    const bool bMore = m_nType == kStroke   ? IPO_bPunchStroke()
                       : m_nType == kNibble ? IPO_bNibble()
                                            : IPO_bMoveOnly();
    if (bMore) return;
    vEndBlock();
    // Set after vEndBlock so that the stop point is what stands. The mode tested is the member,
    // not the record byte, because IPO_bNibble turns a following block into a last one on a skip
    // or a hold.
    if (m_nType == kNibble && m_nPunchMode == kLast &&
        !IPO_nGetFSignal(m_pCtx, IPO_Sig::kSigBit, kFw, kRequestBit, kRequestBit))
        c.tMot.naBlockState[kMotionPart] = kStateStopPoint;
}

bool IPO_CPunch::IPO_bBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    if (m_nType == kNibble) m_nPunchMode = ucRec(kbPunchMode);
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    double daRem[3] = {};
    for (int n = 0; n < 3; ++n) {
        if (m_naAxis[n] < 0) continue;
        daRem[n] = dRec(kbMoves + 8 * m_naSlot[n]);
        c.tMot.daRemain[m_naAxis[n]] = daRem[n];
        // A zero move counts as positive, so the direction is 1 or -1 for every assigned axis.
        m_daDir[n] = daRem[n] >= 0.0 ? 1.0 : -1.0;
    }
    // Following and last nibbling blocks may move while the punch keeps running, so a step longer
    // than the limit on either of the first two axes is refused before anything moves. The
    // distances are cleared again because they were already filled in above.
    if (m_nType == kNibble && m_nPunchMode != kFirst) {
        const double dMax = c.dKind2(kK2MaxPitch);
        if (std::fabs(daRem[0]) > dMax || std::fabs(daRem[1]) > dMax) {
            IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, 0);
            IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwPitch, kPitchBit, kPitchBit, 1);
            for (double& d : c.tMot.daRemain)
                d = 0.0;
            return false;
        }
    }
    // Filter time and speed from the axis's own rapid parameters, indexed by the axis and not by
    // the slot; an unassigned slot gets zeros.
    const auto rapid = [&](int n) {
        const int a = m_naAxis[n];
        m_naFilter[n] = IPO_bAxis(a) ? IPO_nRound(c.dKind2(kK2RapidTime + a)) : 0;
        m_daSpeed[n] = IPO_bAxis(a) ? c.dKind2(kK2RapidRate + a) : 0.0;
    };
    if (IPO_nRound(c.dKind2(kK2TableMode)) != 0) {
        for (int n = 0; n < 2; ++n) {
            // The class is the first one whose limit lies above the length of the move. With
            // limits 10, 50, 100 a move of 30 gives class 1, and a move of exactly 50 gives class
            // 2. A move beyond all seven limits ends in class 7, which has no limit of its own.
            int k = 0;
            while (k < kClasses - 1 && !(std::fabs(daRem[n]) < c.dKind2(kK2ClassLimit + k)))
                ++k;
            m_naClass[n] = k;
        }
        m_naClass[2] = 0;
        // Table values are taken as they stand, truncated.
        m_naFilter[0] = MAP_Layout::nTrunc(c.dKind2(kK2Filter1 + m_naClass[0]));
        m_daSpeed[0] = MAP_Layout::nTrunc(c.dKind2(kK2Speed1 + m_naClass[0]));
        m_naFilter[1] = MAP_Layout::nTrunc(c.dKind2(kK2Filter2 + m_naClass[1]));
        m_daSpeed[1] = MAP_Layout::nTrunc(c.dKind2(kK2Speed2 + m_naClass[1]));
        // The tables cover the first two axes; the third keeps its rapid values and class 0 in
        // either mode.
        rapid(2);
    } else {
        for (int n = 0; n < 3; ++n) {
            m_naClass[n] = 0;
            rapid(n);
        }
    }
    if (m_nType == kStroke) m_nState0 = 0;
    if (m_nType == kNibble) m_nState1 = 0;
    if (m_nType == kMoveOnly) m_nState4 = 0;
    return true;
}

void IPO_CPunch::vSetSpeed() {
    IPO_TContext& c = *m_pCtx;
    // While the stroke request is still on from the block before, the rapid override is left out,
    // so turning it does not change the pace of the steps between strokes.
    const bool bContinuing =
        m_nType == kNibble && IPO_nGetFSignal(m_pCtx, IPO_Sig::kSigBit, kFw, kRequestBit, kRequestBit);
    for (int n = 0; n < 3; ++n) {
        const int a = m_naAxis[n];
        if (a < 0) {
            m_daStep[n] = 0.0;
            continue;
        }
        const double o = bContinuing ? 1.0 : c.tOp.daRapidOverride[a];
        // Distance for one period: a speed of 24000 at an override of 0.5 and a factor of 0.0001
        // gives 1.2. Nibbling uses it as it is, other moves go through the direction's speed
        // limit.
        const double s = m_daSpeed[n] * o * c.tCfg.dFeedToDist;
        m_daStep[n] = m_nType == kNibble ? s : IPO_dDirSpeedLimit(a, m_daDir[n], s);
    }
}

// Each axis runs at its own step, so the axes do not arrive together and the path is not a
// straight line. The result turns false in the period in which no axis has a full step left.
bool IPO_CPunch::IPO_bMoveAxes() {
    IPO_TContext& c = *m_pCtx;
    vSetSpeed();
    bool bMore = false;
    double daTaken[kAxes] = {};
    for (double& d : c.tMot.daInc)
        d = 0.0;
    for (int n = 0; n < 3; ++n) {
        const int a = m_naAxis[n];
        if (a < 0) continue;
        double& rem = c.tMot.daRemain[a];
        if (std::fabs(rem) < kEndTol) {
            // An axis that has arrived starts settling while the others still travel. That time
            // counts towards its filter time in state 2 of the stroke.
            if (m_nType == kStroke) m_naSettle[n] += c.tId.nIpoPeriod;
            continue;
        }
        const double s = m_daStep[n] * m_daDir[n];
        // The last step is cut to what is left, so the increments add up to the programmed move:
        // 3.0 at a step of 1.2 goes out as 1.2, 1.2, 0.6.
        if (std::fabs(s) > std::fabs(rem)) {
            c.tMot.daInc[a] = rem;
            rem = 0.0;
        } else {
            c.tMot.daInc[a] = s;
            rem -= s;
            bMore = true;
        }
        daTaken[a] = c.tMot.daInc[a];
    }
    // If the increments are not passed on, the move is reported as unfinished, so that the caller
    // does not go on to the punch.
    if (!bPassIncrements(daTaken, false)) return true;
    return bMore;
}

bool IPO_CPunch::IPO_bPunchStroke() {
    IPO_TContext& c = *m_pCtx;
    switch (m_nState0) {
    case 0:
        m_nTimer = 0;
        for (int& t : m_naSettle)
            t = 0;
        m_nState0 = 1;
        [[fallthrough]];
    case 1:
        if (!IPO_bMoveAxes()) m_nState0 = 2;
        return true;
    case 2: {
        // The axes keep settling while the punch waits for them.
        bool bReady = true, bEarly = false;
        // An axis that moves must have settled for its filter time less its early-punch time: with
        // 100 and 20 it is ready at 80. Slots the record marks as not moving are not waited for.
        // One moving axis with an early time is enough to drop the in-position wait for all of
        // them.
        for (int n = 0; n < 3; ++n) {
            if (m_naAxis[n] < 0) continue;
            m_naSettle[n] += c.tId.nIpoPeriod;
            if (!ucRec(kbSlotMoves + m_naSlot[n])) continue;
            const int nEarly = IPO_nRound(c.dKind2(kK2EarlyPunch + 8 * n + m_naClass[n]));
            if (m_naSettle[n] < m_naFilter[n] - nEarly) bReady = false;
            if (nEarly > 0) bEarly = true;
        }
        // The filter's end is where the command stands, not the sheet: without an early punch chosen for
        // a moving axis the stroke waits for the axes to be in position too, so that it strikes the hole
        // where the program put it (the drives still lag behind the command when the filter ends).
        if (!bReady || (!bEarly && !IPO_nInPosWaitAxes(false, IPO_Base::kCount))) return true;
        // A skipped stroke raises no request; it waits for position and then dwells. If the punch
        // is not ready the state stays as it is and both signals are read again in the next
        // period.
        if (bG(kSkipBit)) {
            m_nState0 = 6;
        } else if (!bG(kNotReadyBit)) {
            vF(kRequestBit, 1);
            m_nState0 = 3;
        }
        return true;
    }
    case 3:
        vF(kRequestBit, 1);
        if (bG(kStartedBit)) {
            // The request drops as soon as the start is reported, or after the hold time if one is
            // set. It must be off before state 5 waits for the finish.
            if (IPO_nRound(c.dKind2(kK2RequestHold)) == 0) {
                vF(kRequestBit, 0);
                m_nState0 = 5;
            } else {
                m_nTimer = 0;
                m_nState0 = 4;
            }
        }
        return true;
    case 4:
        if (bTimer(kK2RequestHold)) {
            vF(kRequestBit, 0);
            m_nState0 = 5;
        }
        return true;
    case 5:
        if (bG(kFinishedBit)) m_nState0 = 8;
        return m_nState0 != 8;
    case 6:
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            m_nTimer = 0;
            m_nState0 = 7;
        }
        return true;
    case 7:
        if (bTimer(kK2SkippedDwell)) m_nState0 = 8;
        return m_nState0 != 8;
    default:
        return false;
    }
}

bool IPO_CPunch::IPO_bNibble() {
    IPO_TContext& c = *m_pCtx;
    // This local hides the base method of the same name: here a hold is just noted, and the state
    // decides what follows from it.
    const bool bHeld = c.tPath.nHoldLatch == 1 && ucRec(kbHoldable);
    switch (m_nState1) {
    case 0:
        m_nTimer = 0;
        m_nState1 = 1;
        [[fallthrough]];
    case 1:
        if (IPO_bMoveAxes()) return true;
        // With the request on, the block goes straight to state 4 without waiting for position.
        // With it off, the punch has to be started anew by way of states 2 and 3.
        if (IPO_nGetFSignal(m_pCtx, IPO_Sig::kSigBit, kFw, kRequestBit, kRequestBit)) {
            // Punching goes on from the previous block; a skip or a hold makes this stroke the last.
            if (bG(kSkipBit) || bHeld) m_nPunchMode = kLast;
            m_nState1 = 4;
        } else if (bHeld) {
            // The state stays at 1 with no distance left, so the hold is tested again each period
            // and the block goes on once it is released.
            c.tMot.naBlockState[kMotionPart] = kStateHeld;
        } else {
            m_nState1 = 2;
        }
        return true;
    case 2:
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            m_nTimer = 0;
            m_nState1 = 3;
        }
        return true;
    case 3:
        if (bTimer(kK2NibbleSettle)) {
            if (bG(kSkipBit)) {
                m_nState1 = 8;
            } else if (!bG(kNotReadyBit)) {
                vF(kRequestBit, 1);
                vF(kContinuousBit, 1);
                m_nState1 = 4;
            }
        }
        return true;
    case 4:
        // Before the last stroke the request stays on and the block waits for a stroke to be done.
        // In the last block it is withdrawn once the start is reported, so that no further stroke
        // is asked for.
        if (m_nPunchMode != kLast) {
            m_nPrevStrokeDone = 1;
            m_nState1 = 6;
        } else if (bG(kStartedBit)) {
            m_nTimer = 0;
            if (IPO_nRound(c.dKind2(kK2EndHold)) == 0) {
                vF(kRequestBit, 0);
                vF(kContinuousBit, 0);
                m_nState1 = 10;
            } else {
                m_nState1 = 5;
            }
        }
        return true;
    case 5:
        if (bTimer(kK2EndHold)) {
            vF(kRequestBit, 0);
            vF(kContinuousBit, 0);
            m_nTimer = 0;
            m_nState1 = 10;
        }
        return true;
    case 6: {
        const int nDone = bG(kStrokeDoneBit) ? 1 : 0;
        // Counts a change from off to on. Since state 4 sets the previous value to 1, a signal
        // still on from the stroke before is not taken for this one; it has to go off first.
        const bool bRising = nDone && !m_nPrevStrokeDone;
        m_nPrevStrokeDone = nDone;
        if (bRising) {
            if (IPO_nRound(c.dKind2(kK2StrokeDwell)) == 0) {
                m_nState1 = 11;
            } else {
                m_nTimer = 0;
                m_nState1 = 7;
            }
        }
        return m_nState1 != 11;
    }
    case 7:
        if (bTimer(kK2StrokeDwell)) m_nState1 = 11;
        return m_nState1 != 11;
    case 8:
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            m_nTimer = 0;
            m_nState1 = 9;
        }
        return true;
    case 9:
        if (bTimer(kK2SkippedDwell)) m_nState1 = 11;
        return m_nState1 != 11;
    case 10:
        if (bTimer(kK2EndDwell)) m_nState1 = 11;
        return m_nState1 != 11;
    // State 11 is the end. It is reported in the period that reaches it, so the next block is not
    // delayed by one.
    default:
        return false;
    }
}

bool IPO_CPunch::IPO_bMoveOnly() {
    switch (m_nState4) {
    case 0:
        m_nState4 = 1;
        [[fallthrough]];
    case 1:
        if (!IPO_bMoveAxes()) m_nState4 = 2;
        return true;
    case 2:
        // The block ends with the axes in position, not when the last increment has gone out.
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            m_nState4 = 0;
            return false;
        }
        return true;
    default:
        m_nState4 = 0;
        return true;
    }
}
