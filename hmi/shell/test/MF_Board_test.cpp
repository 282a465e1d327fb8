// The motion-board detection by board kind over a simulated bus: the PCI scan's resources, the fixed
// board, the kinds without a board, and the battery RAM behind base address register 4.
#include "MF_Board.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "MAP_TData.h"
#include "MapLayout.h"
#include "qv/rt/hardware.h"
#include "qv/sim/sim_bus.h"

namespace fs = std::filesystem;
namespace L = MAP_Layout;

namespace {

// Reads four bytes at a byte offset from the start of the map. Going through memcpy keeps the read
// valid whatever the offset's alignment and whatever type the map declares there.
std::uint32_t u32(const MAP_TData& m, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&m) + at, sizeof v);
    return v;
}

class Board : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // folder.
        dir_ = (fs::temp_directory_path() / ("board_" + std::to_string(getpid()))).string();
        fs::create_directories(dir_);
        map_ = std::make_unique<MAP_TData>();
    }
    void TearDown() override {
        // The hardware is unset before the bus is destroyed, because setHardware holds a raw
        // pointer while bus_ owns the object.
        qv::rt::setHardware(nullptr);
        bus_.reset();
        fs::remove_all(dir_);
    }
    void install(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // loadSimBus reads it.
        std::ofstream(dir_ + "/sim.txt") << text;
        std::string error;
        bus_ = qv::sim::loadSimBus(dir_ + "/sim.txt", &error);
        ASSERT_NE(bus_, nullptr) << error;
        qv::rt::setHardware(bus_.get());
    }
    void kind(double k) { L::rdSys(*map_, L::nKind3(0, 1410)) = k; }
    double found() const { return L::rdSys(*map_, L::kdNCCardPresent); }

    std::string dir_;
    std::unique_ptr<qv::sim::SimBus> bus_;
    std::unique_ptr<MAP_TData> map_;
};

TEST_F(Board, EachKindFindsItsBoardOrNone) {
    install("analog_board dac FEA00000 timer FEB00000 ram FEC00000 io FED00000 irq 10\n");
    struct Case {
        double kind;
        int access;
        double found;
        std::uint32_t resources[4];
        std::uint8_t irq;
    };
    // The resources are expected as timer, dac, ram, io, while the bus text names dac first. Kind
    // 10 shows that the access code and the found value are separate results: no PCI access, yet a
    // board is found.
    const Case cases[] = {
        {1, kBRD_AccessPci, 1.0, {0xFEB00000, 0xFEA00000, 0xFEC00000, 0xFED00000}, 10},
        {0, kBRD_AccessPci, 1.0, {0xFEB00000, 0xFEA00000, 0xFEC00000, 0xFED00000}, 10},
        {3, kBRD_AccessPci, 1.0, {0xFEB00000, 0xFEA00000, 0xFEC00000, 0xFED00000}, 10},
        {2, kBRD_AccessNone, 0.0, {0, 0, 0, 0}, 0},
        {10, kBRD_AccessNone, 1.0, {0x302, 0xD1000, 0xF00000, 0}, 11},
        {9.9999999, kBRD_AccessNone, 1.0, {0x302, 0xD1000, 0xF00000, 0}, 11}, // the kind rounds up
    };
    for (const Case& c : cases) {
        // A fresh map for each case, so settings left by the case before cannot satisfy this one.
        map_ = std::make_unique<MAP_TData>();
        L::rdSys(*map_, L::kdNCCardPresent) = 0.5; // cleared or set by the detection
        kind(c.kind);
        EXPECT_EQ(MF_nDetectBoard(*map_), c.access) << c.kind;
        EXPECT_EQ(found(), c.found) << c.kind;
        // The settings are consecutive 32-bit words: for kind 1, i = 2 reads byte offset 8 and
        // expects the ram window, 0xFEC00000.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(u32(*map_, L::kbCardSettings + 4 * i), c.resources[i]) << c.kind << " " << i;
        EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(map_.get())[L::kbCardIrq], c.irq) << c.kind;
    }
    // A kind of no board leaves the value as the parameters have it.
    kind(5);
    L::rdSys(*map_, L::kdNCCardPresent) = 0.5;
    EXPECT_EQ(MF_nDetectBoard(*map_), kBRD_AccessNone);
    EXPECT_EQ(found(), 0.5);
}

TEST_F(Board, ABusWithoutTheBoardFindsNone) {
    install("portio_board base 200 irq 5 servo 240\n");
    kind(1);
    // Starts as found, so the 0.0 below can only come from the detection clearing it.
    L::rdSys(*map_, L::kdNCCardPresent) = 1.0;
    EXPECT_EQ(MF_nDetectBoard(*map_), kBRD_AccessNone);
    EXPECT_EQ(found(), 0.0);
    EXPECT_EQ(MF_pMapBatteryRam(kBRD_AccessNone), nullptr);
}

TEST_F(Board, TheBatteryRamIsTheBoardsRamWindow) {
    install("analog_board dac FEA00000 timer FEB00000 ram FEC00000 io FED00000 irq 10\n");
    kind(1);
    ASSERT_EQ(MF_nDetectBoard(*map_), kBRD_AccessPci);
    auto* ram = static_cast<std::uint8_t*>(MF_pMapBatteryRam(kBRD_AccessPci));
    ASSERT_NE(ram, nullptr);
    ram[100] = 42;
    // A second mapping of the ram address from the bus text. The 42 written through the first must
    // appear here at offset 100, physical 0xFEC00064, which proves that both reach the same
    // window.
    auto* window = static_cast<std::uint8_t*>(qv::rt::mapPhysical(0xFEC00000, 0x1000));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window[100], 42);
    MF_vReleaseBatteryRam(kBRD_AccessPci);
}

} // namespace
