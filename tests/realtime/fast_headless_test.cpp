// The mill at a 2 ms interpolation period and a 1 ms position period (Machines/fast.q2p, its board ticking
// every millisecond, Machines/fast.SimHardware.txt) under qv-headless, traced tick by tick beside it: DEMO
// and a CAM contour of short chords run to their end with no alarm (a late cycle would raise one), every
// period's command taken once (no step fault), no axis past an end point, and the CAM contour at its feed.
#include "HeadlessRun.h"
#include "MachineRun.h"
#include "MotionTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kX = 0, kY = 1; // machine axes

struct TracedRun {
    qvtest::HeadlessRun run;
    std::vector<qvtrace::Row> rows;
    qvtrace::Summary summary;
};

// `name` names the trace QV_TRACE_DIR keeps.
TracedRun traced(const std::string& name, const std::string& program) {
    TracedRun t;
    qvtrace::Tracer tracer;
    // No axes named: the tracer waits for the machine data (its periods, its feed axes).
    t.rows = qvtrace::traceWhile(
        tracer, {}, [&] { t.run = qvtest::headless("fast", program); }, qvtest::kHeadlessBoundMs);
    if (!tracer.axes().empty()) t.summary = qvtrace::summarize(t.rows, tracer);
    qvtrace::writeSummary(stdout, t.summary);
    EXPECT_TRUE(qvtrace::keepTrace("fast_" + name, t.rows, tracer.axes()));
    return t;
}

void expectClean(const TracedRun& t) {
    EXPECT_EQ(t.summary.posPeriodMs, 1);
    ASSERT_EQ(t.summary.axes.size(), 3u);
    for (const qvtrace::AxisSummary& a : t.summary.axes) {
        SCOPED_TRACE("axis " + std::to_string(a.axis));
        EXPECT_EQ(a.stepFaults, 0);
        EXPECT_LE(a.overshootCounts, 1.0) << "at " << a.overshootAt;
    }
}

TEST(FastHeadless, DemoRunsAtTheShortPeriods) {
    const TracedRun t = traced("DEMO", "DEMO");
    ASSERT_EQ(t.run.exitCode, 0) << t.run.text;
    ASSERT_FALSE(t.run.axes.empty());
    EXPECT_EQ(t.run.axes.back(), (std::vector<int>{0, 0, 0})) << t.run.text;
    expectClean(t);
}

// 10,000 chords of 0.05 mm of a circle of R80 through the start (500 mm, 10 s at F3000) between G10.3 and
// G11.3: the segment look-ahead of this machine runs them at their feed (at least 95 % of it over the
// whole cut, its start and stop included) and ends on the last point to the count.
TEST(FastHeadless, ACamContourOfShortChordsRunsAtItsFeed) {
    constexpr int kChords = 10000;
    constexpr double kChord = 0.05, kRadius = 80.0, kFeed = 3000.0;
    std::string text = "G90 G17 G21\nG10.3\nG01 F3000.\n";
    long endX = 0, endY = 0;
    for (int k = 1; k <= kChords; ++k) {
        const double a = k * kChord / kRadius;
        endX = std::lround((kRadius * std::cos(a) - kRadius) * 1000.0);
        endY = std::lround(kRadius * std::sin(a) * 1000.0);
        char line[64];
        std::snprintf(line, sizeof line, "X%.3f Y%.3f\n", endX / 1000.0, endY / 1000.0);
        text += line;
    }
    text += "G11.3\nM30\n";
    qvtest::ScratchDir dir;
    (void)dir.program("CAM", text);
    const TracedRun t = traced("CAM", dir.path + "CAM.nc");
    ASSERT_EQ(t.run.exitCode, 0) << t.run.text;
    ASSERT_FALSE(t.run.axes.empty());
    EXPECT_EQ(t.run.axes.back(), (std::vector<int>{static_cast<int>(endX), static_cast<int>(endY), 0}))
        << t.run.text;
    expectClean(t);
    ASSERT_EQ(t.summary.axes.size(), 3u);
    // The cut's time in position ticks (the alive counter, one a millisecond, missed rows included):
    // from the interpolator's first command off the start to its last change.
    std::int64_t first = -1, last = -1;
    for (std::size_t i = 1; i < t.rows.size(); ++i) {
        const qvtrace::Row &a = t.rows[i - 1], &b = t.rows[i];
        if (a.ax[kX].ipoCmd == b.ax[kX].ipoCmd && a.ax[kY].ipoCmd == b.ax[kY].ipoCmd) continue;
        if (first < 0) first = a.alive;
        last = b.alive;
    }
    ASSERT_GE(first, 0) << "no motion traced";
    const double cutMs = static_cast<double>(last - first);
    const double idealMs = kChords * kChord / (kFeed / 60000.0);
    std::printf("CAM contour: %.0f ms, ideal %.0f ms (%.1f %% of the feed)\n", cutMs, idealMs,
                100.0 * idealMs / cutMs);
    EXPECT_LE(cutMs, idealMs / 0.95);
    EXPECT_GE(cutMs, idealMs * 0.999) << "faster than its feed";
}

} // namespace
