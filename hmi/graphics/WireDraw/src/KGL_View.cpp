// The drawer's view operations, the full redraw and the preset views.
#include <cmath>

#include "KGL_CDrawer.h"

namespace {

// The preset view's orientation from its two selectors.
enum KGL_TOrient : int { KGL_ORIENT_PLAIN = 1, KGL_ORIENT_A = 2, KGL_ORIENT_B = 3, KGL_ORIENT_AB = 4 };

int nOrient(int a, int b) {
    if (a == 1 && b == 0) return KGL_ORIENT_A;
    if (a == 1 && b == 1) return KGL_ORIENT_AB;
    if (a == 0 && b == 1) return KGL_ORIENT_B;
    return KGL_ORIENT_PLAIN;
}

// A window vector and its up reference.
struct Direction {
    double nx, ny, nz, ux, uy, uz;
};

// The preset views 0..9, one row per view, one direction per orientation 1..4. Views 0-3 are the
// oblique views from above; 4-9 look at the planes XY, XZ, YX, YZ, ZX and ZY (horizontal axis first).
constexpr Direction kPresets[10][4] = {
    {{-1, 1, -1, 0, 0, 1}, {-1, 1, -1, 0, 0, 1}, {-1, 1, -1, 0, 0, 1}, {-1, 1, -1, 0, 0, 1}},
    {{1, 1, -1, 0, 0, 1}, {1, 1, -1, 0, 0, 1}, {1, 1, -1, 0, 0, 1}, {1, 1, -1, 0, 0, 1}},
    {{1, -1, -1, 0, 0, 1}, {1, -1, -1, 0, 0, 1}, {1, -1, -1, 0, 0, 1}, {1, -1, -1, 0, 0, 1}},
    {{-1, -1, -1, 0, 0, 1}, {-1, -1, -1, 0, 0, 1}, {-1, -1, -1, 0, 0, 1}, {-1, -1, -1, 0, 0, 1}},
    // XY: right +x up +y / right -x up +y / right +x up -y / right -x up -y
    {{0, 0, -1, 0, 1, 0}, {0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, -1, 0}, {0, 0, -1, 0, -1, 0}},
    // XZ: right +x up +z / right -x up +z
    {{0, 1, 0, 0, 0, 1}, {0, -1, 0, 0, 0, 1}, {0, 1, 0, 0, 0, 1}, {0, -1, 0, 0, 0, 1}},
    // YX: right +y up +x / right +y up -x / right -y up +x / right -y up -x
    {{0, 0, 1, 1, 0, 0}, {0, 0, -1, -1, 0, 0}, {0, 0, -1, 1, 0, 0}, {0, 0, 1, -1, 0, 0}},
    // YZ: right +y up +z / right -y up +z
    {{-1, 0, 0, 0, 0, 1}, {-1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1}},
    // ZX: right +z up +x / right +z up -x
    {{0, -1, 0, 1, 0, 0}, {0, 1, 0, -1, 0, 0}, {0, -1, 0, 1, 0, 0}, {0, 1, 0, -1, 0, 0}},
    // ZY: right +z up +y / right +z up -y
    {{1, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 1, 0}, {-1, 0, 0, 0, -1, 0}, {-1, 0, 0, 0, -1, 0}},
};

// The fitted picture of zoom all stands this many pixels below the centre of the drawing area.
constexpr int kZoomAllDrop = 10;
// The window of a preset view at its start.
constexpr double kInitialWindow = 1000.0;

} // namespace

