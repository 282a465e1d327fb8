// Termios ports: serial devices and pseudo-terminals.
//
// The kernel's own XON/XOFF handling is off: the port reads everything the device has into its receive
// queue itself and takes XON and XOFF out of the data while output flow control is on, so it knows when
// its output is held and can release it. Parity checking marks a byte with a line error (PARMRK); the
// device's error counters, where it has them (TIOCGICOUNT), tell a framing error from a parity error, else
// a marked byte counts as a parity error.
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "DNC_Port.h"
#include "FL_File.h"

namespace {

// The rates termios names among those of the settings table; the others go through the kernel's
// free-rate interface (DNC_Termios2.cpp).
struct TRate {
    std::uint32_t baud;
    speed_t speed;
};
constexpr TRate kRates[] = {{110, B110},   {300, B300},   {600, B600},     {1200, B1200},  {2400, B2400},
                            {4800, B4800}, {9600, B9600}, {19200, B19200}, {38400, B38400}};

bool bSpeed(std::uint32_t baud, speed_t& speed) {
    for (const TRate& r : kRates)
        if (r.baud == baud) {
            speed = r.speed;
            return true;
        }
    return false;
}

// A refusal's reason goes to the console once per reason and process.
void vSayOnce(const char* why) {
    static std::mutex lock;
    static std::set<std::string> said;
    std::lock_guard guard(lock);
    if (said.insert(why).second) std::fprintf(stderr, "[DNC] settings refused: %s\n", why);
}

// Device majors of the pseudo-terminal slaves (Linux's devices list: 136-143, "Unix98 PTY slaves").
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

class CTermiosPort : public DNC_IPort {
public:
    explicit CTermiosPort(int fd) : m_nFd(fd) { bCounters(m_Counters); }
    ~CTermiosPort() override { ::close(m_nFd); }

    bool setup(const DNC_TLineSettings& s) override {
        termios t{};
        if (tcgetattr(m_nFd, &t) != 0) return false;
        if (const char* why = DNC_pszLineRefusal(s)) {
            vSayOnce(why);
            return false;
        }
        // A rate termios has no name for is set by its number after the rest of the settings.
        speed_t speed = B9600;
        const bool named = bSpeed(s.ulBaud, speed);
        t.c_iflag = INPCK | PARMRK; // parity checking is on, also without parity
        t.c_oflag = 0;
        t.c_lflag = 0;
        t.c_cflag = CREAD | CLOCAL | (s.ucByteSize == 8 ? CS8 : CS7) | (s.ucStopBits == 2 ? CSTOPB : 0);
        switch (s.ucParity) {
        case 0:
            break;
        case 1:
            t.c_cflag |= PARENB | PARODD;
            break;
        case 2:
            t.c_cflag |= PARENB;
            break;
        case 3:
            t.c_cflag |= PARENB | PARODD | CMSPAR;
            break;
        case 4:
            t.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            return false;
        }
        if (s.bCtsFlow) t.c_cflag |= CRTSCTS;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        // A pseudo-terminal has no line: it carries whole bytes whatever the byte size and parity, and
        // refuses to keep them (the C library reports that as a failure); its speed and stop bits it keeps.
        if (tcsetattr(m_nFd, TCSANOW, &t) != 0 && !(errno == EINVAL && bPseudoTerminal())) return false;
        if (!named && !DNC_bSetFreeRate(m_nFd, s.ulBaud)) return false;
        // RTS follows the CTS kinds; a pseudo-terminal has no modem lines, which is no failure.
        int rts = TIOCM_RTS;
        ioctl(m_nFd, s.bCtsFlow ? TIOCMBIS : TIOCMBIC, &rts);
        m_bXonXoff = s.bXonXoff;
        m_bOutFlow = s.bXonXoff;
        if (!m_bXonXoff) m_bHeld = false;
        return true;
    }

    DNC_TLineState state(bool clear) override {
        vPump();
        DNC_TLineState st;
        st.ulErrors = m_ulErrors;
        st.ulInQueue = static_cast<std::uint32_t>(m_Rx.size());
        st.ulOutQueue = static_cast<std::uint32_t>(m_Tx.size());
        st.bXoffHold = m_bHeld && m_bOutFlow;
        if (clear) m_ulErrors = 0;
        return st;
    }

