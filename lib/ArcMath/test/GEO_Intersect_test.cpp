/*
 * Checks the planar line and circle intersections and the solver for three linear equations. Lines
 * are given as ax + by + c = 0 and circles by centre and squared radius. The intersection
 * functions return the number of points and write coordinates through references, so the tables
 * fix the count, the order of the points and the outputs left alone when nothing is found. The
 * solver tests also fix which row is chosen as pivot.
 */
#include "GEO_Intersect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Preset for outputs; a case that expects it back requires the function not to write when there is
// no solution.
constexpr double kUnset = 42.0;

// x + y - 2 = 0 and x - y = 0 meet at (1, 1). Parallel lines and a line whose a and b are both 0
// return 0.
TEST(GEO_Intersect, LineLineTable) {
    struct Case {
        const char* what;
        double a1, b1, c1, a2, b2, c2;
        char ok;
        double x, y;
    };
    const Case cases[] = {
        {"crossing diagonals", 1, 1, -2, 1, -1, 0, 1, 1, 1},
        {"vertical and horizontal", 1, 0, -3, 0, 1, -4, 1, 3, 4},
        {"horizontal first (needs a row swap)", 0, 2, -8, 3, 0, -3, 1, 1, 4},
        {"parallel slanted", 1, 1, 0, 2, 2, -1, 0, kUnset, kUnset},
        {"parallel vertical", 1, 0, -1, 1, 0, -2, 0, kUnset, kUnset},
        {"parallel horizontal", 0, 1, -1, 0, 3, -2, 0, kUnset, kUnset},
        {"degenerate first line", 0, 0, 1, 1, -1, 0, 0, kUnset, kUnset},
        {"degenerate second line", 1, 0, -1, 0, 0, 0, 0, kUnset, kUnset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double x = kUnset, y = kUnset;
        EXPECT_EQ(GEO_cInter_LineLine(c.a1, c.b1, c.c1, c.a2, c.b2, c.c2, x, y), c.ok);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
    }
}

// rr is the squared radius: rr = 4 around (2, 1) cuts y = 1 at x = 0 and x = 4. When n is 1, both
// output points hold the same touching point.
struct CirLineCase {
    const char* what;
    double cx, cy, rr, a, b, c;
    int n;
    double x1, y1, x2, y2;
};

TEST(GEO_Intersect, CircleLineTable) {
    const double h = std::sqrt(0.5);
    const CirLineCase cases[] = {
        {"x = 2 misses", 0, 0, 1, 1, 0, -2, 0, kUnset, kUnset, kUnset, kUnset},
        {"x = 1 touches", 0, 0, 1, 1, 0, -1, 1, 1, 0, 1, 0},
        {"x = 0 through the centre", 0, 0, 1, 1, 0, 0, 2, 0, -1, 0, 1},
        {"-x + 0.5 = 0, normal reversed", 0, 0, 1, -1, 0, 0.5, 2, 0.5, -std::sqrt(0.75), 0.5,
         std::sqrt(0.75)},
        {"y = 1 off the origin", 2, 1, 4, 0, 1, -1, 2, 0, 1, 4, 1},
        {"y = 3 touches off the origin", 2, 1, 4, 0, 1, -3, 1, 2, 3, 2, 3},
        {"x - y = 0 is slanted, not vertical", 0, 0, 1, 1, -1, 0, 2, -h, -h, h, h},
        {"x + 2y - 2 = 0", 0, 0, 4, 1, 2, -2, 2, -1.2, 1.6, 2, 0},
    };
    for (const CirLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        double x1 = kUnset, y1 = kUnset, x2 = kUnset, y2 = kUnset;
        EXPECT_EQ(GEO_cInter_CirLine(c.cx, c.cy, c.rr, c.a, c.b, c.c, x1, y1, x2, y2), c.n);
        EXPECT_NEAR(x1, c.x1, 1e-12);
        EXPECT_NEAR(y1, c.y1, 1e-12);
        EXPECT_NEAR(x2, c.x2, 1e-12);
        EXPECT_NEAR(y2, c.y2, 1e-12);
    }
}

TEST(GEO_Intersect, CircleLineUnitNormalNearlyVerticalIsVertical) {
    // The normal (cos t, sin t) of a line a hair off the vertical: |a| is within 1e-7 of 1, b is the
    // rounding dust of a unit normal. It is solved as the vertical x = -c / a.
    const double t = 1e-4;
    const double a = std::cos(t), b = std::sin(t);
    ASSERT_LE(std::fabs(a - 1.0), 1e-7);
    double x1, y1, x2, y2;
    // ASSERT stops the test on a wrong count, so the uninitialised coordinates are not read below.
    ASSERT_EQ(GEO_cInter_CirLine(0, 0, 1, a, b, -0.5 * a, x1, y1, x2, y2), 2);
    // Exact equality shows that b is ignored: solved with its slope, the line would have x = 0.5 -
    // y * tan(t), about 8.7e-5 away from 0.5 at these points.
    EXPECT_EQ(x1, 0.5);
    EXPECT_EQ(x2, 0.5);
    EXPECT_NEAR(y1, -std::sqrt(0.75), 1e-12);
    EXPECT_NEAR(y2, std::sqrt(0.75), 1e-12);
}

TEST(GEO_Intersect, CircleLineDegenerateMarkReadsBothWays) {
    double x1 = kUnset, y1 = kUnset, x2 = kUnset, y2 = kUnset;
    const GEO_CInterCount r = GEO_cInter_CirLine(0, 0, 1, 0, 0, 1, x1, y1, x2, y2);
    EXPECT_TRUE(r.IsDegenerate());
    EXPECT_TRUE(r == 255);
    EXPECT_TRUE(255 == r);
    EXPECT_TRUE(r == -1);
    EXPECT_FALSE(r != 255);
    // The mark must survive storage in each integer type: unsigned char holds it as 255, int as
    // -1.
    const char asChar = r;
    const unsigned char asByte = r;
    const int asInt = r;
    EXPECT_EQ(asChar, static_cast<char>(-1));
    EXPECT_EQ(asByte, 255);
    EXPECT_EQ(asInt, -1);
    EXPECT_FALSE(r > 0); // never mistaken for found points
    EXPECT_EQ(x1, kUnset);
    EXPECT_EQ(y2, kUnset);
    // Real counts compare as plain numbers and are not the mark.
    const GEO_CInterCount two = GEO_cInter_CirLine(0, 0, 1, 1, 0, 0, x1, y1, x2, y2);
    EXPECT_TRUE(two == 2);
    EXPECT_FALSE(two == 255);
    EXPECT_FALSE(two.IsDegenerate());
    // This compiles only while GEO_CInterCount converts implicitly to an integer type without
    // ambiguity.
    switch (two) {
    case 2:
        break;
    default:
        ADD_FAILURE() << "switch on the count";
    }
}

// The first of two points lies to the left when looking from centre 1 to centre 2: towards +X it
// is (0.5, s), towards +Y it is (-s, 0.5). Squared radii 4 and 1 with centres 1 apart touch from
// inside, since 2 - 1 = 1. Identical circles return 0, like circles that miss each other.
TEST(GEO_Intersect, CircleCircleTable) {
    const double s = std::sqrt(0.75);
    struct Case {
        const char* what;
        double cx1, cy1, rr1, cx2, cy2, rr2;
        char n;
        double x1, y1, x2, y2;
    };
    const Case cases[] = {
        {"unit circles 2 apart touch", 0, 0, 1, 2, 0, 1, 1, 1, 0, 1, 0},
        {"unit circles 1 apart", 0, 0, 1, 1, 0, 1, 2, 0.5, s, 0.5, -s},
        {"along Y", 0, 0, 1, 0, 1, 1, 2, -s, 0.5, s, 0.5},
        {"inner touch", 0, 0, 4, 1, 0, 1, 1, 2, 0, 2, 0},
        {"too far apart", 0, 0, 1, 3, 0, 1, 0, kUnset, kUnset, kUnset, kUnset},
        {"one inside the other", 0, 0, 9, 1, 0, 1, 0, kUnset, kUnset, kUnset, kUnset},
        {"concentric", 1, 1, 1, 1, 1, 4, 0, kUnset, kUnset, kUnset, kUnset},
        {"same circle", 1, 1, 1, 1, 1, 1, 0, kUnset, kUnset, kUnset, kUnset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double x1 = kUnset, y1 = kUnset, x2 = kUnset, y2 = kUnset;
        EXPECT_EQ(GEO_cInter_CirCir(c.cx1, c.cy1, c.rr1, c.cx2, c.cy2, c.rr2, x1, y1, x2, y2), c.n);
        EXPECT_NEAR(x1, c.x1, 1e-12);
        EXPECT_NEAR(y1, c.y1, 1e-12);
        EXPECT_NEAR(x2, c.x2, 1e-12);
        EXPECT_NEAR(y2, c.y2, 1e-12);
    }
}

TEST(GEO_Intersect, RoundedTangentsGiveOneFinitePoint) {
    // Inexact radii and centres: the discriminant comes out as rounding dust around 0.
    double x1, y1, x2, y2;
    EXPECT_EQ(GEO_cInter_CirLine(0.1, 0.2, 0.3 * 0.3, 1, 0, -0.4, x1, y1, x2, y2), 1);
    EXPECT_NEAR(x1, 0.4, 1e-12);
    // A square root enlarges dust: a discriminant of 1e-16 would shift y by 1e-8, so y has a wider
    // tolerance than x.
    EXPECT_NEAR(y1, 0.2, 1e-6);
    EXPECT_TRUE(std::isfinite(y1));
    EXPECT_EQ(GEO_cInter_CirCir(0.1, 0.2, 0.3 * 0.3, 0.8, 0.2, 0.4 * 0.4, x1, y1, x2, y2), 1);
    EXPECT_NEAR(x1, 0.4, 1e-12);
    EXPECT_NEAR(y1, 0.2, 1e-12);
}

// A row {a, b, c, d} means ax + by + cz + d = 0, so {0, 1, 1, -5} is y + z = 5. In the last case,
// clearing column 0 leaves {0, 0, 1, -3} as the second row, whose zero pivot forces a swap with
// {0, 1, 0, -2}.
TEST(GEO_Intersect, SolveThreeEquationsWithPivoting) {
    struct Case {
        const char* what;
        double rows[3][4];
        double x, y, z;
        double firstRowAfter[4]; // the pivot row chosen for column 0
    };
    const Case cases[] = {
        // Column 0 starts with 0: without a swap the first step divides by it.
        {"zero leading entry", {{0, 1, 1, -5}, {2, 1, 0, -4}, {1, 0, 1, -4}}, 1, 2, 3, {2, 1, 0, -4}},
        {"larger entry wins", {{1, 2, 0, -5}, {4, 1, 0, -6}, {0, 0, 1, -3}}, 1, 2, 3, {4, 1, 0, -6}},
        {"tie keeps the current row", {{1, 1, 0, -3}, {-1, 1, 0, -1}, {0, 0, 1, -3}}, 1, 2, 3, {1, 1, 0, -3}},
        {"within EPS is a tie",
         {{1, 1, 0, -3}, {-1.0000005, 1, 0, -0.9999995}, {0, 0, 1, -3}},
         1,
         2,
         3,
         {1, 1, 0, -3}},
        {"second column needs a swap", {{1, 1, 1, -6}, {1, 1, 2, -9}, {1, 2, 1, -8}}, 1, 2, 3, {1, 1, 1, -6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double r[3][4];
        // The solver changes the rows in place, so each case is copied into a writable array.
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 4; ++k)
                r[i][k] = c.rows[i][k];
        double* rows[3] = {r[0], r[1], r[2]};
        double out[3] = {kUnset, kUnset, kUnset};
        GEO_vSolve3Equation(rows, out);
        EXPECT_NEAR(out[0], c.x, 1e-12);
        EXPECT_NEAR(out[1], c.y, 1e-12);
        EXPECT_NEAR(out[2], c.z, 1e-12);
        // Reading r[0] rather than rows[0] shows that a swap moves the values and not just the
        // pointers, and that the pivot row is not scaled: it stays {2, 1, 0, -4}, not {1, 0.5, 0,
        // -2}.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(r[0][k], c.firstRowAfter[k]) << k;
    }
}

TEST(GEO_Intersect, SolveWithoutRowsLeavesOutputAlone) {
    double out[3] = {kUnset, kUnset, kUnset};
    GEO_vSolve3Equation(nullptr, out);
    double r0[4] = {1, 0, 0, -1};
    // The null row follows a usable one, so out must stay untouched even when only part of the
    // system is present.
    double* rows[3] = {r0, nullptr, r0};
    GEO_vSolve3Equation(rows, out);
    EXPECT_EQ(out[0], kUnset);
    EXPECT_EQ(out[2], kUnset);
}

} // namespace
