// Circular blocks: quarter arcs in the three planes from I/J/K and from R (both signs), the full circle,
// the helix, the spiral that replaces an arc of unequal radii, the radius errors, the three-point arc,
// the centre check with its correction, and the arc mover.
#include "PG_TestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using PG_Test::letter;
using PG_Test::slotOf;

namespace {

// Fields of a kind-3 record.
constexpr std::size_t kbCentre = 984;
constexpr std::size_t kbDir = 1064;
constexpr std::size_t kbPlane = 1065;
constexpr std::size_t kbFull = 1072;

struct TPlaneDef {
    std::uint16_t code;
    char first, second;      // axis letters
    char cFirst, cSecond;    // centre letters
    std::uint8_t recordCode; // plane byte of the record
};
constexpr TPlaneDef kG17{EXE_MC_PLANE_XY, 'X', 'Y', 'I', 'J', 0};
constexpr TPlaneDef kG18{EXE_MC_PLANE_ZX, 'Z', 'X', 'K', 'I', 1};
constexpr TPlaneDef kG19{EXE_MC_PLANE_YZ, 'Y', 'Z', 'J', 'K', 2};

class ArcRig : public PG_TestRig {
public:
    ArcRig() { EXPECT_EQ(start(), 1); }
    void plane(const TPlaneDef& p) {
        modal(16, p.code);
        ASSERT_EQ(block({p.code}), 1);
    }
    // A rapid move to the given point.
    void moveTo(std::initializer_list<std::pair<char, double>> words) {
        modal(1, EXE_MC_POSITIONING);
        ASSERT_EQ(block({EXE_MC_POSITIONING}, words), 1);
    }
    unsigned char motion(std::uint16_t code, const std::vector<std::pair<char, double>>& words) {
        modal(1, code);
        records.clear();
        newBlock();
        action(code);
        for (const auto& [c, v] : words)
            word(c, v);
        return run();
    }
    double centre(const PG_TAutoFIFO& rec, char axis) const { return rec.rdAt(kbCentre + 8 * slotOf(axis)); }
    static int dir(const PG_TAutoFIFO& rec) { return static_cast<std::int8_t>(rec.rucAt(kbDir)); }
    double amount(const PG_TAutoFIFO& rec, char axis) const {
        return rec.rdAt(PG_TAutoFIFO::kbAmountA + 8 * slotOf(axis));
    }
    std::uint8_t attr(const PG_TAutoFIFO& rec, char axis) const {
        return rec.rucAt(PG_TAutoFIFO::kbAttrA + slotOf(axis));
    }
};

struct TQuarter {
    const TPlaneDef* plane;
    std::uint16_t code; // G02 / G03
    bool byRadius;
    double value1, value2; // centre words (first, second), or the radius in value1
    double c1, c2;         // expected centre relative to the start (first, second plane axis)
    int dir;
};

} // namespace

// Quarter arcs (and their 270-degree counterparts with a negative R) from (5, 5) to (15, 15) of each plane:
// one kind-3 record ending at the programmed point, centre relative to the start, direction, plane code,
// both plane axes marked as moving, no full circle.
TEST(PG_Circular, QuarterArcsInEachPlane) {
    std::vector<TQuarter> cases;
    for (const TPlaneDef* p : {&kG17, &kG18, &kG19}) {
        cases.push_back({p, EXE_MC_ARC_CW, false, 10.0, 0.0, 10.0, 0.0, 1});
        cases.push_back({p, EXE_MC_ARC_CW, true, 10.0, 0.0, 10.0, 0.0, 1});
        cases.push_back({p, EXE_MC_ARC_CW, true, -10.0, 0.0, 0.0, 10.0, 1});
        cases.push_back({p, EXE_MC_ARC_CCW, false, 0.0, 10.0, 0.0, 10.0, -1});
        cases.push_back({p, EXE_MC_ARC_CCW, true, 10.0, 0.0, 0.0, 10.0, -1});
        cases.push_back({p, EXE_MC_ARC_CCW, true, -10.0, 0.0, 10.0, 0.0, -1});
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TQuarter& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + " plane " + std::to_string(c.plane->recordCode));
        ArcRig rig;
        rig.plane(*c.plane);
        rig.moveTo({{'X', 5.0}, {'Y', 5.0}, {'Z', 5.0}});
        std::vector<std::pair<char, double>> words = {{c.plane->first, 15.0}, {c.plane->second, 15.0}};
        if (c.byRadius) {
            words.push_back({'R', c.value1});
        } else {
            words.push_back({c.plane->cFirst, c.value1});
            words.push_back({c.plane->cSecond, c.value2});
        }
        ASSERT_EQ(rig.motion(c.code, words), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        const PG_TAutoFIFO& rec = rig.records[0];
        EXPECT_EQ(rec.ucKind, PG_BK_CIRCULAR);
        EXPECT_EQ(rec.ucBlockMotion, 1);
        EXPECT_NEAR(rig.centre(rec, c.plane->first), c.c1, 1e-9);
        EXPECT_NEAR(rig.centre(rec, c.plane->second), c.c2, 1e-9);
        const char normal = "XYZ"[3 - slotOf(c.plane->first) - slotOf(c.plane->second)];
        EXPECT_DOUBLE_EQ(rig.centre(rec, normal), 0.0);
        EXPECT_EQ(ArcRig::dir(rec), c.dir);
        EXPECT_EQ(rec.rucAt(kbPlane), c.plane->recordCode);
        EXPECT_EQ(rec.rucAt(kbFull), 0);
        EXPECT_NE(rig.attr(rec, c.plane->first), 0);
        EXPECT_NE(rig.attr(rec, c.plane->second), 0);
        EXPECT_EQ(rig.attr(rec, normal), 0);
        EXPECT_DOUBLE_EQ(rig.amount(rec, c.plane->first), 10.0);
        EXPECT_DOUBLE_EQ(rig.amount(rec, c.plane->second), 10.0);
        EXPECT_DOUBLE_EQ(rig.machine(slotOf(c.plane->first)), 15.0);
        EXPECT_DOUBLE_EQ(rig.machine(slotOf(c.plane->second)), 15.0);
        EXPECT_DOUBLE_EQ(rig.machine(slotOf(normal)), 5.0);
    }
}

