/*
 * Checks the arc functions against tables of worked results: swept angle, point on arc, circle
 * through three points, chord end point and tangent direction. Direction 1 is clockwise and -1
 * counter-clockwise about the normal, +Z unless a case reverses it. Several tests preset the
 * outputs to values that would fail the comparison if a needed write were missing or an unwanted
 * one took place.
 */
#include "GEO_Arc.h"
#include "GEO_Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;
const char kCW = 1;
// Where plain char is unsigned this is stored as 255, so a test such as dir < 0 would not
// recognise it.
const char kCCW = -1;
// -1 as it arrives from code that stored the direction in a byte.
const char kCCWByte = static_cast<char>(static_cast<unsigned char>(255));

void expectVec(const _LA_TVec& v, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// From +X to +Y is pi/2 counter-clockwise, and 2 pi - pi/2 = 3 pi/2 clockwise; reversing the
// normal swaps the two. Equal start and end mean a full turn of 2 pi, not an empty arc.
TEST(GEO_Arc, SweptAngleTable) {
    struct Case {
        const char* what;
        LA_CVec start, end, center, normal;
        char dir;
        double angle;
    };
    const LA_CVec O(0, 0, 0), Z(0, 0, 1), mZ(0, 0, -1);
    const Case cases[] = {
        {"quarter ccw", {1, 0, 0}, {0, 1, 0}, O, Z, kCCW, kPi / 2},
        {"quarter cw", {1, 0, 0}, {0, 1, 0}, O, Z, kCW, 3 * kPi / 2},
        {"quarter, byte direction", {1, 0, 0}, {0, 1, 0}, O, Z, kCCWByte, kPi / 2},
        {"quarter, normal reversed", {1, 0, 0}, {0, 1, 0}, O, mZ, kCCW, 3 * kPi / 2},
        {"three quarters ccw", {1, 0, 0}, {0, -1, 0}, O, Z, kCCW, 3 * kPi / 2},
        {"half either way", {1, 0, 0}, {-1, 0, 0}, O, Z, kCW, kPi},
        {"full circle ccw", {1, 0, 0}, {1, 0, 0}, O, Z, kCCW, 2 * kPi},
        {"full circle cw", {1, 0, 0}, {1, 0, 0}, O, Z, kCW, 2 * kPi},
        {"full circle off centre", {5, 2, 1}, {5, 2, 1}, {3, 2, 1}, Z, kCW, 2 * kPi},
        {"radius scales out", {3, 2, 0}, {1, 4, 0}, {1, 2, 0}, Z, kCCW, kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double a = GEO_dGetNArcAng(c.start, c.end, c.center, c.normal, c.dir);
        EXPECT_NEAR(a, c.angle, 1e-12);
    }
}

TEST(GEO_Arc, SweptAngleNeverNaN) {
    // Start on the centre gives no radius; rounding of nearly parallel radii pushes the cosine past 1.
    const LA_CVec O(0, 0, 0), Z(0, 0, 1);
    EXPECT_TRUE(std::isfinite(GEO_dGetNArcAng(O, LA_CVec(1, 0, 0), O, Z, kCCW)));
    const LA_CVec p(0.1, 0.7, 0), q(0.1 * 3, 0.7 * 3, 0);
    // q is on the same ray as p at three times its distance, so the points differ and the angle is
    // 0, not the full turn expected for equal points.
    const double a = GEO_dGetNArcAng(p, q, O, Z, kCCW);
    EXPECT_TRUE(std::isfinite(a));
    // An arc cosine is steep near 1: an error of 1e-16 in the cosine moves the angle by about
    // 1.4e-8, far more than the 1e-12 used in the table.
    EXPECT_NEAR(a, 0.0, 1e-6);
}

TEST(GEO_Arc, PointInArc) {
    const LA_CVec O(0, 0, 0), Z(0, 0, 1), s(1, 0, 0), e(0, 1, 0);
    // (h, h, 0) lies on the unit circle at 45 degrees, midway between s and e; (-h, -h, 0) is at
    // 225 degrees, on the clockwise arc only.
    const double h = std::sqrt(0.5);
    struct Case {
        LA_CVec point;
        char dir;
        char inN, in;
    };
    // GEO_cIsInArc takes its normal from s x e (+Z here), so it agrees with the +Z normal.
    const Case cases[] = {
        {{h, h, 0}, kCCW, 1, 1},   // inside the quarter
        {{0, 1, 0}, kCCW, 1, 1},   // the end itself
        {{-h, -h, 0}, kCCW, 0, 0}, // beyond the end
        {{h, h, 0}, kCW, 0, 0},    // the cw arc goes the other way round
        {{-h, -h, 0}, kCW, 1, 1},  {{0, -1, 0}, kCW, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y << " dir " << int(c.dir));
        EXPECT_EQ(GEO_cIsInNArc(s, e, O, Z, c.dir, c.point), c.inN);
        EXPECT_EQ(GEO_cIsInArc(s, e, O, c.dir, c.point), c.in);
    }
}

TEST(GEO_Arc, CircleThroughThreePoints) {
    struct Case {
        double x1, y1, x2, y2, x3, y3;
        int ok;
        double cx, cy, r;
    };
    const double kUnset = 42.0;
    const Case cases[] = {
        {1, 0, 0, 1, -1, 0, 1, 0, 0, 1},
        {2, 0, 1, 1, 0, 0, 1, 1, 0, 1},
        {7, 3, 5, 5, 3, 3, 1, 5, 3, 2},
        {0, 0, 1, 1, 2, 2, 0, kUnset, kUnset, kUnset},    // collinear
        {0, 0, 1, 1, 1, 1, 0, kUnset, kUnset, kUnset},    // two coincide
        {0, 0, 1, 1e-9, 2, 0, 0, kUnset, kUnset, kUnset}, // collinear within EPS
    };
    for (const Case& c : cases) {
        // Reset for each case, because a return of 0 has to leave all three outputs at 42.
        double cx = kUnset, cy = kUnset, r = kUnset;
        EXPECT_EQ(GEO_bArc3P(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, cx, cy, r), c.ok);
        EXPECT_NEAR(cx, c.cx, 1e-12);
        EXPECT_NEAR(cy, c.cy, 1e-12);
        EXPECT_NEAR(r, c.r, 1e-12);
    }
}

// The result is the point on the circle around c at straight distance chord from p, clockwise for
// sign 1. With radius 2 and chord 2 the turn is 60 degrees, so (3, 2) around (1, 2) goes to (2, 2
// - sqrt(3)). A chord longer than the diameter gives the opposite point, and radius 0 gives p.
TEST(GEO_Arc, ChordPositionTable) {
    const double s2 = std::sqrt(2.0);
    struct Case {
        const char* what;
        LA_CVec p, c;
        double chord, sign;
        LA_CVec out;
    };
    const Case cases[] = {
        {"quarter, clockwise side", {1, 0, 0}, {0, 0, 0}, s2, 1, {0, -1, 0}},
        {"quarter, counter-clockwise side", {1, 0, 0}, {0, 0, 0}, s2, -1, {0, 1, 0}},
        {"sixth off the origin", {3, 2, 0}, {1, 2, 0}, 2, 1, {2, 2 - std::sqrt(3.0), 0}},
        {"zero chord", {3, 2, 0}, {1, 2, 0}, 0, 1, {3, 2, 0}},
        {"diameter", {1, 0, 0}, {0, 0, 0}, 2, 1, {-1, 0, 0}},
        {"diameter and a rounding step", {1, 0, 0}, {0, 0, 0}, std::nextafter(2.0, 3.0), 1, {-1, 0, 0}},
        {"longer than the diameter", {1, 0, 0}, {0, 0, 0}, 3, -1, {-1, 0, 0}},
        {"radius 0", {4, 5, 0}, {4, 5, 0}, 1, 1, {4, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LA_CVec out(99, 99, 99);
        GEO_vGetChordPos(c.p, c.c, c.chord, c.sign, out);
        expectVec(out, c.out.x, c.out.y, c.out.z);
    }
}

TEST(GEO_Arc, ChordPositionStaysOnTheCircle) {
    const LA_CVec p(0.3, -1.7, 0), c(-2.1, 0.4, 0);
    const double r = GEO_dGetDistVec(p, c);
    // f is the chord in radii, so 2.0 is exactly the diameter, where both signs lead to the same
    // point.
    for (double f : {0.01, 0.5, 1.0, 1.5, 1.999999, 2.0}) {
        for (double sign : {1.0, -1.0}) {
            LA_CVec out;
            GEO_vGetChordPos(p, c, f * r, sign, out);
            EXPECT_NEAR(GEO_dGetDistVec(out, c), r, 1e-12) << f;
            EXPECT_NEAR(GEO_dGetDistVec(out, p), f * r, 1e-9) << f;
        }
    }
}

TEST(GEO_Arc, TangentDirection) {
    struct Case {
        LA_CVec center, point;
        char dir;
        int ok;
        LA_CVec out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, kCCW, 1, {0, 1, 0}},
        {{0, 0, 0}, {1, 0, 0}, kCCWByte, 1, {0, 1, 0}},
        {{0, 0, 0}, {1, 0, 0}, kCW, 1, {0, -1, 0}},
        {{0, 0, 0}, {0, 2, 0}, kCCW, 1, {-1, 0, 0}},
        {{1, 1, 0}, {4, 5, 0}, kCW, 1, {0.8, -0.6, 0}},
        {{1, 1, 0}, {1, 1, 0}, kCW, 0, {0, 0, 0}}, // no radius
    };
    for (const Case& c : cases) {
        LA_CVec out;
        EXPECT_EQ(GEO_bGetArcTanDirNormVec(c.center, c.point, c.dir, out), c.ok);
        // Tolerance 0 demands exact values. For centre (1, 1) and point (4, 5) the unit radius is
        // (0.6, 0.8), and its clockwise quarter turn is (0.8, -0.6).
        expectVec(out, c.out.x, c.out.y, c.out.z, 0);
    }
}

} // namespace
