/*
 * Runs the motion of one channel each interpolation period: it decides on mode changes, executes
 * path or manual motion, and carries out resets. The mode logic posts a change kind, the path
 * cycle brings the blocks to a suitable end and raises a ready flag, and a later period then
 * switches the mode. Within a path cycle, start, hold and stop requests are handled first, then a
 * new record is fetched once both parts of the block have ended, and finally a look-ahead or a
 * block generator runs. The reset module is a separate state machine that works with the others
 * through flags in the shared context and waits for acknowledgements from the axes and the ring
 * writers.
 */
#include "IPO_CMotion.h"
#include "IPO_Numeric.h"

#include "IPO_CLookAhead.h"
#include "IPO_CPointLookAhead.h"
#include "IPO_CSegmentLookAhead.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using namespace IPO_Motion;
using IPO_Gen::kAuxPart;
using IPO_Gen::kMotionPart;
using IPO_Sig::kSigBit;
using IPO_Sig::kSigField;
namespace RI = PG_RingIndex;
constexpr int kAxes = IPO_Ctx::kAxes;

constexpr std::size_t kbEndOfInput = 872; // int: in MDI the channel ends after this record
// As in the reader, 12268 is subtracted to get the dKind2 index: 12948 becomes 680.
constexpr int kK2PathSelector = 12948 - 12268;
constexpr int kSelectPoint = 0, kSelectSegment = 1; // S[12948]: the point and the segment look-ahead
constexpr int kK2CssSlot = 15627 - 12268;
constexpr int kK2SpindleMax = 15628 - 12268;
constexpr int kK2SpindleMin = 15629 - 12268;
constexpr int kdWorkPos = 70351; // + 2000 x channel + axis
constexpr int kStatusResetState = 72041;

bool bPathMode(int m) {
    return m == kAuto || m == kMdi || m == kDnc || m == kEdit;
}

bool bManualMode(int m) {
    return m == kZrn || m == kJog || m == kMpg || m == kStep || m == kJogMpg;
}

// Both values count as finished for fetching the next block. A mode change at a stop point is
// stricter and accepts only the second.
bool bEnded(int s) {
    return s == IPO_Gen::kStateDone || s == IPO_Gen::kStateStopPoint;
}

// The program's end codes: M02 and M30 end automatic operation once their record is done.
constexpr int kMProgramEnd = 2, kMProgramEndRewind = 30;

bool bProgramEndRecord(const PG_TAutoFIFO& rec) {
    // The count is limited to the array size, so a larger value in the record cannot lead the loop
    // past the end.
    const int n = std::min<int>(rec.ucMCnt, PG_TAutoFIFO::kMCodes);
    for (int k = 0; k < n; ++k)
        if (rec.naMCode[k] == kMProgramEnd || rec.naMCode[k] == kMProgramEndRewind) return true;
    return false;
}

int f(const IPO_TContext* c, int w, int b) {
    return IPO_nGetFSignal(c, kSigBit, w, b, b);
}

