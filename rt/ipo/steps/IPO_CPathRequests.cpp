/*
 * Advances several small state machines that turn PLC bits into changes of the path state, spread
 * over cycles because they wait for a block to end or for axes to settle. An interruption must be
 * complete before vReturn acts, and the return then clears the states of both. Retrace and
 * coupling changes stop and restart the path through the shared request flags in tOp, with a
 * negative naBlockState[0] as the sign that the block has ended. The limit inputs are handled
 * ahead of the reset and alarm-stop tests, so they work in those phases too; the other requests do
 * not.
 */
#include "IPO_CPathRequests.h"

#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

namespace {

using namespace IPO_Path;
using IPO_Sig::kSigBit;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kNone = IPO_Ctx::kNone;
// PLC-to-NC words.
constexpr int kG32LimitPos = 32;
constexpr int kG33LimitNeg = 33;
constexpr int kG39 = 39;
constexpr int kRetraceBit = 8;
constexpr int kG79 = 79;
constexpr int kInterruptBit = 16;
constexpr int kReturnBit = 17;
constexpr int kG103Coupling = 103;
// NC-to-PLC words.
constexpr int kF8 = 8;
constexpr int kAutoRunBit = 2; // automatic operation running
constexpr int kF30 = 30;
constexpr int kF30Retrace = 8;
constexpr int kF64 = 64;
constexpr int kF64Interrupted = 8, kF64Waiting = 9, kF64Returning = 10;
constexpr int kF840 = 840;
constexpr int kLockReleasedBit = 11;
constexpr int kF950 = 950;
constexpr int kRetraceRunBit = 10, kRetraceLimitBit = 11;
// Block kinds a retrace may run on: positioning, linear, circular, auxiliary, the two of 8 and 9.
bool bRetraceKind(int k) {
    return (k >= 0 && k <= 3) || k == 8 || k == 9;
}
constexpr int kCouplingOff = 0; // coupling mode: the axis runs on its own

} // namespace

// The context has to be usable already, because the reset writes its motion data and F signals.
IPO_CPathRequests::IPO_CPathRequests(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx) {
    IPO_vReset();
}

void IPO_CPathRequests::IPO_vReset() {
    IPO_TContext& c = *m_pCtx;
    IPO_vResetBase();
    for (int& m : m_naLockMem)
        m = 0;
    // Starting at 1 makes a request bit that is already on fall and rise again before it counts.
    m_nIntEdge = m_nRetEdge = 1;
    m_nIntState = m_nRetState = 0;
    c.tMot.nInterrupted = c.tMot.nReturning = 0;
    for (int b : {kF64Interrupted, kF64Waiting, kF64Returning})
        IPO_nSetFSignal(m_pCtx, kSigBit, kF64, b, b, 0);
    c.tMot.nRetraceDir = 0;
    m_nRetrace = m_nForward = m_nRetraceMode = m_nForwardPending = 0;
    m_nCoupling = 0;
    // With the bit off, the next retrace cycle sees a fall, but m_nRetraceMode is 0 by then, so no
    // forward run starts.
    m_nPrevRetrace = 1;
}

bool IPO_CPathRequests::bAutoRunning() const {
    return IPO_nGetFSignal(m_pCtx, kSigBit, kF8, kAutoRunBit, kAutoRunBit) != 0;
}
bool IPO_CPathRequests::bManual() const {
    return m_pCtx->tMot.nManualMotion != 0;
}
bool IPO_CPathRequests::bAllInPos() {
    return IPO_nInPosWaitAxes(false, IPO_Base::kKeep) != 0;
}

