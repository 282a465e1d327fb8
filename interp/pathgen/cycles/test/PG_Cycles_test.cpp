// Canned cycles on the path generator rig: what the record dumps of the goldens cannot show (the G88 wait
// counted in polls, the count limits, units, the peck generator, cancel and reset, refusals before any
// record).
#include "PG_TestRig.h"

#include "IPR_TResult.h"
#include "PG_CycleMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace C = PG_CycleMap;
using PG_Test::kQM10;
using PG_Test::kQT10;

namespace {

constexpr unsigned char kDORM = 14; // a family that counts its milling cycles with L

// A rig whose drilling axis may go above 0, standing at (0, 0, 10) under G98 with feed 100.
struct TCycRig : PG_TestRig {
    explicit TCycRig(unsigned char dialect = kQM10, unsigned char graphics = 0)
        : PG_TestRig(dialect, graphics) {
        modal(EXE_GM_RETURN_LEVEL, EXE_MC_RETURN_INITIAL);
        modal(EXE_GM_SPINDLE_MODE, EXE_MC_RPM);
        EXPECT_EQ(start(), 1);
        EXPECT_EQ(block({EXE_MC_POSITIONING}, {{'Z', 10.0}}), 1);
        records.clear();
    }
    // One cycle block with its words.
    unsigned char cycle(std::uint16_t code, std::initializer_list<std::pair<char, double>> words) {
        modal(EXE_GM_CANNED_CYCLE, code);
        return block({code}, words);
    }
    // Drilling-axis targets of the records, in order (records that do not move Z are left out).
    std::vector<double> zs() const {
        std::vector<double> out;
        for (const PG_TAutoFIFO& r : records)
            if (PG_TAutoFIFO::bAxisArea(r.ucKind, amounts, attributes) && r.rucAt(attributes + 2) != 0)
                out.push_back(r.daEnd[2]);
        return out;
    }
    int count(std::uint8_t kind) const {
        int n = 0;
        for (const PG_TAutoFIFO& r : records)
            n += r.ucKind == kind ? 1 : 0;
        return n;
    }
    mutable std::size_t amounts = 0, attributes = 0;
};

} // namespace

// G88 waits for the resume signal in polls of its own, holding both wait indicators at 1.0, and after the
// wait takes the positions from the machine again: a hand move of X during the wait shows in the return.
TEST(PG_Cycles, ManualBoringWaitsForTheResumeSignalAndRereadsThePositions) {
    TCycRig rig;
    struct TWait {
        TCycRig* rig;
        int polls = 0;
        bool indicators = true;
    } wait{&rig};
    rig.pg.PG_vSetSleep(
        [](void* ctx, unsigned) {
            auto& w = *static_cast<TWait*>(ctx);
            ++w.polls;
            w.indicators =
                w.indicators && w.rig->w.sys(C::kdWaitAlive) == 1.0 && w.rig->w.sys(C::kdWaitFill) == 1.0;
            w.rig->drain();
            if (w.polls == 4) {
                w.rig->machine(0) = 12.5; // the operator moves X by hand
                w.rig->w.word(C::kbResumeWord) |= 1u << C::kResumeBit;
            }
        },
        &wait);
    ASSERT_EQ(rig.cycle(EXE_MC_MANUAL_BORE_DWELL, {{'X', 10.0}, {'Z', -5.0}, {'R', 2.0}, {'P', 100.0}}), 1);
    EXPECT_EQ(wait.polls, 4);
    EXPECT_TRUE(wait.indicators);
    // Hole, R level, feed, dwell, M5, return, the spindle code again.
    ASSERT_EQ(rig.records.size(), 7u);
    EXPECT_EQ(rig.records[4].ucKind, PG_BK_AUX);
    EXPECT_EQ(rig.records[4].naMCode[0], 5);
    EXPECT_DOUBLE_EQ(rig.records[5].daEnd[2], 10.0);
    EXPECT_DOUBLE_EQ(rig.records[5].daEnd[0], 12.5);
}