void setF(const IPO_TContext* c, int w, int b, int v) {
    IPO_nSetFSignal(c, kSigBit, w, b, b, v);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Path container

IPO_CPathMotion::IPO_CPathMotion(IPO_TContext* pCtx) : IPO_CBlockReader(pCtx) {
    m_pPositioning = std::make_unique<IPO_CPositioning>(pCtx);
    m_pLinear = std::make_unique<IPO_CLinear>(pCtx);
    m_pAux = std::make_unique<IPO_CAuxFunc>(pCtx);
    m_pPointLook = std::make_unique<IPO_CPointLookAhead>(pCtx);
    m_pPointLook->IPO_vReadRetainLimit();
    m_pCircular = std::make_unique<IPO_CCircular>(pCtx);
    m_pDwell = std::make_unique<IPO_CDwell>(pCtx);
    m_pSkip = std::make_unique<IPO_CSkip>(pCtx);
    m_pMeasure = std::make_unique<IPO_COffsetMeasure>(pCtx);
    m_pPostStep = std::make_unique<IPO_CJogWheel>(pCtx);
    m_pPunch = std::make_unique<IPO_CPunch>(pCtx);
    m_pCylindrical = std::make_unique<IPO_CCylindrical>(pCtx);
    m_pPolar = std::make_unique<IPO_CPolar>(pCtx);
    m_pThread = std::make_unique<IPO_CThread>(pCtx);
    m_pRigidTap = std::make_unique<IPO_CRigidTap>(pCtx);
    m_pTapApproach = std::make_unique<IPO_CTapApproach>(pCtx);
    m_pPending = std::make_unique<IPO_CPendingGenerator>(pCtx);
    m_pSegLook = std::make_unique<IPO_CSegmentLookAhead>(pCtx);
    m_pSegLook->IPO_vReadRetainLimit();
    m_pLookAhead = std::make_unique<IPO_CLookAhead>(pCtx);
    m_pLookAhead->IPO_vReset(false);
    m_pLookAhead->IPO_vReadRetainLimit();
    // The parameters are in the map before the interpolator starts; the start-up reloads them.
    IPO_vReadRetainLimit();
    vInit();
}

// Defaulted here, where the look-ahead headers are included, because deleting through a unique_ptr
// needs the complete types.
IPO_CPathMotion::~IPO_CPathMotion() = default;

// Leaves both parts ended and marked as new, so the first cycle start can fetch at once. The
// current record is zeroed so that an old program end or end-of-input flag in it cannot act again.
void IPO_CPathMotion::vInit() {
    IPO_TContext& c = *m_pCtx;
    IPO_vReaderReset();
    c.tMot.naBlockState[kMotionPart] = c.tMot.naBlockState[kAuxPart] = IPO_Gen::kStateStopPoint;
    c.tPath.nRunning = c.tPath.nAuxRunning = 0;
    c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 1;
    for (PG_TAFQue* q : {c.pAutoQue, c.pMdiQue})
        if (q != nullptr) RI::vStore(q->ucStartRequest, 0);
    IPO_nSetFSignal(m_pCtx, kSigField, kFwAuto, 0, 2, 0);
    std::memset(c.pCurRec, 0, sizeof(PG_TAutoFIFO));
}

// The path keeps ownership of the returned object. A null result means the kind has no motion of
// its own, and vDispatch then ends the motion part itself.
IPO_CGenerator* IPO_CPathMotion::pGenerator(int nKind) {
    switch (nKind) {
    case PG_BK_POSITIONING:
        return m_pPositioning.get();
    case PG_BK_LINEAR:
        return m_pLinear.get();
    case PG_BK_CIRCULAR:
        return m_pCircular.get();
    case PG_BK_DWELL:
        return m_pDwell.get();
    case PG_BK_SKIP:
        return m_pSkip.get();
    case PG_BK_MEASURE:
        return m_pMeasure.get();
    case PG_BK_THREAD:
        return m_pThread.get();
    case PG_BK_RIGID_TAP:
        return m_pRigidTap.get();
    case PG_BK_RIGID_APPR:
        return m_pTapApproach.get();
    case PG_BK_PUNCH:
        return m_pPunch.get();
    case PG_BK_CYLINDRICAL:
        return m_pCylindrical.get();
    case PG_BK_POLAR:
        return m_pPolar.get();
    default:
        return nullptr;
    }
}

// With bFull false the ring counters and block states are kept. The MDI abort relies on this: it
// resets its own ring's counts and leaves those of an interrupted AUTO program alone.
void IPO_CPathMotion::IPO_vResetGenerators(bool bFull) {
    IPO_TContext& c = *m_pCtx;
    if (bFull) vInit();
    m_pAux->IPO_vReset();
    m_pPositioning->IPO_vReset();
    m_pLinear->IPO_vReset();
    m_pCircular->IPO_vReset();
    m_pDwell->IPO_vReset();
    m_pSkip->IPO_vReset();
    m_pMeasure->IPO_vReset();
    m_pThread->IPO_vReset();
    m_pRigidTap->IPO_vReset();
    m_pTapApproach->IPO_vReset();
    m_pPending->IPO_vReset();
    m_pPostStep->IPO_vResetInterrupt();
    m_pPunch->IPO_vReset();
    m_pCylindrical->IPO_vReset();
    m_pPolar->IPO_vReset();
    // The look-ahead paths stop with the generators: a path one held is never resumed after the reset.
    m_pPointLook->IPO_vReset();
    m_pSegLook->IPO_vReset();
    m_pLookAhead->IPO_vReset(false);
    c.tPath.nLookAheadAB = c.tPath.nLookAheadC = 0;
    c.tPath.nPathSelector = 0;
}

// Runs as a handshake over several periods. While the ring writer has not signalled the reset as
// seen, the abort request is raised and false is returned; once it has, the request is withdrawn,
// the record is cleared and true is returned. Calling it repeatedly is therefore expected. Without
// an MDI ring there is nothing to wait for.
bool IPO_CPathMotion::IPO_bAbortMdi() {
    IPO_TContext& c = *m_pCtx;
    c.tPath.naSkipCount[1] = 0;
    c.tPath.naRetained[1] = 0;
    c.tMot.naBlockState[kAuxPart] = c.tMot.naBlockState[kMotionPart] = IPO_Gen::kStateStopPoint;
    c.tPath.nRunning = c.tPath.nAuxRunning = 0;
    c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 1;
    c.tMot.nRetraceExhausted = c.tMot.nRetraceForward = 0;
    // Bit 2 stays on while the AUTO ring has a start request, because the program that MDI
    // interrupted is still in automatic operation.
    if (c.pAutoQue == nullptr || !RI::ucLoad(c.pAutoQue->ucStartRequest)) setF(m_pCtx, kFwAuto, 2, 0);
    setF(m_pCtx, kFwAuto, 0, 0);
    c.tPath.nFirstFetch = c.tPath.nNoBlock = 1;
    vMotionEnd(kEndAborted);
    PG_TAFQue* q = c.pMdiQue;
    if (q == nullptr) return true;
    if (RI::ucLoad(q->ucResetSeen)) {
        RI::vStore(q->ucWriterAbort, 0);
        std::memset(c.pCurRec, 0, sizeof(PG_TAutoFIFO));
        return true;
    }
    RI::vStore(q->ucStartRequest, 0);
    RI::vStore(q->ucWriterAbort, 1);
    return false;
}

// Raises the ready flag for a waiting mode change: for kAtStopPoint both parts must be at the stop
// point, for kAfterHold a negative motion state is enough. The path cycle ignores the return
// value; the flag is what vModeChange reads in the next period.
bool IPO_CPathMotion::bModeChangeAtBlockEnd() {
    IPO_TContext& c = *m_pCtx;
    const int s0 = c.tMot.naBlockState[kMotionPart], s1 = c.tMot.naBlockState[kAuxPart];
    if (c.tPath.nModeChangeKind == kAtStopPoint) {
        if (s0 == IPO_Gen::kStateStopPoint && s1 == IPO_Gen::kStateStopPoint) {
            c.tPath.nReadyForChange = 1;
            return true;
        }
    } else if (c.tPath.nModeChangeKind == kAfterHold) {
        if (s0 < 0) {
            c.tPath.nReadyForChange = 1;
            return true;
        }
    } else {
        return false;
    }
    // Without a block no generator runs that could bring the states to an end, so they are set
    // here. Otherwise the mode change could wait forever.
    if (c.tPath.nNoBlock) c.tMot.naBlockState[kMotionPart] = c.tMot.naBlockState[kAuxPart] = -1;
    return false;
}

// The order of the steps is part of the behaviour: a mode change or abort is settled first, then
// cycle start, hold and block stop adjust the running flags, and only then may a record be fetched
// and executed in the same period.
void IPO_CPathMotion::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    auto& p = c.tPath;
    if (c.tMot.nStartUp) {
        IPO_vReadRetainLimit();
        m_pPointLook->IPO_vReadRetainLimit();
        m_pSegLook->IPO_vReadRetainLimit();
        m_pLookAhead->IPO_vReadRetainLimit();
        m_pAux->IPO_vLoadParam();
        m_pAux->IPO_vStartup();
        m_pPunch->IPO_vLoadParam();
        return;
    }
    // As long as the reset is active no motion is produced. The generators are reset in every
    // period until the acknowledgements have arrived, after which the path just waits.
    if (c.tMot.nResetActive) {
        if (c.tMot.nResetInProgress) IPO_vResetGenerators(true);
        return;
    }
    if (p.nModeChangeKind == kAbortMdi) {
        IPO_vResetGenerators(false);
        if (IPO_bAbortMdi()) p.nReadyForChange = 1;
    } else {
        bModeChangeAtBlockEnd();
    }
    // The current copy keeps the last record after the ring ran empty, until the abort clears it.
    if (c.tOp.nActMode == kMdi && c.pCurRec->rnAt(kbEndOfInput) != 0 &&
        IPO_nInPosWaitAxes(false, IPO_Base::kClear) && std::abs(c.tMot.naBlockState[kMotionPart]) == 1 &&
        std::abs(c.tMot.naBlockState[kAuxPart]) == 1) {
        IPO_vResetGenerators(false);
        IPO_bAbortMdi();
    }
    PG_TAFQue* q = c.tOp.nActMode == kMdi ? c.pMdiQue : c.pAutoQue;
    // A cycle start sets bits 2 and 0 and clears bit 1. A completed hold does the opposite with
    // bits 1 and 0 and leaves bit 2 on, so the program still counts as active.
    if (c.tOp.nCycleStartReq && !c.tMot.nInterruptLatch) {
        p.nRunning = p.nAuxRunning = 1;
        c.tMot.nStatusCode = kStCycleStart;
        if (q != nullptr) RI::vStore(q->ucStartRequest, 1);
        setF(m_pCtx, kFwAuto, 2, 1);
        setF(m_pCtx, kFwAuto, 1, 0);
        setF(m_pCtx, kFwAuto, 0, 1);
    }
    // The request is only latched here. The hold completes below when the motion state has turned
    // negative, which may take several periods.
    if (c.tOp.nFeedHoldReq || p.nModeChangeKind >= kAfterHold) {
        p.nHoldLatch = 1;
        c.tMot.nStatusCode = kStHold;
    }
    if (p.nHoldLatch == 1 && c.tMot.naBlockState[kMotionPart] < 0) {
        p.nRunning = 0;
        p.nHoldLatch = 0;
        c.tMot.nStatusCode = kStHoldEnded;
        if (f(m_pCtx, kFwAuto, 2)) {
            setF(m_pCtx, kFwAuto, 1, 1);
            setF(m_pCtx, kFwAuto, 0, 0);
        }
    }
    if (c.tOp.nBlockStopReq || p.nModeChangeKind == kAtStopPoint) {
        p.nStopLatch = 1;
        c.tMot.nStatusCode = kStStop;
        // A cycle start in the same period wins over the block stop, and a pending hold has to
        // finish first.
        if (!c.tOp.nCycleStartReq && !p.nHoldLatch) {
            // The motion part stops first and the auxiliary part only after it. When both have
            // stopped, the latch is cleared and the next fetch counts as a first fetch.
            if (c.tMot.naBlockState[kMotionPart] == -1) p.nRunning = 0;
            if (!p.nRunning && c.tMot.naBlockState[kAuxPart] == -1) p.nAuxRunning = 0;
            if (!p.nRunning && !p.nAuxRunning && c.tMot.naBlockState[kMotionPart] == -1 &&
                c.tMot.naBlockState[kAuxPart] == -1) {
                p.nStopLatch = 0;
                c.tMot.nStatusCode = kStStopEnded;
                p.nFirstFetch = 1;
                if (f(m_pCtx, kFwAuto, 2)) {
                    setF(m_pCtx, kFwAuto, 1, 0);
                    setF(m_pCtx, kFwAuto, 0, 0);
                }
            }
        }
    } else {
        p.nStopLatch = 0;
    }
    if (!p.nLookAheadAB && !p.nLookAheadC && p.nRunning && p.nAuxRunning &&
        bEnded(c.tMot.naBlockState[kMotionPart]) && bEnded(c.tMot.naBlockState[kAuxPart])) {
        p.naNewBlock[kMotionPart] = p.naNewBlock[kAuxPart] = 1;
        // Must come before the fetch. An empty ring makes the fetch write ended states and clear
        // the new-block flags; setting them afterwards would leave a block marked as running that
        // does not exist.
        c.tMot.naBlockState[kMotionPart] = c.tMot.naBlockState[kAuxPart] = IPO_Gen::kStateRunning;
        IPO_vFetch();
    }
    // The program's end in the automatic modes: the record of M02/M30 has done both parts, the fetch found
    // nothing after it and every axis is in position (the fetch has just reported the end of motion):
    // automatic operation ends (F8 bits 2, 1, 0), as a block stop ends it, and the current copy is cleared
    // so that the next cycle start begins afresh.
    if ((c.tOp.nActMode == kAuto || c.tOp.nActMode == kDnc) && f(m_pCtx, kFwAuto, 2) && p.nNoBlock &&
        bProgramEndRecord(*c.pCurRec) && bEnded(c.tMot.naBlockState[kMotionPart]) &&
        bEnded(c.tMot.naBlockState[kAuxPart]) && IPO_nInPosWaitAxes(false, IPO_Base::kClear)) {
        p.nRunning = p.nAuxRunning = 0;
        p.nFirstFetch = 1;
        p.nSourceMode = IPO_Ctx::kNoSourceMode;
        IPO_nSetFSignal(m_pCtx, kSigField, kFwAuto, 0, 2, 0);
        std::memset(c.pCurRec, 0, sizeof(PG_TAutoFIFO));
    }
    // Not read again while a path is held under nLookAheadAB, because vRunPath uses the selector
    // to find the object that holds it. A parameter change takes effect once that path has ended.
    if (!p.nLookAheadAB) p.nPathSelector = IPO_nRound(c.dKind2(kK2PathSelector));
    const int nPath = IPO_nSelectPath();
    if (nPath == 0)
        vDispatch();
    else
        vRunPath(nPath);
    c.tMot.nLookAheadRun = p.nLookAheadAB || p.nLookAheadC ? 1 : 0;
}

