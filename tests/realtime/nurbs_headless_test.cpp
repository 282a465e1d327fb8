// A NURBS curve run by qv-headless on the default mill: the root's NURBS program (two cubic curves, each
// ended by four equal knots) ends with the axes at the second curve's last point, X 0.2, in counts. A
// refused curve block would have left them at the start, X 0.
#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

constexpr int kCountsPerMm = 1000;
constexpr int kBoundLooks = 1200; // 120 s for a run, in looks of 100 ms
constexpr std::chrono::milliseconds kLook{100};

TEST(NurbsHeadless, TheCurveEndsAtItsLastPoint) {
    char path[] = "/tmp/nurbs_headless_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string tool = qv::rtframe::installRoot() + "tools/qv-headless";
    char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>("--time-limit"),
                    const_cast<char*>("90"), const_cast<char*>("NURBS"), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, STDOUT_FILENO);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&fa);
    close(fd);
    ASSERT_TRUE(spawned);
    int status = 0;
    bool ended = false;
    for (int look = 0; !ended && look < kBoundLooks; ++look) {
        std::this_thread::sleep_for(kLook);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    std::remove(path);
    const std::string text = all.str();
    ASSERT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;

    std::vector<int> last;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head != "final") continue;
        last.clear();
        for (int n = 0; words >> n;)
            last.push_back(n);
    }
    ASSERT_EQ(last.size(), 3u) << text;
    // The last record of the curve ends at X 0.2, Y 0, Z 0 (within a count).
    EXPECT_NEAR(last[0], 0.2 * kCountsPerMm, 1) << text;
    EXPECT_NEAR(last[1], 0, 1) << text;
    EXPECT_NEAR(last[2], 0, 1) << text;
}

} // namespace
