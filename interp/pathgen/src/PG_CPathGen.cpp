// Path generator object: construction, reset, cycle start and the action dispatcher.
#include "PG_CPathGen.h"

#include "ERR_CIPR.h"
#include "EXE_CExecutor.h"
#include "MCR_CMcrMnger.h"
#include "MapAtomic.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <cmath>
#include <cstring>

namespace L = MAP_Layout;
namespace A = MAP_Atomic;
namespace M = PG_Map;
namespace R = PG_RingIndex;

namespace {

constexpr unsigned char kLetterA = 0, kLetterB = 1, kLetterC = 2;
constexpr unsigned char kLetterI = 8, kLetterJ = 9, kLetterK = 10;
constexpr unsigned char kLetterU = 20, kLetterW = 22;
constexpr unsigned char kLetterX = 23, kLetterY = 24, kLetterZ = 25;

// Axis slot of an axis letter of the standard table (X Y Z A B C U V W), 255 for any other letter.
unsigned char slotOfLetter(unsigned char letter) {
    switch (letter) {
    case kLetterX:
        return 0;
    case kLetterY:
        return 1;
    case kLetterZ:
        return 2;
    case kLetterA:
        return 3;
    case kLetterB:
        return 4;
    case kLetterC:
        return 5;
    case kLetterU:
        return 6;
    case 21:
        return 7;
    case kLetterW:
        return 8;
    default:
        return 255;
    }
}

bool inRange(unsigned code, unsigned lo, unsigned hi) {
    return code >= lo && code <= hi;
}

// Codes whose handler result is not checked: their slots return nothing, or the result is ignored.
bool resultIgnored(unsigned code) {
    return code == 35 || code == 36 || code == 49 || inRange(code, 60, 72) || code == 77 || code == 200 ||
           code == 201 || inRange(code, 230, 236) || code == 240 || code == 300 || code == 302;
}

// Codes after whose successful handler a compensation suspended for the block is restored.
bool restoresCompensation(unsigned code) {
    return inRange(code, 3, 11) || inRange(code, 17, 19) || inRange(code, 30, 33) || inRange(code, 44, 48) ||
           code == 64 || code == 65 || code == 68 || code == 69 || inRange(code, 78, 97) || code == 200 ||
           code == 201 || inRange(code, 207, 213) || inRange(code, 230, 236) || code == 239 || code == 240 ||
           code == 243 || inRange(code, 250, 253);
}

} // namespace

PG_CPathGen::PG_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, EXE_CExecutor* executor,
                         unsigned char graphics, unsigned char dialect, PG_TAFQue* ring, int* resetFlag,
                         unsigned char path, ERR_CIPR* err)
    : m_pMcr(mcr), m_pMap(map), m_pBMap(backupMap), m_pRing(ring), m_pExe(executor), m_pErr(err),
      m_pnReset(resetFlag), m_pAct(executor ? executor->EXE_tpGetGCAction() : nullptr),
      m_pNext(executor ? executor->EXE_tpGetNextGCAction() : nullptr), m_ucGraphics(graphics ? 1 : 0),
      m_ucPath(path < L::kPaths ? path : 0), m_ucDialect(dialect), m_ucParamPath(graphics ? 0 : m_ucPath) {
    if (m_pExe) {
        m_pExe->EXE_vSetTCmpDirRev(&m_cTCmpDir);
        m_pExe->EXE_vSetChamferRound(kLetterC, m_ucRadiusLetter, 1, 0, 0);
    }
    // Radius programming for every dialect that does not program X as a diameter.
    if (m_pMap && !PG_bIsTurningSet(dialect))
        A::vStore(PG_rSys(M::kdDiaRadius + M::kParamStride * m_ucPath), 1.0);
    PG_vBuildPlane(m_tPlane, PG_bIsTurningSet(dialect) ? EXE_MC_PLANE_ZX : EXE_MC_PLANE_XY);
    m_tNextPlane = m_tPlane;
}

PG_CPathGen::~PG_CPathGen() {
    m_CornerList.ll_vDelListAll();
    m_CornerList2.ll_vDelListAll();
}

// ---------------------------------------------------------------------------------------------------------
// Map access

