// The wireframe drawing operations: lines, arcs, points, texts and repetition.
#include <QFontMetrics>
#include <cmath>
#include <cstdlib>

#include "CL_Clip.h"
#include "GEO_Arc.h"
#include "KGL_CDrawer.h"
#include "la_Compare.h"

namespace {

bool bFinite(double a, double b, double c) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

// Chord tolerances of the arc segments: the finer one for radii under kFineRadius.
constexpr double kChordTol = 0.01;
constexpr double kFineChordTol = 0.001;
constexpr double kFineRadius = 5.0;
// Step of the angular arcs, degrees.
constexpr double kAngStep = 5.0;
constexpr double kPi = 3.14159265358979323846;

// The pixels of each point figure, offsets from the point (column, row).
struct Offset {
    // Rows count downward here, as in the picture, so a dy of -1 lies above the point.
    int dx, dy;
};
constexpr Offset kSquare[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
constexpr Offset kPlus[] = {{0, 0}, {-1, 0}, {1, 0}, {-2, 0}, {2, 0}, {0, -1}, {0, 1}, {0, -2}, {0, 2}};
constexpr Offset kCross[] = {{0, 0}, {-1, -1}, {1, 1}, {-2, -2}, {2, 2}, {-1, 1}, {1, -1}, {-2, 2}, {2, -2}};
constexpr Offset kStar[] = {{0, 0},  {-1, -1}, {1, 1},  {-2, -2}, {2, 2},  {-1, 1}, {1, -1},
                            {-2, 2}, {2, -2},  {-1, 0}, {1, 0},   {-2, 0}, {2, 0}};
constexpr Offset kRing[] = {{-1, -2}, {0, -2}, {1, -2}, {2, -1},  {2, 0},  {2, 1},
                            {-1, 2},  {0, 2},  {1, 2},  {-2, -1}, {-2, 0}, {-2, 1}};
constexpr Offset kDiamond[] = {{0, -2}, {-1, -1}, {-2, 0}, {-1, 1}, {0, 2}, {1, 1}, {2, 0}, {1, -1}};

struct Figure {
    int kind;
    const Offset* pixels;
    int count;
};
// The counts have to match the lengths of the arrays, since KGL_bPoint3D loops by count and has no
// other end mark.
constexpr Figure kFigures[] = {
    {KGL_POINT_SQUARE, kSquare, 9}, {KGL_POINT_PLUS, kPlus, 9},  {KGL_POINT_CROSS, kCross, 9},
    {KGL_POINT_STAR, kStar, 13},    {KGL_POINT_RING, kRing, 12}, {KGL_POINT_DIAMOND, kDiamond, 8},
};

// The arc's axes in a plane: which world coordinates are its horizontal, vertical and linear axes.
struct PlaneAxes {
    int h, w, l;
};
// The axes are taken in cyclic order, so each plane turns the same way round its linear axis. In
// plane 1 the angle starts at z and runs towards x, with y as the linear axis.
constexpr PlaneAxes kPlanes[] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}};

} // namespace

// Moves the current position only: nothing is drawn, buffered or counted in the scale extent.
void KGL_CDrawer::KGL_vMoveTo3D(double x, double y, double z) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_dCurX = x;
    m_dCurY = y;
    m_dCurZ = z;
}

// Draws one segment with the line pen and leaves the current position and the buffers alone. A
// segment without length, one that cannot be converted and one outside the area all count as
// success.
unsigned char KGL_CDrawer::KGL_bPureLine3D(int show, double x1, double y1, double z1, double x2, double y2,
                                           double z2, int save) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (la_bIsEQ(x1, x2) && la_bIsEQ(y1, y2) && la_bIsEQ(z1, z2)) return 1;
    double px1 = 0, py1 = 0, px2 = 0, py2 = 0;
    // With save set both ends are recorded before clipping, so lines outside the visible area
    // still count when the view is fitted to the drawing.
    if (!bPixel(x1, y1, z1, save, px1, py1) || !bPixel(x2, y2, z2, save, px2, py2)) return 1;
    vSetDrawClip();
    if (!CL_nClip2D(&px1, &py1, &px2, &py2)) return 1;
    const bool tracer = show && m_nTracerShown;
    // The tracer lies over the path: it comes off before the segment is drawn and goes back after.
    if (tracer) KGL_bDrawTracer3D(m_dTracerX, m_dTracerY, m_dTracerZ);
    vRasterLine(static_cast<int>(px1), static_cast<int>(py1), static_cast<int>(px2), static_cast<int>(py2),
                m_tLinePen);
    if (tracer) KGL_bDrawTracer3D(m_dTracerX, m_dTracerY, m_dTracerZ);
    if (show) vShowOnWindow();
    return 1;
}

