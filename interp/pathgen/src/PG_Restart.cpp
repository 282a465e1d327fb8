// Program restart and the reference-return flags.
//
// A reset that interrupts channel 0 in AUTO saves where the program stood (PG_RestartMPosSave). A restart
// then either generates the way back before the first block (type 0, PG_RestartBlockGeneration), or
// reads the program from its start without writing records up to the restart line and returns there
// (type 1: PG_RestartWorkPosSave one line before it, PG_RestartMScodeGenFrame at it). The way back is
// the plane axes first at the safe height, then the tool axis down: a rapid to 30 mm above the saved
// height (never above machine zero) and a feed move down to it.
#include "ERR_TErrorCodes.h"
#include "IPR_TResult.h"
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "MapAtomic.h"
#include "PG_MapIndex.h"
#include "PG_OffsetLayout.h"
#include "PG_TAutoFIFO.h"

#include <cmath>
#include <cstring>

namespace L = MAP_Layout;
namespace A = MAP_Atomic;
namespace M = PG_Map;
namespace OL = PG_OffsetLayout;

namespace {

// The tool axis comes back from this far above the saved height, clear of the work.
constexpr double kRestartLift = 30.0;
// The modal G value of the wait group at the interruption: from this value on the return waits for
// nothing; below it the first return move waits for the end of motion (G value kWaitGValue).
constexpr double kWaitGroupKeep = 11.3;
constexpr double kWaitGValue = 10.3;
// A restart line below a waiting block counts in hundreds above it.
constexpr int kRestartLineShift = 100;
// The work coordinate systems G54..G59 by their G values.
constexpr int kFirstWorkCoordG = 54;
constexpr int kLastWorkCoordG = 59;
constexpr double kLinearGValue = 1.0; // G01

constexpr unsigned char kSpindleCw = 3, kSpindleCcw = 4, kSpindleStop = 5;

} // namespace

bool PG_CPathGen::PG_bAutoMode() const {
    return ((PG_ulSysWord(M::kbModeStatus + M::kPathWordStride * m_ucPath) >> M::kModeBitAuto) & 1u) != 0;
}

// ---------------------------------------------------------------------------------------------------------
// Reference-return flags