void IPO_CPathRequests::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    // An out-of-range channel falls back to path 0, which keeps the index within the status area.
    // The states are stored ahead of the early returns, so they are also published during
    // start-up, reset and alarm stop; they are the ones the previous cycle left.
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    double* s = &MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nAliveStatus(nPath));
    MAP_Atomic::vStore(s[kStInterrupt], m_nIntState);
    MAP_Atomic::vStore(s[kStReturn], m_nRetState);
    MAP_Atomic::vStore(s[kStLockHold], m_nLockHold);
    MAP_Atomic::vStore(s[kStRetraceMode], m_nRetraceMode);
    MAP_Atomic::vStore(s[kStForwardPending], m_nForwardPending);
    if (c.tMot.nStartUp) return;
    vLimitInputs();
    if (c.tMot.nResetActive) {
        if (c.tMot.nResetInProgress) IPO_vReset();
        return;
    }
    if (c.tMot.nAlarmStop) return;
    vInterrupt();
    vReturn();
    // With nSubPhase set, a new lock waits until the axes are in position; otherwise the lock
    // inputs are copied at once.
    if (c.tMot.nSubPhase)
        vMachineLockHeld();
    else
        vMachineLock();
    vRetrace();
    vCouplingModes();
}

void IPO_CPathRequests::vLimitInputs() {
    IPO_TContext& c = *m_pCtx;
    const std::uint32_t ulPos = IPO_ulGetGWord(m_pCtx, kG32LimitPos);
    const std::uint32_t ulNeg = IPO_ulGetGWord(m_pCtx, kG33LimitNeg);
    for (int a = 0; a < kAxes; ++a) {
        const int nPos = IPO_bWordBit(ulPos, a) ? 1 : 0;
        const int nNeg = IPO_bWordBit(ulNeg, a) ? 1 : 0;
        if (nPos)
            c.tOp.naOvertravelPos[a] = 1;
        else if (nNeg)
            c.tOp.naOvertravelNeg[a] = 1;
        // A rising edge starts a sequence over two cycles, and an edge during the sequence does
        // not restart it. The first cycle writes the servo words, and raises the alarm if
        // automatic operation runs without manual motion.
        if (((nPos && !m_naPrevPos[a]) || (nNeg && !m_naPrevNeg[a])) && m_naLimit[a] == 0) m_naLimit[a] = 1;
        m_naPrevPos[a] = nPos;
        m_naPrevNeg[a] = nNeg;
        if (m_naLimit[a] == 1) {
            if (!bManual() && bAutoRunning()) IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, a);
            IPO_vServoOnWords(a, false, true, false);
            m_naLimit[a] = 2;
        } else if (m_naLimit[a] == 2) {
            // One cycle later the command takes over the actual position, which drops the
            // remaining difference: command 100.00 with actual 99.95 becomes 99.95.
            c.tMot.daCmdPos[a] = c.pWork->tPos.daActualPos[a];
            m_naLimit[a] = 0;
        }
    }
}

// Only reports: unlike vMachineLock it leaves m_naLockMem alone, and one released axis is enough
// here even while another is still locked.
void IPO_CPathRequests::vLockAlarm() {
    const IPO_TContext& c = *m_pCtx;
    bool bOn = false;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        if (c.tOp.naMachineLock[a]) continue;
        if (m_naLockMem[a] && bAutoRunning()) bOn = true;
    }
    IPO_nSetFSignal(m_pCtx, kSigBit, kF840, kLockReleasedBit, kLockReleasedBit, bOn ? 1 : 0);
}

// m_naLockMem remembers that an axis was locked until automatic operation ends. If an axis is
// locked and then released while running, its memory stays 1 and the signal comes on; the first
// call after the operation has ended clears both. An axis that is still locked keeps the signal
// off.
void IPO_CPathRequests::vMachineLock() {
    IPO_TContext& c = *m_pCtx;
    bool bReleased = false, bLocked = false;
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        c.tMot.naMachineLockOn[a] = c.tOp.naMachineLock[a];
        if (c.tOp.naMachineLock[a]) {
            m_naLockMem[a] = 1;
            bLocked = true;
        } else if (m_naLockMem[a] && bAutoRunning()) {
            bReleased = true; // the lock was let go during the operation
        } else {
            m_naLockMem[a] = 0;
        }
    }
    IPO_nSetFSignal(m_pCtx, kSigBit, kF840, kLockReleasedBit, kLockReleasedBit,
                    bReleased && !bLocked ? 1 : 0);
}

