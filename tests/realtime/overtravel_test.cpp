// An axis without its reference has its stored stroke limits off: the simulated machine's over-travel
// switch just beyond the travel stops it, the PLC program names the switch with its machine alarm, and the
// NC's reference signal (F17, shown beside the axis on the position screens) says the axis has none.
// Z jogged up at manual rapid from where it stands at power-on (its travel ends at 0 once referenced, the
// reference point 30 mm above the power-on position, the switch 5 mm above that), then an MDI move of X
// into its + switch, whose run an unattended verdict ends with the alarm.
#include "MachineRun.h"

#include "MapLayout.h"

#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using qvtest::MachineRun;

// The panel's second word X5: the mode selector (bit = mode), the axis selector (bits 12-14), jog + (bit
// 20), jog - (bit 21) and manual rapid (bit 22).
constexpr int kSelectorWord = 1;
constexpr std::uint32_t kModeJog = 1u << 4;
constexpr int kAxisSelectBit = 12;
constexpr std::uint32_t kJogPlus = 1u << 20, kJogMinus = 1u << 21, kManualRapid = 1u << 22;
constexpr int kRefDoneWord = 17, kLimitPlusWord = 32;
// The switches of data/SimHardware.txt in counts of the board (the power-on position is 0): + Z at 35 mm,
// + X at 375 mm; the axis stops a little beyond, by what it lagged its command when the switch opened.
constexpr int kSwitchZ = 35000, kSwitchX = 375000, kBeyond = 5000;
// The PLC's machine alarms of the switches: G900.3 + Z, G900.1 + X.
constexpr int kAlarmPlusZ = 90003, kAlarmPlusX = 90001;
constexpr auto kLook = std::chrono::milliseconds(10);
constexpr int kZ = 2, kX = 0;

bool has(const std::vector<int>& v, int code) {
    return std::find(v.begin(), v.end(), code) != v.end();
}

TEST(Overtravel, AnUnreferencedAxisStopsAtTheSwitchWithTheAlarm) {
    MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(qvtest::standingOptions(), &message)) << message;
    for (int a = 0; a < 3; ++a)
        EXPECT_FALSE(run.fSignal(kRefDoneWord, a)) << "no axis has its reference at power-on: " << a;
    const std::uint32_t jogZ = kModeJog | 1u << (kAxisSelectBit + kZ) | kManualRapid;
    run.panelWord(kSelectorWord, jogZ | kJogPlus);
    // 10 % of the rapid rate, 1000 mm/min, until the switch stops the axis: 2 s, a bound of 30.
    std::vector<int> alarms;
    EXPECT_TRUE(qvtest::waitUntil([&] { return has(alarms = run.alarms(), kAlarmPlusZ); }, 3000, kLook));
    EXPECT_TRUE(run.gSignal(kLimitPlusWord, kZ)) << "the NC's + limit input of Z";
    // Held on, jog + moves Z no further.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int stopped = run.axes().at(kZ);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(run.axes().at(kZ), stopped);
    EXPECT_GE(stopped, kSwitchZ);
    EXPECT_LE(stopped, kSwitchZ + kBeyond);
    EXPECT_NE(run.alarmText({kAlarmPlusZ}).find("Over-travel + Z"), std::string::npos)
        << run.alarmText({kAlarmPlusZ});
    // Jog - takes it off the switch, and the alarm goes with it.
    run.panelWord(kSelectorWord, jogZ | kJogMinus);
    EXPECT_TRUE(qvtest::waitUntil([&] { return !has(run.alarms(), kAlarmPlusZ); }, 3000, kLook));
    run.panelWord(kSelectorWord, jogZ);
    EXPECT_TRUE(run.stop(&message)) << message;
}

TEST(Overtravel, AnMdiMoveBeyondTheTravelEndsAtTheSwitchWithTheAlarm) {
    qvtest::ScratchDir nc;
    MachineRun::Options o = nc.program("UNUSED", "M30\n");
    o.mdiText = "G91 G01 X500. F3000";
    MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(o, &message)) << message;
    // 50 mm/s: the switch at 375 mm is reached within 8 s, a bound of 60; the verdict names it.
    MAP_CRunWatch::EVerdict v = MAP_CRunWatch::EVerdict::kRunning;
    EXPECT_TRUE(qvtest::waitUntil([&] { return (v = run.look()) != MAP_CRunWatch::EVerdict::kRunning; }, 6000,
                                  kLook));
    EXPECT_EQ(v, MAP_CRunWatch::EVerdict::kAlarm) << run.reason();
    EXPECT_NE(run.reason().find(std::to_string(kAlarmPlusX) + " \"Over-travel + X"), std::string::npos)
        << run.reason();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int x = run.axes().at(kX);
    EXPECT_GE(x, kSwitchX);
    EXPECT_LE(x, kSwitchX + kBeyond);
    EXPECT_TRUE(run.stop(&message)) << message;
}

} // namespace
