// The reference return on the whole real-time side of the simulated mill with its PLC program, operated at
// the panel as an operator does: with the mode selector at ZRN and the axis selector at X, a press of jog +
// starts the return (F16.0), the axis approaches in the + direction until the simulated dog closes (X0.2,
// which the PLC hands on as G25.0) and leaves it slowly, the return still running after the button was let
// go.
#include "MachineRun.h"

#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace {

using qvtest::MachineRun;

// The panel's second word X5: the mode selector (bit = mode), the axis selector (bits 12-14), jog + (bit 20).
constexpr int kSelectorWord = 1;
constexpr std::uint32_t kModeZrn = 1u << 3;
constexpr int kAxisSelectBit = 12;
constexpr std::uint32_t kJogPlus = 1u << 20;
constexpr int kRefRunWord = 16, kDogWord = 25;
// The simulated dog of X (data/SimHardware.txt), in counts, with the reach of the PLC's scan and the axis's
// lag on either side.
constexpr int kDogFrom = 60000, kDogTo = 69500, kReach = 8000;
constexpr auto kLook = std::chrono::milliseconds(5);

TEST(ManualEndToEnd, ReferenceReturnFindsTheSimulatedDogAndLeavesIt) {
    MachineRun run;
    MachineRun::Options o;
    o.root = qv::rtframe::installRoot();
    o.cycleStart = false;
    std::string message;
    ASSERT_TRUE(run.start(o, &message)) << message;
    const std::uint32_t sel = kModeZrn | 1u << kAxisSelectBit;
    run.panelWord(kSelectorWord, sel | kJogPlus);
    ASSERT_TRUE(qvtest::waitUntil([&] { return run.fSignal(kRefRunWord, 0); }, 4000, kLook));
    run.panelWord(kSelectorWord, sel); // let go: the return goes on
    ASSERT_TRUE(qvtest::waitUntil([&] { return run.gSignal(kDogWord, 0); }, 4000, kLook));
    const int nOn = run.axes().at(0);
    EXPECT_GT(nOn, kDogFrom - kReach);
    EXPECT_LT(nOn, kDogFrom + kReach);
    ASSERT_TRUE(qvtest::waitUntil([&] { return !run.gSignal(kDogWord, 0); }, 4000, kLook));
    const int nOff = run.axes().at(0);
    EXPECT_GT(nOff, kDogTo - kReach);
    EXPECT_LT(nOff, kDogTo + kReach);
    EXPECT_TRUE(run.fSignal(kRefRunWord, 0)) << "the grid search follows";
    EXPECT_TRUE(run.stop(&message)) << message;
}

} // namespace
