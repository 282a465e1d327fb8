// Positioning and linear blocks: end positions in absolute and incremental mode, the chamfer/corner
// check and its errors, G09, and the two straight movers.
#include "PG_TestRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using PG_Test::kQM10;
using PG_Test::kQT10;
using PG_Test::letter;

namespace {

struct TMove {
    std::uint16_t motion;   // 40 G00, 41 G01
    std::uint16_t distance; // 62 G90, 63 G91
    std::vector<std::pair<char, double>> words;
    std::uint8_t kind; // expected record kind
    double x, y, z;    // machine position after the block
};

} // namespace

// A program of straight blocks, absolute and incremental, without offsets: each block leaves one record
// of its kind whose amounts are the moves of the programmed axes only, and the machine ends where the
// program says.
TEST(PG_Positioning, EndPositionsAbsoluteAndIncremental) {
    const std::vector<TMove> program = {
        {EXE_MC_POSITIONING, EXE_MC_ABSOLUTE, {{'X', 10.0}, {'Y', 20.0}}, PG_BK_POSITIONING, 10, 20, 0},
        {EXE_MC_LINEAR, EXE_MC_INCREMENTAL, {{'X', 5.0}, {'Z', -2.0}}, PG_BK_LINEAR, 15, 20, -2},
        {EXE_MC_LINEAR, EXE_MC_ABSOLUTE, {{'Y', 0.0}}, PG_BK_LINEAR, 15, 0, -2},
        {EXE_MC_POSITIONING, EXE_MC_INCREMENTAL, {{'X', -15.0}, {'Z', 2.0}}, PG_BK_POSITIONING, 0, 0, 0},
        {EXE_MC_LINEAR, EXE_MC_INCREMENTAL, {{'Y', 0.5}}, PG_BK_LINEAR, 0, 0.5, 0},
    };
    PG_TestRig rig;
    ASSERT_EQ(rig.start(), 1);
    for (std::size_t i = 0; i < program.size(); ++i) {
        const TMove& m = program[i];
        SCOPED_TRACE("block " + std::to_string(i));
        rig.modal(3, m.distance);
        rig.modal(1, m.motion);
        const double before[3] = {rig.machine(0), rig.machine(1), rig.machine(2)};
        rig.records.clear();
        rig.newBlock();
        rig.action(m.motion);
        for (const auto& [c, v] : m.words)
            rig.word(c, v);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        const PG_TAutoFIFO& rec = rig.records[0];
        EXPECT_EQ(rec.ucKind, m.kind);
        EXPECT_EQ(rec.ucBlockMotion, 1);
        EXPECT_DOUBLE_EQ(rig.machine(0), m.x);
        EXPECT_DOUBLE_EQ(rig.machine(1), m.y);
        EXPECT_DOUBLE_EQ(rig.machine(2), m.z);
        EXPECT_DOUBLE_EQ(rec.daEnd[0], m.x);
        EXPECT_DOUBLE_EQ(rec.daEnd[1], m.y);
        EXPECT_DOUBLE_EQ(rec.daEnd[2], m.z);
        const double after[3] = {m.x, m.y, m.z};
        for (int s = 0; s < 3; ++s) {
            bool programmed = false;
            for (const auto& w : m.words)
                programmed = programmed || PG_Test::slotOf(w.first) == s;
            EXPECT_EQ(rec.rucAt(PG_TAutoFIFO::kbAttrA + s) != 0, programmed) << "slot " << s;
            if (programmed) {
                EXPECT_DOUBLE_EQ(rec.rdAt(PG_TAutoFIFO::kbAmountA + 8 * s), after[s] - before[s]);
            }
        }
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(0), m.x);
    }
}

// A value without a decimal point is in input units (0.001 mm by default).
TEST(PG_Positioning, ValueWithoutDecimalPointIsInInputUnits) {
    PG_TestRig rig;
    ASSERT_EQ(rig.start(), 1);
    rig.newBlock();
    rig.action(EXE_MC_LINEAR);
    rig.word('X', 1500.0, 1);
    ASSERT_EQ(rig.run(), 1);
    EXPECT_DOUBLE_EQ(rig.machine(0), 1.5);
}

