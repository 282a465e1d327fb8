// The manual modes over the in-process harness (8 ms period, 1000 counts per mm): jog, manual rapid,
// incremental step, hand wheel with its counters of every board type, rotary-axis following and the
// overtravel record. Each case checks the per-period increments against the feed it sets and the end point
// in IP_BUF counts once the filters have settled.
#include <gtest/gtest.h>

#include "IPO_CManualModes.h"
#include "IPO_GenFixture.h"

#include <cmath>
#include <vector>

namespace {

using namespace IPO_GenTest;
constexpr double kTol = 1e-9;
constexpr int kApJogFeed = 480, kApStepDist = 481;

// Channel with a jog feed of 600 on its axes, which is 0.08 mm or 80 counts in a period of 8 ms.
// Many expected values below come from these figures.
struct Manual : Channel {
    explicit Manual(int nAxes = 3, const IPT_CHarness::TSetup& fnExtra = {})
        : Channel(nAxes, [fnExtra, nAxes](MAP_TData& s, MAP_TBData& b) {
              for (int a = 0; a < nAxes; ++a) {
                  L::rdSys(s, L::nKind5(a, kApJogFeed)) = 600.0;
                  L::rdSys(s, L::nKind2(0, 3410 + 2 * a)) = -1000.0; // stroke limits well away
                  L::rdSys(s, L::nKind2(0, 3411 + 2 * a)) = 1000.0;
              }
              L::rdSys(s, L::nKind2(0, 3474)) = 1; // no G22 area
              L::rdSys(s, L::nKind2(0, 3482)) = 1;
              // Runs last, so a test can replace the defaults set above, as the step test does
              // with the jog feed.
              if (fnExtra) fnExtra(s, b);
          }) {}
    bool mode(int m) {
        // Writes the whole word, so the bit of the mode asked for before is cleared and one mode
        // is requested at a time.
        g(1) = 1u << m;
        return until([&] { return c.tOp.nActMode == m; }, 400);
    }
    // The increments of axis a over n periods.
    std::vector<double> incs(int a, int n, const std::function<void(int)>& fnBefore = {}) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i) {
            // Called before the step, so a signal set for period i already acts on the increment
            // stored at index i.
            if (fnBefore) fnBefore(i);
            step();
            v.push_back(c.tMot.daInc[a]);
        }
        return v;
    }
    double sys(int n) { return L::rdSys(smap(), n); }
};

// Gives X alone a pulse weight; a test that turns the wheel on another axis sets that axis's
// weight itself.
void vCard(MAP_TData& s, int nBoard) {
    L::rdSys(s, L::kdNCCardPresent) = 1;
    L::rdSys(s, L::nKind3(0, 1410)) = nBoard;
    rdK2(s, 13780) = 0.001; // X: 1 um a pulse
    rdK2(s, 13777) = 1;     // wheel 0 counts positive
}

TEST(IpoManual, JogMovesAtTheJogFeedWhileHeldAndStopsOnRelease) {
    Manual ch;
    ASSERT_TRUE(ch.mode(IPO_Motion::kJog));
    // The button is on for periods 0 to 19. Period 20 must already show 0, as the increments are
    // read before the filters smooth the move.
    const std::vector<double> v = ch.incs(0, 30, [&](int i) { ch.setG(11, 0, i < 20); });
    for (int i = 0; i < 30; ++i)
        EXPECT_NEAR(v[i], i < 20 ? 0.08 : 0.0, kTol) << "period " << i;
    EXPECT_EQ(ch.c.tMot.naFilterMode[0], IPO_Filter::kModeAxis);
    ASSERT_TRUE(ch.settled());
    // Compared after settling, when the filters have passed on all they held: 20 periods of 80
    // counts make 1600.
    EXPECT_NEAR(ch.counts(0), 20 * 80.0, 1e-6);
    EXPECT_NEAR(ch.counts(1), 0.0, 1e-9);
}

