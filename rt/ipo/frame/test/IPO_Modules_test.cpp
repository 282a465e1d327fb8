// The modules that bring a channel from power-on to axes enabled and holding: operation module (signals,
// configuration, actual values), status output, start-up, servo power, path requests and the output stage,
// stepped in the in-process harness (cycles counted, no wall time).
#include <gtest/gtest.h>

#include "IPO_CAxisOutput.h"
#include "IPT_CHarness.h"
#include "IPT_CTickSource.h"
#include "MapLayout.h"
#include "machine_list.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

namespace L = MAP_Layout;
using L::rulSysWord;

constexpr int kPeriod = 8;
constexpr int kStatus = 70280; // channel 0's real-time status area

// Parameters of n linear feed axes 0..n-1 in slots 0..n-1: 1000 counts per mm, filters of 8 periods.
void vFeedAxes(MAP_TData& s, int n, int nFilterMs = 64) {
    for (int a = 0; a < n; ++a) {
        L::rdSys(s, L::nKind5(a, 1)) = 1;  // feed axis
        L::rdSys(s, L::nKind5(a, 21)) = 1; // linear
        L::rdSys(s, L::nKind5(a, 271)) = 10;
        L::rdSys(s, L::nKind5(a, 284)) = 10000;
        L::rdSys(s, L::nKind5(a, 325)) = 5;
        L::rdSys(s, L::nKind5(a, 324)) = 0.5;
        L::rdSys(s, L::nKind3(0, 73 + a)) = a + 1;
        L::rdSys(s, L::nKind2(0, 2928 + a)) = 0.02;
        L::rdSys(s, L::nKind2(0, 561 + a)) = nFilterMs;
    }
}

struct Channel {
    explicit Channel(const IPT_CHarness::TSetup& fn = {}) : h(fn, kPeriod, 4) {}
    IPT_CHarness h;
    IPO_TContext& c = h.IPT_rContext();
    std::uint32_t& g(int n) { return rulSysWord(h.IPT_rSMap(), L::nGPathWord(0, n)); }
    std::uint32_t& f(int n) { return rulSysWord(h.IPT_rSMap(), L::nFPathWord(0, n)); }
    void setG(int w, int b, bool on) { on ? g(w) |= 1u << b : g(w) &= ~(1u << b); }
    bool fBit(int w, int b) { return (f(w) >> b) & 1u; }
    double status(int k) { return L::rdSys(h.IPT_rSMap(), kStatus + k); }
    void step(int n = 1) { h.IPT_vStep(n); }
    // One cycle whose motion step is played by the test: fnInput after the input copy (the position loop's
    // values), fnMotion where the motion module would leave its increments (after step 3 cleared them).
    void stepWith(const std::function<void()>& fnMotion, const std::function<void()>& fnInput = {}) {
        IPT_CTickSource::IPT_vEcho(h.IPT_rIpBuf());
        IPO_CModule& m = h.IPT_rModule();
        m.IPO_vInputCopy();
        if (fnInput) fnInput();
        m.IPO_rStartUp().IPO_vCycle();
        m.IPO_rOperation().IPO_vCycle();
        m.IPO_rServoPower().IPO_vCycle();
        m.IPO_rPathRequests().IPO_vCycle();
        if (fnMotion) fnMotion();
        m.IPO_rAxisOutput().IPO_vCycle();
        m.IPO_rOperation().IPO_vCycleEnd();
        m.IPO_vOutputCopy();
    }
    // Confirms the start and runs until the drives are on (start-up and the servo-power states).
    void powerUp() {
        setG(0, 0, true);
        step(10);
    }
    // Requests AUTO and runs until the motion module has changed to it (automatic operation runs only
    // there: in a manual mode the manual-motion flag is set).
    void autoMode() {
        g(1) = 1u;
        for (int i = 0; i < 10 && c.tOp.nActMode != 0; ++i)
            step();
        ASSERT_EQ(c.tOp.nActMode, 0);
    }
};

// ---------------------------------------------------------------------------------------------------------
// Operation module

TEST(IpoOperation, OperatorSignalsFollowTheirRules) {
    Channel ch([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 1); });
    IPO_TContext& c = ch.c;
    ch.step();
    // Mode request: exactly one bit of G1 0-8 requests its mode; none or two change nothing.
    struct ModeRow {
        std::uint32_t g1;
        int want;
    };
    const ModeRow modes[] = {{0x001, 0}, {0x010, 4}, {0x003, 4}, {0x000, 4},
                             {0x100, 8}, {0x022, 8}, {0x002, 1}};
    for (const ModeRow& r : modes) {
        ch.g(1) = r.g1;
        ch.step();
        EXPECT_EQ(c.tOp.nReqMode, r.want) << std::hex << r.g1;
    }
    // Multiplier of G13 bits 0-1; bit 4 manual rapid.
    const int mult[4] = {1, 10, 100, 0};
    for (int k = 0; k < 4; ++k) {
        ch.g(13) = static_cast<std::uint32_t>(k) | 0x10u;
        ch.step();
        EXPECT_EQ(c.tOp.nMultiplier, mult[k]) << k;
        EXPECT_EQ(c.tOp.nManualRapid, 1);
    }
    // Cycle start: held, no request; released, one cycle of request. Feed hold while held also releases it.
    struct CsRow {
        bool start, hold;
        int wantReq;
    };
    const CsRow cs[] = {{true, false, 0}, {true, false, 0}, {false, false, 1}, {false, false, 0},
                        {true, false, 0}, {true, true, 1},  {true, true, 0},   {false, false, 0}};
    for (const CsRow& r : cs) {
        ch.setG(9, 0, r.start);
        ch.setG(9, 2, r.hold);
        ch.step();
        EXPECT_EQ(c.tOp.nCycleStartReq, r.wantReq);
        EXPECT_EQ(c.tOp.nFeedHoldReq, r.hold ? 1 : 0);
    }
    // Jog: both buttons reverse the direction once per press.
    struct JogRow {
        bool plus, minus;
        int want;
    };
    const JogRow jog[] = {{true, false, 1}, {true, true, -1},  {true, true, -1}, {false, true, -1},
                          {true, true, 1},  {false, false, 0}, {true, true, 1}};
    for (const JogRow& r : jog) {
        ch.setG(11, 0, r.plus);
        ch.setG(12, 0, r.minus);
        ch.step();
        EXPECT_EQ(c.tOp.naJogDir[0], r.want);
    }
    // Per-axis words: overtravel by G39 (all) or G40/G41, machine lock by G2.6 or G3, G45 echoed into F29.
    ch.setG(39, 1, true);
    ch.setG(40, 0, true);
    ch.setG(2, 6, true);
    ch.setG(45, 0, true);
    ch.step();
    EXPECT_EQ(c.tOp.naOvertravelPos[0], 1);
    EXPECT_EQ(c.tOp.naOvertravelNeg[0], 1);
    EXPECT_EQ(c.tOp.naMachineLock[0], 1);
    EXPECT_TRUE(ch.fBit(29, 0));
}