void IPO_CPathRequests::vMachineLockHeld() {
    IPO_TContext& c = *m_pCtx;
    // Only a lock that is not yet remembered starts the sequence. A release alone does not; it is
    // copied when step 3 next runs. The switch follows directly, so step 1 runs in this same
    // cycle.
    if (m_nLockHold == 0) {
        for (int a = 0; a < kAxes; ++a)
            if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse && c.tOp.naMachineLock[a] && !m_naLockMem[a])
                m_nLockHold = 1;
    }
    switch (m_nLockHold) {
    case 1:
        // The same flag makes IPO_CPlcMoveAxes skip its axes and sends a running oscillation to
        // its start point, so step 3 has to take it back.
        c.tMot.nResetPending = 1;
        m_nLockHold = 2;
        break;
    case 2:
        if (bAllInPos()) m_nLockHold = 3;
        break;
    case 3:
        // All used axes are switched in one cycle, after the wait for position, so none changes
        // its lock state while the path is still settling.
        for (int a = 0; a < kAxes; ++a)
            if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse) {
                m_naLockMem[a] = c.tOp.naMachineLock[a];
                c.tMot.naMachineLockOn[a] = c.tOp.naMachineLock[a];
            }
        c.tMot.nResetPending = 0;
        m_nLockHold = 0;
        break;
    default:
        break;
    }
    vLockAlarm();
}

void IPO_CPathRequests::vInterrupt() {
    IPO_TContext& c = *m_pCtx;
    if (bManual()) return;
    if (!bAutoRunning()) {
        // Held at 1 outside automatic operation, so a bit that is already on when the operation
        // starts does not interrupt it.
        m_nIntEdge = 1;
        return;
    }
    const int nReq = IPO_nGetGSignal(m_pCtx, kSigBit, kG79, kInterruptBit, kInterruptBit);
    if (nReq && !m_nIntEdge && m_nIntState == 0) {
        // The hold is requested once, on the edge. After that the steps wait for the block to end
        // and then for the axes to settle before the PLC is told.
        c.tOp.nFeedHoldReq = 1;
        m_nIntState = 1;
    }
    m_nIntEdge = nReq;
    switch (m_nIntState) {
    case 1:
        if (c.tMot.naBlockState[0] < 0) m_nIntState = 2;
        break;
    case 2:
        if (bAllInPos()) {
            m_nIntState = 3;
            IPO_nSetFSignal(m_pCtx, kSigBit, kF64, kF64Interrupted, kF64Interrupted, 1);
            IPO_nSetFSignal(m_pCtx, kSigBit, kF64, kF64Waiting, kF64Waiting, 1);
        }
        break;
    case 3:
        // First set one cycle after the signals and then again each cycle. vReturn must therefore
        // clear m_nIntState along with the flag, or this line would set it again.
        c.tMot.nInterrupted = 1;
        break;
    default:
        break;
    }
}

void IPO_CPathRequests::vReturn() {
    IPO_TContext& c = *m_pCtx;
    if (!c.tMot.nInterrupted || bManual()) return;
    const int nReq = IPO_nGetGSignal(m_pCtx, kSigBit, kG79, kReturnBit, kReturnBit);
    if (nReq && !m_nRetEdge && m_nRetState == 0) m_nRetState = 1;
    m_nRetEdge = nReq;
    // State 1 is worked off in the cycle of the edge. nReturnDone is looked at from the next cycle
    // on, because state 2 belongs to the other branch.
    if (m_nRetState == 1) {
        c.tMot.nReturning = 1;
        IPO_nSetFSignal(m_pCtx, kSigBit, kF64, kF64Waiting, kF64Waiting, 0);
        IPO_nSetFSignal(m_pCtx, kSigBit, kF64, kF64Returning, kF64Returning, 1);
        m_nRetState = 2;
    } else if (m_nRetState == 2 && c.tMot.nReturnDone) {
        c.tMot.nInterrupted = c.tMot.nReturning = 0;
        m_nIntState = m_nRetState = 0;
        IPO_nSetFSignal(m_pCtx, kSigBit, kF64, kF64Interrupted, kF64Interrupted, 0);
        IPO_nSetFSignal(m_pCtx, kSigBit, kF64, kF64Returning, kF64Returning, 0);
    }
}

