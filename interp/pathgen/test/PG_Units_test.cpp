// Block address data, unit conversion and position bookkeeping.
#include "TST_PathGen.h"

#include "MapLayout.h"

#include <gtest/gtest.h>

namespace L = MAP_Layout;

namespace {

// Indices into the world's sys() parameters that the unit table writes. In the table kDiaRadius at
// 0 halves a turning X word and 1 leaves it alone.
constexpr int kDeciPoint = 10844, kInputUnit = 10938, kDiaRadius = 10841;

// deciPoint and inputUnit are written for each case, so a 0 there is a real setting; diaRadius
// alone has a value, -1, that leaves the constructor's choice in force.
struct TUnitCase {
    const char* name;
    unsigned char dialect;
    char letter;
    double value;
    unsigned char type; // 1 without, 2 with a decimal point
    bool inch;
    double deciPoint, inputUnit, diaRadius; // parameters 10844, 10938, 10841 (-1: leave as built)
    double expected;
};

class PG_Units : public ::testing::TestWithParam<TUnitCase> {};

// The parameters go in after construction because the milling constructor writes kDiaRadius
// itself, and before the position calls that convert the word.
TEST_P(PG_Units, EnteredValueBecomesAWorkPosition) {
    const TUnitCase& c = GetParam();
    TST_PathGenWorld t(c.dialect);
    t.w.sys(kDeciPoint) = c.deciPoint;
    t.w.sys(kInputUnit) = c.inputUnit;
    if (c.diaRadius >= 0.0) t.w.sys(kDiaRadius) = c.diaRadius;
    if (c.inch) t.act().usaModal[6] = 68;
    t.letter(c.letter, c.value, c.type);
    // The position calls need both numbers: the letter index finds the word in the block, the slot
    // finds the position it is stored in.
    const unsigned char slot = t.pg.PG_ucGetAxis(static_cast<unsigned char>(c.letter - 'A'));
    t.pg.PG_vSetCommandPos(static_cast<unsigned char>(c.letter - 'A'), slot, 0);
    t.pg.PG_vSetWorkPos(static_cast<unsigned char>(c.letter - 'A'), slot, 0);
    // Nothing in the block offsets or transforms the point, so work and end position must agree.
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetWorkPos(slot), c.expected) << c.name;
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetEndPos(slot), c.expected) << c.name;
}

// An input unit of 0 gives 0.001 per count: 100 becomes 0.1, and in inch 0.1 * 25.4 = 2.54. A unit
// of 0.01 turns 25 into 0.25. With the decimal-point parameter at 1, a word without a point counts
// as written, so 25 stays 25.
INSTANTIATE_TEST_SUITE_P(
    Chain, PG_Units,
    ::testing::Values(TUnitCase{"no decimal point: input units", 5, 'X', 100, 1, false, 0, 0, -1, 0.1},
                      TUnitCase{"decimal point: as written", 5, 'X', 100, 2, false, 0, 0, -1, 100.0},
                      TUnitCase{"inch, no decimal point", 5, 'X', 100, 1, true, 0, 0, -1, 0.1 * 25.4},
                      TUnitCase{"inch, decimal point", 5, 'Y', 100, 2, true, 0, 0, -1, 2540.0},
                      TUnitCase{"own input unit", 5, 'Z', 25, 1, false, 0, 0.01, -1, 0.25},
                      TUnitCase{"decimal-point rule off", 5, 'Z', 25, 1, false, 1, 0, -1, 25.0},
                      TUnitCase{"turning diameter X", 6, 'X', 50, 2, false, 0, 0, 0.0, 25.0},
                      TUnitCase{"turning radius X", 6, 'X', 50, 2, false, 0, 0, 1.0, 50.0},
                      TUnitCase{"turning Z never halved", 6, 'Z', 50, 2, false, 0, 0, 0.0, 50.0},
                      // The milling path generator sets radius programming itself: X is never halved.
                      TUnitCase{"milling X never halved", 5, 'X', 50, 2, false, 0, 0, -1, 50.0}));

TEST(PG_Units, MillingConstructorSetsRadiusProgrammingTurningLeavesIt) {
    TST_PathGenWorld mill(5);
    EXPECT_EQ(mill.w.sys(kDiaRadius), 1.0);
    TST_PathGenWorld lathe(6);
    EXPECT_EQ(lathe.w.sys(kDiaRadius), 0.0);
}

