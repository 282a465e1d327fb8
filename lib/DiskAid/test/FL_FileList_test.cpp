/*
 * Runs the file list functions on real files in temporary folders: counting, fetching with and
 * without extensions, sorting, cutting long names and releasing. fetch copies the names out of the
 * module-wide list into strings, while tests that look at the array pointer call FL_nGetFileList
 * themselves. A folder gives its names in no fixed order, so results of several names are sorted
 * before they are compared, by FL_vSortFileName or by sorted.
 */
#include "FL_FileList.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A temporary folder; the module-wide list is released after every test so tests stay independent.
class FileListTest : public ::testing::Test {
protected:
    void TearDown() override { FL_vReleaseFileList(); }

    // The sort moves the pointers inside the array that list points to, so the names must be
    // copied after it. Without a match n is 0 and list stays null, and the loop does not touch it.
    std::vector<std::string> fetch(const std::string& pattern, int bKeepExt, bool sort = false) {
        char** list = nullptr;
        int n = FL_nGetFileList((dir.path() + pattern).c_str(), &list, bKeepExt);
        if (sort) FL_vSortFileName();
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.emplace_back(list[i]);
        return names;
    }

    static std::vector<std::string> sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    TempDir dir;
};

TEST_F(FileListTest, CountsFilesAndFoldersButNotDots) {
    dir.file("a.nc");
    dir.file("b.NC");
    dir.file("c.txt");
    dir.folder("d.nc");
    // The three are a.nc, b.NC by case folding, and the folder d.nc.
    EXPECT_EQ(FL_nGetFileListNum((dir.path() + "*.nc").c_str()), 3);
    EXPECT_EQ(FL_nGetFileListNum((dir.path() + "*").c_str()), 4);
    EXPECT_EQ(FL_nGetFileListNum((dir.path() + "*.q2p").c_str()), 0);
    EXPECT_EQ(FL_nGetFileListNum((dir.path() + "missing/*").c_str()), 0);
    EXPECT_EQ(FL_nGetFileListNum(nullptr), 0);
}

TEST_F(FileListTest, KeepOrCutExtension) {
    dir.file("Prog.Main.nc");
    dir.file("Plain");
    EXPECT_EQ(sorted(fetch("*", 1)), (std::vector<std::string>{"Plain", "Prog.Main.nc"}));
    // The cut is at the last '.', so "Prog.Main.nc" keeps its first dot, and "Plain" has nothing
    // to cut.
    EXPECT_EQ(sorted(fetch("*", 0)), (std::vector<std::string>{"Plain", "Prog.Main"}));
}

TEST_F(FileListTest, NoMatchLeavesListUnchanged) {
    dir.file("keep.nc");
    char** list = nullptr;
    ASSERT_EQ(FL_nGetFileList((dir.path() + "*.nc").c_str(), &list, 1), 1);
    char** before = list;

    EXPECT_EQ(FL_nGetFileList((dir.path() + "*.q2p").c_str(), &list, 1), 0);
    EXPECT_EQ(list, before);
    EXPECT_STREQ(list[0], "keep.nc"); // the earlier list is still there

    // A marker address that is compared and never read: it shows that *list is not written when
    // nothing matches, even while an earlier list is held.
    char** untouched = reinterpret_cast<char**>(0x1);
    EXPECT_EQ(FL_nGetFileList((dir.path() + "nothing/*").c_str(), &untouched, 1), 0);
    EXPECT_EQ(untouched, reinterpret_cast<char**>(0x1));
}

TEST_F(FileListTest, SortOrder) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{"b.q2p", "A.q2p", "a1.q2p"}, {"A.q2p", "a1.q2p", "b.q2p"}},
        // a name that begins another sorts first; case does not count
        {{"ABC.q2p", "ab.q2p", "abcd.q2p"}, {"ab.q2p", "ABC.q2p", "abcd.q2p"}},
        // bytes from 128 up are negative as signed bytes and sort before ASCII
        {{"z.q2p", "\xED\x95\x9C.q2p", "1.q2p"}, {"\xED\x95\x9C.q2p", "1.q2p", "z.q2p"}},
        // '_' (95) lies between upper-case and lower-case letters: upper case puts it after the letters
        {{"_a.q2p", "Ba.q2p", "ca.q2p"}, {"Ba.q2p", "ca.q2p", "_a.q2p"}},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps the files of one case out of the count of the next.
        TempDir local;
        for (const std::string& f : c.files)
            local.file(f);
        char** list = nullptr;
        int n = FL_nGetFileList((local.path() + "*.q2p").c_str(), &list, 1);
        // Must stop the test on a failed fetch, as list would still be null when the names are
        // read from it.
        ASSERT_EQ(n, static_cast<int>(c.files.size()));
        FL_vSortFileName();
        std::vector<std::string> names(list, list + n);
        EXPECT_EQ(names, c.expected);
        FL_vReleaseFileList();
    }
}

TEST_F(FileListTest, SortWithoutExtensionOrdersStems) {
    dir.file("b.q2p");
    dir.file("A.q2p");
    dir.file("a1.q2p");
    // Without extensions "A" is the beginning of "a1" and sorts first; "b" follows because 'B'
    // (66) is above 'A' (65).
    EXPECT_EQ(fetch("*.q2p", 0, true), (std::vector<std::string>{"A", "a1", "b"}));
}

TEST_F(FileListTest, LongNameCutToBuffer) {
    std::string stem(230, 'n');
    dir.file(stem + ".nc");
    std::vector<std::string> names = fetch("*.nc", 0);
    ASSERT_EQ(names.size(), 1u);
    // The extension goes first, then the 230 characters left are cut to 199, which leaves one of
    // the 200 bytes for the terminator.
    EXPECT_EQ(names[0], std::string(FL_NAME_SIZE - 1, 'n'));
}

TEST_F(FileListTest, FolderFoundRegardlessOfCase) {
    dir.file("NC/O0001.nc");
    // Two lookups ignore case here: FL_bFindFileNoCase finds the folder "NC" for "nc", and
    // FL_bMatchWildcard matches "*.NC" with ".nc".
    EXPECT_EQ(fetch("nc/*.NC", 1), std::vector<std::string>{"O0001.nc"});
}

TEST_F(FileListTest, ReleaseTwiceAndSortWithoutList) {
    dir.file("a.nc");
    char** list = nullptr;
    ASSERT_EQ(FL_nGetFileList((dir.path() + "*.nc").c_str(), &list, 1), 1);
    FL_vReleaseFileList();
    // The second release finds a null pointer and returns, and the sort then sees a count of 0.
    // The local list still holds the freed address and must not be read from here on.
    FL_vReleaseFileList();
    FL_vSortFileName();
    SUCCEED();
}

TEST_F(FileListTest, NewListReplacesEarlierOne) {
    dir.file("a.nc");
    dir.file("b.q2p");
    char** list = nullptr;
    ASSERT_EQ(FL_nGetFileList((dir.path() + "*.nc").c_str(), &list, 1), 1);
    // This fetch frees the array of the first one, so the old value of list is dead; the call
    // overwrites it.
    ASSERT_EQ(FL_nGetFileList((dir.path() + "*.q2p").c_str(), &list, 1), 1);
    EXPECT_STREQ(list[0], "b.q2p");
}

} // namespace
