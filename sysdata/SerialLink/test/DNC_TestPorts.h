// Ports for the tests: a fake line whose faults the test injects, pseudo-terminal pairs whose master is
// the far end, and a clock that counts the engine's sleeps instead of sleeping them.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DNC_Port.h"

// Counts sleeps by length; each one only yields briefly, so the other threads go on.
class CountingClock {
public:
    void sleep(unsigned ms);
    unsigned long count(unsigned ms) const;
    unsigned long total() const { return m_ulTotal.load(); }
    // Called at every sleep (in the sleeping thread), before it returns; nullptr for none.
    void setOnSleep(std::function<void(unsigned ms)> hook);
    // The monotonic time the engine sees: the real one plus what the test has moved it on.
    std::uint64_t nowMs() const;
    void advance(std::uint64_t ms) { m_ulAhead.fetch_add(ms); }

private:
    mutable std::mutex m_Lock;
    std::shared_ptr<std::function<void(unsigned)>> m_pHook;
    std::map<unsigned, unsigned long> m_Counts;
    std::atomic<unsigned long> m_ulTotal{0};
    std::atomic<std::uint64_t> m_ulAhead{0};
};

// The far side of a fake port, as the test sees it.
struct FakeLine {
    std::mutex lock;
    std::deque<char> rx;      // bytes that have arrived, waiting to be read
    std::uint32_t errors = 0; // line errors to report (DNC_TLineError bits)
    bool held = false;        // output held by XOFF
    bool stuck = false;       // the transmit queue does not move (held whatever comes)
    bool outputFlow = true;   // the port's XON/XOFF output handling
    bool failWrites = false;  // every write fails
    bool refuseSetup = false; // the settings are refused
    std::deque<char> tx;      // bytes queued, not yet sent
    std::string sent;         // bytes that left the port, in order
    std::vector<DNC_TLineSettings> setups;
    int reads = 0; // read calls that asked the device for bytes
    int dtr = -1;
    bool open = false;

    void arrive(const std::string& bytes);
    std::string takeSent();
};

class FakePorts : public DNC_IPortSystem {
public:
    explicit FakePorts(CountingClock& clock) : m_rClock(clock) {}
    // The line of a port name; the port exists once the test asked for its line.
    std::shared_ptr<FakeLine> line(const std::string& name);
    std::unique_ptr<DNC_IPort> open(const std::string& name) override;
    void sleepMs(unsigned ms) override { m_rClock.sleep(ms); }
    std::uint64_t nowMs() override { return m_rClock.nowMs(); }

private:
    CountingClock& m_rClock;
    std::mutex m_Lock;
    std::map<std::string, std::shared_ptr<FakeLine>> m_Lines;
};

// A pseudo-terminal pair: the port layer opens the slave by the setting's path, the test is the far end
// on the master. The test keeps a slave descriptor of its own to read the line settings back.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& slavePath() const { return m_sSlave; }
    int slaveFd() const { return m_nSlave; }
    // Writes to the far end's input; reads what the port sent, waiting at most timeoutMs for n bytes.
    void write(const std::string& bytes);
    std::string read(std::size_t n, int timeoutMs = 5000);
    // Everything that arrives within quietMs of silence.
    std::string drain(int quietMs = 100);
    // Closes the far end: the port then sees its peer lost.
    void closeMaster();

private:
    int m_nMaster = -1;
    int m_nSlave = -1;
    std::string m_sSlave;
};

// Termios ports over a setting in a folder of the test's own, with the counting clock.
class PtyPorts : public DNC_IPortSystem {
public:
    explicit PtyPorts(CountingClock& clock);
    ~PtyPorts() override;
    // Maps the name to a device path in the setting (each call rewrites the whole setting).
    void map(const std::string& name, const std::string& device);
    std::unique_ptr<DNC_IPort> open(const std::string& name) override { return m_pPorts->open(name); }
    void sleepMs(unsigned ms) override { m_rClock.sleep(ms); }
    std::uint64_t nowMs() override { return m_rClock.nowMs(); }
    const std::string& folder() const { return m_sDir; }

private:
    CountingClock& m_rClock;
    std::string m_sDir;
    std::map<std::string, std::string> m_Map;
    std::unique_ptr<DNC_CTermiosPorts> m_pPorts;
};

// Waits until pred holds, at most timeoutMs; the result of pred at the end.
bool waitFor(const std::function<bool()>& pred, int timeoutMs = 10000);

// A temporary folder removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_sPath; }
    std::string file(const std::string& name) const { return m_sPath + "/" + name; }

private:
    std::string m_sPath;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
