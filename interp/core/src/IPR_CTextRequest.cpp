#include "IPR_CTextRequest.h"
#include "IPR_TResult.h"

#include <cstring>

#include "ERR_CIPR.h"
#include "MapAtomic.h"
#include "MapLayout.h"

namespace {

// Copies a name into the request's name field, cut at a UTF-8 character boundary when it is too long.
void IPR_vCopyName(char* field, const char* name) {
    std::size_t length = strnlen(name, PA_kProgNameSize);
    if (length == PA_kProgNameSize) {
        length = PA_kProgNameSize - 1;
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(field, name, length);
    field[length] = '\0';
}

} // namespace

IPR_CTextRequest::IPR_CTextRequest(MAP_TData* map, PA_TPData* data, ERR_CIPR* error,
                                   IPR_ITextRequestHost* host, char channel, unsigned char path,
                                   std::chrono::milliseconds answerTimeout)
    : m_pMap(map), m_pData(data), m_pError(error), m_pHost(host), m_nPath(path),
      m_AnswerTimeout(answerTimeout) {
    PA_vFormatSemNames(path, static_cast<unsigned char>(channel), m_szConsName, m_szProdName);
    PA_vFormatAheadName(path, static_cast<unsigned char>(channel), m_szAheadName);
    IPR_bOpenSemaphores();
    IPR_vOpenAhead();
}

void IPR_CTextRequest::IPR_vOpenAhead() {
    if (m_pAhead && MAP_Atomic::ucLoad(m_pAhead->bOpen) != 0) return;
    m_pAhead = nullptr;
    m_AheadBlock = qv::rt::SharedBlock();
    auto block = qv::rt::SharedBlock::open(m_szAheadName);
    if (!block || block->size() < sizeof(PA_TPAhead)) return;
    m_AheadBlock = std::move(*block);
    m_pAhead = m_AheadBlock.as<PA_TPAhead>();
}

bool IPR_CTextRequest::IPR_bTakeAhead(unsigned char code, const char* name, unsigned long line,
                                      long position) {
    if (code != PA_REQ_SEEK || name || !m_pAhead || MAP_Atomic::ucLoad(m_pAhead->bOpen) == 0) return false;
    // Only this thread counts chunks taken; the feeder publishes each chunk before its count.
    std::uint32_t& takenCount = m_pAhead->ulTaken;
    const std::uint32_t taken = std::atomic_ref<std::uint32_t>(takenCount).load(std::memory_order_relaxed);
    if (taken == std::atomic_ref<std::uint32_t>(m_pAhead->ulWritten).load(std::memory_order_acquire))
        return false;
    const PA_TPData& chunk = m_pAhead->atChunk[taken % PA_kAheadChunks];
    if (chunk.lReqPosition != static_cast<std::int32_t>(position) ||
        chunk.lReqLine != static_cast<std::int32_t>(line) || IPR_bIsDncMode())
        return false;
    // The block buffer as the feeder leaves it: the request, the count, the records with the one after the
    // last, and the reply. Of a record's text the feeder writes the line and its terminator only: so does
    // the copy (a record is mostly unused text room).
    m_pData->bRequest = code;
    m_pData->lReqPosition = chunk.lReqPosition;
    m_pData->lReqLine = chunk.lReqLine;
    const int count = PA_nBlockCount(chunk);
    m_pData->bBlockCount = static_cast<std::uint8_t>(count);
    for (int k = 0; k < (count < PA_kBlockCount ? count + 1 : count); ++k) {
        const PA_TPBlock& from = chunk.atBlock[k];
        PA_TPBlock& to = m_pData->atBlock[k];
        const std::size_t length = strnlen(from.szText, PA_kBlockTextSize - 1);
        std::memcpy(to.szText, from.szText, length);
        to.szText[length] = '\0';
        to.lPosition = from.lPosition;
        to.lLine = from.lLine;
        to.bLastLine = from.bLastLine;
    }
    MAP_Atomic::vStore(m_pData->bReply, static_cast<std::uint8_t>(PA_REP_BLOCKS));
    std::atomic_ref<std::uint32_t>(takenCount).store(taken + 1, std::memory_order_release);
    m_bNoAnswer = false;
    return true;
}

bool IPR_CTextRequest::IPR_bOpenSemaphores() {
    // The feeder creates the pair; one that is not there yet may have been created since.
    if (!m_ConsSem.valid())
        if (auto sem = qv::rt::Semaphore::open(m_szConsName)) m_ConsSem = std::move(*sem);
    if (!m_ProdSem.valid())
        if (auto sem = qv::rt::Semaphore::open(m_szProdName)) m_ProdSem = std::move(*sem);
    return m_ConsSem.valid() && m_ProdSem.valid();
}

void IPR_CTextRequest::IPR_vCloseSemaphores() {
    m_ConsSem = qv::rt::Semaphore();
    m_ProdSem = qv::rt::Semaphore();
}

bool IPR_CTextRequest::IPR_bIsDncMode() const {
    using namespace MAP_Layout;
    if (!m_pMap || m_nPath >= kPaths) return false;
    const std::uint32_t mode = MAP_Atomic::ulLoad(rulSysWord(*m_pMap, nModeStatusWord(m_nPath)));
    return (mode & MAP_Atomic::ulBit(kModeStatusBit0 + kDnc)) != 0;
}

void IPR_CTextRequest::IPR_vNoAnswer() {
    m_bNoAnswer = true;
    if (m_pError) m_pError->ERR_vSetError(kErrNoAnswer);
    if (m_pHost) m_pHost->IPR_vSetRequestState(IPR_ALARM);
}

void IPR_CTextRequest::IPR_vSetPAccess(unsigned char code, const char* name, unsigned long line,
                                       long position) {
    m_bNoAnswer = false;
    // Without both semaphores no answer can come: the reply byte would be an earlier request's.
    if (!IPR_bOpenSemaphores()) {
        IPR_vNoAnswer();
        return;
    }
    // A count still in Prod_Sem is not the answer to this request: an earlier one was given up after its
    // time-out and answered late, or the feeder released once more as it stopped.
    while (m_ProdSem.tryWait()) {
    }

    m_pData->bRequest = code;
    if (name) IPR_vCopyName(m_pData->szProgName, name);
    m_pData->lReqPosition = static_cast<std::int32_t>(position);
    m_pData->lReqLine = static_cast<std::int32_t>(line);

    m_ConsSem.release();
    const qv::rt::WaitResult answer = IPR_bIsDncMode() ? m_ProdSem.wait() : m_ProdSem.wait(m_AnswerTimeout);
    if (answer != qv::rt::WaitResult::Acquired) IPR_vNoAnswer();
}

int IPR_CTextRequest::IPR_bReqPAccess(unsigned char code, const char* name, unsigned long line,
                                      long position) {
    if (name && m_pHost) m_pHost->IPR_vSetLevelProgName(name);
    // A program opened anew: a feeder made since then has a read-ahead block of its own.
    if (code == PA_REQ_OPEN) IPR_vOpenAhead();
    if (!IPR_bTakeAhead(code, name, line, position)) {
        IPR_vSetPAccess(code, name, line, position);
        if (m_bNoAnswer) return 0;
    }
    m_Cursor.ucBlocksParsed = 0;
    m_Cursor.ucBlocksDone = 0;
    m_Cursor.ulChunkStart = 1;

    switch (MAP_Atomic::ucLoad(m_pData->bReply)) { // a feeder that stops writes it at any time
    case PA_REP_BLOCKS:
        if (m_pHost) m_pHost->IPR_vSetRequestState(IPR_RUN);
        // The first record may stand after lines that held no block: its own line number counts.
        if (code <= PA_REQ_OPEN) m_Cursor.nCurLine = m_pData->atBlock[0].lLine;
        return 1;
    case PA_REP_END:
        if (m_pHost) m_pHost->IPR_vSetRequestState(IPR_END);
        return 2;
    case PA_REP_RESET:
        if (m_pHost) {
            m_pHost->IPR_vRequestReset();
            m_pHost->IPR_vSetRequestState(IPR_IDLE);
        }
        return IPR_R_RESET;
    default:
        // Reply 2, or a reply byte no feeder writes: the feeder's failure, beside the line it failed on
        // (a line too long, binary junk) when it names one.
        if (m_pHost) m_pHost->IPR_vSetRequestState(IPR_ALARM);
        if (m_pError) {
            m_pError->ERR_vSetStatus(ERR_CIPR::kStatusBlockFeeder);
            const PA_TPBlock* failed = PA_pFailedLine(*m_pData);
            if (failed && failed->lLine > 0) {
                // As every alarm: the program's name and the line.
                char name[PA_kProgNameSize];
                std::memcpy(name, m_pData->szProgName, sizeof name - 1);
                name[sizeof name - 1] = '\0';
                m_pError->ERR_vSetError(name, static_cast<unsigned long>(failed->lLine));
            }
        }
        return 0;
    }
}

int IPR_CTextRequest::IPR_nRefill() {
    const int count = PA_nBlockCount(*m_pData);
    if (count == PA_kBlockCount && m_Cursor.ucBlocksDone == kRefillAt) {
        const PA_TPBlock& from = m_pData->atBlock[kRefillAt];
        const unsigned long line = static_cast<unsigned long>(from.lLine);
        const int result = IPR_bIsDncMode() ? IPR_bReqPAccess(PA_REQ_NEXT, nullptr, line, 0)
                                            : IPR_bReqPAccess(PA_REQ_SEEK, nullptr, line, from.lPosition);
        if (result == 1 && m_pHost) m_pHost->IPR_vClearLookAhead();
        return result;
    }
    if (count < PA_kBlockCount && m_Cursor.ucBlocksDone == count)
        return IPR_bReqPAccess(PA_REQ_NEXT, nullptr, static_cast<unsigned long>(m_Cursor.nCurLine), 0);
    return 1;
}
