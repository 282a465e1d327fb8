// The parameter and backup map files of the running control: whole files, records in place, short and
// damaged files, names, the periodic save, the M-code lists and the map-file write request.

#include <cmath>
#include <limits>

#include "MapFilesFixture.h"

using namespace mapfiles_test;
using namespace MAP_Layout;

namespace {

// Loads (and so creates) both default files, fills the maps with a pattern and writes both files.
void saveAll(MapFilesTest& t, MAP_CMapMnger& mgr, MAP_TData& map, MAP_TBData& bmap, double salt) {
    (void)t;
    // The load comes first because it names the files and would overwrite the pattern if it ran
    // after the fill. An ASSERT here returns from this helper only, so a calling test carries on
    // after a failure.
    ASSERT_EQ(mgr.MAP_bReadSMapFile(), 1);
    ASSERT_EQ(mgr.MAP_bReadBMapFile(), 1);
    fillPattern(map, salt);
    fillPattern(bmap, salt);
    mgr.MAP_vWriteAllMapFile();
}

} // namespace

TEST_F(MapFilesTest, EveryRegionSurvivesWriteAndReload) {
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    // Both maps are copied as raw bytes, so a region's map offset serves for the copy and for the
    // live map alike, and doubles are compared bit for bit.
    const Bytes savedMap(mapBytes(), mapBytes() + sizeof(MAP_TData));
    const Bytes savedBMap(bmapBytes(), bmapBytes() + sizeof(MAP_TBData));

    const Bytes q2p = readFile(sys("ZDefault.q2p"));
    ASSERT_EQ(q2p.size(), kParamBytes);
    // The literal spells out five zero bytes after the five letters, so all 10 bytes up to the
    // first record at offset 10 are checked.
    EXPECT_EQ(std::memcmp(q2p.data(), "QV2.0\0\0\0\0\0", 10), 0);
    EXPECT_EQ(readFile(sys("ZDefault.q2b")).size(), kBackupBytes);
    // Comparing the whole listing also shows that the writes left no temporary file in the folder.
    EXPECT_EQ(systemFiles(), (std::vector<std::string>{"ZDefault.q2b", "ZDefault.q2p"}));

    restart();
    // These three cells get non-zero values that the load must reset to 0, whereas ucStop below
    // must keep its 1. Together they pin down both sides of what a load clears.
    map->ulX[3] = 7; // volatile contents left over in the shared block
    rdSys(*map, nPathRun(2, 5)) = 3.0;
    rdSys(*map, 82567) = 1.0;
    map->ucStop[0] = 1; // not part of the cleared regions
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    ASSERT_EQ(mgr->MAP_bReadBMapFile(), 1);

    for (const Region& r : paramRegions())
        EXPECT_EQ(std::memcmp(mapBytes() + r.map, savedMap.data() + r.map, r.size), 0)
            << "map byte " << r.map;
    for (const Region& r : backupRegions())
        EXPECT_EQ(std::memcmp(bmapBytes() + r.map, savedBMap.data() + r.map, r.size), 0)
            << "backup byte " << r.map;
    EXPECT_EQ(map->ulX[3], 0u);
    EXPECT_EQ(rdSys(*map, nPathRun(2, 5)), 0.0);
    EXPECT_EQ(rdSys(*map, 82567), 0.0);
    EXPECT_EQ(map->ucStop[0], 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(failureBit());
}

TEST_F(MapFilesTest, MissingParameterFileIsWrittenCompleteWithTheDefaults) {
    // The pattern makes the zeros checked further down meaningful: they have to come from the load
    // and not from a block that was already empty.
    fillPattern(*map, 0.5); // whatever the block held before: the regions are cleared
    map->ulG[5] = 9;
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    EXPECT_TRUE(shown(201));

    const Bytes q2p = readFile(sys("ZDefault.q2p"));
    ASSERT_EQ(q2p.size(), kParamBytes); // complete on disk before anything else happens
    EXPECT_EQ(std::memcmp(q2p.data(), "QV2.0\0\0\0\0\0", 10), 0);
    // The expected file is all zeros except for the header and three defaults. Comparing it whole
    // proves that no other byte of the pattern reached the disk.
    Bytes expected(kParamBytes, 0);
    std::memcpy(expected.data(), "QV2.0", 5);
    // A default sits at matching places in file and map: element 322 of kind 0 is file byte 10 + 8
    // * 322 = 2586 and map double 4768 + 322 = 5090. Likewise elements 50 and 51 of kind 3, whose
    // block starts at double 42268, are doubles 42318 and 42319.
    putD(expected, 10 + 8 * 322, 1.0);    // keyboard type of path 0
    putD(expected, 300010 + 8 * 50, 8.0); // interpolation period
    putD(expected, 300010 + 8 * 51, 4.0); // position period
    EXPECT_EQ(q2p, expected);

    EXPECT_EQ(rdSys(*map, 5090), 1.0);
    EXPECT_EQ(rdSys(*map, 42318), 8.0);
    EXPECT_EQ(rdSys(*map, 42319), 4.0);
    EXPECT_EQ(rdSys(*map, 4768), 0.0);
    EXPECT_EQ(map->szAxisName[0][0], '\0');
    EXPECT_EQ(map->ulG[5], 0u);
    // The load leaves the full path in szMapFile. Later record and whole writes find their file
    // through it, and the backup file's name is derived from it.
    EXPECT_EQ(std::string(map->szMapFile), root + "System/ZDefault.q2p");
    EXPECT_EQ(std::string(map->szSysRoot), root);
}

// A record rewrite touches exactly the record's bytes of its file, and they are the map's.
TEST_F(MapFilesTest, RecordRewriteChangesOnlyThatRecord) {
    // The offsets are in bytes: fileOffset within the chosen file, mapByte within the parameter
    // map or, when backup is set, the backup map. They are written out by hand so that the test
    // does not lean on the code that computes them.
    struct Case {
        const char* what;
        int form; // 1, 2 or 4 arguments
        int kind, first, element, count;
        bool backup;
        std::size_t fileOffset, size, mapByte;
    };
    // For kind 0, path 1, element 5, a path has 2000 doubles, so the record is number 2005: file
    // byte 10 + 8 * 2005 = 16050, map double 4768 + 2005. For kind 5, axis 31, element 499, an
    // axis has 500, so it is number 15999: 396010 + 8 * 15999 = 524002. A count of 0 writes one
    // double, as a count of 1 does.
    const Case cases[] = {
        {"kind 0 path 1 element 5", 4, 0, 1, 5, 0, false, 16050, 8, 8 * (4768 + 2005)},
        {"kind 5 axis 31 element 499", 4, 5, 31, 499, 1, false, 524002, 8, 8 * 70267},
        {"kind 1 path 2 element 499", 4, 1, 2, 499, 0, false, 48010 + 8 * 1499, 8, 8 * (10768 + 1499)},
        {"kind 2 path 2, ten doubles", 4, 2, 2, 9990, 10, false, 60010 + 8 * 29990, 80, 8 * (12268 + 29990)},
        {"kind 3 path 0 element 143", 4, 3, 0, 143, 1, false, 300010 + 8 * 143, 8, 8 * 42411},
        {"kind 4 path 1 whole", 4, 4, 1, 0, 2000, false, 348010 + 8 * 2000, 16000, 8 * (48268 + 2000)},
        {"axis name 3", 2, 8, 3, 0, 0, false, 524100, 30, 661773 + 90},
        {"machine name", 1, 9, 0, 0, 0, false, 524970, 30, 662733},
        {"kind 6 path 2 element 999", 4, 6, 2, 999, 1, true, 8 * 2999, 8, 8 * 6071},
        {"kind 7 path 1 elements 0-2", 4, 7, 1, 0, 3, true, 24000 + 8 * 500, 24, 8 * (6072 + 500)},
    };
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = sys(c.backup ? "ZDefault.q2b" : "ZDefault.q2p");
        // Both files are read again for each case, because the cases before have already changed
        // them.
        const Bytes before = readFile(file);
        const Bytes otherBefore = readFile(sys(c.backup ? "ZDefault.q2p" : "ZDefault.q2b"));
        // The file offset is part of the salt and differs in each case, so the map matches neither
        // the saved file nor what an earlier case wrote. A write that spills over its record
        // therefore shows up.
        fillPattern(*map, 0.75 + c.fileOffset); // every value of the map differs from the file now
        fillPattern(*bmap, 0.75 + c.fileOffset);
        // The result starts as the failure value, so a case whose form matches none of the three
        // calls cannot pass.
        unsigned char r = 0;
        if (c.form == 1) r = mgr->MAP_bWriteOneMapFile(c.kind);
        if (c.form == 2) r = mgr->MAP_bWriteOneMapFile(c.kind, c.first);
        if (c.form == 4) r = mgr->MAP_bWriteOneMapFile(c.kind, c.first, c.element, c.count);
        EXPECT_EQ(r, 1);
        const Bytes after = readFile(file);
        // Equal sizes are asserted before the byte loop, which indexes both buffers with the same
        // i.
        ASSERT_EQ(after.size(), before.size());
        const unsigned char* src = (c.backup ? bmapBytes() : mapBytes()) + c.mapByte;
        EXPECT_EQ(std::memcmp(after.data() + c.fileOffset, src, c.size), 0);
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (i >= c.fileOffset && i < c.fileOffset + c.size) continue;
            if (after[i] != before[i]) {
                ADD_FAILURE() << "byte " << i << " outside the record changed";
                // One stray byte is enough to fail the case; without the break a wrong write could
                // report thousands of them.
                break;
            }
        }
        EXPECT_EQ(readFile(sys(c.backup ? "ZDefault.q2p" : "ZDefault.q2b")), otherBefore);
    }
    EXPECT_FALSE(failureBit());
    EXPECT_EQ(systemFiles(), (std::vector<std::string>{"ZDefault.q2b", "ZDefault.q2p"}));
}

