// A window message sent to a widget: the built-in screens pass keys and notifications up to the window that
// owns them (tab control, floating frame, main window) as the numbered messages the screens use. A widget
// that takes them handles this event and may set its result; the host's main window routes it as it
// routes the messages it translates from Qt events.
#pragma once

#include "ScreenPlugin.h"

#include <QEvent>

class QWidget;

class bh_CWndMsgEvent : public QEvent {
public:
    bh_CWndMsgEvent(UINT message, WPARAM wParam, LPARAM lParam);
    static QEvent::Type eType();

    UINT m_uMsg;
    WPARAM m_wParam;
    LPARAM m_lParam;
    LPARAM m_lResult = 0;
};

// Sends the message to the widget at once and returns the result it set (0 without a widget).
LPARAM bh_lSendMessage(QWidget* target, UINT message, WPARAM wParam, LPARAM lParam);

// Message numbers the built-in screens use beyond those of the plug-in interface.
enum bh_EMsg : UINT {
    bh_WM_ACTIVATE = 0x0006,
    bh_WM_NOTIFY = 0x004E,         // 78
    bh_WM_CTLCOLOREDIT = 0x0133,   // 307
    bh_WM_CTLCOLORSTATIC = 0x0138, // 312
};
inline constexpr int bh_kTcnSelChange = -551; // the tab control's selection-change code
inline constexpr WPARAM bh_kMkShift = 4;      // wParam bits of a mouse message
inline constexpr WPARAM bh_kMkControl = 8;
