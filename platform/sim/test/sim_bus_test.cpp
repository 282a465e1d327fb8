/*
 * Checks the simulated bus both directly, by adding battery RAM regions to a SimBus, and through
 * description files that are parsed and installed behind the qv::rt calls. A region is backed by a
 * file in the test's temporary folder, so what is written through a physical address can be read
 * back through another mapping, the file itself or a later bus. The installed bus is process-wide
 * state: a test that installs one leaves it in place, and the fixture takes it out again before
 * deleting the files.
 */
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "qv/rt/hardware.h"
#include "qv/sim/battery_ram.h"
#include "qv/sim/sim_bus.h"

using qv::sim::SimBus;
namespace fs = std::filesystem;

namespace {

class SimBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/qvsim_bus_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        // Uninstalls before the folder goes, so the next test starts without hardware; the checks
        // that nothing was installed depend on this.
        qv::rt::setHardware(nullptr);
        fs::remove_all(dir_);
    }
    // Returns the full path for the loader. A second call with the same name replaces the earlier
    // text.
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    std::string dir_;
};

TEST_F(SimBusTest, BatteryRamAppearsAtItsPhysicalAddress) {
    SimBus bus;
    ASSERT_TRUE(bus.addBatteryRam(0xD0000, 0x10000, dir_ + "/bram"));
    // An address inside the region that is not page aligned lands at its offset in the file.
    auto* p = static_cast<unsigned char*>(bus.mapPhysical(0xD1234, 16));
    ASSERT_NE(p, nullptr);
    // Ten bytes: nine characters and the terminating zero, which the string comparisons below
    // need.
    std::memcpy(p, "at 0x1234", 10);
    auto* whole = static_cast<unsigned char*>(bus.mapPhysical(0xD0000, 0x10000));
    ASSERT_NE(whole, nullptr);
    // The first mapping is still open here, so the two overlapping views must show the same
    // memory. 0xD1234 - 0xD0000 gives the offset 0x1234.
    EXPECT_STREQ(reinterpret_cast<const char*>(whole + 0x1234), "at 0x1234");
    bus.unmapPhysical(p, 16);
    bus.unmapPhysical(whole, 0x10000);

    auto file = qv::sim::BatteryRam::map(dir_ + "/bram", 0x10000);
    ASSERT_TRUE(file);
    EXPECT_STREQ(reinterpret_cast<const char*>(file->data() + 0x1234), "at 0x1234");
}

TEST_F(SimBusTest, RangesOutsideARegionMapNothing) {
    SimBus bus;
    ASSERT_TRUE(bus.addBatteryRam(0xD0000, 0x1000, dir_ + "/bram"));
    // The region covers 0xD0000 to 0xD0FFF. The cases lie below it, begin just past it, run over
    // its end (0xD0FF0 + 32 = 0xD1010), begin before it, have no length, or wrap around 64 bits:
    // ~0 - 4 + 16 comes to 11, which a plain end comparison would take for a low address.
    struct Case {
        std::uint64_t address;
        std::size_t length;
    } cases[] = {{0xCF000, 16}, {0xD1000, 1}, {0xD0FF0, 32}, {0xCFFF0, 32}, {0xD0000, 0}, {~0ull - 4, 16}};
    for (const Case& c : cases)
        EXPECT_EQ(bus.mapPhysical(c.address, c.length), nullptr) << std::hex << c.address;
    // 0xD0FF0 + 16 is exactly 0xD1000, the end of the region, so the last 16 bytes must still map.
    void* edge = bus.mapPhysical(0xD0FF0, 16);
    EXPECT_NE(edge, nullptr);
    bus.unmapPhysical(edge, 16);
}

TEST_F(SimBusTest, OtherDevicesAreAbsent) {
    SimBus bus;
    // All ones is what a PC reads from a port where no device answers, so probing code sees an
    // empty slot.
    EXPECT_EQ(bus.readPort8(0x300), 0xFF);
    EXPECT_EQ(bus.readPort16(0x300), 0xFFFF);
    unsigned char config[16];
    EXPECT_EQ(bus.readPciConfig(0, 1, config, 0, sizeof(config)), 0u);
    EXPECT_FALSE(bus.attachInterrupt(
        7, [] {}, 120));
}

