// The interpreter of one channel: owns the channel's worker thread, its side of the program-text request,
// its error list, and pointers to the five parts that do the work (error reporter, macro variables,
// parser, executor, path generator).
//
// It is never built alone: each dialect derives its interpreter class, whose constructor builds this base,
// then the five parts, and wires them with IPR_vSetConsistClass. The worker thread starts with the base;
// until IPR_vSetConsistClass has run it touches no part (it waits for them, or for the quit flag).
//
// Ending an interpreter: IPR_vStop() tells the thread to leave, releases every wait it may be in (reset
// request, the ring's writer abort byte, Prod_Sem) and joins it. A dialect subclass calls IPR_vStop()
// first thing in its destructor, before it deletes its parts; the base destructor calls it again (then
// it has nothing left to do) and frees the error list.
//
// Threads: the public setters are called from the host's thread while the worker runs; each is a single
// store that the worker polls.
#pragma once

#include "ERR_TErrorCodes.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "ChainList.h"
#include "IPR_CTextRequest.h"
#include "IPR_TDialectTraits.h"
#include "PA_TPData.h"
#include "PG_CAlarm.h"
#include "qv/rt/thread.h"

struct MAP_TData;
struct MAP_TBData;
struct PG_TAFQue;
struct PG_TAutoFIFO;
struct EXE_TProg;
struct PAR_TBlock;
class ERR_CIPR;
class PAR_CParser;
class EXE_CExecutor;
class PG_CPathGen;

// Channels.
enum IPR_TChannel : char {
    IPR_CH_AUTO = 0,     // real-time interpreter process
    IPR_CH_MDI = 1,      // real-time interpreter process
    IPR_CH_TESTRUN = 2,  // test-run tool-path screen
    IPR_CH_LIVEPATH = 3, // live tool-path screen (stored as 2)
};

class IPR_CInterpreter : public IPR_ITextRequestHost {
public:
    // Priority of the worker thread of the AUTO and MDI channels (the real-time interpreter process).
    // The graphics channels run their thread at normal priority beside the operator side.
    static constexpr int kThreadPriority = 121;
    // Version written into the map at construction.
    static constexpr double kVersion = 3.47;
    // Heartbeat range of the alive counter.
    static constexpr int kHeartbeatMax = 1000;
    // Deepest program level (0 main program, 1..9 subprograms).
    static constexpr unsigned char kMaxLevel = 9;

    // Error numbers raised by the interpreter itself.
    static constexpr unsigned char kErrNoM30 = ERR_NO_M30;         // end of text in the main program
    static constexpr unsigned char kErrNotFound = ERR_NOT_FOUND;   // sequence number or label not found
    static constexpr unsigned char kErrNesting = ERR_NESTING;      // a tenth nested program
    static constexpr unsigned char kErrRecursive = ERR_RECURSIVE;  // program already active
    static constexpr unsigned char kErrSubEnd = ERR_SUB_END;       // end of text inside a subprogram
    static constexpr unsigned char kErrCycleJump = ERR_CYCLE_JUMP; // a jump into or out of a cycle
    static constexpr unsigned char kErrLoopSameLine = ERR_LOOP_SAME_LINE; // loop start at the line of its end
    static constexpr unsigned char kErrMdiCall = ERR_MDI_CALL;            // subprogram call in MDI operation
    static constexpr unsigned char kErrPartCount = ERR_PART_COUNT;        // part count reached
    static constexpr unsigned char kErrCyclePQ = ERR_CYCLE_PQ;            // a profile's Q before its P
    // Profile-sequence states of a turning cycle (the executor's byte).
    static constexpr std::uint8_t kSeqFinish = 1; // the blocks P..Q run as ordinary motion
    static constexpr std::uint8_t kSeqRough = 2;  // the blocks P..Q are recorded as the profile
    static constexpr std::uint8_t kSeqSecond = 3; // the cycle block runs a second time