// A reset or a writer abort during the wait ends the cycle with 3 and clears the second indicator; on a
// graphics channel the cycle does not wait at all.
TEST(PG_Cycles, ManualBoringWaitEndsOnResetAndIsSkippedOnGraphics) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "reset" : "writer abort");
        TCycRig rig;
        struct TWait {
            TCycRig* rig;
            int which;
            int polls = 0;
        } wait{&rig, which};
        rig.pg.PG_vSetSleep(
            [](void* ctx, unsigned) {
                auto& w = *static_cast<TWait*>(ctx);
                w.rig->drain();
                if (++w.polls < 3) return;
                if (w.which == 0)
                    w.rig->w.reset = 1;
                else
                    w.rig->w.ringPtr()->ucWriterAbort = 1;
            },
            &wait);
        EXPECT_EQ(rig.cycle(EXE_MC_MANUAL_BORE_DWELL, {{'X', 10.0}, {'Z', -5.0}, {'R', 2.0}}), IPR_R_RESET);
        EXPECT_EQ(wait.polls, 3);
        EXPECT_EQ(rig.w.sys(C::kdWaitFill), 0.0);
        EXPECT_EQ(rig.count(PG_BK_AUX), 1) << "M5 written, no spindle code after the wait";
    }
    TCycRig rig(kQM10, 1);
    int polls = 0;
    rig.pg.PG_vSetSleep([](void* ctx, unsigned) { ++*static_cast<int*>(ctx); }, &polls);
    ASSERT_EQ(rig.cycle(EXE_MC_MANUAL_BORE_DWELL, {{'X', 10.0}, {'Z', -5.0}, {'R', 2.0}}), 1);
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(rig.count(PG_BK_AUX), 2);
}

// The count word: 1 to 9999 holes (a fraction cut), exactly 0 positions only; a count beyond four digits
// or below one hole is error 12 with nothing written (never cut to what fits, never an integer out of
// range).
TEST(PG_Cycles, CountLimits) {
    struct {
        double k;
        int holes;    // positioning records of the hole
        int zRecords; // records along Z; -1: the block is refused
    } cases[] = {{9999.0, 9999, 3 * 9999}, {10000.0, 0, -1}, {-1e20, 0, -1}, {-5.0, 0, -1}, {0.5, 0, -1},
                 {1e300, 0, -1},           {0.0, 1, 0},      {2.9, 2, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.k));
        TCycRig rig;
        const unsigned char r = rig.cycle(EXE_MC_DRILL, {{'Z', -5.0}, {'R', 2.0}, {'K', c.k}});
        if (c.zRecords < 0) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(rig.lastError(), ERR_ADDRESS_DATA);
            EXPECT_TRUE(rig.records.empty());
            continue;
        }
        ASSERT_EQ(r, 1);
        int holes = 0;
        for (const PG_TAutoFIFO& r : rig.records)
            holes += r.ucKind == PG_BK_POSITIONING && r.rucAt(PG_TAutoFIFO::kbAttrA) != 0 ? 1 : 0;
        EXPECT_EQ(holes, c.holes);
        EXPECT_EQ(static_cast<int>(rig.zs().size()), c.zRecords);
    }
}

// A family that counts with L repeats its milling cycles by L and ignores K; its G83 and the lathe forms
// keep K.
TEST(PG_Cycles, CountLetterIsTheFamilys) {
    struct {
        unsigned char dialect;
        std::uint16_t code;
        char letter;
        int holes;
    } cases[] = {{kDORM, EXE_MC_DRILL, 'L', 3},         {kDORM, EXE_MC_DRILL, 'K', 1},
                 {kDORM, EXE_MC_PECK_DRILL, 'K', 3},    {kDORM, EXE_MC_PECK_DRILL, 'L', 1},
                 {kDORM, EXE_MC_T1_PECK_DRILL, 'K', 3}, {kDORM, EXE_MC_T1_PECK_DRILL, 'L', 1},
                 {kQM10, EXE_MC_DRILL, 'K', 3},         {kQM10, EXE_MC_DRILL, 'L', 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialect) + " " + std::to_string(c.code) + " " + c.letter);
        TCycRig rig(c.dialect);
        ASSERT_EQ(rig.cycle(c.code, {{'X', 10.0}, {'Z', -5.0}, {'R', 2.0}, {c.letter, 3.0}}), 1);
        int holes = 0;
        for (const PG_TAutoFIFO& r : rig.records)
            holes += r.rucAt(PG_TAutoFIFO::kbAttrA) != 0 && r.ucKind == PG_BK_POSITIONING ? 1 : 0;
        EXPECT_EQ(holes, c.holes);
    }
}

