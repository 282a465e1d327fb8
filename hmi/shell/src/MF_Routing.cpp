// The main frame's message routing, screen change, painting and panel commands.
#include "MF_CMainFrame.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSystemTrayIcon>

#include "CDateTimeDlg.h"
#include "GUI_Types.h"
#include "MAP_CMapMnger.h"
#include "MF_CPanel.h"
#include "MF_MainFrameMap.h"
#include "MF_SystemClock.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "OPC_Message.h"
#include "PA_CPAccess.h"
#include "ScreenBase.h"
#include "bh_WndMsg.h"

using namespace MF_Map;

namespace {

constexpr int kPath = 0;
constexpr int kScreens = 200;
constexpr int kModeMdi = 1, kModeDnc = 2;
// Screens tied to an operating mode: vChangeScreen swaps them for one another so that the screen
// shown fits the mode.
constexpr int kScreenAuto = 0, kScreenMdi = 5, kScreenDnc = 3;
constexpr UINT kWmMeasureItem = 44;
constexpr UINT kWmRButtonDblClk = 518;
// The keys of the soft-key areas 0-9 (the two right-most keys first).
constexpr UINT kSoftKeyOfArea[kSoftKeyAreas] = {VK_F9, VK_F10, VK_F1, VK_F2, VK_F3,
                                                VK_F4, VK_F5,  VK_F6, VK_F7, VK_F8};
constexpr UINT kVkF12 = VK_F1 + 11;

// Only these messages go through the key mapping in lWindowProc; key releases are not among them
// and keep their key as it came.
bool bKeyMessage(UINT msg) {
    return msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_SYSKEYDOWN;
}

// The messages the shell itself acts on after the plug-ins; any other (a control asking for its colours
// while it paints above all) opens no painter and draws nothing.
bool bOwnMessage(UINT msg) {
    switch (msg) {
    case kMF_WmQueryEndSession:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case kWmRButtonDblClk:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return true;
    default:
        return false;
    }
}

} // namespace

// A refresh rate of 0 or more marks a screen as defined. The range is tested first, so the table
// is not asked for a number outside 0 to 199.
bool MF_CMainFrame::bScreenDefined(int screen) const {
    return screen >= 0 && screen < kScreens && OD_nGetScrRRate(screen) >= 0;
}

