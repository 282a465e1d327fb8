/*
 * Paints a borderless white window with a logo, an overlay image and a list of text lines, back to
 * front. vText appends a line, hands it to MF_vBootLine and asks for a repaint; paintEvent draws
 * the whole list again each time, so a later line covers an earlier one at the same place.
 */
#include "CBootWnd.h"

#include <QPainter>

#include "MF_MessageBox.h"

CBootWnd::CBootWnd(const std::string& logoPath, bool large, bool panel) : QWidget(nullptr) {
    setWindowTitle("BOOT");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_logo.load(QString::fromStdString(logoPath));
    m_overlay = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    m_overlay.fill(Qt::transparent);
    setGeometry(QRect(position(large, panel), QSize(kWidth, kHeight)));
}

QPoint CBootWnd::position(bool large, bool panel) {
    if (!large) return panel ? QPoint(130, 110) : QPoint(50, 50);
    return panel ? QPoint(210, 170) : QPoint(130, 110);
}

void CBootWnd::vText(int x, int y, const char* text, std::uint32_t colour) {
    m_lines.push_back({x, y, text != nullptr ? text : "", colour});
    MF_vBootLine(x, y, text);
    update();
}

void CBootWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_logo.isNull()) p.drawImage(QRect(0, 0, kWidth, kHeight), m_logo);
    p.drawImage(0, 0, m_overlay);
    const QFontMetrics fm(font());
    for (const Line& l : m_lines) {
        // The lowest byte is red and the third is blue: 0x0000FF gives red 255 alone, 0x00FFFF
        // gives red and green, which is yellow.
        p.setPen(QColor(static_cast<int>(l.colour & 0xFF), static_cast<int>((l.colour >> 8) & 0xFF),
                        static_cast<int>((l.colour >> 16) & 0xFF)));
        // The point is the text's top-left corner, as the platform's text output places it.
        p.drawText(l.x, l.y + fm.ascent(), QString::fromStdString(l.text));
    }
}
