/*
 * Runs the on-screen keyboard from the touch to the key events. The hooks swallow a left press on
 * the keyboard, give the remembered widget its focus back if needed and post a ClickEvent; the
 * window then looks up the key under the point and sends its press and release, through XTest or
 * straight to a widget. g_shared ties the parts together: the hooks store the focus handles there,
 * SetWinPos the rectangle that ShowKeyboard and HideKeyboard apply. InitKeyboardDLL has to come
 * before InstallHook, which does nothing without a window. Nothing is locked, so the calls belong
 * on the GUI thread.
 */
#include "TouchKeys.h"

#include "TK_XTest.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include <cstring>

namespace {

// The platform's virtual-key numbers the keyboard sends.
enum : int {
    kVkBack = 8,
    kVkTab = 9,
    kVkReturn = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkMenu = 18, // Alt
    kVkCapital = 20,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPrior = 33,
    kVkNext = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkInsert = 45,
    kVkDelete = 46,
    kVkLWin = 91,
    kVkF1 = 112,
    kVkProcessKey = 229, // the input method's processing key
};

// The key font: 18 pixels high, weight 300, the Korean system's plain face.
constexpr int kFontPixels = 18;
const char* const kFontFace = "\xEA\xB5\xB4\xEB\xA6\xBC"; // "굴림"
const QColor kEscFace(215, 29, 2);
const QColor kEscEdge(255, 0, 0);

TK_TSharedData g_shared{};
// A QPointer turns null by itself when the owner deletes the window, so the entry points test it
// at each call instead of trusting that an earlier InitKeyboardDLL still holds.
QPointer<CKeyboardWnd> g_keyboard;
std::vector<QPointer<QWidget>> g_handles; // handle n is g_handles[n - 1]

// The number asked for is only a wish: Qt hands out another free one if it is taken. Sender and
// receiver therefore both compare with this function's result, and the static keeps the
// registration to one.
QEvent::Type clickEventType() {
    static const auto t = static_cast<QEvent::Type>(QEvent::registerEventType(QEvent::User + 10));
    return t;
}

// WM_KBD_CLICK: its parameters are not read; the receiver looks where the touch was.
class ClickEvent : public QEvent {
public:
    explicit ClickEvent(QPoint global) : QEvent(clickEventType()), pos(global) {}
    QPoint pos;
};

// The in-process form of the mouse and keyboard hooks.
class Hooks : public QObject {
public:
    using QObject::QObject;
    // Returning true ends the event's delivery. Releases are only watched and go on to their
    // widget, which is how the keyboard still gets the release of a touch whose press was
    // swallowed.
    bool eventFilter(QObject* obj, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return bMouseDown(obj, static_cast<QMouseEvent*>(e));
        case QEvent::MouseButtonRelease:
            vMouseUp(obj, static_cast<QMouseEvent*>(e));
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* k = static_cast<QKeyEvent*>(e);
            // The input method's processing key while the cursor is over the keyboard is dropped.
            return k->nativeVirtualKey() == kVkProcessKey && g_keyboard && g_keyboard->isVisible() &&
                   g_keyboard->geometry().contains(QCursor::pos());
        }
        default:
            return false;
        }
    }