// Passes a message to the common plug-ins, the current screen's plug-in, the built-in module and
// at last the shell's own handling, in that order. The shell's part runs inside vWithDc, where a
// screen change is only noted and carried out later.
LPARAM MF_CMainFrame::lWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!m_bStartupDone) {
        // Until start-up is done no screen is current, so a measure-item message is offered to all
        // 200 screens; everything else is answered with 0 and goes no further.
        if (msg == kWmMeasureItem)
            for (int s = 0; s < kScreens; ++s)
                OD_nAsfWndProc(s, msg, wParam, lParam, nullptr);
        return 0;
    }
    if (msg == WM_PAINT) {
        // A plug-in whose screen changed outside a paint (the soft panel's value texts) asks for the
        // screen to be drawn again.
        vPaintAll();
        return 0;
    }
    if (msg == kMF_WmShellShutdown) {
        // The PC's own shut-down is a hook (none in simulation).
        if (m_tHooks.shutdownSystem) m_tHooks.shutdownSystem();
        return 0;
    }
    UINT message = msg;
    WPARAM key = wParam;
    // The mapping gets the message by address and may change it as well as the key. From here on
    // use message and key, not msg and wParam.
    if (bKeyMessage(message)) key = OD_wKeyMapping(&message, static_cast<UINT>(wParam));
    int result = 0;
    OD_nCommAsfWndProc(message, key, lParam, &result);
    // The common plug-ins' answer is dropped here, so that it cannot pass for an answer of the
    // screen's plug-in.
    result = 0;
    // A return of 0 means the plug-in has dealt with the message: neither the built-in module nor
    // the shell sees it.
    if (OD_nAsfWndProc(m_nScreen, message, key, lParam, &result) == 0) return result;
    LPARAM out = 0;
    bool set = false;
    // A plug-in's answer to a message other than a key (a control-colour message's brush above all) is
    // the window's result, as the plug-ins rely on; the built-in module's answer, if any, comes after it.
    if (!bKeyMessage(message) && message != WM_RBUTTONDOWN && result != 0) {
        out = result;
        set = true;
    }
    if (const int r = OD_nWndProc(m_nScreen, message, key, lParam); r != 0) {
        out = r;
        set = true;
    }
    if (!bOwnMessage(message)) return out;
    vWithDc([&](OD_CDC& dc) {
        // The position is packed as two signed 16-bit halves, x low and y high: 0x0014000A gives x
        // 10, y 20. The cast to short keeps a position left of or above the window negative, as
        // 0xFFFF becomes -1.
        const int x = static_cast<short>(lParam & 0xFFFF), y = static_cast<short>((lParam >> 16) & 0xFFFF);
        switch (message) {
        case kMF_WmQueryEndSession:
            vEndSession();
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Comes before the test for a current screen, so the function-key word in the map
            // follows the keys even while there is none.
            vFunctionKeyWord(message, static_cast<UINT>(key));
            if (m_nScreen != -1) vOwnKeyDown(static_cast<UINT>(key), dc);
            break;
        case WM_CHAR:
            if (m_nScreen == -1) break;
            // Enter hands over the typed text; apart from it only minus, point, digits and letters
            // reach the input box, and other characters are ignored.
            if (key == VK_RETURN) {
                OD_vEnterKBoxData(&dc, m_nScreen);
            } else if (key == '-' || key == '.' || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
                       (key >= 'a' && key <= 'z')) {
                OD_vInputKBoxData(&dc, m_nScreen, static_cast<int>(key));
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (m_nScreen == -1) break;
            // Areas 0 to 9 are soft keys and are turned into key presses, area 0 into F9 and area
            // 2 into F1. The press is queued, so it runs through the whole of lWindowProc,
            // plug-ins included, after this message is finished. Only -1 passes the click on to
            // the screen's values.
            const int area = OD_nGetMouseFText(m_nScreen, x, y);
            if (area >= 0 && area < kSoftKeyAreas)
                QMetaObject::invokeMethod(
                    this, [this, area] { lWindowProc(WM_KEYDOWN, kSoftKeyOfArea[area], 1); },
                    Qt::QueuedConnection);
            else if (area == -1)
                OD_nGetMouseVData(&dc, m_nScreen, x, y);
            break;
        }
        case WM_RBUTTONDOWN:
        case kWmRButtonDblClk:
            // A right click within the screen area acts as Page Down, unless the message has been
            // answered. For a single click only the built-in module's answer counts, because the
            // plug-in's result for WM_RBUTTONDOWN never sets the flag; for a double click either
            // one does.
            if (!set && x <= m_nScreenW && y <= m_nScreenH)
                QMetaObject::invokeMethod(
                    this, [this] { lWindowProc(WM_KEYDOWN, VK_NEXT, 1); }, Qt::QueuedConnection);
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            vFunctionKeyWord(message, static_cast<UINT>(key));
            break;
        default:
            break;
        }
    });
    return out;
}

// Keeps the map's function-key word, one bit for the key that is down: F3 stores 1 << 2 = 4. The
// whole word is stored, so a second key replaces the first, and the release of either clears it.
// Other keys leave it alone.
void MF_CMainFrame::vFunctionKeyWord(UINT msg, UINT key) {
    std::uint32_t& word = rWord(kbFunctionKeys);
    const bool fn = key >= VK_F1 && key <= VK_F10;
    if (!fn) return;
    if (msg == WM_KEYDOWN) MAP_Atomic::vStore(word, 1u << (key - VK_F1));
    if (msg == WM_KEYUP) MAP_Atomic::vStore(word, 0u);
    // Windows reports F10 as a system key even without Alt, so F9 and F10 are taken here too. The
    // values equal the shifted ones: 1 << 8 = 0x100 and 1 << 9 = 0x200.
    if (msg == WM_SYSKEYDOWN && key >= VK_F9) MAP_Atomic::vStore(word, key == VK_F9 ? 0x100u : 0x200u);
    if (msg == WM_SYSKEYUP && key >= VK_F9) MAP_Atomic::vStore(word, 0u);
}