TEST(IpoManual, ManualRapidIsSlowedForAnUnreferencedAxis) {
    Manual ch(3, [](MAP_TData& s, MAP_TBData&) {
        rdK2(s, 15027) = 10000.0;
        rdK2(s, 13666) = 25.0;
    });
    ASSERT_TRUE(ch.mode(IPO_Motion::kJog));
    ch.setG(13, 4, true);
    ch.setG(11, 0, true);
    ch.step(2);
    // 10000 mm/min is about 1.333 mm a period; the 25 percent for an unreferenced axis leaves
    // about 0.333.
    EXPECT_NEAR(ch.c.tMot.daInc[0], 10000.0 * kF * 0.25, kTol);
    // Set directly in place of a reference return; the very next period must run at the full
    // rapid.
    ch.c.tMot.naRefDone[0] = 1;
    ch.step();
    EXPECT_NEAR(ch.c.tMot.daInc[0], 10000.0 * kF, kTol);
}

// A step of 0.1 at 60 mm/min goes 0.008 a period, so it needs 12 full increments and a last one of
// 0.004.
TEST(IpoManual, OneStepAPressKeepsWhatAnOvertravelBlockedAndEndsExactly) {
    Manual ch(3, [](MAP_TData& s, MAP_TBData&) {
        L::rdSys(s, L::nKind5(0, kApJogFeed)) = 60.0;
        L::rdSys(s, L::nKind5(0, kApStepDist)) = 0.1;
    });
    ASSERT_TRUE(ch.mode(IPO_Motion::kStep));
    ch.setG(11, 0, true); // held through the whole step and beyond: one step
    std::vector<double> v;
    double dSum = 0.0;
    for (int i = 0; i < 60; ++i) {
        ch.setG(39, 0, i >= 8 && i < 14); // the + overtravel of all axes halfway
        ch.step();
        // Period 10 lies inside the blocked stretch of periods 8 to 13: the step must still be in
        // its moving state, waiting with the rest of its distance.
        if (i == 10) {
            EXPECT_EQ(ch.sys(72044), IPO_Manual::kStepMove);
        }
        // Blocked and idle periods give 0 and are left out, so the 13 values are the moving
        // periods, before and after the overtravel taken together.
        if (std::fabs(ch.c.tMot.daInc[0]) > 0.0) v.push_back(ch.c.tMot.daInc[0]);
        dSum += ch.c.tMot.daInc[0];
    }
    ASSERT_EQ(v.size(), 13u);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(v[i], 0.008, kTol);
    EXPECT_NEAR(v[12], 0.004, kTol);
    // Much tighter than kTol: the last increment has to be the exact remainder, or the error would
    // add up over many steps.
    EXPECT_NEAR(dSum, 0.1, 1e-12);
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 100.0, 1e-6);
    // The button is still on although the state is idle again, which shows that holding it does
    // not begin a second step.
    EXPECT_EQ(ch.c.tOp.naJogDir[0], 1);
    EXPECT_EQ(ch.sys(72044), IPO_Manual::kStepIdle);
    // released and pressed again: the next step
    ch.setG(11, 0, false);
    // The release needs a period of its own. Without this step both writes would fall between two
    // periods and no new press would be seen.
    ch.step();
    ch.setG(11, 0, true);
    ch.step(40);
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 200.0, 1e-6);
}

