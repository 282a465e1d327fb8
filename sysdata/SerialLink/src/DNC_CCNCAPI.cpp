/*
 * Sends a file to the serial port, receives one from it, or hands received text to the caller in a
 * DNC run, one of these at a time. The command word m_wCommand decides who works: a request on the
 * caller's thread prepares the transfer and sets the word last, then the worker in
 * TstatManEngine() runs it step by step, with m_wSubState leading from start over the blocks to
 * close or error. In a DNC run the worker idles and the caller's thread reads the port itself. New
 * work is accepted only while the word is idle; an abort may come at any time.
 */
#include "DNC_CCNCAPI.h"

#include <cstring>

namespace {

// Pauses of the worker and of the DNC run reads.
constexpr unsigned kPassMs = 1;            // every pass, and the idle pass
// With at most 256 bytes a read and this pause after it, a receive takes at most 20 * 256 = 5120
// bytes a second; faster input collects in the port's receive queue.
constexpr unsigned kReceivePollMs = 50;    // between two reads of a receive
constexpr unsigned kBlockPauseMs = 5;      // between two blocks of a send
constexpr unsigned kSendEndPauseMs = 1000; // after the end of the send file
constexpr unsigned kRunPollMs = 1;         // DNC run line reads

// Work areas: a receive reads 256 bytes (the filter at most doubles them); a send reads 512 file bytes and
// the end code (each LF may become two bytes).
constexpr int kReceiveRead = 256;
constexpr int kSendRead = 512;

// The flag is a plain char owned by the caller, so it is read through an atomic_ref on every poll.
// A null pointer means that there is no stop flag.
bool bStopSet(const char* stop) {
    if (stop == nullptr) return false;
    return std::atomic_ref<char>(*const_cast<char*>(stop)).load(std::memory_order_acquire) != 0;
}

} // namespace

// The base leaves the port closed, so transfers are refused with kDNC_ErrPortClosed until
// PortConnection() succeeds. The worker starts last because it reads the command word and m_bRun
// at once. The stop pointer is kept, not its value, so the flag must outlive the object.
DNC_CCNCAPI::DNC_CCNCAPI(int port, char* stop, DNC_IPortSystem* ports)
    : DNC_CComm(port, ports), m_pStop(stop) {
    VariInit();
    m_bRun.store(true);
    m_Worker = std::thread([this] { TstatManEngine(); });
}

DNC_CCNCAPI::~DNC_CCNCAPI() {
    // Every wait of the worker ends on the abort flag or the command word.
    DNC_vCommandAbort();
    m_bRun.store(false);
    // The worker uses the files and the port up to its last pass, so both are closed only after
    // the join.
    if (m_Worker.joinable()) m_Worker.join();
    vCloseFiles();
    PortDisconnection();
}

int DNC_CCNCAPI::VariInit() {
    m_nStatus.store(kDNC_StIdle);
    m_wCommand.store(kDNC_CmdIdle);
    m_wSubState.store(kDNC_SubStart);
    m_nTransferFile = 0;
    m_nLineCount.store(0);
    m_nFileSize.store(0);
    m_nByteCount.store(0);
    {
        std::lock_guard lock(m_NameLock);
        m_szFileName[0] = '\0';
    }
    vMonClear();
    return 1;
}

// ---- requests ------------------------------------------------------------------------------------------

int DNC_CCNCAPI::nRequest(const char* file, std::uint16_t command) {
    // A busy engine returns 0 and leaves status and error code as they are, so the running
    // transfer's monitor values survive. After an abort this also refuses requests until the
    // worker has done its abort step.
    if (m_wCommand.load() != kDNC_CmdIdle) return 0;
    const int fileError = command == kDNC_CmdSend ? kDNC_ErrSendFile : kDNC_ErrRecvFile;
    auto refuse = [this](int code) {
        m_nErrorCode.store(code);
        m_nStatus.store(kDNC_StError);
        return 0;
    };
    if (HComDev() == nullptr) return refuse(kDNC_ErrPortClosed);
    // A name the monitor cannot hold whole is refused, never cut.
    if (file == nullptr || std::strlen(file) >= static_cast<std::size_t>(kDNC_FileNameSize))
        return refuse(fileError);
    // Opening for receive empties an existing file at once, before any byte has come. The port and
    // the name are therefore checked first.
    std::FILE* f = std::fopen(file, command == kDNC_CmdSend ? "rb" : "wb");
    if (f == nullptr) return refuse(fileError);
    // A received file is written through, so that a failed write is seen at the read that brought it.
    if (command == kDNC_CmdReceive) std::setvbuf(f, nullptr, _IONBF, 0);
    (command == kDNC_CmdSend ? m_pSendFile : m_pRecvFile) = f;
    {
        std::lock_guard lock(m_NameLock);
        std::snprintf(m_szFileName, sizeof m_szFileName, "%s", file);
    }
    m_nStatus.store(kDNC_StAccepted);
    m_wSubState.store(kDNC_SubStart);
    m_nFailCode = 0;
    SetAbortFlag(0);
    // Stored last: from here on the worker may run the start step, which needs the file, the
    // sub-state and the cleared abort flag in place.
    m_wCommand.store(command);
    return 1;
}

