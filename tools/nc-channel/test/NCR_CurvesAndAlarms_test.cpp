// Curves that are drawn or refused, and alarms that name the block to mend, through a whole channel.
#include "NCR_TestRun.h"

#include "ERR_CIPR.h"
#include "ERR_TErrorCodes.h"
#include "PA_CError.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Lines 1-3: the mill at X0 Y0 Z0, feed 600, radius 5 in D1 (the default mill reads offsets as diameters).
constexpr const char* kPrelude = "G90 G17 G21 G94 G00 X0. Y0. Z0.\nG10 L12 P1 R10.\nG01 F600.\n";

struct TCase {
    const char* name;
    const char* blocks;        // from line 4 on
    int error;                 // 0: the run ends normally
    int line;                  // the line the alarm names (error), or the line whose records are checked
    const char* end = "M30\n"; // the program's last line after the blocks ("": the text ends without one)
};

// A clamped cubic of five control points, knots 0 0 0 0 1 3 3 3 3: nine blocks, fewer than the window's
// ten entries; the block of the last knot (line 12) closes it, and the curve ends at the last point.
constexpr const char* kFivePointCurve = "G6.2 P4 K0 X0. Y0.\nK0 X10. Y20.\nK0 X20. Y20.\nK0 X30. Y0.\n"
                                        "K1. X40. Y10.\nK3.\nK3.\nK3.\nK3.\n";

// One Bezier span: four control points, knots 0 0 0 0 1 1 1 1 (line 11 closes it); the curve, not its chord
// from the first point to the last.
constexpr const char* kBezier =
    "G6.2 P4 K0 X0. Y0.\nK0 X10. Y20.\nK0 X20. Y20.\nK0 X40. Y10.\nK1.\nK1.\nK1.\nK1.\n";

const TCase kaCases[] = {
    {"a five-point cubic is drawn", kFivePointCurve, 0, 12},
    {"a Bezier cubic is drawn", kBezier, 0, 11},
    // Knot 2 then 1 on line 8: the curve is malformed there.
    {"decreasing knots", "G6.2 P4 K0 X0. Y0.\nK0 X10. Y20.\nK0 X20. Y20.\nK2. X30. Y0.\nK1. X40. Y10.\n",
     ERR_NURBS_KNOTS, 8},
    // A straight move on line 8 before the curve's last knots: the curve was never drawn.
    {"a curve interrupted before its end",
     "G6.2 P4 K0 X0. Y0.\nK0 X10. Y20.\nK0 X20. Y20.\nK0 X30. Y0.\nG01 X5.\n", ERR_NURBS_OPEN, 8},
    // The program ends while the curve still waits for its last knots: M30 on line 8, M02 on its own line
    // 9 after a fifth point, or the end of the text after line 8. The curve was never drawn.
    {"a curve open at M30", "G6.2 P4 K0 X0. Y0.\nK0 X10. Y20.\nK0 X20. Y20.\nK0 X30. Y0.\n", ERR_NURBS_OPEN,
     8},
    {"a curve open at M02",
     "G6.2 P4 K0 X0. Y0.\nK0 X10. Y20.\nK0 X20. Y20.\nK0 X30. Y0.\nK1. X40. Y10.\nM02\n", ERR_NURBS_OPEN, 9},
    {"a curve open at the end of the text",
     "G6.2 P4 K0 X0. Y0.\nK0 X10. Y20.\nK0 X20. Y20.\nK0 X30. Y0.\nK1. X40. Y10.\n", ERR_NURBS_OPEN, 8, ""},
    // M30 in the block of the last knot: the curve is drawn first, then the program ends.
    {"a curve closed in the M30 block",
     "G6.2 P4 K0 X0. Y0.\nK0 X10. Y20.\nK0 X20. Y20.\nK0 X30. Y0.\nK1. X40. Y10.\nK3.\nK3.\nK3.\nK3. M30\n",
     0, 12, ""},
    // G39 under G41 leads into the direction of its I, J: bare, it gives none (line 6).
    {"a bare G39 under radius compensation", "G41 D1 X10. Y0.\nX20.\nG39\nY20.\nG40 X0. Y0.\n",
     ERR_ADDRESS_DATA, 6},
    // With its direction (a right turn, the outer corner of G41): the corner arc.
    {"G39 with its direction", "G41 D1 X10. Y0.\nX20.\nG39 I0 J-10.\nY-20.\nG40 X0. Y0.\n", 0, 6},
    // An arc of radius 3 on line 8 inside a tool of radius 5: found while line 7 is built, named at 8.
    {"an inside arc smaller than the tool",
     "G41 D1 X10. Y0.\nX20.\nG91 X0. Y10.\nG90 X26.\nG02 X32. R3.\nX40.\nG40 X50.\n", ERR_COMP_INTERFERENCE,
     8},
};

