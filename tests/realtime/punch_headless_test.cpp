// The punch press (Machines/punch.q2p with its PLC program Machines/punch.#LA: X and Y move the sheet, the
// punch family's interpreter, the ram and the clamps worked by the PLC) under qv-headless, traced tick by
// tick beside it, with the PLC's outputs looked at in every row: the ram valve (Y0.4), the clamps (Y0.5)
// and the stroke counter (Y2). A pattern run (PPATTERN: a stroke at each pattern origin, a grid, a
// bolt-hole circle) and a nibbling run (PNIBBLE: a half circle nibbled, the sheet repositioned, one
// stroke in the new place) are judged as a machine builder judges them: the count of strokes, every
// stroke with the sheet standing at a hole of the program, the clamps open only while the repositioning
// moves the table, and the sheet where the program ends.
#include "HeadlessRun.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "MotionTrace.h"
#include "qv/rtframe/process_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kX = 0, kY = 1; // machine axes
constexpr int kCountsPerMm = 1000;
// The PLC program's outputs (ladder/QVPunch.txt).
constexpr int kRamBit = 4, kClampsBit = 5; // of Y0
constexpr int kStrokeCounterWord = 2;      // Y2
// The sheet stands at a hole when both axes lie within the in-position width (0.02 mm).
constexpr int kStandCounts = 20;

struct Point {
    int x, y; // counts
};

struct PunchRun {
    qvtest::HeadlessRun run;
    std::vector<qvtrace::Row> rows;
    std::vector<bool> ram, clamps; // the outputs beside each row
    std::vector<Point> strokes;    // the sheet's position where the ram was seen coming on
    std::uint32_t counter = 0;     // the PLC's stroke count, the highest seen
    int ramRowsMoving = 0;         // rows with the ram on while the sheet was not standing at its stroke
};

PunchRun traced(const char* program) {
    PunchRun t;
    qvtrace::Tracer tracer;
    std::optional<qv::rt::SharedBlock> smap;
    bool ramBefore = false;
    t.run = qvtest::headless("punch", program, [&] {
        std::string message;
        if (tracer.axes().empty() && !tracer.attach({kX, kY}, &message)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the control is not up yet
            return;
        }
        if (!smap) smap = qv::rtframe::openSystemMap();
        const auto row = tracer.next(20);
        if (!row || !smap) return;
        const MAP_TData& map = *smap->as<MAP_TData>();
        const std::uint32_t y0 = MAP_Atomic::ulLoad(MAP_Layout::rulSysWord(map, MAP_Layout::nYWord(0)));
        const std::uint32_t n =
            MAP_Atomic::ulLoad(MAP_Layout::rulSysWord(map, MAP_Layout::nYWord(kStrokeCounterWord)));
        const bool ram = (y0 >> kRamBit & 1u) != 0;
        t.rows.push_back(*row);
        t.ram.push_back(ram);
        t.clamps.push_back((y0 >> kClampsBit & 1u) != 0);
        t.counter = std::max(t.counter, n);
        if (ram && !ramBefore) t.strokes.push_back({row->ax[kX].act, row->ax[kY].act});
        // While the ram strokes the sheet stands where it came on.
        if (ram && !t.strokes.empty() &&
            (std::abs(row->ax[kX].act - t.strokes.back().x) > kStandCounts ||
             std::abs(row->ax[kY].act - t.strokes.back().y) > kStandCounts))
            ++t.ramRowsMoving;
        ramBefore = ram;
    });
    EXPECT_TRUE(qvtrace::keepTrace(std::string("punch_") + program, t.rows, {kX, kY}));
    return t;
}

Point mm(double x, double y) {
    return {static_cast<int>(std::lround(x * kCountsPerMm)), static_cast<int>(std::lround(y * kCountsPerMm))};
}

// Every stroke seen lies at a hole of the program, in the program's order (a stroke of 60 ms the sampler
// did not see on a loaded host is skipped, never matched to another hole); the PLC counted every hole.
void expectStrokes(const PunchRun& t, const std::vector<Point>& holes) {
    EXPECT_EQ(t.counter, holes.size()) << "strokes counted by the PLC";
    EXPECT_GE(t.strokes.size(), holes.size() / 2) << "strokes seen in the trace";
    std::size_t h = 0;
    for (std::size_t s = 0; s < t.strokes.size(); ++s) {
        const Point p = t.strokes[s];
        while (h < holes.size() &&
               (std::abs(p.x - holes[h].x) > kStandCounts || std::abs(p.y - holes[h].y) > kStandCounts))
            ++h;
        ASSERT_LT(h, holes.size()) << "stroke " << s << " at " << p.x << " " << p.y << " is at no hole";
        ++h;
    }
    EXPECT_EQ(t.ramRowsMoving, 0) << "the ram struck while the sheet moved";
}

