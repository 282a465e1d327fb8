/*
 * Drives one serial port for transfers: holds the line settings, opens and closes the device,
 * moves bytes, and converts text between file and wire. ParameterSet only records settings; they
 * reach the device through PortConnection or SetupConnection. The start procedures open a
 * transfer, ReadCommBlock and WriteCommBlock carry its bytes, and the two buffer tests translate
 * them. An open port is used under m_PortLock, which is released before a sleep so that other
 * threads can get in. Failures leave their code in m_ulError, and setting m_nAbort to 1 ends a
 * waiting write or start wait, which resets it.
 */
#include "DNC_CComm.h"

#include <cstdio>

namespace {

// Settings tables, by index of the settings record.
constexpr std::uint32_t kBaud[] = {110,   300,   600,   1200,  2400,   4800,  9600,
                                   14400, 19200, 38400, 56000, 128000, 256000};
constexpr std::uint8_t kByteSize[] = {7, 8};
constexpr std::uint8_t kParity[] = {kDNC_ParNone, kDNC_ParEven, kDNC_ParOdd, kDNC_ParMark, kDNC_ParSpace};
constexpr std::uint8_t kStopBits[] = {0, 1, 2};               // one, one and a half, two
constexpr std::uint8_t kEndCode[] = {0x00, 0x03, 0x04, 0x14}; // none, ETX, EOT, DC4
constexpr char kStartCode[] = {0x00, 0x01, 0x02, 0x11, 0x12}; // none, SOH, STX, DC1, DC2
constexpr std::uint16_t kFlowKinds = 4;
constexpr std::uint16_t kLineEndKinds = 4;
constexpr std::uint16_t kStartWaits = 2;

// Takes the bound from the table itself, so a longer table widens the index check in ParameterSet
// without a second edit.
template <typename T, std::size_t N> constexpr std::uint16_t nCount(const T (&)[N]) {
    return static_cast<std::uint16_t>(N);
}

// The defaults: 9600 baud, 7 data bits, even parity, 1 stop bit, XON/XOFF, end code DC4, no start code,
// a send waits for DC1, LF line ends.
constexpr DNC_TCommpara_tag kDefaults = {6, 0, 1, 0, kDNC_FlowXon, 3, 0, 1, kDNC_EndLf};

// A last block held by XOFF is released while fewer bytes than this wait behind it.
constexpr std::uint32_t kReleaseBelow = 5;
// The start wait of a send polls for DC1 at this period.
constexpr unsigned kStartWaitMs = 200;

} // namespace

// A port number outside 0 to kDNC_MaxPort becomes 1. vCommInit must come first because
// PortConnection sends the settings to the device. The port is closed again at once, so a new
// object holds no device.
DNC_CComm::DNC_CComm(int port, DNC_IPortSystem* ports)
    : m_pPorts(ports ? ports : &DNC_rInstallPorts()), m_nPort(port >= 0 && port <= kDNC_MaxPort ? port : 1) {
    vCommInit();
    PortConnection();
    PortDisconnection();
}

DNC_CComm::~DNC_CComm() {
    PortDisconnection();
}

void DNC_CComm::vCommInit() {
    m_nAbort.store(0);
    m_ulError.store(0);
    ParameterSet(&kDefaults);
}

// Takes indices into the tables and stores the values behind them, for example wBaud 6 gives 9600.
// Each index is checked before its table is read. On a refusal the result is 0, and the fields
// handled before the refused one keep their new values.
int DNC_CComm::ParameterSet(const DNC_TCommpara_tag* p) {
    if (p == nullptr) return 0;
    if (p->wBaud >= nCount(kBaud)) return 0;
    m_ulBaud = kBaud[p->wBaud];
    if (p->wDataBits >= nCount(kByteSize)) return 0;
    m_ucByteSize = kByteSize[p->wDataBits];
    if (p->wParity >= nCount(kParity)) return 0;
    m_ucParity = kParity[p->wParity];
    // Index 1, one and a half stop bits, passes here but is refused by the termios port, so the
    // later setup fails.
    if (p->wStopBits >= nCount(kStopBits)) return 0;
    m_ucStopBits = kStopBits[p->wStopBits];
    if (p->wStartCode >= nCount(kStartCode)) return 0;
    m_cStartCode = kStartCode[p->wStartCode];
    if (p->wEndCode >= nCount(kEndCode)) return 0;
    m_ucEot = kEndCode[p->wEndCode];
    if (p->wStartWait >= kStartWaits) return 0;
    m_nStartWait = p->wStartWait;
    if (p->wFlow >= kFlowKinds) return 0;
    m_wFlow = p->wFlow;
    if (p->wLineEnd >= kLineEndKinds) return 0;
    m_wLineEnd = p->wLineEnd;
    return 1;
}

