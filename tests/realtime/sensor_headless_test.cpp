// The sensor-tracking mill (Machines/sensor.q2p, on Machines/sensor.SimHardware.txt: the analog input card
// with a distance sensor on the Z head, 1 V a mm of gap, over a surface that lies 5 mm below the zero
// under X 0 and falls 0.05 mm a mm of X) under qv-headless, traced tick by tick beside it: SENSOR starts
// the unit with M50, Z approaches, measures and corrects to the gap of 2 mm during the dwell, and holds
// that gap while X moves 100 mm; the program moves Z not at all.
#include "HeadlessRun.h"
#include "MotionTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kX = 0, kZ = 2; // machine axes
// The surface under X (counts) and the gap the unit holds, as the machine's data and hardware say.
double surface(double x) {
    return -5000.0 - 0.05 * x;
}
constexpr double kGap = 2000.0;

TEST(SensorHeadless, ZHoldsItsGapAboveTheFallingSurfaceWhileXMoves) {
    qvtrace::Tracer tracer;
    qvtest::HeadlessRun run;
    const std::vector<qvtrace::Row> rows = qvtrace::traceWhile(
        tracer, {kX, kZ}, [&] { run = qvtest::headless("sensor", "SENSOR"); }, qvtest::kHeadlessBoundMs);
    ASSERT_EQ(run.exitCode, 0) << run.text;
    ASSERT_FALSE(run.axes.empty());
    const std::vector<int>& final = run.axes.back();
    ASSERT_EQ(final.size(), 3u) << run.text;
    EXPECT_EQ(final[0], 100000) << run.text;
    EXPECT_NEAR(final[2], surface(100000) + kGap, 30) << "Z 2 mm above the surface at the end";
    ASSERT_GT(rows.size(), 500u);
    // Tracking from the start of X's move: within 0.1 mm of the gap over the whole of it (Z follows the
    // falling surface behind the drive's lag).
    int judged = 0;
    double worst = 0;
    for (const qvtrace::Row& r : rows) {
        const double x = r.ax[kX].act;
        if (x < 1000 || x > 99000) continue;
        ++judged;
        worst = std::max(worst, std::fabs(r.ax[kZ].act - (surface(x) + kGap)));
    }
    EXPECT_GT(judged, 200);
    EXPECT_LT(worst, 100) << "counts off the gap while X moved";
    // Before X moves, Z has come down from the zero to the gap above the surface under X 0.
    bool atGapBeforeX = false;
    for (const qvtrace::Row& r : rows)
        if (r.ax[kX].act == 0 && std::fabs(r.ax[kZ].act - (surface(0) + kGap)) < 30) atGapBeforeX = true;
    EXPECT_TRUE(atGapBeforeX) << "the unit had not corrected to its gap before X moved";
}

} // namespace
