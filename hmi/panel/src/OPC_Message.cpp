/*
 * Delivers messages synchronously: the event lives on the stack, and the parent's handler has
 * returned before the sender goes on.
 */
#include "OPC_Message.h"

#include <QCoreApplication>
#include <QWidget>

QEvent::Type OPC_CMessageEvent::eventType() {
    // Registered once, on first use, so that sender and receiver compare the same number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void OPC_vSendMessage(QWidget* parent, std::uint32_t message, std::uintptr_t wParam) {
    if (parent == nullptr) return;
    OPC_CMessageEvent ev(message, wParam);
    QCoreApplication::sendEvent(parent, &ev);
}

void OPC_vSendState(QWidget* parent, unsigned id, int state, OPC_EOrder order) {
    const auto value = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(state));
    if (order == OPC_EOrder::IdFirst) OPC_vSendMessage(parent, id, value);
    OPC_vSendMessage(parent, kOPC_WmCommand, id);
    if (order == OPC_EOrder::CommandFirst) OPC_vSendMessage(parent, id, value);
}
