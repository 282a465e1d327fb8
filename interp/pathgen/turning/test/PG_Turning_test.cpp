// Turning cycles on the path generator rig: the parameter store and its read rule, the single-cycle
// memory, and what the record dumps of the goldens do not show (the compensated loop's geometry, the
// thread step's return offsets, refusals before any record).
#include "PG_TestRig.h"

#include "IPR_TDialectNo.h"
#include "PG_MapIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using PG_Test::kQT10;
namespace M = PG_Map;
using Item = PG_CPathGen::PG_ECycData;

namespace {

constexpr std::uint8_t kNoPoint = 1; // presence byte: given without a decimal point
constexpr std::uint8_t kPoint = 2;   // given with one
constexpr std::uint8_t kInc = 2;     // the word's incremental mark (U, W)

// A lathe rig with X in radius, standing at (Z0, X0).
struct TTurnRig : PG_TestRig {
    explicit TTurnRig(unsigned char dialect = kQT10, unsigned char graphics = 0)
        : PG_TestRig(dialect, graphics) {
        w.sys(M::kdDiaRadius) = 1.0;
        EXPECT_EQ(start(), 1);
        records.clear();
    }
    double slot(int base) { return w.sys(base); }
    // A block with one action and its words (letter, value, presence byte, mark).
    struct TW {
        char c;
        double v;
        std::uint8_t type = kPoint;
        std::uint8_t attr = 0;
    };
    unsigned char cycle(std::uint16_t code, std::initializer_list<TW> words) {
        newBlock();
        action(code);
        for (const TW& x : words)
            word(x.c, x.v, x.type, 0, x.attr);
        return run();
    }
    unsigned char go(double z, double x) {
        records.clear();
        const unsigned char r = block({EXE_MC_POSITIONING}, {{'Z', z}, {'X', x}});
        records.clear();
        return r;
    }
    // The motion records (kind nonzero) as (kind, Z, X) after the block.
    struct TMove {
        int kind;
        double z, x;
    };
    std::vector<TMove> moves() const {
        std::vector<TMove> out;
        for (const PG_TAutoFIFO& r : records)
            if (r.ucKind != PG_BK_AUX) out.push_back({r.ucKind, r.daEnd[2], r.daEnd[0]});
        return out;
    }
};

constexpr double kEps = 1e-9;

} // namespace

// The data stores of the two-block forms: what each parameter block leaves in the path's slots.
TEST(PG_Turning, ParameterBlocksStoreTheirWordsByTheirRules) {
    {
        // G71 U1.5 R0.5: depth and retract, result 1, no motion; a block with P and Q is the cycle block:
        // it stores nothing and starts the profile sequence.
        TTurnRig rig;
        EXPECT_EQ(rig.cycle(EXE_MC_TURN_CYCLE, {{'X', 1.5, kPoint, kInc}, {'R', 0.5}}), 1);
        EXPECT_DOUBLE_EQ(rig.slot(10819), 1.5);
        EXPECT_DOUBLE_EQ(rig.slot(10820), 0.5);
        EXPECT_TRUE(rig.moves().empty());
        EXPECT_EQ(rig.pg.PG_nGetCycDataFlag(), 1);
        EXPECT_EQ(rig.cycle(EXE_MC_TURN_CYCLE, {{'P', 10, kNoPoint},
                                                {'Q', 20, kNoPoint},
                                                {'X', 0.4, kPoint, kInc},
                                                {'Z', 0.2, kPoint, kInc}}),
                  1);
        EXPECT_DOUBLE_EQ(rig.slot(10819), 1.5);
        const EXE_TFlow& f = rig.exe.EXE_rGetFlow();
        EXPECT_EQ(f.ucRequest, EXE_FLOW_PROFILE);
        EXPECT_EQ(f.ucCycSeqState, PG_CPathGen::kSeqRough);
        EXPECT_TRUE(rig.moves().empty());
    }
    {
        // Without a decimal point the depth is in input units (0.001).
        TTurnRig rig;
        EXPECT_EQ(rig.cycle(EXE_MC_TURN_CYCLE, {{'X', 1500, kNoPoint, kInc}}), 1);
        EXPECT_DOUBLE_EQ(rig.slot(10819), 1.5);
        // G72 takes its depth from the first plane axis (W).
        EXPECT_EQ(rig.cycle(EXE_MC_FACE_CYCLE, {{'Z', -2.0, kPoint, kInc}}), 1);
        EXPECT_DOUBLE_EQ(rig.slot(10819), 2.0);
    }
    {
        // G76 P021060 Q100 R0.05: passes, chamfer digits, angle, pull-out angle, minimum depth and
        // allowance (both in 0.001, decimal point or not).
        TTurnRig rig;
        EXPECT_EQ(
            rig.cycle(EXE_MC_MULTI_THREAD_CYCLE, {{'P', 21060, kNoPoint}, {'Q', 100, kNoPoint}, {'R', 0.05}}),
            1);
        EXPECT_DOUBLE_EQ(rig.slot(10825), 2.0);
        EXPECT_EQ(rig.pg.PG_nGetThreadChamfer(), 10);
        EXPECT_DOUBLE_EQ(rig.slot(10826), 60.0);
        EXPECT_DOUBLE_EQ(rig.slot(16807), 45.0);
        EXPECT_DOUBLE_EQ(rig.slot(10827), 0.1);
        EXPECT_DOUBLE_EQ(rig.slot(10828), 0.00005);
    }
    {
        // G73: the reliefs as lengths, the division count as written in any input unit.
        TTurnRig rig;
        rig.w.sys(M::kdInputUnit) = 0.01;
        EXPECT_EQ(rig.cycle(EXE_MC_PATTERN_CYCLE,
                            {{'X', 600, kNoPoint, kInc}, {'Z', 0.5, kPoint, kInc}, {'R', 7, kNoPoint}}),
                  1);
        EXPECT_DOUBLE_EQ(rig.slot(10821), 6.0);
        EXPECT_DOUBLE_EQ(rig.slot(10822), 0.5);
        EXPECT_DOUBLE_EQ(rig.slot(10823), 7.0);
        // G74 R: the retract of the peck cycles.
        EXPECT_EQ(rig.cycle(EXE_MC_END_DRILL_CYCLE, {{'R', 0.3}}), 1);
        EXPECT_DOUBLE_EQ(rig.slot(10824), 0.3);
    }
}

