// The real-time side as a whole, headless: the harness starts the kernel manager, loads the default
// machine data and PLC program, starts the feeder and the four processes through RTSSrun, opens the gate
// last and gives the cycle start at the panel; the simulated axes arrive at the program's end point. Waits
// are bounded looks, never timing assertions; nothing named is left behind.
#include "MachineRun.h"

#include "qv/rt/instance.h"
#include "qv/rtframe/process_frame.h"
#include "qv/sim/sim_bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using qvtest::namedObjectsOfInstance;

TEST(ServoLoopEndToEnd, TheWholeSideStartsTicksAndStopsLeavingNothingBehind) {
    qvtest::ScratchDir nc;
    qvtest::MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(nc.program("E2E", "G90 G00 X0.\nM30\n"), &message)) << message;
    ASSERT_EQ(run.pathAxes(), (std::vector<int>{0, 1, 2}));
    // The position loop runs on its timer once the gate is open: its alive counter moves.
    const int first = run.servoAlive();
    ASSERT_TRUE(qvtest::waitUntil([&] { return run.servoAlive() != first; })) << first;
    EXPECT_TRUE(run.stop(&message)) << message;
    EXPECT_EQ(namedObjectsOfInstance(), 0);
}

// Window files of this test's instance in the root's sim folder (run-time files never go there).
int simFiles() {
    const std::string mark = "." + qv::rt::instanceName() + ".";
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(qv::rtframe::installRoot() + "sim", ec))
        if (e.path().filename().string().find(mark) != std::string::npos) ++n;
    return n;
}

// A rapid move of all three axes: the interpreter's record, the interpolator's commands and the position
// loop's drives (board 0: no motion board found, its own simulation; else the simulated board of that type)
// bring every axis into the in-position band of the end point, with no alarm on the way (a following-error
// alarm would switch the servo off and leave the axes short of it).
void expectArrival(int board) {
    qvtest::ScratchDir nc;
    qvtest::MachineRun run;
    std::string message;
    qvtest::MachineRun::Options o = nc.program("E2E", "G90 G00 X10. Y5. Z-2.\nM30\n");
    o.board = board;
    ASSERT_TRUE(run.start(o, &message)) << message;
    // 1000 counts a millimetre (10000 counts a revolution, 10 mm a revolution); band: the in-position width.
    const std::vector<int> want = {10000, 5000, -2000};
    constexpr int kBand = 20;
    const bool arrived = qvtest::waitUntil(
        [&] {
            const std::vector<int> now = run.axes();
            for (std::size_t k = 0; k < want.size(); ++k)
                if (k >= now.size() || std::abs(now[k] - want[k]) > kBand) return false;
            return true;
        },
        12000, std::chrono::milliseconds(5));
    EXPECT_TRUE(arrived);
    EXPECT_TRUE(run.stop(&message)) << message;
    EXPECT_EQ(namedObjectsOfInstance(), 0);
    EXPECT_EQ(simFiles(), 0);
    // The windows lived in the instance's run-time folder, which the stop has removed.
    EXPECT_FALSE(fs::exists(qv::sim::runFolder()));
}

// Board type 0 is the SERCOS master card, which the simulated machine does not have.
TEST(ServoLoopEndToEnd, TheSimulatedAxesArriveAtTheProgramsEndPoint) {
    expectArrival(0);
}

// The same run on each motion board of the simulated hardware: the detection hands the board's addresses
// and interrupt to the processes, the position loop drives the board's DACs and reads its counters on the
// board's tick (the Lite board's on the software timer), the interpolator maps the hand-wheel window.
class ServoLoopEndToEndOnBoard : public ::testing::TestWithParam<int> {};

TEST_P(ServoLoopEndToEndOnBoard, TheSimulatedAxesArriveAtTheProgramsEndPoint) {
    expectArrival(GetParam());
}

std::string boardName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"", "Analog", "PortIo", "Lite"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Boards, ServoLoopEndToEndOnBoard, ::testing::Values(1, 2, 3), boardName);

} // namespace
