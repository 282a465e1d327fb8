// The work offset screen: six work coordinate systems G54-G59 of up to twelve axes of channel 0 on two
// pages of three systems, and a relative-position column per axis that the operator presets.
#pragma once

#include "scf_CGridCtrl.h"
#include "scf_Frame.h"

#include <array>
#include <memory>
#include <vector>

class cdnt_CAdmin;

// Private messages of the data grids, sent to the host window and handed back through ASF_nWndProc: the
// focus reached the top (bottom) data row of a page.
inline constexpr UINT WM_CDNT_GRIDTOP = 1037;
inline constexpr UINT WM_CDNT_GRIDBOTTOM = 1038;
// The host timer of the screen (one name space with the shell and every plug-in).
inline constexpr UINT kCdntTimer = 20050729;
inline constexpr UINT kCdntTimerMs = 100;
inline constexpr int kCdntMaxAxes = 12;
inline constexpr int kCdntFirstRow = 2; // rows 0 and 1 are the headers
inline constexpr int kCdntGridId = 3000;

// System map cells of the screen (channel 0).
enum cdnt_ECell : int {
    kdInchDisplay = 4768,   // 1.0: inch display
    kdInchAxis = 5142,      // + slot, 1.0: converted for inch display
    kdDiameterOn = 5097,    // 1.0: diameter display possible
    kdDiameterAxis = 5099,  // + slot, 1.0: shown as a diameter
    kdWorkFirst = 6144,     // + 9 system + code: rows 1-9 of G54-G59 (kind 0, index 1376 + ...)
    kdWorkSecond = 50209,   // + 3 system + row: rows 10-12 (kind 4, index 1941 + ...)
    kdRelOrigin = 50253,    // + row: relative origin of the row's axis (not persisted)
    kdWorkPos = 70351,      // + slot: work position
    kdOffsetState = 10845,  // 0 "Remain", 1 "Cancel"
    kdOffsetState2 = 10942, // cleared with it at create
    kbMachPos = 3277,       // backup map, + slot: machine position
    kbWorkNumber = 3804,    // backup map: current work coordinate system 54-59
};
inline constexpr int kCdntKindFirst = 0, kCdntIndexFirst = 1376;
inline constexpr int kCdntKindSecond = 4, kCdntIndexSecond = 1941;
inline constexpr int kCdntFirstBlockRows = 9; // rows 1-9 by axis name code 1-9
inline constexpr double kCdntLimit = 999999.0;

class cdnt_CGridCtrl : public scf::CGridCtrl {
public:
    cdnt_CGridCtrl(int page, int rows, int cols, QWidget* host, cdnt_CAdmin* admin);

    void cdnt_SetAxisData(int count, const int* list);
    int nPage() const { return m_nPage; }
    int m_nPrevRow = -1;
    int m_nLastRow = -1; // the focus row after the last key
    bool m_bEdited = false;

    void OnEndEditCell(int row, int col, const QString& text) override;
    // The range check of an edited value.
    static bool vCheckValue(double value) { return value >= -kCdntLimit && value <= kCdntLimit; }

protected:
    void OnKeyDown(UINT key, QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent*) override {} // mouse moves do nothing in the grid

private:
    void vMove(UINT key);
    int m_nPage;
    cdnt_CAdmin* m_opAdmin;
    std::vector<int> m_aAxes;
};

class cdnt_CAdmin {
public:
    cdnt_CAdmin(QWidget* parent, MAP_CMapMnger* map, int language, int large);
    virtual ~cdnt_CAdmin();

    void cdnt_SetAxisData(int count, const int* list);
    void cdnt_vInitialize();
    void cdnt_vSetItemText();
    void cdnt_vChangeFont();  // small layout
    void cdnt_vChangeFont2(); // large layout
    void cdnt_vShowTitle();
    void cdnt_vHideTitle();
    void cdnt_vRefresh() {}

    void vShow();
    void vHide();
    int nWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The edit commit of a data grid (row, column, typed text).
    void vEndEdit(cdnt_CGridCtrl* grid, int row, int col, const QString& text);

    cdnt_CGridCtrl* tpGrid(int page) const { return m_aGrid[static_cast<std::size_t>(page - 1)].get(); }
    cdnt_CGridCtrl* tpShown() const { return tpGrid(m_nPage); }
    scf::CGridCtrl* tpTitle(int i) const { return m_aTitle[static_cast<std::size_t>(i)].get(); }
    int nPage() const { return m_nPage; }
    int nRows() const { return static_cast<int>(m_aAxes.size()) + kCdntFirstRow; }
    const std::vector<int>& aAxes() const { return m_aAxes; }
    int nScale(int v) const { return scf::nScale(m_nLarge, v); }

private:
    void vShowPage(int page, int row, int col);
    QString sRes(int id) const;
    // Map cell of a row's offset on a column of the page; false for a row 1-9 whose name code is outside 1-9.
    bool bOffsetCell(int row, int col, int& cell, int& kind, int& index) const;
    double dDiameter(int slot) const;
    double dInch(int slot) const;
    scf::TFormat tFormat(int slot) const;
    void vSetText(cdnt_CGridCtrl* grid, int row, int col, const QString& text);

    QWidget* m_opParent;
    MAP_CMapMnger* m_opMap;
    MAP_TData* m_tpMap;
    MAP_TBData* m_tpBMap;
    int m_nLang;
    int m_nLarge;
    std::vector<int> m_aAxes;
    int m_nPage = 1;
    std::array<std::pair<int, int>, 2> m_aFocus{{{2, 1}, {2, 1}}};
    bool m_bTopArmed = false, m_bBottomArmed = false;
    std::array<std::unique_ptr<cdnt_CGridCtrl>, 2> m_aGrid;
    std::array<std::unique_ptr<scf::CGridCtrl>, 6> m_aTitle;
    scf::CPersist m_oPersist;
    scf::TModule m_tModule;
};

// The timer's work (host timer 20050729), for the entry points and the tests.
void cdnt_vTimer(MAP_TData& map, MAP_TBData& bmap, int& lastWork);