TEST_F(MapFilesTest, BadRecordWritesReturnZeroAndChangeNothing) {
    struct Case {
        int kind, first, element, count;
    };
    // The four-argument call takes kinds 0 to 7 only. Ranges are refused whole, not trimmed: kind
    // 0 from element 1999 with count 2 would end at 2001 of 2000, and kind 7 from 499 with count 2
    // at 501 of 500. The last case has a count so large that adding path 2's start of 20000, or
    // multiplying by 8, would overflow an int.
    const Case bad4[] = {
        {10, 0, 0, 0},   {-1, 0, 0, 0}, {8, 0, 0, 0},     {9, 0, 0, 0},
        {0, 3, 0, 0},    {0, -1, 0, 0}, {0, 0, 2000, 0},  {0, 0, -1, 0},
        {0, 0, 1999, 2}, {5, 32, 0, 1}, {2, 0, 9999, -1}, {1, 0, 0, 501},
        {7, 2, 499, 2},  {6, 3, 0, 0},  {4, 0, 0, 2001},  {2, 2, 0, std::numeric_limits<int>::max()},
    };
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    // Both maps now differ from their files, so even a partial write by a refused call would
    // change the bytes compared below.
    fillPattern(*map, 0.75);
    fillPattern(*bmap, 0.75);
    const Bytes q2p = readFile(sys("ZDefault.q2p"));
    const Bytes q2b = readFile(sys("ZDefault.q2b"));
    for (const Case& c : bad4)
        EXPECT_EQ(mgr->MAP_bWriteOneMapFile(c.kind, c.first, c.element, c.count), 0)
            << c.kind << " " << c.first << " " << c.element << " " << c.count;
    // Axis names run from 0 to 31, so 32 is the first index past the end. The two-argument call
    // serves kind 8 alone, hence the 0 for kind 0.
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(8, 32), 0);
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(8, -1), 0);
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(0, 1), 0);
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(3), 1); // only kind 9 has a one-argument record: nothing to do
    EXPECT_EQ(readFile(sys("ZDefault.q2p")), q2p);
    EXPECT_EQ(readFile(sys("ZDefault.q2b")), q2b);
    // A bad argument is reported by the return value only; the failure bit is left for files that
    // cannot be read or written.
    EXPECT_FALSE(failureBit());
}

