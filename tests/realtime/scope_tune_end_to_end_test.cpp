// qv-headless on the default mill with a test process beside it playing the oscilloscope screen on the
// scope ring, and another run with the test playing the tuning client on a tuning ring it creates.
#include "IPO_CAutoTune.h"
#include "IPO_CScope.h"
#include "MachineRun.h"

#include "qv/rt/shared_block.h"
#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace Sc = IPO_Scope;
namespace Tu = IPO_Tune;

// The work positions of X and Y: system-map doubles 70268 + 83 + axis of path 0 (kind "SV").
constexpr int kSvWorkPosX = 83;
constexpr int kSvWorkPosY = 84;
constexpr int kCountsPerMm = 1000;
constexpr int kLagCounts = 300; // what an axis may lag behind its command at the programs' feeds

std::int32_t load(std::int32_t& n) {
    return std::atomic_ref<std::int32_t>(n).load(std::memory_order_acquire);
}
void store(std::int32_t& n, std::int32_t v) {
    std::atomic_ref<std::int32_t>(n).store(v, std::memory_order_release);
}

std::vector<int> numbers(const std::string& line, const char* head) {
    std::vector<int> v;
    std::istringstream in(line.substr(std::string(head).size()));
    for (int n = 0; in >> n;)
        v.push_back(n);
    return v;
}

// qv-headless as a child, its output read by a thread of its own; the child ends with the object.
struct Headless {
    explicit Headless(const std::string& file) {
        const std::string tool = qv::rtframe::installRoot() + "tools/qv-headless";
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<std::string> args = {tool, "--time-limit", "120"};
        if (!file.empty()) args.push_back(file);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        spawned = posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&fa);
        ::close(out[1]);
        reader = std::thread([this, fd = out[0]] {
            char buf[4096];
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(180);
            while (std::chrono::steady_clock::now() < until) {
                pollfd p{fd, POLLIN, 0};
                const int r = ::poll(&p, 1, 200);
                if (r < 0 && errno == EINTR) continue;
                if (r <= 0) continue;
                const ssize_t n = ::read(fd, buf, sizeof buf);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                std::lock_guard<std::mutex> lock(mutex);
                text.append(buf, static_cast<std::size_t>(n));
            }
            ::close(fd);
            done = true;
        });
    }
    ~Headless() {
        if (pid > 0 && !reaped) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (reader.joinable()) reader.join();
    }
    // Waits (bounded) for the run to end; its exit code, -1 when it did not end in time.
    int wait() {
        qvtest::waitUntil([&] { return !running(); }, 18000, std::chrono::milliseconds(10));
        if (!reaped) return -1;
        if (reader.joinable()) reader.join();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reaps the child once it has ended (its status kept).
    bool running() {
        if (!reaped && ::waitpid(pid, &status, WNOHANG) == pid) reaped = true;
        return !reaped;
    }
    // The X and Y counts of every "axes" line, and of the "final" line.
    void positions(std::vector<int>* xs, std::vector<int>* ys, std::vector<int>* final) {
        std::lock_guard<std::mutex> lock(mutex);
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("axes ", 0) == 0) {
                const std::vector<int> v = numbers(line, "axes ");
                if (v.size() < 2) continue;
                xs->push_back(v[0]);
                ys->push_back(v[1]);
            } else if (line.rfind("final ", 0) == 0) {
                *final = numbers(line, "final ");
            }
        }
    }
    pid_t pid = -1;
    bool spawned = false;
    bool reaped = false;
    int status = 0;
    std::thread reader;
    std::mutex mutex;
    std::string text;
    std::atomic<bool> done{false};
};

// Opens a block of the instance within a bound (the kernel manager creates the scope ring).
std::optional<qv::rt::SharedBlock> openWithin(std::string_view name, std::size_t bytes, Headless& run) {
    std::optional<qv::rt::SharedBlock> b;
    qvtest::waitUntil(
        [&] {
            b = qv::rt::SharedBlock::open(name);
            return (b && b->size() >= bytes) || !run.running();
        },
        6000, std::chrono::milliseconds(10));
    if (b && b->size() < bytes) b.reset();
    return b;
}