TEST(IpoOperation, ConfigurationOfAxesSpindleAndTappingAxis) {
    struct Row {
        const char* what;
        std::function<void(MAP_TData&)> fn;
        std::function<void(const IPO_TContext&, Channel&)> check;
    };
    const Row rows[] = {
        {"1000 counts a mm, slots and the axis count", [](MAP_TData& s) { vFeedAxes(s, 3); },
         [](const IPO_TContext& c, Channel&) {
             EXPECT_EQ(c.tId.nAxisCount, 3);
             for (int a = 0; a < 3; ++a)
                 EXPECT_DOUBLE_EQ(c.tCfg.daUnitFactor[a], 1000.0);
             // Slot 2 belongs to the tapping axis and slot 9 to the spindle: no other axis takes them.
             const int want[3] = {0, 1, IPO_Ctx::kNone};
             for (int a = 0; a < 3; ++a) {
                 EXPECT_EQ(c.tCfg.naAxisSlot[a], want[a]);
                 EXPECT_EQ(c.tCfg.naSlotAxis[a], want[a]);
             }
             EXPECT_EQ(c.tCfg.naAxisType[3], IPO_Ctx::kNotInUse);
             EXPECT_EQ(c.tCfg.daLimit[1][0], 0.5);
         }},
        {"defaults: pulses 10000 below 500, lead 10, kind 2 outside 0-3, at-rest limit not above motion",
         [](MAP_TData& s) {
             L::rdSys(s, L::nKind5(4, 1)) = 1;
             L::rdSys(s, L::nKind5(4, 21)) = 9;
             L::rdSys(s, L::nKind5(4, 290)) = 100;
             L::rdSys(s, L::nKind5(4, 325)) = 2;
             L::rdSys(s, L::nKind5(4, 324)) = 3;
         },
         [](const IPO_TContext& c, Channel&) {
             EXPECT_EQ(c.tCfg.naFeedKind[4], IPO_Ctx::kFeedLinearScale);
             EXPECT_DOUBLE_EQ(c.tCfg.daUnitFactor[4], 1000.0);
             EXPECT_EQ(c.tCfg.daLimit[1][4], 2.0);
             EXPECT_EQ(c.tId.nAxisCount, 5);
         }},
        {"a spindle whose slot is not 9 is no spindle axis and F33 stays 0",
         [](MAP_TData& s) {
             L::rdSys(s, L::nKind5(3, 1)) = 2;      // spindle
             L::rdSys(s, L::nKind3(0, 73 + 3)) = 4; // slot 3
             L::rdSys(s, L::nKind3(0, 140)) = 4;    // spindle axis 3
         },
         [](const IPO_TContext& c, Channel& ch) {
             EXPECT_EQ(c.tCfg.nSpindleAxis, IPO_Ctx::kNone);
             EXPECT_EQ(ch.f(33), 0u);
         }},
        {"a spindle in slot 9 is the spindle axis, F33 = axis + 1, its slot 9",
         [](MAP_TData& s) {
             L::rdSys(s, L::nKind5(3, 1)) = 2;
             L::rdSys(s, L::nKind3(0, 73 + 3)) = 10;
             L::rdSys(s, L::nKind3(0, 140)) = 4;
         },
         [](const IPO_TContext& c, Channel& ch) {
             EXPECT_EQ(c.tCfg.nSpindleAxis, 3);
             EXPECT_EQ(c.tCfg.naAxisSlot[3], 9);
             EXPECT_EQ(ch.f(33) & 0x1F, 4u);
         }},
        {"the tapping axis takes slot 2 (F34 = axis + 1)",
         [](MAP_TData& s) {
             vFeedAxes(s, 3);
             L::rdSys(s, L::nKind3(0, 143)) = 3;
         },
         [](const IPO_TContext& c, Channel& ch) {
             EXPECT_EQ(c.tCfg.nTapAxis, 2);
             EXPECT_EQ(c.tCfg.naSlotAxis[2], 2);
             EXPECT_EQ(ch.f(34) & 0x1F, 3u);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Channel ch([&](MAP_TData& s, MAP_TBData&) { r.fn(s); });
        ch.step();
        r.check(ch.c, ch);
    }
}

TEST(IpoOperation, OverridesFromTheTablesAndTheRamp) {
    Channel ch([](MAP_TData& s, MAP_TBData&) {
        vFeedAxes(s, 1);
        L::rdSys(s, L::nKind2(0, 1160 + 3)) = 0.3;
        L::rdSys(s, L::nKind2(0, 1623 + 1)) = 0.25;
        L::rdSys(s, L::nKind2(0, 2891)) = 100;
        L::rdSys(s, L::nKind2(0, 2891 + 2)) = 50;
        L::rdSys(s, L::nKind2(0, 2889)) = 40; // 5 periods from 0 to 1
    });
    ch.g(14) = 3;
    ch.g(15) = 1;
    ch.step();
    EXPECT_DOUBLE_EQ(ch.c.tOp.daFeedOverride[0], 0.3);
    EXPECT_DOUBLE_EQ(ch.c.tOp.daRapidOverride[0], 0.25);
    EXPECT_DOUBLE_EQ(ch.c.tOp.dChannelFeedOverride, 0.3);
    // Override A ramps by 0.2 a cycle towards its target and takes it when closer.
    const double ramp[] = {0.4, 0.6, 0.8, 1.0, 1.0};
    for (double want : ramp) {
        ch.step();
        EXPECT_NEAR(ch.c.tOp.dOverrideA, want, 1e-12);
    }
    ch.g(37) = 2;
    ch.step(3);
    EXPECT_NEAR(ch.c.tOp.dOverrideA, 0.5, 1e-12);
    EXPECT_NEAR(ch.status(663), 50.0, 1e-9);
}

TEST(IpoOperation, ActualValuesInProgramUnits) {
    Channel ch([](MAP_TData& s, MAP_TBData&) {
        vFeedAxes(s, 2);
        L::rdSys(s, L::nKind5(1, 21)) = 2;        // axis 1 rotary
        L::rdSys(s, L::nKind3(0, 447 + 1)) = 360; // its range
    });
    ch.powerUp();
    IPO_TContext& c = ch.c;
    c.tMot.daRefOffset[0] = -2.0;
    c.tMot.daShift[0] = 0.5;
    struct Row {
        int axis;
        double counts, deviationCounts, driveSpeed; // as the position loop reports them
        double wantPos, wantDeviation, wantSpeed;
    };
    // Linear: count / 1000 - offset - shift; rotary: 10000 pulses a turn of 360 degrees, reduced into [0,
    // 360).
    const Row rows[] = {
        {0, 12345, -40, 600, 12.345 + 2.0 - 0.5, -0.04, 6000},
        {1, 12500, 0, 1, 90.0, 0.0, 360}, // 450 degrees
        {1, -1250, 0, 0, 315.0, 0.0, 0},  // -45 degrees
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.axis * 1000 + r.counts);
        ch.stepWith({}, [&] {
            c.pWork->tPos.daActualPos[r.axis] = r.counts;
            c.pWork->tPos.daDeviation[r.axis] = r.deviationCounts;
            c.pWork->tPos.daActualSpeed[r.axis] = r.driveSpeed;
        });
        EXPECT_NEAR(c.pWork->tPos.daActualPos[r.axis], r.wantPos, 1e-3);
        EXPECT_NEAR(c.pWork->tPos.daDeviation[r.axis], r.wantDeviation, 1e-12);
        EXPECT_NEAR(c.tMot.daActSpeed[r.axis], r.wantSpeed, 1e-9);
        EXPECT_NEAR(ch.status(743 + r.axis), r.wantSpeed, 1e-9);
    }
}

TEST(IpoOperation, SpindleGearFromThePlcWithinTheGearCount) {
    struct Row {
        std::uint32_t g64;
        int wantGear;
        double wantUnitFactor; // pulses / 360 x ratio of the gear
        int wantGearValue;
    };
    // Two gears (parameter 47 = 2): a request for gear 2 or 3 gives gear 1.
    const Row rows[] = {{0x00, 0, 100.0 * 1.0, 1500},
                        {0x20, 1, 100.0 * 0.5, 3000},
                        {0x40, 1, 50.0, 3000},
                        {0x30, 0, 100.0, 1500}};
    Channel ch([](MAP_TData& s, MAP_TBData&) {
        L::rdSys(s, L::nKind5(5, 1)) = 2;  // spindle
        L::rdSys(s, L::nKind5(5, 86)) = 1; // unit mode 1: degrees through the gear
        L::rdSys(s, L::nKind5(5, 93)) = 36000;
        L::rdSys(s, L::nKind5(5, 47)) = 2;
        L::rdSys(s, L::nKind5(5, 52 + 1)) = 1; // gear 1: 1 : 2
        L::rdSys(s, L::nKind5(5, 48 + 1)) = 2;
        L::rdSys(s, L::nKind5(5, 61)) = 1500;
        L::rdSys(s, L::nKind5(5, 61 + 1)) = 3000;
        L::rdSys(s, L::nKind3(0, 73 + 5)) = 10; // slot 9
        L::rdSys(s, L::nKind3(0, 140)) = 6;
    });
    for (const Row& r : rows) {
        SCOPED_TRACE(r.g64);
        ch.g(64) = r.g64;
        ch.step();
        EXPECT_EQ(ch.c.tCfg.naGear[5], r.wantGear);
        EXPECT_DOUBLE_EQ(ch.c.tCfg.daUnitFactor[5], r.wantUnitFactor);
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.naGearValue[5], r.wantGearValue);
    }
}

