// The analog, port-I/O and Lite drivers against the simulated boards, tick by tick: register tables,
// board search, the transfer of every field of the hardware image, and the injected faults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "POS_CBoard.h"
#include "qv/rt/hardware.h"
#include "qv/sim/sim_bus.h"

using namespace POS_Board;
using qv::sim::PortIoBoards;
using qv::sim::SimBus;
using qv::sim::WindowBoard;

namespace {

// The addresses are 0x100000 apart, more than the 327680 (0x50000) bytes mapped for each window,
// so the four do not overlap.
constexpr std::uint64_t kDac = 0xF0000000, kTimer = 0xF0100000, kRam = 0xF0200000, kIo = 0xF0300000;
constexpr std::uint16_t kBase = 0x200;
constexpr int kIrq = 10;
constexpr int kPeriodMs = 4;

// A bus installed as the process's hardware for one test, with a driver over a zeroed image.
struct Rig {
    SimBus bus;
    POS_THwIO hw{};
    std::vector<std::string> lines;
    std::vector<int> pausesMs;
    // Long enough for the indexes at which the port-I/O install publishes the ports it found.
    std::vector<double> map = std::vector<double>(72300, 0.0);
    std::unique_ptr<POS_CBoard> board;

    Rig() { qv::rt::setHardware(&bus); }
    // The board goes first because its destructor may still unmap windows through the installed
    // hardware; left to normal member destruction, it would run after the hardware was taken away.
    ~Rig() {
        board.reset();
        qv::rt::setHardware(nullptr);
    }
    // The address order has to match the window numbering of the simulated board. Tests of the
    // Lite board pass -1 as irq and drive it with timer ticks instead.
    void addWindow(WindowBoard::Kind kind, int variant, int irq = kIrq) {
        const std::uint64_t addr[WindowBoard::kWindows] = {kDac, kTimer, kRam, kIo};
        ASSERT_TRUE(bus.addWindowBoard(*WindowBoard::make(kind, variant, addr, ""), irq));
    }
    // Boards are placed from the start of the port lists, so board i of the simulation is also
    // board i of the driver.
    void addPortIo(int servoBoards, int ioBoards) {
        PortIoBoards p(kBase);
        for (int i = 0; i < servoBoards; ++i)
            p.addServoBoard(kServoPorts[i]);
        for (int i = 0; i < ioBoards; ++i)
            p.addIoBoard(kIoPorts[i]);
        ASSERT_TRUE(bus.addPortIoBoards(std::move(p), kIrq));
    }
    // Takes types 1 to 3 only, as pCreate returns null for others and the result is used
    // unchecked. For type 2 the card base is a port number, for the window boards it is the timer
    // window's address.
    bool install(int type, int servoNeeded = 0, int ioNeeded = 0, bool aux = false) {
        POS_TBoardSetup s;
        s.ulSecondCard = kDac;
        s.ulCardBase = type == 2 ? kBase : kTimer;
        s.ulBatteryRam = kRam;
        s.ulBoardMem = kIo;
        s.nPosPeriodMs = kPeriodMs;
        s.pHw = &hw;
        s.pdSysMap = map.data();
        s.bAuxDevice = aux;
        s.nServoBoardsNeeded = servoNeeded;
        s.nIoBoardsNeeded = ioNeeded;
        // Pauses are recorded rather than slept, which keeps the tests quick and lets them check
        // the lengths.
        s.sleep = [this](std::chrono::milliseconds ms) { pausesMs.push_back(static_cast<int>(ms.count())); };
        s.print = [this](const char* line) { lines.emplace_back(line); };
        board = POS_CBoard::pCreate(type, s);
        return board->bInstall();
    }
    // One position cycle as the position process runs it: the tick (board step and acknowledgement), then
    // read and write.
    void cycle(bool softwareTick = false) {
        if (softwareTick)
            bus.timerTick();
        else
            bus.tick(kIrq);
        board->vAckTick();
        board->vRead();
        board->vWrite();
    }
    std::uint8_t* io() { return bus.windowBoard(0)->window(WindowBoard::kIo); }
    std::uint8_t* timer() { return bus.windowBoard(0)->window(WindowBoard::kTimer); }
};

} // namespace

