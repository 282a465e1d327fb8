/*
 * Takes motion records from the AUTO or MDI ring and turns each into the current block that the
 * rest of the interpolator executes. A record is copied out of the ring, then mirrored, corrected
 * and reported to the maps, while the ring keeps the unchanged original. That lets the retrace
 * fetches read the same record again, reversed or forward. The read index, the copied read index
 * and the retained count move together: their difference is how far back retrace may go. The block
 * kind must be set first, because nearly every later step branches on it.
 */
#include "IPO_CMotion.h"
#include "IPO_Numeric.h"

#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"
#include "qv/rt/semaphore.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace IPO_Motion;
using IPO_Sig::kSigBit;
namespace RI = PG_RingIndex;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kSlots = IPO_Ctx::kSlots;

// Record fields the reader reads or changes.
constexpr std::size_t kbFeedPerRev = 692;
constexpr std::size_t kbCss = 705;
constexpr std::size_t kbSPresent = 704;
constexpr std::size_t kbNoRetrace = 782;
constexpr std::size_t kbArcDir = 1064;
constexpr std::size_t kbArcPlane = 1065;
// Kind-2 parameters and channel doubles.
constexpr int kK2DefaultFeed = 15139 - 12268;
constexpr int kdRetainLimit = 42323; // + 2000 x channel
constexpr int kdFeedStatus = 70989;
constexpr int kdOneShot = 71149, kdDNo = 71150, kdDNext = 71151, kdKindStatus = 71144;
constexpr int kbProgName = 665163; // + 200 x channel
constexpr int kBkFeed = 3875;      // backup map, + 1000 x channel
constexpr int kBkModalG = 3790;
constexpr int kBkAutoLine = 3788, kBkAutoPos = 3789;
constexpr int kdMdiLine = 71141, kdMdiPos = 71142;

// Returns a reference, so callers change the record in place. They pass only the current or next
// copy, never a record inside the ring.
double& rdRec(PG_TAutoFIFO* p, std::size_t b) {
    return p->rdAt(b);
}

// For these kinds a sign change of the axis amounts is enough to mirror or reverse the move.
// Circular blocks also need their centre and direction changed, so they are handled separately.
bool bKindLinearLike(int k) {
    return k == PG_BK_POSITIONING || k == PG_BK_LINEAR || k == PG_BK_SKIP;
}

} // namespace

IPO_CBlockReader::IPO_CBlockReader(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_tCompanion(pCtx), m_nRetainLimit(kRetainMin) {}

// The active mode alone decides the ring: MDI has its own, and every other mode reads the AUTO
// ring.
PG_TAFQue* IPO_CBlockReader::pRing() const {
    return m_pCtx->tOp.nActMode == kMdi ? m_pCtx->pMdiQue : m_pCtx->pAutoQue;
}

// Must agree with pRing, since it selects the skip count, retained count and corrections that
// belong to that ring.
int IPO_CBlockReader::nRingIndex() const {
    return m_pCtx->tOp.nActMode == kMdi ? 1 : 0;
}

void IPO_CBlockReader::vMotionEnd(double dValue) {
    const IPO_TContext& c = *m_pCtx;
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdMotionEnd + 2000 * IPO_nChannel(c)), dValue);
}

// Rounded and then clamped, so a value outside the range takes the nearer bound. Until this has
// run, the constructor's kRetainMin applies.
void IPO_CBlockReader::IPO_vReadRetainLimit() {
    const IPO_TContext& c = *m_pCtx;
    const int n = IPO_nRound(MAP_Layout::rdSys(*c.pSMap, kdRetainLimit + 2000 * IPO_nChannel(c)));
    m_nRetainLimit = std::clamp(n, kRetainMin, kRetainMax);
}

void IPO_CBlockReader::vClearArrays() {
    auto& p = m_pCtx->tPath;
    for (int r = 0; r < 2; ++r)
        for (int n = 0; n < kSlots; ++n)
            p.daaThreadCorr[r][n] = p.daaSkipCorr[r][n] = 0.0;
    for (double& d : p.daManualShift)
        d = 0.0;
}