TEST(IpoOperation, SynchronisedSlaveFollowsItsMaster) {
    struct Row {
        int syncState, mode;
        int wantJog, wantLock, wantOvertravel;
    };
    // In synchronisation (1, 2) the slave takes no jog (but in ZRN) and no hand wheel; in state 1 it also
    // takes its master's machine lock and overtravel flags.
    const Row rows[] = {{0, 4, 1, 0, 0}, {1, 4, 0, 1, 1}, {2, 4, 0, 0, 0}, {1, 3, 1, 1, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.syncState * 10 + r.mode);
        Channel ch([](MAP_TData& s, MAP_TBData&) {
            vFeedAxes(s, 2);
            L::rdSys(s, L::nKind3(0, 237 + 1)) = 1; // axis 1 repeats axis 0
        });
        ch.powerUp();
        ch.c.tCfg.naSyncState[1] = r.syncState;
        ch.c.tOp.nActMode = r.mode;
        ch.setG(11, 1, true); // jog + of the slave
        ch.setG(17, 1, true); // hand wheel 0 on the slave
        ch.setG(3, 0, true);  // lock the master
        ch.setG(40, 0, true); // master at its + limit
        ch.step();
        EXPECT_EQ(ch.c.tOp.naJogDir[1], r.wantJog);
        EXPECT_EQ(ch.c.tOp.naaMpgSel[0][1], r.syncState == 0 ? 1 : 0);
        EXPECT_EQ(ch.c.tOp.naMachineLock[1], r.wantLock);
        EXPECT_EQ(ch.c.tOp.naOvertravelPos[1], r.wantOvertravel);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Status output

TEST(IpoStatus, AliveCounterRunningTimeAndSpindleEntries) {
    Channel ch([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 1); });
    for (int k = 1; k <= 5; ++k) {
        ch.step();
        EXPECT_EQ(ch.status(9), k);
        EXPECT_EQ(ch.status(18), k * kPeriod);
    }
    EXPECT_EQ(ch.status(12), 3.4);
    EXPECT_EQ(ch.status(13), 3.4); // the stand-in's version
    EXPECT_EQ(ch.status(29), 1.0); // slot 0: axis 0 + 1
    EXPECT_EQ(ch.status(30), 0.0);
    EXPECT_EQ(ch.status(781), 0.0);
    EXPECT_EQ(ch.status(782), 0.0);
}

TEST(IpoStatus, SpeedArrivalOnceTheActualSpeedIsSteady) {
    struct Row {
        int filterMs;
        std::vector<bool> want; // F200.24 in the cycles from the first increment on
    };
    // The actual move of a period is seen in the next cycle. With a filter of one period the drive moves
    // the planned increment at once; with two periods the first move is half of it (not steady).
    const Row rows[] = {{8, {false, true, true, true}}, {16, {false, false, true, true}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.filterMs);
        Channel ch([&](MAP_TData& s, MAP_TBData&) {
            vFeedAxes(s, 1, r.filterMs);
            L::rdSys(s, L::nKind2(0, 7289)) = 1;
            L::rdSys(s, L::nKind2(0, 7299)) = 5;
            L::rdSys(s, L::nKind2(0, 7296)) = 100; // F201 in percent of the planned speed, 0-200
            L::rdSys(s, L::nKind2(0, 7297)) = 200;
        });
        ch.powerUp();
        ch.c.tOp.nActMode = 4; // JOG: the planned increment is the reference
        EXPECT_FALSE(ch.fBit(200, 24)) << "standing still";
        for (bool want : r.want) {
            ch.stepWith([&] { ch.c.tMot.daInc[0] = 0.05; });
            EXPECT_EQ(ch.fBit(200, 24), want);
        }
        EXPECT_EQ(ch.f(201), 100u) << "steady at the planned speed";
    }
}

// ---------------------------------------------------------------------------------------------------------
// Start-up

TEST(IpoStartUp, WithoutAxesRunsAsSoonAsThePlcConfirms) {
    Channel ch;
    ch.step(20);
    EXPECT_EQ(ch.status(1759), 2.0);
    EXPECT_FALSE(ch.fBit(0, 0));
    EXPECT_EQ(ch.c.tMot.nStartUp, 1);
    EXPECT_EQ(ch.c.tOp.nActMode, 4); // JOG
    ch.setG(0, 0, true);
    ch.step();
    EXPECT_EQ(ch.c.tMot.nStartUp, 0);
    EXPECT_EQ(ch.c.tMot.nStatusCode, -8);
    EXPECT_TRUE(ch.fBit(0, 0));
    ch.step();
    EXPECT_EQ(ch.status(1759), 3.0);
}

TEST(IpoStartUp, MissingConfirmationSetsF840Bit0After126Cycles) {
    Channel ch;
    ch.step(125);
    EXPECT_FALSE(ch.fBit(840, 0));
    ch.step();
    EXPECT_TRUE(ch.fBit(840, 0));
    ch.step(50);
    EXPECT_TRUE(ch.fBit(840, 0));
    EXPECT_FALSE(ch.fBit(0, 0));
}

TEST(IpoStartUp, RestoresSavedPositionsAndAbsoluteAxes) {
    struct Row {
        int refKind;
        double saved, refFlag, absOffset;
        double wantCmd;
        int wantRefDone, wantDir, wantPreset;
    };
    // An incremental axis restores the saved machine position; an absolute one takes the drive's position,
    // and the reference only when the saved flag is set.
    const Row rows[] = {
        {0, 12.5, 1, 0, 12.5, 0, 0, 0},
        {1, 12.5, 0, 0, 0.0, 0, 0, 0},
        {1, 12.5, 1, 0, 0.0, 1, 1, 0},
        {1, 12.5, 1, -2.5, 2.5, 1, -1, -2500},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.refKind * 100 + r.refFlag * 10 + r.absOffset);
        Channel ch([&](MAP_TData& s, MAP_TBData& b) {
            vFeedAxes(s, 1);
            L::rdSys(s, L::nKind5(0, 280)) = r.refKind;
            L::rdSys(s, L::nKind2(0, 2015)) = r.absOffset;
            L::rdBak(b, L::nKind6(0, 205)) = r.saved;
            L::rdBak(b, L::nKind6(0, 483)) = r.refFlag;
        });
        ch.powerUp();
        EXPECT_NEAR(ch.c.tMot.daCmdPos[0], r.wantCmd, 1e-9);
        EXPECT_NEAR(ch.c.tMot.daCmdPos2[0], r.wantCmd, 1e-9);
        EXPECT_EQ(ch.c.tMot.naRefDone[0], r.wantRefDone);
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.naCountDir[0], r.wantDir);
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.naAbsPreset[0], r.wantPreset);
        EXPECT_NEAR(L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 205)), r.wantCmd, 1e-9) << "saved again";
    }
}