// Handles a key that no plug-in has claimed. It is called with the painter open, so the change
// asked for by transition() waits in m_oPendingScreen and m_nScreen stays the same until the key
// is done.
void MF_CMainFrame::vOwnKeyDown(UINT key, OD_CDC& dc) {
    auto transition = [&] {
        int clear = 0;
        // The screen table names the screen that the key leads to, with -1 for none, and fills in
        // whether the background has to be painted again.
        const int to = OD_nGetTransScreen(m_nScreen, static_cast<int>(key), &clear);
        if (to != m_nScreen && to != -1) vChangeScreen(to, clear);
    };
    // Covers Page Up, Page Down, End and Home, whose codes follow one another, and F1 to F11. F12
    // has its own branch because Shift adds the help to it.
    if ((key >= VK_PRIOR && key <= VK_HOME) || (key >= VK_F1 && key <= VK_F1 + 10)) {
        transition();
    } else if (key == kVkF12) {
        if ((QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0) OD_vShowHelp(m_nScreen);
        transition();
    } else if (key == VK_BACK) {
        OD_vBackKBoxData(&dc, m_nScreen);
    } else if (key == VK_LEFT) {
        // With text being typed, Left deletes the last character; otherwise it moves between the
        // values. The directions are 0 up, 1 down, 2 left and 3 right.
        if (OD_nIsChar() != 0)
            OD_vBackKBoxData(&dc, m_nScreen);
        else
            OD_vMoveVData(&dc, m_nScreen, 2);
    } else if (key == VK_UP) {
        OD_vMoveVData(&dc, m_nScreen, 0);
    } else if (key == VK_DOWN) {
        OD_vMoveVData(&dc, m_nScreen, 1);
    } else if (key == VK_RIGHT) {
        OD_vMoveVData(&dc, m_nScreen, 3);
    } else if (key == VK_ESCAPE) {
        vResetKey();
    } else if (key == VK_MENU) {
        OD_vHideHelp();
        OD_vCancelKBoxData(&dc, m_nScreen);
        OD_vResetOpData();
        m_nBit30 = 0;
    }
}

void MF_CMainFrame::vResetKey() {
    // A key from the operator pulses the reset bit; the echo of a machine reset does not pulse it again.
    if (!m_bResetEcho) {
        m_bResetFromKey = true;
        MAP_Atomic::vSetBit(rWord(kbSignalF18072), kBitResetKey, true);
        // The timer ends the pulse after 200 ms.
        vStartTimer(kMF_TimerReset, 200);
    }
    // The echo mark holds for one key only: it is cleared here, so the next reset key pulses the
    // bit again. The panel is told in both cases, except on the soft-panel screen.
    m_bResetEcho = false;
    if (m_pPanel && m_nScreen != kMF_SoftPanelScreen) m_pPanel->vOnResetKey();
}

bool MF_CMainFrame::bOnCommand(unsigned id) {
    return m_pPanel && m_pPanel->bOnCommand(id);
}

// Makes another screen current: fits the number to the mode, hides the old screen, paints and
// shows the new one, then restarts the refresh timer. A second request made while painting
// replaces the first, as only one is kept.
void MF_CMainFrame::vChangeScreen(int screen, int repaintBack) {
    if (m_pActiveDc != nullptr) {
        // Painting: the change waits until the painter is closed (vWithDc carries it out).
        m_oPendingScreen = TPendingScreen{screen, repaintBack};
        return;
    }
    if (screen == -1 || screen == m_nScreen) return;
    int target = screen;
    // Without maps the mode is -1, which matches no mode, so the MDI and DNC screens both turn
    // into the automatic one.
    const int mode = m_pMaps ? m_pMaps->MAP_nGetMode(kPath) : -1;
    if (mode == kModeMdi && target == kScreenAuto)
        target = kScreenMdi;
    else if (mode != kModeMdi && target == kScreenMdi)
        target = kScreenAuto;
    else if (mode == kModeDnc && target == kScreenAuto)
        target = kScreenDnc;
    else if (mode != kModeDnc && target == kScreenDnc)
        target = kScreenAuto;
    // A screen that the screen table does not define (or a number outside it) is no change: the request
    // in the map is set back to the current screen, so that it clears.
    if (!bScreenDefined(target) || target == m_nScreen) {
        // Also reached when the mode turns the request into the screen already shown: in MDI mode
        // on screen 5, a request for 0 becomes 5 and the map gets 5 back.
        MAP_Atomic::vStore(rDouble(kbScreenRequest), static_cast<double>(m_nScreen));
        return;
    }
    m_bShown = false;
    const int old = m_nScreen;
    // At the first change there is no old screen (-1) to hide.
    if (old >= 0) {
        OD_vHideWindow(old);
        OD_vAsfHide(old);
    }
    // Set before the painting, because vPaintScreenBack takes its colour and area from m_nScreen.
    m_nScreen = target;
    OD_vSetCurScreen(target);
    // The mode may have replaced the requested number, so the map gets the one really taken.
    MAP_Atomic::vStore(rDouble(kbScreenRequest), static_cast<double>(target));
    vWithDc([&](OD_CDC& dc) {
        if (repaintBack != 0) vPaintScreenBack(dc);
        if (m_pPanel) {
            if (old == kMF_SoftPanelScreen && target != kMF_SoftPanelScreen) {
                // The soft-panel screen fills the whole window, panel area included, so the panel
                // pictures have to be drawn again before its controls come back.
                vPaintPanelPictures(dc);
                m_pPanel->vLeaveSoftPanel();
                m_pPanel->vShowAll(true);
            } else if (old != kMF_SoftPanelScreen && target == kMF_SoftPanelScreen) {
                m_pPanel->vEnterSoftPanel();
                m_pPanel->vShowAll(false);
            }
        }
        OD_vShowWindow(target);
        OD_vDrawAtPaint(&dc, target);
        OD_vAsfShow(target);
        OD_vCommAsfPaint(&dc);
        OD_vAsfPaint(target, &dc);
    });
    // Each screen has its own refresh rate; bScreenDefined has already ruled out a negative one.
    vStartTimer(kMF_TimerRefresh, OD_nGetScrRRate(target));
    if (mode == kModeMdi && target == kScreenMdi) vHandOverEditor();
    // Stored after the drawing, so the map names the new screen as current only once it has been
    // painted.
    MAP_Atomic::vStore(rWord(kbCurrentScreen), static_cast<std::uint32_t>(target));
    m_bShown = true;
}

void MF_CMainFrame::vPaintScreenBack(OD_CDC& dc) {
    const COLORREF colour = OD_tGetScrColor(m_nScreen);
    if (m_nScreen == kMF_SoftPanelScreen && m_pPanel) {
        dc.vFill(QRect(0, 0, width(), height()), colour);
        return;
    }
    dc.vFill(QRect(0, 0, m_nScreenW, m_nScreenH), colour);
    // Two frames, one on the edge of the screen area and one a pixel outside it.
    dc.vFrame(QRect(0, 0, m_nScreenW, m_nScreenH), 0);
    dc.vFrame(QRect(-1, -1, m_nScreenW + 2, m_nScreenH + 2), 0);
}

void MF_CMainFrame::vPaintPanelPictures(OD_CDC& dc) {
    if (m_pPanelBottom != nullptr) dc.vBitmap(0, m_nScreenH, m_pPanelBottom);
    if (m_pPanelRight != nullptr) dc.vBitmap(m_nScreenW, 0, m_pPanelRight);
}

void MF_CMainFrame::vPaintAll() {
    vWithDc([&](OD_CDC& dc) {
        // The panel pictures do not depend on a screen, so they are drawn even before there is
        // one.
        if (m_pPanel && m_nScreen != kMF_SoftPanelScreen) vPaintPanelPictures(dc);
        if (m_nScreen < 0 || !m_bHmiCreated) return;
        vPaintScreenBack(dc);
        OD_vDrawAtPaint(&dc, m_nScreen);
        OD_vCommAsfPaint(&dc);
        OD_vAsfPaint(m_nScreen, &dc);
    });
}

void MF_CMainFrame::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A window shown during start-up has no screens ready yet, so nothing beyond Qt's own handling
    // is done.
    if (!m_bStartupDone) return;
    if (m_pPanel && m_nScreen != kMF_SoftPanelScreen) m_pPanel->vShowAll(true);
    if (m_nScreen >= 0) {
        OD_vShowWindow(m_nScreen);
        OD_vCommAsfShow();
        OD_vAsfShow(m_nScreen);
    }
    // Each showing of the window starts the power-on time base anew from the current clock.
    m_tPowerOnBase = m_tHooks.now();
    m_bShown = true;
    vPaintAll();
}

