#include "IPO_CJogWheel.h"

#include "IPO_CAccelFilter.h"

#include <cmath>

namespace {
using namespace IPO_Manual;
constexpr int kAxes = IPO_Ctx::kAxes;
} // namespace

IPO_CJogWheel::IPO_CJogWheel(IPO_TContext* pCtx) : IPO_CManualBase(pCtx), m_nFirstRead(1) {}

void IPO_CJogWheel::IPO_vReset() {
    IPO_CManualBase::IPO_vReset();
    m_nFirstRead = 1;
}

void IPO_CJogWheel::IPO_vResetInterrupt() {
    IPO_vResetBase();
    m_nFirstRead = 1;
    for (double& d : m_pCtx->tPath.daPostStep)
        d = 0.0;
}

void IPO_CJogWheel::vWheelAxes(int n, int nPulses, bool bInterrupt) {
    IPO_TContext& c = *m_pCtx;
    const double s = dWheelSign(n);
    // The feed axes the wheel selects first, then the spindles running as axes.
    for (int pass = 0; pass < 2; ++pass) {
        for (int a = 0; a < kAxes; ++a) {
            if (!(pass == 0 ? bFeedAxis(a) : bSpindleAxis(a)) || !c.tOp.naaMpgSel[n][a]) continue;
            double w = dWheelLimit(a, c.dKind2(kK2PulseWeight + a) * c.tOp.nMultiplier * s * nPulses);
            w = IPO_dDirSpeedLimit(a, w, w);
            if (bInterrupt) {
                if (nPulses != 0) c.tPath.naMpgMoved[a] = 1;
                IPO_nOvertravelFilterAxis(w, a);
                c.tPath.daPostStep[a] += w;
            }
            c.tMot.daInc[a] += w;
        }
    }
}

void IPO_CJogWheel::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    c.tPath.nReadyForChange = 1;
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
    for (int pass = 0; pass < 2; ++pass)
        for (int a = 0; a < kAxes; ++a)
            if (pass == 0 ? bFeedAxis(a) : bSpindleAxis(a))
                IPO_vJogAxis(a, pass == 0 ? kGroupFeed : kGroupSpindle);
    m_tLimit.IPO_nOvertravelFilter(c.tMot.daInc, true, false, false);
    if (c.tPath.nModeChanged) m_nFirstRead = 1;
    for (int n = 0; n < IPO_Ctx::kMpgs; ++n)
        vWheelAxes(n, IPO_nReadWheelDelta(n, m_nFirstRead != 0), false);
    m_nFirstRead = 0;
    m_tLimit.IPO_nOvertravelFilter(c.tMot.daInc, true, false, false);
    IPO_vFinish();
}

void IPO_CJogWheel::IPO_vInterrupt() {
    IPO_TContext& c = *m_pCtx;
    if (!c.tPath.nMpgInterrupt) {
        m_nFirstRead = 1;
        return;
    }
    // Pulses counted before the switch came on or in another mode move nothing.
    if (c.tPath.nMpgFirstRead || c.tPath.nModeChanged) m_nFirstRead = 1;
    for (int n = 0; n < IPO_Ctx::kMpgs; ++n)
        vWheelAxes(n, IPO_nReadWheelDelta(n, m_nFirstRead != 0), true);
    m_nFirstRead = 0;
}
