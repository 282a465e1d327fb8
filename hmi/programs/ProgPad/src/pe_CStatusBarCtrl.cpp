/*
 * Draws a status bar split into sunken text parts. m_anRight holds the right edge of each part and
 * m_asText its text; pe_vSetParts sizes both alike, which lets paintEvent use one index for the
 * two.
 */
#include "pe_CStatusBarCtrl.h"

#include <QPainter>
#include <QStyleOption>

namespace {
constexpr int kBorder = 2; // the sunken edge around each part
}

pe_CStatusBarCtrl::pe_CStatusBarCtrl(QWidget* parent) : QWidget(parent) {}

void pe_CStatusBarCtrl::pe_vSetParts(const std::vector<int>& rightEdges) {
    m_anRight = rightEdges;
    // Parts that remain keep their text, so changing the edges does not require setting it again.
    m_asText.resize(rightEdges.size());
    update();
}

void pe_CStatusBarCtrl::pe_vSetText(int part, const QString& text) {
    if (part < 0 || part >= static_cast<int>(m_asText.size())) return;
    m_asText[static_cast<size_t>(part)] = text;
    update();
}

QString pe_CStatusBarCtrl::pe_sGetText(int part) const {
    if (part < 0 || part >= static_cast<int>(m_asText.size())) return {};
    return m_asText[static_cast<size_t>(part)];
}

// A part starts where the one before it ends, and a negative edge stands for the widget's current
// width. Edges 100, 180 and -1 in a bar 300 wide give widths 100, 80 and 120.
QRect pe_CStatusBarCtrl::pe_oGetRect(int part) const {
    if (part < 0 || part >= static_cast<int>(m_anRight.size())) return {};
    const int left = part == 0 ? 0 : m_anRight[static_cast<size_t>(part) - 1];
    const int right =
        m_anRight[static_cast<size_t>(part)] < 0 ? width() : m_anRight[static_cast<size_t>(part)];
    return QRect(left, kBorder, std::max(0, right - left), std::max(0, height() - 2 * kBorder));
}

void pe_CStatusBarCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    for (int i = 0; i < static_cast<int>(m_anRight.size()); ++i) {
        // Leaves a gap of kBorder before the next part.
        const QRect r = pe_oGetRect(i).adjusted(0, 0, -kBorder, 0);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r.adjusted(kBorder + 1, 0, -kBorder, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m_asText[static_cast<size_t>(i)]);
    }
}
