/*
 * Paints a frameless dialog's caption and turns mouse events on it into closing, minimising or
 * moving the window. The first show runs OnInitDialog, which loads the pictures; vLayOutCaption
 * then derives the button and icon rectangles from the picture sizes and the window width.
 * Painting and hit testing share those rectangles, so they must be laid out again whenever the
 * width, the pictures or the minimise switch change. A press only records the button, moves may
 * cancel it, and the release acts on what is still recorded.
 */
#include "CCaptionDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "CImageButton.h"

namespace {

// Red is in the lowest byte, the reverse of QRgb. 0xBDAA31 gives red 0x31 = 49, green 0xAA = 170
// and blue 0xBD = 189.
QColor qColour(CCaptionDlg::COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The caption buttons' own pictures, where the program registered none: a light face with a raised edge
// and a dark glyph, the size of a classic caption button.
constexpr int kButtonWidth = 16, kButtonHeight = 14, kIconSide = 16;
const QColor kButtonFace(214, 227, 239), kButtonDark(31, 111, 124), kGlyph(32, 48, 64);

// The dark edges are drawn after the white ones, so the two corners they share, top right and
// bottom left, come out dark.
QImage buttonFace() {
    QImage img(kButtonWidth, kButtonHeight, QImage::Format_RGB32);
    img.fill(kButtonFace);
    QPainter p(&img);
    p.setPen(Qt::white);
    p.drawLine(0, 0, kButtonWidth - 1, 0);
    p.drawLine(0, 0, 0, kButtonHeight - 1);
    p.setPen(kButtonDark);
    p.drawLine(0, kButtonHeight - 1, kButtonWidth - 1, kButtonHeight - 1);
    p.drawLine(kButtonWidth - 1, 0, kButtonWidth - 1, kButtonHeight - 1);
    return img;
}

QImage ownClose() {
    QImage img = buttonFace();
    QPainter p(&img);
    p.setPen(QPen(kGlyph, 2));
    p.drawLine(4, 3, 11, 10);
    p.drawLine(11, 3, 4, 10);
    return img;
}

QImage ownMinimise() {
    QImage img = buttonFace();
    QPainter p(&img);
    p.fillRect(QRect(4, 9, 6, 2), kGlyph);
    return img;
}

QImage ownIcon() {
    // A small window with a title strip: the toolkit's caption picture.
    QImage img(kIconSide, kIconSide, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared first; the parts left transparent let
    // the caption colour show through.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRect(1, 2, 14, 12), Qt::white);
    p.fillRect(QRect(1, 2, 14, 3), kButtonDark);
    p.setPen(kGlyph);
    p.drawRect(QRect(1, 2, 13, 11));
    p.fillRect(QRect(3, 7, 5, 1), kGlyph);
    p.fillRect(QRect(3, 9, 8, 1), kGlyph);
    p.fillRect(QRect(3, 11, 6, 1), kGlyph);
    return img;
}

// The fallback is passed as a function so that it is drawn only when the resource table gives a
// null picture.
QImage resourceOr(unsigned id, QImage (*own)()) {
    const QImage img = IB_oFindBitmap(id);
    return img.isNull() ? own() : img;
}

QFont captionFont() {
    // The caption's face at 9 points; a sans-serif face stands in where it is not installed.
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(9);
    return f;
}

} // namespace

// The top margin is 2 + 19 + 1 = 22, the same offset as ptClientOrigin, so a layout places its
// controls below the caption. No pictures are loaded here; until OnInitDialog runs the button
// rectangles stay null.
CCaptionDlg::CCaptionDlg(int templateId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_nTemplateId(templateId) {
    setContentsMargins(kEdge, kEdge + kCaptionHeight + 1, kEdge, kEdge);
}

CCaptionDlg::~CCaptionDlg() = default;

// Called from showEvent and not from the constructor, where a derived class's override would not
// be reached. It switches the minimise button off, so a derived dialog that wants the button turns
// it on after calling this.
bool CCaptionDlg::OnInitDialog() {
    m_bmpIcon = resourceOr(kIconBitmapId, ownIcon);
    m_bmpClose = resourceOr(kCloseBitmapId, ownClose);
    m_bmpMinimise = resourceOr(kMinimiseBitmapId, ownMinimise);
    m_bShowMinimise = false;
    vLayOutCaption();
    return true;
}

void CCaptionDlg::vShowMinimiseButton(bool show) {
    m_bShowMinimise = show;
    vLayOutCaption();
    update();
}

void CCaptionDlg::vSetClientSize(int width, int height) {
    const QPoint o = ptClientOrigin();
    // A client area of 200 x 100 makes a window of 204 x 124: 2 + 2 at the sides, 22 + 2 above and
    // below.
    resize(width + o.x() + kEdge, height + o.y() + kEdge);
}

QRect CCaptionDlg::rcClient() const {
    const QPoint o = ptClientOrigin();
    // QRect built from two points includes both of them, hence the - 1. For a window 204 wide the
    // right column is 201, which gives back the width 200.
    return QRect(o, QPoint(width() - kEdge - 1, height() - kEdge - 1));
}

void CCaptionDlg::showEvent(QShowEvent* e) {
    if (!m_bInitialised) {
        // Set before the call, so a show event arriving during the initialisation cannot start it
        // a second time.
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(e);
}

void CCaptionDlg::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    vLayOutCaption();
}

// With the dialog's own 16 x 14 pictures and a window 200 wide, closeTop is (19 - 14 - 3) / 2 + 2
// + 1 = 4 and the close button covers columns 178 to 193. The minimise button then ends at column
// 174, three pixels to its left, with both bottoms aligned even if the pictures differ in height.
void CCaptionDlg::vLayOutCaption() {
    const int w = width();
    const int bw = m_bmpClose.width(), bh = m_bmpClose.height();
    const int closeTop = (kCaptionHeight - bh - 3) / 2 + kEdge + 1;
    m_rcClose = m_bmpClose.isNull() ? QRect() : QRect(w - bw - 6, closeTop, bw, bh);
    if (m_bShowMinimise && !m_bmpMinimise.isNull()) {
        const int right = w - bw - 9, bottom = closeTop + bh;
        m_rcMinimise = QRect(right - m_bmpMinimise.width(), bottom - m_bmpMinimise.height(),
                             m_bmpMinimise.width(), m_bmpMinimise.height());
    } else {
        // A null rectangle contains no point and is skipped in painting, so a hidden button can be
        // neither hit nor drawn.
        m_rcMinimise = QRect();
    }
    const int ih = m_bmpIcon.height();
    // Without an icon the rectangle keeps its left edge with no width, so the title still has a
    // start: 8 + 0 + 6 = 14, against 8 + 16 + 6 = 30 with a 16 pixel icon.
    m_rcIcon = m_bmpIcon.isNull()
                   ? QRect(kEdge + 6, 0, 0, 0)
                   : QRect(kEdge + 6, (kCaptionHeight - ih - 3) / 2 + kEdge + 1, m_bmpIcon.width(), ih);
}

void CCaptionDlg::vPaintCaption(QPainter& dc) {
    vLayOutCaption();
    const int w = width(), h = height();
    // The frame: a raised edge round the window.
    dc.setPen(QColor(192, 192, 192));
    dc.drawLine(0, 0, w - 1, 0);
    dc.drawLine(0, 0, 0, h - 1);
    dc.setPen(QColor(64, 64, 64));
    dc.drawLine(0, h - 1, w - 1, h - 1);
    dc.drawLine(w - 1, 0, w - 1, h - 1);
    dc.setPen(Qt::white);
    dc.drawLine(1, 1, w - 2, 1);
    dc.drawLine(1, 1, 1, h - 2);
    dc.setPen(QColor(128, 128, 128));
    dc.drawLine(1, h - 2, w - 2, h - 2);
    dc.drawLine(w - 2, 1, w - 2, h - 2);
    // The row between caption and client area.
    dc.fillRect(QRect(kEdge, kEdge + kCaptionHeight, w - 2 * kEdge, 1), palette().color(QPalette::Window));

    // Caption rows from the edge to the edge; the highlight lines down the left and along the top.
    dc.fillRect(QRect(kEdge, kEdge, w - 2 * kEdge, kCaptionHeight), qColour(kCaptionColour));
    dc.setPen(qColour(kHighlightColour));
    // Both highlight lines lie on the white inner edge at column 1 and row 1, so they must be
    // drawn after it. Below the caption rows the edge stays white.
    dc.drawLine(1, 1, 1, kEdge + kCaptionHeight - 1);
    dc.drawLine(1, 1, w - kEdge - 1, 1);

    // The buttons, the pressed one sunken.
    auto button = [&](const QRect& r, const QImage& bmp, int which) {
        if (r.isNull()) return;
        if (m_bPressed && m_nPressedButton == which) {
            dc.fillRect(r, qColour(kCaptionColour));
            // The shifted picture reaches 2 pixels past r to the right and below, while hit
            // testing keeps using the unshifted r.
            dc.drawImage(r.topLeft() + QPoint(kPressShift, kPressShift), bmp);
        } else {
            dc.drawImage(r.topLeft(), bmp);
        }
    };
    button(m_rcClose, m_bmpClose, kButtonClose);
    button(m_rcMinimise, m_bmpMinimise, kButtonMinimise);
    if (!m_bmpIcon.isNull()) dc.drawImage(m_rcIcon.topLeft(), m_bmpIcon);

    // The title in white, after the icon.
    const QFont f = captionFont();
    dc.setFont(f);
    dc.setPen(qColour(kCaptionTextColour));
    const QFontMetrics fm(f);
    const int x = m_rcIcon.left() + m_rcIcon.width() + 6;
    const int y = (kCaptionHeight - fm.height() - 3) / 2 + kEdge + 1;
    // The title ends at the leftmost button present, or at the frame when there is none. In a very
    // narrow window right can fall below x, so the width is held at 0 or more.
    const int right =
        m_rcMinimise.isNull() ? (m_rcClose.isNull() ? w - kEdge : m_rcClose.left()) : m_rcMinimise.left();
    dc.drawText(QRect(x, y, std::max(0, right - x), fm.height()),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, windowTitle());
}

void CCaptionDlg::paintEvent(QPaintEvent*) {
    QPainter dc(this);
    vPaintCaption(dc);
}

int CCaptionDlg::nButtonAt(const QPoint& p) const {
    if (m_rcClose.contains(p)) return kButtonClose;
    if (m_rcMinimise.contains(p)) return kButtonMinimise;
    return -1;
}

// Once the press is dropped, coming back over the button does not restore it; a new press is
// needed.
void CCaptionDlg::vTrackPress(const QPoint& p) {
    if (!m_bPressed) return;
    const QRect& r = m_nPressedButton == kButtonClose ? m_rcClose : m_rcMinimise;
    if (!r.contains(p)) {
        m_bPressed = false;
        update();
    }
}

void CCaptionDlg::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(e);
        return;
    }
    const int b = nButtonAt(p);
    if (b >= 0) {
        m_bPressed = true;
        m_nPressedButton = b;
        update();
        return;
    }
    if (p.y() >= kEdge && p.y() < kEdge + kCaptionHeight) {
        // The caption moves the window: by the window system where it can, else by following the mouse.
        if (windowHandle() == nullptr || !windowHandle()->startSystemMove()) {
            m_bDragging = true;
            // The offset from the window's corner to the mouse stays fixed during the drag. With
            // the window at (100, 50) and a press at (130, 60) it is (30, 10), so a mouse at (150,
            // 70) puts the window at (120, 60).
            m_ptDragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
        }
        return;
    }
    QDialog::mousePressEvent(e);
}

void CCaptionDlg::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (m_bDragging) move(e->globalPosition().toPoint() - m_ptDragOffset);
    vTrackPress(p);
    QDialog::mouseMoveEvent(e);
}

void CCaptionDlg::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->button() != Qt::LeftButton) {
        QDialog::mouseReleaseEvent(e);
        return;
    }
    m_bDragging = false;
    // The point is tracked first: a release off the pressed button only puts the button back.
    vTrackPress(p);
    if (m_bPressed) {
        // Cleared before the dialog closes or minimises, so that the button is drawn raised when
        // the window is shown again.
        m_bPressed = false;
        update();
        if (m_nPressedButton == kButtonClose)
            reject();
        else
            showMinimized();
        return;
    }
    QDialog::mouseReleaseEvent(e);
}

void CCaptionDlg::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click on a button presses it again; elsewhere it does nothing.
    if (e->button() == Qt::LeftButton && nButtonAt(e->position().toPoint()) >= 0) {
        // Qt sends a double click in place of the second press, so without this call the release
        // that follows would find no press recorded and do nothing.
        mousePressEvent(e);
        return;
    }
    QDialog::mouseDoubleClickEvent(e);
}
