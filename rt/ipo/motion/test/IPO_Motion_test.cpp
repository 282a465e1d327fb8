// The motion module over the in-process harness: records queued in the AUTO and MDI rings become per-axis
// commands in IP_BUF (1000 counts per mm, 8 ms period). The test plays the interpreter (it writes the
// rings and answers the reset) and the PLC (mode, cycle start, finish signals).
#include <gtest/gtest.h>

#include "IPO_CMotion.h"
#include "IPT_CHarness.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

namespace L = MAP_Layout;
using L::rulSysWord;

constexpr int kPeriod = 8;
constexpr double kRapid = 3000.0; // mm/min: 0.4 mm a period

// n linear feed axes 0..n-1 in slots 0..n-1 (1000 counts per mm), overrides 100 %, a rapid rate.
void vMachine(MAP_TData& s, int n) {
    for (int a = 0; a < n; ++a) {
        L::rdSys(s, L::nKind5(a, 1)) = 1;
        L::rdSys(s, L::nKind5(a, 21)) = 1;
        L::rdSys(s, L::nKind5(a, 271)) = 10;
        L::rdSys(s, L::nKind5(a, 284)) = 10000;
        L::rdSys(s, L::nKind5(a, 325)) = 5;
        L::rdSys(s, L::nKind5(a, 324)) = 0.5;
        L::rdSys(s, L::nKind3(0, 73 + a)) = a + 1;
        L::rdSys(s, L::nKind2(0, 2928 + a)) = 0.02; // in-position width
        // At 3000 mm/min an axis covers 3000 / 60000 * 64 = 3.2 mm in these 64 ms. The test of
        // short rapid moves measures its distances against that length, so a change here or to
        // kRapid changes its expected values.
        L::rdSys(s, L::nKind2(0, 561 + a)) = 64;    // rapid / axis filter time
        L::rdSys(s, L::nKind2(0, 2759 + a)) = kRapid;
    }
    L::rdSys(s, L::nKind2(0, 1160)) = 1.0; // feed override table, code 0
    L::rdSys(s, L::nKind2(0, 1623)) = 1.0; // rapid override table, code 0
}

// Distances fill consecutive 8-byte doubles from kbAmountA, so vDist[n] is the incremental
// distance of axis n in mm. Axes beyond the list stay at 0. dFeed is in mm/min: 600 gives 600 /
// 60000 * 8 = 0.08 mm per period, the step most tests below count with.
PG_TAutoFIFO tRecord(int nKind, std::vector<double> vDist = {}, double dFeed = 0.0) {
    PG_TAutoFIFO r;
    // Everything a test does not set is 0 from here on: stop-point flag, holdable flag, level, M
    // code count and the end-of-input word. A test that needs one of them sets it on the returned
    // record.
    std::memset(&r, 0, sizeof r);
    r.ucKind = static_cast<std::uint8_t>(nKind);
    r.dFeed = dFeed;
    for (std::size_t n = 0; n < vDist.size(); ++n)
        r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * n) = vDist[n];
    return r;
}

// The count byte tells how many entries of naMCode are valid, so it must match the list. The
// caller keeps the list within the size of naMCode.
PG_TAutoFIFO tAux(std::vector<int> vM) {
    PG_TAutoFIFO r = tRecord(PG_BK_AUX);
    r.ucMCnt = static_cast<std::uint8_t>(vM.size());
    for (std::size_t k = 0; k < vM.size(); ++k)
        r.naMCode[k] = vM[k];
    return r;
}

// One channel ready to run: the constructor sets up the machine, confirms the start and lets ten
// periods pass, after which the channel stands in JOG. Tests then act between periods, through the
// G words as the PLC and through the rings as the interpreter, and read the result from the
// context, the F words and IP_BUF.
struct Channel {
    explicit Channel(int nAxes = 2, const IPT_CHarness::TSetup& fnExtra = {})
        : h(
              [&](MAP_TData& s, MAP_TBData& b) {
                  vMachine(s, nAxes);
                  // Runs after vMachine, so a test can overwrite any default set there. The
                  // default argument is an empty function and is skipped.
                  if (fnExtra) fnExtra(s, b);
              },
              kPeriod, 4) {
        setG(0, 0, true); // start confirmed
        step(10);
    }
    // Must stay declared before c: members are initialised in declaration order, and c is bound to
    // the context that h owns.
    IPT_CHarness h;
    IPO_TContext& c = h.IPT_rContext();
    IPO_CMotion& motion() { return h.IPT_rModule().IPO_rMotion(); }
    std::uint32_t& g(int n) { return rulSysWord(h.IPT_rSMap(), L::nGPathWord(0, n)); }
    std::uint32_t& f(int n) { return rulSysWord(h.IPT_rSMap(), L::nFPathWord(0, n)); }
    // Changes one bit and keeps the rest of the word, so several signals of one G word can be held
    // at the same time. The change is seen by the module from the next step on.
    void setG(int w, int b, bool on) { on ? g(w) |= 1u << b : g(w) &= ~(1u << b); }
    bool fBit(int w, int b) { return (f(w) >> b) & 1u; }
    void step(int n = 1) { h.IPT_vStep(n); }
    PG_TAFQue& ring(bool bMdi = false) { return bMdi ? *c.pMdiQue : *c.pAutoQue; }
    void push(const PG_TAutoFIFO& r, bool bMdi = false) {
        PG_TAFQue& q = ring(bMdi);
        // The record is complete before the index moves past it, the same order the reader relies
        // on. The index wraps from the last slot to 0. Nothing here checks for a full ring, so a
        // test must queue fewer records than the ring holds.
        q.taRec[q.nWriteIdx] = r;
        q.nWriteIdx = (q.nWriteIdx + 1) % PG_TAFQue::kRecords;
    }
    // Requests a mode and steps until it is active (at most n cycles).
    bool mode(int m, int n = 200) {
        // Assigns the whole word, so the previous mode request goes away and exactly one mode bit
        // is on.
        g(1) = 1u << m;
        for (int i = 0; i < n; ++i) {
            // Tested before stepping: a mode that is already active costs no period. The check
            // after the loop covers a change made in the last step.
            if (c.tOp.nActMode == m) return true;
            step();
        }
        return c.tOp.nActMode == m;
    }
    // The signal is on for one period and off for the next, so two periods have run when this
    // returns. Tests that count periods or read outputs straight after the start depend on that.
    void cycleStart() {
        setG(9, 0, true);
        step();
        setG(9, 0, false);
        step();
    }
    // Steps until fn holds (at most n cycles); false when it never did.
    bool until(const std::function<bool()>& fn, int n = 5000) {
        for (int i = 0; i < n; ++i) {
            // The condition is evaluated before each step and once more after the last. One that
            // already holds costs no period, and a condition with side effects acts between two
            // periods.
            if (fn()) return true;
            step();
        }
        return fn();
    }
    // The values are those of kdMotionEnd: 1 when the ring ran empty with the axes in position, 0
    // when a record was taken, 2 after an abort.
    double motionEnd() { return L::rdSys(h.IPT_rSMap(), 71134); }
    double counts(int a) { return h.IPT_rIpBuf().tIpo.daCmdPos[a]; }
    // Looks at axes 0 and 1, the two a default channel has. A test with more axes would need its
    // own check.
    bool moving() { return c.tMot.naMoving[0] || c.tMot.naMoving[1]; }
    // A PLC that answers every strobed M code of group 0 with its finish while the strobe is on.
    void plcAnswersM() { setG(56, 0, fBit(37, 0)); }
};

