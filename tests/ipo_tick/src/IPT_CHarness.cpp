/*
 * Steps the interpolator module in the caller's thread against heap memory. Construction fills the
 * system map first and builds the module last, because the board type read from that map decides
 * whether the hand wheels are plain memory or simulated ports. Each step runs the echo, the test's
 * overrides and then the module's three calls over one IP_BUF, so what the output copy leaves
 * there is echoed at the next step.
 */
#include "IPT_CHarness.h"

#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"
#include "qv/rt/hardware.h"

#include <cstring>

namespace {
constexpr std::size_t kWheelLatch = 0x40008; // the memory counters' latch, above each counter
// The third wheel's latch lies 8 bytes above the first, so 16 bytes from the first latch hold all
// three.
constexpr std::size_t kWheelMemSize = kWheelLatch + 16;
constexpr std::uint16_t kWheelPort = 0x300; // + 4 x wheel: the port boards' counters
constexpr int kBoardPortIo = 2, kBoardSercosIsa = 10;
} // namespace

// The port boards' counters: three bytes a wheel (type 2) or a selected high and low word (type 10).
class IPT_CHarness::CWheelPorts : public qv::rt::EmptyHardware {
public:
    std::uint32_t uaRaw[3] = {};
    std::uint16_t usaHigh[3] = {}, usaLow[3] = {};
    int naReads[3] = {};
    std::uint8_t readPort8(std::uint16_t port) override {
        const int n = (port - kWheelPort) / 4, k = (port - kWheelPort) % 4;
        // Port 0x305 gives n = 1 and k = 1, bits 8-15 of wheel 1. The base needs its own check:
        // 0x2FF also gives n = 0, since the division truncates toward zero.
        if (port < kWheelPort || n > 2 || k > 2) return 0xFF;
        // Only the lowest byte counts, so a read of all three bytes adds one.
        if (k == 0) ++naReads[n];
        return static_cast<std::uint8_t>(uaRaw[n] >> (8 * k));
    }
    std::uint16_t readPort16(std::uint16_t port) override {
        const int n = (port - kWheelPort) / 4, k = (port - kWheelPort) % 4;
        if (port < kWheelPort || n > 2) return 0xFFFF;
        if (k == 0) ++naReads[n];
        // Port 0x304 gives wheel 1's low word, 0x306 its high word.
        return k == 0 ? usaLow[n] : usaHigh[n];
    }
    void writePort8(std::uint16_t, std::uint8_t) override {}
    void writePort16(std::uint16_t, std::uint16_t) override {}
};

IPT_CHarness::IPT_CHarness(int nIpoPeriodMs, int nPosPeriodMs)
    : IPT_CHarness(TSetup{}, nIpoPeriodMs, nPosPeriodMs) {}

IPT_CHarness::IPT_CHarness(const TSetup& fnSetup, int nIpoPeriodMs, int nPosPeriodMs)
    : m_pSMap(std::make_unique<MAP_TData>()), m_pBMap(std::make_unique<MAP_TBData>()),
      m_pAutoQue(std::make_unique<PG_TAFQue>()), m_pMdiQue(std::make_unique<PG_TAFQue>()),
      m_pIpBuf(std::make_unique<IPO_TIpBuf>()) {
    MAP_Layout::rdSys(*m_pSMap, MAP_Layout::kdIpoPeriod) = nIpoPeriodMs;
    MAP_Layout::rdSys(*m_pSMap, MAP_Layout::kdPosPeriod) = nPosPeriodMs;
    m_tSpindle.nPeriodMs = nIpoPeriodMs;
    // Runs after the periods are written, so a setup may replace them in the map; the spindle
    // keeps the constructor's period.
    if (fnSetup) fnSetup(*m_pSMap, *m_pBMap);
    std::uintptr_t uaWheel[3] = {};
    // Read after the setup, which may choose the board. The small addition makes a stored
    // 9.9999999 count as 10, not 9.
    const int nBoard = MAP_Layout::nTrunc(MAP_Layout::rdSys(*m_pSMap, MAP_Layout::nKind3(0, 1410)) + 1e-6);
    if (nBoard == kBoardPortIo || nBoard == kBoardSercosIsa) {
        m_pPorts = std::make_unique<CWheelPorts>();
        qv::rt::setHardware(m_pPorts.get());
        for (int n = 0; n < 3; ++n)
            uaWheel[n] = kWheelPort + 4 * n;
    } else {
        m_pWheelMem = std::make_unique<std::uint8_t[]>(kWheelMemSize);
        std::memset(m_pWheelMem.get(), 0, kWheelMemSize);
        for (int n = 0; n < 3; ++n)
            uaWheel[n] = reinterpret_cast<std::uintptr_t>(m_pWheelMem.get() + 4 * n);
    }
    m_pModule = std::make_unique<IPO_CModule>(0, m_pSMap.get(), m_pBMap.get(), m_pAutoQue.get(),
                                              m_pMdiQue.get(), m_pIpBuf.get(), 0, uaWheel);
}

