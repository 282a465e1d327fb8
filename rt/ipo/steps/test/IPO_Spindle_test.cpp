// The spindle module (step 12) over the harness: the channel comes up with one spindle in axis 0, then the
// module's own cycle is run period by period with the position loop's values and the programmed speed
// played by the test, so each period's command is seen once.
#include <gtest/gtest.h>

#include "IPO_CSpindle.h"
#include "IPT_CHarness.h"
#include "MapLayout.h"

#include <cmath>
#include <cstdint>

namespace {

namespace L = MAP_Layout;
namespace S = IPO_Spindle;
// Checks how the spindle module answers rotation, hold, orientation, positioning and reset
// requests. A test writes the programmed speed and the G bits, calls period() with the actual
// speed, and reads the result from the F words, the context and the work buffer behind pWork. Once
// the constructor is done the harness is not stepped again, so a value the test sets stays until
// the test or the module changes it. The module keeps its state between periods, which is why
// requests that act on an edge need a period with the bit low first.
constexpr int kSp = 0;
constexpr int kStatus = 70280; // channel 0's real-time status area

struct TSpindleData {
    int nKind = S::kKindAnalog;
    int nDrive = 1; // not a SERCOS drive
    int nUnitMode = 1;
    double dGearMax = 3000.0;
    int nBits = 12;
};

struct Spindle {
    explicit Spindle(const TSpindleData& d = {})
        : h(
              [d](MAP_TData& s, MAP_TBData&) {
                  auto ap = [&](int n) -> double& { return L::rdSys(s, L::nKind5(kSp, n)); };
                  ap(1) = 2; // a spindle
                  ap(3) = d.nDrive;
                  // The parameter holds the kind plus one, as the axis number below is stored as
                  // kSp + 1.
                  ap(21) = d.nKind + 1;
                  ap(86) = d.nUnitMode;
                  // The four gears get the same maximum, so the results do not depend on which
                  // gear is selected.
                  for (int g = 0; g < 4; ++g)
                      ap(S::kApGearMax + g) = d.dGearMax;
                  ap(S::kApCodeBits) = d.nBits;
                  // Negative on purpose of the hold test: with forward rotation the speed command
                  // there comes out as +300, so the sign is not taken from here.
                  ap(S::kApHoldSpeed) = -300;
                  ap(S::kApTolPercent) = 5;
                  ap(S::kApTolMin) = 20;
                  ap(S::kApSearchSpeed) = 60;
                  ap(S::kApOrientAngle) = 45;
                  L::rdSys(s, L::nKind3(0, 73 + kSp)) = 10; // slot 9
                  L::rdSys(s, L::nKind3(0, 140)) = kSp + 1;
              },
              8, 4) {
        setG(0, 0, true);
        h.IPT_vStep(10);
        // The cycle is called directly from here on, so the test itself ends the start-up state
        // and reports the drive ready.
        c.tMot.nStartUp = 0;
        c.pWork->tPos.naDriveReady[kSp] = 1;
    }
    // Must stay declared before the two references below: members are initialised in order of
    // declaration, and both are taken from the harness.
    IPT_CHarness h;
    IPO_TContext& c = h.IPT_rContext();
    IPO_CSpindle& m = h.IPT_rModule().IPO_rSpindle();
    std::uint32_t& g(int n) { return L::rulSysWord(h.IPT_rSMap(), L::nGPathWord(0, n)); }
    std::uint32_t& f(int n) { return L::rulSysWord(h.IPT_rSMap(), L::nFPathWord(0, n)); }
    void setG(int w, int b, bool on) { on ? g(w) |= 1u << b : g(w) &= ~(1u << b); }
    bool fBit(int w, int b) { return (f(w) >> b) & 1u; }
    // One period of the module, the increment cleared before it as the operation module does.
    double period(double dActual = 0.0) {
        c.tMot.daInc[kSp] = 0.0;
        c.pWork->tPos.daActualSpeed[kSp] = dActual;
        m.IPO_vCycle();
        return c.tMot.daInc[kSp];
    }
    void command(int nBit) {
        // Covers both groups of rotation bits, 0 to 2 and 16 to 18, and leaves at most one on.
        // With -1 none matches and all six are cleared.
        for (int b : {0, 1, 2, 16, 17, 18})
            setG(S::kGw, b, b == nBit);
    }
};

// Which group of bits counts depends on kind and drive. The analog spindle obeys 16 to 18 and the
// servo spindle 0 to 2; the speed kind obeys 0 to 2 with drive value 0 and 16 to 18 with 1. A bit
// of the other group is ignored, so the spindle stays stopped.
TEST(IpoSpindle, RotationBitsByKind) {
    struct Case {
        int nKind, nDrive, nBit, nRotation, nF48Bit;
    } cases[] = {
        {S::kKindAnalog, 1, 17, 1, S::kForward}, {S::kKindAnalog, 1, 18, -1, S::kReverse},
        {S::kKindAnalog, 1, 1, 0, S::kStopped},  {S::kKindServo, 1, 1, 1, S::kForward},
        {S::kKindServo, 1, 17, 0, S::kStopped},  {S::kKindSpeed, 0, 2, -1, S::kReverse},
        {S::kKindSpeed, 1, 18, -1, S::kReverse},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.nKind << " bit " << k.nBit);
        Spindle s({k.nKind, k.nDrive});
        s.c.tPath.dSpindleCmd = 500;
        s.command(k.nBit);
        s.period();
        EXPECT_EQ(s.c.tSp.naRotation[kSp], k.nRotation);
        EXPECT_EQ(s.c.pWork->tIpo.naPlcAxisWord[kSp], k.nRotation);
        for (int b : {S::kStopped, S::kForward, S::kReverse})
            EXPECT_EQ(s.fBit(S::kFw, b), b == k.nF48Bit) << "F48 bit " << b;
        // The servo spindle gets its speed through the axis increment, in turns a minute and not
        // as a distance.
        if (k.nKind == S::kKindServo && k.nRotation != 0) {
            EXPECT_DOUBLE_EQ(s.c.tMot.daInc[kSp], 500.0);
        }
        // No bit leaves the rotation as it was.
        s.command(-1);
        s.period();
        EXPECT_EQ(s.c.tSp.naRotation[kSp], k.nRotation);
    }
}

