// A real-time process that dies (SIGKILL, no stop request) under the real kernel manager: the kernel manager
// raises the system alarm that names it, switches the outputs off with the machine in emergency stop, and
// stops the others; the next start of the same instance runs cleanly.
#include "MachineRun.h"

#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>

namespace {

using qv::rtframe::Process;
using qvtest::MachineRun;

constexpr int kSystemAlarmWord = 800; // F800: bit 4 interpreter, 5 interpolator, 6 PLC, 7 position loop
constexpr int kEStopWord = 8;         // G8.0: emergency stop
constexpr int kOutputWords = 16;      // the Y words the default machine's ladder uses, and more
constexpr auto kLook = std::chrono::milliseconds(5);
constexpr int kLooks = 2000; // 10 s

bool outputsOff(const MachineRun& run) {
    for (int n = 0; n < kOutputWords; ++n)
        if (run.outputWord(n) != 0) return false;
    return true;
}

TEST(DeadProcess, EachKilledProcessStopsTheMachine) {
    struct Case {
        Process killed;
        int alarmBit;
    };
    const Case cases[] = {{Process::ProgInterpRt, 4},
                          {Process::MotionIpo, 5},
                          {Process::LadderRunner, 6},
                          {Process::ServoLoop, 7}};
    const Process all[] = {Process::ProgInterpRt, Process::ServoLoop, Process::MotionIpo,
                           Process::LadderRunner};
    for (const Case& c : cases) {
        const std::string name(qv::rtframe::traits(c.killed).name);
        SCOPED_TRACE(name);
        qvtest::ScratchDir nc;
        {
            MachineRun run;
            std::string message;
            ASSERT_TRUE(run.start(nc.program("LONG", "M03 S1000\nG90 G01 X80. F300\nM30\n"), &message))
                << message;
            ASSERT_TRUE(qvtest::waitUntil([&] { return run.cycleRunning(); }, kLooks, kLook));
            EXPECT_FALSE(run.fSignal(kSystemAlarmWord, c.alarmBit));
            ASSERT_TRUE(run.signal(c.killed, SIGKILL));
            EXPECT_TRUE(
                qvtest::waitUntil([&] { return run.fSignal(kSystemAlarmWord, c.alarmBit); }, kLooks, kLook));
            EXPECT_TRUE(qvtest::waitUntil([&] { return outputsOff(run) && run.gSignal(kEStopWord, 0); },
                                          kLooks, kLook));
            // Only the dead process's alarm is raised: the others ended in order, not by dying.
            for (const Case& o : cases)
                if (o.killed != c.killed) {
                    EXPECT_FALSE(run.fSignal(kSystemAlarmWord, o.alarmBit));
                }
            for (Process p : all)
                EXPECT_TRUE(
                    qvtest::waitUntil([&] { return run.ended(qv::rtframe::traits(p).name); }, kLooks, kLook))
                    << qv::rtframe::traits(p).name;
            run.stop(); // reports the processes the kernel manager stopped: their end is what was tested
        }
        EXPECT_EQ(qvtest::namedObjectsOfInstance(), 0);
        // The next start of the same instance is clean.
        MachineRun next;
        std::string message;
        ASSERT_TRUE(next.start(nc.program("NEXT", "G90 G01 X1. F600\nM30\n"), &message)) << message;
        EXPECT_TRUE(
            qvtest::waitUntil([&] { return !next.cycleRunning() && next.machineReady(); }, kLooks, kLook));
        EXPECT_FALSE(next.fSignal(kSystemAlarmWord, c.alarmBit));
        EXPECT_TRUE(next.stop(&message)) << message;
    }
}

} // namespace
