/*
 * Message boxes and window messages are captured here for a test to inspect afterwards. Qt events
 * enter through HostWindow::event, become window messages and pass through vDeliver, which records
 * them and then calls the plug-in's window procedure. The message-box hook is a plain function
 * without access to the fixture, so the boxes and the preset answer live in function-local
 * statics; these outlast a single test, and SetUp resets them.
 */
#include "PluginHost.h"

#include "bh_WndMsg.h"

#include <QApplication>
#include <QKeyEvent>

namespace sbtest {

namespace {
std::vector<TBox>& allBoxes() {
    static std::vector<TBox> b;
    return b;
}
int& answer() {
    static int a = IDOK;
    return a;
}
int nBoxHook(const char* text, const char* caption, UINT type) {
    allBoxes().push_back({text, caption, type});
    return answer();
}
} // namespace

HostWindow::HostWindow() {
    resize(640, 480);
}

int HostWindow::nCount(UINT message, long key) const {
    int n = 0;
    for (const auto& m : aMsgs)
        if (m.uMsg == message && (key < 0 || m.wParam == static_cast<WPARAM>(key))) ++n;
    return n;
}

void HostWindow::vDeliver(UINT message, WPARAM wParam, LPARAM lParam, LPARAM* result) {
    // Recording comes before the call, so a message the procedure sends back to this window is
    // listed after the one that caused it.
    aMsgs.push_back({message, wParam, lParam});
    const int r = fnWndProc != nullptr ? fnWndProc(message, wParam, lParam) : 0;
    if (result != nullptr) *result = r;
}

bool HostWindow::event(QEvent* e) {
    if (e->type() == bh_CWndMsgEvent::eType()) {
        auto* m = static_cast<bh_CWndMsgEvent*>(e);
        vDeliver(m->m_uMsg, m->m_wParam, m->m_lParam, &m->m_lResult);
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        ASF_TMsg msgs[2];
        const int n = OD_nTranslateEvent(e, msgs);
        for (int i = 0; i < n; ++i)
            vDeliver(msgs[i].message, msgs[i].wParam, msgs[i].lParam, nullptr);
        return true;
    }
    if (e->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // A release is translated as a press of the same key without text, and only the first
        // message is turned into its key-up form.
        QKeyEvent press(QEvent::KeyPress, k->key(), k->modifiers());
        ASF_TMsg msgs[2];
        if (OD_nTranslateEvent(&press, msgs) > 0)
            vDeliver(msgs[0].message == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP, msgs[0].wParam,
                     msgs[0].lParam, nullptr);
        return true;
    }
    return QWidget::event(e);
}

void PluginHost::SetUp() {
    ScreenHost::SetUp();
    // The window must exist before the test calls start(), which passes mainWnd to the base.
    host = new HostWindow();
    mainWnd = host;
    allBoxes().clear();
    answer() = IDOK;
    OD_vSetMessageBoxHook(&nBoxHook);
}

void PluginHost::TearDown() {
    OD_vSetMessageBoxHook(nullptr);
    delete host;
    host = nullptr;
    mainWnd = nullptr;
    ScreenHost::TearDown();
}

std::vector<TBox>& PluginHost::boxes() {
    return allBoxes();
}
void PluginHost::vAnswerBoxes(int a) {
    answer() = a;
}

} // namespace sbtest
