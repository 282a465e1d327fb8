// The circular generator tick by tick over the harness: arcs of kind 3 written by the test, their
// per-period increments against the feed per period and the chord tolerance, and the end point in counts.
#include <gtest/gtest.h>

#include "IPO_CCircular.h"
#include "IPO_GenFixture.h"

#include <numbers>

namespace {

using namespace IPO_GenTest;
constexpr double kPi = std::numbers::pi;

struct ArcCase {
    const char* pszName;
    double sx, sy, ex, ey; // relative to the centre
    bool bCw;
    double dFeed;
    std::size_t nPeriods;
    double dTotal;
};

// Every period stays on the circle, its chord is the feed per period at most and strays from the circle
// by the chord tolerance at most; the last period lands on the end point.
void vCheckArc(Channel& ch, const ArcCase& k, const std::vector<std::vector<double>>& v, double e) {
    const double R = std::hypot(k.sx, k.sy);
    const double fpp = k.dFeed * kF;
    double x = k.sx, y = k.sy;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double dChord = std::hypot(v[i][0], v[i][1]);
        EXPECT_LE(dChord, fpp + 1e-9) << k.pszName << " period " << i;
        const double mx = x + 0.5 * v[i][0], my = y + 0.5 * v[i][1];
        EXPECT_LE(R - std::hypot(mx, my), e + 1e-12) << k.pszName << " period " << i;
        x += v[i][0];
        y += v[i][1];
        EXPECT_NEAR(std::hypot(x, y), R, 1e-9) << k.pszName << " period " << i;
    }
    EXPECT_NEAR(x, k.ex, 1e-12) << k.pszName;
    EXPECT_NEAR(y, k.ey, 1e-12) << k.pszName;
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), (k.ex - k.sx) * 1000.0, 1e-6) << k.pszName;
    EXPECT_NEAR(ch.counts(1), (k.ey - k.sy) * 1000.0, 1e-6) << k.pszName;
}

TEST(IpoCircular, ArcsStepByTheChordOfTheFeedCappedByTheToleranceAndEndExactly) {
    const ArcCase cases[] = {
        {"quarter G03 F600", 10, 0, 0, 10, false, 600, 197, kPi / 2},
        {"270 deg G02", 10, 0, 0, 10, true, 600, 590, 3 * kPi / 2},
        {"quarter F3000 capped", 10, 0, 0, 10, false, 3000, 56, kPi / 2},
        {"full circle", 10, 0, 10, 0, false, 600, 786, 2 * kPi},
        {"full circle G02", 10, 0, 10, 0, true, 600, 786, 2 * kPi},
    };
    for (const ArcCase& k : cases) {
        Channel ch;
        ch.push(tArc(k.sx, k.sy, k.ex, k.ey, k.bCw, k.dFeed));
        const auto v = ch.run();
        const IPO_CCircular& g = ch.path().IPO_rCircular();
        EXPECT_EQ(v.size(), k.nPeriods) << k.pszName;
        EXPECT_NEAR(g.IPO_dTotalAngle(), k.dTotal, 1e-12) << k.pszName;
        vCheckArc(ch, k, v, 0.001);
        if (k.dFeed == 3000) {
            EXPECT_NEAR(g.IPO_dAngleCap(), 2 * std::acos(0.9999), 1e-12);
            EXPECT_NEAR(g.IPO_dAngleStep(), g.IPO_dAngleCap(), 1e-15);
            EXPECT_NEAR(std::hypot(v[0][0], v[0][1]) / kF, 2121.3, 0.05);
        } else {
            EXPECT_NEAR(g.IPO_dAngleStep(), 2 * std::asin(0.004), 1e-12) << k.pszName;
        }
        if (std::string(k.pszName) == "quarter G03 F600") {
            EXPECT_NEAR(v[0][0], -0.00032, 1e-7);
            EXPECT_NEAR(v[0][1], 0.0799994, 1e-6);
        }
        if (k.bCw && k.dTotal > 2 * kPi - 1e-9) {
            EXPECT_LT(v[0][1], 0.0) << "clockwise from (10, 0) goes to -Y";
        }
    }
}

TEST(IpoCircular, HelixMovesTheThirdAxisInProportionToTheAngleOnlyWhenItExists) {
    for (int nAxes : {3, 2}) {
        Channel ch(nAxes);
        ch.push(tArc(10, 0, 10, 0, false, 600, -2.0));
        const auto v = ch.run();
        ASSERT_EQ(v.size(), 786u) << nAxes;
        if (nAxes == 3) {
            EXPECT_NEAR(v[0][2], -2.0 * 2 * std::asin(0.004) / (2 * kPi), 1e-12);
            EXPECT_NEAR(v[0][2], -0.0025465, 1e-7);
            ASSERT_TRUE(ch.settled());
            EXPECT_NEAR(ch.counts(2), -2000.0, 1e-6);
        }
        ASSERT_TRUE(ch.settled());
        EXPECT_NEAR(ch.counts(0), 0.0, 1e-6) << nAxes;
        EXPECT_NEAR(ch.counts(1), 0.0, 1e-6) << nAxes;
    }
}

