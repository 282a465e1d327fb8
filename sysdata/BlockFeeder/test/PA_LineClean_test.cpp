// The cleaning of one line, in both modes, over the cases where the cuts meet.
#include "PA_LineClean.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TCase {
    const char* line;
    const char* file;   // after PA_TClean::File
    const char* single; // after PA_TClean::SingleCut
};

constexpr TCase kCases[] = {
    {"G01 X1\n", "G01 X1", "G01 X1"},
    {"G01 X1\r\n", "G01 X1", "G01 X1"},
    {"G01 X1", "G01 X1", "G01 X1"},
    {"", "", ""},
    {"\n", "", ""},
    {"%\n", "", ""},
    {"X1%Y2\n", "X1", "X1"},
    {"X1;Y2%\n", "X1", "X1"},
    {"X1%Y2;Z3\n", "X1", "X1"},
    {"G01 X10 ;move\r\n", "G01 X10 ", "G01 X10 "},
    // A CR inside the line: the file's lines end at the first one, the editor's at the last one.
    {"A\rB\rC\n", "A", "A\rB"},
    {"A\rB\n", "A", "A"},
    {"A\nB\n", "A", "A\nB"},
    {"A\nB\rC", "A", "A\nB"},
    {"A\rB%C\rD\n", "A", "A"},
    {"\rA", "", ""},
    // A ';' cuts before anything else is looked at: the CR and LF in front of it stay.
    {"G1\r;c\n", "G1\r", "G1\r"},
    {"G1\nX;c", "G1\nX", "G1\nX"},
    {"G1\r%;c\n", "G1", "G1"},
};

TEST(PA_LineClean, CutsAtCommentsAndLineEndsAsEachModeSays) {
    for (const TCase& c : kCases) {
        std::string file = c.line;
        std::string single = c.line;
        PA_vCleanLine(file.data(), PA_TClean::File);
        PA_vCleanLine(single.data(), PA_TClean::SingleCut);
        EXPECT_STREQ(file.c_str(), c.file) << "file mode of \"" << c.line << "\"";
        EXPECT_STREQ(single.c_str(), c.single) << "single cut of \"" << c.line << "\"";
    }
}

} // namespace