// Inch and integer input: the hole memory holds work units, so that a move after the cycle starts where
// the cycle left X.
TEST(PG_Cycles, MoveAfterACycleStartsWhereTheHoleWasUnderInchAndIntegerInput) {
    struct {
        const char* name;
        bool inch;
        double x, z, r;
        std::uint8_t type; // 1 without, 2 with a decimal point
        double after;      // machine X after the incremental move
    } cases[] = {{"inch", true, 1.0, -0.2, -0.04, 2, 50.8},
                 {"integer", false, 10000.0, -5000.0, 2000.0, 1, 20.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCycRig rig;
        rig.w.sys(MAP_Layout::nSoftLimitMax(0, 2)) = 10000.0;
        if (c.inch) rig.modal(EXE_GM_UNITS, EXE_MC_INCH);
        rig.modal(EXE_GM_CANNED_CYCLE, EXE_MC_DRILL);
        rig.newBlock();
        rig.action(EXE_MC_DRILL);
        rig.word('X', c.x, c.type);
        rig.word('Z', c.z, c.type);
        rig.word('R', c.r, c.type);
        ASSERT_EQ(rig.run(), 1);
        EXPECT_DOUBLE_EQ(rig.records[0].daEnd[0], c.after / 2.0);
        rig.modal(EXE_GM_CANNED_CYCLE, EXE_MC_CYCLE_OFF);
        ASSERT_EQ(rig.block({EXE_MC_CYCLE_OFF}), 1);
        rig.modal(EXE_GM_DISTANCE, EXE_MC_INCREMENTAL);
        rig.modal(EXE_GM_MOTION, EXE_MC_LINEAR);
        rig.newBlock();
        rig.action(EXE_MC_LINEAR);
        rig.word('X', c.x, c.type);
        ASSERT_EQ(rig.run(), 1);
        EXPECT_NEAR(rig.machine(0), c.after, 1e-9);
    }
}

// Under a coordinate rotation the hole turns, the drilling axis does not, and a move after the cycle goes
// on from the programmed hole.
TEST(PG_Cycles, HoleTurnsUnderRotation) {
    TCycRig rig;
    rig.modal(EXE_GM_ROTATION, EXE_MC_ROTATE_ON);
    rig.modal(EXE_GM_PLANE, EXE_MC_PLANE_XY);
    ASSERT_EQ(rig.block({EXE_MC_ROTATE_ON}, {{'R', 30.0}}), 1);
    rig.records.clear();
    ASSERT_EQ(rig.cycle(EXE_MC_DRILL, {{'X', 10.0}, {'Y', 0.0}, {'Z', -5.0}, {'R', 2.0}}), 1);
    EXPECT_NEAR(rig.records[0].daEnd[0], 8.660254, 1e-6);
    EXPECT_NEAR(rig.records[0].daEnd[1], 5.0, 1e-9);
    EXPECT_EQ(rig.zs(), (std::vector<double>{2.0, -5.0, 10.0}));
    // Z alone drills the same turned hole again.
    rig.records.clear();
    ASSERT_EQ(rig.cycle(EXE_MC_DRILL, {{'Z', -8.0}}), 1);
    EXPECT_NEAR(rig.records[0].daEnd[0], 8.660254, 1e-6);
    rig.modal(EXE_GM_CANNED_CYCLE, EXE_MC_CYCLE_OFF);
    ASSERT_EQ(rig.block({EXE_MC_CYCLE_OFF}), 1);
    rig.modal(EXE_GM_DISTANCE, EXE_MC_INCREMENTAL);
    rig.modal(EXE_GM_MOTION, EXE_MC_LINEAR);
    ASSERT_EQ(rig.block({EXE_MC_LINEAR}, {{'X', 1.0}}), 1);
    EXPECT_NEAR(rig.machine(0), 11.0 * 0.8660254037844386, 1e-9);
    EXPECT_NEAR(rig.machine(1), 5.5, 1e-9);
}

// Refusals before any record: polar or cylindrical interpolation (61, 64), a peck count beyond four digits
// (12: 10,000 pecks of 0.5 over 5,000 mm, and one beyond the int range); an eleventh M code (29) after the
// hole has been positioned without it.
TEST(PG_Cycles, RefusedCycleBlocks) {
    struct {
        const char* name;
        int group;
        std::uint16_t modal;
        std::uint16_t code;
        double q;
        double z;
        unsigned char error;
    } cases[] = {{"G112", EXE_GM_POLAR_INTERP, EXE_MC_RPOLAR_ON, EXE_MC_DRILL, 0.0, -99998.0, 61},
                 {"G107", EXE_GM_CYLINDRICAL, EXE_MC_CYLINDER, EXE_MC_DRILL, 0.0, -99998.0, 64},
                 {"tiny Q", 0, 0, EXE_MC_PECK_DRILL, 1e-5, -99998.0, 12},
                 {"tiny Q, G73", 0, 0, EXE_MC_HS_PECK_DRILL, 1e-5, -99998.0, 12},
                 {"10,000 pecks", 0, 0, EXE_MC_PECK_DRILL, 0.5, -4998.0, 12},
                 {"10,000 pecks, G73", 0, 0, EXE_MC_HS_PECK_DRILL, 0.5, -4998.0, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCycRig rig;
        rig.w.sys(MAP_Layout::nSoftLimitMin(0, 2)) = -1e6;
        if (c.group) rig.modal(c.group, c.modal);
        EXPECT_EQ(rig.cycle(c.code, {{'X', 10.0}, {'Z', c.z}, {'R', 2.0}, {'Q', c.q}}), 0);
        EXPECT_EQ(rig.lastError(), c.error);
        EXPECT_TRUE(rig.records.empty());
    }
    TCycRig rig;
    rig.modal(EXE_GM_CANNED_CYCLE, EXE_MC_TAP);
    rig.newBlock();
    rig.action(EXE_MC_TAP);
    rig.word('X', 10.0);
    rig.word('Z', -5.0);
    rig.word('R', 2.0);
    rig.act.ucMCnt = EXE_kMaxMCodes;
    for (auto& m : rig.act.naMCode)
        m = 8;
    EXPECT_EQ(rig.run(), 0);
    EXPECT_EQ(rig.lastError(), ERR_MCODE);
    EXPECT_TRUE(rig.records.empty());
}

// G80 and a reset clear the cycle data and set the capture; G80 also empties the single-cycle memory.
TEST(PG_Cycles, CancelAndResetClearTheCycleData) {
    for (int reset = 0; reset < 2; ++reset) {
        SCOPED_TRACE(reset ? "reset" : "G80");
        TCycRig rig;
        rig.modal(EXE_GM_PLANE, EXE_MC_PLANE_XY);
        ASSERT_EQ(rig.cycle(EXE_MC_FINE_BORE, {{'X', 10.0},
                                               {'Y', 4.0},
                                               {'Z', -5.0},
                                               {'R', 2.0},
                                               {'Q', 0.5},
                                               {'P', 9.0},
                                               {'I', 0.3},
                                               {'J', 0.4}}),
                  1);
        const PG_CPathGen::PG_TCannedCycle& d = rig.pg.PG_tGetCannedCycle();
        EXPECT_EQ(d.nCapture, 0);
        EXPECT_DOUBLE_EQ(d.dInitial, 10.0);
        EXPECT_DOUBLE_EQ(d.daLastHole[1], 4.0);
        if (reset) {
            rig.pg.PG_vReset(1);
        } else {
            ASSERT_EQ(rig.block({EXE_MC_CYCLE_OFF}), 1);
        }
        EXPECT_EQ(d.nCapture, 1);
        for (double v : {d.dR, d.dQ, d.dP, d.daHole[0], d.daHole[1], d.daShift[0], d.daShift[1], d.dRLevel,
                         d.dBottom, d.dInitial, d.daLastHole[0], d.daLastHole[1]})
            EXPECT_EQ(v, 0.0);
        for (unsigned char s = 0; s < PG_CPathGen::kSlots; ++s) {
            EXPECT_EQ(rig.pg.PG_dGetSingleCycValue(s), 0.0);
            if (!reset || s < 2) {
                EXPECT_EQ(rig.pg.PG_ucGetSingleCycMark(s), PG_CPathGen::kSingleCycNone);
            }
        }
    }
}

// The peck generator on the first plane axis, shift on the second: pecks of 3 to a depth of 10.
TEST(PG_Cycles, PeckGenerator) {
    struct {
        const char* name;
        int shifts, pecks;
        double e;
        std::vector<std::pair<int, double>> moves; // kind and peck coordinate of each record
    } cases[] = {
        {"short retract",
         0,
         3,
         0.5,
         {{2, 3}, {1, 2.5}, {2, 6}, {1, 5.5}, {2, 9}, {1, 8.5}, {2, 10}, {1, 0}, {1, 0}}},
        {"full return",
         0,
         3,
         4.0,
         {{2, 3}, {1, 0}, {1, 2}, {2, 6}, {1, 0}, {1, 5}, {2, 9}, {1, 0}, {1, 8}, {2, 10}, {1, 0}, {1, 0}}},
        {"no pecks", 1, -1, 0.5, {{1, 0}, {1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PG_TestRig rig;
        ASSERT_EQ(rig.start(), 1);
        rig.newBlock();
        ASSERT_EQ(
            rig.pg.PG_bGenDrillCycle(c.shifts, c.pecks, 0.0, 0.0, 5.0, 10.0, 1, 1, c.e, 5.0, 3.0, 0.0, 0), 1);
        rig.drain();
        ASSERT_EQ(rig.records.size(), c.moves.size());
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            EXPECT_EQ(rig.records[i].ucKind, c.moves[i].first) << i;
            EXPECT_DOUBLE_EQ(rig.records[i].daEnd[0], c.moves[i].second) << i;
        }
        EXPECT_DOUBLE_EQ(rig.machine(1), 0.0) << "back at the shift start";
    }
}
