// The code input and the code list: the key mapping in front, Enter asking for the page, and the keys the
// help window acts on handed to it.
#include "HLP_CCodeControls.h"

#include "HLP_CFrameWnd.h"

#include <QKeyEvent>

bool HLP_bMappedKey(QKeyEvent* e, UINT& message, UINT& key) {
    ASF_TMsg msgs[2];
    const int n = OD_nTranslateEvent(e, msgs);
    for (int i = 0; i < n; ++i) {
        if (msgs[i].message != WM_KEYDOWN && msgs[i].message != WM_SYSKEYDOWN) continue;
        message = msgs[i].message;
        key = OD_wKeyMapping(&message, static_cast<UINT>(msgs[i].wParam));
        return true;
    }
    return false;
}

namespace {

// The keys both panes hand to the help window before their own handling; true for Enter (consumed).
bool bPaneKey(QKeyEvent* e, HLP_CFrameWnd* help) {
    UINT message = 0, key = 0;
    if (!HLP_bMappedKey(e, message, key)) return false;
    if (message == WM_KEYDOWN && key == VK_RETURN) {
        OD_lSendHostMessage(help, HLP_WM_HELPCALL, 0, 0);
        return true;
    }
    if (message == WM_KEYDOWN && HLP_bHandedOn(key)) OD_lSendHostMessage(help, WM_KEYDOWN, key, HLP_kPaneKey);
    if (message == WM_SYSKEYDOWN && HLP_bHandedOnSys(key))
        OD_lSendHostMessage(help, WM_SYSKEYDOWN, key, HLP_kPaneKey);
    return false;
}

// The caret at the start of the input, as the key mapping asks.
int g_nEditStart = 0;

} // namespace

HLP_CCodeEdit::HLP_CCodeEdit(QWidget* parent, HLP_CFrameWnd* help) : QLineEdit(parent), m_opHelp(help) {
    OD_vSetResourceId(this, HLP_kIdInput);
}

void HLP_CCodeEdit::keyPressEvent(QKeyEvent* e) {
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    g_nEditStart = start == 0 ? 1 : 0;
    OD_vSetEditStart(&g_nEditStart);
    const bool shown = isVisible();
    if (bPaneKey(e, m_opHelp) || (shown && !isVisible())) { // Enter, or the help window hid itself
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

HLP_CCodeList::HLP_CCodeList(QWidget* parent, HLP_CFrameWnd* help) : QListWidget(parent), m_opHelp(help) {
    OD_vSetResourceId(this, HLP_kIdList);
    setSortingEnabled(true);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem*) { OD_lSendHostMessage(m_opHelp, HLP_WM_HELPCALL, 0, 0); });
}

void HLP_CCodeList::keyPressEvent(QKeyEvent* e) {
    const bool shown = isVisible();
    if (bPaneKey(e, m_opHelp) || (shown && !isVisible())) {
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}
