/*
 * Builds the modules on one shared context and runs them from a table of function pointers, so the
 * order of a pass is data and not a chain of calls. The modules get the same context pointer,
 * while the container alone owns the context and the modules. The marker's address is worked out
 * once, at construction, and each phase of a pass writes through it, so the system map must stay
 * mapped as long as the container is in use.
 */
#include "IPO_CModule.h"

#include "MapAtomic.h"
#include "MapLayout.h"

namespace {

// One row per cycle step, in the order the steps run.
struct TStep {
    // Written to the marker as it stands, so the rows must count up without gaps for the marker to
    // tell the true step.
    int nStep;
    void (*pfnRun)(IPO_CModule&);
};

} // namespace

int IPO_CModule::IPO_nStepMarkerIndex(int nChannel) {
    // A channel outside 0 to kPaths - 1 falls back to path 0, which keeps the index valid: channel
    // -1 gives the marker of channel 0.
    const int nPath = nChannel >= 0 && nChannel < MAP_Layout::kPaths ? nChannel : 0;
    return MAP_Layout::nAliveStatus(nPath) + IPO_Cycle::kStatusStepMarker;
}

// pSMap must not be null, because the marker's address is taken from it before anything is
// allocated.
IPO_CModule::IPO_CModule(int nChannel, MAP_TData* pSMap, MAP_TBData* pBMap, PG_TAFQue* pAutoQue,
                         PG_TAFQue* pMdiQue, IPO_TIpBuf* pIpBuf, int nBoardAddr,
                         const std::uintptr_t* puMpgAddr)
    : m_pdStepMarker(&MAP_Layout::rdSys(*pSMap, IPO_nStepMarkerIndex(nChannel))) {
    // In the order of the pointers; unique_ptr frees what was built when a later allocation fails.
    m_pCtx = std::make_unique<IPO_TContext>(nChannel, pSMap, pBMap, pAutoQue, pMdiQue, pIpBuf, nBoardAddr,
                                            puMpgAddr);
    // A plain pointer without ownership goes to every part, so the context has to be built first
    // and freed last.
    IPO_TContext* c = m_pCtx.get();
    m_pIpBuf = std::make_unique<IPO_CIpBufAccess>(c);
    m_pStartUp = std::make_unique<IPO_CStartUp>(c);
    m_pOperation = std::make_unique<IPO_COperation>(c);
    m_pRefWatch = std::make_unique<IPO_CRefWatch>(c);
    m_pPathRequest = std::make_unique<IPO_CPathRequests>(c);
    m_pServoPower = std::make_unique<IPO_CServoPower>(c);
    m_pReset = std::make_unique<IPO_CReset>(c);
    m_pMotion = std::make_unique<IPO_CMotion>(c);
    m_pSpindle = std::make_unique<IPO_CSpindle>(c);
    m_pPlcIndexAxis = std::make_unique<IPO_CPlcIndexAxis>(c);
    m_pPlcPosAxis = std::make_unique<IPO_CPlcPosAxis>(c);
    m_pPlcSpeedAxis = std::make_unique<IPO_CPlcSpeedAxis>(c);
    m_pStrokeLimit = std::make_unique<IPO_CStrokeLimit>(c);
    m_pAxisOutput = std::make_unique<IPO_CAxisOutput>(c);
    m_pReturnPath = std::make_unique<IPO_CReturnPath>(c);
    m_pSensorTrack = std::make_unique<IPO_CSensorTrack>(c);
    m_pRequestHandshake = std::make_unique<IPO_CRequestHandshake>(c);
    m_pOscillate = std::make_unique<IPO_COscillate>(c);
    m_pScope = std::make_unique<IPO_CScope>(c);
    m_pAutoTune = std::make_unique<IPO_CAutoTune>(c);
}