// Drops the corrections and counters of both rings. The first-fetch flag makes a following empty
// fetch report the done state and leave the block display alone. The bits cleared at the end are
// exactly those vSpindleModeAndStatus sets from a record.
void IPO_CBlockReader::IPO_vReaderReset() {
    IPO_TContext& c = *m_pCtx;
    vClearArrays();
    c.tPath.naSkipCount[0] = c.tPath.naSkipCount[1] = 0;
    c.tPath.naRetained[0] = c.tPath.naRetained[1] = 0;
    c.tMot.nRetraceExhausted = c.tMot.nRetraceForward = 0;
    c.tPath.nSourceMode = IPO_Ctx::kNoSourceMode;
    c.tPath.nFirstFetch = 1;
    c.tPath.nNoBlock = 1;
    vMotionEnd(kEndAborted);
    for (int b : {0, 1, 3, 5, 6, 16})
        IPO_nSetFSignal(m_pCtx, kSigBit, kFwPlcState, b, b, 0);
}

// Retrace direction 1 goes back one record, 2 goes forward again over a record already retraced,
// and anything else is the normal fetch.
void IPO_CBlockReader::IPO_vFetch() {
    IPO_TContext& c = *m_pCtx;
    c.tMot.nRetraceExhausted = c.tMot.nRetraceForward = 0;
    switch (c.tMot.nRetraceDir) {
    case 1:
        IPO_bFetchPrevBlock();
        break;
    case 2:
        IPO_bFetchAgain();
        break;
    default:
        IPO_bFetchBlock();
        break;
    }
    // An MDI fetch leaves the source mode alone, so an AUTO or DNC program interrupted by MDI is
    // still known as the owner when vRunSourceCheck compares modes.
    if (c.tOp.nActMode == kAuto || c.tOp.nActMode == kDnc) c.tPath.nSourceMode = c.tOp.nActMode;
}

void IPO_CBlockReader::vTakeRecord(PG_TAutoFIFO* pDst, int k) {
    std::memcpy(pDst, &pRing()->taRec[RI::nValid(k)], sizeof(PG_TAutoFIFO));
}