// The families that want complete cycle blocks refuse a block without P and Q (or without both plane
// axes) with error 12, before anything is stored.
TEST(PG_Turning, StrictFamiliesRefuseIncompleteCycleBlocks) {
    struct TCase {
        unsigned char dialect;
        std::uint16_t code;
        std::initializer_list<TTurnRig::TW> words;
    };
    const TCase cases[] = {
        {IPR_DIA_VRT, EXE_MC_TURN_CYCLE, {{'P', 10, kNoPoint}, {'D', 2.0}}},
        {IPR_DIA_FTA15, EXE_MC_TURN_CYCLE, {{'D', 2.0}, {'R', 0.5}}},
        {IPR_DIA_FTA15, EXE_MC_END_DRILL_CYCLE, {{'Z', -50.0}, {'D', 0.5}}},
        {IPR_DIA_VRT, EXE_MC_MULTI_THREAD_CYCLE, {{'X', 20.0}, {'K', 1.5}}},
    };
    for (const TCase& c : cases) {
        TTurnRig rig(c.dialect);
        EXPECT_EQ(rig.cycle(c.code, c.words), 0);
        EXPECT_EQ(rig.lastError(), ERR_ADDRESS_DATA);
        for (int n = 10819; n <= 10828; ++n)
            EXPECT_EQ(rig.slot(n), 0.0) << n;
        EXPECT_TRUE(rig.moves().empty());
    }
}

// A tool-path channel stores into a copy of its own, never into a map slot; without a store of its own
// it reads path 0's values, and a generator's read clears its flag.
TEST(PG_Turning, ToolPathChannelsKeepTheirOwnCycleData) {
    TTurnRig rig(kQT10, 1);
    rig.w.sys(10819) = 2.0;
    rig.w.sys(10820) = 0.25;
    EXPECT_DOUBLE_EQ(rig.pg.PG_dTakeCycData(Item::RoughDepth), 2.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dTakeCycData(Item::RoughRetract), 0.25);
    EXPECT_EQ(rig.cycle(EXE_MC_TURN_CYCLE, {{'X', 3.0, kPoint, kInc}, {'R', 1.0}}), 1);
    EXPECT_DOUBLE_EQ(rig.w.sys(10819), 2.0);
    EXPECT_DOUBLE_EQ(rig.w.sys(10820), 0.25);
    EXPECT_EQ(rig.pg.PG_nGetCycDataFlag(), 1);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dTakeCycData(Item::RoughDepth), 3.0);
    EXPECT_EQ(rig.pg.PG_nGetCycDataFlag(), 0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetCycData(Item::RoughDepth), 2.0);
    // The pull-out pair, which the interpolator reads, stays untouched as well.
    EXPECT_EQ(rig.cycle(EXE_MC_MULTI_THREAD_CYCLE, {{'P', 11060, kNoPoint}}), 1);
    EXPECT_EQ(rig.w.sys(16807), 0.0);
    EXPECT_DOUBLE_EQ(rig.pg.PG_dGetCycData(Item::PullOutAngle), 45.0);
}

