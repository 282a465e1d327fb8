// The files and the card RAM layout of the older release: conversion once, with the parameter moves, and
// the version mark of the card's battery-backed RAM.

#include "MapFilesFixture.h"
#include "qv/rt/hardware.h"
#include "qv/sim/sim_bus.h"

using namespace mapfiles_test;
using namespace MAP_Layout;

namespace {

// A legacy parameter image in which every double is unique and differs from every value the conversion
// puts anywhere (no 0.0, no 1.0): a move that read its source from the map being filled (already moved or
// cleared) instead of from this image is caught.
Bytes legacyParamImage() {
    // The 592000 bytes hold 74000 doubles, and the double at index i is 1000000.5 + i. A wrong
    // value in the map therefore tells which legacy element it came from.
    Bytes b(kLegacyParamBytes);
    for (std::size_t i = 0; i < kLegacyParamBytes / 8; ++i)
        putD(b, 8 * i, 1000000.0 + static_cast<double>(i) + 0.5);
    return b;
}
// Legacy double: kind 0-3 of path 0 and kind 5 of an axis.
double L(int kind, int element, int axis = 0) {
    // Byte offset of each kind's first block. Kind 4 has no legacy source, so its 0 only fills the
    // slot and L must not be called with it.
    const std::size_t base[] = {0, 64000, 80000, 400000, 0, 464000};
    // The axis step of 500 elements matters for kind 5 only. L(5, 499, 31) gives (464000 + 8 *
    // 15999) / 8 = 73999, the last double of the image, hence 1073999.5.
    const std::size_t i = (base[kind] + 8 * static_cast<std::size_t>(500 * axis + element)) / 8;
    return 1000000.0 + static_cast<double>(i) + 0.5;
}

} // namespace

