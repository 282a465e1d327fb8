// The polar coordinate command, polar interpolation and cylindrical interpolation: the converted end
// points, the planes and rotary axes of the modes, their records and refusals.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"

#include <gtest/gtest.h>

#include <cmath>

namespace M = PG_Map;

namespace {

struct PolarRig : PG_TestRig {
    PolarRig() {
        EXPECT_EQ(start(), 1);
        modal(EXE_GM_POLAR_COORD, EXE_MC_POLAR_ON);
        EXPECT_EQ(block({EXE_MC_POLAR_ON}), 1);
    }
    unsigned char move(std::initializer_list<std::pair<char, double>> words) {
        return block({EXE_MC_LINEAR}, words);
    }
};

TEST(PG_Polar, RadiusAndAngleAboutTheWorkZero) {
    const double s30 = 50.0 * std::cos(30.0 * M_PI / 180.0);
    const double s60 = 50.0 * std::sin(60.0 * M_PI / 180.0);
    const struct {
        bool incremental;
        std::initializer_list<std::pair<char, double>> words;
        double x, y;
    } steps[] = {
        {false, {{'X', 50.0}, {'Y', 30.0}}, s30, 25.0},
        {false, {{'Y', 60.0}}, 25.0, s60},                         // the radius is kept
        {false, {{'X', 20.0}}, 10.0, 20.0 * std::sin(M_PI / 3.0)}, // the angle is kept
        {true, {{'Y', 30.0}}, 0.0, 20.0},                          // G91: the angle adds
        {true, {{'X', 5.0}}, 0.0, 25.0},                           // and the radius
        {false, {{'Z', 7.0}}, 0.0, 25.0},                          // no plane word: no polar point
    };
    PolarRig r;
    for (const auto& s : steps) {
        r.modal(EXE_GM_DISTANCE, s.incremental ? EXE_MC_INCREMENTAL : EXE_MC_ABSOLUTE);
        ASSERT_EQ(r.move(s.words), 1);
        EXPECT_NEAR(r.machine(0), s.x, 1e-9);
        EXPECT_NEAR(r.machine(1), s.y, 1e-9);
    }
    EXPECT_DOUBLE_EQ(r.machine(2), 7.0);

    // G15 forgets the last point: an angle alone then means radius 0.
    r.modal(EXE_GM_POLAR_COORD, EXE_MC_POLAR_OFF);
    ASSERT_EQ(r.block({EXE_MC_POLAR_OFF}), 1);
    EXPECT_EQ(r.pg.PG_dGetPolarRadius(), 0.0);
    r.modal(EXE_GM_POLAR_COORD, EXE_MC_POLAR_ON);
    ASSERT_EQ(r.block({EXE_MC_POLAR_ON}), 1);
    ASSERT_EQ(r.move({{'Y', 45.0}}), 1);
    EXPECT_NEAR(r.machine(0), 0.0, 1e-12);
    EXPECT_NEAR(r.machine(1), 0.0, 1e-12);
}

// A polar point moves both plane axes, also the one the block did not name: the mirror takes both.
TEST(PG_Polar, MirrorTakesThePlaneAxisTheBlockDidNotName) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    r.modal(EXE_GM_MIRROR, EXE_MC_MIRROR_ON);
    ASSERT_EQ(r.block({EXE_MC_MIRROR_ON}, {{'X', 10.0}}), 1); // X about 10
    r.modal(EXE_GM_POLAR_COORD, EXE_MC_POLAR_ON);
    ASSERT_EQ(r.block({EXE_MC_POLAR_ON}), 1);
    ASSERT_EQ(r.block({EXE_MC_LINEAR}, {{'X', 50.0}, {'Y', 30.0}}), 1);
    EXPECT_NEAR(r.machine(0), 20.0 - 50.0 * std::cos(M_PI / 6.0), 1e-9);
    EXPECT_NEAR(r.machine(1), 25.0, 1e-9);
    ASSERT_EQ(r.block({EXE_MC_LINEAR}, {{'Y', 60.0}}), 1); // the angle alone
    EXPECT_NEAR(r.machine(0), 20.0 - 25.0, 1e-9);
    EXPECT_NEAR(r.machine(1), 50.0 * std::sin(M_PI / 3.0), 1e-9);
}

