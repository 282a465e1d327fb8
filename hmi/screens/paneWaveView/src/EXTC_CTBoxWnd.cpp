/*
 * Draws one line of text in a box and, when asked, changes it by sliding the old text out while
 * the new one slides in. Drawing goes to an off-screen image, the face, and the paint event only
 * copies that image to the widget. Setting a text either redraws the face at once or starts a
 * timer whose ticks draw the slide step by step. The box must be created before text shows,
 * because creation makes both the face and the font.
 */
#include "EXTC_CTBoxWnd.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

#include <cmath>
#include <cstring>

namespace {

constexpr int kFontHeight = 13, kFontWidth = 7, kFontWeight = 400; // the box's first font
constexpr int kTextLeft = 3; // the plain text starts this far right of the box's left edge

QString sCut(const char* text) {
    // A text keeps at most 199 characters, cut at a character boundary.
    return QString::fromUtf8(text != nullptr ? text : "").left(EXTC_CTBoxWnd::kTextCapacity - 1);
}

} // namespace

EXTC_CTBoxWnd::EXTC_CTBoxWnd() {
    m_oTimer.setTimerType(Qt::PreciseTimer);
    m_oTimer.setInterval(kScrollPeriodMs);
    QObject::connect(&m_oTimer, &QTimer::timeout, this, [this] { OnTimer(kScrollTimer); });
}

EXTC_CTBoxWnd::~EXTC_CTBoxWnd() = default;

bool EXTC_CTBoxWnd::bCreate(QWidget* parent, const QRect& where) {
    if (parent == nullptr) return false;
    setParent(parent);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(where);
    // A side of zero or less becomes 1, since an image without size is null and vOnFace draws
    // nothing on a null face.
    m_oFace = QImage(where.width() > 0 ? where.width() : 1, where.height() > 0 ? where.height() : 1,
                     QImage::Format_RGB32);
    m_oFace.fill(Qt::white);
    EXTC_vSetFont(kFontHeight, kFontWidth, "Arial", kFontWeight, 0);
    show();
    return true;
}

bool EXTC_CTBoxWnd::EXTC_bCreate(QWidget* frame) {
    if (frame == nullptr) return false;
    m_opFrame = frame;
    m_nBoxWidth = frame->contentsRect().width() - 1;
    m_nBoxHeight = frame->contentsRect().height() - 1;
    return bCreate(frame, QRect(0, 0, m_nBoxWidth, m_nBoxHeight));
}

bool EXTC_CTBoxWnd::EXTC_bCreateFrm(int x, int y, int width, int height, QWidget* parent) {
    // The stored sizes are the last pixel's coordinates, not pixel counts: a width of 100 gives
    // 99, and the fill from 0 to 99 covers all 100 pixels.
    m_nBoxWidth = width - 1;
    m_nBoxHeight = height - 1;
    return bCreate(parent, QRect(x, y, width, height));
}

void EXTC_CTBoxWnd::EXTC_vSetText(const char* text, int mode) {
    if (mode != 0 && mode != 1) return;
    m_sOldText = m_sText;
    m_sText = sCut(text);
    // An unchanged text causes no drawing and starts no slide.
    if (m_sOldText == m_sText) return;
    if (mode == 0) {
        vOnFace([this](OD_CDC* dc) { EXTC_vDrawText(dc); });
    } else {
        m_oTimer.start(); // a running change continues from its step with the new texts
    }
}

// The caller's buffer must hold the text's UTF-8 bytes and the closing zero, which the added 1
// copies; characters outside ASCII take more than one byte each.
void EXTC_CTBoxWnd::EXTC_vGetText(char* buffer) const {
    if (buffer == nullptr) return;
    const QByteArray t = m_sText.toUtf8();
    std::memcpy(buffer, t.constData(), static_cast<std::size_t>(t.size()) + 1);
}

// Nothing is redrawn here; the colours show from the next drawing on.
void EXTC_CTBoxWnd::EXTC_vSetColor(COLORREF back, COLORREF text) {
    m_ulBack = back;
    m_ulText = text;
}

// The face keeps its own character widths (the width asked for is an average the face need not have).
void EXTC_CTBoxWnd::EXTC_vSetFont(int height, int, const char* face, int weight, int) {
    auto font = std::make_unique<QFont>(QString::fromUtf8(face != nullptr ? face : ""));
    // A height is the character cell's (ascent and descent together), as a font request of the window
    // system takes a positive height: the face's size is chosen so that its cell is that high.
    const int cell = height > 0 ? height : kFontHeight;
    font->setPixelSize(cell);
    const int natural = QFontMetrics(*font).height();
    // Scales by the ratio of wanted to measured height: for a cell of 13 that measures 15, 13 * 13
    // / 15 gives 11. The division rounds down, and the size stays at least 1.
    if (natural > cell) font->setPixelSize(std::max(1, cell * cell / natural));
    font->setWeight(static_cast<QFont::Weight>(qBound(1, weight > 0 ? weight : kFontWeight, 1000)));
    m_opFont = std::move(font);
}

