/*
 * Runs a latching button: each left press flips the state, starts or stops the blink timer and
 * sends the new state to the parent. Clicks and program calls share vApply, but only the click
 * path sends messages. The picture is chosen at paint time from the pressed flag and the shown
 * blink phase.
 */
#include "OPC_CEStop.h"

#include <QMouseEvent>
#include <QPainter>

#include "OPC_Message.h"
#include "OPC_Pictures.h"

OPC_CEStop::OPC_CEStop() {
    m_blink.setInterval(kBlinkMs);
    QObject::connect(&m_blink, &QTimer::timeout, this, [this] { OPC_vBlinkTick(); });
    setCursor(Qt::PointingHandCursor);
}

OPC_CEStop::~OPC_CEStop() {
    m_blink.stop();
}

int OPC_CEStop::OPC_bCreate(int x, int y, QWidget* parent, unsigned id) {
    if (parent == nullptr) return 0;
    m_uId = id;
    setParent(parent);
    setGeometry(x, y, kSize, kSize);
    vApply(0);
    show();
    return 1;
}

void OPC_CEStop::vApply(int state) {
    m_nPressed = state != 0 ? 1 : 0;
    m_nBlinkPhase = 0;
    m_nShownPhase = 0;
    if (m_nPressed != 0)
        m_blink.start();
    else
        m_blink.stop();
    update();
}

void OPC_CEStop::OPC_vSetOnState(int state) {
    vApply(state);
}

void OPC_CEStop::OPC_vBlinkTick() {
    if (m_nPressed == 0) return;
    // Showing the phase before flipping it makes the first tick after a press keep the plain
    // pressed picture: the ticks give 287, 13013, 287, 13013.
    m_nShownPhase = m_nBlinkPhase;
    m_nBlinkPhase = 1 - m_nBlinkPhase;
    update();
}

int OPC_CEStop::OPC_nPicture() const {
    if (m_nPressed == 0) return kOPC_EStopReleased;
    return m_nShownPhase == 1 ? kOPC_EStopBlink : kOPC_EStopPressed;
}

void OPC_CEStop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    OPC_bDrawBitmap(p, OPC_nPicture(), 0, 0);
}

void OPC_CEStop::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    vApply(1 - m_nPressed);
    setCursor(Qt::ClosedHandCursor);
    OPC_vSendState(parentWidget(), m_uId, m_nPressed, OPC_EOrder::CommandFirst);
}

void OPC_CEStop::mouseReleaseEvent(QMouseEvent*) {
    setCursor(Qt::PointingHandCursor);
}
