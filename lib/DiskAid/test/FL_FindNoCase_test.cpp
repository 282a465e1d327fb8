/*
 * Builds a small tree of mixed-case names in a temporary folder and looks paths up in it through
 * both overloads of FL_bFindFileNoCase. SetUp gives each test the same three files; tests about
 * names that differ just by case add their own, which needs a file system that tells case apart.
 * Calls with std::string arguments reach the overload that returns an optional, calls with char
 * pointers and a size the C function.
 */
#include "FL_FindNoCase.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FindNoCaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.file("System/Model.q2p");
        dir.file("NC/O0001.nc");
        dir.file("HMIData_S/Asf.txt");
    }
    TempDir dir;
};

TEST_F(FindNoCaseTest, ResolvesEachComponent) {
    struct Case {
        const char* relative;
        const char* expected; // under the root; null when not found
    };
    const Case cases[] = {
        {"System/Model.q2p", "System/Model.q2p"}, // exact spelling
        {"system/model.Q2P", "System/Model.q2p"}, // other case in every component
        {"nc/o0001.NC", "NC/O0001.nc"},
        {"hmidata_s/ASF.TXT", "HMIData_S/Asf.txt"},
        {"./System//Model.q2p", "System/Model.q2p"}, // empty and "." components skipped
        {"system", "System"},                        // a folder as the last component
        {"System/Missing.q2p", nullptr},
        {"Nothing/Model.q2p", nullptr},
        {"System/Model.q2p/x", nullptr}, // a file where a folder is needed
        {"../System/Model.q2p", nullptr},
        {"System/../System/Model.q2p", nullptr},
        {"/etc/passwd", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        std::optional<std::string> found = FL_bFindFileNoCase(dir.path(), std::string(c.relative));
        // Left uninitialised, so the empty string expected after a failure must have been written
        // by the call.
        char out[512];
        int ok = FL_bFindFileNoCase(dir.path().c_str(), c.relative, out, sizeof(out));
        if (c.expected == nullptr) {
            EXPECT_FALSE(found.has_value());
            EXPECT_EQ(ok, 0);
            EXPECT_STREQ(out, "");
        } else {
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found, dir.path() + c.expected);
            EXPECT_EQ(ok, 1);
            EXPECT_EQ(std::string(out), dir.path() + c.expected);
        }
    }
}

TEST_F(FindNoCaseTest, RootWithoutTrailingSlash) {
    // Takes off the '/' that path() ends with; the lookup adds it again before the first
    // component.
    std::string root = dir.path().substr(0, dir.path().size() - 1);
    EXPECT_EQ(FL_bFindFileNoCase(root, std::string("SYSTEM/MODEL.Q2P")), root + "/System/Model.q2p");
}

TEST_F(FindNoCaseTest, SeveralMatchesChooseFirstInByteOrder) {
    dir.file("Dup/prog.NC");
    dir.file("Dup/PROG.nc");
    dir.file("Dup/Prog.nc");
    // No entry is spelled "prog.nc", so all three are candidates. "PROG.nc" comes before "Prog.nc"
    // at the second character, 'R' (82) against 'r' (114), and before "prog.NC" at the first, 'P'
    // (80) against 'p' (112).
    EXPECT_EQ(FL_bFindFileNoCase(dir.path(), std::string("Dup/prog.nc")), dir.path() + "Dup/PROG.nc");
    // the exact spelling wins over byte order
    EXPECT_EQ(FL_bFindFileNoCase(dir.path(), std::string("Dup/prog.NC")), dir.path() + "Dup/prog.NC");
}

TEST_F(FindNoCaseTest, FolderPreferredWhereFolderNeeded) {
    dir.file("data");           // a file "data" ...
    dir.file("Data/inner.txt"); // ... and a folder "Data"
    EXPECT_EQ(FL_bFindFileNoCase(dir.path(), std::string("DATA/inner.txt")), dir.path() + "Data/inner.txt");
    // "data" exists in this very spelling, but as a file where a folder is needed, so the exact
    // test fails and the scan goes on to "Data".
    EXPECT_EQ(FL_bFindFileNoCase(dir.path(), std::string("data/inner.txt")), dir.path() + "Data/inner.txt");
}

TEST_F(FindNoCaseTest, ResultThatDoesNotFitFails) {
    // Room for 7 characters and the terminator, while "System/Model.q2p" alone takes 16, before
    // the root is counted.
    char small[8];
    EXPECT_EQ(FL_bFindFileNoCase(dir.path().c_str(), "system/model.q2p", small, sizeof(small)), 0);
    EXPECT_STREQ(small, "");
    // Null arguments must be turned away before a std::string is built from them, as it cannot be
    // built from a null pointer.
    EXPECT_EQ(FL_bFindFileNoCase(nullptr, "x", small, sizeof(small)), 0);
    EXPECT_EQ(FL_bFindFileNoCase(dir.path().c_str(), nullptr, small, sizeof(small)), 0);
}

} // namespace