    int read(char* out, int n) override {
        vPump();
        if (m_bFailed && m_Rx.empty()) return -1;
        int taken = 0;
        while (taken < n && !m_Rx.empty()) {
            out[taken++] = static_cast<char>(m_Rx.front());
            m_Rx.pop_front();
        }
        vInputFlow();
        return taken;
    }

    int write(const char* data, int n) override {
        vPump();
        if (m_bFailed) return -1;
        int taken = 0;
        while (taken < n && m_Tx.size() < kDNC_TxQueue)
            m_Tx.push_back(static_cast<unsigned char>(data[taken++]));
        vDrain();
        return m_bFailed ? -1 : taken;
    }

    bool sendNow(char c) override {
        if (m_bFailed) return false;
        const ssize_t r = ::write(m_nFd, &c, 1);
        if (r == 1) return true;
        if (r < 0 && errno != EAGAIN && errno != EINTR) {
            vFail();
            return false;
        }
        m_Tx.push_front(static_cast<unsigned char>(c));
        return true;
    }

    void purge(bool transmit, bool receive) override {
        if (transmit) {
            m_Tx.clear();
            tcflush(m_nFd, TCOFLUSH);
        }
        if (receive) {
            m_Rx.clear();
            m_Marks = {};
            tcflush(m_nFd, TCIFLUSH);
            vInputFlow();
        }
    }

    void setDtr(bool on) override {
        int dtr = TIOCM_DTR;
        ioctl(m_nFd, on ? TIOCMBIS : TIOCMBIC, &dtr);
    }

    void releaseXoff() override {
        m_bHeld = false;
        vDrain();
    }
    void setOutputFlow(bool on) override {
        m_bOutFlow = on && m_bXonXoff;
        vDrain();
    }

private:
    void vFail() {
        m_bFailed = true;
        m_ulErrors |= kDNC_LineOther;
    }

