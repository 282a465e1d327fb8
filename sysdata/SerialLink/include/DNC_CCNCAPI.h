// The serial DNC engine: program files sent and received over a COM port in the background, and the
// reads of DNC operation, where the machine runs a program while it arrives.
//
// Protocol: DC1 starts a transfer, the configured end code ends it, received NUL and DC2 are dropped, a
// lone LF gets a CR on receive, and a send writes each LF in the configured form.
//
// A worker thread (TstatManEngine) runs the file transfers, dispatching on the command word. Every public
// operation runs in its caller's thread; the DNC run reads run entirely there while the worker idles.
// Shared state is atomic: a caller asks for a transfer only while the command word is 0 and writes the
// command word last; the worker writes it back to 0 in its end step, the DNC run reads at the end code or
// a port error. The monitor ring (raw text for a window that follows a transfer) has its own lock.
//
// An abort belongs to the transfer under way: a new request starts with the abort flag clear. The
// destructor aborts, stops the worker (every wait of the worker ends on the abort flag), closes any
// transfer file still open and the port.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include "DNC_CComm.h"

// The monitor record.
struct DNC_TMondata_tag {
    std::int32_t nStatus;
    std::int32_t nErrorCode;
    std::int32_t nLineCount;
    std::int32_t nFileSize;
    std::int32_t nByteCount;
    char szFileName[100];
};
static_assert(sizeof(DNC_TMondata_tag) == 120);
static_assert(offsetof(DNC_TMondata_tag, nByteCount) == 16 && offsetof(DNC_TMondata_tag, szFileName) == 20);

// Command words.
enum DNC_TCommand : std::uint16_t {
    kDNC_CmdIdle = 0,
    kDNC_CmdReceive = 1, // receive into a file
    kDNC_CmdSend = 2,    // send a file
    kDNC_CmdAbort = 3,
    kDNC_CmdDncRun = 4, // DNC run: the worker idles, the caller reads
};

// Sub-states of a receive or send.
enum DNC_TSubState : std::uint16_t {
    kDNC_SubStart = 0,
    kDNC_SubTransfer = 1,
    kDNC_SubClose = 2,
    kDNC_SubError = 3
};

// Monitor statuses.
enum DNC_TStatus : std::int32_t {
    kDNC_StIdle = 0, // idle, or the last transfer ended normally or was aborted
    kDNC_StAccepted = 1,
    kDNC_StReceiving = 2,
    kDNC_StSending = 3,
    kDNC_StError = 4, // ended with an error (error code)
    kDNC_StDncRun = 5,
    kDNC_StWaitReceive = 6, // written by a transfer window while it prepares a receive
    kDNC_StWaitSend = 7,    // ... a send
    kDNC_StRunError = -1,   // a DNC run read met a port error
};

// Engine error codes beside the port errors 1, 2, 3, 6, 7.
enum DNC_TEngineError : std::int32_t {
    kDNC_ErrRecvFile = 4,   // the receive file cannot be created (or written)
    kDNC_ErrSendFile = 5,   // the send file cannot be opened (or read)
    kDNC_ErrPortClosed = 8, // the port is not open
};

// Results of DNC_nGetBlkBufData.
enum DNC_TBlkResult : int {
    kDNC_BlkPortError = -1,
    kDNC_BlkLines = 1,   // the lines are in the text
    kDNC_BlkEnd = 2,     // the end code came
    kDNC_BlkStopped = 3, // not in DNC run, stop byte set, or aborted
    kDNC_BlkTooLong = 4, // the line does not fit the text area (it holds size - 1 bytes and a zero)
    kDNC_BlkSilent = 5,  // no byte came for kDNC_RunSilenceMs: the far end stopped sending
};

// A DNC run read that has waited this long without a byte gives up: the far end has stopped sending (a
// sender paused, a cable pulled) and the machine would otherwise wait for the line for ever. Half a
// minute is far beyond the pauses of a sender held by flow control and short enough for an operator.
inline constexpr std::uint64_t kDNC_RunSilenceMs = 30000;

// Results of DNC_nGetBufData.
enum DNC_TBufResult : int {
    kDNC_BufPortError = -1,
    kDNC_BufNotRun = 0,
    kDNC_BufText = 1, // text delivered, possibly empty
    kDNC_BufEnd = 2,  // the end code came
};

// Capacity of the file name, terminator included; longer names are refused.
inline constexpr int kDNC_FileNameSize = 100;
// Bytes of raw text the monitor ring holds.
inline constexpr int kDNC_MonRingSize = 4096;
// DNC_nGetBufData reads at most this many bytes a call (its filtered text may be twice as long).
inline constexpr int kDNC_BufDataMax = 130;

