// The editor's parts on their own: program bytes through the editor text and back, the bookmark list, the
// swap-file path and the same-file rule.
#include "pe_CMarkList.h"
#include "pe_FileOps.h"
#include "pe_TextBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

TEST(ProgPadBytes, EveryByteSequenceRoundTrips) {
    const std::string cases[] = {
        "",
        "G01 X10.\nM30\n",
        "G01 X10.\r\nM30\r\n",
        "O1\r\nmixed\nends\r\n",           // a bare line feed in a CR-LF text stays a byte of its own
        "lone\rreturn\n",                  // a lone carriage return
        "\xea\xb0\x80\xeb\x82\x98",        // "가나"
        "\xea\xb0",                        // "가" cut after two of its three bytes
        "\xb0\xa1 CP949 \xc7\xd1\xb1\xdb", // CP949 bytes, not UTF-8
        std::string("nul\0byte", 8),
        "\xe2\x80\xa8\xe2\x80\xa9", // the line and paragraph separators
        "\xef\x9c\x80\xef\x9f\xbf", // the private-use characters that stand for bytes
        "\xc2\xa0nbsp",
        "\xf0\x9f\x98\x80 astral",
        "\xed\xa0\x80 surrogate bytes",
        "\xc0\xaf overlong",
        "\xff\xfe\x80",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        const pe::TText t = pe::tDecode(bytes);
        EXPECT_EQ(pe::sEncode(t.sText, t.bCrLf), bytes);
    }
}

TEST(ProgPadBytes, TextShowsCharactersAndLines) {
    const pe::TText t = pe::tDecode("G01\r\n\xea\xb0\x80\r\n");
    EXPECT_TRUE(t.bCrLf);
    EXPECT_EQ(t.sText, QString::fromUtf8("G01\n가\n"));
    EXPECT_EQ(pe::sEncode(QString::fromUtf8("가\nX"), false), "\xea\xb0\x80\nX");
}

TEST(ProgPadMarks, InsertFindShiftAndUnlink) {
    pe_CMarkList marks;
    EXPECT_TRUE(marks.bEmpty());
    EXPECT_EQ(marks.opFirst(), nullptr);
    for (int line : {10, 3, 7})
        marks.vInsert(line);
    EXPECT_EQ(marks.anLines(), (std::vector<int>{3, 7, 10}));
    EXPECT_EQ(marks.opFindFrom(4)->nLine, 7);
    EXPECT_EQ(marks.opFindFrom(11), nullptr);
    EXPECT_EQ(marks.opNext(marks.opLast()), nullptr);
    EXPECT_EQ(marks.opPrev(marks.opFirst()), nullptr);
    // Shift rule: d > 0 moves the marks at or after a - d, d < 0 those at or after a.
    marks.vShift(6, 20, 21); // a line added above line 6: d = 1 from line 5
    EXPECT_EQ(marks.anLines(), (std::vector<int>{3, 8, 11}));
    marks.vShift(4, 21, 19); // two lines removed at line 4
    EXPECT_EQ(marks.anLines(), (std::vector<int>{3, 6, 9}));
    marks.vShift(0, 19, 19);
    EXPECT_EQ(marks.anLines(), (std::vector<int>{3, 6, 9}));
    // Marks may come to share a line; none is removed by editing.
    marks.vShift(3, 20, 17);
    EXPECT_EQ(marks.anLines(), (std::vector<int>{0, 3, 6}));
    marks.vInsert(3);
    EXPECT_EQ(marks.anLines(), (std::vector<int>{0, 3, 3, 6}));
    marks.vUnlink(marks.opFind(3));
    EXPECT_EQ(marks.anLines(), (std::vector<int>{0, 3, 6}));
    marks.vClear();
    EXPECT_TRUE(marks.bEmpty());
}

TEST(ProgPadFiles, SwapPathAndSameFile) {
    EXPECT_EQ(pe::sSwapPath("/a/b/O1000.nc"), "/a/b/_swap.tmp");
    EXPECT_EQ(pe::sSwapPath("O1000.nc"), "_swap.tmp");
    const auto dir = std::filesystem::temp_directory_path() / ("pe_same_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "O1000.nc") << "x";
    std::filesystem::create_hard_link(dir / "O1000.nc", dir / "link.nc");
    EXPECT_TRUE(pe::bSameFile((dir / "O1000.nc").string(), (dir / "link.nc").string()));
    EXPECT_FALSE(pe::bSameFile((dir / "O1000.nc").string(), (dir / "o1000.nc").string()));
    EXPECT_TRUE(pe::bSameFile((dir / "new.nc").string(), (dir / "new.nc").string()));
    std::filesystem::remove_all(dir);
}

} // namespace