IPT_CHarness::~IPT_CHarness() {
    // The module goes while its ports and maps still exist, and the hardware pointer is withdrawn
    // before m_pPorts is freed.
    m_pModule.reset();
    if (m_pPorts) qv::rt::setHardware(nullptr);
}

void IPT_CHarness::IPT_vSetWheel(int n, std::uint32_t uRaw24) {
    if (n < 0 || n > 2) return;
    if (m_pPorts) {
        m_pPorts->uaRaw[n] = uRaw24;
        m_pPorts->naReads[n] = 0;
        return;
    }
    for (int k = 0; k < 3; ++k)
        m_pWheelMem[4 * n + k] = static_cast<std::uint8_t>(uRaw24 >> (8 * k));
    m_pWheelMem[kWheelLatch + 4 * n] = 1; // the next read latches it (and clears this byte)
}

void IPT_CHarness::IPT_vSetWheelWords(int n, std::uint16_t usHigh, std::uint16_t usLow) {
    // Without port boards there are no words to set, and the call does nothing.
    if (n < 0 || n > 2 || !m_pPorts) return;
    m_pPorts->usaHigh[n] = usHigh;
    m_pPorts->usaLow[n] = usLow;
    m_pPorts->naReads[n] = 0;
}

bool IPT_CHarness::IPT_bWheelRead(int n) const {
    if (n < 0 || n > 2) return false;
    return m_pPorts ? m_pPorts->naReads[n] > 0 : m_pWheelMem[kWheelLatch + 4 * n] == 0;
}

void IPT_CHarness::IPT_vStep(std::uint64_t nCycles) {
    for (std::uint64_t i = 0; i < nCycles; ++i) {
        IPT_CTickSource::IPT_vEcho(*m_pIpBuf, &m_tSpindle, &m_tZero);
        // Must follow the echo, which sets every deviation to 0; an entry of 0 therefore needs no
        // write.
        for (int a = 0; a < IPO_IpBuf::kAxes; ++a)
            if (m_naDeviation[a] != 0) m_pIpBuf->tPos.naDeviation[a] = m_naDeviation[a];
        // Answered before the input copy, so that the answer already stands when this pass reads
        // its inputs.
        if (m_bAnswerReset)
            for (PG_TAFQue* q : {m_pAutoQue.get(), m_pMdiQue.get()})
                if (q->ucWriterAbort) q->ucResetSeen = 1;
        m_pModule->IPO_vInputCopy();
        m_pModule->IPO_vCycle();
        m_pModule->IPO_vOutputCopy();
        ++m_nCycles;
    }
}

double IPT_CHarness::IPT_dStepMarker() const {
    return MAP_Atomic::dLoad(MAP_Layout::rdSys(*m_pSMap, IPO_CModule::IPO_nStepMarkerIndex(0)));
}
