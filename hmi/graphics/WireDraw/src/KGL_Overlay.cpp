// What lies over the wireframe: the tracer and its marks, the cursor, the axis cross, the scale rulers.
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "CL_Clip.h"
#include "KGL_CDrawer.h"

namespace {

// The ruler units, world thousandths; a ruler takes the one nearest to a fifth of the window width.
constexpr int kScaleUnits[] = {10, 50, 100, 500, 1000, 5000, 10000, 50000, 100000, 500000, 1000000};
// The rulers: base line at this row (column), ticks up to kTickEnd, at most kMaxTicks a side.
constexpr int kRulerBase = 15;
constexpr int kTickEnd = 5;
constexpr int kMaxTicks = 49;
constexpr int kMaxRulerSteps = 14;
constexpr int kLabelGap = 5;
// The axis letters: their font, and the X letter's lift above its tip.
constexpr int kAxisTextHeight = 16;
constexpr int kAxisTextWidth = 8;
constexpr int kAxisXLift = -5;
// The axis cross is drawn at a fixed window width, so it keeps its size whatever the zoom.
constexpr double kAxisWindow = 1000.0;

// An int of a double that may lie far outside the picture.
int nClampInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

} // namespace

unsigned char KGL_CDrawer::KGL_bDrawTracer3D(double x, double y, double z) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    double px = 0, py = 0;
    if (!bPixel(x, y, z, 0, px, py)) return 1;
    const int n = m_nTracerWidth == 0 ? 1 : m_nTracerWidth;
    vSetDrawClip();
    for (int i = 1; i <= n; ++i) {
        double x1 = px - i, y1 = py - 2.0 * i, x2 = px - i, y2 = py - m_nTracerHeight;
        if (!CL_nClip2D(&x1, &y1, &x2, &y2)) continue;
        vXorLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
                 m_tTracerPen);
    }
    vShowOnWindow();
    return 1;
}

unsigned char KGL_CDrawer::KGL_bMoveTracer3D(double x, double y, double z) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (m_nTracerShown) KGL_bDrawTracer3D(m_dTracerX, m_dTracerY, m_dTracerZ);
    KGL_bDrawTracerMark3D(x, y, z);
    m_dTracerX = x;
    m_dTracerY = y;
    m_dTracerZ = z;
    m_nTracerShown = 1;
    return KGL_bDrawTracer3D(x, y, z);
}

unsigned char KGL_CDrawer::KGL_bEraseTracer() {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (!m_nTracerShown) return 1;
    m_nTracerShown = 0;
    return KGL_bDrawTracer3D(m_dTracerX, m_dTracerY, m_dTracerZ);
}

unsigned char KGL_CDrawer::KGL_bDrawTracerMark3D(double x, double y, double z) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (!m_nMarkOn) return 1;
    auto* e = new KGL_CMarkEntry;
    e->m_dX = x;
    e->m_dY = y;
    e->m_dZ = z;
    vAppend(m_oMarkBuff, m_nMarkCount, e, true);
    return KGL_bDrawPureTracerMark3D(1, x, y, z);
}

unsigned char KGL_CDrawer::KGL_bDrawPureTracerMark3D(int show, double x, double y, double z) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    double px = 0, py = 0;
    if (!bPixel(x, y, z, 0, px, py)) return 1;
    vSetDrawClip();
    if (!CL_nExistRect(px - m_nMarkSize, py - m_nMarkSize, px + m_nMarkSize, py + m_nMarkSize)) return 1;
    const int l = static_cast<int>(px) - m_nMarkSize, t = static_cast<int>(py) - m_nMarkSize;
    const int side = 2 * m_nMarkSize;
    if (side > 0) {
        QPainter p(&m_oImage);
        auto rgb = [](COLORREF c) {
            return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                          static_cast<int>((c >> 16) & 0xFF));
        };
        p.setPen(QPen(rgb(m_tMarkPen.color), 1));
        p.setBrush(rgb(m_tMarkBrush));
        // The box's right and bottom edges lie outside the figure.
        p.drawEllipse(QRect(l, t, side - 1, side - 1));
    }
    if (show) vShowOnWindow();
    return 1;
}

unsigned char KGL_CDrawer::KGL_bCursorLine2D(int x1, int y1, int x2, int y2) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (x1 == x2 && y1 == y2) return 1;
    double dx1 = x1, dy1 = y1, dx2 = x2, dy2 = y2;
    vSetDrawClip();
    if (!CL_nClip2D(&dx1, &dy1, &dx2, &dy2)) return 1;
    vXorLine(static_cast<int>(dx1), static_cast<int>(dy1), static_cast<int>(dx2), static_cast<int>(dy2),
             m_tCursorPen);
    vShowOnWindow();
    return 1;
}

