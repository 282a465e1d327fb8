// The skeleton of the tool position and tool offset screens: a tool table beside the relative position and
// preset columns of up to eight axes of channel 0. The two screens share the classes and differ in their
// table (stp_EScreen).
#pragma once

#include "scf_CGridCtrl.h"
#include "scf_Frame.h"

#include <array>
#include <memory>
#include <vector>

class stp_CAdmin;

enum stp_EScreen : int {
    kStpPlace = 0,  // tool positions T01-T64: geometry and wear of X, Y, Z
    kStpOffset = 1, // tool offsets D1-D128 and H1-H128
};
// Grid roles.
enum stp_ERole : int { kStpTable = 0, kStpRelative = 1, kStpPreset = 2, kStpTitle = 3 };
inline constexpr int kStpMaxAxes = 8;
inline constexpr int kStpTools = 64;

// System map cells of the two screens (channel 0).
enum stp_ECell : int {
    kdStpInch = 4768,         // 1.0: inch display
    kdStpInchAxis = 5142,     // + slot
    kdStpDiameterOn = 5097,   // 1.0: diameter display possible
    kdStpDiameterAxis = 5099, // + slot
    kdStpGeometry = 5496,     // GX, GY, GZ, WX, WY, WZ: 64 each from here (kind 0, index 728 + ...)
    kdStpD1 = 5880,           // D1-D64, D65-D128, H1-H64, H65-H128: 64 each (kind 0, index 1112 + ...)
    kdStpPreset = 6201,       // + slot: last preset value (kind 0, index 1433 + slot)
    kdStpRelOrigin = 70383,   // + slot: relative origin (relative position = origin + machine position)
    kdStpRadius = 10840,      // not 0: the D offsets are radii
    kbStpMachPos = 3277,      // backup map, + slot
};
inline constexpr int kStpKind = 0;
inline constexpr int kStpIndexGeometry = 728, kStpIndexD1 = 1112, kStpIndexPreset = 1433;

class stp_CGridCtrl : public scf::CGridCtrl {
public:
    stp_CGridCtrl(int role, int rows, int cols, QWidget* host, stp_CAdmin* admin);
    int nRole() const { return m_nRole; }
    void OnEndEditCell(int row, int col, const QString& text) override;

protected:
    void OnKeyDown(UINT key, QKeyEvent* e) override;

private:
    int m_nRole;
    stp_CAdmin* m_opAdmin;
};

class stp_CAdmin {
public:
    stp_CAdmin(stp_EScreen screen, QWidget* parent, MAP_CMapMnger* map, int language, int large);
    virtual ~stp_CAdmin();

    void stp_vInitialize();   // the table and its header
    void stp_vInitialize2();  // the axis grids and their titles
    void stp_vSetItemText();  // the table
    void stp_vSetItemText2(); // the axis grids
    void stp_vRefresh();      // the relative column
    void stp_vChangeGrid();   // the focus between the table and the preset grid
    void stp_vAllClearData();
    double stp_dModifyD(double mm) const; // millimetres to display units
    double stp_dModifyH(double mm) const { return stp_dModifyD(mm); }

    void vShow();
    void vHide();
    int nWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    void vEndEdit(stp_CGridCtrl* grid, int row, int col, const QString& text);
    // Left in the table from its first value column, Right in the preset grid's value column.
    bool bChangeGridKey(const stp_CGridCtrl* grid, UINT key, int colBefore) const;

    stp_CGridCtrl* tpTable() const { return m_opTable.get(); }
    stp_CGridCtrl* tpHeader() const { return m_opHeader.get(); }
    stp_CGridCtrl* tpRelative() const { return m_opRelative.get(); }
    stp_CGridCtrl* tpPreset() const { return m_opPreset.get(); }
    stp_CGridCtrl* tpTitle(int i) const { return m_aTitle[static_cast<std::size_t>(i)].get(); }
    const std::vector<int>& aAxes() const { return m_aAxes; }
    int nScale(int v) const { return scf::nScale(m_nLarge, v); }

private:
    void vEditTable(stp_CGridCtrl* grid, int row, int col, const QString& text);
    void vEditPreset(stp_CGridCtrl* grid, int row, const QString& text);
    bool bTableCell(int row, int col, int& cell, int& index) const;
    QString sDTitle() const;
    double dDiameter(int slot) const;
    double dInch(int slot) const;
    scf::TFormat tFormat(bool inch) const;
    void vSetText(stp_CGridCtrl* grid, int row, int col, const QString& text);
    bool bWrite(int cell, int index, double value, int count = 0);
    void vApplyFonts();

    stp_EScreen m_eScreen;
    QWidget* m_opParent;
    MAP_CMapMnger* m_opMap;
    MAP_TData* m_tpMap;
    MAP_TBData* m_tpBMap;
    int m_nLang;
    int m_nLarge;
    std::vector<int> m_aAxes;
    int m_nRowH = 0, m_nRemain = 0;
    int m_nFocus = 0; // 0 table, 1 preset grid
    std::unique_ptr<stp_CGridCtrl> m_opTable, m_opHeader, m_opRelative, m_opPreset;
    std::array<std::unique_ptr<stp_CGridCtrl>, 2> m_aTitle;
    scf::CPersist m_oPersist;
    scf::TModule m_tModule;
};

// The entry points of both screens, bound by each plug-in to its screen.
namespace stp {
void vCreate(stp_EScreen screen, QWidget* host, MAP_CMapMnger* map);
void vDestroy();
void vShow();
void vHide();
void vRefresh();
int nWndProc(UINT message, WPARAM wParam, LPARAM lParam);
} // namespace stp
