// The lathe variant on the simulated machine, its servo spindle on channel 3 of the motion board, run by
// qv-headless (--machine lathe: the turning family's interpreter, X a diameter): a thread ends with Z
// exactly at its end while the spindle turns at its speed, a thread at a speed above the machine's highest
// starts only once the spindle has reached the speed it is given, the thread cycle G76 and the stock
// removal G71/G70 cut their passes and end at their points. Rigid tapping (the milling family's G84.2: the
// turning family has no rigid tapping code) runs on the lathe's data through the milling interpreter,
// traced tick by tick: the spindle never passes its reversal and Z keeps in step with it. The programs are
// the lathe's demonstration programs of the root's NC folder.
#include "HeadlessRun.h"
#include "MachineRun.h"
#include "MotionTrace.h"

#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kCountsPerMm = 1000;          // X and Z: 1 um a count
constexpr int kCountsPerTurn = 10000;       // the spindle's encoder pulses a turn
constexpr int kX = 0, kZ = 1, kS = 2;       // the path's axes as qv-headless prints them: slots 0, 2, 9
constexpr int kZAxis = 2, kSpindleAxis = 3; // machine axes of Z and the spindle, as the tracer reads them

qvtest::HeadlessRun headless(const std::string& program) {
    qvtest::HeadlessRun r = qvtest::headless("lathe", program);
    // The lathe's three columns: X, Z and the spindle.
    std::erase_if(r.axes, [](const std::vector<int>& v) { return v.size() != 3; });
    return r;
}

// G32 Z-30. F1.5 at S500 from X20. (a diameter: X at 10 mm): Z runs 1.5 mm a spindle turn and ends exactly
// at -30; the spindle turns forward meanwhile.
TEST(LatheHeadless, AThreadEndsExactlyAtItsEndWithTheSpindleTurning) {
    const qvtest::HeadlessRun r = headless("LTHREAD");
    ASSERT_EQ(r.exitCode, 0) << r.text;
    ASSERT_GE(r.axes.size(), 4u) << r.text;
    EXPECT_TRUE(r.spindleOn) << r.text;
    EXPECT_EQ(r.axes.back()[kX], 10 * kCountsPerMm);
    EXPECT_EQ(r.axes.back()[kZ], -30 * kCountsPerMm) << r.text;
    // Over the looks wholly inside the thread, Z's travel against the spindle's turn is the lead. A look
    // reads Z and the spindle one after the other, and a busy host may hold the reader between the two
    // (the spindle turns 40 times a second): the lead is the median over the pairs of looks at least five
    // turns apart, which one such look cannot move.
    std::vector<const std::vector<int>*> inside;
    for (const std::vector<int>& a : r.axes)
        if (a[kZ] <= -2 * kCountsPerMm && a[kZ] >= -28 * kCountsPerMm) inside.push_back(&a);
    ASSERT_GE(inside.size(), 3u) << r.text;
    const double dAllTurns =
        static_cast<double>((*inside.back())[kS] - (*inside.front())[kS]) / kCountsPerTurn;
    ASSERT_GT(dAllTurns, 5.0) << "the spindle turns forward";
    std::vector<double> leads;
    for (std::size_t i = 0; i < inside.size(); ++i)
        for (std::size_t j = i + 1; j < inside.size(); ++j) {
            const double dTurns = static_cast<double>((*inside[j])[kS] - (*inside[i])[kS]) / kCountsPerTurn;
            if (dTurns < 5.0) continue;
            leads.push_back(static_cast<double>((*inside[i])[kZ] - (*inside[j])[kZ]) / kCountsPerMm / dTurns);
        }
    ASSERT_FALSE(leads.empty()) << r.text;
    std::sort(leads.begin(), leads.end());
    EXPECT_NEAR(leads[leads.size() / 2], 1.5, 0.015);
}

// A cycle's looks from the first one at (or beyond) its start X on: its passes (Z down below `down`, then
// back above `up`), the smallest X and the deepest Z seen.
struct CycleLooks {
    int passes = 0, smallestX = 0, deepestZ = 0;
};
CycleLooks cycleLooks(const qvtest::HeadlessRun& r, int startX, int down, int up) {
    CycleLooks c{0, startX, 0};
    bool in = false, started = false;
    for (const std::vector<int>& a : r.axes) {
        started = started || a[kX] >= startX;
        if (!started) continue;
        c.smallestX = std::min(c.smallestX, a[kX]);
        c.deepestZ = std::min(c.deepestZ, a[kZ]);
        if (!in && a[kZ] < down) in = true, ++c.passes;
        if (in && a[kZ] > up) in = false;
    }
    return c;
}