// ---------------------------------------------------------------------------------------------------------
// Servo power

TEST(IpoServoPower, HoldCycleAndReenableAfterTheServoOffRequest) {
    Channel ch([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 2); });
    IPO_TIpBuf& buf = ch.h.IPT_rIpBuf();
    ch.setG(0, 0, true);
    // The start-up ends in cycle 1 (drives ready, G0.0); servo power then runs 1 -> 2 -> 3 -> 4 -> 5 -> 0.
    struct Row {
        int wantState, wantEnable;
        bool wantReady;
    };
    const Row up[] = {{2, 0, false}, {3, 0, false}, {4, 0, false},
                      {5, 1, false}, {0, 1, false}, {0, 1, true}};
    for (const Row& r : up) {
        ch.step();
        EXPECT_EQ(ch.h.IPT_rModule().IPO_rServoPower().IPO_nState(), r.wantState);
        EXPECT_EQ(buf.tIpo.naDriveEnable[1], r.wantEnable);
        EXPECT_EQ(ch.fBit(0, 1), r.wantReady);
    }
    EXPECT_EQ(buf.tIpo.naServoOn[0], 1);
    EXPECT_EQ(buf.tIpo.naServoPowerWord[0], 0);
    EXPECT_TRUE(ch.fBit(28, 0));
    // G8.2: the drives go off and stay off while it is on; released, they come on only after the hold
    // cycle has run.
    ch.setG(8, 2, true);
    ch.step(5);
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 0);
    EXPECT_FALSE(ch.fBit(0, 1));
    EXPECT_EQ(buf.tIpo.naServoPowerWord[0], 1);
    ch.setG(8, 2, false);
    ch.step();
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 1);
    ch.step(2);
    EXPECT_TRUE(ch.fBit(0, 1));
    // Released during the hold cycle: the drives wait until states 2 and 3 have run.
    ch.setG(8, 2, true);
    ch.step();
    ch.setG(8, 2, false);
    ch.step();
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 0) << "state 2";
    ch.step();
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 0) << "state 3";
    ch.step();
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 1);
}

