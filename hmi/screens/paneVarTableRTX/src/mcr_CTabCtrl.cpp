/*
 * Shows one page at a time under a row of tabs and filters the keys its pages send up. Tab clicks
 * and page requests both end in vOnSelChange, which hides the old page, records the new one and
 * focuses it. Showing and hiding the control carries the current page along and moves the focus to
 * it or back to the host.
 */
#include "mcr_CTabCtrl.h"

#include "bh_WndMsg.h"

#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>

namespace {
// The pages sit inside the control, below its tabs.
constexpr int kInsetTop = 26; // the tabs' row

// F10 is absent because Windows reports it as a system key; event() handles it in the WM_SYSKEY
// cases.
bool bPassedKey(UINT key) {
    return key == VK_CONTROL || key == VK_ESCAPE || (key >= VK_F1 && key <= VK_F9) || key == VK_F11 ||
           key == VK_F12;
}
} // namespace

mcr_CTabCtrl::mcr_CTabCtrl(QWidget* host) : QWidget(host), m_opTabs(new QTabBar(this)) {
    OD_vSetResourceId(this, kId);
    m_opTabs->setFocusPolicy(Qt::NoFocus);
    m_opTabs->setDrawBase(true);
    connect(m_opTabs, &QTabBar::currentChanged, this, [this](int) { vOnSelChange(); });
    hide();
}

// Add pages in index order from 0: QTabBar appends an index beyond its count, while m_apPage
// stores at the index given, and the two must agree.
void mcr_CTabCtrl::vInsertPage(int index, const QString& caption, QWidget* page) {
    if (index < 0 || index >= kPages) return;
    {
        // The first tab inserted changes the current index. Unblocked, that signal would run
        // vOnSelChange before the page is bound.
        const QSignalBlocker block(m_opTabs);
        m_opTabs->insertTab(index, caption);
    }
    m_apPage[index] = page;
    if (page != nullptr) {
        page->setParent(this);
        // Without an explicit hide, Qt would show this child together with the control.
        page->hide();
    }
    if (m_opCurPage == nullptr) {
        m_nCurPage = m_opTabs->currentIndex();
        m_opCurPage = opPage(m_nCurPage);
    }
}

int mcr_CTabCtrl::nPageCount() const {
    return m_opTabs->count();
}

void mcr_CTabCtrl::vSelectPage(int index) {
    if (index < 0 || index >= m_opTabs->count()) return;
    // QTabBar emits nothing when the index stays the same, so the handler is called directly.
    if (index == m_opTabs->currentIndex()) {
        vOnSelChange(); // the page shown again and focused, as a notification of the selection does
        return;
    }
    m_opTabs->setCurrentIndex(index); // notifies vOnSelChange
}

void mcr_CTabCtrl::vOnSelChange() {
    const int index = m_opTabs->currentIndex();
    if (m_opCurPage != nullptr) m_opCurPage->hide();
    m_nCurPage = index;
    m_opCurPage = opPage(index);
    if (m_opCurPage != nullptr) {
        // While the control is hidden the page stays hidden too; showEvent shows it later.
        if (isVisible()) m_opCurPage->show();
        m_opCurPage->setFocus();
    }
}

// Every window message is consumed here, so a key that is not passed on goes no further.
bool mcr_CTabCtrl::event(QEvent* e) {
    if (e->type() != bh_CWndMsgEvent::eType()) return QWidget::event(e);
    auto* m = static_cast<bh_CWndMsgEvent*>(e);
    const UINT key = static_cast<UINT>(m->m_wParam);
    switch (m->m_uMsg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (bPassedKey(key)) m->m_lResult = OD_lSendHostMessage(parentWidget(), m->m_uMsg, key, 0);
        return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (key == VK_MENU || key == VK_F10)
            m->m_lResult = OD_lSendHostMessage(parentWidget(), m->m_uMsg, key, 0);
        return true;
    default:
        return true;
    }
}

void mcr_CTabCtrl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The pages keep the geometry their screen gave them when it bound them.
    m_opTabs->setGeometry(0, 0, width(), kInsetTop - 2);
}

void mcr_CTabCtrl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_opCurPage != nullptr) {
        m_opCurPage->show();
        m_opCurPage->setFocus();
    }
}

void mcr_CTabCtrl::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (m_opCurPage != nullptr) m_opCurPage->hide();
    if (parentWidget() != nullptr) parentWidget()->setFocus();
}
