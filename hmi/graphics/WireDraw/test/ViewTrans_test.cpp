/*
 * Checks the view transform on its own, without a drawer or picture: settings go in, points are
 * converted and the screen coordinates compared. Setters change the view's data, but
 * KGL_bMakeTransMatrix has to run before conversions follow them, and when it fails the matrix
 * built before stays in use. Screen x and y are doubles in pixels, with y counting upward, unlike
 * the rows of an image.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "KGL_CViewTrans.h"

namespace {

struct Screen {
    double x, y;
};

// save = 1 also widens the extremes that KGL_bZoomAllView fits; the default leaves them alone.
Screen tScr(KGL_CViewTrans& v, double x, double y, double z, int save = 0) {
    double sx, sy, sz;
    v.KGL_bCvtRealToScr(x, y, z, sx, sy, sz, save);
    return {sx, sy};
}

// The default view: the origin in the centre, a window of 1000 across 500 pixels.
TEST(ViewTrans, DefaultsPlaceTheOriginInTheCentreAtHalfAPixelPerUnit) {
    KGL_CViewTrans v;
    ASSERT_EQ(v.KGL_bMakeTransMatrix(), 1);
    const Screen o = tScr(v, 0, 0, 0);
    EXPECT_NEAR(o.x, 250, 1e-9);
    EXPECT_NEAR(o.y, 250, 1e-9);
    // 1000 units along u at half a pixel per unit are 500 pixels to the right of 250.
    const Screen u = tScr(v, 1000 * v.m_oU.x, 1000 * v.m_oU.y, 1000 * v.m_oU.z);
    EXPECT_NEAR(u.x, 750, 1e-9);
    EXPECT_NEAR(u.y, 250, 1e-9);
    // The frame: u = n x up, v = u x n, the up reference nearly up on the screen.
    EXPECT_NEAR(v.m_oU.Dot(v.m_oN), 0, 1e-12);
    EXPECT_NEAR(v.m_oV.Dot(v.m_oN), 0, 1e-12);
    EXPECT_GT(tScr(v, 0, 0, 100).y, 250);
}

TEST(ViewTrans, WindowSizeNeverBelowTheSmallestWindow) {
    KGL_CViewTrans v;
    ASSERT_EQ(v.KGL_bSetScreenSize(500, 250), 1);
    struct Case {
        double w, width, height;
    } cases[] = {{0, 0.001, 0.0005}, {-5, 0.001, 0.0005}, {std::nan(""), 0.001, 0.0005}, {200, 200, 100}};
    // An unusable width, NaN included, becomes 0.001. The height follows the 500 x 250 screen at
    // half the width unless it is given, as the 7 is below.
    for (const Case& c : cases) {
        v.KGL_bSetWindowSize(c.w);
        double w, h;
        v.KGL_bGetWindowSize(w, h);
        EXPECT_DOUBLE_EQ(w, c.width) << c.w;
        EXPECT_DOUBLE_EQ(h, c.height) << c.w;
    }
    v.KGL_bSetWindowSize(0, 7);
    double w, h;
    v.KGL_bGetWindowSize(w, h);
    EXPECT_DOUBLE_EQ(w, 0.001);
    EXPECT_DOUBLE_EQ(h, 7);
}

TEST(ViewTrans, RateZoomUsesTheRatesSizeAndRefusesWhatItCannotShow) {
    struct Case {
        double startWidth, rate, width;
    } cases[] = {
        {1000, -2, 500},
        {1000, 2, 500},
        {1000, 0.5, 2000},
        {0.002, 2, 0.002}, // the width would reach the smallest window: unchanged
        {0.002, 1.5, 0.002 / 1.5},
        {1000, 0, 1000}, // would make the window infinite
        {1000, std::numeric_limits<double>::infinity(), 1000},
        {1000, std::nan(""), 1000},
    };
    // The width is divided by the size of the rate: 1000 / 0.5 = 2000, and -2 acts as 2. A rate
    // that cannot be used leaves the view as it is, yet the call returns 1.
    for (const Case& c : cases) {
        KGL_CViewTrans v;
        v.KGL_bSetWindowSize(c.startWidth);
        EXPECT_EQ(v.KGL_bRateZoomView(c.rate), 1);
        double w, h;
        v.KGL_bGetWindowSize(w, h);
        EXPECT_DOUBLE_EQ(w, c.width) << c.startWidth << " / " << c.rate;
        EXPECT_DOUBLE_EQ(h, c.width) << c.startWidth << " / " << c.rate;
    }
}

TEST(ViewTrans, ZoomAllOfOnePointCentresOnItWithTheSmallestWindow) {
    KGL_CViewTrans v;
    v.KGL_bMakeTransMatrix();
    v.KGL_vInitZoomAll();
    tScr(v, 30, -20, 5, 1);
    ASSERT_EQ(v.KGL_bZoomAllView(), 1);
    ASSERT_EQ(v.KGL_bMakeTransMatrix(), 1);
    double w, h;
    v.KGL_bGetWindowSize(w, h);
    // 0.0012 is the smallest window of 0.001 widened by a fifth; a single point has no extent of
    // its own to fit.
    EXPECT_NEAR(w, 0.0012, 1e-12);
    EXPECT_NEAR(h, 0.0012, 1e-12);
    const Screen p = tScr(v, 30, -20, 5);
    EXPECT_NEAR(p.x, 250, 1e-3);
    EXPECT_NEAR(p.y, 250, 1e-3);
}

TEST(ViewTrans, ARefusedWindowVectorChangesNothing) {
    KGL_CViewTrans v;
    const LA_CVec u = v.m_oU, n = v.m_oN, up = v.m_oUpVec;
    // Refused in turn: an up vector along the line of sight, which leaves no direction for u = n x
    // up; a view direction of no length; and one that is not a number.
    EXPECT_EQ(v.KGL_bSetWindowVector(0, 0, -1, 0, 0, 1), 0);
    EXPECT_EQ(v.KGL_bSetWindowVector(0, 0, 0, 0, 0, 1), 0);
    EXPECT_EQ(v.KGL_bSetWindowVector(std::nan(""), 0, 1, 0, 0, 1), 0);
    EXPECT_TRUE(v.m_oU == u && v.m_oN == n && v.m_oUpVec == up);
    ASSERT_EQ(v.KGL_bMakeTransMatrix(), 1);
    const Screen p = tScr(v, 1000 * u.x, 1000 * u.y, 1000 * u.z);
    EXPECT_NEAR(p.x, 750, 1e-9);
    EXPECT_NEAR(p.y, 250, 1e-9);
}

TEST(ViewTrans, SaveWidensTheExtremesOnlyWhenAsked) {
    KGL_CViewTrans v;
    v.KGL_bSetWindowVector(0, 0, -1, 0, 1, 0); // plan view: window x = world x
    v.KGL_bMakeTransMatrix();
    v.KGL_vInitZoomAll();
    tScr(v, 10, 20, 0, 1);
    tScr(v, 500, 500, 0, 0);
    EXPECT_DOUBLE_EQ(v.m_dZoomMaxX, 10);
    EXPECT_DOUBLE_EQ(v.m_dZoomMaxY, 20);
    tScr(v, 500, -7, 0, 1);
    EXPECT_DOUBLE_EQ(v.m_dZoomMaxX, 500);
    EXPECT_DOUBLE_EQ(v.m_dZoomMinY, -7);
    // Still 10: the first saved point sets minimum and maximum alike, so no zero is held in.
    EXPECT_DOUBLE_EQ(v.m_dZoomMinX, 10);
}

TEST(ViewTrans, TwoHalfTurnsMakeOneTurn) {
    KGL_CViewTrans a, b;
    a.KGL_bHorRotateView(45);
    a.KGL_bHorRotateView(45);
    b.KGL_bHorRotateView(90);
    for (const auto& [x, y] : {std::pair{a.m_oU, b.m_oU}, {a.m_oN, b.m_oN}, {a.m_oV, b.m_oV}}) {
        EXPECT_NEAR(x.x, y.x, 1e-12);
        EXPECT_NEAR(x.y, y.y, 1e-12);
        EXPECT_NEAR(x.z, y.z, 1e-12);
    }
    // The vertical turn leaves u, the combined turn is the two in order.
    KGL_CViewTrans c, d;
    c.KGL_bRotateView(30, 20);
    d.KGL_bHorRotateView(30);
    d.KGL_bVerRotateView(20);
    EXPECT_NEAR(c.m_oN.x, d.m_oN.x, 1e-12);
    EXPECT_NEAR(c.m_oV.z, d.m_oV.z, 1e-12);
}

TEST(ViewTrans, FailingFactorsKeepTheOldMatrix) {
    KGL_CViewTrans v;
    v.KGL_bMakeTransMatrix();
    v.KGL_bSetEyeVector(1, 0, 0);
    EXPECT_EQ(v.KGL_bMakeTransMatrix(), 0);
    EXPECT_NEAR(tScr(v, 0, 0, 0).x, 250, 1e-9);
    v.KGL_bSetEyeVector(0, 0, 1);
    // Planes at equal depth leave no range to scale by.
    v.KGL_bSetClippingPlane(5, 5);
    EXPECT_EQ(v.KGL_bMakeTransMatrix(), 0);
    v.KGL_bSetClippingPlane(-1, 1);
    EXPECT_EQ(v.KGL_bMakeTransMatrix(), 1);
}

TEST(ViewTrans, AScreenOfNoPixelsIsRefused) {
    KGL_CViewTrans v;
    // A side of 0.5 is less than one pixel and is refused like 0.
    for (auto [w, h] : {std::pair{0.0, 345.0}, {500.0, 0.0}, {0.5, 10.0}, {std::nan(""), 10.0}})
        EXPECT_EQ(v.KGL_bSetScreenSize(w, h), 0) << w << " x " << h;
    EXPECT_DOUBLE_EQ(v.m_dScrWidth, 500);
    EXPECT_DOUBLE_EQ(v.m_dWinHeight, 1000);
    EXPECT_EQ(v.KGL_bSetScreenSize(500, 250), 1);
    EXPECT_DOUBLE_EQ(v.m_dWinHeight, 500);
}

TEST(ViewTrans, CopiesCarryTheWholeSetUp) {
    KGL_CViewTrans a;
    a.KGL_bSetWindowVector(1, 1, -1, 0, 0, 1);
    a.KGL_bSetWindowSize(77);
    a.KGL_bMakeTransMatrix();
    KGL_CViewTrans b(a), c;
    c = a;
    // Neither copy rebuilds its matrix, so equal results show that the matrix came along with the
    // settings.
    for (KGL_CViewTrans* t : {&b, &c}) {
        const Screen p = tScr(*t, 3, 4, 5), q = tScr(a, 3, 4, 5);
        EXPECT_DOUBLE_EQ(p.x, q.x);
        EXPECT_DOUBLE_EQ(p.y, q.y);
        EXPECT_DOUBLE_EQ(t->m_dWinWidth, 77);
    }
}

TEST(ViewTrans, MovesAndBoxZoomShiftThePicture) {
    KGL_CViewTrans v;
    v.KGL_bMakeTransMatrix();
    v.KGL_bMoveWindowZeroPointOnScreen(100, -50);
    v.KGL_bMakeTransMatrix();
    const Screen o = tScr(v, 0, 0, 0);
    // The shift is in pixels and moves the window, so the picture goes the other way: 250 - 100 =
    // 150 and 250 + 50 = 300.
    EXPECT_NEAR(o.x, 150, 1e-9);
    EXPECT_NEAR(o.y, 300, 1e-9);
    // Of 500 / 100 = 5 and 500 / 50 = 10, the smaller rate keeps the whole box in view: 1000 / 5 =
    // 200.
    v.KGL_bBoxZoomView(0, 0, 100, 50); // width the larger: rate 500 / 100
    double w, h;
    v.KGL_bGetWindowSize(w, h);
    EXPECT_DOUBLE_EQ(w, 200);
}

} // namespace
