#include "IPO_CManualModes.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace IPO_Manual;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kModeZrn = 3, kModeJog = 4, kModeMpg = 5, kModeStep = 6, kModeJogMpg = 8;

// Motion status of a manual period: -1 while every axis is in position, else 1.
void vMotionStatus(IPO_CModuleBase& m, IPO_TContext& c) {
    c.tMot.nManualStatus = m.IPO_nInPosWaitAxes(true, IPO_Base::kClear) ? -1 : 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Jog

void IPO_CJog::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    c.tPath.nReadyForChange = 1;
    vMotionStatus(*this, c);
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
    for (int pass = 0; pass < 2; ++pass)
        for (int a = 0; a < kAxes; ++a)
            if (pass == 0 ? bFeedAxis(a) : bSpindleAxis(a))
                IPO_vJogAxis(a, pass == 0 ? kGroupFeed : kGroupSpindle);
    m_tLimit.IPO_nOvertravelFilter(c.tMot.daInc, true, false, false);
    IPO_vFinish();
}

// ---------------------------------------------------------------------------------------------------------
// Incremental step

IPO_CStep::IPO_CStep(IPO_TContext* pCtx)
    : IPO_CManualBase(pCtx), m_naState{}, m_naPrevDir{}, m_daRemain{}, m_daSpeed{}, m_daDir{} {
    IPO_vReset();
}

void IPO_CStep::IPO_vReset() {
    IPO_CManualBase::IPO_vReset();
    for (int a = 0; a < kAxes; ++a) {
        m_naState[a] = m_naPrevDir[a] = 0;
        m_daRemain[a] = 0.0;
    }
}

void IPO_CStep::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    for (int k = 0; k < 3; ++k)
        MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdStepState + 2000 * nChannel() + k), m_naState[k]);
    if (c.tPath.nModeChangeKind != 0) {
        IPO_vReset();
        c.tPath.nReadyForChange = 1;
        return;
    }
    vMotionStatus(*this, c);
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
    for (int pass = 0; pass < 2; ++pass)
        for (int a = 0; a < kAxes; ++a)
            if (pass == 0 ? bFeedAxis(a) : bSpindleAxis(a)) IPO_nStepAxis(a);
    IPO_vFinish();
}

int IPO_CStep::IPO_nStepAxis(int a) {
    IPO_TContext& c = *m_pCtx;
    const int d = c.tOp.naJogDir[a];
    if (m_naPrevDir[a] == 0 && d != 0 && m_naState[a] == kStepIdle) {
        m_daDir[a] = d > 0 ? 1.0 : -1.0;
        m_naState[a] = kStepLoad;
    }
    m_naPrevDir[a] = d; // a held button gives one step
    switch (m_naState[a]) {
    case kStepLoad:
        m_daRemain[a] = c.tOp.daStepDist[a] * m_daDir[a];
        m_naState[a] = kStepMove;
        break;
    case kStepMove: {
        const double v = m_daDir[a] * c.tOp.daJogFeed[a] * c.tCfg.dFeedToDist;
        m_daSpeed[a] = IPO_dDirSpeedLimit(a, v, v);
        if (!IPO_nMoveStep(a)) m_naState[a] = kStepInPos;
        break;
    }
    case kStepInPos:
        if (IPO_nInPosWait(a, IPO_Base::kCount, false)) m_naState[a] = kStepIdle;
        break;
    default:
        break;
    }
    return m_naState[a];
}

// A step blocked by an overtravel keeps what it did not take and finishes once the flag clears.
int IPO_CStep::IPO_nMoveStep(int a) {
    IPO_TContext& c = *m_pCtx;
    double inc = 0.0;
    const int more = IPO_nMoveByStep(m_daRemain[a], m_daSpeed[a], inc);
    c.tMot.daInc[a] = inc;
    if (!m_tLimit.IPO_nOvertravelFilterAxis(c.tMot.daInc[a], a)) {
        m_daRemain[a] += inc;
        return 1;
    }
    return more;
}

// ---------------------------------------------------------------------------------------------------------
// Hand wheel

IPO_CHandWheel::IPO_CHandWheel(IPO_TContext* pCtx)
    : IPO_CManualBase(pCtx), m_nFirstRead(1), m_nEnable(0), m_nRotaryAxis(IPO_Ctx::kNone),
      m_nPlane(IPO_Ctx::kNone) {
    const IPO_TContext& c = *pCtx;
    m_nEnable = IPO_nRound(c.dKind2(kK2RotFollow)) != 0 ? 1 : 0;
    const int sel = IPO_nRound(c.dKind2(kK2RotFollowSel));
    if (sel == 1 || sel == 2) {
        const int r = c.tCfg.naSlotAxis[sel == 1 ? 3 : 4];
        if (r >= 0 && r < kAxes) {
            m_nRotaryAxis = r;
            m_nPlane = sel == 1 ? kPlaneYZ : kPlaneXZ;
        } else {
            m_nEnable = 0;
        }
    }
}

void IPO_CHandWheel::IPO_vReset() {
    IPO_CManualBase::IPO_vReset();
    m_nFirstRead = 1;
}

