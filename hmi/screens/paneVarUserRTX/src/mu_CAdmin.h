// The user macro panel: pages of selected common macro variables laid out by MacroUser.txt, each page a
// grid of title and item rows with its bitmaps beside it and the macro program F8 selects.
#pragma once

#include "mu_LayoutFile.h"

#include "scf_CGridCtrl.h"
#include "scf_CommonVar.h"
#include "scf_Frame.h"

#include "GUI_Bitmap.h"

#include <QFont>
#include <QTabBar>

#include <memory>
#include <vector>

inline constexpr int kMuPagesMax = 50;
inline constexpr int kMuBitmapsMax = 20;
inline constexpr int kMuGridId = 21235; // + page
inline constexpr int kMuTabId = 21324;
inline constexpr double kMuLimit = 99999.999;
// Display kinds: 0 "%10.3lf", any other the value truncated to an integer as "%10d".
inline constexpr int kMuKindDecimal = 0;

class mcr_CAdmin;

struct mu_TBitmap {
    QString sName;
    HBITMAP hBmp = nullptr;
    int nX = 0, nY = 0, nFrame = 0;
    bool bLoaded = false;
};

class mcr_CGridCtrl : public scf::CGridCtrl {
public:
    mcr_CGridCtrl(int page, QWidget* host, mcr_CAdmin* admin);
    ~mcr_CGridCtrl() override;

    void mcr_vSetMapData(const scf::TModule& module);
    // Every item row's value from the maps, by its display kind.
    void mcr_vRefreshData();
    // Stores a bitmap entry and loads its file; false when the page holds 20.
    bool mcr_bRegisterBmp(const QString& name, int x, int y, int frame);
    void OnEndEditCell(int row, int col, const QString& text) override;

    int m_nFirstItemRow = 0;
    std::vector<mu_TBitmap> m_aBitmaps;
    QString m_sDataDir;
    QString m_sProgram;

private:
    int m_nPage;
    mcr_CAdmin* m_opAdmin;
};

class mcr_CAdmin : public mu_ILayoutSink {
public:
    mcr_CAdmin(const scf::TModule& module, const QFont& font);
    ~mcr_CAdmin() override;

    // Reads MacroUser.txt of the layout folder; a missing file is said in a box.
    void ad_vLoadFile();
    bool bAddPage(const QString& caption) override { return ad_bAddComponent(caption, caption); }
    bool bAddTitle(const QString& text) override { return ad_bAddGridTitle(text); }
    bool bAddItem(const QString& description, const QString& unit, int number, int kind) override {
        return ad_bAddGridItem(description, unit, number, kind);
    }
    bool bAddBitmap(const QString& name, int x, int y, int frame) override {
        return ad_bRegisterBMP(name, x, y, frame);
    }
    bool ad_bAddComponent(const QString& caption, const QString& program);
    bool ad_bAddGridTitle(const QString& text);
    bool ad_bAddGridItem(const QString& description, const QString& unit, int number, int kind);
    bool ad_bRegisterBMP(const QString& name, int x, int y, int frame);

    void ad_vShowWindow();
    void ad_vHideWindow();
    void ad_vInvaildateBMP();
    void ad_vShowBMP(OD_CDC* dc, int page);
    void ad_vDrawBox(OD_CDC* dc, int x, int y, int width, int height, int style);
    void ad_vChooseMacroFile();
    // F1 (-1) and F2 (+1): the page before or after the current one, going round.
    void vStepPage(int step);
    void vSelectPage(int page); // as a tab click
    void vFocusGrid();

    int nPageCount() const { return static_cast<int>(m_aGrids.size()); }
    int nCurPage() const { return m_nCurPage; }
    mcr_CGridCtrl* opGrid(int page) const {
        return page >= 0 && page < nPageCount() ? m_aGrids[page].get() : nullptr;
    }
    QTabBar* opTab() const { return m_opTab.get(); }
    const scf::TModule& tModule() const { return m_tModule; }
    scf::CPersist& oPersist() { return m_oPersist; }
    bool bKorean() const;

private:
    void vMessage(const char* english, const char* korean);
    void vInitGrid(mcr_CGridCtrl& g);
    int nScale(int v) const { return scf::nScale(m_tModule.nLarge, v); }

    scf::TModule m_tModule;
    QFont m_oFont;
    std::unique_ptr<QTabBar> m_opTab;
    std::vector<std::unique_ptr<mcr_CGridCtrl>> m_aGrids;
    int m_nCurPage = 0;
    scf::CPersist m_oPersist;
};

// "%10.3lf" for display kind 0, else "%10d" of the value truncated to an integer.
QString mu_sFormat(double value, int kind);
// A bitmap name that stays inside the BMP folder: not empty, no separator, no "..".
bool mu_bSafeBitmapName(const QString& name);
