/*
 * Tests the vector class and its free operators, mostly through tables of inputs and expected
 * results. Arithmetic is checked to within a few units in the last place, whereas the equality,
 * direction and null checks use the library's tolerance and expect its default of 1e-6.
 */
#include "LA_CVec.h"
#include "la_Compare.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

void expectVec(const _LA_TVec& v, double x, double y, double z) {
    // EXPECT_DOUBLE_EQ allows 4 units in the last place, far tighter than EPS, so a vector that
    // merely passes operator== can still fail here.
    EXPECT_DOUBLE_EQ(v.x, x);
    EXPECT_DOUBLE_EQ(v.y, y);
    EXPECT_DOUBLE_EQ(v.z, z);
}

TEST(LA_CVec, IsTheRecordPlusAVirtualDestructor) {
    static_assert(std::has_virtual_destructor_v<LA_CVec>);
    static_assert(std::is_base_of_v<_LA_TVec, LA_CVec>);
    // Checked at compile time: giving the record a constructor or a virtual function would break
    // the build.
    static_assert(std::is_standard_layout_v<_LA_TVec> && std::is_trivial_v<_LA_TVec>);
    LA_CVec v(1, 2, 3);
    const _LA_TVec& r = v;
    expectVec(r, 1, 2, 3);
    expectVec(LA_CVec(), 0, 0, 0);
}

TEST(LA_CVec, NormTable) {
    struct Case {
        LA_CVec in;
        int result;
        LA_CVec out;
    };
    const Case cases[] = {
        {{3, 0, 4}, 1, {0.6, 0, 0.8}},
        {{0, 0, 0.0000001}, 0, {0, 0, 0.0000001}}, // shorter than EPS: left as it was
        {{0, 0, 0}, 0, {0, 0, 0}},
        {{0, -2, 0}, 1, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        LA_CVec v(c.in);
        EXPECT_EQ(v.Norm(), c.result);
        expectVec(v, c.out.x, c.out.y, c.out.z);
    }
}

TEST(LA_CVec, CrossProductFreeAndInPlace) {
    struct Case {
        LA_CVec a, b, axb;
    };
    // The first two rows swap the operands and expect the opposite sign; the last has parallel
    // vectors, whose product is null.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{1, 2, 3}, {2, 4, 6}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        expectVec(c.a * c.b, c.axb.x, c.axb.y, c.axb.z);
        // The in-place form overwrites its left operand, so it works on a copy of the table entry.
        LA_CVec v(c.a);
        v *= c.b;
        expectVec(v, c.axb.x, c.axb.y, c.axb.z);
    }
    LA_CVec self(1, 2, 3);
    self *= self; // aliasing must not corrupt the product
    expectVec(self, 0, 0, 0);
}

TEST(LA_CVec, EqualDirTable) {
    struct Case {
        LA_CVec a, b;
        int same;
    };
    // Null vectors stay unnormalised: two of them compare equal, one against a direction does not.
    const Case cases[] = {
        {{2, 0, 0}, {5, 0, 0}, 1},    {{1, 0, 0}, {-1, 0, 0}, 0}, {{1, 1, 0}, {3, 3, 0}, 1},
        {{1, 1, 0}, {1, 1.01, 0}, 0}, {{0, 0, 0}, {0, 0, 0}, 1},  {{0, 0, 0}, {1, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.EqualDir(c.b), c.same);
    // EqualDir normalises internally; the length 2 must survive the call.
    LA_CVec a(2, 0, 0);
    a.EqualDir(LA_CVec(5, 0, 0));
    expectVec(a, 2, 0, 0); // works on copies
}

TEST(LA_CVec, ArithmeticAndComparison) {
    const LA_CVec a(1, 2, 3), b(0.5, -1, 2);
    expectVec(a + b, 1.5, 1, 5);
    expectVec(a - b, 0.5, 3, 1);
    expectVec(a * 2.0, 2, 4, 6);
    expectVec(-a, -1, -2, -3);
    EXPECT_DOUBLE_EQ(a.Dot(b), 0.5 - 2 + 6);
    EXPECT_DOUBLE_EQ(LA_CVec(2, 3, 6).Mag(), 7);

    LA_CVec v(a);
    // Adding b and then subtracting a leaves b, which these values reproduce without rounding.
    v += b;
    v -= a;
    expectVec(v, 0.5, -1, 2);
    // A double on the right selects scaling; a vector there would select the cross product.
    v *= -2.0;
    expectVec(v, -1, 2, -4);
    v.SetData(7, 8, 9);
    expectVec(v, 7, 8, 9);

    // Equality is componentwise within EPS.
    EXPECT_EQ(a == LA_CVec(1.0000005, 2, 3), 1);
    EXPECT_EQ(a != LA_CVec(1.0000005, 2, 3), 0);
    // The z difference of 1e-5 is ten times EPS, while the 5e-7 above lies inside it.
    EXPECT_EQ(a == LA_CVec(1, 2, 3.00001), 0);
    EXPECT_EQ(a != LA_CVec(1, 2, 3.00001), 1);

    EXPECT_EQ(LA_CVec(0.0000005, -0.0000005, 0).IsNull(), 1);
    // A component of exactly EPS already counts as different from 0.
    EXPECT_EQ(LA_CVec(0, 0, 0.000001).IsNull(), 0);
}

} // namespace