// Runs the conversion on an image of known values, checks single elements against L(), then starts
// again to show that the converted file has taken over from the legacy one.
TEST_F(MapFilesTest, LegacyParameterFileIsConvertedOnceWithItsMoves) {
    const Bytes legacy = legacyParamImage();
    writeFile(sys("old.qvp"), legacy);
    rdSys(*map, nPathRun(0, 3)) = 42.0; // volatile contents stay on the conversion road
    rdSys(*map, nKind0(1, 0)) = 9.0;    // not in a legacy file: cleared
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    EXPECT_EQ(std::string(map->szMapFile), root + "System/old.q2p");
    EXPECT_EQ(readFile(sys("old.q2p")).size(), kParamBytes);
    EXPECT_TRUE(fs::exists(sys("old.qvp")));
    EXPECT_EQ(rdSys(*map, nPathRun(0, 3)), 42.0);
    EXPECT_EQ(rdSys(*map, nKind0(1, 0)), 0.0);

    // Reads one element of the map; first is the path for kinds 0 to 3 and the axis for kind 5.
    auto k = [&](int kind, int e, int first = 0) { return rdSys(*map, nKindIndex(kind, first, e)); };
    // whole blocks of path 0 and kind 5
    EXPECT_EQ(k(0, 0), L(0, 0));
    // The last element of a block is checked as well as the first, so a block copied too short is
    // noticed.
    EXPECT_EQ(k(0, 1999), L(0, 1999));
    EXPECT_EQ(k(1, 499), L(1, 499));
    EXPECT_EQ(k(2, 9999), L(2, 9999));
    EXPECT_EQ(k(3, 1999), L(3, 1999));
    EXPECT_EQ(k(5, 499, 31), L(5, 499, 31));
    EXPECT_EQ(k(4, 0), 0.0);
    // the moves, every source from the legacy image
    EXPECT_EQ(k(2, 2870), L(2, 2889));
    EXPECT_EQ(k(2, 2871), L(2, 2890));
    // Elements 728, 729 and 732 get fixed values. No image value is below 1000000.5, so 0.0 and
    // 1.0 cannot be copies.
    EXPECT_EQ(k(2, 728), 0.0);
    EXPECT_EQ(k(2, 729), 1.0);
    EXPECT_EQ(k(2, 732), 0.0);
    EXPECT_EQ(k(2, 2889), 0.0);
    EXPECT_EQ(k(2, 2890), 0.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(k(2, 4539 + i), L(2, 3539 + i));
    // All 41 elements from 3555 to 3595 must end up cleared. The five targets checked next have no
    // common shift (3555 goes to 4561, 3556 to 4577, 3557 to 4569), so each is written out.
    for (int e = 3555; e <= 3595; ++e)
        EXPECT_EQ(k(2, e), 0.0) << e;
    EXPECT_EQ(k(2, 4561), L(2, 3555));
    EXPECT_EQ(k(2, 4577), L(2, 3556));
    EXPECT_EQ(k(2, 4569), L(2, 3557));
    EXPECT_EQ(k(2, 4579), L(2, 3565));
    EXPECT_EQ(k(2, 4623), L(2, 3595));
    EXPECT_EQ(k(3, 1410), L(3, 3));
    // Element 51 is both a source and a target: its old value 1050051.5 goes to element 55, and
    // 1058000.5 from kind 5 takes its place. That is why the clearing checks below name elements 3
    // and 52 but not 51.
    EXPECT_EQ(k(3, 51), L(5, 0, 0)); // position period
    EXPECT_EQ(k(3, 55), L(3, 51));   // not the position period just moved into element 51
    EXPECT_EQ(k(3, 54), L(3, 52));
    EXPECT_EQ(k(3, 3), 0.0);
    EXPECT_EQ(k(3, 52), 0.0);
    // 99 elements move from 645..743 to 1710..1808. Source and target do not overlap, so every
    // source must read zero afterwards.
    for (int i = 0; i <= 98; ++i) {
        EXPECT_EQ(k(3, 1710 + i), L(3, 645 + i));
        EXPECT_EQ(k(3, 645 + i), 0.0);
    }
    for (int i = 0; i <= 23; ++i) {
        EXPECT_EQ(k(3, 1610 + i), L(3, 770 + i));
        EXPECT_EQ(k(3, 770 + i), 0.0);
    }
    // The source of the position period is cleared on axis 0 once its value is in kind 3.
    EXPECT_EQ(k(5, 0, 0), 0.0);
    for (int a = 0; a < 32; ++a) {
        EXPECT_EQ(k(5, 178, a), L(5, 175, a));
        EXPECT_EQ(k(5, 175, a), 0.0);
    }
    const Bytes converted(mapBytes(), mapBytes() + sizeof(MAP_TData));

    // The next start loads old.q2p and leaves the legacy file alone, even when it changed meanwhile.
    Bytes changed = legacy;
    // Offset 0 is element 0 of kind 0, so a second conversion would show up as -5.0 in the first
    // region compared.
    putD(changed, 0, -5.0);
    writeFile(sys("old.qvp"), changed);
    restart();
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    // Only the regions stored in the file are compared, because restart() zeroes the whole map and
    // the 42.0 set above is not expected back.
    for (const Region& r : paramRegions())
        EXPECT_EQ(std::memcmp(mapBytes() + r.map, converted.data() + r.map, r.size), 0) << r.map;
    EXPECT_TRUE(messages.empty());
}

// One missing byte is enough to refuse the file. The map is filled beforehand so that a partial
// copy or a clearing would be seen, and only the file's regions are compared because the failure
// itself sets a bit in ulF[800].
TEST_F(MapFilesTest, ShortLegacyParameterFileConvertsNothing) {
    Bytes legacy = legacyParamImage();
    legacy.resize(kLegacyParamBytes - 1);
    writeFile(sys("old.qvp"), legacy);
    fillPattern(*map, 0.5);
    const Bytes held(mapBytes(), mapBytes() + sizeof(MAP_TData));
    EXPECT_EQ(mgr->MAP_bReadSMapFile(), 0);
    EXPECT_TRUE(shown(200));
    EXPECT_TRUE(failureBit());
    EXPECT_FALSE(fs::exists(sys("old.q2p")));
    for (const Region& r : paramRegions())
        EXPECT_EQ(std::memcmp(mapBytes() + r.map, held.data() + r.map, r.size), 0);
}

TEST_F(MapFilesTest, LegacyBackupFileIsConvertedWhenNoBackupFileExists) {
    writeFile(sys("Mill.q2p"), Bytes(kParamBytes, 0));
    Bytes legacy(kLegacyBackupBytes);
    // i * 7 alone repeats every 256 bytes; i / 251 breaks the repetition. Offset 0 holds 0 and
    // offset 256 holds 1, so a block taken from a wrong offset does not match by accident.
    for (std::size_t i = 0; i < legacy.size(); ++i)
        legacy[i] = static_cast<unsigned char>(i * 7 + i / 251);
    writeFile(sys("Mill.qvb"), legacy);
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    // The old contents must be nonzero, otherwise the checks for cleared areas below would pass
    // without any clearing.
    fillPattern(*bmap, 0.5);
    ASSERT_EQ(mgr->MAP_bReadBMapFile(), 1);

    struct Move {
        std::size_t from, size, to;
    };
    // Offsets in the legacy file against offsets in the map. The last two blocks go into the same
    // 12000-byte region at 48576 and leave 4000 bytes between them, at 52576, which must be zero.
    const Move moves[] = {{56000, 2048, 0}, {58048, 2048, 2048},  {60096, 4096, 20480}, {64192, 16384, 4096},
                          {0, 8000, 24576}, {32000, 4000, 48576}, {44000, 4000, 56576}};
    for (const Move& m : moves)
        EXPECT_EQ(std::memcmp(bmapBytes() + m.to, legacy.data() + m.from, m.size), 0) << m.to;
    const Bytes zero(8000, 0);
    EXPECT_EQ(std::memcmp(bmapBytes() + 24576 + 8000, zero.data(), 8000), 0); // kind 6 path 1
    EXPECT_EQ(std::memcmp(bmapBytes() + 48576 + 4000, zero.data(), 4000), 0); // kind 7 path 1
    EXPECT_EQ(bmap->szText[0], '\0');                                         // text areas cleared
    const Bytes q2b = readFile(sys("Mill.q2b"));
    ASSERT_EQ(q2b.size(), kBackupBytes);
    // The new file is checked against the map, not the legacy image, because its block order
    // differs from both: file offset 0 holds map offset 24576.
    for (const Region& r : backupRegions())
        EXPECT_EQ(std::memcmp(q2b.data() + r.file, bmapBytes() + r.map, r.size), 0) << r.file;
    EXPECT_TRUE(fs::exists(sys("Mill.qvb")));
}

// With neither Mill.q2b nor Mill.qvb present the read still succeeds. The twelve regions fill the
// file without gaps, up to 64176 + 6000 = 70176, so the new file is zero throughout.
TEST_F(MapFilesTest, NoBackupFileAtAllClearsAndWritesOne) {
    writeFile(sys("Mill.q2p"), Bytes(kParamBytes, 0));
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    fillPattern(*bmap, 0.5);
    ASSERT_EQ(mgr->MAP_bReadBMapFile(), 1);
    for (const Region& r : backupRegions()) {
        const Bytes zero(r.size, 0);
        EXPECT_EQ(std::memcmp(bmapBytes() + r.map, zero.data(), r.size), 0) << r.map;
    }
    EXPECT_EQ(readFile(sys("Mill.q2b")), Bytes(kBackupBytes, 0));
}

// ---------------------------------------------------------------------------------------------------------
// The card's battery-backed RAM, as the simulated machine provides it: a file-backed region on the bus.

class CardRamTest : public MapFilesTest {
protected:
    // The bus, mapPhysical and ulCardBackupRam all get this address, so the test and the manager
    // work on the same memory.
    static constexpr std::uint64_t kAddress = 0xD8000;
    // The base part runs first because it creates root, which holds bram.bin, and the manager. The
    // RAM must be on the bus, and the bus set as hardware, before it can be mapped. bram.bin lies
    // outside the System folder, so systemFiles() does not list it.
    void SetUp() override {
        MapFilesTest::SetUp();
        ASSERT_TRUE(bus.addBatteryRam(kAddress, kLegacyCardBytes, root + "bram.bin"));
        qv::rt::setHardware(&bus);
        ram = static_cast<unsigned char*>(qv::rt::mapPhysical(kAddress, kLegacyCardBytes));
        ASSERT_NE(ram, nullptr);
        map->ulCardBackupRam = static_cast<std::uint32_t>(kAddress);
        rdSys(*map, kdNCCardPresent) = 1.0;
        rdSys(*map, kdCardBackupRam) = 1.0;
        mgr->MAP_vSetBMap(reinterpret_cast<MAP_TBData*>(ram));
    }
    // Reverse order of SetUp: the RAM is unmapped while the bus is still the hardware, and the
    // base part deletes the folder with bram.bin last.
    void TearDown() override {
        qv::rt::unmapPhysical(ram, kLegacyCardBytes);
        qv::rt::setHardware(nullptr);
        MapFilesTest::TearDown();
    }
    // Overwrites the places of the version marks too, so a test writes its mark after this call.
    void fillRam() {
        for (std::size_t i = 0; i < kLegacyCardBytes; ++i)
            ram[i] = static_cast<unsigned char>(i * 13 + i / 509 + 1);
    }
    // The mark field is the 16 bytes directly after the last backup region. Clearing it first ends
    // a shorter mark with zeros; n must not exceed 16.
    void setMark(const char* mark, std::size_t n) {
        std::memset(ram + 70176, 0, 16);
        std::memcpy(ram + 70176, mark, n);
    }
    qv::sim::SimBus bus;
    unsigned char* ram = nullptr;
};

// The legacy mark sits at 105856, not at 70176 where the current one is. Whole RAM images are
// compared, so everything outside the moved blocks, the old mark included, must be zero
// afterwards.
TEST_F(CardRamTest, LegacyLayoutIsMovedInPlace) {
    fillRam();
    std::memcpy(ram + 105856, "VELM.R.K", 8);
    const Bytes legacy(ram, ram + kLegacyCardBytes);
    EXPECT_EQ(mgr->MAP_bReadBMapFile(), 1);
    struct Move {
        std::size_t from, size, to;
    };
    // Sources and targets overlap: the first block lands on 24576..32575, where the 4096 bytes
    // meant for 20480 still lie. An in-place move has to save those first; the expected image
    // avoids the question by copying from the snapshot.
    const Move moves[] = {{45056, 8000, 24576}, {77056, 4000, 48576}, {89056, 4000, 56576}, {0, 2048, 0},
                          {2048, 2048, 2048},   {24576, 4096, 20480}, {4096, 16384, 4096}};
    Bytes expect(kLegacyCardBytes, 0);
    for (const Move& m : moves)
        std::memcpy(expect.data() + m.to, legacy.data() + m.from, m.size);
    // Six bytes include the terminating zero. This mark has no line feeds, unlike the one written
    // after a clearing or a restore.
    std::memcpy(expect.data() + 70176, "QV2.0", 6);
    EXPECT_EQ(Bytes(ram, ram + kLegacyCardBytes), expect);
    EXPECT_TRUE(systemFiles().empty()); // no file is touched
    EXPECT_TRUE(messages.empty());

    // The mark "QV2.0" of the conversion is accepted at the next start.
    const Bytes converted(ram, ram + kLegacyCardBytes);
    EXPECT_EQ(mgr->MAP_bReadBMapFile(), 1);
    EXPECT_EQ(Bytes(ram, ram + kLegacyCardBytes), converted);
}

TEST_F(CardRamTest, KnownVersionMarksLeaveTheRamUnchanged) {
    const std::string marks[] = {std::string("QV2.0"), std::string("QV2.0\n\n")};
    for (const std::string& mark : marks) {
        fillRam();
        setMark(mark.c_str(), mark.size());
        const Bytes before(ram, ram + kLegacyCardBytes);
        EXPECT_EQ(mgr->MAP_bReadBMapFile(), 1);
        EXPECT_EQ(Bytes(ram, ram + kLegacyCardBytes), before);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(systemFiles().empty());
}

// The regions cover the RAM from 0 to 70176 without gaps and the mark takes the next 16 bytes;
// what lies beyond must keep its contents.
TEST_F(CardRamTest, UnknownMarkClearsTheFileRegionsAndWritesTheMark) {
    fillRam();
    setMark("QV1.9", 5);
    const Bytes before(ram, ram + kLegacyCardBytes);
    EXPECT_EQ(mgr->MAP_bReadBMapFile(), 1);
    ASSERT_TRUE(shown(209));
    EXPECT_FALSE(messages.back().errorBox); // the standard application box
    Bytes expect = before;
    for (const Region& r : backupRegions())
        std::memset(expect.data() + r.map, 0, r.size);
    std::memset(expect.data() + 70176, 0, 16);
    std::memcpy(expect.data() + 70176, "QV2.0\n\n", 7);
    EXPECT_EQ(Bytes(ram, ram + kLegacyCardBytes), expect);
}

TEST_F(CardRamTest, RestoreFromTheBackupFileOnRequest) {
    // The four cases of the operator's request: emergency stop and card RAM decide.
    writeFile(sys("Mill.q2p"), Bytes(kParamBytes, 0));
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    map->ucStop[0] = 0;
    // Set again after the load, so the cases below do not depend on what the parameter file left
    // in these two elements.
    rdSys(*map, kdNCCardPresent) = 1.0;
    rdSys(*map, kdCardBackupRam) = 1.0;

    map->ulG[8] = 0; // not in emergency stop
    messages.clear();
    mgr->MAP_vReadBMapFileToBackup();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 203);

    map->ulG[8] = 1;
    messages.clear();
    mgr->MAP_vReadBMapFileToBackup(); // no Mill.q2b
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 202);

    MAP_TBData saved{};
    fillPattern(saved, 0.5);
    Bytes file(kBackupBytes);
    // Packs the map into file order by hand, so the restore is tested against a file the manager
    // did not write.
    for (const Region& r : backupRegions())
        std::memcpy(file.data() + r.file, reinterpret_cast<const unsigned char*>(&saved) + r.map, r.size);
    writeFile(sys("Mill.q2b"), file);
    fillRam();
    const Bytes before(ram, ram + kLegacyCardBytes);
    messages.clear();
    mgr->MAP_vReadBMapFileToBackup();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 208);
    Bytes expect = before;
    // Only the first six regions are restored. They end in the file at 44192 + 16384 = 60576; the
    // text regions after them keep what the RAM held.
    for (int i = 0; i < 6; ++i) {
        const Region& r = backupRegions()[i];
        std::memcpy(expect.data() + r.map, file.data() + r.file, r.size);
    }
    std::memset(expect.data() + 70176, 0, 16);
    std::memcpy(expect.data() + 70176, "QV2.0\n\n", 7);
    EXPECT_EQ(Bytes(ram, ram + kLegacyCardBytes), expect);

    // A file that lacks part of the six blocks restores nothing.
    writeFile(sys("Mill.q2b"), file.data(), 60575);
    // The file now has 60575 bytes, one short of the six blocks. The RAM must stay as the previous
    // restore left it, with no block copied before the length is found wanting.
    const Bytes restored(ram, ram + kLegacyCardBytes);
    messages.clear();
    mgr->MAP_vReadBMapFileToBackup();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 205);
    EXPECT_EQ(Bytes(ram, ram + kLegacyCardBytes), restored);

    // The short file is still in place, yet 204 is expected and not 205: the card RAM setting is
    // decided before the file's length counts.
    rdSys(*map, kdCardBackupRam) = 0.0;
    messages.clear();
    mgr->MAP_vReadBMapFileToBackup();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 204);
}
