// Radius compensation on the path generator rig: the intersection of two offset elements with its
// candidate choice, the interference check, the D word, the tip shift and what a reset leaves. The record
// sequences of whole programs are pinned by the comp_*, chamfer_* and qt10_comp_* goldens of nc-records.
#include "PG_TestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using PG_Test::kQM10;
using PG_Test::kQT10;

namespace {

PG_TTestPathGen& comp(PG_TestRig& rig) {
    return rig.pg;
}

using V = PG_CPathGen::PG_TCompVec;

// One pair of elements: the current one from P0 to P1, the next from P1 to P2 (arcs with centre and
// direction), under G41 (next action 71) with the radius r.
struct TPair {
    const char* name;
    V p0, p1, p2;
    std::uint16_t cur, next;
    V curCentre, nextCentre;
    signed char curDir, nextDir;
    double r;
    V passed;             // the point passed in (decides between two equally near candidates of two arcs)
    unsigned char result; // kInterNone, kInterFound
    V x;                  // the intersection, when found
    const char* computed; // how the expected point was found
};

} // namespace

// The offset elements meet where the geometry says; of two candidates the nearer to P1 wins, and two
// equally near ones are told apart from P0 (line then arc), the passed point (two arcs) or P2 (arc then
// line).
TEST(PG_Comp, OffsetElementIntersection) {
    const double s = std::sqrt(20.0), t = std::sqrt(11.0);
    const TPair pairs[] = {
        {"collinear lines",
         {0, 0},
         {10, 0},
         {20, 0},
         EXE_MC_LINEAR,
         EXE_MC_LINEAR,
         {},
         {},
         1,
         1,
         5,
         {},
         PG_CPathGen::kInterFound,
         {10, 5},
         "one offset line y = 5: P1 + left normal x 5"},
        {"lines at 90 degrees",
         {0, 0},
         {10, 0},
         {10, 10},
         EXE_MC_LINEAR,
         EXE_MC_LINEAR,
         {},
         {},
         1,
         1,
         5,
         {},
         PG_CPathGen::kInterFound,
         {5, 5},
         "y = 5 meets x = 5"},
        {"reversed lines",
         {0, 0},
         {10, 0},
         {0, 0},
         EXE_MC_LINEAR,
         EXE_MC_LINEAR,
         {},
         {},
         1,
         1,
         5,
         {},
         PG_CPathGen::kInterNone,
         {},
         "y = 5 and y = -5 are parallel"},
        {"line tangent to the offset circle",
         {-20, 0},
         {0, 0},
         {0, 0},
         EXE_MC_LINEAR,
         EXE_MC_ARC_CCW,
         {},
         {0, 5},
         1,
         -1,
         1,
         {},
         PG_CPathGen::kInterFound,
         {0, 1},
         "circle about 0/5 of radius 5 - 1 touches y = 1"},
        {"line, arc: tie decided from P0",
         {-20, 0},
         {0, 0},
         {0, 0},
         EXE_MC_LINEAR,
         EXE_MC_ARC_CW,
         {},
         {0, 5},
         1,
         1,
         1,
         {},
         PG_CPathGen::kInterFound,
         {-s, 1},
         "circle about 0/5 of radius 6 cuts y = 1 at +-4.4721: the one nearer P0 = -20/0"},
        {"arc, line: tie decided from P2",
         {-5, 5},
         {0, 0},
         {20, 0},
         EXE_MC_ARC_CW,
         EXE_MC_LINEAR,
         {0, 5},
         {},
         1,
         1,
         1,
         {},
         PG_CPathGen::kInterFound,
         {s, 1},
         "the same two points: the one nearer P2 = 20/0"},
        {"two arcs: tie decided from the passed point",
         {-5, 5},
         {0, 0},
         {5, -5},
         EXE_MC_ARC_CW,
         EXE_MC_ARC_CW,
         {0, 5},
         {0, -5},
         1,
         1,
         1,
         {10, 0},
         PG_CPathGen::kInterFound,
         {t, 0},
         "circles of radius 6 about 0/5 and 0/-5 meet at +-3.3166/0: the one nearer 10/0"},
        {"two arcs, the other passed point",
         {-5, 5},
         {0, 0},
         {5, -5},
         EXE_MC_ARC_CW,
         EXE_MC_ARC_CW,
         {0, 5},
         {0, -5},
         1,
         1,
         1,
         {-10, 0},
         PG_CPathGen::kInterFound,
         {-t, 0},
         "the one nearer -10/0"},
    };
    for (const TPair& c : pairs) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.computed);
        PG_TestRig rig(kQM10);
        ASSERT_EQ(rig.start(), 1);
        PG_TTestPathGen& pg = comp(rig);
        pg.PG_vSetPrepareComp(c.p0, c.p2, 1, 0, EXE_MC_RCOMP_LEFT, c.r, c.r, c.cur, c.next, c.curCentre,
                              c.nextCentre, c.curDir, c.nextDir);
        double x = c.passed.x, y = c.passed.y;
        ASSERT_EQ(pg.PG_cGetCompInter_BlkBlk(c.p0, c.p1, c.p2, x, y), c.result);
        if (c.result != PG_CPathGen::kInterFound) continue;
        EXPECT_NEAR(x, c.x.x, 1e-9);
        EXPECT_NEAR(y, c.x.y, 1e-9);
    }
}