// Returns 0 for normal dispatch, 1 for the point or segment look-ahead and 2 for the look-ahead
// feed control. A path that is already held keeps its claim. A new one can start only at a block
// boundary, where both parts are still marked new.
int IPO_CPathMotion::IPO_nSelectPath() {
    IPO_TContext& c = *m_pCtx;
    auto& p = c.tPath;
    if (!p.nRunning || !p.nAuxRunning) return 0;
    if (p.nLookAheadAB) return 1;
    if (p.nLookAheadC) return 2;
    if (p.naNewBlock[kMotionPart] != 1 || p.naNewBlock[kAuxPart] != 1) return 0;
    // The selected object first (0 the point look-ahead, 1 the segment look-ahead), then the look-ahead
    // feed control.
    if (p.nPathSelector == kSelectPoint && m_pPointLook->IPO_nAdmit() == IPO_Point::kTake) {
        m_pPointLook->IPO_vStart();
        p.nLookAheadAB = 1;
        return 1;
    }
    if (p.nPathSelector == kSelectSegment && m_pSegLook->IPO_nAdmit() == IPO_Seg::kTake) {
        m_pSegLook->IPO_vStart();
        p.nLookAheadAB = 1;
        return 1;
    }
    if (!m_pLookAhead->IPO_bAccept(false)) return 0;
    m_pLookAhead->IPO_vReset(false);
    p.nLookAheadC = 1;
    return 2;
}

