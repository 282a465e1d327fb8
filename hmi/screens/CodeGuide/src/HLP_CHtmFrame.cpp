// The HTML frame and its browser view: local pages only; the keys the help window acts on handed up.
#include "HLP_CHtmFrame.h"

#include "HLP_CFrameWnd.h"

#include "bh_WndMsg.h"

#include <QKeyEvent>

HLP_CHtmView::HLP_CHtmView(QWidget* parent) : QTextBrowser(parent) {
    OD_vSetResourceId(this, HLP_kIdView);
    // Links open in this view, and so pass through loadResource, instead of going to the desktop's
    // browser.
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

// An invalid QVariant means that nothing was loaded, so an http address shows no content. Relative
// names go on to the base class, which resolves them against the current page.
QVariant HLP_CHtmView::loadResource(int type, const QUrl& name) {
    // Pages and their pictures come from the local help folder only.
    if (!name.isLocalFile() && !name.isRelative()) return {};
    return QTextBrowser::loadResource(type, name);
}

void HLP_CHtmView::keyPressEvent(QKeyEvent* e) {
    UINT message = 0, key = 0;
    if (HLP_bMappedKey(e, message, key)) {
        // Only the key-downs that vOnKeyDown acts on are taken from the browser; the others keep
        // their normal use, such as scrolling.
        if (message == WM_KEYDOWN && (key == VK_ESCAPE || key == VK_F1 || key == VK_F2)) {
            OD_lSendHostMessage(parentWidget(), WM_KEYDOWN, key, HLP_kPaneKey);
            e->accept();
            return;
        }
        // System keys are sent unfiltered, since the frame sorts them out, and the browser still
        // gets the press.
        if (message == WM_SYSKEYDOWN) OD_lSendHostMessage(parentWidget(), WM_SYSKEYDOWN, key, HLP_kPaneKey);
    }
    QTextBrowser::keyPressEvent(e);
}

HLP_CHtmFrame::HLP_CHtmFrame(QWidget* parent, HLP_CFrameWnd* help)
    : QWidget(parent), m_opHelp(help), m_opView(new HLP_CHtmView(this)) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
}

void HLP_CHtmFrame::resizeEvent(QResizeEvent*) {
    m_opView->setGeometry(rect());
}

// The middle step between view and help window: it passes on the keys of the two filters and drops
// other messages, reporting them as handled.
bool HLP_CHtmFrame::event(QEvent* e) {
    if (e->type() != bh_CWndMsgEvent::eType()) return QWidget::event(e);
    auto* m = static_cast<bh_CWndMsgEvent*>(e);
    const UINT key = static_cast<UINT>(m->m_wParam);
    if ((m->m_uMsg == WM_KEYDOWN && HLP_bHandedOn(key)) ||
        (m->m_uMsg == WM_SYSKEYDOWN && HLP_bHandedOnSys(key)))
        OD_lSendHostMessage(m_opHelp, m->m_uMsg, key, HLP_kPaneKey);
    return true;
}