// An action whose byte argument is 0 does nothing of its own: the block still leaves its one record,
// an auxiliary one, and nothing moves.
TEST(PG_Positioning, ActivityByteZeroMovesNothing) {
    for (std::uint16_t code : {EXE_MC_POSITIONING, EXE_MC_LINEAR}) {
        PG_TestRig rig;
        ASSERT_EQ(rig.start(), 1);
        rig.newBlock();
        rig.action(code, 0);
        rig.word('X', 10.0);
        ASSERT_EQ(rig.run(), 1);
        ASSERT_EQ(rig.records.size(), 1u);
        EXPECT_EQ(rig.records[0].ucKind, PG_BK_AUX);
        EXPECT_DOUBLE_EQ(rig.machine(0), 0.0);
    }
}

// Polar and cylindrical interpolation refuse a rapid move (errors 61 and 64) before anything is written.
TEST(PG_Positioning, RapidRefusedUnderPolarAndCylindricalInterpolation) {
    struct {
        int group;
        std::uint16_t code;
        unsigned char error;
    } cases[] = {{20, EXE_MC_RPOLAR_ON, 61}, {22, EXE_MC_CYLINDER, 64}};
    for (const auto& c : cases) {
        PG_TestRig rig;
        ASSERT_EQ(rig.start(), 1);
        rig.modal(c.group, c.code);
        EXPECT_EQ(rig.block({EXE_MC_POSITIONING}, {{'X', 10.0}}), 0);
        EXPECT_EQ(rig.lastError(), c.error);
        EXPECT_TRUE(rig.records.empty());
        EXPECT_DOUBLE_EQ(rig.machine(0), 0.0);
    }
}

namespace {

struct TCornerCase {
    const char* name;
    unsigned char dialect;
    double cornerForm;
    std::uint16_t motion;
    std::vector<std::tuple<char, double, std::uint8_t>> words; // letter, value, comma
    unsigned char check;                                       // PG_bEtcChkIJKCR result
    unsigned char error;                                       // error raised (0: none)
    unsigned char cornerError = 0; // a corner block (check 1): the error of its geometry
    std::size_t cornerRecords = 0; // or the records it writes
};

} // namespace

// The chamfer/corner check decides between a plain straight block (2), a chamfer/corner block (1) and an
// error (0).
TEST(PG_Positioning, ChamferCornerCheck) {
    const std::vector<TCornerCase> cases = {
        {"G00 X10 ,R2 (mill)", kQM10, 0, EXE_MC_POSITIONING, {{'X', 10, 0}, {'R', 2, 1}}, 0, 41},
        {"G01 X10 C1 (mill, C is an axis)", kQM10, 0, EXE_MC_LINEAR, {{'X', 10, 0}, {'C', 1, 0}}, 2, 0},
        {"G01 X10 ,C1 (mill, no next move: the chamfer is larger than that leg)",
         kQM10,
         0,
         EXE_MC_LINEAR,
         {{'X', 10, 0}, {'C', 1, 1}},
         1,
         0,
         ERR_CORNER_TOO_LARGE},
        {"G01 X10 R5 (mill, plain R)", kQM10, 0, EXE_MC_LINEAR, {{'X', 10, 0}, {'R', 5, 0}}, 2, 0},
        {"G01 Z-10 I2 K1 (lathe, form 0)",
         kQT10,
         0,
         EXE_MC_LINEAR,
         {{'Z', -10, 0}, {'I', 2, 0}, {'K', 1, 0}},
         0,
         42},
        {"G01 Z-10 K1 (lathe, form 0: K names the travelling axis, a plain move)",
         kQT10,
         0,
         EXE_MC_LINEAR,
         {{'Z', -10, 0}, {'K', 1, 0}},
         1,
         0,
         0,
         1},
        {"G01 Z-10 K1 ,C1 (lathe, form 0)",
         kQT10,
         0,
         EXE_MC_LINEAR,
         {{'Z', -10, 0}, {'K', 1, 0}, {'C', 1, 1}},
         0,
         42},
        {"G01 Z-10 C1 (lathe, form 1: to Z-9, chamfer to Z-10 X1)",
         kQT10,
         1,
         EXE_MC_LINEAR,
         {{'Z', -10, 0}, {'C', 1, 0}},
         1,
         0,
         0,
         2},
        {"G01 Z-10 C1 (lathe, form 0: no direct C)",
         kQT10,
         0,
         EXE_MC_LINEAR,
         {{'Z', -10, 0}, {'C', 1, 0}},
         2,
         0},
        {"G01 Z-10 I2 K1 (lathe, form 1: no count)",
         kQT10,
         1,
         EXE_MC_LINEAR,
         {{'Z', -10, 0}, {'I', 2, 0}, {'K', 1, 0}},
         2,
         0},
        {"G00 Z-10 R1 (lathe, form 1)", kQT10, 1, EXE_MC_POSITIONING, {{'Z', -10, 0}, {'R', 1, 0}}, 0, 41},
        {"G01 Z-10 (lathe)", kQT10, 0, EXE_MC_LINEAR, {{'Z', -10, 0}}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PG_TestRig rig(c.dialect);
        rig.w.sys(PG_Map::L::nKind1(0, 82)) = c.cornerForm;
        rig.newBlock();
        for (const auto& [l, v, comma] : c.words)
            rig.word(l, v, 2, comma);
        // The check reads the action being dispatched.
        rig.action(c.motion);
        rig.records.clear();
        const unsigned char r = rig.pg.PG_bPathGenProcess();
        rig.drain();
        if (c.error) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(rig.lastError(), c.error);
            EXPECT_TRUE(rig.records.empty()) << "an erroneous block writes no record";
        } else if (c.check == 1 && c.cornerError) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(rig.lastError(), c.cornerError);
            EXPECT_TRUE(rig.records.empty());
        } else if (c.check == 1) {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(rig.errorStatus(), ERR_CIPR::kStatusNone);
            EXPECT_EQ(rig.records.size(), c.cornerRecords);
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(rig.errorStatus(), ERR_CIPR::kStatusNone);
            ASSERT_EQ(rig.records.size(), 1u);
        }
    }
}

