#include "IPT_CTickSource.h"

#include <atomic>

namespace {

template <class T> T tLoad(const T& v) {
    return std::atomic_ref<T>(const_cast<T&>(v)).load(std::memory_order_relaxed);
}
template <class T> void vStore(T& target, T v) {
    std::atomic_ref<T>(target).store(v, std::memory_order_relaxed);
}

} // namespace

IPT_CTickSource::IPT_CTickSource(IPO_TIpBuf* pIpBuf)
    : m_pIpBuf(pIpBuf), m_oIpo(qv::rt::Semaphore::create(IPT_Tick::kSemaIpo, 0, 1)),
      m_oPlc(qv::rt::Semaphore::create(IPT_Tick::kSemaPlc, 0, 1)) {}

void IPT_CTickSource::IPT_vEcho(IPO_TIpBuf& rIpBuf) {
    const IPO_TIpoHalf& c = rIpBuf.tIpo;
    IPO_TPosHalf& p = rIpBuf.tPos;
    vStore(p.dVersion, IPO_IpBuf::kPosVersion);
    // Counts 0..65537: a value above 65536 starts again at 0.
    const std::int32_t nLast = tLoad(p.nAlive);
    const std::int32_t nAlive = nLast > IPO_IpBuf::kAliveWrapAbove ? 0 : nLast + 1;
    vStore(p.nAlive, nAlive);
    for (int a = 0; a < IPO_IpBuf::kAxes; ++a) {
        vStore(p.naResetAck[a], tLoad(c.naResetWord[a]));
        const std::int32_t nOn = tLoad(c.naServoOn[a]);
        vStore(p.naServoReady[a], nOn);
        // The stand-in's drives are powered from the start: they report ready whether enabled or not.
        vStore(p.naDriveReady[a], 1);
        const double dCmd = tLoad(c.daCmdPos[a]);
        const std::int32_t nCount =
            dCmd > -2147483648.0 && dCmd < 2147483647.0 ? static_cast<std::int32_t>(dCmd) : 0;
        vStore(p.naActualPos[a], nCount);
        vStore(p.naCmdCount[a], nCount);
        vStore(p.naCorrectedPos[a], nCount);
        vStore(p.naDeviation[a], 0);
        vStore(p.naAxisStatus[a], 0);
    }
}

void IPT_CTickSource::IPT_vTick() {
    IPT_vEcho(*m_pIpBuf);
    ++m_nTicks;
    // SemaPLC is the interpolator's to release after its cycle, as with the position loop.
    if (m_oIpo) m_oIpo->release(1);
}
