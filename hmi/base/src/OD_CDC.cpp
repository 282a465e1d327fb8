// The drawing wrapper: each primitive is drawn on the painter and shown to the recorder.
#include "ScreenPlugin.h"

#include "GUI_Bitmap.h"

#include <QPainter>

namespace {

// Edge colours of the 3-D borders (the system's button face shades).
constexpr COLORREF kEdgeLight = 0xFFFFFF;
constexpr COLORREF kEdgeShadow = 0x808080;
constexpr COLORREF kEdgeDark = 0x404040;
constexpr COLORREF kEdgeFace = 0xC0C0C0;

// Changes the painter's pen and leaves it so; vEdge saves and restores the painter around these
// calls.
void vLine(QPainter* p, COLORREF c, int x1, int y1, int x2, int y2) {
    p->setPen(OD_CDC::oColor(c));
    p->drawLine(x1, y1, x2, y2);
}

// Two one-pixel rings: outer (top-left, bottom-right) then inner, as the 3-D edges are made of.
void vRings(QPainter* p, const QRect& r, COLORREF oTL, COLORREF oBR, COLORREF iTL, COLORREF iBR) {
    // QRect's right() and bottom() name the last pixel inside, so both rings stay within r. At
    // (0,0) with size 10x6 the outer ring runs to x 9 and y 5, the inner one from 1 to 8 and from
    // 1 to 4. The bottom and right lines come last in their ring and so own the shared top-right
    // and bottom-left corners.
    const int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    vLine(p, oTL, l, t, rr, t);
    vLine(p, oTL, l, t, l, b);
    vLine(p, oBR, l, b, rr, b);
    vLine(p, oBR, rr, t, rr, b);
    vLine(p, iTL, l + 1, t + 1, rr - 1, t + 1);
    vLine(p, iTL, l + 1, t + 1, l + 1, b - 1);
    vLine(p, iBR, l + 1, b - 1, rr - 1, b - 1);
    vLine(p, iBR, rr - 1, t + 1, rr - 1, b - 1);
}

} // namespace

// The opaque flag is taken from the wrapper at this moment, so it has to be set before the
// primitive is drawn.
void OD_CDC::vRecord(int kind, const QRect& r, const QString& text, COLORREF fg, COLORREF bg, int flags) {
    if (m_opRecorder == nullptr) return;
    m_opRecorder->vRecord(OD_TDrawCall{kind, r, text, fg, bg, flags, m_bOpaque});
}

void OD_CDC::vFill(const QRect& r, COLORREF c) {
    // No colour means no trace at all: nothing is painted, touched or recorded.
    if (c == kColorNone) return;
    if (m_opPainter != nullptr) m_opPainter->fillRect(r, oColor(c));
    vTouch(r);
    vRecord(OD_TDrawCall::kFill, r, QString(), c, c, 0);
}

void OD_CDC::vFrame(const QRect& r, COLORREF c) {
    if (c == kColorNone) return;
    if (m_opPainter != nullptr) {
        m_opPainter->save();
        m_opPainter->setBrush(Qt::NoBrush);
        m_opPainter->setPen(oColor(c));
        // A one-pixel outline from drawRect reaches one pixel beyond the rectangle's width and
        // height; shrinking by one keeps the frame inside r, on the area that vTouch reports.
        m_opPainter->drawRect(r.adjusted(0, 0, -1, -1));
        m_opPainter->restore();
    }
    vTouch(r);
    vRecord(OD_TDrawCall::kFrame, r, QString(), c, c, 0);
}

void OD_CDC::vEdge(const QRect& r, EEdge edge) {
    // Two rings need at least three pixels each way. A smaller rectangle gets no lines but is
    // still touched and recorded.
    if (m_opPainter != nullptr && r.width() > 2 && r.height() > 2) {
        m_opPainter->save();
        switch (edge) {
        case kEdgeRaised:
            vRings(m_opPainter, r, kEdgeFace, kEdgeDark, kEdgeLight, kEdgeShadow);
            break;
        case kEdgeSunken:
            vRings(m_opPainter, r, kEdgeShadow, kEdgeLight, kEdgeDark, kEdgeFace);
            break;
        case kEdgeEtched:
            vRings(m_opPainter, r, kEdgeShadow, kEdgeLight, kEdgeLight, kEdgeShadow);
            break;
        case kEdgeBump:
            vRings(m_opPainter, r, kEdgeFace, kEdgeShadow, kEdgeLight, kEdgeDark);
            break;
        }
        m_opPainter->restore();
    }
    vTouch(r);
    vRecord(OD_TDrawCall::kEdge, r, QString(), 0, 0, edge);
}

// Draws a single line of text. The recorder gets the rectangle asked for, while vTouch also gets
// the background and the glyphs, which may reach beyond it.
void OD_CDC::vText(const QRect& r, const QString& text, UINT flags) {
    if (m_ulText == kColorNone) return;
    if (m_opPainter != nullptr) {
        m_opPainter->save();
        if (m_bOpaque && m_ulBack != kColorNone) {
            // The opaque background lies behind the glyphs only, as a device context draws it.
            const QFontMetrics fm(m_opPainter->font());
            // The background must follow the horizontal alignment of the glyphs. In a rectangle
            // with left 10 and width 100, a text 30 wide starts at 45 when centred and at 80 when
            // right-aligned, ending on pixel 109.
            const int w = fm.horizontalAdvance(text);
            int x = r.left();
            if (flags & kDtCenter)
                x = r.left() + (r.width() - w) / 2;
            else if (flags & kDtRight)
                x = r.right() + 1 - w;
            const QRect back(x, r.top(), w, fm.height());
            m_opPainter->fillRect(back, oColor(m_ulBack));
            vTouch(back);
        }
        m_opPainter->setPen(oColor(m_ulText));
        int align = Qt::AlignTop;
        if (flags & kDtCenter)
            align |= Qt::AlignHCenter;
        else if (flags & kDtRight)
            align |= Qt::AlignRight;
        else
            align |= Qt::AlignLeft;
        // Top and vertical centre exclude each other, so the top flag is taken out first.
        if (flags & kDtVCenter) align = (align & ~Qt::AlignTop) | Qt::AlignVCenter;
        QRect drawn;
        m_opPainter->drawText(r, align | Qt::TextSingleLine | Qt::TextDontClip, text, &drawn);
        m_opPainter->restore();
        // The glyphs are not clipped to the rectangle: what they cover counts too.
        vTouch(drawn);
    }
    // Runs without a painter too, so a recording pass still learns the area.
    vTouch(r);
    vRecord(OD_TDrawCall::kText, r, text, m_ulText, m_ulBack, static_cast<int>(flags));
}

// The area comes from the image's own size; the bitmap is not scaled to a rectangle.
void OD_CDC::vBitmap(int x, int y, GUI_TBitmap* bmp) {
    if (bmp == nullptr) return;
    GUI_vDrawBitmap(m_opPainter, bmp, x, y);
    vTouch(QRect(QPoint(x, y), bmp->oImage.size()));
    vRecord(OD_TDrawCall::kBitmap, QRect(QPoint(x, y), bmp->oImage.size()), QString(), 0, 0, 0);
}
