/*
 * Checks the clipping window, whole segments and the single edge step against tables of worked
 * values. The fixture sets the module-wide window before each of its tests, and the segment and
 * rectangle checks then read that shared state. The edge step is tested on its own, since it works
 * just on the numbers passed in. Many rows sit slightly inside or outside the 0.001 tolerance, so
 * changing it can turn results over.
 */
#include "CL_Clip.h"

#include <gtest/gtest.h>

namespace {

// The window of a 100 x 50 view at the origin: 1 to 98 by 1 to 48.
class CL_Clip : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so a window replaced inside one test does not carry
    // over to the next.
    void SetUp() override { CL_vCreateClip(0, 0, 100, 50); }
};

TEST_F(CL_Clip, WindowIsInsetByOnePixel) {
    struct Case {
        double x1, y1, x2, y2;
        int inside;
    };
    // 0.9995 is 0.0005 outside the edge at 1 and still counts as inside; 0.998 is 0.002 outside
    // and does not.
    const Case cases[] = {
        {1, 1, 98, 48, 1},     {0.9995, 1, 98, 48, 1}, {1, 0.9995, 98.0005, 48.0005, 1},
        {0.998, 1, 98, 48, 0}, {1, 0.998, 98, 48, 0},  {1, 1, 98.002, 48, 0},
        {1, 1, 98, 48.002, 0}, {0, 0, 100, 50, 0},     {40, 20, 42, 22, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CL_nExistRect(c.x1, c.y1, c.x2, c.y2), c.inside)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // The new window runs from 10 + 1 = 11 to 10 + 30 - 2 = 38 across, and from 21 to 58 down.
    CL_vCreateClip(10, 20, 30, 40); // a new view replaces the window for every later call
    EXPECT_EQ(CL_nExistRect(11, 21, 38, 58), 1);
    EXPECT_EQ(CL_nExistRect(1, 1, 98, 48), 0);
}

TEST_F(CL_Clip, SegmentTable) {
    struct Case {
        const char* what;
        double in[4];
        int result;
        double out[4];
    };
    // The diagonal from (0, 0) to (100, 50) enters at the later of 1/100 and 1/50, and leaves at
    // the earlier of 98/100 and 48/50. That keeps 0.02 to 0.96, hence (2, 1) to (96, 48).
    const Case cases[] = {
        {"entirely left: unchanged", {-20, 10, -5, 10}, 0, {-20, 10, -5, 10}},
        {"entirely above: unchanged", {10, 60, 30, 70}, 0, {10, 60, 30, 70}},
        {"diagonal past the corner: unchanged", {-10, 5, 5, -10}, 0, {-10, 5, 5, -10}},
        {"enters from the left", {-10, 10, 50, 10}, 1, {1, 10, 50, 10}},
        {"leaves to the left", {50, 10, -10, 10}, 1, {50, 10, 1, 10}},
        {"crosses the whole width", {-10, 10, 110, 10}, 1, {1, 10, 98, 10}},
        {"crosses the whole height", {50, -10, 50, 100}, 1, {50, 1, 50, 48}},
        {"diagonal through two edges", {0, 0, 100, 50}, 1, {2, 1, 96, 48}},
        {"inside: unchanged", {10, 10, 20, 20}, 1, {10, 10, 20, 20}},
        {"on the edge x = 1 within tolerance", {0.9995, 10, 0.9995, 20}, 1, {0.9995, 10, 0.9995, 20}},
        {"just outside the edge x = 1", {0.99, 10, 0.99, 20}, 0, {0.99, 10, 0.99, 20}},
        {"a point inside", {5, 5, 5, 5}, 1, {5, 5, 5, 5}},
        {"a point outside", {0, 5, 0, 5}, 0, {0, 5, 0, 5}},
        // The leave parameter 88/88.05 lies within 0.001 of 1: not worth moving the end.
        {"overshoot within tolerance", {10, 10, 98.05, 10}, 1, {10, 10, 98.05, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call clips in place, so it gets copies, and a rejected segment can be compared with
        // its input.
        double x1 = c.in[0], y1 = c.in[1], x2 = c.in[2], y2 = c.in[3];
        EXPECT_EQ(CL_nClip2D(&x1, &y1, &x2, &y2), c.result);
        // Much finer than the clipping tolerance, so the row ending at 98.05 would fail if that
        // end were moved to 98.
        EXPECT_NEAR(x1, c.out[0], 1e-12);
        EXPECT_NEAR(y1, c.out[1], 1e-12);
        EXPECT_NEAR(x2, c.out[2], 1e-12);
        EXPECT_NEAR(y2, c.out[3], 1e-12);
    }
}

TEST_F(CL_Clip, NullEndPointIsRejected) {
    double x = 10, y = 10;
    EXPECT_EQ(CL_nClip2D(&x, &y, nullptr, &y), 0);
    EXPECT_EQ(CL_nClip2D(nullptr, &y, &x, &y), 0);
}

TEST(CL_ClipTest, EdgeStep) {
    struct Case {
        const char* what;
        double p, q, te, tl;
        int accept;
        double teOut, tlOut;
    };
    // Entering with p = 10 and q = 2 gives 2/10 = 0.2 as the new t_enter; leaving with -7/-10
    // gives 0.7 as t_leave. A rejected step must leave both parameters as they were.
    const Case cases[] = {
        {"entering raises t_enter", 10, 2, 0, 1, 1, 0.2, 1},
        {"entering after leaving rejects", 10, 8, 0, 0.5, 0, 0, 0.5},
        {"entering earlier keeps t_enter", 10, 1, 0.3, 1, 1, 0.3, 1},
        {"leaving lowers t_leave", -10, -7, 0, 1, 1, 0, 0.7},
        {"leaving before entering rejects", -10, -2, 0.5, 1, 0, 0.5, 1},
        {"parallel outside rejects", 0, 0.01, 0, 1, 0, 0, 1},
        {"parallel within tolerance accepts", 0, 0.0005, 0, 1, 1, 0, 1},
        {"parallel inside accepts", 0, -5, 0, 1, 1, 0, 1},
        {"p within tolerance counts as parallel", 0.0005, 0.01, 0, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double te = c.te, tl = c.tl;
        EXPECT_EQ(CL_nClipTest(c.p, c.q, te, tl), c.accept);
        EXPECT_DOUBLE_EQ(te, c.teOut);
        EXPECT_DOUBLE_EQ(tl, c.tlOut);
    }
}

} // namespace
