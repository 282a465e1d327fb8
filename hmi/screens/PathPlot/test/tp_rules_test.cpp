// The drawing rules of the tool-path screens on records made by hand: rotary steps, the first move and
// positioning, kinds that draw nothing, colours, a non-finite or huge angle, arcs, the preset-view cycle,
// the mouse zoom, the save-line choice and the time estimate.
#include "tp_CPathPainter.h"
#include "tp_CPathView.h"
#include "tp_CViewOrder.h"
#include "tp_Params.h"
#include "tp_TimeEstimate.h"

#include "KGL_CDrawer.h"
#include "MAP_CMapMnger.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Feeds hand-made records to the real painter and checks the line segments that reach the drawer's
// buffer. A test sets system words in the fixture's map, calls vDraw and reads the result back
// through segs(). The painter carries its pen, angle and first-move flag from one record to the
// next, so the order of the records is part of each case. The view order and the time estimate are
// worked out from the same map without the painter, while the zoom and save-line tests need no
// fixture.
struct TSeg {
    double x1, y1, x2, y2;
    int style;
    COLORREF colour;
};

class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        map = std::make_unique<MAP_TData>();
        drawer = std::make_unique<KGL_CDrawer>(nullptr, 1);
        drawer->KGL_bSetScreenData(0, 0, 300, 300, 1);
        drawer->KGL_vSetSaveLine(100000);
        painter = std::make_unique<tp_CPathPainter>(*drawer, *map);
        painter->vStartRun({}, 0.0);
    }
    double& sys(int i) { return MAP_Layout::rdSys(*map, i); }
    // The whole record is zeroed before the fields are set, so whatever a test does not name is 0,
    // such as the feed or the arc centre. The rotary angle, in degrees, goes to element 5 of the
    // end point.
    static PG_TAutoFIFO rec(int kind, double x, double y, double z = 0.0, double a = 0.0) {
        PG_TAutoFIFO r;
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        r.ucKind = static_cast<std::uint8_t>(kind);
        r.daEnd[0] = x;
        r.daEnd[1] = y;
        r.daEnd[2] = z;
        r.daEnd[5] = a;
        return r;
    }
    // Walks the drawer's linked list from its first entry and copies the values, so the result
    // outlives a reset of the buffer. The cast relies on the list holding line entries only.
    std::vector<TSeg> segs() const {
        std::vector<TSeg> v;
        for (ll_CSun* s = drawer->KGL_roGetLineBuff().ll_opFirst; s; s = s->ll_opNext) {
            auto* e = static_cast<KGL_CLineEntry*>(s);
            v.push_back({e->m_dX1, e->m_dY1, e->m_dX2, e->m_dY2, e->m_nStyle, e->m_tColor});
        }
        return v;
    }
    // The painter is built on the other two and declared last, so it is destroyed first.
    std::unique_ptr<MAP_TData> map;
    std::unique_ptr<KGL_CDrawer> drawer;
    std::unique_ptr<tp_CPathPainter> painter;
};

TEST_F(Rules, RotaryRecordFrom350To10DegreesIsDrawnIn21OneDegreeStepsThrough360) {
    sys(tp::kdRotary) = 1.0;
    // Without this the first record would only move the pen and draw nothing.
    painter->vSetFirstMove(false);
    painter->vDraw(rec(PG_BK_LINEAR, 100.0, 0.0, 0.0, 350.0)); // the turn from 0 to 350: its own steps
    std::vector<tp_TPoint> steps;
    // Installed after the first record, so the steps of the turn from 0 to 350 are not collected.
    painter->rStyle().fnStep = [&](const tp_TStep& s) { steps.push_back(s.tTo); };
    painter->vDraw(rec(PG_BK_LINEAR, 100.0, 0.0, 0.0, 10.0));
    // From 350 to 10 the short way is +20 degrees, to 370. That gives 351 to 370, 20 steps, and
    // one closing step at 370 again. The long way back would be 340 degrees.
    ASSERT_EQ(steps.size(), 21u);
    for (std::size_t i = 0; i < 21; ++i) {
        // The last step ends at the record's angle, 370 degrees, as the one before it.
        const double a = std::min(351.0 + static_cast<double>(i), 370.0) * M_PI / 180.0;
        EXPECT_NEAR(steps[i].x, 100.0 * std::cos(a), 1e-9) << i;
        EXPECT_NEAR(steps[i].y, 100.0 * std::sin(a), 1e-9) << i;
    }
    EXPECT_NEAR(segs().back().x2, 100.0 * std::cos(10.0 * M_PI / 180.0), 1e-9);
}

