// The drawer's construction, settings, buffers and the rasterisation of its pens into the picture.
#include "KGL_CDrawer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "CL_Clip.h"
#include "qv/rt/memory_status.h"

namespace {

// COLORREF keeps red in its lowest byte while QRgb keeps blue there, so the channels are taken
// apart and put together anew: 0x000000FF becomes opaque red, 0xFFFF0000.
QRgb tRgb(COLORREF c) {
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// The on/off run lengths of the styled one-pixel pens, in pixels.
struct DashPattern {
    int style;
    // Runs at even positions are drawn and those at odd positions skipped, so count has to be even
    // for the cycle to join up. KGL_PS_DASHDOT draws 9, skips 6, draws 3, skips 6 and starts again
    // after 24 pixels.
    int runs[6];
    int count;
};
constexpr DashPattern kPatterns[] = {
    {KGL_PS_DASH, {18, 6}, 2},
    {KGL_PS_DOT, {3, 3}, 2},
    {KGL_PS_DASHDOT, {9, 6, 3, 6}, 4},
    {KGL_PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3}, 6},
};

// A style that is not in the table gives null, which vRasterLine draws as a solid line.
const DashPattern* pPattern(int style) {
    for (const DashPattern& p : kPatterns)
        if (p.style == style) return &p;
    return nullptr;
}

// The pixels of a line from (x1, y1) to (x2, y2) without its last one, in order (Bresenham).
template <class F> void vWalkLine(int x1, int y1, int x2, int y2, F&& f) {
    const long dx = std::labs(static_cast<long>(x2) - x1);
    const long dy = -std::labs(static_cast<long>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // err weighs the two directions against each other, so the walk needs integers only. From (0,
    // 0) to (3, 1) it starts at 3 - 1 = 2 and the pixels visited are (0, 0), (1, 0) and (2, 1).
    long err = dx + dy;
    int x = x1, y = y1;
    // The end point is left out, so a chain of segments does not visit a shared joint twice. Two
    // equal points visit nothing at all.
    while (x != x2 || y != y2) {
        f(x, y);
        const long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// A font height of 0 asks for the device's default size.
constexpr int kDefaultFontPixels = 16;

} // namespace

// The view is owned here and freed in the destructor. Its matrix has to be built before anything
// is converted to pixels, because the view's own constructor does not build it.
KGL_CDrawer::KGL_CDrawer(QWidget* window, int axis)
    : m_opView(new KGL_CViewTrans), m_pWnd(window),
      m_fnMemory([] { return qv::rt::availableMemoryBytes(); }) {
    m_opView->KGL_bMakeTransMatrix();
    m_oFont = oMakeFont(0, 0, 400);
    m_oDcFont = oMakeFont(0, 0, 400);
    // The picture includes the left and top margins, so a pixel has the same coordinates in the
    // picture and in the window.
    m_oImage = QImage(static_cast<int>(m_opView->m_dScrWidth) + m_nLeft,
                      static_cast<int>(m_opView->m_dScrHeight) + m_nTop, QImage::Format_RGB32);
    // A new QImage holds undefined pixels and KGL_vErase paints the drawing area only, so the
    // margins get their colour here.
    m_oImage.fill(tRgb(m_tBkColor));
    KGL_vErase(0);
    if (axis) KGL_bAxis3D(0);
}

KGL_CDrawer::~KGL_CDrawer() {
    delete m_opView;
}

QFont KGL_CDrawer::oMakeFont(int height, int width, int weight) const {
    QFont f;
    // Arial, or a face with its metrics where Arial is not installed.
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    f.setStyleHint(QFont::SansSerif);
    // The sign of the height is dropped, so -20 and 20 both give 20 pixels.
    f.setPixelSize(height != 0 ? std::clamp(std::abs(height), 1, 4096) : kDefaultFontPixels);
    f.setWeight(static_cast<QFont::Weight>(weight > 0 ? std::clamp(weight, 1, 1000) : 400));
    if (width > 0) {
        // The stretch is a percentage of the face's natural average width, so that width is
        // measured before any stretch is set: a wanted width of 12 on a natural 8 gives 150. A
        // width of 0 or below keeps the natural shape.
        const int natural = QFontMetrics(f).averageCharWidth();
        if (natural > 0) f.setStretch(std::clamp(width * 100 / natural, 1, 4000));
    }
    return f;
}

KGL_CViewTrans* KGL_CDrawer::KGL_opGetViewTrans() {
    return m_opView;
}

unsigned char KGL_CDrawer::KGL_bSetScreenData(int left, int top, int width, int height, int axis) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    // A view not laid out yet has size 0: the aspect rule would divide by it, and a picture of size 0
    // holds nothing.
    if (width < 1 || height < 1 || left < 0 || top < 0) return 0;
    // The sums are made in 64 bits, so that huge arguments cannot wrap round and pass the limit.
    if (static_cast<long long>(width) + left > 32767 || static_cast<long long>(height) + top > 32767)
        return 0;
    // The new set-up is tried on a copy. When the matrix or the picture cannot be made, the drawer
    // keeps its old view, picture and margins. On success the copy is assigned into the existing
    // object, so pointers handed out by KGL_opGetViewTrans stay valid.
    KGL_CViewTrans view(*m_opView);
    view.KGL_bSetScreenSize(width, height);
    // The view counts y upward and the margin is measured from the top. With top 20 and height 300
    // the screen point gets y = 300 - 170 = 130, which bPixel turns back into row 170, the middle
    // of the area.
    view.KGL_bSetScreenPoint(left + width / 2.0, height - (height / 2.0 + top));
    if (!view.KGL_bMakeTransMatrix()) return 0;
    QImage image(width + left, height + top, QImage::Format_RGB32);
    if (image.isNull()) return 0;
    *m_opView = view;
    m_nLeft = left;
    m_nTop = top;
    image.fill(tRgb(m_tBkColor));
    m_oImage = std::move(image);
    KGL_vErase(0);
    if (axis) KGL_bAxis3D(0);
    // The picture has just been replaced, so the cursor and a shown tracer have to be drawn again
    // at their stored positions.
    KGL_bDrawCursor2D(m_nCursorX, m_nCursorY);
    if (m_nTracerShown) KGL_bDrawTracer3D(m_dTracerX, m_dTracerY, m_dTracerZ);
    vShowOnWindow();
    return 1;
}

// This wipes the drawing area and the recorded extent along with changing the colour. The line and
// text buffers stay, and the window is not asked to repaint.
void KGL_CDrawer::KGL_vSetBkCol(COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_tBkColor = color;
    KGL_vErase(0);
}

void KGL_CDrawer::KGL_vSetText(int height, int width, int weight, COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_nTextHeight = height;
    m_nTextWidth = width;
    m_nTextWeight = weight;
    m_tTextColor = color;
    // Only the drawing font follows the setting; m_oDcFont stays as constructed and goes on
    // serving the box estimate in KGL_bText3D.
    m_oFont = oMakeFont(height, width, weight);
}

void KGL_CDrawer::KGL_vSetPoint(int kind, COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_nPointKind = kind;
    m_tPointColor = color;
}

void KGL_CDrawer::KGL_vSetLine(int style, int width, COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    // KGL_bSaveLineTo3D copies this pen into its entry, so a change affects later lines and not
    // those already buffered.
    m_tLinePen = Pen{style, width, color};
}

void KGL_CDrawer::KGL_vSetScaleLine(int style, int width, COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_tScalePen = Pen{style, width, color};
}

void KGL_CDrawer::KGL_vSetAxis(int x, int y, double length, double size, COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_nAxisX = x;
    m_nAxisY = y;
    m_dAxisLength = length;
    m_dAxisSize = size;
    m_tAxisColor = color;
}

void KGL_CDrawer::KGL_vSetCursor(int style, int width, int cursorWidth, int cursorHeight, COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_tCursorPen = Pen{style, width, color};
    m_nCursorWidth = cursorWidth;
    m_nCursorHeight = cursorHeight;
}

void KGL_CDrawer::KGL_vSetTracer(int tracerWidth, int tracerHeight, COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_nTracerWidth = tracerWidth;
    m_nTracerHeight = tracerHeight;
    m_tTracerPen = Pen{KGL_PS_SOLID, 1, color};
}

void KGL_CDrawer::KGL_vSetTracerMark(int kind, int size, COLORREF color) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_nMarkOn = kind;
    m_nMarkSize = size;
    m_tMarkPen = Pen{KGL_PS_SOLID, 1, color};
    m_tMarkBrush = color;
}

// The limit is read at the next append. It also caps the segments of one arc and the number of
// lines KGL_vSetMultiLine copies.
void KGL_CDrawer::KGL_vSetSaveLine(int count) {
    m_nSaveLine = count;
}

void KGL_CDrawer::KGL_vSetScale(int on) {
    m_nScaleOn = on;
}

// The extremes restart at 0 and not at an empty range, so the origin counts as part of the extent:
// line ends at x = 50 and x = 80 give an x extent of 80, not 30.
void KGL_CDrawer::KGL_vResetScale() {
    m_dMinX = m_dMinY = m_dMaxX = m_dMaxY = 0.0;
    m_dXExt = m_dYExt = 0.0;
}

void KGL_CDrawer::KGL_vGetMaxVal(double& maxX, double& maxY, double& extX, double& extY) {
    maxX = m_dMaxX;
    maxY = m_dMaxY;
    extX = m_dXExt;
    extY = m_dYExt;
}

void KGL_CDrawer::KGL_vResetLineBuff() {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_oLineBuff.ll_vDelListAll();
    m_oMarkBuff.ll_vDelListAll();
    // Each counter must be cleared together with its list, since vAppend decides by the counter
    // alone whether the oldest entry has to go.
    m_nLineCount = 0;
    m_nMarkCount = 0;
}

void KGL_CDrawer::KGL_vResetTextBuff() {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_oTextBuff.ll_vDelListAll();
    m_nTextCount = 0;
}

void KGL_CDrawer::KGL_vPaint(QPainter* painter) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    if (painter == nullptr) return;
    const QRect area(m_nLeft, m_nTop, static_cast<int>(m_opView->m_dScrWidth),
                     static_cast<int>(m_opView->m_dScrHeight));
    // Source and target rectangle are the same, so the picture is copied without scaling and the
    // margins are left to the window.
    painter->drawImage(area, m_oImage, area);
}