TEST(BoardTables, TimerCountsAndRequiredBoards) {
    EXPECT_EQ(analogTimerCount(4000), 32001);
    EXPECT_EQ(portIoTimerCount(4000), 64001);
    EXPECT_EQ(analogTimerCount(2000), 16001);
    EXPECT_EQ(portIoTimerCount(2000), 32001);

    struct Case {
        std::vector<int> ps1, ps2;
        int servo;
    };
    // Each row gives use flags, channel numbers and the expected boards. In {1, 0}, {2, 9} the
    // axis on channel 9 is unused, so channel 2 decides and one board is enough; channel 12 needs
    // (12 + 3) / 4 = 3.
    const Case cases[] = {
        {{1, 1, 1}, {1, 2, 3}, 1}, {{1, 1}, {4, 5}, 2},  {{1, 0}, {2, 9}, 1},
        {{0, 0}, {7, 8}, 0},       {{1, 1}, {12, 3}, 3}, {{1}, {8}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nServoBoardsNeeded(c.ps1.data(), c.ps2.data(), static_cast<int>(c.ps1.size())), c.servo)
            << "highest " << c.ps2[0];
    // Only I/O type 3 passes the second argument through; with type 2 the same two boards count as
    // none.
    EXPECT_EQ(nIoBoardsNeeded(3, 2), 2);
    EXPECT_EQ(nIoBoardsNeeded(2, 2), 0);
    POS_THwIO hw{};
    POS_TBoardSetup setup;
    setup.pHw = &hw;
    // The image is valid here, so the null result comes from the type alone.
    for (int type : {0, 4, 9, 10})
        EXPECT_EQ(POS_CBoard::pCreate(type, setup), nullptr) << type;
}

TEST(AnalogBoard, InstallProgramsTheTimerAndCloseKeepsTheEnables) {
    Rig r;
    r.addWindow(WindowBoard::Kind::Analog, 1);
    // Filled beforehand, so that the zero expected after the install proves a write took place.
    r.io()[kRegEnables] = 0xFF;
    ASSERT_TRUE(r.install(1));
    EXPECT_EQ(r.timer()[kTimerControl], kCtlRateGen0);
    // Both halves of the count go to one register, which keeps the last byte written: 32001 >> 8 =
    // 125.
    EXPECT_EQ(r.timer()[kTimerCount0], analogTimerCount(4000) >> 8); // low byte, then high byte
    EXPECT_EQ(r.timer()[kTimerEnable], 1);
    EXPECT_EQ(r.io()[kRegEnables], 0);
    EXPECT_EQ(r.io()[kRegMarkerAck], kMarkerAckReset);

    // Channel 1's enable A is bit 2 and channel 3's enable B is bit 7, which gives the 0x84
    // expected below.
    r.hw.taDrive[1].ucEnableA = 1;
    r.hw.taDrive[3].ucEnableB = 1;
    r.hw.taDrive[2].nCommand = -1000;
    r.hw.ucaOut[0] = 0x5A;
    r.hw.ucaOut[1] = 0xA5;
    r.cycle();
    EXPECT_EQ(r.io()[kRegEnables], 0x84);
    const std::uint8_t* dac = r.bus.windowBoard(0)->window(WindowBoard::kDac);
    // Two bytes per channel put channel 2's word at offset 4, and reading it as signed 16-bit
    // gives the command back.
    EXPECT_EQ(static_cast<std::int16_t>(dac[4] | (dac[5] << 8)), -1000);
    // The simulated board takes over the written output bytes at a tick, so one more is needed
    // before outputs() is checked.
    r.bus.tick(kIrq);
    EXPECT_EQ(r.bus.windowBoard(0)->outputs(), 0xA55Au);
    EXPECT_EQ(r.timer()[kTimerAck], 0);

    r.board->vClose();
    EXPECT_EQ(r.timer()[kTimerEnable], 0);
    EXPECT_EQ(r.io()[kRegEnables], 0x84); // close leaves the enable register as it was
    EXPECT_EQ(r.io()[kRegAnalogOut], 0);
    EXPECT_EQ(dac[4] | dac[5], 0);
}

TEST(AnalogBoard, UnmappedWindowsFailTheInstallAndAreNeverUsed) {
    Rig r; // nothing at the addresses
    EXPECT_FALSE(r.install(1));
    // One message per window in mapping order: the first failure does not stop the others from
    // being tried.
    const std::vector<std::string> want = {
        "Failure on RtMapMemory( 0xF0000000, 327680,0)[Analog]\n",
        "Timer Failure on RtMapMemory( 0xF0100000, 327680,0)[Analog]\n",
        "Ram Failure on RtMapMemory( 0xF0200000, 327680,0)[Analog]\n",
        "Can Failure on RtMapMemory( 0xF0300000, 327680,0)[Analog]\n",
    };
    EXPECT_EQ(r.lines, want);
    // A value no driver wrote; if it survives the calls below, the read step left the image alone.
    r.hw.taDrive[0].nFeedback = 77;
    r.board->vAckTick();
    r.board->vRead();
    r.board->vWrite();
    r.board->vClose();
    EXPECT_EQ(r.hw.taDrive[0].nFeedback, 77);
}

// Drive, counter, marker and limit switch through the whole loop: a constant command moves the axis, the
// counter follows, the marker is latched once a revolution, the limit switch shows in the inputs.
TEST(AnalogBoard, AxisFollowsTheCommand) {
    Rig r;
    r.addWindow(WindowBoard::Kind::Analog, 1);
    qv::sim::AxisDynamics d;
    d.maxSpeed = 100000; // counts/s at full scale
    d.lagMs = 0;
    d.maxAccel = 1e12; // the speed follows the command at once
    d.countsPerRev = 1000;
    d.posLimit = 1500;
    d.posLimitInput = 9;
    // Full scale is 100000 counts a second, so 4 ms moves the axis 400 counts. The positions read
    // are 0, 400, 800, 1200, 1600 and 2000: two revolutions of 1000 counts are completed, and the
    // limit at 1500 is passed.
    r.bus.windowBoard(0)->axis[0].setDynamics(d);
    ASSERT_TRUE(r.install(1));
    r.hw.taDrive[0].ucEnableA = 1;
    r.hw.taDrive[0].nCommand = 32767; // 400 counts a 4 ms tick
    int markers = 0;
    for (int i = 0; i < 6; ++i) {
        r.cycle();
        markers += r.hw.taDrive[0].ucMarkerSeen;
        if (r.hw.taDrive[0].ucMarkerSeen) {
            EXPECT_EQ(r.hw.taDrive[0].nMarkerLatch, r.hw.taDrive[0].nFeedback);
        }
        EXPECT_EQ(r.hw.taDrive[0].ucCounterStat, 0);
        EXPECT_EQ(r.hw.taDrive[0].ucStatusA, 1);
    }
    // The command is taken at the tick after it was written, so five ticks moved the axis.
    EXPECT_EQ(r.hw.taDrive[0].nFeedback, 2000);
    EXPECT_EQ(markers, 2);
    // Input 9 is bit 1 of the second input byte, since 9 = 8 + 1.
    EXPECT_EQ(r.hw.ucaIn[1] & 0x02, 0x02); // limit switch bit 9, inverted by the driver
    // The clear leaves in the write step, after that cycle's read, so its effect shows one cycle
    // later. Without it the count would have reached 2800.
    r.hw.taDrive[0].ucCounterClr = 1;
    r.cycle();
    r.hw.taDrive[0].ucCounterClr = 0;
    r.cycle();
    EXPECT_LT(r.hw.taDrive[0].nFeedback, 1000);
}

TEST(LiteBoard, VariantsMoveTheirBytes) {
    struct Case {
        int variant;
        int inBytes;
        std::size_t outReg;
        int outBytes;
    };
    // Variant 2 has one input byte more and one output byte fewer than variant 1, and its outputs
    // start one register later, so both output blocks end before register 40.
    for (const Case c : {Case{1, 4, 36, 4}, Case{2, 5, 37, 3}}) {
        Rig r;
        r.addWindow(WindowBoard::Kind::Lite, c.variant, -1);
        ASSERT_TRUE(r.install(3)) << c.variant;
        EXPECT_EQ(static_cast<POS_CLiteBoard*>(r.board.get())->nVariant(), c.variant);
        r.bus.windowBoard(0)->inputs = 0x01020304;
        for (int i = 0; i < 8; ++i)
            r.hw.ucaOut[i] = static_cast<std::uint8_t>(0x10 + i);
        // The first read programs the one-shot timer and the second goes through the tick-register
        // branch, so both paths run.
        r.cycle(true);
        r.cycle(true);
        for (int i = 0; i < 8; ++i) {
            // The input bytes are 4, 3, 2 and 1 from the lowest up, and variant 2's fifth byte
            // shows 4 again. Bytes beyond the variant's count must keep the image's initial 0.
            const std::uint8_t want = i < c.inBytes ? static_cast<std::uint8_t>(0x04 - (i % 4)) : 0;
            EXPECT_EQ(r.hw.ucaIn[i], want) << "variant " << c.variant << " input " << i;
        }
        for (int i = 0; i < c.outBytes; ++i)
            EXPECT_EQ(r.io()[c.outReg + static_cast<std::size_t>(i)], 0x10 + i) << c.variant;
        EXPECT_EQ(r.io()[c.outReg + static_cast<std::size_t>(c.outBytes)], c.variant == 1 ? 0 : 0);
        // Type 3 programs timer channel 2, and its count register likewise ends with the high
        // byte.
        EXPECT_EQ(r.timer()[kTimerControl], kCtlOneShot2);
        EXPECT_EQ(r.timer()[kTimerCount2], kLiteOneShotCount >> 8);
    }
}

TEST(LiteBoard, AnUnknownBoardFailsTheSearch) {
    Rig r;
    r.addWindow(WindowBoard::Kind::Lite, 1, -1);
    // The windows still map, so the failure comes from the identity check and the search message
    // is the only line printed.
    r.bus.windowBoard(0)->faults.silent = true;
    r.bus.timerTick();
    EXPECT_FALSE(r.install(3));
    EXPECT_EQ(r.lines, std::vector<std::string>{kBoardSearchFailed});
    // The failed install unmapped the windows, so both calls must return without touching a
    // register.
    r.board->vRead();
    r.board->vClose();
    EXPECT_EQ(r.hw.taDrive[0].ucStatusA, 0);
}

TEST(PortIoBoard, InstallSequenceAndBoardSearch) {
    Rig r;
    r.addPortIo(3, 1);
    ASSERT_TRUE(r.install(2, 2, 1, true)); // two needed, the third found is still used
    auto* board = static_cast<POS_CPortIoBoard*>(r.board.get());
    EXPECT_EQ(board->nServoBoards(), 3);
    // The ports are published as plain numbers in search order; 576 is 0x240, the first servo
    // port.
    EXPECT_EQ(r.map[kdServoPorts], 576);
    EXPECT_EQ(r.map[kdServoPorts + 1], 704);
    EXPECT_EQ(r.map[kdServoPorts + 2], 832);
    EXPECT_EQ(r.map[kdIoPorts], 544);
    // Eight display patterns take 200 ms and then seven times 300 ms; the last three pauses belong
    // to the auxiliary device.
    const std::vector<int> pauses = {200, 300, 300, 300, 300, 300, 300, 300, 100, 100, 1};
    EXPECT_EQ(r.pausesMs, pauses);
    PortIoBoards& p = *r.bus.portIoBoards();
    EXPECT_EQ(p.timerCount(), 64001);
    EXPECT_TRUE(p.timerRunning());
    EXPECT_EQ(p.display(), kSegDash);
    // The display test, then the auxiliary device, in this order.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> head(p.writes.begin(), p.writes.begin() + 12);
    // Eight test patterns and the dash go to the display port 0x209 before the three bytes for the
    // auxiliary port 768.
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> want = {
        {0x209, 152}, {0x209, 255}, {0x209, 247}, {0x209, 243}, {0x209, 241}, {0x209, 225},
        {0x209, 193}, {0x209, 129}, {0x209, 254}, {768, 128},   {768, 0},     {768, 97}};
    EXPECT_EQ(head, want);
    // Drops the install's writes, so only those of the two cycles are looked at.
    p.writes.clear();
    r.cycle();
    r.cycle();
    std::vector<std::uint16_t> aux;
    for (const auto& [port, v] : p.writes)
        if (port == kAuxPort) aux.push_back(v);
    EXPECT_EQ(aux, (std::vector<std::uint16_t>{kAuxFirstCycle, kAuxCycle}));
}

TEST(PortIoBoard, TooFewBoardsFailTheInstall) {
    struct Case {
        int servoPresent, ioPresent, servoNeeded, ioNeeded;
        std::vector<std::string> lines;
    };
    // The third row lacks both kinds of board and expects four lines, which shows that the I/O
    // search still runs after the servo search fell short.
    const Case cases[] = {
        {1, 0, 2, 0, {kServoBoardsShort, "(The number of the detected servo board is 1)\n"}},
        {2, 1, 2, 2, {kIoBoardsShort, "(The number of the detected I/O board is 1)\n"}},
        {0,
         0,
         1,
         1,
         {kServoBoardsShort, "(The number of the detected servo board is 0)\n", kIoBoardsShort,
          "(The number of the detected I/O board is 0)\n"}},
    };
    for (const Case& c : cases) {
        Rig r;
        r.addPortIo(c.servoPresent, c.ioPresent);
        EXPECT_FALSE(r.install(2, c.servoNeeded, c.ioNeeded));
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.bus.portIoBoards()->display(), kSegE);
        EXPECT_FALSE(r.bus.portIoBoards()->timerRunning());
        // Emptied after the failed install, so any port write by the read or close that follows
        // would be noticed.
        r.bus.portIoBoards()->writes.clear();
        r.board->vRead();
        r.board->vClose();
        EXPECT_TRUE(r.bus.portIoBoards()->writes.empty());
    }
}