TEST(NCR_CurvesAndAlarms, DrawnOrRefusedAtTheirLine) {
    for (const TCase& c : kaCases) {
        SCOPED_TRACE(c.name);
        const NCR_TTestRun run = NCR_tRunProgram(std::string(kPrelude) + c.blocks + c.end);
        ASSERT_TRUE(run.bSetUp);
        if (c.error != 0) {
            ASSERT_EQ(run.tResult.eEnd, NCR_TResult::kAlarm);
            EXPECT_EQ(run.tResult.nStatus, 0);
            EXPECT_EQ(run.tResult.ucError, c.error);
            EXPECT_EQ(run.tResult.ulErrorLine, static_cast<unsigned long>(c.line));
            continue;
        }
        ASSERT_EQ(run.tResult.eEnd, NCR_TResult::kNormal) << "alarm " << int(run.tResult.ucError);
        const std::vector<PG_TAutoFIFO> line = run.vLine(c.line);
        if (std::string(c.blocks).find("G6.2") != std::string::npos) {
            // The curve's straight records: many, inside the control polygon's box, ending at the last
            // control point, every one at the programmed feed or faster.
            std::size_t straight = 0;
            for (const PG_TAutoFIFO& r : line) {
                if (r.ucKind != PG_BK_LINEAR) continue;
                ++straight;
                EXPECT_TRUE(r.daEnd[0] >= -1e-9 && r.daEnd[0] <= 40.0 + 1e-9) << r.daEnd[0];
                EXPECT_TRUE(r.daEnd[1] >= -1e-9 && r.daEnd[1] <= 20.0 + 1e-9) << r.daEnd[1];
                EXPECT_GE(r.dFeed, 600.0 - 1e-9);
            }
            EXPECT_GT(straight, 20u);
            ASSERT_FALSE(line.empty());
            EXPECT_NEAR(line.back().daEnd[0], 40.0, 1e-9);
            EXPECT_NEAR(line.back().daEnd[1], 10.0, 1e-9);
        } else {
            // G39 with its I, J: an arc at the corner.
            EXPECT_TRUE(std::any_of(run.vRecords.begin(), run.vRecords.end(),
                                    [](const PG_TAutoFIFO& r) { return r.ucKind == PG_BK_CIRCULAR; }));
        }
    }
}

// A line of 302 characters or more, or binary junk, is the block feeder's error, named at its line.
TEST(NCR_CurvesAndAlarms, AProgramLineTheFeederRefusesIsNamed) {
    std::string junk(600, '\0');
    for (std::size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>((i * 37 + 11) % 256 == '\n' ? 1 : (i * 37 + 11) % 256);
    const struct {
        const char* name;
        std::string line3;
    } cases[] = {{"a line of 302 characters", std::string(301, 'X')},
                 {"a line of 1000 characters", std::string(1000, 'X')},
                 {"binary junk", junk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NCR_TTestRun run = NCR_tRunProgram("G90 G00 X0.\nG01 X1. F100.\n" + c.line3 + "\nM30\n");
        ASSERT_TRUE(run.bSetUp);
        ASSERT_EQ(run.tResult.eEnd, NCR_TResult::kAlarm);
        EXPECT_EQ(run.tResult.nStatus, ERR_CIPR::kStatusBlockFeeder);
        EXPECT_EQ(run.tResult.nFeederError, PA_ERR_LINE_LONG);
        EXPECT_EQ(run.tResult.ulErrorLine, 3u);
    }
}

} // namespace