    // Opens the request semaphores of the path and channel (created by the block feeder; the interpreter
    // never creates them), starts the worker thread and writes the version into the map.
    IPR_CInterpreter(MAP_TData* map, MAP_TBData* backupMap, PA_TPData* blockBuffer, PG_TAFQue* ring,
                     char channel, unsigned char path, unsigned char dialect);
    virtual ~IPR_CInterpreter();
    IPR_CInterpreter(const IPR_CInterpreter&) = delete;
    IPR_CInterpreter& operator=(const IPR_CInterpreter&) = delete;

    // Hands the parts to the interpreter, takes the program-sequence table, resets (reason 0) and
    // initialises the coordinate offsets. Called last by every dialect constructor; only then does the
    // worker thread begin its work.
    void IPR_vSetConsistClass(PAR_CParser* parser, EXE_CExecutor* executor, PG_CPathGen* pathGen,
                              ERR_CIPR* error);

    // Stops the worker thread and waits for it to end. Idempotent; after it the parts may be deleted.
    void IPR_vStop();

    // Holds back every worker thread of this process that has not begun its work yet (true), or lets them
    // begin (false). A host that builds several interpreters of one path holds the workers while it builds
    // them: a constructor's reset writes the path's modal state in the backup map, which a worker already
    // running would write at its own first reset at the same time. A worker held still leaves at once when
    // it is stopped.
    static void IPR_vHoldWorkers(bool hold);

    // Host requests: single stores that the worker polls.
    void IPR_vSetCycStart();
    void IPR_vSetReset();
    int IPR_nGetReset() const;
    // Continue after an alarm (with the continue-after-error switch on).
    void IPR_vContinueError();
    // The continue-after-error and compensation fall-back switch of a graphics channel's own (the
    // tool-path screens' redraw): on, it acts as path 0's parameter 10922 set to 1, which the screens
    // never write because the machine's own interpreter reads it. No effect on the AUTO and MDI channels.
    void IPR_vSetGraphicsSwitch(bool on);

    // 0 idle, 1 run, 2 alarm, 3 end.
    int IPR_nGetState() const { return m_ucState.load(std::memory_order_acquire); }
    // The worker thread, for hosts that measure it (its CPU clock); valid while the interpreter lives.
    pthread_t IPR_hGetWorkerThread() const { return m_Thread.handle(); }

    // Ring reading for hosts that consume their own ring (the tool-path screens).
    // 1 when a record waits and no reset is requested.
    int IPR_nCanReadAF() const;
    // The record at the read index.
    PG_TAutoFIFO* IPR_tpGetAF() const;
    // Advances the read index (100 wraps to 0), then copies it into the copied read index.
    void IPR_vFinReadAF();

    // The error reporter's last error (text: at least 200 bytes, may be null).
    void IPR_vGetError(int& status, unsigned char& number, char* text, unsigned long& line) const;
    // The detail of the last error (ERR_CIPR::ERR_nGetDetail): for error 30 the action code of a function
    // not part of this build, else -1.
    int IPR_nGetErrorDetail() const;
    // The channel's path generator (null before the parts are attached); a host that stands in for the
    // interpolator sets its poll of a full ring through it.
    PG_CPathGen* IPR_pGetPathGen() const { return m_cpPathGen; }
    // Iterator over the collected alarms; null at the end (the next call starts again at the first).
    PG_CAlarm* IPR_opGetErrorList();

    // Display offsets of the tool-path screens (x, y, z).
    void IPR_vSetOffsetTPG(double x, double y, double z);
    double IPR_dGetOffsetTPG(int axis) const { return axis >= 0 && axis < 3 ? m_daOffsetTPG[axis] : 0.0; }