TEST_F(MapFilesTest, RecordWriteWithoutParameterFileCreatesNothing) {
    // The name is stored by hand because a load would create the default file, and this test needs
    // a name with no file behind it. The calls then return 1, since having nothing to write to
    // counts as nothing to do.
    MAP_Text::vStore(map->szMapFile, 400, (root + "System/None.q2p").c_str());
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(0, 0, 1, 1), 1);
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(6, 0, 1, 1), 1);
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(9), 1);
    EXPECT_TRUE(systemFiles().empty());
}

// A record written into a short or missing file makes the file whole instead of extending it with a hole.
TEST_F(MapFilesTest, RecordWriteIntoShortFileWritesTheWholeFile) {
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    // The record written below lies at byte 60010 + 8 * 10007 = 140066, far past the 1000 bytes
    // left. The parameter file must stay in place, even if short: without it the backup write
    // would be skipped instead of creating its file.
    fs::resize_file(sys("ZDefault.q2p"), 1000);
    fs::remove(sys("ZDefault.q2b"));
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(2, 1, 7, 1), 1);
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(7, 0, 3, 1), 1);
    const Bytes q2p = readFile(sys("ZDefault.q2p"));
    ASSERT_EQ(q2p.size(), kParamBytes);
    EXPECT_EQ(dAt(q2p, 60010 + 8 * 10007), rdSys(*map, 12268 + 10007));
    // Byte 396010 is the first double of kind 5. It was cut off with the tail and is not part of
    // the record, so it can be there only if the whole file was written.
    EXPECT_EQ(dAt(q2p, 396010), rdSys(*map, 54268)); // the rest of the file is the map as well
    const Bytes q2b = readFile(sys("ZDefault.q2b"));
    ASSERT_EQ(q2b.size(), kBackupBytes);
    EXPECT_EQ(dAt(q2b, 24000 + 8 * 3), rdBak(*bmap, 6072 + 3));
}