// The lathe's cycles, each from its start X on (a pass: Z down below `down`, then back above `up`):
// - LG76, the thread cycle G76 (M32 x 2 from X32., 16 mm, down to the root at X27.4, a diameter: 13.7 mm):
//   pass after pass in falling depth along Z to Z-25, the last ones at the root, never below it; the
//   program ends at X40. Z10.
// - LG71, the stock removal G71 (2 mm a pass from X42. down to the contour of N50-N90, 0.2 mm in X and 0.1
//   mm in Z left), then G70 along the contour: X20. (10 mm) from Z0 to Z-15, the taper to X30. Z-25, X30.
//   to Z-40, never inside it; the program ends at X50. Z10.
TEST(LatheHeadless, TheCyclesCutTheirPassesDownToTheirContourAndEndAtTheirPoints) {
    const struct {
        const char* program;
        int endX, endZ, startX, down, up, passes, smallestX, deepestZ;
    } cases[] = {
        {"LG76", 20000, 10000, 16000, -20000, 4000, 6, 13700, -25000},
        {"LG71", 25000, 10000, 20900, -10000, -5000, 3, 10000, -40000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.program);
        const qvtest::HeadlessRun r = headless(k.program);
        ASSERT_EQ(r.exitCode, 0) << r.text;
        ASSERT_FALSE(r.axes.empty()) << r.text;
        EXPECT_EQ(r.axes.back()[kX], k.endX) << r.text;
        EXPECT_EQ(r.axes.back()[kZ], k.endZ) << r.text;
        const CycleLooks c = cycleLooks(r, k.startX, k.down, k.up);
        EXPECT_GE(c.passes, k.passes) << r.text;
        EXPECT_EQ(c.smallestX, k.smallestX) << "the root or the contour, never beyond it";
        EXPECT_GE(c.deepestZ, k.deepestZ) << "never beyond the cycle's end in Z";
    }
}

