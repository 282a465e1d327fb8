// qv-motion-trace as a machine builder starts it: at the same time as the control, on the SERCOS variant
// (whose ring takes some seconds through its phases before the first tick), it traces the run and judges
// its end points; beside a control whose axes never move it fails with the reason.
#include "MachineRun.h"

#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

constexpr std::chrono::seconds kBound{150};

struct Trace {
    pid_t pid = -1;
    std::string err; // the file its standard error goes to
};

Trace startTrace(const qvtest::ScratchDir& dir, const std::vector<std::string>& args) {
    Trace t;
    t.err = dir.path + "trace.err";
    const std::string tool = qv::rtframe::installRoot() + "tools/qv-motion-trace";
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, t.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&t.pid, tool.c_str(), &fa, nullptr, argv.data(), environ) != 0) t.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return t;
}

// Its exit code once it ended within the bound (-1: killed).
int endOf(Trace& t) {
    int status = 0;
    const bool ended =
        qvtest::waitUntil([&] { return waitpid(t.pid, &status, WNOHANG) == t.pid; },
                          static_cast<int>(kBound.count() * 10), std::chrono::milliseconds(100));
    if (!ended) {
        kill(t.pid, SIGKILL);
        waitpid(t.pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

TEST(MotionTraceTool, StartedWithTheSercosVariantItTracesTheRun) {
    qvtest::ScratchDir dir;
    const std::string program = dir.path + "S34.nc";
    std::ofstream(program) << "G90 G01 X3. Y4. F600\nG01 X0. Y0.\nM30\n";
    Trace trace = startTrace(dir, {"--axes", "0,1,2", "--csv", dir.path + "run.csv"});
    ASSERT_GT(trace.pid, 0);
    const qvtest::HeadlessResult run = qvtest::runHeadless({"--machine", "sercos", program}, kBound);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(endOf(trace), 0) << text(trace.err);
    const std::string summary = text(trace.err);
    int rows = 0;
    ASSERT_EQ(std::sscanf(summary.c_str(), "rows %d", &rows), 1) << summary;
    EXPECT_GT(rows, 100) << summary;
    // X turns at 3 mm and stops at 0: two programmed end points, whatever the host did around them.
    int ends = -1;
    const std::size_t x = summary.find("axis 0: end points ");
    ASSERT_NE(x, std::string::npos) << summary;
    ASSERT_EQ(std::sscanf(summary.c_str() + x, "axis 0: end points %d", &ends), 1);
    EXPECT_EQ(ends, 2) << summary;
    // The CSV names the block of every row.
    std::istringstream csv(text(dir.path + "run.csv"));
    std::string head;
    std::getline(csv, head);
    EXPECT_NE(head.find(",line,"), std::string::npos) << head;
}

TEST(MotionTraceTool, ATraceWithoutMotionFailsWithTheReason) {
    qvtest::ScratchDir dir;
    qvtest::MachineRun run;
    qvtest::MachineRun::Options o = dir.program("IDLE", "M30\n");
    o.cycleStart = false;
    std::string message;
    ASSERT_TRUE(run.start(o, &message)) << message;
    Trace trace = startTrace(dir, {"--seconds", "3"});
    ASSERT_GT(trace.pid, 0);
    EXPECT_EQ(endOf(trace), 1);
    EXPECT_NE(text(trace.err).find("qv-motion-trace: no traced axis moved in the "), std::string::npos)
        << text(trace.err);
    EXPECT_TRUE(run.stop(&message)) << message;
}

} // namespace
