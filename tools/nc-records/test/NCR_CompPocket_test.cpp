// A compensated pocket of 10,000 blocks of lines and arcs run through a channel of its own: the run ends
// without an alarm, and every record the compensation writes lies at the tool radius from the programmed
// contour, lap after lap on the same closed path.
#include "FL_File.h"
#include "MapLayout.h"
#include "NCR_CChannel.h"
#include "PG_TAutoFIFO.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The contour: the rectangle 10..90 x 10..50 grown by 10 (straight sides, corner arcs of radius 10 about
// its corners), run counter-clockwise under G41 with D1 = 10.0 read as a diameter: the tool centre keeps 5
// inside, at 5 from the rectangle.
constexpr double kRadius = 5.0;
constexpr int kLapBlocks = 9;
constexpr int kLaps = 1112; // 10,008 contour blocks

double distanceToCore(double x, double y) {
    const double dx = std::max({10.0 - x, 0.0, x - 90.0});
    const double dy = std::max({10.0 - y, 0.0, y - 50.0});
    return std::hypot(dx, dy);
}

} // namespace

TEST(NCR_CompPocket, TenThousandBlocksStayAtTheRadius) {
    char pattern[] = "/tmp/ncr_pocket_XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    const fs::path program = fs::path(dir) / "POCKET.nc";
    {
        std::ofstream out(program);
        out << "G21 G17 G90 G94\nG00 X50. Y20.\nG41 D1 G01 X50. Y0. F1000.\n";
        for (int lap = 0; lap < kLaps; ++lap)
            out << "X90.\nG03 X100. Y10. I0. J10.\nG01 Y50.\nG03 X90. Y60. R10.\nG01 X10.\n"
                   "G03 X0. Y50. I0. J-10.\nG01 Y10.\nG03 X10. Y0. R10.\nG01 X50.\n";
        out << "G40 G01 X50. Y20.\nM30\n";
    }
    NCR_TOptions options;
    options.sRoot = FL_sInstallRoot();
    options.sProgram = program.string();
    NCR_CChannel channel;
    std::string message;
    ASSERT_TRUE(channel.NCR_bSetUp(options, message)) << message;
    MAP_Layout::rdSys(*channel.NCR_pGetMap(), 5879 + 1) = 10.0; // D1
    MAP_Layout::rdSys(*channel.NCR_pGetMap(), 10840) = 0.0;     // offsets are diameters

    struct TPoint {
        double x, y;
        long line;
    };
    std::vector<TPoint> ends;
    const NCR_TResult result = channel.NCR_tRun([&](const PG_TAutoFIFO& rec) {
        if (rec.ucKind == PG_BK_LINEAR || rec.ucKind == PG_BK_CIRCULAR)
            ends.push_back({rec.daEnd[0], rec.daEnd[1], static_cast<long>(rec.nLine)});
    });
    std::error_code ec;
    fs::remove_all(dir, ec);
    ASSERT_EQ(result.eEnd, NCR_TResult::kNormal);
    EXPECT_TRUE(result.vAlarms.empty());

    // The contour's records: after the start-up block (line 3), before the cancel.
    const long firstLine = 4, lastLine = 3 + kLaps * kLapBlocks;
    std::vector<TPoint> contour;
    for (const TPoint& p : ends)
        if (p.line >= firstLine && p.line <= lastLine) contour.push_back(p);
    ASSERT_GE(contour.size(), static_cast<std::size_t>(kLaps * kLapBlocks));
    int off = 0;
    for (const TPoint& p : contour)
        if (std::fabs(distanceToCore(p.x, p.y) - kRadius) > 1e-6 || !std::isfinite(p.x) ||
            !std::isfinite(p.y)) {
            if (++off <= 5) ADD_FAILURE() << "line " << p.line << ": " << p.x << "/" << p.y;
        }
    EXPECT_EQ(off, 0);
    // Closed: every lap ends where the first one did.
    const std::size_t perLap = contour.size() / kLaps;
    ASSERT_EQ(perLap * kLaps, contour.size());
    for (std::size_t i = perLap; i < contour.size(); ++i) {
        ASSERT_NEAR(contour[i].x, contour[i - perLap].x, 1e-9) << "record " << i;
        ASSERT_NEAR(contour[i].y, contour[i - perLap].y, 1e-9) << "record " << i;
    }
}
