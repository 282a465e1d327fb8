// The SERCOS card on the simulated bus: its description lines, its windows, its PCI function and the
// resources it reports; and the card itself stepped cycle by cycle.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "qv/sim/sercos_card.h"
#include "qv/sim/sim_bus.h"

using qv::sim::SercosCard;
using qv::sim::SimBus;
namespace fs = std::filesystem;

namespace {

class SercosBus : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/qvsim_sercos_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& text) {
        const std::string path = dir_ + "/SimHardware.txt";
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
};

TEST_F(SercosBus, DescriptionPutsTheCardOnTheBus) {
    std::string error;
    auto bus = qv::sim::loadSimBus(write("sercos_card controller F0100000 timer F0000000 ram D0000 irq 10\n"
                                         "sercos_module address 1 kind 5\n"
                                         "sercos_module address 4 kind 10 servo 1 stepping 1 inputs 2\n"),
                                   &error);
    ASSERT_TRUE(bus) << error;
    SercosCard* card = bus->sercosCard();
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->modules.size(), 2u);
    EXPECT_EQ(card->modules[1].address, 4);
    EXPECT_EQ(card->modules[1].kind, 10);
    EXPECT_EQ(card->modules[1].idn[40000], std::vector<std::uint16_t>{1});
    EXPECT_EQ(card->modules[1].idn[40002], std::vector<std::uint16_t>{2});

    qv::rt::MotionBoardResources r;
    ASSERT_TRUE(bus->findMotionBoard(qv::rt::MotionBoard::SercosPci, &r));
    EXPECT_EQ(r.address[0], 0xF0000000u); // the timer window is the card base
    EXPECT_EQ(r.address[1], 0xF0100000u);
    EXPECT_EQ(r.address[2], 0xD0000u);
    EXPECT_EQ(r.irq, 10);
    EXPECT_FALSE(bus->findMotionBoard(qv::rt::MotionBoard::Analog, &r));

    std::uint8_t c[64] = {};
    ASSERT_EQ(bus->readPciConfig(0, 0, c, 0, sizeof c), sizeof c);
    std::uint16_t vendor, device;
    std::uint32_t bar[4];
    std::memcpy(&vendor, c, 2);
    std::memcpy(&device, c + 2, 2);
    std::memcpy(bar, c + 0x18, sizeof bar);
    EXPECT_EQ(vendor, 0x10B5);
    EXPECT_EQ(device, 0x9050);
    EXPECT_EQ(bar[0], 0xF0000000u);
    EXPECT_EQ(bar[1], 0xF0100000u);
    EXPECT_EQ(bar[2], 0xD0000u);
    EXPECT_EQ(c[0x3C], 10);

    auto* ctl = static_cast<std::uint8_t*>(bus->mapPhysical(0xF0100000, SercosCard::kControllerBytes));
    EXPECT_EQ(ctl, card->controller());
    EXPECT_EQ(bus->mapPhysical(0xF0000000, SercosCard::kTimerBytes), card->timer());
    EXPECT_EQ(bus->mapPhysical(0xF0100000, SercosCard::kControllerBytes + 1), nullptr);
}

// The card has the analog board's bridge IDs: an analog machine's detection still meets its analog board
// first, since the card follows the window boards.
TEST_F(SercosBus, TheAnalogBoardComesFirstOnThePciBus) {
    std::string error;
    auto bus = qv::sim::loadSimBus(write("analog_board dac F0100000 timer F0000000 ram F0200000 io F0300000\n"
                                         "sercos_card controller E0100000 timer E0000000\n"),
                                   &error);
    ASSERT_TRUE(bus) << error;
    std::uint8_t c[64] = {};
    std::uint32_t bar2;
    ASSERT_EQ(bus->readPciConfig(0, 0, c, 0, sizeof c), sizeof c);
    std::memcpy(&bar2, c + 0x18, 4);
    EXPECT_EQ(bar2, 0xF0000000u);
    ASSERT_EQ(bus->readPciConfig(0, 1, c, 0, sizeof c), sizeof c);
    std::memcpy(&bar2, c + 0x18, 4);
    EXPECT_EQ(bar2, 0xE0000000u);
    EXPECT_EQ(bus->readPciConfig(0, 2, c, 0, sizeof c), 0u);
}

TEST_F(SercosBus, BadLinesNameTheirFault) {
    const char* bad[] = {
        "sercos_card controller F0100000\n",
        "sercos_card controller F0100000 timer F0100000\n",
        "sercos_card controller F0100000 timer F0000000 speed 3\n",
        "sercos_module address 1\n",
        "sercos_card controller F0100000 timer F0000000\nsercos_module kind 5\n",
        "sercos_card controller F0100000 timer F0000000\nsercos_module address x\n",
        "sercos_card controller F0100000 timer F0000000\nsercos_card controller E0100000 timer E0000000\n",
        "sercos_card controller F0100000 timer F0000000\naxis 0 lag_ms 8\n", // no module yet
        "sercos_card controller F0100000 timer F0000000\nsercos_module address 1\naxis 8 lag_ms 8\n",
        "sercos_card controller F0100000 timer F0000000\nsercos_module address 1\naxis 0 speed 8\n",
        "sercos_card controller F0100000 timer F0000000\nsercos_module address 1\nfault lost_drive 9\n",
        "sercos_card controller F0100000 timer F0000000\nfault at_error\n", // a module's fault, no module
        "sercos_card controller F0100000 timer F0000000\nsercos_module address 1 contacts xyz\n",
        "sercos_card controller F0100000 timer F0000000\nsercos_module address 1\nfault melted\n",
        // The wheel window at the timer window + 0x80000 lies over the controller window.
        "sercos_card controller F0080000 timer F0000000\n",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(qv::sim::loadSimBus(write(text), &error)) << text;
        EXPECT_NE(error.find(":"), std::string::npos) << text;
    }
}

