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

// A spindle for the echo: the one axis whose actual values do not simply repeat its command. In speed
// control (position-control word 1664 at 0) it turns at its speed word (896, turns a minute) in the
// direction of its direction word (1792) when that is set; in position control (1664 not 0) it follows
// the increments of its command position. Either way the settable speed error scales what it does
// (actual = command x (1 + error)). The echo writes its position count (6452, also 8124 and 8636), its
// actual speed (6584, turns a minute) and, while the grid latch (1024) is 1, the marker (6840 and 7612)
// once the count has passed a whole turn. No deviation is reported: the drive's own loop is not modelled.
struct IPT_TSpindleSim {
    int nAxis = -1;      // the spindle's axis, -1: no spindle (every axis echoes its command)
    int nPulses = 10000; // encoder pulses a turn
    int nPeriodMs = 8;   // time between two echoes
    double dSpeedError = 0.0;
    double dCount = 0.0;   // position count, kept fractional between the echoes
    double dSpeed = 0.0;   // actual speed of the last echo
    double dLastCmd = 0.0; // command position of the last echo (drive counts)
    bool bMarker = false;  // the marker has been latched since the grid latch went to 1
};

// The grid-marker zero of the axes that are not the spindle: the position loop counts an axis from its grid
// marker once it has latched it. When the marker (6840) is reported (by the test) while the axis's grid
// latch (1024) stands, the echo takes the axis's count of that moment as its zero and reports its actual
// position and command count (6452, 8124, 8636) from there on; the interpolator's command (640) is not
// touched.
struct IPT_TMarkerZero {
    std::int32_t naZero[IPO_IpBuf::kAxes] = {}; // counts subtracted from the echoed positions
    bool baSeen[IPO_IpBuf::kAxes] = {};         // the marker report seen (cleared once the report falls)
};

class IPT_CTickSource {
public:
    explicit IPT_CTickSource(IPO_TIpBuf* pIpBuf);
    bool IPT_bReady() const { return m_oIpo.has_value() && m_oPlc.has_value(); }
    // Echoes the position loop's half, then releases SemaIPO (the interpolator releases SemaPLC).
    void IPT_vTick();
    // Only the echo, on any IP_BUF (for in-process stepping without named objects).
    static void IPT_vEcho(IPO_TIpBuf& rIpBuf);
    // The echo with a simulated spindle (pSpindle may be null).
    static void IPT_vEcho(IPO_TIpBuf& rIpBuf, IPT_TSpindleSim* pSpindle);
    // ... and the grid-marker zero of the other axes (pZero may be null: positions echo the command).
    static void IPT_vEcho(IPO_TIpBuf& rIpBuf, IPT_TSpindleSim* pSpindle, IPT_TMarkerZero* pZero);
    std::uint64_t IPT_nTicks() const { return m_nTicks; }

private:
    IPO_TIpBuf* m_pIpBuf;
    std::optional<qv::rt::Semaphore> m_oIpo, m_oPlc;
    std::uint64_t m_nTicks = 0;
    IPT_TMarkerZero m_tZero;
};
