// The simulated motion boards: the axis dynamics, the description lines, the windows that two processes
// share, and the board interrupt as the tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "qv/rt/hardware.h"
#include "qv/rt/instance.h"
#include "qv/sim/sim_bus.h"

using qv::sim::AxisDynamics;
using qv::sim::SimAxis;
using qv::sim::SimBus;
using qv::sim::WindowBoard;
namespace fs = std::filesystem;

namespace {

class MotionBoardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/qvsim_boards_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        fs::remove_all(dir_);
        qv::sim::removeRunFolder();
    }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
};

const char kAllBoards[] = "# the three boards at once\n"
                          "tick_us 2000\n"
                          "analog_board dac F0000000 timer F0100000 ram F0200000 io F0300000 irq 10 files "
                          "sim/analog\n"
                          "axis 1 lag_ms 5 max_speed 50000 accel 1e7 counts_rev 2000 limits -100 100 "
                          "limit_inputs 3 4\n"
                          "fault lost_drive 2\n"
                          "lite_board variant 2 dac F1000000 timer F1100000 ram F1200000 io F1300000\n"
                          "fault late_ticks 3\n"
                          "portio_board base 200 irq 5 servo 240 2C0 io 220\n"
                          "axis 5 counts_rev 4096\n"
                          "fault encoder_error 7\n";

} // namespace

TEST(SimAxisTest, FollowsWithLagAndLimits) {
    struct Case {
        AxisDynamics d;
        std::int16_t dac;
        int steps;
        double speed; // after the steps of 1 ms
    };
    AxisDynamics fast;
    fast.lagMs = 0;
    fast.maxAccel = 1e12;
    fast.maxSpeed = 1000;
    AxisDynamics accel = fast;
    accel.maxAccel = 10000; // 10 counts/s a 1 ms step
    AxisDynamics lag = fast;
    lag.lagMs = 1; // each 1 ms step closes the whole gap
    AxisDynamics lag2 = fast;
    lag2.lagMs = 2; // half the gap a step
    const Case cases[] = {
        {fast, 32767, 1, 1000}, {fast, -16384, 1, -1000 * 16384 / 32767.0},
        {accel, 32767, 5, 50},  {lag, 32767, 1, 1000},
        {lag2, 32767, 2, 750},
    };
    for (const Case& c : cases) {
        SimAxis a(c.d);
        for (int i = 0; i < c.steps; ++i)
            a.step(0.001, c.dac, true);
        EXPECT_NEAR(a.speed(), c.speed, 1e-6) << c.d.lagMs << " " << c.d.maxAccel;
    }
    // Disabled, lost: the axis comes to rest; the encoder error freezes the counter, not the axis.
    SimAxis a(fast);
    a.step(0.001, 32767, true);
    a.step(0.001, 32767, false);
    EXPECT_EQ(a.speed(), 0.0);
    a.step(0.001, 32767, true);
    a.lost = true;
    a.step(0.001, 32767, true);
    EXPECT_EQ(a.speed(), 0.0);
    a.lost = false;
    a.encoderError = true;
    const std::uint32_t frozen = a.counter();
    a.step(0.01, 32767, true);
    EXPECT_EQ(a.counter(), frozen);
    EXPECT_GT(a.position(), frozen + 5.0);
}

TEST(SimAxisTest, MarkerOnceARevolutionAndTheCounterWraps) {
    AxisDynamics d;
    d.lagMs = 0;
    d.maxAccel = 1e12;
    d.maxSpeed = 1e6;
    d.countsPerRev = 1000;
    SimAxis a(d);
    int markers = 0;
    for (int i = 0; i < 100; ++i) { // 100 x 100 counts: ten revolutions
        a.step(0.0001, 32767, true);
        markers += a.markerPassed();
    }
    EXPECT_EQ(markers, 10);
    SimAxis back(d);
    back.step(0.0001, -32767, true);
    EXPECT_EQ(back.counter(), 0x1000000u - 100) << "24-bit counter";
}