// A file shorter than its format gives the map the regions it holds completely; the region it tears and
// those after it keep what the map held. It is reported.
TEST_F(MapFilesTest, ShortParameterFileKeepsTheMapAndIsReported) {
    // The lengths sit on and around the borders: 0 and 9 tear the header, 10 leaves the header
    // alone, 48010 ends exactly after kind 0 (10 + 3 * 2000 * 8), and 48013 holds three bytes of
    // the next block. 396010 + 127999 is one byte short of the 128000 bytes of kind 5, and 524970
    // + 15 cuts the machine name in half.
    const std::size_t lengths[] = {0, 9, 10, 48010, 48013, 396010 + 127999, 524970 + 15, 534599};
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    const Bytes full = readFile(sys("ZDefault.q2p"));
    for (std::size_t len : lengths) {
        SCOPED_TRACE(len);
        writeFile(sys("ZDefault.q2p"), full.data(), len);
        restart();
        // The fill follows restart() so that the contents held before the load are known, and they
        // differ from the file's 0.25 pattern.
        fillPattern(*map, 0.5); // what the map held before the load
        const Bytes held(mapBytes(), mapBytes() + sizeof(MAP_TData));
        // Without this, a 200 left from the previous length could satisfy the check below.
        messages.clear();
        // A short file still counts as loaded, so the caller learns of it only through message 200
        // and the failure bit, not through the result.
        EXPECT_EQ(mgr->MAP_bReadSMapFile(), 1);
        EXPECT_TRUE(shown(200));
        EXPECT_TRUE(failureBit());
        for (const Region& r : paramRegions()) {
            // A region counts as present only if its last byte is in the file. With 48013 bytes,
            // the region starting at 48010 has three bytes on disk and must be kept from the map
            // in full, not half replaced.
            const bool present = r.file + r.size <= len;
            const unsigned char* expect = present ? full.data() + r.file : held.data() + r.map;
            EXPECT_EQ(std::memcmp(mapBytes() + r.map, expect, r.size), 0)
                << "region at file offset " << r.file << (present ? " (present)" : " (absent)");
        }
        EXPECT_EQ(readFile(sys("ZDefault.q2p")).size(), len); // a load never writes
    }
}