unsigned char KGL_CDrawer::KGL_bLineTo3D(int show, double x, double y, double z, int save) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    // Refused before anything changes, because the negated comparisons below would take a NaN as a
    // new extreme.
    if (!bFinite(x, y, z)) return 0;
    if (m_dMinX >= x) m_dMinX = x;
    if (!(y > m_dMinY)) m_dMinY = y;
    if (!(x < m_dMaxX)) m_dMaxX = x;
    if (y >= m_dMaxY) m_dMaxY = y;
    // KGL_vSetMultiLine uses these extents as the size of the drawing. Only end points are counted
    // here; a start set by KGL_vMoveTo3D is not.
    m_dXExt = std::fabs(m_dMaxX - m_dMinX);
    m_dYExt = std::fabs(m_dMaxY - m_dMinY);
    const unsigned char r = KGL_bPureLine3D(show, m_dCurX, m_dCurY, m_dCurZ, x, y, z, save);
    // The position moves on after the drawing, which still needs the old one as its start, and it
    // does so even if the line was clipped away.
    m_dCurX = x;
    m_dCurY = y;
    m_dCurZ = z;
    return r;
}

// Draws a line that is neither buffered nor recorded for zoom all, but it does count in the scale
// extent and moves the current position to its end.
unsigned char KGL_CDrawer::KGL_bLine3D(int show, double x1, double y1, double z1, double x2, double y2,
                                       double z2) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    KGL_vMoveTo3D(x1, y1, z1);
    return KGL_bLineTo3D(show, x2, y2, z2, 0);
}

// Buffers the segment together with the present pen, then draws it and records its ends for zoom
// all.
unsigned char KGL_CDrawer::KGL_bSaveLineTo3D(int show, double x, double y, double z) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (!bFinite(x, y, z)) return 0;
    // Too short a step adds no entry and does not move the current position, so a run of tiny
    // steps adds up from the same start until one is long enough to be kept.
    if (la_bIsEQ(x, m_dCurX) && la_bIsEQ(y, m_dCurY) && la_bIsEQ(z, m_dCurZ)) return 1;
    auto* e = new KGL_CLineEntry;
    e->m_dX1 = m_dCurX;
    e->m_dY1 = m_dCurY;
    e->m_dZ1 = m_dCurZ;
    e->m_dX2 = x;
    e->m_dY2 = y;
    e->m_dZ2 = z;
    e->m_nStyle = m_tLinePen.style;
    e->m_nWidth = m_tLinePen.width;
    e->m_tColor = m_tLinePen.color;
    vAppend(m_oLineBuff, m_nLineCount, e, true);
    return KGL_bLineTo3D(show, x, y, z, 1);
}

unsigned char KGL_CDrawer::KGL_bSaveLine3D(int show, double x1, double y1, double z1, double x2, double y2,
                                           double z2) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    KGL_vMoveTo3D(x1, y1, z1);
    return KGL_bSaveLineTo3D(show, x2, y2, z2);
}

