// The writer side of the output ring: starting a record, completing and committing it, the full-ring wait,
// the end-of-motion wait and the soft-limit check.
//
// The record at the write index is built in place in the (shared) ring and becomes visible to the reader
// only when the write index moves past it, so the reader never sees a half-written record.
#include "ERR_TErrorCodes.h"
#include "IPR_TResult.h"
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "MCR_CMcrMnger.h"
#include "MapAtomic.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "PG_ValueLimits.h"
#include "la_Compare.h"

#include "qv/rt/clock.h"

#include <cmath>
#include <cstring>

namespace L = MAP_Layout;
namespace A = MAP_Atomic;
namespace M = PG_Map;
namespace R = PG_RingIndex;

namespace {

void defaultSleep(void*, unsigned ms) {
    qv::rt::sleepMs(ms);
}

bool isStopMCode(std::int32_t m) {
    return m == 0 || m == 1 || PG_CPathGen::PG_bProgramEndMCode(m);
}

// A record whose motion runs at the feed (or follows the spindle by a lead or pitch taken from it): with
// a feed of 0 it would never end.
bool isFeedMotion(const PG_TAutoFIFO& rec) {
    switch (rec.ucKind) {
    case PG_BK_LINEAR:
    case PG_BK_CIRCULAR:
    case PG_BK_THREAD:
    case PG_BK_RIGID_TAP:
    case PG_BK_SKIP:
        return true;
    case PG_BK_CYLINDRICAL:
    case PG_BK_POLAR: {
        const std::uint8_t requested = rec.rucAt(PG_TAutoFIFO::kbReqKind);
        return requested == PG_BK_LINEAR || requested == PG_BK_CIRCULAR;
    }
    default:
        return false;
    }
}

} // namespace

void PG_CPathGen::PG_vSetSleep(TSleepFn fn, void* context) {
    m_pSleep = fn;
    m_pSleepCtx = fn ? context : nullptr;
}

void PG_CPathGen::PG_vSetCommitHook(TCommitFn fn, void* context) {
    m_pCommit = fn;
    m_pCommitCtx = fn ? context : nullptr;
}

bool PG_CPathGen::PG_bSleepPoll() {
    if (m_pSleep)
        m_pSleep(m_pSleepCtx, 1);
    else
        defaultSleep(nullptr, 1);
    return true;
}

PG_TAutoFIFO* PG_CPathGen::PG_tpGetCurRecord() const {
    if (!m_pRing) return nullptr;
    return &m_pRing->taRec[R::nValid(R::nLoad(m_pRing->nWriteIdx))];
}

// ---------------------------------------------------------------------------------------------------------
// Record start