// ---------------------------------------------------------------------------------------------------------
// Positioning and linear blocks

TEST(IpoMotion, G0ThenG1MovesAlongTheLineAtTheProgrammedFeedAndM30Finishes) {
    Channel ch;
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    // Both blocks are incremental, so 10 + 10 and 5 + 5 mm end at 20000 and 10000 counts.
    ch.push(tRecord(PG_BK_POSITIONING, {10.0, 5.0}));
    ch.push(tRecord(PG_BK_LINEAR, {10.0, 5.0}, 600.0));
    ch.push(tAux({30}));
    ch.cycleStart();

    std::vector<std::pair<double, double>> vLinear;
    std::vector<int> vStates;
    bool bM30Seen = false;
    for (int i = 0; i < 3000 && !(bM30Seen && ch.c.tMot.naBlockState[1] == -1 && !ch.moving()); ++i) {
        ch.plcAnswersM();
        ch.step();
        // Periods without an increment are left out, such as those in which the block waits or the
        // axes settle. The size of vLinear is therefore the number of periods the line took.
        if (ch.c.tMot.nBlockKind == PG_BK_LINEAR &&
            (std::fabs(ch.c.tMot.daInc[0]) > 0 || std::fabs(ch.c.tMot.daInc[1]) > 0))
            vLinear.emplace_back(ch.c.tMot.daInc[0], ch.c.tMot.daInc[1]);
        // Keeps one entry per change of state, not one per period, so the first and last entries
        // tell how the run began and ended.
        if (vStates.empty() || vStates.back() != ch.c.tMot.naBlockState[0])
            vStates.push_back(ch.c.tMot.naBlockState[0]);
        if (ch.fBit(37, 11)) bM30Seen = true; // decoded M30 of group 0
    }
    ASSERT_TRUE(bM30Seen);
    // The line is sqrt(10² + 5²) = 11.18034 mm long. At 0.08 mm a period that makes 139.75 steps,
    // hence 139 full ones and a last one of three quarters. X gets 0.08 * 10 / 11.18034 =
    // 0.0715542 of each full step and Y half of that.
    ASSERT_EQ(vLinear.size(), 140u) << "139 full periods and one partial";
    for (std::size_t i = 0; i + 1 < vLinear.size(); ++i) {
        EXPECT_NEAR(vLinear[i].first, 0.0715542, 1e-7);
        EXPECT_NEAR(vLinear[i].second, 0.0357771, 1e-7);
        EXPECT_LE(std::hypot(vLinear[i].first, vLinear[i].second), 0.08 + 1e-12);
    }
    EXPECT_LT(std::hypot(vLinear.back().first, vLinear.back().second), 0.08);
    // The commands lag behind the increments by the axis filter, so the counts are compared after
    // the axes have come to rest.
    ch.until([&] { return !ch.moving(); });
    EXPECT_NEAR(ch.counts(0), 20000.0, 1e-6);
    EXPECT_NEAR(ch.counts(1), 10000.0, 1e-6);
    EXPECT_TRUE(ch.until([&] { return ch.motionEnd() == 1.0; }, 10)) << "ring empty, axes in position";
    EXPECT_FALSE(ch.fBit(37, 0)) << "the M30 strobe dropped on its finish";
    // No stop-point flags: the blocks end with 1, the empty ring gives -1 (not after a stop or reset).
    EXPECT_EQ(vStates.front(), 2);
    EXPECT_EQ(vStates.back(), -1);
}