// A plane axis without a word still takes part in the arc: its motion byte is set.
TEST(PG_Circular, PlaneAxisWithoutWordIsMarkedMoving) {
    ArcRig rig;
    rig.plane(kG17);
    ASSERT_EQ(rig.motion(EXE_MC_ARC_CCW, {{'X', 10.0}, {'I', 5.0}}), 1);
    ASSERT_EQ(rig.records.size(), 1u);
    EXPECT_EQ(rig.attr(rig.records[0], 'Y'), 2);
    EXPECT_EQ(ArcRig::dir(rig.records[0]), -1);
    EXPECT_NEAR(rig.centre(rig.records[0], 'X'), 5.0, 1e-12);
}

// End point equal to the start with a centre word: a full circle, flagged, with no distance.
TEST(PG_Circular, FullCircle) {
    ArcRig rig;
    rig.plane(kG17);
    ASSERT_EQ(rig.motion(EXE_MC_ARC_CW, {{'X', 0.0}, {'Y', 0.0}, {'I', 5.0}}), 1);
    ASSERT_EQ(rig.records.size(), 1u);
    const PG_TAutoFIFO& rec = rig.records[0];
    EXPECT_EQ(rec.rucAt(kbFull), 1);
    EXPECT_DOUBLE_EQ(rig.centre(rec, 'X'), 5.0);
    EXPECT_DOUBLE_EQ(rig.amount(rec, 'X'), 0.0);
    // The next arc's record (same ring slot reused later) is not a full circle.
    ASSERT_EQ(rig.motion(EXE_MC_ARC_CW, {{'X', 10.0}, {'Y', 0.0}, {'I', 5.0}}), 1);
    EXPECT_EQ(rig.records[0].rucAt(kbFull), 0);
}

// The axis normal to the plane moves linearly in the same record; in G18 that is Y.
TEST(PG_Circular, HelicalAxisInTheSameRecord) {
    struct {
        const TPlaneDef* plane;
        std::vector<std::pair<char, double>> words;
        char helix;
    } cases[] = {
        {&kG17, {{'X', 10.0}, {'Y', 0.0}, {'Z', -3.0}, {'I', 5.0}}, 'Z'},
        {&kG18, {{'Z', 10.0}, {'X', 0.0}, {'Y', -3.0}, {'K', 5.0}}, 'Y'},
    };
    for (const auto& c : cases) {
        ArcRig rig;
        rig.plane(*c.plane);
        ASSERT_EQ(rig.motion(EXE_MC_ARC_CCW, c.words), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].ucKind, PG_BK_CIRCULAR);
        EXPECT_DOUBLE_EQ(rig.amount(rig.records[0], c.helix), -3.0);
        EXPECT_DOUBLE_EQ(rig.machine(slotOf(c.helix)), -3.0);
        EXPECT_DOUBLE_EQ(rig.centre(rig.records[0], c.helix), 0.0);
    }
}