// The code is the speed's share of the full range of the given width, cut to a whole number: 12
// bits give 4095, and half of it, 2047.5, becomes 2047. A width of 40 is treated as 32, so half of
// 4294967295 becomes 2147483647.
TEST(IpoSpindle, AnalogCodeWithinTheGearMaximum) {
    struct Case {
        double dGearMax;
        int nBits;
        std::uint32_t uCode;
    } cases[] = {
        {3000.0, 12, 2047},      // 4095 x 1500 / 3000
        {0.0, 12, 4095},         // the maximum floored at 1000 (the speed within the gear table's default)
        {3000.0, 40, 2147483647} // the width limited to the 32-bit word
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "gear maximum " << k.dGearMax << " bits " << k.nBits);
        Spindle s({S::kKindAnalog, 1, 1, k.dGearMax, k.nBits});
        s.c.tPath.dSpindleCmd = 1500;
        s.command(17);
        s.period();
        EXPECT_EQ(s.f(S::kFwCode), k.uCode);
        EXPECT_GT(s.c.pWork->tIpo.naCycleWord[kSp], 0);
        // Bit 16 is the stop of the analog group; code and cycle word must both return to 0 in the
        // same period, although the programmed speed is still 1500.
        s.command(16);
        s.period();
        EXPECT_EQ(s.c.pWork->tIpo.naCycleWord[kSp], 0);
        EXPECT_EQ(s.f(S::kFwCode), 0u);
    }
}

// The tolerance is 5 % of the command but at least 20. At 1000 it is 50, so 960 passes and 940
// does not; at 100 it is 20 instead of 5, so 85 passes and 75 does not. With the stop bit the
// target is 0, so 15 counts as reached and 25 does not, whatever speed is programmed.
TEST(IpoSpindle, SpeedReachedAndZeroSpeed) {
    struct Case {
        double dCmd, dActual;
        int nBit; // rotation command bit
        bool bReached, bZero;
    } cases[] = {
        {1000, 960, 17, true, false}, {1000, 940, 17, false, false}, {100, 85, 17, true, false},
        {100, 75, 17, false, false},  {1000, 15, 16, true, true},    {1000, 25, 16, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.dCmd << " against " << k.dActual);
        Spindle s;
        s.c.tPath.dSpindleCmd = k.dCmd;
        s.command(k.nBit);
        s.period(k.dActual);
        EXPECT_EQ(s.fBit(S::kFw, S::kReached), k.bReached);
        EXPECT_EQ(s.c.tMot.nSpindleArrived, k.bReached ? 1 : 0);
        EXPECT_EQ(s.fBit(S::kFw, S::kZeroSpeed), k.bZero);
    }
    // A spindle whose actual speed is its own speed word takes the PLC's answers.
    Spindle s({S::kKindAnalog, 1, 0});
    // The third value of the set-up above is the unit mode 0, in which the speed passed to
    // period() does not decide the two answers.
    s.c.tPath.dSpindleCmd = 1000;
    s.command(17);
    s.period(0);
    EXPECT_FALSE(s.fBit(S::kFw, S::kReached));
    s.setG(S::kGw, S::kReachedInBit, true);
    s.setG(S::kGw, S::kZeroInBit, true);
    s.period(0);
    EXPECT_TRUE(s.fBit(S::kFw, S::kReached));
    // Zero speed is reported although 1000 is commanded, since it follows the PLC's bit here.
    EXPECT_TRUE(s.fBit(S::kFw, S::kZeroSpeed));
}

