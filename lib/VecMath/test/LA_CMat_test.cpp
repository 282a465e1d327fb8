/*
 * Tests the matrix against hand-computed entries and an independently built rotation matrix. Most
 * cases start from a unit or numbered matrix, apply one or more steps, and compare all entries or
 * the result of a vector product. Both product orders are exercised, because they see translations
 * and the sense of rotation differently. The case that changes the process-wide tolerance runs in
 * a fixture that restores it.
 */
#include "LA_CMat.h"
#include "la_Compare.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

std::array<double, 16> values(const LA_CMat& m) {
    return {m.m0, m.m1, m.m2,  m.m3,  m.m4,  m.m5,  m.m6,  m.m7,
            m.m8, m.m9, m.m10, m.m11, m.m12, m.m13, m.m14, m.m15};
}

// A tolerance of 0 demands equal values; the streamed index names the entry that failed.
void expectMatNear(const LA_CMat& a, const LA_CMat& b, double tol) {
    const auto va = values(a), vb = values(b);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(va[i], vb[i], tol) << "m" << i;
}

void expectVecNear(const _LA_TVec& v, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Right-handed rotation about a unit axis (Rodrigues), for column vectors: the reference the
// composite RotateAxis must match as "matrix times vector".
LA_CMat rodrigues(LA_CVec axis, double angle) {
    // axis is a by-value copy, so normalising it leaves the caller's vector alone and lets cases
    // pass axes of other lengths.
    axis.Norm();
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    return LA_CMat(t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0, //
                   t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0, //
                   t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0, //
                   0, 0, 0, 1);
}

class LA_CMatTolerance : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT, so the tiny tolerance cannot reach later tests in the same
    // process.
    void TearDown() override { la_vSetEPS(0.000001); }
};

TEST(LA_CMat, LayoutIsRowByRow) {
    LA_CMat m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    const auto v = values(m);
    // Each entry was given its own index as value, so a swapped pair would show up.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(v[i], i);
    m.SetData2(-1, -2, -3, -4);
    EXPECT_EQ(m.m8, -1);
    EXPECT_EQ(m.m11, -4);
    m.MakeUnit();
    expectMatNear(m, LA_CMat(), 0);
    EXPECT_EQ(LA_CMat().m15, 1.0);
}

TEST(LA_CMat, RotateZNinetyDegrees) {
    LA_CMat m;
    m.MakeUnit();
    m.RotateZ(90, 0);
    // The cosine of the rounded 90-degree angle is about 6e-17 rather than 0, hence the margin;
    // the sine rounds to exactly 1 and is compared exactly.
    EXPECT_NEAR(m.m0, 0, 1e-15);
    EXPECT_EQ(m.m1, -1);
    EXPECT_EQ(m.m4, 1);
    EXPECT_NEAR(m.m5, 0, 1e-15);
    // A row vector turns clockwise seen from +Z, a column vector counter-clockwise.
    expectVecNear(LA_CVec(1, 0, 0) * m, 0, -1, 0);
    expectVecNear(m * LA_CVec(1, 0, 0), 0, 1, 0);
}

TEST(LA_CMat, ElementaryRotationsMatchReference) {
    struct Case {
        void (LA_CMat::*rotate)(double, int);
        LA_CVec axis;
    };
    const Case cases[] = {
        {&LA_CMat::RotateX, {1, 0, 0}}, {&LA_CMat::RotateY, {0, 1, 0}}, {&LA_CMat::RotateZ, {0, 0, 1}}};
    for (const Case& c : cases)
        for (double deg : {30.0, -75.0, 180.0}) {
            LA_CMat deg_m, rad_m;
            (deg_m.*c.rotate)(deg, 0);
            (rad_m.*c.rotate)(deg * 0.017453292519943295, 1);
            // Zero tolerance works because the test multiplies by the same constant as the degree
            // path; the reference below computes deg * kPi / 180, which may round differently.
            expectMatNear(deg_m, rad_m, 0);
            expectMatNear(deg_m, rodrigues(c.axis, deg * kPi / 180), 1e-15);
        }
}

TEST(LA_CMat, TranslateAndTheTwoVectorProducts) {
    LA_CMat m;
    m.Translate(1, 2, 3);
    EXPECT_EQ(m.m12, 1);
    EXPECT_EQ(m.m13, 2);
    EXPECT_EQ(m.m14, 3);
    EXPECT_EQ(m.m3, 0);
    const LA_CVec p(10, 20, 30);
    expectVecNear(m * p, 10, 20, 30, 0); // column 3 is empty: no translation
    expectVecNear(p * m, 11, 22, 33, 0); // row 3 carries it

    // Post-multiplication: scale first, then translate, seen by a row vector.
    LA_CMat s;
    s.Scale(2);
    s.Translate(1, 0, 0);
    // (1, 1, 1) is doubled to (2, 2, 2), then shifted to (3, 2, 2).
    expectVecNear(LA_CVec(1, 1, 1) * s, 3, 2, 2, 0);
    LA_CMat t;
    t.Translate(1, 0, 0);
    t.Scale(2, 3, 4);
    // In the other order the shift is scaled too: (1 + 1) * 2 = 4 in x.
    expectVecNear(LA_CVec(1, 1, 1) * t, 4, 3, 4, 0);
}