// Replaces the arc by chords drawn from the start point to the end point. Radius and linear axis
// change evenly along the way, so unequal radii give a spiral and a difference on the linear axis
// gives a helix.
unsigned char KGL_CDrawer::KGL_bPtPArc3D(int show, int direction, int plane, double sx, double sy, double sz,
                                         double ex, double ey, double ez, double cx, double cy, double cz,
                                         int turns, int save) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (plane < 0 || plane > 2 || (direction != 1 && direction != -1)) return 0;
    if (!bFinite(sx, sy, sz) || !bFinite(ex, ey, ez) || !bFinite(cx, cy, cz)) return 0;
    const PlaneAxes ax = kPlanes[plane];
    const double s[3] = {sx, sy, sz}, e[3] = {ex, ey, ez}, c[3] = {cx, cy, cz};
    const double a0 = std::atan2(s[ax.w] - c[ax.w], s[ax.h] - c[ax.h]);
    // The angle is found in two dimensions, with the plane's horizontal and vertical axes passed
    // as x and y; each extra turn adds a full circle.
    const double sweep = GEO_dGetNArcAng(LA_CVec(s[ax.h], s[ax.w], 0.0), LA_CVec(e[ax.h], e[ax.w], 0.0),
                                         LA_CVec(c[ax.h], c[ax.w], 0.0), LA_CVec(0.0, 0.0, 1.0),
                                         static_cast<char>(direction)) +
                         turns * 2.0 * kPi;
    const double r0 = std::hypot(s[ax.h] - c[ax.h], s[ax.w] - c[ax.w]);
    const double r1 = std::hypot(e[ax.h] - c[ax.h], e[ax.w] - c[ax.w]);
    if (!std::isfinite(sweep) || !std::isfinite(r0) || !std::isfinite(r1)) return 0;
    const double tol = r0 < kFineRadius ? kFineChordTol : kChordTol;
    // The largest angle whose chord stays within the tolerance of the arc; an arc smaller than half the
    // tolerance has no such angle and is one segment.
    const double rad = 2.0 * r0 * tol - tol * tol;
    double k = 1.0;
    if (rad > 0.0) {
        const double step = 2.0 * std::atan2(std::sqrt(rad), r0 - tol);
        // The step is kept from falling below the tolerance's number, taken as radians, which
        // bounds the count for large radii: a full circle of radius 1000000 gets 628 segments.
        k = std::trunc(sweep / std::max(step, tol));
    }
    // One arc never holds more segments than the buffers keep.
    k = std::clamp(k, 1.0, static_cast<double>(std::max(m_nSaveLine, 1)));
    const int n = static_cast<int>(k);

    KGL_vMoveTo3D(sx, sy, sz);
    for (int i = 1; i <= n; ++i) {
        // The last point is the given end itself, not a computed one, so the next element joins on
        // without a rounding gap.
        double p[3] = {ex, ey, ez};
        if (i < n) {
            // Each angle is worked out from the start and not from the previous point, so rounding
            // errors do not pile up. For a positive sweep, direction 1 lowers the angle and -1
            // raises it.
            const double ang = a0 - direction * i * sweep / n;
            // From radius 10 to 12 in 4 segments the inner points lie at 10.5, 11 and 11.5.
            const double r = r0 + i * (r1 - r0) / n;
            p[ax.h] = c[ax.h] + r * std::cos(ang);
            p[ax.w] = c[ax.w] + r * std::sin(ang);
            p[ax.l] = s[ax.l] + i * (e[ax.l] - s[ax.l]) / n;
        }
        // When saving, each chord becomes a line entry of its own, so an arc can push as many old
        // lines out of a full buffer.
        const unsigned char ok =
            save ? KGL_bSaveLineTo3D(show, p[0], p[1], p[2]) : KGL_bLineTo3D(show, p[0], p[1], p[2], 0);
        if (!ok) return 0;
    }
    return 1;
}

unsigned char KGL_CDrawer::KGL_bSavePtPArc3D(int show, int direction, int plane, double sx, double sy,
                                             double sz, double ex, double ey, double ez, double cx, double cy,
                                             double cz, int turns) {
    // No lock is needed here, since only arguments are passed on and the called method locks for
    // itself.
    return KGL_bPtPArc3D(show, direction, plane, sx, sy, sz, ex, ey, ez, cx, cy, cz, turns, 1);
}

unsigned char KGL_CDrawer::KGL_bPtPArcTo3D(int show, int direction, int plane, double ex, double ey,
                                           double ez, double cx, double cy, double cz, int turns) {
    // The lock covers the reading of the current position as well as the drawing, so no other
    // thread can move it in between. The mutex is recursive, so the call below can take it again.
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    return KGL_bPtPArc3D(show, direction, plane, m_dCurX, m_dCurY, m_dCurZ, ex, ey, ez, cx, cy, cz, turns, 0);
}

unsigned char KGL_CDrawer::KGL_bSavePtPArcTo3D(int show, int direction, int plane, double ex, double ey,
                                               double ez, double cx, double cy, double cz, int turns) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    return KGL_bPtPArc3D(show, direction, plane, m_dCurX, m_dCurY, m_dCurZ, ex, ey, ez, cx, cy, cz, turns, 1);
}