TEST(IpoSpindle, SpeedHoldTakesTheHoldSpeed) {
    Spindle s;
    s.c.tPath.dSpindleCmd = 1000;
    s.command(17);
    s.setG(S::kGwHold, S::kHoldBit, true);
    s.period(300);
    // The hold speed replaces the programmed 1000 in the very period the hold bit is seen, and the
    // programmed speed returns just as quickly when it falls.
    EXPECT_DOUBLE_EQ(s.c.tSp.daSpeedCmd[kSp], 300.0);
    EXPECT_FALSE(s.fBit(S::kFwHold, S::kHoldReachedBit)); // the first period of the hold
    s.period(300);
    EXPECT_TRUE(s.fBit(S::kFwHold, S::kHoldReachedBit));
    s.setG(S::kGwHold, S::kHoldBit, false);
    s.period(300);
    EXPECT_DOUBLE_EQ(s.c.tSp.daSpeedCmd[kSp], 1000.0);
    EXPECT_FALSE(s.fBit(S::kFwHold, S::kHoldReachedBit));
}

TEST(IpoSpindle, OrientationSearchesTheMarkerThenTurnsToTheAngle) {
    Spindle s({S::kKindServo});
    s.c.tPath.dSpindleCmd = 500;
    s.command(1);
    s.period(500);
    ASSERT_EQ(s.c.tSp.naRotation[kSp], 1);
    s.setG(S::kGw, S::kOrientBit, true);
    s.period(500); // state 1: stops, waits for zero speed
    EXPECT_EQ(s.m.IPO_nOrientState(), S::kOrStop);
    EXPECT_EQ(s.c.tSp.naRotation[kSp], 0);
    EXPECT_TRUE(s.fBit(S::kFw, S::kStopped));
    // Zero speed seen, the servo-on wait answered, the switch into position control: no motion yet.
    for (int i = 0; i < 5 && s.m.IPO_nOrientState() != S::kOrSearch; ++i)
        EXPECT_EQ(s.period(0), 0.0);
    // The loop above gives up after five periods, so a sequence that hangs fails here instead of
    // running on.
    ASSERT_EQ(s.m.IPO_nOrientState(), S::kOrSearch);
    EXPECT_EQ(s.c.pWork->tIpo.naAxisStateWord[kSp], 1);
    const double dSearch = 60 * 8.0 / 60000 * 360; // 2.88 degrees a period
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(s.period(0), dSearch, 1e-12);
        // The latch request stands through the search so that the marker can be caught; it has to
        // fall once the marker is reported.
        EXPECT_EQ(s.c.pWork->tIpo.naGridLatch[kSp], 1);
    }
    // The test plays the position loop and reports the marker found. The period that sees it
    // commands no motion, and the turn to the angle starts with the next one.
    s.c.pWork->tPos.naRefMarkDone[kSp] = 1;
    EXPECT_EQ(s.period(0), 0.0);
    EXPECT_EQ(s.c.pWork->tIpo.naGridLatch[kSp], 0);
    double dSum = 0.0;
    // 45 / 2.88 = 15.625: fifteen full steps make 43.2 degrees and a last, shorter one of 1.8 ends
    // exactly on the angle.
    for (int i = 0; i < 15; ++i) {
        const double d = s.period(0);
        EXPECT_NEAR(d, dSearch, 1e-12);
        dSum += d;
    }
    EXPECT_NEAR(s.period(0), 1.8, 1e-9);
    EXPECT_NEAR(dSum + 1.8, 45.0, 1e-9);
    // An arbitrary position, so that the zeros checked below can come only from the module. The
    // oriented spot becomes position 0 and the angle is kept as the offset.
    s.c.tMot.daCmdPos[kSp] = s.c.tMot.daCmdPos2[kSp] = 99.0;
    for (int i = 0; i < 3 && s.m.IPO_nOrientState() != S::kOrDone; ++i)
        EXPECT_EQ(s.period(0), 0.0);
    ASSERT_EQ(s.m.IPO_nOrientState(), S::kOrDone);
    EXPECT_EQ(s.c.tMot.daCmdPos[kSp], 0.0);
    EXPECT_EQ(s.c.tMot.daCmdPos2[kSp], 0.0);
    EXPECT_EQ(s.c.tSp.daOrientOffset[kSp], 45.0);
    s.period(0);
    EXPECT_TRUE(s.fBit(S::kFw, S::kOriented));
    EXPECT_EQ(s.c.tSp.nSpindleMode, S::kModeOriented);
    EXPECT_EQ(L::rdSys(s.h.IPT_rSMap(), kStatus + S::kStatusOrient), S::kOrDone);
    // A new rotation command waits while the spindle is oriented; the falling bit ends it.
    s.command(2);
    s.period(0);
    EXPECT_EQ(s.c.tSp.naRotation[kSp], 0);
    s.setG(S::kGw, S::kOrientBit, false);
    s.period(0);
    EXPECT_FALSE(s.fBit(S::kFw, S::kOriented));
    EXPECT_EQ(s.c.tSp.nSpindleMode, S::kModeSpeed);
    // The reverse command that was held back takes effect in the same period the orientation ends.
    EXPECT_EQ(s.c.tSp.naRotation[kSp], -1);
    EXPECT_EQ(s.c.pWork->tIpo.naAxisStateWord[kSp], 0);
}