// S3000 on a lathe whose highest speed is 2400 (the drive turns at most 2500): the speed is cut to 2400,
// which the spindle reaches, and the thread starts only once it has: Z's first thread period finds the
// spindle within 5 % of 2400, and Z runs 1.5 mm a turn (the spindle once stood near 2450 for 3000 and the
// thread started anyway, cutting 1.41 mm a turn). Traced tick by tick beside qv-headless.
TEST(LatheHeadless, AThreadAboveTheHighestSpeedStartsAtTheSpeedTheSpindleReaches) {
    qvtest::ScratchDir nc;
    nc.program("LFAST", "G00 X20. Z10.\nM03 S3000\nG32 Z-60. F1.5\nM05\nM30\n");
    constexpr double kTicksAMinute = 60000.0 / 4; // 4 ms position period
    constexpr int kRuns = 3;
    constexpr std::size_t kSpeedTicks = 5; // the spindle's speed at the start: its turn over these ticks
    std::vector<qvtrace::Row> rows;
    std::vector<bool> settled;
    std::size_t start = 0, from = 0, to = 0;
    // The interpolator takes the thread's feed from the spindle's measured speed: where the host held the
    // position loop back, a period's speed is read off and the lead with it. A run the host disturbed is
    // run again, up to three times; the lead is judged over the longest stretch the host left alone.
    for (int attempt = 0; attempt < kRuns; ++attempt) {
        qvtrace::Tracer tracer;
        qvtest::HeadlessRun r;
        rows = qvtrace::traceWhile(
            tracer, {kZAxis, kSpindleAxis}, [&] { r = headless(nc.path + "LFAST.nc"); },
            qvtest::kHeadlessBoundMs);
        EXPECT_TRUE(qvtrace::keepTrace("lathe_fast_thread", rows, {kZAxis, kSpindleAxis}));
        ASSERT_EQ(r.exitCode, 0) << r.text;
        ASSERT_EQ(r.axes.back()[kZ], -60 * kCountsPerMm) << r.text;
        settled = qvtrace::hostSettled(rows, tracer.posPeriodMs(), tracer.ipoPeriodMs());
        start = 0;
        for (std::size_t i = 1; i < rows.size() && start == 0; ++i)
            if (rows[i].ax[kZAxis].cmd < 9990 && rows[i - 1].ax[kZAxis].cmd >= 9990) start = i;
        ASSERT_GT(start, kSpeedTicks) << "the thread's start traced";
        // Z's travel against the spindle's turn once Z has taken up its lag.
        from = start, to = start;
        for (std::size_t i = start; i < rows.size(); ++i) {
            if (rows[i].ax[kZAxis].act < 5 * kCountsPerMm && from == start) from = i;
            if (rows[i].ax[kZAxis].act > -50 * kCountsPerMm) to = i;
        }
        ASSERT_GT(to, from);
        if (std::all_of(settled.begin() + (start - kSpeedTicks), settled.begin() + to + 1, std::identity{}))
            break;
    }
    const double rpm = (rows[start].ax[kSpindleAxis].act - rows[start - kSpeedTicks].ax[kSpindleAxis].act) /
                       double(kSpeedTicks) / kCountsPerTurn * kTicksAMinute;
    if (std::all_of(settled.begin() + (start - kSpeedTicks), settled.begin() + start + 1, std::identity{})) {
        EXPECT_NEAR(rpm, 2400, 2400 * 0.05) << "the spindle at its speed when the thread starts";
    }
    // The longest stretch of rows the host left alone between from and to: 1.5 mm a turn over it.
    std::size_t a = from, b = from, first = from;
    for (std::size_t i = from; i <= to; ++i) {
        if (!settled[i]) {
            first = i + 1;
        } else if (i - first > b - a) {
            a = first;
            b = i;
        }
    }
    const double mm = (rows[a].ax[kZAxis].act - rows[b].ax[kZAxis].act) / double(kCountsPerMm);
    const double turns =
        (rows[b].ax[kSpindleAxis].act - rows[a].ax[kSpindleAxis].act) / double(kCountsPerTurn);
    ASSERT_GE(turns, 10.0) << "the host disturbed every run's thread";
    EXPECT_NEAR(mm / turns, 1.5, 1.5 * 0.01);
}

// One traced run of the rigid tapping program LTAP on the lathe's data through the milling interpreter: the
// rows from the cycle's start until a few seconds after it has ended, and the first and last rows of the
// strokes: the last tick at R before the stroke and the last one at R before Z goes back to the cycle's
// start.
struct TapRun {
    std::vector<qvtrace::Row> rows;
    std::vector<bool> settled; // the rows whose positions the host has not disturbed
    std::size_t from = 0, end = 0;
};

void traceTapping(TapRun* t) {
    qvtest::MachineRun run;
    qvtest::MachineRun::Options o;
    o.root = qv::rtframe::installRoot();
    o.program = "LTAP";
    o.mapFile = o.root + "Machines/lathe.q2p";
    o.interpreter = o.root + "ProgInterpRt"; // the milling family: G84.2
    std::string message;
    ASSERT_TRUE(run.start(o, &message)) << message;
    qvtrace::Tracer tracer;
    ASSERT_TRUE(qvtest::waitUntil(
        [&] {
            return tracer.attach({kZAxis, kSpindleAxis}, &message);
        },
        2000, std::chrono::milliseconds(5)))
        << message;
    bool seen = false;
    int still = 0;
    t->rows = tracer.record([&] {
        const bool running = run.cycleRunning();
        seen = seen || running;
        still = seen && !running ? still + 1 : 0;
        return still < 1500 && run.alarms().empty(); // a few seconds after the cycle has ended
    });
    const std::vector<int> alarms = run.alarms();
    EXPECT_TRUE(alarms.empty()) << alarms.front();
    EXPECT_TRUE(run.stop(&message)) << message;
    EXPECT_TRUE(qvtrace::keepTrace("lathe_rigid_tapping", t->rows, {kZAxis, kSpindleAxis}));
    t->settled = qvtrace::hostSettled(t->rows, tracer.posPeriodMs(), tracer.ipoPeriodMs());
    const std::vector<qvtrace::Row>& rows = t->rows;
    auto zCmd = [&](std::size_t i) { return rows[i].ax[kZAxis].cmd; };
    std::size_t top = 0;
    while (top < rows.size() && zCmd(top) < 10 * kCountsPerMm)
        ++top;
    std::size_t from = top;
    while (from < rows.size() && zCmd(from) >= 2 * kCountsPerMm)
        ++from;
    ASSERT_LT(from, rows.size()) << "the stroke traced";
    t->from = --from; // the last tick at R
    std::size_t back = from;
    while (back < rows.size() && !(zCmd(back) >= 2 * kCountsPerMm && back > from + 10))
        ++back;
    ASSERT_LT(back, rows.size()) << "the return stroke traced";
    // Z stands at R until the spindle and Z are in place, then goes back to the cycle's start.
    std::size_t end = back;
    while (end + 1 < rows.size() && zCmd(end + 1) <= zCmd(back))
        ++end;
    ASSERT_LT(end + 1, rows.size()) << "the way back to the start traced";
    t->end = end;
}