int DNC_CCNCAPI::DNC_bPDiskAidData(const char* file) {
    return nRequest(file, kDNC_CmdSend);
}

int DNC_CCNCAPI::DNC_bGetFileData(const char* file) {
    return nRequest(file, kDNC_CmdReceive);
}

// Only asks for the abort; the worker closes the files in a later pass. The command word goes
// first, so a wait that ends on the flag finds kDNC_CmdAbort already set and the next pass goes to
// vAbortStep().
void DNC_CCNCAPI::DNC_vCommandAbort() {
    m_wCommand.store(kDNC_CmdAbort);
    SetAbortFlag(1);
}

// Each value is read on its own, so the record is no snapshot: during a transfer the line count
// may belong to an earlier block than the byte count.
int DNC_CCNCAPI::DNC_bGetMonData(DNC_TMondata_tag* out) {
    out->nStatus = m_nStatus.load();
    out->nErrorCode = m_nErrorCode.load();
    out->nLineCount = m_nLineCount.load();
    out->nFileSize = m_nFileSize.load();
    out->nByteCount = m_nByteCount.load();
    std::lock_guard lock(m_NameLock);
    std::memcpy(out->szFileName, m_szFileName, sizeof out->szFileName);
    return 1;
}

// A 0 does not mean that nothing was stored. Fields before a bad one are kept, and with a closed
// port a good record is stored whole although SetupConnection() returns 0; the next
// PortConnection() applies it.
int DNC_CCNCAPI::DNC_bPutParameter(const DNC_TCommpara_tag* para) {
    if (m_wCommand.load() != kDNC_CmdIdle) return 0;
    if (ParameterSet(para) == 0) return 0;
    return SetupConnection() != 0 ? 1 : 0;
}

int DNC_CCNCAPI::DNC_bGetBufDataOpen() {
    if (m_wCommand.load() != kDNC_CmdIdle) return 0;
    if (HComDev() == nullptr) {
        m_nErrorCode.store(kDNC_ErrPortClosed);
        m_nStatus.store(kDNC_StError);
        return 0;
    }
    SetAbortFlag(0);
    // Claims the engine before the queues are touched. The worker has no case for this command and
    // only sleeps, which leaves the received bytes to the caller's reads.
    m_wCommand.store(kDNC_CmdDncRun);
    OutBufClear();
    InBufClear();
    m_nTransferFile = 0;
    m_nStatus.store(kDNC_StDncRun);
    m_nFileSize.store(0);
    m_nLineCount.store(0);
    m_nByteCount.store(0);
    recvStartProc();
    return 1;
}

// ---- DNC run reads -------------------------------------------------------------------------------------