TEST_F(MotionBoardsTest, DescriptionBuildsTheBoards) {
    std::string error;
    auto bus = qv::sim::loadSimBus(write("hw.txt", kAllBoards), &error);
    ASSERT_NE(bus, nullptr) << error;
    WindowBoard* analog = bus->windowBoard(0);
    WindowBoard* lite = bus->windowBoard(1);
    ASSERT_NE(analog, nullptr);
    ASSERT_NE(lite, nullptr);
    EXPECT_EQ(analog->kind(), WindowBoard::Kind::Analog);
    EXPECT_EQ(lite->kind(), WindowBoard::Kind::Lite);
    // The windows' files belong to this instance's machine and lie in its run-time folder, not beside the
    // description (the installation root); the folder goes with removeRunFolder().
    const std::string files = qv::sim::runFolder() + "sim/analog." + qv::rt::instanceName();
    EXPECT_EQ(analog->file(WindowBoard::kIo), files + ".io");
    EXPECT_TRUE(fs::exists(files + ".dac"));
    EXPECT_FALSE(fs::exists(dir_ + "/sim"));
    EXPECT_EQ(lite->file(WindowBoard::kIo), "");
    EXPECT_EQ(analog->axis[1].dynamics().countsPerRev, 2000);
    EXPECT_EQ(analog->axis[1].dynamics().posLimitInput, 4);
    EXPECT_TRUE(analog->axis[2].lost);
    EXPECT_EQ(lite->faults.lateTicks, 3);
    qv::sim::PortIoBoards* p = bus->portIoBoards();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->servoBoards(), 2);
    EXPECT_EQ(p->axis(1, 1).dynamics().countsPerRev, 4096);
    EXPECT_TRUE(p->axis(1, 3).encoderError);
    EXPECT_EQ(bus->readPort8(0x240 + 30), 0xA3);
    EXPECT_EQ(bus->readPort8(0x340 + 30), 0xFF) << "no third servo board";
    EXPECT_EQ((bus->readPort8(0x221) << 4) | (bus->readPort8(0x220) & 15), 0xA2);
    // The hand-wheel window: the board memory address, 0x50000 bytes.
    EXPECT_NE(bus->mapPhysical(0xF0300000, 0x50000), nullptr);
    EXPECT_NE(bus->mapPhysical(0xF1300000, 0x50000), nullptr);
    EXPECT_EQ(bus->mapPhysical(0xF0300000, 0x50001), nullptr);
}

// What the board detection asks of the bus: each kind's first board with its resources in the system
// map's order (card base, second card, battery RAM, board memory; a window board's timer window is its
// card base), or no board.
TEST_F(MotionBoardsTest, BusReportsEachBoardsResources) {
    using qv::rt::MotionBoard;
    std::string error;
    auto bus = qv::sim::loadSimBus(write("hw.txt", kAllBoards), &error);
    ASSERT_NE(bus, nullptr) << error;
    struct Case {
        MotionBoard kind;
        bool found;
        std::uint32_t address[4];
        std::uint8_t irq;
    };
    const Case cases[] = {
        {MotionBoard::Analog, true, {0xF0100000u, 0xF0000000u, 0xF0200000u, 0xF0300000u}, 10},
        {MotionBoard::Lite, true, {0xF1100000u, 0xF1000000u, 0xF1200000u, 0xF1300000u}, 0},
        {MotionBoard::PortIo, true, {0x200u, 0, 0, 0}, 5},
        {MotionBoard::SercosPci, false, {}, 0},
    };
    qv::rt::EmptyHardware empty;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        qv::rt::MotionBoardResources r;
        ASSERT_EQ(bus->findMotionBoard(c.kind, &r), c.found);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(r.address[i], c.address[i]) << i;
        EXPECT_EQ(r.irq, c.irq);
        EXPECT_FALSE(empty.findMotionBoard(c.kind, &r));
    }
    // A board above the map's 32-bit addresses is not handed on.
    auto high = qv::sim::loadSimBus(
        write("high.txt", "lite_board variant 1 dac 100000000 timer F1100000 ram F1200000 io F1300000\n"),
        &error);
    ASSERT_NE(high, nullptr) << error;
    EXPECT_FALSE(high->findMotionBoard(MotionBoard::Lite, nullptr));
}