TEST(IpoCircular, ToleranceBelowTheFloorAndTinyRadiiNeverGiveNanAndEndAtTheEndPoint) {
    struct Case {
        double dTol, R, dZ;
        std::size_t nPeriodsMax;
    } cases[] = {
        {0.0, 10.0, 0.0, 0},     // 0.001 used: the F3000 cap
        {0.001, 0.0004, 0.0, 1}, // below e / 2: no cap, the quarter in one period
        {0.001, 1e-7, 0.5, 0},   // no circle: the plane axes take their rest, Z moves at the feed
    };
    for (const Case& k : cases) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { rdK2(s, 16696) = k.dTol; });
        ch.push(tArc(k.R, 0, 0, k.R, false, k.dTol == 0.0 ? 3000 : 600, k.dZ));
        const auto v = ch.run();
        const IPO_CCircular& g = ch.path().IPO_rCircular();
        EXPECT_FALSE(std::isnan(g.IPO_dAngleCap())) << k.R;
        if (k.dTol == 0.0) {
            EXPECT_NEAR(g.IPO_dAngleCap(), 2 * std::acos(0.9999), 1e-12);
        }
        if (k.nPeriodsMax) {
            EXPECT_EQ(v.size(), k.nPeriodsMax) << k.R;
        }
        for (const auto& inc : v) {
            for (double d : inc)
                EXPECT_FALSE(std::isnan(d)) << k.R;
            EXPECT_LE(std::fabs(inc[2]), 600 * kF + 1e-12) << "never a jump of the helical axis";
        }
        if (k.dZ != 0.0) {
            EXPECT_EQ(v.size(), static_cast<std::size_t>(std::ceil(k.dZ / (600 * kF))));
        }
        ASSERT_TRUE(ch.settled());
        EXPECT_NEAR(ch.counts(0), -k.R * 1000.0, 1e-6) << k.R;
        EXPECT_NEAR(ch.counts(1), k.R * 1000.0, 1e-6) << k.R;
        EXPECT_NEAR(ch.counts(2), k.dZ * 1000.0, 1e-6) << k.R;
    }
}

TEST(IpoCircular, ArcFeedClampHoldsTheAccelerationOfTheReferenceRadius) {
    struct Case {
        double R, dFeed;
        bool bPerRev;
        double dOverride; // feed override code's factor
        double dWant;     // mm/min of the first period
    } cases[] = {
        {2.5, 2000, false, 1.0, 500}, {0.5, 2000, false, 1.0, 300}, {20, 2000, false, 1.0, 2000},
        {2.5, 2000, false, 1.5, 500}, {2.5, 2000, true, 1.0, 0}, // feed per revolution: no clamp
    };
    for (const Case& k : cases) {
        Channel ch(2, [&](MAP_TData& s, MAP_TBData&) {
            rdK2(s, 16698) = 1;
            rdK2(s, 16701) = 10;
            rdK2(s, 16702) = 1000;
            rdK2(s, 16703) = 300;
            L::rdSys(s, L::nKind2(0, 1160)) = k.dOverride;
        });
        PG_TAutoFIFO r = tArc(k.R, 0, -k.R, 0, false, k.dFeed);
        r.ucFeedPerRev = k.bPerRev;
        ch.push(r);
        const auto v = ch.run(true, 3);
        EXPECT_EQ(ch.path().IPO_rCircular().IPO_nClampActive(), k.R < 10 && !k.bPerRev ? 1 : 0);
        if (k.bPerRev) continue; // no spindle turns here: nothing moves
        ASSERT_FALSE(v.empty());
        EXPECT_NEAR(std::hypot(v[0][0], v[0][1]) / kF, k.dWant, 1e-6) << k.R << " " << k.dOverride;
    }
}

TEST(IpoCircular, PlaneFilterPutsThePlaneAxesIntoTheOverrideStageAndLeavesTheRestAsWait) {
    Channel ch(3, [&](MAP_TData& s, MAP_TBData&) {
        rdK2(s, 16693) = 40;
        rdK2(s, 12866) = 1;
    });
    // Two periods of arc: the block ends 16 ms into its 40 ms filter time.
    ch.push(tArc(10, 0, 10 * std::cos(0.012), 10 * std::sin(0.012), false, 600));
    const auto v = ch.run();
    ASSERT_EQ(v.size(), 2u);
    for (int a : {0, 1, 2})
        EXPECT_EQ(ch.c.tMot.naFilterMode[a], 3) << a;
    EXPECT_EQ(ch.c.tMot.nFilterOvrTime, 40);
    EXPECT_EQ(ch.c.tMot.nFilterOvrType, 1);
    EXPECT_EQ(ch.c.tPath.nInPosWaitTime, 40 - 16);
}