// In a milling dialect C without a comma is an axis word: the block moves X and C.
TEST(PG_Positioning, MillingCWithoutCommaMovesTheAxis) {
    PG_TestRig rig;
    ASSERT_EQ(rig.start(), 1);
    rig.modal(1, EXE_MC_LINEAR);
    ASSERT_EQ(rig.block({EXE_MC_LINEAR}, {{'X', 10.0}, {'C', 1.0}}), 1);
    EXPECT_DOUBLE_EQ(rig.machine(0), 10.0);
    EXPECT_DOUBLE_EQ(rig.machine(PG_Test::slotOf('C')), 1.0);
}

// Comma data while the compensation is being cancelled is not chamfer data.
TEST(PG_Positioning, CommaWordsIgnoredWhileCompensationCancels) {
    PG_TestRig rig;
    rig.pg.m_ucCompMode = 2;
    rig.pg.m_ucCompActive = 1;
    rig.newBlock();
    rig.word('X', 10.0);
    rig.word('C', 1.0, 2, 1);
    EXPECT_EQ(rig.pg.PG_bEtcChkIJKCR(8, 9, 10, 2, 17), 2);
    rig.pg.m_ucCompActive = 0;
    // Not cancelling: the check now asks for G01 (the current action is none).
    EXPECT_EQ(rig.pg.PG_bEtcChkIJKCR(8, 9, 10, 2, 17), 0);
    EXPECT_EQ(rig.lastError(), 41);
}

