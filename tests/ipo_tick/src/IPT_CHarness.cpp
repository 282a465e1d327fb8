#include "IPT_CHarness.h"

#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

IPT_CHarness::IPT_CHarness(int nIpoPeriodMs, int nPosPeriodMs)
    : IPT_CHarness(TSetup{}, nIpoPeriodMs, nPosPeriodMs) {}

IPT_CHarness::IPT_CHarness(const TSetup& fnSetup, int nIpoPeriodMs, int nPosPeriodMs)
    : m_pSMap(std::make_unique<MAP_TData>()), m_pBMap(std::make_unique<MAP_TBData>()),
      m_pAutoQue(std::make_unique<PG_TAFQue>()), m_pMdiQue(std::make_unique<PG_TAFQue>()),
      m_pIpBuf(std::make_unique<IPO_TIpBuf>()) {
    MAP_Layout::rdSys(*m_pSMap, MAP_Layout::kdIpoPeriod) = nIpoPeriodMs;
    MAP_Layout::rdSys(*m_pSMap, MAP_Layout::kdPosPeriod) = nPosPeriodMs;
    m_tSpindle.nPeriodMs = nIpoPeriodMs;
    if (fnSetup) fnSetup(*m_pSMap, *m_pBMap);
    m_pModule = std::make_unique<IPO_CModule>(0, m_pSMap.get(), m_pBMap.get(), m_pAutoQue.get(),
                                              m_pMdiQue.get(), m_pIpBuf.get(), 0, nullptr);
}

IPT_CHarness::~IPT_CHarness() = default;

void IPT_CHarness::IPT_vStep(std::uint64_t nCycles) {
    for (std::uint64_t i = 0; i < nCycles; ++i) {
        IPT_CTickSource::IPT_vEcho(*m_pIpBuf, &m_tSpindle);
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
