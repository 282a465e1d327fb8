// Boring set files: the layout's bytes, the stored form, the name checks, refused files and safe writes.
#include "sb_SetFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Copies the value out, as an offset in the bytes need not be aligned for T. The caller must keep
// offset + sizeof v within bytes.
template <typename T> T at(const std::string& bytes, std::size_t offset) {
    T v{};
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// A double whose lowest byte is 0x0A (1 + 10 ulp).
double dWithLineFeed() {
    const unsigned char b[8] = {0x0A, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    double d = 0.0;
    std::memcpy(&d, b, sizeof d);
    return d;
}

// Within each row and within the conditions no value repeats, so two swapped fields show up in the
// byte checks.
sb_TSet grooveSet() {
    sb_TSet s;
    s.aGroove.push_back({51, 10.0, 20.0, 300.0, 5.0});
    s.aGroove.push_back({50, -1.5, 2.25, 40.0, 3.0});
    s.tCond = {30.0, 5.0, 3000.0, 1500.0, 20000.0, 1, 0};
    return s;
}

TEST(SetFile, ASetOfGrooveRowsOnlyHasTheLayoutsBytesAndReadsBack) {
    const sb_TSet set = grooveSet();
    const std::string b = sb_sLayoutBytes(set);
    // No bore rows and two grooves: 8 bytes of counts, 96 of records, 40 of heights and speeds, 8
    // of flags, 152 in all.
    ASSERT_EQ(b.size(), 4u + 4u + 2 * 48u + 5 * 8u + 2 * 4u);
    EXPECT_EQ(at<std::int32_t>(b, 0), 0);
    EXPECT_EQ(at<std::int32_t>(b, 4), 2);
    for (std::size_t r = 0; r < 2; ++r) {
        const std::size_t rec = 8 + 48 * r;
        for (std::size_t i = 0; i < 12; ++i)
            EXPECT_EQ(b[rec + i], 0) << "header byte " << i;
        EXPECT_EQ(at<std::int32_t>(b, rec + 12), set.aGroove[r].nBase);
        EXPECT_EQ(at<double>(b, rec + 16), set.aGroove[r].dX);
        EXPECT_EQ(at<double>(b, rec + 24), set.aGroove[r].dY);
        EXPECT_EQ(at<double>(b, rec + 32), set.aGroove[r].dLength);
        EXPECT_EQ(at<double>(b, rec + 40), set.aGroove[r].dDepth);
    }
    const std::size_t cond = 8 + 96;
    EXPECT_EQ(at<double>(b, cond), 30.0);
    EXPECT_EQ(at<double>(b, cond + 8), 5.0);
    EXPECT_EQ(at<double>(b, cond + 16), 3000.0);
    EXPECT_EQ(at<double>(b, cond + 24), 1500.0);
    EXPECT_EQ(at<double>(b, cond + 32), 20000.0);
    EXPECT_EQ(at<std::int32_t>(b, cond + 40), 1);
    EXPECT_EQ(at<std::int32_t>(b, cond + 44), 0);
    sb_TSet back;
    // The current conditions passed are all zero, so the ones compared below can only come from
    // the bytes.
    ASSERT_EQ(sb_eParseLayout(sb_sFromStored(sb_sToStored(b)), {}, back), sb_kParsed);
    EXPECT_EQ(back, set);
}

TEST(SetFile, ABoreRecordHoldsBaseCoordinatesAndFourteenFlags) {
    sb_TSet set;
    // The row's own base, spindle 13, is left unflagged: the layout keeps base and flags apart.
    CBoreStruct r{13, 1.0, 2.0, 3.0, 4.0, {}};
    r.anFlag[1] = 1;  // spindle 12
    r.anFlag[13] = 1; // spindle 25
    set.aBore.push_back(r);
    const std::string b = sb_sLayoutBytes(set);
    // The groove count is written even when it is 0: 4 + 104 + 4 + 48 is 160 bytes.
    ASSERT_EQ(b.size(), 4u + 104u + 4u + 48u);
    EXPECT_EQ(at<std::int32_t>(b, 4 + 12), 13);
    EXPECT_EQ(at<double>(b, 4 + 40), 4.0);
    // Flags start at 48 in the record, 4 bytes each: flag 1 stands at 52, flag 13 at 48 + 52 =
    // 100, the last word of the 104 bytes.
    EXPECT_EQ(at<std::int32_t>(b, 4 + 48 + 4), 1);
    EXPECT_EQ(at<std::int32_t>(b, 4 + 100), 1);
    EXPECT_EQ(at<std::int32_t>(b, 4 + 104), 0) << "the groove count follows the record";
}

TEST(SetFile, EveryLineFeedByteIsStoredWithAReturnBeforeIt) {
    sb_TSet set;
    set.aGroove.push_back({51, dWithLineFeed(), 0.0, 0.0, 0.0});
    const std::string bytes = sb_sLayoutBytes(set);
    // 0x0A occurs in this layout only as the lowest byte of X, so the stored form grows by exactly
    // one byte.
    const std::string stored = sb_sToStored(bytes);
    // The record's X starts at byte 8 + 16 of the layout; in the stored form the return stands before it.
    ASSERT_EQ(stored.size(), bytes.size() + 1);
    EXPECT_EQ(stored.substr(24, 2), std::string("\x0D\x0A", 2));
    sb_TSet back;
    ASSERT_EQ(sb_eParseLayout(sb_sFromStored(stored), {}, back), sb_kParsed);
    EXPECT_EQ(std::memcmp(&back.aGroove[0].dX, &set.aGroove[0].dX, sizeof(double)), 0);
    // A return that is data stays data, also one before a data line feed.
    const std::string data("\x0D\x41\x0D\x0A\x0D", 5);
    // Stored as 0D 41 0D 0D 0A 0D; on the way back only the fourth byte goes.
    EXPECT_EQ(sb_sFromStored(sb_sToStored(data)), data);
}

TEST(SetFile, CountsBeyondTheGridsAndValuesThatAreNoNumbersAreRefused) {
    struct Case {
        const char* what;
        std::int32_t bore, groove;
        double x;
        sb_EParse expected;
    };
    // The counts 100 and 50 are the highest allowed; 51 is the first one refused for grooves.
    const Case cases[] = {{"bore count 1000", 1000, 0, 0.0, sb_kBadCount},
                          {"bore count -1", -1, 0, 0.0, sb_kBadCount},
                          {"groove count 51", 0, 51, 0.0, sb_kBadCount},
                          {"bore count 100, groove count 50", 100, 50, 0.0, sb_kParsed},
                          {"a coordinate that is no number", 1, 0, std::nan(""), sb_kBadValue},
                          {"an infinite coordinate", 1, 0, INFINITY, sb_kBadValue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string b;
        b.append(reinterpret_cast<const char*>(&c.bore), 4);
        sb_TBoreRecord r{};
        r.dX = c.x;
        // The records are capped at the limit, since a refused count must be turned down before
        // its rows are read.
        for (int i = 0; i < std::max(0, std::min(c.bore, 100)); ++i)
            b.append(reinterpret_cast<const char*>(&r), sizeof r);
        b.append(reinterpret_cast<const char*>(&c.groove), 4);
        const sb_TGrooveRecord g{};
        for (int i = 0; i < std::max(0, std::min(c.groove, 50)); ++i)
            b.append(reinterpret_cast<const char*>(&g), sizeof g);
        sb_TSet out;
        // A row is in place beforehand, so that a half-done parse would show as a difference.
        out.aGroove.push_back({52, 1, 2, 3, 4});
        const sb_TSet before = out;
        EXPECT_EQ(sb_eParseLayout(b, {}, out), c.expected);
        if (c.expected != sb_kParsed) {
            EXPECT_EQ(out, before) << "a refused file changes nothing";
        }
    }
}

TEST(SetFile, AFileThatEndsEarlyLeavesWhatItLacksAsItWas) {
    // No field but nMirrorX is at its default, so kept conditions differ from cleared ones.
    const sb_TConditions current{10, 2, 100, 50, 500, 0, 1};
    sb_TSet out;
    ASSERT_EQ(sb_eParseLayout("", current, out), sb_kParsed);
    EXPECT_TRUE(out.aBore.empty());
    EXPECT_TRUE(out.aGroove.empty());
    EXPECT_EQ(out.tCond, current) << "an empty file keeps the conditions";
    // Two bore rows announced, one and a half there.
    std::string b;
    const std::int32_t two = 2;
    b.append(reinterpret_cast<const char*>(&two), 4);
    sb_TBoreRecord r{};
    r.nBase = 21;
    r.dX = 7.0;
    b.append(reinterpret_cast<const char*>(&r), sizeof r);
    b.append(reinterpret_cast<const char*>(&r), 20); // header and base tool of the second
    ASSERT_EQ(sb_eParseLayout(b, current, out), sb_kParsed);
    ASSERT_EQ(out.aBore.size(), 2u);
    EXPECT_EQ(out.aBore[0].dX, 7.0);
    EXPECT_EQ(out.aBore[1].nBase, 21);
    // The 20 bytes also hold the low half of X, but in 7.0 those 4 bytes are zero, so X stays 0.0.
    EXPECT_EQ(out.aBore[1].dX, 0.0);
    EXPECT_TRUE(out.aGroove.empty());
    EXPECT_EQ(out.tCond, current);
}

TEST(SetFile, NamesAreFourDigits) {
    // The full-width digits are four characters in twelve bytes: they pass the length check and
    // fail as digits. A wrong length is reported first, so "12가" never reaches the digit check.
    const std::pair<const char*, sb_EName> cases[] = {
        {"1234", sb_kNameOk},      {"0000", sb_kNameOk},         {"123", sb_kNameLength},
        {"12345", sb_kNameLength}, {"", sb_kNameLength},         {"12a4", sb_kNameDigits},
        {"12 4", sb_kNameDigits},  {"１２３４", sb_kNameDigits}, {"12가", sb_kNameLength}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(sb_eCheckName(name), expected) << name;
    EXPECT_STREQ(sb_szNameMessage(sb_kNameDigits), "파일이름은 숫자를 사용하세요.");
    EXPECT_STREQ(sb_szNameMessage(sb_kNameLength), "파일이름은 4자리로 입력해주세요.");
}

// Each test gets an empty folder named after the process id, so parallel runs do not meet.
class SetFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sb_file_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The limits are process-wide and would break file access in the tests that follow.
        sb_vSetWriteFaultAfter(-1);
        sb_vSetReadFaultAfter(-1);
        fs::remove_all(dir);
    }
    static std::string content(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    fs::path dir;
};

TEST_F(SetFileOnDisk, AWriteThatFailsPartWayLeavesTheOldFile) {
    const std::string path = (dir / "1234.bpd").string();
    ASSERT_EQ(sb_eWriteFile(path, "old set"), sb_kWritten);
    // Set only after the first write, which must succeed to provide the old file.
    sb_vSetWriteFaultAfter(3);
    std::string error;
    EXPECT_EQ(sb_eWriteFile(path, "a new set, longer", &error), sb_kWriteFailed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(content(path), "old set");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary left";
    // The folder does not exist, so the failure comes at open, before the limit still set plays a
    // part.
    EXPECT_EQ(sb_eWriteFile((dir / "missing" / "1234.bpd").string(), "x"), sb_kNotCreated);
}

TEST_F(SetFileOnDisk, AReadThatFailsPartWayIsReported) {
    const std::string path = (dir / "1234.bpd").string();
    // Longer than two 4096-byte buffers, so the read takes several passes: 4096, 4096 and 1808
    // bytes on a plain file.
    ASSERT_EQ(sb_eWriteFile(path, std::string(10000, 'a')), sb_kWritten);
    std::string bytes;
    EXPECT_TRUE(sb_bReadFile(path, bytes));
    EXPECT_EQ(bytes.size(), 10000u);
    // Passes of 4096 and 904 bytes succeed, then the limit is met.
    sb_vSetReadFaultAfter(5000);
    EXPECT_FALSE(sb_bReadFile(path, bytes));
    EXPECT_FALSE(sb_bReadFile((dir / "none.bpd").string(), bytes));
    EXPECT_TRUE(sb_bCreateEmpty((dir / "5678.bpd").string()));
    EXPECT_FALSE(sb_bCreateEmpty((dir / "5678.bpd").string())) << "an existing file is never emptied";
}

} // namespace