TEST_F(MapFilesTest, ShortBackupFileKeepsTheMapAndIsReported) {
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    const Bytes full = readFile(sys("ZDefault.q2b"));
    // 24003 tears the first block of kind 7, which starts at 24000. 60576 holds the first six
    // blocks completely but none of the text areas, and this build reports that as short. 70175 is
    // still too short as well.
    for (std::size_t len : {std::size_t{0}, std::size_t{24003}, std::size_t{60576}, std::size_t{70175}}) {
        SCOPED_TRACE(len);
        writeFile(sys("ZDefault.q2b"), full.data(), len);
        fillPattern(*bmap, 0.5);
        const Bytes held(bmapBytes(), bmapBytes() + sizeof(MAP_TBData));
        messages.clear();
        // This loop has no restart(), so the word is zeroed by hand and each length has to raise
        // the failure bit itself.
        map->ulF[800] = 0;
        EXPECT_EQ(mgr->MAP_bReadBMapFile(), 1);
        EXPECT_TRUE(shown(205));
        EXPECT_TRUE(failureBit());
        for (const Region& r : backupRegions()) {
            const bool present = r.file + r.size <= len;
            const unsigned char* expect = present ? full.data() + r.file : held.data() + r.map;
            EXPECT_EQ(std::memcmp(bmapBytes() + r.map, expect, r.size), 0) << "file offset " << r.file;
        }
    }
}

TEST_F(MapFilesTest, UnterminatedStringsAreCutAtACharacterBoundary) {
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    Bytes file = readFile(sys("ZDefault.q2p"));
    std::memset(file.data() + 524010, 'X', 30);                     // axis name 0 without its NUL
    const std::string name = std::string(27, 'a') + "\xED\x95\x9C"; // 30 bytes, a Korean syllable last
    std::memcpy(file.data() + 524970, name.data(), 30);
    writeFile(sys("ZDefault.q2p"), file);
    restart();
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    // A name field has 30 bytes including its terminator. Thirty 'X' are therefore cut to 29,
    // while the machine name goes back to 27: cutting it at 29 would leave two of the three bytes
    // of its last syllable.
    EXPECT_EQ(std::string(map->szAxisName[0]), std::string(29, 'X'));
    EXPECT_EQ(std::string(map->szMachName), std::string(27, 'a'));
    // The next name starts right behind the unterminated one and must come through unchanged.
    EXPECT_EQ(std::string(map->szAxisName[1]), "AX01-0.25");
}

TEST_F(MapFilesTest, FirstParameterFileInCaseInsensitiveOrderIsLoaded) {
    // The header is left as zeros, and the load accepts the file all the same.
    Bytes file(kParamBytes, 0);
    putD(file, 10, 11.0);
    writeFile(sys("B.q2p"), file);
    putD(file, 10, 22.0);
    // In plain byte order 'B' comes before 'a', so only an order that ignores case picks this
    // file. The first double, 22 against 11, tells which of the two was really read.
    writeFile(sys("a.q2p"), file);
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    EXPECT_EQ(std::string(map->szMapFile), root + "System/a.q2p");
    EXPECT_EQ(rdSys(*map, 4768), 22.0);
}

TEST_F(MapFilesTest, SystemFolderIsFoundInAnyCase) {
    Bytes file(kParamBytes, 0);
    putD(file, 10, 5.0);
    writeFile(fs::path(root) / "system" / "Mill.q2p", file);
    // The list's name is in upper case here, so the lookup has to ignore case for the file as well
    // as for its folder. Its second number, 22, lands one double after the start of the list.
    writeText(fs::path(root) / "system" / "M.DAT", "21 22\n");
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    EXPECT_EQ(rdSys(*map, 4768), 5.0);
    EXPECT_FALSE(fs::exists(fs::path(root) / "System")); // no second folder beside the existing one
    mgr->MAP_vReadMData();
    EXPECT_EQ(rdSys(*map, kdMCodeList + 1), 22.0);
}