// The single-cycle memory: a block naming one axis takes the other's remembered value with its mark;
// after a reset nothing is remembered and the other axis stays where it is.
TEST(PG_Turning, SingleCycleMemoryRepeatsTheCycle) {
    TTurnRig rig;
    ASSERT_EQ(rig.go(2.0, 50.0), 1);
    ASSERT_EQ(rig.cycle(EXE_MC_DIA_CYCLE, {{'X', 40.0}, {'Z', -30.0}}), 1);
    std::vector<TTurnRig::TMove> m = rig.moves();
    ASSERT_EQ(m.size(), 4u);
    rig.records.clear();
    ASSERT_EQ(rig.cycle(EXE_MC_DIA_CYCLE, {{'X', 35.0}}), 1);
    m = rig.moves();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_NEAR(m[1].z, -30.0, kEps);
    EXPECT_NEAR(m[1].x, 35.0, kEps);
    // An incremental Z is remembered as an increment.
    rig.records.clear();
    ASSERT_EQ(rig.cycle(EXE_MC_DIA_CYCLE, {{'Z', -10.0, kPoint, kInc}}), 1);
    m = rig.moves();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_NEAR(m[1].z, -8.0, kEps);
    EXPECT_NEAR(m[1].x, 35.0, kEps);

    rig.pg.PG_vReset(0);
    ASSERT_EQ(rig.start(), 1);
    rig.newBlock();
    rig.word('F', 100.0); // the reset took the feed
    rig.pg.PG_vFeed();
    ASSERT_EQ(rig.go(2.0, 50.0), 1);
    ASSERT_EQ(rig.cycle(EXE_MC_DIA_CYCLE, {{'Z', -10.0}}), 1);
    m = rig.moves();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_NEAR(m[1].z, -10.0, kEps);
    EXPECT_NEAR(m[1].x, 50.0, kEps);
    // A block at the current point writes nothing.
    rig.records.clear();
    ASSERT_EQ(rig.cycle(EXE_MC_DIA_CYCLE, {{'Z', 2.0}, {'X', 50.0}}), 1);
    EXPECT_TRUE(rig.moves().empty());
}

// The taper check of the three single cycles: a taper longer than the cut on its axis and pointing the
// other way is error 34 before any record.
TEST(PG_Turning, TaperAgainstTheCutIsRefused) {
    struct TCase {
        std::uint16_t code;
        double z, x, r;
        bool refused;
    };
    const TCase cases[] = {
        {EXE_MC_DIA_CYCLE, -30.0, 60.0, -12.0, true},  // X cut +10, R -12
        {EXE_MC_DIA_CYCLE, -30.0, 60.0, -8.0, false},  // shorter than the cut
        {EXE_MC_DIA_CYCLE, -30.0, 40.0, -12.0, false}, // X cut -10: same direction
        {EXE_MC_THREAD_CYCLE, -30.0, 60.0, -12.0, true},
        {EXE_MC_END_TURN_CYCLE, 10.0, 40.0, -12.0, true}, // Z cut +8, R -12
        {EXE_MC_END_TURN_CYCLE, 10.0, 40.0, 12.0, false},
    };
    for (const TCase& c : cases) {
        TTurnRig rig;
        ASSERT_EQ(rig.go(2.0, 50.0), 1);
        const unsigned char r = rig.cycle(c.code, {{'Z', c.z}, {'X', c.x}, {'R', c.r}});
        EXPECT_EQ(r, c.refused ? 0 : 1) << c.code << " " << c.r;
        if (c.refused) {
            EXPECT_EQ(rig.lastError(), ERR_SINGLE_CYCLE);
            EXPECT_TRUE(rig.moves().empty());
        } else {
            EXPECT_EQ(rig.moves().size(), 4u);
        }
    }
}