// The default installation's description loads, with the three boards where the drivers look for them.
TEST_F(MotionBoardsTest, DefaultInstallationDescribesEveryBoard) {
    fs::copy_file(QV_DATA_SIM_HARDWARE, dir_ + "/SimHardware.txt");
    std::string error;
    auto bus = qv::sim::loadSimBus(dir_ + "/SimHardware.txt", &error);
    ASSERT_NE(bus, nullptr) << error;
    ASSERT_NE(bus->windowBoard(1), nullptr);
    EXPECT_EQ(bus->windowBoard(0)->kind(), WindowBoard::Kind::Analog);
    EXPECT_EQ(bus->windowBoard(1)->kind(), WindowBoard::Kind::Lite);
    EXPECT_EQ(bus->readPort8(0x240 + 30), 0xA3);
    EXPECT_TRUE(bus->attachInterrupt(
        10, [] {}, 127));
    EXPECT_TRUE(bus->attachInterrupt(
        5, [] {}, 127));

    // On PCI bus 0 each window board is a function 0 of the bridge the shell looks for, its windows in base
    // address registers 2-5 (timer, DAC, RAM, I/O) and its interrupt line; past them the slots are empty.
    struct Pci {
        int slot;
        std::uint32_t bar[4];
        std::uint8_t irq;
    };
    const Pci boards[] = {{0, {0xFEB00000, 0xFEA00000, 0xFEC00000, 0xFED00000}, 10},
                          {1, {0xFE100000, 0xFE000000, 0xFE200000, 0xFE300000}, SimBus::kPciNoIrq}};
    for (const Pci& b : boards) {
        std::uint8_t c[SimBus::kPciConfigBytes] = {};
        ASSERT_EQ(bus->readPciConfig(0, b.slot, c, 0, sizeof c), sizeof c);
        std::uint16_t vendor, device;
        std::memcpy(&vendor, c + SimBus::kPciVendorAt, 2);
        std::memcpy(&device, c + SimBus::kPciDeviceAt, 2);
        EXPECT_EQ(vendor, SimBus::kPciVendorPlx);
        EXPECT_EQ(device, SimBus::kPciDevice9050);
        for (int r = 0; r < 4; ++r) {
            std::uint32_t bar;
            std::memcpy(&bar, c + SimBus::kPciBar2At + 4 * r, 4);
            EXPECT_EQ(bar, b.bar[r]) << "slot " << b.slot << " register " << r + 2;
        }
        EXPECT_EQ(c[SimBus::kPciIrqLineAt], b.irq);
        std::uint8_t tail[8] = {};
        EXPECT_EQ(bus->readPciConfig(0, b.slot, tail, 60, sizeof tail), 4u) << "cut at the end of the space";
        EXPECT_EQ(bus->readPciConfig(0, b.slot | (1 << 5), tail, 0, sizeof tail), 0u) << "function 1";
    }
    std::uint8_t c[4];
    EXPECT_EQ(bus->readPciConfig(0, 2, c, 0, sizeof c), 0u);
    EXPECT_EQ(bus->readPciConfig(1, 0, c, 0, sizeof c), 0u);
}