double PG_CPathGen::PG_dSys(int index) const {
    return m_pMap ? A::dLoad(L::rdSys(*m_pMap, index)) : 0.0;
}
double& PG_CPathGen::PG_rSys(int index) const {
    return L::rdSys(*m_pMap, index);
}
double PG_CPathGen::PG_dParam(int base) const {
    return PG_dSys(base + M::kParamStride * m_ucParamPath);
}
bool PG_CPathGen::PG_bParamOn(int base) const {
    return la_bIsEQ(PG_dParam(base), 1.0) != 0;
}
double& PG_CPathGen::PG_rBak(int base) const {
    return L::rdBak(*m_pBMap, base + M::kBakStride * m_ucPath);
}
std::uint32_t PG_CPathGen::PG_ulSysWord(std::size_t byte) const {
    if (!m_pMap) return 0;
    return A::ulLoad(*reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(m_pMap) + byte));
}
int PG_CPathGen::PG_nTrunc(double value, double round, int fallback) {
    return L::nTrunc(value + round, fallback);
}
std::uint16_t PG_CPathGen::PG_usModal(int group) const {
    return m_pAct && group >= 0 && group < EXE_kGroups ? m_pAct->usaModal[group] : 0;
}
std::uint16_t PG_CPathGen::PG_usNextModal(int group) const {
    return m_pNext && group >= 0 && group < EXE_kGroups ? m_pNext->usaModal[group] : 0;
}
bool PG_CPathGen::PG_bHasAction(unsigned short code) const {
    if (!m_pAct) return false;
    const int n = m_pAct->ucActCnt < EXE_kMaxActions ? m_pAct->ucActCnt : EXE_kMaxActions;
    for (int i = 0; i < n; ++i)
        if (m_pAct->taAction[i].usCode == code) return true;
    return false;
}

unsigned char PG_CPathGen::PG_bError(unsigned char number) {
    if (m_pErr) {
        const char* text = m_pAct ? m_pAct->szProgName : "";
        const unsigned long line =
            m_pAct ? static_cast<unsigned long>(static_cast<std::uint32_t>(m_pAct->nLine)) : 0;
        m_pErr->ERR_vSetError(number, text, line);
    }
    return 0;
}
unsigned char PG_CPathGen::PG_bNextError(unsigned char number) {
    if (m_pErr) {
        const char* text = m_pNext ? m_pNext->szProgName : "";
        const unsigned long line =
            m_pNext ? static_cast<unsigned long>(static_cast<std::uint32_t>(m_pNext->nLine)) : 0;
        m_pErr->ERR_vSetError(number, text, line);
    }
    return 0;
}
unsigned char PG_CPathGen::PG_bUnsupported() {
    m_ucUnsupported = 1;
    return PG_bError(kErrUnsupported);
}

// Standard plane assignments: G17 (X, Y, Z / I, J, K), G18 (Z, X, Y / K, I, J), G19 (Y, Z, X / J, K, I).
void PG_CPathGen::PG_vBuildPlane(PG_TPlane& plane, std::uint16_t planeCode) const {
    unsigned char a[3];
    switch (planeCode) {
    case EXE_MC_PLANE_ZX:
        a[0] = 2;
        a[1] = 0;
        a[2] = 1;
        break;
    case EXE_MC_PLANE_YZ:
        a[0] = 1;
        a[1] = 2;
        a[2] = 0;
        break;
    default:
        a[0] = 0;
        a[1] = 1;
        a[2] = 2;
        break;
    }
    for (int i = 0; i < 3; ++i) {
        plane.ucAxis[i] = m_ucaAxisLetter[a[i]];
        plane.ucSlot[i] = m_ucaAxisSlot[a[i]];
        plane.ucCentre[i] = m_ucaCentreLetter[a[i]];
    }
}

// ---------------------------------------------------------------------------------------------------------
// Initial position, cycle start, reset

unsigned char PG_CPathGen::PG_bInitCurPos() {
    const unsigned char r = PG_bWaitEOM();
    if (r == 3) return 3;
    if (m_ucGraphics)
        for (int s = 0; s < kAxes; ++s)
            m_daMachPos[s] = 0.0;
    for (int s = 0; s < kAxes; ++s) {
        const double work = m_daMachPos[s] - PG_dGetOffset(static_cast<unsigned char>(s), 1);
        m_daWorkPos[s] = m_daEndPos[s] = m_daPlainEndPos[s] = work;
    }
    return 1;
}

void PG_CPathGen::PG_vCycleStart() {
    if (PG_usModal(11) == EXE_MC_SCALE_ON) {
        // Default scaling belongs to the scaling functions, which this build does not perform: the
        // scaling on handler reports it when the block that needs it runs.
        bool anyMirror = false;
        for (int s = 0; s < kAxes; ++s)
            anyMirror = anyMirror || m_ucaMirror[s] != 0;
        if (!anyMirror && m_pAct) m_pAct->usaModal[4] = EXE_MC_MIRROR_OFF;
    } else {
        PG_vScaleOff(0);
    }
    if (PG_usModal(18) != EXE_MC_ROTATE_ON) PG_vRotateOff(0);
    if (m_pBMap) {
        const double feed = A::dLoad(PG_rBak(L::nModalFeed(0)));
        m_dFeed = std::isfinite(feed) ? feed : 0.0; // a damaged copy must not reach the records
        m_nSpindle = PG_nTrunc(A::dLoad(PG_rBak(L::nSpindleSpeed(0))));
        m_nSpindleM = PG_nTrunc(A::dLoad(PG_rBak(L::nSpindleM(0))), 1e-7, 5);
    }
    // EXE_vSetNCTMultiMode belongs to the punch-press multiple-part layout, not part of this build.
}