void KGL_CDrawer::KGL_vGetCursor(int& x, int& y) const {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    x = m_nCursorX;
    y = m_nCursorY;
}

void KGL_CDrawer::KGL_vSetMemoryProbe(MemoryProbe probe) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    m_fnMemory = std::move(probe);
}

// Without a probe, or when the probe has no reading, memory counts as sufficient and nothing is
// dropped.
bool KGL_CDrawer::bLowMemory() const {
    if (!m_fnMemory) return false;
    const std::optional<std::int64_t> free = m_fnMemory();
    return free && *free < kLowMemoryBytes;
}

// The entry is handed over to the list. Once count has reached the limit each new entry pushes out
// the oldest: with m_nSaveLine at 3 the fourth append removes the first entry and count stays 3.
void KGL_CDrawer::vAppend(ll_CMother& buff, int& count, ll_CSun* entry, bool memoryTest) {
    buff.ll_vLastAddList(entry);
    if (count < m_nSaveLine)
        ++count;
    else
        buff.ll_vDelList(buff.ll_opFirst);
    // The count is not lowered: in low memory the buffer keeps shrinking by one with every new entry.
    if (memoryTest && bLowMemory()) buff.ll_vDelList(buff.ll_opFirst);
}

bool KGL_CDrawer::bPixel(double x, double y, double z, int save, double& px, double& py) {
    // Tested before the conversion, so that with save set a non-finite coordinate never reaches
    // the recorded extent.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return false;
    double sx = 0, sy = 0, sz = 0;
    m_opView->KGL_bCvtRealToScr(x, y, z, sx, sy, sz, save);
    if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
    px = std::trunc(sx);
    // This turns the upward y into a row counted from the top. Both terms are truncated
    // separately: height 500 and sy 123.7 give 500 - 123 = 377. The results stay doubles because
    // far-off points may not fit an int before they are clipped.
    py = std::trunc(m_opView->m_dScrHeight) - std::trunc(sy);
    return true;
}