TEST(ScopeTuneEndToEnd, TheScopeRingFollowsTheDemoProgramsPositions) {
    Headless run("");
    ASSERT_TRUE(run.spawned);
    std::optional<qv::rt::SharedBlock> block =
        openWithin(qv::rtframe::kScopeRingBlock.name, sizeof(IPO_TScopeRing), run);
    ASSERT_TRUE(block) << "no scope ring";
    auto* ring = block->as<IPO_TScopeRing>();
    IPO_TScopeHeader& h = ring->tHead;
    // The screen's start: the channels, both indices 0, then the run word, which the sampler must have
    // seen clear first; shown before the interpolator runs, the screen starts again until records come
    // (the channels too: on a busy host the block's creator may still be setting up its header).
    const bool bStarted = qvtest::waitUntil(
        [&] {
            store(h.nRun, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            h.naKind[0] = h.naKind[1] = Sc::kSysVar;
            h.naAddress[0] = kSvWorkPosX;
            h.naAddress[1] = kSvWorkPosY;
            store(h.nReadIdx, 0);
            store(h.nWriteIdx, 0);
            store(h.nRun, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return load(h.nWriteIdx) != 0 || !run.running();
        },
        300, std::chrono::milliseconds(1));
    ASSERT_TRUE(bStarted && run.running()) << run.text;
    int nRecords = 0, nGaps = 0, nPrev = -1;
    double dMaxX = -1e9, dLastX = 0.0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    while (run.running() && std::chrono::steady_clock::now() < until) {
        const std::int32_t w = load(h.nWriteIdx);
        for (std::int32_t r = load(h.nReadIdx); r != w; r = (r + 1) % Sc::kRecords) {
            const IPO_TScopeRecord& rec = ring->taRec[r];
            if (nPrev >= 0 && rec.nSample != nPrev + 1) ++nGaps;
            nPrev = rec.nSample;
            dMaxX = std::max(dMaxX, rec.daValue[0]);
            dLastX = rec.daValue[0];
            ++nRecords;
            store(h.nReadIdx, (r + 1) % Sc::kRecords);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    store(h.nRun, 0);
    EXPECT_EQ(run.wait(), 0) << run.text;
    EXPECT_GT(nRecords, 1000);
    EXPECT_EQ(nGaps, 0) << "the sample numbers count up by one a period";
    std::vector<int> xs, ys, final;
    run.positions(&xs, &ys, &final);
    ASSERT_FALSE(xs.empty()) << run.text;
    const int nMaxPrinted = *std::max_element(xs.begin(), xs.end());
    EXPECT_NEAR(dMaxX, 50.0, 1e-6) << "X's channel rises to 50.000";
    EXPECT_NEAR(nMaxPrinted, 50 * kCountsPerMm, kLagCounts) << "as the printed positions do";
    EXPECT_NEAR(dLastX, 0.0, 1e-6) << "and returns to 0.000";
    ASSERT_GE(final.size(), 2u) << run.text;
    EXPECT_NEAR(final[0], 0, kLagCounts);
}

TEST(ScopeTuneEndToEnd, TheTuningClientsCircleLeavesAndReturnsToTheStart) {
    qvtest::ScratchDir nc;
    // The machine stands in a dwell while the client runs its test.
    const qvtest::MachineRun::Options o = nc.program("TUNE", "G04 X25.\nM30\n");
    qv::rt::SharedBlock::remove(Tu::kBlockName);
    std::optional<qv::rt::SharedBlock> block =
        qv::rt::SharedBlock::create(Tu::kBlockName, sizeof(IPO_TTuneRing));
    ASSERT_TRUE(block);
    auto* ring = block->as<IPO_TTuneRing>();
    ring->dRadius = 10.0;
    ring->dFeed = 600.0;
    Headless run(o.ncFolder + o.program + ".nc");
    ASSERT_TRUE(run.spawned);
    // Ask once the machine runs its program (the start-up's reset has armed the module again).
    std::this_thread::sleep_for(std::chrono::seconds(8));
    ASSERT_TRUE(run.running()) << run.text;
    store(ring->nCommand, Tu::kCmdCircle);
    constexpr int kTurnRecords = 786;
    int nBefore = 0, nAfter = 0;
    bool bDone = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Read on after the flag until a record after the turn has come: the interpolator sets the flag in
    // the period that writes the first such record, and a read of the write index between the two sees
    // the flag without it.
    while ((!bDone || nBefore + nAfter <= kTurnRecords) && run.running() &&
           std::chrono::steady_clock::now() < until) {
        // The write index first, then the done flag: while the flag is still clear, every record up to
        // that index belongs to the turn.
        const std::int32_t w = load(ring->nWriteIdx);
        bDone = load(ring->nDone) != 0;
        const int n = (w - load(ring->nReadIdx) + Tu::kRecords) % Tu::kRecords;
        store(ring->nReadIdx, w);
        if (bDone)
            nAfter += n;
        else
            nBefore += n;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    store(ring->nCommand, Tu::kCmdArm);
    EXPECT_TRUE(bDone) << "the turn ended";
    EXPECT_LE(nBefore, kTurnRecords);
    EXPECT_GT(nBefore + nAfter, kTurnRecords) << "786 records of the turn, then the ones after it";
    EXPECT_EQ(run.wait(), 0) << run.text;
    std::vector<int> xs, ys, final;
    run.positions(&xs, &ys, &final);
    ASSERT_FALSE(xs.empty()) << run.text;
    const int x0 = xs.front(), y0 = ys.front();
    EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()) - x0, 20 * kCountsPerMm, kLagCounts)
        << "the centre lies 10 mm in +X";
    EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()) - y0, 10 * kCountsPerMm, kLagCounts);
    ASSERT_GE(final.size(), 2u) << run.text;
    EXPECT_NEAR(final[0], x0, 20);
    EXPECT_NEAR(final[1], y0, 20);
    block.reset();
    qv::rt::SharedBlock::remove(Tu::kBlockName);
}

} // namespace
