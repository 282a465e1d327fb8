#include "PA_CReadAhead.h"

#include <cstring>

#include "MapAtomic.h"
#include "PA_CFileAccess.h"
#include "qv/rt/semaphore.h"

namespace {

constexpr int kCarried = PA_kBlockCount - PA_kRefillAt; // records a refill reads again

std::uint32_t ulLoad(std::uint32_t& count) {
    return std::atomic_ref<std::uint32_t>(count).load(std::memory_order_acquire);
}

void vPublish(std::uint32_t& count, std::uint32_t value) {
    std::atomic_ref<std::uint32_t>(count).store(value, std::memory_order_release);
}

} // namespace

PA_CReadAhead::PA_CReadAhead(PA_CFileAccess& file, unsigned char path, char channel) : m_rFile(file) {
    PA_vFormatAheadName(path, static_cast<unsigned char>(channel), m_szName);
    if (auto block = qv::rt::SharedBlock::create(m_szName, sizeof(PA_TPAhead))) {
        m_Block = std::move(*block);
        m_pRing = m_Block.as<PA_TPAhead>();
        MAP_Atomic::vStore(m_pRing->bOpen, static_cast<std::uint8_t>(1));
    }
}

PA_CReadAhead::~PA_CReadAhead() {
    if (!m_pRing) return;
    PA_vClose();
    qv::rt::SharedBlock::remove(m_szName);
}

void PA_CReadAhead::PA_vClose() {
    if (m_pRing) MAP_Atomic::vStore(m_pRing->bOpen, static_cast<std::uint8_t>(0));
}

void PA_CReadAhead::PA_vBeforeRequest(std::uint8_t request, bool fileAccess) {
    if (!m_pRing) return;
    const std::uint32_t taken = ulLoad(m_pRing->ulTaken);
    if (m_bMoved && fileAccess && request == PA_REQ_NEXT)
        m_rFile.PA_vPutBack(taken != m_ulBase ? m_alEnd[(taken - 1) % PA_kAheadChunks] : m_lServedEnd);
    m_bMoved = false;
    m_bNext = false;
    m_ulWritten = m_ulBase = taken;
    vPublish(m_pRing->ulWritten, taken);
}

void PA_CReadAhead::PA_vAfterRequest(const PA_TPData& data, bool fileAccess) {
    if (!m_pRing || !fileAccess) return;
    // A source that was not the files closed the ring; a request served from the files opens it again.
    MAP_Atomic::vStore(m_pRing->bOpen, static_cast<std::uint8_t>(1));
    const bool chunk =
        data.bRequest == PA_REQ_NEXT || data.bRequest == PA_REQ_SEEK || data.bRequest == PA_REQ_OPEN;
    if (!chunk || data.bReply != PA_REP_BLOCKS || PA_nBlockCount(data) != PA_kBlockCount) return;
    m_lServedEnd = m_rFile.PA_lPosition();
    PA_vCarryFrom(data, m_lServedEnd);
}

void PA_CReadAhead::PA_vCarryFrom(const PA_TPData& chunk, long end) {
    std::memcpy(m_atCarry, &chunk.atBlock[PA_kRefillAt], sizeof m_atCarry);
    m_lNextPosition = m_atCarry[0].lPosition;
    m_lNextLine = m_atCarry[0].lLine;
    m_lNextFrom = end;
    m_bNext = true;
}

bool PA_CReadAhead::PA_bReadAhead(qv::rt::Semaphore& cons, const std::atomic<bool>& stop) {
    while (m_pRing && m_bNext) {
        if (stop.load(std::memory_order_relaxed)) return false;
        if (cons.tryWait()) return true;
        // The interpreter has taken every chunk but the last 16: the slot of the oldest may be written.
        if (m_ulWritten - ulLoad(m_pRing->ulTaken) >= static_cast<std::uint32_t>(PA_kAheadChunks))
            return false;
        const int slot = static_cast<int>(m_ulWritten % PA_kAheadChunks);
        PA_TPData& chunk = m_pRing->atChunk[slot];
        // As the block buffer would hold the answer to the refill's request.
        chunk.bRequest = PA_REQ_SEEK;
        chunk.lReqPosition = m_lNextPosition;
        chunk.lReqLine = m_lNextLine;
        chunk.bReply = PA_REP_BLOCKS;
        std::memcpy(chunk.atBlock, m_atCarry, sizeof m_atCarry);
        m_bMoved = true;
        m_bNext = false;
        // An error, the end of the text or the exit is not read ahead: the request that asks for this chunk
        // reads it again and answers what it finds then.
        if (m_rFile.PA_nReadAhead(chunk, m_lNextFrom, kCarried) != PA_TChunkEnd::Blocks) return false;
        m_alEnd[slot] = m_rFile.PA_lPosition();
        if (PA_nBlockCount(chunk) == PA_kBlockCount) PA_vCarryFrom(chunk, m_alEnd[slot]);
        vPublish(m_pRing->ulWritten, ++m_ulWritten);
    }
    return false;
}