void IPO_CHandWheel::IPO_vRotaryFollow(int n, int nPulses, double dTurn, double* pdBuf) {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a)
        pdBuf[a] = 0.0;
    const int r = m_nRotaryAxis;
    if (!m_nEnable || r < 0 || std::abs(nPulses) < 1 ||
        !IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwRotFollow, 0, 0) || !c.tOp.naaMpgSel[n][r])
        return;
    const int p1 = c.tCfg.naSlotAxis[m_nPlane == kPlaneYZ ? 1 : 0];
    const int p2 = c.tCfg.naSlotAxis[2];
    if (p1 < 0 || p1 >= kAxes || p2 < 0 || p2 >= kAxes) return;
    const double vx = c.dKind2(kK2ToolVecX);
    const double vy =
        c.dKind2(kK2ToolVecY) - MAP_Layout::rdSys(*c.pSMap, kdToolVecYOffset + 2000 * nChannel());
    if (std::fabs(vy) < 0.1) return;
    const double b = m_nPlane == kPlaneYZ ? -1.0 : 1.0;
    const double t = c.tMot.daCmdPos[r] * std::numbers::pi / 180.0;
    const double t2 = t + dTurn * std::numbers::pi / 180.0;
    double x1 = vx, y1 = vy, x2 = vx, y2 = vy;
    IPO_vRotate(x1, y1, t, b);
    IPO_vRotate(x2, y2, t2, b);
    pdBuf[p1] = -(x2 - x1);
    pdBuf[p2] = -(y2 - y1);
    c.tPath.nRotFollow = 1;
    c.tPath.naRotFollowAxis[0] = r;
    c.tPath.naRotFollowAxis[1] = p1;
    c.tPath.naRotFollowAxis[2] = p2;
}

void IPO_CHandWheel::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    c.tPath.nReadyForChange = 1;
    if (!c.tId.nCardFlag) return;
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
    if (c.tPath.nModeChanged) m_nFirstRead = 1;
    double daFollow[kAxes];
    for (int n = 0; n < IPO_Ctx::kMpgs; ++n) {
        const int p = IPO_nReadWheelDelta(n, m_nFirstRead != 0);
        const double s = dWheelSign(n);
        const auto wheel = [&](int a) {
            const double w = dWheelLimit(a, c.dKind2(kK2PulseWeight + a) * c.tOp.nMultiplier * s * p);
            return IPO_dDirSpeedLimit(a, w, w);
        };
        // The plane axes follow the rotary axis's own, limited turn.
        const int r = m_nRotaryAxis;
        const double dTurn = r >= 0 && c.tOp.naaMpgSel[n][r] ? wheel(r) : 0.0;
        IPO_vRotaryFollow(n, p, dTurn, daFollow);
        for (int a = 0; a < kAxes; ++a) {
            if (bFeedAxis(a)) {
                const double w = dWheelLimit(
                    a,
                    (c.tOp.naaMpgSel[n][a] ? c.dKind2(kK2PulseWeight + a) * c.tOp.nMultiplier * s * p : 0.0) +
                        daFollow[a]);
                c.tMot.daInc[a] += IPO_dDirSpeedLimit(a, w, w);
            }
        }
        for (int a = 0; a < kAxes; ++a)
            if (bSpindleAxis(a) && c.tOp.naaMpgSel[n][a]) c.tMot.daInc[a] += wheel(a);
    }
    m_nFirstRead = 0;
    m_tLimit.IPO_nOvertravelFilter(c.tMot.daInc, true, false, false);
    IPO_vFinish();
}

// ---------------------------------------------------------------------------------------------------------
// Manual container

IPO_CManualMotion::IPO_CManualMotion(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_pRef(std::make_unique<IPO_CRefReturn>(pCtx)),
      m_pJog(std::make_unique<IPO_CJog>(pCtx)), m_pWheel(std::make_unique<IPO_CHandWheel>(pCtx)),
      m_pStep(std::make_unique<IPO_CStep>(pCtx)), m_pJogWheel(std::make_unique<IPO_CJogWheel>(pCtx)) {}

IPO_CManualMotion::~IPO_CManualMotion() = default;

void IPO_CManualMotion::IPO_vSetCommonStep(IPO_CManualBase::TCommonStep pfn, void* pObj) {
    m_pRef->IPO_vSetCommonStep(pfn, pObj);
    m_pJog->IPO_vSetCommonStep(pfn, pObj);
    m_pWheel->IPO_vSetCommonStep(pfn, pObj);
    m_pStep->IPO_vSetCommonStep(pfn, pObj);
    m_pJogWheel->IPO_vSetCommonStep(pfn, pObj);
}

void IPO_CManualMotion::IPO_vReset() {
    m_pRef->IPO_vReset();
    m_pJog->IPO_vReset();
    m_pWheel->IPO_vReset();
    m_pStep->IPO_vReset();
    m_pJogWheel->IPO_vReset();
}

void IPO_CManualMotion::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nStartUp) return;
    if (c.tMot.nResetActive && c.tMot.nResetInProgress) {
        IPO_vReset();
        return;
    }
    if (c.tMot.nResetPending || c.tMot.nAlarmStop) {
        c.tPath.nReadyForChange = 1;
        return;
    }
    switch (c.tOp.nActMode) {
    case kModeJog:
        m_pJog->IPO_vRun();
        break;
    case kModeMpg:
        m_pWheel->IPO_vRun();
        break;
    case kModeStep:
        m_pStep->IPO_vRun();
        break;
    case kModeJogMpg:
        m_pJogWheel->IPO_vRun();
        break;
    case kModeZrn:
        m_pRef->IPO_vRun();
        break;
    default:
        break;
    }
}