void MF_CMainFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_oPicture.size() != size()) {
        // A new QImage holds undefined pixels, so it is filled at once and then, after start-up,
        // painted in full. The old picture is not carried over.
        m_oPicture = QImage(size(), QImage::Format_RGB32);
        m_oPicture.fill(Qt::lightGray);
        if (m_bStartupDone) vPaintAll();
    }
}

void MF_CMainFrame::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Minimized with "start hidden" set, the shell goes into the notification area; a double click on the
    // icon brings it back.
    if (e->type() != QEvent::WindowStateChange || !isMinimized() || m_pTray == nullptr ||
        systemMap() == nullptr)
        return;
    // The setting is a double in the map, cut to a whole number before the comparison: 1.9 counts
    // as 1, 0.9 does not.
    if (MAP_Layout::nTrunc(MAP_Atomic::dLoad(rDouble(kbStartHidden))) != 1) return;
    m_pTray->show();
    // Queued, so the window is hidden after Qt has finished with the state change, not in the
    // middle of it.
    QMetaObject::invokeMethod(
        this, [this] { hide(); }, Qt::QueuedConnection);
}

void MF_CMainFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Copies the finished picture only; the drawing of the screens happens elsewhere, so an expose
    // event never calls a plug-in.
    p.drawImage(0, 0, m_oPicture);
}

