// The interpreter object: construction, the stop sequence, the host's requests, ring reading for hosts
// that consume their own ring, and the error list. The worker thread's states are in
// IPR_CInterpreterStates.cpp, the program flow in IPR_CInterpreterFlow.cpp.
#include "IPR_CInterpreter.h"

#include <cstring>
#include <string>

#include <pthread.h>
#include <sched.h>

#include "ERR_CIPR.h"
#include "EXE_CExecutor.h"
#include "IPR_CInterpreterMap.h"
#include "MapAtomic.h"
#include "PAR_CParser.h"
#include "PG_CPathGen.h"
#include "PG_TAutoFIFO.h"
#include "qv/rt/clock.h"
#include "qv/rt/console.h"
#include "qv/rt/semaphore.h"

using namespace IPR_Map;

// ---------------------------------------------------------------------------------------------------------
// PG_CAlarm

PG_CAlarm::PG_CAlarm(int status, unsigned char number, const char* text, unsigned long line)
    : m_nStatus(status), m_ucErrorNo(number), m_ulLine(line) {
    if (!text) return;
    std::size_t length = strnlen(text, kTextCapacity);
    if (length == kTextCapacity) {
        length = kTextCapacity - 1;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(m_szBlock, text, length);
    m_szBlock[length] = '\0';
}

// ---------------------------------------------------------------------------------------------------------
// Construction and the stop sequence

IPR_CInterpreter::IPR_CInterpreter(MAP_TData* map, MAP_TBData* backupMap, PA_TPData* blockBuffer,
                                   PG_TAFQue* ring, char channel, unsigned char path, unsigned char dialect)
    : m_tpMap(map), m_tpBMap(backupMap), m_tpPData(blockBuffer), m_tpAFQue(ring) {
    // 1. identity, maps and block buffer; the error list is empty.
    m_cChannelAsGiven = channel;
    m_ucChannel =
        static_cast<unsigned char>(channel == IPR_CH_LIVEPATH ? static_cast<char>(IPR_CH_TESTRUN) : channel);
    m_ucDialect = dialect;
    m_ucAlive.store(1);
    IPR_vSetState(IPR_IDLE);

    // 2. the ring's start request and writer abort byte.
    if (m_tpAFQue) {
        PG_RingIndex::vStore(m_tpAFQue->ucStartRequest, 0);
        PG_RingIndex::vStore(m_tpAFQue->ucWriterAbort, 0);
    }

    // 3. graphics flag, path, requests and flags.
    m_ucGraphics = (channel == IPR_CH_TESTRUN || channel == IPR_CH_LIVEPATH) ? 1 : 0;
    m_ucPath = path;
    m_ulCycStart.store(0);
    m_nReset = 0;
    m_ulReParse = 0;
    m_nHeartbeat.store(1);

    // 4. "MDI" as the MDI program name of the path.
    if (m_tpMap && m_ucPath < kPaths) {
        char* name = pszSys(*m_tpMap, bMDIProg(m_ucPath));
        std::memset(name, 0, kProgNameCap);
        std::memcpy(name, PA_kMdiName, std::strlen(PA_kMdiName));
    }

    // 5. the request semaphores (the feeder creates them; one that is missing is tried again at every
    // request). The error reporter comes with the parts.
    PA_vFormatSemNames(path, static_cast<unsigned char>(channel), m_szConsName, m_szProdName);
    m_pRequest = std::make_unique<IPR_CTextRequest>(m_tpMap, m_tpPData, nullptr, this, channel, path);

    // 6. the worker thread. It waits for the parts before it does anything else.
    std::string name =
        "IPR" + std::to_string(static_cast<int>(path)) + std::to_string(static_cast<int>(channel));
    if (auto thread = qv::rt::Thread::start([this] { IPR_vMainProcess(); }, kThreadPriority, name))
        m_Thread = std::move(*thread);
    else
        qv::rt::consolePrintf("[IPR] the worker thread of path %d channel %d cannot start", path, channel);

    // 7. the interpreter version.
    IPR_vSetSys(nVersion1(m_ucPath), kVersion);
    IPR_vSetSys(nVersion2(m_ucPath), kVersion);
}

std::atomic<bool> IPR_CInterpreter::s_bHoldWorkers{false};

void IPR_CInterpreter::IPR_vHoldWorkers(bool hold) {
    // Release order: what the host wrote while it built the interpreters is seen by the workers it lets go.
    s_bHoldWorkers.store(hold, std::memory_order_release);
}

IPR_CInterpreter::~IPR_CInterpreter() {
    IPR_vStop();
    std::lock_guard<std::mutex> lock(m_ListLock);
    m_opCurAlarm = nullptr;
    m_cErrorList.ll_vDelListAll();
}

void IPR_CInterpreter::IPR_vStop() {
    if (m_ucAlive.exchange(0) == 0 && !m_Thread.joinable()) return;
    // Everything the thread may wait on gives up: the reset request (macro variables, path generator),
    // the writer abort byte (full-ring wait), the quit flag (thread loop and reset polling).
    std::atomic_ref<int>(m_nReset).store(1, std::memory_order_release);
    m_ulCycStart.store(0);
    m_ucQuit.store(1, std::memory_order_release);
    if (m_tpAFQue) PG_RingIndex::vStore(m_tpAFQue->ucWriterAbort, 1);
    if (!m_Thread.joinable()) return;

    // A request waiting for the feeder's answer is released through Prod_Sem. The request takes away a
    // count it finds before it asks, so the release is repeated until the thread has ended.
    std::optional<qv::rt::Semaphore> prod = qv::rt::Semaphore::open(m_szProdName);
    while (!m_bStopped.load(std::memory_order_acquire)) {
        if (prod) prod->release();
        qv::rt::sleepMs(1);
    }
    m_Thread.join();
}

void IPR_CInterpreter::IPR_vSetConsistClass(PAR_CParser* parser, EXE_CExecutor* executor,
                                            PG_CPathGen* pathGen, ERR_CIPR* error) {
    m_cpParser = parser;
    m_cpExecutor = executor;
    m_cpPathGen = pathGen;
    m_cpError = error;
    m_tpProgSeq = executor ? executor->EXE_taGetProgSeq() : nullptr;
    // The request side raises its errors through the channel's reporter from now on.
    m_pRequest =
        std::make_unique<IPR_CTextRequest>(m_tpMap, m_tpPData, m_cpError, this, m_cChannelAsGiven, m_ucPath);
    if (!IPR_bHasParts()) {
        // A dialect whose part could not be built: the thread stays waiting and the channel does nothing.
        qv::rt::consolePrintf("[IPR] path %d channel %d: interpreter parts missing, the channel stays idle",
                              m_ucPath, m_cChannelAsGiven);
        return;
    }
    IPR_vReset(0);
    m_cpPathGen->PG_vInitCoordOff();
    m_bAttached.store(true, std::memory_order_release);
}

bool IPR_CInterpreter::IPR_bHasParts() const {
    return m_cpParser && m_cpExecutor && m_cpPathGen && m_cpError && m_tpProgSeq && m_tpMap && m_tpBMap &&
           m_tpPData && m_tpAFQue && m_ucPath < kPaths;
}

// ---------------------------------------------------------------------------------------------------------
// Host requests

void IPR_CInterpreter::IPR_vSetCycStart() {
    m_ulCycStart.store(1, std::memory_order_release);
}

void IPR_CInterpreter::IPR_vSetReset() {
    std::atomic_ref<int>(m_nReset).store(1, std::memory_order_release);
}

int IPR_CInterpreter::IPR_nGetReset() const {
    return std::atomic_ref<int>(const_cast<int&>(m_nReset)).load(std::memory_order_acquire);
}

void IPR_CInterpreter::IPR_vContinueError() {
    m_nContinue.store(1, std::memory_order_release);
}

void IPR_CInterpreter::IPR_vSetOffsetTPG(double x, double y, double z) {
    // The tool-path screens shift the drawing by these offsets: the path generator of the channel adds
    // them in place of the machine's offsets.
    m_daOffsetTPG[0] = x;
    m_daOffsetTPG[1] = y;
    m_daOffsetTPG[2] = z;
    if (m_cpPathGen) m_cpPathGen->PG_vSetOffsetTPG(x, y, z);
}

// ---------------------------------------------------------------------------------------------------------
// Ring reading

int IPR_CInterpreter::IPR_nCanReadAF() const {
    if (!m_tpAFQue) return 0;
    const std::int32_t write = PG_RingIndex::nLoad(m_tpAFQue->nWriteIdx);
    const std::int32_t read = PG_RingIndex::nLoad(m_tpAFQue->nReadIdx);
    return write != read && IPR_nGetReset() == 0 ? 1 : 0;
}

PG_TAutoFIFO* IPR_CInterpreter::IPR_tpGetAF() const {
    if (!m_tpAFQue) return nullptr;
    return &m_tpAFQue->taRec[PG_RingIndex::nValid(PG_RingIndex::nLoad(m_tpAFQue->nReadIdx))];
}

void IPR_CInterpreter::IPR_vFinReadAF() {
    if (!m_tpAFQue) return;
    const std::int32_t next =
        PG_RingIndex::nNext(PG_RingIndex::nValid(PG_RingIndex::nLoad(m_tpAFQue->nReadIdx)));
    PG_RingIndex::vStore(m_tpAFQue->nReadIdx, next);
    PG_RingIndex::vStore(m_tpAFQue->nCopiedReadIdx, next);
}

// ---------------------------------------------------------------------------------------------------------
// Errors

int IPR_CInterpreter::IPR_nGetErrorDetail() const {
    return m_cpError ? m_cpError->ERR_nGetDetail() : ERR_CIPR::kNoDetail;
}

void IPR_CInterpreter::IPR_vGetError(int& status, unsigned char& number, char* text,
                                     unsigned long& line) const {
    if (m_cpError) {
        m_cpError->ERR_vGetError(status, number, text, line);
        return;
    }
    status = ERR_CIPR::kStatusNone;
    number = 0;
    if (text) text[0] = '\0';
    line = 0;
}

PG_CAlarm* IPR_CInterpreter::IPR_opGetErrorList() {
    std::lock_guard<std::mutex> lock(m_ListLock);
    PG_CAlarm* node = nullptr;
    if (m_nListRestart) {
        node = static_cast<PG_CAlarm*>(m_cErrorList.ll_opFirst);
        m_nListRestart = node ? 0 : 1;
    } else {
        node = m_opCurAlarm ? static_cast<PG_CAlarm*>(m_opCurAlarm->ll_opNext) : nullptr;
        if (!node) m_nListRestart = 1;
    }
    m_opCurAlarm = node;
    return node;
}

void IPR_CInterpreter::IPR_vCollectAlarm() {
    int status = 0;
    unsigned char number = 0;
    char text[ERR_CIPR::kTextCapacity] = {};
    unsigned long line = 0;
    IPR_vGetError(status, number, text, line);
    auto* node = new PG_CAlarm(status, number, text, line);
    std::lock_guard<std::mutex> lock(m_ListLock);
    m_cErrorList.ll_vLastAddList(node);
}

void IPR_CInterpreter::IPR_vClearAlarms() {
    std::lock_guard<std::mutex> lock(m_ListLock);
    m_cErrorList.ll_vDelListAll();
    m_opCurAlarm = nullptr;
    m_nMustEnd = 0;
    m_nListRestart = 1;
    m_nContinue.store(0);
}

// ---------------------------------------------------------------------------------------------------------
// IPR_ITextRequestHost

void IPR_CInterpreter::IPR_vSetRequestState(unsigned char state) {
    IPR_vSetState(state);
}

void IPR_CInterpreter::IPR_vRequestReset() {
    IPR_vReset(1);
    IPR_vSetResetSeen(1);
}

void IPR_CInterpreter::IPR_vSetLevelProgName(const char* name) {
    if (!m_tpProgSeq || !name || m_ucLevel > kMaxLevel) return;
    char* field = m_tpProgSeq[m_ucLevel].szProgName;
    if (field == name) return;
    std::size_t length = strnlen(name, EXE_kNameSize);
    if (length == static_cast<std::size_t>(EXE_kNameSize)) {
        length = EXE_kNameSize - 1;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memmove(field, name, length);
    field[length] = '\0';
}

void IPR_CInterpreter::IPR_vClearLookAhead() {
    if (m_cpParser) m_cpParser->PAR_vResetBuffer();
}

// ---------------------------------------------------------------------------------------------------------
// Map helpers: indexes outside the map are refused (a path outside 0..2 reaches no neighbouring region).

double IPR_CInterpreter::IPR_dSys(int index) const {
    if (!m_tpMap || index < 0 || index >= kdSysEnd) return 0.0;
    return std::atomic_ref<double>(rdSys(*m_tpMap, index)).load(std::memory_order_relaxed);
}

void IPR_CInterpreter::IPR_vSetSys(int index, double value) {
    if (!m_tpMap || index < 0 || index >= kdSysEnd) return;
    std::atomic_ref<double>(rdSys(*m_tpMap, index)).store(value, std::memory_order_relaxed);
}

double IPR_CInterpreter::IPR_dBak(int index) const {
    if (!m_tpBMap || index < 0 || index >= kdBakEnd) return 0.0;
    return std::atomic_ref<double>(rdBak(*m_tpBMap, index)).load(std::memory_order_relaxed);
}

void IPR_CInterpreter::IPR_vSetBak(int index, double value) {
    if (!m_tpBMap || index < 0 || index >= kdBakEnd) return;
    std::atomic_ref<double>(rdBak(*m_tpBMap, index)).store(value, std::memory_order_relaxed);
}

int IPR_CInterpreter::IPR_nSysInt(int index) const {
    return nTrunc(IPR_dSys(index) + 1e-7);
}

bool IPR_CInterpreter::IPR_bModeBit(int mode) const {
    if (!m_tpMap || m_ucPath >= kPaths) return false;
    const std::uint32_t word = MAP_Atomic::ulLoad(rulSysWord(*m_tpMap, nModeStatusWord(m_ucPath)));
    return (word & MAP_Atomic::ulBit(kModeStatusBit0 + mode)) != 0;
}

bool IPR_CInterpreter::IPR_bContinueSwitch() const {
    if (m_ucGraphics && m_bGraphicsSwitch.load(std::memory_order_acquire)) return true;
    return IPR_nSysInt(nContinueSwitch(IPR_nParamPath())) != 0;
}

void IPR_CInterpreter::IPR_vSetGraphicsSwitch(bool on) {
    m_bGraphicsSwitch.store(on, std::memory_order_release);
    if (m_cpPathGen) m_cpPathGen->PG_vSetGraphicsFallback(on);
}

bool IPR_CInterpreter::IPR_bStopByte() const {
    if (!m_tpMap) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_tpMap);
    return PG_RingIndex::ucLoad(bytes[kbInterpStop]) == 1;
}

void IPR_CInterpreter::IPR_vSetResetSeen(unsigned char seen) {
    if (m_tpAFQue) PG_RingIndex::vStore(m_tpAFQue->ucResetSeen, seen);
}

void IPR_CInterpreter::IPR_vSetNormalPriority() {
    // The tool-path screens' channels run beside the operator side, as an ordinary thread.
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &param);
}