DNC_TLineSettings DNC_CComm::tSettings() const {
    DNC_TLineSettings s;
    s.ulBaud = m_ulBaud;
    s.ucByteSize = m_ucByteSize;
    s.ucParity = m_ucParity;
    s.ucStopBits = m_ucStopBits;
    s.bCtsFlow = m_wFlow == kDNC_FlowCts || m_wFlow == kDNC_FlowCtsXon;
    s.bXonXoff = m_wFlow == kDNC_FlowXon || m_wFlow == kDNC_FlowCtsXon;
    return s;
}

// Returns a pointer that m_pPort owns, valid until the next disconnection, or null on failure. An
// open port is closed first, since the termios ports refuse a second open of a device that is
// still held.
void* DNC_CComm::PortConnection() {
    if (IsOpen()) PortDisconnection();
    char name[16];
    std::snprintf(name, sizeof name, "COM%d", m_nPort);
    std::unique_ptr<DNC_IPort> port = m_pPorts->open(name);
    if (!port) return nullptr;
    port->purge(true, true);
    if (!port->setup(tSettings())) return nullptr; // closes the device again
    port->setDtr(true);
    // The port is published only once it is fully set up, so other threads see either no port or a
    // usable one.
    std::lock_guard lock(m_PortLock);
    m_pPort = std::move(port);
    return m_pPort.get();
}

// Moves the port out under the lock and shuts it down outside it. Other threads find a null port
// from then on, and the device closes when the local pointer goes out of scope. Without an open
// port it does nothing and still returns 1.
int DNC_CComm::PortDisconnection() {
    std::unique_ptr<DNC_IPort> port;
    {
        std::lock_guard lock(m_PortLock);
        port = std::move(m_pPort);
    }
    if (port) {
        port->setDtr(false);
        port->purge(true, true);
    }
    return 1;
}

bool DNC_CComm::IsOpen() const {
    std::lock_guard lock(m_PortLock);
    return m_pPort != nullptr;
}

void* DNC_CComm::HComDev() const {
    std::lock_guard lock(m_PortLock);
    return m_pPort.get();
}

int DNC_CComm::SetupConnection() {
    std::lock_guard lock(m_PortLock);
    if (!m_pPort) return 0;
    return m_pPort->setup(tSettings()) ? 1 : 0;
}

// Reduces a set of error bits to one code, the first match winning: framing and parity together
// give kDNC_ErrFrame. Bits without a test here, such as a break, give kDNC_ErrOther.
std::uint32_t DNC_CComm::ulErrorCode(std::uint32_t errors) {
    if (errors == 0) return kDNC_ErrNone;
    if (errors & kDNC_LineFrame) return kDNC_ErrFrame;
    if (errors & kDNC_LineParity) return kDNC_ErrParity;
    if (errors & kDNC_LineOverrun) return kDNC_ErrOverrun;
    if (errors & kDNC_LineRxOver) return kDNC_ErrRxOver;
    return kDNC_ErrOther;
}

// Never waits: returns the number of bytes read, 0 when nothing is there or the port is closed, or
// -1 with the code in m_ulError. A line error is reported ahead of the waiting bytes and cleared
// by the query, so these bytes can still be read by the next call.
int DNC_CComm::ReadCommBlock(char* buffer, short maximum) {
    std::lock_guard lock(m_PortLock);
    if (!m_pPort) return 0;
    const DNC_TLineState st = m_pPort->state(true);
    if (const std::uint32_t code = ulErrorCode(st.ulErrors); code != kDNC_ErrNone) {
        m_ulError.store(code);
        return -1;
    }
    if (maximum <= 0 || st.ulInQueue == 0) return 0;
    const int n =
        st.ulInQueue < static_cast<std::uint32_t>(maximum) ? static_cast<int>(st.ulInQueue) : maximum;
    const int got = m_pPort->read(buffer, n);
    if (got < 0) {
        const std::uint32_t code = ulErrorCode(m_pPort->state(true).ulErrors);
        m_ulError.store(code != kDNC_ErrNone ? code : kDNC_ErrOther);
        return -1;
    }
    return got;
}

