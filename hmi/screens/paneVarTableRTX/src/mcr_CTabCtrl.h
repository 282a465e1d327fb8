// The tab control of the macro variable screen (child 2999 of the host window): its pages are the grids, it
// switches them on a tab click or a page request, and it passes the function keys its grids send up to the
// host window. Backspace and Enter stop here.
#pragma once

#include "ScreenPlugin.h"

#include <QString>
#include <QWidget>

class QTabBar;

class mcr_CTabCtrl : public QWidget {
public:
    static constexpr int kPages = 10;
    static constexpr int kId = 2999;

    explicit mcr_CTabCtrl(QWidget* host);

    // Adds the tab item and binds its page window; the page keeps its own geometry.
    void vInsertPage(int index, const QString& caption, QWidget* page);
    // Selects a page as a click on its tab does.
    void vSelectPage(int index);
    int nCurPage() const { return m_nCurPage; }
    int nPageCount() const;
    QWidget* opCurPage() const { return m_opCurPage; }
    QWidget* opPage(int index) const { return index >= 0 && index < kPages ? m_apPage[index] : nullptr; }
    QTabBar* opTabs() const { return m_opTabs; }

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void vOnSelChange();
    QTabBar* m_opTabs;
    int m_nCurPage = 0;
    QWidget* m_opCurPage = nullptr;
    QWidget* m_apPage[kPages] = {};
};