// The normal forward fetch. The order matters: kind and speed mode come before the zero-feed check
// that reads them, mirroring before the corrections so that these are not mirrored themselves, and
// the map update last so that it shows the final feed. Returns false when there is nothing to
// execute.
bool IPO_CBlockReader::IPO_bFetchBlock() {
    IPO_TContext& c = *m_pCtx;
    PG_TAFQue* q = pRing();
    const int r = nRingIndex();
    std::memset(c.pNextRec, 0, sizeof(PG_TAutoFIFO));
    c.tPath.nNextValid = 0;
    const int nWrite = RI::nValid(RI::nLoad(q->nWriteIdx));
    const int nRead = RI::nValid(RI::nLoad(q->nReadIdx));
    const int nFill = RI::nFill(nWrite, nRead);
    // A skip count that reaches the write index leaves nothing to execute yet: the records it skips have
    // not all been written, and a k past the write index would be a stale record.
    const int nSkip = std::max(c.tPath.naSkipCount[r], 0);
    // With a fill of 3, a skip count of 2 takes the third record, while a skip count of 3 ends
    // here. The skip count is kept, so the same test is repeated on the next fetch.
    if (nSkip >= nFill) {
        c.tPath.naNewBlock[0] = c.tPath.naNewBlock[1] = 0;
        const int s = c.tPath.nFirstFetch ? IPO_Gen::kStateDone : IPO_Gen::kStateStopPoint;
        c.tMot.naBlockState[0] = c.tMot.naBlockState[1] = s;
        c.tMot.nBlockKind = PG_BK_AUX;
        c.tPath.nNoBlock = 1;
        // The end of motion is reported only when the axes are in position and no path is held
        // under nLookAheadAB; an empty ring alone does not mean that motion has stopped.
        if (IPO_nInPosWaitAxes(false, IPO_Base::kClear) && !c.tPath.nLookAheadAB) vMotionEnd(kEndRingEmpty);
        vSyncRecord();
        if (!c.tPath.nFirstFetch) vBlockDisplay();
        return false;
    }
    const int k = (nRead + nSkip) % kRecords;
    vTakeRecord(c.pCurRec, k);
    c.tPath.nNoBlock = 0;
    vMotionEnd(kEndRecordTaken);
    // The byte is read as signed, so a kind of 255 becomes -1 in the block state.
    c.tMot.nBlockKind = static_cast<std::int8_t>(c.pCurRec->ucKind);
    // Has to precede the correction steps below; otherwise the shifts meant to be dropped would
    // already be in this record's amounts.
    if (c.pCurRec->rnAt(876) != 0) vClearArrays();
    vSpindleModeAndStatus();
    vZeroFeedCheck();
    // Frozen at the fetch, because vSpindleCommand uses this value instead of the live override
    // for the whole of a threading block.
    c.tPath.dSpindleOvrLatched = c.tOp.dOverrideA;
    vMirror(c.pCurRec);
    vManualAbsolute();
    vSkipCorrection();
    vThreadCorrection();
    vBackupMirror();
    const int nNewRead = (k + 1) % kRecords;
    // Skipped records count as retained too. From read index 10 with 5 retained and 2 skipped,
    // record 12 is taken, the read index becomes 13 and the count 8, provided the limit allows the
    // last step. The copied index is then 13 - 8 = 5, where it already was. Once the limit is
    // reached the count stops growing and the copied index advances with the read index.
    c.tPath.naRetained[r] += nSkip;
    if (c.tPath.naRetained[r] < m_nRetainLimit) ++c.tPath.naRetained[r];
    // The retained records can never exceed what the ring holds behind the read index.
    c.tPath.naRetained[r] = std::min(c.tPath.naRetained[r], kRecords - 1);
    RI::vStore(q->nCopiedReadIdx, (nNewRead - c.tPath.naRetained[r] + kRecords) % kRecords);
    RI::vStore(q->nReadIdx, nNewRead);
    c.tPath.naSkipCount[r] = 0;
    MAP_Layout::rdBak(*c.pBMap, kBkFeed + 1000 * IPO_nChannel(c)) = c.pCurRec->dFeed;
    if (c.pCurRec->nCoordChange != 0)
        for (double& d : c.tPath.daPostStep)
            d = 0.0;
    // The preview of the next record is mirrored but not corrected, as the corrections belong to
    // the current record. If the ring holds nothing more, the zeroed copy and a valid flag of 0
    // remain.
    if (nNewRead != nWrite) {
        vTakeRecord(c.pNextRec, nNewRead);
        vMirror(c.pNextRec);
        c.tPath.nNextValid = 1;
    }
    c.tPath.nFirstFetch = 0;
    // Runs after the corrections, which could otherwise put an amount back on a coupled axis.
    vSyncRecord();
    vBlockDisplay();
    return true;
}

// Turns a forward record into the move needed from where the axes stand now. Say the amount is 10
// and 4 remain, so 6 were done: going back gives 4 - 10 = -6. If that return stops with -2
// remaining, the axis is at 2, and going forward again gives -2 + 10 = 8. Without the remainder
// the whole block is simply negated. Slots that have no valid axis are left as they are.
void IPO_CBlockReader::vReverse(PG_TAutoFIFO* p, bool bFromRemaining, bool bAdd) {
    const IPO_TContext& c = *m_pCtx;
    const int k = p->ucKind;
    if (!bKindLinearLike(k) && k != PG_BK_CIRCULAR) return;
    for (int n = 0; n < kSlots; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (a < 0 || a >= kAxes) continue;
        double& d = rdRec(p, PG_TAutoFIFO::kbAmountA + 8 * n);
        const double old = d;
        if (!bFromRemaining) {
            d = -d;
            if (k == PG_BK_CIRCULAR) rdRec(p, PG_TAutoFIFO::kbArcCentre + 8 * n) *= -1.0;
            continue;
        }
        const double rem = c.tMot.daRemain[a];
        d = bAdd ? rem + old : rem - old;
        // The arc centre is measured from the start point, so it shifts with it. With a centre of
        // 5 in the case above, going back from 6 gives 4 - 10 + 5 = -1, and going forward from 2
        // gives -2 + 5 = 3.
        if (k == PG_BK_CIRCULAR) {
            double& e = rdRec(p, PG_TAutoFIFO::kbArcCentre + 8 * n);
            e = bAdd ? rem + e : rem - old + e;
        }
    }
    // The ring still holds the original direction, so a forward re-fetch must not flip it. The
    // byte holds 1 or 255, the latter being -1 when read as signed.
    if (k == PG_BK_CIRCULAR && !(bFromRemaining && bAdd)) {
        std::uint8_t& dir = p->rucAt(kbArcDir);
        dir = dir == 1 ? 255 : 1;
    }
}

