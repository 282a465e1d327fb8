#include "IPO_CManualBase.h"

#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_Manual;
constexpr int kAxes = IPO_Ctx::kAxes;

int nSigned24(std::uint32_t v) {
    return static_cast<int>(static_cast<std::int32_t>(v << 8) >> 8);
}

} // namespace

IPO_CManualBase::IPO_CManualBase(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_tLimit(pCtx), m_tCommon(pCtx), m_naLast{},
      m_nRecordState(0), m_naPrevOtPos{}, m_naPrevOtNeg{} {
    const IPO_TContext& c = *pCtx;
    if (c.tId.nCardFlag) {
        const auto port = static_cast<std::uint16_t>(c.uaMpgAddr[0]);
        if (c.tId.nBoardType == IPO_Ctx::kPortIo && port != 0)
            IPO_vOutByte(static_cast<std::uint16_t>(port + kPortClear), 0);
        else if (c.tId.nBoardType == IPO_Ctx::kSercosIsa && port != 0)
            IPO_vOutWord(static_cast<std::uint16_t>(port + kIsaSetup), kIsaSetupValue);
    }
    IPO_vReset();
}

void IPO_CManualBase::IPO_vReset() {
    IPO_vResetBase();
    m_nRecordState = 0;
    for (int a = 0; a < kAxes; ++a)
        m_naPrevOtPos[a] = m_naPrevOtNeg[a] = 1;
    MAP_Atomic::vStore(MAP_Layout::rdSys(*m_pCtx->pSMap, kdOtRecord + nChannel()), 0.0);
}

int IPO_CManualBase::nChannel() const {
    return IPO_nChannel(*m_pCtx);
}

bool IPO_CManualBase::bFeedAxis(int a) const {
    return m_pCtx->tCfg.naAxisType[a] == IPO_Ctx::kFeedAxis;
}

bool IPO_CManualBase::bSpindleAxis(int a) const {
    const auto& cfg = m_pCtx->tCfg;
    return cfg.naAxisType[a] >= 1 && cfg.naSpindleKind[a] >= 0 && cfg.naSpindleAsAxis[a] == 1;
}

double IPO_CManualBase::dWheelSign(int n) const {
    return m_pCtx->dKind2(kK2WheelDir + n) != 0.0 ? 1.0 : -1.0;
}

double IPO_CManualBase::dWheelLimit(int nAxis, double w) const {
    const double lim = m_pCtx->dKind2(kK2WheelSpeed + nAxis);
    if (lim <= kNoLimitBelow) return w;
    const double f = lim * m_pCtx->tCfg.dFeedToDist;
    return std::clamp(w, -f, f);
}

// ---------------------------------------------------------------------------------------------------------
// Hand-wheel counters

int IPO_CManualBase::IPO_nReadWheelCounter(int n) {
    const IPO_TContext& c = *m_pCtx;
    if (n < 0 || n >= IPO_Ctx::kMpgs || !c.tId.nCardFlag) return 0;
    const std::uintptr_t u = c.uaMpgAddr[n];
    if (u == 0) return 0;
    switch (c.tId.nBoardType) {
    case IPO_Ctx::kSercosPci:
    case IPO_Ctx::kAnalog:
    case IPO_Ctx::kLite: {
        volatile std::uint8_t* p = reinterpret_cast<volatile std::uint8_t*>(u);
        *reinterpret_cast<volatile std::uint8_t*>(u + kLatchOffset) = 0;
        const std::uint32_t v =
            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        return nSigned24(v) >> 2;
    }
    case IPO_Ctx::kPortIo: {
        const auto port = static_cast<std::uint16_t>(u);
        IPO_vOutByte(static_cast<std::uint16_t>(c.uaMpgAddr[0] + kPortLatch), 0);
        const std::uint32_t v =
            static_cast<std::uint32_t>(IPO_ucInByte(static_cast<std::uint16_t>(port + 2))) << 16 |
            static_cast<std::uint32_t>(IPO_ucInByte(static_cast<std::uint16_t>(port + 1))) << 8 |
            IPO_ucInByte(port);
        return nSigned24(v) >> 2;
    }
    case IPO_Ctx::kSercosIsa: {
        const auto port = static_cast<std::uint16_t>(u);
        IPO_vOutWord(port, static_cast<std::uint16_t>(n + 2));
        const std::uint32_t low = IPO_usInWord(port);
        const std::uint32_t high = IPO_usInWord(static_cast<std::uint16_t>(port + 2));
        const std::uint32_t v = ((high << 16) & 0xFFFFFFu) | low;
        return static_cast<int>(high & 0x8u ? v | 0xFFF00000u : v & 0xFFFFFu);
    }
    default:
        return 0;
    }
}

int IPO_CManualBase::IPO_nWheelDelta(int nCount, int nLast, int nBits) {
    const std::uint32_t mask = (1u << nBits) - 1u;
    const std::uint32_t d = (static_cast<std::uint32_t>(nCount) - static_cast<std::uint32_t>(nLast)) & mask;
    const std::uint32_t sign = 1u << (nBits - 1);
    return static_cast<int>(d ^ sign) - static_cast<int>(sign);
}

int IPO_CManualBase::IPO_nReadWheelDelta(int n, bool bFirst) {
    IPO_TContext& c = *m_pCtx;
    const int t = c.tId.nBoardType;
    if (n < 0 || n >= IPO_Ctx::kMpgs) return 0;
    if (n > 0 && (t == IPO_Ctx::kAnalog || t == IPO_Ctx::kLite || t == IPO_Ctx::kSercosIsa)) return 0;
    const int nCount = IPO_nReadWheelCounter(n);
    const int ch = nChannel();
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdCounter1 + 2000 * ch + n), nCount);
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdCounter2 + 2000 * ch + n), nCount);
    const int d =
        bFirst ? 0
               : IPO_nWheelDelta(nCount, m_naLast[n], t == IPO_Ctx::kSercosIsa ? kWheelBitsIsa : kWheelBits);
    m_naLast[n] = nCount;
    return d;
}