// The interference check: a compensated move that runs against the programmed one is error 78; an arc
// whose programmed start lies on its centre cannot be judged and is error 78 too, never a NaN.
TEST(PG_Comp, InterferenceCheck) {
    struct TCase {
        const char* name;
        std::uint16_t code;
        V centre, p0, p1, q, x;
        int check; // PG_nCheck_Interference
    } cases[] = {
        {"forward", EXE_MC_LINEAR, {}, {0, 0}, {10, 0}, {0, 5}, {10, 5}, 0},
        {"reversed", EXE_MC_LINEAR, {}, {50, 0}, {50, 4}, {45, 0}, {45, -1}, 1},
        {"arc start on its centre",
         EXE_MC_ARC_CW,
         {0, 0},
         {0, 0},
         {10, 0},
         {0, 5},
         {10, 5},
         PG_CPathGen::kInterferenceDegenerate},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        PG_TestRig rig(kQM10);
        ASSERT_EQ(rig.start(), 1);
        PG_TTestPathGen& pg = comp(rig);
        pg.PG_vSetPrepareComp(c.p0, {c.p1.x, c.p1.y + 10}, 1, 0, EXE_MC_RCOMP_LEFT, 5, 5, c.code,
                              EXE_MC_LINEAR, c.centre, {}, 1, 1);
        EXPECT_EQ(pg.PG_nCheck_Interference(c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.q.x, c.q.y, c.x.x, c.x.y),
                  c.check);
    }
    // Through the intersection: the U-turn narrower than the tool, with the check on.
    PG_TestRig rig(kQM10);
    ASSERT_EQ(rig.start(), 1);
    PG_TTestPathGen& pg = comp(rig);
    rig.w.sys(10940) = 1.0;
    pg.m_daOldEndPos[0] = 45.0;
    pg.m_daOldEndPos[1] = 0.0;
    pg.PG_vSetPrepareComp({50, 0}, {0, 4}, 1, 0, EXE_MC_RCOMP_LEFT, 5, 5, EXE_MC_LINEAR, EXE_MC_LINEAR, {},
                          {}, 1, 1);
    double x = 0.0, y = 0.0;
    EXPECT_EQ(pg.PG_cGetCompInter_BlkBlk({50, 0}, {50, 4}, {0, 4}, x, y), PG_CPathGen::kInterGouge);
    EXPECT_EQ(rig.lastError(), ERR_COMP_INTERFERENCE);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));

    // An arc whose programmed start lies on its centre, through the intersection: error 78, no NaN.
    PG_TestRig arcRig(kQM10);
    ASSERT_EQ(arcRig.start(), 1);
    PG_TTestPathGen& apg = comp(arcRig);
    arcRig.w.sys(10940) = 1.0;
    apg.m_daOldEndPos[0] = 0.0;
    apg.m_daOldEndPos[1] = 5.0;
    apg.PG_vSetPrepareComp({0, 0}, {20, 0}, 1, 0, EXE_MC_RCOMP_LEFT, 5, 5, EXE_MC_ARC_CW, EXE_MC_LINEAR,
                           {0, 0}, {}, 1, 1);
    double ax = 0.0, ay = 0.0;
    EXPECT_EQ(apg.PG_cGetCompInter_BlkBlk({0, 0}, {10, 0}, {20, 0}, ax, ay), PG_CPathGen::kInterGouge);
    EXPECT_EQ(arcRig.lastError(), ERR_COMP_INTERFERENCE);
    EXPECT_TRUE(std::isfinite(ax) && std::isfinite(ay));
}

