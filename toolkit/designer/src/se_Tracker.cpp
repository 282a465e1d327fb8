// The selection tracker every kind shares: a hatched band round the frame and the eight navy handles, solid
// for the one object of a selection that the alignment commands take as reference (drawn last, state 3),
// with white centres for the others of a multiple selection.
#include "se_CDrawObj.h"

#include "se_IView.h"

#include <QPainter>

namespace {

constexpr int kBand = 4;       // the hatched band's width round the frame
constexpr int kHandleSide = 5; // a handle's square
constexpr int kCentreSide = 3; // the white centre of a hollow handle
constexpr int kStateSelected = 1, kStateSelectedToo = 2, kStateReference = 3;
const QColor kNavy(0, 0, 128); // RGB(0, 0, 128)

// The corner of handle n's square: the square lies outward from its point.
QPoint oHandleCorner(int n, const se_TPoint& p) {
    static constexpr int kOffset[9][2] = {{0, 0}, {-4, -4}, {-2, -4}, {0, -4}, {0, -2},
                                          {0, 0}, {-2, 0},  {-4, 0},  {-4, -2}};
    const int k = n >= 1 && n <= 8 ? n : 1;
    return {p.x + kOffset[k][0], p.y + kOffset[k][1]};
}

} // namespace

void se_CDrawObj::se_vDrawTracker(QPainter* dc, int state) {
    if (dc == nullptr || (state != kStateSelected && state != kStateSelectedToo && state != kStateReference))
        return;
    dc->save();
    QPen dotted(Qt::white);
    dotted.setStyle(Qt::DotLine);
    dotted.setWidth(1);
    dc->setPen(dotted);
    const int l = m_rcFrame.left, t = m_rcFrame.top, r = m_rcFrame.right, b = m_rcFrame.bottom;
    const int w = r - l, h = b - t;
    // The band: white, with black dots two pixels apart in three rows (or columns) on each side.
    dc->fillRect(QRect(l, t - kBand, w, kBand), Qt::white);
    dc->fillRect(QRect(l, b, w, kBand), Qt::white);
    dc->fillRect(QRect(l - kBand, t, kBand, h), Qt::white);
    dc->fillRect(QRect(r, t, kBand, h), Qt::white);
    dc->setPen(QPen(Qt::black, 1));
    for (int i = 0, c = l; i < w / 2; ++i, c += 2) {
        dc->drawPoint(c, t);
        dc->drawPoint(c + 1, t - 2);
        dc->drawPoint(c, t - 4);
        dc->drawPoint(c, b);
        dc->drawPoint(c + 1, b + 2);
        dc->drawPoint(c, b + 4);
    }
    for (int i = 0, y = t; i < h / 2; ++i, y += 2)
        for (int x : {l, l - 2, l - 4, r, r + 2, r + 4})
            dc->drawPoint(x, y);
    const bool hollow = (state == kStateSelected || state == kStateSelectedToo) && m_pDocument != nullptr &&
                        m_pDocument->nActiveSelectionCount() >= 2;
    for (int n = 1; n <= se_nGetHandleCount(); ++n) {
        const QPoint corner = oHandleCorner(n, se_cGetHandle(n));
        dc->fillRect(QRect(corner, QSize(kHandleSide, kHandleSide)), kNavy);
        if (hollow) dc->fillRect(QRect(corner + QPoint(1, 1), QSize(kCentreSide, kCentreSide)), Qt::white);
    }
    dc->restore();
}
