// Mirror image, scaling and coordinate rotation: the handlers' state and the transformed end points.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

// Arcs under the transforms: a quarter circle about the work zero from (10, 0) to (0, 10), programmed
// by centre, by radius and by an intermediate point, lands where the transformed circle runs: its end,
// its centre relative to the transformed start, its sense of travel.
TEST(PG_Transform, ArcsTurnMirrorAndScaleWithTheirCentre) {
    constexpr std::size_t kbCentre = 984, kbDir = 1064; // kind-3 record fields
    const double h = std::sqrt(50.0);
    const double c30 = std::cos(M_PI / 6);
    const struct {
        const char* what;
        std::uint16_t group, code;
        std::initializer_list<std::pair<char, double>> on;
        double sx, sy, ex, ey; // start and end after the transform
        double zx, zy;         // the work zero after it: the circle's centre
        int dir;               // G03 programmed
    } cases[] = {
        // clang-format off
        {"G68 R90", EXE_GM_ROTATION, EXE_MC_ROTATE_ON, {{'X', 0.0}, {'Y', 0.0}, {'R', 90.0}},
         0, 10, -10, 0, 0, 0, -1},
        {"G68 R30 about (5, 0)", EXE_GM_ROTATION, EXE_MC_ROTATE_ON, {{'X', 5.0}, {'Y', 0.0}, {'R', 30.0}},
         5.0 + 5.0 * c30, 2.5, -5.0 * c30, 10.0 * c30 - 2.5, 5.0 - 5.0 * c30, -2.5, -1},
        {"mirror X about 0", EXE_GM_MIRROR, EXE_MC_MIRROR_ON, {{'X', 0.0}},
         -10, 0, 0, 10, 0, 0, 1},
        {"G51 P2000", EXE_GM_SCALING, EXE_MC_SCALE_ON, {{'X', 0.0}, {'Y', 0.0}, {'P', 2000.0}},
         20, 0, 0, 20, 0, 0, -1},
        // clang-format on
    };
    const struct {
        std::uint16_t code;
        std::initializer_list<std::pair<char, double>> words;
    } forms[] = {
        {EXE_MC_ARC_CCW, {{'X', 0.0}, {'Y', 10.0}, {'I', -10.0}, {'J', 0.0}}},
        {EXE_MC_ARC_CCW, {{'X', 0.0}, {'Y', 10.0}, {'R', 10.0}}},
        {EXE_MC_ARC_3P, {{'X', 0.0}, {'Y', 10.0}, {'I', h}, {'J', h}}},
    };
    for (const auto& c : cases)
        for (const auto& f : forms) {
            SCOPED_TRACE(std::string(c.what) + (f.code == EXE_MC_ARC_3P ? " three points" : " G03"));
            PG_TestRig r;
            ASSERT_EQ(r.start(), 1);
            r.modal(c.group, c.code);
            ASSERT_EQ(r.block({c.code}, c.on), 1);
            ASSERT_EQ(move(r, {{'X', 10.0}, {'Y', 0.0}}), 1);
            EXPECT_NEAR(r.machine(0), c.sx, 1e-9);
            EXPECT_NEAR(r.machine(1), c.sy, 1e-9);
            r.records.clear();
            ASSERT_EQ(r.block({f.code}, f.words), 1);
            ASSERT_EQ(r.records.size(), 1u);
            const PG_TAutoFIFO& rec = r.records[0];
            EXPECT_EQ(rec.ucKind, PG_BK_CIRCULAR);
            EXPECT_NEAR(r.machine(0), c.ex, 1e-9);
            EXPECT_NEAR(r.machine(1), c.ey, 1e-9);
            EXPECT_NEAR(rec.rdAt(kbCentre), c.zx - c.sx, 1e-9);
            EXPECT_NEAR(rec.rdAt(kbCentre + 8), c.zy - c.sy, 1e-9);
            EXPECT_EQ(static_cast<std::int8_t>(rec.rucAt(kbDir)), c.dir);
        }
}

} // namespace