// The backup file is named after the parameter file: everything from the last 'p' of its name becomes "b"
// (from the last 'P' when the name has no lower-case 'p'); the folders of the root never take part.
TEST_F(MapFilesTest, BackupFileNameFollowsTheParameterFile) {
    struct Case {
        const char* param;
        const char* backup;
    };
    // In "pump.q2p" the first two 'p' belong to the stem, so only a search from the end finds the
    // right one. "MILL.Q2P" has no lower-case 'p' and falls back to its 'P', yet the letter put in
    // is still a lower-case 'b'.
    const Case cases[] = {{"Mill.q2p", "Mill.q2b"}, {"MILL.Q2P", "MILL.Q2b"}, {"pump.q2p", "pump.q2b"}};
    // For "MILL.Q2P" a search through the full path would find the last lower-case 'p' in the
    // root's folders and cut the path there. The case proves something only if the root holds such
    // a letter.
    ASSERT_NE(root.find('p'), std::string::npos); // "/tmp/..." holds a 'p'
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        // The files of the previous case have to go, or the load could pick its parameter file,
        // the first in order, instead of this one.
        fs::remove_all(fs::path(root) / "System");
        writeFile(sys(c.param), Bytes(kParamBytes, 0));
        restart();
        ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
        ASSERT_EQ(mgr->MAP_bReadBMapFile(), 1);
        std::vector<std::string> expect{c.backup, c.param};
        // The order of the two names depends on the case: 'P' sorts before 'b', so "MILL.Q2P"
        // comes first, while the other backup names precede their parameter files.
        std::sort(expect.begin(), expect.end());
        EXPECT_EQ(systemFiles(), expect);
        EXPECT_EQ(readFile(sys(c.backup)).size(), kBackupBytes);
    }
}

TEST_F(MapFilesTest, FailedWholeWriteKeepsTheOldFileAndLeavesNoTemporary) {
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    // A folder of the file's name makes the final replacement fail whoever runs the test; file
    // permissions would not stop root.
    fs::create_directories(sys("Dir.q2p"));
    // The name is set directly because a load passes over folders and would never choose this one.
    MAP_Text::vStore(map->szMapFile, 400, (root + "System/Dir.q2p").c_str());
    messages.clear();
    mgr->MAP_vWriteSMapFile();
    EXPECT_TRUE(shown(206));
    EXPECT_TRUE(fs::is_directory(sys("Dir.q2p")));
    mgr->MAP_vWriteBMapFile(); // Dir.q2b does not exist: written fresh
    EXPECT_EQ(readFile(sys("Dir.q2b")).size(), kBackupBytes);
    EXPECT_EQ(systemFiles(),
              (std::vector<std::string>{"Dir.q2b", "Dir.q2p", "ZDefault.q2b", "ZDefault.q2p"}));
}

// The periodic save writes the PLC and backup-parameter blocks; the text areas stay as the file has them.
TEST_F(MapFilesTest, PeriodicSaveWritesTheFirstSixBlocks) {
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    const Bytes before = readFile(sys("ZDefault.q2b"));
    // The whole backup map changes, text areas included, so the unchanged tail checked below shows
    // that the save left them out.
    fillPattern(*bmap, 0.75);
    EXPECT_EQ(mgr->MAP_bUpdateBMapFile(), 1);
    const Bytes after = readFile(sys("ZDefault.q2b"));
    ASSERT_EQ(after.size(), kBackupBytes);
    for (int i = 0; i < 6; ++i) {
        const Region& r = backupRegions()[i];
        EXPECT_EQ(std::memcmp(after.data() + r.file, bmapBytes() + r.map, r.size), 0) << r.file;
    }
    // The first six blocks end at byte 60576; from there on the file must equal its former
    // contents.
    EXPECT_TRUE(std::equal(after.begin() + 60576, after.end(), before.begin() + 60576));
    EXPECT_EQ(systemFiles(), (std::vector<std::string>{"ZDefault.q2b", "ZDefault.q2p"}));
}

TEST_F(MapFilesTest, PeriodicSaveSkipsCardRamAndMachinesWithoutParameterFile) {
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    const Bytes before = readFile(sys("ZDefault.q2b"));
    fillPattern(*bmap, 0.75);
    // Both cells are set for the skip. A skipped save returns 1 like a completed one, so the
    // unchanged file is what tells them apart.
    rdSys(*map, kdNCCardPresent) = 1.0;
    rdSys(*map, kdCardBackupRam) = 1.0;
    EXPECT_EQ(mgr->MAP_bUpdateBMapFile(), 1);
    EXPECT_EQ(readFile(sys("ZDefault.q2b")), before);
    EXPECT_EQ(mgr->MAP_bWriteOneMapFile(6, 0, 0, 1), 1); // the card keeps kinds 6 and 7
    EXPECT_EQ(readFile(sys("ZDefault.q2b")), before);

    // With the card's RAM switched off, that reason to skip is gone, and the missing parameter
    // file alone must prevent the save. The backup file is deleted too, so that a wrongly made
    // save would appear in the listing.
    rdSys(*map, kdCardBackupRam) = 0.0;
    fs::remove(sys("ZDefault.q2p"));
    fs::remove(sys("ZDefault.q2b"));
    EXPECT_EQ(mgr->MAP_bUpdateBMapFile(), 1);
    EXPECT_TRUE(systemFiles().empty());
}