TEST(IpoServoPower, DetachServoOffAndAlarms) {
    Channel ch([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 2); });
    IPO_TIpBuf& buf = ch.h.IPT_rIpBuf();
    ch.powerUp();
    // G43: detached, both directions held, drive off; G44 only the drive off.
    ch.setG(43, 0, true);
    ch.setG(44, 1, true);
    ch.step(2);
    EXPECT_EQ(buf.tIpo.naDetached[0], 1);
    EXPECT_EQ(ch.c.tOp.naOvertravelPos[0], 1);
    EXPECT_EQ(ch.c.tOp.naOvertravelNeg[0], 1);
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 0);
    EXPECT_EQ(buf.tIpo.naDriveEnable[1], 0);
    EXPECT_EQ(buf.tIpo.naDetached[1], 0);
    ch.setG(43, 0, false);
    ch.setG(44, 1, false);
    ch.step(2);
    EXPECT_EQ(buf.tIpo.naDetached[0], 0);
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 1);
    EXPECT_EQ(buf.tIpo.naDriveEnable[1], 1);
    // A level-2 axis alarm of the position loop: alarm stop, class 2, every drive off.
    buf.tPos.naAxisAlarm[1] = 2;
    ch.step();
    EXPECT_EQ(ch.c.tMot.nAlarmStop, 1);
    EXPECT_EQ(ch.c.tMot.nAlarmClass, 2);
    EXPECT_EQ(ch.c.tMot.nStatusCode, 4);
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 0);
    EXPECT_FALSE(ch.fBit(0, 1));
}

// ---------------------------------------------------------------------------------------------------------
// Path requests

