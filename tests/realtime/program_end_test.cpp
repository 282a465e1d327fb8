// The end of a program as the operator and the unattended run see it: M30 ends automatic operation (F8
// bits 2, 1, 0 fall, so the shell may close at once), a block whose generator is not built yet stops with
// an alarm naming its kind and line instead of standing without a word, and qv-headless stops the control
// in order on SIGTERM, leaving no named object of its instance.
#include "MachineRun.h"

#include "MapLayout.h"

#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using qvtest::MachineRun;

constexpr int kAutoWord = 8; // F8: bit 0 cycle start lamp, bit 1 feed hold lamp, bit 2 automatic operation

bool autoBits(const MachineRun& run) {
    return run.fSignal(kAutoWord, 0) || run.fSignal(kAutoWord, 1) || run.fSignal(kAutoWord, 2);
}

TEST(ProgramEnd, M30EndsAutomaticOperation) {
    qvtest::ScratchDir nc;
    MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(nc.program("END", "G90 G01 X1. F600\nM30\n"), &message)) << message;
    ASSERT_TRUE(qvtest::waitUntil([&] { return run.cycleRunning() && autoBits(run); }, 2000,
                                  std::chrono::milliseconds(5)));
    // The cycle ends at M30; automatic operation ends once the axes are in position.
    EXPECT_TRUE(qvtest::waitUntil([&] { return !run.cycleRunning() && !autoBits(run); }, 4000,
                                  std::chrono::milliseconds(5)));
    EXPECT_NEAR(run.axes().at(0), 1000, 20); // within the in-position width
    const std::vector<int> alarms = run.alarms();
    EXPECT_TRUE(alarms.empty()) << (alarms.empty() ? 0 : alarms.front());
    EXPECT_TRUE(run.stop(&message)) << message;
}

// An MDI program ends as a program does: once its last line has run automatic operation ends (F8 bits 2,
// 1, 0), the interpreter's cycle is over, and the selector's next mode is taken without a refusal (F950.5
// "the MDI program has not ended"). Last lines with and without motion, a blank line after the last.
TEST(ProgramEnd, AnMdiProgramEndsAndTheModeMayChange) {
    constexpr int kRefusalWord = 950, kMdiNotEndedBit = 5;
    constexpr int kMovedCounts = 900; // X1. is 1000 counts; the in-position width leaves a little
    const char* texts[] = {"G91 G01 X1. F600", "G91 G01 X0.5 F600\nG01 X0.5\n\n",
                           "G91 G01 X1. F600\nG04 X0.1\n", "G91 G01 X1. F600\n#100=1\n"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        qvtest::ScratchDir nc;
        MachineRun::Options o = nc.program("UNUSED", "M30\n");
        o.mdiText = text;
        MachineRun run;
        std::string message;
        ASSERT_TRUE(run.start(o, &message)) << message;
        ASSERT_EQ(run.activeMode(), MAP_Layout::kMdi);
        EXPECT_TRUE(qvtest::waitUntil(
            [&] { return !run.cycleRunning() && !autoBits(run) && run.axes().at(0) > kMovedCounts; }, 4000,
            std::chrono::milliseconds(5)));
        run.selectMode(MAP_Layout::kJog);
        EXPECT_TRUE(qvtest::waitUntil([&] { return run.activeMode() == MAP_Layout::kJog; }, 2000,
                                      std::chrono::milliseconds(5)));
        EXPECT_FALSE(run.fSignal(kRefusalWord, kMdiNotEndedBit));
        const std::vector<int> alarms = run.alarms();
        EXPECT_TRUE(alarms.empty()) << (alarms.empty() ? 0 : alarms.front());
        EXPECT_TRUE(run.stop(&message)) << message;
    }
}

// A thread block (kind 4) on the default mill, which has no spindle axis, is held: it raises its own alarm
// of word 904 and names the block's line; the program goes no further.
TEST(ProgramEnd, AHeldBlockKindRaisesItsAlarm) {
    struct Case {
        const char* program;
        int alarm;
    };
    const Case cases[] = {{"G90 G01 X1. F600\nG33 Z-2. F1.\nM30\n", 90404}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alarm);
        qvtest::ScratchDir nc;
        MachineRun run;
        std::string message;
        ASSERT_TRUE(run.start(nc.program("HELD", c.program), &message)) << message;
        std::vector<int> alarms;
        EXPECT_TRUE(qvtest::waitUntil([&] { return !(alarms = run.alarms()).empty(); }, 4000,
                                      std::chrono::milliseconds(5)));
        EXPECT_NE(std::find(alarms.begin(), alarms.end(), c.alarm), alarms.end());
        EXPECT_GT(run.alarmLine(), 0);
        EXPECT_TRUE(run.stop(&message)) << message;
    }
}

// qv-headless on SIGTERM mid-program: it stops the control in the shell's order and ends with 128 + 15;
// no process and no named object of the instance is left.
TEST(ProgramEnd, HeadlessStopsInOrderOnSigterm) {
    const std::string tool = qv::rtframe::installRoot() + "tools/qv-headless";
    char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>("DEMO"), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, tool.c_str(), &fa, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    // Once the control runs (its position loop's buffer exists), the signal comes.
    const bool running = qvtest::waitUntil([] { return qvtest::namedObjectsOfInstance() > 10; }, 2000,
                                           std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    kill(pid, SIGTERM);
    int status = 0;
    const bool ended = qvtest::waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 3000,
                                         std::chrono::milliseconds(10));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(running);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_EQ(qvtest::namedObjectsOfInstance(), 0);
}

} // namespace