TEST_F(MapFilesTest, PeriodicSaveThatCannotWriteSetsTheFailureBit) {
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    fs::remove(sys("ZDefault.q2b"));
    // The parameter file is still there, so the save is not skipped. It meets a folder where its
    // file should be and must return 0, unlike the cases with nothing to do.
    fs::create_directories(sys("ZDefault.q2b"));
    EXPECT_EQ(mgr->MAP_bUpdateBMapFile(), 0);
    EXPECT_TRUE(failureBit());
}

TEST_F(MapFilesTest, MCodeLists) {
    struct Case {
        const char* file;
        const char* text;           // nullptr: no file
        std::vector<double> expect; // from the list's first double, end marker included
    };
    // A line ends after every seventh number, so the list has to be read across lines.
    std::string sixty;
    for (int i = 1; i <= 60; ++i)
        sixty += std::to_string(i) + (i % 7 ? " " : "\n");
    std::vector<double> first49;
    for (int i = 1; i <= 49; ++i)
        first49.push_back(i);
    // The list holds 49 codes and the end marker -1, which makes 50 doubles; numbers 50 to 60 of
    // the text are dropped.
    first49.push_back(-1.0);
    std::string thirtyPairs;
    std::vector<double> first24;
    for (int i = 0; i < 30; ++i)
        thirtyPairs += std::to_string(100 + i) + " " + std::to_string(200 + i) + "\n";
    for (int i = 0; i < 24; ++i) {
        first24.push_back(100 + i);
        first24.push_back(200 + i);
    }
    // The table holds 24 pairs, 48 doubles, followed by the marker; the last six of the 30 pairs
    // are dropped.
    first24.push_back(-1.0);
    // Reading stops at the first thing that is not a number, so "7 -8 x 9" gives 7 and -8 and
    // loses the 9. In the pair table a number without a partner is dropped: "1 2 3" gives just 1
    // and 2. A missing file gives an empty list, the marker alone.
    const Case cases[] = {
        {"m.dat", "3 5 30\n", {3, 5, 30, -1}},
        {"m.dat", sixty.c_str(), first49},
        {"m.dat", "7 -8 x 9", {7, -8, -1}},
        {"m.dat", nullptr, {-1}},
        {"mcvt.dat", "3 30\n6 60\n", {3, 30, 6, 60, -1}},
        {"mcvt.dat", thirtyPairs.c_str(), first24},
        {"mcvt.dat", "1 2 3", {1, 2, -1}},
        {"mcvt.dat", nullptr, {-1}},
    };
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + (c.text ? c.text : "(none)"));
        // A file left by the case before would otherwise be read in the cases that expect none.
        fs::remove(sys(c.file));
        if (c.text) writeText(sys(c.file), c.text);
        const bool m = std::string(c.file) == "m.dat";
        const int base = m ? kdMCodeList : kdMCvtTable;
        // 777 appears in no expected list, so each value checked, the end marker included, must
        // have been written by this read.
        for (int i = 0; i < 60; ++i)
            rdSys(*map, base + i) = 777.0;
        if (m)
            mgr->MAP_vReadMData();
        else
            mgr->MAP_vReadMCvtData();
        for (std::size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_EQ(rdSys(*map, base + static_cast<int>(i)), c.expect[i]) << i;
    }
    // The lists adjoin: the M codes take doubles 79768 to 79817 and the pairs start at 79818, with
    // their marker at 79866 at the latest. A longer M-code list would run into the pair table.
    EXPECT_EQ(kdMCodeList + 49, 79817);
    EXPECT_EQ(kdMCvtTable + 48, 79866);
}