// Frees the modules in the order written here, then the buffer access, and the context last
// because the others hold its pointer. Default destruction would also end with the context, but
// would take the modules in reverse order of their declaration.
IPO_CModule::~IPO_CModule() {
    m_pStartUp.reset();
    m_pOperation.reset();
    m_pRefWatch.reset();
    m_pPathRequest.reset();
    m_pServoPower.reset();
    m_pReset.reset();
    m_pMotion.reset();
    m_pSpindle.reset();
    m_pPlcIndexAxis.reset();
    m_pPlcPosAxis.reset();
    m_pPlcSpeedAxis.reset();
    m_pStrokeLimit.reset();
    m_pAxisOutput.reset();
    m_pReturnPath.reset();
    m_pSensorTrack.reset();
    m_pRequestHandshake.reset();
    m_pOscillate.reset();
    m_pScope.reset();
    m_pAutoTune.reset();
    m_pIpBuf.reset();
    m_pCtx.reset();
}

void IPO_CModule::vMark(double dStep) {
    MAP_Atomic::vStore(*m_pdStepMarker, dStep); // the screens read it while the cycle runs
}

void IPO_CModule::IPO_vInputCopy() {
    vMark(IPO_Cycle::kMarkInputCopy);
    m_pIpBuf->IPO_vInputCopy();
}

// The run order differs from the build order: the scope is built near the end but runs as step 4.
// The operation module has two rows, 3 and 21, so its IPO_vCycleEnd sees the results of all other
// steps. A step returns nothing, so it cannot tell the loop to skip the rest.
void IPO_CModule::IPO_vCycle() {
    // The steps in their order; each row runs one module's per-cycle method.
    static constexpr TStep kSteps[] = {
        {2, [](IPO_CModule& m) { m.m_pStartUp->IPO_vCycle(); }},
        {3, [](IPO_CModule& m) { m.m_pOperation->IPO_vCycle(); }},
        {4, [](IPO_CModule& m) { m.m_pScope->IPO_vCycle(); }},
        {5, [](IPO_CModule& m) { m.m_pServoPower->IPO_vCycle(); }},
        {6, [](IPO_CModule& m) { m.m_pReset->IPO_vCycle(); }},
        {7, [](IPO_CModule& m) { m.m_pPathRequest->IPO_vCycle(); }},
        {8, [](IPO_CModule& m) { m.m_pRefWatch->IPO_vCycle(); }},
        {9, [](IPO_CModule& m) { m.m_pMotion->IPO_vCycle(); }},
        {10, [](IPO_CModule& m) { m.m_pAutoTune->IPO_vCycle(); }},
        {11, [](IPO_CModule& m) { m.m_pReturnPath->IPO_vCycle(); }},
        {12, [](IPO_CModule& m) { m.m_pSpindle->IPO_vCycle(); }},
        {13, [](IPO_CModule& m) { m.m_pPlcIndexAxis->IPO_vCycle(); }},
        {14, [](IPO_CModule& m) { m.m_pPlcPosAxis->IPO_vCycle(); }},
        {15, [](IPO_CModule& m) { m.m_pPlcSpeedAxis->IPO_vCycle(); }},
        {16, [](IPO_CModule& m) { m.m_pSensorTrack->IPO_vCycle(); }},
        {17, [](IPO_CModule& m) { m.m_pRequestHandshake->IPO_vCycle(); }},
        {18, [](IPO_CModule& m) { m.m_pOscillate->IPO_vCycle(); }},
        {19, [](IPO_CModule& m) { m.m_pStrokeLimit->IPO_vCycle(); }},
        {20, [](IPO_CModule& m) { m.m_pAxisOutput->IPO_vCycle(); }},
        {21, [](IPO_CModule& m) { m.m_pOperation->IPO_vCycleEnd(); }},
    };
    // 21 - 2 + 1 gives 20 rows. Adding or dropping a row without moving the bounds stops the
    // build, but the numbers inside the rows and their order are not checked.
    static_assert(std::size(kSteps) == IPO_Cycle::kLastStep - IPO_Cycle::kFirstStep + 1);
    for (const TStep& s : kSteps) {
        vMark(s.nStep);
        s.pfnRun(*this);
    }
    vMark(IPO_Cycle::kMarkAfterSteps);
}

void IPO_CModule::IPO_vOutputCopy() {
    m_pIpBuf->IPO_vWriteIpBuf();
    // Written after the copy, so the marker still shows 22 while the output copy runs, and 0 means
    // the whole pass has ended.
    vMark(IPO_Cycle::kMarkIdle);
}