// Mode 1 is absolute and 2 incremental. A word's own attribute of 1 or 2 wins; attribute 0 falls
// back to the distance modal. Starting mode at 0 exposes a call that leaves it unset.
TEST(PG_Units, AttributeDecidesBeforeTheDistanceModal) {
    TST_PathGenWorld t;
    t.act().usaModal[3] = 63; // G91
    t.letter('X', 5.0, 2, 1); // marked absolute in the text
    t.letter('Y', 5.0, 2, 0);
    t.letter('Z', 5.0, 2, 2);
    char mode = 0;
    t.pg.PG_vGetIncAbs('X' - 'A', mode, 0);
    EXPECT_EQ(mode, 1);
    t.pg.PG_vGetIncAbs('Y' - 'A', mode, 0);
    EXPECT_EQ(mode, 2);
    // With the modal switched to absolute, the unmarked Y changes from 2 to 1 while Z, marked
    // incremental, stays at 2.
    t.act().usaModal[3] = 62;
    t.pg.PG_vGetIncAbs('Y' - 'A', mode, 0);
    EXPECT_EQ(mode, 1);
    t.pg.PG_vGetIncAbs('Z' - 'A', mode, 0);
    EXPECT_EQ(mode, 2);
}

// The X word stays in the block, so each pass applies it again to the position the last pass left:
// 2.5, 5.0, 7.5.
TEST(PG_Units, IncrementalWordsAccumulateOnTheWorkPosition) {
    TST_PathGenWorld t;
    t.act().usaModal[3] = 63;
    t.letter('X', 2.5);
    for (int i = 0; i < 3; ++i) {
        t.pg.PG_vSetFullCommandPos(0);
        t.pg.PG_vSetFullWorkPos(0);
    }
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetWorkPos(0), 7.5);
}

TEST(PG_Units, ProgrammingOnlyYLeavesTheOtherSlotsAlone) {
    TST_PathGenWorld t;
    // Different values per slot make a write to the wrong slot, or a copy between slots, show up.
    for (int s = 0; s < 9; ++s)
        t.pg.m_daWorkPos[s] = t.pg.m_daEndPos[s] = 1.0 + s;
    t.letter('Y', 40.0);
    t.pg.PG_vSetFullCommandPos(0);
    t.pg.PG_vSetFullWorkPos(0);
    for (int s = 0; s < 9; ++s)
        EXPECT_DOUBLE_EQ(t.pg.PG_dGetWorkPos(static_cast<unsigned char>(s)), s == 1 ? 40.0 : 1.0 + s);
}

// On a radius of 10, 90 degrees is 10 * pi / 2 = 15.70796. Z carries the same 90 but is not the
// registered letter, so it reads back unchanged, as C does once the modal is off.
TEST(PG_Units, CylindricalRotaryLetterReadsAsArcLength) {
    TST_PathGenWorld t;
    t.act().usaModal[22] = 243;
    t.pg.m_ucaCylLetter[0] = 'C' - 'A';
    t.pg.m_daCylRadius[0] = 10.0;
    t.letter('C', 90.0);
    t.letter('Z', 90.0);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetDataGD('C' - 'A', 0), 15.707963267948966);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetDataGD('Z' - 'A', 0), 90.0);
    t.act().usaModal[22] = 0;
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetDataGD('C' - 'A', 0), 90.0);
}