// ---------------------------------------------------------------------------------------------------------
// Jog speed

double IPO_CManualBase::IPO_dJogSpeed(int nAxis, int nGroup) const {
    const IPO_TContext& c = *m_pCtx;
    double v = c.tOp.daJogFeed[nAxis];
    if (c.tOp.nManualRapid) {
        v = c.tOp.daRapidOverride[nAxis] * c.dKind2(kK2ManualRapid + nAxis);
        if (nGroup == kGroupFeed && !c.tMot.naRefDone[nAxis]) v *= c.dKind2(kK2UnrefPercent) * 0.01;
    }
    const int d = c.tOp.naJogDir[nAxis];
    return IPO_dDirSpeedLimit(nAxis, d, v * c.tCfg.dFeedToDist);
}

void IPO_CManualBase::IPO_vJogAxis(int nAxis, int nGroup) {
    const int d = m_pCtx->tOp.naJogDir[nAxis];
    if (d != 0) m_pCtx->tMot.daInc[nAxis] = IPO_dJogSpeed(nAxis, nGroup) * d;
}

// ---------------------------------------------------------------------------------------------------------
// Finishing steps

void IPO_CManualBase::IPO_vManualShift() {
    IPO_TContext& c = *m_pCtx;
    if (!IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwManualShift, kManualShiftBit, kManualShiftBit)) return;
    for (int a = 0; a < kAxes; ++a) {
        const int s = c.tCfg.naAxisSlot[a];
        if (s >= 0 && s < IPO_Ctx::kSlots) c.tPath.daManualShift[s] += c.tMot.daInc[a];
    }
}

// A rising overtravel flag is recorded once: the previous flag follows the flag only once its edge has
// been recorded, or while the flag is clear, so edges that come while another waits for its
// acknowledgement are recorded afterwards, in axis order.
void IPO_CManualBase::IPO_vRecordOvertravel() {
    IPO_TContext& c = *m_pCtx;
    double& rdFlag = MAP_Layout::rdSys(*c.pSMap, kdOtRecord + nChannel());
    if (!IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwOtRecord, 0, 0)) {
        MAP_Atomic::vStore(rdFlag, 0.0);
        m_nRecordState = 0;
        return;
    }
    if (m_nRecordState == 0) m_nRecordState = 1;
    int nRecorded = IPO_Ctx::kNone;
    if (m_nRecordState == 1) {
        for (int a = 0; a < kAxes; ++a) {
            if (c.tCfg.naAxisSlot[a] == IPO_Ctx::kNone) continue;
            const bool bPos = c.tOp.naOvertravelPos[a] && !m_naPrevOtPos[a];
            const bool bNeg = c.tOp.naOvertravelNeg[a] && !m_naPrevOtNeg[a];
            if (!bPos && !bNeg) continue;
            IPO_vPositionRecord(a, false);
            MAP_Atomic::vStore(rdFlag, 1.0);
            m_nRecordState = 2;
            nRecorded = a;
            break;
        }
    } else if (m_nRecordState == 2) {
        const double ack = MAP_Atomic::dLoad(MAP_Layout::rdSys(*c.pSMap, kdOtRecordAck + nChannel()));
        if (MAP_Layout::nTrunc(ack + 1e-6) != 0) {
            MAP_Atomic::vStore(rdFlag, 0.0);
            m_nRecordState = 0;
        }
    }
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisSlot[a] == IPO_Ctx::kNone) continue;
        if (!c.tOp.naOvertravelPos[a] || a == nRecorded) m_naPrevOtPos[a] = c.tOp.naOvertravelPos[a];
        if (!c.tOp.naOvertravelNeg[a] || a == nRecorded) m_naPrevOtNeg[a] = c.tOp.naOvertravelNeg[a];
    }
}

void IPO_CManualBase::IPO_vFinish() {
    IPO_vManualShift();
    IPO_vRecordOvertravel();
    if (m_pfnCommon != nullptr) m_pfnCommon(m_pCommonObj);
}