// Steps the read index back by one and loads that record reversed. Returns false, with the kind
// set to auxiliary and the exhausted flag raised, when no retained record is left or the record
// may not be retraced. In both cases the read index is unchanged.
bool IPO_CBlockReader::IPO_bFetchPrevBlock() {
    IPO_TContext& c = *m_pCtx;
    PG_TAFQue* q = pRing();
    const int r = nRingIndex();
    std::memset(c.pNextRec, 0, sizeof(PG_TAutoFIFO));
    c.tPath.nNextValid = 0;
    int nRead = RI::nValid(RI::nLoad(q->nReadIdx));
    const int nCopied = RI::nValid(RI::nLoad(q->nCopiedReadIdx));
    if (nRead == nCopied) {
        c.tMot.nBlockKind = PG_BK_AUX;
        c.tMot.nRetraceExhausted = 1;
        return false;
    }
    nRead = (nRead + kRecords - 1) % kRecords;
    // Lowered ahead of the check below, which has to raise it again when the record is refused, so
    // that count and read index stay in step.
    --c.tPath.naRetained[r];
    vTakeRecord(c.pCurRec, nRead);
    c.tPath.nNoBlock = 0;
    vMotionEnd(kEndRecordTaken);
    c.tMot.nBlockKind = static_cast<std::int8_t>(c.pCurRec->ucKind);
    const int k = c.tMot.nBlockKind;
    const bool bRetraceable = k == 0 || k == 1 || k == 2 || k == 3 || k == 8 || k == 9;
    if (c.pCurRec->rucAt(kbNoRetrace) || !bRetraceable) {
        ++c.tPath.naRetained[r];
        c.tMot.nBlockKind = PG_BK_AUX;
        c.tMot.nRetraceExhausted = 1;
        return false; // the read index stays where it was
    }
    RI::vStore(q->nReadIdx, nRead);
    const int p = (nRead + kRecords - 1) % kRecords;
    // Going backwards, the block ends where the preceding record ended, so that record's stop flag
    // applies.
    if (p != nCopied) c.pCurRec->ucSBStop = q->taRec[p].ucSBStop;
    vReverse(c.pCurRec, true, false);
    // Cleared only now, because vReverse has just worked the remainder into the new amounts.
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    vSpindleModeAndStatus();
    vZeroFeedCheck();
    vBackupMirror();
    if (nRead != nCopied) {
        vTakeRecord(c.pNextRec, p);
        // The next block of a retrace starts at its programmed end point, so a plain negation
        // without any remainder is enough.
        vReverse(c.pNextRec, false, false);
        c.tPath.nNextValid = 1;
    }
    c.tPath.nFirstFetch = 0;
    vBlockDisplay();
    return true;
}

// Undoes one backward step: the record at the read index is the one last retraced, and the index
// and retained count each move up by one. The amounts are rebuilt from the remainder, since the
// return move may have stopped part way.
bool IPO_CBlockReader::IPO_bFetchAgain() {
    IPO_TContext& c = *m_pCtx;
    PG_TAFQue* q = pRing();
    const int r = nRingIndex();
    const int a = RI::nValid(RI::nLoad(q->nReadIdx));
    const int nWrite = RI::nValid(RI::nLoad(q->nWriteIdx));
    const int nNewRead = (a + 1) % kRecords;
    RI::vStore(q->nReadIdx, nNewRead);
    ++c.tPath.naRetained[r];
    vTakeRecord(c.pCurRec, a);
    c.tPath.nNoBlock = 0;
    vMotionEnd(kEndRecordTaken);
    c.tMot.nBlockKind = static_cast<std::int8_t>(c.pCurRec->ucKind);
    vReverse(c.pCurRec, true, true);
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    vSpindleModeAndStatus();
    vBackupMirror();
    c.tMot.nRetraceForward = 1;
    if (nNewRead != nWrite) {
        vTakeRecord(c.pNextRec, nNewRead);
        c.tPath.nNextValid = 1;
    }
    c.tPath.nFirstFetch = 0;
    vBlockDisplay();
    return true;
}

