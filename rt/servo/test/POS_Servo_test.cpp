// The position module, cycle by cycle over heap maps, with hand-computed values.
#include "POS_CServo.h"

#include "MapLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Rig {
    std::unique_ptr<MAP_TData> pS = std::make_unique<MAP_TData>();
    std::unique_ptr<MAP_TBData> pB = std::make_unique<MAP_TBData>();
    std::unique_ptr<POS_THwIO> pHw = std::make_unique<POS_THwIO>();
    std::unique_ptr<IPO_TIpBuf> pIp = std::make_unique<IPO_TIpBuf>();
    std::unique_ptr<POS_CServo> pM;

    Rig() {
        std::memset(pS.get(), 0, sizeof *pS);
        std::memset(pB.get(), 0, sizeof *pB);
        std::memset(pHw.get(), 0, sizeof *pHw);
        std::memset(pIp.get(), 0, sizeof *pIp);
        pp(50) = 8;
        pp(51) = 4;
        pp(0) = 1; // a board: the test is the hardware
    }
    double& pp(int n) { return reinterpret_cast<double*>(pS.get())[MAP_Layout::kdKind3 + n]; }
    double& ps(int a, int n) {
        return reinterpret_cast<double*>(pS.get())[MAP_Layout::kdKind5 + 500 * a + n];
    }
    // A linear servo axis on drive slot a of an analog drive: 10000 counts a revolution, 16-bit DAC.
    void servo(int a) {
        ps(a, 1) = 1;
        ps(a, 2) = a + 1;
        ps(a, 3) = 1;
        ps(a, 21) = 1;
        ps(a, 282) = 1;
        ps(a, 284) = 10000;
        ps(a, 328) = 32767;
        ps(a, 339) = 16;
        ip().naDriveEnable[a] = 1;
        ip().naServoOn[a] = 1;
        ip().daServoParam1[a] = 30;
    }
    void build() { pM = std::make_unique<POS_CServo>(pS.get(), pB.get(), pHw.get(), pIp.get()); }
    void cycle(int n = 1, bool stop = false) {
        for (int i = 0; i < n; ++i)
            pM->POS_vCycle(stop);
    }
    IPO_TIpoHalf& ip() { return pIp->tIpo; }
    IPO_TPosHalf& pos() { return pIp->tPos; }
    POS_TDriveRec& drive(int slot) { return pHw->taDrive[slot]; }
};

TEST(ServoModule, AnInterpolatorStepIsSpreadOverThePeriodsTicksAndNoCountIsLost) {
    Rig r;
    r.servo(0);
    r.ps(0, 279) = 1; // no feedback: the actual position is the command
    r.build();
    r.ip().daCmdPos[0] = 10;
    std::vector<double> incr;
    std::int32_t last = 0;
    std::vector<std::int32_t> counts;
    for (int i = 0; i < 4; ++i) {
        r.cycle();
        incr.push_back(r.pM->POS_rContext().pIpPriv->tIpo.daCmdPos[0]);
        counts.push_back(r.pos().naCmdCount[0] - last);
        last = r.pos().naCmdCount[0];
    }
    EXPECT_EQ(incr, (std::vector<double>{5, 5, 0, 0}));
    // The first filter stage averages over the two ticks of the period and carries the fraction.
    EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 5, 3, 0}));
    EXPECT_EQ(r.pos().naAxisStatus[0], 0); // at standstill again
}

// The second stage of the command filter, its length from IP_BUF in ticks, smooths every step once more: a
// period's 40 counts come out over six ticks instead of two, none lost. A length written while counts pass
// through the stage is taken only once the axis stands still, so a move still ends on its count.
TEST(ServoModule, TheSecondFilterStageSmoothsAStepAndTakesANewLengthOnlyAtStandstill) {
    Rig r;
    r.servo(0);
    r.ps(0, 279) = 1; // no feedback: the actual position is the command
    r.build();
    std::int32_t last = 0;
    const auto tick = [&] {
        r.cycle();
        const std::int32_t step = r.pos().naCmdCount[0] - last;
        last = r.pos().naCmdCount[0];
        return step;
    };
    r.ip().naSmoothLen[0] = 4;
    r.ip().daCmdPos[0] = 40;
    std::vector<std::int32_t> counts;
    for (int i = 0; i < 8; ++i)
        counts.push_back(tick());
    // Stage 1 over the period's two ticks: 10, 20, 10; stage 2 over four of those: 2.5, 7.5, 10,
    // 10, 7.5, 2.5.
    EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 8, 10, 10, 7, 3, 0, 0}));
    EXPECT_EQ(r.pos().naAxisStatus[0], 0);

    // A steady move at 40 counts a period without the second stage; its length changes mid-move.
    r.ip().naSmoothLen[0] = 1;
    double cmd = 40;
    for (int k = 0; k < 8; ++k) {
        cmd += 40;
        r.ip().daCmdPos[0] = cmd;
        if (k == 3) r.ip().naSmoothLen[0] = 4;
        const std::int32_t a = tick(), b = tick();
        if (k > 0) {
            EXPECT_EQ(a, 20) << k;
            EXPECT_EQ(b, 20) << k;
        }
    }
    for (int i = 0; i < 12; ++i)
        tick();
    EXPECT_EQ(r.pos().naCmdCount[0], 360) << "every count of the move, none more";
    // At standstill the new length is in force.
    r.ip().daCmdPos[0] = cmd + 40;
    counts.clear();
    for (int i = 0; i < 8; ++i)
        counts.push_back(tick());
    EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 8, 10, 10, 7, 3, 0, 0}));
}