// The look-ahead's return value becomes its flag. When it returns false the path is released, and
// the cycle may fetch single blocks again once both parts have ended.
void IPO_CPathMotion::vRunPath(int nPath) {
    IPO_TContext& c = *m_pCtx;
    vSpindleCommand();
    if (!c.tPath.nRunning || !c.tPath.nAuxRunning) return;
    if (nPath == 1)
        c.tPath.nLookAheadAB = (c.tPath.nPathSelector == kSelectSegment ? m_pSegLook->IPO_bRunPhase()
                                                                        : m_pPointLook->IPO_bRunPhase())
                                   ? 1
                                   : 0;
    if (nPath == 2) c.tPath.nLookAheadC = m_pLookAhead->IPO_bRun() ? 1 : 0;
    m_pPostStep->IPO_vInterrupt();
    vApplyAxisSync();
}

void IPO_CPathMotion::vDispatch() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nInterruptLatch || c.tMot.nResetPending || c.tMot.nAlarmStop) return;
    // With no block loaded, neither part runs, although the spindle command, post step and axis
    // coupling below are still worked out each period.
    if (c.tPath.nAuxRunning && !c.tPath.nNoBlock) m_pAux->IPO_vRun();
    vSpindleCommand();
    if (c.tPath.nRunning && !c.tPath.nNoBlock) {
        if (IPO_CGenerator* g = pGenerator(c.tMot.nBlockKind)) {
            // A block's start asks the stroke limits to check its end position.
            if (c.tPath.naNewBlock[kMotionPart] == 1) c.tMot.naEndCheckReq[0] = 1;
            g->IPO_vRun();
        } else {
            // Ending the motion part at once leaves the auxiliary part to decide when the block is
            // complete.
            c.tPath.naNewBlock[kMotionPart] = 0;
            c.tMot.naBlockState[kMotionPart] = IPO_Gen::kStateStopPoint;
        }
    }
    m_pPostStep->IPO_vInterrupt();
    vApplyAxisSync();
}