// Returns 1 only when all bytes are taken and the port's output queue is empty, 0 on an abort, -1
// on a failure. A full queue may take 0 bytes, and the loop then tries again. With more equal to
// 0, an XOFF hold is lifted once fewer than 5 bytes are queued.
int DNC_CComm::WriteCommBlock(const char* buffer, unsigned long length, short more) {
    unsigned long taken = 0;
    for (;;) {
        {
            std::lock_guard lock(m_PortLock);
            if (!m_pPort) {
                m_ulError.store(kDNC_ErrOther);
                return -1;
            }
            // A line error pending before anything is written ends the write; later ones are for the reads.
            if (taken == 0) {
                const std::uint32_t code = ulErrorCode(m_pPort->state(true).ulErrors);
                if (code != kDNC_ErrNone) {
                    m_ulError.store(code);
                    return -1;
                }
            }
            if (taken < length) {
                const unsigned long rest = length - taken;
                const int chunk =
                    rest > kDNC_TxQueue ? static_cast<int>(kDNC_TxQueue) : static_cast<int>(rest);
                const int w = m_pPort->write(buffer + taken, chunk);
                if (w < 0) {
                    m_ulError.store(kDNC_ErrOther);
                    return -1;
                }
                taken += static_cast<unsigned long>(w);
            }
            // Queried without clearing, so framing and parity errors that come up during the write
            // stay for ReadCommBlock.
            const DNC_TLineState st = m_pPort->state(false);
            if ((st.ulErrors & kDNC_LineOther) != 0) {
                m_ulError.store(kDNC_ErrOther);
                return -1;
            }
            if (taken == length && st.ulOutQueue == 0) return 1;
            if (more == 0 && st.bXoffHold && st.ulOutQueue < kReleaseBelow) m_pPort->releaseXoff();
        }
        if (m_nAbort.load() == 1) {
            // The abort is used up here; left at 1 it would end the next transfer too.
            m_nAbort.store(0);
            return 0;
        }
        m_pPorts->sleepMs(0);
    }
}

int DNC_CComm::TTYputc(unsigned char c) {
    const char b = static_cast<char>(c);
    return WriteCommBlock(&b, 1, 1) == 1 ? 1 : 0;
}

int DNC_CComm::TTYputs(const unsigned char* data, int length) {
    // A negative length would turn into a huge unsigned one in the cast below.
    if (length < 0) return 0;
    return WriteCommBlock(reinterpret_cast<const char*>(data), static_cast<unsigned long>(length), 1) == 1
               ? 1
               : 0;
}

int DNC_CComm::TTYgetc(unsigned char* out) {
    char c = 0;
    if (ReadCommBlock(&c, 1) != 1) return 0;
    *out = static_cast<unsigned char>(c);
    return 1;
}

// All or nothing: a shorter read returns 0 although its bytes have left the queue, so length bytes
// should be waiting before the call. The buffer needs length + 1 bytes for the closing zero. The
// upper limit is the largest short.
int DNC_CComm::TTYgets(unsigned char* buffer, int length) {
    if (length <= 0 || length > 0x7FFF) return 0;
    const int n = ReadCommBlock(reinterpret_cast<char*>(buffer), static_cast<short>(length));
    if (n != length) return 0;
    buffer[length] = 0;
    return 1;
}

int DNC_CComm::InBufCnt() {
    std::lock_guard lock(m_PortLock);
    if (!m_pPort) return 0;
    return static_cast<int>(m_pPort->state(false).ulInQueue);
}