void PG_CPathGen::PG_vGenInit(char kind) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return;
    // 1. A restart in progress writes its way back before the block's first record.
    if (!m_ucGraphics && m_pMap && !m_ucInRestart &&
        A::dLoad(PG_rSys(M::kdRestartState + M::kRunStride * m_ucPath)) > 0.0) {
        const int type = PG_nTrunc(PG_dParam(M::kdRestartType), 0.001);
        unsigned char r = 1;
        m_ucInRestart = 1;
        if (type == 0)
            r = PG_RestartBlockGeneration();
        else if (type == 1 && m_pAct &&
                 m_pAct->nLine == PG_nTrunc(PG_dRestartSaved(M::kbdRestartLine), 0.001))
            r = PG_RestartMScodeGenFrame();
        m_ucInRestart = 0;
        if (r != 1) {
            m_ucRestartResult = r;
            return;
        }
        rec = PG_tpGetCurRecord();
    }
    std::uint8_t k = static_cast<std::uint8_t>(kind);
    if (k != 0) {
        if (PG_usModal(EXE_GM_POLAR_INTERP) == EXE_MC_RPOLAR_ON)
            k = PG_BK_POLAR;
        else if (PG_usModal(EXE_GM_CYLINDRICAL) == EXE_MC_CYLINDER)
            k = PG_BK_CYLINDRICAL;
    }
    if (m_ucMachType == 2) {
        k = PG_BK_PUNCH;
        rec->rucAt(PG_TAutoFIFO::kbPunch0) = 0;
        rec->rucAt(PG_TAutoFIFO::kbPunch0 + 1) = 1;
        rec->rucAt(PG_TAutoFIFO::kbPunch0 + 2) = 0;
    }
    rec->ucKind = k;
    if (m_ucRecStarted) return;

    const std::uint8_t exact =
        (m_nExactStop != 0 || PG_usModal(EXE_GM_CUTTING_MODE) == EXE_MC_EXACT_STOP_MODE) ? 1 : 0;
    auto clear = [&](std::size_t byte, std::size_t n) { std::memset(rec->pucAt(byte), 0, n); };
    switch (k) {
    case 1:
    case 5:
    case 4:
        clear(PG_TAutoFIFO::kbAmountA, 80);
        clear(PG_TAutoFIFO::kbAttrA, 10);
        break;
    case 2:
    case 9:
    case 10:
        clear(PG_TAutoFIFO::kbAmountA, 80);
        clear(PG_TAutoFIFO::kbAttrA, 10);
        rec->rucAt(PG_TAutoFIFO::kbExactStopLinear) = exact;
        break;
    case 3:
        clear(PG_TAutoFIFO::kbAmountA, 80);
        clear(PG_TAutoFIFO::kbArcCentre, 80);
        clear(PG_TAutoFIFO::kbAttrA, 10);
        rec->rnAt(PG_TAutoFIFO::kbArcWord) = 0;
        rec->rucAt(PG_TAutoFIFO::kbExactStopArc) = exact;
        break;
    case 6:
        clear(PG_TAutoFIFO::kbAmountB, 80);
        clear(PG_TAutoFIFO::kbCylSecond, 80);
        clear(PG_TAutoFIFO::kbAttrB, 10);
        rec->rucAt(PG_TAutoFIFO::kbReqKind) = static_cast<std::uint8_t>(kind);
        rec->rucAt(PG_TAutoFIFO::kbExactStopCyl) = exact;
        // The interpolator turns the rotary axis's developed moves into degrees with this radius.
        rec->rdAt(PG_TAutoFIFO::kbCylRadius) = m_daCylRadius[0];
        rec->rucAt(PG_TAutoFIFO::kbCylRotary) = PG_ucCylRotarySlot();
        break;
    case 7:
        clear(PG_TAutoFIFO::kbAmountB, 80);
        clear(PG_TAutoFIFO::kbCylSecond, 80);
        clear(PG_TAutoFIFO::kbAttrB, 10);
        rec->rucAt(PG_TAutoFIFO::kbReqKind) = static_cast<std::uint8_t>(kind);
        rec->rucAt(PG_TAutoFIFO::kbExactStopPolar) = exact;
        rec->rucAt(PG_TAutoFIFO::kbPolarFirst) = m_nPolarFirst ? 1 : 0;
        m_nPolarFirst = 0;
        break;
    case 11:
        clear(PG_TAutoFIFO::kbAmountB, 80);
        clear(PG_TAutoFIFO::kbAttrB, 10);
        break;
    case 12:
        clear(PG_TAutoFIFO::kbAmountB, 80);
        clear(PG_TAutoFIFO::kbAttrB, 10);
        rec->rucAt(PG_TAutoFIFO::kbExactStopPunch) = exact;
        break;
    default: // 0 auxiliary, 8 dwell: the handlers own the area
        break;
    }
    m_ucBlockClass = k;
}

// ---------------------------------------------------------------------------------------------------------
// Record commit

bool PG_CPathGen::PG_bRPolarThroughCentre() const {
    const unsigned char s1 = m_tPlane.ucSlot[0], s2 = m_tPlane.ucSlot[1];
    if (s1 >= kSlots || s2 >= kSlots) return false;
    // Start and end of the block in the polar plane; the centre is its work zero.
    const double a1 = m_daOldEndPos[s1], a2 = m_daOldEndPos[s2];
    const double b1 = m_daEndPos[s1], b2 = m_daEndPos[s2];
    const bool startAtCentre = la_bIsEQ(std::hypot(a1, a2), 0.0) != 0;
    const bool endAtCentre = la_bIsEQ(std::hypot(b1, b2), 0.0) != 0;
    if (startAtCentre || endAtCentre) return true;
    // On one line with the centre and with the centre between start and end.
    return la_bIsEQ(a1 * b2 - a2 * b1, 0.0) && la_bIsLE(a1 * b1 + a2 * b2, 0.0);
}