TEST(IpoMotion, BlockStatesFollowTheStopPointFlag) {
    for (bool bStop : {false, true}) {
        Channel ch;
        ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
        // 0.4 mm at 0.08 mm a period is five periods, long enough to see the block in state 2.
        PG_TAutoFIFO r = tRecord(PG_BK_LINEAR, {0.4}, 600.0);
        r.ucSBStop = bStop;
        ch.push(r);
        ch.cycleStart();
        // Stops in the very period the block leaves execution. Stepping on would lose the
        // difference, because the empty ring then gives -1 in both cases.
        ASSERT_TRUE(ch.until([&] { return ch.c.tMot.naBlockState[0] != 2; })) << bStop;
        EXPECT_EQ(ch.c.tMot.naBlockState[0], bStop ? -1 : 1);
    }
}

// Kinds 4 and 11 hold here because this channel has no spindle axis.
TEST(IpoMotion, KindsWithoutMotionFinishAtOnceAndSpindleKindsWithoutASpindleHold) {
    struct Case {
        int nKind;
        bool bFinishes;
    } cases[] = {{0, true}, {13, true}, {127, true}, {4, false}, {11, false}};
    for (const Case& k : cases) {
        Channel ch;
        ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
        // The distance is there so that a kind which wrongly moved the axis would show in
        // daCmdPos. For the kinds that finish, the following fetch finds the ring empty, which
        // gives state -1 and motion end 1.
        ch.push(tRecord(k.nKind, {5.0}, 600.0));
        ch.cycleStart();
        ch.step(5);
        if (k.bFinishes) {
            EXPECT_EQ(ch.c.tMot.naBlockState[0], -1) << k.nKind;
            EXPECT_EQ(ch.motionEnd(), 1.0) << k.nKind;
        } else {
            EXPECT_EQ(ch.c.tMot.naBlockState[0], 2) << k.nKind << " stays in execution";
        }
        EXPECT_EQ(ch.c.tMot.daCmdPos[0], 0.0) << k.nKind << " nothing moves";
    }
}

TEST(IpoMotion, DirectionInterlockWithdrawsOnlyWhatWasTakenSoNoAxisOvershoots) {
    // The interlock on Y cancels the period in which X takes its short last piece: X must get back that
    // piece, not a full step, or it would travel past its end point.
    for (int nKind : {PG_BK_POSITIONING, PG_BK_LINEAR}) {
        Channel ch;
        ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
        // As a line this is 8.9667 mm: after 112 steps of 0.08 mm X has about 0.003 mm left,
        // against a full X step of 0.036 mm. As a rapid move at 0.4 mm a period, ten steps leave
        // 0.05 mm.
        ch.push(tRecord(nKind, {4.05, 8.0}, 600.0));
        ch.cycleStart();
        // Stops just before the short piece is taken: X still has something left, but less than
        // its last increment. The margin of 1e-9 keeps rounding residue from counting as a piece.
        ASSERT_TRUE(ch.until([&] {
            const double r = ch.c.tMot.daRemain[0];
            return r > 1e-9 && r < std::fabs(ch.c.tMot.daInc[0]) - 1e-9;
        }));
        const double dLeft = ch.c.tMot.daRemain[0];
        ch.setG(40, 1, true); // Y may not move in + direction
        // Three periods rather than one, so that a remainder that grows or shrinks by a little in
        // each blocked period is caught too.
        ch.step(3);
        EXPECT_NEAR(ch.c.tMot.daRemain[0], dLeft, 1e-12) << nKind;
        ch.setG(40, 1, false);
        ASSERT_TRUE(ch.until([&] { return ch.c.tMot.naBlockState[0] != 2 && !ch.moving(); })) << nKind;
        EXPECT_NEAR(ch.counts(0), 4050.0, 1e-6) << nKind;
        EXPECT_NEAR(ch.counts(1), 8000.0, 1e-6) << nKind;
    }
}

