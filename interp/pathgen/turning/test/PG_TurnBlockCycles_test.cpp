// The block cycles of the lathe on the path generator rig: the peck and grooving cycles' counts, the
// multiple threading cycle's passes and refusals, the tool-path channel's own copy of the thread data,
// and FTA15's one-block forms (its own path generator on the same rig). The record sequences are pinned
// by the qt10_cycles_g74*, qt10_cycles_g76*, fta15_cycles_* and vrt_cycles_* goldens.
#include "FTA15_Dialect.h"
#include "PG_TestRig.h"

#include "IPR_TDialectNo.h"
#include "PG_MapIndex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using PG_Test::kQT10;
namespace M = PG_Map;

namespace {

constexpr double kEps = 1e-4; // the goldens' four decimals

// A lathe rig (X in radius) whose blocks are written as text ("X28.2 Z-20. P1200"): a number with a
// decimal point has presence byte 2, one without 1. With fta15 the family's own path generator runs the
// blocks in place of the core's.
struct TBlockRig : PG_TestRig {
    explicit TBlockRig(unsigned char dialect = kQT10, unsigned char graphics = 0, bool fta15 = false)
        : PG_TestRig(dialect, graphics) {
        w.sys(M::kdDiaRadius) = 1.0;
        if (fta15) {
            fta = std::make_unique<FTA15_CPathGen>(w.map.get(), w.bmap.get(), &w.mcr, &exe, graphics,
                                                   w.ringPtr(), &w.reset, 0, &w.err);
            fta->PG_vSetSleep(&PG_TestRig::sleepHook, this);
            fta->PG_vEtcZeroReturnCheck();
        }
        gen().PG_vInitCoordOff();
        EXPECT_EQ(gen().PG_bInitCurPos(), 1);
    }
    PG_CPathGen& gen() { return fta ? *fta : static_cast<PG_CPathGen&>(pg); }
    unsigned char block(std::uint16_t code, const std::string& words) {
        newBlock();
        if (code) action(code);
        for (std::size_t i = 0; i < words.size();) {
            if (!std::isalpha(static_cast<unsigned char>(words[i]))) {
                ++i;
                continue;
            }
            const char c = words[i];
            char* end = nullptr;
            const double v = std::strtod(words.c_str() + i + 1, &end);
            const std::size_t next = static_cast<std::size_t>(end - words.c_str());
            word(c, v, words.substr(i + 1, next - i - 1).find('.') == std::string::npos ? 1 : 2);
            i = next;
        }
        if (act.taLetter['F' - 'A'].ucType) gen().PG_vFeed();
        records.clear();
        const unsigned char r = gen().PG_bPathGenProcess();
        drain();
        return r;
    }
    std::vector<const PG_TAutoFIFO*> threads() const {
        std::vector<const PG_TAutoFIFO*> out;
        for (const PG_TAutoFIFO& r : records)
            if (r.ucKind == PG_BK_THREAD) out.push_back(&r);
        return out;
    }
    bool moved() const {
        for (const PG_TAutoFIFO& r : records)
            if (r.ucKind != PG_BK_AUX) return true;
        return false;
    }
    std::unique_ptr<FTA15_CPathGen> fta;
};

} // namespace

// The peck cycles' counts: shifts raised to the next integer, pecks truncated (-1 without a peck
// distance), a quotient within the tolerance of a whole number taken as that number; a zero step against
// a distance and a count beyond the int range are error 33, never a conversion out of range.
TEST(PG_TurnBlockCycles, PeckCountsAreComparedBeforeTheyAreConverted) {
    struct TCase {
        bool shifts;
        double step, distance;
        int count; // -2: error 33
    };
    const TCase cases[] = {
        {true, 3.0, 6.0, 2},    {true, 4.0, 6.0, 2},     {true, 0.3, 0.9, 3},    {true, 0.0, 0.0, 0},
        {true, 3.0, 0.0, 0},    {true, 0.0, 6.0, -2},    {true, 1e-12, 1e6, -2}, {false, 4.0, 20.0, 5},
        {false, 3.0, 10.0, 3},  {false, 0.2, 0.6, 3},    {false, 4.0, 0.0, -1},  {false, 0.0, 0.0, -1},
        {false, 0.0, 20.0, -2}, {false, 1e-12, 1e6, -2},
    };
    for (const TCase& c : cases) {
        TBlockRig rig;
        int n = 99;
        const unsigned char r = c.shifts ? rig.pg.PG_bEtcCalcDrillMoveCnt(c.step, c.distance, n)
                                         : rig.pg.PG_bEtcCalcDrillDepthCnt(c.step, c.distance, n);
        if (c.count == -2) {
            EXPECT_EQ(r, 0) << c.shifts << " " << c.step << " " << c.distance;
            EXPECT_EQ(rig.lastError(), ERR_CYCLE_MOVE);
        } else {
            EXPECT_EQ(r, 1) << c.shifts << " " << c.step << " " << c.distance;
            EXPECT_EQ(n, c.count) << c.shifts << " " << c.step << " " << c.distance;
        }
    }
}

