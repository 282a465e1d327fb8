// The 4-axis mill (Machines/mill4.q2p: the default mill with a rotary table C, 1000 counts a degree) under
// qv-headless, traced tick by tick beside it: cylindrical interpolation (CYL) turns C by the distance
// programmed along the cylinder's surface while Z follows in proportion, and polar interpolation (POLAR)
// cuts its square of X/C points as radius X and angle C. The programs are the root's NC programs.
#include "HeadlessRun.h"
#include "MotionTrace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kX = 0, kZ = 2, kC = 3; // machine axes
constexpr int kCountsPerMm = 1000, kCountsPerDegree = 1000;

struct TracedRun {
    qvtest::HeadlessRun run;
    std::vector<qvtrace::Row> rows;
};

TracedRun traced(const char* program) {
    TracedRun t;
    qvtrace::Tracer tracer;
    t.run = qvtest::headless("mill4", program, [&] {
        std::string message;
        if (tracer.axes().empty() && !tracer.attach({kX, kZ, kC}, &message)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the control is not up yet
            return;
        }
        if (auto row = tracer.next(20)) t.rows.push_back(*row);
    });
    return t;
}

// The row whose interpolator command of C lies nearest the angle.
const qvtrace::Row& atAngle(const std::vector<qvtrace::Row>& rows, double degrees) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < rows.size(); ++i)
        if (std::fabs(rows[i].ax[kC].ipoCmd - degrees * kCountsPerDegree) <
            std::fabs(rows[best].ax[kC].ipoCmd - degrees * kCountsPerDegree))
            best = i;
    return rows[best];
}

// G107 C20.: C90. turns the table a quarter (31.4 mm of the surface at the radius 20), Z-5. C180. moves Z
// 3 mm while C turns the second quarter; C stands at 180 degrees at the end, never beyond it.
TEST(Mill4Headless, CylindricalInterpolationTurnsCAsTheSurfaceDistanceSays) {
    const TracedRun t = traced("CYL");
    ASSERT_EQ(t.run.exitCode, 0) << t.run.text;
    ASSERT_FALSE(t.run.axes.empty());
    const std::vector<int> final = {0, 0, 0, 180 * kCountsPerDegree}; // X, Y, Z, C as printed
    EXPECT_EQ(t.run.axes.back(), final) << t.run.text;
    ASSERT_GT(t.rows.size(), 100u);
    EXPECT_NEAR(atAngle(t.rows, 45).ax[kZ].ipoCmd, -2 * kCountsPerMm, 1) << "Z stands while C turns alone";
    EXPECT_NEAR(atAngle(t.rows, 135).ax[kZ].ipoCmd, -3.5 * kCountsPerMm, 30) << "Z in proportion to C";
    std::int32_t cMax = 0;
    for (const qvtrace::Row& r : t.rows)
        cMax = std::max(cMax, r.ax[kC].act);
    EXPECT_EQ(cMax, 180 * kCountsPerDegree) << "C never passes its end";
}

// G112: the square (X, C) = (20, 0), (10, 10), (-10, 10), (-10, -10), (20, 0) of the polar plane is cut as
// radius and angle on the machine: the middle of each edge at its radius and angle, and the end point at
// radius 20 after a whole turn.
TEST(Mill4Headless, PolarInterpolationCutsThePlanesPointsAsRadiusAndAngle) {
    const TracedRun t = traced("POLAR");
    ASSERT_EQ(t.run.exitCode, 0) << t.run.text;
    ASSERT_FALSE(t.run.axes.empty());
    const std::vector<int> final = {20 * kCountsPerMm, 0, 0, 360 * kCountsPerDegree};
    EXPECT_EQ(t.run.axes.back(), final) << t.run.text;
    ASSERT_GT(t.rows.size(), 100u);
    // The middle of each edge (the corners are rounded by the acceleration filter, as on every cut).
    EXPECT_NEAR(atAngle(t.rows, 18.435).ax[kX].ipoCmd, 15811, 30); // (15, 5)
    EXPECT_NEAR(atAngle(t.rows, 90).ax[kX].ipoCmd, 10000, 30);     // (0, 10)
    EXPECT_NEAR(atAngle(t.rows, 180).ax[kX].ipoCmd, 10000, 30);    // (-10, 0)
    EXPECT_NEAR(atAngle(t.rows, 315).ax[kX].ipoCmd, 7071, 30);     // (5, -5)
}

} // namespace