void PG_CPathGen::PG_vEtcZeroReturnCheck() {
    if (m_ucGraphics || !m_pMap) return;
    const std::uint32_t done = PG_ulSysWord(M::kbRefEndWord + M::kPathWordStride * m_ucPath);
    for (int axis = 0; axis < kAxes; ++axis) {
        int slot = 0;
        m_ucaZeroReturned[axis] = PG_bEtcFindAxis(axis, slot) && slot >= 0 && slot < 32
                                      ? static_cast<unsigned char>((done >> slot) & 1u)
                                      : 0;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Saved at the interruption

void PG_CPathGen::PG_RestartMPosSave() {
    if (!m_pBMap) return;
    double line = A::dLoad(PG_rBak(L::nMainBlkLine(0)));
    PG_vEtcUpdateMachPos();
    for (unsigned char s = 0; s < kAxes; ++s)
        A::vStore(PG_rBak(M::kbdRestartWork0 + s), m_daMachPos[s] - PG_dGetOffset(s, 0));
    A::vStore(PG_rBak(M::kbdRestartSpindle), A::dLoad(PG_rBak(L::nSpindleSpeed(0))));
    A::vStore(PG_rBak(M::kbdRestartFeed), A::dLoad(PG_rBak(L::nModalFeed(0))));
    if (A::dLoad(PG_rBak(L::nModalG(0, EXE_GM_WAIT_FLAG))) >= kWaitGroupKeep) {
        A::vStore(PG_rBak(M::kbdRestartReplace), 0.0);
    } else {
        A::vStore(PG_rBak(M::kbdRestartReplace), 1.0);
        if (line > kRestartLineShift) line -= kRestartLineShift;
    }
    A::vStore(PG_rBak(M::kbdRestartLine), line);
    A::vStore(PG_rBak(M::kbdRestartWorkCoord),
              static_cast<double>(PG_nTrunc(A::dLoad(PG_rBak(L::nModalG(0, EXE_GM_WORK_COORD))), 0.0)));
}

void PG_CPathGen::PG_RestartWorkPosSave() {
    if (!m_pBMap) return;
    for (unsigned char s = 0; s < kAxes; ++s)
        A::vStore(PG_rBak(M::kbdRestartWork0 + s), m_daWorkPos[s]);
    PG_vEtcUpdateMachPos();
}

// ---------------------------------------------------------------------------------------------------------
// The way back

double PG_CPathGen::PG_dRestartSaved(int base) const {
    const double v = m_pBMap ? A::dLoad(PG_rBak(base)) : 0.0;
    return std::isfinite(v) ? v : 0.0;
}

void PG_CPathGen::PG_vRestartMCodes(bool withSpindle) {
    int n = 0;
    if (withSpindle && (m_ucSpindleState == kSpindleCw || m_ucSpindleState == kSpindleCcw))
        m_pAct->naMCode[n++] = m_ucSpindleState;
    const int saved = PG_nTrunc(PG_dRestartSaved(M::kbdRestartMCode), 0.001);
    if (withSpindle && saved != 0) m_pAct->naMCode[n++] = saved;
    for (int i = n; i < EXE_kMaxMCodes; ++i)
        m_pAct->naMCode[i] = 0;
    m_pAct->ucMCnt = static_cast<std::uint8_t>(n);
    // The spindle speed goes with its M code.
    m_ucForceSpindle = withSpindle && n > 0 && m_ucSpindleState != kSpindleStop ? 1 : 0;
    if (m_ucForceSpindle) m_nSpindle = PG_nTrunc(PG_dRestartSaved(M::kbdRestartSpindle), 0.0);
}

unsigned char PG_CPathGen::PG_bRestartMove(char kind, const unsigned char* slots, int count,
                                           const double* targets) {
    PG_vGenInit(kind);
    for (int i = 0; i < count; ++i) {
        const unsigned char s = slots[i];
        PG_vGenWorkPos(s, targets[i]);
        m_daWorkPos[s] = m_daMSEndPos[s] = m_daPlainEndPos[s] = m_daEndPos[s] = targets[i];
    }
    const unsigned char r = PG_bGenFrame(-1, 1, 1, 1, 1);
    m_ucForceSpindle = 0;
    return r;
}

unsigned char PG_CPathGen::PG_bRestartToolAxis() {
    constexpr unsigned char kTool = 2;
    const double saved = PG_dRestartSaved(M::kbdRestartWork0 + kTool);
    // Machine zero is the highest the tool axis goes.
    double lift = saved + kRestartLift;
    const double offset = PG_dGetOffset(kTool, 0);
    if (lift + offset > 0.0) lift = -offset;
    PG_vRestartMCodes(false);
    unsigned char r = PG_bRestartMove(PG_BK_POSITIONING, &kTool, 1, &lift);
    if (r != 1) return r;
    const double feed = m_dFeed;
    m_dFeed = PG_dRestartSaved(M::kbdRestartFeed);
    PG_vRestartMCodes(false);
    r = PG_bRestartMove(PG_BK_LINEAR, &kTool, 1, &saved);
    m_dFeed = feed;
    return r;
}

PG_CPathGen::TRestartSave PG_CPathGen::PG_tRestartSave() const {
    static_assert(sizeof(TRestartSave::naMCode) == sizeof(EXE_TGCAction::naMCode));
    TRestartSave t{};
    t.ucMCnt = m_pAct->ucMCnt;
    std::memcpy(t.naMCode, m_pAct->naMCode, sizeof t.naMCode);
    t.ucRecWritten = m_ucRecWritten;
    t.ucBlockMotion = m_ucBlockMotion;
    t.nSpindle = m_nSpindle;
    return t;
}

void PG_CPathGen::PG_vRestartRestore(const TRestartSave& t) {
    m_pAct->ucMCnt = t.ucMCnt;
    std::memcpy(m_pAct->naMCode, t.naMCode, sizeof t.naMCode);
    m_ucRecWritten = t.ucRecWritten;
    m_ucBlockMotion = t.ucBlockMotion;
    m_nSpindle = t.nSpindle;
    m_ucForceSpindle = 0;
}

unsigned char PG_CPathGen::PG_RestartBlockGeneration() {
    if (!PG_bAutoMode() || !m_pAct || !m_pMap) return 1;
    A::vStore(PG_rSys(M::kdRestartState + M::kRunStride * m_ucPath), 0.0);
    // The block's own M codes and flags come back on every way out, also when a record fails.
    const TRestartSave saved = PG_tRestartSave();

    // 1. The work coordinate system and the tool length of the interruption.
    const int wcs = PG_nTrunc(PG_dRestartSaved(M::kbdRestartWorkCoord), 0.001);
    if (wcs >= kFirstWorkCoordG && wcs <= kLastWorkCoordG) {
        const int n = wcs - kFirstWorkCoordG + 1;
        m_pAct->usaModal[EXE_GM_WORK_COORD] = static_cast<std::uint16_t>(EXE_MC_WCOORD_1 + n - 1);
        m_pAct->daModalG[EXE_GM_WORK_COORD] = wcs;
        PG_vSetFullCoordOff(OL::nWorkCoordTableIndex(n));
    }
    const int h = PG_nTrunc(PG_dRestartSaved(M::kbdRestartToolLen), 0.001);
    const int lenSlot = PG_nLenCompSlot();
    if (h >= 1 && h <= M::kToolLengths && lenSlot >= 0) {
        const double v = PG_dTable(M::kdToolLength + h + M::kKind0Stride * m_ucParamPath);
        PG_vSetTLenOff(static_cast<unsigned char>(lenSlot), std::isfinite(v) ? v : 0.0);
    }

    // 2. The plane axes to the saved position at the safe height, with the spindle and the saved M code.
    unsigned char slots[2];
    double targets[2];
    int count = 0;
    for (unsigned char s = 0; s < 2; ++s)
        if (PG_ucGetTypeGD(m_ucaAxisLetter[s], 0) == 0) {
            slots[count] = s;
            targets[count++] = PG_dRestartSaved(M::kbdRestartWork0 + s);
        }
    PG_vRestartMCodes(true);
    unsigned char r = PG_bRestartMove(PG_BK_POSITIONING, slots, count, targets);

    if (r == 1) {
        // 3. The interrupted block runs as a feed move, after the end of motion when the saved wait asks.
        m_ucSpindleState = kSpindleStop;
        if (PG_dRestartSaved(M::kbdRestartReplace) != 0.0) {
            m_pAct->usaModal[EXE_GM_WAIT_FLAG] = EXE_MC_WAIT_FLAG_ON;
            m_pAct->daModalG[EXE_GM_WAIT_FLAG] = kWaitGValue;
            m_ucWaitFlag = 1;
        }
        m_pAct->usaModal[EXE_GM_MOTION] = EXE_MC_LINEAR;
        m_pAct->daModalG[EXE_GM_MOTION] = kLinearGValue;
        // 4.-5. The tool axis down, unless the block moves it itself.
        if (PG_ucGetTypeGD(m_ucaAxisLetter[2], 0) == 0) r = PG_bRestartToolAxis();
    }
    // 6.
    PG_vRestartRestore(saved);
    return r;
}

unsigned char PG_CPathGen::PG_RestartWorkPosGenFrame() {
    if (!PG_bAutoMode() || !m_pMap) return 1;
    A::vStore(PG_rSys(M::kdRestartState + M::kRunStride * m_ucPath), 0.0);
    const unsigned char slots[2] = {0, 1};
    const double targets[2] = {PG_dRestartSaved(M::kbdRestartWork0),
                               PG_dRestartSaved(M::kbdRestartWork0 + 1)};
    PG_vRestartMCodes(false);
    const unsigned char r = PG_bRestartMove(PG_BK_POSITIONING, slots, 2, targets);
    if (r != 1) return r;
    return PG_bRestartToolAxis();
}

unsigned char PG_CPathGen::PG_RestartMScodeGenFrame() {
    if (!PG_bAutoMode() || !m_pAct || !m_pMap) return 1;
    const TRestartSave saved = PG_tRestartSave();
    PG_vRestartMCodes(true);
    unsigned char r = PG_bRestartMove(PG_BK_AUX, nullptr, 0, nullptr);
    if (r == 1) r = PG_RestartWorkPosGenFrame();
    m_ucSpindleState = kSpindleStop;
    PG_vRestartRestore(saved);
    return r;
}