TEST(PG_Positioning, AxisOffPlaneCheck) {
    struct {
        const char* name;
        unsigned char dialect;
        double cornerForm;
        std::uint16_t plane;
        std::vector<std::pair<char, std::uint8_t>> words; // letter, comma
        bool off;
    } cases[] = {
        {"G17 X Y", kQM10, 0, EXE_MC_PLANE_XY, {{'X', 0}, {'Y', 0}}, false},
        {"G17 X Z", kQM10, 0, EXE_MC_PLANE_XY, {{'X', 0}, {'Z', 0}}, true},
        {"G18 Z X", kQM10, 0, EXE_MC_PLANE_ZX, {{'Z', 0}, {'X', 0}}, false},
        {"G18 Y", kQM10, 0, EXE_MC_PLANE_ZX, {{'Y', 0}}, true},
        {"G17 X C (mill)", kQM10, 0, EXE_MC_PLANE_XY, {{'X', 0}, {'C', 0}}, true},
        {"G17 X ,C (mill)", kQM10, 0, EXE_MC_PLANE_XY, {{'X', 0}, {'C', 1}}, false},
        {"G18 Z C (lathe, form 1: C is the chamfer)", kQT10, 1, EXE_MC_PLANE_ZX, {{'Z', 0}, {'C', 0}}, false},
        {"G18 Z C (lathe, form 0: C is an axis)", kQT10, 0, EXE_MC_PLANE_ZX, {{'Z', 0}, {'C', 0}}, true},
        {"G18 Z W (lathe)", kQT10, 0, EXE_MC_PLANE_ZX, {{'Z', 0}, {'W', 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PG_TestRig rig(c.dialect);
        rig.w.sys(PG_Map::L::nKind1(0, 82)) = c.cornerForm;
        rig.newBlock();
        rig.action(c.plane);
        ASSERT_EQ(rig.run(), 1);
        rig.newBlock();
        for (const auto& [l, comma] : c.words)
            rig.word(l, 1.0, 2, comma);
        EXPECT_EQ(rig.pg.PG_cEtcChkAxisOnNoPlane() != 0, c.off);
    }
}

// G09 marks the exact stop in the record of its own block only; G61 marks every linear record.
TEST(PG_Positioning, ExactStopOfG09LastsOneBlock) {
    PG_TestRig rig;
    ASSERT_EQ(rig.start(), 1);
    ASSERT_EQ(rig.block({EXE_MC_INPOS_CHECK, EXE_MC_LINEAR}, {{'X', 10.0}}), 1);
    ASSERT_EQ(rig.block({EXE_MC_LINEAR}, {{'X', 20.0}}), 1);
    rig.modal(15, EXE_MC_EXACT_STOP_MODE);
    ASSERT_EQ(rig.block({EXE_MC_LINEAR}, {{'X', 30.0}}), 1);
    ASSERT_EQ(rig.records.size(), 3u);
    const std::uint8_t expected[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.records[i].ucKind, PG_BK_LINEAR);
        EXPECT_EQ(rig.records[i].rucAt(PG_TAutoFIFO::kbExactStopLinear), expected[i]) << "record " << i;
    }
    // G09 alone writes nothing of its own: the block's record is the auxiliary one.
    rig.records.clear();
    ASSERT_EQ(rig.block({EXE_MC_INPOS_CHECK}), 1);
    ASSERT_EQ(rig.records.size(), 1u);
    EXPECT_EQ(rig.records[0].ucKind, PG_BK_AUX);
}

// The type-II request of the stock-removal cycle is taken by the next straight block.
TEST(PG_Positioning, TypeIIRequestTakenByNextStraightBlock) {
    struct {
        std::uint16_t motion;
        char axis;
        int typeII;
    } cases[] = {{EXE_MC_POSITIONING, 'X', 0}, {EXE_MC_LINEAR, 'Z', 1}, {EXE_MC_POSITIONING, 'W', 1}};
    for (const auto& c : cases) {
        PG_TestRig rig(kQT10);
        ASSERT_EQ(rig.start(), 1);
        rig.pg.m_nTypeIIReq = 1;
        rig.pg.m_nTypeII = 7;
        ASSERT_EQ(rig.block({c.motion}, {{c.axis, -1.0}}), 1);
        EXPECT_EQ(rig.pg.m_nTypeII, c.typeII);
        EXPECT_EQ(rig.pg.m_nTypeIIReq, 0);
    }
}

// The plane mover writes the two plane axes; the swap byte exchanges which axis takes which position.
// Its flag arguments come in the order (w5, w2, w3, w4, w1).
TEST(PG_Positioning, PlaneMover) {
    struct {
        const char* name;
        std::uint16_t plane;
        char swap;
        int slotA, slotB; // slots that receive position A and position B
    } cases[] = {
        {"G17", EXE_MC_PLANE_XY, 0, 0, 1},         {"G17 swapped", EXE_MC_PLANE_XY, 1, 1, 0},
        {"G18", EXE_MC_PLANE_ZX, 0, 2, 0},         {"G18 swapped", EXE_MC_PLANE_ZX, 1, 0, 2},
        {"G19 swapped", EXE_MC_PLANE_YZ, 1, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PG_TestRig rig;
        ASSERT_EQ(rig.start(), 1);
        ASSERT_EQ(rig.block({c.plane}), 1);
        rig.records.clear();
        rig.newBlock();
        ASSERT_EQ(rig.pg.PG_bGenWorkPosOnPlane(PG_BK_LINEAR, 30.0, 40.0, 0, 5, 6, 7, 9, c.swap), 1);
        rig.drain();
        ASSERT_EQ(rig.records.size(), 1u);
        const PG_TAutoFIFO& rec = rig.records[0];
        EXPECT_EQ(rec.ucKind, PG_BK_LINEAR);
        EXPECT_EQ(rec.cArg1, 9);
        EXPECT_EQ(rec.ucArg2, 5);
        EXPECT_EQ(rec.ucArg3, 6);
        EXPECT_EQ(rec.ucArg4, 7);
        EXPECT_EQ(rec.ucSBStop, 0);
        EXPECT_DOUBLE_EQ(rig.machine(c.slotA), 30.0);
        EXPECT_DOUBLE_EQ(rig.machine(c.slotB), 40.0);
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetEndPos(static_cast<unsigned char>(c.slotA)), 30.0);
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetEndPos(static_cast<unsigned char>(c.slotB)), 40.0);
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(static_cast<unsigned char>(c.slotA)), 30.0);
    }
}