private:
    static bool bOnKeyboard(QObject* obj) {
        // An application filter also sees events addressed to objects that are no widgets, such as
        // Qt's native window objects. The cast fails for them and they count as not on the
        // keyboard.
        auto* w = qobject_cast<QWidget*>(obj);
        return w != nullptr && g_keyboard && w->window() == g_keyboard.data();
    }
    bool bMouseDown(QObject* obj, QMouseEvent* e) {
        if (e->button() != Qt::LeftButton || !bOnKeyboard(obj)) return false;
        // Through the X server the focus never left the window that had it (the keyboard takes none);
        // giving a widget of this program the focus back would take it from another program's window.
        QWidget* lastFocus = TK_bXTestKeys() ? nullptr : TK_pWidgetOf(g_shared.hLastFocus);
        // In X server mode lastFocus is null, so the block below is skipped as a whole and no
        // window of this program is activated either.
        QWidget* lastForeground = TK_pWidgetOf(g_shared.hLastForeground);
        if (lastFocus != nullptr) {
            // The window comes before the widget: setFocus gives a widget the keyboard input only
            // once its window is the active one.
            if (lastForeground != nullptr && QApplication::activeWindow() != lastForeground)
                lastForeground->activateWindow();
            // A widget inside the one touched last has the focus because a key opened it there (a table
            // cell's editor): it keeps the focus, so the keys after the first go on into it.
            QWidget* focus = QApplication::focusWidget();
            if (focus != lastFocus && (focus == nullptr || !lastFocus->isAncestorOf(focus)))
                lastFocus->setFocus(Qt::OtherFocusReason);
        }
        // Posted, not sent: the key is handled when the event loop runs again, after the focus
        // changes above and outside the mouse event's delivery. Qt takes over the event and
        // deletes it, so it has to come from new.
        QCoreApplication::postEvent(g_keyboard.data(), new ClickEvent(e->globalPosition().toPoint()));
        QThread::msleep(1);
        return true; // the touch reaches neither the keyboard window nor anything else
    }
    static void vMouseUp(QObject* obj, QMouseEvent* e) {
        auto* w = qobject_cast<QWidget*>(obj);
        // The null test is needed beside bOnKeyboard, which is false for a non-widget: a release
        // addressed to the keyboard's own window object would otherwise pass as a touch elsewhere.
        // It is the release that counts because by then the press has moved the focus.
        if (e->button() != Qt::LeftButton || w == nullptr || bOnKeyboard(obj)) return;
        g_shared.hLastForeground = TK_uHandleOf(QApplication::activeWindow());
        g_shared.hLastFocus = TK_uHandleOf(QApplication::focusWidget());
    }
};

QPointer<Hooks> g_hooks;

// The library may be unloaded while the application lives on (its plug-in closed at the shell's end):
// the filter and the window, whose code goes with it, leave the application first.
struct UnloadGuard {
    ~UnloadGuard() {
        // With the application gone there is no filter left to take off, and the hooks, being its
        // child, went with it.
        if (QCoreApplication::instance() == nullptr) return;
        if (g_hooks) {
            qApp->removeEventFilter(g_hooks.data());
            delete g_hooks.data();
        }
        delete g_keyboard.data();
    }
};
// Defined after g_keyboard, g_handles and g_hooks, so it is destroyed before them and its
// destructor still finds the pointers alive. Keep it last when adding globals it uses.
UnloadGuard g_unloadGuard;

// Order matters: a row start comes before its keys, and the keys run from left to right, because
// kb_rcKey adds up the widths as it walks. A negative width belongs at the end of a row. The rows
// sum to 156, 156, 154, 154 and 157 tenths, so the last one sets the unit.
std::vector<KeyItem> buildLayout() {
    std::vector<KeyItem> l;
    auto row = [&](int n) { l.push_back({0, 0, n}); };
    auto key = [&](std::uint8_t kind, int w) { l.push_back({0, kind, w}); };
    // Pairs the two strings by index, and the first one's length drives the loop, so both must
    // have the same length.
    auto chars = [&](const char* normal, const char* shifted) {
        for (size_t i = 0; normal[i] != '\0'; ++i)
            l.push_back({static_cast<std::uint8_t>(normal[i]), static_cast<std::uint8_t>(shifted[i]), 10});
    };
    row(0);
    key(kKindCtrl, 10);
    chars("1234567890-=", "!@#$%^&*()_+");
    key(kKindBack, 14);
    key(kKindPgUp, -12);
    row(1);
    key(kKindTab, 14);
    chars("qwertyuiop[]\\", "QWERTYUIOP{}|");
    key(kKindPgDn, -12);
    row(2);
    key(kKindCaps, 18);
    chars("asdfghjkl;'", "ASDFGHJKL:\"");
    key(kKindEnter, 16);
    key(kKindIns, -10);
    row(3);
    key(kKindShift, 22);
    chars("zxcvbnm,./", "ZXCVBNM<>?");
    key(kKindEnter, 22);
    key(kKindDel, -10);
    row(4);
    key(kKindEsc, 12);
    key(kKindWin, 12);
    key(kKindAlt, 12);
    l.push_back({' ', ' ', 73});
    key(kKindLeft, 12);
    key(kKindUp, 12);
    key(kKindDown, 12);
    key(kKindRight, 12);
    return l;
}

