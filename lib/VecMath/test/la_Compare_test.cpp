#include "la_Compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Restores the module-wide tolerance that a test changes, so tests do not leak into each other.
class Tolerance : public ::testing::Test {
protected:
    void TearDown() override { la_vSetEPS(0.000001); }
};

struct CompareCase {
    double a, b;
    int comp, eq, lt, le, gt, ge;
};

void expectRelations(const CompareCase& c, double dTol) {
    EXPECT_EQ(la_nComp(c.a, c.b, dTol), c.comp);
    EXPECT_EQ(la_bIsEQ(c.a, c.b, dTol), c.eq);
    EXPECT_EQ(la_bIsLT(c.a, c.b, dTol), c.lt);
    EXPECT_EQ(la_bIsLE(c.a, c.b, dTol), c.le);
    EXPECT_EQ(la_bIsGT(c.a, c.b, dTol), c.gt);
    EXPECT_EQ(la_bIsGE(c.a, c.b, dTol), c.ge);
}

TEST_F(Tolerance, DefaultIsOneMillionth) {
    EXPECT_EQ(la_dGetEPS(), 0.000001);
}

TEST_F(Tolerance, RelationsWithModuleTolerance) {
    const CompareCase cases[] = {
        // a, b, comp, EQ, LT, LE, GT, GE
        {2.0, 1.0, 1, 0, 0, 0, 1, 1},        {1.0, 2.0, -1, 0, 1, 1, 0, 0}, {1.0, 1.0, 0, 1, 0, 1, 0, 1},
        {1.0, 1.0000009, 0, 1, 0, 1, 0, 1},  // inside EPS: neither less nor greater
        {1.0000005, 1.0, 0, 1, 0, 1, 0, 1},  // inside EPS from above
        {1.0, 1.000002, -1, 0, 1, 1, 0, 0},  // outside EPS
        {-1.0, -1.000002, 1, 0, 0, 0, 1, 1}, // sign handled
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(la_nComp(c.a, c.b), c.comp);
        EXPECT_EQ(la_bIsEQ(c.a, c.b), c.eq);
        EXPECT_EQ(la_bIsLT(c.a, c.b), c.lt);
        EXPECT_EQ(la_bIsLE(c.a, c.b), c.le);
        EXPECT_EQ(la_bIsGT(c.a, c.b), c.gt);
        EXPECT_EQ(la_bIsGE(c.a, c.b), c.ge);
    }
}

TEST_F(Tolerance, ExactlyTheToleranceCountsAsDifferent) {
    // 0.5 and 0.25 are exact in binary, so the difference is exactly the tolerance.
    const CompareCase cases[] = {
        {1.5, 1.0, 1, 0, 0, 0, 1, 1},
        {1.0, 1.5, -1, 0, 1, 1, 0, 0},
        {1.25, 1.0, 0, 1, 0, 1, 0, 1}, // half the tolerance
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
        expectRelations(c, 0.5);
    }
}

TEST_F(Tolerance, ThreeArgumentFormsIgnoreModuleTolerance) {
    la_vSetEPS(0.01);
    EXPECT_EQ(la_bIsEQ(1.0, 1.005), 1);
    EXPECT_EQ(la_bIsEQ(1.0, 1.005, 0.001), 0);
    EXPECT_EQ(la_nComp(1.0, 1.005, 0.001), -1);
    EXPECT_EQ(la_bIsGT(1.005, 1.0, 0.001), 1);
}

TEST_F(Tolerance, SetEpsChangesEveryTwoArgumentForm) {
    la_vSetEPS(0.01);
    EXPECT_EQ(la_dGetEPS(), 0.01);
    expectRelations({1.0, 1.005, 0, 1, 0, 1, 0, 1}, la_dGetEPS());
    EXPECT_EQ(la_nComp(1.0, 1.005), 0);
    EXPECT_EQ(la_bIsLT(1.0, 1.005), 0);
    EXPECT_EQ(la_bIsGE(1.0, 1.005), 1);
}

TEST_F(Tolerance, MeaninglessToleranceIsIgnored) {
    la_vSetEPS(0.01);
    la_vSetEPS(-1.0);
    EXPECT_EQ(la_dGetEPS(), 0.01);
    la_vSetEPS(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(la_dGetEPS(), 0.01);
    la_vSetEPS(0.0); // would make 1.0 "less than" 1.0
    EXPECT_EQ(la_dGetEPS(), 0.01);
    la_vSetEPS(std::numeric_limits<double>::infinity());
    EXPECT_EQ(la_dGetEPS(), 0.01);
    la_vSetEPS(1e-300); // tiny but positive is a real tolerance
    EXPECT_EQ(la_dGetEPS(), 1e-300);
    EXPECT_EQ(la_bIsEQ(1.0, 1.0), 1);
    EXPECT_EQ(la_bIsEQ(1.0, 1.0 + 1e-15), 0);
}

} // namespace