// Two sequences of the same shape: m_nRetrace turns the path backwards, m_nForward turns it
// forward again. Step 1 asks for a block stop until the block has ended, step 2 waits for a cycle
// start, and step 3 issues its own start with the new direction. If the bit flips back during step
// 2, the sequence is dropped and the mode stays as it was.
void IPO_CPathRequests::vRetrace() {
    IPO_TContext& c = *m_pCtx;
    if (!bAutoRunning()) return;
    const int d = IPO_nGetGSignal(m_pCtx, kSigBit, kG39, kRetraceBit, kRetraceBit);
    // The previous value is kept only while automatic operation runs, so a change made in between
    // shows up as an edge in the first running cycle.
    const bool bRise = d && !m_nPrevRetrace, bFall = !d && m_nPrevRetrace;
    m_nPrevRetrace = d;
    const bool bIdle = m_nRetrace == 0 && m_nForward == 0 && m_nForwardPending == 0;
    if (bRise && bIdle && !bManual() && c.pCurRec != nullptr && bRetraceKind(c.tMot.nBlockKind) &&
        c.pCurRec->uc782 == 0)
        m_nRetrace = 1;
    switch (m_nRetrace) {
    case 1:
        c.tOp.nBlockStopReq = 1;
        if (c.tMot.naBlockState[0] < 0) m_nRetrace = 2;
        break;
    case 2:
        c.tOp.nBlockStopReq = 0;
        if (!d) {
            m_nRetrace = 0;
        } else if (c.tOp.nCycleStartReq) {
            // The reset and the new start lie one cycle apart: the mode and direction are set
            // together with the start request, after the reset has been made.
            IPO_vModeChangeReset();
            m_nRetrace = 3;
        }
        break;
    case 3:
        if (d) {
            c.tOp.nCycleStartReq = 1;
            m_nRetraceMode = kBackwards;
            c.tMot.nRetraceDir = kBackwards;
            m_nRetrace = 0;
        }
        break;
    default:
        break;
    }
    vRetraceLimit();
    // Any mode above 0 qualifies, including the kForwards that vRetraceLimit may have set just
    // before.
    if (bFall && m_nForward == 0 && !m_nForwardPending && m_nRetraceMode > 0 && !bManual()) m_nForward = 1;
    switch (m_nForward) {
    case 1:
        c.tOp.nBlockStopReq = 1;
        if (c.tMot.naBlockState[0] < 0) m_nForward = 2;
        break;
    case 2:
        c.tOp.nBlockStopReq = 0;
        if (d) {
            m_nForward = 0;
        } else if (c.tOp.nCycleStartReq) {
            IPO_vModeChangeReset();
            m_nForward = 3;
        }
        break;
    case 3:
        if (!d) {
            c.tOp.nCycleStartReq = 1;
            m_nRetraceMode = kForwards;
            // Until vForwardDone clears this, neither a new retrace nor a second forward sequence
            // can begin.
            m_nForwardPending = 1;
            c.tMot.nRetraceDir = kForwards;
            m_nForward = 0;
        }
        break;
    default:
        break;
    }
    vForwardDone();
    if (c.tMot.nRetraceExhausted) {
        IPO_nSetFSignal(m_pCtx, kSigBit, kF30, kF30Retrace, kF30Retrace, 1);
        IPO_nSetFSignal(m_pCtx, kSigBit, kF950, kRetraceLimitBit, kRetraceLimitBit, 1);
        IPO_nSetFSignal(m_pCtx, kSigBit, kF950, kRetraceRunBit, kRetraceRunBit, 0);
    } else {
        IPO_nSetFSignal(m_pCtx, kSigBit, kF950, kRetraceLimitBit, kRetraceLimitBit, 0);
        // In backwards mode with both sequences at 0, bOff is false and the signals are on; they
        // go off at forward step 2. At retrace steps 2 and 3 they are on before the mode has
        // changed.
        const bool bOff = (m_nRetrace == 0 || m_nRetrace == 1) &&
                          (m_nRetraceMode != kBackwards || m_nForward == 2 || m_nForward == 3);
        IPO_nSetFSignal(m_pCtx, kSigBit, kF30, kF30Retrace, kF30Retrace, bOff ? 0 : 1);
        IPO_nSetFSignal(m_pCtx, kSigBit, kF950, kRetraceRunBit, kRetraceRunBit, bOff ? 0 : 1);
    }
}