void EXTC_CTBoxWnd::EXTC_vSetTextAlign(int align) {
    if (align == kLeft || align == kCentre || align == kRight) m_nAlign = align;
}

void EXTC_CTBoxWnd::EXTC_vMoveWindow(int x, int y, int width, int height, bool repaint) {
    m_nBoxWidth = width - 1;
    m_nBoxHeight = height - 1;
    // A box inside a frame moves with it and keeps the frame's top-left corner.
    if (m_opFrame != nullptr) {
        m_opFrame->setGeometry(x, y, width, height);
        setGeometry(0, 0, width, height);
    } else {
        setGeometry(x, y, width, height);
    }
    // The new face starts white and the old picture is lost, so without repaint the box stays
    // blank until the text is next drawn.
    m_oFace = QImage(qMax(1, width), qMax(1, height), QImage::Format_RGB32);
    m_oFace.fill(Qt::white);
    if (repaint) vOnFace([this](OD_CDC* dc) { EXTC_vDrawText(dc); });
}

void EXTC_CTBoxWnd::OnTimer(UINT id) {
    if (id == kScrollTimer) EXTC_vScrollText();
}

// The inner block ends the painter before the widget is asked to repaint from the face.
template <typename F> void EXTC_CTBoxWnd::vOnFace(F draw) {
    if (m_oFace.isNull()) return;
    {
        QPainter p(&m_oFace);
        OD_CDC dc(&p, m_opRecorder);
        draw(&dc);
    }
    update();
}

void EXTC_CTBoxWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_oFace);
}

void EXTC_CTBoxWnd::EXTC_vDrawBox(OD_CDC* dc) {
    dc->vFill(QRect(QPoint(0, 0), QPoint(m_nBoxWidth, m_nBoxHeight)), m_ulBack);
}

void EXTC_CTBoxWnd::vDrawLine(OD_CDC* dc, const QRect& r, const QString& text) {
    if (!m_opFont || dc->painter() == nullptr) return;
    QPainter& p = *dc->painter();
    const QFont old = p.font();
    p.setFont(*m_opFont);
    dc->vSetTextColor(m_ulText);
    dc->vSetBkColor(m_ulBack);
    dc->vSetOpaque(true);
    const UINT align = m_nAlign == kCentre  ? UINT(OD_CDC::kDtCenter)
                       : m_nAlign == kRight ? UINT(OD_CDC::kDtRight)
                                            : UINT(OD_CDC::kDtLeft);
    dc->vText(r, text, align | OD_CDC::kDtVCenter | OD_CDC::kDtSingleLine);
    p.setFont(old);
}

void EXTC_CTBoxWnd::EXTC_vDrawText(OD_CDC* dc) {
    EXTC_vDrawBox(dc);
    vDrawLine(dc, QRect(QPoint(kTextLeft, 0), QPoint(m_nBoxWidth, m_nBoxHeight)), m_sText);
}

void EXTC_CTBoxWnd::EXTC_vDrawScrollText(OD_CDC* dc) {
    const int h = m_nBoxHeight;
    // With a height of 42, step 1 gives 10: the old text is centred between 10 and 42, the new one
    // between 32 and 42. As the step grows, the old text sinks and the new one rises.
    const int part = static_cast<int>(std::trunc(m_nStep * h * 0.25));
    const int oldTop = m_nStep == kLastStep ? h : part;
    const int newTop = m_nStep == kLastStep ? 0 : h - part;
    EXTC_vDrawBox(dc);
    vDrawLine(dc, QRect(QPoint(0, oldTop), QPoint(m_nBoxWidth, h)), m_sOldText);
    // Drawn second, so the new text covers the old where they overlap.
    vDrawLine(dc, QRect(QPoint(0, newTop), QPoint(m_nBoxWidth, h)), m_sText);
}

void EXTC_CTBoxWnd::EXTC_vScrollText() {
    vOnFace([this](OD_CDC* dc) { EXTC_vDrawScrollText(dc); });
    if (m_nStep == kLastStep) {
        m_oTimer.stop();
        m_nStep = 1;
        // The slide draws from the left edge, so this last drawing puts the text at its resting
        // place, kTextLeft further in.
        vOnFace([this](OD_CDC* dc) { EXTC_vDrawText(dc); });
    } else {
        ++m_nStep;
    }
}