TEST(IpoManual, HandWheelPulsesAreWeightedSignedAndLimited) {
    struct Case {
        double dDir, dLimit;
        double dExpected;
    };
    // Four pulses of 1 um at x100 make 0.4 mm, and direction 0 turns the sign. A limit of 600
    // mm/min cuts the period to 0.08 mm, while limits of 0 and 0.1 leave the 0.4 whole.
    for (const Case& k : {Case{1, 0.0, 0.4}, Case{0, 0.0, -0.4}, Case{1, 600.0, 0.08}, Case{1, 0.1, 0.4}}) {
        Manual ch(3, [&](MAP_TData& s, MAP_TBData&) {
            vCard(s, 1);
            rdK2(s, 13777) = k.dDir;
            rdK2(s, 13815) = k.dLimit;
        });
        ch.g(13) = 2; // x100
        ch.setG(17, 0, true);
        ASSERT_TRUE(ch.mode(IPO_Motion::kMpg));
        // Lets the mode read the counter before the wheel turns, so that the 4 pulses below are a
        // difference from a known count.
        ch.step(2);
        ch.h.IPT_vSetWheel(0, 0x10); // bytes 10 00 00: 4 pulses
        ch.step();
        EXPECT_NEAR(ch.c.tMot.daInc[0], k.dExpected, kTol) << k.dDir << " " << k.dLimit;
        ch.step();
        // What the limit cut off is dropped and not made up later: the limited case ends at 80
        // counts, not 400.
        EXPECT_NEAR(ch.c.tMot.daInc[0], 0.0, kTol);
        ASSERT_TRUE(ch.settled());
        EXPECT_NEAR(ch.counts(0), k.dExpected * 1000.0, 1e-6);
    }
}

TEST(IpoManual, HandWheelThatCannotMoveStillLetsTheModeChange) {
    // multiplier 0; then no motion card
    for (bool bCard : {true, false}) {
        Manual ch(3, [&](MAP_TData& s, MAP_TBData&) {
            if (bCard) vCard(s, 1);
        });
        // With a card the wheel is read but the multiplier gives no distance; without one there is
        // no counter to read. Both must leave the axis at 0.
        ch.g(13) = bCard ? 3 : 0;
        ch.setG(17, 0, true);
        ASSERT_TRUE(ch.mode(IPO_Motion::kMpg));
        ch.step(2);
        ch.h.IPT_vSetWheel(0, 0x100);
        ch.step(3);
        ASSERT_TRUE(ch.settled());
        EXPECT_NEAR(ch.counts(0), 0.0, 1e-9);
        // Pulses that produced no move must not count as motion still to be finished, which would
        // hold up the change of mode.
        EXPECT_TRUE(ch.mode(IPO_Motion::kJog));
    }
    // boards with one wheel never read wheel 1
    for (int nBoard : {1, 3, 10}) {
        Manual ch(3, [&](MAP_TData& s, MAP_TBData&) { vCard(s, nBoard); });
        ch.setG(18, 0, true); // wheel 1 selects X
        ASSERT_TRUE(ch.mode(IPO_Motion::kMpg));
        ch.h.IPT_vSetWheel(1, 0x40);
        // Wheel 1 is fed in both counter forms, so the result does not depend on which form the
        // board type uses.
        ch.h.IPT_vSetWheelWords(1, 0, 0x10);
        ch.step(3);
        // Checks the access itself, because an axis standing still could also come from a counter
        // that was read and then ignored.
        EXPECT_FALSE(ch.h.IPT_bWheelRead(1)) << nBoard;
        EXPECT_NEAR(ch.counts(0), 0.0, 1e-9);
    }
}