class DNC_CCNCAPI : public DNC_CComm {
public:
    // stop: a byte the caller owns; while it is non-zero the DNC run reads give up. ports: the port system
    // (the installation's by default).
    explicit DNC_CCNCAPI(int port = 1, char* stop = nullptr, DNC_IPortSystem* ports = nullptr);
    ~DNC_CCNCAPI() override;

    // Asks for a file to be sent / received (created anew). 0 while another command runs (nothing
    // changes); 0 with status 4 and error code 8 (port closed), 5 or 4 (file, or a name of 100
    // characters or more); else 1.
    int DNC_bPDiskAidData(const char* file);
    int DNC_bGetFileData(const char* file);
    // Command word := 3, abort flag := 1, in whatever state the engine is.
    void DNC_vCommandAbort();
    int DNC_bGetMonData(DNC_TMondata_tag* out);
    // Takes monitor text up to the next LF (at most n bytes and a zero); the bytes taken, less one when it
    // stopped before an LF.
    int DNC_iGetMonLine(char* text, int n);
    // 0 while a command runs; ParameterSet, then SetupConnection; 1 when both succeeded.
    int DNC_bPutParameter(const DNC_TCommpara_tag* para);
    // Enters DNC run (sends DC1): 0 while a command runs, 0 with status 4 and error code 8 on a closed port.
    int DNC_bGetBufDataOpen();
    // DNC run read of whole lines into text (size bytes, terminator included), waiting until they came
    // (DNC_TBlkResult), or until the line has been silent for kDNC_RunSilenceMs (the run ends with a run
    // error). The caller's thread polls every 1 ms.
    int DNC_nGetBlkBufData(char* text, int lines, int size);
    // DNC run read of what has arrived, at most 130 bytes (the filtered text is at most twice count, plus
    // a zero). DNC_TBufResult.
    int DNC_nGetBufData(char* text, int count, int* length);
    int DNC_bOpenPort() { return PortConnection() != nullptr ? 1 : 0; }
    int DNC_bClosePort() { return PortDisconnection(); }
    void da_vSetStatus(int status) { m_nStatus.store(status); }

    // State as the worker and the reads leave it.
    std::uint16_t GetCommand() const { return m_wCommand.load(); }
    std::uint16_t GetSubState() const { return m_wSubState.load(); }
    int GetStatus() const { return m_nStatus.load(); }
    int GetErrorCode() const { return m_nErrorCode.load(); }
    // The number of passes the worker made; tests wait on it instead of on time.
    unsigned long GetPasses() const { return m_ulPasses.load(); }

    // The worker's body; returns 1 when it stops.
    int TstatManEngine();

private:
    int VariInit();
    int nRequest(const char* file, std::uint16_t command);
    void vReceiveStep();
    void vSendStep();
    void vAbortStep();
    void vCloseFiles();
    void vEndStep();
    void vFailStep(int code);
    // The end of a send or a receive: its files closed, the status idle or (bFailed) error with its code.
    void vFinishTransfer(bool bFailed);
    void vMonAdd(const char* data, unsigned long n);
    void vMonClear();

    std::atomic<bool> m_bRun{true};
    std::atomic<int> m_nStatus{0};
    std::atomic<int> m_nErrorCode{0};
    std::atomic<int> m_nLineCount{0};
    std::atomic<int> m_nFileSize{0};
    std::atomic<int> m_nByteCount{0};
    mutable std::mutex m_NameLock;
    char m_szFileName[kDNC_FileNameSize] = {};
    std::mutex m_MonLock;
    int m_nMonWrite = 0, m_nMonRead = 0;
    std::atomic<int> m_nMonFill{0};
    char m_acMon[kDNC_MonRingSize] = {};
    // Transfer files: set by the requesting caller before the command word, used by the worker after it.
    std::FILE* m_pSendFile = nullptr;
    std::FILE* m_pRecvFile = nullptr;
    std::atomic<std::uint16_t> m_wCommand{kDNC_CmdIdle};
    std::atomic<std::uint16_t> m_wSubState{kDNC_SubStart};
    int m_nTransferFile = 0;
    unsigned long m_ulSent = 0; // file bytes sent (end code included)
    int m_nFailCode = 0;        // the error code of the error step when it is not the port's
    char* m_pStop;
    std::atomic<unsigned long> m_ulPasses{0};
    std::thread m_Worker;
};
