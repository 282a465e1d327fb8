// The automatic corner feed override: how an element is split, and the feed of the marked records.
#include "PG_TestRig.h"

#include "PG_MapIndex.h"

#include <gtest/gtest.h>

#include <cmath>

namespace M = PG_Map;

namespace {

// The constructor runs a start and an F block so that a feed is in force, then drops their records
// and opens a new block. A test therefore sees only what its own call of PG_bGenAutoFOvr writes.
struct CornerRig : PG_TestRig {
    CornerRig(double zoneStart, double zoneEnd, double cornerFeed, double percent, double feed) {
        w.sys(M::kdCornerZoneStart) = zoneStart;
        w.sys(M::kdCornerZoneEnd) = zoneEnd;
        w.sys(M::kdCornerFeed) = cornerFeed;
        w.sys(M::kdCornerPercent) = percent;
        modal(EXE_GM_MOTION, EXE_MC_LINEAR);
        EXPECT_EQ(start(), 1);
        EXPECT_EQ(block({EXE_MC_FEED}, {{'F', feed}}), 1);
        records.clear();
        newBlock();
    }
};

TEST(PG_CornerFeed, StraightElementSplitIntoZones) {
    CornerRig r(3.0, 3.0, 200.0, 0.0, 500.0);
    // After the record kind come the start point, the end point, the centre and the arc direction.
    // The last two flags ask for the start zone and the end zone.
    ASSERT_EQ(r.pg.PG_bGenAutoFOvr(PG_BK_LINEAR, 0, 0, 10, 0, 0, 0, 0, 1, 1), 1);
    r.drain();
    ASSERT_EQ(r.records.size(), 2u);
    EXPECT_DOUBLE_EQ(r.records[0].daEnd[0], 3.0);
    EXPECT_DOUBLE_EQ(r.records[0].dFeed, 200.0) << "the start zone at the corner feed";
    // The middle piece ends at 10 - 3 = 7. The end zone gets no record here; the generator only
    // leaves its mark for the caller, who writes the rest.
    EXPECT_DOUBLE_EQ(r.records[1].daEnd[0], 7.0);
    EXPECT_DOUBLE_EQ(r.records[1].dFeed, 500.0);
    EXPECT_EQ(r.pg.PG_nGetCornerOvr(), 1) << "the caller's rest from 7 to 10 at the corner feed";
}

TEST(PG_CornerFeed, ZonesCoveringTheElementMarkItWhole) {
    // The zones add up to 6 + 5 = 11, more than the length 10, so no middle piece at full feed
    // remains.
    CornerRig r(6.0, 5.0, 200.0, 0.0, 500.0);
    ASSERT_EQ(r.pg.PG_bGenAutoFOvr(PG_BK_LINEAR, 0, 0, 10, 0, 0, 0, 0, 1, 1), 1);
    r.drain();
    EXPECT_TRUE(r.records.empty());
    EXPECT_EQ(r.pg.PG_nGetCornerOvr(), 1);
    // Neither zone asked for, or an element of length 0: nothing.
    CornerRig n(3.0, 3.0, 200.0, 0.0, 500.0);
    ASSERT_EQ(n.pg.PG_bGenAutoFOvr(PG_BK_LINEAR, 0, 0, 10, 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(n.pg.PG_bGenAutoFOvr(PG_BK_LINEAR, 4, 4, 4, 4, 0, 0, 0, 1, 1), 1);
    EXPECT_EQ(n.pg.PG_nGetCornerOvr(), 0);
}

TEST(PG_CornerFeed, CornerFeedOfAMarkedRecord) {
    // The corner feed acts as an upper limit: 200 against F500 gives 200, but F150 stays 150. With
    // corner feed 0 the percentage counts instead, 50 % of 500 = 250.
    const struct {
        double cornerFeed, percent, feed, expected;
    } cases[] = {{200, 0, 500, 200}, {200, 0, 150, 150}, {0, 50, 500, 250}};
    for (const auto& c : cases) {
        CornerRig r(3.0, 0.0, c.cornerFeed, c.percent, c.feed);
        ASSERT_EQ(r.pg.PG_bGenAutoFOvr(PG_BK_LINEAR, 0, 0, 10, 0, 0, 0, 0, 1, 0), 1);
        r.drain();
        ASSERT_EQ(r.records.size(), 1u);
        EXPECT_DOUBLE_EQ(r.records[0].dFeed, c.expected) << c.cornerFeed << " " << c.percent << " " << c.feed;
    }
}

TEST(PG_CornerFeed, ArcElement) {
    // A half circle of radius 5 about (5, 0) from (0, 0) to (10, 0), clockwise: chord 3 after the start.
    CornerRig r(3.0, 0.0, 200.0, 0.0, 500.0);
    ASSERT_EQ(r.pg.PG_bGenAutoFOvr(PG_BK_CIRCULAR, 0, 0, 10, 0, 5, 0, 1, 1, 0), 1);
    r.drain();
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].ucKind, PG_BK_CIRCULAR);
    const double x = r.records[0].daEnd[0], y = r.records[0].daEnd[1];
    // Distance 3 from the start and 5 from the centre meet at x = 9 / 10 = 0.9, with y about 2.86.
    EXPECT_NEAR(std::hypot(x, y), 3.0, 1e-9) << "chord 3 from the start";
    EXPECT_NEAR(std::hypot(x - 5.0, y), 5.0, 1e-9) << "on the circle";
    EXPECT_EQ(r.act.taLetter['X' - 'A'].ucType, 2) << "the rest carries both plane words";
    EXPECT_EQ(r.act.taLetter['Y' - 'A'].ucType, 2);
}

} // namespace
