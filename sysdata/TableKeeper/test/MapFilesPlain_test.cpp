// The plain build of the map manager (the configuration toolkit's): the older, shorter backup map file, the
// backup file name from a lower-case 'p' only, and a record writer of exactly one double.

#include "MapFilesFixture.h"

using namespace mapfiles_test;
using namespace MAP_Layout;

static_assert(MAP_bPlainBuild, "this test belongs to the plain build");

TEST_F(MapFilesTest, PlainBackupFileHoldsTheFirstSixBlocks) {
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    ASSERT_EQ(mgr->MAP_bReadBMapFile(), 1);
    EXPECT_EQ(readFile(sys("ZDefault.q2b")).size(), kBackupPlainBytes);

    fillPattern(*map, 0.25);
    fillPattern(*bmap, 0.25);
    mgr->MAP_vWriteAllMapFile();
    const Bytes q2b = readFile(sys("ZDefault.q2b"));
    ASSERT_EQ(q2b.size(), kBackupPlainBytes);
    for (int i = 0; i < 6; ++i) {
        const Region& r = backupRegions()[i];
        EXPECT_EQ(std::memcmp(q2b.data() + r.file, bmapBytes() + r.map, r.size), 0) << r.file;
    }
    const Bytes saved(bmapBytes(), bmapBytes() + sizeof(MAP_TBData));

    restart();
    fillPattern(*bmap, 0.75); // the text areas are not in the plain file: they keep what the map held
    const Bytes held(bmapBytes(), bmapBytes() + sizeof(MAP_TBData));
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    ASSERT_EQ(mgr->MAP_bReadBMapFile(), 1);
    for (int i = 0; i < 12; ++i) {
        const Region& r = backupRegions()[i];
        const unsigned char* expect = (i < 6 ? saved.data() : held.data()) + r.map;
        EXPECT_EQ(std::memcmp(bmapBytes() + r.map, expect, r.size), 0) << r.map;
    }
    EXPECT_TRUE(messages.empty()); // a 60576-byte file is complete for this build

    fillPattern(*bmap, 1.25);
    EXPECT_EQ(mgr->MAP_bUpdateBMapFile(), 1);
    const Bytes updated = readFile(sys("ZDefault.q2b"));
    ASSERT_EQ(updated.size(), kBackupPlainBytes);
    EXPECT_EQ(std::memcmp(updated.data(), bmapBytes() + 24576, 8), 0);
}

TEST_F(MapFilesTest, PlainRecordWriterWritesOneDouble) {
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    ASSERT_EQ(mgr->MAP_bReadBMapFile(), 1);
    fillPattern(*map, 0.25);
    fillPattern(*bmap, 0.25);
    mgr->MAP_vWriteAllMapFile();
    const Bytes q2p = readFile(sys("ZDefault.q2p"));
    const Bytes q2b = readFile(sys("ZDefault.q2b"));
    fillPattern(*map, 0.75);
    fillPattern(*bmap, 0.75);

    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(0, 1, 5), 1);
    Bytes expect = q2p;
    std::memcpy(expect.data() + 16050, mapBytes() + 8 * (4768 + 2005), 8);
    EXPECT_EQ(readFile(sys("ZDefault.q2p")), expect);

    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(7, 2, 499), 1);
    Bytes expectB = q2b;
    std::memcpy(expectB.data() + 24000 + 8 * 1499, bmapBytes() + 8 * (6072 + 1499), 8);
    EXPECT_EQ(readFile(sys("ZDefault.q2b")), expectB);

    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(0, 0, 2000), 0);
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(5, 32, 0), 0);
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(11, 0, 0), 0);
    EXPECT_EQ(readFile(sys("ZDefault.q2p")), expect);
    EXPECT_EQ(readFile(sys("ZDefault.q2b")), expectB);
}

// Only a lower-case 'p' of the parameter file's name names the backup file here.
TEST_F(MapFilesTest, PlainBackupNameNeedsALowerCaseP) {
    writeFile(sys("Mill.q2p"), Bytes(kParamBytes, 0));
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    ASSERT_EQ(mgr->MAP_bReadBMapFile(), 1);
    EXPECT_EQ(systemFiles(), (std::vector<std::string>{"Mill.q2b", "Mill.q2p"}));

    fs::remove_all(fs::path(root) / "System");
    writeFile(sys("MILL.Q2P"), Bytes(kParamBytes, 0));
    restart();
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    EXPECT_EQ(mgr->MAP_bReadBMapFile(), 0);
    EXPECT_TRUE(shown(205));
    messages.clear();
    mgr->MAP_vWriteBMapFile();
    EXPECT_TRUE(shown(207));
    EXPECT_EQ(systemFiles(), (std::vector<std::string>{"MILL.Q2P"}));
}
