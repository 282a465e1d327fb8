// Punch-press hole patterns in their place: after a pattern that leaves a pattern offset (a bolt circle), a
// following pattern block without a position starts at the previous pattern's origin; a pattern block
// that gives a position, or a plain positioning before it, starts at that position. Every pattern code,
// checked by the first stroke of the block, worked out by hand from the origin (cx, cy).
#include "NCR_TestRun.h"

#include <cctype>
#include <cmath>
#include <string>

namespace {

struct TPattern {
    const char* name;
    const char* words; // the pattern block without a position
    double dx, dy;     // its first stroke relative to the origin
};

// The first strokes, by hand:
constexpr TPattern kaPatterns[] = {
    // Bolt circle, radius 10 from angle 0: (cx + 10, cy).
    {"G26 bolt circle", "G26 I10. J0 K4", 10.0, 0.0},
    // Arc, radius 10 from 90 degrees: (cx, cy + 10).
    {"G29 arc", "G29 I10. J90. P30. K3", 0.0, 10.0},
    // Nibbling along an arc: stroke radius I + P/2 = 11, from angle 0: (cx + 11, cy).
    {"G68 nibbling along an arc", "G68 I10. J0 K90. P2. Q1.", 11.0, 0.0},
    // Punching along an arc: the same stroke radius 11: (cx + 11, cy).
    {"G78 punching along an arc", "G78 I10. J0 K90. P2. Q3. D1.", 11.0, 0.0},
    // Line at angle 0, pitch 5: the origin is not struck, the first hole is (cx + 5, cy).
    {"G28 line at angle", "G28 I5. J0 K3", 5.0, 0.0},
    // Nibbling along a line at 0 degrees, tool width 2: side shift (-W/2 sin 0, W/2 cos 0) = (0, 1).
    {"G69 nibbling along a line", "G69 I10. J0 P2. Q1.", 0.0, 1.0},
    // Punching along a line: the same side shift (0, 1).
    {"G79 punching along a line", "G79 I10. J0 P2. Q3. D1.", 0.0, 1.0},
    // Shape punching at 0 degrees, P = Q = 2, D = 0: shift (-Q/2 sin J - D cos J + P/2 cos J,
    // Q/2 cos J - D sin J + P/2 sin J) = (1, 1).
    {"G66 shape punching", "G66 I10. J0 P2. Q2. D0", 1.0, 1.0},
    // Square punching, sides +10 and +10, tool 2 by 2: wx = wy = -1, the first stroke (cx - wx, cy - wy).
    {"G67 square punching", "G67 I10. J10. P2. Q2.", 1.0, 1.0},
    // Grid with rows along X, pitch 5: the origin is not struck, the first hole is (cx + 5, cy).
    {"G36 grid along X", "G36 I5. J5. P2 K1", 5.0, 0.0},
    // Grid with columns along Y, pitch 5: the first hole is (cx, cy + 5).
    {"G37 grid along Y", "G37 I5. J5. P1 K2", 0.0, 5.0},
};

// Line 2: the bolt circle about (100, 50), radius 10 from 30 degrees, four holes; its last hole is at
// 300 degrees, (105, 41.34), and its pattern offset (-5, +8.66) leads back to (100, 50).
constexpr const char* kPrelude = "G90 G00 X0. Y0.\nG26 X100. Y50. I10. J30. K4\n";

// How the block under test (line 3, or 4 after a block between) finds its origin.
struct TLead {
    const char* name;
    const char* between;  // a block between the bolt circle and the pattern ("" none)
    const char* position; // the pattern block's own position ("" none)
    double cx, cy;        // the origin the pattern must start from
};

constexpr TLead kaLeads[] = {
    // No position of its own: the bolt circle's origin.
    {"without a position", "", "", 100.0, 50.0},
    // Its own position: there, not shifted by the bolt circle's offset (not (5, 18.66)).
    {"with a position", "", " X10. Y10.", 10.0, 10.0},
    // A plain positioning before it: where that left the tool (not (45, 58.66)).
    {"after a plain positioning", "G00 X50. Y50.\n", "", 50.0, 50.0},
};

std::string testName(const char* a, const char* b) {
    std::string out;
    for (const char* s : {a, " ", b})
        for (const char* p = s; *p; ++p)
            out += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return out;
}

TEST(NCR_PunchPatterns, StartWhereTheDrawingHasThem) {
    for (const TPattern& p : kaPatterns)
        for (const TLead& l : kaLeads) {
            SCOPED_TRACE(testName(p.name, l.name));
            std::string words = p.words;
            // The position goes after the G code (the block's first word).
            words.insert(words.find(' '), l.position);
            const std::string program = std::string(kPrelude) + l.between + words + "\nM30\n";
            const int line = *l.between ? 4 : 3;
            const NCR_TTestRun run = NCR_tRunProgram(program, "NCT");
            ASSERT_TRUE(run.bSetUp);
            ASSERT_EQ(run.tResult.eEnd, NCR_TResult::kNormal) << "alarm " << int(run.tResult.ucError);
            // The block's own records: a move to its position (when it gives one) without stroke, then the
            // strokes; the first stroke is the one with the punch byte of a stroke (b = 0 or 1).
            const PG_TAutoFIFO* first = nullptr;
            for (const PG_TAutoFIFO& r : run.vRecords)
                if (r.nLine == line && r.ucKind == PG_BK_PUNCH && r.rucAt(PG_TAutoFIFO::kbPunch0 + 1) != 4) {
                    first = &r;
                    break;
                }
            ASSERT_NE(first, nullptr) << "no stroke on line " << line;
            EXPECT_NEAR(first->daEnd[0], l.cx + p.dx, 1e-6);
            EXPECT_NEAR(first->daEnd[1], l.cy + p.dy, 1e-6);
        }
}

// A nibbling run, along an arc or a line, marks its first stroke as the run's start and its last as its
// end, so that the ram's continuous punching stops with the run (the next block moves without it).
TEST(NCR_PunchPatterns, NibblingRunsMarkTheirFirstAndLastStroke) {
    for (const char* block : {"G68 X100. Y50. I10. J0 K90. P2. Q1.", "G69 X100. Y50. I10. J0 P2. Q1."}) {
        SCOPED_TRACE(block);
        const NCR_TTestRun run = NCR_tRunProgram(std::string("G90 G00 X0. Y0.\n") + block + "\nM30\n", "NCT");
        ASSERT_TRUE(run.bSetUp);
        ASSERT_EQ(run.tResult.eEnd, NCR_TResult::kNormal) << "alarm " << int(run.tResult.ucError);
        std::string marks; // the third punch byte of every nibbling stroke of the block, in order
        for (const PG_TAutoFIFO& r : run.vRecords)
            if (r.nLine == 2 && r.ucKind == PG_BK_PUNCH && r.rucAt(PG_TAutoFIFO::kbPunch0 + 1) == 1)
                marks += std::to_string(r.rucAt(PG_TAutoFIFO::kbPunch0 + 2));
        ASSERT_GE(marks.size(), 3u) << marks;
        EXPECT_EQ(marks, "1" + std::string(marks.size() - 2, '0') + "2");
    }
}

} // namespace
