// NURBS curves (G6.2): the window, the end of a curve, the step limits, and the guards that keep a
// degenerate curve from stalling the step loop or putting a non-number into a record.
#include "CNurbsBlock.h"
#include "PG_TestRig.h"

#include "MapLayout.h"
#include "PG_MapIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace M = PG_Map;
namespace L = MAP_Layout;

namespace {

constexpr int kdChordTol = 10945;
constexpr int kdLimitA = 10946;

struct TPoint {
    double k, x, y, z;
};

// A clamped cubic through ten blocks: knots 0 0 0 0 1 2 3 3 3 3.
std::vector<TPoint> curve(double sx, double sy) {
    const double x[] = {0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.0, 1.0, 1.0, 1.0};
    const double y[] = {0, 0, 0.3, 0.3, 0, 0, 0, 0, 0, 0};
    const double k[] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    std::vector<TPoint> v;
    for (int i = 0; i < 10; ++i)
        v.push_back({k[i], sx * x[i], sy * y[i], 0.0});
    return v;
}

struct TRun {
    std::vector<PG_TAutoFIFO> linear; // the curve's records
    unsigned char last = 1;           // result of the last block
    unsigned char error = 0;
};

TRun runCurve(PG_TestRig& r, const std::vector<TPoint>& pts, double feed = 600.0) {
    TRun out;
    r.newBlock();
    r.word('F', feed);
    r.pg.PG_vFeed();
    for (std::size_t i = 0; i < pts.size(); ++i) {
        r.newBlock();
        r.action(EXE_MC_NURBS);
        if (i == 0) r.word('P', 4, 1);
        r.word('K', pts[i].k);
        r.word('X', pts[i].x);
        r.word('Y', pts[i].y);
        r.word('Z', pts[i].z);
        out.last = r.run();
        if (r.lastError() != 0) {
            out.error = r.lastError();
            break;
        }
    }
    for (const PG_TAutoFIFO& rec : r.records)
        if (rec.ucKind == PG_BK_LINEAR) out.linear.push_back(rec);
    return out;
}

double endPos(const PG_TAutoFIFO& rec, int slot) {
    return rec.daEnd[slot];
}

TEST(PG_Nurbs, ChordToleranceAndLimitParameters) {
    const struct {
        double tol, expect;
    } cases[] = {{0.0, 0.001}, {0.005, 0.005}, {0.000001, 0.001}, {-1.0, 0.001}, {NAN, 0.001}};
    for (const auto& c : cases) {
        PG_TestRig r;
        r.w.sys(kdChordTol) = c.tol;
        ASSERT_EQ(r.start(), 1);
        r.newBlock();
        r.action(EXE_MC_NURBS);
        r.word('P', 4, 1);
        r.word('K', 0);
        ASSERT_EQ(r.run(), 1);
        EXPECT_DOUBLE_EQ(r.pg.PG_tGetNurbs().dChordTol, c.expect) << c.tol;
    }
    // The tool-based limit applies only with A, B and H all above 0.
    const struct {
        double a, b, h;
        bool on;
    } limits[] = {{1, 1, 1, true}, {0, 1, 1, false}, {1, -1, 1, false}, {1, 1, 0, false}};
    for (const auto& c : limits) {
        PG_TestRig r;
        r.w.sys(kdLimitA) = c.a;
        r.w.sys(kdLimitA + 1) = c.b;
        r.w.sys(kdLimitA + 2) = c.h;
        ASSERT_EQ(r.start(), 1);
        r.newBlock();
        r.action(EXE_MC_NURBS);
        r.word('P', 4, 1);
        ASSERT_EQ(r.run(), 1);
        EXPECT_EQ(r.pg.PG_tGetNurbs().dLimitOn != 0.0, c.on) << c.a << " " << c.b << " " << c.h;
    }
}

// A clamped cubic of five control points: knots 0 0 0 0 1 3 3 3 3, nine blocks, fewer than the window
// holds; the block of its last knot closes it.
std::vector<TPoint> shortCurve() {
    return {{0, 0, 0, 0},   {0, 10, 20, 0}, {0, 20, 20, 0}, {0, 30, 0, 0}, {1, 40, 10, 0},
            {3, 40, 10, 0}, {3, 40, 10, 0}, {3, 40, 10, 0}, {3, 40, 10, 0}};
}

// Every record point lies on the curve, and the curve between two neighbouring points keeps within the
// chord tolerance of the straight record between them: a curve that fills the window and one that does
// not.
TEST(PG_Nurbs, RecordsFollowTheCurveWithinTheTolerance) {
    for (const bool full : {true, false})
        for (const double tol : {0.001, 0.01}) {
            SCOPED_TRACE(full ? "ten blocks" : "nine blocks");
            PG_TestRig r;
            r.w.sys(kdChordTol) = tol;
            ASSERT_EQ(r.start(), 1);
            const std::vector<TPoint> pts = full ? curve(10.0, 20.0) : shortCurve();
            const TRun run = runCurve(r, pts);
            ASSERT_EQ(run.error, 0);
            ASSERT_GT(run.linear.size(), 20u);

            // The curve sampled finely, span by span, from the same window (entries past the curve repeat
            // its last one); a cubic of n blocks has n + 1 - 2 x 4 spans.
            double k[10], x[10], y[10], z[10];
            for (int i = 0; i < 10; ++i) {
                const TPoint& p = pts[std::min<std::size_t>(i, pts.size() - 1)];
                k[i] = p.k;
                x[i] = p.x;
                y[i] = p.y;
                z[i] = p.z;
            }
            const int spans = static_cast<int>(pts.size()) + 1 - 8;
            std::vector<std::array<double, 2>> samples;
            for (int span = 0; span < spans; ++span) {
                CNurbsBlock b(3, k, x, y, z, 600.0, 0);
                for (int i = 0; i <= 4000; ++i) {
                    double p[3];
                    b.CurvePoint(b.dU0() + (b.dU1() - b.dU0()) * i / 4000.0, p);
                    samples.push_back({p[0], p[1]});
                }
                for (int i = 0; i < 9; ++i) {
                    k[i] = k[i + 1];
                    x[i] = x[i + 1];
                    y[i] = y[i + 1];
                }
            }
            // Distance of a point to a chain of points (taken as straight pieces).
            auto toChain = [](double px, double py, const std::vector<std::array<double, 2>>& c) {
                double best = 1e9;
                for (std::size_t i = 1; i < c.size(); ++i) {
                    const double ax = c[i - 1][0], ay = c[i - 1][1];
                    const double dx = c[i][0] - ax, dy = c[i][1] - ay;
                    const double len2 = dx * dx + dy * dy;
                    const double t =
                        std::clamp(len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0, 0.0, 1.0);
                    best = std::min(best, std::hypot(px - ax - t * dx, py - ay - t * dy));
                }
                return best;
            };
            std::vector<std::array<double, 2>> chain{{0.0, 0.0}};
            for (const PG_TAutoFIFO& rec : run.linear) {
                chain.push_back({endPos(rec, 0), endPos(rec, 1)});
                EXPECT_LT(toChain(endPos(rec, 0), endPos(rec, 1), samples), 0.01 * tol)
                    << "record point off the curve";
            }
            EXPECT_NEAR(chain.back()[0], pts.back().x, 1e-9);
            EXPECT_NEAR(chain.back()[1], pts.back().y, 1e-9);
            double worst = 0.0;
            for (const auto& p : samples)
                worst = std::max(worst, toChain(p[0], p[1], chain));
            EXPECT_LE(worst, tol * 1.05) << "chord error of tolerance " << tol;
        }
}

TEST(PG_Nurbs, DegenerateCurvesStayBoundedAndFinite) {
    const struct {
        const char* what;
        std::vector<TPoint> pts;
    } cases[] = {
        {"every control point the same",
         {{0, 1, 1, 0},
          {0, 1, 1, 0},
          {0, 1, 1, 0},
          {0, 1, 1, 0},
          {1, 1, 1, 0},
          {2, 1, 1, 0},
          {3, 1, 1, 0},
          {3, 1, 1, 0},
          {3, 1, 1, 0},
          {3, 1, 1, 0}}},
        {"a repeated control point in a curve",
         {{0, 0, 0, 0},
          {0, 1, 0, 0},
          {0, 1, 0, 0},
          {0, 1, 0, 0},
          {1, 2, 1, 0},
          {2, 3, 0, 0},
          {3, 3, 0, 0},
          {3, 3, 0, 0},
          {3, 3, 0, 0},
          {3, 3, 0, 0}}},
        {"a curvature radius far below half the tolerance", curve(0.0001, 0.0003)},
        {"repeated inner knots (spans without length)",
         {{0, 0, 0, 0},
          {0, 1, 0, 0},
          {0, 2, 1, 0},
          {0, 3, 1, 0},
          {1, 4, 0, 0},
          {1, 5, 0, 0},
          {1, 6, 0, 0},
          {3, 7, 0, 0},
          {3, 7, 0, 0},
          {3, 7, 0, 0}}},
    };
    for (const auto& c : cases) {
        PG_TestRig r;
        ASSERT_EQ(r.start(), 1);
        const TRun run = runCurve(r, c.pts);
        EXPECT_EQ(run.error, 0) << c.what;
        EXPECT_LT(run.linear.size(), 5000u) << c.what;
        for (const PG_TAutoFIFO& rec : run.linear) {
            for (int s = 0; s < 3; ++s)
                ASSERT_TRUE(std::isfinite(rec.daEnd[s])) << c.what;
            ASSERT_TRUE(std::isfinite(rec.dFeed) && rec.dFeed > 0.0) << c.what;
        }
        const PG_TNurbsState& s = r.pg.PG_tGetNurbs();
        EXPECT_TRUE(std::isfinite(s.dU) && std::isfinite(s.dLastStep) && std::isfinite(s.dLastRadius))
            << c.what;
    }
}

TEST(PG_Nurbs, RefusedBlocks) {
    {
        // A knot below the one before it: the curve is malformed at that block, nothing is written.
        PG_TestRig r;
        ASSERT_EQ(r.start(), 1);
        r.records.clear();
        std::vector<TPoint> pts = curve(1, 1);
        pts[5].k = 0.5;
        const TRun run = runCurve(r, pts);
        EXPECT_EQ(run.error, ERR_NURBS_KNOTS);
        EXPECT_TRUE(run.linear.empty());
        EXPECT_EQ(r.pg.PG_tGetNurbs().nCount, 0) << "the curve ends";
    }
    for (const std::int32_t end : {PG_CPathGen::kMProgramEnd, PG_CPathGen::kMProgramEndRewind}) {
        // M02 or M30 while the curve waits for its last knots: the end block is refused before its record,
        // the curve given up.
        SCOPED_TRACE(end);
        PG_TestRig r;
        ASSERT_EQ(r.start(), 1);
        r.records.clear();
        std::vector<TPoint> pts = curve(1, 1);
        pts.resize(5);
        const TRun run = runCurve(r, pts);
        ASSERT_EQ(run.error, 0);
        r.newBlock();
        r.act.naMCode[0] = end;
        r.act.ucMCnt = 1;
        r.run();
        EXPECT_EQ(r.lastError(), ERR_NURBS_OPEN);
        EXPECT_EQ(r.pg.PG_tGetNurbs().nCount, 0) << "the curve ends";
        EXPECT_EQ(r.pg.PG_cExistM02M30(), 0);
        for (const PG_TAutoFIFO& rec : r.records)
            EXPECT_TRUE(rec.ucKind != PG_BK_LINEAR && rec.ucMCnt == 0);
    }
    {
        // Under F0 the steps of T x F would never end the curve: the feed word's error, nothing written.
        PG_TestRig r;
        ASSERT_EQ(r.start(), 1);
        r.records.clear();
        const TRun run = runCurve(r, curve(1, 1), 0.0);
        EXPECT_EQ(run.error, ERR_ADDRESS_DATA);
        EXPECT_TRUE(run.linear.empty());
    }
    {
        // A block that would store past the window's tenth entry ends the curve with an error.
        PG_TestRig r;
        ASSERT_EQ(r.start(), 1);
        r.newBlock();
        r.action(EXE_MC_NURBS);
        r.word('P', 4, 1);
        ASSERT_EQ(r.run(), 1);
        r.pg.m_tNurbs.nCount = PG_TNurbsState::kWindow;
        const double kept = r.pg.m_tNurbs.daX[PG_TNurbsState::kWindow - 1] = 7.0;
        r.records.clear();
        r.newBlock();
        r.action(EXE_MC_NURBS);
        r.word('K', 1);
        r.word('X', 5);
        r.run();
        EXPECT_EQ(r.lastError(), ERR_ADDRESS_DATA);
        EXPECT_EQ(r.pg.PG_tGetNurbs().nCount, 0) << "the curve ends";
        EXPECT_NE(kept, 5.0);
        for (const PG_TAutoFIFO& rec : r.records)
            EXPECT_NE(rec.ucKind, PG_BK_LINEAR);
    }
}

TEST(PG_Nurbs, StepLimitsAndAliveCounter) {
    // Feed limit, the tool-based limit, and the alive counter every step.
    const struct {
        const char* what;
        double a, b, h;
        double feed;
        int spindle;
        bool fewer; // fewer steps than the feed limit alone gives
    } cases[] = {
        {"feed limit", 0, 0, 0, 600, 1000, false},
        {"tool limit", 0.5, 0.1, 0.01, 600, 10, false},
        {"tool limit with S0 is no limit", 0.5, 0.1, 0.01, 600, 0, false},
    };
    std::size_t feedOnly = 0;
    for (const auto& c : cases) {
        PG_TestRig r;
        r.w.sys(kdLimitA) = c.a;
        r.w.sys(kdLimitA + 1) = c.b;
        r.w.sys(kdLimitA + 2) = c.h;
        r.w.sys(L::kdPosPeriod) = 4.0;
        ASSERT_EQ(r.start(), 1);
        r.newBlock();
        r.word('S', c.spindle);
        r.pg.PG_vSpindle();
        // Each step yields (a sleep of 0) with the alive counter advanced.
        struct TCount {
            PG_TestRig* rig;
            int yields = 0;
            double lastAlive = 0.0;
            bool advanced = true;
        } count{&r};
        r.pg.PG_vSetSleep(
            [](void* ctx, unsigned ms) {
                auto* t = static_cast<TCount*>(ctx);
                if (ms == 0) {
                    ++t->yields;
                    const double alive = t->rig->w.sys(M::kdAlive);
                    t->advanced = t->advanced && alive != t->lastAlive;
                    t->lastAlive = alive;
                }
                t->rig->drain();
            },
            &count);
        const TRun run = runCurve(r, curve(1, 1), c.feed);
        ASSERT_EQ(run.error, 0) << c.what;
        EXPECT_GE(count.yields, static_cast<int>(run.linear.size()) - 1) << c.what;
        EXPECT_TRUE(count.advanced) << c.what;
        if (feedOnly == 0) feedOnly = run.linear.size();
        if (std::string(c.what) == "tool limit")
            EXPECT_GT(run.linear.size(), feedOnly) << "the tool limit shortens the steps";
        else
            EXPECT_EQ(run.linear.size(), feedOnly) << c.what;
        for (const PG_TAutoFIFO& rec : run.linear)
            EXPECT_DOUBLE_EQ(rec.dFeed, c.feed) << c.what;
    }
}

TEST(PG_Nurbs, WriterAbortLeavesTheStepLoop) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    std::vector<TPoint> pts = curve(100, 100);
    r.newBlock();
    r.word('F', 600.0);
    r.pg.PG_vFeed();
    for (int i = 0; i < 9; ++i) {
        r.newBlock();
        r.action(EXE_MC_NURBS);
        if (i == 0) r.word('P', 4, 1);
        r.word('K', pts[i].k);
        r.word('X', pts[i].x);
        r.word('Y', pts[i].y);
        ASSERT_EQ(r.run(), 1);
    }
    r.w.ringPtr()->ucWriterAbort = 1;
    r.records.clear();
    r.newBlock();
    r.action(EXE_MC_NURBS);
    r.word('K', pts[9].k);
    r.run();
    EXPECT_EQ(r.pg.PG_tGetNurbs().nCount, 0) << "the curve is dropped";
    for (const PG_TAutoFIFO& rec : r.records)
        EXPECT_NE(rec.ucKind, PG_BK_LINEAR);
}

} // namespace
