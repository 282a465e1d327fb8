// The table behind the diagnosis screen: six tabs of signal and data words read from "xy", "gf", "r",
// "t", "c", "d" and the user list picked from the bit tabs.
#pragma once

#include "bh_CAdminBase.h"
#include "bh_CGridCtrlDiag.h"

#include <QFont>

#include <vector>

class bh_CAdminDiag : public bh_CAdminBase {
public:
    static constexpr int kGrids = 7;
    static constexpr int kUserGrid = 6;
    static constexpr int kGridId = 3200;        // + grid
    static constexpr int kFirstNumberId = 3203; // grids from here on show numbers

    bh_CAdminDiag(QWidget* parent, MAP_CMapMnger* map, int language);
    ~bh_CAdminDiag() override;

    void bh_vInitialize();
    int bh_nLoadData();
    void bh_vFillGrid(bh_CGridCtrlDiag* grid, bh_TpmrData* records, int count, int group, int single);
    void bh_vSetValueCell(bh_CGridCtrlDiag* grid, int row, int col, int notEditable);
    void bh_vSetRowStyle(bh_CGridCtrlDiag* grid, int row, int display);
    void bh_vRefresh(bh_CGridCtrlDiag* grid);
    void bh_vInputData(bh_CGridCtrlDiag* grid);
    void bh_vAddUserData(bh_CGridCtrlDiag* grid);
    void bh_vPrint(bh_CGridCtrlDiag* grid);

    bh_CGridCtrlDiag* opGrid(int i) const { return i >= 0 && i < kGrids ? m_apGrid[i] : nullptr; }

private:
    int nPairs(const bh_CGridCtrlDiag* grid) const;
    QString sEntryName(const bh_TpmrData& r, int kind, int index) const;
    QString sValueText(const bh_CGridCtrlDiag* grid, const bh_TpmrData& r, int kind, int index);
    bh_CGridCtrlDiag* m_apGrid[kGrids] = {};
    std::vector<std::vector<bh_TpmrData>> m_vFiles;
    QFont m_oCellFont;
};
