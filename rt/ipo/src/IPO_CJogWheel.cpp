/*
 * Turns the counters of the handwheels into axis movement, period by period. IPO_vInterrupt takes
 * each wheel's change since the last reading, scales and limits it for the axes that wheel
 * selects, and adds it to the increment and to daPostStep. The readings come from registers whose
 * access depends on the board type. m_nFirstRead ties the steps together: while it is set, a
 * reading only renews the reference count and moves nothing.
 */
#include "IPO_CJogWheel.h"

#include "IPO_CFrame.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_Wheel;
constexpr int kAxes = IPO_Ctx::kAxes;

// Moves bit 23 into the sign position and back, so 0xFFFFFC becomes -4.
int nSigned24(std::uint32_t v) {
    return static_cast<int>(static_cast<std::int32_t>(v << 8) >> 8);
}

} // namespace

IPO_CJogWheel::IPO_CJogWheel(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx), m_nFirstRead(1), m_naLast{} {}

void IPO_CJogWheel::IPO_vResetInterrupt() {
    IPO_vResetBase();
    m_nFirstRead = 1;
    // IPO_vInterrupt only adds to these sums, so the reset has to empty them.
    for (double& d : m_pCtx->tPath.daPostStep)
        d = 0.0;
}

int IPO_CJogWheel::IPO_nReadWheelCounter(int n) {
    const IPO_TContext& c = *m_pCtx;
    if (n < 0 || n >= IPO_Ctx::kMpgs || !c.tId.nCardFlag) return 0;
    const std::uintptr_t u = c.uaMpgAddr[n];
    if (u == 0) return 0;
    switch (c.tId.nBoardType) {
    case IPO_Frame::kSercosPci:
    case IPO_Frame::kAnalog:
    case IPO_Frame::kLite: {
        volatile std::uint8_t* p = reinterpret_cast<volatile std::uint8_t*>(u);
        *reinterpret_cast<volatile std::uint8_t*>(u + kLatchOffset) = 0;
        const std::uint32_t v =
            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        // Four counts make one pulse. The total is divided, not the change, so slow turning loses
        // nothing: 3 then 5 gives 0 then 1.
        return nSigned24(v) >> 2;
    }
    case IPO_Frame::kPortIo: {
        const auto port = static_cast<std::uint16_t>(u);
        // The latch sits at the first wheel's address, whichever wheel is read.
        IPO_vOutByte(static_cast<std::uint16_t>(c.uaMpgAddr[0] + kPortLatch), 0);
        const std::uint32_t v =
            static_cast<std::uint32_t>(IPO_ucInByte(static_cast<std::uint16_t>(port + 2))) << 16 |
            static_cast<std::uint32_t>(IPO_ucInByte(static_cast<std::uint16_t>(port + 1))) << 8 |
            IPO_ucInByte(port);
        return nSigned24(v) >> 2;
    }
    case IPO_Frame::kSercosIsa: {
        const auto port = static_cast<std::uint16_t>(u);
        // Selects the wheel before its two words are read.
        IPO_vOutWord(port, static_cast<std::uint16_t>(n + 2));
        const std::uint32_t low = IPO_usInWord(port);
        const std::uint32_t high = IPO_usInWord(static_cast<std::uint16_t>(port + 2));
        const std::uint32_t v = ((high << 16) & 0xFFFFFFu) | low;
        // This counter has 20 bits, with its sign in bit 3 of the high word: 0xF and 0xFFFF give
        // -1. It is not divided by four.
        return static_cast<int>(high & 0x8u ? v | 0xFFF00000u : v & 0xFFFFFu);
    }
    default:
        return 0;
    }
}

int IPO_CJogWheel::IPO_nReadWheelDelta(int n, bool bFirst) {
    IPO_TContext& c = *m_pCtx;
    const int t = c.tId.nBoardType;
    // These boards serve wheel 0 only; the others leave before anything is stored.
    if (n > 0 && (t == IPO_Frame::kAnalog || t == IPO_Frame::kLite || t == IPO_Frame::kSercosIsa)) return 0;
    const int nCount = IPO_nReadWheelCounter(n);
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdCounter1 + 2000 * ch + n), nCount);
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdCounter2 + 2000 * ch + n), nCount);
    // A first reading yields 0 but is still stored below, so the next change counts from here.
    const int d = bFirst ? 0 : nCount - m_naLast[n];
    m_naLast[n] = nCount;
    return d;
}

void IPO_CJogWheel::IPO_vInterrupt() {
    IPO_TContext& c = *m_pCtx;
    if (!c.tPath.nMpgInterrupt) {
        m_nFirstRead = 1;
        return;
    }
    // Pulses counted before the switch came on or in another mode move nothing.
    if (c.tPath.nMpgFirstRead || c.tPath.nModeChanged) m_nFirstRead = 1;
    const double f = c.tCfg.dFeedToDist;
    for (int w = 0; w < IPO_Ctx::kMpgs; ++w) {
        const int d = IPO_nReadWheelDelta(w, m_nFirstRead != 0);
        const double s = c.dKind2(kK2WheelDir + w) != 0.0 ? 1.0 : -1.0;
        // The feed axes the wheel selects first, then the spindles running as axes.
        for (int pass = 0; pass < 2; ++pass) {
            for (int a = 0; a < kAxes; ++a) {
                const bool bFeed = c.tCfg.naAxisType[a] == IPO_Ctx::kFeedAxis;
                const bool bSpindleAxis = c.tCfg.naAxisType[a] >= 1 && c.tCfg.naSpindleKind[a] >= 0 &&
                                          c.tCfg.naSpindleAsAxis[a] == 1;
                if (!(pass == 0 ? bFeed : bSpindleAxis) || !c.tOp.naaMpgSel[w][a]) continue;
                // Marked before the limits apply, so an axis held back by them counts as moved
                // too.
                if (std::abs(d) > 0) c.tPath.naMpgMoved[a] = 1;
                // 3 pulses of weight 0.001 at multiplier 10 give 0.03, negative if the wheel's
                // direction setting is 0.
                double e = d * c.dKind2(kK2PulseWeight + a) * c.tOp.nMultiplier * s;
                const double lim = c.dKind2(kK2WheelSpeed + a);
                if (lim > kNoLimitBelow) e = std::clamp(e, -lim * f, lim * f);
                e = IPO_dDirSpeedLimit(a, e, e);
                IPO_nOvertravelFilterAxis(e, a);
                // Added, not assigned, since several wheels may select the same axis.
                c.tMot.daInc[a] += e;
                c.tPath.daPostStep[a] += e;
            }
        }
    }
    // Cleared only after the loop, so that every wheel renews its reference in the same period.
    m_nFirstRead = 0;
}
