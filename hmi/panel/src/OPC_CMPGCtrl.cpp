/*
 * Turns a held mouse button into a stream of pulses: the press sets a direction, the timer steps
 * count, angle and target while it is non-zero, and a release or leaving the widget clears it. The
 * timer runs from creation on, so an idle tick returns at once. Painting reads only the angle,
 * which survives a release while the count does not.
 */
#include "OPC_CMPGCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "OPC_Message.h"
#include "OPC_Pictures.h"

namespace {

constexpr double kCentreX = 58, kCentreY = 59;
constexpr double kTickOuter = 56, kTickLong = 47, kTickShort = 49, kGripRadius = 35;
constexpr int kTicks = 20;
constexpr double kTickStepDeg = 18.0;
constexpr unsigned kTickColour = 0xFF0000; // COLORREF (0x00BBGGRR)
constexpr double kPi = 3.14159265358979323846;

// Screen y grows downwards, so the sine is subtracted: 90 degrees at radius 35 gives (58, 24),
// straight above the centre.
QPointF onDial(double deg, double radius) {
    const double a = deg * kPi / 180.0;
    return {kCentreX + radius * std::cos(a), kCentreY - radius * std::sin(a)};
}

} // namespace

OPC_CMPGCtrl::OPC_CMPGCtrl() {
    m_step.setInterval(kStepMs);
    m_step.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_step, &QTimer::timeout, this, [this] { OPC_vMPGRoutine(); });
    setCursor(Qt::OpenHandCursor);
}

OPC_CMPGCtrl::~OPC_CMPGCtrl() {
    m_step.stop();
}

int OPC_CMPGCtrl::OPC_bCreate(int x, int y, QWidget* parent, unsigned id) {
    if (parent == nullptr) return 0;
    m_uId = id;
    setParent(parent);
    setGeometry(x, y, kWidth, kHeight);
    show();
    m_step.start();
    return 1;
}

void OPC_CMPGCtrl::OPC_vMsgSendRoutine() {
    if (m_nDir == 0) return;
    if (m_pnTarget != nullptr) *m_pnTarget += m_nCount;
    if (m_nNotify == 1) OPC_vSendMessage(parentWidget(), kOPC_WmCommand, m_uId);
    m_nCount = 0;
}

void OPC_CMPGCtrl::OPC_vMPGRoutine() {
    if (m_nDir == 0) return;
    if (m_nHoldOff > 0) {
        --m_nHoldOff;
        return;
    }
    if (m_nDir < 0) {
        --m_nCount;
        m_dAngle += kDegPerPulse;
        if (m_dAngle >= 360.0) m_dAngle -= 360.0;
    } else {
        ++m_nCount;
        m_dAngle -= kDegPerPulse;
        if (m_dAngle < 0.0) m_dAngle += 360.0;
    }
    // Adds the running count, not one pulse, so the target moves faster the longer the button is
    // held: two steps with counts -1 and -2 move it by -3 in all.
    if (m_pnTarget != nullptr) *m_pnTarget += m_nCount;
    if (m_nNotify == 1) OPC_vSendMessage(parentWidget(), kOPC_WmCommand, m_uId);
    update();
    // A short hold gives one pulse; only a longer one turns the wheel on.
    if (m_nCount == 1 || m_nCount == -1) m_nHoldOff = kFirstHoldSteps;
    // The wrap comes after the target and the parent have seen the count, so 30001 is still added
    // once. Restarting at 10 makes the next count 11, which keeps clear of 1 and thus of another
    // hold-off.
    if (m_nCount > kCountLimit) m_nCount = kCountRestart;
    if (m_nCount < -kCountLimit) m_nCount = -kCountRestart;
}

void OPC_CMPGCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    OPC_bDrawBitmap(p, kOPC_MpgDial, 0, 0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(static_cast<int>(kTickColour & 0xFF), static_cast<int>((kTickColour >> 8) & 0xFF),
                         static_cast<int>((kTickColour >> 16) & 0xFF)),
                  1));
    for (int i = 0; i < kTicks; ++i) {
        const double deg = m_dAngle + i * kTickStepDeg;
        p.drawLine(onDial(deg, kTickOuter), onDial(deg, i % 2 == 0 ? kTickShort : kTickLong));
    }
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(onDial(m_dAngle, kGripRadius), 6, 6);
}

void OPC_CMPGCtrl::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) m_nDir = -1;
    if (e->button() == Qt::RightButton) m_nDir = +1;
}

void OPC_CMPGCtrl::vRelease() {
    m_nDir = 0;
    m_nCount = 0;
    m_nHoldOff = 0;
}

void OPC_CMPGCtrl::mouseReleaseEvent(QMouseEvent*) {
    vRelease();
}

void OPC_CMPGCtrl::mouseMoveEvent(QMouseEvent* e) {
    if (OPC_bRunning() && m_nDir != 0 && !rect().contains(e->position().toPoint())) vRelease();
}