// Works out the spindle speed for this period, on both the look-ahead and the normal path.
// Threading uses the override latched at the fetch, so turning the switch during the cut has no
// effect; rigid tapping ignores the override; all other classes follow it live.
void IPO_CPathMotion::vSpindleCommand() {
    IPO_TContext& c = *m_pCtx;
    const int nClass = c.pCurRec->cArg1;
    const double ovr = nClass == IPO_Gen::kClassThread     ? c.tPath.dSpindleOvrLatched
                       : nClass == IPO_Gen::kClassRigidTap ? 1.0
                                                           : c.tOp.dOverrideA;
    const double smax = c.dKind2(kK2SpindleMax), smin = c.dKind2(kK2SpindleMin);
    double cmd = c.tPath.nCmdS;
    if (c.tPath.nSpindleSpeedMode >= 2) {
        int slot = IPO_nRound(c.dKind2(kK2CssSlot)) - 1;
        // The parameter counts slots from 1. An unusable slot falls back to slot 0 and an unusable
        // axis to axis 0, so the lookups below stay within their arrays.
        if (slot < 0 || slot > 9) slot = 0;
        int a = c.tCfg.naSlotAxis[slot];
        if (a < 0 || a >= kAxes) a = 0;
        const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
        double r = std::fabs(MAP_Layout::rdSys(*c.pSMap, kdWorkPos + 2000 * ch + a));
        // Positioning includes the distance still to go, so the speed already suits the end of the
        // move: 50000 with -30000 remaining counts as 20000.
        if (c.tMot.nBlockKind == PG_BK_POSITIONING) r = std::fabs(r + c.tMot.daRemain[a]);
        r *= 0.001;
        // Speed follows from the surface speed divided by the circumference. With S 100 and a
        // position of 50000, r is 50 and the result is 100 * 0.5 / (3.1416 * 50), about 0.318.
        // Near the centre the quotient would grow without bound, so the maximum is used instead.
        cmd = r > 1e-6 ? c.tPath.nCmdS * 0.5 / (std::numbers::pi * r) : smax;
        cmd = std::clamp(cmd, std::min(smin, smax), std::max(smin, smax));
    }
    double v = cmd * ovr;
    // Clamped again because the override may have moved the value outside the range. Taking min
    // and max of the two limits keeps std::clamp valid even if the parameters are entered in
    // reverse.
    v = std::clamp(v, std::min(smin, smax), std::max(smin, smax));
    const int s = c.tCfg.nSpindleAxis;
    if (s >= 0 && s < kAxes) {
        const int g = std::clamp(c.tCfg.naGear[s], 0, IPO_Ctx::kGears - 1);
        const double top = c.tCfg.daaGearTable[1][s][g];
        // The gear's top speed is applied last and so wins even over the minimum. A table entry of
        // zero or less sets no limit.
        if (top > 0.0) v = std::min(v, top);
    }
    c.tPath.dSpindleCmd = v;
}