TEST(IpoPathRequests, CouplingChangeWaitsForTheBlockEnd) {
    struct Row {
        int blockState; // motion block state when the change is asked for
        int cyclesToApply;
        int wantFeedHold, wantRestart;
    };
    const Row rows[] = {{-1, 1, 0, 0}, {1, 4, 1, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.blockState);
        Channel ch([](MAP_TData& s, MAP_TBData&) {
            vFeedAxes(s, 2);
            L::rdSys(s, L::nKind3(0, 237 + 1)) = 1; // axis 1 repeats axis 0
        });
        ch.powerUp();
        ch.c.tMot.naBlockState[0] = r.blockState;
        ch.setG(103, 1, true);
        ch.setG(103, 0, true);
        int feedHold = 0, restart = 0, n = 0;
        while (ch.c.tMot.naCouplingMode[1] == 0 && n < 5) {
            ch.step();
            ++n;
            feedHold |= ch.c.tOp.nFeedHoldReq;
            restart |= ch.c.tOp.nCycleStartReq;
            if (n == 2) ch.c.tMot.naBlockState[0] = -1; // the block ends
        }
        EXPECT_EQ(ch.c.tMot.naCouplingMode[1], 1);
        EXPECT_EQ(n, r.cyclesToApply);
        EXPECT_EQ(feedHold, r.wantFeedHold);
        EXPECT_EQ(restart, r.wantRestart);
    }
}

TEST(IpoPathRequests, RetraceOnlyOnBlocksThatCanRunBackwards) {
    struct Row {
        int blockKind;
        bool wantStarted;
    };
    // positioning, linear, circular, 8, 9 may; threading (4), tapping (5), cylindrical (6), polar (7) not.
    const Row rows[] = {{1, true},  {2, true},  {3, true},  {9, true},
                        {4, false}, {5, false}, {6, false}, {7, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.blockKind);
        Channel ch([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 1); });
        ch.powerUp();
        ch.autoMode();
        ch.f(8) |= 1u << 2; // automatic operation running
        ch.c.tMot.nBlockKind = r.blockKind;
        ch.c.tMot.naBlockState[0] = 1; // the block runs
        ch.step();
        ch.setG(39, 8, true);
        ch.step(2);
        EXPECT_EQ(ch.c.tOp.nBlockStopReq, r.wantStarted ? 1 : 0); // a retrace first stops the block
    }
}

TEST(IpoPathRequests, LimitInputDuringAutomaticOperationStopsAndFollows) {
    Channel ch([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 1); });
    ch.powerUp();
    ch.autoMode();
    ch.f(8) |= 1u << 2;
    ch.setG(32, 0, true);
    ch.step();
    EXPECT_EQ(ch.c.tOp.naOvertravelPos[0], 1);
    EXPECT_EQ(ch.c.tMot.nAlarmLevel, 1);
    EXPECT_EQ(ch.c.tMot.naFilterClearReq[0], 0) << "the output stage emptied the filter";
}

TEST(IpoPathRequests, MachineLockReleasedDuringOperationAndTheInterruptionHandshake) {
    Channel ch([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 1); });
    ch.powerUp();
    ch.autoMode();
    IPO_TContext& c = ch.c;
    ch.f(8) |= 1u << 2; // automatic operation running
    // Locked: the axis's lock state is on and F840.11 clear; released while running: F840.11 until the
    // operation ends.
    struct LockRow {
        bool lock, running;
        int wantState;
        bool wantAlarm;
    };
    const LockRow locks[] = {{true, true, 1, false},
                             {false, true, 0, true},
                             {false, true, 0, true},
                             {false, false, 0, false},
                             {false, true, 0, false}};
    for (const LockRow& r : locks) {
        ch.setG(3, 0, r.lock);
        r.running ? ch.f(8) |= 1u << 2 : ch.f(8) &= ~(1u << 2);
        ch.step();
        EXPECT_EQ(c.tMot.naMachineLockOn[0], r.wantState);
        EXPECT_EQ(ch.fBit(840, 11), r.wantAlarm);
    }
    // Interruption: G79.16 rising asks for a feed hold; once the block has stopped and the axes are in
    // position F64.8 and F64.9 come on; G79.17 starts the return (F64.10) until the return motion is done.
    ch.f(8) |= 1u << 2;
    c.tMot.naBlockState[0] = 1;
    ch.step();
    ch.setG(79, 16, true);
    ch.step();
    EXPECT_EQ(c.tOp.nFeedHoldReq, 1);
    c.tMot.naBlockState[0] = -1;
    ch.step(2);
    EXPECT_TRUE(ch.fBit(64, 8));
    EXPECT_TRUE(ch.fBit(64, 9));
    ch.step();
    EXPECT_EQ(c.tMot.nInterrupted, 1);
    ch.setG(79, 17, true);
    ch.step();
    EXPECT_EQ(c.tMot.nReturning, 1);
    EXPECT_FALSE(ch.fBit(64, 9));
    EXPECT_TRUE(ch.fBit(64, 10));
    c.tMot.nReturnDone = 1;
    ch.step();
    EXPECT_EQ(c.tMot.nInterrupted, 0);
    EXPECT_EQ(c.tMot.nReturning, 0);
    EXPECT_FALSE(ch.fBit(64, 8));
    EXPECT_FALSE(ch.fBit(64, 10));
}

TEST(IpoRefWatch, ReferenceDropsWhenKeptFlagOrPositionLoopLosesIt) {
    struct Row {
        int refKind;
        double keptFlag;
        int refLost;
        int wantRefDone;
    };
    const Row rows[] = {{1, 1, 0, 1}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.refKind * 100 + r.keptFlag * 10 + r.refLost);
        Channel ch([&](MAP_TData& s, MAP_TBData& b) {
            vFeedAxes(s, 1);
            L::rdSys(s, L::nKind5(0, 280)) = r.refKind;
            L::rdBak(b, L::nKind6(0, 483)) = 1; // kept at the start
        });
        ch.powerUp();
        ch.c.tMot.naRefDone[0] = 1;
        ch.h.IPT_rIpBuf().tPos.naRefLost[0] = r.refLost;
        L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 483)) = r.keptFlag;
        ch.step(2); // step 8 drops it, the next step 3 reports it
        EXPECT_EQ(ch.c.tMot.naRefDone[0], r.wantRefDone);
        EXPECT_EQ(ch.fBit(17, 0), r.wantRefDone == 1);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Output stage

