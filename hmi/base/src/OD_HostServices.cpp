// Host services of the plug-ins: timers on the host window, messages sent to it, message boxes.
#include "ScreenPlugin.h"

#include "bh_WndMsg.h"

#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>

namespace {

// The shell's own identifiers on the host window: screen refresh (1), requests, blink, displays, reset
// pulse, backup-map save, serial keys (2-7), 111 and the production history (345).
constexpr UINT kShellTimers[] = {1, 2, 3, 4, 5, 6, 7, 111, 345};

// The guarded pointers turn null when Qt destroys the timer or the host, so an entry can outlive
// both.
struct THostTimer {
    QPointer<QTimer> opTimer;
    QPointer<QWidget> opHost;
    OD_TTimerProc fnProc = nullptr;
};

// Keyed by id alone: one id means one timer in the whole process, whichever host it was set on.
std::map<UINT, THostTimer>& timers() {
    static std::map<UINT, THostTimer> t;
    return t;
}

// Common path of a real timeout and of OD_nFireHostTimer. Without a callback the host gets
// WM_TIMER with the id instead.
void vTick(UINT id) {
    auto it = timers().find(id);
    if (it == timers().end()) return;
    // A copy, because the callback may kill this very timer and so erase the entry.
    const THostTimer t = it->second;
    if (t.fnProc != nullptr)
        t.fnProc(id);
    else
        bh_lSendMessage(t.opHost.data(), WM_TIMER, id, 0);
}

// Yes, No and Cancel (the Windows value of MB_YESNOCANCEL).
constexpr UINT kMbYesNoCancel = 0x03;

// The property a control's resource id is kept in.
constexpr const char* kResourceId = "qvResourceId";

OD_TMessageBoxHook& boxHook() {
    static OD_TMessageBoxHook h = nullptr;
    return h;
}

} // namespace

extern "C" {

// Setting an id again restarts its timer with the new period and callback. Returns 0 for a shell
// id or a null host; both are refused before the map is touched, since indexing it would create an
// entry.
int OD_nSetHostTimer(QWidget* host, UINT id, UINT milliseconds, OD_TTimerProc proc) {
    for (UINT shell : kShellTimers)
        if (id == shell) return 0;
    if (host == nullptr) return 0;
    THostTimer& t = timers()[id];
    if (t.opTimer == nullptr) {
        // Owned by the host window, so that a host that goes first takes its timers along.
        t.opTimer = new QTimer(host);
        // Qt's default timer type may deviate by up to 5 percent of the interval.
        t.opTimer->setTimerType(Qt::PreciseTimer);
        // Only the id is captured; host and callback are looked up at each tick, so later changes
        // take effect without reconnecting.
        QObject::connect(t.opTimer.data(), &QTimer::timeout, t.opTimer.data(), [id] { vTick(id); });
    }
    t.opHost = host;
    t.fnProc = proc;
    t.opTimer->start(static_cast<int>(milliseconds));
    return 1;
}

// Returns 1 only if the timer was running; an entry whose timer went with its host is still
// removed, with result 0.
int OD_nKillHostTimer(UINT id) {
    auto it = timers().find(id);
    if (it == timers().end()) return 0;
    const bool ran = it->second.opTimer != nullptr && it->second.opTimer->isActive();
    delete it->second.opTimer.data();
    timers().erase(it);
    return ran ? 1 : 0;
}

UINT OD_uHostTimerPeriod(UINT id) {
    auto it = timers().find(id);
    if (it == timers().end() || it->second.opTimer == nullptr || !it->second.opTimer->isActive()) return 0;
    return static_cast<UINT>(it->second.opTimer->interval());
}

// Runs one tick at once, and only for a running timer; its regular schedule is not changed.
int OD_nFireHostTimer(UINT id) {
    if (OD_uHostTimerPeriod(id) == 0) return 0;
    vTick(id);
    return 1;
}

LPARAM OD_lSendHostMessage(QWidget* host, UINT message, WPARAM wParam, LPARAM lParam) {
    return bh_lSendMessage(host, message, wParam, lParam);
}

void OD_vSetResourceId(QWidget* widget, int id) {
    if (widget != nullptr) widget->setProperty(kResourceId, id);
}

// Gives -1 for a null widget and for one that was never given an id.
int OD_nGetResourceId(const QWidget* widget) {
    if (widget == nullptr) return -1;
    const QVariant v = widget->property(kResourceId);
    return v.isValid() ? v.toInt() : -1;
}

// Searches children at all depths and returns the first match; the dialog itself is not compared.
QWidget* OD_opGetDlgItem(QWidget* dialog, int id) {
    if (dialog == nullptr) return nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (OD_nGetResourceId(w) == id) return w;
    return nullptr;
}

// Four horizontal units make one average character width and eight vertical units one font height.
// With a 6 by 13 font, x 10 becomes 60 / 4 = 15 and y 10 becomes 130 / 8 = 16, rounded down.
void OD_vDialogUnitsToPixels(int x, int y, int cx, int cy, QRect* out) {
    if (out == nullptr) return;
    const QFont* font = OD_vGetQVFont();
    const QFontMetrics m(font != nullptr ? *font : QFont());
    const int baseX = std::max(1, m.averageCharWidth()), baseY = std::max(1, m.height());
    auto hx = [&](int v) { return v * baseX / 4; };
    auto vy = [&](int v) { return v * baseY / 8; };
    *out = QRect(hx(x), vy(y), hx(cx), vy(cy));
}

// Null removes the hook and brings the real message box back.
void OD_vSetMessageBoxHook(OD_TMessageBoxHook hook) {
    boxHook() = hook;
}

int OD_nMessageBox(QWidget* owner, const char* text, const char* caption, UINT type) {
    const char* t = text != nullptr ? text : "";
    const char* c = caption != nullptr ? caption : "";
    // The hook replaces the dialog entirely: its result is returned as it is, and it receives
    // empty strings in place of null ones.
    if (boxHook() != nullptr) return boxHook()(t, c, type);
    QMessageBox box(owner);
    box.setText(QString::fromUtf8(t));
    box.setWindowTitle(QString::fromUtf8(c));
    // The type holds the icon in its second hex digit and the buttons in its lowest: 0x24 is a
    // question icon with Yes and No.
    switch (type & 0xF0u) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (type & 0x0Fu) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? IDOK : IDCANCEL;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Any outcome other than Yes counts as No.
        return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    case kMbYesNoCancel: {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const int r = box.exec();
        return r == QMessageBox::Yes ? IDYES : r == QMessageBox::No ? IDNO : IDCANCEL;
    }
    // Button sets not listed above get a single OK button, and the answer is IDOK however the box
    // is closed.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return IDOK;
    }
}

} // extern "C"