// Copies each master's increments to its coupled axes, then stops the masters of mode 2 couplings.
// Two passes are needed: if axes 3 and 5 both follow axis 0 and only axis 3 uses mode 2, a single
// pass would clear axis 0 before axis 5 had copied it.
void IPO_CPathMotion::vApplyAxisSync() {
    IPO_TContext& c = *m_pCtx;
    const bool bAutoLook =
        (c.tOp.nActMode == kAuto || c.tOp.nActMode == kDnc) && (c.tPath.nLookAheadAB || c.tPath.nLookAheadC);
    for (int a = 0; a < kAxes; ++a) {
        const int m = c.tCfg.naMasterAxis[a];
        const int k = c.tMot.naCouplingMode[a];
        if (m < 0 || m >= kAxes || m == a || (k != 1 && k != 2)) continue;
        c.tMot.daInc[a] = c.tMot.daInc[m];
        c.tMot.daInc2[a] = c.tMot.daInc2[m];
        c.tMot.daInc3[a] = c.tMot.daInc3[m];
        if (bAutoLook)
            c.tPath.daLookTarget[a] = c.tPath.daLookTarget[m] - c.tMot.daCmdPos[m] + c.tMot.daCmdPos[a];
    }
    for (int a = 0; a < kAxes; ++a) {
        const int m = c.tCfg.naMasterAxis[a];
        if (m < 0 || m >= kAxes || m == a || c.tMot.naCouplingMode[a] != 2) continue;
        c.tMot.daInc[m] = c.tMot.daInc2[m] = c.tMot.daInc3[m] = 0.0;
        // A target equal to the commanded position leaves the master no distance to travel.
        if (bAutoLook) c.tPath.daLookTarget[m] = c.tMot.daCmdPos[m];
    }
}

// ---------------------------------------------------------------------------------------------------------
// Motion module

IPO_CMotion::IPO_CMotion(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx) {
    m_pPath = std::make_unique<IPO_CPathMotion>(pCtx);
    m_pManual = std::make_unique<IPO_CManualMotion>(pCtx);
    // The manual part keeps a plain pointer to the path object, which therefore has to outlive it.
    m_pManual->IPO_vSetCommonStep(&IPO_CPathMotion::IPO_vCommonStep, m_pPath.get());
    for (int i = 0; i < kModes; ++i)
        for (int j = 0; j < kModes; ++j)
            m_naaTable[i][j] = i == j ? kNoChange : kAfterHold;
    m_naaTable[kAuto][kMdi] = m_naaTable[kAuto][kDnc] = m_naaTable[kDnc][kAuto] = m_naaTable[kDnc][kMdi] =
        kAtStopPoint;
    for (int j = 0; j < kModes; ++j)
        if (j != kMdi) m_naaTable[kMdi][j] = kAbortMdi;
}

IPO_CMotion::~IPO_CMotion() {
    // Destroyed before the path, whose address it was given in the constructor.
    m_pManual.reset();
    m_pPath.reset();
}

int IPO_CMotion::IPO_nChangeKind(int nActive, int nRequested) const {
    if (nActive < 0 || nActive >= kModes || nRequested < 0 || nRequested >= kModes) return kNoChange;
    return m_naaTable[nActive][nRequested];
}

// Start-up and reset run both parts so that each can load or clear its state. In normal operation
// only the part belonging to the mode runs, and nManualMotion tells which one did.
void IPO_CMotion::IPO_vRunMotion(int nMode, bool bBoth) {
    IPO_TContext& c = *m_pCtx;
    if (bBoth) {
        m_pPath->IPO_vCycle();
        m_pManual->IPO_vCycle();
        return;
    }
    if (bPathMode(nMode)) {
        m_pPath->IPO_vCycle();
        c.tMot.nManualMotion = 0;
    } else if (bManualMode(nMode)) {
        m_pManual->IPO_vCycle();
        c.tMot.nManualMotion = 1;
    }
}

void IPO_CMotion::vModeStatus() {
    const int m = m_pCtx->tOp.nActMode;
    // Writes the whole field, so one bit is on at a time: mode 3 writes 1 << 3 = 8, which clears
    // the bit of the previous mode.
    if (m >= 0 && m < kModes) IPO_nSetFSignal(m_pCtx, kSigField, kFwModeStatus, kModeStatusBit, 24, 1 << m);
}

