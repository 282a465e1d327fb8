// Mirror image, scaling and coordinate rotation: the handlers' state and the transformed end points.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"

#include <gtest/gtest.h>

namespace M = PG_Map;

namespace {

unsigned char move(PG_TestRig& r, std::initializer_list<std::pair<char, double>> words) {
    return r.block({EXE_MC_LINEAR}, words);
}

TEST(PG_Transform, RotationAngleAndEndPoint) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    r.modal(EXE_GM_ROTATION, EXE_MC_ROTATE_ON);
    ASSERT_EQ(r.block({EXE_MC_ROTATE_ON}, {{'X', 0.0}, {'Y', 0.0}, {'R', 30.0}}), 1);
    EXPECT_DOUBLE_EQ(r.pg.PG_dGetRotAngle(), 30.0);
    ASSERT_EQ(move(r, {{'X', 10.0}, {'Y', 0.0}}), 1);
    EXPECT_NEAR(r.machine(0), 8.660254, 1e-6);
    EXPECT_NEAR(r.machine(1), 5.0, 1e-9);
    ASSERT_EQ(move(r, {{'Y', 10.0}}), 1) << "Y alone still moves X and Y";
    EXPECT_NEAR(r.machine(0), 8.660254 - 5.0, 1e-6);
    EXPECT_NEAR(r.machine(1), 5.0 + 8.660254, 1e-6);
    r.modal(EXE_GM_DISTANCE, EXE_MC_INCREMENTAL);
    ASSERT_EQ(r.block({EXE_MC_ROTATE_ON}, {{'R', 30.0}}), 1);
    EXPECT_DOUBLE_EQ(r.pg.PG_dGetRotAngle(), 60.0) << "G91: the angles add";
    // The default angle without R; an angle of 0 leaves points alone.
    r.modal(EXE_GM_DISTANCE, EXE_MC_ABSOLUTE);
    r.w.sys(M::kdDefaultRotation) = 0.0;
    ASSERT_EQ(r.block({EXE_MC_ROTATE_ON}, {{'X', 0.0}, {'Y', 0.0}}), 1);
    EXPECT_EQ(r.pg.PG_dGetRotAngle(), 0.0);
    ASSERT_EQ(move(r, {{'X', 3.0}, {'Y', 4.0}}), 1);
    EXPECT_NEAR(r.machine(0), 3.0, 1e-12);
    EXPECT_NEAR(r.machine(1), 4.0, 1e-12);
}

TEST(PG_Transform, ScalingAndItsMirror) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    r.modal(EXE_GM_SCALING, EXE_MC_SCALE_ON);
    ASSERT_EQ(r.block({EXE_MC_SCALE_ON}, {{'X', 0.0}, {'Y', 0.0}, {'P', -1000.0}}), 1);
    EXPECT_EQ(r.act.usaModal[EXE_GM_MIRROR], EXE_MC_MIRROR_ON) << "a negative factor mirrors";
    r.modal(EXE_GM_MIRROR, EXE_MC_MIRROR_ON);
    ASSERT_EQ(move(r, {{'X', 5.0}, {'Y', 2.0}}), 1);
    EXPECT_DOUBLE_EQ(r.machine(0), -5.0);
    EXPECT_DOUBLE_EQ(r.machine(1), -2.0);
    ASSERT_EQ(r.block({EXE_MC_SCALE_OFF}), 1);
    EXPECT_EQ(r.act.usaModal[EXE_GM_MIRROR], EXE_MC_MIRROR_OFF);
    // P0 scales by 1; I and J scale their own axes.
    r.modal(EXE_GM_MIRROR, EXE_MC_MIRROR_OFF);
    ASSERT_EQ(r.block({EXE_MC_SCALE_ON}, {{'X', 0.0}, {'Y', 0.0}, {'I', 2000.0}, {'J', 1000.0}}), 1);
    ASSERT_EQ(move(r, {{'X', 5.0}, {'Y', 5.0}}), 1);
    EXPECT_DOUBLE_EQ(r.machine(0), 10.0);
    EXPECT_DOUBLE_EQ(r.machine(1), 5.0);
    ASSERT_EQ(r.block({EXE_MC_SCALE_ON}, {{'X', 0.0}, {'Y', 0.0}, {'P', 0.0}}), 1);
    ASSERT_EQ(move(r, {{'X', 4.0}}), 1);
    EXPECT_DOUBLE_EQ(r.machine(0), 4.0);
}

TEST(PG_Transform, MirrorOn) {
    {
        PG_TestRig r; // mill: about the word's value
        ASSERT_EQ(r.start(), 1);
        r.modal(EXE_GM_MIRROR, EXE_MC_MIRROR_ON);
        ASSERT_EQ(r.block({EXE_MC_MIRROR_ON}, {{'X', 10.0}}), 1);
        ASSERT_EQ(move(r, {{'X', 4.0}, {'Y', 4.0}}), 1);
        EXPECT_DOUBLE_EQ(r.machine(0), 16.0);
        EXPECT_DOUBLE_EQ(r.machine(1), 4.0);
    }
    PG_TestRig r(PG_Test::kQT10); // lathe: X about 0 whatever the words
    ASSERT_EQ(r.start(), 1);
    r.modal(EXE_GM_MIRROR, EXE_MC_MIRROR_ON);
    ASSERT_EQ(r.block({EXE_MC_MIRROR_ON}, {{'Z', 3.0}}), 1);
    ASSERT_EQ(move(r, {{'X', 10.0}}), 1);
    EXPECT_DOUBLE_EQ(r.machine(0), -5.0) << "a diameter of 10, mirrored";
}

TEST(PG_Transform, ArcUnderActiveRotationIsStillRefused) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    r.modal(EXE_GM_ROTATION, EXE_MC_ROTATE_ON);
    ASSERT_EQ(r.block({EXE_MC_ROTATE_ON}, {{'R', 30.0}}), 1);
    EXPECT_EQ(r.block({EXE_MC_ARC_CW}, {{'X', 10.0}, {'R', 5.0}}), 0);
    EXPECT_EQ(r.lastError(), PG_CPathGen::kErrUnsupported);
}

} // namespace