unsigned char KGL_CDrawer::KGL_bDrawCursor2D(int x, int y) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (x == -1 || y == -1) return 1;
    const int h = m_nCursorWidth / 2, v = m_nCursorHeight / 2;
    if (!KGL_bCursorLine2D(x - h, y, x + h, y)) return 0;
    return KGL_bCursorLine2D(x, y - v, x, y + v);
}

unsigned char KGL_CDrawer::KGL_bBegineCursor() {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    // A cursor already shown comes off first: two would leave one behind when the cursor ends.
    if (m_nCursorX != -1) KGL_bDrawCursor2D(m_nCursorX, m_nCursorY);
    m_nCursorX = m_nLeft + static_cast<int>(m_opView->m_dScrWidth) / 2;
    m_nCursorY = m_nTop + static_cast<int>(m_opView->m_dScrHeight) / 2;
    return KGL_bDrawCursor2D(m_nCursorX, m_nCursorY);
}

unsigned char KGL_CDrawer::KGL_bEndCursor() {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (m_nCursorX == -1) return 1;
    const unsigned char r = KGL_bDrawCursor2D(m_nCursorX, m_nCursorY);
    m_nCursorX = m_nCursorY = -1;
    return r;
}

unsigned char KGL_CDrawer::KGL_bMoveCursor2D(int dx, int dy) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (m_nCursorX == -1) return 1;
    const long long nx = static_cast<long long>(m_nCursorX) + dx;
    const long long ny = static_cast<long long>(m_nCursorY) + dy;
    const long long w = static_cast<long long>(m_opView->m_dScrWidth),
                    h = static_cast<long long>(m_opView->m_dScrHeight);
    if (!(m_nLeft < nx && nx < m_nLeft + w && m_nTop < ny && ny < m_nTop + h)) return 1;
    KGL_bDrawCursor2D(m_nCursorX, m_nCursorY);
    m_nCursorX = static_cast<int>(nx);
    m_nCursorY = static_cast<int>(ny);
    return KGL_bDrawCursor2D(m_nCursorX, m_nCursorY);
}

unsigned char KGL_CDrawer::KGL_bAxis3D(int show) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    KGL_CViewTrans& v = *m_opView;
    double zx = 0, zy = 0, zz = 0, ww = 0, wh = 0;
    v.KGL_bGetWindowZeroPoint(zx, zy, zz);
    v.KGL_bGetWindowSize(ww, wh);
    const double spx = v.m_dScrPtX, spy = v.m_dScrPtY;
    const Pen pen = m_tLinePen;
    const int th = m_nTextHeight, tw = m_nTextWidth, tweight = m_nTextWeight;
    const COLORREF tc = m_tTextColor;

    v.KGL_bSetWindowZeroPoint(0, 0, 0);
    v.KGL_bSetScreenPoint(m_nLeft + v.m_dScrWidth / 2 + m_nAxisX,
                          v.m_dScrHeight - (m_nTop + v.m_dScrHeight / 2) + m_nAxisY);
    v.KGL_bSetWindowSize(kAxisWindow);
    unsigned char ok = v.KGL_bMakeTransMatrix();
    if (ok) {
        KGL_vSetLine(KGL_PS_SOLID, 1, m_tAxisColor);
        KGL_vSetText(kAxisTextHeight, kAxisTextWidth, m_nTextWeight, m_tAxisColor);
        const double L = m_dAxisLength, S = m_dAxisSize;
        struct Seg {
            double x1, y1, z1, x2, y2, z2;
        };
        const Seg segs[] = {
            {0, 0, 0, L, 0, 0},
            {L, 0, 0, 0.6 * L, -0.2 * L, 0},
            {L, 0, 0, 0.6 * L, 0.2 * L, 0},
            {L, 0, 0, 0.6 * L, 0, -0.2 * L},
            {L, 0, 0, 0.6 * L, 0, 0.2 * L},
            {0, 0, 0, 0, L, 0},
            {0, L, 0, -0.2 * L, 0.6 * L, 0},
            {0, L, 0, 0.2 * L, 0.6 * L, 0},
            {0, L, 0, 0, 0.6 * L, -0.2 * L},
            {0, L, 0, 0, 0.6 * L, 0.2 * L},
            {0, 0, 0, 0, 0, L},
            {0, 0, L, -0.2 * L, 0, 0.6 * L},
            {0, 0, L, 0.2 * L, 0, 0.6 * L},
            {0, 0, L, 0, -0.2 * L, 0.6 * L},
            {0, 0, L, 0, 0.2 * L, 0.6 * L},
        };
        struct Letter {
            int afterSeg;
            const char* text;
            double x, y, z;
            int dy;
        };
        const Letter letters[] = {
            {4, "X", L + S, 0, 0, kAxisXLift}, {9, "Y", 0, L + S, 0, 0}, {14, "Z", 0, 0, L + S, 0}};
        int next = 0;
        for (int i = 0; ok && i < static_cast<int>(std::size(segs)); ++i) {
            const Seg& s = segs[i];
            ok = KGL_bPureLine3D(show, s.x1, s.y1, s.z1, s.x2, s.y2, s.z2, 0);
            if (ok && next < 3 && letters[next].afterSeg == i) {
                const Letter& t = letters[next++];
                ok = KGL_bText3D(show, t.text, t.x, t.y, t.z, 0, t.dy);
            }
        }
    }
    v.KGL_bSetWindowZeroPoint(zx, zy, zz);
    v.KGL_bSetScreenPoint(spx, spy);
    v.KGL_bSetWindowSize(ww, wh);
    if (!v.KGL_bMakeTransMatrix()) ok = 0;
    KGL_vSetLine(pen.style, pen.width, pen.color);
    KGL_vSetText(th, tw, tweight, tc);
    return ok;
}