// G84.2 X0. Z-10. R2. with lead 1.25 after M29 (the PLC switches the spindle into position control): Z goes
// to -10 and back, the spindle turns 12 / 1.25 turns in and as many back, and the cycle ends with Z at its
// start (10) and the spindle at the angle it stood at before the stroke. Traced tick by tick: the spindle
// never passes the turning point of its command (it passed it by 356 counts once), Z reaches the bottom
// exactly and never beyond, and over both strokes and the stand at R after them Z keeps within 30 um of the
// spindle's turn times the lead.
// The commands the position loop takes for the two keep in step in every row; their actual positions are
// judged where the host has not disturbed the loop (a late cycle lets each drive run on under its last
// command, and the two follow at their own gains for a while after). A run the host disturbed during the
// strokes is run again, up to three times.
TEST(LatheHeadless, RigidTappingKeepsZInStepWithTheSpindleAndEndsAtItsStart) {
    constexpr int kRuns = 3;
    TapRun t;
    for (int attempt = 0; attempt < kRuns; ++attempt) {
        t = TapRun{};
        traceTapping(&t);
        if (::testing::Test::HasFatalFailure()) return;
        if (std::all_of(t.settled.begin() + t.from, t.settled.begin() + t.end + 1, std::identity{})) break;
    }
    const std::vector<qvtrace::Row>& rows = t.rows;
    auto z = [&](std::size_t i) { return rows[i].ax[kZAxis]; };
    auto sp = [&](std::size_t i) { return rows[i].ax[kSpindleAxis]; };
    const std::size_t from = t.from;
    std::int32_t zDeepest = 0, sCmdPeak = sp(from).cmd, sActPeak = sp(from).act;
    double worst = 0, worstCmd = 0;
    int judged = 0;
    constexpr double kUmACount = 1250.0 / kCountsPerTurn; // lead 1.25 mm a turn
    for (std::size_t i = from; i <= t.end; ++i) {
        zDeepest = std::min(zDeepest, z(i).act);
        sCmdPeak = std::max(sCmdPeak, sp(i).cmd);
        sActPeak = std::max(sActPeak, sp(i).act);
        worstCmd =
            std::max(worstCmd, std::fabs((z(i).cmd - z(from).cmd) + kUmACount * (sp(i).cmd - sp(from).cmd)));
        if (!t.settled[i]) continue;
        ++judged;
        const double e = (z(i).act - z(from).act) + kUmACount * (sp(i).act - sp(from).act);
        worst = std::max(worst, std::fabs(e));
    }
    EXPECT_EQ(zDeepest, -10 * kCountsPerMm) << "the bottom, never beyond";
    EXPECT_LE(sActPeak, sCmdPeak + 2) << "the spindle passed its reversal";
    EXPECT_NEAR((sCmdPeak - sp(from).cmd) / double(kCountsPerTurn), 12.0 / 1.25, 0.01);
    // The commands round to a count each: a count of Z and one of the spindle's turn at the most.
    EXPECT_LE(worstCmd, 3.0) << "synchronisation error of the commands, um";
    EXPECT_GE(judged, 100) << "the host disturbed every run's strokes";
    EXPECT_LE(worst, 30.0) << "synchronisation error, um";
    // Back at the start and the stored angle, within two degrees of the spindle drive's settling.
    EXPECT_EQ(z(rows.size() - 1).act, 10 * kCountsPerMm);
    EXPECT_NEAR(sp(rows.size() - 1).act, sp(from).act, kCountsPerTurn / 180);
}

} // namespace