// Radii within the tolerance make one arc; otherwise a spiral of straight records whose radius runs from
// the start radius to the end radius, the last record ending exactly at the programmed point.
TEST(PG_Circular, RadiusMismatchGivesSpiral) {
    {
        ArcRig rig;
        rig.plane(kG17);
        // Start radius 5, end radius 5.005: within the default tolerance 0.01.
        ASSERT_EQ(rig.motion(EXE_MC_ARC_CCW, {{'X', 10.005}, {'Y', 0.0}, {'I', 5.0}}), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].ucKind, PG_BK_CIRCULAR);
        // Both radii sqrt(26).
        ASSERT_EQ(rig.motion(EXE_MC_ARC_CCW, {{'X', 0.0}, {'Y', 0.0}, {'I', -5.005}, {'J', 1.0}}), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].ucKind, PG_BK_CIRCULAR);
    }
    for (double z : {0.0, -4.0}) {
        SCOPED_TRACE("z " + std::to_string(z));
        ArcRig rig;
        rig.plane(kG17);
        // Centre (4, 0): start radius 4, end radius 6, half a turn counter-clockwise (through y < 0).
        ASSERT_EQ(rig.motion(EXE_MC_ARC_CCW, {{'X', 10.0}, {'Y', 0.0}, {'Z', z}, {'I', 4.0}}), 1);
        ASSERT_GT(rig.records.size(), 10u);
        double lastRadius = 4.0, lastZ = 0.0, x = 0.0, y = 0.0;
        for (std::size_t i = 0; i < rig.records.size(); ++i) {
            const PG_TAutoFIFO& rec = rig.records[i];
            SCOPED_TRACE("record " + std::to_string(i));
            EXPECT_EQ(rec.ucKind, PG_BK_LINEAR);
            EXPECT_EQ(rec.ucSBStop, i + 1 == rig.records.size() ? 1 : 0);
            x = rec.daEnd[0];
            y = rec.daEnd[1];
            const double radius = std::hypot(x - 4.0, y);
            EXPECT_LE(y, 1e-9); // counter-clockwise from (0, 0) about (4, 0) runs below the X axis
            EXPECT_GE(radius, lastRadius - 1e-9);
            EXPECT_LE(radius, 6.0 + 1e-9);
            EXPECT_LE(rec.daEnd[2], lastZ + 1e-12);
            EXPECT_GE(rec.daEnd[2], z - 1e-12);
            lastRadius = radius;
            lastZ = rec.daEnd[2];
        }
        EXPECT_DOUBLE_EQ(x, 10.0);
        EXPECT_DOUBLE_EQ(y, 0.0);
        EXPECT_DOUBLE_EQ(rig.machine(0), 10.0);
        EXPECT_NEAR(rig.machine(1), 0.0, 1e-12);
        EXPECT_DOUBLE_EQ(rig.machine(2), z);
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetEndPos(0), 10.0);
        EXPECT_EQ(rig.records[0].ucBlockMotion, 1);
    }
}

// Another programmed axis of a spiral block (not the helical one) reaches its end in the last record.
TEST(PG_Circular, SpiralCarriesOtherAxes) {
    ArcRig rig;
    rig.plane(kG17);
    ASSERT_EQ(rig.motion(EXE_MC_ARC_CW, {{'X', 10.0}, {'Y', 0.0}, {'A', 30.0}, {'I', 4.0}}), 1);
    ASSERT_GT(rig.records.size(), 1u);
    EXPECT_DOUBLE_EQ(rig.amount(rig.records.back(), 'A'), 30.0);
    EXPECT_DOUBLE_EQ(rig.machine(slotOf('A')), 30.0);
}

// The radius errors: no record is written and the generator stays at the start.
TEST(PG_Circular, RadiusErrors) {
    struct {
        const char* what;
        std::vector<std::pair<char, double>> words;
        unsigned char error;
    } cases[] = {
        {"zero radius", {{'X', 10.0}, {'Y', 0.0}, {'R', 0.0}}, 32},
        {"radius below half the chord", {{'X', 10.0}, {'Y', 0.0}, {'R', 4.0}}, 32},
        {"R arc back to its start", {{'X', 0.0}, {'Y', 0.0}, {'R', 5.0}}, 32},
        {"centre on the start point", {{'X', 10.0}, {'Y', 0.0}, {'I', 0.0}, {'J', 0.0}}, 39},
        {"centre on the end point", {{'X', 10.0}, {'Y', 0.0}, {'I', 10.0}}, 39},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArcRig rig;
        rig.plane(kG17);
        EXPECT_EQ(rig.motion(EXE_MC_ARC_CW, c.words), 0);
        EXPECT_EQ(rig.lastError(), c.error);
        EXPECT_TRUE(rig.records.empty());
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetMachPos(0), 0.0);
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetEndPos(0), 0.0);
    }
}