TEST(IpoManual, CountersOfEveryBoardDecodeSignedAndWrapByOnePulse) {
    {
        Manual ch(3, [](MAP_TData& s, MAP_TBData&) { vCard(s, 1); });
        IPO_CHandWheel& w = ch.h.IPT_rModule().IPO_rMotion().IPO_rManual().IPO_rHandWheel();
        // The pulse count is the signed 24-bit value divided by 4, so FFFFFC is -4 / 4 = -1.
        ch.h.IPT_vSetWheel(0, 0xFFFFFC);
        EXPECT_EQ(w.IPO_nReadWheelCounter(0), -1);
        ch.h.IPT_vSetWheel(0, 0x7FFFFC);
        // Takes the highest count, 7FFFFC or 2097151, as the base for the next difference.
        w.IPO_nReadWheelDelta(0, true);
        ch.h.IPT_vSetWheel(0, 0x800000);
        // From 2097151 to -2097152 the plain difference is -4194303; taken round the counter's
        // range of 4194304 it is one pulse forward.
        EXPECT_EQ(w.IPO_nReadWheelDelta(0, false), 1);
        ch.h.IPT_vSetWheel(0, 0x7FFFFC);
        EXPECT_EQ(w.IPO_nReadWheelDelta(0, false), -1);
    }
    {
        Manual ch(3, [](MAP_TData& s, MAP_TBData&) { vCard(s, 10); });
        IPO_CHandWheel& w = ch.h.IPT_rModule().IPO_rMotion().IPO_rManual().IPO_rHandWheel();
        // This board's count has 20 bits, the low four of the first word above the 16 of the
        // second: 8 and 0000 give 80000 hex, which is -524288 when signed.
        ch.h.IPT_vSetWheelWords(0, 0x0008, 0);
        EXPECT_EQ(w.IPO_nReadWheelCounter(0), -524288);
        ch.h.IPT_vSetWheelWords(0, 0x0007, 0xFFFF);
        EXPECT_EQ(w.IPO_nReadWheelCounter(0), 524287);
        w.IPO_nReadWheelDelta(0, true);
        ch.h.IPT_vSetWheelWords(0, 0x0008, 0);
        // The same wrap over a range of 1048576: from 524287 to -524288 is again one pulse
        // forward.
        EXPECT_EQ(w.IPO_nReadWheelDelta(0, false), 1);
    }
}

TEST(IpoManual, PulsesCountedInAnotherModeMoveNothing) {
    Manual ch(3, [](MAP_TData& s, MAP_TBData&) { vCard(s, 1); });
    ch.setG(17, 0, true);
    // The wheel stands at 1000 pulses before the hand wheel mode is entered. If the first reading
    // did not become the base, the axis would jump by all of them.
    ch.h.IPT_vSetWheel(0, 1000 << 2);
    ASSERT_TRUE(ch.mode(IPO_Motion::kMpg));
    EXPECT_NEAR(ch.c.tMot.daInc[0], 0.0, kTol);
    ch.step(3);
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 0.0, 1e-9);
    // The published count still shows the wheel's full reading; only the move leaves it out.
    EXPECT_EQ(ch.sys(72201), 1000.0);
}

TEST(IpoManual, RotaryFollowingMovesThePlaneAxesAroundTheToolVector) {
    struct Case {
        int nSel, nRotSlot;
        int nFirst;
        double dFirst, dZ;
    };
    // A quarter turn of a vector 10 long shifts its end by 10 along both plane axes. The sign on
    // the first axis differs between the two rotary axes, which is why both are run.
    for (const Case& k : {Case{2, 4, 0, -10.0, 10.0}, Case{1, 3, 1, 10.0, 10.0}}) {
        Manual ch(5, [&](MAP_TData& s, MAP_TBData&) {
            vCard(s, 1);
            rdK2(s, 19706) = 1;
            rdK2(s, 19709) = k.nSel;
            rdK2(s, 19713) = 0.0;
            rdK2(s, 19714) = 10.0;
            rdK2(s, 13780 + k.nRotSlot) = 1.0; // one degree a pulse
        });
        ch.setG(203, 0, true);
        ch.setG(17, k.nRotSlot, true);
        ASSERT_TRUE(ch.mode(IPO_Motion::kMpg));
        ch.step(2);
        // At one degree a pulse the whole 90 degrees arrive in one period, so the plane axes'
        // moves can be compared directly with the geometry.
        ch.h.IPT_vSetWheel(0, 90 << 2);
        ch.step();
        EXPECT_NEAR(ch.c.tMot.daInc[k.nRotSlot], 90.0, kTol);
        EXPECT_NEAR(ch.c.tMot.daInc[k.nFirst], k.dFirst, 1e-9) << k.nSel;
        EXPECT_NEAR(ch.c.tMot.daInc[2], k.dZ, 1e-9) << k.nSel;
    }
}