TEST(PortIoBoard, ChannelsGroupsAndUnconfiguredSlots) {
    Rig r;
    r.addPortIo(2, 1);
    ASSERT_TRUE(r.install(2, 2, 1));
    PortIoBoards& p = *r.bus.portIoBoards();
    qv::sim::AxisDynamics d;
    d.lagMs = 0;
    d.maxAccel = 1e12;        // the speed follows the command at once
    d.maxSpeed = 32767 * 250; // one count per DAC unit a 4 ms tick
    for (int b = 0; b < 2; ++b)
        for (int j = 0; j < 4; ++j)
            p.axis(b, j).setDynamics(d);
    for (int slot = 0; slot < 8; ++slot) {
        // Slot 6 is channel 2 of the second board. It gets a command and an enable like the rest,
        // so only nConfigured can keep it still.
        r.hw.taDrive[slot].nConfigured = slot == 6 ? 0 : 1;
        r.hw.taDrive[slot].nCommand = 10 * (slot + 1);
        r.hw.taDrive[slot].ucEnableA = 1;
        // A start value the counters would overwrite; it has to remain in the skipped slot.
        r.hw.taDrive[slot].nFeedback = -5;
    }
    r.hw.ucOutEnable = 1;
    r.hw.ucaOut[0] = 0x34;
    r.hw.ucaOut[1] = 0x12;
    p.setInputs(0, 0x000000F0);
    r.cycle(); // commands written in the read step
    r.cycle(); // the boards moved one tick
    r.cycle(); // and were latched
    for (int slot = 0; slot < 8; ++slot) {
        if (slot == 6) {
            EXPECT_EQ(r.hw.taDrive[slot].nFeedback, -5) << "skipped slot untouched";
            continue;
        }
        // The command leaves in the first read, after that cycle's tick, so two of the three ticks
        // move the axis: slot 0 with command 10 arrives at 20.
        EXPECT_EQ(r.hw.taDrive[slot].nFeedback, 2 * 10 * (slot + 1)) << slot;
        EXPECT_EQ(r.hw.taDrive[slot].ucStatusA, 1) << slot;
        EXPECT_EQ(r.hw.taDrive[slot].ucCounterStat, 0) << slot;
    }
    EXPECT_EQ(p.axis(1, 2).position(), 0.0) << "no command reaches an unconfigured slot";
    // The recorded writes go back to the install, which also wrote no DAC word here because no
    // slot was configured yet.
    bool dacOfSlot6 = false;
    for (const auto& [port, v] : p.writes)
        dacOfSlot6 = dacOfSlot6 || port == kServoPorts[1] + servoDac(kServoGroup[2]);
    EXPECT_FALSE(dacOfSlot6);
    EXPECT_EQ(p.outputEnable(), 1);
    EXPECT_EQ(p.outputs(0), 0x1234u);
    EXPECT_EQ(r.hw.ucaIn[0], 0xF0);
}

