// Path generator object: construction, reset, cycle start and the action dispatcher.
#include "PG_CPathGen.h"

#include "ERR_TErrorCodes.h"
#include "IPR_TResult.h"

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
constexpr unsigned char kLetterU = 20, kLetterV = 21, kLetterW = 22;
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
    case kLetterV:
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

void PG_CPathGen::PG_vSetDeciPointAsWritten() {
    if (m_ucGraphics)
        m_ucDeciPointAsWritten = 1;
    else if (m_pMap)
        A::vStore(PG_rSys(M::kdDeciPoint + M::kParamStride * m_ucPath), 1.0);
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
unsigned char PG_CPathGen::PG_bNurbsGiveUp() {
    PG_bNurbsIntInit();
    return PG_bError(ERR_NURBS_OPEN);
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
    PG_bError(kErrUnsupported);
    if (m_pErr) m_pErr->ERR_vSetDetail(m_usCurCode);
    return 0;
}
unsigned char PG_CPathGen::PG_bRefuse(unsigned char number) {
    m_ucUnsupported = 1;
    return PG_bError(number);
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
    if (r == IPR_R_RESET) return IPR_R_RESET;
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
    if (PG_usModal(EXE_GM_SCALING) == EXE_MC_SCALE_ON) {
        // G51 modal at cycle start: every slot takes the default scaling.
        for (int s = 0; s < kSlots; ++s)
            PG_vSetDftScaleOn(static_cast<unsigned char>(s), 0.001);
        bool anyMirror = false;
        for (int s = 0; s < kAxes; ++s)
            anyMirror = anyMirror || m_ucaMirror[s] != 0;
        if (!anyMirror && m_pAct) m_pAct->usaModal[EXE_GM_MIRROR] = EXE_MC_MIRROR_OFF;
    } else {
        PG_vScaleOff(0);
    }
    if (PG_usModal(EXE_GM_ROTATION) == EXE_MC_ROTATE_ON)
        PG_vSetDftRotateOn();
    else
        PG_vRotateOff(0);
    if (m_pBMap) {
        const double feed = A::dLoad(PG_rBak(L::nModalFeed(0)));
        m_dFeed = std::isfinite(feed) ? feed : 0.0; // a damaged copy must not reach the records
        m_nSpindle = PG_nTrunc(A::dLoad(PG_rBak(L::nSpindleSpeed(0))));
        m_nSpindleM = PG_nTrunc(A::dLoad(PG_rBak(L::nSpindleM(0))), 1e-7, 5);
    }
    // The punch press takes its multiple-part mode from the PLC's signals.
    if (m_pExe) m_pExe->EXE_vSetNCTMultiMode();
    // The reference-return flags of the last reset may be older than a homing done since: the cycle start
    // takes them again, so that the soft limits hold from the first block after the axes have come home.
    PG_vEtcZeroReturnCheck();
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
    PG_vResetCannedCycle();
    PG_bNurbsIntInit(); // a curve the reset interrupted is dropped with its points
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
            A::vStore(d, 0.0);
        PG_vSetFullCoordOffCancel(1);
        if (m_pBMap)
            for (int row : {M::kbdOffRow2, M::kbdOffRow3, M::kbdOffRow4, M::kbdOffRow5})
                for (int s = 0; s < kSlots; ++s)
                    A::vStore(PG_rBak(row + s), 0.0);
    }

    // 4. Plane assignments, rebuilt from a plane code only: a dialect without plane codes loads its plane
    // group with action 0, and its plane stays the one it has (ZX in the turning set).
    const auto vRebuildPlane = [this](PG_TPlane& plane, std::uint16_t planeCode) {
        if (planeCode != EXE_MC_PLANE_XY && planeCode != EXE_MC_PLANE_ZX && planeCode != EXE_MC_PLANE_YZ)
            return;
        PG_vBuildPlane(plane, planeCode);
    };
    if (m_pAct) {
        if (kind == 0 || PG_usModal(EXE_GM_POLAR_INTERP) == EXE_MC_RPOLAR_OFF) {
            if (m_usSavedPlane) m_pAct->usaModal[EXE_GM_PLANE] = m_usSavedPlane;
            m_usSavedPlane = 0;
            vRebuildPlane(m_tPlane, PG_usModal(EXE_GM_PLANE));
        }
        if (PG_usModal(EXE_GM_CYLINDRICAL) == EXE_MC_CYLINDER) {
            m_pAct->usaModal[EXE_GM_CYLINDRICAL] = 0;
            vRebuildPlane(m_tPlane, PG_usModal(EXE_GM_PLANE));
        }
    }
    if (m_pNext) {
        if (kind == 0 || PG_usNextModal(EXE_GM_POLAR_INTERP) == EXE_MC_RPOLAR_OFF) {
            if (m_usSavedNextPlane) m_pNext->usaModal[EXE_GM_PLANE] = m_usSavedNextPlane;
            m_usSavedNextPlane = 0;
            vRebuildPlane(m_tNextPlane, PG_usNextModal(EXE_GM_PLANE));
        }
        if (PG_usNextModal(EXE_GM_CYLINDRICAL) == EXE_MC_CYLINDER) {
            m_pNext->usaModal[EXE_GM_CYLINDRICAL] = 0;
            vRebuildPlane(m_tNextPlane, PG_usNextModal(EXE_GM_PLANE));
        }
    }
    m_ucaCylLetter[0] = m_ucaCylLetter[1] = kLetterNone;
    m_daCylRadius[0] = m_daCylRadius[1] = 0.0;

    // 5. Radius compensation data: every reset ends a compensation in force (queues, active byte, tip
    // shift); a G41/G42 kept as modal starts up afresh at the next plane move.
    PG_vResetComp();
    const std::uint16_t comp = PG_usModal(EXE_GM_RADIUS_COMP);
    if (comp == EXE_MC_RCOMP_OFF || comp == 0) {
        m_dCompRadius = 0.0;
        m_ucCompMode = 2;
        m_nDNo = 0;
        m_ucNoseTip = 0;
    }

    // 6. Remaining per-channel state.
    if (m_pMap)
        A::vStore(PG_rSys(M::kdStrokeOff + M::kKind2Stride * m_ucPath),
                  PG_usModal(EXE_GM_STROKE_CHECK) == EXE_MC_STROKE_ON ? 0.0 : 1.0);
    m_cM02M30 = 0;
    if (PG_usModal(EXE_GM_WAIT_FLAG) != EXE_MC_WAIT_FLAG_ON) m_ucWaitFlag = 0;
    if (m_pMap) {
        const double unit = PG_dParam(M::kdMinUnit);
        m_dMinUnit = !(unit >= 0.00001) ? 0.001 : unit;
    }
    if (m_pMcr) m_pMcr->MCR_vInitMacroMap();
    m_nMcrNest = -1;
    if (PG_usModal(EXE_GM_CUTTING_MODE) != EXE_MC_AUTO_CORNER)
        m_naBlockMisc[0] = m_naBlockMisc[1] = m_naBlockMisc[2] = 0;
    if (PG_usModal(EXE_GM_POLAR_INTERP) == EXE_MC_RPOLAR_ON) m_nPolarFirst = 0;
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
    m_ucRestartResult = 1;
    m_ucInRestart = 0;
    m_ucForceSpindle = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Dispatcher

void PG_CPathGen::PG_vClearSingleCycleData(int keep46, int keep47, int keep48) {
    if (!keep46) m_naCycleData[0][0] = m_naCycleData[0][1] = 0;
    if (!keep47) m_naCycleData[1][0] = m_naCycleData[1][1] = 0;
    if (!keep48) m_naCycleData[2][0] = m_naCycleData[2][1] = 0;
}

unsigned char PG_CPathGen::PG_bPathGenProcess() {
    if (!m_pAct || !m_pRing) return PG_bError(ERR_PREPARE);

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
    m_nToolPosSign = 0;      // G45-G48 hold for their own block
    m_tCyc.ucShiftGiven = 0; // a cycle's shift letters hold for their block only
    PG_vGenInit(0);

    auto rotaryInPlane = [&](std::uint16_t plane) { return PG_bCylRotaryIsSecond(plane); };

    if (m_pNext) {
        // 2. Polar-interpolation set-up of the look-ahead block.
        if (m_nPolarSetup == 0 &&
            (m_pNext->nPolarReq != 0 || (PG_usModal(EXE_GM_RADIUS_COMP) != EXE_MC_RCOMP_OFF &&
                                         PG_usNextModal(EXE_GM_POLAR_INTERP) == EXE_MC_RPOLAR_ON))) {
            m_nPolarSetup = 1;
            m_usSavedNextPlane = m_pNext->usaModal[EXE_GM_PLANE];
            m_pNext->usaModal[EXE_GM_PLANE] = EXE_MC_PLANE_XY;
            m_tNextPlane = PG_tRPolarPlane();
        }

        // 3. Cylindrical-interpolation set-up of the look-ahead block.
        if (PG_usModal(EXE_GM_CYLINDRICAL) == EXE_MC_CYLINDER && m_pNext->usMainCode != EXE_MC_RCOMP_OFF) {
            m_ucaCylLetter[1] = m_ucaCylLetter[0];
            m_daCylRadius[1] = m_daCylRadius[0];
        } else if (PG_usModal(EXE_GM_RADIUS_COMP) != EXE_MC_RCOMP_OFF && m_pNext->nCylReq != 0) {
            unsigned char letter = kLetterNone;
            for (unsigned char n = 0; n < EXE_kLetters && letter == kLetterNone; ++n)
                if (m_pNext->taLetter[n].ucType != 0) letter = n;
            const unsigned char slot = letter == kLetterNone ? 255 : slotOfLetter(letter);
            if (slot == 255) return PG_bNextError(ERR_CYL_AXIS);
            m_ucaCylLetter[1] = letter;
            double radius = m_pNext->taLetter[letter].dValue;
            PG_vCvtLengthDim(radius, m_pNext->taLetter[letter].ucType);
            m_daCylRadius[1] = radius;
            const std::uint16_t nextPlane = PG_usNextModal(EXE_GM_PLANE);
            auto swapSide = [&] {
                if (!rotaryInPlane(nextPlane)) return;
                if (m_pNext->usaModal[EXE_GM_RADIUS_COMP] == EXE_MC_RCOMP_LEFT)
                    m_pNext->usaModal[EXE_GM_RADIUS_COMP] = EXE_MC_RCOMP_RIGHT;
                else if (m_pNext->usaModal[EXE_GM_RADIUS_COMP] == EXE_MC_RCOMP_RIGHT)
                    m_pNext->usaModal[EXE_GM_RADIUS_COMP] = EXE_MC_RCOMP_LEFT;
            };
            if (radius == 0.0) {
                m_pNext->usaModal[EXE_GM_CYLINDRICAL] = 0;
                swapSide();
            } else {
                if (PG_usNextModal(EXE_GM_FEED_MODE) == EXE_MC_FEED_PER_REV)
                    (void)PG_bNextError(ERR_CYL_FEED);
                swapSide();
                PG_TPlane p = m_tNextPlane;
                const int which = PG_nTrunc(PG_dParam(M::kdCylPlaneAxis), 1e-7, -1);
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
        if (PG_usNextModal(EXE_GM_CYLINDRICAL) == EXE_MC_CYLINDER &&
            rotaryInPlane(PG_usNextModal(EXE_GM_PLANE))) {
            if (m_pNext->usMainCode == EXE_MC_ARC_CW)
                m_pNext->usMainCode = EXE_MC_ARC_CCW;
            else if (m_pNext->usMainCode == EXE_MC_ARC_CCW)
                m_pNext->usMainCode = EXE_MC_ARC_CW;
        }

        // 4. End of the polar set-up.
        const std::uint16_t np = PG_usNextModal(EXE_GM_POLAR_INTERP);
        if ((np == EXE_MC_RPOLAR_OFF || np == 0) && m_pNext->nPolarReq == 0 &&
            PG_usNextModal(EXE_GM_CYLINDRICAL) != EXE_MC_CYLINDER &&
            (PG_usModal(EXE_GM_RADIUS_COMP) != EXE_MC_RCOMP_OFF ||
             PG_usModal(EXE_GM_CUTTING_MODE) == EXE_MC_AUTO_CORNER) &&
            m_nPolarSetup) {
            m_nPolarSetup = 0;
            if (m_usSavedNextPlane) m_pNext->usaModal[EXE_GM_PLANE] = m_usSavedNextPlane;
            m_usSavedNextPlane = 0;
            PG_TPlane p{};
            PG_vBuildPlane(p, PG_usNextModal(EXE_GM_PLANE));
            PG_vSetNextRotPlane(p.ucAxis[0], p.ucAxis[1], p.ucAxis[2], p.ucSlot[0], p.ucSlot[1], p.ucSlot[2],
                                p.ucCentre[0], p.ucCentre[1], p.ucCentre[2]);
        }
    }

    // 5. The actions in list order.
    bool had203 = false;
    const int count = m_pAct->ucActCnt < EXE_kMaxActions ? m_pAct->ucActCnt : EXE_kMaxActions;
    // A NURBS curve that another motion interrupts before its last knots close it was never drawn: the
    // interrupting block is refused (the curve is given up), instead of the curve vanishing.
    if (PG_bNurbsOpen())
        for (int i = 0; i < count; ++i) {
            const EXE_TAction& a = m_pAct->taAction[i];
            if (a.ucArg != 0 && inRange(a.usCode, EXE_MC_POSITIONING, EXE_MC_END_TURN_CYCLE))
                return PG_bNurbsGiveUp();
        }
    for (int i = 0; i < count; ++i) {
        const EXE_TAction& entry = m_pAct->taAction[i];
        m_usCurCode = entry.usCode;

        // Under cylindrical interpolation with the rotary axis in the plane, arc directions and
        // compensation sides run mirrored.
        bool cylSwap = false;
        if (PG_usModal(EXE_GM_CYLINDRICAL) == EXE_MC_CYLINDER && rotaryInPlane(PG_usModal(EXE_GM_PLANE))) {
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
            if (before != m_usCurCode)
                swap(m_pAct->usaModal[EXE_GM_RADIUS_COMP], EXE_MC_RCOMP_LEFT, EXE_MC_RCOMP_RIGHT);
            m_cCompSwapped = 1;
        }

        if (m_pExe && m_pExe->EXE_bGetMacroStatus() != 0) return 1;

        const unsigned code = m_usCurCode;
        if (code == EXE_MC_MODAL_MACRO_ON) had203 = true;
        if (inRange(code, EXE_MC_POSITIONING, EXE_MC_END_TURN_CYCLE)) m_ucThreadNurbs = 0;
        if (code == EXE_MC_NURBS) m_ucThreadNurbs = 1;

        const unsigned char r = PG_bDispatch(&entry);
        if (m_ucUnsupported) return 0;
        if (!PG_bResultIgnored(code) && r != IPR_R_DONE) return r;
        if (code == EXE_MC_STITCH_ON && r != IPR_R_DONE) return r; // the stitch mode refused on this machine

        if (code == EXE_MC_DIA_CYCLE) PG_vClearSingleCycleData(1, 0, 0);
        if (code == EXE_MC_THREAD_CYCLE) PG_vClearSingleCycleData(0, 1, 0);
        if (code == EXE_MC_END_TURN_CYCLE) PG_vClearSingleCycleData(0, 0, 1);
        if (code == EXE_MC_MULTI_THREAD_CYCLE) PG_vClearSingleCycleData(0, 1, 0);
        if (PG_bRestoresComp(code) && m_pExe)
            m_pExe->EXE_vReturnCompCancel(code == EXE_MC_CYLINDER && cylSwap ? 1 : 0);
    }

    // A program end (M02, M30) while a NURBS curve is still open: the curve was never drawn. The block is
    // refused before its end record is written, the curve given up. A block whose knots close the curve
    // draws it first and ends the program as usual.
    if (PG_bNurbsOpen()) {
        const int mcnt = m_pAct->ucMCnt <= EXE_kMaxMCodes ? m_pAct->ucMCnt : EXE_kMaxMCodes;
        for (int i = 0; i < mcnt; ++i)
            if (PG_bProgramEndMCode(m_pAct->naMCode[i])) return PG_bNurbsGiveUp();
    }

    // 6. Modal macro re-call after a motion block at level 0.
    if (m_pAct->ucLevel == 0 && !had203 && m_ucRecWritten &&
        PG_usModal(EXE_GM_MODAL_MACRO) == EXE_MC_MODAL_MACRO_ON && m_nMcrNest >= 0 &&
        m_nMcrNest < kModalMacroLevels && m_pExe && m_pMcr) {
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