TEST(IpoManual, OvertravelEdgesAreRecordedOneAtATimeInAxisOrder) {
    Manual ch;
    ASSERT_TRUE(ch.mode(IPO_Motion::kJog));
    // Three different values, so the stored position shows which axis was recorded.
    ch.c.pWork->daPos1[0] = 12.5; // the positions the record takes
    ch.c.pWork->daPos1[1] = -3.25;
    ch.c.pWork->daPos1[2] = 7.0;
    ch.setG(46, 0, true);
    ch.step(2);
    ch.setG(40, 1, true); // + overtravel of axis 1
    ch.step();
    EXPECT_EQ(ch.sys(79604), 1.0);
    EXPECT_EQ(L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 319 + 1)), -3.25);
    // two rising together while the first waits: both kept, recorded in axis order after each ack
    ch.setG(40, 0, true);
    ch.setG(41, 2, true);
    // The first record is not acknowledged yet, so further periods must leave axis 0's stored
    // position untouched.
    ch.step(3);
    EXPECT_EQ(L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 319 + 0)), 0.0);
    // Handshake for one record: the acknowledge takes the request back to 0, and only after the
    // acknowledge is withdrawn does the next axis raise it again. Axis 0 comes before axis 2.
    for (int nAxis : {0, 2}) {
        L::rdSys(ch.smap(), 79608) = 1.0;
        ch.step();
        EXPECT_EQ(ch.sys(79604), 0.0);
        L::rdSys(ch.smap(), 79608) = 0.0;
        ch.step();
        EXPECT_EQ(ch.sys(79604), 1.0);
        EXPECT_EQ(L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 319 + nAxis)), ch.c.pWork->daPos1[nAxis]);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Reference return (mode 3): speeds 1200/120/60, shift speed 300, shift 2.5 on axis 0

namespace {

// In mm a period these speeds are 0.16, 0.016, 0.008 and, for the shift, 0.04. They all differ, so
// an increment tells which phase produced it.
void vRefParams(MAP_TData& s, double dShift = 2.5, double dSpeed3 = 60.0) {
    rdK2(s, 14155) = 1200.0;
    rdK2(s, 14187) = 120.0;
    rdK2(s, 14219) = dSpeed3;
    rdK2(s, 14251) = 300.0;
    rdK2(s, 14283) = dShift;
}

struct RefRun {
    std::vector<int> vStates;            // the dog or drive state after each period, changes only
    std::vector<std::vector<double>> vv; // the increments of axis 0 in each state, by state
    bool bRunFlagThroughout = true;
};

// Steps until axis 0's state machine is back at 0 (at most n periods), playing the machine through fn.
RefRun tRun(Manual& ch, bool bDrive, const std::function<void(int nState, int nPeriod)>& fn, int n = 3000) {
    IPO_CRefReturn& r = ch.h.IPT_rModule().IPO_rMotion().IPO_rManual().IPO_rRefReturn();
    RefRun out;
    // One list for each of the states 0 to 5, indexed by the state number.
    out.vv.resize(6);
    int nPrev = 0;
    for (int i = 0; i < n; ++i) {
        fn(nPrev, i);
        ch.step();
        const int s = bDrive ? r.IPO_nDriveState(0) : r.IPO_nDogState(0);
        // Stored under the state before the step, because that state produced the increment; s may
        // already be the next one. Periods without motion are left out.
        if (std::fabs(ch.c.tMot.daInc[0]) > 0.0) out.vv[nPrev].push_back(ch.c.tMot.daInc[0]);
        if (s != nPrev) out.vStates.push_back(s);
        if (s >= 1 && s <= 4 && !ch.fBit(16, 0)) out.bRunFlagThroughout = false;
        // State 0 ends the run only after it has been left, so periods before the start do not
        // stop it. The axis must be idle when the run begins.
        if (s == 0 && nPrev != 0) break;
        nPrev = s;
    }
    return out;
}

void vExpectAll(const std::vector<double>& v, double d, const char* what) {
    // Without this check a state that never moved the axis would pass, as the loop would have
    // nothing to compare.
    EXPECT_FALSE(v.empty()) << what;
    for (double x : v)
        EXPECT_NEAR(x, d, kTol) << what;
}

void vExpectShift(const std::vector<double>& v) {
    // 2.5 at 0.04 a period is 62.5 periods: 62 full increments and a last one of 0.02. The
    // assertion leaves the function on another size, so the index 62 below stays in range.
    ASSERT_EQ(v.size(), 63u);
    for (std::size_t i = 0; i < 62; ++i)
        EXPECT_NEAR(v[i], 0.04, kTol);
    EXPECT_NEAR(v[62], 0.02, 1e-9);
}

} // namespace

