// The NC program of a boring set: golden programs of one set under each mirror, the spindle patterns, the
// side tools across the mirror, the negated Z and depth words, and the remembered unmirrored program.
#include "sb_Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const sb_TConditions kCond{20.0, 5.0, 3000.0, 1000.0, 2000.0, 0, 0};

// Takes spindle numbers, not flag positions: 15 becomes flag 4 and 21 flag 9. Each must be a
// spindle of the head, as sb_nFlagOf gives -1 for others and that would index outside the array.
// The base gets a flag only if it is listed.
CBoreStruct bore(int base, double x, double y, double z, double depth, std::vector<int> spindles = {}) {
    CBoreStruct r{base, x, y, z, depth, {}};
    for (int s : spindles)
        r.anFlag[static_cast<std::size_t>(sb_nFlagOf(s))] = 1;
    return r;
}

// Lines without their CR LF; fails when a line lacks it.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << at;
        if (end == std::string::npos) break;
        // A bare line feed inside a line would pass the search for the pair, so it is looked for
        // by itself.
        EXPECT_EQ(text.substr(at, end - at).find('\n'), std::string::npos);
        out.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

// The lines of one row's block: from its comment to the next comment or the closing lines.
std::vector<std::string> block(const std::vector<std::string>& all, const std::string& comment) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : all) {
        // This check comes before the match below, so the row's own comment, which also starts
        // with ';', opens the block and does not end it. Two rows with the same base would give
        // the first block only.
        if (in && (l.rfind(";", 0) == 0 || l.rfind("G91 G28", 0) == 0)) break;
        if (l == comment) in = true;
        if (in) out.push_back(l);
    }
    return out;
}

std::string program(std::vector<CBoreStruct> b, std::vector<CGrooveStruct> g, int mx = 0, int my = 0,
                    sb_TProgramMemory memory = {}) {
    sb_TSet set{std::move(b), std::move(g), kCond};
    set.tCond.nMirrorX = mx;
    set.tCond.nMirrorY = my;
    return sb_sProgramText(set, "1234.nc", memory);
}