TEST(PG_Polar, PlaneOfTheModeAndTheLookAheadConversion) {
    PolarRig r;
    // G18: Z is the radius, X the angle.
    r.modal(EXE_GM_PLANE, EXE_MC_PLANE_ZX);
    ASSERT_EQ(r.block({EXE_MC_POLAR_ON}), 1);
    ASSERT_EQ(r.move({{'Z', 10.0}, {'X', 90.0}}), 1);
    EXPECT_NEAR(r.machine(2), 0.0, 1e-12);
    EXPECT_NEAR(r.machine(0), 10.0, 1e-12);

    // Reading ahead converts without moving the last polar point.
    EXE_TNextGCAction& next = *r.exe.EXE_tpGetNextGCAction();
    next.usaModal[EXE_GM_POLAR_COORD] = EXE_MC_POLAR_ON;
    next.taLetter['Z' - 'A'].ucType = 2;
    next.taLetter['Z' - 'A'].dValue = 4.0;
    r.pg.PG_vSetNextRotPlane('Z' - 'A', 'X' - 'A', 'Y' - 'A', 2, 0, 1, 10, 8, 9);
    double a = 0.0, b = 0.0;
    ASSERT_EQ(r.pg.PG_bGetPolarPos(4.0, 0.0, 1, 1, a, b, 1), 1);
    EXPECT_NEAR(a, 0.0, 1e-12);
    EXPECT_NEAR(b, 4.0, 1e-12);
    EXPECT_DOUBLE_EQ(r.pg.PG_dGetPolarRadius(), 10.0);
    EXPECT_NEAR(r.pg.PG_dGetPolarAngle(), M_PI / 2.0, 1e-15);
}

// Polar interpolation with B (parameter 5) as the rotary axis and X as the linear axis.
struct RPolarRig : PG_TestRig {
    RPolarRig() {
        w.sys(M::kdRPolarAxis) = 5.0;
        w.sys(M::kdRPolarArrange) = 0.0;
        EXPECT_EQ(start(), 1);
        machine(4) = 123.0; // B stands somewhere
        // The tool stands away from the centre, on X.
        EXPECT_EQ(block({EXE_MC_POSITIONING}, {{'X', 10.0}}), 1);
    }
    unsigned char on() {
        modal(EXE_GM_POLAR_INTERP, EXE_MC_RPOLAR_ON);
        return block({EXE_MC_RPOLAR_ON});
    }
};

TEST(PG_Polar, InterpolationPlaneRecordsAndBack) {
    RPolarRig r;
    r.modal(EXE_GM_PLANE, EXE_MC_PLANE_YZ);
    ASSERT_EQ(r.on(), 1);
    EXPECT_EQ(r.act.usaModal[EXE_GM_PLANE], EXE_MC_PLANE_XY);
    const PG_TPlane& p = r.pg.PG_tGetPlane();
    EXPECT_EQ(p.ucAxis[0], 'X' - 'A');
    EXPECT_EQ(p.ucAxis[1], 'B' - 'A');
    EXPECT_EQ(p.ucSlot[1], 4);
    EXPECT_EQ(r.pg.PG_dGetMachPos(4), 0.0) << "the rotary axis counts from 0";
    EXPECT_EQ(r.pg.PG_dGetEndPos(4), 0.0);

    r.records.clear();
    ASSERT_EQ(r.block({EXE_MC_LINEAR}, {{'X', 15.0}, {'B', 5.0}}), 1);
    ASSERT_EQ(r.block({EXE_MC_LINEAR}, {{'X', 20.0}}), 1);
    ASSERT_EQ(r.records.size(), 2u);
    for (const PG_TAutoFIFO& rec : r.records)
        EXPECT_EQ(rec.ucKind, PG_BK_POLAR);
    EXPECT_EQ(r.records[0].rucAt(PG_TAutoFIFO::kbPolarFirst), 1) << "the first record after G112";
    EXPECT_EQ(r.records[1].rucAt(PG_TAutoFIFO::kbPolarFirst), 0);

    // G113: the rotary axis takes its position from the machine, the plane comes back.
    r.machine(4) = 30.0;
    r.modal(EXE_GM_POLAR_INTERP, EXE_MC_RPOLAR_OFF);
    ASSERT_EQ(r.block({EXE_MC_RPOLAR_OFF}), 1);
    EXPECT_EQ(r.act.usaModal[EXE_GM_PLANE], EXE_MC_PLANE_YZ);
    EXPECT_EQ(r.pg.PG_tGetPlane().ucAxis[0], 'Y' - 'A');
    EXPECT_DOUBLE_EQ(r.pg.PG_dGetEndPos(4), 30.0);
    // A second G113 keeps the plane the program chose since.
    r.modal(EXE_GM_PLANE, EXE_MC_PLANE_XY);
    ASSERT_EQ(r.block({EXE_MC_RPOLAR_OFF}), 1);
    EXPECT_EQ(r.act.usaModal[EXE_GM_PLANE], EXE_MC_PLANE_XY);
}

TEST(PG_Polar, InterpolationRefusals) {
    const struct {
        const char* what;
        std::uint16_t code;
        std::initializer_list<std::pair<char, double>> words;
        unsigned char error;
    } cases[] = {
        {"through the centre", EXE_MC_LINEAR, {{'X', -10.0}}, ERR_RPOLAR_CENTRE},
        {"ends in the centre", EXE_MC_LINEAR, {{'X', 0.0}}, ERR_RPOLAR_CENTRE},
        {"rapid move", EXE_MC_POSITIONING, {{'X', 20.0}}, ERR_RPOLAR_ACTIVE},
        {"beside the centre", EXE_MC_LINEAR, {{'X', -10.0}, {'B', 1.0}}, 0},
    };
    for (const auto& c : cases) {
        RPolarRig r;
        ASSERT_EQ(r.on(), 1);
        EXPECT_EQ(r.block({c.code}, c.words), c.error ? 0 : 1) << c.what;
        EXPECT_EQ(r.lastError(), c.error) << c.what;
    }
    RPolarRig r; // feed per revolution: the alarm, the mode all the same
    r.modal(EXE_GM_FEED_MODE, EXE_MC_FEED_PER_REV);
    (void)r.on();
    EXPECT_EQ(r.lastError(), ERR_CYL_FEED);
    EXPECT_EQ(r.pg.PG_tGetPlane().ucAxis[1], 'B' - 'A');
}

