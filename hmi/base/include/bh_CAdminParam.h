// The table behind the parameter screen: 41 grids (six general tabs, one per axis, three more) filled
// from the twelve parameter description files, with the shown values kept current, the keypad input, the
// access level on the editable cells, the find and the print. While the grids are first filled every
// stored value outside its limits goes into ParameterLog.txt, which the shell shows at start-up.
#pragma once

#include "bh_CAdminBase.h"
#include "bh_CGridCtrl.h"

#include <QFont>

#include <memory>
#include <vector>

class bh_CAdminParam : public bh_CAdminBase {
public:
    static constexpr int kGrids = 41;
    static constexpr int kFirstAxisGrid = 6;
    static constexpr int kIoGrid = 38;
    static constexpr int kSpecificGrid = 39;
    static constexpr int kHmiGrid = 40;
    static constexpr int kGridId = 3000; // + grid

    bh_CAdminParam(QWidget* parent, MAP_CMapMnger* map, int language);
    ~bh_CAdminParam() override;

    void bh_vInitialize();
    int bh_nLoadData();
    void bh_vFillGrid(bh_CGridCtrl* grid, bh_TpmrData* records, int count, int group);
    void bh_vSetItemText(bh_CGridCtrl* grid, bh_TpmrData* record, int group, int index);
    double bh_dGetData(char* name, bh_TpmrData* record, int group, int index);
    void bh_vConfirmPrior(int level, int readOnly);
    void bh_vRefresh(bh_CGridCtrl* grid);
    void bh_vInputData(bh_CGridCtrl* grid);
    bh_CGridCtrl* bh_opFindItem(const char* name, int number, int axis);
    void bh_vPrint(bh_CGridCtrl* grid);

    bh_CGridCtrl* opGrid(int i) const { return i >= 0 && i < kGrids ? m_apGrid[i] : nullptr; }
    bh_CGridCtrl* opAxisGrid(int axis) const { return opGrid(kFirstAxisGrid + axis); }

    int m_nCurAxis = 0;

protected:
    void bh_vFillGridText(bh_CGridCtrl* grid, bh_TtxtData* header);

private:
    std::string sValueText(bh_TpmrData* r, int group, int index);
    bh_CGridCtrl* m_apGrid[kGrids] = {};
    // Records of each file, in the order they are read; the servo and spindle lists join two files each.
    std::vector<std::vector<bh_TpmrData>> m_vFiles;
    std::vector<bh_TpmrData> m_vServo, m_vSpindle;
    QFont m_oCellFont;
};

// Where printing puts its file (a folder of the installation when unset).
void bh_vSetPrintFolder(const std::string& folder);
std::string bh_sLastPrintFile();
// The file a grid with this title prints to (remembered as the last print file).
std::string bh_sPrintPath(const std::string& title);