unsigned char PG_CPathGen::PG_bGenFrame(char a1, char a2, char a3, char a4, char a5) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec || !m_pAct) return PG_bError(ERR_PREPARE);

    // A restart record that failed before the block's record fails the block with its result.
    if (m_ucRestartResult != 1) {
        const unsigned char failed = m_ucRestartResult;
        m_ucRestartResult = 1;
        return failed;
    }
    // 1. A type-1 restart skips the records before its line; the line before it takes the positions.
    if (!m_ucGraphics && m_pMap) {
        double& state = PG_rSys(M::kdRestartState + M::kRunStride * m_ucPath);
        if (!m_ucInRestart && A::dLoad(state) > 0.0 && PG_nTrunc(PG_dParam(M::kdRestartType), 0.001) == 1) {
            const std::int64_t target = PG_nTrunc(PG_dRestartSaved(M::kbdRestartLine), 0.001);
            const std::int64_t line = m_pAct->nLine;
            if (line + 1 == target) {
                PG_RestartWorkPosSave();
                return 1;
            }
            if (line < target) return 1;
        }
        // 2.
        A::vStore(state, 0.0);
    }

    // 3. Polar interpolation cannot follow a path that meets the centre: the rotary axis would have to
    // turn without end there.
    if (rec->ucKind != 0 && PG_usModal(EXE_GM_POLAR_INTERP) == EXE_MC_RPOLAR_ON && PG_bRPolarThroughCentre())
        return PG_bError(ERR_RPOLAR_CENTRE);

    // 4. Text and numbers: a called program that shows its calling block shows that block.
    const bool shownCall = m_pAct->ucLevel != 0 && m_pAct->nCallKind == 1;
    const std::uint32_t mode = PG_ulSysWord(M::kbModeStatus + M::kPathWordStride * m_ucPath);
    const bool mdi = (mode >> M::kModeBitMdi) & 1u;
    if (shownCall && (mdi || PG_dParam(M::kdCallText) == 0.0)) {
        std::memcpy(rec->szText, m_pAct->szMainProg, PG_TAutoFIFO::kTextCap);
        rec->nLine = m_pAct->nMainLine;
        rec->nFilePos = m_pAct->nMainPos;
    } else {
        std::memcpy(rec->szText, m_pAct->szProgName, PG_TAutoFIFO::kTextCap);
        rec->nLine = m_pAct->nLine;
        rec->nFilePos = m_pAct->nPos;
    }
    rec->szText[PG_TAutoFIFO::kTextCap - 1] = '\0';

    // 5. Common fields.
    const int level = m_pAct->ucLevel < PG_TAutoFIFO::kLevels ? m_pAct->ucLevel : 0;
    rec->ucLevel = static_cast<std::uint8_t>(level);
    rec->naRetLine[level] = m_pAct->naRetLine[level];
    rec->naRetPos[level] = m_pAct->naRetPos[level];
    rec->naStartLine[level] = m_pAct->naStartLine[level];
    rec->naStartPos[level] = m_pAct->naStartPos[level];
    rec->naRepeatLeft[level] = m_pAct->naRepeat[level];
    rec->nPassCnt = m_pAct->nMainPass;
    for (int g = 0; g < PG_TAutoFIFO::kModalGroups; ++g)
        rec->daModalG[g] = m_pAct->daModalG[g];
    for (int s = 0; s < PG_TAutoFIFO::kAxisSlots; ++s)
        rec->ucaMirror[s] = m_ucaMirror[s];
    rec->nDNo = m_nDNo;
    rec->nDNext = m_nDNext;
    rec->ucFeedPerRev = PG_usModal(EXE_GM_FEED_MODE) == EXE_MC_FEED_PER_REV ? 1 : 0;

    double feed = m_dFeed;
    if (m_nCornerOvr) {
        const double corner = PG_dParam(M::kdCornerFeed);
        if (corner > 0.0)
            feed = corner < m_dFeed ? corner : m_dFeed;
        else
            feed = PG_dParam(M::kdCornerPercent) * m_dFeed * 0.01;
        m_nCornerOvr = 0;
    }
    if (m_nFeedScale) feed *= m_dFeedScale;
    if (rec->ucKind == PG_BK_LINEAR) {
        // A lone downward Z move of a plain linear record may run at its own plunge feed.
        const std::uint8_t* attr = rec->pucAt(PG_TAutoFIFO::kbAttrA);
        const bool onlyZ = attr[0] == 0 && attr[1] == 0 && attr[2] != 0 && attr[3] == 0 && attr[4] == 0 &&
                           attr[5] == 0 && attr[6] == 0 && attr[7] == 0 && attr[8] == 0;
        if (onlyZ && rec->rdAt(PG_TAutoFIFO::kbAmountA + 16) < 1e-7 && PG_dParam(M::kdPlungeFeed) >= 0.9) {
            feed = PG_dParam(M::kdPlungeFeed);
            if (PG_nTrunc(PG_dParam(M::kdPlungeStop), 0.001) > 0)
                rec->rucAt(PG_TAutoFIFO::kbExactStopLinear) = 1;
        }
    }
    rec->dFeed = feed;
    rec->ucSpindle = (PG_bHasAction(EXE_MC_SPINDLE) || m_ucForceSpindle) ? 1 : 0;
    rec->nSpindle = m_nSpindle;
    rec->ucCss = PG_usModal(EXE_GM_SPINDLE_MODE) == EXE_MC_MPM ? 1 : 0;
    rec->ucOneShot = m_ucOneShot;
    rec->nOneShot = m_ucOneShot ? PG_nTrunc(m_dOneShot, 0.0) : 0;
    rec->dCompRadius = m_dCompRadius;
    rec->ucCompMode = m_ucCompMode;

    std::uint8_t stop = static_cast<std::uint8_t>(a5);
    if (m_ucMachType == 3) stop = 1;
    if (m_ucMachType == 1 || m_ucMachType == 2) stop = 0;
    if (shownCall && PG_bParamOn(M::kdSBInCall)) stop = 0;
    rec->ucSBStop = stop;
    if (m_ucPrevRecFlag && m_nPrevRecIdx >= 0) m_pRing->taRec[R::nValid(m_nPrevRecIdx)].ucSBStop = 0;
    rec->ucArg4 = static_cast<std::uint8_t>(a4);
    rec->ucArg2 = PG_usModal(EXE_GM_CUTTING_MODE) == EXE_MC_TAPPING_MODE ? 0 : static_cast<std::uint8_t>(a2);
    rec->ucArg3 = static_cast<std::uint8_t>(a3);

    // 6. Record class: -1 and -2 take the record's kind (the interpolator's classes follow the kinds:
    // 2/3 for look-ahead, 4 thread, 5 rigid tapping ...); -2 also takes the path's mirrored modal feed.
    if (a1 == -1 || a1 == -2) {
        rec->cArg1 = static_cast<std::int8_t>(rec->ucKind);
        if (a1 == -2 && m_pBMap) rec->dFeed = A::dLoad(PG_rBak(L::nModalFeed(0)));
    } else {
        rec->cArg1 = static_cast<std::int8_t>(a1);
    }
    // A feed motion needs a feed: F0 (or a thread lead of 0) is refused before anything is committed.
    if (isFeedMotion(*rec) && !(rec->dFeed > 0.0)) return PG_bError(ERR_ADDRESS_DATA);
    rec->uc782 = (m_ucWaitFlag || m_uc782Force) ? 1 : 0;
    for (int s = 0; s < PG_TAutoFIFO::kAxisSlots; ++s)
        rec->daEnd[s] = m_daMachPos[s];
    rec->ucBlockMotion = m_ucBlockMotion;
    m_ucBlockMotion = 0;
    rec->nCoordChange = m_nCoordChange;
    rec->naBlockWord[0] = m_naBlockWord[0];
    rec->naBlockWord[1] = m_naBlockWord[1];
    // End of input: the last line of the MDI text ends the MDI program once its record has run.
    if (mdi && m_pAct->ucLastLine) rec->naBlockWord[0] = 1;
    rec->uc880 = m_uc880;

    // 7. M codes.
    rec->ucMCnt = 0;
    const int mcnt = m_pAct->ucMCnt <= EXE_kMaxMCodes ? m_pAct->ucMCnt : EXE_kMaxMCodes;
    int stopCode = -1;
    for (int i = 0; i < mcnt; ++i) {
        const std::int32_t m = m_pAct->naMCode[i];
        if (m == 3 || m == 4 || m == 5) m_ucSpindleState = static_cast<unsigned char>(m);
        if (stopCode < 0 && isStopMCode(m)) stopCode = m;
    }
    if (stopCode >= 0 && rec->ucKind != 0) {
        // The motion ends before the stop function: commit the motion record (soft limits checked first,
        // like every other motion record), then the M codes in an auxiliary record of their own.
        if (!m_ucGraphics && PG_bSoftLimitCheck()) return 0;
        const unsigned char w = PG_bEtcChkBuffFull();
        if (w == IPR_R_RESET) return IPR_R_RESET;
        if (rec->ucKind == PG_BK_THREAD) m_ucThreadChain = 1;
        rec->naBlockWord[0] = m_naBlockWord[0]; // the end of input goes with the auxiliary record after it
        m_nPrevRecIdx = R::nLoad(m_pRing->nWriteIdx);
        R::vStore(m_pRing->nWriteIdx, R::nNext(R::nValid(m_nPrevRecIdx)));
        if (m_pCommit) m_pCommit(m_pCommitCtx);
        m_ucRecStarted = 0;
        m_ucRecWritten = 1;
        PG_vGenInit(0);
        return PG_bGenFrame(-1, 1, 1, 1, 0);
    }
    // The modal M codes (slot 8) see every code of the block, the punch press's stitch codes among them,
    // before those leave the record's list.
    std::int32_t codes[EXE_kMaxMCodes] = {};
    for (int i = 0; i < mcnt; ++i)
        codes[i] = m_pAct->naMCode[i];
    const unsigned char unsupportedBefore = m_ucUnsupported;
    PG_vSetModalMCode(mcnt, codes);
    if (!unsupportedBefore && m_ucUnsupported) return 0;
    int kept = 0;
    for (int i = 0; i < mcnt; ++i) {
        const std::int32_t m = m_pAct->naMCode[i];
        if (PG_tTraits().bPunchStitchMCodes) {
            // The punch press's stitch M codes are handled by the path generator, not output.
            const int m1 = PG_nTrunc(PG_dSys(M::kdPunchMCode1 + M::kKind2Stride * m_ucParamPath));
            const int m2 = PG_nTrunc(PG_dSys(M::kdPunchMCode2 + M::kKind2Stride * m_ucParamPath));
            if (m == m1 || m == m2) continue;
        }
        codes[kept++] = m;
    }
    if (PG_tTraits().bPunchStitchMCodes && mcnt > 0 && kept == 0 && rec->ucKind == 0) return 1;
    rec->ucMCnt = static_cast<std::uint8_t>(kept);
    for (int i = 0; i < PG_TAutoFIFO::kMCodes; ++i)
        rec->naMCode[i] = i < kept ? codes[i] : 0;
    if (stopCode < 0) {
        m_pAct->ucMCnt = 0;
    } else {
        // A stop function takes effect once the motion before it has run out.
        const unsigned char w = PG_bWaitEOM();
        if (w == IPR_R_RESET) return IPR_R_RESET;
        if (PG_bProgramEndMCode(stopCode)) m_cM02M30 = 1;
    }

    // 8. Soft limits.
    if (!m_ucGraphics && PG_bSoftLimitCheck()) return 0;

    // 9. A free slot.
    const unsigned char w = PG_bEtcChkBuffFull();
    if (w == IPR_R_RESET) return IPR_R_RESET;

    // 10. Commit.
    if (rec->ucKind == PG_BK_THREAD) m_ucThreadChain = 1;
    const std::int32_t idx = R::nValid(R::nLoad(m_pRing->nWriteIdx));
    m_nPrevRecIdx = idx;
    R::vStore(m_pRing->nWriteIdx, R::nNext(idx));
    if (m_pCommit) m_pCommit(m_pCommitCtx);
    m_ucRecStarted = 0;

    // 11. M codes that wait for the end of motion.
    if (m_pMap && kept > 0) {
        bool waits = false;
        for (int k = 0; k < M::kWaitMCodes && !waits; ++k) {
            const double v = PG_dParam(M::kdWaitMCode0 + k);
            if (v == 0.0 || !std::isfinite(v)) continue;
            for (int i = 0; i < kept && !waits; ++i)
                waits = la_bIsEQ(static_cast<double>(rec->naMCode[i]), v) != 0;
        }
        if (waits) {
            const unsigned char e = PG_bWaitEOM();
            if (e == IPR_R_RESET) return IPR_R_RESET;
        }
    }

    // 12.
    m_ucRecWritten = 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Waits