TEST(IpoRefReturn, DogTypeApproachesLeavesTheDogFindsTheMarkerAndShifts) {
    Manual ch(3, [](MAP_TData& s, MAP_TBData&) { vRefParams(s); });
    ASSERT_TRUE(ch.mode(IPO_Motion::kZrn));
    IPO_TIpBuf& buf = ch.h.IPT_rIpBuf();
    const RefRun run = tRun(ch, false, [&](int st, int i) {
        ch.setG(11, 0, i < 3); // a short press: the return goes on after the release
        // The dog comes on at period 30 and goes off at 40, and the marker is reported at 50.
        // Tying each signal to its state keeps it from arriving in the wrong phase.
        if (st == 1 && i == 30) ch.setG(25, 0, true);
        if (st == 2 && i == 40) ch.setG(25, 0, false);
        if (st == 3 && i == 50) buf.tPos.naRefMarkDone[0] = 1;
        if (st == 4) buf.tPos.naRefMarkDone[0] = 0;
    });
    EXPECT_EQ(run.vStates, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    vExpectAll(run.vv[1], 1200.0 * kF, "approach");
    vExpectAll(run.vv[2], 120.0 * kF, "leave the dog");
    vExpectAll(run.vv[3], 60.0 * kF, "grid search");
    // The full 2.5 is expected, since here the hold leaves the axis on the marker itself.
    vExpectShift(run.vv[4]);
    EXPECT_TRUE(run.bRunFlagThroughout);
    ch.step();
    EXPECT_FALSE(ch.fBit(16, 0));
    EXPECT_EQ(buf.tIpo.naCountDir[0], 1);
    EXPECT_EQ(buf.tIpo.naAbsPreset[0], 2500);
    EXPECT_EQ(ch.c.tMot.naRefDone[0], 1);
    EXPECT_NEAR(ch.c.tMot.daCmdPos[0], 0.0, kTol);
    EXPECT_NEAR(ch.c.tMot.daRefOffset[0], 2.5, kTol);
}

// The hold on the marker stops the axis past it (here 0.15 mm, as the drives' lag makes it): the shift is
// moved from the marker, so the axis ends on the reference point and reads 0.
TEST(IpoRefReturn, TheShiftIsMovedFromTheMarkerNotFromWhereTheHoldStopped) {
    // The zero shift shows that the axis is still brought back to the marker, by -0.15; with 2.5
    // it has 2.35 to go.
    for (double dShift : {2.5, 0.0}) {
        SCOPED_TRACE(dShift);
        Manual ch(3, [&](MAP_TData& s, MAP_TBData&) {
            vRefParams(s, dShift);
            rdK2(s, 14041) = 1; // straight to the grid search
        });
        ASSERT_TRUE(ch.mode(IPO_Motion::kZrn));
        IPO_TIpBuf& buf = ch.h.IPT_rIpBuf();
        const RefRun run = tRun(ch, false, [&](int st, int i) {
            ch.setG(11, 0, i < 3);
            if (st == 3 && i == 20) buf.tPos.naRefMarkDone[0] = 1;
            if (st == 4) {
                // Moves the marker's zero by 150 counts, which puts the axis 0.15 mm past it. The
                // flag is cleared right after, so this happens once, in the first period of state
                // 4.
                if (buf.tPos.naRefMarkDone[0] != 0) ch.h.IPT_rMarkerZero().naZero[0] -= 150;
                buf.tPos.naRefMarkDone[0] = 0;
            }
        });
        EXPECT_EQ(run.vStates, (std::vector<int>{3, 4, 5, 0}));
        double dMoved = 0.0;
        for (double d : run.vv[4]) {
            EXPECT_LE(std::fabs(d), 300.0 * kF + kTol) << "at the shift speed";
            dMoved += d;
        }
        // The stand-in counts its fractional command in whole counts: one count either way.
        EXPECT_NEAR(dMoved, dShift - 0.15, 0.001 + 1e-9);
        ASSERT_TRUE(ch.settled());
        ch.step();
        // The raw count includes the shift, 2500 for 2.5, while the converted position checked
        // next reads 0 at the same place.
        EXPECT_NEAR(buf.tPos.naActualPos[0], dShift * 1000.0, 1.0);
        EXPECT_NEAR(ch.c.pWork->tPos.daActualPos[0], 0.0, 0.001 + 1e-9)
            << "the axis reads 0 on its reference point";
        EXPECT_NEAR(ch.c.tMot.daCmdPos[0], 0.0, kTol);
    }
}

TEST(IpoRefReturn, SkippedDogGoesToTheGridSearchAndTheOtherButtonJogs) {
    Manual ch(3, [](MAP_TData& s, MAP_TBData&) {
        vRefParams(s);
        rdK2(s, 14041) = 1;
    });
    ASSERT_TRUE(ch.mode(IPO_Motion::kZrn));
    IPO_CRefReturn& r = ch.h.IPT_rModule().IPO_rMotion().IPO_rManual().IPO_rRefReturn();
    ch.setG(12, 0, true); // against the reference direction: a jog
    ch.step(5);
    EXPECT_EQ(r.IPO_nDogState(0), 0);
    // The approach speed is positive, so the minus button only jogs, here at the full jog feed of
    // 0.08 mm a period.
    EXPECT_NEAR(ch.c.tMot.daInc[0], -600.0 * kF, kTol);
    ch.setG(12, 0, false);
    ch.setG(11, 0, true); // held: one start
    ch.step();
    EXPECT_EQ(r.IPO_nDogState(0), 3);
    ch.h.IPT_rIpBuf().tPos.naRefMarkDone[0] = 1;
    ch.step();
    ch.h.IPT_rIpBuf().tPos.naRefMarkDone[0] = 0;
    ASSERT_TRUE(ch.until([&] { return r.IPO_nDogState(0) == 0; }, 500));
    // The button has been on since the start. These periods would show a second return if state 0
    // took the held button for a new press.
    ch.step(20);
    EXPECT_EQ(r.IPO_nDogState(0), 0) << "a held button starts once";
    EXPECT_EQ(ch.c.tMot.naRefDone[0], 1);
}

TEST(IpoRefReturn, GridSearchDirectionWithoutShiftAndItsDistanceLimit) {
    struct Case {
        double dLimit;
        bool bAlarm;
    };
    // A limit of exactly 1e-6 is not above the threshold, so it counts as none and the search goes
    // on without an alarm.
    for (const Case& k : {Case{5.0, true}, Case{1e-6, false}}) {
        Manual ch(3, [&](MAP_TData& s, MAP_TBData&) {
            vRefParams(s, 0.0, -60.0);
            rdK2(s, 14041) = 1;
            rdK2(s, 14315) = k.dLimit;
        });
        ASSERT_TRUE(ch.mode(IPO_Motion::kZrn));
        ch.setG(11, 0, true);
        // At 0.008 mm a period the 5 mm take about 625 periods; 30 more carry the axis clearly
        // past the limit.
        ch.step(static_cast<int>(5.0 / (60.0 * kF)) + 30); // past the limit without a marker
        EXPECT_EQ(ch.c.tMot.nAlarmLevel >= 1, k.bAlarm) << k.dLimit;
        EXPECT_EQ(ch.fBit(842, 13), k.bAlarm) << k.dLimit;
        if (k.bAlarm) continue;
        ch.h.IPT_rIpBuf().tPos.naRefMarkDone[0] = 1;
        ch.step(20);
        // Without a shift the direction comes from the search speed, here -60, although the
        // approach speed is positive.
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.naCountDir[0], -1);
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.naAbsPreset[0], 0);
    }
}