int KGL_CDrawer::KGL_nGetScaleUnit(int windowWidth, int /*windowHeight*/) {
    const long long q = windowWidth / 5;
    int best = kScaleUnits[0];
    long long bestGap = LLONG_MAX;
    for (int u : kScaleUnits) {
        const long long gap = std::llabs(q - u);
        // A tie goes to the larger unit: the list rises, so an equal gap later wins.
        if (gap <= bestGap) {
            best = u;
            bestGap = gap;
        }
    }
    return best;
}

unsigned char KGL_CDrawer::KGL_bDrawScale() {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    double ww = 0, wh = 0;
    m_opView->KGL_bGetWindowSize(ww, wh);
    const int unit = KGL_nGetScaleUnit(nClampInt(ww), nClampInt(wh));
    if (!KGL_bDrawScaleLine_X(nClampInt(ww / unit), unit)) return 0;
    return KGL_bDrawScaleLine_Y(nClampInt(wh / unit), unit);
}

unsigned char KGL_CDrawer::KGL_bDrawScaleLine_X(int count, int unit) {
    double sx = 0, sy = 0, sz = 0;
    m_opView->KGL_bCvtRealToScr(0, 0, 0, sx, sy, sz, 0);
    const long long ox = nClampInt(std::trunc(sx));
    const int w = static_cast<int>(m_opView->m_dScrWidth);
    vRasterLine(m_nLeft, kRulerBase, m_nLeft + w, kRulerBase, m_tScalePen);
    const int n = count == 0 ? 1 : (count > kMaxRulerSteps ? 15 : count);
    const long long step = n > 0 ? (w + m_nLeft) / n : 0;
    char label[64];
    for (int dir : {1, -1}) {
        for (int i = 0; i <= kMaxTicks; ++i) {
            const long long x = ox + dir * i * step;
            const int xi = nClampInt(static_cast<double>(x));
            vRasterLine(xi, kRulerBase, xi, kTickEnd, m_tScalePen);
            std::snprintf(label, sizeof label, "%.2f", dir * i * unit * 0.001);
            vTextAt(xi + kLabelGap, 0, QString::fromLatin1(label), m_oDcFont, m_tScalePen.color);
            if (dir > 0 ? x > m_nLeft + w : x < m_nLeft) break;
        }
    }
    return 1;
}

unsigned char KGL_CDrawer::KGL_bDrawScaleLine_Y(int count, int unit) {
    // The vertical ruler mirrors the horizontal one in the picture's upward screen y: its zero tick on the
    // origin's row, values rising upward.
    double px = 0, py = 0;
    if (!bPixel(0, 0, 0, 0, px, py)) py = 0;
    const long long oy = nClampInt(py);
    const int h = static_cast<int>(m_opView->m_dScrHeight);
    vRasterLine(kRulerBase, m_nTop, kRulerBase, m_nTop + h, m_tScalePen);
    const int n = count == 0 ? 1 : (count > kMaxRulerSteps ? 15 : count);
    const long long step = n > 0 ? (h + m_nTop) / n : 0;
    char label[64];
    for (int dir : {1, -1}) {
        for (int i = 0; i <= kMaxTicks; ++i) {
            const long long y = oy - dir * i * step;
            const int yi = nClampInt(static_cast<double>(y));
            vRasterLine(kRulerBase, yi, kTickEnd, yi, m_tScalePen);
            std::snprintf(label, sizeof label, "%.2f", dir * i * unit * 0.001);
            vTextAt(0, yi + kLabelGap, QString::fromLatin1(label), m_oDcFont, m_tScalePen.color);
            if (dir > 0 ? y < m_nTop : y > m_nTop + h) break;
        }
    }
    return 1;
}