// The clipping functions are not told which drawer is calling, so the drawing methods set the
// rectangle again right before each test.
void KGL_CDrawer::vSetDrawClip() {
    CL_vCreateClip(m_nLeft, m_nTop, static_cast<int>(m_opView->m_dScrWidth),
                   static_cast<int>(m_opView->m_dScrHeight));
}

void KGL_CDrawer::KGL_vErase(int show) {
    std::lock_guard<std::recursive_mutex> g(m_oLock);
    QPainter p(&m_oImage);
    p.fillRect(QRect(m_nLeft, m_nTop, static_cast<int>(m_opView->m_dScrWidth),
                     static_cast<int>(m_opView->m_dScrHeight)),
               QColor(tRgb(m_tBkColor)));
    p.end();
    // The extent describes what is in the picture, so it is emptied with it; lines drawn
    // afterwards with save set fill it again.
    m_opView->KGL_vInitZoomAll();
    if (show) vShowOnWindow();
}

void KGL_CDrawer::vShowOnWindow() {
    // update() only schedules a repaint, so many calls in a row cost little. A drawer without a
    // window just keeps its picture.
    if (m_pWnd != nullptr) m_pWnd->update();
}

void KGL_CDrawer::vRasterLine(int x1, int y1, int x2, int y2, const Pen& pen) {
    if (pen.style == KGL_PS_NULL) return;
    if (pen.width > 1) {
        // A wide pen is solid whatever its style, with round ends.
        QPainter p(&m_oImage);
        p.setPen(QPen(QColor(tRgb(pen.color)), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(x1, y1, x2, y2);
        return;
    }
    const QRgb rgb = tRgb(pen.color);
    const DashPattern* pat = pPattern(pen.style);
    // The pattern starts afresh with each call, so the dashes do not run on from one segment to
    // the next.
    int run = 0, left = pat ? pat->runs[0] : 0;
    const int w = m_oImage.width(), h = m_oImage.height();
    vWalkLine(x1, y1, x2, y2, [&](int x, int y) {
        const bool on = pat == nullptr || run % 2 == 0;
        // A pixel outside the picture is skipped but still uses up its place in the pattern.
        if (on && x >= 0 && y >= 0 && x < w && y < h) m_oImage.setPixel(x, y, rgb);
        if (pat && --left == 0) {
            run = (run + 1) % pat->count;
            left = pat->runs[run];
        }
    });
}

// XORing the same line a second time brings the old pixels back, so an overlay can be removed
// without redrawing what lies under it. Apart from KGL_PS_NULL the pen's style plays no part.
void KGL_CDrawer::vXorLine(int x1, int y1, int x2, int y2, const Pen& pen) {
    if (pen.style == KGL_PS_NULL) return;
    const int wide = std::max(pen.width, 1);
    // Each pixel is XORed once, however many strokes of a wide pen cover it.
    std::vector<QPoint> pts;
    vWalkLine(x1, y1, x2, y2, [&](int x, int y) {
        // The brush is a square of wide x wide pixels around each point of the line: width 3
        // covers offsets -1 to 1, width 2 covers -1 to 0.
        for (int i = -(wide / 2); i <= (wide - 1) / 2; ++i)
            for (int j = -(wide / 2); j <= (wide - 1) / 2; ++j)
                pts.emplace_back(x + i, y + j);
    });
    // unique removes neighbouring duplicates only, hence the sort. A pixel left in twice would be
    // XORed back to its old colour and show as a hole.
    std::sort(pts.begin(), pts.end(), [](const QPoint& a, const QPoint& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    // The mask carries no alpha; the write below sets alpha to 0xFF, as Format_RGB32 expects.
    const QRgb mask = tRgb(pen.color) & 0xFFFFFF;
    const int w = m_oImage.width(), h = m_oImage.height();
    for (const QPoint& q : pts)
        if (q.x() >= 0 && q.y() >= 0 && q.x() < w && q.y() < h)
            m_oImage.setPixel(q, (m_oImage.pixel(q) ^ mask) | 0xFF000000u);
}

void KGL_CDrawer::vTextAt(int x, int y, const QString& text, const QFont& font, COLORREF color) {
    QPainter p(&m_oImage);
    p.setFont(font);
    p.setPen(QColor(tRgb(color)));
    p.setBackgroundMode(Qt::TransparentMode);
    // drawText places the baseline, so the ascent is added to make (x, y) the top left corner of
    // the text.
    p.drawText(QPoint(x, y + QFontMetrics(font).ascent()), text);
}