// R just under half the chord (within the tolerance) is accepted with the centre at the midpoint; a
// larger tolerance from the machine data accepts more.
TEST(PG_Circular, RadiusToleranceFromMachineData) {
    {
        ArcRig rig;
        rig.plane(kG17);
        ASSERT_EQ(rig.motion(EXE_MC_ARC_CW, {{'X', 10.0}, {'Y', 0.0}, {'R', 4.995}}), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_DOUBLE_EQ(rig.centre(rig.records[0], 'X'), 5.0);
        EXPECT_DOUBLE_EQ(rig.centre(rig.records[0], 'Y'), 0.0);
    }
    {
        ArcRig rig;
        rig.w.sys(10919) = 1.5;
        rig.plane(kG17);
        ASSERT_EQ(rig.motion(EXE_MC_ARC_CW, {{'X', 10.0}, {'Y', 0.0}, {'R', 4.0}}), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].ucKind, PG_BK_CIRCULAR);
    }
}

// Three-point arc: the centre of the circle through start, intermediate point (I, J) and end; the sense
// of travel is the one through the intermediate point, also for an arc over 180 degrees.
TEST(PG_Circular, ThreePointArc) {
    struct {
        double ex, ey, i, j;
        double cx, cy;
        int dir;
    } cases[] = {
        {10.0, 0.0, 5.0, 5.0, 5.0, 0.0, 1},   // over the top: clockwise
        {10.0, 0.0, 5.0, -5.0, 5.0, 0.0, -1}, // below: counter-clockwise
        {5.0, 5.0, 10.0, 0.0, 5.0, 0.0, -1},  // 270 degrees through (10, 0): counter-clockwise
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("end " + std::to_string(c.ex) + "," + std::to_string(c.ey));
        ArcRig rig;
        rig.plane(kG17);
        ASSERT_EQ(rig.motion(EXE_MC_ARC_3P, {{'X', c.ex}, {'Y', c.ey}, {'I', c.i}, {'J', c.j}}), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        const PG_TAutoFIFO& rec = rig.records[0];
        EXPECT_EQ(rec.ucKind, PG_BK_CIRCULAR);
        EXPECT_NEAR(rig.centre(rec, 'X'), c.cx, 1e-9);
        EXPECT_NEAR(rig.centre(rec, 'Y'), c.cy, 1e-9);
        EXPECT_EQ(ArcRig::dir(rec), c.dir);
        EXPECT_EQ(rec.rucAt(kbPlane), 0);
        EXPECT_DOUBLE_EQ(rig.machine(0), c.ex);
    }
    struct {
        const char* what;
        std::vector<std::pair<char, double>> words;
    } errors[] = {
        {"no intermediate point", {{'X', 10.0}, {'Y', 0.0}}},
        {"points on one line", {{'X', 10.0}, {'Y', 0.0}, {'I', 5.0}, {'J', 0.0}}},
        {"intermediate point on the start", {{'X', 10.0}, {'Y', 0.0}, {'I', 0.0}, {'J', 0.0}}},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.what);
        ArcRig rig;
        rig.plane(kG17);
        EXPECT_EQ(rig.motion(EXE_MC_ARC_3P, e.words), 0);
        EXPECT_EQ(rig.lastError(), 32);
        EXPECT_TRUE(rig.records.empty());
    }
}

// The centre check on the look-ahead block: unequal radii are error 39 against that block unless the
// centre correction is on; the correction moves the centre onto the bisector and writes it back into
// the block's centre words.
TEST(PG_Circular, CentreCheckOfLookAheadBlock) {
    for (bool correction : {false, true}) {
        SCOPED_TRACE(correction ? "correction" : "no correction");
        ArcRig rig;
        rig.plane(kG17);
        if (correction) rig.w.sys(10939) = 1.0;
        EXE_TNextGCAction& next = *rig.exe.EXE_tpGetNextGCAction();
        next.nLine = 77;
        next.usaModal[16] = EXE_MC_PLANE_XY;
        next.usaModal[3] = EXE_MC_ABSOLUTE;
        auto set = [&](char c, double v) {
            next.taLetter[letter(c)].ucType = 2;
            next.taLetter[letter(c)].dValue = v;
        };
        set('X', 10.0);
        set('Y', 0.0);
        set('I', 5.5);
        rig.pg.PG_vSetCenEndPos(letter('I'), 0, 1);
        rig.pg.PG_vSetCenEndPos(letter('J'), 1, 1);
        EXPECT_DOUBLE_EQ(rig.pg.m_daArcCentre[0], 5.5);
        const unsigned char r = rig.pg.PG_bEtcChkArcCenter(1, 1);
        if (!correction) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(rig.lastError(), 39);
            EXPECT_DOUBLE_EQ(rig.w.sys(MAP_Layout::nAlarmLine(0)), 77.0);
            continue;
        }
        ASSERT_EQ(r, 1);
        // Radius 5.5 from (0, 0) to (10, 0), clockwise: centre (5, -sqrt(5.25)).
        const double cy = -std::sqrt(5.5 * 5.5 - 25.0);
        EXPECT_NEAR(rig.pg.m_daArcCentre[0], 5.0, 1e-9);
        EXPECT_NEAR(rig.pg.m_daArcCentre[1], cy, 1e-9);
        EXPECT_EQ(next.taLetter[letter('I')].ucType, 2);
        EXPECT_NEAR(next.taLetter[letter('I')].dValue, 5.0, 1e-9);
        EXPECT_EQ(next.taLetter[letter('J')].ucType, 2);
        EXPECT_NEAR(next.taLetter[letter('J')].dValue, cy, 1e-9);
    }
}

