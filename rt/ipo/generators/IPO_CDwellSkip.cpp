/*
 * Runs the blocks that wait for something besides the end of a programmed path: a counted dwell, a
 * straight move cut short by a skip signal, and a measuring move that closes with a handshake.
 * Each IPO_vRun call advances one interpolation period: it takes over a new block once, does
 * nothing while the block is held, then counts or moves and reports the end through vEndBlock. The
 * two moving generators load the context's remaining distances and skip number in IPO_vBeginBlock
 * and cut their increments from them. They arm the skip signal at block start, poll it before they
 * move and disarm it at the end.
 */
#include "IPO_CDwellSkip.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_Gen;
using namespace IPO_Wait;
constexpr int kAxes = IPO_Ctx::kAxes;

// A dwell whose elapsed amount lies this close below its amount is complete: periods of 8 ms add up to a
// whole second exactly, but a revolution count per period is a fraction.
constexpr double kDwellDone = 1e-9;

// Hands out the map cell itself, not its value, so callers can pass it on to MAP_Atomic for the
// store or load.
double& rdSys(IPO_TContext& c, int n) {
    return MAP_Layout::rdSys(*c.pSMap, n);
}

} // namespace

// An axis number outside the range is ignored. Pass the result of the poll that ended the move: 2
// selects the corrected position, any other value the second position array.
void IPO_vRecordSkipPosition(IPO_TContext* pCtx, int nAxis, int nPoll) {
    if (!IPO_bAxis(nAxis)) return;
    IPO_TContext& c = *pCtx;
    const double d = nPoll == 2 ? c.pWork->tPos.daCorrectedPos[nAxis] : c.pWork->daPos2[nAxis];
    MAP_Layout::rdBak(*c.pBMap, MAP_Layout::nKind6(IPO_nChannel(c), IPO_Base::kBkSkipPos + nAxis)) =
        IPO_dTiny(d);
}

// ---------------------------------------------------------------------------------------------------------
// Dwell

