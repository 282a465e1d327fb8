// Reference returns (the 2nd to 4th reference points, the refusals) and the stored stroke limits.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"

#include <gtest/gtest.h>

namespace M = PG_Map;

namespace {

// G30 Z.. P..: the intermediate point, then Z to the reference point P names (2 when absent or unknown).
TEST(PG_RefReturn, SecondToFourthReferencePoint) {
    // An absent P, a P of 5 and one far outside the int range must all end at -12, the second
    // point. The value -1e300 is there because converting such a double to int before checking its
    // range is undefined behaviour.
    const struct {
        const char* what;
        bool hasP;
        double p;
        double z;
    } cases[] = {{"no P", false, 0, -12.0}, {"P2", true, 2, -12.0}, {"P3", true, 3, -13.0},
                 {"P4", true, 4, -14.0},    {"P5", true, 5, -12.0}, {"P-1e300", true, -1e300, -12.0}};
    for (const auto& c : cases) {
        PG_TestRig r;
        // The three points get different Z values so that the end position alone tells which one P
        // selected.
        r.w.sys(M::kdRefPoint2 + 2) = -12.0; // machine axis 2 (Z)
        r.w.sys(M::kdRefPoint3 + 2) = -13.0;
        r.w.sys(M::kdRefPoint4 + 2) = -14.0;
        ASSERT_EQ(r.start(), 1);
        r.newBlock();
        r.action(EXE_MC_REF_234);
        r.word('Z', -5.0);
        if (c.hasP) r.word('P', c.p, 1);
        ASSERT_EQ(r.run(), 1) << c.what;
        // One record goes to the intermediate point and one to the reference point; a single
        // direct move would skip Z-5.
        ASSERT_EQ(r.records.size(), 2u) << c.what;
        EXPECT_DOUBLE_EQ(r.records[0].daEnd[2], -5.0) << c.what;
        EXPECT_DOUBLE_EQ(r.records[1].daEnd[2], c.z) << c.what;
        // The rig sums the amounts of the records. For P3 that is -5 and then -8, so this also
        // catches a second amount measured from the wrong start, which daEnd alone would not show.
        EXPECT_DOUBLE_EQ(r.machine(2), c.z) << c.what;
        EXPECT_DOUBLE_EQ(r.machine(0), 0.0) << c.what << ": X was not programmed";
    }
}

TEST(PG_RefReturn, RefusedUnderPolarAndCylindricalInterpolation) {
    const struct {
        int group;
        std::uint16_t code;
        unsigned char error;
    } modes[] = {{EXE_GM_POLAR_INTERP, EXE_MC_RPOLAR_ON, ERR_RPOLAR_ACTIVE},
                 {EXE_GM_CYLINDRICAL, EXE_MC_CYLINDER, ERR_CYL_ACTIVE}};
    // Both modes are crossed with all four reference codes. A new rig per pair keeps an error left
    // by one refusal from satisfying the check of the next.
    for (const auto& m : modes)
        for (const std::uint16_t code :
             {EXE_MC_REF_CHECK, EXE_MC_REF_RETURN, EXE_MC_FROM_REF, EXE_MC_REF_234}) {
            PG_TestRig r;
            ASSERT_EQ(r.start(), 1);
            r.modal(m.group, m.code);
            r.newBlock();
            r.action(code);
            r.word('X', 1.0);
            EXPECT_EQ(r.run(), 0) << code;
            EXPECT_EQ(r.lastError(), m.error) << code;
            // The refusal has to come before anything is committed, otherwise the machine would
            // move on a block that reports an error.
            EXPECT_TRUE(r.records.empty()) << code;
        }
}

// G22 with I/J/K and X/Y/Z against stored limits [-100, 100].
TEST(PG_RefReturn, StoredStrokeLimits) {
    // A lone value goes to the upper limit when positive and to the lower one when negative,
    // whichever letter carries it. It replaces the limit even if the range shrinks: X50. turns
    // [-100, 100] into [-100, 50], and I-20. gives [-20, 100]. With both letters, I50. X-50. sets
    // both ends.
    const struct {
        const char* what;
        std::initializer_list<std::pair<char, double>> words;
        double low, high;
    } cases[] = {
        {"X200. only raises the upper limit", {{'X', 200.0}}, -100.0, 200.0},
        {"X-200. only lowers the lower limit", {{'X', -200.0}}, -200.0, 100.0},
        {"X50. only is the upper limit", {{'X', 50.0}}, -100.0, 50.0},
        {"I50. X-50.", {{'I', 50.0}, {'X', -50.0}}, -50.0, 50.0},
        {"I150. only raises the upper limit", {{'I', 150.0}}, -100.0, 150.0},
        {"I-20. only is the lower limit", {{'I', -20.0}}, -20.0, 100.0},
        {"nothing for X", {{'Y', 5.0}}, -100.0, 100.0},
    };
    for (const auto& c : cases) {
        PG_TestRig r;
        r.w.sys(M::kdStrokeLow0) = -100.0;
        r.w.sys(M::kdStrokeLow0 + 1) = 100.0;
        // Starts at 1 so that the 0 expected below can only come from the block itself.
        r.w.sys(M::kdStrokeOff) = 1.0;
        ASSERT_EQ(r.start(), 1);
        ASSERT_EQ(r.block({EXE_MC_STROKE_ON}, c.words), 1) << c.what;
        EXPECT_EQ(r.w.sys(M::kdStrokeOff), 0.0) << c.what;
        EXPECT_EQ(r.w.sys(M::kdStrokeLow0), c.low) << c.what;
        EXPECT_EQ(r.w.sys(M::kdStrokeLow0 + 1), c.high) << c.what;
    }
}

} // namespace