void IPO_CPathRequests::vRetraceLimit() {
    IPO_TContext& c = *m_pCtx;
    auto settled = [](int s) { return s == 1 || s == -1; };
    // Acts once the recorded path is used up and both leading block states are 1 or -1. Leaving
    // kBackwards makes the first test fail from then on, so the reset is not repeated.
    if (m_nRetraceMode == kBackwards && c.tMot.nRetraceExhausted && settled(c.tMot.naBlockState[0]) &&
        settled(c.tMot.naBlockState[1])) {
        IPO_vModeChangeReset();
        m_nRetraceMode = kForwards;
    }
}

void IPO_CPathRequests::vForwardDone() {
    IPO_TContext& c = *m_pCtx;
    if (m_nForwardPending && c.tMot.nRetraceForward) {
        c.tMot.nRetraceDir = 0;
        m_nForwardPending = 0;
        m_nRetraceMode = kNoRetrace;
    }
}

void IPO_CPathRequests::vCouplingModes() {
    IPO_TContext& c = *m_pCtx;
    bool bDiffers = false;
    for (int a = 0; a < kAxes; ++a) {
        const int m = c.tCfg.naMasterAxis[a];
        if (c.tCfg.naAxisSlot[a] == kNone || m == kNone) continue;
        const int nA = IPO_nGetGSignal(m_pCtx, kSigBit, kG103Coupling, a, a);
        const int nM = IPO_nGetGSignal(m_pCtx, kSigBit, kG103Coupling, m, m);
        // With axis 2 coupled to master 0, bits 2 and 0 both on give 1, bit 2 alone gives 2, and
        // bit 0 alone gives 0. This is worked out anew each cycle, so the bits at the time of the
        // switch count, not those that triggered it.
        m_naCouplingReq[a] = nA && nM ? 1 : (nA ? 2 : kCouplingOff);
        if (m_naCouplingReq[a] != c.tMot.naCouplingMode[a]) bDiffers = true;
    }
    if (m_nCoupling == 0 && bDiffers) {
        const bool bEnded = c.tMot.naBlockState[0] < 0;
        // If the block has already ended, the switch is made in this same cycle without a cycle
        // start. Otherwise a feed hold stops the path first and the switch requests the start
        // again.
        m_nCoupling = bEnded ? 2 : 1;
        m_nCouplingBlockEnded = bEnded ? 1 : 0;
    }
    if (m_nCoupling == 1) {
        c.tOp.nFeedHoldReq = 1;
        if (c.tMot.naBlockState[0] < 0) m_nCoupling = 2;
    } else if (m_nCoupling == 2) {
        if (!m_nCouplingBlockEnded) c.tOp.nCycleStartReq = 1;
        for (int a = 0; a < kAxes; ++a)
            if (c.tCfg.naAxisSlot[a] != kNone && c.tCfg.naMasterAxis[a] != kNone)
                c.tMot.naCouplingMode[a] = m_naCouplingReq[a];
        m_nCoupling = 0;
    }
}
