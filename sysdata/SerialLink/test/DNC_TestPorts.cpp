/*
 * Gives serial line tests two kinds of far end and a clock they control. A fake port moves bytes
 * between the deques and strings of a FakeLine, which the test holds through the same shared
 * pointer, so both sides take that line's mutex for each access. A pseudo-terminal pair instead
 * lets the termios port layer run against a real device path that the test maps by name. Both port
 * systems send sleeps and time queries to one CountingClock. A fake line has to be requested by
 * name before a port can be opened on it.
 */
#include "DNC_TestPorts.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

void CountingClock::setOnSleep(std::function<void(unsigned ms)> hook) {
    std::lock_guard lock(m_Lock);
    // An empty function is stored as a null pointer, so sleep() only has to test the pointer.
    m_pHook = hook ? std::make_shared<std::function<void(unsigned)>>(std::move(hook)) : nullptr;
}

void CountingClock::sleep(unsigned ms) {
    std::shared_ptr<std::function<void(unsigned)>> hook;
    {
        std::lock_guard lock(m_Lock);
        ++m_Counts[ms];
        // The shared copy keeps the hook alive if another thread replaces it meanwhile. Calling it
        // after the lock is released lets the hook itself use count() or setOnSleep() without
        // deadlock.
        hook = m_pHook;
    }
    m_ulTotal.fetch_add(1);
    if (hook) (*hook)(ms);
    // The requested length is not added to nowMs(): after sleep(1000) the clock has moved only by
    // the real time spent here. A test that needs time to pass calls advance().
    std::this_thread::sleep_for(std::chrono::microseconds(ms == 0 ? 1 : 50));
}

std::uint64_t CountingClock::nowMs() const {
    const auto real = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint64_t>(real.count()) + m_ulAhead.load();
}

unsigned long CountingClock::count(unsigned ms) const {
    std::lock_guard lock(m_Lock);
    auto it = m_Counts.find(ms);
    return it == m_Counts.end() ? 0 : it->second;
}

void FakeLine::arrive(const std::string& bytes) {
    std::lock_guard g(lock);
    for (char c : bytes)
        rx.push_back(c);
}

std::string FakeLine::takeSent() {
    std::lock_guard g(lock);
    // A moved-from string has an unspecified value, hence the explicit clear before the next bytes
    // are appended.
    std::string s = std::move(sent);
    sent.clear();
    return s;
}

namespace {

class FakePort : public DNC_IPort {
public:
    explicit FakePort(std::shared_ptr<FakeLine> line) : m_pLine(std::move(line)) {
        std::lock_guard g(m_pLine->lock);
        m_pLine->open = true;
    }
    ~FakePort() override {
        std::lock_guard g(m_pLine->lock);
        m_pLine->open = false;
    }
    bool setup(const DNC_TLineSettings& s) override {
        std::lock_guard g(m_pLine->lock);
        if (m_pLine->refuseSetup) return false;
        m_pLine->setups.push_back(s);
        return true;
    }
    DNC_TLineState state(bool clear) override {
        std::lock_guard g(m_pLine->lock);
        // Draining first means ulOutQueue counts only bytes that are really held back; on a free
        // line it is 0.
        vDrain();
        DNC_TLineState st;
        st.ulErrors = m_pLine->errors;
        st.ulInQueue = static_cast<std::uint32_t>(m_pLine->rx.size());
        st.ulOutQueue = static_cast<std::uint32_t>(m_pLine->tx.size());
        st.bXoffHold = m_pLine->held && m_pLine->outputFlow;
        // Cleared after the copy into st, so each error bit is reported at least once.
        if (clear) m_pLine->errors = 0;
        return st;
    }
    int read(char* out, int n) override {
        std::lock_guard g(m_pLine->lock);
        ++m_pLine->reads;
        int k = 0;
        while (k < n && !m_pLine->rx.empty()) {
            out[k++] = m_pLine->rx.front();
            m_pLine->rx.pop_front();
        }
        return k;
    }
    int write(const char* data, int n) override {
        std::lock_guard g(m_pLine->lock);
        if (m_pLine->failWrites) {
            m_pLine->errors |= kDNC_LineOther;
            return -1;
        }
        int k = 0;
        // The queue limit applies before draining, so a long write is accepted in part even on a
        // free line: with tx empty and n = kDNC_TxQueue + 5, the result is kDNC_TxQueue and the
        // caller must offer the last 5 again.
        while (k < n && m_pLine->tx.size() < kDNC_TxQueue)
            m_pLine->tx.push_back(data[k++]);
        vDrain();
        return k;
    }
    // Bypasses tx and any hold. With "AB" held in tx, sendNow('!') followed by releaseXoff()
    // leaves "!AB" in sent, provided the line is not stuck.
    bool sendNow(char c) override {
        std::lock_guard g(m_pLine->lock);
        m_pLine->sent.push_back(c);
        return true;
    }
    void purge(bool transmit, bool receive) override {
        std::lock_guard g(m_pLine->lock);
        if (transmit) m_pLine->tx.clear();
        if (receive) m_pLine->rx.clear();
    }
    void setDtr(bool on) override {
        std::lock_guard g(m_pLine->lock);
        m_pLine->dtr = on ? 1 : 0;
    }
    void releaseXoff() override {
        std::lock_guard g(m_pLine->lock);
        m_pLine->held = false;
        vDrain();
    }
    // Does not drain: bytes freed by turning flow control off leave at the next state(), write()
    // or releaseXoff().
    void setOutputFlow(bool on) override {
        std::lock_guard g(m_pLine->lock);
        m_pLine->outputFlow = on;
    }

private:
    // The caller must already hold the line's lock, which is not recursive. XOFF holds output only
    // while outputFlow is on; stuck holds it regardless.
    void vDrain() {
        if (m_pLine->stuck || (m_pLine->held && m_pLine->outputFlow)) return;
        while (!m_pLine->tx.empty()) {
            m_pLine->sent.push_back(m_pLine->tx.front());
            m_pLine->tx.pop_front();
        }
    }
    std::shared_ptr<FakeLine> m_pLine;
};

} // namespace

