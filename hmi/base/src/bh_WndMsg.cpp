/*
 * Delivers a window message to a widget as a synchronous Qt event and returns the result left in
 * it.
 */
#include "bh_WndMsg.h"

#include <QCoreApplication>
#include <QWidget>

bh_CWndMsgEvent::bh_CWndMsgEvent(UINT message, WPARAM wParam, LPARAM lParam)
    : QEvent(eType()), m_uMsg(message), m_wParam(wParam), m_lParam(lParam) {}

QEvent::Type bh_CWndMsgEvent::eType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

LPARAM bh_lSendMessage(QWidget* target, UINT message, WPARAM wParam, LPARAM lParam) {
    if (target == nullptr) return 0;
    bh_CWndMsgEvent e(message, wParam, lParam);
    // sendEvent returns after delivery without taking ownership, so a stack event works.
    QCoreApplication::sendEvent(target, &e);
    return e.m_lResult;
}