    bool bPseudoTerminal() const {
        struct stat st {};
        if (fstat(m_nFd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
        return major(st.st_rdev) >= kPtySlaveMajorFirst && major(st.st_rdev) <= kPtySlaveMajorLast;
    }

    bool bCounters(serial_icounter_struct& c) const { return ioctl(m_nFd, TIOCGICOUNT, &c) == 0; }

    // Everything the device has goes into the receive queue (as far as it has room), then the transmit
    // queue goes out as far as the flow control lets it.
    void vPump() {
        if (m_bFailed) return;
        unsigned char raw[256];
        unsigned char decoded[256];
        while (m_Rx.size() + sizeof raw <= kDNC_RxQueue) {
            const ssize_t r = ::read(m_nFd, raw, sizeof raw);
            if (r < 0) {
                if (errno != EAGAIN && errno != EINTR) vFail();
                break;
            }
            if (r == 0) {
                // Nothing, or the far end hung up (a pseudo-terminal whose master closed reads as empty).
                pollfd p{m_nFd, POLLIN, 0};
                if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) vFail();
                break;
            }
            int marked = 0;
            const int n = DNC_nDecodeMarks(m_Marks, raw, static_cast<int>(r), decoded, marked);
            if (marked > 0) vLineErrors();
            for (int i = 0; i < n; ++i) {
                const char c = static_cast<char>(decoded[i]);
                if (m_bOutFlow && c == kDNC_Xoff) {
                    m_bHeld = true;
                } else if (m_bOutFlow && c == kDNC_Xon) {
                    m_bHeld = false;
                } else {
                    m_Rx.push_back(decoded[i]);
                }
            }
        }
        vOverrun();
        vInputFlow();
        vDrain();
    }

    // Which line error a marked byte was: the device's counters tell, where it keeps them.
    void vLineErrors() {
        serial_icounter_struct now{};
        if (bCounters(now)) {
            if (now.frame != m_Counters.frame) m_ulErrors |= kDNC_LineFrame;
            if (now.parity != m_Counters.parity) m_ulErrors |= kDNC_LineParity;
            if (now.brk != m_Counters.brk) m_ulErrors |= kDNC_LineBreak;
            m_Counters = now;
            if ((m_ulErrors & (kDNC_LineFrame | kDNC_LineParity | kDNC_LineBreak)) != 0) return;
        }
        m_ulErrors |= kDNC_LineParity;
    }

    void vOverrun() {
        serial_icounter_struct now{};
        if (!bCounters(now)) return;
        if (now.overrun != m_Counters.overrun || now.buf_overrun != m_Counters.buf_overrun)
            m_ulErrors |= kDNC_LineOverrun;
        m_Counters = now;
    }

    // Input flow control: XOFF when the receive queue fills, XON when it has room again.
    void vInputFlow() {
        if (!m_bXonXoff || m_bFailed) return;
        if (!m_bSentXoff && m_Rx.size() >= kDNC_XoffLimit) {
            m_bSentXoff = sendNow(kDNC_Xoff);
        } else if (m_bSentXoff && m_Rx.size() <= kDNC_XonLimit) {
            m_bSentXoff = !sendNow(kDNC_Xon);
        }
    }

    void vDrain() {
        if (m_bFailed) return;
        unsigned char chunk[512];
        while (!m_Tx.empty() && !(m_bHeld && m_bOutFlow)) {
            std::size_t n = 0;
            while (n < sizeof chunk && n < m_Tx.size()) {
                chunk[n] = m_Tx[n];
                ++n;
            }
            const ssize_t w = ::write(m_nFd, chunk, n);
            if (w < 0) {
                if (errno != EAGAIN && errno != EINTR) vFail();
                return;
            }
            if (w == 0) return;
            m_Tx.erase(m_Tx.begin(), m_Tx.begin() + w);
        }
    }

    int m_nFd;
    std::deque<unsigned char> m_Rx, m_Tx;
    DNC_TMarkState m_Marks;
    serial_icounter_struct m_Counters{};
    std::uint32_t m_ulErrors = 0;
    bool m_bXonXoff = false, m_bOutFlow = false, m_bHeld = false, m_bSentXoff = false, m_bFailed = false;
};

std::string sTrim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

} // namespace

const char* DNC_pszLineRefusal(const DNC_TLineSettings& s) {
    if (s.ucStopBits == 1) return "1.5 stop bits: Linux serial drivers offer one or two stop bits only";
    if (s.ucStopBits != 0 && s.ucStopBits != 2) return "stop bits: one or two only";
    if (s.ucByteSize != 7 && s.ucByteSize != 8) return "byte size: 7 or 8 data bits only";
    if (s.ulBaud == 0) return "baud rate 0";
    return nullptr;
}

int DNC_nDecodeMarks(DNC_TMarkState& state, const unsigned char* in, int n, unsigned char* out, int& errors) {
    int w = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = in[i];
        switch (state.nPending) {
        case 0:
            if (c == 0xFF)
                state.nPending = 1;
            else
                out[w++] = c;
            break;
        case 1:
            if (c == 0xFF) {
                out[w++] = 0xFF;
                state.nPending = 0;
            } else if (c == 0x00) {
                state.nPending = 2;
            } else {
                // Not a mark the line discipline writes: both bytes as they came.
                out[w++] = 0xFF;
                out[w++] = c;
                state.nPending = 0;
            }
            break;
        default:
            out[w++] = kDNC_ErrorChar;
            ++errors;
            state.nPending = 0;
            break;
        }
    }
    return w;
}

std::string DNC_CTermiosPorts::sDevicePath(const std::string& name) const {
    std::ifstream in(m_sSettings);
    std::string line;
    while (std::getline(in, line)) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || strcasecmp(key.c_str(), name.c_str()) != 0) continue;
        std::string rest;
        std::getline(words, rest);
        return sTrim(rest);
    }
    return {};
}

std::unique_ptr<DNC_IPort> DNC_CTermiosPorts::open(const std::string& name) {
    const std::string device = sDevicePath(name);
    if (device.empty()) return nullptr;
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Exclusive use: the terminal refuses further opens, and the lock keeps out also those whom the
    // terminal would let in (a privileged user, another port of this process).
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<CTermiosPort>(fd);
}

std::uint64_t DNC_IPortSystem::nowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void DNC_CTermiosPorts::sleepMs(unsigned ms) {
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DNC_IPortSystem& DNC_rInstallPorts() {
    static DNC_CTermiosPorts ports(FL_sInstallRoot() + kDNC_PortSettingsFile);
    return ports;
}