TEST(IpoRefReturn, DriveTypeRestsSearchesShiftsOnceAndKeepsTheAbsoluteReference) {
    Manual ch(3, [](MAP_TData& s, MAP_TBData& b) {
        vRefParams(s);
        L::rdSys(s, L::nKind5(0, 25)) = 1;  // drive type
        L::rdSys(s, L::nKind5(0, 280)) = 1; // absolute position detector
        // Starts as kept, so the 0 expected in states 1 and 2 must come from the start of the
        // return.
        L::rdBak(b, L::nKind6(0, 483)) = 1.0;
    });
    ASSERT_TRUE(ch.mode(IPO_Motion::kZrn));
    IPO_TIpBuf& buf = ch.h.IPT_rIpBuf();
    bool bSearchAsked = false;
    const RefRun run = tRun(ch, true, [&](int st, int i) {
        ch.setG(11, 0, i < 2);
        if (st == 1 && i == 20) buf.tPos.naDogReached[0] = 1;
        if (st == 3) {
            // Noted while the search runs, because the request is withdrawn again before the run
            // returns.
            bSearchAsked = bSearchAsked || buf.tIpo.naDriveRefWord[0] == 1;
            if (i == 40) buf.tPos.naDriveRefDone[0] = 1;
        }
        if (st == 1 || st == 2) {
            EXPECT_EQ(L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 483)), 0.0);
        }
    });
    EXPECT_EQ(run.vStates, (std::vector<int>{1, 2, 3, 4, 5, 0}));
    vExpectAll(run.vv[1], 1200.0 * kF, "approach");
    EXPECT_TRUE(bSearchAsked);
    EXPECT_EQ(buf.tIpo.naDriveRefWord[0], 0);
    vExpectShift(run.vv[4]);
    EXPECT_EQ(L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 483)), 1.0);
    // the shift is not reloaded under the running return, so it ended: nothing moves any more
    ch.step(30);
    EXPECT_NEAR(ch.c.tMot.daInc[0], 0.0, kTol);
    EXPECT_EQ(ch.c.tMot.naRefDone[0], 1);
}

