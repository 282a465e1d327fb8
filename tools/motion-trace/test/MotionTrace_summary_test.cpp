// The trace's summary over made-up rows: an axis that passes its end point is the control's fault, unless
// the host stalled the loop meanwhile (the drives run on under their last command then).
#include "MotionTrace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPeriodMs = 4;

// 60 ticks moving 10 counts a tick to 600, then standing; the actual position is the command, and from
// tick `passAt` on it stands `pass` counts beyond the end point. `stallAt` >= 0: that tick came late by
// half a second.
std::vector<qvtrace::Row> rows(int passAt, int pass, int stallAt) {
    std::vector<qvtrace::Row> out;
    std::int64_t t = 0;
    for (int i = 0; i < 200; ++i) {
        qvtrace::Row r;
        r.alive = i + 1;
        r.tickUs = i == stallAt ? 500000.0 : kPeriodMs * 1000.0;
        t += static_cast<std::int64_t>(r.tickUs * 10.0);
        r.t100ns = t;
        const int cmd = std::min(i, 60) * 10;
        r.ax[0].ipoCmd = cmd;
        r.ax[0].cmd = cmd;
        r.ax[0].act = cmd + (i >= passAt ? pass : 0);
        out.push_back(r);
    }
    return out;
}

qvtrace::Summary summary(const std::vector<qvtrace::Row>& r) {
    return qvtrace::summarize(r, {0}, {1000.0}, kPeriodMs, 8);
}

