/*
 * Flips an on/off state on each left press and draws one of two pictures. A press and a program
 * call both go through OPC_vSetOnState; the press asks for the notification, the program chooses.
 * A release only restores the cursor, so the state follows the press, not the full click.
 */
#include "OPC_CToggle.h"

#include <QMouseEvent>
#include <QPainter>

#include "OPC_Message.h"
#include "OPC_Pictures.h"

int OPC_CToggle::OPC_bCreate(int x, int y, QWidget* parent, unsigned id) {
    if (parent == nullptr) return 0;
    m_uId = id;
    setParent(parent);
    setGeometry(x, y, kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    show();
    return 1;
}

void OPC_CToggle::OPC_vSetOnState(int state, int notify) {
    m_nOn = state != 0 ? 1 : 0;
    update();
    if (notify == 1) OPC_vSendState(parentWidget(), m_uId, m_nOn, OPC_EOrder::CommandFirst);
}

void OPC_CToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    OPC_bDrawBitmap(p, m_nOn != 0 ? kOPC_ToggleOn : kOPC_ToggleOff, 0, 0);
}

void OPC_CToggle::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setCursor(Qt::ClosedHandCursor);
    OPC_vSetOnState(1 - m_nOn, 1);
}

void OPC_CToggle::mouseReleaseEvent(QMouseEvent*) {
    setCursor(Qt::PointingHandCursor);
}