// The lines below a module describe its drives, contacts and faults as the boards' lines do; the card's
// own faults follow the card. An axis beyond its limit changes the module's contact at its limit input.
TEST_F(SercosBus, ModulesTakeDrivesContactsAndFaults) {
    std::string error;
    auto bus = qv::sim::loadSimBus(
        write("sercos_card controller F0100000 timer F0000000 irq 10\n"
              "fault ring_break\n"
              "sercos_module address 1 kind 5 contacts 3F03\n"
              "axis 0 lag_ms 8 max_speed 341333 accel 4000000 counts_rev 10000 dog 60000 69500 2\n"
              "axis 2 limits 100 200 limit_inputs 40 41\n"
              "fault lost_drive 1\n"
              "fault at_error\n"
              "sercos_module address 2 kind 10 servo 1\n"
              "fault error_bit_3\n"
              "fault encoder_error 0\n"),
        &error);
    ASSERT_TRUE(bus) << error;
    SercosCard& c = *bus->sercosCard();
    EXPECT_TRUE(c.ringBreak);
    EXPECT_FALSE(c.receiveError);
    const SercosCard::Module& m = c.modules[0];
    EXPECT_EQ(m.axis[0].dynamics().maxSpeed, 341333);
    EXPECT_EQ(m.axis[0].dynamics().dogInput, 2);
    EXPECT_TRUE(m.axis[1].lost);
    EXPECT_TRUE(m.atError);
    EXPECT_FALSE(m.holdErrorBit3);
    EXPECT_TRUE(c.modules[1].holdErrorBit3);
    EXPECT_TRUE(c.modules[1].axis[0].encoderError);
    // Axis 2 stands at 0, below its negative limit: input 40 (byte 5, bit 0) changes.
    EXPECT_EQ(c.moduleContacts(m), 0x3F03u | (std::uint64_t{1} << 40));
}

// The hand-wheel counters lie 0x80000 above the timer window, wheel n at byte 4n: four counts a pulse, 24
// bits, low byte first. With its windows in files, a second process's card (here a second bus loaded from
// the same description) shows what the running card wrote, and pulses written into the wheel file turn it.
TEST_F(SercosBus, HandWheelCountersFollowTheirPulses) {
    const std::string text = "sercos_card controller F0100000 timer F0000000 files " + dir_ + "/card\n";
    std::string error;
    auto bus = qv::sim::loadSimBus(write(text), &error);
    auto other = qv::sim::loadSimBus(write(text), &error);
    ASSERT_TRUE(bus && other) << error;
    SercosCard& c = *bus->sercosCard();
    c.handWheel[0] = 1;
    c.handWheel[1] = 5;
    c.handWheel[2] = -1;
    {
        std::ofstream f(c.wheelFile(), std::ios::binary | std::ios::in | std::ios::out);
        const std::int32_t counts[3] = {0, 0, 100};
        f.write(reinterpret_cast<const char*>(counts), sizeof counts);
    }
    c.step(0.004);
    const std::uint32_t want[3] = {4, 20, (99u << 2) & 0xFFFFFF};
    for (SimBus* b : {bus.get(), other.get()})
        for (int n = 0; n < 3; ++n) {
            auto* p = static_cast<const std::uint8_t*>(
                b->mapPhysical(0xF0000000 + SercosCard::kWheelOffset + 4 * n, 0x50000));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16, want[n]) << "wheel " << n;
            b->unmapPhysical(const_cast<std::uint8_t*>(p), 0x50000);
        }
}

// The card alone: a reset request is answered at the next step; a scan container is answered only for an
// address a module has; a served container shows its ready bit.
TEST(SercosCardModel, AnswersAtItsNextStep) {
    SercosCard card;
    card.modules.push_back(SercosCard::Module{});
    card.modules[0].address = 3;
    const std::size_t R = SercosCard::kRegisters;
    card.w8(R + 2, 2);
    card.step(0.001);
    EXPECT_EQ(card.r8(R + 2), 1);
    EXPECT_EQ(card.resets(), 1);
    EXPECT_EQ(card.r8(R + 11) & 2, 2); // ready for a configuration step
    card.neverGrant = true;
    card.ringBreak = true;
    card.step(0.001);
    EXPECT_EQ(card.r8(R + 11) & 2, 0);
    EXPECT_EQ(card.r8(R + 5), 0x30);
    card.neverGrant = card.ringBreak = false;

    card.timer()[SercosCard::kTimerGate] = 1;
    card.w8(R + 20, 1); // phase 1
    for (int address : {2, 3}) {
        card.w8(22, static_cast<std::uint8_t>(address));
        card.w8(33, 0); // container 0
        card.w16(2 * 594, 1);
        card.w16(2 * 595, 0);
        card.step(0.001);
        const bool answered = (card.r16(2 * 595) & 1) != 0;
        EXPECT_EQ(answered, address == 3) << address;
        EXPECT_EQ((card.r8(R + 10) & 1) != 0, address == 3);
    }
}

} // namespace
