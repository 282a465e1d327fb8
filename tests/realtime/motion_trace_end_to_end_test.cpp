// The whole control headless on the simulated mill, traced tick by tick as a machine builder commissions
// it (tools/motion-trace): every period's command is taken exactly once (no zero or double step inside a
// move). The same test runs a second time with QV_REALTIME=0 (normal scheduling), where the order of the
// cycles comes from the chain of the period's semaphores alone.
#include "MachineRun.h"
#include "MotionTrace.h"

#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

struct Traced {
    qvtrace::Summary summary;
    std::vector<qvtrace::Row> rows;
};

// Runs the program, traces it from the cycle start until the axes have stood for a second after moving
// (bounded), stops the control and summarises.
Traced runTraced(const std::string& name, const std::string& text,
                 const std::function<void(qvtest::MachineRun&)>& during = {},
                 const std::vector<std::pair<int, double>>& machineData = {}) {
    Traced t;
    qvtest::ScratchDir nc;
    qvtest::MachineRun run;
    std::string message;
    qvtest::MachineRun::Options o = nc.program(name, text);
    o.cycleStart = false;
    o.machineData = machineData;
    EXPECT_TRUE(run.start(o, &message)) << message;
    if (!message.empty()) return t;
    qvtrace::Tracer tracer;
    EXPECT_TRUE(tracer.attach(run.pathAxes(), &message)) << message;
    std::atomic<bool> done{false};
    std::thread sampler([&] { t.rows = tracer.record([&] { return !done.load(); }); });
    // An operator presses again when the cycle does not start: on a loaded host without real-time
    // scheduling a press can fall between two scans of the PLC.
    for (int press = 0; press < 3; ++press) {
        run.press(qvtest::MachineRun::kCycleStart);
        if (qvtest::waitUntil([&] { return run.cycleRunning(); }, 100, std::chrono::milliseconds(50))) break;
    }
    std::vector<int> last = run.axes();
    bool moved = false;
    int still = 0;
    // 50 ms looks: at most two minutes (20 s without any motion), ended by a second of standstill after the
    // axes moved.
    for (int look = 0; look < 2400 && still < 20 && (moved || look < 400); ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (during) during(run);
        const std::vector<int> now = run.axes();
        moved = moved || now != last;
        still = moved && now == last ? still + 1 : 0;
        last = now;
    }
    done.store(true);
    sampler.join();
    EXPECT_TRUE(moved);
    EXPECT_TRUE(run.stop(&message)) << message;
    t.summary = qvtrace::summarize(t.rows, tracer);
    EXPECT_TRUE(qvtrace::keepTrace(name, t.rows, tracer.axes())) << "the trace of " << name << " is not kept";
    qvtrace::writeSummary(stdout, t.summary);
    return t;
}

// What a commissioned machine holds, per traced run: every period's command taken once (no step fault in
// a steady move), no axis past an end point by more than a count, the command's acceleration within what
// the machine data's filters give (rapids: speed / 128 ms; cutting: 2 x feed / 64 ms of the triangular
// filter, of the change of an axis's speed; 15 % for the five-tick window), and optionally a bound on the
// following error at steady speed.
struct Limits {
    double accMmS2;
    double steadyFerrCounts = 0; // 0: not checked
    bool steadyMove = true;      // the program has a steady move, whose steps are checked
};

void expectCommissioned(const Traced& t, const Limits& l) {
    ASSERT_FALSE(t.summary.axes.empty());
    int steady = 0;
    for (const qvtrace::AxisSummary& a : t.summary.axes) {
        SCOPED_TRACE("axis " + std::to_string(a.axis));
        EXPECT_EQ(a.stepFaults, 0);
        EXPECT_LE(a.overshootCounts, 1.0) << "at " << a.overshootAt;
        EXPECT_LE(a.maxAccMmS2, l.accMmS2);
        if (l.steadyFerrCounts > 0 && a.movingTicks > 0) {
            EXPECT_LE(a.maxSteadyFerrCounts, l.steadyFerrCounts);
        }
        steady += a.steadyTicks;
    }
    // A host that disturbed the run (normal scheduling on a loaded machine) may leave no steady stretch
    // to judge: the figures above then speak for what it left.
    if (l.steadyMove && t.summary.hostRows == 0) {
        EXPECT_GT(steady, 0);
    }
}

// The program's end point of X and Y reached to the count: the interpolator's command and the drive's.
void expectEndsOn(const Traced& t, double dX, double dY) {
    ASSERT_FALSE(t.rows.empty());
    ASSERT_GE(t.summary.axes.size(), 2u);
    const double want[2] = {dX, dY};
    for (int a = 0; a < 2; ++a) {
        const double cpm = t.summary.axes[a].countsPerMm;
        EXPECT_NEAR(t.rows.back().ax[a].ipoCmd, want[a] * cpm, 1e-6) << "axis " << a;
        EXPECT_EQ(t.rows.back().ax[a].cmd, static_cast<std::int32_t>(std::lround(want[a] * cpm)))
            << "axis " << a;
    }
}

constexpr double kMargin = 1.15;
constexpr double kRapidAcc = 10000.0 / 60 / 0.128 * kMargin;
double cutAcc(double feed) {
    return 2 * feed / 60 / 0.064 * kMargin;
}