IPO_CDwell::IPO_CDwell(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_nMode(0), m_dAmount(0.0), m_dElapsed(0.0), m_dElapsedMs(0.0) {}

void IPO_CDwell::IPO_vReset() {
    IPO_TContext& c = *m_pCtx;
    IPO_vResetBase();
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    m_nMode = 0;
    m_dAmount = m_dElapsed = m_dElapsedMs = 0.0;
    // The displayed rest is cleared here too, because after a reset no further count would bring
    // it down to 0.
    MAP_Atomic::vStore(rdSys(c, kdDwellLeft + 2000 * IPO_nChannel(c)), 0.0);
}

void IPO_CDwell::IPO_vBeginBlock() {
    // With skip number 0 IPO_nSkipSignal returns at once, so a number left by an earlier skip
    // block has no effect during the dwell.
    m_pCtx->tPath.nSkipNo = 0;
    // The mode is a byte: the record start leaves the three bytes behind it as they were.
    m_nMode = ucRec(kbDwellMode);
    m_dAmount = dRec(kbDwellValue);
    m_dElapsed = m_dElapsedMs = 0.0;
}

// The hold is tested before the count, so a held period adds nothing and the dwell resumes with
// the amount it had reached. The period that finds the axes in position already counts.
void IPO_CDwell::IPO_vRun() {
    if (bTakeNewBlock()) IPO_vBeginBlock();
    if (bHeld()) return;
    // The dwell counts only while every axis is in position.
    if (IPO_nInPosWaitAxes(false, IPO_Base::kClear) && !IPO_bCount()) vEndBlock();
}

// Adds this period and judges the end in the same call. With 20 ms at a period of 8 ms the calls
// reach 8 and 16 and return true, then 24 and return false: three periods. An amount of 0 skips
// the addition and ends in the first call.
bool IPO_CDwell::IPO_bCount() {
    IPO_TContext& c = *m_pCtx;
    double& rdLeft = rdSys(c, kdDwellLeft + 2000 * IPO_nChannel(c));
    // This period counts, and the dwell ends in the period that completes its amount: the command stands
    // for the amount rounded up to whole periods, never a period more (judged before the addition, the
    // period that reached the amount and the one after it both counted: G04 X2. held 2016 ms at 8 ms).
    if (m_dElapsed < m_dAmount - kDwellDone) {
        if (m_nMode == kDwellTime) {
            m_dElapsed += c.tId.nIpoPeriod;
            m_dElapsedMs = m_dElapsed;
        } else {
            // With a commanded speed of 0 nothing is added, so a dwell in revolutions stands still
            // until a speed is commanded.
            m_dElapsed += c.tPath.nCmdS * c.tCfg.dFeedToDist; // revolutions of this period
            m_dElapsedMs += c.tId.nIpoPeriod;
        }
    }
    if (m_dElapsed >= m_dAmount - kDwellDone) {
        MAP_Atomic::vStore(rdLeft, 0.0);
        // The dwell ends at rest: without wait time or last motion the next block's transition
        // check finds no speed to compare with.
        c.tPath.nInPosWaitTime = 0;
        for (double& d : c.tPath.daLastMotion)
            d = 0.0;
        return false;
    }
    // The rest shows what is left after this period; the last period of counting leaves 0 or less: 0.
    MAP_Atomic::vStore(rdLeft, std::max(0.0, m_dAmount - m_dElapsedMs));
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Skip

IPO_CSkip::IPO_CSkip(IPO_TContext* pCtx) : IPO_CGenerator(pCtx), m_nElapsed(0), m_daDir{} {}

void IPO_CSkip::IPO_vReset() {
    IPO_vResetBase();
    for (double& d : m_pCtx->tMot.daRemain)
        d = 0.0;
    for (double& d : m_daDir)
        d = 0.0;
    m_nElapsed = 0;
}

void IPO_CSkip::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    m_naStepFlag[kSpindleWait] = ucRec(kbSkipSpindleWait);
    m_naStepFlag[kExactStop] = ucRec(kbSkipExactStop);
    m_naStepFlag[kTransKind] = 0;
    if (bTransitionClass(static_cast<std::int8_t>(ucRec(kbRecordClass)))) {
        m_naStepFlag[kTransKind] = IPO_nRound(c.dKind2(kK2TransitionKind));
        IPO_nBlockTransition(m_naStepFlag[kTransKind], c.tMot.daInc, true);
    }
    // The number has to be set before the arming call, which looks it up in the path data and does
    // nothing for a number outside 1 to 4.
    c.tPath.nSkipNo = ucRec(kbSkipSignal);
    IPO_nSkipSignal(kSkipArm, false);
    c.tPath.dProgFeed = std::fabs(dRec(kbFeed));
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    for (int n = 0; n < PG_TAutoFIFO::kAxisSlots; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (IPO_bAxis(a)) c.tMot.daRemain[a] = dRec(PG_TAutoFIFO::kbAmountA + 8 * n);
    }
    double L = 0.0;
    int nIn = 0;
    for (int n = 0; n <= 8 && nIn < 3; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (!IPO_bAxis(a) || !c.tCfg.naAttachFlag[a] || IPO_bRotary(c, a) ||
            std::fabs(c.tMot.daRemain[a]) < 1e-6)
            continue;
        L += c.tMot.daRemain[a] * c.tMot.daRemain[a];
        ++nIn;
    }
    L = std::sqrt(L);
    for (int a = 0; a < kAxes; ++a) {
        const double r = c.tMot.daRemain[a];
        m_daDir[a] = c.tCfg.naAttachFlag[a] && L > 1e-6 ? r / L : (r < 0.0 ? -1.0 : 1.0);
    }
    m_nElapsed = 0;
}

// The order of the three conditions carries the sequence: while the spindle wait is open IPO_bMove
// is not called, and the exact stop is asked for only once the move has ended. The signal is
// disarmed after the block end, so it stays watched through the exact stop.
void IPO_CSkip::IPO_vRun() {
    if (bTakeNewBlock()) IPO_vBeginBlock();
    if (bHeld()) return;
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
    if (!bSpindleWaitDone(m_naStepFlag[kSpindleWait]) || IPO_bMove() ||
        !bExactStopDone(m_naStepFlag[kExactStop]))
        return;
    vEndBlock();
    IPO_nSkipSignal(kSkipDisarm, false);
}

void IPO_CSkip::IPO_vUpdateLine() {
    vPathFeed();
}

// Polls the signal first, so no new step is cut in the period in which it is seen. Otherwise it
// takes one step per axis from the remaining distance and returns true until no axis has a full
// step left.
bool IPO_CSkip::IPO_bMove() {
    IPO_TContext& c = *m_pCtx;
    const int nPoll = IPO_nSkipSignal(kSkipPoll, false);
    if (nPoll == 1 || nPoll == 2) {
        // The rest of the move goes to the next absolute block of the slot; the spindle's slot 9 and the
        // axes without a slot have no such block.
        const int r = IPO_nBlockVariant();
        for (int a = 0; a < kAxes; ++a) {
            const int s = c.tCfg.naAxisSlot[a];
            if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse || s < 0 || s > 8) continue;
            // The rest is added to what the slot already carries. A move of 100 stopped with 37.5
            // to go adds 37.5, and the remaining distance is cleared so that nothing of it is
            // moved later.
            c.tPath.daaSkipCorr[r][s] += c.tMot.daRemain[a];
            c.tMot.daRemain[a] = 0.0;
            IPO_vRecordSkipPosition(m_pCtx, a, nPoll);
        }
        return false;
    }
    IPO_vUpdateLine();
    const double v = c.tPath.dFeedPerPeriodOvr;
    bool bMore = false;
    double daTaken[kAxes] = {};
    for (int a = 0; a < kAxes; ++a) {
        c.tMot.daInc[a] = 0.0;
        const double rem = c.tMot.daRemain[a];
        if (std::fabs(rem) < kEndTol) continue;
        const double s = m_daDir[a] * v;
        // A step that just fits still counts as more to come, so a rest of 10 at 5 per period
        // takes two moving calls and a third that finds nothing left. A rest of 12 ends in its
        // third call with the short step of 2.
        if (std::fabs(s) <= std::fabs(rem)) {
            c.tMot.daInc[a] = s;
            bMore = true;
        } else {
            c.tMot.daInc[a] = rem;
        }
        c.tMot.daRemain[a] -= c.tMot.daInc[a];
        daTaken[a] = c.tMot.daInc[a];
    }
    // daTaken is a copy because bPassIncrements has to give back exactly what was subtracted if
    // the increments are not let through.
    const bool bWait = bTransitionWait(m_naStepFlag[kTransKind], daTaken);
    if (!bPassIncrements(daTaken, bWait)) return true;
    // Periods whose increments were refused have returned already, so the elapsed time counts the
    // periods that really moved.
    m_nElapsed += c.tId.nIpoPeriod;
    if (bMore) return true;
    for (int a = 0; a < kAxes; ++a)
        c.tPath.daLastMotion[a] = m_daDir[a] * v;
    // A short move leaves the remainder of the minimum time as waiting time: with a minimum of 100
    // ms and 40 ms of motion, 60 ms remain. Longer moves leave 0.
    const int nRest = IPO_nRound(c.dKind2(kK2RapidTimeMin)) - m_nElapsed;
    c.tPath.nInPosWaitTime = nRest > 0 ? nRest : 0;
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Offset measurement

IPO_COffsetMeasure::IPO_COffsetMeasure(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_nMeasState(0), m_nMeasured(0), m_nAxis(-1), m_nProgAxis(-1), m_dDir(0.0),
      m_dTarget(0.0), m_dUpper(0.0), m_dLower(0.0) {
    IPO_COffsetMeasure::IPO_vReset();
}

// Besides the motion data this withdraws a pending measuring request, so the handshake does not
// stay open after a reset.
void IPO_COffsetMeasure::IPO_vReset() {
    IPO_TContext& c = *m_pCtx;
    IPO_vResetBase();
    m_dDir = 0.0;
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    m_nMeasState = m_nMeasured = 0;
    MAP_Atomic::vStore(rdSys(c, kdMeasureRequest + IPO_nChannel(c)), 0.0);
    // Disarm while the skip number is still set: with number 0 the call returns before it touches
    // the arm word.
    IPO_nSkipSignal(kSkipDisarm, true);
    c.tPath.nSkipNo = 0;
}

void IPO_COffsetMeasure::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    m_nAxis = m_nProgAxis = -1;
    // The first of the three program axes that is flagged and has a valid physical axis is
    // measured; further flags are ignored.
    for (int k = 0; k < 3 && m_nAxis < 0; ++k) {
        const int a = c.tCfg.naSlotAxis[k];
        if (IPO_bAxis(a) && ucRec(kbMeasureFlag + k)) {
            m_nAxis = a;
            m_nProgAxis = k;
        }
    }
    if (m_nAxis < 0) {
        // Without an axis the block goes straight to its last state, where the window check raises
        // the alarm and the block ends.
        m_nMeasState = 6;
        return;
    }
    c.tPath.nSkipNo = ucRec(kbSkipSignal);
    IPO_nSkipSignal(kSkipArm, true);
    c.tPath.dProgFeed = std::fabs(dRec(kbFeed));
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    const double dMove = dRec(PG_TAutoFIFO::kbAmountA + 8 * m_nProgAxis);
    // From position 100 with a move of 50 and a window of 2, the target is 150, the accepted range
    // 148 to 152 and the distance to go 52. A move of -50 gives target 50, range 48 to 52 and
    // distance -52.
    const double w = rdSys(c, kdMeasureWindow + 500 * IPO_nChannel(c));
    m_dDir = dMove >= 0.0 ? 1.0 : -1.0;
    c.tMot.daRemain[m_nAxis] = dMove + m_dDir * w;
    m_dTarget = dMove + c.tMot.daCmdPos[m_nAxis];
    m_dUpper = m_dTarget + w;
    m_dLower = m_dTarget - w;
    m_nMeasured = 0;
    m_nMeasState = 1;
}

void IPO_COffsetMeasure::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    if (bTakeNewBlock()) IPO_vBeginBlock();
    if (bHeld()) return;
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
    // The signal is also polled in state 3, so one that arrives while the axis is still settling
    // is accepted if the position lies in the window.
    if (m_nMeasState == 2 || m_nMeasState == 3) {
        const int nPoll = IPO_nSkipSignal(kSkipPoll, true);
        if (nPoll == 1 || nPoll == 2) {
            if (IPO_bCheckWindow(0)) {
                IPO_vRecordSkipPosition(m_pCtx, m_nAxis, nPoll);
                c.tPath.naMeasured[m_nAxis] = 1;
                m_nMeasured = 1;
            }
            m_nMeasState = 3;
        }
    }
    const int ch = IPO_nChannel(c);
    // State 1 lets one period pass after arming, 2 moves, 3 waits for the axes to come to rest, 4
    // raises the request, 5 waits for the answer and 6 ends the block. A failed measurement goes
    // from 3 to 6, past the handshake. State 0 idles until the next block.
    switch (m_nMeasState) {
    case 1:
        m_nMeasState = 2;
        break;
    case 2:
        if (!IPO_bMove()) m_nMeasState = 3;
        break;
    case 3:
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            if (m_nMeasured) {
                IPO_vDropOvertravel(m_nAxis);
                m_nMeasState = 4;
            } else {
                m_nMeasState = 6;
            }
        }
        break;
    case 4:
        MAP_Atomic::vStore(rdSys(c, kdMeasureRequest + ch), 1.0);
        m_nMeasState = 5;
        break;
    case 5:
        // There is no time limit here: the block stays in this state until the answer is non-zero
        // or a reset comes. The request is withdrawn only after the answer.
        if (IPO_nRound(MAP_Atomic::dLoad(rdSys(c, kdMeasureAnswer + ch))) != 0) {
            MAP_Atomic::vStore(rdSys(c, kdMeasureRequest + ch), 0.0);
            m_nMeasState = 6;
        }
        break;
    case 6:
        vEndBlock();
        // Mode 2 raises the alarm for a block that ends without a measured position.
        IPO_bCheckWindow(2);
        IPO_nSkipSignal(kSkipDisarm, true);
        m_nMeasState = 0;
        return;
    default:
        return;
    }
    // Past the window's far limit without a signal: the move stops there and the block ends without a
    // measurement (the check raised the alarm).
    if ((m_nMeasState == 2 || m_nMeasState == 3) && !IPO_bCheckWindow(1) && IPO_bAxis(m_nAxis)) {
        c.tMot.daRemain[m_nAxis] = 0.0;
        m_nMeasState = 3;
    }
}