TEST(MotionTraceSummary, APassOfTheEndPointIsCountedUnlessTheHostStalledTheLoop) {
    struct Case {
        const char* what;
        int passAt, pass, stallAt;
        double overshoot;
        int hostRows;
    };
    const Case cases[] = {
        {"clean stop", 1000, 0, -1, 0, 0},
        {"a pass of 7 counts while the axis settles", 90, 7, -1, 7, 0},
        {"the same pass after a stall of the host", 90, 7, 85, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qvtrace::Summary s = summary(rows(c.passAt, c.pass, c.stallAt));
        ASSERT_EQ(s.axes.size(), 1u);
        EXPECT_EQ(s.axes[0].overshootCounts, c.overshoot);
        EXPECT_EQ(s.hostRows, c.hostRows);
        // The end point next to the stall is judged all the same, and marked.
        EXPECT_EQ(s.axes[0].endPoints, 1);
        EXPECT_EQ(s.axes[0].disturbedEndPoints, c.stallAt >= 0 ? 1 : 0);
        EXPECT_EQ(s.axes[0].disturbedOvershootCounts, c.stallAt >= 0 ? c.pass : 0);
    }
}

// End points are the programmed ones: the ends of blocks (the line the interpolator shows changes) where
// the axis stops or turns back. X runs out and back within one block (an arc's quadrant point) and then
// out and back in two blocks; its actual position passes each turn by 4 counts.
TEST(MotionTraceSummary, OnlyTheEndsOfBlocksAreEndPoints) {
    std::vector<qvtrace::Row> r;
    auto add = [&](int line, int cmd, int act) {
        qvtrace::Row row;
        row.alive = static_cast<std::int32_t>(r.size()) + 1;
        row.tickUs = kPeriodMs * 1000.0;
        row.t100ns = static_cast<std::int64_t>(row.alive) * kPeriodMs * 10000;
        row.block[0] = line;
        row.ax[0].ipoCmd = row.ax[0].cmd = cmd;
        row.ax[0].act = act;
        r.push_back(row);
    };
    // Line 1: out to 300 and back to 0, a pass of 6 at the turn mid-block; line 2 out to 300, line 3 back
    // with a pass of 4 at its start.
    for (int i = 0; i <= 30; ++i)
        add(1, 10 * i, 10 * i + (i == 30 ? 6 : 0));
    for (int i = 29; i >= 0; --i)
        add(1, 10 * i, 10 * i);
    for (int i = 1; i <= 30; ++i)
        add(2, 10 * i, 10 * i);
    add(3, 300, 304);
    for (int i = 29; i >= 0; --i)
        add(3, 10 * i, 10 * i);
    for (int i = 0; i < 20; ++i)
        add(3, 0, 0);
    const qvtrace::Summary s = summary(r);
    ASSERT_EQ(s.axes.size(), 1u);
    // The ends of line 1 (X turns at 0), of line 2 (it turns at 300) and of line 3 (the trace's end); not
    // the turn inside line 1.
    EXPECT_EQ(s.axes[0].endPoints, 3);
    EXPECT_EQ(s.axes[0].overshootCounts, 4);
    EXPECT_EQ(s.axes[0].overshootAt, 300);
    EXPECT_EQ(s.axes[0].disturbedEndPoints, 0);
}

// A contour of short blocks blended into each other (a CAM program's chords): near the turn of X each
// block moves it less than a count, so the blocks before the turn end while X still runs on along the
// path. The actual position runs three ticks ahead of the rows' command here: it passes those block ends
// as the path does, and only the blocks at the turn are end points, where it does not pass.
TEST(MotionTraceSummary, BlendedBlocksBeforeATurnAreNoEndPoints) {
    std::vector<double> cmd;
    std::vector<int> line;
    for (int i = 1; i <= 10; ++i)
        cmd.push_back(10.0 * i), line.push_back(1);
    for (int l = 2; l <= 4; ++l)
        for (int i = 0; i < 3; ++i)
            cmd.push_back(cmd.back() + 0.3), line.push_back(l);
    const double top = cmd.back();
    for (int i = 1; i <= 10; ++i)
        cmd.push_back(top - 10.27 * i), line.push_back(5);
    for (int i = 0; i < 20; ++i)
        cmd.push_back(cmd.back()), line.push_back(5);
    std::vector<qvtrace::Row> r;
    for (std::size_t i = 0; i < cmd.size(); ++i) {
        qvtrace::Row row;
        row.alive = static_cast<std::int32_t>(i) + 1;
        row.tickUs = kPeriodMs * 1000.0;
        row.t100ns = static_cast<std::int64_t>(row.alive) * kPeriodMs * 10000;
        row.block[0] = line[i];
        row.ax[0].ipoCmd = cmd[i];
        row.ax[0].cmd = static_cast<std::int32_t>(std::lround(cmd[i]));
        row.ax[0].act = static_cast<std::int32_t>(std::lround(cmd[std::min(i + 3, cmd.size() - 1)]));
        r.push_back(row);
    }
    const qvtrace::Summary s = summary(r);
    ASSERT_EQ(s.axes.size(), 1u);
    // Lines 3 and 4 end at the turn (103), line 5 at the trace's end.
    EXPECT_EQ(s.axes[0].endPoints, 3);
    EXPECT_EQ(s.axes[0].overshootCounts, 0) << "at " << s.axes[0].overshootAt;
}

// A steady move at 5 counts a tick with a following error of 50; `gapAt` >= 0: two ticks missed there,
// after which the error is 300 for 50 ticks while the loop takes up what the drives did meanwhile.
TEST(MotionTraceSummary, TheSteadyFollowingErrorLeavesOutTheSettlingAfterMissedTicks) {
    for (const int gapAt : {-1, 150}) {
        SCOPED_TRACE(gapAt);
        std::vector<qvtrace::Row> r;
        std::int32_t alive = 0;
        for (int i = 0; i < 600; ++i) {
            qvtrace::Row row;
            alive += i == gapAt ? 3 : 1;
            row.alive = alive;
            row.tickUs = kPeriodMs * 1000.0;
            row.t100ns = static_cast<std::int64_t>(alive) * kPeriodMs * 10000;
            row.ax[0].ipoCmd = row.ax[0].cmd = alive * 5;
            row.ax[0].act = row.ax[0].cmd - 50;
            row.ax[0].ferr = gapAt >= 0 && i >= gapAt && i < gapAt + 50 ? 300 : 50;
            r.push_back(row);
        }
        const qvtrace::Summary s = summary(r);
        ASSERT_EQ(s.axes.size(), 1u);
        EXPECT_EQ(s.axes[0].maxSteadyFerrCounts, 50);
        EXPECT_EQ(s.missedTicks, gapAt >= 0 ? 2 : 0);
    }
}

// A steady move of the interpolator at 200 counts a period (100 a tick); the host delays tick 100 (9.6 ms).
// The position loop's command then stands for `stand` ticks from `at` on and makes them up in as many ticks
// of twice the step (the interpolator's periods came late behind the delay): read as a large acceleration and
// as steps of a period taken twice or not at all, unless the delay came first.
TEST(MotionTraceSummary, TheFiguresLeaveOutThePeriodsTheHostHeldBack) {
    struct Case {
        const char* what;
        int at, stand;
    };
    const Case cases[] = {{"right behind the delay", 101, 4},
                          {"four interpolation periods behind it", 107, 2}};
    for (const Case& c : cases)
        for (const bool delayed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (delayed ? ", after a delayed tick" : ", without one"));
            std::vector<qvtrace::Row> r;
            std::int64_t t = 0;
            std::int32_t cmd = 0;
            for (int i = 0; i < 300; ++i) {
                qvtrace::Row row;
                row.alive = i + 1;
                row.tickUs = delayed && i == 100 ? 9582.7 : kPeriodMs * 1000.0;
                t += static_cast<std::int64_t>(row.tickUs * 10.0);
                row.t100ns = t;
                const bool standing = i >= c.at && i < c.at + c.stand;
                const bool making = i >= c.at + c.stand && i < c.at + 2 * c.stand;
                cmd += standing ? 0 : making ? 200 : 100;
                row.ax[0].ipoCmd = 200.0 * ((i + 1) / 2); // one interpolation period: two ticks
                row.ax[0].cmd = row.ax[0].act = cmd;
                r.push_back(row);
            }
            const qvtrace::Summary s = summary(r);
            ASSERT_EQ(s.axes.size(), 1u);
            EXPECT_EQ(s.hostRows, delayed ? 1 : 0); // the late tick
            if (delayed) {
                EXPECT_EQ(s.axes[0].maxAccMmS2, 0.0);
                EXPECT_EQ(s.axes[0].stepFaults, 0);
            } else {
                EXPECT_GT(s.axes[0].maxAccMmS2, 250.0);
                EXPECT_GT(s.axes[0].stepFaults, 0);
            }
        }
}