// The virtual key of a character on the keyboard layout the keys are drawn for.
int vkOfChar(std::uint8_t c) {
    // Letters use the code of their capital: 'q' gives 81. Its own code, 113, would be read as F2.
    // Capitals and shifted signs fall through to 0, since callers pass the unshifted character.
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (c >= '0' && c <= '9') return c;
    switch (c) {
    case ' ':
        return kVkSpace;
    case ';':
        return 0xBA;
    case '=':
        return 0xBB;
    case ',':
        return 0xBC;
    case '-':
        return 0xBD;
    case '.':
        return 0xBE;
    case '/':
        return 0xBF;
    case '`':
        return 0xC0;
    case '[':
        return 0xDB;
    case '\\':
        return 0xDC;
    case ']':
        return 0xDD;
    case '\'':
        return 0xDE;
    default:
        return 0;
    }
}

// Gives 0 for character keys other than Space; vSendKey works out their Qt key from the layout
// entry, because it depends on Shift.
int qtKeyOfVk(int vk) {
    switch (vk) {
    case kVkBack:
        return Qt::Key_Backspace;
    case kVkTab:
        return Qt::Key_Tab;
    case kVkReturn:
        return Qt::Key_Return;
    case kVkShift:
        return Qt::Key_Shift;
    case kVkControl:
        return Qt::Key_Control;
    case kVkMenu:
        return Qt::Key_Alt;
    case kVkCapital:
        return Qt::Key_CapsLock;
    case kVkEscape:
        return Qt::Key_Escape;
    case kVkSpace:
        return Qt::Key_Space;
    case kVkPrior:
        return Qt::Key_PageUp;
    case kVkNext:
        return Qt::Key_PageDown;
    case kVkEnd:
        return Qt::Key_End;
    case kVkHome:
        return Qt::Key_Home;
    case kVkLeft:
        return Qt::Key_Left;
    case kVkUp:
        return Qt::Key_Up;
    case kVkRight:
        return Qt::Key_Right;
    case kVkDown:
        return Qt::Key_Down;
    case kVkInsert:
        return Qt::Key_Insert;
    case kVkDelete:
        return Qt::Key_Delete;
    case kVkLWin:
        return Qt::Key_Meta;
    default:
        if (vk >= kVkF1 && vk < kVkF1 + 12) return Qt::Key_F1 + (vk - kVkF1);
        return 0;
    }
}

// The second pair of lines is drawn over the first, so the bottom left and top right corners take
// the bottomRight colour. Swapping the two colours turns a raised edge into a sunken one.
void frame(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// An arrow pointing left, turned by `turns` quarter turns (1 right, 2 up, 3 down).
void arrow(QPainter& p, const QRect& area, int kind) {
    const int d = area.height() / 3, h = d / 2;
    const QPoint c = area.center();
    // The points describe a left arrow and pt turns them. With an area 30 high, d is 10 and the
    // tip is (-10, 0) from the centre; for kKindUp it becomes (0, -10), above the centre, and for
    // kKindRight (10, 0).
    auto pt = [&](int dx, int dy) {
        switch (kind) {
        case kKindRight:
            return c + QPoint(-dx, dy);
        case kKindUp:
            return c + QPoint(dy, dx);
        case kKindDown:
            return c + QPoint(dy, -dx);
        default:
            return c + QPoint(dx, dy);
        }
    };
    p.drawLine(pt(d, 0), pt(-d, 0));
    p.drawLine(pt(-d, 0), pt(-d / 5, -h));
    p.drawLine(pt(-d, 0), pt(-d / 5, h));
}

} // namespace

TK_TSharedData& TK_shared() {
    return g_shared;
}

