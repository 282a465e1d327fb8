// How the property grid tells its owner that a row's value changed: WM_PROPERTY_CHANGED, posted (queued on
// the event loop, delivered after the input that caused it has been handled) to the grid's parent widget as
// a pf_CPropertyMessage with wParam = the row and lParam = the row's kind. The owner handles it in its
// event() and reads the row back through the grid's getters.
#pragma once

#include "ScreenPlugin.h"     // UINT, WPARAM, LPARAM
#include "pf_IPropertyList.h" // WM_PROPERTY_CHANGED

#include <QEvent>

class QObject;

class pf_CPropertyMessage : public QEvent {
public:
    pf_CPropertyMessage(UINT message, WPARAM wParam, LPARAM lParam)
        : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam) {}
    static QEvent::Type eventType();

    UINT message() const { return m_message; }
    WPARAM wParam() const { return m_wParam; }
    LPARAM lParam() const { return m_lParam; }

private:
    UINT m_message;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Queues one message for the receiver; nothing without one.
void pf_vPostMessage(QObject* receiver, UINT message, WPARAM wParam, LPARAM lParam);