// The rows whose positions are the control's: none from a disturbed row (a late tick, a missed one) to
// the end of the settling after it.
TEST(MotionTraceSummary, TheSettledRowsLeaveOutADisturbanceAndTheSettlingAfterIt) {
    struct Case {
        const char* what;
        int lateAt, missedAt; // -1: none
    };
    const Case cases[] = {{"a late tick", 100, -1}, {"a missed tick", -1, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<qvtrace::Row> r(400);
        std::int64_t t = 0;
        for (int i = 0; i < 400; ++i) {
            r[i].alive = i + 1 + (c.missedAt >= 0 && i >= c.missedAt ? 1 : 0);
            r[i].tickUs = i == c.lateAt ? 3 * kPeriodMs * 1000.0 : kPeriodMs * 1000.0;
            t += static_cast<std::int64_t>(r[i].tickUs * 10.0);
            r[i].t100ns = t;
        }
        const std::vector<bool> settled = qvtrace::hostSettled(r, kPeriodMs, 8);
        ASSERT_EQ(settled.size(), r.size());
        const int last = 100 + qvtrace::kHostSettleTicks; // the settling's last row
        for (int i : {0, 99, 100, 101, last, last + 1, 399})
            EXPECT_EQ(settled[i], i < 100 || i > last) << "row " << i;
    }
}

} // namespace