// The measuring move uses the feed per minute whatever the spindle speed mode, unlike vPathFeed.
void IPO_COffsetMeasure::IPO_vUpdateLine() {
    IPO_TContext& c = *m_pCtx;
    IPO_vFeedPerMinute(false, false);
    c.tPath.dFeedPerPeriodOvr = IPO_dDirSpeedLimitAxes(c.tMot.daRemain, c.tPath.dFeedPerPeriodOvr);
}

bool IPO_COffsetMeasure::IPO_bMove() {
    IPO_TContext& c = *m_pCtx;
    if (!IPO_bAxis(m_nAxis)) return false;
    IPO_vUpdateLine();
    double& rem = c.tMot.daRemain[m_nAxis];
    for (double& d : c.tMot.daInc)
        d = 0.0;
    if (std::fabs(rem) < kEndTol) return false;
    double inc = 0.0;
    const bool bMore = IPO_nMoveByStep(rem, c.tPath.dFeedPerPeriodOvr, inc) != 0;
    c.tMot.daInc[m_nAxis] = inc;
    if (!IPO_nOvertravelFilter(c.tMot.daInc, false, true, false)) {
        // IPO_nMoveByStep has already taken the step out of the rest, so a refused step is put
        // back and tried again in the next period.
        rem += inc;
        return true;
    }
    if (bMore) return true;
    c.tPath.nInPosWaitTime = 0;
    for (double& d : c.tPath.daLastMotion)
        d = 0.0;
    return false;
}