// Querying the state with true drops the pending line errors, which the next read would otherwise
// report.
int DNC_CComm::InBufClear() {
    std::lock_guard lock(m_PortLock);
    m_ulError.store(kDNC_ErrNone);
    if (m_pPort) {
        m_pPort->state(true);
        m_pPort->purge(false, true);
    }
    return 1;
}

int DNC_CComm::OutBufClear() {
    std::lock_guard lock(m_PortLock);
    m_ulError.store(kDNC_ErrNone);
    if (!m_pPort) return 0;
    m_pPort->state(true);
    m_pPort->purge(true, false);
    return 1;
}

// ---- protocol ------------------------------------------------------------------------------------------

int DNC_CComm::recvStartProc() {
    std::lock_guard lock(m_PortLock);
    if (m_pPort) m_pPort->sendNow(kDNC_Dc1);
    return 1;
}

// Without a start wait this lifts an XOFF hold and returns at once. Otherwise it polls for DC1,
// one byte each 200 ms, until DC1, a line error or an abort. Every way out of the loop is a break,
// so that output flow control is switched on again.
int DNC_CComm::sendStartProc() {
    if (m_nStartWait == 0) {
        std::lock_guard lock(m_PortLock);
        if (m_pPort) m_pPort->releaseXoff();
        return 1;
    }
    auto outputFlow = [this](bool on) {
        std::lock_guard lock(m_PortLock);
        if (m_pPort) m_pPort->setOutputFlow(on);
    };
    // The far end's DC1 must reach this wait, not the output flow control.
    outputFlow(false);
    int result = 0;
    for (;;) {
        char c = 0;
        const int r = ReadCommBlock(&c, 1);
        if (r < 0) break;
        if (r == 1 && c == kDNC_Dc1) {
            result = 1;
            break;
        }
        // Any other byte is dropped.
        if (m_nAbort.load() == 1) {
            m_nAbort.store(0);
            break;
        }
        m_pPorts->sleepMs(kStartWaitMs);
    }
    outputFlow(true);
    return result;
}

// Turns received bytes into file text and returns 1 if the end code was met; that code and what
// follows it are not copied. A lone LF gains a CR, so output needs room for twice the length. The
// neighbour checks see only this block: a CR that ended the block before is not noticed.
int DNC_CComm::rcvdBufTest(unsigned long length, const char* input, unsigned long* outLength, char* output,
                           unsigned long* lines) const {
    unsigned long w = 0;
    unsigned long n = 0;
    int result = 0;
    for (unsigned long i = 0; i < length; ++i) {
        const char c = input[i];
        // Tested before NUL is dropped, so that a NUL can serve as the end code.
        if (rcvdEOTTest(c)) {
            result = 1;
            break;
        }
        if (c == '\0' || c == kDNC_Dc2) continue;
        if (c == kDNC_Lf) {
            const bool crBefore = w > 0 && output[w - 1] == kDNC_Cr;
            const bool crNext = i + 1 < length && input[i + 1] == kDNC_Cr;
            if (!crBefore && !crNext) output[w++] = kDNC_Cr;
            ++n;
        }
        output[w++] = c;
    }
    *outLength = w;
    if (lines) *lines = n;
    return result;
}

// Rewrites each LF as the chosen line end and copies everything else, including a CR already
// there: with kDNC_EndCrLf, "A", CR, LF becomes "A", CR, CR, LF. Output needs room for twice the
// length.
int DNC_CComm::bSendBufTest(unsigned long length, const char* input, unsigned long* outLength, char* output,
                            unsigned long* lines) const {
    unsigned long w = 0;
    unsigned long n = 0;
    for (unsigned long i = 0; i < length; ++i) {
        const char c = input[i];
        if (c != kDNC_Lf) {
            output[w++] = c;
            continue;
        }
        ++n;
        switch (m_wLineEnd) {
        case kDNC_EndCr:
            output[w++] = kDNC_Cr;
            break;
        case kDNC_EndCrLf:
            output[w++] = kDNC_Cr;
            output[w++] = kDNC_Lf;
            break;
        case kDNC_EndLfCr:
            output[w++] = kDNC_Lf;
            output[w++] = kDNC_Cr;
            break;
        default:
            output[w++] = kDNC_Lf;
            break;
        }
    }
    *outLength = w;
    if (lines) *lines = n;
    return 1;
}