unsigned char KGL_CDrawer::KGL_bDrawSaveLine() {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    const Pen before = m_tLinePen;
    unsigned char ok = 1;
    for (ll_CSun* n = m_oLineBuff.ll_opFirst; ok && n != nullptr; n = n->ll_opNext) {
        const auto* e = static_cast<const KGL_CLineEntry*>(n);
        if (e->m_nStyle != m_tLinePen.style || e->m_nWidth != m_tLinePen.width ||
            e->m_tColor != m_tLinePen.color)
            KGL_vSetLine(e->m_nStyle, e->m_nWidth, e->m_tColor);
        ok = KGL_bPureLine3D(0, e->m_dX1, e->m_dY1, e->m_dZ1, e->m_dX2, e->m_dY2, e->m_dZ2, 1);
    }
    if (before.style != m_tLinePen.style || before.width != m_tLinePen.width ||
        before.color != m_tLinePen.color)
        KGL_vSetLine(before.style, before.width, before.color);
    for (ll_CSun* n = m_oMarkBuff.ll_opFirst; ok && n != nullptr; n = n->ll_opNext) {
        const auto* e = static_cast<const KGL_CMarkEntry*>(n);
        ok = KGL_bDrawPureTracerMark3D(0, e->m_dX, e->m_dY, e->m_dZ);
    }
    return ok;
}

unsigned char KGL_CDrawer::KGL_bDrawSaveText() {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    unsigned char ok = 1;
    for (ll_CSun* n = m_oTextBuff.ll_opFirst; ok && n != nullptr; n = n->ll_opNext) {
        const auto* e = static_cast<const KGL_CTextEntry*>(n);
        const QByteArray utf8 = e->m_strText.toUtf8();
        ok = KGL_bText3D(0, utf8.constData(), e->m_dX, e->m_dY, e->m_dZ, 0, 0);
    }
    for (ll_CSun* n = m_oMarkBuff.ll_opFirst; ok && n != nullptr; n = n->ll_opNext) {
        const auto* e = static_cast<const KGL_CMarkEntry*>(n);
        ok = KGL_bDrawPureTracerMark3D(0, e->m_dX, e->m_dY, e->m_dZ);
    }
    return ok;
}

unsigned char KGL_CDrawer::bRedrawPicture(int axis) {
    if (!KGL_bDrawSaveLine()) return 0;
    if (!KGL_bDrawSaveText()) return 0;
    if (axis && !KGL_bAxis3D(0)) return 0;
    if (m_nScaleOn && !KGL_bDrawScale()) return 0;
    vShowOnWindow();
    if (!KGL_bDrawCursor2D(m_nCursorX, m_nCursorY)) return 0;
    if (m_nTracerShown && !KGL_bDrawTracer3D(m_dTracerX, m_dTracerY, m_dTracerZ)) return 0;
    return 1;
}

unsigned char KGL_CDrawer::bRedraw(int axis) {
    if (!m_opView->KGL_bMakeTransMatrix()) return 0;
    KGL_vErase(0);
    return bRedrawPicture(axis);
}

unsigned char KGL_CDrawer::KGL_bHorRotateView(double angle, int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_opView->KGL_bHorRotateView(angle);
    return bRedraw(axis);
}

unsigned char KGL_CDrawer::KGL_bVerRotateView(double angle, int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_opView->KGL_bVerRotateView(angle);
    return bRedraw(axis);
}

unsigned char KGL_CDrawer::KGL_bRotateView(double hor, double ver, int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_opView->KGL_bRotateView(hor, ver);
    return bRedraw(axis);
}

unsigned char KGL_CDrawer::KGL_bRateZoomView(double rate, int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_opView->KGL_bRateZoomView(rate);
    return bRedraw(axis);
}

unsigned char KGL_CDrawer::KGL_bBoxZoomView(int x, int y, double w, double h, int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    const KGL_CViewTrans& v = *m_opView;
    const double dx = std::fabs(w) / 2 + x - (v.m_dScrWidth / 2 + m_nLeft);
    const double dy = v.m_dScrHeight / 2 + m_nTop - y - std::fabs(h) / 2;
    m_opView->KGL_bBoxZoomView(dx, dy, w, h);
    return bRedraw(axis);
}

