// qv-headless, the axes referenced at the panel first, on a program that returns them to the reference
// point (G28), stores an area (G22) and moves into it: the
// printed positions stop at the area's face, and the run fails naming bit 18 of the axis's alarm word
// (the area's alarm) and a line.
#include "MachineRun.h"

#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The area's face on X in counts (1000 per mm), and the alarm qv-headless names: F842 (X's alarm word)
// bit 18, the G22 area.
constexpr int kFaceX = 10000;
constexpr int kAreaAlarm = 84218;
// What the axis may lag behind the command that stopped at the face, at the program's feed.
constexpr int kLag = 300;
// Referenced at the panel, an axis stands on its reference point: within a count of 0.
constexpr int kOnReference = 1;
// The in-position width: no position beyond the face by more.
constexpr int kInPosition = 20;

// Reads a pipe to its end within a bound; the child is killed when the bound passes.
bool readAll(int fd, std::string* text, std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    char buf[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left.count()));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        text->append(buf, static_cast<std::size_t>(n));
    }
}

std::vector<int> numbers(const std::string& line, const char* head) {
    std::vector<int> v;
    std::istringstream in(line.substr(std::string(head).size()));
    for (int n = 0; in >> n;)
        v.push_back(n);
    return v;
}

TEST(HeadlessStrokeArea, AMoveIntoTheG22AreaStopsAtItsFaceWithTheAlarm) {
    qvtest::ScratchDir nc;
    // The box X [10, 50], Y [-50, 50], Z [-50, 10] holds the referenced Y and Z; X crosses it from below to
    // an end beyond it (an end inside it is refused before the block moves).
    const qvtest::MachineRun::Options o =
        nc.program("AREA", "G90 G28 X0. Y0. Z0.\nG22 X50. Y50. Z10. I10. J-50. K-50.\nG01 X70. F120\nM30\n");
    const std::string tool = qv::rtframe::installRoot() + "tools/qv-headless";
    const std::string file = o.ncFolder + o.program + ".nc";
    int out[2], err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&fa, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    posix_spawn_file_actions_addclose(&fa, err[0]);
    char* argv[] = {const_cast<char*>(tool.c_str()),   const_cast<char*>("--reference"),
                    const_cast<char*>("--time-limit"), const_cast<char*>("60"),
                    const_cast<char*>(file.c_str()),   nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    ::close(err[1]);
    ASSERT_EQ(spawned, 0);
    std::string stdoutText, stderrText;
    const bool read = readAll(out[0], &stdoutText, std::chrono::seconds(90));
    if (read) readAll(err[0], &stderrText, std::chrono::seconds(10));
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    if (!read) ::kill(pid, SIGKILL);
    const bool ended = qvtest::waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 10000,
                                         std::chrono::milliseconds(10));
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(read) << stdoutText;
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << stderrText;
    const std::string reason = "qv-headless: alarm " + std::to_string(kAreaAlarm);
    EXPECT_NE(stderrText.find(reason), std::string::npos) << stderrText;
    EXPECT_NE(stderrText.find(" at line 3"), std::string::npos) << "the block that ran into the area\n"
                                                                << stderrText;
    // The axes were referenced at the panel, so they count from their reference points (0.000): the face
    // lies at X 10 mm, and Y and Z stand at 0.
    std::istringstream lines(stdoutText);
    std::vector<int> final;
    int maxX = 0, nLines = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("axes ", 0) == 0) {
            const std::vector<int> v = numbers(line, "axes ");
            ASSERT_GE(v.size(), 3u) << line;
            maxX = std::max(maxX, v[0]);
            ++nLines;
        } else if (line.rfind("final ", 0) == 0) {
            final = numbers(line, "final ");
        }
    }
    ASSERT_GT(nLines, 0) << stdoutText;
    ASSERT_GE(final.size(), 3u) << stdoutText;
    EXPECT_LE(maxX, kFaceX + kInPosition) << stdoutText;
    EXPECT_NEAR(final[0], kFaceX, kLag) << stdoutText;
    EXPECT_LE(std::abs(final[1]), kOnReference) << stdoutText;
    EXPECT_LE(std::abs(final[2]), kOnReference) << stdoutText;
}

} // namespace
