#include <gtest/gtest.h>

#include "PictureTools.h"

using namespace wdtest;

namespace {

constexpr COLORREF kRed = 0x0000FF;
constexpr QRgb kRedRgb = 0xFFFF0000;

// The rectangle (0, 0)-(100, 50) in the XY plane, its bottom edge (y = 0) red, the others white.
void vRectangle(KGL_CDrawer& d) {
    d.KGL_vSetLine(KGL_PS_SOLID, 1, kRed);
    d.KGL_bSaveLine3D(0, 0, 0, 0, 100, 0, 0);
    d.KGL_vSetLine(KGL_PS_SOLID, 1, 0xFFFFFF);
    d.KGL_bSaveLineTo3D(0, 100, 50, 0);
    d.KGL_bSaveLineTo3D(0, 0, 50, 0);
    d.KGL_bSaveLineTo3D(0, 0, 0, 0);
}

// Every pixel of a has a pixel of b at its mirror column about the area's centre, give or take one.
bool bMirrored(const QImage& a, const QImage& b) {
    for (const QPoint& p : tLit(a)) {
        bool found = false;
        for (int x = 498 - p.x(); x <= 501 - p.x() && !found; ++x)
            found = x >= 0 && x < b.width() && b.pixel(x, p.y()) == a.pixel(p);
        if (!found) return false;
    }
    return true;
}

// Two boxes whose edges lie within a pixel of each other.
bool bNear(const QRect& a, const QRect& b) {
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.right() - b.right()) <= 1 &&
           std::abs(a.top() - b.top()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

TEST(Views, ZoomAllWithNothingSavedLeavesThePicture) {
    PlanDrawer p;
    p.d.KGL_bLine3D(0, 0, 0, 0, 40, 40, 0); // drawn, not saved
    const QImage before = p.d.KGL_roGetImage();
    EXPECT_EQ(p.d.KGL_bZoomAllView(1), 1);
    EXPECT_TRUE(p.d.KGL_roGetImage() == before);
}

TEST(Views, ThePlanViewShowsXRightAndYUpWithAMargin) {
    KGL_CDrawer d(nullptr, 0);
    d.KGL_vSetAxis(0, 0, 50, 10, 0x00FF00);
    vRectangle(d);
    ASSERT_EQ(d.KGL_bFormalView(4, 0, 0, 1), 1);
    const QImage& img = d.KGL_roGetImage();
    // Width 100 over a window of 120: 416.7 pixels about the centre; height 50: 208.3 pixels.
    QRect red;
    for (const QPoint& q : tLit(img))
        if (img.pixel(q) == kRedRgb) red |= QRect(q, QSize(1, 1));
    EXPECT_NEAR(red.left(), 41, 1);
    EXPECT_NEAR(red.right(), 458, 1);
    EXPECT_NEAR(red.top(), 354, 1); // the bottom edge, y = 0
    EXPECT_EQ(red.height(), 1);
    EXPECT_EQ(img.pixel(250, 146), kWhite); // the top edge, y = 50
    // The axis cross from the centre: X to the right, Y up.
    EXPECT_EQ(img.pixel(260, 250), 0xFF00FF00);
    EXPECT_EQ(img.pixel(250, 240), 0xFF00FF00);
}

TEST(Views, SelectorsMirrorThePresetViews) {
    auto picture = [](int view, int a, int b) {
        KGL_CDrawer d(nullptr, 0);
        vRectangle(d);
        d.KGL_bSaveLine3D(0, 10, 10, 0, 30, 40, 20); // something that is not symmetric, in depth too
        EXPECT_EQ(d.KGL_bFormalView(view, a, b, 0), 1);
        return d.KGL_roGetImage();
    };
    const QImage plain = picture(4, 0, 0), mirrored = picture(4, 1, 0);
    EXPECT_FALSE(plain == mirrored);
    EXPECT_TRUE(bMirrored(plain, mirrored));
    EXPECT_TRUE(bMirrored(mirrored, plain));
    EXPECT_TRUE(picture(5, 0, 1) == picture(5, 0, 0));
    EXPECT_TRUE(picture(4, 1, 5) == plain);
    EXPECT_TRUE(picture(0, 1, 1) == picture(0, 0, 0)); // the oblique views ignore the selectors
    EXPECT_FALSE(picture(6, 0, 0) == plain);
}

TEST(Views, EveryPresetViewShowsItsPlane) {
    // (view, orientation selectors) -> the world direction of screen right and of screen up.
    struct Case {
        int view, a, b;
        double right[3], up[3];
    } cases[] = {
        {4, 0, 0, {1, 0, 0}, {0, 1, 0}},   {4, 1, 0, {-1, 0, 0}, {0, 1, 0}}, {4, 0, 1, {1, 0, 0}, {0, -1, 0}},
        {4, 1, 1, {-1, 0, 0}, {0, -1, 0}}, {5, 0, 0, {1, 0, 0}, {0, 0, 1}},  {5, 1, 0, {-1, 0, 0}, {0, 0, 1}},
        {6, 0, 0, {0, 1, 0}, {1, 0, 0}},   {6, 1, 0, {0, 1, 0}, {-1, 0, 0}}, {6, 0, 1, {0, -1, 0}, {1, 0, 0}},
        {6, 1, 1, {0, -1, 0}, {-1, 0, 0}}, {7, 0, 0, {0, 1, 0}, {0, 0, 1}},  {7, 0, 1, {0, -1, 0}, {0, 0, 1}},
        {8, 0, 0, {0, 0, 1}, {1, 0, 0}},   {8, 1, 0, {0, 0, 1}, {-1, 0, 0}}, {9, 0, 0, {0, 0, 1}, {0, 1, 0}},
        {9, 0, 1, {0, 0, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        KGL_CDrawer d(nullptr, 0);
        ASSERT_EQ(d.KGL_bInitFormalView(c.view, c.a, c.b, 0), 1);
        const KGL_CViewTrans& v = *d.KGL_opGetViewTrans();
        EXPECT_NEAR(v.m_oU.x, c.right[0], 1e-12) << c.view << " " << c.a << c.b;
        EXPECT_NEAR(v.m_oU.y, c.right[1], 1e-12) << c.view << " " << c.a << c.b;
        EXPECT_NEAR(v.m_oU.z, c.right[2], 1e-12) << c.view << " " << c.a << c.b;
        EXPECT_NEAR(v.m_oV.x, c.up[0], 1e-12) << c.view << " " << c.a << c.b;
        EXPECT_NEAR(v.m_oV.y, c.up[1], 1e-12) << c.view << " " << c.a << c.b;
        EXPECT_NEAR(v.m_oV.z, c.up[2], 1e-12) << c.view << " " << c.a << c.b;
        EXPECT_DOUBLE_EQ(v.m_dWinWidth, 1000);
    }
}

TEST(Views, PanningToTheCursorNeedsACursor) {
    PlanDrawer p;
    vRectangle(p.d);
    const QImage before = p.d.KGL_roGetImage();
    EXPECT_EQ(p.d.KGL_bCursorPointView(0), 1);
    EXPECT_TRUE(p.d.KGL_roGetImage() == before);
    p.d.KGL_bBegineCursor();
    p.d.KGL_bMoveCursor2D(100, 0);
    ASSERT_EQ(p.d.KGL_bCursorPointView(0), 1);
    // The point under the cursor (world x 100) is now in the centre.
    double sx, sy, sz;
    p.d.KGL_opGetViewTrans()->KGL_bCvtRealToScr(100, 0, 0, sx, sy, sz, 0);
    EXPECT_NEAR(sx, 250, 1e-9);
}

TEST(Views, ZoomAllFitsTheSavedPathTenRowsBelowTheCentre) {
    KGL_CDrawer d(nullptr, 0);
    vRectangle(d);
    ASSERT_EQ(d.KGL_bFormalView(4, 0, 0, 0), 1);
    const QRect fitted = tBounds(d.KGL_roGetImage());
    ASSERT_EQ(d.KGL_bZoomAllView(0), 1);
    EXPECT_TRUE(bNear(tBounds(d.KGL_roGetImage()), fitted.translated(0, 10)));
    // A box of 250 x 100 pixels at the top left fills the area: half the window.
    ASSERT_EQ(d.KGL_bBoxZoomView(0, 0, 250, 100, 0), 1);
    double w, h;
    d.KGL_opGetViewTrans()->KGL_bGetWindowSize(w, h);
    EXPECT_NEAR(w, 60, 1e-9);
}

TEST(Views, ErasingClearsBuffersAndTheTracerComesBack) {
    PlanDrawer p;
    p.d.KGL_vSetTracerMark(1, 2, 0xFF0000);
    vRectangle(p.d);
    p.d.KGL_bSaveTextTo3D(0, "T", 20, 20, 0);
    p.d.KGL_bMoveTracer3D(0.5, 0.5, 0);
    p.d.KGL_bMoveTracer3D(50.5, 0.5, 0);
    ASSERT_EQ(p.d.KGL_bEraseMark(0), 1);
    EXPECT_EQ(p.d.KGL_nGetMarkCount(), 0);
    EXPECT_EQ(p.d.KGL_nGetLineCount(), 4);
    EXPECT_EQ(p.d.KGL_nGetTracerShown(), 0);
    EXPECT_EQ(nCount(p.d.KGL_roGetImage(), qRgb(0, 0, 255)), 0);
    EXPECT_EQ(nCount(p.d.KGL_roGetImage(), 0xFF00FF00), 0);
    p.d.KGL_bMoveTracer3D(10.5, 0.5, 0);
    EXPECT_EQ(p.d.KGL_nGetMarkCount(), 1);
    const auto* m = static_cast<const KGL_CMarkEntry*>(p.d.KGL_roGetMarkBuff().ll_opFirst);
    EXPECT_EQ(m->m_dX, 10.5);

    ASSERT_EQ(p.d.KGL_bErase(0), 1);
    EXPECT_EQ(p.d.KGL_nGetLineCount() + p.d.KGL_nGetMarkCount() + p.d.KGL_nGetTextCount(), 0);
    EXPECT_TRUE(tLit(p.d.KGL_roGetImage()).empty());
    p.d.KGL_bMoveTracer3D(0.5, 0.5, 0);
    EXPECT_EQ(p.d.KGL_nGetTracerShown(), 1);
    EXPECT_GT(nCount(p.d.KGL_roGetImage(), 0xFF00FF00), 0);
}

TEST(Views, TurningRedrawsTheSavedPicture) {
    PlanDrawer p;
    vRectangle(p.d);
    const QImage before = p.d.KGL_roGetImage();
    ASSERT_EQ(p.d.KGL_bHorRotateView(180, 0), 1);
    // Turned half round about the screen's up axis: the same rectangle mirrored left to right.
    EXPECT_TRUE(bMirrored(before, p.d.KGL_roGetImage()));
    ASSERT_EQ(p.d.KGL_bHorRotateView(180, 0), 1);
    EXPECT_TRUE(bNear(tBounds(p.d.KGL_roGetImage()), tBounds(before)));
    ASSERT_EQ(p.d.KGL_bVerRotateView(90, 0), 1); // edge-on: the rectangle is one row
    EXPECT_LE(tBounds(p.d.KGL_roGetImage()).height(), 2);
    ASSERT_EQ(p.d.KGL_bRotateView(0, -90, 0), 1);
    EXPECT_TRUE(bNear(tBounds(p.d.KGL_roGetImage()), tBounds(before)));
}

} // namespace