CKeyboardWnd* TK_pKeyboard() {
    return g_keyboard.data();
}

// A handle is the slot's index plus one, which keeps 0 free for "none", and a living widget gets
// the same number each time. If the second of three widgets is gone, the next new widget becomes
// handle 2; with no free slot it would become 4. A handle is thus good only as long as its widget
// lives.
std::uint32_t TK_uHandleOf(QWidget* w) {
    if (w == nullptr) return 0;
    for (size_t i = 0; i < g_handles.size(); ++i)
        if (g_handles[i] == w) return static_cast<std::uint32_t>(i + 1);
    for (size_t i = 0; i < g_handles.size(); ++i) // a slot whose widget is gone is taken again
        if (g_handles[i].isNull()) {
            g_handles[i] = w;
            return static_cast<std::uint32_t>(i + 1);
        }
    g_handles.emplace_back(w);
    return static_cast<std::uint32_t>(g_handles.size());
}

QWidget* TK_pWidgetOf(std::uint32_t handle) {
    if (handle == 0 || handle > g_handles.size()) return nullptr;
    return g_handles[handle - 1].data();
}

// Three settings keep the focus where it is: WindowDoesNotAcceptFocus tells the platform,
// WA_ShowWithoutActivating covers the moment of showing, and NoFocus covers the widget inside Qt.
// The focus lookup in vSendKey builds on this.
CKeyboardWnd::CKeyboardWnd(QWidget* owner)
    : QWidget(owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_layout(buildLayout()) {
    setWindowTitle("MyWnd");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setAutoFillBackground(true);
    TK_bXTestKeys(); // where the keys will go is said once, at the start
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(pal);
    kb_vMetrics();
}

// Divides the height by the number of rows and the width by the widest row, both rounded down. At
// 800 x 300 the five rows are 60 high, and 157 tenths give 800 / 15.7, so a unit of 50 pixels. At
// 0 x 0 both results are 0 and every key rectangle is empty.
void CKeyboardWnd::kb_vMetrics() {
    int rows = 0, widest = 0, sum = 0;
    for (const KeyItem& k : m_layout) {
        if (k.ucNormal == 0 && k.ucSecond == 0) {
            ++rows;
            sum = 0;
            continue;
        }
        sum += k.nWidth < 0 ? -k.nWidth : k.nWidth;
        widest = std::max(widest, sum);
    }
    m_nRowHeight = rows > 0 ? height() / rows : 0;
    m_nUnit = widest > 0 ? static_cast<int>(width() / (widest * 0.1)) : 0;
}

QRect CKeyboardWnd::kb_rcKey(int i) const {
    // Starts one row above the window, because the first row start already adds a row height.
    int top = -m_nRowHeight, x = 0;
    for (int n = 0; n <= i && n < static_cast<int>(m_layout.size()); ++n) {
        const KeyItem& k = m_layout[n];
        if (k.ucNormal == 0 && k.ucSecond == 0) {
            top += m_nRowHeight;
            x = 0;
            if (n == i) return {};
            continue;
        }
        // A negative width ends at the window's edge and so takes up what rounding and shorter
        // rows leave over. At 800 wide with unit 50, PgUp starts at 50 + 600 + 70 = 720 and gets
        // 80 pixels instead of the 60 its width of 12 would give.
        const int right = k.nWidth < 0 ? width() : x + (k.nWidth < 0 ? -k.nWidth : k.nWidth) * m_nUnit / 10;
        if (n == i) return QRect(QPoint(x, top), QPoint(right - 1, top + m_nRowHeight - 1));
        x = right;
    }
    return {};
}

// Uses the rectangles paintEvent draws, with the unit and row height of the last kb_vMetrics call.
// The strip right of the last key in the bottom row belongs to no key and gives -1.
int CKeyboardWnd::kb_nKeyAt(const QPoint& client) const {
    for (int i = 0; i < static_cast<int>(m_layout.size()); ++i) {
        const QRect r = kb_rcKey(i);
        if (!r.isEmpty() && r.contains(client)) return i;
    }
    return -1;
}

const char* CKeyboardWnd::kb_pszLabel(std::uint8_t kind) {
    switch (kind) {
    case kKindTab:
        return "Tab->";
    case kKindCaps:
        return "Caps";
    case kKindShift:
        return "Shift";
    case kKindCtrl:
        return "Ctrl";
    case kKindBack:
        return "<-Bspc";
    case kKindEnter:
        return "Enter";
    case kKindAlt:
        return "Alt";
    case kKindWin:
        return "Wnd";
    case kKindLeft:
    case kKindRight:
    case kKindUp:
    case kKindDown:
        return ""; // drawn as arrows
    case kKindEsc:
        return "Esc";
    case kKindPgUp:
        return "PgUp";
    case kKindPgDn:
        return "PgDn";
    case kKindHome:
        return "Home";
    case kKindEnd:
        return "End";
    case kKindIns:
        return "Ins";
    case kKindDel:
        return "Del";
    case kKindWww:
        return "WWW";
    default:
        return kind >= 112 && kind <= 127 ? "F" : "#ERR#";
    }
}

int CKeyboardWnd::kb_nVirtualKey(const KeyItem& k) {
    // ucNormal has to be tested first, since shifted characters and kinds share numbers: '{', the
    // second value of the '[' key, is 123, which as a kind is F12.
    if (k.ucNormal != 0) return vkOfChar(k.ucNormal);
    switch (k.ucSecond) {
    case kKindTab:
        return kVkTab;
    case kKindCaps:
        return kVkCapital;
    case kKindShift:
        return kVkShift;
    case kKindCtrl:
        return kVkControl;
    case kKindBack:
        return kVkBack;
    case kKindEnter:
        return kVkReturn;
    case kKindAlt:
        return kVkMenu;
    case kKindWin:
        return kVkLWin;
    case kKindLeft:
        return kVkLeft;
    case kKindRight:
        return kVkRight;
    case kKindUp:
        return kVkUp;
    case kKindDown:
        return kVkDown;
    case kKindEsc:
        return kVkEscape;
    case kKindPgUp:
        return kVkPrior;
    case kKindPgDn:
        return kVkNext;
    case kKindHome:
        return kVkHome;
    case kKindEnd:
        return kVkEnd;
    case kKindIns:
        return kVkInsert;
    case kKindDel:
        return kVkDelete;
    default:
        if (k.ucSecond >= 112 && k.ucSecond <= 123) return kVkF1 + (k.ucSecond - 112);
        return 0;
    }
}

void CKeyboardWnd::vSendKey(int vk, bool up) {
    // The key goes where a typed key would: the focus widget, else the one remembered, never the keyboard.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() == this) target = TK_pWidgetOf(g_shared.hLastFocus);
    if (target == nullptr) target = QApplication::activeWindow();
    if (target == this) target = nullptr;
    // Recorded before the modifiers are read below, so the press of Shift already carries
    // ShiftModifier and its release no longer does. It is also recorded when no target is found,
    // which keeps the latches in step with the touches.
    if (vk > 0 && vk < 256) m_baDown[vk] = !up;
    // Only the press toggles; the release that follows leaves the state alone.
    if (vk == kVkCapital && !up) m_bCapsToggle = !m_bCapsToggle;
    if (TK_bXTestKeys()) {
        // Through the X server, to the window that has its focus, in this program or another.
        unsigned char normal = 0;
        // The X side needs the unshifted character, as its table has no entry for numbers like
        // 0xBA. Shift and Caps Lock are not applied here: they went to the server as keys of their
        // own.
        for (const KeyItem& k : m_layout)
            if (k.ucNormal != 0 && vkOfChar(k.ucNormal) == vk) {
                normal = k.ucNormal;
                break;
            }
        TK_bXTestKey(vk, normal, up);
        return;
    }
    if (target == nullptr) return;

    Qt::KeyboardModifiers mods;
    if (bDown(kVkShift)) mods |= Qt::ShiftModifier;
    if (bDown(kVkControl)) mods |= Qt::ControlModifier;
    if (bDown(kVkMenu)) mods |= Qt::AltModifier;
    if (bDown(kVkLWin)) mods |= Qt::MetaModifier;

    int key = qtKeyOfVk(vk);
    QString text;
    const KeyItem* item = nullptr;
    for (const KeyItem& k : m_layout)
        if (k.ucNormal != 0 && vkOfChar(k.ucNormal) == vk) {
            item = &k;
            break;
        }
    if (item != nullptr && vk != kVkSpace) {
        const bool letter = item->ucNormal >= 'a' && item->ucNormal <= 'z';
        // Caps Lock affects letters only and Shift reverses it: with both on, true != true is
        // false and 'a' stays small. Digits and signs follow Shift alone.
        const bool shifted = letter ? (bDown(kVkShift) != m_bCapsToggle) : bDown(kVkShift);
        const char c = static_cast<char>(shifted ? item->ucSecond : item->ucNormal);
        // A letter has one Qt key for both cases, while a sign takes the code of the character it
        // makes: Shift with 1 gives '!', 33, which is Qt::Key_Exclam.
        key = letter ? Qt::Key_A + (item->ucNormal - 'a') : static_cast<unsigned char>(c);
        // Ctrl with a letter makes the control character, as a terminal expects: 'c' gives 2 + 1 =
        // 3. Ctrl with a sign, and Alt without Ctrl, carry no text, so an editor inserts nothing.
        if (bDown(kVkControl))
            text = letter ? QString(QChar((item->ucNormal - 'a') + 1)) : QString();
        else if (!bDown(kVkMenu))
            text = QString(QChar(c));
    } else if (!bDown(kVkControl) && !bDown(kVkMenu)) {
        // Arrows, function keys and the modifiers keep an empty text; a widget acts on their key
        // code.
        switch (vk) {
        case kVkTab:
            text = "\t";
            break;
        case kVkBack:
            text = "\b";
            break;
        case kVkReturn:
            text = "\r";
            break;
        case kVkEscape:
            text = "\x1b";
            break;
        case kVkSpace:
            text = " ";
            break;
        default:
            break;
        }
    }
    // The virtual-key number travels as the native virtual key, for receivers that read that
    // instead of the Qt key. sendEvent returns only after the target has handled the event, so it
    // can live on the stack and press and release stay in order.
    QKeyEvent ev(up ? QEvent::KeyRelease : QEvent::KeyPress, key, mods, 0, static_cast<quint32>(vk), 0, text);
    QApplication::sendEvent(target, &ev);
}

// Makes a modifier stay down between touches: the first touch sends its press, the next its
// release. m_baDown decides which; the latch only mirrors it for painting.
void CKeyboardWnd::vLatch(int vk, int& latch) {
    if (bDown(vk)) {
        vSendKey(vk, true);
        latch = 0;
    } else {
        vSendKey(vk, false);
        latch = 1;
    }
}

void CKeyboardWnd::vReleaseIfDown(int vk, int& latch) {
    // Without this test every plain key would be followed by releases of modifiers that were never
    // pressed.
    if (!bDown(vk)) return;
    vSendKey(vk, true);
    latch = 0;
}

// Turns one touch into whole key strokes. Shift and then 'a' sends Shift down, A down, A up, Shift
// up, which types one capital and clears the latch. A touch between keys, or on a key with no
// virtual key, does nothing.
void CKeyboardWnd::kb_vTouch(const QPoint& global) {
    const int i = kb_nKeyAt(mapFromGlobal(global));
    if (i < 0) return;
    const KeyItem& k = m_layout[i];
    const int vk = kb_nVirtualKey(k);
    if (vk == 0) return;
    switch (vk) {
    case kVkShift:
        vLatch(vk, m_nShift);
        break;
    case kVkControl:
        vLatch(vk, m_nCtrl);
        break;
    case kVkMenu:
        vLatch(vk, m_nAlt);
        break;
    case kVkLWin:
        vLatch(vk, m_nWin);
        break;
    case kVkCapital:
        // Caps Lock is no latch: each touch sends a full stroke, and the lasting state is
        // m_bCapsToggle, from which m_nCaps is copied for the face.
        vSendKey(vk, false);
        vSendKey(vk, true);
        m_nCaps = m_bCapsToggle ? 1 : 0;
        break;
    case kVkBack:
    case kVkTab:
        vSendKey(vk, false);
        vSendKey(vk, true);
        // Only Shift is let go, so a latched Alt or Ctrl stays down and Tab can be touched several
        // times in a row, as in Alt+Tab.
        vReleaseIfDown(kVkShift, m_nShift);
        break;
    case kVkReturn:
    case kVkSpace:
        // Enter and Space release nothing: a latched Shift still holds for the letter after a
        // space.
        vSendKey(vk, false);
        vSendKey(vk, true);
        break;
    default:
        // The modifiers are released after the stroke, so it is still sent with them down, and
        // they hold for this one key.
        vSendKey(vk, false);
        vSendKey(vk, true);
        vReleaseIfDown(kVkShift, m_nShift);
        vReleaseIfDown(kVkMenu, m_nAlt);
        vReleaseIfDown(kVkControl, m_nCtrl);
        vReleaseIfDown(kVkLWin, m_nWin);
        break;
    }
}

bool CKeyboardWnd::event(QEvent* e) {
    if (e->type() == clickEventType()) {
        kb_vTouch(static_cast<ClickEvent*>(e)->pos);
        return true;
    }
    // Everything else has to reach QWidget, which calls paintEvent and mouseReleaseEvent from
    // there.
    return QWidget::event(e);
}

void CKeyboardWnd::mouseReleaseEvent(QMouseEvent*) {
    update(); // the faces show the latches after a touch
}

void CKeyboardWnd::paintEvent(QPaintEvent*) {
    m_nCaps = m_bCapsToggle ? 1 : 0;
    QPainter p(this);
    p.setClipRect(rect());
    // Recomputed at each paint, so a new rectangle from ShowKeyboard takes effect without a resize
    // handler.
    kb_vMetrics();
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button), shadow = pal.color(QPalette::Dark),
                 dark = pal.color(QPalette::Shadow), light = pal.color(QPalette::Midlight);
    QFont font(QString::fromUtf8(kFontFace));
    font.setPixelSize(kFontPixels);
    font.setWeight(QFont::Light);
    font.setStyleHint(QFont::SansSerif);
    p.setFont(font);
    const QFontMetrics fm(font);
    const QSize m(fm.horizontalAdvance('M'), fm.height());
    for (int i = 0; i < static_cast<int>(m_layout.size()); ++i) {
        const KeyItem& k = m_layout[i];
        QRect r = kb_rcKey(i);
        if (r.isEmpty()) continue;
        const bool pressed =
            k.ucNormal == 0 &&
            ((k.ucSecond == kKindCaps && m_nCaps) || (k.ucSecond == kKindShift && m_nShift) ||
             (k.ucSecond == kKindCtrl && m_nCtrl) || (k.ucSecond == kKindAlt && m_nAlt) ||
             (k.ucSecond == kKindWin && m_nWin));
        // One pixel off each side leaves a two-pixel line of the white background between
        // neighbouring keys.
        r.adjust(1, 1, -1, -1);
        QColor text = Qt::black;
        // A latched key swaps the edge colours and takes white text on the dark face, so it looks
        // pushed in until it is released.
        if (pressed) {
            p.fillRect(r, dark);
            frame(p, r, dark, shadow);
            r.adjust(1, 1, -1, -1);
            frame(p, r, shadow, dark);
            text = Qt::white;
        } else {
            p.fillRect(r, face);
            frame(p, r, shadow, dark);
            r.adjust(1, 1, -1, -1);
            frame(p, r, light, shadow);
        }
        QRect area = r.adjusted(3, 1, -3, -1);
        p.setPen(text);
        if (k.ucNormal != 0) {
            // A letter key shows just its capital, centred. Other character keys show the shifted
            // sign at the top left and the plain one at the bottom right; for Space both are
            // blanks.
            if (k.ucSecond >= 'A' && k.ucSecond <= 'Z') {
                p.drawText(area, Qt::AlignCenter, QString(QChar(k.ucSecond)));
            } else {
                p.drawText(area, Qt::AlignLeft | Qt::AlignTop, QString(QChar(k.ucSecond)));
                p.drawText(QRect(area.right() - m.width(), area.bottom() - m.height(), m.width(), m.height()),
                           Qt::AlignLeft | Qt::AlignTop, QString(QChar(k.ucNormal)));
            }
        } else if (k.ucSecond >= kKindLeft && k.ucSecond <= kKindDown) {
            // Relies on the four arrow kinds being consecutive, 10 to 13.
            arrow(p, area, k.ucSecond);
        } else if (k.ucSecond == kKindEsc) {
            QRect e = area.adjusted(1, 1, -1, -1);
            p.fillRect(e, kEscFace);
            frame(p, e, kEscFace, kEscEdge);
            e.adjust(1, 1, -1, -1);
            frame(p, e, kEscEdge, kEscFace);
            p.setPen(Qt::white);
            p.drawText(area, Qt::AlignCenter, "Esc");
        } else {
            // The number is the kind minus 111: 112 draws F1 and 127 draws F16.
            const QString label = k.ucSecond >= 112 && k.ucSecond <= 127
                                      ? QString("F%1").arg(k.ucSecond - 111)
                                      : QString(kb_pszLabel(k.ucSecond));
            p.drawText(area, Qt::AlignCenter, label);
        }
    }
}

