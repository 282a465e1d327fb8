// The simulated mill operated through its PLC program, as an operator at the shell's panel operates it:
// the harness sets the panel's input words, the PLC program turns them into the NC's signals, answers the
// M, S and T strobes and drives the outputs. Waits are bounded looks, never timing assertions.
#include "MachineRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using qvtest::MachineRun;
using qvtest::waitUntil;

// 1000 counts a millimetre; the band: the in-position width.
constexpr int kBand = 20;
constexpr int kArriveLooks = 12000;
constexpr std::chrono::milliseconds kLook{5};

bool near(const std::vector<int>& now, const std::vector<int>& want) {
    if (now.size() < want.size()) return false;
    for (std::size_t k = 0; k < want.size(); ++k)
        if (std::abs(now[k] - want[k]) > kBand) return false;
    return true;
}

// Waits until the axes stand still: the same positions at two looks 300 ms apart.
bool standsStill(const MachineRun& run, std::vector<int>* at) {
    return waitUntil(
        [&] {
            const std::vector<int> a = run.axes();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            *at = run.axes();
            return a == *at;
        },
        200, std::chrono::milliseconds(1));
}

// A feed move long enough to be interrupted: 20 mm at 600 mm/min, two seconds.
constexpr char kLongMove[] = "G90 G01 X20. F600.\nM30\n";

TEST(LadderRunnerEndToEnd, MCodesReachTheirOutputsAndAreFinished) {
    qvtest::ScratchDir nc;
    MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(
        nc.program("MCODES", "G90 G00 X0. Y0. Z0.\nM03 S1000\nM08\nG01 X5. Y2. F600.\nM05\nM09\nM30\n"),
        &message))
        << message;
    // Spindle forward (Y0.1) and coolant (Y0.3) are on while the axes move; M05 and M09 switch them off
    // again, and each was finished, or the program would not have gone on to its end point.
    bool spindle = false, coolant = false;
    const bool arrived = waitUntil(
        [&] {
            spindle = spindle || run.output(0, 1);
            coolant = coolant || run.output(0, 3);
            return near(run.axes(), {5000, 2000, 0}) && !run.output(0, 1) && !run.output(0, 3);
        },
        kArriveLooks, kLook);
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(spindle);
    EXPECT_TRUE(coolant);
    EXPECT_TRUE(run.stop(&message)) << message;
    EXPECT_EQ(qvtest::namedObjectsOfInstance(), 0);
}

// The spindle override switch scales the spindle speed output while the spindle turns, and an M05 in a
// moving block stops the spindle only where the block's motion ends (the NC's motion done, F37.1).
TEST(LadderRunnerEndToEnd, SpindleOverrideAndAnM05AtTheBlockEnd) {
    qvtest::ScratchDir nc;
    MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(nc.program("SPINDLE", "G90 G00 X0. Y0. Z0.\nM03 S1000\nG01 X20. F400. M05\nM30\n"),
                          &message))
        << message;
    const auto speedIs = [&](std::uint32_t s) {
        return waitUntil([&] { return run.outputWord(1) == s; }, kArriveLooks, kLook);
    };
    EXPECT_TRUE(speedIs(1000)) << "code 10: 100 %";
    run.panelWord(MachineRun::kSpindleOverrideWord, 0);
    EXPECT_TRUE(speedIs(500)) << "code 0: 50 %";
    run.panelWord(MachineRun::kSpindleOverrideWord, 15);
    EXPECT_TRUE(speedIs(1250)) << "code 15: 125 %";
    ASSERT_TRUE(waitUntil([&] { return run.axes()[0] > 2000; }, kArriveLooks, kLook));
    const std::vector<int> moving = run.axes();
    EXPECT_TRUE(run.output(0, 1)) << "the spindle turns while the M05 block moves";
    EXPECT_LT(moving[0], 19000);
    EXPECT_TRUE(waitUntil(
        [&] {
            return near(run.axes(), {20000, 0, 0}) && !run.output(0, 1);
        },
        kArriveLooks, kLook));
    EXPECT_EQ(run.outputWord(1), 0u);
    EXPECT_TRUE(run.stop(&message)) << message;
}

TEST(LadderRunnerEndToEnd, FeedHoldStopsTheAxesAndCycleStartResumes) {
    qvtest::ScratchDir nc;
    MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(nc.program("HOLD", kLongMove), &message)) << message;
    ASSERT_TRUE(waitUntil([&] { return run.axes()[0] > 2000; }, kArriveLooks, kLook));
    run.press(MachineRun::kFeedHold);
    std::vector<int> held;
    ASSERT_TRUE(standsStill(run, &held));
    EXPECT_LT(held[0], 19000) << "held short of the end point";
    EXPECT_TRUE(run.gSignal(9, 2)) << "the hold stays after the button's release";
    run.press(MachineRun::kCycleStart);
    EXPECT_TRUE(waitUntil([&] { return near(run.axes(), {20000, 0, 0}); }, kArriveLooks, kLook));
    EXPECT_TRUE(run.stop(&message)) << message;
}

TEST(LadderRunnerEndToEnd, ResetDuringMotionEndsTheProgramAndTheAxesStop) {
    qvtest::ScratchDir nc;
    MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(nc.program("RESET", kLongMove), &message)) << message;
    ASSERT_TRUE(waitUntil([&] { return run.axes()[0] > 2000; }, kArriveLooks, kLook));
    run.press(MachineRun::kReset);
    std::vector<int> at;
    ASSERT_TRUE(standsStill(run, &at));
    EXPECT_LT(at[0], 19000);
    // The program has ended: nothing moves on by itself.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(run.axes(), at);
    EXPECT_TRUE(run.machineReady()) << "a reset leaves the machine ready";
    EXPECT_TRUE(run.stop(&message)) << message;
}

TEST(LadderRunnerEndToEnd, EmergencyStopDropsTheReadyChainAndRaisesTheAlarm) {
    qvtest::ScratchDir nc;
    MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(nc.program("ESTOP", kLongMove), &message)) << message;
    ASSERT_TRUE(waitUntil([&] { return run.axes()[0] > 2000; }, kArriveLooks, kLook));
    run.panel(MachineRun::kEmergencyStop, true);
    // The machine alarm G900.0, the servo-off request G8.2 and the dropped servo ready F0.1.
    EXPECT_TRUE(waitUntil([&] { return run.gSignal(900, 0) && run.gSignal(8, 2) && !run.fSignal(0, 1); },
                          kArriveLooks, kLook));
    EXPECT_FALSE(run.output(0, 0)) << "the servo contactor opens";
    std::vector<int> at;
    ASSERT_TRUE(standsStill(run, &at));
    EXPECT_LT(at[0], 19000);
    // Released and reset: the machine is ready again, the alarm is gone.
    run.panel(MachineRun::kEmergencyStop, false);
    run.press(MachineRun::kReset);
    EXPECT_TRUE(waitUntil([&] { return run.machineReady() && !run.gSignal(900, 0); }, kArriveLooks, kLook));
    EXPECT_TRUE(run.stop(&message)) << message;
}

} // namespace