// A peck or grooving block whose steps cannot count its distances is refused before any record.
TEST(PG_TurnBlockCycles, PeckCyclesRefuseUncountableStepsBeforeAnyRecord) {
    struct TCase {
        std::uint16_t code;
        const char* words;
    };
    const TCase cases[] = {
        {EXE_MC_END_DRILL_CYCLE, "Z-10. Q0"},                      // depth step 0
        {EXE_MC_END_DRILL_CYCLE, "Z-10. Q0.000000001"},            // 1e10 pecks
        {EXE_MC_END_DRILL_CYCLE, "X5. Z-10. Q3000"},               // a shift without a shift step
        {EXE_MC_DIA_DRILL_CYCLE, "X-20. Z-6. P3000"},              // a peck distance without a depth step
        {EXE_MC_DIA_DRILL_CYCLE, "X-20. Z-6. P0.000000001 Q4000"}, // 6e9 shifts
    };
    for (const TCase& c : cases) {
        TBlockRig rig;
        EXPECT_EQ(rig.block(EXE_MC_END_DRILL_CYCLE, "R0.5"), 1);
        EXPECT_EQ(rig.block(c.code, c.words), 0) << c.words;
        EXPECT_EQ(rig.lastError(), ERR_CYCLE_MOVE) << c.words;
        EXPECT_FALSE(rig.moved()) << c.words;
    }
}

// G76 of the two-block form from (Z5, X30) to (Z-20, X28.2), k 1.2, first depth 0.4, q 0.1, f 0.05:
// the roughing depths follow 0.4 x sqrt(n) until the increment falls below q, then grow by q; the last
// roughing pass at k - f and the finishing pass at k end at the end point; the passes start down the
// flank by tan(30) x depth; the pull-out length is the chamfer digits' tenths of a lead.
TEST(PG_TurnBlockCycles, MultipleThreadingDepthsAndFlankShifts) {
    TBlockRig rig;
    ASSERT_EQ(rig.block(EXE_MC_POSITIONING, "Z5. X30."), 1);
    ASSERT_EQ(rig.block(EXE_MC_MULTI_THREAD_CYCLE, "P011060 Q100 R50"), 1);
    ASSERT_EQ(rig.block(EXE_MC_MULTI_THREAD_CYCLE, "X28.2 Z-20. P1200 Q400 F1.5"), 1);
    EXPECT_DOUBLE_EQ(rig.w.sys(16808), 1.0);
    const double depths[] = {0.4, 0.5657, 0.6928, 0.8, 0.9, 1.0, 1.1, 1.15, 1.2};
    const std::vector<const PG_TAutoFIFO*> t = rig.threads();
    ASSERT_EQ(t.size(), std::size(depths));
    const double crest = 30.0 - (1.8 - 1.2), flank = std::tan(std::numbers::pi / 6.0);
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_NEAR(crest - t[i]->daEnd[0], depths[i], kEps) << i;
        // Each pass starts t(depth) into the thread (its return offset on Z) and runs the same length.
        const double shift = flank * std::fmin(depths[i], 1.15);
        EXPECT_NEAR(t[i]->rdAt(PG_TAutoFIFO::kbThreadReturn0 + 8 * 2), shift, kEps) << i;
        const double end = i + 2 < t.size() ? -20.0 + flank * 1.15 - shift : -20.0;
        EXPECT_NEAR(t[i]->daEnd[2], end, kEps) << i;
        EXPECT_EQ(t[i]->rucAt(PG_TAutoFIFO::kbThreadType), 2) << i;
    }
}

// The refusals of G76, each before any record: error 60 for the thread data, 34 for the taper. The
// pull-out length of the parameter block's chamfer digits is written all the same.
TEST(PG_TurnBlockCycles, MultipleThreadingRefusesBadThreadDataBeforeAnyMotion) {
    struct TCase {
        const char* parameters;
        const char* cycle;
        int error;
    };
    const TCase cases[] = {
        {"P011060 Q100 R50", "X30. Z-20. P1200 Q400", ERR_THREAD_DATA},       // no radial distance
        {"P011060 Q100 R50", "X28.2 Z5. P1200 Q400", ERR_THREAD_DATA},        // no thread length
        {"P011045 Q100 R50", "X28.2 Z-20. P1200 Q400", ERR_THREAD_DATA},      // angle 45
        {"P011060 Q100 R50", "X28.2 Z-20. P0 Q400", ERR_THREAD_DATA},         // height 0
        {"P011060 Q100 R50", "X28.2 Z-20. Q400", ERR_THREAD_DATA},            // no height at all
        {"P011060 Q100 R50", "X28.2 Z-20. P2000 Q400", ERR_THREAD_DATA},      // higher than the radial 1.8
        {"P011060 Q100 R1200", "X28.2 Z-20. P1200 Q400", ERR_THREAD_DATA},    // allowance = height
        {"P011060 Q100 R50", "X28.2 Z-20. P1200 Q0", ERR_THREAD_DATA},        // first depth 0
        {"P011060 Q100 R50", "X28.2 Z-20. P1200 Q1300", ERR_THREAD_DATA},     // first depth over the height
        {"P011060 Q0 R50", "X28.2 Z-20. P1200", ERR_THREAD_DATA},             // neither a first depth nor q
        {"P011060 Q0.0000000001 R50", "X28.2 Z-20. P1200", ERR_THREAD_DATA},  // 1e10 passes
        {"P011060 Q100 R50", "X28.2 Z-20. P1200 Q400 R2.", ERR_SINGLE_CYCLE}, // taper over the radial
    };
    for (const TCase& c : cases) {
        TBlockRig rig;
        ASSERT_EQ(rig.block(EXE_MC_POSITIONING, "Z5. X30."), 1);
        ASSERT_EQ(rig.block(EXE_MC_MULTI_THREAD_CYCLE, c.parameters), 1);
        EXPECT_EQ(rig.block(EXE_MC_MULTI_THREAD_CYCLE, std::string(c.cycle) + " F1.5"), 0) << c.cycle;
        EXPECT_EQ(rig.lastError(), c.error) << c.parameters << " / " << c.cycle;
        EXPECT_FALSE(rig.moved()) << c.cycle;
        EXPECT_DOUBLE_EQ(rig.w.sys(16808), 1.0) << c.cycle;
    }
}

// A tool-path channel cuts with the thread data of its own parameter block, keeps the pull-out length in
// its own copy (the interpolator reads the map's) and clears its cycle-data flag once it has read them.
TEST(PG_TurnBlockCycles, ToolPathChannelThreadsWithItsOwnCopy) {
    TBlockRig rig(kQT10, 1);
    // Path 0's data: angle 0 (no flank shift), q 0.3.
    rig.w.sys(10826) = 0.0;
    rig.w.sys(10827) = 0.3;
    ASSERT_EQ(rig.block(EXE_MC_POSITIONING, "Z5. X30."), 1);
    ASSERT_EQ(rig.block(EXE_MC_MULTI_THREAD_CYCLE, "P011060 Q100 R50"), 1);
    ASSERT_EQ(rig.block(EXE_MC_MULTI_THREAD_CYCLE, "X28.2 Z-20. P1200 Q400 F1.5"), 1);
    const std::vector<const PG_TAutoFIFO*> t = rig.threads();
    ASSERT_EQ(t.size(), 9u);
    EXPECT_NEAR(t[0]->rdAt(PG_TAutoFIFO::kbThreadReturn0 + 8 * 2), 0.2309, kEps);
    EXPECT_EQ(rig.w.sys(16807), 0.0);
    EXPECT_EQ(rig.w.sys(16808), 0.0);
    EXPECT_EQ(rig.pg.PG_nGetCycDataFlag(), 0);
    // Without a parameter block of its own the next cycle reads path 0's.
    ASSERT_EQ(rig.block(EXE_MC_MULTI_THREAD_CYCLE, "X28.2 Z-20. P1200 F1.5"), 1);
    const std::vector<const PG_TAutoFIFO*> t0 = rig.threads();
    ASSERT_EQ(t0.size(), 5u); // 0.3, 0.6, 0.9, then 1.2 at k - f and k (f and m of path 0 are 0)
    EXPECT_NEAR(t0[0]->rdAt(PG_TAutoFIFO::kbThreadReturn0 + 8 * 2), 0.0, kEps);
}

