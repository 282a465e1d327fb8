// The table behind the status screen: four value lists laid out like the parameter lists and one list of
// status words shown as bit patterns.
#pragma once

#include "bh_CAdminBase.h"
#include "bh_CGridCtrl.h"
#include "bh_CGridCtrlDiag.h"

#include <QFont>

#include <vector>

class bh_CAdminStatus : public bh_CAdminBase {
public:
    static constexpr int kLists = 4;
    static constexpr int kListId = 3100; // + list
    static constexpr int kBitsId = 3104;

    bh_CAdminStatus(QWidget* parent, MAP_CMapMnger* map, int language);
    ~bh_CAdminStatus() override;

    void bh_vInitialize();
    int bh_nLoadData();
    void bh_vFillGrid(bh_CGridCtrl* grid, bh_TpmrData* records, int count, int group);
    void bh_vSetItemText(bh_CGridCtrl* grid, bh_TpmrData* record, int group, int index);
    double bh_dGetData(char* name, bh_TpmrData* record, int group, int index);
    void bh_vFillStatusBits(bh_CGridCtrlStatus3* grid, bh_TpmrData* records, int count, int group);
    void bh_vRefreshStatusBits();
    void bh_vRefresh(bh_CGridCtrl* grid);
    // Editable list rows can be edited in place only from their record's access level on.
    void bh_vConfirmPrior(int level);

    bh_CGridCtrl* opList(int i) const { return i >= 0 && i < kLists ? m_apList[i] : nullptr; }
    bh_CGridCtrlStatus3* opBits() const { return m_opBits; }

protected:
    void bh_vFillGridText(bh_CGridCtrl* grid, bh_TtxtData* header);

private:
    bh_CGridCtrl* m_apList[kLists] = {};
    bh_CGridCtrlStatus3* m_opBits = nullptr;
    std::vector<std::vector<bh_TpmrData>> m_vFiles;
    QFont m_oCellFont;
};
