// The manual modes on the whole real-time side of the simulated mill with its PLC program, operated at the
// panel as an operator does: with the mode selector at ZRN, a press of jog + on each axis in turn returns
// X, Y and Z to their references on the simulated dogs (X0.2-X0.4, handed on as G25) and grid marks (F16
// while the return runs, F17 once the reference stands); then at JOG with manual rapid, jog + held on X
// (where they read 0.000); at MPG with the multiplier x10 the hand wheel turned by 400 pulses moves X by
// 4.000 mm and X stands once the wheel stands; then at JOG with manual rapid, jog + held on X stops at the
// stroke limit X 300 with bit 17 of the axis's alarm word, and jog - moves off and clears it.
#include "MachineRun.h"

#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using qvtest::MachineRun;

// The panel's second word X5: the mode selector (bit = mode), the axis selector (bits 12-14), jog + (bit
// 20), jog - (bit 21) and manual rapid (bit 22).
constexpr int kSelectorWord = 1;
constexpr std::uint32_t kModeZrn = 1u << 3, kModeJog = 1u << 4, kModeMpg = 1u << 5;
// The hand-wheel multiplier code (X5.17-X5.18, bits 23-24): code 1 is x10.
constexpr std::uint32_t kTimes10 = 1u << 23;
// The wheel (machine/mill3.txt): 1 um a pulse at x1, at most 3000 mm/min, so 20 pulses a look at x10
// stay below the limit.
constexpr int kWheelPulses = 400, kPulsesALook = 20, kCountsAPulseX10 = 10;
constexpr int kAxisSelectBit = 12;
constexpr std::uint32_t kJogPlus = 1u << 20, kJogMinus = 1u << 21, kManualRapid = 1u << 22;
constexpr int kRefRunWord = 16, kRefDoneWord = 17, kDogWord = 25, kAxisAlarmWord = 842, kStrokeBit = 17;
constexpr int kCountsPerMm = 1000;
// The simulated dogs (data/SimHardware.txt) in counts, with the reach of the PLC's scan and the axis's
// lag on either side.
constexpr int kDogFrom[3] = {60000, 40000, 20000}, kDogTo[3] = {69500, 49500, 29500};
constexpr int kReach = 15000;
// After the return the axis stands on its reference point (the grid mark, the shift being 0) and reads
// 0.000: within a count of it once it has settled.
constexpr int kOnReference = 1;
// Where jog + held stops the axis against its stroke limit: the limit cuts the command, the axis follows.
constexpr int kAtLimit = 1000;
constexpr auto kLook = std::chrono::milliseconds(5);

TEST(ManualEndToEnd, ReferenceReturnThenTheHandWheelThenJogToTheStrokeLimit) {
    MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(qvtest::standingOptions(), &message)) << message;
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        const std::uint32_t sel = kModeZrn | 1u << (kAxisSelectBit + a);
        run.panelWord(kSelectorWord, sel | kJogPlus);
        ASSERT_TRUE(qvtest::waitUntil([&] { return run.fSignal(kRefRunWord, a); }, 4000, kLook));
        run.panelWord(kSelectorWord, sel); // let go: the return goes on
        ASSERT_TRUE(qvtest::waitUntil([&] { return run.gSignal(kDogWord, a); }, 4000, kLook));
        const int nOn = run.axes().at(a);
        EXPECT_GT(nOn, kDogFrom[a] - kReach);
        EXPECT_LT(nOn, kDogFrom[a] + kReach);
        ASSERT_TRUE(qvtest::waitUntil([&] { return !run.gSignal(kDogWord, a); }, 4000, kLook));
        const int nOff = run.axes().at(a);
        EXPECT_GT(nOff, kDogTo[a] - kReach);
        EXPECT_LT(nOff, kDogTo[a] + kReach);
        ASSERT_TRUE(qvtest::waitUntil(
            [&] { return !run.fSignal(kRefRunWord, a) && run.fSignal(kRefDoneWord, a); }, 4000, kLook));
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the axis settles
        EXPECT_LE(std::abs(run.axes().at(a)), kOnReference);
    }
    EXPECT_TRUE(run.alarms().empty());
    // MPG, X at x10: the wheel turned a few pulses at a time, then left standing
    const std::uint32_t wheelX = kModeMpg | 1u << kAxisSelectBit | kTimes10;
    run.panelWord(kSelectorWord, wheelX);
    ASSERT_TRUE(qvtest::waitUntil([&] { return run.activeMode() == 5; }, 4000, kLook));
    const int nBefore = run.axes().at(0);
    for (int p = kPulsesALook; p <= kWheelPulses; p += kPulsesALook) {
        ASSERT_TRUE(run.handWheel(p));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int nTarget = nBefore + kWheelPulses * kCountsAPulseX10;
    EXPECT_TRUE(
        qvtest::waitUntil([&] { return std::abs(run.axes().at(0) - nTarget) <= kOnReference; }, 2000, kLook))
        << run.axes().at(0) - nBefore;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NEAR(run.axes().at(0), nTarget, kOnReference) << "the wheel stands, so does X";
    EXPECT_NEAR(run.axes().at(1), 0, kOnReference) << "Y is not selected";
    // JOG with manual rapid: X into its + stroke limit, then off it
    const std::uint32_t jogX = kModeJog | 1u << kAxisSelectBit | kManualRapid;
    run.panelWord(kSelectorWord, jogX | kJogPlus);
    ASSERT_TRUE(qvtest::waitUntil([&] { return run.fSignal(kAxisAlarmWord, kStrokeBit); }, 6000, kLook));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_NEAR(run.axes().at(0), 300 * kCountsPerMm, kAtLimit);
    EXPECT_TRUE(run.fSignal(kAxisAlarmWord, kStrokeBit)) << "jog + held against the limit";
    run.panelWord(kSelectorWord, jogX | kJogMinus);
    EXPECT_TRUE(qvtest::waitUntil([&] { return !run.fSignal(kAxisAlarmWord, kStrokeBit); }, 2000, kLook));
    run.panelWord(kSelectorWord, jogX);
    EXPECT_TRUE(run.stop(&message)) << message;
}

} // namespace