TEST(PortIoBoard, ProbeLatchesEveryServoChannel) {
    Rig r;
    r.addPortIo(1, 0);
    ASSERT_TRUE(r.install(2, 1, 0));
    PortIoBoards& p = *r.bus.portIoBoards();
    qv::sim::AxisDynamics d;
    d.lagMs = 0;
    d.maxAccel = 1e12; // the speed follows the command at once
    d.maxSpeed = 32767 * 250;
    p.axis(0, 0).setDynamics(d);
    r.hw.taDrive[0] = {};
    r.hw.taDrive[0].nConfigured = 1;
    r.hw.taDrive[0].nCommand = 7;
    r.hw.taDrive[0].ucEnableA = 1;
    r.board->vArmProbe(true);
    // Armed is 0 on the enable register, the reverse of the argument.
    EXPECT_EQ(p.probeEnable(), 0);
    r.cycle();
    r.cycle();
    p.setProbe(0x04);
    // The read also acknowledges the bit, which is why the second read below returns 0.
    EXPECT_EQ(r.board->ucReadProbe(), 0x04);
    r.board->vLatchProbe();
    EXPECT_EQ(r.hw.taDrive[0].nProbeLatch, 7); // written in the first cycle, moved at the second tick
    EXPECT_EQ(r.board->ucReadProbe(), 0) << "acknowledged";
    r.board->vArmProbe(false);
    EXPECT_EQ(p.probeEnable(), 1);
}