// The write request carries element + 1, so element 0 is saved as well and 0 still means "none".
TEST_F(MapFilesTest, WriteRequestIsServedWithTheElementPlusOne) {
    struct Case {
        const char* what;
        double kind, code;
        unsigned char result;
        std::size_t fileOffset, size, mapByte; // size 0: the file must not change
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Kind and code carry a small excess that must not change the whole number: 2.000001 and
    // 1.000001 mean kind 2, element 0. The request has no path, so the code counts from the start
    // of path or axis 0, and for kind 8 it is the name's index plus one. A code of 2001 for kind 0
    // means element 2000, one past the last, and is refused.
    const Case cases[] = {
        {"kind 2 element 0", 2.000001, 1.000001, 1, 60010, 8, 8 * 12268},
        {"kind 4 element 1999", 4.000001, 2000.000001, 1, 348010 + 8 * 1999, 8, 8 * (48268 + 1999)},
        {"kind 5 axis 0 element 7", 5.000001, 8.000001, 1, 396010 + 56, 8, 8 * (54268 + 7)},
        {"axis name 3", 8.000001, 4.000001, 1, 524100, 30, 661773 + 90},
        {"machine name", 9.000001, 1.000001, 1, 524970, 30, 662733},
        {"no request", 2.000001, 0.0, 1, 0, 0, 0},
        {"element out of range", 0.000001, 2001.000001, 0, 0, 0, 0},
        {"unknown kind", 12.000001, 1.000001, 0, 0, 0, 0},
        {"NaN element", 2.0, nan, 0, 0, 0, 0},
        {"NaN kind", nan, 3.000001, 0, 0, 0, 0},
    };
    saveAll(*this, *mgr, *map, *bmap, 0.25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes before = readFile(sys("ZDefault.q2p"));
        fillPattern(*map, 0.75 + c.fileOffset);
        // The request is set after the fill so that the pattern cannot replace it.
        rdSys(*map, kdWriteReqKind) = c.kind;
        rdSys(*map, kdWriteReqElement) = c.code;
        EXPECT_EQ(mgr->MAP_bServeWriteRequest(), c.result);
        const Bytes after = readFile(sys("ZDefault.q2p"));
        if (c.size == 0) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_EQ(std::memcmp(after.data() + c.fileOffset, mapBytes() + c.mapByte, c.size), 0);
            // The old file is patched with just the record's bytes from the new one. If the two
            // are then equal, nothing outside the record has changed.
            Bytes patched = before;
            std::memcpy(patched.data() + c.fileOffset, after.data() + c.fileOffset, c.size);
            EXPECT_EQ(after, patched);
        }
        // A request is cleared whether it was served or refused, so a bad one is not tried again.
        // NaN compares unequal to 0.0, so the NaN code is checked here too.
        if (c.code != 0.0) {
            EXPECT_EQ(rdSys(*map, kdWriteReqKind), 0.0);
            EXPECT_EQ(rdSys(*map, kdWriteReqElement), 0.0);
        }
    }
}

TEST_F(MapFilesTest, MessagesFollowTheLanguage) {
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    EXPECT_STREQ(MAP_CMapMnger::MAP_caGetMessage(200), "System MAP파일 읽기를 실패하였습니다.");
    // 1042 and 2066 are two Windows language identifiers with the same primary language, Korean
    // (1024 + 18 and 2048 + 18), and both must select the Korean texts.
    MAP_CMapMnger::MAP_vSetLanguage(2066);
    EXPECT_STREQ(MAP_CMapMnger::MAP_caGetMessage(209), "Battery Back-up RAM을 초기화 합니다.");
    // The language is set through the class, not through an object, and stays in force for the
    // load below, whose message is expected in English.
    MAP_CMapMnger::MAP_vSetLanguage(1033);
    EXPECT_STREQ(MAP_CMapMnger::MAP_caGetMessage(203), "A current status is not  Emergency Stop!");
    // A number without a text gives an empty string, not a null pointer.
    EXPECT_STREQ(MAP_CMapMnger::MAP_caGetMessage(199), "");
    ASSERT_EQ(mgr->MAP_bReadSMapFile(), 1);
    // The missing file must raise exactly one message, and its text names the file without the
    // folder.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].number, 201);
    EXPECT_EQ(messages[0].text, "ZDefault.q2p is generated because none MAP file.");
    EXPECT_TRUE(messages[0].errorBox);
}
