// A stand-in for the position loop's tick, for tests and for running the interpolator without drives.
//
// Each tick echoes the position loop's half of IP_BUF the way a machine whose drives follow at once would
// (alive counter, version, drives powered and ready, servo ready from the servo-on flag, reset
// acknowledgement, actual position = command position, no deviation), then releases "SemaIPO", as the
// position loop does once per interpolation period; the interpolator hands the period on to "SemaPLC".
// Both semaphores are created here (count 0, maximum 1), as the position loop creates them.
#pragma once

#include "IPO_TIpBuf.h"
#include "qv/rt/semaphore.h"

#include <cstdint>
#include <optional>

namespace IPT_Tick {
inline constexpr char kSemaIpo[] = "SemaIPO";
inline constexpr char kSemaPlc[] = "SemaPLC";
} // namespace IPT_Tick

class IPT_CTickSource {
public:
    explicit IPT_CTickSource(IPO_TIpBuf* pIpBuf);
    bool IPT_bReady() const { return m_oIpo.has_value() && m_oPlc.has_value(); }
    // Echoes the position loop's half, then releases SemaIPO (the interpolator releases SemaPLC).
    void IPT_vTick();
    // Only the echo, on any IP_BUF (for in-process stepping without named objects).
    static void IPT_vEcho(IPO_TIpBuf& rIpBuf);
    std::uint64_t IPT_nTicks() const { return m_nTicks; }

private:
    IPO_TIpBuf* m_pIpBuf;
    std::optional<qv::rt::Semaphore> m_oIpo, m_oPlc;
    std::uint64_t m_nTicks = 0;
};