TEST_F(SimBusTest, OverlappingRegionsAreRefused) {
    SimBus bus;
    std::string error;
    ASSERT_TRUE(bus.addBatteryRam(0xD0000, 0x1000, dir_ + "/a", &error)) << error;
    // Starts in the middle of the first region and would run to 0xD17FF.
    EXPECT_FALSE(bus.addBatteryRam(0xD0800, 0x1000, dir_ + "/b", &error));
    EXPECT_NE(error.find("overlaps"), std::string::npos);
    EXPECT_FALSE(bus.addBatteryRam(0xE0000, 0, dir_ + "/c", &error));
    // The first region ends at 0xD0FFF, so this one touches it without sharing a byte. It would
    // collide with the region refused above, so success also shows that the refusal left nothing
    // behind.
    EXPECT_TRUE(bus.addBatteryRam(0xD1000, 0x1000, dir_ + "/d", &error)) << "adjacent is fine";
}

TEST_F(SimBusTest, DescriptionInstallsTheBus) {
    // Mixes the accepted forms: a comment, a blank line, a CRLF end, leading and trailing blanks,
    // addresses with and without 0x, a hexadecimal and a decimal size, and a path containing a
    // space.
    const std::string desc = write("sim.txt", "# simulated hardware of the test machine\n"
                                              "\n"
                                              "battery_ram D0000 0x8000 bram.bin\r\n"
                                              "  battery_ram 0xE0000 4096 " +
                                                  dir_ + "/second ram.bin  \n");
    std::string error;
    ASSERT_TRUE(qv::sim::installSimHardware(desc, &error)) << error;
    auto* p = static_cast<char*>(qv::rt::mapPhysical(0xD0010, 8));
    ASSERT_NE(p, nullptr);
    std::strcpy(p, "bram");
    qv::rt::unmapPhysical(p, 8);
    EXPECT_TRUE(fs::exists(dir_ + "/bram.bin")) << "a relative path is taken from the description's folder";
    EXPECT_EQ(fs::file_size(dir_ + "/bram.bin"), 0x8000u);
    EXPECT_EQ(fs::file_size(dir_ + "/second ram.bin"), 4096u);
    EXPECT_NE(qv::rt::mapPhysical(0xE0000, 4096), nullptr);
    EXPECT_EQ(qv::rt::mapPhysical(0xF0000, 16), nullptr);

    // Installed again after a "restart": the content is still there.
    ASSERT_TRUE(qv::sim::installSimHardware(desc, &error)) << error;
    auto* q = static_cast<char*>(qv::rt::mapPhysical(0xD0010, 8));
    ASSERT_NE(q, nullptr);
    // The text was written through the first bus and is read through the second, so installing
    // again must keep an existing file's content.
    EXPECT_STREQ(q, "bram");
}

TEST_F(SimBusTest, BadDescriptionsNameTheLineAndInstallNothing) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"battery_ram D0000 4096 a\nfloppy 1 2 x\n", ":2: unknown device \"floppy\""},
        {"# c\n\nbattery_ram XYZ 4096 a\n", ":3: bad physical address \"XYZ\""},
        {"battery_ram D0000 lots a\n", ":1: bad size \"lots\""},
        {"battery_ram D0000 0 a\n", ":1: bad size \"0\""},
        {"battery_ram D0000 -5 a\n", ":1: bad size \"-5\""},
        {"battery_ram D0000 4096\n", ":1: battery_ram needs a file path"},
        {"battery_ram D0000\n", ":1: bad size \"\""},
        {"battery_ram D0000 4096 a\nbattery_ram D0800 4096 b\n", ":2: battery RAM overlaps"},
    };
    // Each text is loaded alone and then installed. Where a good line comes before the bad one,
    // 0xD0000 must still map nothing: a description is taken whole or not at all.
    for (const Case& c : cases) {
        const std::string desc = write("bad.txt", c.text);
        std::string error;
        EXPECT_EQ(qv::sim::loadSimBus(desc, &error), nullptr) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(qv::sim::installSimHardware(desc, &error));
        EXPECT_EQ(qv::rt::mapPhysical(0xD0000, 16), nullptr) << "nothing installed";
    }
    std::string error;
    EXPECT_FALSE(qv::sim::installSimHardware(dir_ + "/none.txt", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

} // namespace
