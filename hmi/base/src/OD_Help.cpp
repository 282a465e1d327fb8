// The screen help window and the key mapping in front of grids.
#include "OD_Help.h"

#include "OD_Internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Shows an HTML page per screen in a help window that stays on top, and rewrites key presses for
// widgets before they see them. Both parts turn a Qt key event into window messages, pass these
// through OD_wKeyMapping and act on the result. The single window is created and destroyed with
// the library; in between it is only shown and hidden, and hiding gives the focus back to the
// widget recorded at the help call. Escape and Alt pressed in it are sent on to the main window.
constexpr int kInset = 10; // the HTML frame lies this far inside the window
constexpr int kX = 30, kY = 40, kW = 580, kH = 400;
constexpr std::size_t kHelpPathMax = 259;

struct TQtKey {
    UINT uVk;
    int nQt;
};
constexpr TQtKey kVkToQt[] = {
    {VK_ESCAPE, Qt::Key_Escape},  {VK_MENU, Qt::Key_Alt},      {VK_RETURN, Qt::Key_Return},
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},       {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},  {VK_END, Qt::Key_End},       {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},      {VK_UP, Qt::Key_Up},         {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},      {VK_INSERT, Qt::Key_Insert}, {VK_DELETE, Qt::Key_Delete},
};

// Returns 0 for a key without a counterpart. Digits and capital letters need no table, because
// their codes are the same on both sides.
int nQtKey(UINT vk) {
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    for (const TQtKey& k : kVkToQt)
        if (k.uVk == vk) return k.nQt;
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<int>(vk);
    return 0;
}

// A window message back into the Qt key event that carries it.
QKeyEvent* opKeyEvent(UINT message, WPARAM key) {
    // A character carries its text as well as a key code: 'a' becomes Key_A with the text "a". The
    // caller owns the returned event.
    if (message == WM_CHAR) {
        const QChar c(static_cast<char16_t>(key));
        const int qtKey =
            c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : static_cast<int>(c.unicode());
        return new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier, QString(c));
    }
    const int qtKey = nQtKey(static_cast<UINT>(key));
    if (qtKey == 0) return nullptr;
    // A system key means Alt is held, so the modifier is added, except when the key is Alt itself.
    const Qt::KeyboardModifiers mods =
        message == WM_SYSKEYDOWN && qtKey != Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier;
    return new QKeyEvent(QEvent::KeyPress, qtKey, mods);
}

// Null before vCreateHelp and after vDestroyHelp; the exported help functions then do nothing.
bh_CFrameWnd* g_opHelp = nullptr;

// The key mapping as an event filter.
class CKeyMapFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The mapped event goes to the same widget and so passes this filter again; without the
        // flag it would be mapped a second time.
        if (event->type() != QEvent::KeyPress || m_bSending) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        ASF_TMsg msgs[2];
        const int n = OD_nTranslateEvent(e, msgs);
        for (int i = 0; i < n; ++i) {
            // A system character (Alt and a letter) would open a menu or beep: consumed.
            if (msgs[i].message == WM_SYSCHAR) return true;
        }
        // The first message that the mapping changes decides: its replacement is sent and the
        // original Qt event is consumed with any remaining messages. If nothing changes, the
        // widget gets the original event.
        for (int i = 0; i < n; ++i) {
            const ASF_TMsg& msg = msgs[i];
            if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR && msg.message != WM_SYSKEYDOWN) continue;
            UINT message = msg.message;
            const UINT key = OD_wKeyMapping(&message, static_cast<UINT>(msg.wParam));
            if (message == msg.message && key == msg.wParam) continue;
            if (key == 0) return true; // the shift stroke of the panel keyboard: no key at all
            QKeyEvent* mapped = opKeyEvent(message, key);
            // The mapping named a key that has no Qt counterpart, so the stroke is swallowed
            // rather than delivered unmapped.
            if (mapped == nullptr) return true;
            m_bSending = true;
            QCoreApplication::sendEvent(watched, mapped);
            m_bSending = false;
            delete mapped;
            return true;
        }
        return false;
    }

private:
    bool m_bSending = false;
};

void vInstall(QWidget* w) {
    // One filter serves all widgets, so m_bSending holds for all of them while a mapped key is
    // being delivered.
    static CKeyMapFilter* filter = nullptr;
    if (filter == nullptr) filter = new CKeyMapFilter(qApp);
    w->installEventFilter(filter);
}

} // namespace

// Keys are mapped before the test, so a panel key that maps to Escape counts as Escape. Escape
// ends here and does not reach the browser; Alt is forwarded and then handled as usual.
void bh_CHtmView::keyPressEvent(QKeyEvent* event) {
    ASF_TMsg msgs[2];
    const int n = OD_nTranslateEvent(event, msgs);
    auto* frame = dynamic_cast<bh_CFrameWnd*>(window());
    for (int i = 0; i < n && frame != nullptr; ++i) {
        if (msgs[i].message != WM_KEYDOWN && msgs[i].message != WM_SYSKEYDOWN) continue;
        UINT message = msgs[i].message;
        const UINT key = OD_wKeyMapping(&message, static_cast<UINT>(msgs[i].wParam));
        if (message == WM_KEYDOWN && key == VK_ESCAPE) {
            frame->bh_vForwardKey(WM_KEYDOWN, VK_ESCAPE);
            return;
        }
        if (message == WM_SYSKEYDOWN && key == VK_MENU) frame->bh_vForwardKey(WM_SYSKEYDOWN, VK_MENU);
    }
    QTextBrowser::keyPressEvent(event);
}

