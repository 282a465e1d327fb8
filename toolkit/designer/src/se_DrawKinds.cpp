// How the text, soft-key text, box, bitmap, key-in and OP/alarm objects draw and size themselves on the
// designer's canvas, and the pieces they share: the seven border styles, the fill by attribute, the common
// text drawing and the reading of a bitmap file.
#include "se_DrawKinds.h"

#include "GUI_Bitmap.h"
#include "se_IView.h"
#include "se_Message.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>

#include <set>
#include <string>

namespace {

constexpr int kTextMargin = 5; // the frame (and the border) lie this far round a text kind's data area
constexpr int kStyleBump = 1, kStyleEtched = 2, kStyleRaised = 3, kStyleSunken = 4, kStyleBlack = 5,
              kStyleWhite = 6;
constexpr int kAttrBack = 0, kAttrFore = 1; // any other attribute leaves the border area unfilled

// The edge colours of the three-dimensional borders.
const QColor kEdgeLight(0xC0, 0xC0, 0xC0), kEdgeHilight(Qt::white), kEdgeShadow(0x80, 0x80, 0x80),
    kEdgeDark(Qt::black);

constexpr const char* kBitmapFailure = "Can not read Bitmap file";
constexpr const char* kBitmapCaption = "Conform";

// The paths already reported as unreadable: one report each, not one per paint. A path that reads again
// is forgotten, so that it is reported when it fails later.
std::set<std::string>& reportedBitmaps() {
    static std::set<std::string> paths;
    return paths;
}

void vReportBitmap(const std::string& path) {
    if (!reportedBitmaps().insert(path).second) return;
    const std::string text = std::string(kBitmapFailure) + "\n" + path;
    // A modal box raised while painting would paint again beneath itself: the report waits for the event
    // loop. Without an application there is no painting to re-enter.
    if (QCoreApplication::instance() != nullptr)
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [text] { se_nMessageBox(text.c_str(), kBitmapCaption, SE_MB_OK); });
    else
        se_nMessageBox(text.c_str(), kBitmapCaption, SE_MB_OK);
}

QRect oRect(const se_TRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

se_TRect rcGrown(const se_TRect& r, int by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

void vEdge(QPainter* dc, const se_TRect& r, const QColor& topLeft, const QColor& bottomRight) {
    const int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
    if (rr < l || b < t) return;
    dc->setPen(QPen(topLeft, 1));
    dc->drawLine(l, t, rr, t);
    dc->drawLine(l, t, l, b);
    dc->setPen(QPen(bottomRight, 1));
    dc->drawLine(l, b, rr, b);
    dc->drawLine(rr, t, rr, b);
}

} // namespace

int se_nTextCells(const std::string& text) {
    int cells = 0;
    for (unsigned char c : text) {
        if (c < 0x80)
            cells += 1;
        else if (c >= 0xC0)
            cells += 2; // a wide character fills two cells of the fixed-pitch font
    }
    return cells;
}

QColor se_oPaletteColor(int index) {
    const COLORREF c = se_crGetColor(index);
    if (c == OD_CDC::kColorNone) return QColor(Qt::transparent);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void se_vFillByAttribute(QPainter* dc, const se_TRect& r, int attribute, int fore, int back) {
    const int index = attribute == kAttrBack ? back : attribute == kAttrFore ? fore : -1;
    if (index < 0 || se_crGetColor(index) == OD_CDC::kColorNone) return;
    dc->fillRect(oRect(r), se_oPaletteColor(index));
}

void se_vDrawBorder(QPainter* dc, const se_TRect& r, int style) {
    dc->save();
    dc->setBrush(Qt::NoBrush);
    const se_TRect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    switch (style) {
    case kStyleBump: // raised outside, sunken inside
        vEdge(dc, r, kEdgeLight, kEdgeDark);
        vEdge(dc, inner, kEdgeShadow, kEdgeHilight);
        break;
    case kStyleEtched: // sunken outside, raised inside
        vEdge(dc, r, kEdgeShadow, kEdgeHilight);
        vEdge(dc, inner, kEdgeHilight, kEdgeShadow);
        break;
    case kStyleRaised:
        vEdge(dc, r, kEdgeLight, kEdgeDark);
        vEdge(dc, inner, kEdgeHilight, kEdgeShadow);
        break;
    case kStyleSunken:
        vEdge(dc, r, kEdgeShadow, kEdgeHilight);
        vEdge(dc, inner, kEdgeDark, kEdgeLight);
        break;
    case kStyleBlack:
    case kStyleWhite:
        if (r.right > r.left && r.bottom > r.top) {
            dc->setPen(QPen(style == kStyleBlack ? Qt::black : Qt::white, 1));
            dc->drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));
        }
        break;
    default: // 0 and anything unknown: no border
        break;
    }
    dc->restore();
}

