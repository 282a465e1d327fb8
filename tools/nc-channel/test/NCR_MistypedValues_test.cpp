// Values a user mistypes, or a macro variable carries beyond any sense, run through a whole channel: each
// block gives its alarm, leaves no record of its own, and the run ends (the channel goes to alarm).
#include "NCR_CChannel.h"
#include "PG_TAutoFIFO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TCase {
    const char* name;
    const char* block; // the bad block, line 4 of the program
    int error;         // the alarm it gives; 0: none, the block is accepted
};

// Lines 1-3 set the machine up: #1 holds a million, #6 1e30 (a word carries at most twelve digits); the
// spindle turns at a fixed speed, the tool stands inside the travel of the default mill (X +-300).
constexpr const char* kPrelude =
    "#1=1000000.\n#6=#1*#1*#1*#1*#1\nG90 G17 G21 G94 G97 S500 M03 G00 X0. Y0. Z-1.\n";
constexpr int kBadLine = 4;

class NCR_MistypedValues : public ::testing::TestWithParam<TCase> {};

TEST_P(NCR_MistypedValues, GiveTheirAlarmAndNoRecord) {
    const TCase& c = GetParam();
    char pattern[] = "/tmp/ncr_mistyped_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "PROG.nc") << kPrelude << c.block << "\nG00 X1.\nM30\n";

    NCR_TOptions options;
    options.sProgram = (dir / "PROG.nc").string();
    NCR_CChannel channel;
    std::string message;
    ASSERT_TRUE(channel.NCR_bSetUp(options, message)) << message;
    std::vector<int> lines;
    const NCR_TResult r = channel.NCR_tRun([&](const PG_TAutoFIFO& rec) { lines.push_back(rec.nLine); },
                                           std::chrono::seconds(60));
    std::error_code ec;
    fs::remove_all(dir, ec);

    ASSERT_NE(r.eEnd, NCR_TResult::kTimeOut) << c.name;
    if (c.error == 0) {
        EXPECT_EQ(r.eEnd, NCR_TResult::kNormal) << c.name;
        EXPECT_NE(std::count(lines.begin(), lines.end(), kBadLine), 0) << c.name;
        return;
    }
    EXPECT_EQ(r.eEnd, NCR_TResult::kAlarm) << c.name;
    EXPECT_EQ(r.nStatus, 0) << c.name;
    EXPECT_EQ(r.ucError, c.error) << c.name;
    EXPECT_EQ(r.ulErrorLine, static_cast<unsigned long>(kBadLine)) << c.name;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kBadLine), 0)
        << "no record of the bad block: " << c.name;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kBadLine + 1), 0) << "the run stops there: " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, NCR_MistypedValues,
    ::testing::Values(
        TCase{"dwell of 1e30 s", "G04 X#6", 12}, TCase{"negative dwell", "G04 X-5.", 12},
        TCase{"negative dwell by P", "G04 P-100", 12}, TCase{"dwell in range", "G04 X1.5", 0},
        TCase{"work offset of a million mm", "G10 L2 P1 X#1", 12},
        TCase{"work offset beyond every word", "G10 L2 P1 X#6", 12},
        TCase{"work offset beyond the travel", "G10 L2 P1 X5000.", 12},
        TCase{"work offset on the travel", "G10 L2 P1 X-250.", 0},
        TCase{"tool length of 1e30", "G10 L10 P5 R#6", 12}, TCase{"scale factor of 1e27", "G51 P#6", 12},
        TCase{"scale centre of 1e30", "G51 X#6 P1000", 12}, TCase{"linear feed 0", "G01 X10. F0", 12},
        TCase{"arc feed 0", "G02 X2. Y0. R1. F0", 12}, TCase{"thread lead 0", "G33 Z-10. F0", 12},
        TCase{"rigid tapping pitch 0", "G84.2 X1. Y1. Z-10. R-2. F0", 55},
        TCase{"drilling feed 0", "G81 X1. Y1. Z-10. R-2. F0", 12}, TCase{"rapid with F0", "G00 X5. F0", 0}),
    [](const ::testing::TestParamInfo<TCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace
