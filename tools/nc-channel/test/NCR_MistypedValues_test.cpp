// Values a user mistypes, or a macro variable carries beyond any sense, run through a whole channel: each
// block gives its alarm, leaves no record of its own, and the run ends (the channel goes to alarm).
#include "NCR_TestRun.h"

#include <cctype>
#include <string>

namespace {

struct TCase {
    const char* name;
    const char* block;        // the bad block, line 4 of the program
    int error;                // the alarm it gives; 0: none, the block is accepted
    const char* dialect = ""; // the family ("": the mill's)
    const char* prelude = ""; // lines 1-3 of a family of its own ("": the mill's)
};

// Lines 1-3 set the machine up: #1 holds a million, #6 1e30 (a word carries at most twelve digits); the
// spindle turns at a fixed speed, the tool stands inside the travel of the default mill (X +-300).
constexpr const char* kPrelude =
    "#1=1000000.\n#6=#1*#1*#1*#1*#1\nG90 G17 G21 G94 G97 S500 M03 G00 X0. Y0. Z-1.\n";
constexpr int kBadLine = 4;
// The same for the lathe: X (diameter) and Z at the start of a part.
constexpr const char* kTurnPrelude = "#1=1000000.\n#6=#1*#1*#1*#1*#1\nG21 G97 S500 M03 G00 X20. Z-1.\n";

class NCR_MistypedValues : public ::testing::TestWithParam<TCase> {};

TEST_P(NCR_MistypedValues, GiveTheirAlarmAndNoRecord) {
    const TCase& c = GetParam();
    const NCR_TTestRun run = NCR_tRunProgram(
        std::string(*c.prelude ? c.prelude : kPrelude) + c.block + "\nG00 X1.\nM30\n", c.dialect);
    ASSERT_TRUE(run.bSetUp);
    const NCR_TResult& r = run.tResult;
    ASSERT_NE(r.eEnd, NCR_TResult::kTimeOut) << c.name;
    if (c.error == 0) {
        EXPECT_EQ(r.eEnd, NCR_TResult::kNormal) << c.name;
        EXPECT_FALSE(run.vLine(kBadLine).empty()) << c.name;
        return;
    }
    EXPECT_EQ(r.eEnd, NCR_TResult::kAlarm) << c.name;
    EXPECT_EQ(r.nStatus, 0) << c.name;
    EXPECT_EQ(r.ucError, c.error) << c.name;
    EXPECT_EQ(r.ulErrorLine, static_cast<unsigned long>(kBadLine)) << c.name;
    EXPECT_TRUE(run.vLine(kBadLine).empty()) << "no record of the bad block: " << c.name;
    EXPECT_TRUE(run.vLine(kBadLine + 1).empty()) << "the run stops there: " << c.name;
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
        TCase{"drilling feed 0", "G81 X1. Y1. Z-10. R-2. F0", 12}, TCase{"rapid with F0", "G00 X5. F0", 0},
        // Feeds: a feed beyond every word, in any motion that takes it.
        TCase{"linear feed of 1e30", "G01 X1. F#6", 12}, TCase{"arc feed of 1e30", "G02 X2. Y0. R1. F#6", 12},
        TCase{"drilling feed of 1e30", "G81 X1. Y1. Z-10. R-2. F#6", 12},
        TCase{"feed in range", "G01 X1. F3000.", 0},
        // Arcs: a centre or radius beyond every word; a gentle arc's far centre is no fault.
        TCase{"arc radius of 1e30", "G02 X1. R#6 F100.", 12},
        TCase{"arc centre of 1e30", "G02 X1. I#6 F100.", 12},
        TCase{"arc of radius 10000 mm", "G02 X1. R10000. F100.", 0},
        // Repetition counts: four digits at most, never cut to what fits, never below one.
        TCase{"hole count of a billion", "G91 G81 X1. Z-5. R-2. K999999999 F100.", 12},
        TCase{"negative hole count", "G91 G81 X1. Z-5. R-2. K-5 F100.", 12},
        TCase{"hole count below one", "G91 G81 X1. Z-5. R-2. K0.5 F100.", 12},
        TCase{"hole count in range", "G91 G81 X1. Z-5. R-2. K3 F100.", 0},
        TCase{"five million pecks", "G73 X1. Y1. Z-6. R-1. Q0.000001 F100.", 12},
        TCase{"pecks in range", "G73 X1. Y1. Z-6. R-1. Q1. F100.", 0},
        TCase{"subprogram repeated 10000 times", "M98 P1 L10000", 21},
        TCase{"macro call repeated 10000 times", "G65 P1 L10000", 21},
        // The turning family FTA: the pattern repeating cycle's division count.
        TCase{"pattern cycle of a billion divisions", "G73 U1. W1. R1000000000", 12, "FTA", kTurnPrelude},
        TCase{"pattern cycle divisions in range", "G73 U1. W1. R3", 0, "FTA", kTurnPrelude}),
    [](const ::testing::TestParamInfo<TCase>& info) {
        std::string name;
        for (const char* p = info.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

} // namespace