TEST(IpoMotion, ShortRapidMoveGetsAShorterTimeConstantAndLowerRate) {
    struct Case {
        double dDist, dMinTime;
        int nWantTime;
        double dWantRate;
    } cases[] = {
        {10.0, 0.0, 64, kRapid},           // longer than 3.2 mm travelled during the time constant
        {1.6, 0.0, 32, kRapid / 2},        // half of it: half the time, half the rate
        {0.8, 24.0, 24, kRapid * 24 / 64}, // a quarter, raised to the floor
    };
    // The expected values scale with distance / 3.2 mm. For 1.6 mm the factor is 0.5, giving 32 ms
    // and 1500 mm/min. For 0.8 mm it is 0.25, giving 16 ms, which the floor lifts to 24 ms; the
    // rate follows the lifted time and becomes 3000 * 24 / 64 = 1125 mm/min.
    for (const Case& k : cases) {
        Channel ch(1, [&](MAP_TData& s, MAP_TBData&) { L::rdSys(s, L::nKind2(0, 599)) = k.dMinTime; });
        ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
        ch.push(tRecord(PG_BK_POSITIONING, {k.dDist}));
        ch.cycleStart();
        ASSERT_TRUE(ch.until([&] { return ch.c.tMot.naBlockState[0] == 2; }));
        ch.step();
        IPO_CPositioning& p = ch.motion().IPO_rPath().IPO_rPositioning();
        EXPECT_EQ(p.IPO_nFilterTime(0), k.nWantTime) << k.dDist;
        EXPECT_NEAR(p.IPO_dRapidRate(0), k.dWantRate, 1e-9) << k.dDist;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Ring consumption

TEST(IpoBlockReader, SkipCountConsumesRecordsAndNeverPassesTheWriteIndex) {
    struct Case {
        int nQueued, nSkip;
        double dWantX; // the record executed: its X distance
    } cases[] = {{3, 0, 1.0}, {3, 2, 3.0}, {3, 3, 0.0}, {2, 7, 0.0}};
    // Record i carries X = 1 + i, so the distance names the record: with three queued and two
    // skipped, the third one, 3.0, runs. An expected 0.0 stands for no record at all, as when the
    // skip count reaches or exceeds the number queued.
    for (const Case& k : cases) {
        Channel ch;
        ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
        for (int i = 0; i < k.nQueued; ++i)
            ch.push(tRecord(PG_BK_LINEAR, {1.0 + i}, 600.0));
        // A stale record just past the write index must never run.
        ch.ring().taRec[ch.ring().nWriteIdx] = tRecord(PG_BK_LINEAR, {99.0}, 600.0);
        // Set before the start, because the count has to be in place when the first fetch happens.
        ch.c.tPath.naSkipCount[0] = k.nSkip;
        ch.cycleStart();
        ch.step();
        // With nNoBlock set, pCurRec does not point to a newly fetched record, so its distance
        // must not be read as a result.
        const double dX = ch.c.tPath.nNoBlock ? 0.0 : ch.c.pCurRec->rdAt(PG_TAutoFIFO::kbAmountA);
        EXPECT_EQ(dX, k.dWantX) << k.nQueued << "/" << k.nSkip;
        if (k.dWantX != 0.0) {
            // Skipped records are retained like the executed one: two skipped and one run give 3,
            // which still fits the smallest retain limit.
            EXPECT_EQ(ch.c.tPath.naRetained[0], k.nSkip + 1);
        }
    }
}

TEST(IpoBlockReader, RetainedRecordsAreBoundedByTheClampedLimit) {
    struct Case {
        double dParam;
        int nWant;
    } cases[] = {{0.0, 3}, {2.0, 3}, {50.0, 50}, {200.0, 90}};
    for (const Case& k : cases) {
        // The parameter goes in through the setup function so that it is in the map before the
        // channel takes its first period.
        Channel ch(2, [&](MAP_TData& s, MAP_TBData&) { L::rdSys(s, 42323) = k.dParam; });
        EXPECT_EQ(ch.motion().IPO_rPath().IPO_nRetainLimit(), k.nWant) << k.dParam;
    }
    Channel ch;
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    // Six empty auxiliary records end without any PLC answer, so twenty periods run through them
    // all. This channel leaves the parameter at 0, which clamps to a limit of 3.
    for (int i = 0; i < 6; ++i)
        ch.push(tRecord(PG_BK_AUX));
    ch.cycleStart();
    ch.step(20);
    EXPECT_EQ(ch.c.tPath.naRetained[0], 3);
    EXPECT_EQ(ch.ring().nReadIdx, 6);
    // The copied index trails the read index by the retained records: 6 - 3 = 3. Slots 3 to 5 can
    // still be retraced, while those before are given back to the writer.
    EXPECT_EQ(ch.ring().nCopiedReadIdx, 3);
}

TEST(IpoBlockReader, RetracingAPositioningBlockAfterTGivesMinusT) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    ch.push(tRecord(PG_BK_POSITIONING, {10.0}));
    ch.cycleStart();
    ch.step(12);
    const double dLeft = ch.c.tMot.daRemain[0];
    const double t = 10.0 - dLeft;
    ASSERT_GT(t, 0.0);
    IPO_CPathMotion& p = ch.motion().IPO_rPath();
    ASSERT_TRUE(p.IPO_bFetchPrevBlock());
    // What was travelled, t = 10 - dLeft, comes back with its sign turned. With 4 mm done, for
    // example, the record now asks for -4 mm, and the remainder is cleared so that the generator
    // starts from the record alone.
    EXPECT_NEAR(ch.c.pCurRec->rdAt(PG_TAutoFIFO::kbAmountA), -t, 1e-12);
    EXPECT_EQ(ch.c.tMot.daRemain[0], 0.0);
    // s of the reverse move done, then forward again: D - t + s.
    const double s = 0.5;
    // Plays the generator part way through the reverse move. With t = 4 and s = 0.5 there are -3.5
    // mm left; fetching forward adds that to the block's own distance, 10 - 3.5 = 6.5 mm, which
    // ends at the original end point.
    ch.c.tMot.daRemain[0] = -t + s;
    ASSERT_TRUE(p.IPO_bFetchAgain());
    EXPECT_NEAR(ch.c.pCurRec->rdAt(PG_TAutoFIFO::kbAmountA), 10.0 - t + s, 1e-12);
}

TEST(IpoBlockReader, ARecordThatCannotBeRetracedLeavesTheReadIndex) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    ch.push(tRecord(PG_BK_THREAD, {1.0}));
    ch.push(tRecord(PG_BK_AUX));
    // The test calls the fetch methods directly, without a cycle start, so it puts the first-fetch
    // flag into the state of a running program itself.
    ch.c.tPath.nFirstFetch = 0;
    IPO_CPathMotion& p = ch.motion().IPO_rPath();
    ASSERT_TRUE(p.IPO_bFetchBlock());
    ASSERT_TRUE(p.IPO_bFetchBlock());
    ASSERT_EQ(ch.ring().nReadIdx, 2);
    ASSERT_TRUE(p.IPO_bFetchPrevBlock()) << "the auxiliary record retraces";
    // The first step back moved the read index from 2 to 1. The refusal must leave it there:
    // moving it on would put the reader before a record that was not retraced.
    EXPECT_FALSE(p.IPO_bFetchPrevBlock()) << "the thread record does not";
    EXPECT_EQ(ch.c.tMot.nRetraceExhausted, 1);
    EXPECT_EQ(ch.ring().nReadIdx, 1) << "still behind the auxiliary record, nothing skipped";
}