int DNC_CCNCAPI::DNC_nGetBlkBufData(char* text, int lines, int size) {
    // Collects text until the wanted number of LFs has come, and blocks the caller meanwhile. A
    // lines value of 1 or below returns after the first LF.
    if (m_wCommand.load() != kDNC_CmdDncRun) return kDNC_BlkStopped;
    if (size <= 0) return kDNC_BlkTooLong;
    int length = 0;
    int got = 0;
    text[0] = '\0';
    std::uint64_t lastByte = Ports().nowMs();
    for (;;) {
        if (bStopSet(m_pStop)) {
            SetAbortFlag(1);
            m_wCommand.store(kDNC_CmdAbort);
            return kDNC_BlkStopped;
        }
        // At least one read a poll, so that a pending line error is reported although nothing waits.
        int waiting = InBufCnt();
        if (waiting < 1) waiting = 1;
        for (int i = 0; i < waiting; ++i) {
            char c = 0;
            const int r = ReadCommBlock(&c, 1);
            if (r == 0) continue;
            if (r < 0) {
                text[length] = '\0';
                m_wCommand.store(kDNC_CmdIdle);
                m_nStatus.store(kDNC_StRunError);
                return kDNC_BlkPortError;
            }
            // Tested against the run and not against kDNC_CmdAbort, because the worker may already
            // have turned the abort into idle.
            if (m_wCommand.load() != kDNC_CmdDncRun) {
                text[length] = '\0';
                return kDNC_BlkStopped;
            }
            m_nByteCount.fetch_add(1);
            // Taken before the filter, so dropped NUL and DC2 bytes also count as a sign of life
            // and enter the byte count.
            lastByte = Ports().nowMs();
            if (rcvdEOTTest(c)) {
                text[length] = '\0';
                m_wCommand.store(kDNC_CmdIdle);
                m_nStatus.store(kDNC_StIdle);
                return kDNC_BlkEnd;
            }
            if (c == '\0' || c == kDNC_Dc2) continue;
            // One place is kept for the terminating zero: with size 10, nine characters fit and
            // the next one ends the call. The command word stays, so the run goes on.
            if (length >= size - 1) {
                text[length] = '\0';
                return kDNC_BlkTooLong;
            }
            text[length++] = c;
            if (c == kDNC_Lf) {
                m_nLineCount.fetch_add(1);
                if (++got >= lines) {
                    text[length] = '\0';
                    return kDNC_BlkLines;
                }
            }
        }
        if (m_wCommand.load() != kDNC_CmdDncRun) {
            text[length] = '\0';
            return kDNC_BlkStopped;
        }
        // The silence is measured from the last byte of this call, or from its start when none
        // came. It ends the run, so a new DNC_bGetBufDataOpen() is needed afterwards.
        if (Ports().nowMs() - lastByte >= kDNC_RunSilenceMs) {
            text[length] = '\0';
            m_wCommand.store(kDNC_CmdIdle);
            m_nStatus.store(kDNC_StRunError);
            return kDNC_BlkSilent;
        }
        Ports().sleepMs(kRunPollMs);
    }
}

// Returns what is waiting without blocking; kDNC_BufText with length 0 means that nothing came,
// not that the run ended. The filter may double the input, so text needs 2 * count + 1 bytes: 3
// lone LFs become 6 characters and the zero.
int DNC_CCNCAPI::DNC_nGetBufData(char* text, int count, int* length) {
    if (m_wCommand.load() != kDNC_CmdDncRun) return kDNC_BufNotRun;
    text[0] = '\0';
    *length = 0;
    if (count <= 0) return kDNC_BufText;
    if (count > kDNC_BufDataMax) count = kDNC_BufDataMax;
    char in[kDNC_BufDataMax];
    char out[2 * kDNC_BufDataMax];
    const int n = ReadCommBlock(in, static_cast<short>(count));
    if (n < 0) {
        m_wCommand.store(kDNC_CmdIdle);
        m_nStatus.store(kDNC_StRunError);
        return kDNC_BufPortError;
    }
    if (n == 0) return kDNC_BufText;
    unsigned long w = 0, lf = 0;
    const int end = rcvdBufTest(static_cast<unsigned long>(n), in, &w, out, &lf);
    std::memcpy(text, out, w);
    text[w] = '\0';
    *length = static_cast<int>(w);
    // Counts the bytes after the filter, unlike DNC_nGetBlkBufData(), which counts them as they
    // came from the port.
    m_nByteCount.fetch_add(static_cast<int>(w));
    m_nLineCount.fetch_add(static_cast<int>(lf));
    if (end) {
        m_wCommand.store(kDNC_CmdIdle);
        m_nStatus.store(kDNC_StIdle);
        return kDNC_BufEnd;
    }
    return kDNC_BufText;
}

// ---- monitor ring --------------------------------------------------------------------------------------

void DNC_CCNCAPI::vMonAdd(const char* data, unsigned long n) {
    // A full ring drops the new bytes and keeps the old ones, so a monitor that reads slowly, or
    // not at all, never holds up a transfer.
    std::lock_guard lock(m_MonLock);
    for (unsigned long i = 0; i < n && m_nMonFill.load() < kDNC_MonRingSize; ++i) {
        m_acMon[m_nMonWrite] = data[i];
        m_nMonWrite = (m_nMonWrite + 1) % kDNC_MonRingSize;
        m_nMonFill.fetch_add(1);
    }
}

void DNC_CCNCAPI::vMonClear() {
    std::lock_guard lock(m_MonLock);
    m_nMonWrite = m_nMonRead = 0;
    m_nMonFill.store(0);
}

