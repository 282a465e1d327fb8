/*
 * Maps a position index to an angle from a table and draws a knob turned to it. The table must be
 * filled before the switch can move, since its size is the position limit. Clicks go through
 * vStep, which reports at once or, in delayed mode, gathers steps until the one-shot timer fires;
 * OPC_bSetSwPos jumps straight to a position. The previous position is kept so that the parent can
 * ask where a move began.
 */
#include "OPC_CRotary.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "OPC_Message.h"

namespace {

// Equals 3.141592 / 180; the difference from true pi is far below a pixel on a knob.
constexpr double kRadPerDeg = 0.01745328888888889;

// COLORREF values (0x00BBGGRR) of the knob's parts.
constexpr unsigned kRimPen = 6579300;   // outer edge
constexpr unsigned kRing = 10526880;    // the 0.9 r ring
constexpr unsigned kKnobFill = 7895160; // the knob's face

// Red is the low byte, the reverse of Qt's own packed colours: 10526880 is 0xA0A0A0, grey 160 in
// each channel.
QColor colorRef(unsigned c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

} // namespace

OPC_CRotary::OPC_CRotary() {
    m_delay.setInterval(kDelayMs);
    m_delay.setSingleShot(true);
    QObject::connect(&m_delay, &QTimer::timeout, this, [this] { OPC_vDelayTick(); });
    setCursor(Qt::PointingHandCursor);
}

OPC_CRotary::~OPC_CRotary() {
    m_delay.stop();
}

void OPC_CRotary::OPC_vSwDataSet(int count, int position, double firstAngle, double step) {
    // Count 6, first angle 90 and step 36 give 90, 126, 162, 198, 234, 270. A count of zero or
    // less leaves the table empty, and then every move is refused.
    m_adAngle.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0.0);
    for (std::size_t i = 0; i < m_adAngle.size(); ++i)
        m_adAngle[i] = firstAngle + static_cast<double>(i) * step;
    m_nPos = m_nPrev = position;
}

void OPC_CRotary::OPC_vSwDataSet(int count, int position, const double* angles) {
    m_adAngle.assign(static_cast<std::size_t>(count > 0 && angles != nullptr ? count : 0), 0.0);
    for (std::size_t i = 0; i < m_adAngle.size(); ++i)
        m_adAngle[i] = angles[i];
    m_nPos = m_nPrev = position;
}

int OPC_CRotary::OPC_bCreate(int x, int y, int size, QWidget* parent, unsigned id) {
    if (parent == nullptr || size <= 0) return 0;
    m_uId = id;
    // Integer division: a size of 45 gives centre and radius 22, not 22.5.
    m_dCentre = size / 2;
    m_dRadius = size / 2;
    // The knob at angle 0 (pointing right): a bar across the centre with a wider grip, nine points, then the
    // pointer line from 0.2 r to 0.8 r.
    const double r = m_dRadius;
    m_aOutline = {{-0.4 * r, -0.2 * r}, {0.2 * r, -0.2 * r},  {0.33 * r, -0.33 * r}, {0.8 * r, -0.2 * r},
                  {0.8 * r, 0.2 * r},   {0.33 * r, 0.33 * r}, {0.2 * r, 0.2 * r},    {-0.4 * r, 0.2 * r},
                  {-0.4 * r, -0.2 * r}, {0.2 * r, 0.0},       {0.8 * r, 0.0}};
    setParent(parent);
    setGeometry(x, y, size, size);
    show();
    return 1;
}

// Unlike a click, this ignores the delayed mode and reports at once when asked to.
int OPC_CRotary::OPC_bSetSwPos(int position, int notify) {
    if (position < 0 || position >= OPC_nGetMaxPos()) return 0;
    m_nPrev = m_nPos;
    m_nPos = position;
    update();
    if (notify == 1) OPC_vSendState(parentWidget(), m_uId, m_nPos, OPC_EOrder::CommandFirst);
    return 1;
}

void OPC_CRotary::vStep(int by) {
    const int next = m_nPos + by;
    if (next < 0 || next >= OPC_nGetMaxPos()) return;
    if (m_nDelayed != 0) {
        m_nPos = next;
        m_nPending += by;
        m_delay.start(); // restarted by every step: one notification once the operator stops turning
        update();
        return;
    }
    m_nPrev = m_nPos;
    m_nPos = next;
    update();
    OPC_vSendState(parentWidget(), m_uId, m_nPos, OPC_EOrder::CommandFirst);
}

void OPC_CRotary::OPC_vDelayTick() {
    // Matters when the method is called directly; a single-shot timer that has fired is already
    // inactive.
    m_delay.stop();
    // Pending holds the net steps since the last report: two steps down from 2 leave position 0
    // and pending -2, so the previous position becomes 0 - (-2) = 2.
    m_nPrev = m_nPos - m_nPending;
    m_nPending = 0;
    OPC_vSendState(parentWidget(), m_uId, m_nPos, OPC_EOrder::CommandFirst);
}

void OPC_CRotary::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) vStep(-1);
    if (e->button() == Qt::RightButton) vStep(+1);
}

void OPC_CRotary::paintEvent(QPaintEvent*) {
    if (m_aOutline.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double angle =
        m_nPos >= 0 && m_nPos < OPC_nGetMaxPos() ? m_adAngle[static_cast<std::size_t>(m_nPos)] : 0.0;
    // Screen y grows downwards: the angle turns the pointer counter-clockwise as drawn.
    const double a = -angle * kRadPerDeg;
    const QPointF c(m_dCentre, m_dCentre);
    std::vector<QPointF> pts;
    for (const QPointF& q : m_aOutline)
        pts.push_back(c + QPointF(q.x() * std::cos(a) - q.y() * std::sin(a),
                                  q.x() * std::sin(a) + q.y() * std::cos(a)));
    const double r = m_dRadius;
    p.setPen(QPen(colorRef(kRimPen), 1));
    p.setBrush(QColor(128, 128, 128));
    // Each disc covers the middle of the one before it, so drawing from the outside in leaves the
    // rings visible.
    p.drawEllipse(c, r - 0.5, r - 0.5);
    p.setBrush(colorRef(kRing));
    p.drawEllipse(c, 0.9 * r, 0.9 * r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(192, 192, 192));
    p.drawEllipse(c, 0.8 * r, 0.8 * r);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(64, 64, 64));
    p.drawEllipse(c, 0.7 * r, 0.7 * r);
    p.drawEllipse(c, 0.6 * r, 0.6 * r);
    p.setBrush(colorRef(kKnobFill));
    // The first nine points are the knob, the last of them closing it on the first; indices 9 and
    // 10 are the ends of the pointer line.
    p.drawPolygon(pts.data(), 9);
    p.drawLine(pts[2], pts[3]);
    p.drawLine(pts[4], pts[5]);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(pts[9], pts[10]);
}