TEST(IpoBlockReader, LevelPositionsRoundTripThroughTheBackupMapWithoutSharedSlots) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    // Every field and level gets a value of its own, so two slots that overlap would show as a
    // wrong number. Each record fills just its own level and leaves the others 0; the check at the
    // end therefore also proves that a later record does not overwrite the slots of an earlier
    // level with zeros.
    for (int lv : {0, 1, 2}) {
        PG_TAutoFIFO r = tRecord(PG_BK_AUX);
        r.ucLevel = static_cast<std::uint8_t>(lv);
        r.naRetLine[lv] = 100 + lv;
        r.naRetPos[lv] = 200 + lv;
        r.naStartLine[lv] = 300 + lv;
        r.naStartPos[lv] = 400 + lv;
        r.naRepeatLeft[lv] = 500 + lv;
        ch.push(r);
    }
    ch.cycleStart();
    ch.step(10);
    const MAP_TBData& b = ch.h.IPT_rBMap();
    for (int lv : {0, 1, 2}) {
        EXPECT_EQ(L::rdBak(b, L::nSeqRetLine(0, lv)), 100 + lv);
        EXPECT_EQ(L::rdBak(b, L::nSeqRetPos(0, lv)), 200 + lv);
        EXPECT_EQ(L::rdBak(b, L::nSeqStartLine(0, lv)), 300 + lv);
        EXPECT_EQ(L::rdBak(b, L::nSeqStartPos(0, lv)), 400 + lv);
        EXPECT_EQ(L::rdBak(b, L::nSeqRepeat(0, lv)), 500 + lv);
    }
    // Fixes the slot at compile time. The comparisons above use the same layout functions for
    // writing and reading and would not notice if the whole area moved.
    static_assert(L::nSeqRetPos(0, 0) == 3835);
}

// ---------------------------------------------------------------------------------------------------------
// Modes, reset

TEST(IpoMotion, ModeChangeTableIsIndexedActiveThenRequested) {
    // The wanted values are the mode-change kinds: 0 none, 1 at a stop point, 2 after a hold, 3
    // abort MDI. The pairs 0->1 and 1->0 expect different kinds, so swapped indices fail. Mode 9
    // lies outside the table and must give 0 on either side.
    Channel ch;
    IPO_CMotion& m = ch.motion();
    struct Case {
        int nActive, nReq, nWant;
    } cases[] = {{0, 1, 1}, {0, 2, 1}, {2, 0, 1}, {2, 1, 1}, {1, 0, 3}, {1, 8, 3},
                 {1, 1, 0}, {4, 0, 2}, {0, 4, 2}, {3, 3, 0}, {9, 0, 0}, {0, 9, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(m.IPO_nChangeKind(k.nActive, k.nReq), k.nWant) << k.nActive << "->" << k.nReq;
}

TEST(IpoMotion, MdiToAutoAbortsMdiAndChangesOnlyAfterTheResetSeenByte) {
    Channel ch;
    ASSERT_TRUE(ch.mode(IPO_Motion::kMdi));
    ch.push(tRecord(PG_BK_AUX), true);
    // From here the test itself gives the interpreter's answer. The byte is cleared as well, since
    // an answer left from an earlier reset would let the mode change at once.
    ch.h.IPT_vAnswerReset(false);
    ch.ring(true).ucResetSeen = 0;
    ch.g(1) = 1u << IPO_Motion::kAuto;
    // Ten periods without an answer: the abort byte must be up and the mode must still be MDI, as
    // AUTO may not start while the MDI interpreter has not reset itself.
    ch.step(10);
    EXPECT_EQ(ch.c.tOp.nActMode, IPO_Motion::kMdi);
    EXPECT_EQ(ch.ring(true).ucWriterAbort, 1);
    ch.ring(true).ucResetSeen = 1; // the MDI interpreter has reset itself
    ch.step(3);
    EXPECT_EQ(ch.c.tOp.nActMode, IPO_Motion::kAuto);
    EXPECT_EQ(ch.ring(true).ucWriterAbort, 0);
    EXPECT_EQ(ch.motionEnd(), 2.0);
}

TEST(IpoMotion, AutoToMdiWaitsForAStopPointAndJogToAutoChangesAtOnce) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    // 2 mm take 25 periods. The request comes after seven and is checked ten later, so the block
    // is still running and the stop is merely latched.
    ch.push(tRecord(PG_BK_LINEAR, {2.0}, 600.0));
    ch.cycleStart();
    ch.step(5);
    ch.g(1) = 1u << IPO_Motion::kMdi;
    ch.step(10);
    EXPECT_EQ(ch.c.tOp.nActMode, IPO_Motion::kAuto) << "block still running";
    EXPECT_EQ(ch.c.tPath.nStopLatch, 1);
    ASSERT_TRUE(ch.until([&] { return ch.c.tOp.nActMode == IPO_Motion::kMdi; }));
    EXPECT_NEAR(ch.c.tMot.daCmdPos[0], 2.0, 1e-9) << "the block ran to its end";

    // Needs no mode request: a new channel stands in JOG.
    Channel jog(1);
    EXPECT_EQ(jog.c.tOp.nActMode, IPO_Motion::kJog);
    jog.g(1) = 1u << IPO_Motion::kAuto;
    // jog mode is ready for a change in every period: the change waits for nothing
    jog.step();
    EXPECT_EQ(jog.c.tOp.nActMode, IPO_Motion::kAuto);
    EXPECT_EQ(jog.c.tPath.nModeChangeKind, IPO_Motion::kNoChange);
}

TEST(IpoMotion, ModesAboveEightRunNoContainer) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    ch.c.tOp.nActMode = 9; // as a damaged word would leave it
    ch.push(tRecord(PG_BK_LINEAR, {1.0}, 600.0));
    // Start request and mode are written straight into the context and IPO_vRunMotion is called
    // directly, because a whole period would settle the mode again first. A record and a start
    // request are both present, so an unchanged read index shows that no container ran.
    ch.c.tOp.nCycleStartReq = 1;
    ch.motion().IPO_vRunMotion(9, false);
    EXPECT_EQ(ch.c.tPath.nRunning, 0);
    EXPECT_EQ(ch.ring().nReadIdx, 0);
}

