// Qt events into the window messages the screens were written against.
#include "ScreenPlugin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>

namespace {

struct TKeyPair {
    int nQt;
    UINT uVk;
};
// Qt keys that are not letters or digits, with their virtual-key codes.
constexpr TKeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},   {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},       {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},   {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},      {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
};
// Bits of a key message's lParam: repeat count in bits 0-15, bit 30 the previous key state.
constexpr LPARAM kRepeatCount1 = 1;
// Set for auto-repeat, so a held key gives 0x40000001 and a first press gives 1.
constexpr LPARAM kPrevDownBit = LPARAM(1) << 30;

// Gives 0 for a key without a virtual-key code here; the caller then sends no key-down message but
// may still send the character.
UINT uVirtualKey(const QKeyEvent* e) {
    const int k = e->key();
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    // Qt's codes for digits and capital letters equal the virtual-key codes, so they pass
    // unchanged: the A key is 0x41 in both, with or without Shift.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return static_cast<UINT>(k);
    for (const TKeyPair& p : kKeys)
        if (p.nQt == k) return p.uVk;
    return 0;
}

LPARAM lMouse(const QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Packs x into the low word and y into the high word, as mouse messages carry them: (300, 200)
    // becomes 0x00C8012C. The masks keep a negative x from spilling into y.
    return static_cast<LPARAM>((p.x() & 0xFFFF) | ((p.y() & 0xFFFF) << 16));
}

} // namespace

// Returns how many messages were written. A key press can write two, so msgs must have room for
// two entries; 0 means the event has no message here, as with a key release.
extern "C" int OD_nTranslateEvent(const QEvent* event, ASF_TMsg* msgs) {
    if (event == nullptr || msgs == nullptr) return 0;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* e = static_cast<const QKeyEvent*>(event);
        // As a keyboard does: the key goes down, then its character follows (Alt combinations as system
        // keys).
        const bool alt = (e->modifiers() & Qt::AltModifier) != 0 || e->key() == Qt::Key_Alt;
        // Plain "a" gives WM_KEYDOWN with 0x41, then WM_CHAR with 0x61. Alt+F gives WM_SYSKEYDOWN
        // with 0x46, then WM_SYSCHAR with 0x66 when Qt supplies the text.
        const UINT vk = uVirtualKey(e);
        const LPARAM lParam = kRepeatCount1 | (e->isAutoRepeat() ? kPrevDownBit : 0);
        int n = 0;
        if (vk != 0) msgs[n++] = ASF_TMsg{alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam};
        const QString text = e->text();
        // Delete may carry the text 0x7F, which is no typed character, and Control combinations go
        // out as the key alone. Of a longer text just the first UTF-16 unit is sent.
        if (!text.isEmpty() && text.at(0).unicode() != 0x7F && !(e->modifiers() & Qt::ControlModifier) &&
            e->key() != Qt::Key_Alt)
            msgs[n++] =
                ASF_TMsg{alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(text.at(0).unicode()), lParam};
        return n;
    }
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<const QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            msgs[0] = ASF_TMsg{WM_LBUTTONDOWN, 0, lMouse(e)};
        else if (e->button() == Qt::RightButton)
            msgs[0] = ASF_TMsg{WM_RBUTTONDOWN, 0, lMouse(e)};
        else
            return 0;
        return 1;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<const QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            msgs[0] = ASF_TMsg{WM_LBUTTONUP, 0, lMouse(e)};
        else if (e->button() == Qt::RightButton)
            msgs[0] = ASF_TMsg{WM_RBUTTONUP, 0, lMouse(e)};
        else
            return 0;
        return 1;
    }
    case QEvent::MouseButtonDblClick: {
        const auto* e = static_cast<const QMouseEvent*>(event);
        // Takes the place of the second press: Qt reports a double click instead of another press,
        // and the release that follows still comes through as WM_LBUTTONUP.
        if (e->button() != Qt::LeftButton) return 0;
        msgs[0] = ASF_TMsg{WM_LBUTTONDBLCLK, 0, lMouse(e)};
        return 1;
    }
    case QEvent::MouseMove:
        msgs[0] = ASF_TMsg{WM_MOUSEMOVE, 0, lMouse(static_cast<const QMouseEvent*>(event))};
        return 1;
    case QEvent::Timer:
        // The wParam is Qt's timer id, so a screen has to compare it with the id it got when the
        // timer was started.
        msgs[0] =
            ASF_TMsg{WM_TIMER, static_cast<WPARAM>(static_cast<const QTimerEvent*>(event)->timerId()), 0};
        return 1;
    default:
        return 0;
    }
}
