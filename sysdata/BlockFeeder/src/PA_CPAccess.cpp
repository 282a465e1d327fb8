#include "PA_CPAccess.h"

#include <string>

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "PA_CAccess.h"
#include "PA_CDNCAccess.h"
#include "PA_CDirectAccess.h"
#include "PA_CFileAccess.h"
#include "PA_CReadAhead.h"
#include "qv/rt/clock.h"

namespace {

// The feeder serves the interpreter (priority 121 in the real-time process) but runs beside the operator
// side: the lowest real-time priority keeps it ahead of ordinary work without competing with the cycles.
constexpr int kWorkerPriority = 0;

} // namespace

PA_CPAccess::PA_CPAccess(MAP_CMapMnger* maps, PA_TPData* data, PA_TPDNCBuff* dncBuff, char channel,
                         unsigned char path, char rtx, PG_TAFQue* ring)
    : m_pMap(maps->MAP_tpGetMap()), m_pData(data), m_pDNCBuff(dncBuff), m_pRing(ring), m_nPath(path),
      m_nRtx(rtx) {
    const unsigned char graphics = (channel == 2 || channel == 3) ? 1 : 0;
    m_pError = std::make_unique<PA_CError>(m_pMap, graphics, path);
    m_pFileAccess = std::make_unique<PA_CFileAccess>(m_pMap, m_pData, graphics, path, m_pError.get());
    m_pDirectAccess = std::make_unique<PA_CDirectAccess>(m_pMap, m_pData, graphics, path, m_pError.get());
    // The serial line is the source of the feeder that has the DNC display ring (the AUTO channel's): the
    // others have no serial engine and answer a DNC request with the serial error.
    if (m_pDNCBuff != nullptr)
        m_pDNCAccess = std::make_unique<PA_CDNCAccess>(m_pMap, m_pData, m_pRing, m_pDNCBuff, graphics, path,
                                                       m_pError.get());
    m_pReadAhead = std::make_unique<PA_CReadAhead>(*m_pFileAccess, path, channel);
    if (!m_pReadAhead->PA_bIsReady()) m_pReadAhead.reset();

    PA_vFormatSemNames(path, static_cast<unsigned char>(channel), m_szConsName, m_szProdName);
    auto cons = qv::rt::Semaphore::create(m_szConsName, 0, PA_kSemMaxCount);
    auto prod = qv::rt::Semaphore::create(m_szProdName, 0, PA_kSemMaxCount);
    if (cons && prod) {
        m_ConsSem = std::move(*cons);
        m_ProdSem = std::move(*prod);
        std::string name =
            "PA_feed" + std::to_string(static_cast<int>(path)) + std::to_string(static_cast<int>(channel));
        if (auto thread = qv::rt::Thread::start([this] { PA_vMainProcess(); }, kWorkerPriority, name))
            m_Thread = std::move(*thread);
    }
    if (!m_Thread.joinable()) {
        m_pError->PA_vSetError(PA_ERR_SEMAPHORE);
        m_bStop.store(true);
    }
}

PA_CPAccess::~PA_CPAccess() {
    m_pFileAccess->PA_vSetExitResetOn();
    m_pDirectAccess->PA_vSetExitResetOn();
    if (m_pDNCAccess) m_pDNCAccess->PA_vSetExitResetOn();
    // What was read ahead is not taken once the feeder is going away.
    if (m_pReadAhead) m_pReadAhead->PA_vClose();
    if (m_Thread.joinable()) {
        m_bStop.store(true);
        m_ConsSem.release();
        m_Thread.join();
    }
}

void PA_CPAccess::PA_vSetMethod(int method) {
    if (method != PA_METHOD_FILE && method != PA_METHOD_DNC && method != PA_METHOD_DIRECT) return;
    // Chunks read ahead from a program file are no answer for another source.
    if (m_nMethod.exchange(method, std::memory_order_relaxed) != method && m_pReadAhead)
        m_pReadAhead->PA_vClose();
}

void PA_CPAccess::PA_vSetEditor(PA_IEditorText* editor) {
    m_pDirectAccess->PA_vSetEditor(editor);
}

void PA_CPAccess::PA_vMainProcess() {
    // A request that came while the worker read ahead: its count is taken already.
    bool waiting = false;
    for (;;) {
        const qv::rt::WaitResult woken = waiting ? qv::rt::WaitResult::Acquired : m_ConsSem.wait();
        waiting = false;
        if (m_bStop.load()) {
            // The interpreter waiting on this request (if any) must not take the records of an earlier one
            // as its answer: it resets. The store is atomic: a requester that did not wait may still be
            // reading the reply of its last chunk.
            MAP_Atomic::vStore(m_pData->bReply, static_cast<std::uint8_t>(PA_REP_RESET));
            m_ProdSem.release();
            break;
        }
        if (woken != qv::rt::WaitResult::Acquired) {
            qv::rt::sleepMs(1);
            continue;
        }
        PA_vServe();
        m_ProdSem.release();
        if (m_pReadAhead) waiting = m_pReadAhead->PA_bReadAhead(m_ConsSem, m_bStop);
    }
}

void PA_CPAccess::PA_vServe() {
    const int method = m_nMethod.load(std::memory_order_relaxed);
    if (m_pReadAhead) m_pReadAhead->PA_vBeforeRequest(m_pData->bRequest, method == PA_METHOD_FILE);
    switch (method) {
    case PA_METHOD_DNC:
        m_pFileAccess->PA_vClose();
        if (m_pDNCAccess) {
            m_pDNCAccess->PA_vProcess();
        } else {
            // No serial source: closing and resetting have nothing to do, anything else cannot be served.
            m_pData->bReply = PA_REP_BLOCKS;
            if (m_pData->bRequest != PA_REQ_CLOSE && m_pData->bRequest != PA_REQ_DNCRESET) {
                m_pError->PA_vSetError(PA_ERR_SERIAL_PARAM);
                m_pData->bReply = PA_REP_ERROR;
            }
        }
        break;
    case PA_METHOD_DIRECT:
        m_pDirectAccess->PA_vProcess();
        break;
    default:
        m_pFileAccess->PA_vProcess();
        break;
    }
    if (m_pReadAhead) m_pReadAhead->PA_vAfterRequest(*m_pData, method == PA_METHOD_FILE);
}