// Under active radius compensation, or in the automatic corner override, the plane mover leaves the end
// positions (the programmed contour) alone.
TEST(PG_Positioning, PlaneMoverKeepsEndPositionsUnderCompensation) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        PG_TestRig rig;
        ASSERT_EQ(rig.start(), 1);
        if (variant == 0) rig.pg.m_ucCompMode = 0;
        if (variant == 1) rig.pg.m_ucCompActive = 1;
        if (variant == 2) rig.modal(15, EXE_MC_AUTO_CORNER);
        rig.newBlock();
        ASSERT_EQ(rig.pg.PG_bGenWorkPosOnPlane(PG_BK_LINEAR, 30.0, 40.0, 1, 1, 1, 1, -1, 0), 1);
        rig.drain();
        EXPECT_DOUBLE_EQ(rig.machine(0), 30.0);
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(0), 30.0);
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetEndPos(0), 0.0);
        EXPECT_DOUBLE_EQ(rig.pg.PG_dGetEndPos(1), 0.0);
    }
}

// The one-axis mover goes to a work position through the slot's offsets.
TEST(PG_Positioning, AxisMoverGoesThroughOffsets) {
    PG_TestRig rig;
    rig.workTable(1, 2) = -100.0;
    ASSERT_EQ(rig.start(), 1);
    ASSERT_EQ(rig.block({EXE_MC_WCOORD_1}), 1);
    rig.records.clear();
    rig.newBlock();
    ASSERT_EQ(rig.pg.PG_bGenWorkPosOnAxis(PG_BK_POSITIONING, 2, 5.0, 1, 1, 1, 1, -1), 1);
    rig.drain();
    ASSERT_EQ(rig.records.size(), 1u);
    EXPECT_EQ(rig.records[0].ucKind, PG_BK_POSITIONING);
    EXPECT_DOUBLE_EQ(rig.machine(2), -95.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetWorkPos(2), 5.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetEndPos(2), 5.0);
    EXPECT_EQ(rig.records[0].rucAt(PG_TAutoFIFO::kbAttrA + 0), 0) << "only the named axis moves";
}

// A reset during the wait of a full ring gives up with 3; no record is committed.
TEST(PG_Positioning, ResetDuringFullRingWait) {
    PG_TestRig rig;
    ASSERT_EQ(rig.start(), 1);
    // The reader holds 100 records: the ring is full.
    rig.w.ringPtr()->nWriteIdx = 100;
    rig.w.ringPtr()->nReadIdx = rig.w.ringPtr()->nCopiedReadIdx = 0;
    rig.pg.PG_vSetSleep([](void* ctx, unsigned) { static_cast<PG_TestRig*>(ctx)->w.reset = 1; }, &rig);
    rig.newBlock();
    rig.action(EXE_MC_LINEAR);
    rig.word('X', 10.0);
    EXPECT_EQ(rig.pg.PG_bPathGenProcess(), 3);
    EXPECT_EQ(rig.w.ringPtr()->nWriteIdx, 100);
}