// Stops in front of an LF, which stays in the ring and opens the next call's text. The result then
// leaves out the character before the LF: with A B CR LF waiting, text gets A B CR and the result
// is 2. The text buffer needs n + 1 bytes.
int DNC_CCNCAPI::DNC_iGetMonLine(char* text, int n) {
    std::lock_guard lock(m_MonLock);
    int taken = 0;
    bool beforeLf = false;
    while (taken < n && m_nMonFill.load() > 0) {
        text[taken++] = m_acMon[m_nMonRead];
        m_nMonRead = (m_nMonRead + 1) % kDNC_MonRingSize;
        m_nMonFill.fetch_sub(1);
        if (m_nMonFill.load() > 0 && m_acMon[m_nMonRead] == kDNC_Lf) {
            beforeLf = true;
            break;
        }
    }
    text[taken] = '\0';
    return beforeLf ? taken - 1 : taken;
}

// ---- worker --------------------------------------------------------------------------------------------

int DNC_CCNCAPI::TstatManEngine() {
    while (m_bRun.load()) {
        switch (m_wCommand.load()) {
        case kDNC_CmdReceive:
            vReceiveStep();
            break;
        case kDNC_CmdSend:
            vSendStep();
            break;
        case kDNC_CmdAbort:
            vAbortStep();
            break;
        // Covers the idle engine and the DNC run; such a pass sleeps twice, here and below.
        default:
            Ports().sleepMs(kPassMs);
            break;
        }
        Ports().sleepMs(kPassMs);
        m_ulPasses.fetch_add(1);
    }
    m_bRun.store(true);
    return 1;
}

void DNC_CCNCAPI::vCloseFiles() {
    if (m_pSendFile) std::fclose(m_pSendFile);
    if (m_pRecvFile) std::fclose(m_pRecvFile);
    m_pSendFile = m_pRecvFile = nullptr;
    m_nTransferFile = 0;
}

void DNC_CCNCAPI::vEndStep() {
    vMonClear();
    // An abort asked for while this transfer ended leaves the engine idle just the same; its flag is
    // cleared by the next request.
    m_wCommand.store(kDNC_CmdIdle);
}

// Only notes the failure; the next pass ends the transfer through vFinishTransfer(true). Code 0
// stands for a port error, whose number is then taken from GetError(): a parity error is reported
// as 1.
void DNC_CCNCAPI::vFailStep(int code) {
    m_nFailCode = code;
    m_wSubState.store(kDNC_SubError);
}

void DNC_CCNCAPI::vFinishTransfer(bool bFailed) {
    if (m_nTransferFile) vCloseFiles();
    m_nStatus.store(bFailed ? kDNC_StError : kDNC_StIdle);
    if (bFailed) m_nErrorCode.store(m_nFailCode != 0 ? m_nFailCode : static_cast<int>(GetError()));
    // Comes after the files are closed, because an idle command word lets the caller's thread open
    // the next file into the same pointers.
    vEndStep();
}

// Reached from every state, also without a transfer: an abort on an idle engine turns an error
// status back to idle, while the error code stays.
void DNC_CCNCAPI::vAbortStep() {
    if (m_nTransferFile) vCloseFiles();
    SetAbortFlag(0);
    m_nStatus.store(kDNC_StIdle);
    vEndStep();
}