// Repeated calls give the same object, so faults set before opening and bytes recorded earlier
// survive closing and reopening the port.
std::shared_ptr<FakeLine> FakePorts::line(const std::string& name) {
    std::lock_guard g(m_Lock);
    auto& l = m_Lines[name];
    if (!l) l = std::make_shared<FakeLine>();
    return l;
}

std::unique_ptr<DNC_IPort> FakePorts::open(const std::string& name) {
    std::shared_ptr<FakeLine> l;
    {
        std::lock_guard g(m_Lock);
        auto it = m_Lines.find(name);
        if (it == m_Lines.end()) return nullptr;
        l = it->second;
    }
    {
        std::lock_guard g(l->lock);
        if (l->open) return nullptr; // busy
    }
    return std::make_unique<FakePort>(l);
}

PtyPair::PtyPair() {
    char name[256] = {};
    if (openpty(&m_nMaster, &m_nSlave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    m_sSlave = name;
    // The far end writes and reads raw bytes.
    termios t{};
    tcgetattr(m_nMaster, &t);
    cfmakeraw(&t);
    tcsetattr(m_nMaster, TCSANOW, &t);
    // Non-blocking, so a full or empty terminal returns at once and the loops in write() and
    // read() can watch their deadlines.
    fcntl(m_nMaster, F_SETFL, fcntl(m_nMaster, F_GETFL) | O_NONBLOCK);
}

PtyPair::~PtyPair() {
    closeMaster();
    if (m_nSlave >= 0) ::close(m_nSlave);
}

void PtyPair::write(const std::string& bytes) {
    std::size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (done < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        const ssize_t w = ::write(m_nMaster, bytes.data() + done, bytes.size() - done);
        if (w > 0)
            done += static_cast<std::size_t>(w);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string PtyPair::read(std::size_t n, int timeoutMs) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n && std::chrono::steady_clock::now() < deadline) {
        pollfd p{m_nMaster, POLLIN, 0};
        // Waits in slices of 10 ms, so the deadline is checked regularly even when nothing
        // arrives.
        if (::poll(&p, 1, 10) <= 0) continue;
        char buf[4096];
        // Capped at what is still wanted; surplus bytes stay in the terminal for the next read()
        // or drain().
        const ssize_t r = ::read(m_nMaster, buf, std::min(sizeof buf, n - out.size()));
        if (r > 0) out.append(buf, static_cast<std::size_t>(r));
    }
    return out;
}

std::string PtyPair::drain(int quietMs) {
    std::string out;
    for (;;) {
        pollfd p{m_nMaster, POLLIN, 0};
        // The quiet period restarts after each chunk: with quietMs 100, bytes arriving every 60 ms
        // keep the loop going.
        if (::poll(&p, 1, quietMs) <= 0) return out;
        char buf[4096];
        const ssize_t r = ::read(m_nMaster, buf, sizeof buf);
        if (r <= 0) return out;
        out.append(buf, static_cast<std::size_t>(r));
    }
}

void PtyPair::closeMaster() {
    if (m_nMaster >= 0) ::close(m_nMaster);
    // The -1 makes a second call harmless, as when the destructor follows an explicit close.
    m_nMaster = -1;
}

PtyPorts::PtyPorts(CountingClock& clock) : m_rClock(clock) {
    char pattern[] = "/tmp/dnc_ports_XXXXXX";
    m_sDir = mkdtemp(pattern);
    m_pPorts = std::make_unique<DNC_CTermiosPorts>(m_sDir + "/" + kDNC_PortSettingsFile);
}

PtyPorts::~PtyPorts() {
    std::error_code ignored;
    fs::remove_all(m_sDir, ignored);
}

void PtyPorts::map(const std::string& name, const std::string& device) {
    // Earlier names are kept in m_Map and written again; mapping a known name replaces its device.
    m_Map[name] = device;
    std::ofstream out(m_sDir + "/" + kDNC_PortSettingsFile);
    out << "# port name, device\n";
    for (const auto& [n, d] : m_Map)
        out << n << "  " << d << "\n";
}

bool waitFor(const std::function<bool()>& pred, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        // One last check, so a condition that came true during the final sleep still counts. The
        // predicate runs in the calling thread with no lock held, and at least once even for a
        // timeout of 0.
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TempDir::TempDir() {
    char pattern[] = "/tmp/dnc_test_XXXXXX";
    m_sPath = mkdtemp(pattern);
}

TempDir::~TempDir() {
    std::error_code ignored;
    fs::remove_all(m_sPath, ignored);
}

// A file that cannot be opened gives the empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the function returns.
    std::ofstream(path, std::ios::binary) << text;
}