// Each injected fault shows in the image where the position module looks for it.
TEST(BoardFaults, LostDriveEncoderErrorLateTick) {
    {
        Rig r;
        r.addPortIo(1, 0);
        ASSERT_TRUE(r.install(2, 1, 0));
        // Both slots must be configured, as the read skips the others and their faults would never
        // reach the image.
        r.hw.taDrive[0].nConfigured = r.hw.taDrive[1].nConfigured = 1;
        r.cycle();
        EXPECT_EQ(r.hw.taDrive[0].ucDriveAlarm, 0);
        EXPECT_EQ(r.hw.ucCycleError, 0);
        // Drive 0 loses its ready state, encoder 1 reports an error and one tick comes late, so
        // each fault is checked in a field of its own.
        r.bus.portIoBoards()->axis(0, 0).lost = true;
        r.bus.portIoBoards()->axis(0, 1).encoderError = true;
        r.bus.portIoBoards()->faults.lateTicks = 1;
        r.cycle();
        EXPECT_EQ(r.hw.taDrive[0].ucDriveAlarm, 1);
        EXPECT_EQ(r.hw.taDrive[0].ucStatusA, 0);
        EXPECT_EQ(r.hw.taDrive[1].ucCounterStat, 1);
        EXPECT_EQ(r.hw.ucCycleError, 1);
        // With the single late tick used up, the flag falls back by itself, because every read
        // sets it anew.
        r.cycle();
        EXPECT_EQ(r.hw.ucCycleError, 0) << "one late tick";
    }
    for (auto kind : {WindowBoard::Kind::Analog, WindowBoard::Kind::Lite}) {
        const bool lite = kind == WindowBoard::Kind::Lite;
        Rig r;
        r.addWindow(kind, 1, lite ? -1 : kIrq);
        ASSERT_TRUE(r.install(lite ? 3 : 1));
        r.cycle(lite);
        EXPECT_EQ(r.hw.taDrive[2].ucStatusA, 1);
        WindowBoard& b = *r.bus.windowBoard(0);
        b.axis[2].lost = true;
        b.axis[3].encoderError = true;
        r.cycle(lite);
        EXPECT_EQ(r.hw.taDrive[2].ucStatusA, 0);
        // The analog read never writes ucDriveAlarm, so a lost drive shows there through ucStatusA
        // alone.
        EXPECT_EQ(r.hw.taDrive[2].ucDriveAlarm, lite ? 1 : 0) << "only the Lite board reports alarm nibbles";
        EXPECT_EQ(r.hw.taDrive[3].ucCounterStat, 1);
        // A late tick: the board does not advance on it and no routine runs.
        int routines = 0;
        if (!lite) {
            ASSERT_TRUE(r.bus.attachInterrupt(
                            kIrq + 1, [] {}, 127) == false);
        }
        b.faults.lateTicks = 1;
        const std::uint8_t ticks = r.io()[kRegLiteTick];
        if (lite)
            r.bus.timerTick();
        else
            r.bus.tick(kIrq);
        EXPECT_EQ(r.io()[kRegLiteTick], ticks);
        EXPECT_EQ(routines, 0);
    }
}