// The interpolator's command positions are sums of doubles: a move to a whole count can end a hair below
// it (9999.9999999 for 10000). The axis still reaches that count, in both directions; the carry must not
// keep the last count back for good.
TEST(ServoModule, ACommandAHairBelowAWholeCountGivesThatCount) {
    for (double dEnd : {9999.9999999, -9999.9999999}) {
        SCOPED_TRACE(dEnd);
        Rig r;
        r.servo(0);
        r.ps(0, 279) = 1;
        r.build();
        for (int k = 1; k <= 10; ++k) {
            r.ip().daCmdPos[0] = dEnd * k / 10;
            r.cycle(2);
        }
        r.cycle(10);
        EXPECT_EQ(r.pos().naCmdCount[0], dEnd > 0 ? 10000 : -10000);
    }
}

TEST(ServoModule, FeedbackCounterWrapsByOneModulusTowardZero) {
    struct Case {
        int modulus;
        std::int32_t from, to, change;
    };
    const Case cases[] = {
        {16777216, 16777215, 0, 1},
        {16777216, 0, 16777215, -1},
        {16777216, 1000, 1300, 300},
        {10000, 9990, 5, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Rig r;
        r.servo(0);
        r.ps(0, 284) = c.modulus;
        r.ip().naDriveEnable[0] = 0; // command follows
        r.drive(0).nFeedback = c.from;
        r.build();
        r.cycle();
        const std::int32_t before = r.pos().naActualPos[0];
        r.drive(0).nFeedback = c.to;
        r.cycle();
        EXPECT_EQ(r.pos().naActualPos[0] - before, c.change);
    }
}

TEST(ServoModule, AliveCounterRunsTo65537ThenZero) {
    Rig r;
    r.servo(0);
    r.build();
    r.cycle();
    EXPECT_EQ(r.pos().nAlive, 0);
    EXPECT_EQ(r.pos().dVersion, 3.4);
    r.cycle(65537);
    EXPECT_EQ(r.pos().nAlive, 65537);
    r.cycle();
    EXPECT_EQ(r.pos().nAlive, 0);
}

TEST(ServoModule, DriveCommandOfTheFirstLaw) {
    // e is a held following error: the command moves, the (test's) drive does not.
    struct Case {
        const char* name;
        int kind, dacN;
        double kp, e;
        int limit;
        std::int32_t want;
    };
    const Case cases[] = {
        {"e 100, s 1.5, D 32767, Kp 30", 1, 16, 30, 100, 32767, 59}, // 58.98 rounded
        {"negative", 1, 16, 30, -100, 32767, -59},
        {"a small term gives one count", 1, 16, 30, 1, 32767, 1}, // 0.59 + 0.8
        {"below 0.2 gives none", 1, 16, 3, 1, 32767, 0},          // 0.059 + 0.8
        {"fine DAC rounds", 1, 15, 30, 1, 32767, 0},              // N 15 above 13: 0.29 rounds to 0
        {"limited", 1, 16, 30, 100000, 1000, 1000},
        {"SERCOS drive", 0, 1, 30, 100, 32767, 4}, // trunc(100 x 1.5 x 30 x 1 x 0.001)
        // The last count of a move: 1 x 1.5 x 30 x 16 x 0.001 = 0.72, truncated none, and the axis stood
        // short.
        {"SERCOS small term gives one count", 0, 16, 30, 1, 32767, 1},
        {"SERCOS below 0.2 gives none", 0, 16, 3, 1, 32767, 0}, // 0.072 + 0.8
        {"SERCOS negative small term", 0, 16, 30, -1, 32767, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.servo(0);
        r.ps(0, 3) = c.kind;
        r.ps(0, 339) = c.dacN;
        r.ps(0, 328) = c.limit;
        r.ip().daServoParam1[0] = c.kp;
        r.build();
        r.ip().daCmdPos[0] = c.e;
        r.cycle(8);
        ASSERT_EQ(r.pos().naDeviation[0], static_cast<std::int32_t>(c.e));
        EXPECT_EQ(r.drive(0).nCommand, c.want);
    }
}

TEST(ServoModule, CommandDirectionAndStopHandlerOnTheDriveRecord) {
    Rig r;
    r.servo(0);
    r.ps(0, 410) = 1; // command inverted
    r.ps(0, 413) = 1; // enable A written inverted
    r.build();
    r.ip().daCmdPos[0] = 100;
    r.cycle(8);
    EXPECT_EQ(r.drive(0).nCommand, -59);
    EXPECT_EQ(r.drive(0).ucEnableA, 0); // on, inverted
    r.cycle(1, true);
    EXPECT_EQ(r.drive(0).nCommand, 0);
    EXPECT_EQ(r.drive(0).ucEnableA, 1); // off, inverted
    EXPECT_EQ(r.drive(0).ucSercosFlag2, 1);
}

TEST(ServoModule, PitchErrorCompensation) {
    // 1000 counts a mm; points every 10 mm from the first: 0, 5, 10 counts.
    struct Case {
        double cmd;
        std::int32_t want;
        bool referenced;
    };
    const Case cases[] = {
        {5000, 2, true}, {15000, 7, true}, {20000, 10, true}, {-5000, 0, true}, {15000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        Rig r;
        r.servo(0);
        r.ps(0, 279) = 1;
        r.ps(0, 271) = 10;
        r.ps(0, 57) = 10;
        r.ps(0, 58) = 1;
        r.ps(0, 60) = 0.005;
        r.ps(0, 61) = 0.010;
        r.ip().naCountDir[0] = c.referenced ? 1 : 0;
        r.build();
        r.ip().daCmdPos[0] = c.cmd;
        r.cycle(8);
        ASSERT_EQ(r.pos().naCmdCount[0], static_cast<std::int32_t>(c.cmd));
        EXPECT_EQ(r.pos().naCorrectedPos[0] - r.pos().naActualPos[0], c.want);
    }
}

TEST(ServoModule, BacklashIsAddedOnEachReversal) {
    Rig r;
    r.servo(0);
    r.ps(0, 279) = 1;
    r.ps(0, 53) = 1; // no pitch-error compensation
    r.ip().naServoParamInt[0] = 12;
    r.build();
    const struct {
        double cmd;
        std::int32_t backlash;
    } steps[] = {{100, 0}, {50, -12}, {40, -12}, {80, 12}, {80, 12}};
    for (const auto& s : steps) {
        r.ip().daCmdPos[0] = s.cmd;
        r.cycle(8);
        EXPECT_EQ(r.pos().naCorrectedPos[0] - r.pos().naActualPos[0], s.backlash) << s.cmd;
    }
}

TEST(ServoModule, DriveAlarms) {
    struct Case {
        const char* name;
        void (*set)(Rig&);
        int cycles;
        int word, bit, level, seen;
    };
    const Case cases[] = {
        {"drive alarm", [](Rig& r) { r.drive(0).ucDriveAlarm = 1; }, 1, 842, 9, 2, 1},
        {"status B", [](Rig& r) { r.drive(0).ucStatusB = 1; }, 1, 843, 12, 2, 0},
        {"supervision off while word 896 is set",
         [](Rig& r) {
             r.drive(0).ucDriveAlarm = 1;
             r.ip().naDetached[0] = 1;
         },
         1, 842, -1, 0, 0},
        {"marker far from where it is expected",
         [](Rig& r) {
             r.ps(0, 425) = 0; // marker-position supervision on
             r.ps(0, 428) = 1;
             r.drive(0).ucMarkerSeen = 1;
             r.drive(0).nMarkerLatch = 5000; // half a revolution off; allowed at standstill: 1000
         },
         1, 842, 11, 1, 0},
        {"marker where it is expected",
         [](Rig& r) {
             r.ps(0, 425) = 0;
             r.ps(0, 428) = 1;
             r.drive(0).ucMarkerSeen = 1;
             r.drive(0).nMarkerLatch = 900;
         },
         1, 842, -1, 0, 0},
        {"drive-alarm supervision off",
         [](Rig& r) {
             r.drive(0).ucDriveAlarm = 1;
             r.ps(0, 418) = 1;
         },
         1, 842, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.servo(0);
        c.set(r);
        r.build();
        r.cycle(c.cycles);
        EXPECT_EQ(r.pS->ulF[c.word], c.bit < 0 ? 0u : 1u << c.bit);
        EXPECT_EQ(r.pos().naAxisAlarm[0], c.level);
        EXPECT_EQ(r.pos().naRefLost[0], c.seen);
    }
}

TEST(ServoModule, CounterStatusClearsTheCounterAndAlarmsAfterTheAllowedClears) {
    Rig r;
    r.servo(0);
    r.ps(0, 422) = 2; // the second clear is one too many
    r.ps(0, 423) = 1;
    r.build();
    r.drive(0).ucCounterStat = 1;
    r.cycle();
    EXPECT_EQ(r.drive(0).ucCounterClr, 1);
    EXPECT_EQ(r.pS->ulF[842], 0u);
    r.drive(0).ucCounterStat = 0;
    r.cycle();
    EXPECT_EQ(r.drive(0).ucCounterClr, 0);
    r.drive(0).ucCounterStat = 1;
    r.cycle();
    EXPECT_EQ(r.pS->ulF[842], 1u << 10);
    EXPECT_EQ(r.pos().naAxisAlarm[0], 1);
}

TEST(ServoModule, AnAxisNotInUseIsNeitherReadNorWritten) {
    Rig r;
    r.servo(0);
    r.ps(0, 1) = 0;
    r.ps(0, 2) = 1;
    r.pos().naActualPos[0] = 77;
    r.drive(0).nCommand = 55;
    r.build();
    r.ip().daCmdPos[0] = 100;
    r.cycle(8);
    EXPECT_EQ(r.pos().naActualPos[0], 77);
    EXPECT_EQ(r.drive(0).nCommand, 55);
    EXPECT_EQ(r.drive(0).nConfigured, 0);
}

TEST(ServoModule, ResetAcknowledgementAndServoReadyAnswerTheInterpolator) {
    Rig r;
    r.servo(0);
    r.build();
    r.ip().naResetWord[0] = 3;
    r.cycle(4); // enable sequence: request, wait, done, then the answer
    EXPECT_EQ(r.pos().naResetAck[0], 3);
    EXPECT_EQ(r.pos().naServoReady[0], 1);
    r.ip().naResetWord[0] = 0;
    r.cycle(2);
    EXPECT_EQ(r.pos().naResetAck[0], 0);
}

TEST(ServoModule, SimulatedDrivesGetReadyAndFollowTheirCommand) {
    Rig r;
    r.pp(0) = 0; // no board: the module simulates the drives
    r.servo(0);
    r.ps(0, 280) = 1; // absolute encoder: servo ready waits for the drive
    r.build();
    // The simulated machine's contacts stand from the start: e-stop chain and amplifiers' ready (X0.0, X0.1),
    // no reference dog (X0.2-X0.4), the normally closed limit switches of X, Y and Z (X0.8-X0.D).
    for (auto [byte, bits] : {std::pair{0, 0x03}, {1, 0x3F}, {2, 0x00}})
        EXPECT_EQ(r.pHw->ucaIn[byte], bits) << byte;
    r.cycle(10);
    EXPECT_EQ(r.pos().naServoReady[0], 0);
    EXPECT_EQ(r.pos().naDriveReady[0], 0);
    r.cycle(250); // a second after the enable request
    EXPECT_EQ(r.pos().naDriveReady[0], 1);
    r.cycle(3);
    EXPECT_EQ(r.pos().naServoReady[0], 1);
    for (int k = 1; k <= 40; ++k) {
        r.ip().daCmdPos[0] = 250.0 * k;
        r.cycle(2);
    }
    r.cycle(2000);
    EXPECT_EQ(r.pos().naCmdCount[0], 10000);
    EXPECT_NEAR(r.pos().naActualPos[0], 10000, 2);
    EXPECT_LE(std::abs(r.pos().naDeviation[0]), 2);
    const std::int32_t arrived = r.pos().naActualPos[0];
    // Without servo-on the amplifier is not enabled: the motor stays where it is whatever the command.
    r.ip().naServoOn[0] = 0;
    r.ip().daCmdPos[0] = 20000;
    r.cycle(200);
    EXPECT_EQ(r.pos().naActualPos[0], arrived);
}

} // namespace

namespace {

TEST(ServoModule, ReferenceMarkSearchTakesTheMarkerAsZeroPoint) {
    Rig r;
    r.servo(0);
    r.ps(0, 280) = 1; // absolute encoder: the position goes into the backup map
    r.ip().naChannel[0] = 1;
    r.ip().naDriveEnable[0] = 0;
    r.drive(0).nFeedback = 25030;
    r.build();
    r.cycle(2);
    r.drive(0).ucStatusA = 1;
    r.ip().naGridLatch[0] = 1;
    r.cycle(2);
    EXPECT_EQ(r.pos().naRefMarkDone[0], 0); // no marker yet
    r.drive(0).nFeedback = 30040;
    r.drive(0).nMarkerLatch = 30;
    r.drive(0).ucMarkerSeen = 1;
    r.cycle(2);
    EXPECT_EQ(r.pos().naRefMarkDone[0], 1);
    EXPECT_EQ(r.pos().naActualPos[0], 10); // 40 past the revolution, the marker at 30
    EXPECT_EQ(reinterpret_cast<double*>(r.pB.get())[3587 + 1000 * 1 + 0], 10.0);
    r.drive(0).nFeedback = 30050;
    r.cycle(2);
    EXPECT_EQ(r.pos().naActualPos[0], 20); // the search is done: counting goes on
    r.ip().naGridLatch[0] = 0;
    r.cycle(2);
    EXPECT_EQ(r.pos().naRefMarkDone[0], 0);
}

TEST(ServoModule, SecondLawAccumulatesCountsAndSetsItsRateWord) {
    Rig r;
    r.servo(0);
    r.ps(0, 21) = 3;     // unit kind 2: the second law
    r.ps(0, 279) = 1;    // no feedback evaluated
    r.ps(0, 328) = 1000; // rate divider trunc(524272000000 / (1000 x 65536) - 1) = 7998, limited to 4096
    r.ip().daServoParam1[0] = 100;
    r.build();
    r.ip().daCmdPos[0] = 10;
    r.cycle(3); // increments 2, 5, 3 after the first filter stage
    EXPECT_EQ(r.drive(0).nCommand, 10);
    EXPECT_EQ(r.drive(0).sSercosCtrl, 4096);
    EXPECT_EQ(r.drive(0).ucSercosFlag1, 1);
    EXPECT_EQ(r.drive(0).ucSercosFlag2, 0);
    // n = 3: trunc(3 x 1000 / 4 / (16000000 / (4097 x 65536)) x 100 x 0.01) + 1
    EXPECT_EQ(r.drive(0).sCommand2, 12586);
    r.ip().naDriveEnable[0] = 0;
    r.cycle(2);
    EXPECT_EQ(r.drive(0).nCommand, 0);
    EXPECT_EQ(r.drive(0).ucSercosFlag2, 1);
    EXPECT_EQ(r.drive(0).sCommand2, 1); // standstill rate PS 260 = 0
}

} // namespace

namespace {

TEST(ServoModule, SpindleRunsOnItsSpeedWordUntilItsPositionRequest) {
    Rig r;
    r.ps(0, 1) = 2; // spindle
    r.ps(0, 2) = 1;
    r.ps(0, 3) = 1;
    r.ps(0, 86) = 1;     // feedback evaluated
    r.ps(0, 93) = 10000; // counter modulus
    r.ps(0, 196) = 32767;
    r.ps(0, 207) = 16;
    r.ip().naDriveEnable[0] = 1;
    r.ip().naServoOn[0] = 1;
    r.ip().daServoParam1[0] = 30;
    r.ip().naSpeedCmd[0] = 10; // counts a tick
    r.build();
    r.cycle(4);
    EXPECT_EQ(r.drive(0).nCommand, 196); // trunc(10 x 1.5 x 32767 x 4e-7 x 1000)
    EXPECT_EQ(r.pos().naDeviation[0], 0);
    r.ip().naAxisStateWord[0] = 1; // position request: the first law on the command position
    r.ip().daCmdPos[0] = 100;
    r.cycle(8);
    EXPECT_EQ(r.pos().naDeviation[0], 100);
    EXPECT_EQ(r.drive(0).nCommand, 59);
}

} // namespace

namespace {

TEST(ServoModule, ASimulatedDriveIsHomedAtOnceAndAnswersWhileTheRequestStands) {
    Rig r;
    r.pp(0) = 0;
    r.servo(0);
    r.build();
    r.ip().daCmdPos[0] = 100;
    r.cycle(4);
    r.ip().naDriveRefWord[0] = 1;
    r.ip().daCmdPos[0] = 300; // ignored while homing: the command follows the actual position
    r.cycle(2);
    EXPECT_EQ(r.pos().naDriveRefDone[0], 1);
    EXPECT_EQ(r.pos().naCmdCount[0], r.pos().naActualPos[0]);
    r.ip().naDriveRefWord[0] = 0;
    r.cycle(2);
    EXPECT_EQ(r.pos().naDriveRefDone[0], 0);
}

} // namespace