TEST_F(MotionBoardsTest, BadLinesNameTheLine) {
    const char* board = "analog_board dac F0000000 timer F0100000 ram F0200000 io F0300000\n";
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"axis 0 lag_ms 1\n", ":1: axis before any board"},
        {std::string(board) + "axis 4\n", ":2: no drive \"4\""},
        {std::string(board) + "axis 0 speed 5\n", ":2: unknown axis setting \"speed\""},
        {std::string(board) + "axis 0 limits 5 -5\n", ":2: bad axis setting"},
        {std::string(board) + "axis 0 max_speed 0\n", ":2: bad axis setting"},
        {std::string(board) + "fault melted\n", ":2: bad fault"},
        {std::string(board) + "fault lost_drive 9\n", ":2: bad fault"},
        {"analog_board dac F0000000 timer F0100000 ram F0200000\n", ":1: bad or missing io address"},
        {"analog_board dac F0000000 timer F0010000 ram F0200000 io F0300000\n", ":1: board windows overlap"},
        {std::string(board) + "battery_ram F0200100 4096 b\n", ":2: battery RAM overlaps"},
        {std::string(board) + board, ":2: board window overlaps"},
        {"lite_board variant 3 dac F0000000 timer F0100000 ram F0200000 io F0300000\n",
         ":1: Lite board variant"},
        {"portio_board servo 240\n", ":1: bad or missing base port"},
        {"portio_board base 200\nportio_board base 300\n", ":2: port-I/O boards described twice"},
        {"portio_board base 200 servo 240 GG\n", ":1: bad port \"GG\""},
        {"tick_us 0\n", ":1: bad tick period"},
        {"analog_input pci1711 base C000\nsensor 0 axis 2 surface 0 counts_per_volt 1\n",
         ":2: sensor without an analog board"},
        {std::string(board) + "sensor 0 axis 2 surface 0 counts_per_volt 1\n",
         ":2: sensor before any analog_input"},
        {std::string(board) + "analog_input pci9999 base C000\n", ":2: analog_input needs pci1711"},
        {std::string(board) + "analog_input port\n", ":2: analog_input needs base PORT"},
        {std::string(board) + "analog_input port base 300\nsensor 16 axis 2 surface 0 counts_per_volt 1\n",
         ":3: sensor needs a channel"},
        {std::string(board) + "analog_input port base 300\nsensor 0 axis 2 surface 0\n",
         ":3: sensor needs axis"},
        {std::string(board) +
             "analog_input port base 300\nsensor 0 axis 2 along 0 surface 0 counts_per_volt 1\n",
         ":3: sensor needs axis"},
        {std::string(board) + "analog_input port base 300\nsensor 0 axis 4 surface 0 counts_per_volt 1\n",
         ":3: sensor: no such drive"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(qv::sim::loadSimBus(write("bad.txt", c.text), &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// A distance sensor on an analog input card reads the gap from its drive's position down to a sloping
// surface, as the board's counters show the drives (here written into the I/O window as the board's step
// writes them), clamped to the card's range.
TEST_F(MotionBoardsTest, SensorReadsTheGapFromItsDriveToTheSurface) {
    std::string error;
    auto bus = qv::sim::loadSimBus(
        write("hw.txt", "analog_board dac F0000000 timer F0100000 ram F0200000 io F0300000\n"
                        "analog_input pci1711 base C000\n"
                        "sensor 1 axis 2 along 0 slope 0.1 surface -5000 counts_per_volt 1000\n"),
        &error);
    ASSERT_NE(bus, nullptr) << error;
    std::uint8_t* io = bus->windowBoard(0)->window(WindowBoard::kIo);
    auto counter = [&](int k, std::int32_t v) {
        for (int b = 0; b < 3; ++b)
            io[4 * k + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * b));
    };
    bus->writePort8(0xC004, 1);
    bus->writePort8(0xC005, 1); // channel 1 alone
    auto volts = [&] {
        bus->writePort8(0xC000, 0);
        while (bus->readPort8(0xC007) & 1) {
        }
        return (bus->readPort16(0xC000) & 0x0FFF) * 20.0 / 4095 - 10.0;
    };
    struct Case {
        std::int32_t z, x;
        double volts;
    } cases[] = {{-3000, 0, 2.0}, {-3000, 10000, 1.0}, {-6000, -10000, 0.0}, {100000, 0, 10.0}};
    for (const Case& c : cases) {
        counter(2, c.z);
        counter(0, c.x);
        EXPECT_NEAR(volts(), c.volts, 0.006) << c.z << " " << c.x;
    }
}

// Two processes load the same description: the board one of them steps shows in the windows of the other
// (the interpolator reads the hand wheels there).
TEST_F(MotionBoardsTest, FileWindowsAreSharedBetweenProcesses) {
    const std::string desc = write("hw.txt", kAllBoards);
    auto servo = qv::sim::loadSimBus(desc);
    auto ipo = qv::sim::loadSimBus(desc);
    ASSERT_NE(servo, nullptr);
    ASSERT_NE(ipo, nullptr);
    auto* seen = static_cast<volatile std::uint8_t*>(ipo->mapPhysical(0xF0300000, 0x50000));
    ASSERT_NE(seen, nullptr);
    servo->windowBoard(0)->window(WindowBoard::kIo)[16] = 0x5C;
    EXPECT_EQ(seen[16], 0x5C);
    servo->windowBoard(0)->window(WindowBoard::kTimer)[0x40000] = 1; // timer running
    servo->windowBoard(0)->inputs = 0x0100;
    servo->tick(10);
    EXPECT_EQ(seen[27], 0xFE) << "input byte 1, active low";
    ipo->unmapPhysical(const_cast<std::uint8_t*>(seen), 0x50000);
}

// The board's standing contacts (closed = 1, shown active low): a normally closed limit switch (standing
// closed) opens beyond its limit, a normally open one (standing open) closes.
TEST_F(MotionBoardsTest, LimitSwitchesChangeTheirStandingContact) {
    std::string error;
    auto bus = qv::sim::loadSimBus(
        write("hw.txt",
              "analog_board dac F0000000 timer F0100000 ram F0200000 io F0300000 irq 10 contacts 101\n"
              "axis 0 lag_ms 0 max_speed 50000 accel 1e9 limits -100 100 limit_inputs 1 8\n"),
        &error);
    ASSERT_NE(bus, nullptr) << error;
    WindowBoard& analog = *bus->windowBoard(0);
    analog.window(WindowBoard::kTimer)[0x40000] = 1;
    const std::uint8_t* io = analog.window(WindowBoard::kIo);
    bus->tick(10);
    EXPECT_EQ(io[26], 0xFE) << "bit 0 closed, bit 1 (normally open) open";
    EXPECT_EQ(io[27], 0xFE) << "bit 8 (normally closed) closed";
    for (int i = 0; i < 100 && !analog.axis[0].posLimit(); ++i)
        analog.axis[0].step(0.001, 32767, true);
    ASSERT_TRUE(analog.axis[0].posLimit());
    bus->tick(10);
    EXPECT_EQ(io[27], 0xFF) << "beyond + the normally closed switch opens";
    for (int i = 0; i < 1000 && !analog.axis[0].negLimit(); ++i)
        analog.axis[0].step(0.001, -32767, true);
    ASSERT_TRUE(analog.axis[0].negLimit());
    bus->tick(10);
    EXPECT_EQ(io[26], 0xFC) << "beyond - the normally open switch closes";
    EXPECT_EQ(io[27], 0xFE);
}

// The reference dog is a normally open contact that closes over its stretch of travel only.
TEST_F(MotionBoardsTest, TheReferenceDogClosesOverItsStretchOfTravel) {
    std::string error;
    auto bus = qv::sim::loadSimBus(
        write("hw.txt",
              "analog_board dac F0000000 timer F0100000 ram F0200000 io F0300000 irq 10 contacts 1\n"
              "axis 0 lag_ms 0 max_speed 50000 accel 1e9 dog 40 60 2\n"),
        &error);
    ASSERT_NE(bus, nullptr) << error;
    WindowBoard& analog = *bus->windowBoard(0);
    analog.window(WindowBoard::kTimer)[0x40000] = 1;
    const std::uint8_t* io = analog.window(WindowBoard::kIo);
    std::vector<int> vSeen; // the dog's contact at each millisecond of travel
    for (int i = 0; i < 100 && analog.axis[0].position() < 100; ++i) {
        bus->tick(10);
        const bool bClosed = (io[26] & 0x04) == 0;
        const double p = analog.axis[0].position();
        EXPECT_EQ(bClosed, p >= 40 && p <= 60) << p;
        vSeen.push_back(bClosed);
        analog.axis[0].step(0.001, 3277, true);
    }
    EXPECT_NE(std::count(vSeen.begin(), vSeen.end(), 1), 0);
    EXPECT_FALSE(qv::sim::loadSimBus(write("bad.txt", "analog_board dac F0000000 timer F0100000 ram F0200000 "
                                                      "io F0300000\naxis 0 dog 60 40 2\n"),
                                     &error));
}

// Status A is the amplifier's ready and status B its alarm output, on the window and the port-I/O boards
// alike: the alarm reset (enable B) of a sound drive raises no alarm, a lost drive drops ready and shows
// the alarm whatever the reset does.
TEST_F(MotionBoardsTest, StatusBIsTheAmplifiersAlarmNotTheResetsEcho) {
    std::string error;
    auto bus = qv::sim::loadSimBus(write("hw.txt", kAllBoards), &error);
    ASSERT_NE(bus, nullptr) << error;
    WindowBoard& analog = *bus->windowBoard(0);
    analog.window(WindowBoard::kTimer)[0x40000] = 1;
    std::uint8_t* io = analog.window(WindowBoard::kIo);
    // Channel 0 sound, channel 2 lost (the description's fault); enables A and B of both.
    io[25] = 0x33;
    bus->tick(10);
    EXPECT_EQ(io[24] & 0x03, 0x01) << "channel 0: ready, no alarm";
    EXPECT_EQ(io[24] & 0x30, 0x20) << "channel 2: not ready, alarm";
    // Port-I/O: servo board 1's channel 3 (register group 3) lost; channel 0 sits in group 1.
    bus->portIoBoards()->axis(1, 3).lost = true;
    bus->writePort8(0x240 + 27, 0xFF);
    bus->writePort8(0x2C0 + 27, 0xFF);
    EXPECT_EQ((bus->readPort8(0x240 + 27) >> 2) & 3, 1) << "sound drive under reset";
    EXPECT_EQ((bus->readPort8(0x2C0 + 27) >> 6) & 3, 2) << "lost drive";
}

TEST_F(MotionBoardsTest, BoardInterruptIsTheTick) {
    std::string error;
    auto bus = qv::sim::loadSimBus(write("hw.txt", kAllBoards), &error);
    ASSERT_NE(bus, nullptr) << error;
    EXPECT_FALSE(bus->attachInterrupt(
        12, [] {}, 127))
        << "no board on IRQ 12";
    // IRQ 11 is the port-I/O boards' probe interrupt, raised by their tick (none is paced by itself).
    EXPECT_TRUE(bus->attachInterrupt(
        qv::sim::SimBus::kProbeIrq, [] {}, 127));
    bus->releaseInterrupt(qv::sim::SimBus::kProbeIrq);
    // The analog board moves only while its timer runs.
    WindowBoard& analog = *bus->windowBoard(0);
    std::uint8_t* dac = analog.window(WindowBoard::kDac);
    std::uint8_t* io = analog.window(WindowBoard::kIo);
    dac[0] = 0xFF;
    dac[1] = 0x7F;
    io[25] = 1;
    bus->tick(10);
    EXPECT_EQ(analog.axis[0].position(), 0.0);
    analog.window(WindowBoard::kTimer)[0x40000] = 1;
    bus->tick(10);
    EXPECT_GT(analog.axis[0].position(), 0.0);

    std::atomic<int> ticks{0};
    ASSERT_TRUE(bus->attachInterrupt(
        10, [&ticks] { ++ticks; }, 127));
    EXPECT_FALSE(bus->attachInterrupt(
        10, [] {}, 127))
        << "attached once";
    for (int i = 0; i < 5000 && ticks < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(ticks.load(), 3);
    bus->releaseInterrupt(10);
    const int after = ticks;
    bus->tick(10);
    EXPECT_EQ(ticks.load(), after) << "released: the tick reaches no routine";

    // The Lite board runs from the software tick; its late ticks are skipped.
    WindowBoard& lite = *bus->windowBoard(1);
    const std::uint8_t before = lite.window(WindowBoard::kIo)[26];
    for (int i = 0; i < 3; ++i)
        bus->timerTick();
    EXPECT_EQ(lite.window(WindowBoard::kIo)[26], before);
    bus->timerTick();
    EXPECT_EQ(lite.window(WindowBoard::kIo)[26], static_cast<std::uint8_t>(before + 1));
}

// A late interrupt comes once: the periods that passed while the host held it off are missed, not raised
// back to back, so the boards never advance further than the control's cycles behind the routine follow.
TEST_F(MotionBoardsTest, ALateInterruptIsNotMadeUpInABurst) {
    using Clock = std::chrono::steady_clock;
    std::string error;
    auto bus = qv::sim::loadSimBus(write("hw.txt", kAllBoards), &error);
    ASSERT_NE(bus, nullptr) << error;
    constexpr auto kPeriod = std::chrono::milliseconds(1);
    constexpr int kLatePeriods = 30; // the first routine holds the interrupt this long
    bus->setTickPeriodUs(static_cast<int>(std::chrono::microseconds(kPeriod).count()));
    std::atomic<int> calls{0};
    std::atomic<Clock::rep> firstEnded{0};
    ASSERT_TRUE(bus->attachInterrupt(
        10,
        [&] {
            if (calls.fetch_add(1) != 0) return;
            std::this_thread::sleep_for(kLatePeriods * kPeriod);
            firstEnded = Clock::now().time_since_epoch().count();
        },
        127));
    for (int i = 0; i < 5000 && firstEnded == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(10 * kPeriod);
    const int seen = calls.load();
    const auto since = Clock::now() - Clock::time_point(Clock::duration(firstEnded.load()));
    bus->releaseInterrupt(10);
    ASSERT_NE(firstEnded.load(), 0) << "the interrupt never came";
    // After the late one, the period grid holds at most one expiry per period gone by, and one more.
    EXPECT_LE(seen, 1 + since / kPeriod + 1) << "ticks made up in a burst";
}

// The hand-wheel counters in the form the interpolator reads them: 24 bits, four counts a pulse, low byte
// first; on the analog board behind the axis counters of the I/O window (always current), on the port-I/O
// system board at base + 12 + 4 x wheel, as latched by a write to base + 24.
TEST_F(MotionBoardsTest, HandWheelCountersShowFourCountsAPulse) {
    const struct {
        std::int32_t pulses;
        std::uint8_t raw[3];
    } cases[] = {
        {0, {0x00, 0x00, 0x00}},        {4, {0x10, 0x00, 0x00}},
        {-1, {0xFC, 0xFF, 0xFF}},       {0x1FFFFF, {0xFC, 0xFF, 0x7F}},
        {0x200000, {0x00, 0x00, 0x80}}, {0x400001, {0x04, 0x00, 0x00}}, // wraps with the counter's width
    };
    std::string error;
    auto bus = qv::sim::loadSimBus(write("hw.txt", kAllBoards), &error);
    ASSERT_NE(bus, nullptr) << error;
    WindowBoard& analog = *bus->windowBoard(0);
    analog.window(WindowBoard::kTimer)[0x40000] = 1; // the board ticks
    const std::uint8_t* io = analog.window(WindowBoard::kIo);
    qv::sim::PortIoBoards& ports = *bus->portIoBoards();
    constexpr std::uint16_t kBase = 0x200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pulses);
        analog.handWheel = c.pulses;
        bus->tick(10);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(io[16 + i], c.raw[i]) << i;
        // Wheel 2 of the port-I/O boards: unchanged until the latch.
        ports.handWheel[1] = c.pulses;
        ports.handWheel[2] = c.pulses + 1;
        bus->writePort8(kBase + 24, 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bus->readPort8(static_cast<std::uint16_t>(kBase + 16 + i)), c.raw[i]) << i;
        EXPECT_EQ(bus->readPort8(kBase + 12), 0) << "wheel 1 stands";
        ports.handWheel[1] = c.pulses + 7;
        EXPECT_EQ(bus->readPort8(kBase + 16), c.raw[0]) << "latched";
    }
}

// A running machine's wheel is turned from another process through the board's wheel file (beside its
// window files): the count written there adds to the pulses turned through the board's own API.
TEST_F(MotionBoardsTest, TheWheelFileTurnsTheWheelOfARunningBoard) {
    std::string error;
    auto bus = qv::sim::loadSimBus(write("hw.txt", kAllBoards), &error);
    ASSERT_NE(bus, nullptr) << error;
    WindowBoard& analog = *bus->windowBoard(0);
    const std::string wheel = qv::sim::runFolder() + "sim/analog." + qv::rt::instanceName() + ".wheel";
    EXPECT_EQ(analog.wheelFile(), wheel);
    EXPECT_EQ(bus->windowBoard(1)->wheelFile(), "") << "no window files, no wheel file";
    analog.window(WindowBoard::kTimer)[0x40000] = 1;
    auto outside = qv::sim::BatteryRam::map(wheel, sizeof(std::int32_t), &error);
    ASSERT_TRUE(outside.has_value()) << error;
    const std::uint8_t* io = analog.window(WindowBoard::kIo);
    const auto shown = [&] { return io[16] | io[17] << 8 | io[18] << 16; };
    const struct {
        std::uint8_t raw[4]; // the file's count, low byte first
        std::int32_t api;
        int counter;                                       // 24 bits, four counts a pulse
    } cases[] = {{{0x90, 0x01, 0, 0}, 0, 400 * 4},         // 400 pulses
                 {{0x90, 0x01, 0, 0}, -100, 300 * 4},      // both add
                 {{0xFF, 0xFF, 0xFF, 0xFF}, 0, 0xFFFFFC}}; // -1: the counter turns back
    for (const auto& c : cases) {
        std::memcpy(outside->data(), c.raw, sizeof c.raw);
        analog.handWheel = c.api;
        bus->tick(10);
        EXPECT_EQ(shown(), c.counter) << c.api;
    }
}