// The arc mover writes one circular record of the plane axes about the given centre.
TEST(PG_Circular, ArcMover) {
    ArcRig rig;
    rig.plane(kG18);
    rig.moveTo({{'Z', -10.0}, {'X', 20.0}});
    rig.records.clear();
    ASSERT_EQ(rig.pg.PG_bGenArcWorkPosOnPlane(-20.0, 30.0, -20.0, 20.0, -1, 0), 1);
    rig.drain();
    ASSERT_EQ(rig.records.size(), 1u);
    const PG_TAutoFIFO& rec = rig.records[0];
    EXPECT_EQ(rec.ucKind, PG_BK_CIRCULAR);
    EXPECT_DOUBLE_EQ(rig.centre(rec, 'Z'), -10.0);
    EXPECT_DOUBLE_EQ(rig.centre(rec, 'X'), 0.0);
    EXPECT_EQ(ArcRig::dir(rec), -1);
    EXPECT_EQ(rec.rucAt(kbPlane), 1);
    EXPECT_EQ(rec.rucAt(kbFull), 0);
    EXPECT_EQ(rec.ucSBStop, 0);
    EXPECT_DOUBLE_EQ(rig.machine(2), -20.0);
    EXPECT_DOUBLE_EQ(rig.machine(0), 30.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetEndPos(0), 30.0);
}

// Activity byte 0 does nothing; an arc under the mirror modal runs (the handler mirrors per slot).
TEST(PG_Circular, InactiveAndRefusedBlocks) {
    ArcRig rig;
    rig.plane(kG17);
    rig.modal(1, EXE_MC_ARC_CW);
    rig.records.clear();
    rig.newBlock();
    rig.action(EXE_MC_ARC_CW, 0);
    rig.word('X', 10.0);
    rig.word('I', 5.0);
    EXPECT_EQ(rig.run(), 1);
    for (const auto& rec : rig.records)
        EXPECT_NE(rec.ucKind, PG_BK_CIRCULAR);
    rig.modal(4, EXE_MC_MIRROR_ON);
    EXPECT_EQ(rig.motion(EXE_MC_ARC_CW, {{'X', 10.0}, {'I', 5.0}}), 1);
}

// In dialect 7 the centre words are absolute coordinates unless marked incremental.
TEST(PG_Circular, AbsoluteCentreWordsOfDialect7) {
    for (std::uint8_t attr : {0, 2}) {
        SCOPED_TRACE("attribute " + std::to_string(attr));
        PG_TestRig rig(7);
        ASSERT_EQ(rig.start(), 1);
        rig.modal(16, EXE_MC_PLANE_XY);
        ASSERT_EQ(rig.block({EXE_MC_PLANE_XY}), 1);
        rig.modal(1, EXE_MC_POSITIONING);
        ASSERT_EQ(rig.block({EXE_MC_POSITIONING}, {{'X', 2.0}, {'Y', 0.0}}), 1);
        rig.modal(1, EXE_MC_ARC_CW);
        rig.records.clear();
        rig.newBlock();
        rig.action(EXE_MC_ARC_CW);
        rig.word('X', attr == 2 ? 12.0 : 8.0);
        rig.word('Y', 0.0);
        rig.word('I', 5.0, 2, 0, attr);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_DOUBLE_EQ(rig.records[0].rdAt(kbCentre), attr == 2 ? 5.0 : 3.0);
        EXPECT_EQ(rig.records[0].ucKind, PG_BK_CIRCULAR);
    }
}