void IPO_CBlockReader::vSpindleModeAndStatus() {
    IPO_TContext& c = *m_pCtx;
    const PG_TAutoFIFO& rec = *c.pCurRec;
    const bool bRev = rec.rucAt(kbFeedPerRev) != 0;
    // Bit 0 stands for feed per revolution and bit 1 for the kbCss flag, giving 0 to 3. Later
    // tests rely on this: 2 and above selects the speed calculation from the radius in
    // vSpindleCommand.
    c.tPath.nSpindleSpeedMode = 2 * (rec.rucAt(kbCss) != 0 ? 1 : 0) + (bRev ? 1 : 0);
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwPlcState, 3, 3, bRev);
    const int k = c.tMot.nBlockKind;
    const bool bRapid = k == 1 || k == 11 || k == 12;
    const bool bCut = (k >= 2 && k <= 7) || k == 9 || k == 10;
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwPlcState, 0, 0, bRapid);
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwPlcState, 1, 1, bCut);
    const int nClass = rec.cArg1;
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwPlcState, 5, 5, nClass == IPO_Gen::kClassThread);
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwPlcState, 6, 6, nClass == IPO_Gen::kClassRigidTap);
    IPO_nSetFSignal(m_pCtx, kSigBit, kFwPlcState, 16, 16, rec.rucAt(kbNoRetrace) != 0);
}

// A feed below 1e-6 in size counts as zero. Kinds 2, 3 and 9 take the default feed unless feed per
// revolution is active; then bit 20 is set instead, joined by bit 21 when there is no S command
// either. Kind 10 gets bit 20 in either feed mode. Only the copy is changed.
void IPO_CBlockReader::vZeroFeedCheck() {
    IPO_TContext& c = *m_pCtx;
    PG_TAutoFIFO& rec = *c.pCurRec;
    if (std::fabs(rec.dFeed) >= 1e-6) return;
    const int k = c.tMot.nBlockKind, m = c.tPath.nSpindleSpeedMode;
    if (k == 2 || k == 3 || k == 9) {
        if (m == 0 || m == 2) {
            rec.dFeed = std::fabs(c.dKind2(kK2DefaultFeed));
        } else {
            IPO_nSetFSignal(m_pCtx, kSigBit, kFw950, 20, 20, 1);
            if (c.tPath.nCmdS == 0 && !rec.rucAt(kbSPresent))
                IPO_nSetFSignal(m_pCtx, kSigBit, kFw950, 21, 21, 1);
        }
    } else if (k == 10) {
        IPO_nSetFSignal(m_pCtx, kSigBit, kFw950, 20, 20, 1);
    }
}

void IPO_CBlockReader::vMirror(PG_TAutoFIFO* p) {
    const IPO_TContext& c = *m_pCtx;
    const int k = p->ucKind;
    const auto mirrored = [&](int n) {
        const int a = c.tCfg.naSlotAxis[n];
        return a >= 0 && a < kAxes && c.tPath.naMirror[a] != 0;
    };
    if (bKindLinearLike(k)) {
        for (int n = 0; n < kSlots; ++n)
            if (mirrored(n)) rdRec(p, PG_TAutoFIFO::kbAmountA + 8 * n) *= -1.0;
    } else if (k == PG_BK_CIRCULAR) {
        const int plane = p->rucAt(kbArcPlane);
        // Slots ordered as the two axes of the arc plane, then the third axis: 0,1,2 for plane 0,
        // 2,0,1 for plane 1 and 1,2,0 otherwise.
        const int s[3] = {plane == 0   ? 0
                          : plane == 1 ? 2
                                       : 1,
                          plane == 0   ? 1
                          : plane == 1 ? 0
                                       : 2,
                          plane == 0   ? 2
                          : plane == 1 ? 1
                                       : 0};
        for (int i = 0; i < 2; ++i)
            if (mirrored(s[i])) {
                rdRec(p, PG_TAutoFIFO::kbAmountA + 8 * s[i]) *= -1.0;
                rdRec(p, PG_TAutoFIFO::kbArcCentre + 8 * s[i]) *= -1.0;
                // Each mirrored plane axis reverses the direction once. Mirroring both turns 1
                // into 255 and back into 1, because two mirrorings amount to a half turn.
                p->rucAt(kbArcDir) = static_cast<std::uint8_t>(-static_cast<std::int8_t>(p->rucAt(kbArcDir)));
            }
        if (mirrored(s[2])) rdRec(p, PG_TAutoFIFO::kbAmountA + 8 * s[2]) *= -1.0;
    }
}