void PG_CPathGen::PG_vReset(unsigned char kind) {
    // 1. Ring.
    if (m_pRing) {
        if (kind == 0) {
            R::vStore(m_pRing->nReadIdx, 0);
            R::vStore(m_pRing->nCopiedReadIdx, 0);
            R::vStore(m_pRing->nWriteIdx, 0);
        } else if (!(m_ucGraphics && m_cM02M30)) {
            const std::int32_t rd = R::nValid(R::nLoad(m_pRing->nReadIdx));
            R::vStore(m_pRing->nCopiedReadIdx, rd);
            R::vStore(m_pRing->nWriteIdx, rd);
        }
    }
    m_nPrevRecIdx = -1;
    m_ucRecStarted = 0;

    // 2. Modal feed, spindle speed and spindle M code.
    bool restore = false;
    if (!m_ucGraphics && m_pMap && m_pBMap) {
        const std::uint32_t mode = PG_ulSysWord(M::kbModeStatus + M::kPathWordStride * m_ucPath);
        const bool b16 = (mode >> M::kModeBitAuto) & 1u;
        const bool b18 = (mode >> M::kModeBitDnc) & 1u;
        const bool b23 = (mode >> M::kModeBitEdit) & 1u;
        // These resets start from nothing: a program end in DNC or EDIT operation, a kind-2 end in AUTO,
        // a full reset unless the machine builder enabled the restore for it.
        const bool fresh = (kind != 0 && (b18 || b23)) || (kind == 2 && b16) ||
                           (kind == 0 && A::dLoad(PG_rBak(L::nRestoreOnReset0(0))) == 0.0);
        restore = !fresh && PG_nTrunc(A::dLoad(PG_rBak(L::nAutoBlkLine(0)))) >= 2;
    }
    if (restore) {
        const double feed = A::dLoad(PG_rBak(L::nModalFeed(0)));
        m_dFeed = std::isfinite(feed) ? feed : 0.0; // a damaged copy must not reach the records
        m_nSpindle = PG_nTrunc(A::dLoad(PG_rBak(L::nSpindleSpeed(0))));
        m_nSpindleM = PG_nTrunc(A::dLoad(PG_rBak(L::nSpindleM(0))), 1e-7, 5);
    } else {
        m_dFeed = 0.0;
        m_nSpindle = 0;
        m_nSpindleM = 5;
        if (m_pBMap) {
            A::vStore(PG_rBak(L::nModalFeed(0)), 0.0);
            A::vStore(PG_rBak(L::nSpindleSpeed(0)), 0.0);
            A::vStore(PG_rBak(L::nSpindleM(0)), 5.0);
        }
    }

    // 3. Cycle, pattern, polar and rotation data; offsets on a start with cancelled offsets.
    std::memset(m_naCycleData, 0, sizeof m_naCycleData);
    m_nPolarFirst = 0;
    const bool cancelOffsets =
        m_ucGraphics ||
        (m_pMap && PG_nTrunc(PG_dParam(M::kdStartCancel), 0.001) == 1 &&
         ((PG_ulSysWord(M::kbFWord8 + M::kPathWordStride * m_ucPath) >> M::kFWord8KeepOffsets) & 1u) == 0);
    if (cancelOffsets) {
        for (int c = 2; c < kOffsetComps; ++c)
            for (int s = 0; s < kSlots; ++s)
                m_daOffset[c][s] = 0.0;
        for (double& d : m_daDispOffset)
            d = 0.0;
        PG_vSetFullCoordOffCancel(1);
        if (m_pBMap)
            for (int row : {M::kbdOffRow2, M::kbdOffRow3, M::kbdOffRow4, M::kbdOffRow5})
                for (int s = 0; s < kSlots; ++s)
                    A::vStore(PG_rBak(row + s), 0.0);
    }

    // 4. Plane assignments.
    if (m_pAct) {
        if (kind == 0 || PG_usModal(20) == EXE_MC_RPOLAR_OFF) {
            if (m_usSavedPlane) m_pAct->usaModal[16] = m_usSavedPlane;
            m_usSavedPlane = 0;
            PG_vBuildPlane(m_tPlane, PG_usModal(16));
        }
        if (PG_usModal(22) == EXE_MC_CYLINDER) {
            m_pAct->usaModal[22] = 0;
            PG_vBuildPlane(m_tPlane, PG_usModal(16));
        }
    }
    if (m_pNext) {
        if (kind == 0 || PG_usNextModal(20) == EXE_MC_RPOLAR_OFF) {
            if (m_usSavedNextPlane) m_pNext->usaModal[16] = m_usSavedNextPlane;
            m_usSavedNextPlane = 0;
            PG_vBuildPlane(m_tNextPlane, PG_usNextModal(16));
        }
        if (PG_usNextModal(22) == EXE_MC_CYLINDER) {
            m_pNext->usaModal[22] = 0;
            PG_vBuildPlane(m_tNextPlane, PG_usNextModal(16));
        }
    }
    m_ucaCylLetter[0] = m_ucaCylLetter[1] = kLetterNone;
    m_daCylRadius[0] = m_daCylRadius[1] = 0.0;

    // 5. Radius compensation data (no tool-nose position is ever applied in this build).
    const std::uint16_t comp = PG_usModal(7);
    if (comp == EXE_MC_RCOMP_OFF || comp == 0) {
        m_CornerList.ll_vDelListAll();
        m_CornerList2.ll_vDelListAll();
        m_dCompRadius = 0.0;
        m_ucCompMode = 2;
        m_nDNo = 0;
    }

    // 6. Remaining per-channel state.
    if (m_pMap)
        A::vStore(PG_rSys(M::kdStrokeOff + M::kKind2Stride * m_ucPath),
                  PG_usModal(9) == EXE_MC_STROKE_ON ? 0.0 : 1.0);
    m_cM02M30 = 0;
    if (PG_usModal(21) != EXE_MC_WAIT_FLAG_ON) m_ucWaitFlag = 0;
    if (m_pMap) {
        const double unit = PG_dParam(M::kdMinUnit);
        m_dMinUnit = !(unit >= 0.00001) ? 0.001 : unit;
    }
    if (m_pMcr) m_pMcr->MCR_vInitMacroMap();
    m_nMcrNest = -1;
    if (PG_usModal(15) != EXE_MC_AUTO_CORNER) m_naBlockMisc[0] = m_naBlockMisc[1] = m_naBlockMisc[2] = 0;
    if (PG_usModal(20) == EXE_MC_RPOLAR_ON) m_nPolarFirst = 0;
    m_nStitch = 0;
    m_nPolarSetup = 0;
    if (m_pMap) A::vStore(PG_rSys(M::kdPathWord79873 + m_ucPath), 0.0);
    m_ucSpecialSlot = 255;
    if (m_pMap) {
        const int axis = PG_nTrunc(PG_dSys(M::kdSpecialAxis + M::kKind2Stride * m_ucPath), 1e-6);
        // The parameter names a machine axis 1..32; find the path slot that drives it.
        if (axis >= 1 && axis <= L::kAxes) {
            for (int s = 0; s < kSlots && m_ucSpecialSlot == 255; ++s) {
                int mach = 0;
                if (PG_bEtcFindAxis(s, mach) && mach == axis - 1)
                    m_ucSpecialSlot = static_cast<unsigned char>(s);
            }
        }
    }
    m_nCornerOvr = 0;
    m_nFeedScale = 0;
    m_ucThreadChain = 0;
    m_ucUnsupported = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Dispatcher

void PG_CPathGen::PG_vClearSingleCycleData(int keep46, int keep47, int keep48) {
    if (!keep46) m_naCycleData[0][0] = m_naCycleData[0][1] = 0;
    if (!keep47) m_naCycleData[1][0] = m_naCycleData[1][1] = 0;
    if (!keep48) m_naCycleData[2][0] = m_naCycleData[2][1] = 0;
}

unsigned char PG_CPathGen::PG_bDispatch(const void* entryPtr) {
    const EXE_TAction& e = *static_cast<const EXE_TAction*>(entryPtr);
    const unsigned char arg = e.ucArg;
    const unsigned code = m_usCurCode;
    unsigned char r = 1;

    if (inRange(code, 78, 97)) {
        switch (code - 78) {
        case 0:
            r = PG_bHSPeckDrCycle(arg);
            break;
        case 1:
            r = PG_bCntTapCycle(arg);
            break;
        case 2:
            r = PG_bFineBorCycle(arg);
            break;
        case 3:
            r = PG_bDrillCycle(arg);
            break;
        case 4:
            r = PG_bDrillDwlCycle(arg);
            break;
        case 5:
            r = PG_bPeckDrCycle(arg);
            break;
        case 6:
            r = PG_bTapCycle(arg);
            break;
        case 7:
            r = PG_bRgdTapCycle(arg);
            break;
        case 8:
            r = PG_bRgdCntTapCycle(arg);
            break;
        case 9:
            r = PG_bBorCycle(arg);
            break;
        case 10:
            r = PG_bBorStopCycle(arg);
            break;
        case 11:
            r = PG_bBackBorCycle(arg);
            break;
        case 12:
            r = PG_bMBorDwlCycle(arg);
            break;
        case 13:
            r = PG_bBorDwlCycle(arg);
            break;
        case 14:
            r = PG_bT1PeckDrCycle(arg);
            break;
        case 15:
            r = PG_bT2PeckDrCycle(arg);
            break;
        case 16:
            r = PG_bT1TapCycle(arg);
            break;
        case 17:
            r = PG_bT2TapCycle(arg);
            break;
        case 18:
            r = PG_bT1BorStopCycle(arg);
            break;
        default:
            r = PG_bT2BorStopCycle(arg);
            break;
        }
        return r;
    }
    if (inRange(code, 207, 212)) {
        switch (code - 207) {
        case 0:
            return PG_bWCoord1(arg);
        case 1:
            return PG_bWCoord2(arg);
        case 2:
            return PG_bWCoord3(arg);
        case 3:
            return PG_bWCoord4(arg);
        case 4:
            return PG_bWCoord5(arg);
        default:
            return PG_bWCoord6(arg);
        }
    }
    if (inRange(code, 440, 445)) return PG_bWCoordNCT(arg, static_cast<int>(code - 440 + 1));

    switch (code) {
    case 0:
        return PG_bDwell(arg);
    case 1:
        return PG_bChangeTOffset(arg);
    case 3:
        return PG_bRetRefChk(arg);
    case 4:
        return PG_bRetRef(arg);
    case 5:
        return PG_bFromRef(arg);
    case 6:
        return PG_bRet234(arg);
    case 7:
        return PG_bAutoCompX(arg);
    case 8:
        return PG_bAutoCompZ(arg);
    case 9:
        return PG_bWorkCoord(arg);
    case 10:
        return PG_bLocalCoord(arg);
    case 11:
        return PG_bMachCoord(arg);
    case 12:
        return PG_bMacro(arg);
    case 13:
        return PG_bFinishCycle(arg);
    case 14:
        return PG_bTurningCycle(arg);
    case 15:
        return PG_bFacingCycle(arg);
    case 16:
        return PG_bPatternCycle(arg);
    case 17:
        return PG_bEndDrillCycle(arg);
    case 18:
        return PG_bDiaDrillCycle(arg);
    case 19:
        return PG_bMultiThreadCycle(arg);
    case 21:
        return PG_bGMacro(arg, e.nArg);
    case 22:
        return PG_bMMacro(arg, e.nArg);
    case 23:
        return PG_bArc3P(arg);
    case 24:
        return PG_bInpositionCheck(arg);
    case 25:
    case 26:
    case 27:
    case 28:
        // Tool position offset (G45-G48) belongs to the tool-offset functions, not part of this build.
        return PG_bUnsupported();
    case 29:
        m_ucSingleDir = 1;
        return 1;
    case 30:
        return PG_bAutoComp1(arg);
    case 31:
        return PG_bAutoComp2(arg);
    case 32:
        return PG_bAutoComp3(arg);
    case 33:
        return PG_bAutoComp4(arg);
    case 35:
        if (PG_nTrunc(PG_dSys(M::kdMachType + M::kKind2Stride * m_ucPath), 1e-6) != 1)
            return PG_bNextError(79);
        m_nStitch = 1;
        (void)PG_bSetStitchMode(arg, 1);
        return 1;
    case 36:
        (void)PG_bSetStitchMode(arg, 0);
        m_nStitch = 0;
        return 1;
    case 40:
        return PG_bPositioning(arg, 1, 0);
    case 390:
        return PG_bPositioning(arg, 12, 0);
    case 41:
        return PG_bLinear(arg);
    case 42:
        return PG_bArcCW(arg);
    case 43:
        return PG_bArcCCW(arg);
    case 44:
        return PG_bConThread(arg);
    case 45:
        return PG_bVarThread(arg);
    case 46:
        return PG_bDiaCycle(arg);
    case 47:
        return PG_bThreadCycle(arg);
    case 48:
        return PG_bEndTurnCycle(arg);
    case 49:
        (void)PG_bNurbsInterpret(arg);
        return 1;
    case 60:
        PG_vRPM(arg);
        return 1;
    case 61:
        PG_vMPM(arg);
        return 1;
    case 62:
        PG_vAbsolute(arg);
        return 1;
    case 63:
        PG_vIncremental(arg);
        return 1;
    case 64:
        PG_vMirrOff(arg);
        return 1;
    case 65:
        PG_vMirrOn(arg);
        return 1;
    case 66:
        PG_vMMPM(arg);
        return 1;
    case 67:
        PG_vMMPR(arg);
        return 1;
    case 68:
        PG_vInch(arg);
        return 1;
    case 69:
        PG_vMetric(arg);
        return 1;
    case 70:
        PG_vRCompOff(arg);
        return 1;
    case 71:
        PG_vRCompLeft(arg);
        return 1;
    case 72:
        PG_vRCompRight(arg);
        return 1;
    case 75:
        return PG_bStrokeOn(arg);
    case 76:
        return PG_bStrokeOff();
    case 77:
        PG_vCycleOff(arg);
        return 1;
    case 200:
        PG_vScaleOff(arg);
        return 1;
    case 201:
        PG_vScaleOn(arg);
        return 1;
    case 202:
        // Modal macro cancel: an outer level stays active while the counter is above 0.
        if (m_nMcrNest > 0 && m_pAct) m_pAct->usaModal[12] = EXE_MC_MODAL_MACRO_ON;
        if (m_nMcrNest >= 0) --m_nMcrNest;
        return 1;
    case 203:
        ++m_nMcrNest;
        return PG_bMacroOn(arg);
    case 204:
        return PG_bLCompOff(arg);
    case 205:
        return PG_bLCompPlus(arg);
    case 206:
        return PG_bLCompMinus(arg);
    case 213:
        return PG_bWCoordOff(arg);
    case 230:
        PG_vPlaneXY(arg);
        return 1;
    case 231:
        PG_vPlaneZX(arg);
        return 1;
    case 232:
        PG_vPlaneYZ(arg);
        return 1;
    case 233:
        PG_vPolarOff(arg);
        return 1;
    case 234:
        PG_vPolarOn(arg);
        return 1;
    case 235:
        PG_vRotateOff(arg);
        return 1;
    case 236:
        PG_vRotateOn(arg);
        return 1;
    case 239:
        return PG_bRPolarOff(arg);
    case 240:
        PG_vRPolarOn(arg);
        return 1;
    case 241: {
        const unsigned char w = PG_bWaitEOM();
        if (w == 3) return 3;
        m_ucWaitFlag = 1;
        return 1;
    }
    case 242:
        m_ucWaitFlag = 0;
        return 1;
    case 243:
        return PG_bCyl(arg);
    case 250:
        return PG_bSkip1(arg);
    case 251:
        return PG_bSkip2(arg);
    case 252:
        return PG_bSkip3(arg);
    case 253:
        return PG_bSkip4(arg);
    case 300:
        PG_vSpindle();
        return 1;
    case 301:
        return PG_bTool();
    case 302:
        PG_vFeed();
        return 1;
    case 303:
        return PG_bRCompDataD(arg);
    case 304:
        return PG_bLCompDataH(arg);
    case 310:
    case 311:
    case 312:
        m_ucSelector = static_cast<unsigned char>(code - 310);
        return 1;
    case 400:
        return PG_bNctMaterial(arg);
    case 401:
        return PG_bNctZeroReturn(arg);
    case 402:
        return PG_bNctIgnorePunch(arg);
    case 403:
        return PG_bNctAutoReposition1(arg);
    case 404:
        return PG_bNctAutoReposition2(arg);
    case 405:
        return PG_bSetBasicPos(arg);
    case 406:
        return PG_bNctSetCoordSystem(arg);
    case 410:
        return PG_bNctBHC(arg);
    case 411:
        return PG_bNctARC(arg);
    case 412:
        return PG_bNctNBLA(arg);
    case 413:
        return PG_bNctPNCA(arg);
    case 416:
        return PG_bNctLAA(arg);
    case 417:
        return PG_bNctNBLL(arg);
    case 418:
        return PG_bNctPNCL(arg);
    case 419:
        return PG_bNctSHP(arg);
    case 420:
        return PG_bNctSQR(arg);
    case 422:
        return PG_bNctGRDX(arg);
    case 423:
        return PG_bNctGRDY(arg);
    case 426:
        return PG_bNctSYM(arg);
    case 430:
        return PG_bNctOFS1(arg);
    case 431:
        return PG_bNctOFS2(arg);
    case 435:
        return PG_bNctMULDefine(arg);
    case 436:
        return PG_bNctMULX(arg);
    case 437:
        return PG_bNctMULY(arg);
    default:
        // Codes that only set modal state in the executor.
        return 1;
    }
}

unsigned char PG_CPathGen::PG_bPathGenProcess() {
    if (!m_pAct || !m_pRing) return PG_bError(31);

    // 1. Per-block state and a fresh record at the write index.
    m_ucAccumulate = 0;
    m_ucRecWritten = 0;
    m_ucSingleDir = 0;
    m_nToolChange = 0;
    m_nSBStopWord = 0;
    m_nExactStop = 0;
    m_nCoordChange = 0;
    m_naBlockWord[0] = m_naBlockWord[1] = 0;
    m_dBlockFactor = 1.0;
    m_ucUnsupported = 0;
    m_ucThreadNurbs = 0;
    m_cCompSwapped = 0;
    PG_vGenInit(0);

    const double cylParam = PG_dParam(M::kdCylPlaneAxis);
    auto rotaryInPlane = [&](std::uint16_t plane) {
        return (plane == EXE_MC_PLANE_XY && la_bIsEQ(cylParam, 1.0)) ||
               (plane == EXE_MC_PLANE_ZX && la_bIsEQ(cylParam, 0.0)) ||
               (plane == EXE_MC_PLANE_YZ && la_bIsEQ(cylParam, 2.0));
    };

    if (m_pNext) {
        // 2. Polar-interpolation set-up of the look-ahead block.
        if (m_nPolarSetup == 0 && (m_pNext->nPolarReq != 0 || (PG_usModal(7) != EXE_MC_RCOMP_OFF &&
                                                               PG_usNextModal(20) == EXE_MC_RPOLAR_ON))) {
            m_nPolarSetup = 1;
            m_usSavedNextPlane = m_pNext->usaModal[16];
            m_pNext->usaModal[16] = EXE_MC_PLANE_XY;
            const double rAxis = PG_dSys(M::kdRPolarAxis + M::kKind2Stride * m_ucParamPath);
            const unsigned char rLetter = rAxis == 4.0 ? kLetterA : rAxis == 5.0 ? kLetterB : kLetterC;
            const unsigned char rSlot = slotOfLetter(rLetter);
            const double arr = PG_dSys(M::kdRPolarArrange + M::kKind2Stride * m_ucParamPath);
            if (arr == 0.0 || arr == 1.0)
                PG_vSetNextRotPlane(kLetterX, rLetter, kLetterZ, 0, rSlot, 2, kLetterI, kLetterJ, kLetterK);
            else if (arr == 2.0)
                PG_vSetNextRotPlane(kLetterY, rLetter, kLetterZ, 1, rSlot, 2, kLetterJ, kLetterI, kLetterK);
            else
                PG_vSetNextRotPlane(kLetterZ, rLetter, kLetterX, 2, rSlot, 0, kLetterK, kLetterJ, kLetterI);
        }

        // 3. Cylindrical-interpolation set-up of the look-ahead block.
        if (PG_usModal(22) == EXE_MC_CYLINDER && m_pNext->usMainCode != EXE_MC_RCOMP_OFF) {
            m_ucaCylLetter[1] = m_ucaCylLetter[0];
            m_daCylRadius[1] = m_daCylRadius[0];
        } else if (PG_usModal(7) != EXE_MC_RCOMP_OFF && m_pNext->nCylReq != 0) {
            unsigned char letter = kLetterNone;
            for (unsigned char n = 0; n < EXE_kLetters && letter == kLetterNone; ++n)
                if (m_pNext->taLetter[n].ucType != 0) letter = n;
            const unsigned char slot = letter == kLetterNone ? 255 : slotOfLetter(letter);
            if (slot == 255) return PG_bNextError(63);
            m_ucaCylLetter[1] = letter;
            double radius = m_pNext->taLetter[letter].dValue;
            PG_vCvtLengthDim(radius, m_pNext->taLetter[letter].ucType);
            m_daCylRadius[1] = radius;
            const std::uint16_t nextPlane = PG_usNextModal(16);
            auto swapSide = [&] {
                if (!rotaryInPlane(nextPlane)) return;
                if (m_pNext->usaModal[7] == EXE_MC_RCOMP_LEFT)
                    m_pNext->usaModal[7] = EXE_MC_RCOMP_RIGHT;
                else if (m_pNext->usaModal[7] == EXE_MC_RCOMP_RIGHT)
                    m_pNext->usaModal[7] = EXE_MC_RCOMP_LEFT;
            };
            if (radius == 0.0) {
                m_pNext->usaModal[22] = 0;
                swapSide();
            } else {
                if (PG_usNextModal(5) == EXE_MC_FEED_PER_REV) (void)PG_bNextError(65);
                swapSide();
                PG_TPlane p = m_tNextPlane;
                const int which = PG_nTrunc(cylParam, 1e-7, -1);
                int replace = -1;
                if (nextPlane == EXE_MC_PLANE_XY && (which == 0 || which == 1)) replace = which;
                if (nextPlane == EXE_MC_PLANE_ZX && (which == 0 || which == 2)) replace = which;
                if (nextPlane == EXE_MC_PLANE_YZ && (which == 1 || which == 2)) replace = which;
                if (replace >= 0) {
                    for (int i = 0; i < 3; ++i)
                        if (p.ucSlot[i] == replace) {
                            p.ucAxis[i] = letter;
                            p.ucSlot[i] = slot;
                        }
                    PG_vSetNextRotPlane(p.ucAxis[0], p.ucAxis[1], p.ucAxis[2], p.ucSlot[0], p.ucSlot[1],
                                        p.ucSlot[2], p.ucCentre[0], p.ucCentre[1], p.ucCentre[2]);
                }
            }
        }
        if (PG_usNextModal(22) == EXE_MC_CYLINDER && rotaryInPlane(PG_usNextModal(16))) {
            if (m_pNext->usMainCode == EXE_MC_ARC_CW)
                m_pNext->usMainCode = EXE_MC_ARC_CCW;
            else if (m_pNext->usMainCode == EXE_MC_ARC_CCW)
                m_pNext->usMainCode = EXE_MC_ARC_CW;
        }

        // 4. End of the polar set-up.
        const std::uint16_t np = PG_usNextModal(20);
        if ((np == EXE_MC_RPOLAR_OFF || np == 0) && m_pNext->nPolarReq == 0 &&
            PG_usNextModal(22) != EXE_MC_CYLINDER &&
            (PG_usModal(7) != EXE_MC_RCOMP_OFF || PG_usModal(15) == EXE_MC_AUTO_CORNER) && m_nPolarSetup) {
            m_nPolarSetup = 0;
            if (m_usSavedNextPlane) m_pNext->usaModal[16] = m_usSavedNextPlane;
            m_usSavedNextPlane = 0;
            PG_TPlane p{};
            PG_vBuildPlane(p, PG_usNextModal(16));
            PG_vSetNextRotPlane(p.ucAxis[0], p.ucAxis[1], p.ucAxis[2], p.ucSlot[0], p.ucSlot[1], p.ucSlot[2],
                                p.ucCentre[0], p.ucCentre[1], p.ucCentre[2]);
        }
    }

    // 5. The actions in list order.
    bool had203 = false;
    const int count = m_pAct->ucActCnt < EXE_kMaxActions ? m_pAct->ucActCnt : EXE_kMaxActions;
    for (int i = 0; i < count; ++i) {
        const EXE_TAction& entry = m_pAct->taAction[i];
        m_usCurCode = entry.usCode;

        // Under cylindrical interpolation with the rotary axis in the plane, arc directions and
        // compensation sides run mirrored.
        bool cylSwap = false;
        if (PG_usModal(22) == EXE_MC_CYLINDER && rotaryInPlane(PG_usModal(16))) {
            cylSwap = true;
            auto swap = [](std::uint16_t& c, std::uint16_t a, std::uint16_t b) {
                if (c == a)
                    c = b;
                else if (c == b)
                    c = a;
            };
            swap(m_usCurCode, EXE_MC_ARC_CW, EXE_MC_ARC_CCW);
            const std::uint16_t before = m_usCurCode;
            swap(m_usCurCode, EXE_MC_RCOMP_LEFT, EXE_MC_RCOMP_RIGHT);
            if (before != m_usCurCode) swap(m_pAct->usaModal[7], EXE_MC_RCOMP_LEFT, EXE_MC_RCOMP_RIGHT);
            m_cCompSwapped = 1;
        }

        if (m_pExe && m_pExe->EXE_bGetMacroStatus() != 0) return 1;

        const unsigned code = m_usCurCode;
        if (code == EXE_MC_MODAL_MACRO_ON) had203 = true;
        if (inRange(code, 40, 48)) m_ucThreadNurbs = 0;
        if (code == EXE_MC_NURBS) m_ucThreadNurbs = 1;

        const unsigned char r = PG_bDispatch(&entry);
        if (m_ucUnsupported) return 0;
        if (!resultIgnored(code) && r != 1) return r;
        if (code == 35 && r != 1) return r; // the stitch mode refused on this machine

        if (code == 46) PG_vClearSingleCycleData(1, 0, 0);
        if (code == 47) PG_vClearSingleCycleData(0, 1, 0);
        if (code == 48) PG_vClearSingleCycleData(0, 0, 1);
        if (code == 19) PG_vClearSingleCycleData(0, 1, 0);
        if (restoresCompensation(code) && m_pExe)
            m_pExe->EXE_vReturnCompCancel(code == EXE_MC_CYLINDER && cylSwap ? 1 : 0);
    }

    // 6. Modal macro re-call after a motion block at level 0.
    if (m_pAct->ucLevel == 0 && !had203 && m_ucRecWritten && PG_usModal(12) == EXE_MC_MODAL_MACRO_ON &&
        m_nMcrNest >= 0 && m_nMcrNest < kModalMacroLevels && m_pExe && m_pMcr) {
        const TModalMacro& mm = m_taModalMcr[m_nMcrNest];
        m_pExe->EXE_vSetSubProg(1, mm.nProg, mm.nCount, -1, -1);
        for (int n = 1; n < kModalMacroArgs; ++n) {
            const unsigned char r = m_pMcr->MCR_bSetMacro(
                n, mm.daArg[n], static_cast<unsigned char>(m_pAct->ucLevel + 1), m_pAct->szProgName,
                static_cast<unsigned long>(static_cast<std::uint32_t>(m_pAct->nLine)), nullptr, 1);
            if (r != 1) return r;
        }
    }

    // 7. At least one record per block.
    if (!m_ucRecWritten) {
        const unsigned char r = PG_bGenFrame(-1, 1, 1, 1, 1);
        if (r != 1) return r;
    }

    // 8. Single-block stop record.
    const std::uint32_t mode = PG_ulSysWord(M::kbModeStatus + M::kPathWordStride * m_ucPath);
    if (((mode >> 17) & 1u) && m_pAct->ucSingleBlk && !(m_pExe && m_pExe->EXE_nGetSkip())) {
        m_nSBStopWord = 1;
        m_pAct->ucMCnt = 0;
        for (auto& m : m_pAct->naMCode)
            m = 0;
        PG_vGenInit(0);
        const unsigned char r = PG_bGenFrame(-1, 1, 1, 1, 1);
        if (r != 1) return r;
    }
    return 1;
}
