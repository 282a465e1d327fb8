// The RS-232 port layer of the serial DNC engine.
//
// One object stands for one COM port: it keeps the line settings chosen through the settings record,
// opens the port (by its name "COM<n>", which the port system maps to a device) and applies the settings,
// and offers reads that never wait for data and writes that wait for completion under flow control,
// turning line errors into the port error codes. The transfer engine DNC_CCNCAPI derives from it and
// uses its protocol members (start procedures, byte filters, end-code test).
//
// Threads: the engine's worker (transfers) and the caller's thread (connection, settings, single-byte
// reads, the DNC run reads) use one port object. Every port operation holds the port's lock for its own
// short, non-waiting step only; the abort flag stops a wait in the other thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "DNC_Port.h"

// The settings record: nine 16-bit indexes into the tables of DNC_CComm.cpp, in this order.
struct DNC_TCommpara_tag {
    std::uint16_t wBaud;      // 0-12: 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000,
                              // 128000, 256000 baud
    std::uint16_t wDataBits;  // 0-1: 7, 8 data bits
    std::uint16_t wParity;    // 0-4: none, even, odd, mark, space
    std::uint16_t wStopBits;  // 0-2: 1, 1.5, 2 stop bits
    std::uint16_t wFlow;      // 0-3: none, CTS, XON/XOFF, CTS and XON/XOFF (DNC_TFlow)
    std::uint16_t wEndCode;   // 0-3: none, ETX, EOT, DC4
    std::uint16_t wStartCode; // 0-4: none, SOH, STX, DC1, DC2 (kept; the start character is always DC1)
    std::uint16_t wStartWait; // 0-1: a send starts at once / waits for DC1 from the far end
    std::uint16_t wLineEnd;   // 0-3: what a send writes for LF: LF, CR, CR LF, LF CR (DNC_TLineEnd)
};
static_assert(sizeof(DNC_TCommpara_tag) == 18);
static_assert(offsetof(DNC_TCommpara_tag, wBaud) == 0 && offsetof(DNC_TCommpara_tag, wDataBits) == 2 &&
              offsetof(DNC_TCommpara_tag, wParity) == 4 && offsetof(DNC_TCommpara_tag, wStopBits) == 6 &&
              offsetof(DNC_TCommpara_tag, wFlow) == 8 && offsetof(DNC_TCommpara_tag, wEndCode) == 10 &&
              offsetof(DNC_TCommpara_tag, wStartCode) == 12 &&
              offsetof(DNC_TCommpara_tag, wStartWait) == 14 && offsetof(DNC_TCommpara_tag, wLineEnd) == 16);

// Flow-control kinds (stored as given).
enum DNC_TFlow : std::uint16_t { kDNC_FlowNone = 0, kDNC_FlowCts = 1, kDNC_FlowXon = 2, kDNC_FlowCtsXon = 3 };
// Line-end kinds of a send (stored as given; a kind above 3 writes LF).
enum DNC_TLineEnd : std::uint16_t { kDNC_EndLf = 0, kDNC_EndCr = 1, kDNC_EndCrLf = 2, kDNC_EndLfCr = 3 };
// Parity codes as the port layer keeps them (the settings record's index order differs).
enum DNC_TParity : std::uint8_t {
    kDNC_ParNone = 0,
    kDNC_ParOdd = 1,
    kDNC_ParEven = 2,
    kDNC_ParMark = 3,
    kDNC_ParSpace = 4
};

// Port error codes (the engine adds 4, 5 and 8 of its own).
enum DNC_TPortError : std::uint32_t {
    kDNC_ErrNone = 0,
    kDNC_ErrParity = 1,
    kDNC_ErrFrame = 2,
    kDNC_ErrOverrun = 3,
    kDNC_ErrRxOver = 6,
    kDNC_ErrOther = 7,
};

// Protocol characters.
inline constexpr char kDNC_Dc1 = 0x11; // starts a transfer
inline constexpr char kDNC_Dc2 = 0x12; // dropped on receive
inline constexpr char kDNC_Cr = '\r';
inline constexpr char kDNC_Lf = '\n';

// Highest port number; a number outside 0..kDNC_MaxPort becomes 1.
inline constexpr int kDNC_MaxPort = 12;

class DNC_CComm {
public:
    // Port number := port when it lies in 0..12, else 1; default settings; the port is opened and at once
    // closed again, so the object is left closed. ports: the port system (the installation's by default).
    explicit DNC_CComm(int port, DNC_IPortSystem* ports = nullptr);
    virtual ~DNC_CComm();
    DNC_CComm(const DNC_CComm&) = delete;
    DNC_CComm& operator=(const DNC_CComm&) = delete;