void IPO_CMotion::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nStartUp) {
        IPO_vRunMotion(kAuto, true);
        return;
    }
    if (c.tMot.nResetActive) {
        // During a reset the requested mode is taken over directly, without the change table or
        // the ready flag.
        c.tOp.nActMode = c.tOp.nReqMode;
        IPO_vRunMotion(kAuto, true);
        vModeStatus();
        return;
    }
    vModeChange();
}

// Refuses a change between AUTO and DNC while the program of the other one is still active. The
// matching bit is set and the request is replaced by the active mode, so the table lookup that
// follows sees no change.
void IPO_CMotion::vRunSourceCheck() {
    IPO_TContext& c = *m_pCtx;
    const int req = c.tOp.nReqMode;
    if (req != kAuto && req != kDnc) {
        setF(m_pCtx, kFw950, 3, 0);
        setF(m_pCtx, kFw950, 4, 0);
        return;
    }
    // The source is the mode whose program automatic operation belongs to. An MDI program alone has none
    // (no AUTO or DNC program interrupted behind it): leaving MDI aborts it, whichever mode comes next.
    if (!f(m_pCtx, kFwAuto, 2)) return;
    if (req == kAuto && c.tPath.nSourceMode == kDnc) {
        setF(m_pCtx, kFw950, 3, 1);
        c.tOp.nReqMode = c.tOp.nActMode;
    } else if (req == kDnc && c.tPath.nSourceMode == kAuto) {
        setF(m_pCtx, kFw950, 4, 1);
        c.tOp.nReqMode = c.tOp.nActMode;
    }
}

// Only leaving MDI is restricted: both parts must be at -1, with no look-ahead under nLookAheadAB
// and no retrace direction set. On a refusal the ready flag stays set, so the question is asked
// again in the next period.
bool IPO_CMotion::bChangeAllowed() {
    IPO_TContext& c = *m_pCtx;
    if (c.tOp.nActMode != kMdi || c.tOp.nReqMode == kMdi) {
        setF(m_pCtx, kFw950, 5, 0);
        return true;
    }
    if (c.tMot.naBlockState[kMotionPart] == -1 && c.tMot.naBlockState[kAuxPart] == -1) {
        if (c.tPath.nLookAheadAB || c.tMot.nRetraceDir != 0) {
            setF(m_pCtx, kFw950, 5, 1);
            return false;
        }
        setF(m_pCtx, kFw950, 5, 0);
        return true;
    }
    if (!c.tPath.nRunning) setF(m_pCtx, kFw950, 5, 1);
    return false;
}

// A change takes more than one period. The kind stored here is acted on by the path cycle called
// at the end, which raises the ready flag, and a later call switches the mode. At that point the
// kind is cleared before the cycle runs, so the new mode does not start with a hold or abort.
void IPO_CMotion::vModeChange() {
    IPO_TContext& c = *m_pCtx;
    c.tOp.nPrevMode = c.tOp.nActMode;
    c.tPath.nModeChanged = 0;
    vRunSourceCheck();
    const int kind = IPO_nChangeKind(c.tOp.nActMode, c.tOp.nReqMode);
    if (kind != kNoChange) c.tMot.nStatusCode = kStModeReq;
    c.tPath.nModeChangeKind = kind;
    if (c.tPath.nReadyForChange && bChangeAllowed()) {
        c.tPath.nModeChangeKind = kNoChange;
        c.tPath.nReadyForChange = 0;
        // The manual modes are ready for a change in every period: only a requested change is reported done.
        if (kind != kNoChange) c.tMot.nStatusCode = kStModeDone;
        if (c.tOp.nActMode != c.tOp.nReqMode) c.tPath.nModeChanged = 1;
        // Modes above 8 are no modes: they change nothing.
        if (c.tOp.nReqMode >= 0 && c.tOp.nReqMode < kModes) c.tOp.nActMode = c.tOp.nReqMode;
    }
    vModeStatus();
    IPO_vRunMotion(c.tOp.nActMode, false);
}

// ---------------------------------------------------------------------------------------------------------
// Reset module

IPO_CReset::IPO_CReset(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_nPulseTimer(0), m_nPrevReq(0), m_nState(0), m_nAckTimer(0) {}

void IPO_CReset::vStartReset() {
    IPO_TContext& c = *m_pCtx;
    // Starts at one period rather than zero, because zero means that no pulse is running.
    m_nPulseTimer = c.tId.nIpoPeriod;
    setF(m_pCtx, kFwReset, 0, 1);
    c.tPath.nHoldLatch = c.tPath.nStopLatch = c.tPath.nModeChangeKind = 0;
    c.tMot.nAlarmStop = 0;
}

// Raises the reset request with 1 and withdraws it with 0, for the axes in use and for the writers
// of both rings.
void IPO_CReset::vSetRingReset(int v) {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse) c.pWork->tIpo.naResetWord[a] = v;
    for (PG_TAFQue* q : {c.pAutoQue, c.pMdiQue})
        if (q != nullptr) RI::vStore(q->ucWriterAbort, static_cast<std::uint8_t>(v));
}