TEST_F(Rules, NonFiniteOrHugeAnglesAreBounded) {
    sys(tp::kdRotary) = 1.0;
    painter->rStyle().nStepLimit = 500;
    painter->vSetFirstMove(false);
    painter->vDraw(rec(PG_BK_LINEAR, 10.0, 0.0, 0.0, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(segs().size(), 0u) << "a NaN angle draws nothing";
    // Uses the same painter after the NaN record, so it also shows that the NaN did not stay
    // behind as the previous angle.
    painter->vDraw(rec(PG_BK_LINEAR, 10.0, 0.0, 0.0, 1e9));
    EXPECT_EQ(segs().size(), 500u) << "at most the step limit";
    // The limit makes the steps coarser but must not move the end: 1e9 modulo 360 is 280 degrees,
    // so the last x is 10 * cos(280), about 1.736.
    EXPECT_NEAR(segs().back().x2, 10.0 * std::cos(std::fmod(1e9, 360.0) * M_PI / 180.0), 1e-6);
}

TEST_F(Rules, FirstMoveAndPositioning) {
    struct TCase {
        double noPositioning;
        int firstKind;
        std::size_t lines;
    };
    // A positioning record first only moves; with S[5210] = 1 none is drawn; a later one is a dotted
    // yellow line.
    const TCase cases[] = {{0.0, PG_BK_POSITIONING, 1}, {1.0, PG_BK_POSITIONING, 0}, {0.0, PG_BK_LINEAR, 1}};
    for (const TCase& c : cases) {
        // Makes a new map, drawer and painter for each case, so no pen position, first-move flag
        // or line carries over from the one before.
        SetUp();
        sys(tp::kdNoPositioning) = c.noPositioning;
        painter->vDraw(rec(c.firstKind, 5.0, 5.0));
        EXPECT_EQ(segs().size(), 0u) << "the first record only moves";
        painter->vDraw(rec(PG_BK_POSITIONING, 10.0, 0.0));
        const auto v = segs();
        ASSERT_EQ(v.size(), c.lines);
        if (c.lines) {
            EXPECT_EQ(v[0].style, KGL_PS_DOT);
            EXPECT_EQ(v[0].colour, tp::kYellow);
            // The line starts at x = 5, so the first record did move the pen although it drew
            // nothing.
            EXPECT_DOUBLE_EQ(v[0].x1, 5.0);
        }
    }
}

TEST_F(Rules, KindsElevenAndAboveTwelveLeaveThePen) {
    painter->vSetFirstMove(false);
    painter->vDraw(rec(PG_BK_LINEAR, 1.0, 1.0));
    for (int kind : {11, 13, 40}) {
        painter->vDraw(rec(kind, 50.0, 50.0));
        EXPECT_DOUBLE_EQ(painter->tPen().x, 1.0) << kind;
    }
    // Two lines in all, the second starting at x = 1: the skipped kinds neither drew nor moved the
    // pen to 50.
    painter->vDraw(rec(PG_BK_LINEAR, 2.0, 2.0));
    const auto v = segs();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_DOUBLE_EQ(v[1].x1, 1.0);
}

TEST_F(Rules, KindColours) {
    struct TCase {
        int kind;
        COLORREF colour;
    };
    const TCase cases[] = {{PG_BK_LINEAR, tp::kWhite},  {PG_BK_THREAD, tp::kGreen},
                           {PG_BK_RIGID_TAP, tp::kRed}, {PG_BK_POLAR, tp::kCyan},
                           {PG_BK_SKIP, tp::kWhite},    {PG_BK_MEASURE, tp::kWhite}};
    painter->vSetFirstMove(false);
    for (const TCase& c : cases) {
        // Empties the buffer so that segs() holds just the line of this kind; the pen stays where
        // the last kind left it.
        drawer->KGL_vResetLineBuff();
        // The kind is added to Y so that each end point differs from the one before and the move
        // has a length.
        painter->vDraw(rec(c.kind, 3.0, 4.0 + c.kind));
        const auto v = segs();
        ASSERT_EQ(v.size(), 1u) << c.kind;
        EXPECT_EQ(v[0].colour, c.colour) << c.kind;
        EXPECT_EQ(v[0].style, KGL_PS_SOLID);
    }
    // The colour codes of the parameters.
    const COLORREF byCode[] = {0x00FF00, 0xFF0000, 0x0000FF, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xFFFFFF};
    // 9 and NaN are no colour codes and give white. A COLORREF has blue in its high byte, so
    // 0xFF0000 for code 1 is blue and 0x0000FF for code 2 is red.
    const double codes[] = {0, 1, 2, 3, 4, 9, std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(tp::ulColourOfCode(codes[i]), byCode[i]) << codes[i];
}

TEST_F(Rules, ArcEndsAtItsEndPointAboutTheCentreFromThePreviousPoint) {
    painter->vSetFirstMove(false);
    painter->vDraw(rec(PG_BK_LINEAR, 10.0, 0.0));
    PG_TAutoFIFO r = rec(PG_BK_CIRCULAR, -10.0, 0.0);
    r.rdAt(PG_TAutoFIFO::kbArcCentre) = -10.0; // centre at the origin
    // The arc direction byte; 1 is clockwise, as G02 gives it.
    r.rucAt(1064) = 1;
    painter->vDraw(r);
    const auto v = segs();
    ASSERT_GT(v.size(), 3u);
    EXPECT_NEAR(v.back().x2, -10.0, 1e-6);
    // Starts at 1 because segment 0 is the straight line to (10, 0). The arc's points must all lie
    // 10 from the origin.
    for (std::size_t i = 1; i < v.size(); ++i)
        EXPECT_NEAR(std::hypot(v[i].x2, v[i].y2), 10.0, 1e-6);
}

TEST_F(Rules, ViewOrder) {
    tp_CViewOrder order(tp_CViewOrder::kTestEntries);
    sys(tp::kdPresetView) = 3.0;
    order.vRebuild(*map, *drawer);
    EXPECT_EQ(order.aList(), (std::vector<int>{3})) << "no entry: the preset view";
    // Stepping on with a single view in the list must come back to that view.
    order.vNext(*map, *drawer);
    order.vNext(*map, *drawer);
    EXPECT_EQ(order.aList(), (std::vector<int>{3}));
    sys(tp::kdViewOrder + 2) = 2.0;
    sys(tp::kdViewOrder + 7) = 1.0;
    order.vRebuild(*map, *drawer);
    // The entry's value is the rank and its index the view: view 7 has rank 1 and view 2 rank 2.
    // Entries of 0 are left out, and the preset view 3 is dropped once there is an entry.
    EXPECT_EQ(order.aList(), (std::vector<int>{7, 2}));
}

TEST(PathView, LeftDragZoomsByTheDragLength) {
    QWidget host;
    host.resize(300, 300);
    tp_CPathView view(&host, QRect(0, 0, 200, 200));
    view.rDrawer().KGL_bSetScreenData(0, 0, 200, 200, 1);
    KGL_CViewTrans* vt = view.rDrawer().KGL_opGetViewTrans();
    host.show();
    view.show();
    double w0 = 0, h0 = 0, w = 0, h = 0;
    vt->KGL_bGetWindowSize(w0, h0);
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(&view, QPoint(120, 100));
    vt->KGL_bGetWindowSize(w, h);
    EXPECT_NEAR(w, w0 / 2.0, 1e-9) << "+20 pixels: zoom by 2";
    // The drag is measured from the last mouse position, not from the press: 100 - 120 = -20
    // halves the zoom again. Measured from the press it would be 0 and the window would stay at w0
    // / 2.
    QTest::mouseMove(&view, QPoint(100, 100));
    vt->KGL_bGetWindowSize(w, h);
    EXPECT_NEAR(w, w0, 1e-9) << "-20 pixels: by 1/2";
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(100, 100));
}

TEST(SaveLine, ByPhysicalMemory) {
    EXPECT_EQ(tp_nSaveLineFor(64ULL << 20), 50000);
    // The limit is tried around 102401024 = 100001 * 1024 bytes: 1023 bytes above it gives the
    // large buffer, one byte below it the small one.
    EXPECT_EQ(tp_nSaveLineFor(102401024ULL + 1023ULL), 100000);
    EXPECT_EQ(tp_nSaveLineFor(102401023ULL), 50000);
    EXPECT_EQ(tp_nSaveLineFor(8ULL << 30), 100000);
}

TEST_F(Rules, TimeEstimate) {
    struct TCase {
        const char* what;
        int kind;
        double feed;
        bool perRev;
        double rapid, allowRapid, allowFeed, allowRev, revRate, revOn;
        double expected;
    };
    // 100 at 600 per minute takes 10 s, and an allowance of 500 adds 0.05 s, so allowances count
    // in 0.1 ms. At 6000 the move takes 1 s and 1000 adds 0.1 s. With a rapid rate of 0 the result
    // is 0, allowance included, whereas a per-revolution rate of 0 still leaves its allowance: 700
    // gives 0.07 s.
    const TCase cases[] = {
        {"G01 X100 F600 with 500", PG_BK_LINEAR, 600.0, false, 0, 0, 500, 0, 0, 0, 10.05},
        {"G00 X100 at 6000 with 1000", PG_BK_POSITIONING, 0.0, false, 6000, 1000, 0, 0, 0, 0, 1.1},
        {"positioning without a rapid rate", PG_BK_POSITIONING, 0.0, false, 0, 1000, 0, 0, 0, 0, 0.0},
        {"per revolution at rate 0", PG_BK_LINEAR, 0.2, true, 0, 0, 0, 700, 0, 1, 0.07},
        {"per revolution at the feed", PG_BK_LINEAR, 600.0, true, 0, 0, 0, 0, 0, 0, 10.0},
        {"thread, no allowance", PG_BK_THREAD, 600.0, false, 0, 0, 500, 0, 0, 0, 10.0},
        {"dwell", PG_BK_DWELL, 600.0, false, 0, 0, 500, 0, 0, 0, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one map, so all six words are written each time, zeros included;
        // otherwise a rate from an earlier case would remain.
        sys(tp::kdRapidRate) = c.rapid;
        sys(tp::kdAllowRapid) = c.allowRapid;
        sys(tp::kdAllowFeed) = c.allowFeed;
        sys(tp::kdAllowPerRev) = c.allowRev;
        sys(tp::kdPerRevRate) = c.revRate;
        sys(tp::kdPerRevRateOn) = c.revOn;
        PG_TAutoFIFO r = rec(c.kind, 100.0, 0.0);
        r.dFeed = c.feed;
        r.ucFeedPerRev = c.perRev ? 1 : 0;
        tp_TStep s;
        s.tpRec = &r;
        s.tTo = {100.0, 0.0, 0.0};
        s.bDrawn = true;
        EXPECT_NEAR(tp_dStepTime(*map, s), c.expected, 1e-9);
    }
}

} // namespace