unsigned char PG_CPathGen::PG_bEtcChkBuffFull() {
    if (!m_pRing) return IPR_R_RESET;
    // How far ahead of the reader the writer may run, and from which of its indexes (dialect traits).
    const IPR_TDialectTraits& traits = PG_tTraits();
    for (;;) {
        if (m_pMap) A::vStore(PG_rSys(M::kdAlive + M::kRunStride * m_ucPath), 2.0);
        if (R::ucLoad(m_pRing->ucWriterAbort) != 0) return IPR_R_RESET;
        if (m_pnReset && std::atomic_ref<int>(*m_pnReset).load(std::memory_order_acquire) != 0)
            return IPR_R_RESET;
        if (m_pMap &&
            A::ucLoad(reinterpret_cast<const std::uint8_t*>(m_pMap)[L::kbStop + L::kProcInterp]) == 1)
            return IPR_R_RESET;
        const std::int32_t wr = R::nValid(R::nLoad(m_pRing->nWriteIdx));
        const std::int32_t from = traits.bLeadFromReader ? R::nValid(R::nLoad(m_pRing->nReadIdx))
                                                         : R::nValid(R::nLoad(m_pRing->nCopiedReadIdx));
        const std::int32_t fill = R::nFill(wr, from);
        if (m_pMap) A::vStore(PG_rSys(M::kdRingFill + M::kRunStride * m_ucPath), static_cast<double>(fill));
        if (fill < traits.nRingLead) return 1;
        PG_bSleepPoll();
    }
}