TEST(Program, FirstBankPatternsUnmirroredAndMirrored) {
    struct Case {
        const char* what;
        CBoreStruct row;
        int mirrorX;
        std::vector<std::string> expected;
    };
    // A base is written with its flagged partners: 13 with 12 and 15 gives M12, M13, M15. Under
    // mirror X each number is reflected within the pattern's own span, 12 + 15 - 13 = 14, which
    // gives 15, 14, 12, and T names the first one written. X goes to -100 - 3 * 32 = -196, three
    // steps being the span from 12 to 15; the span from 12 to 17 likewise gives -160. The depth
    // word is negated, so a depth of -2 becomes Z2.000.
    const Case cases[] = {
        {"13 with 12 and 15",
         bore(13, 100, 50, 0, 10, {12, 15}),
         0,
         {"; basic boring - Base Tool 13", "G90 G00 X100.000 Y50.000 Z20.000 T13 ", "M12 ", "M13 ", "M15 ",
          "G01 Z5.000 F3000 ", "G01 Z-10.000 F1000 ", "G90 G00 Z5.000 ", "M92 "}},
        {"the same under mirror X",
         bore(13, 100, 50, 0, 10, {12, 15}),
         1,
         {"; basic boring - Base Tool 13", "G90 G00 X-196.000 Y50.000 Z20.000 T15 ", "M15 ", "M14 ", "M12 ",
          "G01 Z5.000 F3000 ", "G01 Z-10.000 F1000 ", "G90 G00 Z5.000 ", "M92 "}},
        {"15 alone under mirror X",
         bore(15, 100, 50, 0, 10),
         1,
         {"; basic boring - Base Tool 15", "G90 G00 X-228.000 Y50.000 Z20.000 T15 ", "M15 ",
          "G01 Z5.000 F3000 ", "G01 Z-10.000 F1000 ", "G90 G00 Z5.000 ", "M92 "}},
        {"12, 14, 17 under mirror X",
         bore(14, 0, 0, 0, 2, {12, 17}),
         1,
         {"; basic boring - Base Tool 14", "G90 G00 X-160.000 Y0.000 Z20.000 T17 ", "M17 ", "M15 ", "M12 ",
          "G01 Z5.000 F3000 ", "G01 Z-2.000 F1000 ", "G90 G00 Z5.000 ", "M92 "}},
        {"a depth below the work",
         bore(11, 0, 0, 0, -2),
         0,
         {"; basic boring - Base Tool 11", "G90 G00 X0.000 Y0.000 Z20.000 T11 ", "M11 ", "G01 Z5.000 F3000 ",
          "G01 Z2.000 F1000 ", "G90 G00 Z5.000 ", "M92 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto all = lines(program({c.row}, {}, c.mirrorX));
        EXPECT_EQ(block(all, "; basic boring - Base Tool " + std::to_string(c.row.nBase)), c.expected);
    }
}

TEST(Program, SecondBankWritesItsBaseTwiceAndMirrorsAlongY) {
    auto all = lines(program({bore(22, 10, 20, 0, 3, {24})}, {}));
    EXPECT_EQ(block(all, "; basic boring - Base Tool 22"),
              (std::vector<std::string>{
                  "; basic boring - Base Tool 22", "G90 G00 X10.000 Y20.000 Z20.000 T22 M22 ", "M22 ", "M24 ",
                  "G01 Z5.000 F3000 ", "G01 Z-3.000 F1000 ", "G90 G00 Z5.000 ", "M92 "}));
    // Only Y moves with the span in this bank: X is just negated, Y becomes -20 - 2 * 32 = -84,
    // and 22, 24 turn into 24, 22.
    all = lines(program({bore(22, 10, 20, 0, 3, {24})}, {}, 1, 1));
    EXPECT_EQ(block(all, "; basic boring - Base Tool 22"),
              (std::vector<std::string>{
                  "; basic boring - Base Tool 22", "G90 G00 X-10.000 Y-84.000 Z20.000 T24 M24 ", "M24 ",
                  "M22 ", "G01 Z5.000 F3000 ", "G01 Z-3.000 F1000 ", "G90 G00 Z5.000 ", "M92 "}));
}

TEST(Program, SideToolsTakeTheirPartnerAcrossTheMirror) {
    struct Case {
        const char* what;
        CBoreStruct row;
        int mx, my;
        std::vector<std::string> expected;
    };
    // A side tool goes from the safety distance to the approach distance to full depth along its
    // own axis: for 31 that is X 100 + 20, 100 + 5 and 100 - 8. Tool 42 comes from the other side,
    // Y 50 - 20, 50 - 5 and 50 + 8. A mirror along that axis negates these values and changes the
    // tool: 31 becomes 33, 34 becomes 32 and 41 becomes 42. The other mirror only negates the
    // position, so 34 under X and Y takes its tool from X alone.
    const Case cases[] = {
        {"31 unmirrored, Z -5",
         bore(31, 100, 50, -5, 8),
         0,
         0,
         {"; side boring - Base Tool 31", "G90 G00 X120.000 Y50.000 T31 M31 ", "Z5.000 ",
          "G01 X105.000 F3000 ", "G01 X92.000 F1000 ", "G00 X105.000 ", "M92 "}},
        {"31 under mirror X",
         bore(31, 100, 50, 5, 8),
         1,
         0,
         {"; side boring - Base Tool 31", "G90 G00 X-120.000 Y50.000 T33 M33 ", "Z-5.000 ",
          "G01 X-105.000 F3000 ", "G01 X-92.000 F1000 ", "G00 X-105.000 ", "M92 "}},
        {"34 under mirror X and Y",
         bore(34, 100, 50, 5, 8),
         1,
         1,
         {"; side boring - Base Tool 34", "G90 G00 X-80.000 Y-50.000 T32 M32 ", "Z-5.000 ",
          "G01 X-95.000 F3000 ", "G01 X-108.000 F1000 ", "G00 X-95.000 ", "M92 "}},
        {"41 under mirror Y",
         bore(41, 100, 50, 5, 8),
         0,
         1,
         {"; side boring - Base Tool 41", "G90 G00 X100.000 Y-70.000 T42 M42 ", "G00 Z-5.000 ",
          "G01 Y-55.000 F3000 ", "G01 Y-42.000 F1000 ", "G00 Y-55.000 ", "M92 "}},
        {"42 unmirrored",
         bore(42, 100, 50, 5, 8),
         0,
         0,
         {"; side boring - Base Tool 42", "G90 G00 X100.000 Y30.000 T42 M42 ", "G00 Z-5.000 ",
          "G01 Y45.000 F3000 ", "G01 Y58.000 F1000 ", "G00 Y45.000 ", "M92 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(block(lines(program({c.row}, {}, c.mx, c.my)),
                        "; side boring - Base Tool " + std::to_string(c.row.nBase)),
                  c.expected);
    }
}

TEST(Program, OtherBaseToolsAreSkippedAndNoRowsLeaveHeadAndClose) {
    const std::vector<std::string> empty{";1234.nc ",
                                         "; Mirror State: None ",
                                         ";(scale) ",
                                         "G50 ",
                                         "M92 ",
                                         "M05 ",
                                         "G28 G91 Z0 ",
                                         "M53 ",
                                         "G91 G28 Z0 ",
                                         "G90 ",
                                         "M55 M92 ",
                                         "T64 ;Tool Offset Cancel ",
                                         "; scale/mirror 복귀 ",
                                         "M99 "};
    EXPECT_EQ(lines(program({}, {})), empty);
    // Bases just outside the known tools: 20 lies between the banks, 35 after the side tools along
    // X, 49 and 53 on either side of the saws. Each row is dropped without a trace, not even its
    // comment.
    EXPECT_EQ(lines(program({bore(20, 1, 1, 1, 1), bore(0, 1, 1, 1, 1), bore(35, 1, 1, 1, 1)},
                            {{49, 1, 1, 1, 1}, {53, 1, 1, 1, 1}})),
              empty);
}

TEST(Program, TheHeadNamesTheMirrorAndTheLastUnmirroredProgram) {
    const sb_TProgramMemory remembered{"1234.nc", true};
    struct Case {
        int mx, my;
        sb_TProgramMemory memory;
        std::vector<std::string> head;
    };
    // The original name needs both a mirror and a remembered program: the first case has only the
    // memory, the second only the mirror.
    const Case cases[] = {
        {0, 0, remembered, {";1234.nc ", "; Mirror State: None ", ";(scale) "}},
        {1, 0, {}, {";1234.nc ", "; Mirror State: X ON ", ";(scale) "}},
        {1,
         0,
         remembered,
         {";1234.nc ", "; Mirror State: X ON ", "; Original File Name: 1234.nc ", ";(scale) "}},
        {0,
         1,
         remembered,
         {";1234.nc ", "; Mirror State: Y ON ", "; Original File Name: 1234.nc ", ";(scale) "}},
        {1,
         1,
         remembered,
         {";1234.nc ", "; Mirror State: X/Y ON ", "; Original File Name: 1234.nc ", ";(scale) "}},
    };
    for (const Case& c : cases) {
        auto all = lines(program({}, {}, c.mx, c.my, c.memory));
        // Cut to the head's length; as each expected head ends with the scale line, a surplus name
        // line before it would still show.
        all.resize(c.head.size());
        EXPECT_EQ(all, c.head) << c.mx << c.my;
    }
    EXPECT_EQ(sb_sProgramFileName("1234"), "1234.nc");
    // The extension's characters are stripped and added again, so it is not doubled.
    EXPECT_EQ(sb_sProgramFileName("1234.nc"), "1234.nc");
}

// One set with a row of every kind, under each mirror, against its golden program.
TEST(Program, GoldenProgramsOfOneSetUnderEachMirror) {
    // The last row has fractions, 0.5, 0.25 and 1.125, to exercise the three decimals.
    const std::vector<CBoreStruct> b{bore(13, 100, 50, 0, 10, {12, 15}), bore(23, 200, 150, 0, 12, {21, 25}),
                                     bore(32, 300, 40, -6, 9),           bore(33, 10, 60, -6, 9),
                                     bore(41, 150, 400, -8, 7),          bore(42, 150, 10, -8, 7),
                                     bore(18, 0.5, 0.25, 0, 1.125)};
    // The other tests pass no groove row with a valid saw, so a change to the groove blocks shows
    // up only in the golden files.
    const std::vector<CGrooveStruct> g{{51, 10, 20, 300, 4}, {52, 400, 30, 100, 4}, {50, 80, 5, 200, 6}};
    // Must name the folder with its closing slash, since the file names are appended directly.
    const char* dir = std::getenv("SB_GOLDEN");
    ASSERT_NE(dir, nullptr);
    const std::pair<const char*, std::pair<int, int>> cases[] = {
        {"none.nc", {0, 0}}, {"mirror_x.nc", {1, 0}}, {"mirror_y.nc", {0, 1}}, {"mirror_xy.nc", {1, 1}}};
    for (const auto& [name, mirror] : cases) {
        SCOPED_TRACE(name);
        const std::string text = program(b, g, mirror.first, mirror.second, {"1234.nc", true});
        // A golden file that cannot be opened gives an empty text, so the comparison fails.
        std::ifstream f(std::string(dir) + name, std::ios::binary);
        std::stringstream golden;
        golden << f.rdbuf();
        // The golden text was read above, so the run that writes new files still compares with the
        // old ones.
        if (std::getenv("SB_WRITE_GOLDEN") != nullptr)
            std::ofstream(std::string(dir) + name, std::ios::binary) << text;
        EXPECT_EQ(text, golden.str());
        // Called for its own checks of the line ends; the result is not used.
        lines(text);
    }
}

} // namespace