TEST(LA_CMat, ProductAndSum) {
    const LA_CMat a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const LA_CMat b(2, 0, 0, 1, 0, 3, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1);
    const LA_CMat p = a * b;
    // Row 0 of a times b: (1*2 + 3*1, 2*3, 3*1, 1*1 + 4*1)
    EXPECT_EQ(p.m0, 5);
    EXPECT_EQ(p.m1, 6);
    EXPECT_EQ(p.m2, 3);
    EXPECT_EQ(p.m3, 5);
    EXPECT_EQ(p.m15, 13 + 16);
    LA_CMat c(a);
    c *= b;
    expectMatNear(c, p, 0);
    LA_CMat self(a);
    self *= self; // aliasing
    expectMatNear(self, a * a, 0);
    LA_CMat sum(a);
    sum += b;
    EXPECT_EQ(sum.m0, 3);
    EXPECT_EQ(sum.m3, 5);
    EXPECT_EQ(sum.m15, 17);
}

TEST(LA_CMat, RotateAxisMatchesReferenceInEveryQuadrant) {
    // Covers both directions of Z, where the azimuth stays 0, and each sign combination of x and
    // y. Several axes are not unit length, which must not affect the result.
    const LA_CVec axes[] = {{0, 0, 1},  {0, 0, -1},    {1, 0, 0},  {-1, 0, 0},  {0, 1, 0},
                            {0, -1, 0}, {-1, -1, 0.5}, {1, -2, 3}, {-3, 2, -1}, {2, 2, 2}};
    for (const LA_CVec& axis : axes)
        for (double deg : {90.0, -37.0, 120.0}) {
            SCOPED_TRACE(::testing::Message() << axis.x << "," << axis.y << "," << axis.z << " " << deg);
            LA_CMat m;
            m.RotateAxis(axis, deg, 0);
            expectMatNear(m, rodrigues(axis, deg * kPi / 180), 1e-14);
        }
    // Three-fold symmetry: a column vector cycles x -> y -> z about (1, 1, 1).
    LA_CMat m;
    m.RotateAxis(LA_CVec(1, 1, 1), 120, 0);
    expectVecNear(m * LA_CVec(1, 0, 0), 0, 1, 0);
    // The row product turns the other way, so x goes to z instead of y.
    expectVecNear(LA_CVec(1, 0, 0) * m, 0, 0, 1);
}

TEST(LA_CMat, RotateAxisAboutZEqualsRotateZ) {
    for (double rad : {0.3, -2.0, kPi}) {
        LA_CMat a, z;
        a.Translate(1, 2, 3); // applies on top of what is there
        z.Translate(1, 2, 3);
        // Azimuth and tilt are both 0 for +Z, so four of the five rotations inside do nothing and
        // a single turn about Z remains.
        a.RotateAxis(LA_CVec(0, 0, 1), rad, 1);
        z.RotateZ(rad, 1);
        expectMatNear(a, z, 1e-15);
    }
}

TEST(LA_CMat, RotateAxisAboutNullAxisChangesNothing) {
    const LA_CMat before(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    // The lengths are 0, 1e-7 and about 1.4e-7, all within the default EPS of 1e-6, so each call
    // must return without touching the matrix.
    for (const LA_CVec& axis : {LA_CVec(0, 0, 0), LA_CVec(0, 0, 0.0000001), LA_CVec(1e-7, -1e-7, 0)}) {
        LA_CMat m(before);
        m.RotateAxis(axis, 45, 0);
        expectMatNear(m, before, 0);
    }
}

TEST_F(LA_CMatTolerance, RotateAxisGuardsRoundedRatios) {
    // With a tiny tolerance a subnormal component is a real axis; squaring it loses precision, so the
    // ratio to the computed length exceeds 1 and the inverse sine/cosine must not see it unclamped.
    la_vSetEPS(1e-300);
    // The square, 6.25e-324, rounds to the smallest subnormal, about 4.94e-324. Its root is about
    // 2.22e-162, so the ratio is near 1.12 instead of 1.
    const double tiny = 2.5e-162;
    ASSERT_GT(tiny / std::sqrt(tiny * tiny), 1.0); // the rounding this test is about
    struct Case {
        LA_CVec axis, unit;
    };
    // The Z axis drives the inverse cosine past 1, the two Y axes drive the inverse sine past 1
    // and -1. The reference gets exact unit axes because normalising the tiny ones would suffer
    // the same rounding.
    const Case cases[] = {{{0, 0, tiny}, {0, 0, 1}}, {{0, tiny, 0}, {0, 1, 0}}, {{0, -tiny, 0}, {0, -1, 0}}};
    for (const Case& c : cases) {
        LA_CMat m;
        m.RotateAxis(c.axis, 90, 0);
        for (double d : values(m))
            EXPECT_TRUE(std::isfinite(d));
        expectMatNear(m, rodrigues(c.unit, kPi / 2), 1e-14);
    }
}

} // namespace