unsigned char PG_CPathGen::PG_bWaitEOM() {
    if (!m_pMcr) return 1;
    const unsigned char r = m_pMcr->MCR_bWaitEOM();
    // A graphics channel has no interpolator to wait for; a motion reset of the path counts as a reset.
    if (r == MCR_CMcrMnger::kWaitNoMotion) return IPR_R_DONE;
    if (r == MCR_CMcrMnger::kWaitMotionReset) return IPR_R_RESET;
    if (r != 1) return r;
    const bool restartType1 = !m_ucGraphics && m_pMap &&
                              A::dLoad(PG_rSys(M::kdRestartState + M::kRunStride * m_ucPath)) > 0.0 &&
                              PG_nTrunc(PG_dParam(M::kdRestartType), 0.001) == 1;
    if (!restartType1) {
        PG_vEtcUpdateMachPos();
        m_ucPosSynced = 1;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Axes and limits

unsigned char PG_CPathGen::PG_bEtcFindAxis(int axis, int& slot) const {
    if (m_ucGraphics) {
        slot = axis;
        return 1;
    }
    if (!m_pMap || axis < 0 || axis >= kSlots) return 0;
    const int entry = PG_nTrunc(PG_dSys(L::nAxisSlot(m_ucPath, axis)));
    if (entry < 1 || entry > L::kAxes) return 0; // no axis, or a damaged entry
    slot = entry - 1;
    // An exchanged axis: the table entry k naming this slot takes its place while the remap word has bit k
    // and not the slot's own bit. Without such bits (the usual case) no entry can match.
    const std::uint32_t remap = PG_ulSysWord(M::kbAxisRemapWord);
    if (remap == 0 || ((remap >> slot) & 1u)) return 1;
    for (int k = 0; k < L::kPathAxisTable; ++k) {
        const int e = PG_nTrunc(PG_dSys(M::kdAxisRemap0 + k + M::kKind3Stride * m_ucPath));
        if (e == slot + 1 && ((remap >> k) & 1u) && !((remap >> slot) & 1u)) {
            slot = k;
            break;
        }
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bSoftLimitCheck() {
    const PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec || !m_pMap) return 0;
    std::size_t amounts = 0, attributes = 0;
    if (!PG_TAutoFIFO::bAxisArea(rec->ucKind, amounts, attributes)) return 0;
    for (int axis = 0; axis < kAxes; ++axis) {
        // An axis counts as moving when the record marks it or gives it a distance: a slot moved by a
        // cycle before it was ever programmed carries no attribute, and must not escape the check.
        const bool moves = rec->rucAt(attributes + static_cast<std::size_t>(axis)) != 0 ||
                           rec->rdAt(amounts + 8 * static_cast<std::size_t>(axis)) != 0.0;
        if (!moves) continue;
        const double end = m_daMachPos[axis];
        // A position no word could give (an overflowed macro value, a runaway scale factor) is beyond
        // every limit, referenced axis or not, soft limits switched on or off.
        if (!std::isfinite(end) || std::fabs(end) > PG_ValueLimits::kWordRange) {
            PG_bError(static_cast<unsigned char>(ERR_SOFT_LIMIT_0 + axis));
            return 1;
        }
        // The soft limits are machine positions: they hold once the axis has returned to its reference
        // point (the flags of the last reset or cycle start); before, its position means nothing to them.
        if (!m_ucaZeroReturned[axis]) continue;
        int mach = 0;
        if (!PG_bEtcFindAxis(axis, mach) || mach < 0 || mach >= L::kAxes) continue;
        if (PG_dSys(L::nSoftLimitSwitch(m_ucParamPath, mach)) != 0.0) continue;
        const double lo = PG_dSys(L::nSoftLimitMin(m_ucParamPath, mach));
        const double hi = PG_dSys(L::nSoftLimitMax(m_ucParamPath, mach));
        if (end < lo || end > hi) {
            PG_bError(static_cast<unsigned char>(ERR_SOFT_LIMIT_0 + axis));
            return 1;
        }
    }
    return 0;
}

void PG_CPathGen::PG_vEtcUpdateMachPos() {
    PG_vEtcSaveOldPos();
    for (int s = 0; s < kSlots; ++s) {
        int mach = 0;
        if (!m_ucGraphics && m_pBMap && PG_bEtcFindAxis(s, mach) && mach >= 0 && mach < L::kAxes)
            m_daMachPos[s] = A::dLoad(L::rdBak(*m_pBMap, L::nMachPos(m_ucPath, mach)));
        else if (!m_ucGraphics)
            m_daMachPos[s] = 0.0;
    }
}

void PG_CPathGen::PG_vEtcSaveOldPos() {
    // The same copies as the one-slot form's for every slot, an array at a time: plain loops over whole
    // arrays, which the compiler moves in vector registers (a call per slot checked and copied one by one).
    for (int s = 0; s < kSlots; ++s)
        m_daOldWorkPos[s] = m_daWorkPos[s];
    for (int s = 0; s < kSlots; ++s)
        m_daOldMSEndPos[s] = m_daMSEndPos[s];
    for (int s = 0; s < kSlots; ++s)
        m_daOldPlainEndPos[s] = m_daPlainEndPos[s];
    for (int s = 0; s < kSlots; ++s)
        m_daOldEndPos[s] = m_daEndPos[s];
    for (int s = 0; s < kSlots; ++s)
        m_daOldMachPos[s] = m_daMachPos[s];
}

void PG_CPathGen::PG_vEtcSaveOldPos(unsigned char slot) {
    if (slot >= kSlots) return;
    m_daOldWorkPos[slot] = m_daWorkPos[slot];
    m_daOldMSEndPos[slot] = m_daMSEndPos[slot];
    m_daOldPlainEndPos[slot] = m_daPlainEndPos[slot];
    m_daOldEndPos[slot] = m_daEndPos[slot];
    m_daOldMachPos[slot] = m_daMachPos[slot];
}
