// The simulated analog input cards on the simulated bus: their PCI configuration, their registers and
// the bus's clock.
#include <gtest/gtest.h>

#include "qv/sim/sim_bus.h"

#include <cstring>
#include <memory>

namespace {

using qv::sim::AnalogInputCard;
using qv::sim::SimBus;

// Drives simulated analog input cards through the bus as a driver would, by port reads and writes
// and PCI configuration reads. Each test builds its own SimBus and hands it the cards, which the
// bus then owns. A status read moves a conversion on and a clock read can move the clock on, so
// the number and order of reads is part of what is checked.
TEST(SimAnalogInput, PciCardsJoinBusZeroWithTheirPortsInBar2) {
    SimBus bus;
    ASSERT_TRUE(
        bus.addAnalogInputCard(std::make_unique<AnalogInputCard>(AnalogInputCard::Kind::Pci1711, 0xC000)));
    ASSERT_TRUE(
        bus.addAnalogInputCard(std::make_unique<AnalogInputCard>(AnalogInputCard::Kind::PortScanned, 0x300)));
    ASSERT_TRUE(
        bus.addAnalogInputCard(std::make_unique<AnalogInputCard>(AnalogInputCard::Kind::Pci1731, 0xC400)));
    std::string error;
    // 0xC408 is only eight ports above the card at 0xC400; the bus refuses it and fills in the
    // error text.
    EXPECT_FALSE(bus.addAnalogInputCard(
        std::make_unique<AnalogInputCard>(AnalogInputCard::Kind::Pci1731, 0xC408), &error));
    EXPECT_FALSE(error.empty());
    struct Want {
        int slot;
        std::uint16_t device;
        std::uint32_t bar;
    } want[] = {{0, 0x1711, 0xC001}, {1, 0x1731, 0xC401}};
    // Slots count PCI cards only, so the card added third sits in slot 1. Bit 0 of a base address
    // register marks I/O space: base 0xC400 reads as 0xC401.
    for (const Want& w : want) {
        std::uint8_t c[64] = {};
        ASSERT_EQ(bus.readPciConfig(0, w.slot, c, 0, sizeof c), sizeof c);
        std::uint16_t vendor, device;
        std::uint32_t bar;
        std::memcpy(&vendor, c, 2);
        std::memcpy(&device, c + 2, 2);
        std::memcpy(&bar, c + 0x18, 4);
        EXPECT_EQ(vendor, 0x13FE);
        EXPECT_EQ(device, w.device);
        EXPECT_EQ(bar, w.bar);
    }
    std::uint8_t c[64];
    EXPECT_EQ(bus.readPciConfig(0, 2, c, 0, sizeof c), 0u) << "the port-scanned card has no PCI space";
    EXPECT_EQ(bus.readPciConfig(1, 0, c, 0, sizeof c), 0u);
}

TEST(SimAnalogInput, ConversionsScanTheChannelsAndCanNeverFinish) {
    SimBus bus;
    bus.addAnalogInputCard(std::make_unique<AnalogInputCard>(AnalogInputCard::Kind::Pci1731, 0xC000));
    AnalogInputCard& a = *bus.analogInputCard(0);
    a.setRaw(0, 100);
    a.setRaw(1, 5000); // clamped to 4095
    bus.writePort8(0xC004, 0);
    bus.writePort8(0xC005, 1); // channels 0..1
    // The scan wraps from the last channel to the first, so the third conversion is channel 0
    // again.
    const int want[] = {100, 4095, 100};
    for (int k : want) {
        bus.writePort8(0xC000, 0);
        EXPECT_EQ(bus.readPort8(0xC007) & 1, 1) << "busy for one status read";
        EXPECT_EQ(bus.readPort8(0xC007) & 1, 0);
        EXPECT_EQ(bus.readPort16(0xC000) & 0x0FFF, k);
    }
    a.setNeverFinishes(true);
    bus.writePort8(0xC000, 0);
    for (int n = 0; n < 50; ++n)
        ASSERT_EQ(bus.readPort8(0xC007) & 1, 1);
    EXPECT_EQ(bus.readPort8(0xB000), 0xFF) << "nothing at other ports";

    // The port-scanned card: identification high byte then low byte; offset-binary result.
    bus.addAnalogInputCard(std::make_unique<AnalogInputCard>(AnalogInputCard::Kind::PortScanned, 0x300));
    AnalogInputCard& s = *bus.analogInputCard(1);
    // One port gives both bytes in turn, so these two reads must keep their order.
    EXPECT_EQ(bus.readPort8(0x30E), 0x81);
    EXPECT_EQ(bus.readPort8(0x30E), 0x60);
    s.setVolts(0, -5.0);
    bus.writePort8(0x308, 0);
    while (bus.readPort8(0x30D) & 0x80) {
    }
    // -5 V is a quarter of the way from -10 to +10 V, and a quarter of 65536 is 0x4000: low byte
    // 0x00, high byte 0x40.
    EXPECT_EQ(bus.readPort8(0x308), 0x00);
    EXPECT_EQ(bus.readPort8(0x309), 0x40);
    bus.writePort8(0x30B, 0x30);
    EXPECT_EQ(bus.readPort8(0x30B), 0x30) << "the channel register reads back";
}

TEST(SimAnalogInput, TheClockStepsAtEveryReadAndWhenAdvanced) {
    SimBus bus;
    const std::uint64_t t0 = bus.clockUnits();
    EXPECT_EQ(bus.clockUnits() - t0, qv::rt::HardwareBus::kClockUnitsPerUs);
    // With a zero step, reads leave the clock alone, so the advance by 1000 can be checked
    // exactly.
    bus.setClockStep(0);
    const std::uint64_t t1 = bus.clockUnits();
    EXPECT_EQ(bus.clockUnits(), t1);
    bus.advanceClock(1000);
    EXPECT_EQ(bus.clockUnits(), t1 + 1000);
}

} // namespace