// FTA15's G76: A, Q and R stored (Q and R in 0.001), K the height as written (the block's K word holds
// 1000 x K after the handler), D the first depth in 0.001. With the flag 0 the handler stores nothing.
TEST(PG_TurnBlockCycles, Fta15OneBlockThreadTakesTheHeightAsWritten) {
    TBlockRig rig(IPR_DIA_FTA15, 0, true);
    ASSERT_EQ(rig.block(EXE_MC_POSITIONING, "Z5. X30."), 1);
    ASSERT_EQ(rig.block(EXE_MC_MULTI_THREAD_CYCLE, "X28.2 Z-20. K1.5 D300 A60 Q100 R50 F1.5"), 1);
    EXPECT_DOUBLE_EQ(rig.act.taLetter['K' - 'A'].dValue, 1500.0);
    EXPECT_DOUBLE_EQ(rig.w.sys(10826), 60.0);
    EXPECT_DOUBLE_EQ(rig.w.sys(10827), 0.1);
    EXPECT_DOUBLE_EQ(rig.w.sys(10828), 0.05);
    const std::vector<const PG_TAutoFIFO*> t = rig.threads();
    ASSERT_GE(t.size(), 3u);
    const double crest = 30.0 - (1.8 - 1.5);
    EXPECT_NEAR(crest - t.front()->daEnd[0], 0.3, kEps); // the first cut
    EXPECT_NEAR(t.back()->daEnd[0], 28.2, kEps);         // the full height at the root
    EXPECT_NEAR(crest - t[t.size() - 2]->daEnd[0], 1.45, kEps);

    TBlockRig idle(IPR_DIA_FTA15, 0, true);
    idle.newBlock();
    idle.word('X', 28.2);
    idle.word('Z', -20.0);
    idle.word('K', 1.5);
    idle.word('A', 60.0);
    EXPECT_EQ(idle.fta->PG_bMultiThreadCycle(0), 1);
    EXPECT_DOUBLE_EQ(idle.act.taLetter['K' - 'A'].dValue, 1.5);
    EXPECT_EQ(idle.w.sys(10826), 0.0);
    EXPECT_EQ(idle.fta->PG_nGetCycDataFlag(), 0);
    EXPECT_FALSE(idle.moved());
}

// FTA15's G74: R is the retract it stores, D the relief; both plane axes are mandatory.
TEST(PG_TurnBlockCycles, Fta15OneBlockPeckCycleStoresRAndRelievesByD) {
    TBlockRig rig(IPR_DIA_FTA15, 0, true);
    ASSERT_EQ(rig.block(EXE_MC_POSITIONING, "Z2. X0"), 1);
    ASSERT_EQ(rig.block(EXE_MC_END_DRILL_CYCLE, "X0 Z-10. K3. D0.3 R0.5 F100."), 1);
    EXPECT_DOUBLE_EQ(rig.w.sys(10824), 0.5);
    // Pecks to -1, -4, -7 with retracts of 0.5, the last to -10, then the relief of +0.3 on X.
    std::vector<std::pair<double, double>> zx;
    for (const PG_TAutoFIFO& r : rig.records)
        if (r.ucKind != PG_BK_AUX) zx.emplace_back(r.daEnd[2], r.daEnd[0]);
    ASSERT_GE(zx.size(), 8u);
    EXPECT_NEAR(zx[0].first, -1.0, kEps);
    EXPECT_NEAR(zx[1].first, -0.5, kEps);
    EXPECT_NEAR(zx[6].first, -10.0, kEps);
    EXPECT_NEAR(zx[7].second, 0.3, kEps);
    EXPECT_NEAR(zx.back().first, 2.0, kEps);
    EXPECT_NEAR(zx.back().second, 0.0, kEps);

    EXPECT_EQ(rig.block(EXE_MC_END_DRILL_CYCLE, "Z-50. K3. R0.5"), 0);
    EXPECT_EQ(rig.lastError(), ERR_ADDRESS_DATA);
    EXPECT_FALSE(rig.moved());
}