    // Opens "COM<n>" and applies the settings; an open port is disconnected first. The port handle, or
    // nullptr with the port closed (unknown name, device missing or busy, settings refused).
    void* PortConnection();
    // Drops DTR, discards both queues, closes the port; 1.
    int PortDisconnection();
    // Checks and takes over a settings record, field by field; at the first field out of range 0, with
    // the fields before it taken over. Only stores: SetupConnection applies.
    int ParameterSet(const DNC_TCommpara_tag* para);

    int TTYputc(unsigned char c);
    int TTYputs(const unsigned char* data, int length);
    // 1 when a byte came (stored in out), else 0.
    int TTYgetc(unsigned char* out);
    // 1 when exactly length bytes came (a terminating zero behind them; the buffer holds length + 1).
    int TTYgets(unsigned char* buffer, int length);
    // The received bytes waiting. A pending line error stays pending: the next read reports it.
    int InBufCnt();
    // Clear the line errors (port error := 0) and discard the receive or the transmit queue; 1.
    int InBufClear();
    int OutBufClear();

    // Settings as taken over (tests and the monitor read them).
    std::uint32_t GetBaud() const { return m_ulBaud; }
    std::uint8_t GetByteSize() const { return m_ucByteSize; }
    std::uint8_t GetParity() const { return m_ucParity; }
    std::uint8_t GetStopBits() const { return m_ucStopBits; }
    std::uint16_t GetFlow() const { return m_wFlow; }
    std::uint16_t GetLineEnd() const { return m_wLineEnd; }
    char GetStartCode() const { return m_cStartCode; }
    int GetStartWait() const { return m_nStartWait; }
    int GetPortNumber() const { return m_nPort; }
    unsigned long GetError() const { return m_ulError.load(); }
    unsigned char GetEot() const { return m_ucEot; }
    bool IsOpen() const;

protected:
    // The bytes read (0 when none waited; a maximum of 0 or below reads nothing), or -1 after a line
    // error (port error set).
    int ReadCommBlock(char* buffer, short maximum);
    // 1 written (every byte has left the port), 0 given up on the abort flag (the data stays queued), -1 a
    // line error or a failed write (port error set). more = 0 marks the last block of a send: output held
    // by XOFF with fewer than 5 bytes queued is then released, so the end of a transfer still leaves.
    int WriteCommBlock(const char* buffer, unsigned long length, short more);
    // Applies the settings to the open port: nonzero on success; 0 on a closed port or a refusal.
    int SetupConnection();

    int GetAbortFlag() const { return m_nAbort.load(); }
    void SetAbortFlag(int value) { m_nAbort.store(value); }
    void* HComDev() const;
    DNC_IPortSystem& Ports() const { return *m_pPorts; }

    // Protocol members (used by the engine).
    int recvStartProc();
    int sendStartProc();
    // Receive filter over one read: end code ends it (result 1, bytes behind it not delivered); NUL and DC2
    // dropped; a lone LF gets a CR. output holds twice the input.
    int rcvdBufTest(unsigned long length, const char* input, unsigned long* outLength, char* output,
                    unsigned long* lines) const;
    int rcvdEOTTest(char c) const { return static_cast<unsigned char>(c) == m_ucEot ? 1 : 0; }
    // Send filter: each LF written by the line-end kind; result 1.
    int bSendBufTest(unsigned long length, const char* input, unsigned long* outLength, char* output,
                     unsigned long* lines) const;

private:
    void vCommInit();
    // Sets the port error by the line errors of an error word; kDNC_ErrNone when it has none.
    static std::uint32_t ulErrorCode(std::uint32_t errors);
    DNC_TLineSettings tSettings() const;

    DNC_IPortSystem* m_pPorts;
    mutable std::mutex m_PortLock;
    std::unique_ptr<DNC_IPort> m_pPort;
    std::uint32_t m_ulBaud = 0;
    std::uint8_t m_ucByteSize = 0;
    std::uint8_t m_ucParity = 0;
    std::uint8_t m_ucStopBits = 0;
    std::uint16_t m_wFlow = 0;
    std::uint16_t m_wLineEnd = 0;
    std::uint8_t m_ucEot = 0;
    char m_cStartCode = 0;
    int m_nStartWait = 0;
    std::atomic<int> m_nAbort{0};
    std::atomic<std::uint32_t> m_ulError{0};
    int m_nPort;
};