// The D word: the absolute integer part selects the radius (halved for diameters); a number that is no
// number or beyond 128, and a table value that is no number, are error 38 and leave the radius as it was.
TEST(PG_Comp, DWord) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        double d;
        double table1;
        unsigned char result;
        double radius; // after the word
        int number;
    } cases[] = {
        {1.0, 10.0, 1, 5.0, 1},   {-1.9, 10.0, 1, 5.0, 1}, {0.0, 10.0, 1, 0.0, 0},
        {129.0, 10.0, 0, 7.0, 3}, {nan, 10.0, 0, 7.0, 3},  {1.0, nan, 0, 7.0, 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("D " + std::to_string(c.d) + ", table " + std::to_string(c.table1));
        PG_TestRig rig(kQM10);
        ASSERT_EQ(rig.start(), 1);
        rig.w.sys(5879 + 1) = c.table1;
        rig.w.sys(5879 + 3) = 14.0;
        rig.newBlock();
        rig.action(EXE_MC_DWORD);
        rig.word('D', 3.0);
        ASSERT_EQ(rig.run(), 1); // D3: radius 7
        rig.newBlock();
        rig.action(EXE_MC_DWORD);
        rig.word('D', c.d);
        EXPECT_EQ(rig.run(), c.result);
        if (c.result == 0) {
            EXPECT_EQ(rig.lastError(), ERR_TOOL_OFFSET);
        }
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetCompRadius(), c.radius);
        EXPECT_EQ(rig.pg.PG_nGetDNo(), c.number);
    }
}

// The tip shift by tip number: tips 0 and 9 (the centre is programmed) and a milling dialect change
// nothing.
TEST(PG_Comp, TipShift) {
    struct TCase {
        unsigned char dialect, tip;
        double a1, a2;
    } cases[] = {
        {kQT10, 0, 0, 0},      {kQT10, 1, -0.4, -0.4}, {kQT10, 2, 0.4, -0.4}, {kQT10, 3, 0.4, 0.4},
        {kQT10, 4, -0.4, 0.4}, {kQT10, 5, 0.4, 0},     {kQT10, 6, 0, 0.4},    {kQT10, 7, -0.4, 0},
        {kQT10, 8, 0, -0.4},   {kQT10, 9, 0, 0},       {kQM10, 3, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("dialect " + std::to_string(c.dialect) + " tip " + std::to_string(c.tip));
        PG_TestRig rig(c.dialect);
        ASSERT_EQ(rig.start(), 1);
        PG_TTestPathGen& pg = comp(rig);
        pg.m_ucNoseTip = c.tip;
        pg.PG_vSetMachPosByNoseType(-0.4, 1);
        EXPECT_EQ(pg.PG_bTipShifted(), c.a1 != 0 || c.a2 != 0);
        EXPECT_DOUBLE_EQ(pg.m_vTipShift.x, c.a1);
        EXPECT_DOUBLE_EQ(pg.m_vTipShift.y, c.a2);
        pg.PG_vSetMachPosByNoseType(-0.4, 0);
        EXPECT_FALSE(pg.PG_bTipShifted());
    }
}

// A reset under G41 with a queued corner move and an applied tip shift ends the compensation in force:
// the queues are empty, the active byte 0 and the shift gone; the G42 kept as modal keeps its mode and
// starts up afresh at the next plane move.
TEST(PG_Comp, ResetEndsTheCompensationInForce) {
    PG_TestRig rig(kQT10);
    ASSERT_EQ(rig.start(), 1);
    PG_TTestPathGen& pg = comp(rig);
    rig.modal(EXE_GM_RADIUS_COMP, EXE_MC_RCOMP_RIGHT);
    pg.m_ucCompMode = 1;
    pg.m_ucCompActive = 1;
    pg.m_ucNoseTip = 3;
    pg.PG_vSetMachPosByNoseType(0.4, 1);
    pg.PG_vCompQueueLine({1.0, 2.0});
    ASSERT_TRUE(pg.PG_bCornerQueued());
    ASSERT_TRUE(pg.PG_bTipShifted());
    pg.PG_vReset(0);
    EXPECT_FALSE(pg.PG_bCornerQueued());
    EXPECT_EQ(pg.PG_ucGetCompActive(), 0);
    EXPECT_FALSE(pg.PG_bTipShifted());
    EXPECT_EQ(pg.PG_ucGetCompMode(), 1);
    // Under G40 the reset also takes the mode off.
    rig.modal(EXE_GM_RADIUS_COMP, EXE_MC_RCOMP_OFF);
    pg.PG_vReset(0);
    EXPECT_EQ(pg.PG_ucGetCompMode(), 2);
}