TEST(IpoRefReturn, TwoPointRequestsTogetherReturnToTheLowerFirst) {
    Manual ch(3, [](MAP_TData& s, MAP_TBData&) {
        rdK2(s, 14365) = 0.4; // point 2
        rdK2(s, 14397) = 0.8; // point 3
    });
    ASSERT_TRUE(ch.mode(IPO_Motion::kZrn));
    IPO_CRefReturn& r = ch.h.IPT_rModule().IPO_rMotion().IPO_rManual().IPO_rRefReturn();
    ch.setG(29, 0, true);
    ch.setG(30, 0, true);
    ch.step();
    // The index counts from 0, so 1 is point 2, the lower of the two requested.
    EXPECT_EQ(r.IPO_nSelectedPoint(0), 1);
    ASSERT_TRUE(ch.until([&] { return r.IPO_nPointState(0) == 0; }, 500));
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), 400.0, 1e-6);
    ch.step();
    // Both signals are still on and none was renewed: the second request is served from its first
    // rise.
    EXPECT_EQ(r.IPO_nSelectedPoint(0), 2);
    ch.step(2);
    ASSERT_TRUE(ch.until([&] { return r.IPO_nPointState(0) == 0; }, 500));
    ASSERT_TRUE(ch.settled());
    // Points are absolute positions: the second move adds 0.4 to reach 0.8, not 0.8 on top of 0.4.
    EXPECT_NEAR(ch.counts(0), 800.0, 1e-6);
}