    // ---- identity and diagnosis ------------------------------------------------------------------------
    int* IPR_pnGetResetFlag() { return &m_nReset; } // handed to the macro variables and the path generator
    unsigned char IPR_ucGetGraphics() const { return m_ucGraphics; }
    unsigned char IPR_ucGetChannel() const { return m_ucChannel; } // 3 is stored as 2
    unsigned char IPR_ucGetPath() const { return m_ucPath; }
    unsigned char IPR_ucGetDialect() const { return m_ucDialect; }
    const IPR_TDialectTraits& IPR_tTraits() const { return IPR_tDialectTraits(m_ucDialect); }
    unsigned char IPR_ucGetLevel() const { return m_ucLevel; }
    int IPR_nGetHeartbeat() const { return m_nHeartbeat.load(std::memory_order_relaxed); }
    // Cycle starts the idle state has taken, counted once the program was opened (or the start was given
    // up): a host that set a cycle start sees the run over when this has moved and the state is idle.
    int IPR_nGetStartCount() const { return m_nStartCount.load(std::memory_order_acquire); }
    const char* IPR_pszGetConsName() const { return m_szConsName; }
    const char* IPR_pszGetProdName() const { return m_szProdName; }
    // True once the worker thread has ended (quit flag or the interpreter stop byte).
    bool IPR_bIsStopped() const { return m_bStopped.load(std::memory_order_acquire); }
    // The request side (answer time-out, cursor) for hosts and tests.
    IPR_CTextRequest* IPR_pGetRequest() { return m_pRequest.get(); }

protected:
    // ---- worker thread (IPR_CInterpreterStates.cpp) -----------------------------------------------------
    void IPR_vMainProcess();
    bool IPR_bIsResetOn();
    // reason: 0 set-up, 1 reset, 2 program end.
    void IPR_vReset(unsigned char reason);
    void IPR_vIdleState();
    void IPR_vRunState();
    void IPR_vAlarmState();
    void IPR_vEndState();
    // Opens the program at cycle start (request code 2 by the mode); the request's result.
    int IPR_nOpenAtCycleStart();
    // The execution half of a run step (executor, path generator, sequencer).
    void IPR_vExecuteStep();
    // Line number of chunk record `parsed` (the line where reading goes on).
    int IPR_nNextLine(int parsed) const;
    // The error list: a new node from the last error; emptied at a cycle start.
    void IPR_vCollectAlarm();
    void IPR_vClearAlarms();

    // ---- program flow (IPR_CInterpreterFlow.cpp) --------------------------------------------------------
    // Carries out the executor's flow request after a generated block.
    void IPR_vSequencer();
    // No request: the next block.
    void IPR_vContinue();
    // Request 1, 2 and 3; 1 done, 0 failed (the state was changed: alarm, reset or end).
    int IPR_nJumpRequest();
    int IPR_nCallSub();
    int IPR_nReturnSub();
    // Request 4: the program goes to the profile's first block P (searched when not yet met).
    int IPR_nProfileStart();
    // After the profile's last block Q: back to the cycle block, which runs a second time.
    int IPR_nProfileEnd();
    // The sequence-number search for a label (kind 6) or a loop end (kind 11): with a name the program is
    // opened and searched from its start; without one the text is read on from the current block and, for
    // a label, then searched from the current program's start. True when found (line and position of its
    // line filled); false when the failure already changed the state (alarm 20, reset, request error).
    bool IPR_bSearchGoBlk(const char* name, unsigned char kind, int number, unsigned long& line,
                          long& position);
    // Compares the statements of a parsed block with the searched label or loop end; every label met is
    // registered. failed: the registration raised an error.
    bool IPR_bSearchToken(PAR_TBlock& block, unsigned char kind, int number, bool& failed);
    bool IPR_bSearchFailed(int requestResult);
    // A request of the sequencer; on success the parser's look-ahead is emptied.
    int IPR_nRequest(unsigned char code, const char* name, unsigned long line, long position);
    bool IPR_bJumpCheck();
    void IPR_vRequestFailed();
    // Raises the error with the executor's block text and line and enters the alarm state.
    void IPR_vSetAlarm(unsigned char number);