unsigned char KGL_CDrawer::KGL_bZoomAllView(int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (m_oLineBuff.ll_opFirst == nullptr) return 1;
    KGL_CViewTrans& v = *m_opView;
    v.KGL_bZoomAllView();
    // The pan of KGL_bScreenPointView to (screen width / 2, screen height / 2 - 10).
    const int x = static_cast<int>(v.m_dScrWidth / 2);
    const int y = static_cast<int>(v.m_dScrHeight / 2 - kZoomAllDrop);
    v.KGL_bMoveWindowZeroPointOnScreen(x - (v.m_dScrWidth / 2 + m_nLeft), v.m_dScrHeight / 2 + m_nTop - y);
    return bRedraw(axis);
}

unsigned char KGL_CDrawer::bSetDirection(int view, int a, int b) {
    if (view < 0 || view > 9) return 1; // another view number keeps the direction
    const Direction& d = kPresets[view][nOrient(a, b) - 1];
    return m_opView->KGL_bSetWindowVector(d.nx, d.ny, d.nz, d.ux, d.uy, d.uz);
}

unsigned char KGL_CDrawer::KGL_bFormalView(int view, int a, int b, int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    KGL_CViewTrans& v = *m_opView;
    if (!bSetDirection(view, a, b)) return 0;
    if (!v.KGL_bMakeTransMatrix()) return 0;
    if (m_oLineBuff.ll_opFirst != nullptr) {
        v.KGL_vInitZoomAll();
        for (ll_CSun* n = m_oLineBuff.ll_opFirst; n != nullptr; n = n->ll_opNext) {
            const auto* e = static_cast<const KGL_CLineEntry*>(n);
            v.KGL_vSaveForZoomAll(e->m_dX1, e->m_dY1, e->m_dZ1);
            v.KGL_vSaveForZoomAll(e->m_dX2, e->m_dY2, e->m_dZ2);
        }
        v.KGL_bZoomAllView();
        if (!v.KGL_bMakeTransMatrix()) return 0;
    }
    KGL_vErase(0);
    return bRedrawPicture(axis);
}

unsigned char KGL_CDrawer::KGL_bInitFormalView(int view, int a, int b, int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (!bSetDirection(view, a, b)) return 0;
    m_opView->KGL_bSetWindowSize(kInitialWindow);
    m_opView->KGL_bSetWindowZeroPoint(0, 0, 0);
    return bRedraw(axis);
}

unsigned char KGL_CDrawer::KGL_bScreenPointView(int x, int y, int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    KGL_CViewTrans& v = *m_opView;
    v.KGL_bMoveWindowZeroPointOnScreen(x - (v.m_dScrWidth / 2 + m_nLeft), v.m_dScrHeight / 2 + m_nTop - y);
    return bRedraw(axis);
}

unsigned char KGL_CDrawer::KGL_bCursorPointView(int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (m_nCursorX == -1) return 1;
    return KGL_bScreenPointView(m_nCursorX, m_nCursorY, axis);
}

unsigned char KGL_CDrawer::KGL_bErase(int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_oLineBuff.ll_vDelListAll();
    m_oMarkBuff.ll_vDelListAll();
    m_oTextBuff.ll_vDelListAll();
    m_nLineCount = m_nMarkCount = m_nTextCount = 0;
    KGL_vErase(0);
    return bFinishErase(axis);
}

unsigned char KGL_CDrawer::KGL_bEraseMark(int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_oMarkBuff.ll_vDelListAll();
    m_nMarkCount = 0;
    KGL_vErase(0);
    if (!KGL_bDrawSaveLine() || !KGL_bDrawSaveText()) return 0;
    return bFinishErase(axis);
}

unsigned char KGL_CDrawer::bFinishErase(int axis) {
    if (axis && !KGL_bAxis3D(0)) return 0;
    if (m_nScaleOn && !KGL_bDrawScale()) return 0;
    vShowOnWindow();
    if (!KGL_bDrawCursor2D(m_nCursorX, m_nCursorY)) return 0;
    // The tracer is gone with the picture; the next move shows it again.
    m_nTracerShown = 0;
    return 1;
}
