// The feeder's side of the read-ahead ring (include/PA_TPAhead.h): what it reads ahead after a request of
// the file accessor, and what it drops before the next request.
//
// Runs on the feeder's worker thread, except PA_vClose, which any thread may call.
#pragma once

#include <atomic>
#include <cstdint>

#include "PA_TPAhead.h"
#include "qv/rt/shared_block.h"

class PA_CFileAccess;
namespace qv::rt {
class Semaphore;
}

class PA_CReadAhead {
public:
    // Creates the block "PA_AHEAD<path><channel>" (cleared); PA_bIsReady() is false when it cannot.
    PA_CReadAhead(PA_CFileAccess& file, unsigned char path, char channel);
    // Closes the ring and removes the block's name (a mapping the interpreter holds stays valid).
    ~PA_CReadAhead();
    PA_CReadAhead(const PA_CReadAhead&) = delete;
    PA_CReadAhead& operator=(const PA_CReadAhead&) = delete;

    bool PA_bIsReady() const { return m_pRing != nullptr; }

    // Before a request is served (the interpreter waits for its answer, so it takes nothing meanwhile):
    // the chunks not taken are dropped. A request that goes on from the current position (code 0) of the
    // file accessor goes on after the last chunk the interpreter has taken, not after what was read ahead.
    void PA_vBeforeRequest(std::uint8_t request, bool fileAccess);
    // After a request, before its answer is released: a full chunk of the file accessor is followed by the
    // chunks the refill asks for. Reads the block buffer (the interpreter owns it once answered).
    void PA_vAfterRequest(const PA_TPData& data, bool fileAccess);
    // Reads ahead until the ring is full, a chunk is not a full one (or ends in an error, which is left for
    // the request that asks for it), the feeder stops, or a request comes: true when it took that request's
    // count from Cons_Sem (the request is then to be served).
    bool PA_bReadAhead(qv::rt::Semaphore& cons, const std::atomic<bool>& stop);
    // Nothing more is taken: the feeder stops, or the source of the text changes. Any thread.
    void PA_vClose();

private:
    // Takes the chunk's records 45..49 and where the chunk after it starts: the next chunk to read ahead.
    void PA_vCarryFrom(const PA_TPData& chunk, long end);

    PA_CFileAccess& m_rFile;
    qv::rt::SharedBlock m_Block;
    PA_TPAhead* m_pRing = nullptr;
    char m_szName[PA_kAheadNameSize] = {};
    std::uint32_t m_ulWritten = 0;      // the ring's written count (only this thread writes it)
    std::uint32_t m_ulBase = 0;         // the written count as the last request left it
    bool m_bNext = false;               // a chunk to read ahead is known
    bool m_bMoved = false;              // the file was read ahead since the last request
    long m_lServedEnd = 0;              // where the chunk of the last request ended in the file
    long m_alEnd[PA_kAheadChunks] = {}; // where each chunk of the ring ended
    // The next chunk to read ahead: the reposition to record 45 of the last one, whose records 45..49 it
    // starts with (they need no second read), going on in the file where that chunk ended.
    std::int32_t m_lNextPosition = 0;
    std::int32_t m_lNextLine = 0;
    long m_lNextFrom = 0;
    PA_TPBlock m_atCarry[PA_kBlockCount - PA_kRefillAt] = {};
};