// True once all axes in use and all existing rings have answered. Only the rings are timed: an
// unanswered ring request beyond kResetAckMs sets the alarm bit, which goes off again when the
// rings answer. The wait itself continues either way.
bool IPO_CReset::bAcknowledged() {
    IPO_TContext& c = *m_pCtx;
    bool bAxes = true;
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse && c.pWork->tPos.naResetAck[a] == 0) bAxes = false;
    bool bRings = true;
    for (PG_TAFQue* q : {c.pAutoQue, c.pMdiQue})
        if (q != nullptr && !RI::ucLoad(q->ucResetSeen)) bRings = false;
    if (bRings) {
        setF(m_pCtx, kFwAlarm, 1, 0);
        m_nAckTimer = 0;
    } else {
        m_nAckTimer += c.tId.nIpoPeriod;
        if (m_nAckTimer > kResetAckMs) setF(m_pCtx, kFwAlarm, 1, 1);
    }
    return bAxes && bRings;
}

// Clears all 32 bits of words 840 to 905 and 950 to 982; the words between the two ranges keep
// their contents.
void IPO_CReset::vClearAlarms() {
    for (int w = 840; w <= 905; ++w)
        IPO_nSetFSignal(m_pCtx, kSigField, w, 0, 31, 0);
    for (int w = 950; w <= 982; ++w)
        IPO_nSetFSignal(m_pCtx, kSigField, w, 0, 31, 0);
}

void IPO_CReset::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    // Published before the state machine runs, so the map shows the state in which this period
    // began.
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kStatusResetState + 2000 * ch), m_nState);
    if (c.tMot.nStartUp) return;
    if (m_nPulseTimer != 0) {
        // The timer stands still while the reset is active, so the output lasts for the whole
        // reset and then for the rest of the pulse time.
        if (!c.tMot.nResetActive) m_nPulseTimer += c.tId.nIpoPeriod;
        if (m_nPulseTimer > kResetPulseMs) {
            m_nPulseTimer = 0;
            setF(m_pCtx, kFwReset, 0, 0);
        }
    }
    const int req = c.tMot.nStep5Stop ? 1 : c.tOp.nResetReq;
    // Reacts to the rising edge only, and only when idle, so a request that stays on does not
    // begin a second reset from state 0.
    if (req && !m_nPrevReq && m_nState == 0) {
        m_nState = 1;
        c.tMot.nStatusCode = kStResetBegun;
    }
    m_nPrevReq = req;
    switch (m_nState) {
    case 0:
        break;
    case 1:
        c.tMot.nResetPending = 1;
        c.tMot.nResetInhibit = 0;
        m_nState = 2;
        break;
    case 2:
        // Waits until the axes are in position. The inhibit flag is cleared each time it is found
        // set, so whoever wants to delay the reset has to set it again every period.
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount) && !c.tMot.nResetInhibit) {
            c.tMot.nResetPending = 0;
            c.tMot.nResetInProgress = 1;
            // From here on the motion module takes its reset branch, and the path resets its
            // generators until state 4 ends nResetInProgress.
            c.tMot.nResetActive = 1;
            vStartReset();
            m_nState = 3;
        } else {
            c.tMot.nResetInhibit = 0;
        }
        break;
    case 3:
        vSetRingReset(1);
        m_nState = 4;
        break;
    case 4:
        if (bAcknowledged()) {
            c.tMot.nResetInProgress = 0;
            // The requests are withdrawn only after every acknowledgement has arrived, so no axis
            // or writer can miss one.
            vSetRingReset(0);
            m_nState = 5;
        }
        break;
    case 5:
        // The reset remains active until the request is released. Motion cannot resume while it is
        // held.
        if (!req) {
            c.tMot.nResetActive = 0;
            c.tMot.nStatusCode = kStResetEnded;
            if (!c.tMot.nStep5Stop) vClearAlarms();
            m_nState = 0;
        }
        // A reset request that is still on clears the alarms and goes through states 2 to 5 again,
        // with the reset active throughout. A request from nStep5Stop alone just waits here.
        if (c.tOp.nResetReq) {
            vClearAlarms();
            m_nState = 2;
        }
        break;
    default:
        m_nState = 0;
        break;
    }
    // Passed on in every period after start-up, whatever state the reset is in.
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse)
            c.pWork->tIpo.naReset2Word[a] = IPO_nGetGSignal(m_pCtx, kSigBit, kGwReset, 1, 1);
}
