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
    o.missingBoardRuns = true; // board 0: the SERCOS card the hardware lacks, the loop's own simulation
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

// A contour under cutter compensation: with D1 = 10.0 read as a diameter the tool runs 5 to the left of
// the programmed path, so the last block, Y-50. after X50., ends at 55/-50 (its offset end); without the
// compensation at the programmed 50/-50. Straight moves only (the interpolator's record kinds).
TEST(ServoLoopEndToEnd, CompensatedContourEndsBesideTheProgrammedPoint) {
    struct TCase {
        const char* text;
        std::vector<int> want; // counts, 1000 a millimetre
    } cases[] = {
        {"G90 G17 G00 X0. Y0.\nG41 D1 G01 X50. F3000.\nY-50.\nM30\n", {55000, -50000, 0}},
        {"G90 G17 G00 X0. Y0.\nG01 X50. F3000.\nY-50.\nM30\n", {50000, -50000, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        qvtest::ScratchDir nc;
        qvtest::MachineRun run;
        std::string message;
        qvtest::MachineRun::Options o = nc.program("E2E", c.text);
        o.machineData = {{5879 + 1, 10.0}, {10840, 0.0}}; // D1, offsets are diameters
        ASSERT_TRUE(run.start(o, &message)) << message;
        constexpr int kBand = 20; // the in-position width
        const bool arrived = qvtest::waitUntil(
            [&] {
                const std::vector<int> now = run.axes();
                for (std::size_t k = 0; k < c.want.size(); ++k)
                    if (k >= now.size() || std::abs(now[k] - c.want[k]) > kBand) return false;
                return true;
            },
            12000, std::chrono::milliseconds(5));
        EXPECT_TRUE(arrived);
        EXPECT_TRUE(run.stop(&message)) << message;
        EXPECT_EQ(namedObjectsOfInstance(), 0);
    }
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

namespace {

// Arcs by centre and by radius, a full circle, a helix, a dwell and a skip move without a signal, each
// block ending in exact stop (G61) so that the axes stand at every block's end: the positions the run
// reads pass through every end point and stop at the program's end.
TEST(ServoLoopEndToEnd, ArcsDwellAndSkipReachEveryBlocksEndAndTheProgramsEnd) {
    qvtest::ScratchDir nc;
    qvtest::MachineRun run;
    std::string message;
    ASSERT_TRUE(run.start(nc.program("ARCS", "G90 G17 G61 G00 X0. Y0. Z0.\n"
                                             "G02 X10. Y0. I5. J0. F3000.\n" // half circle by centre
                                             "G03 X0. Y0. R5.\n"             // back by radius
                                             "G02 X0. Y0. I5. J0.\n"         // full circle
                                             "G03 X0. Y0. Z-2. I5. J0.\n"    // helix
                                             "G04 P200\n"
                                             "G31 X5. F1000.\n" // no skip signal: the whole move
                                             "G01 X2. Y1. F3000.\n"
                                             "M30\n"),
                          &message))
        << message;
    const std::vector<std::vector<int>> ends = {
        {10000, 0, 0}, {0, 0, 0}, {0, 0, -2000}, {5000, 0, -2000}, {2000, 1000, -2000}};
    constexpr int kBand = 20;
    std::vector<bool> reached(ends.size(), false);
    std::vector<int> last;
    const bool arrived = qvtest::waitUntil(
        [&] {
            last = run.axes();
            bool all = true;
            for (std::size_t e = 0; e < ends.size(); ++e) {
                bool at = last.size() >= 3;
                for (std::size_t k = 0; at && k < 3; ++k)
                    at = std::abs(last[k] - ends[e][k]) <= kBand;
                if (at) reached[e] = true;
                all = all && reached[e];
            }
            return all;
        },
        12000, std::chrono::milliseconds(5));
    EXPECT_TRUE(arrived) << "reached: " << reached[0] << reached[1] << reached[2] << reached[3] << reached[4];
    EXPECT_TRUE(run.stop(&message)) << message;
    EXPECT_EQ(namedObjectsOfInstance(), 0);
}

} // namespace