// Takes the shift from manual movement out of the next amount programmed for that slot: a shift of
// 3 turns an amount of 10 into 7. A slot whose attribute is not 1 keeps its shift for a later
// record. With the signal off the shifts are discarded, and in MDI they are left untouched.
void IPO_CBlockReader::vManualAbsolute() {
    IPO_TContext& c = *m_pCtx;
    if (c.tOp.nActMode == kMdi) return;
    if (!IPO_nGetGSignal(m_pCtx, kSigBit, kGwManualAbs, 3, 3)) {
        for (double& d : c.tPath.daManualShift)
            d = 0.0;
        return;
    }
    const int k = c.tMot.nBlockKind;
    for (int n = 0; n < kSlots; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (a < 0 || a >= kAxes) {
            c.tPath.daManualShift[n] = 0.0;
            continue;
        }
        if (bKindLinearLike(k) && c.pCurRec->rucAt(PG_TAutoFIFO::kbAttrA + n) == 1) {
            rdRec(c.pCurRec, PG_TAutoFIFO::kbAmountA + 8 * n) -= c.tPath.daManualShift[n];
            c.tPath.daManualShift[n] = 0.0;
        }
    }
}

void IPO_CBlockReader::vSkipCorrection() {
    IPO_TContext& c = *m_pCtx;
    if (!bKindLinearLike(c.tMot.nBlockKind)) return;
    const int r = nRingIndex();
    for (int n = 0; n < kSlots; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (a < 0 || a >= kAxes || c.pCurRec->rucAt(PG_TAutoFIFO::kbAttrA + n) != 1) continue;
        rdRec(c.pCurRec, PG_TAutoFIFO::kbAmountA + 8 * n) += c.tPath.daaSkipCorr[r][n];
        // Cleared for both rings, so the same correction cannot be applied a second time after a
        // change between AUTO and MDI.
        c.tPath.daaSkipCorr[0][n] = c.tPath.daaSkipCorr[1][n] = 0.0;
    }
}

// Unlike the skip correction, this is subtracted from every slot with a valid axis, programmed or
// not, and only the active ring's entry is cleared. Skip blocks leave it pending.
void IPO_CBlockReader::vThreadCorrection() {
    IPO_TContext& c = *m_pCtx;
    const int k = c.tMot.nBlockKind;
    if (k != PG_BK_POSITIONING && k != PG_BK_LINEAR) return;
    const int r = nRingIndex();
    for (int n = 0; n < kSlots; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (a < 0 || a >= kAxes) continue;
        rdRec(c.pCurRec, PG_TAutoFIFO::kbAmountA + 8 * n) -= c.tPath.daaThreadCorr[r][n];
        c.tPath.daaThreadCorr[r][n] = 0.0;
    }
}