// The window has no parent, so vDestroyHelp must delete it; its child widgets go with it. At 580
// by 400 with an inset of 10 the page area is 560 by 380.
bh_CFrameWnd::bh_CFrameWnd() : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::Dialog) {
    setWindowTitle(QStringLiteral("Screen Help"));
    setGeometry(kX, kY, kW, kH);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    m_opHtmFrame = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kInset, kInset, kInset, kInset);
    layout->addWidget(m_opHtmFrame);
    auto* inner = new QVBoxLayout(m_opHtmFrame);
    inner->setContentsMargins(0, 0, 0, 0);
    m_opView = new bh_CHtmView(m_opHtmFrame);
    inner->addWidget(m_opView);
}

bh_CFrameWnd::~bh_CFrameWnd() = default;

void bh_CFrameWnd::bh_vSetHelpPath(const char* path) {
    m_sHelpPath = path != nullptr ? std::string(path).substr(0, kHelpPathMax) : std::string();
}

void bh_CFrameWnd::bh_vSetMainWnd(QWidget* window) {
    m_opMainWnd = window;
}

// For screen 12 the page is SN12.htm, or _NONE.htm when that is missing. back is the widget that
// gets the focus when the window is hidden.
void bh_CFrameWnd::bh_vHelpCall(int screen, QWidget* back) {
    m_opBackWnd = back;
    std::string page = OD::sFindFile(m_sHelpPath, "help/screen/SN" + std::to_string(screen) + ".htm");
    if (page.empty()) page = OD::sFindFile(m_sHelpPath, "help/screen/_NONE.htm");
    // Neither page was found, so the plain path is used and the view still gets a definite file
    // name.
    if (page.empty()) page = m_sHelpPath + "help/screen/_NONE.htm";
    m_sPage = QString::fromStdString(page);
    m_opView->setSource(QUrl::fromLocalFile(m_sPage));
    if (isHidden()) show();
    // The view needs the focus so that its own key handling sees Escape and Alt.
    m_opView->setFocus();
}

void bh_CFrameWnd::bh_vHide() {
    // A call while the window is already hidden must not pull the focus away from where the user
    // is working.
    if (!isVisible()) return;
    hide();
    if (m_opBackWnd != nullptr) {
        m_opBackWnd->activateWindow();
        m_opBackWnd->setFocus();
    }
}

// Anything other than Escape is sent on as Alt alone. Delivery is synchronous, which is why the
// events can live on the stack.
void bh_CFrameWnd::bh_vForwardKey(UINT message, WPARAM key) {
    if (m_opMainWnd == nullptr) return;
    // Escape goes on as itself and as Alt, the key on which the shell hides the help window.
    if (message == WM_KEYDOWN && key == VK_ESCAPE) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_opMainWnd, &esc);
    }
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(m_opMainWnd, &alt);
}

void bh_CFrameWnd::closeEvent(QCloseEvent* event) {
    // Closing only hides the window, so the same object can be shown again and the focus is
    // returned.
    event->ignore();
    bh_vHide();
}

// Covers keys that reach the frame instead of the view; these are compared directly, without
// OD_wKeyMapping.
void bh_CFrameWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        bh_vForwardKey(WM_KEYDOWN, VK_ESCAPE);
    else if (event->key() == Qt::Key_Alt)
        bh_vForwardKey(WM_SYSKEYDOWN, VK_MENU);
    QWidget::keyPressEvent(event);
}

namespace OD {

// Data path and main window are taken over at this moment, so both must be set in st() beforehand.
void vCreateHelp() {
    if (qApp == nullptr) return; // a host without a GUI application has no help window
    g_opHelp = new bh_CFrameWnd;
    g_opHelp->bh_vSetHelpPath(st().sDataPath.c_str());
    g_opHelp->bh_vSetMainWnd(st().opMainWnd);
}

void vDestroyHelp() {
    delete g_opHelp;
    g_opHelp = nullptr;
}

} // namespace OD

extern "C" {

void OD_vShowHelp(int screen) {
    // The focus widget is taken before the help window is shown, while it is still the one to
    // return to.
    if (g_opHelp != nullptr) g_opHelp->bh_vHelpCall(screen, QApplication::focusWidget());
}

void OD_vHideHelp() {
    if (g_opHelp != nullptr) g_opHelp->bh_vHide();
}

QWidget* OD_opGetHelpWnd() {
    return g_opHelp;
}

void OD_vInstallKeyMapping(QWidget* widget) {
    if (widget == nullptr) return;
    vInstall(widget);
    // Covers the children at all depths that exist now; widgets added later need another call.
    // Repeating it is harmless, since Qt does not install the same filter twice on an object.
    for (QWidget* child : widget->findChildren<QWidget*>())
        vInstall(child);
}

} // extern "C"
