/*
 * Drives a drawer through its drawing and saving calls and judges it by the pixels of its picture,
 * the entries of its linked buffers and the extremes it has gathered. Each test starts from a
 * PlanDrawer of its own, because pen, limits and current point last from call to call. Coordinates
 * ending in .5 lie in the middle of a pixel, which keeps rounding out of the expected positions. A
 * return of 1 says that a call was accepted, not that it drew or saved something.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <set>

#include <QPainter>

#include "PictureTools.h"

using namespace wdtest;

namespace {

// Walks the buffer from ll_opFirst, so the oldest segment comes first and back() is the newest.
// The pointers are to the drawer's own entries: take the list again after the buffer has changed.
std::vector<const KGL_CLineEntry*> tSegments(const KGL_CDrawer& d) {
    std::vector<const KGL_CLineEntry*> r;
    for (ll_CSun* n = d.KGL_roGetLineBuff().ll_opFirst; n != nullptr; n = n->ll_opNext)
        r.push_back(static_cast<const KGL_CLineEntry*>(n));
    return r;
}

TEST(Drawer, ASaveToTheCurrentPointSavesNothing) {
    PlanDrawer p;
    p.d.KGL_vMoveTo3D(10, 10, 0);
    EXPECT_EQ(p.d.KGL_bSaveLineTo3D(0, 10, 10, 0), 1);
    EXPECT_EQ(p.d.KGL_nGetLineCount(), 0);
    EXPECT_EQ(p.d.KGL_roGetLineBuff().ll_opFirst, nullptr);
    // A point that is not finite is refused and moves nothing.
    EXPECT_EQ(p.d.KGL_bSaveLineTo3D(0, std::nan(""), 0, 0), 0);
    EXPECT_EQ(p.d.KGL_nGetLineCount(), 0);
}

TEST(Drawer, TheSaveLineLimitKeepsTheNewestSegments) {
    PlanDrawer p;
    p.d.KGL_vSetSaveLine(3);
    for (int i = 1; i <= 4; ++i)
        p.d.KGL_bSaveLine3D(0, -100, 20.0 * i + 0.5, 0, 100, 20.0 * i + 0.5, 0);
    EXPECT_EQ(p.d.KGL_nGetLineCount(), 3);
    ASSERT_EQ(p.d.KGL_bRateZoomView(1, 0), 1); // a full redraw from the buffer
    const QImage& img = p.d.KGL_roGetImage();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(img.pixel(250, 250 - 20 * i) == kWhite, i > 1) << "segment " << i;
    EXPECT_EQ(static_cast<int>(tSegments(p.d).size()), 3);
}

TEST(Drawer, LowMemoryGivesUpTheOldestSegmentWithEveryNewOne) {
    struct Case {
        std::optional<std::int64_t> free;
        int kept;
    } cases[] = {{KGL_CDrawer::kLowMemoryBytes - 1, 0}, {KGL_CDrawer::kLowMemoryBytes, 3}, {std::nullopt, 3}};
    // One byte below the bound, each save appends its segment and then gives up the oldest, which
    // is that same one, so none are left after three. At the bound exactly, or when the probe has
    // no answer, nothing is given up.
    for (const Case& c : cases) {
        PlanDrawer p;
        p.d.KGL_vSetMemoryProbe([&c] { return c.free; });
        for (int i = 1; i <= 3; ++i)
            p.d.KGL_bSaveLine3D(0, 0, i, 0, 10, i, 0);
        p.d.KGL_bSaveTextTo3D(0, "T", 0, 0, 0);
        EXPECT_EQ(static_cast<int>(tSegments(p.d).size()), c.kept) << (c.free ? *c.free : -1);
        EXPECT_EQ(p.d.KGL_nGetLineCount(), 3); // the count is not lowered for the extra deletion
        EXPECT_EQ(p.d.KGL_roGetTextBuff().ll_opFirst != nullptr, true); // texts have no memory test
    }
}

TEST(Drawer, FullCirclesAreClosedPolygonsOfTheChordTolerance) {
    struct Case {
        double r;
        int turns;
        int segments;
    } cases[] = {{4, 0, 140}, {5, 0, 49}, {10, 0, 70}, {4, 1, 280}};
    // The tolerance fixes the step at 2 * acos(1 - tol / r): radius 4 with 0.001 gives 140.49
    // steps a circle, cut to 140, and radius 5 with 0.01 gives 49.7, cut to 49. turns counts the
    // circles beyond the first.
    for (const Case& c : cases) {
        PlanDrawer p;
        ASSERT_EQ(p.d.KGL_bSavePtPArc3D(0, -1, 0, c.r, 0, 0, c.r, 0, 0, 0, 0, 0, c.turns), 1);
        const auto segs = tSegments(p.d);
        ASSERT_EQ(static_cast<int>(segs.size()), c.segments) << "radius " << c.r << " turns " << c.turns;
        // Compared exactly: the last segment must end on the given point itself, not on a computed
        // sine and cosine, so that rounding leaves no gap.
        EXPECT_EQ(segs.back()->m_dX2, c.r);
        EXPECT_EQ(segs.back()->m_dY2, 0.0);
        // Every chord keeps near the tolerance of the arc (the count is truncated, so a step is a little
        // wider than the one that holds the tolerance exactly).
        const double tol = c.r < 5 ? 0.001 : 0.01;
        for (const KGL_CLineEntry* s : segs) {
            // A chord is farthest from its arc at its midpoint, so r minus the midpoint's distance
            // from the centre is the largest error. For radius 5 in 49 steps it is about 0.01027,
            // or 1.03 times the tolerance.
            const double mx = (s->m_dX1 + s->m_dX2) / 2, my = (s->m_dY1 + s->m_dY2) / 2;
            EXPECT_LE(c.r - std::hypot(mx, my), 1.05 * tol);
            EXPECT_GE(c.r - std::hypot(mx, my), 0.9 * tol);
        }
    }
}

TEST(Drawer, ArcsTurnTheirWayAndRefuseWhatIsNotAnArc) {
    PlanDrawer p;
    // Counter-clockwise quarter from (10, 0) to (0, 10): every point in the first quadrant.
    ASSERT_EQ(p.d.KGL_bSavePtPArc3D(0, -1, 0, 10, 0, 0, 0, 10, 5, 0, 0, 0, 0), 1);
    for (const KGL_CLineEntry* s : tSegments(p.d)) {
        EXPECT_GE(s->m_dX2, -1e-9);
        EXPECT_GE(s->m_dY2, -1e-9);
        EXPECT_GE(s->m_dZ2, s->m_dZ1); // the helix rises
    }
    EXPECT_EQ(tSegments(p.d).back()->m_dZ2, 5.0);
    p.d.KGL_vResetLineBuff();
    // Clockwise the other way round: three quarters, through the negative half.
    ASSERT_EQ(p.d.KGL_bSavePtPArc3D(0, 1, 0, 10, 0, 0, 0, 10, 0, 0, 0, 0, 0), 1);
    double minY = 0;
    for (const KGL_CLineEntry* s : tSegments(p.d))
        minY = std::min(minY, s->m_dY2);
    EXPECT_LT(minY, -9.9);
    // The tiny circle is one segment back to its start: nothing to save, nothing that is not a number.
    p.d.KGL_vResetLineBuff();
    // The tolerance of 0.001 exceeds the radius: 1 - 0.001 / 0.0004 is -1.5, for which acos has no
    // value, and a NaN would spread into the extremes checked below.
    EXPECT_EQ(p.d.KGL_bSavePtPArc3D(0, -1, 0, 0.0004, 0, 0, 0.0004, 0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(tSegments(p.d).size(), 0u);
    double mx, my, ex, ey;
    p.d.KGL_vGetMaxVal(mx, my, ex, ey);
    EXPECT_TRUE(std::isfinite(mx) && std::isfinite(my) && std::isfinite(ex) && std::isfinite(ey));
    // Refused: another plane or direction, a point or radius that is not finite; nothing drawn.
    const double nan = std::nan("");
    // A copy, not a reference: KGL_roGetImage hands out the live picture, and comparing that with
    // itself would prove nothing.
    const QImage before = p.d.KGL_roGetImage();
    EXPECT_EQ(p.d.KGL_bSavePtPArc3D(0, -1, 3, 10, 0, 0, 0, 10, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(p.d.KGL_bSavePtPArc3D(0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(p.d.KGL_bSavePtPArc3D(0, -1, 0, nan, 0, 0, 0, 10, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(p.d.KGL_bSavePtPArc3D(0, -1, 0, 10, 0, 0, 0, 10, 0, 0, HUGE_VAL, 0, 0), 0);
    EXPECT_EQ(p.d.KGL_bAngArcXY2D(0, 0, 0, 0, nan, 0, 90), 0);
    EXPECT_EQ(p.d.KGL_bAngArcXY2D(0, 0, 0, 0, 10, 0, HUGE_VAL), 0);
    EXPECT_EQ(tSegments(p.d).size(), 0u);
    EXPECT_TRUE(p.d.KGL_roGetImage() == before);
}

TEST(Drawer, OneArcHoldsNoMoreSegmentsThanTheBuffers) {
    PlanDrawer p;
    p.d.KGL_vSetSaveLine(100);
    // Radius 100 needs about 222 steps a turn, so a million turns would ask for over 222 million
    // segments. The save limit has to bound them, and the end must still be met exactly.
    ASSERT_EQ(p.d.KGL_bSavePtPArc3D(0, -1, 0, 100, 0, 0, 100, 0, 0, 0, 0, 0, 1000000), 1);
    EXPECT_EQ(tSegments(p.d).size(), 100u);
    EXPECT_EQ(tSegments(p.d).back()->m_dX2, 100.0);
}

TEST(Drawer, AngularArcsStepFiveDegreesToTheExactEnd) {
    PlanDrawer p;
    ASSERT_EQ(p.d.KGL_bAngArcXY2D(0, 0, 0, 0, 100, 0, 12), 1);
    double mx, my, ex, ey;
    p.d.KGL_vGetMaxVal(mx, my, ex, ey);
    // Full steps would stop at 10 degrees or overshoot to 15. The last step is shortened to reach
    // 12, where the arc is 20.79 high; 10 would give 17.36.
    EXPECT_DOUBLE_EQ(my, 100 * std::sin(12 * M_PI / 180));
    EXPECT_EQ(p.d.KGL_nGetLineCount(), 0); // not saved
    // The arc's pixels lie on the circle.
    for (const QPoint& q : tLit(p.d.KGL_roGetImage()))
        EXPECT_NEAR(std::hypot(q.x() - 250, 250 - q.y()), 100, 1.5) << q.x() << "," << q.y();
}

TEST(Drawer, FiguresAndTextsTouchingTheEdgeAreNotDrawn) {
    PlanDrawer p;
    // The clip window is the area inset by one pixel: columns 1..498. A 5 x 5 box from column 0 touches
    // the edge; from column 1 it is inside.
    p.d.KGL_bPoint3D(0, 2.5 - 250, 0.5, 0);
    EXPECT_EQ(tLit(p.d.KGL_roGetImage()).size(), 0u);
    // The centre is now in column 3, so the box spans 1 to 5; before, columns 0 to 4 made the
    // whole figure drop out, not just a part. Of the 5 x 5 pixels this kind lights 3 x 3.
    p.d.KGL_bPoint3D(0, 3.5 - 250, 0.5, 0);
    EXPECT_EQ(tLit(p.d.KGL_roGetImage()).size(), 9u);
    PlanDrawer q;
    EXPECT_EQ(q.d.KGL_bText3D(0, "a text that runs over the right-hand edge", 200, 0, 0, 0, 0), 1);
    EXPECT_EQ(tLit(q.d.KGL_roGetImage()).size(), 0u);
    EXPECT_EQ(q.d.KGL_bText3D(0, "in", 0, 0, 0, 0, 0), 1);
    const QRect b = tBounds(q.d.KGL_roGetImage());
    EXPECT_FALSE(b.isEmpty());
    EXPECT_GE(b.left(), 250);
    EXPECT_GE(b.top(), 250); // written downward from its top-left corner
}

TEST(Drawer, PointKindsSetTheirPixelsInThePointColour) {
    struct Case {
        int kind;
        std::set<std::pair<int, int>> pixels;
    } cases[] = {
        {0, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}},
        {1, {{0, 0}, {-1, 0}, {1, 0}, {-2, 0}, {2, 0}, {0, -1}, {0, 1}, {0, -2}, {0, 2}}},
        {2, {{0, 0}, {-1, -1}, {1, 1}, {-2, -2}, {2, 2}, {-1, 1}, {1, -1}, {-2, 2}, {2, -2}}},
        {3,
         {{0, 0},
          {-1, -1},
          {1, 1},
          {-2, -2},
          {2, 2},
          {-1, 1},
          {1, -1},
          {-2, 2},
          {2, -2},
          {-1, 0},
          {1, 0},
          {-2, 0},
          {2, 0}}},
        {4,
         {{-1, -2},
          {0, -2},
          {1, -2},
          {2, -1},
          {2, 0},
          {2, 1},
          {-1, 2},
          {0, 2},
          {1, 2},
          {-2, -1},
          {-2, 0},
          {-2, 1}}},
        {5, {{0, -2}, {-1, -1}, {-2, 0}, {-1, 1}, {0, 2}, {1, 1}, {2, 0}, {1, -1}}},
        {6, {}},
    };
    // Offsets are columns to the right and rows down from pixel (260, 230), where (10.5, 20.5)
    // falls. Kind 6 lights nothing, yet the call returns 1.
    for (const Case& c : cases) {
        PlanDrawer p;
        p.d.KGL_vSetPoint(c.kind, 0x0000FF);
        EXPECT_EQ(p.d.KGL_bPoint3D(0, 10.5, 20.5, 0), 1);
        std::set<std::pair<int, int>> got;
        for (const QPoint& q : tLit(p.d.KGL_roGetImage())) {
            EXPECT_EQ(p.d.KGL_roGetImage().pixel(q), qRgb(255, 0, 0));
            got.insert({q.x() - 260, q.y() - 230});
        }
        EXPECT_EQ(got, c.pixels) << "kind " << c.kind;
    }
}

TEST(Drawer, ScreenYCountsUpFromTheBottomOfTheArea) {
    PlanDrawer p;
    ASSERT_EQ(p.d.KGL_bSetScreenData(0, 0, 500, 345, 0), 1);
    p.d.KGL_opGetViewTrans()->KGL_bSetWindowSize(500);
    p.d.KGL_opGetViewTrans()->KGL_bMakeTransMatrix();
    EXPECT_EQ(p.d.KGL_roGetImage().size(), QSize(500, 345));
    p.d.KGL_bPoint3D(0, 0.5, 10.5 - 172.5, 0); // the screen point is at y 172.5: screen y 10.5
    // Screen y 10.5 in a height of 345 is row 345 - 10 = 335; the 3 x 3 point around it starts at
    // row 334.
    EXPECT_EQ(tBounds(p.d.KGL_roGetImage()), QRect(249, 334, 3, 3));
}

TEST(Drawer, AScreenOfNoPixelsIsRefusedAndChangesNothing) {
    PlanDrawer p;
    p.d.KGL_bSaveLine3D(0, 0, 0, 0, 100, 50, 0);
    const QImage before = p.d.KGL_roGetImage();
    const KGL_CViewTrans view = *p.d.KGL_opGetViewTrans();
    struct Case {
        int left, top, w, h;
    } cases[] = {{0, 0, 0, 345}, {0, 0, 500, 0}, {0, 0, -3, 10}, {-1, 0, 500, 345}, {0, 0, 40000, 40000}};
    // An empty side, a negative side or place, and 1.6 billion pixels are refused. Picture and
    // view must both stay, or later points would be converted for an area the picture does not
    // have.
    for (const Case& c : cases)
        EXPECT_EQ(p.d.KGL_bSetScreenData(c.left, c.top, c.w, c.h, 0), 0) << c.w;
    EXPECT_TRUE(p.d.KGL_roGetImage() == before);
    EXPECT_DOUBLE_EQ(p.d.KGL_opGetViewTrans()->m_dScrWidth, view.m_dScrWidth);
    EXPECT_DOUBLE_EQ(p.d.KGL_opGetViewTrans()->m_dWinHeight, view.m_dWinHeight);
    // A drawing area with a margin: a picture of (width + left) x (height + top).
    ASSERT_EQ(p.d.KGL_bSetScreenData(20, 10, 300, 200, 0), 1);
    EXPECT_EQ(p.d.KGL_roGetImage().size(), QSize(320, 210));
}

TEST(Drawer, ExtremesOfLinesAlwaysHoldZero) {
    PlanDrawer p;
    p.d.KGL_bLineTo3D(0, 5, 5, 0, 0);
    p.d.KGL_bLineTo3D(0, 10, 8, 0, 0);
    double mx, my, ex, ey;
    // ex and ey are extents, the largest value minus the smallest: with zero held in, x gives 10 -
    // 0 and not 10 - 5.
    p.d.KGL_vGetMaxVal(mx, my, ex, ey);
    EXPECT_EQ(mx, 10);
    EXPECT_EQ(my, 8);
    EXPECT_EQ(ex, 10); // min 0, 0
    EXPECT_EQ(ey, 8);
    p.d.KGL_vResetScale();
    p.d.KGL_vGetMaxVal(mx, my, ex, ey);
    EXPECT_EQ(mx + my + ex + ey, 0);
}

TEST(Drawer, RepetitionCopiesTheSegmentsInAGrid) {
    PlanDrawer p;
    p.d.KGL_vSetLine(KGL_PS_DOT, 1, 0x00FF00);
    p.d.KGL_bSaveLine3D(0, 0, 0, 0, 100, 50, 0);
    p.d.KGL_vSetMultiLine(2, 2, 10, 10);
    std::set<std::pair<double, double>> starts;
    for (const KGL_CLineEntry* s : tSegments(p.d)) {
        starts.insert({s->m_dX1, s->m_dY1});
        EXPECT_EQ(s->m_dX2 - s->m_dX1, 100);
        EXPECT_EQ(s->m_nStyle, KGL_PS_DOT);
        EXPECT_EQ(s->m_tColor, 0x00FF00u);
    }
    // The pitch is the extent of the segments plus the gap: 100 + 10 across and 50 + 10 up. The
    // original is one of the 2 x 2.
    EXPECT_EQ(starts, (std::set<std::pair<double, double>>{{0, 0}, {110, 0}, {0, 60}, {110, 60}}));
    EXPECT_EQ(p.d.KGL_nGetLineCount(), 4);
    // Counts not positive go the other way; a count of 0 leaves nothing.
    p.d.KGL_vResetLineBuff();
    p.d.KGL_bSaveLine3D(0, 0, 0, 0, 100, 50, 0);
    p.d.KGL_vSetMultiLine(-2, 1, 10, 10);
    EXPECT_EQ(tSegments(p.d).back()->m_dX1, -110);
    p.d.KGL_vSetMultiLine(0, 3, 10, 10);
    EXPECT_EQ(tSegments(p.d).size(), 0u);
}

TEST(Drawer, PenStylesAndTheLastPixel) {
    struct Case {
        int style, width;
        int lit;
    } cases[] = {
        {KGL_PS_SOLID, 1, 36}, // 36 pixels: the last one of the 37 left out
        {KGL_PS_DASH, 1, 30},  // 18 on, 6 off, 12 on
        {KGL_PS_DOT, 1, 18},   // 3 on, 3 off
        {KGL_PS_NULL, 1, 0},
    };
    for (const Case& c : cases) {
        PlanDrawer p;
        p.d.KGL_vSetLine(c.style, c.width, 0xFFFFFF);
        // Columns 250 to 286 are 37 pixels. With the last left out 36 remain, and six dot periods
        // of 3 on and 3 off light 18.
        p.d.KGL_bLine3D(0, 0.5, 0.5, 0, 36.5, 0.5, 0);
        EXPECT_EQ(static_cast<int>(tLit(p.d.KGL_roGetImage()).size()), c.lit) << "style " << c.style;
    }
    PlanDrawer p;
    p.d.KGL_vSetLine(KGL_PS_DOT, 3, 0xFFFFFF); // a wide pen is solid
    p.d.KGL_bLine3D(0, 0, 0, 0, 36, 0, 0);
    EXPECT_GE(tBounds(p.d.KGL_roGetImage()).height(), 3);
    EXPECT_EQ(nCount(p.d.KGL_roGetImage(), kWhite), static_cast<int>(tLit(p.d.KGL_roGetImage()).size()));
}

TEST(Drawer, SegmentsAreClippedToTheArea) {
    PlanDrawer p;
    ASSERT_EQ(p.d.KGL_bLine3D(0, -1000, 0.5, 0, 1000, 0.5, 0), 1);
    EXPECT_EQ(tBounds(p.d.KGL_roGetImage()), QRect(1, 250, 497, 1)); // columns 1..497, 498 the left-out end
    // Coordinates this large fit no int, so they have to be clipped as doubles before they become
    // pixels.
    EXPECT_EQ(p.d.KGL_bLine3D(0, -1e300, 5, 0, 1e300, 5, 0), 1);
    EXPECT_EQ(p.d.KGL_bLine3D(0, 600, 0, 0, 900, 0, 0), 1); // wholly outside
}

TEST(Drawer, SavedTextsAreCutAtACharacter) {
    PlanDrawer p;
    QString longText;
    for (int i = 0; i < 60; ++i)
        longText += QString::fromUtf8("가a");
    p.d.KGL_bSaveText3D(0, longText, 0, 0, 0);
    p.d.KGL_bSaveTextTo3D(0, QString::fromUtf8("\U0001F600x"), 0, 0, 0);
    const auto* t = static_cast<const KGL_CTextEntry*>(p.d.KGL_roGetTextBuff().ll_opFirst);
    ASSERT_NE(t, nullptr);
    // The limit counts QString's 16-bit units, not bytes: the text is 120 units long, and 가 takes
    // one unit but three bytes in UTF-8.
    EXPECT_EQ(t->m_strText.size(), 99);
    EXPECT_EQ(t->m_strText, longText.left(99));
    const auto* u = static_cast<const KGL_CTextEntry*>(t->ll_opNext);
    EXPECT_EQ(u->m_strText, QString::fromUtf8("\U0001F600x"));
    EXPECT_EQ(p.d.KGL_nGetTextCount(), 2);
    p.d.KGL_vResetTextBuff();
    EXPECT_EQ(p.d.KGL_nGetTextCount(), 0);
}

TEST(Drawer, TheLockIsFreeAfterAFailure) {
    PlanDrawer p;
    p.d.KGL_bSaveLine3D(0, 0, 0, 0, 10, 10, 0);
    p.d.KGL_opGetViewTrans()->KGL_bSetEyeVector(1, 0, 0); // the shear cannot be built
    // The eye vector lies in the picture plane, so no matrix can be built and even a good screen
    // size fails. Each of the three calls must release the lock on its way out.
    EXPECT_EQ(p.d.KGL_bRateZoomView(2, 1), 0);
    EXPECT_EQ(p.d.KGL_bFormalView(4, 0, 0, 1), 0);
    EXPECT_EQ(p.d.KGL_bSetScreenData(0, 0, 400, 400, 0), 0);
    // Another thread takes the lock: it would wait for ever if a failure had kept it.
    auto other = std::async(std::launch::async, [&p] {
        // This has to run on a second thread, since a lock that lets its own thread in again would
        // hide a failure to release it.
        return p.d.KGL_bSaveLineTo3D(0, 20, 20, 0) + p.d.KGL_bPoint3D(0, 0, 0, 0);
    });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(other.get(), 2);
}

TEST(Drawer, ThePictureIsPaintedAtTheAreasPlace) {
    PlanDrawer p;
    ASSERT_EQ(p.d.KGL_bSetScreenData(30, 20, 200, 100, 0), 1);
    p.d.KGL_vSetBkCol(0x0000FF);
    QImage target(300, 200, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    p.d.KGL_vPaint(&painter);
    painter.end();
    EXPECT_EQ(tBounds(target), QRect(30, 20, 200, 100));
    EXPECT_EQ(nCount(target, qRgb(255, 0, 0)), 200 * 100);
}

} // namespace