// The following error at a steady F1000 (the bound of the machine data's tuning: 0.2 mm on X and Y). X
// turns back at the second block: its speed changes by twice the feed.
TEST(MotionTrace, FeedMoveAtF1000) {
    expectCommissioned(runTraced("F1000", "G90 G01 X30. F1000\nG01 X0 Y10.\nM30\n"), {cutAcc(2 * 1000), 200});
}

TEST(MotionTrace, FeedMoveAtF1200) {
    expectCommissioned(runTraced("F1200", "G90 G01 X30. F1200\nG01 X0 Y10.\nM30\n"), {cutAcc(2 * 1200)});
}

TEST(MotionTrace, RapidsOnThreeAxes) {
    expectCommissioned(runTraced("RAPID", "G90 G00 X40. Y-25. Z-30.\nG00 X0 Y0 Z0\nM30\n"), {kRapidAcc});
}

// The end of a rapid and the cut below it: Z must not dip below the next cut's start.
TEST(MotionTrace, RapidThenSlowCut) {
    expectCommissioned(runTraced("DIP", "G90 G00 X12.345 Y-6.789 Z-20.001\nG01 Z-20.5 F100\nM30\n"),
                       {kRapidAcc});
}

TEST(MotionTrace, SquareOfHalfMillimetreSegmentsAtF600) {
    std::string program = "G90 G01 X0 Y0 F600\nG91\n";
    for (const char* move : {"X0.5", "Y0.5", "X-0.5", "Y-0.5"})
        for (int i = 0; i < 6; ++i)
            program += std::string(move) + "\n";
    program += "G90\nM30\n";
    // The segments are too short for a steady speed: the steps are not judged, the end points are.
    expectCommissioned(runTraced("SQUARE", program), {cutAcc(600), 0, false});
}

TEST(MotionTrace, FeedOverrideChangeMidMove) {
    int looks = 0;
    // A second into the move the feed override switch goes down to 70 %, a second later back to 100 %.
    expectCommissioned(runTraced("OVR", "G90 G01 X40. F1500\nM30\n",
                                 [&](qvtest::MachineRun& run) {
                                     ++looks;
                                     if (looks == 20) run.feedOverride(7);
                                     if (looks == 40) run.feedOverride(0);
                                 }),
                       {cutAcc(1500)});
}

// The look-ahead feed control on (S[12873] 1, 100 ms to 1000 mm/min, a corner speed step of 300 mm/min):
// 200 short collinear blocks, two arcs that continue them and a corner run as one path; every period's
// command is taken once, no axis passes an end point, and the program's end point is reached to the count.
TEST(MotionTrace, LookAheadRunsShortBlocksAndArcsAsOnePath) {
    std::string program = "G90 G01 X0 Y0 F1200\nG91\n";
    for (int i = 0; i < 200; ++i)
        program += "X0.1\n";
    program += "G03 X5. Y5. R5.\nG02 X5. Y5. R5.\nG01 Y-10.\nG90\nM30\n";
    const Traced t = runTraced("LOOKAHEAD", program, {}, {{12873, 1}, {12876, 100}, {12885, 300}});
    expectCommissioned(t, {cutAcc(2 * 1200), 0, false});
    expectEndsOn(t, 30.0, 0.0);
}

// The point and the segment look-ahead (S[12948] 0 and 1) between G10.3 and G11.3: the 200 short collinear
// blocks run as one path (the segment look-ahead takes the arcs as well, the point look-ahead leaves them to
// the dispatcher), the last line after it; every period's command is taken once, no axis passes an end
// point, the program's end point is reached to the count, and the blocks take fewer ticks than the same
// program without G10.3 (the default mill does not stop at the block ends without it either).
TEST(MotionTrace, LookAheadPathsRunG10_3BlocksAsOnePath) {
    const auto program = [](bool bLook) {
        std::string text = "G90 G01 X0 Y0 F1200\nG91\n";
        if (bLook) text += "G10.3\n";
        for (int i = 0; i < 200; ++i)
            text += "X0.1\n";
        text += "G03 X5. Y5. R5.\nG02 X5. Y5. R5.\nG01 Y-10.\n";
        if (bLook) text += "G11.3\n";
        return text + "G90\nM30\n";
    };
    int ticks[3] = {};
    for (int run = 0; run < 3; ++run) {
        const char* names[3] = {"NOLA", "POINTLA", "SEGLA"};
        SCOPED_TRACE(names[run]);
        const Traced t = runTraced(names[run], program(run != 0), {}, {{12948, run == 2 ? 1 : 0}});
        expectCommissioned(t, {cutAcc(2 * 1200), 0, false});
        expectEndsOn(t, 30.0, 0.0);
        if (t.rows.empty() || t.summary.axes.empty()) return;
        ticks[run] = t.summary.axes[0].movingTicks;
    }
    std::printf("moving ticks of X: %d point look-ahead, %d segment look-ahead, %d without\n", ticks[1],
                ticks[2], ticks[0]);
    EXPECT_LT(ticks[1], ticks[0]);
    EXPECT_LT(ticks[2], ticks[0]);
}

TEST(MotionTrace, Demo) {
    std::ifstream file(qv::rtframe::installRoot() + "NC/DEMO.nc");
    std::stringstream text;
    text << file.rdbuf();
    ASSERT_FALSE(text.str().empty());
    expectCommissioned(runTraced("DEMO", text.str()), {kRapidAcc});
}

} // namespace