void DNC_CCNCAPI::vReceiveStep() {
    switch (m_wSubState.load()) {
    case kDNC_SubStart:
        m_nTransferFile = 1;
        OutBufClear();
        InBufClear();
        m_nFileSize.store(0);
        m_nLineCount.store(0);
        m_nByteCount.store(0);
        vMonClear();
        // Follows the clearing of the queues; the other way round, the first bytes of the far end
        // could be discarded.
        recvStartProc();
        m_wSubState.store(kDNC_SubTransfer);
        m_nStatus.store(kDNC_StReceiving);
        break;
    case kDNC_SubTransfer:
        // Stays in this step while bytes keep coming and returns to the worker loop after an empty
        // read.
        for (;;) {
            char in[kReceiveRead];
            char out[2 * kReceiveRead];
            const int n = ReadCommBlock(in, kReceiveRead);
            if (n < 0) {
                vFailStep(0);
                return;
            }
            if (n > 0) {
                vMonAdd(in, static_cast<unsigned long>(n));
                unsigned long w = 0, lf = 0;
                const int end = rcvdBufTest(static_cast<unsigned long>(n), in, &w, out, &lf);
                if (w > 0 && std::fwrite(out, 1, w, m_pRecvFile) != w) {
                    // What was written stays on disk; the transfer ends in the error step.
                    vFailStep(kDNC_ErrRecvFile);
                    return;
                }
                m_nByteCount.fetch_add(static_cast<int>(w));
                m_nLineCount.fetch_add(static_cast<int>(lf));
                if (end) {
                    if (std::fflush(m_pRecvFile) != 0) {
                        vFailStep(kDNC_ErrRecvFile);
                        return;
                    }
                    // Also sets m_nTransferFile to 0, so the close step in the next pass does not
                    // close the file a second time.
                    vCloseFiles();
                    m_wSubState.store(kDNC_SubClose);
                    return;
                }
            }
            // A steady stream never leaves the loop by an empty read, so the abort must be seen
            // here. The next pass then runs vAbortStep(), since the command word decides before
            // the sub-state.
            if (m_wCommand.load() == kDNC_CmdAbort) {
                vCloseFiles();
                m_wSubState.store(kDNC_SubClose);
                return;
            }
            Ports().sleepMs(kReceivePollMs);
            if (n == 0) return;
        }
    case kDNC_SubClose:
        vFinishTransfer(false);
        break;
    case kDNC_SubError:
        vFinishTransfer(true);
        break;
    default:
        break;
    }
}

void DNC_CCNCAPI::vSendStep() {
    switch (m_wSubState.load()) {
    case kDNC_SubStart: {
        m_nTransferFile = 1;
        OutBufClear();
        InBufClear();
        long size = 0;
        if (std::fseek(m_pSendFile, 0, SEEK_END) == 0) size = std::ftell(m_pSendFile);
        std::fseek(m_pSendFile, 0, SEEK_SET);
        m_nFileSize.store(size > 0 ? static_cast<int>(size) : 0);
        m_nLineCount.store(0);
        m_nByteCount.store(0);
        vMonClear();
        m_ulSent = 0;
        if (sendStartProc()) {
            m_wSubState.store(kDNC_SubTransfer);
            m_nStatus.store(kDNC_StSending);
        } else if (GetError() != 0) {
            vFailStep(0);
        } else {
            m_wSubState.store(kDNC_SubClose);
        }
        break;
    }
    case kDNC_SubTransfer: {
        char in[kSendRead + 1];
        char out[2 * (kSendRead + 1)];
        const std::size_t n = std::fread(in, 1, kSendRead, m_pSendFile);
        // An empty file gets here on its first pass, so it sends no end code. During the pause the
        // status stays at sending and new requests are refused.
        if (n == 0) {
            if (std::ferror(m_pSendFile)) {
                vFailStep(kDNC_ErrSendFile);
                return;
            }
            m_wSubState.store(kDNC_SubClose);
            Ports().sleepMs(kSendEndPauseMs);
            return;
        }
        vMonAdd(in, n);
        unsigned long blockBytes = n;
        // The end code travels with the last block. A file of 1000 bytes gives blocks of 512 and
        // 488; at the second, 512 + 488 matches the size, and the code becomes byte 489. The spare
        // byte of the work area is for a last block of full length.
        const bool last = m_ulSent + n == static_cast<unsigned long>(m_nFileSize.load());
        if (last && GetEot() != 0) in[blockBytes++] = static_cast<char>(GetEot());
        unsigned long w = 0, lf = 0;
        bSendBufTest(blockBytes, in, &w, out, &lf);
        const int r = WriteCommBlock(out, w, last ? 0 : 1);
        if (r == 1) {
            m_nLineCount.fetch_add(static_cast<int>(lf));
            // Includes added line-end bytes and the end code, so it can exceed the file size. The
            // test for the last block therefore uses m_ulSent, which is counted before the line
            // ends are changed.
            m_nByteCount.fetch_add(static_cast<int>(w));
            m_ulSent += blockBytes;
            Ports().sleepMs(kBlockPauseMs);
        } else if (r == 0) {
            // A write given up on the abort flag leaves its data queued; without this the rest
            // would still go out after the abort.
            OutBufClear();
            m_wSubState.store(kDNC_SubClose);
        } else {
            vFailStep(0);
        }
        break;
    }
    case kDNC_SubClose:
        vFinishTransfer(false);
        break;
    case kDNC_SubError:
        vFinishTransfer(true);
        break;
    default:
        break;
    }
}