TEST(IpoReset, ResetDuringMotionSetsTheAbortByteUntilTheInterpreterAnswers) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    // 20 mm are 250 periods, so the reset surely falls into the motion.
    ch.push(tRecord(PG_BK_LINEAR, {20.0}, 600.0));
    ch.cycleStart();
    ch.step(20);
    ch.h.IPT_vAnswerReset(false);
    ch.ring().ucResetSeen = ch.ring(true).ucResetSeen = 0;
    ch.setG(8, 0, true);
    ASSERT_TRUE(ch.until([&] { return ch.ring().ucWriterAbort == 1; }, 200));
    EXPECT_EQ(ch.ring(true).ucWriterAbort, 1);
    // 50 periods are 400 ms, well below the 5000 ms of the acknowledgement time, so the byte is
    // still up because the answer is missing and not because of the alarm.
    ch.step(50);
    EXPECT_EQ(ch.ring().ucWriterAbort, 1) << "no answer yet";
    ch.ring().ucResetSeen = ch.ring(true).ucResetSeen = 1;
    ch.step(2);
    EXPECT_EQ(ch.ring().ucWriterAbort, 0);
    EXPECT_EQ(ch.ring(true).ucWriterAbort, 0);
    EXPECT_EQ(ch.motionEnd(), 2.0);
    EXPECT_EQ(ch.c.tPath.nRunning, 0);
    // The reset stays active while its request is on; it can end after the signal has dropped.
    ch.setG(8, 0, false);
    EXPECT_TRUE(ch.until([&] { return ch.c.tMot.nResetActive == 0; }, 20));
}

TEST(IpoReset, AnUnansweredRingResetRaisesF840Bit1AfterFiveSecondsAndTheAnswerClearsIt) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    ch.h.IPT_vAnswerReset(false);
    ch.ring().ucResetSeen = ch.ring(true).ucResetSeen = 0;
    ch.setG(8, 0, true);
    ASSERT_TRUE(ch.until([&] { return ch.ring().ucWriterAbort == 1; }, 200));
    // 5000 ms of 8 ms periods: the acknowledgement timer passes 5000 in the 626th period without an answer.
    int periods = 0;
    // The bound ends the loop when the alarm does not come. The count then fails the check below
    // instead of hanging the test.
    while (!ch.fBit(840, 1) && periods < 1000) {
        ch.step();
        ++periods;
    }
    // 625 periods are exactly 5000 ms, which is not yet past the limit; the 626th makes 5008. One
    // period of tolerance covers where counting begins relative to the timer.
    EXPECT_NEAR(periods, 626, 1);
    ch.ring().ucResetSeen = ch.ring(true).ucResetSeen = 1;
    ch.step(2);
    EXPECT_FALSE(ch.fBit(840, 1)) << "the answer clears the alarm";
    ch.setG(8, 0, false);
}

// ---------------------------------------------------------------------------------------------------------
// Auxiliary functions

TEST(IpoAuxFunc, MCodesAreDealtToOneOrFourGroups) {
    for (bool bFour : {false, true}) {
        // This parameter selects the number of groups: 0 puts all codes into one group, 1 deals
        // them to four.
        Channel ch(1, [&](MAP_TData& s, MAP_TBData&) { L::rdSys(s, 16667) = bFour ? 1.0 : 0.0; });
        ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
        ch.push(tAux({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
        ch.cycleStart();
        IPO_CAuxFunc& a = ch.motion().IPO_rPath().IPO_rAuxFunc();
        if (!bFour) {
            EXPECT_EQ(a.IPO_nTotal(0), 10);
            EXPECT_EQ(ch.f(38), 10u);
        } else {
            // Code k of the record goes to group k % 4 at place k / 4: the ninth code, 18, has k =
            // 8 and lands in group 0 as its third. Ten codes give 3, 3, 2 and 2; the zeros fill
            // the table and are not compared, because the loop stops at the group's total.
            const int want[4][3] = {{10, 14, 18}, {11, 15, 19}, {12, 16, 0}, {13, 17, 0}};
            for (int g = 0; g < 4; ++g) {
                EXPECT_EQ(a.IPO_nTotal(g), g < 2 ? 3 : 2);
                for (int k = 0; k < a.IPO_nTotal(g); ++k)
                    EXPECT_EQ(a.IPO_nCode(g, k), want[g][k]);
                EXPECT_EQ(ch.f(38 + g), static_cast<std::uint32_t>(want[g][0])) << "all four start together";
            }
            // Group 0 finishes its first code; it waits for the others before its second.
            ch.setG(56, 0, true);
            ch.step(3);
            EXPECT_EQ(ch.f(38), 10u);
            for (int g = 1; g < 4; ++g)
                ch.setG(56, g, true);
            ch.step();
            // A finish has to drop before the next code goes out, so all four are taken back; then
            // the second code of each group follows, 14 and 15 for the first two.
            for (int g = 0; g < 4; ++g)
                ch.setG(56, g, false);
            ch.step(2);
            EXPECT_EQ(ch.f(38), 14u);
            EXPECT_EQ(ch.f(39), 15u);
        }
    }
}

TEST(IpoAuxFunc, AFinishAlreadyOnEndsTheNextCodeOnlyAfterItDroppedAndRoseAgain) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    ch.push(tAux({7, 8}));
    ch.cycleStart();
    ch.setG(56, 0, true); // finishes M7; the PLC keeps it on
    ch.step(5);
    EXPECT_EQ(ch.f(38), 7u) << "M8 waits for the finish to drop";
    EXPECT_FALSE(ch.fBit(37, 0));
    ch.setG(56, 0, false);
    ch.step(2);
    EXPECT_EQ(ch.f(38), 8u);
    EXPECT_TRUE(ch.fBit(37, 0)) << "M8 strobed";
    EXPECT_EQ(ch.c.tMot.naBlockState[1], 2);
    ch.setG(56, 0, true);
    // The finish is still on here. Dropping it matters before a following code, but the last code
    // ends the auxiliary part without that, and the empty ring gives -1.
    ch.step(2);
    EXPECT_FALSE(ch.fBit(37, 0));
    EXPECT_EQ(ch.c.tMot.naBlockState[1], -1);
}

TEST(IpoAuxFunc, UnderAuxLockM3IsDroppedWhileM30IsOutput) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    ch.setG(2, 4, true);
    // M3 stands first in the list. F38 showing 30 after the start, without any finish from the
    // PLC, proves that the dropped code does not hold up the one behind it.
    ch.push(tAux({3, 30}));
    ch.cycleStart();
    ch.step(2);
    EXPECT_EQ(ch.f(38), 30u);
    EXPECT_TRUE(ch.fBit(37, 11)) << "M30 decoded";
    EXPECT_NE(L::rdBak(ch.h.IPT_rBMap(), 3877), 3.0) << "M3 never reached the spindle state";
}

} // namespace