extern "C" {

int InitKeyboardDLL(QWidget* owner, QWidget*) {
    if (QApplication::instance() == nullptr) return 0;
    // A second call keeps the living window and ignores the new owner; it only shrinks and hides
    // the window again. The stored rectangle is not touched.
    if (!g_keyboard) {
        g_keyboard = new CKeyboardWnd(owner);
        if (owner == nullptr) // with no owner to take it along, the keyboard goes with the application
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_keyboard.data(), &QObject::deleteLater);
    }
    g_keyboard->setGeometry(0, 0, 0, 0);
    g_keyboard->hide();
    g_shared.hKeyboardWnd = g_shared.hKeyboardWnd2 = TK_uHandleOf(g_keyboard.data());
    return g_shared.hKeyboardWnd != 0 ? 1 : 0;
}

int InstallHook() {
    if (!g_keyboard) return 0; // nothing to install the hooks for
    // A repeated call finds the hooks in place and still answers 1, so the filter is never
    // installed twice.
    if (!g_hooks) {
        g_hooks = new Hooks(qApp);
        qApp->installEventFilter(g_hooks.data());
    }
    return 1;
}

int UnInstallHook() {
    if (!g_hooks) return 0;
    qApp->removeEventFilter(g_hooks.data());
    // Deleting sets the QPointer to null, so a second call answers 0 and InstallHook can install
    // afresh.
    delete g_hooks.data();
    return 1;
}

int ShowKeyboard() {
    if (!g_keyboard) return 0;
    // Placed before it is shown, so the first paint already has the final size. Until SetWinPos
    // has been called the rectangle is all zero and no key can be drawn or hit.
    g_keyboard->setGeometry(g_shared.nX, g_shared.nY, g_shared.nWidth, g_shared.nHeight);
    g_keyboard->show();
    g_keyboard->raise();
    g_keyboard->m_nShown = 1;
    return 1;
}

int HideKeyboard() {
    if (!g_keyboard) return 0;
    g_keyboard->setGeometry(g_shared.nX, g_shared.nY, g_shared.nWidth, g_shared.nHeight);
    g_keyboard->hide();
    g_keyboard->m_nShown = 0;
    return 1;
}

int GetShowed() {
    return g_keyboard ? g_keyboard->m_nShown : 0;
}

// Writes the record only and needs no window, so it may be called before InitKeyboardDLL.
int SetWinPos(int x, int y, int width, int height) {
    g_shared.nX = x;
    g_shared.nY = y;
    g_shared.nWidth = width;
    g_shared.nHeight = height;
    return 0;
}
}
