/*
 * Holds up to kPages widgets under a tab bar and shows the one whose tab is current. A tab change,
 * by the operator or by bh_vSelectPage, becomes a bh_WM_NOTIFY message to the control itself;
 * event() passes it to vOnTabChange, which swaps the pages and tells the owner. Selected key
 * messages go on to the parent widget, and colour requests of the pages go to the owner. m_apPage,
 * m_nCurPage and m_opCurPage must stay in step with the tab bar.
 */
#include "bh_CTabCtrl.h"

#include "bh_CModule.h"
#include "bh_WndMsg.h"

#include <QResizeEvent>

namespace {
// The pages sit inside the tab control, below its tabs.
constexpr int kInsetSide = 5;
constexpr int kInsetTop = 26;
constexpr int kInsetBottom = 5;
constexpr LPARAM kEnterFromGrid = 13; // a grid sends Enter on with this lParam

// F10 is missing on purpose of the message split: it arrives as a WM_SYSKEY message and is passed
// on in that branch of event().
bool bPassedKey(UINT key) {
    return key == VK_CONTROL || key == VK_ESCAPE || (key >= VK_F1 && key <= VK_F9) || key == VK_F11 ||
           key == VK_F12;
}
} // namespace

bh_CTabCtrl::bh_CTabCtrl(bh_CModuleBase* owner, QWidget* parent)
    : QWidget(parent), m_opOwner(owner), m_opTabs(new QTabBar(this)) {
    m_opTabs->setGeometry(0, 0, width(), kInsetTop - 2);
    connect(m_opTabs, &QTabBar::currentChanged, this,
            [this](int) { bh_lSendMessage(this, bh_WM_NOTIFY, 0, bh_kTcnSelChange); });
}

// Insert pages in rising order from 0: the tab bar shifts later tabs on an insertion, while
// m_apPage doesn't. An index out of range inserts nothing and still returns 1.
int bh_CTabCtrl::bh_bInsertPage(QWidget* page, const char* text, int index) {
    if (index < 0 || index >= kPages) return 1;
    // QTabBar makes the first inserted tab current and signals it; blocked, so no page change runs
    // while the pages are being set up.
    const QSignalBlocker block(m_opTabs);
    m_opTabs->insertTab(index, QString::fromUtf8(text != nullptr ? text : ""));
    m_apPage[index] = page;
    if (page != nullptr) {
        page->setParent(this);
        page->hide();
    }
    m_nCurPage = 0;
    m_opCurPage = m_apPage[0];
    vLayoutPages();
    return 1;
}

// The replaced page is hidden but not deleted and stays a child of its parent.
void bh_CTabCtrl::bh_vSetPage(QWidget* page, int index) {
    if (index < 0 || index >= kPages) return;
    if (m_apPage[index] != nullptr && m_apPage[index] != page) m_apPage[index]->hide();
    m_apPage[index] = page;
    if (page != nullptr && page->parentWidget() != this) page->setParent(this);
    if (m_opCurPage != nullptr && index == m_nCurPage) m_opCurPage = page;
    vLayoutPages();
}

int bh_CTabCtrl::bh_nFindPage(QWidget* page) const {
    for (int i = 0; i < kPages; ++i)
        if (m_apPage[i] == page && page != nullptr) return i;
    return -1;
}

void bh_CTabCtrl::bh_vSelectPage(int index) {
    m_nCurPage = index;
    {
        const QSignalBlocker block(m_opTabs);
        // Blocked so that the message below is the only notice. It is sent even if the tab was
        // already current, which the signal would not do.
        m_opTabs->setCurrentIndex(index);
    }
    bh_lSendMessage(this, bh_WM_NOTIFY, 0, bh_kTcnSelChange);
}

void bh_CTabCtrl::vOnTabChange() {
    const int index = m_opTabs->currentIndex();
    m_nCurPage = index;
    if (m_opCurPage != nullptr) m_opCurPage->hide();
    QWidget* page = opPage(index);
    if (page != nullptr && isVisible()) page->show();
    // While the owner handles this, m_opCurPage still points to the page being left.
    if (m_opOwner != nullptr) m_opOwner->bh_nWndProcFromChild(bh_WM_NOTIFY, 0, bh_kTcnSelChange);
    m_opCurPage = page;
    if (page != nullptr) page->setFocus();
}

void bh_CTabCtrl::vLayoutPages() {
    m_opTabs->setGeometry(0, 0, width(), kInsetTop - 2);
    // A control of 400 x 300 gives its pages 390 x 269 at (5, 26).
    const QRect r(kInsetSide, kInsetTop, width() - 2 * kInsetSide, height() - kInsetTop - kInsetBottom);
    for (QWidget* p : m_apPage) {
        // The first empty slot ends the layout, so pages must fill the slots without gaps.
        if (p == nullptr) break;
        p->setGeometry(r);
        p->raise();
    }
    QWidget* cur = opPage(m_opTabs->currentIndex());
    if (cur != nullptr && isVisible()) cur->show();
}

LPARAM bh_CTabCtrl::lColourRequest(QWidget* child, bool edit) {
    if (m_opOwner == nullptr) return 0;
    // The child travels as a pointer in lParam, for the owner to tell which control asks.
    return m_opOwner->bh_nWndProcFromChild(edit ? bh_WM_CTLCOLOREDIT : bh_WM_CTLCOLORSTATIC, 0,
                                           reinterpret_cast<LPARAM>(child));
}

bool bh_CTabCtrl::event(QEvent* e) {
    if (e->type() != bh_CWndMsgEvent::eType()) return QWidget::event(e);
    auto* m = static_cast<bh_CWndMsgEvent*>(e);
    switch (m->m_uMsg) {
    case bh_WM_NOTIFY:
        if (m->m_lParam == bh_kTcnSelChange) vOnTabChange();
        return true;
    case WM_KEYDOWN:
        // Enter comes up only from a grid that passes it on as such; the grids' own Enter stays with them.
        if (bPassedKey(static_cast<UINT>(m->m_wParam)) ||
            (m->m_wParam == VK_RETURN && m->m_lParam == kEnterFromGrid))
            m->m_lResult = bh_lSendMessage(parentWidget(), WM_KEYDOWN, m->m_wParam, 0);
        return true;
    case WM_KEYUP:
        if (bPassedKey(static_cast<UINT>(m->m_wParam)))
            m->m_lResult = bh_lSendMessage(parentWidget(), WM_KEYUP, m->m_wParam, 0);
        return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (m->m_wParam == VK_MENU || m->m_wParam == VK_F10)
            m->m_lResult = bh_lSendMessage(parentWidget(), m->m_uMsg, m->m_wParam, 0);
        return true;
    default:
        return true;
    }
}

void bh_CTabCtrl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    vLayoutPages();
}

void bh_CTabCtrl::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A page selected while the control was hidden was not shown by vOnTabChange; this makes up
    // for it.
    if (m_opCurPage != nullptr) {
        m_opCurPage->show();
        m_opCurPage->setFocus();
    }
}

void bh_CTabCtrl::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (parentWidget() != nullptr) parentWidget()->setFocus();
}