namespace {

TEST(IpoMotion, MdiEndsAfterTheRecordThatCarriesTheEndOfInput) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kMdi));
    PG_TAutoFIFO r = tRecord(PG_BK_LINEAR, {0.4}, 600.0);
    // Marks the record as carrying the end of input. The program may be aborted when this record
    // has ended, not when it is fetched; the position of 0.4 mm checks that.
    r.naBlockWord[0] = 1;
    ch.push(r, true);
    ch.h.IPT_vAnswerReset(false);
    ch.ring(true).ucResetSeen = 0;
    ch.cycleStart();
    ASSERT_TRUE(ch.until([&] { return ch.ring(true).ucWriterAbort == 1; }, 100)) << "MDI program aborted";
    EXPECT_NEAR(ch.c.tMot.daCmdPos[0], 0.4, 1e-9) << "after its record ran out";
    EXPECT_EQ(ch.c.tPath.nRunning, 0);
    EXPECT_EQ(ch.motionEnd(), 2.0);
    ch.ring(true).ucResetSeen = 1;
    ch.step();
    EXPECT_EQ(ch.ring(true).ucWriterAbort, 0);
}

} // namespace

namespace {

// ---------------------------------------------------------------------------------------------------------
// Generator base

TEST(IpoGenerator, BlockTransitionCheckByCornerAndBySpeedStep) {
    struct Case {
        const char* name;
        int nKind;
        double dCornerLimit, dSpeedStep;
        double lastX, lastY, incX, incY;
        int nWant;
    } cases[] = {
        {"180 makes every corner wait", 1, 180.0, 0.0, 0.08, 0.0, 0.0, 0.08, 1},
        {"0: a right angle joins", 1, 0.0, 0.0, 0.08, 0.0, 0.0, 0.08, 0},
        {"0: a reversal waits", 1, 0.0, 0.0, 0.08, 0.0, -0.08, 0.0, 1},
        {"no motion in the plane never waits", 1, 180.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0},
        {"straight on joins", 1, 10.0, 0.0, 0.08, 0.0, 0.08, 0.0, 0},
        {"speed step within the limit", 2, 0.0, 1000.0, 0.08, 0.0, 0.0, 0.08, 0},
        {"speed step above the limit", 2, 0.0, 100.0, 0.08, 0.0, 0.0, 0.08, 1},
    };
    // For the speed-step cases 0.08 mm a period is 600 mm/min. Turning from X to Y takes X from
    // 600 to 0 and Y from 0 to 600, a step that a limit of 1000 accepts and a limit of 100 does
    // not.
    for (const Case& k : cases) {
        Channel ch;
        L::rdSys(ch.h.IPT_rSMap(), L::nKind2(0, 12929 - 12268)) = k.dCornerLimit;
        L::rdSys(ch.h.IPT_rSMap(), L::nKind2(0, 12930 - 12268)) = k.dSpeedStep;
        // The corner is judged in the selected plane, so the test has to name one. The record was
        // not fetched from a ring, so nothing else sets it.
        ch.c.pCurRec->daModalG[16] = 17; // XY plane
        ch.c.tPath.daLastMotion[0] = k.lastX;
        ch.c.tPath.daLastMotion[1] = k.lastY;
        double inc[32] = {k.incX, k.incY};
        IPO_CLinear& g = ch.motion().IPO_rPath().IPO_rLinear();
        // The result of the call with true is dropped; the verdict comes from the call with false
        // that follows, and the two must run in this order.
        g.IPO_nBlockTransition(k.nKind, inc, true);
        EXPECT_EQ(g.IPO_nBlockTransition(k.nKind, inc, false), k.nWant) << k.name;
    }
}

TEST(IpoGenerator, FeedClampToTheMaximumCuttingFeedReportsOnF950Bit23) {
    struct Case {
        double dMax, dNoClamp, dFeed;
        double dWant;
        bool bFlag;
    } cases[] = {{0.0, 0.0, 600.0, 0.08, false},
                 {300.0, 0.0, 600.0, 0.04, true},
                 {300.0, 1.0, 600.0, 0.08, false},
                 {900.0, 0.0, 600.0, 0.08, false}};
    // The feed of 600 mm/min gives 0.08 mm a period. A maximum of 300 halves it to 0.04 and sets
    // the bit. A maximum of 0 means no limit, 900 lies above the feed, and the second parameter
    // switches the clamp off even for 300.
    for (const Case& k : cases) {
        Channel ch(1);
        L::rdSys(ch.h.IPT_rSMap(), L::nKind2(0, 15138 - 12268)) = k.dMax;
        L::rdSys(ch.h.IPT_rSMap(), L::nKind2(0, 15142 - 12268)) = k.dNoClamp;
        ch.c.tPath.dProgFeed = k.dFeed;
        ch.motion().IPO_rPath().IPO_rLinear().IPO_vFeedPerMinute(false, false);
        EXPECT_NEAR(ch.c.tPath.dFeedPerPeriodOvr, k.dWant, 1e-12) << k.dMax;
        EXPECT_EQ(ch.fBit(950, 23), k.bFlag) << k.dMax;
    }
}

TEST(IpoMotion, FeedHoldHoldsAHoldableBlockAndCycleStartResumesItToItsEnd) {
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    // 4 mm are 50 periods, so the hold after twelve of them finds the block well under way.
    PG_TAutoFIFO r = tRecord(PG_BK_LINEAR, {4.0}, 600.0);
    r.ucArg4 = 1; // holdable
    ch.push(r);
    ch.cycleStart();
    ch.step(10);
    ch.setG(9, 2, true);
    ch.step(2);
    ch.setG(9, 2, false);
    EXPECT_EQ(ch.c.tMot.naBlockState[0], -2);
    EXPECT_EQ(ch.c.tPath.nRunning, 0);
    EXPECT_TRUE(ch.fBit(8, 1)) << "feed hold lamp";
    const double dHeld = ch.c.tMot.daRemain[0];
    ch.step(20);
    EXPECT_EQ(ch.c.tMot.daRemain[0], dHeld) << "nothing moves while held";
    // Two periods have run when this returns, enough for the remainder to have shrunk below the
    // held value.
    ch.cycleStart();
    EXPECT_EQ(ch.c.tMot.naBlockState[0], 2) << "in execution again, not read as ended";
    EXPECT_LT(ch.c.tMot.daRemain[0], dHeld);
    ASSERT_TRUE(ch.until([&] { return ch.c.tMot.daRemain[0] == 0.0 && !ch.moving(); }));
    EXPECT_NEAR(ch.counts(0), 4000.0, 1e-6);
}

} // namespace