namespace {

// The angular arcs' point at an angle (degrees) in each of the three planes.
enum class AngPlane { XY, ZX, YZ };

// Turns an angle in degrees into a point at distance r from (p0, p1, p2); the coordinate outside
// the plane is passed through. In XY and ZX angle 0 points along x, in YZ it points along z, so
// there 90 degrees with r = 10 gives (p0, p1 + 10, p2).
void vAngPoint(AngPlane pl, double a, double p0, double p1, double p2, double r, double& x, double& y,
               double& z) {
    const double rad = a * kPi / 180.0;
    x = p0;
    y = p1;
    z = p2;
    switch (pl) {
    case AngPlane::XY:
        x = p0 + r * std::cos(rad);
        y = p1 + r * std::sin(rad);
        break;
    case AngPlane::ZX:
        x = p0 + r * std::cos(rad);
        z = p2 + r * std::sin(rad);
        break;
    case AngPlane::YZ:
        y = p1 + r * std::sin(rad);
        z = p2 + r * std::cos(rad);
        break;
    }
}

} // namespace

// The three angular arcs share one walk: the start placed, 5-degree steps below the end, the exact end.
static unsigned char bAngArc(KGL_CDrawer& d, int show, AngPlane pl, double p0, double p1, double p2, double r,
                             double a0, double a1) {
    if (!bFinite(p0, p1, p2) || !bFinite(r, a0, a1)) return 0;
    double x = 0, y = 0, z = 0;
    vAngPoint(pl, a0, p0, p1, p2, r, x, y, z);
    d.KGL_vMoveTo3D(x, y, z);
    for (long i = 1;; ++i) {
        // Taken from the index and not by adding up, so the steps stay exact. From 0 to 12 degrees
        // the points lie at 0, 5, 10 and 12.
        const double a = a0 + i * kAngStep;
        // An angle that equals the end within the comparison's tolerance stops the walk, so no
        // sliver is drawn before the exact end. An end at or below the start gives one straight
        // line between the two points.
        if (!la_bIsLT(a, a1)) break;
        vAngPoint(pl, a, p0, p1, p2, r, x, y, z);
        if (!d.KGL_bLineTo3D(show, x, y, z, 0)) return 0;
    }
    vAngPoint(pl, a1, p0, p1, p2, r, x, y, z);
    return d.KGL_bLineTo3D(show, x, y, z, 0);
}

// Holds the lock for the whole arc, so that no other thread can move the current position between
// two of its steps.
unsigned char KGL_CDrawer::KGL_bAngArcXY2D(int show, double cx, double cy, double z, double r, double a0,
                                           double a1) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    return bAngArc(*this, show, AngPlane::XY, cx, cy, z, r, a0, a1);
}

unsigned char KGL_CDrawer::KGL_bAngArcZX2D(int show, double cx, double y, double cz, double r, double a0,
                                           double a1) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    return bAngArc(*this, show, AngPlane::ZX, cx, y, cz, r, a0, a1);
}

unsigned char KGL_CDrawer::KGL_bAngArcYZ2D(int show, double x, double cy, double cz, double r, double a0,
                                           double a1) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    return bAngArc(*this, show, AngPlane::YZ, x, cy, cz, r, a0, a1);
}

// Sets the figure straight into the picture; the point is not buffered, not recorded for zoom all
// and does not move the current position.
unsigned char KGL_CDrawer::KGL_bPoint3D(int show, double x, double y, double z) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    double px = 0, py = 0;
    if (!bPixel(x, y, z, 0, px, py)) return 1;
    vSetDrawClip();
    // The box reaches 2 pixels each way because that is the largest offset in the figure tables. A
    // larger figure would need a larger box.
    if (!CL_nExistRect(px - 2, py - 2, px + 2, py + 2)) return 1;
    const QRgb rgb =
        qRgb(static_cast<int>(m_tPointColor & 0xFF), static_cast<int>((m_tPointColor >> 8) & 0xFF),
             static_cast<int>((m_tPointColor >> 16) & 0xFF));
    for (const Figure& f : kFigures) {
        // A kind that is not in the table draws nothing, and the call still returns 1.
        if (f.kind != m_nPointKind) continue;
        for (int i = 0; i < f.count; ++i)
            m_oImage.setPixel(static_cast<int>(px) + f.pixels[i].dx, static_cast<int>(py) + f.pixels[i].dy,
                              rgb);
    }
    if (show) vShowOnWindow();
    return 1;
}

