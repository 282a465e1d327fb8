/*
 * Checks that the free hardware functions go to the bus chosen with setHardware, and that null
 * selects the empty hardware. That choice is shared by the whole process, so both tests leave it
 * at null.
 */
#include <gtest/gtest.h>

#include "qv/rt/hardware.h"

namespace {

TEST(Hardware, EmptyHardwareIsABusWithNothingOnIt) {
    qv::rt::setHardware(nullptr);
    EXPECT_EQ(qv::rt::mapPhysical(0xD0000, 4096), nullptr);
    EXPECT_EQ(qv::rt::readPort8(0x300), 0xFF);
    EXPECT_EQ(qv::rt::readPort16(0x300), 0xFFFF);
    qv::rt::writePort8(0x300, 1);
    qv::rt::writePort16(0x300, 1);
    EXPECT_EQ(qv::rt::readPort8(0x300), 0xFF);
    unsigned char config[64] = {};
    EXPECT_EQ(qv::rt::readPciConfig(0, 3, config, 0, sizeof(config)), 0u);
    EXPECT_FALSE(qv::rt::attachInterrupt(
        5, [] {}, 100));
    // Nothing was attached or mapped here, so these two calls only have to return.
    qv::rt::releaseInterrupt(5);
    qv::rt::unmapPhysical(nullptr, 0);
}

// A bus installed by the simulation receives every access; taking it away restores the empty hardware.
class RecordingBus : public qv::rt::EmptyHardware {
public:
    // The answer depends on the port: 0x312 gives 0x12, which cannot be confused with the empty
    // bus's 0xFF.
    std::uint8_t readPort8(std::uint16_t port) override { return static_cast<std::uint8_t>(port & 0xFF); }
    void writePort16(std::uint16_t port, std::uint16_t v) override {
        lastPort = port;
        lastValue = v;
    }
    std::uint16_t lastPort = 0, lastValue = 0;
};

TEST(Hardware, InstalledBusReceivesTheAccesses) {
    RecordingBus bus;
    qv::rt::setHardware(&bus);
    EXPECT_EQ(&qv::rt::hardware(), &bus);
    EXPECT_EQ(qv::rt::readPort8(0x312), 0x12);
    qv::rt::writePort16(0x280, 0xBEEF);
    EXPECT_EQ(bus.lastPort, 0x280);
    EXPECT_EQ(bus.lastValue, 0xBEEF);
    // The bus is a local object and hardware() refers to it directly, so it must be taken out
    // before it is destroyed.
    qv::rt::setHardware(nullptr);
    EXPECT_EQ(qv::rt::readPort8(0x312), 0xFF);
}

} // namespace