// More than a query: a failed check raises the alarm, sets the PLC bit and disarms the signal.
// Mode 0 asks whether the actual position lies in the window, mode 1 whether the far limit in the
// direction of travel is still ahead, mode 2 whether a measurement was made. An invalid axis fails
// in every mode.
bool IPO_COffsetMeasure::IPO_bCheckWindow(int nMode) {
    IPO_TContext& c = *m_pCtx;
    if (IPO_bAxis(m_nAxis)) {
        const double p = c.pWork->tPos.daActualPos[m_nAxis];
        switch (nMode) {
        case 0:
            if (p >= m_dLower && p <= m_dUpper) return true;
            break;
        case 2:
            if (m_nMeasured) return true;
            break;
        case 1:
            if (m_nMeasured || (m_dDir > 0.0 && p <= m_dUpper) || (m_dDir < 0.0 && p >= m_dLower))
                return true;
            break;
        default:
            break;
        }
    }
    IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, 0);
    IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwAlarm, kMeasureBit, kMeasureBit, 1);
    IPO_nSkipSignal(kSkipDisarm, true);
    return false;
}

// Called once the axes are in position after a good measurement. The unused part of the move is
// dropped and the commanded position is taken over from the second commanded position.
void IPO_COffsetMeasure::IPO_vDropOvertravel(int nAxis) {
    if (!IPO_bAxis(nAxis)) return;
    IPO_TContext& c = *m_pCtx;
    c.tMot.daRemain[nAxis] = 0.0;
    c.tMot.daCmdPos[nAxis] = c.tMot.daCmdPos2[nAxis];
}
