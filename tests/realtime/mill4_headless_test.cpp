// The 4-axis mill (Machines/mill4.q2p: the default mill with a rotary table C, 1000 counts a degree) under
// qv-headless, traced tick by tick beside it: cylindrical interpolation (CYL) turns C by the distance
// programmed along the cylinder's surface while Z follows in proportion, and polar interpolation (POLAR)
// cuts its square of X/C points as radius X and angle C. The programs are the root's NC programs.
#include "HeadlessRun.h"
#include "IPO_TIpBuf.h"
#include "MotionTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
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
    // Until C moves the control may still be starting: its ticks are awaited as long as the run lasts.
    t.rows = qvtrace::traceWhile(
        tracer, {kX, kZ, kC}, [&] { t.run = qvtest::headless("mill4", program); }, qvtest::kHeadlessBoundMs);
    EXPECT_TRUE(qvtrace::keepTrace(std::string("mill4_") + program, t.rows, tracer.axes()));
    return t;
}

// An axis's interpolator command where C's command passes the angle, interpolated between the two
// successive ticks around it (the angle lies between two periods' commands, and C turns a tenth of a degree
// a period). A trace without two successive ticks around the angle fails: there is nothing to judge.
double atAngle(const std::vector<qvtrace::Row>& rows, int axis, double degrees) {
    constexpr std::int32_t kAliveModulus = IPO_IpBuf::kAliveWrapAbove + 2;
    const double at = degrees * kCountsPerDegree;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double c0 = rows[i - 1].ax[kC].ipoCmd, c1 = rows[i].ax[kC].ipoCmd;
        const bool successive = (rows[i].alive - rows[i - 1].alive + kAliveModulus) % kAliveModulus == 1;
        if (!successive || c0 == c1 || (c0 - at) * (c1 - at) > 0) continue;
        const double v0 = rows[i - 1].ax[axis].ipoCmd, v1 = rows[i].ax[axis].ipoCmd;
        return v0 + (v1 - v0) * (at - c0) / (c1 - c0);
    }
    ADD_FAILURE() << "no two successive traced ticks around C = " << degrees << " degrees";
    return std::nan("");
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
    EXPECT_NEAR(atAngle(t.rows, kZ, 45), -2 * kCountsPerMm, 1) << "Z stands while C turns alone";
    EXPECT_NEAR(atAngle(t.rows, kZ, 135), -3.5 * kCountsPerMm, 30) << "Z in proportion to C";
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
    EXPECT_NEAR(atAngle(t.rows, kX, 18.435), 15811, 30); // (15, 5)
    EXPECT_NEAR(atAngle(t.rows, kX, 90), 10000, 30);     // (0, 10)
    EXPECT_NEAR(atAngle(t.rows, kX, 180), 10000, 30);    // (-10, 0)
    EXPECT_NEAR(atAngle(t.rows, kX, 315), 7071, 30);     // (5, -5)
}

} // namespace
