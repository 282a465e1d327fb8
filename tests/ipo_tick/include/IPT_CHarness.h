// The interpolator's cycle in-process, over heap maps: a system map, a backup map, the two motion rings
// and IP_BUF of its own, no named object. Each step is one pass of the interpolator thread (input copy,
// the module steps, output copy), with the tick source's echo before it, so tests and benchmarks count
// cycles instead of time.
#pragma once

#include "IPO_CModule.h"
#include "IPT_CTickSource.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class IPT_CHarness {
public:
    // Interpolation and position periods written into the heap system map before the container is built.
    explicit IPT_CHarness(int nIpoPeriodMs = 8, int nPosPeriodMs = 4);
    // The machine's parameters (and saved positions) go into the heap maps before the container is built,
    // as the shell loads the parameter file before it starts the interpolator.
    using TSetup = std::function<void(MAP_TData&, MAP_TBData&)>;
    explicit IPT_CHarness(const TSetup& fnSetup, int nIpoPeriodMs = 8, int nPosPeriodMs = 4);
    ~IPT_CHarness();
    IPT_CHarness(const IPT_CHarness&) = delete;
    IPT_CHarness& operator=(const IPT_CHarness&) = delete;

    // The heap rings answer a reset as the interpreters do: an abort byte that is set gets its reset-seen
    // byte. Off for tests that play the interpreter's answer themselves.
    void IPT_vAnswerReset(bool bOn) { m_bAnswerReset = bOn; }
    PG_TAFQue& IPT_rAutoQue() { return *m_pAutoQue; }
    PG_TAFQue& IPT_rMdiQue() { return *m_pMdiQue; }

    // nCycles passes of the interpolator thread.
    void IPT_vStep(std::uint64_t nCycles = 1);
    std::uint64_t IPT_nCycles() const { return m_nCycles; }

    // The simulated spindle of the echo (no axis until a test names one); its period is the harness's.
    IPT_TSpindleSim& IPT_rSpindle() { return m_tSpindle; }
    IPT_TMarkerZero& IPT_rMarkerZero() { return m_tZero; }
    // The following error the echo's drive of an axis reports from the next step on (counts; 0: none, as
    // the stand-in's drives follow exactly): a drive lagging behind its command.
    void IPT_vSetDeviation(int nAxis, std::int32_t nCounts) { m_naDeviation.at(nAxis) = nCounts; }

    MAP_TData& IPT_rSMap() { return *m_pSMap; }
    MAP_TBData& IPT_rBMap() { return *m_pBMap; }
    IPO_TIpBuf& IPT_rIpBuf() { return *m_pIpBuf; }
    IPO_CModule& IPT_rModule() { return *m_pModule; }
    IPO_TContext& IPT_rContext() { return *m_pModule->IPO_pContext(); }
    double IPT_dStepMarker() const;

    // Hand-wheel counters of the board type the map names (kind-3 element 1410), as a board shows them:
    // the three bytes of a memory or port counter (types 0-3, raw 24 bits) or the high and low words of
    // the ISA SERCOS board (type 10). Wheel n's address in the context is the harness's own.
    void IPT_vSetWheel(int n, std::uint32_t uRaw24);
    void IPT_vSetWheelWords(int n, std::uint16_t usHigh, std::uint16_t usLow);
    // Wheel n was read since its counter was last set (memory boards: its latch was written).
    bool IPT_bWheelRead(int n) const;

private:
    std::unique_ptr<MAP_TData> m_pSMap;
    std::unique_ptr<MAP_TBData> m_pBMap;
    std::unique_ptr<PG_TAFQue> m_pAutoQue, m_pMdiQue;
    std::unique_ptr<IPO_TIpBuf> m_pIpBuf;
    class CWheelPorts;
    std::unique_ptr<std::uint8_t[]> m_pWheelMem; // three counters, 4 bytes apart, latches 0x40008 above
    std::unique_ptr<CWheelPorts> m_pPorts;
    std::unique_ptr<IPO_CModule> m_pModule;
    IPT_TSpindleSim m_tSpindle;
    IPT_TMarkerZero m_tZero;
    std::array<std::int32_t, IPO_IpBuf::kAxes> m_naDeviation{};
    std::uint64_t m_nCycles = 0;
    bool m_bAnswerReset = true;
};