void se_vDrawTextBox(const se_CDrawObj& obj, QPainter* dc, const se_TRect& data, const QString& text,
                     int flags, int fore, int back) {
    dc->save();
    dc->setFont(obj.m_font);
    const se_TRect border = rcGrown(data, kTextMargin);
    se_vFillByAttribute(dc, border, obj.m_nAttribute, fore, back);
    se_vDrawBorder(dc, border, obj.m_nMode / 10);
    obj.se_vSetDCColors(dc, fore, back, obj.m_nAttribute);
    if (!text.isEmpty() && data.right > data.left) dc->drawText(oRect(data), flags, text);
    dc->restore();
}

HBITMAP se_hReadBitmap(const std::string& path) {
    HBITMAP bmp = nullptr;
    if (path.empty()) return nullptr; // no file chosen yet: nothing to draw and nothing to name
    // The loader checks the headers against the file itself before anything is allocated or copied.
    if (GUI_bCreateBitmap(path.c_str(), &bmp) == 0 || bmp == nullptr) {
        vReportBitmap(path);
        return nullptr;
    }
    reportedBitmaps().erase(path);
    return bmp;
}

// ---- static text -------------------------------------------------------------------------------------

namespace {

se_TRect rcData(const se_CDrawObj& o) {
    return {o.m_nX, o.m_nY, o.m_nX + o.m_nWidth, o.m_nY + o.m_nHeight};
}

QString sText(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

void vTextCell(se_CDrawObj& o) {
    se_vGetFontCell(se_nFontNumber(o.m_nMode), &o.m_nFontWidth, &o.m_nFontHeight);
}

constexpr int kTopLeft = Qt::AlignLeft | Qt::AlignTop;

} // namespace

void se_CDrawStext::se_vDraw(QPainter* dc) {
    if (dc == nullptr) return;
    m_nWidth = (m_nFontWidth + 1) * se_nTextCells(m_strText);
    m_nHeight = m_nFontHeight;
    se_vDrawTextBox(*this, dc, rcData(*this), sText(m_strText), kTopLeft, m_nForeColor, m_nBackColor);
}

void se_CDrawStext::se_vRecalcRect(int, int, int, int) {
    vTextCell(*this);
    m_nWidth = (m_nFontWidth + 1) * se_nTextCells(m_strText);
    m_nHeight = m_nFontHeight;
    m_rcFrame = rcGrown(rcData(*this), kTextMargin);
}

// ---- soft-key text -----------------------------------------------------------------------------------

void se_CDrawFtext::se_vDraw(QPainter* dc) {
    if (dc == nullptr) return;
    dc->save();
    dc->setFont(m_font);
    se_TRect r = rcData(*this);
    const int offset = (m_nHeight - 2 * m_nFontHeight + 1) / 2;
    if (m_bOn == 1) {
        // A key shown pressed takes the screen's selected colours.
        int fore = -1, back = -1;
        if (m_pDocument != nullptr) m_pDocument->vSelectedKeyColors(&fore, &back);
        if (se_crGetColor(back) != OD_CDC::kColorNone) dc->fillRect(oRect(r), se_oPaletteColor(back));
        se_vSetDCColors(dc, fore, back, 0);
    } else {
        if (se_crGetColor(m_nBackColor) != OD_CDC::kColorNone)
            dc->fillRect(oRect(r), se_oPaletteColor(m_nBackColor));
    }
    const int style = m_nMode / 10;
    if (style == kStyleBump || style == kStyleEtched || style == kStyleSunken)
        se_vDrawBorder(dc, r, style);
    else if (style == kStyleRaised)
        se_vDrawBorder(dc, r, m_bOn == 1 ? kStyleSunken : kStyleRaised);
    if (m_bOn != 1) se_vSetDCColors(dc, m_nForeColor, m_nBackColor, m_nAttribute);
    r.top += offset;
    const QString text = sText(m_strText);
    const qsizetype tilde = text.indexOf(QLatin1Char('~'));
    if (r.right > r.left && r.bottom > r.top) {
        if (tilde < 0) {
            dc->drawText(oRect(r), Qt::AlignCenter | Qt::TextSingleLine, text);
        } else {
            dc->drawText(oRect(r), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text.left(tilde));
            r.top += m_nFontHeight + 1;
            if (r.bottom > r.top)
                dc->drawText(oRect(r), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                             text.mid(tilde + 1));
        }
    }
    dc->restore();
}

void se_CDrawFtext::se_vRecalcRect(int, int, int, int) {
    vTextCell(*this);
    m_rcFrame = rcData(*this); // sized by hand: the stored width and height
}

// ---- box ---------------------------------------------------------------------------------------------

void se_CDrawBox::se_vDraw(QPainter* dc) {
    if (dc == nullptr) return;
    const se_TRect r = rcData(*this);
    m_crBack = se_crGetColor(m_nBackColor);
    dc->save();
    if (m_nAttribute == kAttrFore && m_crBack != OD_CDC::kColorNone)
        dc->fillRect(oRect(r), se_oPaletteColor(m_nBackColor));
    se_vDrawBorder(dc, r, m_nMode);
    dc->restore();
}

void se_CDrawBox::se_vRecalcRect(int, int, int, int) {
    m_rcFrame = rcData(*this);
}

// ---- bitmap ------------------------------------------------------------------------------------------

void se_CDrawBmp::se_vDraw(QPainter* dc) {
    if (dc == nullptr) return;
    HBITMAP bmp = se_hReadBitmap(m_strText);
    if (bmp == nullptr) return; // reported once; the stored size stays
    m_nWidth = bmp->oImage.width();
    m_nHeight = bmp->oImage.height();
    GUI_vDrawBitmap(dc, bmp, m_nX, m_nY);
    GUI_vDestroyBitmap(bmp);
}

void se_CDrawBmp::se_vRecalcRect(int, int, int, int) {
    HBITMAP bmp = se_hReadBitmap(m_strText);
    if (bmp == nullptr) return;
    m_nWidth = bmp->oImage.width();
    m_nHeight = bmp->oImage.height();
    GUI_vDestroyBitmap(bmp);
    m_rcFrame = rcData(*this);
}

// ---- key-in title and key part ------------------------------------------------------------------------

void se_CDrawKBox::se_vDraw(QPainter* dc) {
    if (dc == nullptr) return;
    const bool title = m_nKind == SE_KIND_KBOX_TITLE;
    if (title) {
        if (m_nWidth == 0) m_nWidth = (m_nFontWidth + 1) * se_nTextCells(m_strText);
    } else {
        m_nWidth = (m_nKeyInNumber + 1) * (m_nFontWidth + 1);
    }
    se_vDrawTextBox(*this, dc, rcData(*this), title ? sText(m_strText) : QString(), kTopLeft, m_nForeColor,
                    m_nBackColor);
}

void se_CDrawKBox::se_vRecalcRect(int, int, int, int) {
    vTextCell(*this);
    if (m_nKind == SE_KIND_KBOX_TITLE) {
        if (m_nKBoxWidth == 0) m_nWidth = (m_nFontWidth + 1) * se_nTextCells(m_strText);
    } else {
        m_nWidth = (m_nFontWidth + 1) * (m_nKeyInNumber + 1);
    }
    m_nHeight = m_nFontHeight;
    m_rcFrame = rcGrown(rcData(*this), kTextMargin);
}

// ---- OP and alarm boxes ---------------------------------------------------------------------------------

const char* se_szAlmOpText(int kind) {
    return kind == SE_KIND_OP ? "OP Box 영역입니다." : "Alarm Box 영역입니다.";
}

void se_CDrawAlmOp::se_vDraw(QPainter* dc) {
    if (dc == nullptr) return;
    m_nWidth = m_nBoxFormat;
    m_nHeight = m_nFontHeight;
    se_vDrawTextBox(*this, dc, rcData(*this), QString::fromUtf8(se_szAlmOpText(m_nKind)),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_nForeColor, m_nBackColor);
}

void se_CDrawAlmOp::se_vRecalcRect(int, int, int, int) {
    vTextCell(*this);
    m_nWidth = m_nBoxFormat;
    m_nHeight = m_nFontHeight;
    m_rcFrame = rcGrown(rcData(*this), kTextMargin);
}