unsigned char KGL_CDrawer::KGL_bText3D(int show, const char* text, double x, double y, double z, int dx,
                                       int dy) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (text == nullptr) return 1;
    double px = 0, py = 0;
    if (!bPixel(x, y, z, 0, px, py)) return 1;
    // The offsets are in pixels and are added after the conversion, so they do not change with the
    // zoom. A positive dy moves the text down.
    px += dx;
    py += dy;
    const QString s = QString::fromUtf8(text);
    // The box is estimated with the picture's own font, before the drawer's font is chosen.
    const QFontMetrics fm(m_oDcFont);
    // Counts whole characters and not UTF-16 units, so one stored as a surrogate pair counts once.
    // Five characters at an average width of 8 give a box 40 wide.
    const double boxW = static_cast<double>(s.toUcs4().size()) * fm.averageCharWidth();
    vSetDrawClip();
    if (!CL_nExistRect(px, py, px + boxW, py + fm.height())) return 1;
    vTextAt(static_cast<int>(px), static_cast<int>(py), s, m_oFont, m_tTextColor);
    if (show) vShowOnWindow();
    return 1;
}

// Buffers the text with its position and then draws it. The current position is not moved;
// KGL_bSaveText3D does that before it calls here.
unsigned char KGL_CDrawer::KGL_bSaveTextTo3D(int show, const QString& text, double x, double y, double z) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    auto* e = new KGL_CTextEntry;
    e->m_dX = x;
    e->m_dY = y;
    e->m_dZ = z;
    // Cut at a character, never inside one.
    const QList<uint> chars = text.toUcs4();
    e->m_strText = chars.size() > kMaxSavedText
                       ? QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.data()), kMaxSavedText)
                       : text;
    // Taken before the append, which may drop an entry from the buffer, so the drawing below does
    // not depend on the entry still being there.
    const QByteArray utf8 = e->m_strText.toUtf8();
    // Texts share the limit m_nSaveLine with the lines but are not shortened when memory is low.
    vAppend(m_oTextBuff, m_nTextCount, e, false);
    return KGL_bText3D(show, utf8.constData(), x, y, z, 0, 0);
}

unsigned char KGL_CDrawer::KGL_bSaveText3D(int show, const QString& text, double x, double y, double z) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    KGL_vMoveTo3D(x, y, z);
    return KGL_bSaveTextTo3D(show, text, x, y, z);
}

// Replaces the buffered lines by a grid of |nx| columns and |ny| rows of them; the signs choose
// the side to which the grid grows. Nothing is drawn here. A 0 for either number leaves the buffer
// empty.
void KGL_CDrawer::KGL_vSetMultiLine(int nx, int ny, int gapX, int gapY) {
    // Under the lock although the screens call it from their one thread: it rewrites the buffer that
    // every redraw walks.
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    // The lines are copied by value because the list they come from is emptied before the grid is
    // built.
    std::vector<KGL_CLineEntry> copies;
    for (ll_CSun* n = m_oLineBuff.ll_opFirst; n != nullptr && static_cast<int>(copies.size()) < m_nSaveLine;
         n = n->ll_opNext)
        copies.push_back(*static_cast<KGL_CLineEntry*>(n));
    m_oLineBuff.ll_vDelListAll();
    m_nLineCount = 0;
    // Widened before the absolute value is taken, since the smallest int has no positive
    // counterpart in int.
    const long long rows = std::llabs(static_cast<long long>(ny));
    const long long cols = std::llabs(static_cast<long long>(nx));
    for (long long i = 1; i <= rows; ++i) {
        for (long long j = 1; j <= cols; ++j) {
            // The spacing is the gap plus the size of the drawing, and the first cell keeps the
            // original place. With gapX = 10, an x extent of 40 and nx = -3 the columns are
            // shifted by 0, -50 and -100.
            double ox = static_cast<double>(j - 1) * (gapX + m_dXExt);
            double oy = static_cast<double>(i - 1) * (gapY + m_dYExt);
            if (nx <= 0) ox = -ox;
            if (ny <= 0) oy = -oy;
            // The grid is filled row by row, and each cell repeats the lines in their old order.
            // If the grid needs more than m_nSaveLine entries, vAppend drops the oldest, so the
            // last cells are the ones that stay.
            for (const KGL_CLineEntry& c : copies) {
                auto* e = new KGL_CLineEntry(c);
                e->m_dX1 += ox;
                e->m_dY1 += oy;
                e->m_dX2 += ox;
                e->m_dY2 += oy;
                vAppend(m_oLineBuff, m_nLineCount, e, true);
                m_opView->KGL_vSaveForZoomAll(e->m_dX1, e->m_dY1, e->m_dZ1);
            }
        }
    }
}
