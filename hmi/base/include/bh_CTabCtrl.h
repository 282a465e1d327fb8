// The tab control of a built-in module: keeps the module's pages (grids), switches them on a tab change,
// lays them out, passes the function keys it receives up to its parent window and hands notifications and
// colour requests to its module.
#pragma once

#include "ScreenPlugin.h"

#include <QTabBar>
#include <QWidget>

class bh_CModuleBase;

class bh_CTabCtrl : public QWidget {
public:
    static constexpr int kPages = 15;

    explicit bh_CTabCtrl(bh_CModuleBase* owner, QWidget* parent = nullptr);

    int bh_bInsertPage(QWidget* page, const char* text, int index);
    void bh_vSetPage(QWidget* page, int index);
    int bh_nFindPage(QWidget* page) const;
    // Selects a page as a click on its tab does.
    void bh_vSelectPage(int index);
    int nCurPage() const { return m_nCurPage; }
    QWidget* opCurPage() const { return m_opCurPage; }
    QWidget* opPage(int index) const { return index >= 0 && index < kPages ? m_apPage[index] : nullptr; }
    int nTabCount() const { return m_opTabs->count(); }
    QString sTabText(int index) const { return m_opTabs->tabText(index); }
    void vLayoutPages();
    // The brush a module gives for a child's colour request (0 the default).
    LPARAM lColourRequest(QWidget* child, bool edit);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void vOnTabChange();
    bh_CModuleBase* m_opOwner;
    QTabBar* m_opTabs;
    int m_nCurPage = 0;
    QWidget* m_opCurPage = nullptr;
    QWidget* m_apPage[kPages] = {};
};
