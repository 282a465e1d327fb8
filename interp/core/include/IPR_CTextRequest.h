// The interpreter's side of the program-text request: one channel asks its block feeder for chunks of up
// to 50 block records, and refills them while it runs.
//
// One request is outstanding at a time: the request is written into the channel's block buffer, Cons_Sem is
// released, and the answer is read after Prod_Sem. A reposition request that the oldest chunk of the
// feeder's read-ahead (PA_TPAhead.h) answers is not sent: that chunk is copied into the block buffer as the
// feeder would have written it (outside DNC operation only). The requests are made by the channel's worker
// thread only. The interpreter object hosts this class; what a reply changes beyond the chunk (the state, a
// reset, the program sequence, the parser's look-ahead) it does through IPR_ITextRequestHost.
#pragma once

#include "ERR_TErrorCodes.h"
#include <chrono>
#include <cstdint>

#include "PA_TPAhead.h"
#include "PA_TPData.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"

struct MAP_TData;
class ERR_CIPR;

// What a reply changes in the interpreter that hosts the requests.
class IPR_ITextRequestHost {
public:
    virtual ~IPR_ITextRequestHost() = default;
    // The state the answer leads to: 0 idle, 1 run, 2 alarm, 3 end.
    virtual void IPR_vSetRequestState(unsigned char state) = 0;
    // Reply 3: the channel resets (reset of reason 1) and notes that it saw a reset.
    virtual void IPR_vRequestReset() = 0;
    // A request with a name first records it in the program-sequence entry of the current program level.
    virtual void IPR_vSetLevelProgName(const char* name) = 0;
    // The refill of a full chunk re-reads records 45..49: the look-ahead parsed from them is discarded.
    virtual void IPR_vClearLookAhead() = 0;
};

// Where the interpreter stands in the current chunk.
struct IPR_TChunkCursor {
    unsigned char ucBlocksParsed = 0; // records handed to the parser
    unsigned char ucBlocksDone = 0;   // records executed
    std::uint32_t ulChunkStart = 0;   // 1 right after a chunk arrived, 0 once a run step has begun
    int nCurLine = 0;                 // line number of the next record to parse
};

// Interpreter states the requests lead to.
enum IPR_TState : unsigned char { IPR_IDLE = 0, IPR_RUN = 1, IPR_ALARM = 2, IPR_END = 3 };

class IPR_CTextRequest {
public:
    // How long a request waits for its answer outside DNC operation.
    static constexpr std::chrono::milliseconds kAnswerTimeout{600000};
    // The interpreter error of a request that got no answer.
    static constexpr unsigned char kErrNoAnswer = ERR_NO_ANSWER;
    // Fixed chunk positions of the refill rule.
    static constexpr int kRefillAt = PA_kRefillAt;

    // Opens "Cons_Sem<path><channel>" and "Prod_Sem<path><channel>" (channel as given: graphics channel 3
    // keeps its 3); a semaphore that does not exist yet is opened again at the next request. error may be
    // null (no error is then raised).
    IPR_CTextRequest(MAP_TData* map, PA_TPData* data, ERR_CIPR* error, IPR_ITextRequestHost* host,
                     char channel, unsigned char path,
                     std::chrono::milliseconds answerTimeout = kAnswerTimeout);

    void IPR_vSetAnswerTimeout(std::chrono::milliseconds timeout) { m_AnswerTimeout = timeout; }

    // Writes the request (code, name when not null, position, line), releases Cons_Sem and waits on
    // Prod_Sem: without limit while the path's mode status shows DNC operation, else for the answer
    // time-out. No answer (time-out, or semaphores that cannot be opened) raises error 15 and the alarm
    // state. A count left in Prod_Sem by an earlier request that was given up, or by a feeder that stopped,
    // is taken away first, so it never passes for the answer to this one.
    void IPR_vSetPAccess(unsigned char code, const char* name, unsigned long line, long position);
    // A request whose reply decides the state: 0 no answer or the feeder's error (reply 2, error status
    // 1), 1 blocks delivered (run), 2 end of text (end), 3 reset (idle after the reset). A new chunk
    // starts at record 0, and the current line number becomes record 0's.
    int IPR_bReqPAccess(unsigned char code, const char* name, unsigned long line, long position);
    // The refill at the start of a run step: a full chunk at 45 blocks done is re-read from record 45 (code
    // 1 with its line and position; in DNC operation code 0 with its line, the feeder carrying records
    // 45..49 over); a shorter chunk, once all of it is done, is followed by code 0 from the current line.
    // Returns 1 when the step may go on (no refill needed, or blocks delivered), else the request's result.
    int IPR_nRefill();

    // True when the last request got no answer.
    bool IPR_bNoAnswer() const { return m_bNoAnswer; }
    // True while the path's mode status word shows DNC operation.
    bool IPR_bIsDncMode() const;
    IPR_TChunkCursor& IPR_rCursor() { return m_Cursor; }
    const IPR_TChunkCursor& IPR_rCursor() const { return m_Cursor; }
    const PA_TPData& IPR_rData() const { return *m_pData; }
    // Closes both handles (the worker thread does so as it ends).
    void IPR_vCloseSemaphores();

private:
    bool IPR_bOpenSemaphores();
    void IPR_vNoAnswer();
    // Maps the feeder's read-ahead block when it is not mapped or closed (a feeder made anew makes a new
    // one).
    void IPR_vOpenAhead();
    // The request answered from the read-ahead, when its oldest chunk answers exactly this one: true when
    // the chunk is in the block buffer.
    bool IPR_bTakeAhead(unsigned char code, const char* name, unsigned long line, long position);

    MAP_TData* m_pMap;
    PA_TPData* m_pData;
    ERR_CIPR* m_pError;
    IPR_ITextRequestHost* m_pHost;
    unsigned char m_nPath;
    std::chrono::milliseconds m_AnswerTimeout;
    qv::rt::Semaphore m_ConsSem;
    qv::rt::Semaphore m_ProdSem;
    char m_szConsName[PA_kSemNameSize] = {};
    char m_szProdName[PA_kSemNameSize] = {};
    qv::rt::SharedBlock m_AheadBlock;
    PA_TPAhead* m_pAhead = nullptr;
    char m_szAheadName[PA_kAheadNameSize] = {};
    bool m_bNoAnswer = false;
    IPR_TChunkCursor m_Cursor;
};
