// The motion-board detection against the simulated boards: each board kind finds its own board and hands
// on its resources, a kind without a board leaves the board-found double at 0.0 and zeros in the resource
// positions, the ISA kind writes its fixed resources, and an unknown kind touches nothing.
#include "BRD_BoardDetect.h"

#include "MapLayout.h"
#include "qv/sim/sim_bus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kdBoardKind = MAP_Layout::nKind3(0, 1410);

struct Resources {
    std::uint32_t address[4];
    std::uint8_t irq;
};

Resources resourcesOf(const MAP_TData& m) {
    return {{m.ulCardBase, m.ulCard2Base, m.ulCardBackupRam, m.ulBoardMem}, m.ucCardIrq};
}

TEST(BoardDetect, EachKindFindsItsBoardAndWritesItsResources) {
    char dir[] = "/tmp/qv_brd_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/SimHardware.txt";
    std::ofstream(path) << "analog_board dac FEA00000 timer FEB00000 ram FEC00000 io FED00000 irq 10\n"
                           "lite_board variant 2 dac FE000000 timer FE100000 ram FE200000 io FE300000\n"
                           "portio_board base 200 irq 5 servo 240\n";
    std::string error;
    std::unique_ptr<qv::sim::SimBus> bus = qv::sim::loadSimBus(path, &error);
    std::filesystem::remove_all(dir);
    ASSERT_NE(bus, nullptr) << error;

    // What an earlier detection or the parameter file left: the detection must not keep it.
    const Resources kStale = {{1, 2, 3, 4}, 9};
    struct Case {
        const char* name;
        double kind;
        bool found;
        double foundDouble;
        Resources want;
    };
    const Case cases[] = {
        {"analog", 1, true, 1.0, {{0xFEB00000u, 0xFEA00000u, 0xFEC00000u, 0xFED00000u}, 10}},
        {"port-I/O", 2, true, 1.0, {{0x200u, 0, 0, 0}, 5}},
        {"Lite", 3, true, 1.0, {{0xFE100000u, 0xFE000000u, 0xFE200000u, 0xFE300000u}, 0}},
        {"Lite, a hair below 3",
         2.9999995,
         true,
         1.0,
         {{0xFE100000u, 0xFE000000u, 0xFE200000u, 0xFE300000u}, 0}},
        {"SERCOS PCI: no such board", 0, false, 0.0, {{0, 0, 0, 0}, 0}},
        {"SERCOS ISA: fixed", 10, true, 1.0, {{0x302u, 0xD1000u, 0xF00000u, 0}, 11}},
        {"unknown kind: nothing written", 7, false, 1.0, kStale},
    };
    auto map = std::make_unique<MAP_TData>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(map.get(), 0, sizeof(MAP_TData));
        map->ulCardBase = kStale.address[0];
        map->ulCard2Base = kStale.address[1];
        map->ulCardBackupRam = kStale.address[2];
        map->ulBoardMem = kStale.address[3];
        map->ucCardIrq = kStale.irq;
        MAP_Layout::rdSys(*map, MAP_Layout::kdNCCardPresent) = 1.0;
        MAP_Layout::rdSys(*map, kdBoardKind) = c.kind;
        EXPECT_EQ(BRD_bDetectMotionBoard(*map, *bus), c.found);
        EXPECT_EQ(MAP_Layout::rdSys(*map, MAP_Layout::kdNCCardPresent), c.foundDouble);
        const Resources got = resourcesOf(*map);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got.address[i], c.want.address[i]) << i;
        EXPECT_EQ(got.irq, c.want.irq);
    }

    // A machine without boards: the analog kind finds nothing.
    qv::rt::EmptyHardware none;
    std::memset(map.get(), 0, sizeof(MAP_TData));
    MAP_Layout::rdSys(*map, kdBoardKind) = 1;
    EXPECT_FALSE(BRD_bDetectMotionBoard(*map, none));
    EXPECT_EQ(MAP_Layout::rdSys(*map, MAP_Layout::kdNCCardPresent), 0.0);
}

} // namespace