// The last argument selects the block: 0 the current one, 1 the next. Only the next block is
// filled at first, so X must read as not programmed in the current one.
TEST(PG_Units, AccessorsOfBothBlocksAndOutOfRangeLetters) {
    TST_PathGenWorld t;
    EXE_TNextGCAction& next = *t.exe.EXE_tpGetNextGCAction();
    // The initialiser order is type, value, attribute, text position, comma flag, sign; distinct
    // values tell most accessors apart.
    next.taLetter['X' - 'A'] = {2, 3.5, 2, 7, 0, -1};
    next.taCommaLetter['R' - 'A'] = {2, 1.5, 0, 9, 1, 0};
    EXPECT_EQ(t.pg.PG_ucGetTypeGD('X' - 'A', 1), 2);
    EXPECT_EQ(t.pg.PG_ucGetTypeGD('X' - 'A', 0), 0);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetDataGD('X' - 'A', 1), 3.5);
    EXPECT_EQ(t.pg.PG_cGetAtrGD('X' - 'A', 1), 2);
    EXPECT_EQ(t.pg.PG_usGetPosGD('X' - 'A', 1), 7);
    EXPECT_EQ(t.pg.PG_nGetSignGD('X' - 'A', 1), -1);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetDataGED('R' - 'A', 1), 1.5);
    EXPECT_EQ(t.pg.PG_cGetCommaGED('R' - 'A', 1), 1);
    // Letter indices run from 0 to 25; one beyond that reads as type 0, not programmed, instead of
    // indexing past the array.
    EXPECT_EQ(t.pg.PG_ucGetTypeGD(26, 0), 0);
    EXPECT_EQ(t.pg.PG_ucGetTypeGD(255, 1), 0);
    // A letter that names no axis comes back as its own letter index, whereas W and A map to slots
    // 8 and 3.
    EXPECT_EQ(t.pg.PG_ucGetAxis('F' - 'A'), 'F' - 'A');
    EXPECT_EQ(t.pg.PG_ucGetAxis('W' - 'A'), 8);
    EXPECT_EQ(t.pg.PG_ucGetAxis('A' - 'A'), 3);
    t.letter('X', 1.0);
    t.letter('C', 1.0);
    t.letter('F', 1.0);
    // F is programmed too but is no axis, so it does not count.
    EXPECT_EQ(t.pg.PG_nGetAxisCnt(), 2);
}

// Both converters change their argument in place, so the neutral case must leave the caller's
// variable exactly as it was.
TEST(PG_Units, MirrorAndScaleOfRadiiAndPositions) {
    TST_PathGenWorld t;
    TST_CPathGen* pg = &t.pg;
    double v = 5.0;
    pg->PG_vCvtMSRadius(0, 1, v);
    EXPECT_DOUBLE_EQ(v, 5.0) << "no mirror or scaling modal";
    double p = 7.0;
    pg->PG_vCvtMSPos(0, p);
    EXPECT_DOUBLE_EQ(p, 7.0);
}

