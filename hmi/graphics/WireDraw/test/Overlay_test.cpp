#include <gtest/gtest.h>

#include "PictureTools.h"

using namespace wdtest;

namespace {

constexpr QRgb kTracerGreen = 0xFF00FF00;

TEST(Overlay, TheTracerIsOneXorFigureThatComesOffAgain) {
    PlanDrawer p;
    // A path under the tracer, so that XOR shows.
    p.d.KGL_bSaveLine3D(0, -50, 10.5, 0, 50, 10.5, 0);
    p.d.KGL_bSaveLine3D(0, -5.5, -50, 0, -5.5, 50, 0);
    const QImage before = p.d.KGL_roGetImage();
    ASSERT_EQ(p.d.KGL_bMoveTracer3D(0.5, 0.5, 0), 1);
    const QImage once = p.d.KGL_roGetImage();
    EXPECT_FALSE(once == before);
    EXPECT_EQ(p.d.KGL_bMoveTracer3D(0.5, 0.5, 0), 1);
    EXPECT_TRUE(p.d.KGL_roGetImage() == once);
    // The wedge: n = 10 vertical lines left of the tool point, line i from 2 i above it to 20 above.
    const QImage& img = p.d.KGL_roGetImage();
    EXPECT_EQ(img.pixel(249, 248), kTracerGreen); // i = 1: rows 248 down to 231
    EXPECT_EQ(img.pixel(249, 231), kTracerGreen);
    EXPECT_EQ(img.pixel(249, 230), kBlack);            // the last pixel left out
    EXPECT_EQ(img.pixel(250, 235), kBlack);            // nothing right of the tool point
    EXPECT_EQ(img.pixel(247, 240), qRgb(255, 0, 255)); // over the white line: white XOR green
    EXPECT_EQ(p.d.KGL_bEraseTracer(), 1);
    EXPECT_TRUE(p.d.KGL_roGetImage() == before);
    EXPECT_EQ(p.d.KGL_bEraseTracer(), 1); // nothing shown: nothing drawn
    EXPECT_TRUE(p.d.KGL_roGetImage() == before);
}

TEST(Overlay, ASegmentDrawnUnderAShownTracerLeavesItWhole) {
    PlanDrawer p;
    p.d.KGL_bMoveTracer3D(0.5, 0.5, 0);
    p.d.KGL_bSaveLine3D(1, -50, 10.5, 0, 50, 10.5, 0);
    p.d.KGL_bEraseTracer();
    // Only the segment remains: white, nowhere the green of a tracer left behind.
    EXPECT_EQ(nCount(p.d.KGL_roGetImage(), kTracerGreen), 0);
    EXPECT_EQ(nCount(p.d.KGL_roGetImage(), qRgb(255, 0, 255)), 0);
    EXPECT_EQ(nCount(p.d.KGL_roGetImage(), kWhite), 100);
}

TEST(Overlay, TheCursorStaysInsideTheArea) {
    PlanDrawer p;
    EXPECT_EQ(p.d.KGL_bEndCursor(), 1); // no cursor: nothing drawn
    EXPECT_TRUE(tLit(p.d.KGL_roGetImage()).empty());
    EXPECT_EQ(p.d.KGL_bMoveCursor2D(5, 5), 1);
    EXPECT_TRUE(tLit(p.d.KGL_roGetImage()).empty());
    ASSERT_EQ(p.d.KGL_bBegineCursor(), 1);
    int x, y;
    p.d.KGL_vGetCursor(x, y);
    EXPECT_EQ(x, 250);
    EXPECT_EQ(y, 250);
    EXPECT_EQ(p.d.KGL_roGetImage().pixel(245, 250), qRgb(0, 255, 255));
    struct Case {
        int dx, dy;
        int x, y;
    } cases[] = {{10, -20, 260, 230}, {239, 0, 499, 230}, {240, 0, 499, 230}, {0, -230, 499, 230},
                 {0, -229, 499, 1},   {-499, 0, 499, 1},  {-498, 0, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(p.d.KGL_bMoveCursor2D(c.dx, c.dy), 1);
        p.d.KGL_vGetCursor(x, y);
        EXPECT_EQ(x, c.x) << c.dx << "," << c.dy;
        EXPECT_EQ(y, c.y) << c.dx << "," << c.dy;
    }
    // Whatever was clipped, ending it leaves the picture clean.
    EXPECT_EQ(p.d.KGL_bMoveCursor2D(249, 249), 1);
    EXPECT_EQ(p.d.KGL_bEndCursor(), 1);
    EXPECT_TRUE(tLit(p.d.KGL_roGetImage()).empty());
    p.d.KGL_vGetCursor(x, y);
    EXPECT_EQ(x, -1);
}

TEST(Overlay, TheScaleUnitIsNearestToAFifthOfTheWindow) {
    struct Case {
        int w, unit;
    } cases[] = {{1000, 100},          {0, 10}, {250, 50}, {2750, 500}, {3750, 1000}, {-1000, 10},
                 {2147483647, 1000000}};
    PlanDrawer p;
    for (const Case& c : cases)
        EXPECT_EQ(p.d.KGL_nGetScaleUnit(c.w, 0), c.unit) << c.w;
}

TEST(Overlay, MarksStayOnThePictureUntilTheNextRedraw) {
    PlanDrawer p;
    p.d.KGL_vSetSaveLine(3);
    p.d.KGL_vSetTracerMark(1, 2, 0xFF0000);
    const double xs[] = {-100.5, -50.5, 0.5, 50.5};
    for (double x : xs)
        p.d.KGL_bMoveTracer3D(x, -100.5, 0);
    EXPECT_EQ(p.d.KGL_nGetMarkCount(), 3);
    const auto* first = static_cast<const KGL_CMarkEntry*>(p.d.KGL_roGetMarkBuff().ll_opFirst);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_dX, -50.5);
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(p.d.KGL_roGetImage().pixel(148, 350), blue);
    p.d.KGL_bRateZoomView(1, 0);
    EXPECT_NE(p.d.KGL_roGetImage().pixel(148, 350), blue);
    for (int x : {198, 249, 299})
        EXPECT_EQ(p.d.KGL_roGetImage().pixel(x, 350), blue) << x;
}

TEST(Overlay, RulersMarkTheOriginAndItsUnits) {
    PlanDrawer p;
    p.d.KGL_opGetViewTrans()->KGL_bMoveWindowZeroPointOnScreen(-100, -50); // origin at pixel (350, 200)
    p.d.KGL_vSetScale(1);
    ASSERT_EQ(p.d.KGL_bRateZoomView(1, 0), 1);
    const QImage& img = p.d.KGL_roGetImage();
    const QRgb red = qRgb(255, 0, 0);
    // Window 500: unit 100 (a fifth is 100), 5 steps of 100 pixels.
    for (int x = 1; x < 499; x += 37)
        EXPECT_EQ(img.pixel(x, 15), red) << x;
    for (int row = 6; row <= 15; ++row) {
        EXPECT_EQ(img.pixel(350, row), red);
        EXPECT_EQ(img.pixel(250, row), red);
        EXPECT_EQ(img.pixel(450, row), red);
    }
    EXPECT_NE(img.pixel(325, 12), red);
    // The vertical ruler: its zero tick on the origin's row, the next 100 rows up and down.
    for (int col = 6; col <= 15; ++col) {
        EXPECT_EQ(img.pixel(col, 200), red);
        EXPECT_EQ(img.pixel(col, 100), red);
        EXPECT_EQ(img.pixel(col, 300), red);
    }
    EXPECT_NE(img.pixel(10, 250), red);
}

TEST(Overlay, TheAxisCrossKeepsItsSizeAndThePen) {
    PlanDrawer p;
    p.d.KGL_vSetAxis(100, 0, 50, 10, 0x00FF00);
    p.d.KGL_vSetLine(KGL_PS_SOLID, 1, 0x0000FF);
    p.d.KGL_bRateZoomView(1, 1); // the cross is drawn at its own window of 1000
    const QImage& img = p.d.KGL_roGetImage();
    // The X axis from the cross's centre (350, 250), 50 of a window of 1000 over 500 pixels: 25 pixels.
    EXPECT_EQ(img.pixel(351, 250), kTracerGreen);
    EXPECT_EQ(img.pixel(374, 250), kTracerGreen);
    EXPECT_EQ(img.pixel(376, 250), kBlack);
    // The Y axis up from it.
    EXPECT_EQ(img.pixel(350, 240), kTracerGreen);
    // The line pen is the caller's again.
    p.d.KGL_bLine3D(0, -10.5, -100.5, 0, 10.5, -100.5, 0);
    EXPECT_EQ(img.pixel(250, 351), qRgb(255, 0, 0));
}

} // namespace
