/*
 * Checks the signed point distance to the plane ax + by + cz + d = 0 and the two edge tests built
 * on it. Both edge functions get the same cases and must agree on whether the edge meets the
 * plane.
 */
#include "GEO_Plane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Plane {
    double a, b, c, d;
};

// The sign follows the normal: for -3z + 6 = 0 the point z = -1 gives (3 + 6) / 3 = 3.
TEST(GEO_Plane, DistanceTable) {
    struct Case {
        LA_CVec p;
        Plane pl;
        double dist;
    };
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, 1, -2}, 3},
        {{0, 0, 5}, {0, 0, 2, -4}, 3},  // same plane, normal not of unit length
        {{0, 0, -1}, {0, 0, -3, 6}, 3}, // z = 2, measured along -Z
        {{1, 1, 0}, {1, 1, 0, 0}, std::sqrt(2.0)},
        {{1, 2, 3}, {0, 0, 0, 4}, 4}, // no normal: only the offset is left
    };
    for (const Case& c : cases)
        EXPECT_NEAR(GEO_dDist_VtxPln(c.p, c.pl.a, c.pl.b, c.pl.c, c.pl.d), c.dist, 1e-12);
}

// In the slanted case the ends are at -1 and 1, so t = 1 / (1 + 1) = 0.5 and the point is (2, 1,
// 0).
TEST(GEO_Plane, EdgeAgainstPlane) {
    struct Case {
        const char* what;
        LA_CVec p1, p2;
        Plane pl;
        char meets;
        LA_CVec at;
    };
    const Plane z0{0, 0, 1, 0};
    const LA_CVec kUnset(42, 42, 42);
    const Case cases[] = {
        {"crossing", {0, 0, -1}, {0, 0, 3}, z0, 1, {0, 0, 0}},
        {"crossing slanted", {0, 0, -1}, {4, 2, 1}, z0, 1, {2, 1, 0}},
        {"first end on the plane", {1, 2, 0}, {3, 3, 3}, z0, 1, {1, 2, 0}},
        {"second end on the plane", {1, 2, 5}, {3, 3, 0}, z0, 1, {3, 3, 0}},
        {"both above", {0, 0, 1}, {0, 0, 2}, z0, 0, kUnset},
        {"both below", {0, 0, -1}, {5, 0, -2}, z0, 0, kUnset},
        {"non-unit plane 2z - 2 = 0", {0, 0, 0}, {0, 0, 4}, {0, 0, 2, -2}, 1, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GEO_cIsInter_EdgePln(c.p1, c.p2, c.pl.a, c.pl.b, c.pl.c, c.pl.d), c.meets);
        // Starts at 42 so that an edge that misses the plane is seen to leave out unchanged.
        LA_CVec out(kUnset);
        EXPECT_EQ(GEO_cInter_EdgePln(c.p1, c.p2, c.pl.a, c.pl.b, c.pl.c, c.pl.d, out), c.meets);
        EXPECT_NEAR(out.x, c.at.x, 1e-12);
        EXPECT_NEAR(out.y, c.at.y, 1e-12);
        EXPECT_NEAR(out.z, c.at.z, 1e-12);
    }
}

} // namespace