    // ---- IPR_ITextRequestHost ---------------------------------------------------------------------------
    void IPR_vSetRequestState(unsigned char state) override;
    void IPR_vRequestReset() override;
    void IPR_vSetLevelProgName(const char* name) override;
    void IPR_vClearLookAhead() override;

    // ---- helpers ------------------------------------------------------------------------------------------
    bool IPR_bModeBit(int mode) const; // bit of the path's mode status word
    double IPR_dSys(int index) const;
    void IPR_vSetSys(int index, double value);
    double IPR_dBak(int index) const;
    void IPR_vSetBak(int index, double value);
    int IPR_nSysInt(int index) const; // a map double that means an integer (+1e-7, truncated)
    bool IPR_bStopByte() const;       // the interpreter stop byte of the system map is 1
    void IPR_vSetResetSeen(unsigned char seen);
    bool IPR_bHasParts() const;
    static void IPR_vSetNormalPriority();
    int IPR_nParamPath() const { return m_ucGraphics ? 0 : m_ucPath; }
    bool IPR_bContinueSwitch() const;
    bool IPR_bQuit() const { return m_ucQuit.load(std::memory_order_acquire) != 0; }
    void IPR_vSetState(unsigned char state) { m_ucState.store(state, std::memory_order_release); }
    IPR_TChunkCursor& IPR_rCursor() { return m_pRequest->IPR_rCursor(); }

    // Fields, in the order of the original object (the list base comes last).
    EXE_TProg* m_tpProgSeq = nullptr; // the executor's ten program-sequence entries
    int m_nReset = 0; // reset request; its address goes to the macro variables and path generator
    MAP_TData* m_tpMap;
    MAP_TBData* m_tpBMap;
    PA_TPData* m_tpPData;
    PG_TAFQue* m_tpAFQue;
    ERR_CIPR* m_cpError = nullptr;
    std::atomic<unsigned char> m_ucState{0};
    unsigned char m_ucLevel = 0;
    std::atomic<bool> m_bStopped{false}; // the thread has ended
    std::atomic<unsigned char> m_ucQuit{0};
    unsigned char m_ucGraphics = 0;
    unsigned char m_ucPath = 0;
    char m_szConsName[PA_kSemNameSize] = {};
    char m_szProdName[PA_kSemNameSize] = {};
    PAR_CParser* m_cpParser = nullptr;
    EXE_CExecutor* m_cpExecutor = nullptr;
    PG_CPathGen* m_cpPathGen = nullptr;
    unsigned char m_ucChannel = 0;
    std::atomic<unsigned char> m_ucAlive{0};
    std::uint32_t m_ulCycStartLine = 0;
    unsigned char m_ucDialect = 0;
    std::atomic<int> m_nHeartbeat{1};
    std::atomic<std::uint32_t> m_ulCycStart{0};
    std::uint32_t m_ulReParse = 0;
    // error list
    ll_CMother m_cErrorList;
    int m_nMustEnd = 0;
    int m_nListRestart = 1;
    std::atomic<int> m_nContinue{0};
    std::atomic<bool> m_bGraphicsSwitch{false}; // IPR_vSetGraphicsSwitch
    PG_CAlarm* m_opCurAlarm = nullptr;
    // Display offsets of the tool-path screens (IPR_vSetOffsetTPG).
    double m_daOffsetTPG[3] = {};

private:
    // The host walks the list while the worker appends to it.
    std::mutex m_ListLock;
    char m_cChannelAsGiven = 0;
    std::unique_ptr<IPR_CTextRequest> m_pRequest;
    std::atomic<bool> m_bAttached{false};    // IPR_vSetConsistClass has run
    static std::atomic<bool> s_bHoldWorkers; // IPR_vHoldWorkers
    std::atomic<int> m_nStartCount{0};
    qv::rt::Thread m_Thread;
};