TEST(IpoCircular, HoldAndOvertravelGiveTheAngleBackAndTheArcResumesToItsEnd) {
    Channel ch;
    PG_TAutoFIFO r = tArc(10, 0, 0, 10, false, 600);
    r.ucArg4 = 1; // holdable
    ch.push(r);
    ch.setG(9, 0, true);
    ch.step(2);
    ch.setG(9, 0, false);
    ch.step(50);
    // Feed hold: the block reports held, the container stops it.
    ch.c.tPath.nHoldLatch = 1;
    ch.step();
    EXPECT_EQ(ch.c.tMot.naBlockState[0], -2);
    ch.step(3);
    EXPECT_EQ(ch.c.tMot.daInc[0], 0.0);
    EXPECT_EQ(ch.c.tMot.daInc[1], 0.0);
    // Cycle start resumes; then an overtravel in +Y (the arc moves +Y) holds it without losing angle.
    ch.setG(9, 0, true);
    ch.step();
    ch.setG(9, 0, false);
    ch.step(2);
    EXPECT_EQ(ch.c.tMot.naBlockState[0], 2);
    const double dLeft = ch.c.tMot.daRemain[1];
    ch.setG(40, 1, true); // + direction of Y locked
    ch.step(5);
    EXPECT_EQ(ch.c.tMot.daInc[0], 0.0);
    EXPECT_EQ(ch.c.tMot.daInc[1], 0.0);
    EXPECT_NEAR(ch.c.tMot.daRemain[1], dLeft, 1e-12);
    ch.setG(40, 1, false);
    ch.run(false);
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), -10000.0, 1e-6);
    EXPECT_NEAR(ch.counts(1), 10000.0, 1e-6);
}

TEST(IpoCircular, RetraceHalfwayReturnsOnTheCircleToTheStartAndForwardEndsAtTheEnd) {
    Channel ch;
    ch.push(tArc(10, 0, -10, 0, false, 600)); // half circle through (0, 10)
    ch.setG(9, 0, true);
    ch.step(2);
    ch.setG(9, 0, false);
    ch.step(150);
    ASSERT_EQ(ch.c.tMot.naBlockState[0], 2);
    IPO_CPathMotion& p = ch.path();
    // Backwards over what the arc has travelled: the reversed record runs from here to the start.
    double x = 10 + ch.c.tMot.daCmdPos[0], y = ch.c.tMot.daCmdPos[1];
    ASSERT_TRUE(p.IPO_bFetchPrevBlock());
    ch.c.tPath.naNewBlock[0] = 1;
    ch.c.tMot.naBlockState[0] = 2;
    auto v = ch.run(false);
    for (const auto& inc : v) {
        x += inc[0];
        y += inc[1];
        EXPECT_NEAR(std::hypot(x, y), 10.0, 1e-6);
    }
    EXPECT_NEAR(x, 10.0, 1e-9);
    EXPECT_NEAR(y, 0.0, 1e-9);
    ASSERT_TRUE(p.IPO_bFetchAgain());
    ch.c.tPath.naNewBlock[0] = 1;
    ch.c.tMot.naBlockState[0] = 2;
    v = ch.run(false);
    for (const auto& inc : v) {
        x += inc[0];
        y += inc[1];
        EXPECT_NEAR(std::hypot(x, y), 10.0, 1e-6);
    }
    ASSERT_TRUE(ch.settled());
    EXPECT_NEAR(ch.counts(0), -20000.0, 1e-6);
    EXPECT_NEAR(ch.counts(1), 0.0, 1e-6);
}

TEST(IpoCircular, TheTransitionCheckTakesTheArcsStartTangentAsTheNextMotion) {
    // Corner check in the plane (S[12928] 1): a corner of 90 degrees or less waits, at least the rest of
    // the straight move's filter time (64 ms less its 16 ms). A straight +X move then an arc whose start
    // tangent goes on in +X joins at once; one whose start tangent reverses to -X waits.
    for (bool bReverse : {false, true}) {
        Channel ch(2, [&](MAP_TData& s, MAP_TBData&) {
            rdK2(s, 12928) = 1;
            rdK2(s, 12929) = 90;
            rdK2(s, 12931) = 1; // settled below 1 mm/min
            rdK2(s, 12867) = 64;
        });
        ch.push(tRecord(PG_BK_LINEAR, {0.16}, 600.0));
        // From (0, -10) about the centre: counter-clockwise starts in +X, clockwise in -X.
        ch.push(tArc(0, -10, 10, 0, bReverse, 600));
        ch.setG(9, 0, true);
        ch.step();
        ch.setG(9, 0, false);
        ASSERT_TRUE(ch.until([&] { return ch.c.tMot.nBlockKind == PG_BK_CIRCULAR; }));
        int nHeld = 0;
        while (ch.c.tMot.daInc[0] == 0.0 && ch.c.tMot.daInc[1] == 0.0 && nHeld < 100) {
            ch.step();
            ++nHeld;
        }
        if (bReverse) {
            EXPECT_GE(nHeld, (64 - 16) / 8 - 2) << "waits while the filter lets the straight move out";
            EXPECT_GT(ch.path().IPO_rCircular().IPO_dCornerAngle(), -1.0);
            EXPECT_LE(ch.path().IPO_rCircular().IPO_dCornerAngle(), 1e-6);
        } else {
            EXPECT_LE(nHeld, 1) << "a tangent joint does not wait";
            EXPECT_EQ(ch.path().IPO_rCircular().IPO_nTransitionState(), 1);
        }
    }
}

} // namespace
