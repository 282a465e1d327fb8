// The common macro variable screen: #100-#199 (not saved, system map) and #200-#699 (saved, backup map)
// of path 0 in two tab pages, each a grid of five label and value column pairs. An edit is checked,
// written to paths 0 and 2, and a save variable is persisted at once.
#pragma once

#include "mcr_CTabCtrl.h"

#include "scf_CGridCtrl.h"
#include "scf_CommonVar.h"
#include "scf_Frame.h"

#include <QFont>

#include <memory>

class mcr_CAdmin;

enum mcr_EPage : int { kMcrPageNonSave = 0, kMcrPageSave = 1, kMcrPages = 2 };
inline constexpr int kMcrGridId[kMcrPages] = {3000, 3001};
inline constexpr int kMcrRows[kMcrPages] = {20, 100};
inline constexpr int kMcrPairs = 5;
inline constexpr int kMcrCols = 2 * kMcrPairs;
inline constexpr double kMcrLimit = 9999.0;

class mcr_CGridCtrl : public scf::CGridCtrl {
public:
    mcr_CGridCtrl(int page, QWidget* parent, mcr_CAdmin* admin);

    int nPage() const { return m_nPage; }
    // The variable a cell shows (0 for a label cell or a cell outside the grid).
    int nVariable(int row, int col) const;
    void OnEndEditCell(int row, int col, const QString& text) override;

private:
    int m_nPage;
    mcr_CAdmin* m_opAdmin;
};

class mcr_CAdmin {
public:
    mcr_CAdmin(const scf::TModule& module, mcr_CTabCtrl* parent);
    virtual ~mcr_CAdmin();

    void mcr_vInitialize();
    // Every value cell whose formatted value differs from its text is set and redrawn.
    void mcr_vSetItemText();
    int nModify(int measure) const { return scf::nScale(m_tModule.nLarge, measure); }
    mcr_CGridCtrl* opGrid(int page) const {
        return page >= 0 && page < kMcrPages ? m_apGrid[page].get() : nullptr;
    }
    mcr_CTabCtrl* opTab() const { return m_opTab; }
    const scf::TModule& tModule() const { return m_tModule; }
    scf::CPersist& oPersist() { return m_oPersist; }
    // The page of the tab control's selection.
    int nCurPage() const { return m_opTab->nCurPage(); }

private:
    void vBuildGrid(int page);
    scf::TModule m_tModule;
    mcr_CTabCtrl* m_opTab;
    std::unique_ptr<mcr_CGridCtrl> m_apGrid[kMcrPages];
    QFont m_oCellFont;
    scf::CPersist m_oPersist;
};

// "%10.3lf" of a value.
QString mcr_sFormat(double value);
