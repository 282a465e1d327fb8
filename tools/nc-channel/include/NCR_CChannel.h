// One interpreter channel of its own, for reading the motion records a program gives: private maps (the
// machine data read from a parameter file), a private block buffer and output ring, the block feeder on
// the instance's own semaphores, the AUTO channel of path 0 of the chosen dialect family, and a reader
// that drains the ring and answers the end-of-motion handshake as the interpolator does.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct MAP_TData;
struct MAP_TBData;
struct PA_TPData;
struct PG_TAFQue;
struct PG_TAutoFIFO;
class MAP_CMapMnger;
class PA_CPAccess;
class IPR_CInterpreter;

struct NCR_TOptions {
    std::string sDialect = "QM10"; // QM10 or QT10
    std::string sMapFile;          // parameter map file (.q2p); empty: <root>System/QVMill.q2p
    std::string sProgram;          // the program file (.nc)
    std::string sRoot;             // installation root (ends with '/')
    std::uint32_t ulBlockSkip = 0; // block-skip switches the PLC would set: bit n skips the "/n" blocks
    // Where the skip signal of a measuring record (kind 10) comes: this far before the record's end point,
    // back along its move.
    double dLatchShort = 0.0;
    // Further PLC-to-NC signal words of path 0 the PLC would set: {G word number 0..999, value}, written
    // after the block-skip word.
    std::vector<std::pair<int, std::uint32_t>> vSignals;
};

// How a run ended.
struct NCR_TResult {
    enum EEnd { kNormal, kAlarm, kTimeOut } eEnd = kNormal;
    int nStatus = -1;          // 0 interpreter error, 1 reported by the block feeder
    unsigned char ucError = 0; // interpreter error number
    int nFeederError = -1;     // the feeder's error number (status 1)
    long lRecords = 0;         // records read
    // The last error's alarm block text (the program it was raised in), its program line, and its detail
    // (error 30: the action code of a function not part of this build; -1 none).
    std::string sErrorText;
    unsigned long ulErrorLine = 0;
    int nErrorDetail = -1;
    // Every alarm the run raised, in ascending order, as the alarm display would list them from the alarm
    // words: also those after which the block went on (an M code outside the allowed list). Where several
    // numbers share one bit, the bit is named by the last error when that is one of them, else by the
    // lowest of them.
    std::vector<unsigned char> vAlarms;
};

class NCR_CChannel {
public:
    NCR_CChannel();
    ~NCR_CChannel();
    NCR_CChannel(const NCR_CChannel&) = delete;
    NCR_CChannel& operator=(const NCR_CChannel&) = delete;

    // Builds the channel. False with a message for a bad option, a missing file or a failed set-up.
    bool NCR_bSetUp(const NCR_TOptions& options, std::string& message);
    // Starts the cycle and reads every record until the channel is idle again or in alarm; each record
    // is handed to sink on the calling thread. limit bounds a run that neither ends nor moves on.
    NCR_TResult NCR_tRun(const std::function<void(const PG_TAutoFIFO&)>& sink,
                         std::chrono::milliseconds limit = std::chrono::seconds(600));
    IPR_CInterpreter* NCR_pGetInterpreter() const { return m_pInterp.get(); }
    MAP_TData* NCR_pGetMap() const { return m_pMap.get(); }

private:
    void NCR_vTakeRecord(const PG_TAutoFIFO& rec);
    void NCR_vRemoveNames();
    // The alarm numbers whose bits the run set in the machine channels' alarm words (lastError: the
    // interpreter's last error, -1 none).
    std::vector<unsigned char> NCR_vRaisedAlarms(int lastError) const;

    // How the reader and the interpreter's writer wake each other: each sleeps on a word of its own (a
    // futex) only when it has nothing to do, and is woken only when it said it sleeps, so that neither
    // makes a system call while both are busy.
    struct TDoorbell {
        std::atomic<std::uint32_t> ulReaderWord{0}; // bumped by every wake of the reader
        std::atomic<int> nReaderWants{0};           // records the sleeping reader waits for, 0 awake
        std::atomic<std::uint32_t> ulWriterWord{0}; // bumped by every wake of the writer
        std::atomic<bool> bWriterWaits{false};      // the writer sleeps in one of its polls
        PG_TAFQue* pRing = nullptr;
    };
    static void NCR_vOnCommit(void* bell);
    static void NCR_vWriterSleep(void* bell, unsigned ms);
    static void NCR_vWakeReader(TDoorbell& bell);
    void NCR_vWakeWriter();
    void NCR_vAwaitRecords();

    std::unique_ptr<MAP_TData> m_pMap;
    std::unique_ptr<MAP_TBData> m_pBMap;
    std::unique_ptr<PA_TPData> m_pData;
    std::unique_ptr<PG_TAFQue> m_pRing;
    std::unique_ptr<MAP_CMapMnger> m_pMaps;
    std::unique_ptr<PA_CPAccess> m_pFeeder;
    std::unique_ptr<IPR_CInterpreter> m_pInterp;
    std::vector<int> m_vAxisOfSlot; // machine axis of each axis slot of path 0, -1 none
    double m_dLatchShort = 0.0;
    bool m_bMeasured = false; // a measurement latched, not yet acknowledged
    std::string m_sTempRoot;
    TDoorbell m_Bell;
};
