#include "GEO_Vector.h"

#include <gtest/gtest.h>

namespace {

TEST(GEO_Vector, DirSign) {
    struct Case {
        double d;
        int sign;
    };
    const Case cases[] = {{0.0, 0},        {0.0000005, 0}, {-0.0000005, 0}, {0.000001, 1},
                          {-0.000001, -1}, {-3, -1},       {7, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GEO_cGetDirSign(c.d), c.sign) << c.d;
    // Read as a plain char, -1 must still be -1 (the result is signed whatever char is).
    const char ch = GEO_cGetDirSign(-2.0);
    EXPECT_EQ(static_cast<signed char>(ch), -1);
    EXPECT_LT(GEO_cGetDirSign(-2.0), 0);
}

TEST(GEO_Vector, DistanceAndDirection) {
    const LA_CVec a(1, 2, 3), b(4, 6, 3);
    EXPECT_DOUBLE_EQ(GEO_dGetDistVec(a, b), 5);
    LA_CVec out;
    EXPECT_DOUBLE_EQ(GEO_dGetDirVec(a, b, out), 5);
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(out.y, 4);
    EXPECT_EQ(GEO_bGetDirNormVec(a, b, out), 1);
    EXPECT_DOUBLE_EQ(out.x, 0.6);
    EXPECT_DOUBLE_EQ(out.y, 0.8);
    // Equal points: 0 and the unnormalised (tiny) difference.
    EXPECT_EQ(GEO_bGetDirNormVec(a, LA_CVec(1, 2, 3.0000001), out), 0);
    EXPECT_NEAR(out.z, 0.0000001, 1e-15);
}

} // namespace
