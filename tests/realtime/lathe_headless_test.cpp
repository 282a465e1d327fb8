// The lathe variant run by qv-headless (--machine lathe) on the simulated machine, its servo spindle on
// channel 3 of the motion board: a thread ends with Z exactly at its end while the spindle turns at its
// speed, and a rigid tapping cycle ends with Z at its start and the spindle back at the angle the
// tapping stored. The programs are the lathe's demonstration programs of the root's NC folder.
#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kCountsPerMm = 1000;    // X and Z: 1 um a count
constexpr int kCountsPerTurn = 10000; // the spindle's encoder pulses a turn
constexpr int kX = 0, kZ = 1, kS = 2; // the path's axes as qv-headless prints them: slots 0, 2, 9
constexpr int kBoundLooks = 1200;     // 120 s for a run, in looks of 100 ms
constexpr std::chrono::milliseconds kLook{100};

struct HeadlessRun {
    int exitCode = -1;
    std::string text;                   // what it printed
    std::vector<std::vector<int>> axes; // every "axes" line, then the "final" one
    bool spindleOn = false;
};

HeadlessRun headless(const char* program) {
    HeadlessRun r;
    char path[] = "/tmp/lathe_headless_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return r;
    const std::string tool = qv::rtframe::installRoot() + "tools/qv-headless";
    char* argv[] = {const_cast<char*>(tool.c_str()),
                    const_cast<char*>("--machine"),
                    const_cast<char*>("lathe"),
                    const_cast<char*>("--time-limit"),
                    const_cast<char*>("90"),
                    const_cast<char*>(program),
                    nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, STDOUT_FILENO);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    close(fd);
    int status = 0;
    bool ended = !spawned;
    for (int look = 0; spawned && !ended && look < kBoundLooks; ++look) {
        std::this_thread::sleep_for(kLook);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    if (spawned && ended && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    r.text = all.str();
    std::remove(path);
    std::istringstream lines(r.text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "axes" || head == "final") {
            std::vector<int> v;
            for (int n = 0; words >> n;)
                v.push_back(n);
            if (v.size() == 3) r.axes.push_back(v);
        }
        if (line == "spindle forward on") r.spindleOn = true;
    }
    return r;
}

// G33 Z-30. F1.5 at S500 (the thread code of the build's dialect): Z runs 1.5 mm a spindle turn and ends
// exactly at -30; the spindle turns forward meanwhile.
TEST(LatheHeadless, AThreadEndsExactlyAtItsEndWithTheSpindleTurning) {
    const HeadlessRun r = headless("LTHREAD");
    ASSERT_EQ(r.exitCode, 0) << r.text;
    ASSERT_GE(r.axes.size(), 4u) << r.text;
    EXPECT_TRUE(r.spindleOn) << r.text;
    EXPECT_EQ(r.axes.back()[kX], 20 * kCountsPerMm);
    EXPECT_EQ(r.axes.back()[kZ], -30 * kCountsPerMm) << r.text;
    // Between two looks wholly inside the thread, Z's travel against the spindle's turn is the lead.
    int looks = 0;
    for (std::size_t i = 1; i < r.axes.size(); ++i) {
        const std::vector<int>&a = r.axes[i - 1], &b = r.axes[i];
        if (a[kZ] > -2 * kCountsPerMm || b[kZ] < -28 * kCountsPerMm) continue;
        const double dTurns = static_cast<double>(b[kS] - a[kS]) / kCountsPerTurn;
        const double dMm = static_cast<double>(a[kZ] - b[kZ]) / kCountsPerMm;
        ASSERT_GT(dTurns, 0.5) << "the spindle turns forward";
        EXPECT_NEAR(dMm / dTurns, 1.5, 0.03);
        ++looks;
    }
    EXPECT_GE(looks, 3) << r.text;
}

// G84.2 X0. Z-10. R2. with lead 1.25 after M29 (the PLC switches the spindle into position control):
// Z goes to -10 and back, the spindle turns 12 / 1.25 turns in and as many back, and the cycle ends with Z
// at its start (10) and the spindle at the angle it stood at before the stroke.
TEST(LatheHeadless, ARigidTappingCycleEndsAtItsStartWithTheSpindleAtItsStoredAngle) {
    const HeadlessRun r = headless("LTAP");
    ASSERT_EQ(r.exitCode, 0) << r.text;
    ASSERT_GE(r.axes.size(), 4u) << r.text;
    const auto deepest = std::min_element(r.axes.begin(), r.axes.end(),
                                          [](const auto& a, const auto& b) { return a[kZ] < b[kZ]; });
    EXPECT_EQ((*deepest)[kZ], -10 * kCountsPerMm) << r.text;
    EXPECT_EQ(r.axes.back()[kZ], 10 * kCountsPerMm) << r.text;
    // The spindle where the stroke begins: the last look before Z passes below R.
    auto start = r.axes.begin();
    for (auto it = r.axes.begin(); it != deepest; ++it)
        if ((*it)[kZ] >= 2 * kCountsPerMm) start = it;
    const int nStored = (*start)[kS];
    EXPECT_NEAR(static_cast<double>((*deepest)[kS] - nStored) / kCountsPerTurn, 12.0 / 1.25, 0.2) << r.text;
    // Back at the stored angle, within two degrees of the simulated spindle drive's settling.
    constexpr int kSettle = kCountsPerTurn / 180;
    EXPECT_NEAR(r.axes.back()[kS], nStored, kSettle) << r.text;
}

} // namespace