namespace {

// An MDI program that has not ended (the interpreter stopped before the end of input) keeps automatic
// operation on; turning the selector to DNC, AUTO or JOG aborts it and the mode follows. No AUTO or DNC
// program stands behind it, so no refusal names one (F950.3/.4), and none says MDI has not ended (F950.5).
// An AUTO program interrupted at a stop point still refuses DNC.
TEST(IpoMotion, LeavingAnUnendedMdiProgramAbortsIt) {
    for (int target : {IPO_Motion::kDnc, IPO_Motion::kAuto, IPO_Motion::kJog}) {
        SCOPED_TRACE(target);
        Channel ch(1);
        ASSERT_TRUE(ch.mode(IPO_Motion::kMdi));
        ch.h.IPT_vAnswerReset(false);
        // The interpreter answers an abort with its reset and drops the answer when the abort goes.
        auto interpreter = [&] { ch.ring(true).ucResetSeen = ch.ring(true).ucWriterAbort; };
        ch.setG(9, 0, true);
        interpreter();
        ch.step();
        ch.setG(9, 0, false);
        // The MDI ring stays empty and no record with the end of input arrives, so the program
        // neither moves nor ends. Automatic operation must remain on for all 50 periods.
        for (int i = 0; i < 50; ++i) {
            interpreter();
            ch.step();
        }
        ASSERT_TRUE(ch.fBit(8, 2)) << "automatic operation of the MDI program";
        ASSERT_EQ(ch.c.tPath.nRunning, 1);
        ch.g(1) = 1u << target;
        // The interpreter runs inside the condition, so it answers once between every two periods,
        // as it would beside the running module.
        EXPECT_TRUE(ch.until(
            [&] {
                interpreter();
                return ch.c.tOp.nActMode == target;
            },
            200));
        EXPECT_FALSE(ch.fBit(950, 3));
        EXPECT_FALSE(ch.fBit(950, 4));
        EXPECT_FALSE(ch.fBit(950, 5));
        EXPECT_FALSE(ch.fBit(8, 2)) << "the MDI program was aborted";
    }
    Channel ch(1);
    ASSERT_TRUE(ch.mode(IPO_Motion::kAuto));
    ch.push(tRecord(PG_BK_LINEAR, {4.0}, 600.0));
    // The second block keeps the AUTO program unfinished when the mode changes after the first
    // one. With a single block nothing would stand behind MDI and DNC would not be refused.
    ch.push(tRecord(PG_BK_LINEAR, {4.0}, 600.0));
    ch.cycleStart();
    ch.step(5);
    ASSERT_TRUE(ch.fBit(8, 2));
    ASSERT_TRUE(ch.mode(IPO_Motion::kMdi, 2000)) << "at the stop point after the block";
    ch.g(1) = 1u << IPO_Motion::kDnc;
    ch.step(5);
    EXPECT_TRUE(ch.fBit(950, 4)) << "the AUTO program stands behind MDI";
    EXPECT_EQ(ch.c.tOp.nActMode, IPO_Motion::kMdi);
}

} // namespace