// Under tool-nose compensation the diameter and end-face loops run r off the programmed lines: the cut
// parallel to its line at distance r, meeting the retract (r off its own line) at J.
TEST(PG_Turning, CompensatedSingleCyclesCutTheNoseRadiusOffTheLines) {
    constexpr double r = 0.4;
    struct TCase {
        std::uint16_t code;
        double taper;
    };
    for (const TCase c : {TCase{EXE_MC_DIA_CYCLE, 0.0}, TCase{EXE_MC_DIA_CYCLE, -5.0},
                          TCase{EXE_MC_END_TURN_CYCLE, 0.0}, TCase{EXE_MC_END_TURN_CYCLE, 6.0}}) {
        TTurnRig rig;
        ASSERT_EQ(rig.go(2.0, 50.0), 1);
        rig.pg.m_dNoseRadius = r;
        // The executor suspends the compensation for the cycle block and says so.
        char dir = 0;
        rig.exe.EXE_vSetTCmpDirRev(&dir);
        rig.modal(EXE_GM_RADIUS_COMP, EXE_MC_RCOMP_LEFT);
        rig.exe.EXE_vCompCRCancel();
        ASSERT_EQ(rig.exe.EXE_cIsCompAutoCancel(), 1);
        ASSERT_EQ(rig.cycle(c.code, {{'Z', -30.0}, {'X', 40.0}, {'R', c.taper}}), 1);
        const std::vector<TTurnRig::TMove> m = rig.moves();
        ASSERT_EQ(m.size(), 4u);
        const bool endFace = c.code == EXE_MC_END_TURN_CYCLE;
        // Programmed cut line P1 -> E and retract line E -> P3, in (Z, X).
        const double p1z = endFace ? -30.0 + c.taper : 2.0, p1x = endFace ? 50.0 : 40.0 + c.taper;
        const double ez = -30.0, ex = 40.0;
        const double p3z = endFace ? 2.0 : -30.0, p3x = endFace ? 40.0 : 50.0;
        auto dist = [](double az, double ax, double bz, double bx, double pz, double px) {
            const double dz = bz - az, dx = bx - ax;
            return std::fabs(dz * (px - ax) - dx * (pz - az)) / std::hypot(dz, dx);
        };
        // The approach point and J lie r off the cut line; J and the retract's end r off the retract line.
        EXPECT_NEAR(dist(p1z, p1x, ez, ex, m[0].z, m[0].x), r, 1e-9);
        EXPECT_NEAR(dist(p1z, p1x, ez, ex, m[1].z, m[1].x), r, 1e-9);
        EXPECT_NEAR(dist(ez, ex, p3z, p3x, m[1].z, m[1].x), r, 1e-9);
        EXPECT_NEAR(dist(ez, ex, p3z, p3x, m[2].z, m[2].x), r, 1e-9);
        // On the stock's side: the OD cut stays above X40, the face cut to the right of Z-30.
        if (endFace)
            EXPECT_GT(m[1].z, -30.0);
        else
            EXPECT_GT(m[1].x, 40.0);
        // Back to the start, with the stop flag.
        EXPECT_NEAR(m[3].z, 2.0, kEps);
        EXPECT_NEAR(m[3].x, 50.0, kEps);
    }
}

// G92: the thread step's records carry class 4, the thread record its return offsets (the way back from
// the thread's start to the cycle's start) and the cycle's thread type.
TEST(PG_Turning, ThreadStepRecordsAndReturnOffsets) {
    TTurnRig rig;
    ASSERT_EQ(rig.go(5.0, 30.0), 1);
    rig.newBlock();
    rig.word('F', 1.5);
    rig.pg.PG_vFeed();
    ASSERT_EQ(rig.cycle(EXE_MC_THREAD_CYCLE, {{'Z', -20.0}, {'X', 28.5}}), 1);
    std::vector<const PG_TAutoFIFO*> recs;
    for (const PG_TAutoFIFO& r : rig.records)
        if (r.ucKind != PG_BK_AUX) recs.push_back(&r);
    ASSERT_EQ(recs.size(), 5u);
    const int kinds[] = {PG_BK_POSITIONING, PG_BK_POSITIONING, PG_BK_THREAD, PG_BK_LINEAR, PG_BK_POSITIONING};
    for (std::size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(recs[i]->ucKind, kinds[i]) << i;
        EXPECT_EQ(recs[i]->cArg1, 4) << i;
        EXPECT_EQ(recs[i]->ucSBStop, i + 1 == recs.size() ? 1 : 0) << i;
    }
    const PG_TAutoFIFO& t = *recs[2];
    EXPECT_EQ(t.ucArg2, 0);
    EXPECT_EQ(t.ucArg3, 0);
    EXPECT_NEAR(t.daEnd[2], -20.0, kEps);
    EXPECT_NEAR(t.daEnd[0], 28.5, kEps);
    EXPECT_EQ(t.rucAt(PG_TAutoFIFO::kbThreadType), 1);
    EXPECT_NEAR(t.rdAt(PG_TAutoFIFO::kbThreadReturn0 + 8 * 0), 1.5, kEps); // X
    EXPECT_NEAR(t.rdAt(PG_TAutoFIFO::kbThreadReturn0 + 8 * 2), 0.0, kEps); // Z
    EXPECT_NEAR(t.rdAt(PG_TAutoFIFO::kbThreadLead), 1.5, kEps);
}
