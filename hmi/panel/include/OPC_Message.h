// How the panel controls tell their parent of a change: a window message, sent synchronously as an event
// to the parent widget. Two messages carry one change ("the OPC state message"): WM_COMMAND with wParam =
// control id, and a message whose number is the control id itself with wParam = the new state (0/1, or the
// rotary position). The parent handles OPC_CMessageEvent in its event().
#pragma once

#include <QEvent>

#include <cstdint>

class QWidget;

inline constexpr std::uint32_t kOPC_WmCommand = 0x0111; // the platform's WM_COMMAND

class OPC_CMessageEvent : public QEvent {
public:
    OPC_CMessageEvent(std::uint32_t message, std::uintptr_t wParam)
        : QEvent(eventType()), m_message(message), m_wParam(wParam) {}
    static QEvent::Type eventType();

    std::uint32_t message() const { return m_message; }
    std::uintptr_t wParam() const { return m_wParam; }

private:
    std::uint32_t m_message;
    std::uintptr_t m_wParam;
};

// Sends one message to the parent now; nothing without a parent.
void OPC_vSendMessage(QWidget* parent, std::uint32_t message, std::uintptr_t wParam);

// The order of the two messages of a state change.
enum class OPC_EOrder { CommandFirst, IdFirst };
void OPC_vSendState(QWidget* parent, unsigned id, int state, OPC_EOrder order);