TEST(IpoAxisOutput, FilterOfNTapsReachesTheFullIncrementAfterNPeriods) {
    struct Row {
        int filterMs, taps;
    };
    const Row rows[] = {{8, 1}, {32, 4}, {64, 8}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.taps);
        Channel ch([&](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 1, r.filterMs); });
        ch.powerUp();
        const double inc = 0.08, n = r.taps;
        double counts = 0.0;
        for (int k = 1; k <= r.taps + 2; ++k) {
            ch.stepWith([&] { ch.c.tMot.daInc[0] = inc; });
            // A rectangular filter of n taps passes k/n of a constant increment until n periods have passed.
            const double want = inc * std::min<double>(k, n) / n;
            counts += 1000.0 * want;
            EXPECT_NEAR(ch.c.tMot.daFiltInc[0], want, 1e-12) << k;
            EXPECT_EQ(ch.c.tMot.naFilterSettled[0], k >= r.taps ? 1 : 0) << k;
            EXPECT_EQ(ch.c.tMot.naMoving[0], 1);
            EXPECT_NEAR(ch.c.tMot.daCmdPos[0], inc * k, 1e-9);
            EXPECT_NEAR(ch.h.IPT_rIpBuf().tIpo.daCmdPos[0], counts, 1e-6) << k;
        }
        // The clear request stops the output in the same period.
        const double before = ch.h.IPT_rIpBuf().tIpo.daCmdPos[0];
        ch.stepWith([&] {
            ch.c.tMot.daInc[0] = inc;
            ch.c.tMot.naFilterClearReq[0] = 1;
        });
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.daCmdPos[0], before);
        EXPECT_EQ(ch.c.tMot.naFilterClearReq[0], 0);
    }
}

// The channel's smoothing time over the position period is the length of the position loop's second filter
// stage, written for every feed axis (at least 1, at most the 100 values the stage holds).
TEST(IpoAxisOutput, SmoothingTimeBecomesThePositionLoopsSecondFilterLength) {
    struct Row {
        double smoothMs;
        int taps;
    };
    const Row rows[] = {{0, 1}, {3, 1}, {4, 1}, {32, 8}, {34, 8}, {400, 100}, {4000, 100}, {-8, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.smoothMs);
        Channel ch([&](MAP_TData& s, MAP_TBData&) {
            vFeedAxes(s, 2);
            L::rdSys(s, L::nKind2(0, IPO_Out::kK2SmoothTime)) = r.smoothMs;
        });
        ch.powerUp();
        ch.step();
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.naSmoothLen[0], r.taps);
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.naSmoothLen[1], r.taps);
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.naSmoothLen[2], 0) << "an axis not in use gets nothing";
    }
}

TEST(IpoAxisOutput, ServoOffKeepsCommandEqualToActualSoServoOnCausesNoJump) {
    Channel ch([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 1); });
    ch.powerUp();
    IPO_TIpBuf& buf = ch.h.IPT_rIpBuf();
    ch.setG(44, 0, true); // servo off the axis
    ch.step(2);
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 0);
    // The axis is pushed by hand: the position loop reports it elsewhere.
    const double cmdCounts = buf.tIpo.daCmdPos[0];
    for (int k = 0; k < 5; ++k) {
        ch.stepWith({}, [&] { ch.c.pWork->tPos.daActualPos[0] = 7250; }); // counts, converted in step 3
        EXPECT_NEAR(ch.c.tMot.daCmdPos[0], 7.25, 1e-9);
        EXPECT_NEAR(ch.c.tMot.daCmdPos2[0], 7.25, 1e-9);
    }
    EXPECT_EQ(buf.tIpo.daCmdPos[0], cmdCounts) << "no increment is sent while the servo is off";
    ch.setG(44, 0, false);
    ch.step(3);
    EXPECT_EQ(buf.tIpo.naDriveEnable[0], 1);
    EXPECT_EQ(buf.tIpo.daCmdPos[0], cmdCounts) << "switching on sends no increment";
}

TEST(IpoAxisOutput, FollowingErrorAtRestOnlyWhileTheAxisPassesTheReadyCheck) {
    struct Row {
        double deviationCounts;
        int axisStatus; // 1: the position loop says the axis is not ready
        bool wantAlarm;
    };
    const Row rows[] = {{400, 0, false}, {501, 0, true}, {501, 1, false}, {5001, 1, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.deviationCounts + r.axisStatus);
        Channel ch([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 1); });
        ch.powerUp();
        ch.stepWith({}, [&] {
            ch.c.pWork->tPos.daDeviation[0] = r.deviationCounts;
            ch.c.pWork->tPos.naAxisStatus[0] = r.axisStatus;
        });
        EXPECT_EQ(ch.fBit(842, 5), r.wantAlarm);
        EXPECT_EQ(ch.c.tMot.naAlarmLevel[0], r.wantAlarm ? 2 : 0);
    }
}