// FTA15's G71-G73 store their one-block letters (D and R; I, K and R with R the division count) before the
// profile is looked up, and keep them when the look-up fails; without P or Q they are error 12 with
// nothing stored. With the flag 0 a handler stores nothing.
TEST(PG_TurnBlockCycles, Fta15OneBlockProfileCyclesStoreTheirLetters) {
    struct TCase {
        std::uint16_t code;
        const char* words;
        bool refused; // error 12 before any store
        int index[3];
        double value[3];
    };
    const TCase cases[] = {
        {EXE_MC_TURN_CYCLE, "P10 Q20 D2. R0.5", false, {10819, 10820, 0}, {2.0, 0.5, 0.0}},
        {EXE_MC_FACE_CYCLE, "P10 Q20 D1.5 R0.5", false, {10819, 10820, 0}, {1.5, 0.5, 0.0}},
        {EXE_MC_TURN_CYCLE, "P10 Q20 R0.5", false, {10819, 10820, 0}, {0.0, 0.5, 0.0}},
        {EXE_MC_PATTERN_CYCLE, "P10 Q20 I6. K2. R3 D5.", false, {10821, 10822, 10823}, {6.0, 2.0, 3.0}},
        {EXE_MC_TURN_CYCLE, "D2.0 R0.5", true, {10819, 10820, 0}, {0.0, 0.0, 0.0}},
        {EXE_MC_FACE_CYCLE, "P10 D2.0", true, {10819, 0, 0}, {0.0, 0.0, 0.0}},
        {EXE_MC_PATTERN_CYCLE, "I6. K0 R3 Q20", true, {10821, 10823, 0}, {0.0, 0.0, 0.0}},
    };
    for (const TCase& c : cases) {
        TBlockRig rig(IPR_DIA_FTA15, 0, true);
        ASSERT_EQ(rig.block(EXE_MC_POSITIONING, "Z2. X50."), 1);
        const unsigned char r = rig.block(c.code, c.words);
        if (c.refused) {
            EXPECT_EQ(r, 0) << c.words;
            EXPECT_EQ(rig.lastError(), ERR_ADDRESS_DATA) << c.words;
            EXPECT_EQ(rig.fta->PG_nGetCycDataFlag(), 0) << c.words;
        }
        for (int i = 0; i < 3; ++i) {
            if (c.index[i] == 0) continue;
            EXPECT_DOUBLE_EQ(rig.w.sys(c.index[i]), c.value[i]) << c.words << " " << c.index[i];
        }
        EXPECT_FALSE(rig.moved()) << c.words;
    }

    TBlockRig idle(IPR_DIA_FTA15, 0, true);
    idle.newBlock();
    for (const char c : {'P', 'Q', 'D', 'R', 'I', 'K'})
        idle.word(c, 5.0);
    EXPECT_EQ(idle.fta->PG_bTurningCycle(0), 1);
    EXPECT_EQ(idle.fta->PG_bFacingCycle(0), 1);
    EXPECT_EQ(idle.fta->PG_bPatternCycle(0), 1);
    for (int i = 10819; i <= 10823; ++i)
        EXPECT_EQ(idle.w.sys(i), 0.0) << i;
    EXPECT_EQ(idle.fta->PG_nGetCycDataFlag(), 0);
    EXPECT_FALSE(idle.moved());
}