// The bit that asks for positioning differs by kind. While it stands the spindle is marked as an
// axis under position control; one period after it falls, the state word and that mark must both
// be back at 0.
TEST(IpoSpindle, PositioningSwitchesIntoPositionControlUntilTheBitFalls) {
    struct Case {
        int nKind, nDrive, nBit;
    } cases[] = {{S::kKindServo, 1, S::kPosBit}, {S::kKindSpeed, 1, S::kPosBitSpeedDrive}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << k.nKind);
        Spindle s({k.nKind, k.nDrive});
        // A period with the bit low first, so that the request rises between two cycles.
        s.period(0);
        s.setG(S::kGw, k.nBit, true);
        for (int i = 0; i < 5 && s.m.IPO_nPosState() != S::kPoOn; ++i)
            s.period(0);
        ASSERT_EQ(s.m.IPO_nPosState(), S::kPoOn);
        s.period(0);
        EXPECT_EQ(s.c.pWork->tIpo.naAxisStateWord[kSp], 1);
        EXPECT_EQ(s.c.tMot.naSpindleMode[kSp], S::kModePositioning);
        EXPECT_EQ(s.c.tCfg.naSpindleAsAxis[kSp], 1);
        EXPECT_TRUE(s.fBit(S::kFw, S::kPositioning));
        EXPECT_EQ(L::rdSys(s.h.IPT_rSMap(), kStatus + S::kStatusPos), S::kPoOn);
        s.setG(S::kGw, k.nBit, false);
        s.period(0);
        EXPECT_EQ(s.c.pWork->tIpo.naAxisStateWord[kSp], 0);
        EXPECT_EQ(s.c.tCfg.naSpindleAsAxis[kSp], 0);
        EXPECT_FALSE(s.fBit(S::kFw, S::kPositioning));
    }
}

TEST(IpoSpindle, ResetStopsTheSpindleAndABitLeftStandingStartsNothing) {
    Spindle s;
    s.c.tPath.dSpindleCmd = 500;
    s.command(17);
    s.period(500);
    s.setG(S::kGw, S::kOrientBit, true);
    s.period(500);
    ASSERT_EQ(s.m.IPO_nOrientState(), S::kOrStop);
    s.command(-1); // the PLC drops its rotation command with the reset
    // The reset flag stands for one period, while the orientation bit stays on through it and
    // after it. The reset has to end the orientation under way, and the standing bit must not
    // begin it again.
    s.c.tMot.nResetActive = 1;
    s.period(500);
    s.c.tMot.nResetActive = 0;
    EXPECT_EQ(s.m.IPO_nOrientState(), S::kOrNone);
    EXPECT_EQ(s.c.tSp.naRotation[kSp], 0);
    s.period(0);
    EXPECT_EQ(s.m.IPO_nOrientState(), S::kOrNone);
    s.setG(S::kGw, S::kOrientBit, false);
    // The low bit needs a period of its own; otherwise the module would see no fall and the next
    // rise would not count as new.
    s.period(0);
    s.setG(S::kGw, S::kOrientBit, true);
    s.period(0);
    EXPECT_NE(s.m.IPO_nOrientState(), S::kOrNone); // the new rising edge starts it
}

} // namespace
