/*
 * Plays the position loop's side of IP_BUF: it reads the interpolator's half and writes the
 * answers into the other half. One loop over the axes does the work, handing the spindle's axis to
 * a small motion model and giving the others their command back, less a marker zero if one is
 * kept. The echo's state lives in IP_BUF and the two structures passed in, so it also runs without
 * semaphores; a tick adds the release that wakes the interpolator.
 */
#include "IPT_CTickSource.h"

#include <atomic>
#include <cmath>

namespace {

// The const_cast is there because atomic_ref takes a non-const object; nothing is written. Relaxed
// order keeps each value whole but orders no field against another.
template <class T> T tLoad(const T& v) {
    return std::atomic_ref<T>(const_cast<T&>(v)).load(std::memory_order_relaxed);
}
template <class T> void vStore(T& target, T v) {
    std::atomic_ref<T>(target).store(v, std::memory_order_relaxed);
}

// Truncates toward zero; NaN and values outside the range give 0, as both comparisons must hold
// before the cast.
std::int32_t nCount(double d) {
    return d > -2147483648.0 && d < 2147483647.0 ? static_cast<std::int32_t>(d) : 0;
}

// One period of the simulated spindle (see IPT_TSpindleSim).
void vSpindle(IPO_TIpBuf& rIpBuf, IPT_TSpindleSim& s) {
    const int a = s.nAxis;
    const IPO_TIpoHalf& c = rIpBuf.tIpo;
    IPO_TPosHalf& p = rIpBuf.tPos;
    const double dCmd = tLoad(c.daCmdPos[a]);
    const double dScale = 1.0 + s.dSpeedError;
    const double dPulses = s.nPulses > 0 ? s.nPulses : 1;
    const double dPeriod = s.nPeriodMs > 0 ? s.nPeriodMs : 1;
    // With 8 ms this is 7500, so 1500 turns a minute at 10000 pulses move 2000 counts an echo.
    const double dPerMinute = 60000.0 / dPeriod; // periods a minute
    double dMove = 0.0;
    if (tLoad(c.naAxisStateWord[a]) != 0) {
        dMove = (dCmd - s.dLastCmd) * dScale;
        s.dSpeed = dMove / dPulses * dPerMinute;
    } else {
        const double dWord = tLoad(c.naCycleWord[a]);
        const std::int32_t nDir = tLoad(c.naPlcAxisWord[a]);
        const double dAbs = dWord < 0.0 ? -dWord : dWord;
        // A direction word overrides the sign of the speed word; at 0 the speed word's own sign
        // counts.
        const double dRpm = nDir > 0 ? dAbs : nDir < 0 ? -dAbs : dWord;
        s.dSpeed = dRpm * dScale;
        dMove = s.dSpeed * dPulses / dPerMinute;
    }
    // Kept up in speed control too, so that a change to position control does not replay the
    // command's whole travel as one move.
    s.dLastCmd = dCmd;
    const double dBefore = s.dCount;
    s.dCount += dMove;
    if (tLoad(c.naGridLatch[a]) == 1) {
        // Moving from 9000 to 11000 at 10000 pulses changes the turn number. The fmod test catches
        // a backward move that stops exactly on a turn, 12000 to 10000, where the number stays 1.
        // A standing spindle latches nothing.
        if (std::floor(dBefore / dPulses) != std::floor(s.dCount / dPulses) ||
            std::fmod(s.dCount, dPulses) == 0.0)
            s.bMarker = s.bMarker || dMove != 0.0;
    } else {
        s.bMarker = false;
    }
    // The 1e-9 keeps a sum just short of a whole count from losing that count.
    const std::int32_t n = nCount(std::floor(s.dCount + 1e-9));
    vStore(p.naActualPos[a], n);
    vStore(p.naCmdCount[a], n);
    vStore(p.naCorrectedPos[a], n);
    vStore(p.daActualSpeed[a], s.dSpeed);
    vStore(p.naRefMarkDone[a], s.bMarker ? 1 : 0);
    vStore(p.naMarkerSeen[a], s.bMarker ? 1 : 0);
}

} // namespace

IPT_CTickSource::IPT_CTickSource(IPO_TIpBuf* pIpBuf)
    : m_pIpBuf(pIpBuf), m_oIpo(qv::rt::Semaphore::create(IPT_Tick::kSemaIpo, 0, 1)),
      m_oPlc(qv::rt::Semaphore::create(IPT_Tick::kSemaPlc, 0, 1)) {}

void IPT_CTickSource::IPT_vEcho(IPO_TIpBuf& rIpBuf) {
    IPT_vEcho(rIpBuf, nullptr);
}

void IPT_CTickSource::IPT_vEcho(IPO_TIpBuf& rIpBuf, IPT_TSpindleSim* pSpindle) {
    IPT_vEcho(rIpBuf, pSpindle, nullptr);
}

void IPT_CTickSource::IPT_vEcho(IPO_TIpBuf& rIpBuf, IPT_TSpindleSim* pSpindle, IPT_TMarkerZero* pZero) {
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
        vStore(p.naDeviation[a], 0);
        vStore(p.naAxisStatus[a], 0);
        if (pSpindle != nullptr && a == pSpindle->nAxis) {
            vSpindle(rIpBuf, *pSpindle);
            continue;
        }
        std::int32_t n = nCount(tLoad(c.daCmdPos[a]));
        if (pZero != nullptr) {
            const bool bMarker = tLoad(p.naRefMarkDone[a]) != 0;
            // Taken only as the report rises: with the command at 5000 the zero becomes 5000, and
            // a later 5200 reads 200. A report already up before the latch reaches 1 must fall and
            // rise again.
            if (bMarker && !pZero->baSeen[a] && tLoad(c.naGridLatch[a]) == 1) pZero->naZero[a] = n;
            pZero->baSeen[a] = bMarker;
            n -= pZero->naZero[a];
        }
        vStore(p.naActualPos[a], n);
        vStore(p.naCmdCount[a], n);
        vStore(p.naCorrectedPos[a], n);
    }
}

void IPT_CTickSource::IPT_vTick() {
    // The echo comes before the release, so the woken interpolator finds this tick's values.
    IPT_vEcho(*m_pIpBuf, nullptr, &m_tZero);
    ++m_nTicks;
    // SemaPLC is the interpolator's to release after its cycle, as with the position loop.
    if (m_oIpo) m_oIpo->release(1);
}