TEST(IpoAxisOutput, SpindleOutputsBySpindleKind) {
    struct Row {
        int kind; // spindle kind + 1 in the parameter
        int driveKind, posCtl;
        int wantSpeedWord;
        double wantCmdCounts;
    };
    // Speed control: the speed word (kind 0 through the rate limit for a SERCOS drive, directly for
    // another drive); position control: the command through the filter; kind 1: no output at all.
    const Row rows[] = {
        {1, 1, 0, 2500, 0.0}, {1, 0, 0, 1000, 0.0}, {3, 1, 0, 1000, 0.0},
        {2, 0, 0, 0, 0.0},    {1, 1, 1, 0, 1e5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind * 100 + r.driveKind * 10 + r.posCtl);
        Channel ch([&](MAP_TData& s, MAP_TBData&) {
            L::rdSys(s, L::nKind5(0, 1)) = 2; // spindle
            L::rdSys(s, L::nKind5(0, 21)) = r.kind;
            L::rdSys(s, L::nKind5(0, 3)) = r.driveKind;
            L::rdSys(s, L::nKind5(0, 86)) = 2; // unit mode 2: pulses / 360 counts a degree
            L::rdSys(s, L::nKind5(0, 93)) = 36000;
            L::rdSys(s, L::nKind2(0, 561)) = 8; // one period
        });
        ch.powerUp();
        ch.h.IPT_rIpBuf().tIpo.naAxisStateWord[0] = r.posCtl;
        ch.stepWith([&] {
            ch.c.pWork->tIpo.naAxisStateWord[0] = r.posCtl;
            ch.c.tMot.daInc[0] = 2500;
        });
        EXPECT_EQ(ch.h.IPT_rIpBuf().tIpo.naCycleWord[0], r.wantSpeedWord);
        EXPECT_NEAR(ch.h.IPT_rIpBuf().tIpo.daCmdPos[0], r.wantCmdCounts * 2.5, 1e-6);
    }
}

TEST(IpoAxisOutput, FiltersThatCannotBeAllocatedFailTheContainer) {
    const auto saved = IPO_Out::pfnAllocate;
    IPO_Out::pfnAllocate = [](std::size_t) -> void* { return nullptr; };
    testing::internal::CaptureStdout();
    EXPECT_THROW(Channel([](MAP_TData& s, MAP_TBData&) { vFeedAxes(s, 2); }), std::bad_alloc);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The physical memory is insufficient[IPO]\n");
    IPO_Out::pfnAllocate = saved;
    // Without axes there is nothing to allocate.
    IPO_Out::pfnAllocate = [](std::size_t) -> void* { return nullptr; };
    EXPECT_NO_THROW(Channel());
    IPO_Out::pfnAllocate = saved;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The default machine: from power-on to three axes enabled and holding

namespace {

TEST(IpoDefaultMachine, ThreeAxesEndUpEnabledAndHolding) {
    Channel ch([](MAP_TData& s, MAP_TBData&) {
        std::ifstream in(QV_MACHINE_LIST);
        ASSERT_TRUE(in.good()) << QV_MACHINE_LIST;
        qv::q2pgen::ListError err;
        ASSERT_TRUE(qv::q2pgen::applyMachineList(in, "/", s, err)) << err.line << ": " << err.message;
    });
    IPO_TContext& c = ch.c;
    IPO_TIpBuf& buf = ch.h.IPT_rIpBuf();
    ASSERT_EQ(c.tId.nAxisCount, 3);
    ch.step(3);
    EXPECT_FALSE(ch.fBit(0, 0)) << "the PLC has not confirmed";
    ch.powerUp();
    EXPECT_TRUE(ch.fBit(0, 0));
    EXPECT_TRUE(ch.fBit(0, 1));
    // Move each axis by a few periods' increments, then let the filters run out.
    const double inc[3] = {0.05, -0.02, 0.0125};
    for (int k = 0; k < 10; ++k)
        ch.stepWith([&] {
            for (int a = 0; a < 3; ++a)
                c.tMot.daInc[a] = inc[a];
        });
    ch.step(20);
    const double counts0[3] = {buf.tIpo.daCmdPos[0], buf.tIpo.daCmdPos[1], buf.tIpo.daCmdPos[2]};
    ch.step(20);
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(buf.tIpo.naDriveEnable[a], 1);
        EXPECT_EQ(buf.tIpo.naServoOn[a], 1);
        EXPECT_TRUE(ch.fBit(28, a));
        EXPECT_TRUE(ch.fBit(87, a)) << "in position";
        EXPECT_FALSE(ch.fBit(84, a)) << "not moving";
        EXPECT_EQ(c.tMot.naMoving[a], 0);
        EXPECT_EQ(buf.tIpo.daCmdPos[a], counts0[a]) << "holding";
        EXPECT_NEAR(buf.tIpo.daCmdPos[a], 1000.0 * 10 * inc[a], 1e-6);
        EXPECT_NEAR(c.tMot.daCmdPos2[a], buf.tIpo.daCmdPos[a] / 1000.0, 1e-9);
        EXPECT_NEAR(c.pWork->tPos.daActualPos[a], buf.tPos.naActualPos[a] / 1000.0, 1e-9);
        EXPECT_NEAR(ch.status(71 + a), buf.tIpo.daCmdPos[a] / 1000.0, 1e-9) << "work position";
        EXPECT_NEAR(L::rdBak(ch.h.IPT_rBMap(), L::nKind6(0, 205 + a)), 10 * inc[a], 1e-9) << "saved";
    }
    EXPECT_EQ(c.tMot.nAlarmLevel, 0);
    EXPECT_EQ(ch.f(842) | ch.f(844) | ch.f(846), 0u);
}

} // namespace