namespace {
bool bEndKey(const QKeyEvent& k) {
    return (k.modifiers() & Qt::AltModifier) != 0 && (k.key() == Qt::Key_X || k.key() == Qt::Key_F4);
}
} // namespace

// Catches Alt+X and Alt+F4 while a child control has the focus, since that control would get the
// key first. Keys to the frame itself are left to event(), and widgets in another window, such as
// a dialog, are not touched.
bool MF_CMainFrame::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && o != this && o->isWidgetType() &&
        static_cast<QWidget*>(o)->window() == this && bEndKey(*static_cast<QKeyEvent*>(e))) {
        close();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Turns Qt events into window messages for lWindowProc. Posted commands and carried messages come
// first, then the accelerators, then keys and mouse.
bool MF_CMainFrame::event(QEvent* e) {
    if (e->type() == OPC_CMessageEvent::eventType()) {
        const auto* m = static_cast<OPC_CMessageEvent*>(e);
        if (m->message() == kOPC_WmCommand) bOnCommand(static_cast<unsigned>(m->wParam()));
        return true;
    }
    if (e->type() == bh_CWndMsgEvent::eType()) {
        auto* m = static_cast<bh_CWndMsgEvent*>(e);
        // The answer goes back inside the event object, where a sender that waits for delivery can
        // read it.
        m->m_lResult = lWindowProc(m->m_uMsg, m->m_wParam, m->m_lParam);
        return true;
    }
    switch (e->type()) {
    case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers();
        // The accelerators: Alt+X and Alt+F4 end the program, Ctrl+T sets the date and time.
        if (bEndKey(*k)) {
            close();
            return true;
        }
        if ((mods & Qt::ControlModifier) != 0 && k->key() == Qt::Key_T) {
            CDateTimeDlg dlg(this, m_bKorean, {}, [](const QDateTime& t) {
                return MF_bSetLocalClock(t.date().year(), t.date().month(), t.date().day(), t.time().hour(),
                                         t.time().minute(), t.time().second());
            });
            dlg.exec();
            return true;
        }
        [[fallthrough]];
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        ASF_TMsg msgs[2];
        // One event can give up to two messages, handled in order. The event counts as taken even
        // if none comes out.
        const int n = OD_nTranslateEvent(e, msgs);
        for (int i = 0; i < n; ++i)
            lWindowProc(msgs[i].message, msgs[i].wParam, msgs[i].lParam);
        return true;
    }
    case QEvent::KeyRelease: {
        // A release is the key-down's message turned into its key-up.
        const auto* k = static_cast<QKeyEvent*>(e);
        // Only the first message is used, and its kind is kept: a system key-down ends in a system
        // key-up, which vFunctionKeyWord treats apart from a plain one.
        QKeyEvent press(QEvent::KeyPress, k->key(), k->modifiers());
        ASF_TMsg msgs[2];
        if (OD_nTranslateEvent(&press, msgs) > 0)
            lWindowProc(msgs[0].message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP, msgs[0].wParam,
                        msgs[0].lParam);
        return true;
    }
    default:
        return QWidget::event(e);
    }
}