// Cylindrical interpolation; parameter 10923 names the plane axis the rotary axis replaces.
struct CylRig : PG_TestRig {
    explicit CylRig(double replaced = 1.0) {
        w.sys(M::kdCylPlaneAxis) = replaced;
        EXPECT_EQ(start(), 1);
    }
    unsigned char cyl(std::initializer_list<std::pair<char, double>> words) {
        modal(EXE_GM_CYLINDRICAL, EXE_MC_CYLINDER);
        return block({EXE_MC_CYLINDER}, words);
    }
};

TEST(PG_Polar, CylinderRotaryAxisAndPlane) {
    CylRig r;
    ASSERT_EQ(r.cyl({{'C', 20.0}}), 1);
    EXPECT_EQ(r.pg.PG_ucGetCylLetter(), 'C' - 'A');
    EXPECT_DOUBLE_EQ(r.pg.PG_dGetCylRadius(), 20.0);
    EXPECT_EQ(r.pg.PG_tGetPlane().ucAxis[1], 'C' - 'A') << "C in place of Y";
    EXPECT_EQ(r.pg.PG_tGetPlane().ucSlot[1], 5);
    // The rotary word is an angle on the cylinder, read as the arc it spans.
    r.records.clear();
    ASSERT_EQ(r.block({EXE_MC_LINEAR}, {{'C', 90.0}}), 1);
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].ucKind, PG_BK_CYLINDRICAL);
    EXPECT_NEAR(r.machine(5), 20.0 * M_PI / 2.0, 1e-9);
    // C0 cancels: the plane is the plain one again.
    ASSERT_EQ(r.cyl({{'C', 0.0}}), 1);
    EXPECT_EQ(r.act.usaModal[EXE_GM_CYLINDRICAL], 0);
    EXPECT_EQ(r.pg.PG_tGetPlane().ucAxis[1], 'Y' - 'A');
}

TEST(PG_Polar, CylinderRefusals) {
    const struct {
        std::initializer_list<std::pair<char, double>> words;
        bool perRev;
        unsigned char result, error;
    } cases[] = {
        {{}, false, 0, ERR_CYL_AXIS},                          // no word
        {{{'F', 100.0}, {'U', 10.0}}, false, 0, ERR_CYL_AXIS}, // F comes before U: no axis
        {{{'C', 10.0}}, true, 1, ERR_CYL_FEED},                // feed per revolution: alarm, mode set up
    };
    for (const auto& c : cases) {
        CylRig r;
        if (c.perRev) r.modal(EXE_GM_FEED_MODE, EXE_MC_FEED_PER_REV);
        r.modal(EXE_GM_CYLINDRICAL, EXE_MC_CYLINDER);
        r.newBlock();
        r.action(EXE_MC_CYLINDER);
        for (const auto& [l, v] : c.words)
            r.word(l, v);
        EXPECT_EQ(r.pg.PG_bCyl(1), c.result);
        EXPECT_EQ(r.lastError(), c.error);
    }
}

TEST(PG_Polar, CylinderSwapsTheCompensationSide) {
    const struct {
        std::uint16_t plane;
        double replaced;
        unsigned char mode;  // compensation mode before (0 G41, 1 G42)
        unsigned char after; // and after G107
        std::uint16_t modal; // group 7 after G107
    } cases[] = {
        {EXE_MC_PLANE_XY, 1.0, 0, 1, EXE_MC_RCOMP_RIGHT},
        {EXE_MC_PLANE_XY, 1.0, 1, 0, EXE_MC_RCOMP_LEFT},
        {EXE_MC_PLANE_ZX, 0.0, 0, 1, EXE_MC_RCOMP_RIGHT},
        {EXE_MC_PLANE_XY, 0.0, 0, 0, EXE_MC_RCOMP_LEFT}, // the rotary axis replaces the first axis
    };
    for (const auto& c : cases) {
        CylRig r(c.replaced);
        r.modal(EXE_GM_PLANE, c.plane);
        r.modal(EXE_GM_RADIUS_COMP, EXE_MC_RCOMP_LEFT);
        r.pg.m_ucCompMode = c.mode;
        r.newBlock();
        r.modal(EXE_GM_CYLINDRICAL, EXE_MC_CYLINDER);
        r.word('C', 10.0);
        ASSERT_EQ(r.pg.PG_bCyl(1), 1);
        EXPECT_EQ(r.pg.m_ucCompMode, c.after);
        EXPECT_EQ(r.act.usaModal[EXE_GM_RADIUS_COMP], c.modal);
    }
}

} // namespace