TEST(PG_Units, DwellMode) {
    TST_PathGenWorld t;
    EXPECT_EQ(t.pg.PG_cGetDwlMode(), 1);
    t.act().usaModal[5] = 67;
    t.w.sys(10888) = 1.0;
    EXPECT_EQ(t.pg.PG_cGetDwlMode(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Position bookkeeping

struct TRotaryCase {
    const char* name;
    // 0 means a linear axis. Otherwise the size is one turn, and with shortest at 0 the sign gives
    // the direction of travel.
    double rollOver;
    double shortest;
    double machine, target;
    // Not necessarily within 0 to 360: going backwards from 10 by 20 is kept as -10.
    double move, newMachine;
};

class PG_Rotary : public ::testing::TestWithParam<TRotaryCase> {};

TEST_P(PG_Rotary, MoveAndNewMachinePosition) {
    const TRotaryCase& c = GetParam();
    TST_PathGenWorld t;
    t.axis(3, 6); // A drives machine axis 6
    // The roll-over parameter is indexed by machine axis (6), not by program slot (3); the slot is
    // used for positions and record amounts.
    t.w.sys(L::nKind3(0, 447) + 6) = c.rollOver;
    t.w.sys(10941) = c.shortest;
    t.pg.m_daMachPos[3] = c.machine;
    // The record has to be started first, since PG_vGenWorkPos writes its amount into it and
    // starting a record clears the motion area.
    t.pg.PG_vGenInit(PG_BK_POSITIONING);
    t.pg.PG_vGenWorkPos(3, c.target);
    EXPECT_DOUBLE_EQ(t.rec(0).rdAt(PG_TAutoFIFO::kbAmountA + 8 * 3), c.move) << c.name;
    EXPECT_DOUBLE_EQ(t.pg.m_daMachPos[3], c.newMachine) << c.name;
}

// From 350 to 10 the shortest way and the positive direction both give +20, and the negative
// direction gives 10 - 350 = -340. From 10 to 5 in the positive direction the axis runs almost a
// full turn: 360 - 5 = 355.
INSTANTIATE_TEST_SUITE_P(RollOver, PG_Rotary,
                         ::testing::Values(TRotaryCase{"shortest way over 0", 360, 1, 350, 10, 20, 10},
                                           TRotaryCase{"shortest way backwards", 360, 1, 10, 350, -20, -10},
                                           TRotaryCase{"negative direction", -360, 0, 350, 10, -340, 10},
                                           TRotaryCase{"positive direction", 360, 0, 350, 10, 20, 10},
                                           TRotaryCase{"positive direction, target behind", 360, 0, 10, 5,
                                                       355, 5},
                                           TRotaryCase{"linear axis", 0, 0, 350, 10, -340, 10}));

// The target argument of 0 is not what decides: reaching 0 from 340 would take 20. The incremental
// word gives 30, and 340 + 30 = 370 rolls over to 10.
TEST(PG_Rotary, IncrementalRotaryMovesByTheEnteredValue) {
    TST_PathGenWorld t;
    t.axis(3, 6);
    t.w.sys(L::nKind3(0, 447) + 6) = 360.0;
    t.letter('A', 30.0, 2, 2);
    t.pg.m_daMachPos[3] = 340.0;
    t.pg.PG_vGenInit(PG_BK_POSITIONING);
    t.pg.PG_vGenWorkPos(3, 0.0);
    EXPECT_DOUBLE_EQ(t.rec(0).rdAt(PG_TAutoFIFO::kbAmountA + 24), 30.0);
    EXPECT_DOUBLE_EQ(t.pg.m_daMachPos[3], 10.0);
}

// Without the flag a second amount replaces the first (1.5, then 2.0); with it the amounts add to
// 4.0. The attribute is replaced either way, so it ends as 2 and not 3. Offset 16 is slot 2 at 8
// bytes per slot.
TEST(PG_Position, AccumulateFlagAddsAmountsInTheRecord) {
    TST_PathGenWorld t;
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    t.pg.PG_vGenPosAtr(2, 1.5, 1);
    t.pg.PG_vGenPosAtr(2, 2.0, 1);
    EXPECT_DOUBLE_EQ(t.rec(0).rdAt(PG_TAutoFIFO::kbAmountA + 16), 2.0);
    t.pg.m_ucAccumulate = 1;
    t.pg.PG_vGenPosAtr(2, 2.0, 2);
    EXPECT_DOUBLE_EQ(t.rec(0).rdAt(PG_TAutoFIFO::kbAmountA + 16), 4.0);
    EXPECT_EQ(t.rec(0).rucAt(PG_TAutoFIFO::kbAttrA + 2), 2);
}

TEST(PG_Position, KindDecidesWhereMovesGo) {
    TST_PathGenWorld t;
    t.pg.PG_vGenInit(PG_BK_RIGID_APPR); // kind 11: the second area
    t.pg.PG_vGenPosAtr(0, 3.0, 1);
    EXPECT_DOUBLE_EQ(t.rec(0).rdAt(PG_TAutoFIFO::kbAmountB), 3.0);
    EXPECT_EQ(t.rec(0).rucAt(PG_TAutoFIFO::kbAttrB), 1);
    TST_PathGenWorld d;
    // The preset 9.0 catches both a stray write by the move and a clearing of this area when the
    // dwell record starts.
    d.rec(0).rdAt(PG_TAutoFIFO::kbAmountA) = 9.0;
    d.pg.PG_vGenInit(PG_BK_DWELL); // kind 8 takes no moves
    d.pg.PG_vGenPosAtr(0, 3.0, 1);
    EXPECT_DOUBLE_EQ(d.rec(0).rdAt(PG_TAutoFIFO::kbAmountA), 9.0);
}

TEST(PG_Position, RecordStartClearsItsMotionAreaAndSetsExactStop) {
    TST_PathGenWorld t;
    // Filling the bytes with a non-zero pattern proves that the start of the record does the
    // clearing, not a fresh ring.
    for (std::size_t b = 888; b < 1096; ++b)
        t.rec(0).rucAt(b) = 0xAB;
    t.pg.m_nExactStop = 1;
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    // The loop stops short of byte 978, the linear record's exact-stop flag, which must be 1 here.
    for (std::size_t b = 888; b < 978; ++b)
        ASSERT_EQ(t.rec(0).rucAt(b), 0) << b;
    EXPECT_EQ(t.rec(0).rucAt(978), 1);
    // Exact stop has two sources, this field and the modal. Clearing the field leaves G61 as the
    // one that sets the flag, which a circular record keeps at byte 1066.
    t.pg.m_nExactStop = 0;
    t.act().usaModal[15] = 220; // G61
    t.pg.PG_vGenInit(PG_BK_CIRCULAR);
    EXPECT_EQ(t.rec(0).rucAt(1066), 1);
    EXPECT_EQ(t.rec(0).rdAt(984), 0.0);
    EXPECT_EQ(t.rec(0).rnAt(1068), 0);
}

// Machine Y stands at 5 from the start. The check passes while the block names X alone and fails
// with error 67 once Y is named as well.
TEST(PG_Position, MachinePositionCheckIgnoresUnprogrammedAxes) {
    TST_PathGenWorld t;
    t.pg.m_daMachPos[1] = 5.0;
    t.letter('X', 0.0);
    EXPECT_EQ(t.pg.PG_bEtcChkMachPos(), 1);
    t.letter('Y', 0.0);
    EXPECT_EQ(t.pg.PG_bEtcChkMachPos(), 0);
    EXPECT_EQ(t.w.err.ERR_nGetLastError(), 67);
}

// The record holds the distance, 4 - 10 = -6, while the stored position holds the target. The
// incremental mover also converts units: 1 inch moves Y by 25.4.
TEST(PG_Position, MachineMoversUpdateWorkPositions) {
    TST_PathGenWorld t;
    t.pg.PG_vGenInit(PG_BK_POSITIONING);
    t.pg.m_daMachPos[0] = 10.0;
    t.pg.PG_vGenMachPos(0, 4.0);
    EXPECT_DOUBLE_EQ(t.rec(0).rdAt(PG_TAutoFIFO::kbAmountA), -6.0);
    EXPECT_DOUBLE_EQ(t.pg.m_daWorkPos[0], 4.0);
    t.act().usaModal[6] = 68;
    t.pg.PG_vGenIncMachPos('Y' - 'A', 1, 1.0);
    EXPECT_DOUBLE_EQ(t.pg.m_daMachPos[1], 25.4);
}

TEST(PG_Position, StoredStrokeRange) {
    TST_PathGenWorld t;
    // Sets the limits the next two calls are compared with, so the order matters: 200 lies above
    // the lower limit of -50 and raises the upper one, -200 lies below it and lowers the lower
    // one.
    t.pg.PG_vSetStrokeRange(0, 2, 2, 50.0, -50.0);
    t.pg.PG_vSetStrokeRange(0, 0, 2, 0.0, 200.0);  // only X, above the lower limit: new upper limit
    t.pg.PG_vSetStrokeRange(0, 0, 2, 0.0, -200.0); // only X, below the lower limit: new lower limit
    EXPECT_DOUBLE_EQ(t.pg.m_daStrokeLow[0], -200.0);
    EXPECT_DOUBLE_EQ(t.pg.m_daStrokeHigh[0], 200.0);
}

TEST(PG_Position, InitialPositionFromTheMachine) {
    TST_PathGenWorld t;
    // Motion end is raised from the poll hook, so the wait for the axes to stop can finish during
    // the call.
    t.w.onPoll = [](TST_World& w) { w.sys(L::nMotionEnd(0)) = 1.0; };
    t.axis(0, 0);
    // The position is read from the machine's own map, and with no offsets set the same 42 must
    // reach machine, work and end position.
    t.w.bak(L::nMachPos(0, 0)) = 42.0;
    ASSERT_EQ(t.pg.PG_bInitCurPos(), 1);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetMachPos(0), 42.0);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetWorkPos(0), 42.0);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetEndPos(0), 42.0);

    TST_PathGenWorld g(5, 1); // a tool-path channel starts at machine zero
    // A leftover of 3.0 shows that the call really resets the position; this world has no poll
    // hook to raise motion end, yet the call must still return 1.
    g.pg.m_daMachPos[0] = 3.0;
    ASSERT_EQ(g.pg.PG_bInitCurPos(), 1);
    EXPECT_DOUBLE_EQ(g.pg.PG_dGetMachPos(0), 0.0);
}

} // namespace