void IPO_CBlockReader::vBackupMirror() {
    IPO_TContext& c = *m_pCtx;
    const PG_TAutoFIFO& rec = *c.pCurRec;
    const int ch = IPO_nChannel(c);
    namespace L = MAP_Layout;
    if (c.tOp.nActMode != kMdi) {
        // Clamped because the level indexes both the record's arrays and the map. MDI records skip
        // this part, so the saved position of an interrupted program survives.
        const int lv = std::min<int>(rec.ucLevel, L::kSeqLevels - 1);
        L::rdBak(*c.pBMap, L::nSeqRetLine(ch, lv)) = static_cast<std::uint32_t>(rec.naRetLine[lv]);
        L::rdBak(*c.pBMap, L::nSeqRetPos(ch, lv)) = rec.naRetPos[lv];
        L::rdBak(*c.pBMap, L::nSeqStartLine(ch, lv)) = static_cast<std::uint32_t>(rec.naStartLine[lv]);
        L::rdBak(*c.pBMap, L::nSeqStartPos(ch, lv)) = rec.naStartPos[lv];
        L::rdBak(*c.pBMap, L::nSeqRepeat(ch, lv)) = rec.naRepeatLeft[lv];
        L::rdBak(*c.pBMap, L::nSeqPass(ch)) = rec.nPassCnt;
    }
    for (int i = 0; i < PG_TAutoFIFO::kModalGroups; ++i)
        L::rdBak(*c.pBMap, kBkModalG + 1000 * ch + i) = rec.daModalG[i];
    L::rdSys(*c.pSMap, kdFeedStatus + 2000 * ch) = rec.dFeed;
    for (int n = 0; n < kSlots; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (a >= 0 && a < kAxes && c.tPath.naNoSlotState[a] == 0)
            IPO_nSetFSignal(m_pCtx, kSigBit, kFwSlotState, a, a, rec.ucaMirror[n]);
    }
    // Written only when the record carries a value, so the previous one stays on display.
    if (rec.ucOneShot) L::rdSys(*c.pSMap, kdOneShot + 2000 * ch) = rec.nOneShot;
    L::rdSys(*c.pSMap, kdDNo + 2000 * ch) = rec.nDNo;
    L::rdSys(*c.pSMap, kdDNext + 2000 * ch) = rec.nDNext;
    L::rdSys(*c.pSMap, kdKindStatus + 2000 * ch) = c.tMot.nBlockKind;
}

// If a screen holds the lock, this update is dropped and the display keeps the earlier block until
// a later fetch. Without a lock object the data is written directly.
void IPO_CBlockReader::vBlockDisplay() {
    IPO_TContext& c = *m_pCtx;
    const PG_TAutoFIFO& rec = *c.pCurRec;
    const int ch = IPO_nChannel(c);
    namespace L = MAP_Layout;
    auto* pLock = static_cast<qv::rt::Semaphore*>(c.tOp.nActMode == kMdi ? c.pMdiAtom : c.pAutoAtom);
    // The screens hold the lock while they read; the cycle never waits for it.
    if (pLock != nullptr && !pLock->tryWait()) return;
    if (c.tOp.nActMode == kMdi) {
        L::rdSys(*c.pSMap, kdMdiLine + 2000 * ch) = static_cast<std::uint32_t>(rec.nLine);
        L::rdSys(*c.pSMap, kdMdiPos + 2000 * ch) = rec.nFilePos;
    } else {
        char* pName = reinterpret_cast<char*>(c.pSMap) + kbProgName + 200 * ch;
        const std::size_t nLen = strnlen(rec.szText, PG_TAutoFIFO::kTextCap - 1);
        std::memcpy(pName, rec.szText, nLen);
        pName[nLen] = '\0';
        // Only level 0 updates the main program position, so it still points at the calling block
        // while a deeper level runs.
        if (rec.ucLevel == 0) {
            L::rdBak(*c.pBMap, L::nMainBlkLine(ch)) = static_cast<std::uint32_t>(rec.nLine);
            L::rdBak(*c.pBMap, L::nMainBlkPos(ch)) = rec.nFilePos;
        }
        L::rdBak(*c.pBMap, kBkAutoLine + 1000 * ch) = static_cast<std::uint32_t>(rec.nLine);
        L::rdBak(*c.pBMap, kBkAutoPos + 1000 * ch) = rec.nFilePos;
    }
    if (pLock != nullptr) pLock->release();
}

// vApplyAxisSync gives these axes their master's increments, so a programmed amount of their own
// is set to zero.
void IPO_CBlockReader::vSyncRecord() {
    IPO_TContext& c = *m_pCtx;
    const int k = c.tMot.nBlockKind;
    if (!bKindLinearLike(k) && k != PG_BK_CIRCULAR) return;
    for (int a = 0; a < kAxes; ++a) {
        const int m = c.tCfg.naMasterAxis[a];
        const int mode = c.tMot.naCouplingMode[a];
        if (m < 0 || m >= kAxes || (mode != 1 && mode != 2)) continue;
        const int s = c.tCfg.naAxisSlot[a];
        if (s >= 0 && s < kSlots) rdRec(c.pCurRec, PG_TAutoFIFO::kbAmountA + 8 * s) = 0.0;
    }
}