// G72 X50. Y50. strikes at the grid's origin; G36 I10. J10. P2 K1 strikes the other five points of the
// 3 x 2 grid, row by row in a serpentine; G72 X150. Y50. strikes at the circle's centre; G26 I20. J0 K4
// strikes four holes on the radius 20 at 0, 90, 180 and 270 degrees.
TEST(PunchHeadless, PatternRunStrikesEveryHoleOfTheProgram) {
    const PunchRun t = traced("PPATTERN");
    ASSERT_EQ(t.run.exitCode, 0) << t.run.text;
    ASSERT_FALSE(t.run.axes.empty());
    EXPECT_EQ(t.run.axes.back(), (std::vector<int>{150000, 30000})) << t.run.text;
    ASSERT_GT(t.rows.size(), 100u);
    expectStrokes(t, {mm(50, 50), mm(60, 50), mm(70, 50), mm(70, 60), mm(60, 60), mm(50, 60), mm(150, 50),
                      mm(170, 50), mm(150, 70), mm(130, 50), mm(150, 30)});
    for (std::size_t i = 0; i < t.clamps.size(); ++i)
        ASSERT_FALSE(t.clamps[i]) << "the clamps opened without a repositioning";
}

// G68 I10. J0 K180. P2. Q2. nibbles a half circle about (100, 50) on the stroke radius 11 (radius plus half
// the tool) at the pitch 2 mm: 18 steps of 10 degrees, 19 strokes, the ram stroking on between them. G27
// X100. opens the clamps (M10), lifts the sheet in Y by 2.4, moves the table 100 mm back in X, lowers
// it and closes the clamps (M11); X120. Y50. of the shifted sheet then stands at machine X 20.
TEST(PunchHeadless, NibblingRunAndTheClampsOfTheRepositioning) {
    const PunchRun t = traced("PNIBBLE");
    ASSERT_EQ(t.run.exitCode, 0) << t.run.text;
    ASSERT_FALSE(t.run.axes.empty());
    EXPECT_EQ(t.run.axes.back(), (std::vector<int>{20000, 50000})) << t.run.text;
    ASSERT_GT(t.rows.size(), 100u);
    std::vector<Point> holes;
    constexpr double kPi = 3.14159265358979323846;
    for (int i = 0; i <= 18; ++i)
        holes.push_back(mm(100 + 11 * std::cos(i * kPi / 18), 50 + 11 * std::sin(i * kPi / 18)));
    holes.push_back(mm(20, 50));
    expectStrokes(t, holes);
    // The clamps: open over one stretch, in which the table moves back by 100 mm with the sheet lifted,
    // never while the ram strokes, and closed again at the end.
    std::size_t first = t.clamps.size(), last = 0;
    for (std::size_t i = 0; i < t.clamps.size(); ++i) {
        if (!t.clamps[i]) continue;
        first = std::min(first, i);
        last = i;
        EXPECT_FALSE(t.ram[i]) << "a stroke with the clamps open";
    }
    ASSERT_LT(first, t.clamps.size()) << "the clamps never opened";
    for (std::size_t i = first; i <= last; ++i)
        ASSERT_TRUE(t.clamps[i]) << "the clamps closed in the middle of the repositioning";
    EXPECT_FALSE(t.clamps.back());
    EXPECT_NEAR(t.rows[first].ax[kX].act, 89000, kStandCounts) << "opened where the nibbling ended";
    EXPECT_NEAR(t.rows[last].ax[kX].act, -11000, kStandCounts) << "closed 100 mm back";
    for (std::size_t i = first; i <= last; ++i) {
        if (std::abs(t.rows[i].ax[kX].act - 39000) < 2000) {
            EXPECT_NEAR(t.rows[i].ax[kY].act, 52400, kStandCounts) << "the sheet lifted while X moves";
        }
    }
}

} // namespace
