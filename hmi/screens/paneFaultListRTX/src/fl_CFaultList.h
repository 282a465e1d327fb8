// The alarm list screen: the HMI base's alarm log, read in place, as a read-only grid of one row per
// logged alarm, oldest first; alarms still active are red. F2 clears the log from access level 2.
#pragma once

#include "scf_CGridCtrl.h"
#include "scf_Frame.h"

#include <memory>

inline constexpr int kFlGridId = 11001;
inline constexpr int kFlVisibleRows = 16;
inline constexpr int kFlClearLevel = 2; // F2 clears the log from this access level

class mcr_CGridCtrl : public scf::CGridCtrl {
public:
    mcr_CGridCtrl(QWidget* host, int large);

private:
};

// Which slots of the ring the list shows: count records from slot first on, going round.
struct fl_TRange {
    int nFirst = 0;
    int nCount = 0;
};
// From the head's oldest and next-write slots: none when both are 0; all 130 slots from the next-write
// slot on once the ring has wrapped (the slot about to be overwritten holds a record, the oldest still
// in memory); otherwise the slots from the oldest up to the next-write one.
fl_TRange fl_tRange(const OD_TAlmLogPtr& head, const OD_TAlmLog* ring);

class fl_CFaultList {
public:
    explicit fl_CFaultList(const scf::TModule& module);
    ~fl_CFaultList();

    void vShow();
    void vHide();
    void vRefresh();
    int nWndProc(UINT message, WPARAM wParam, LPARAM lParam);
    mcr_CGridCtrl* opGrid() const { return m_opGrid.get(); }
    // The whole grid built again from the log, scrolled to its end, the focus on the newest record.
    void vRebuild();

private:
    void vFillRow(int row, int slot);
    void vFocusNewest();

    scf::TModule m_tModule;
    OD_TAlmLog* m_tpLog = nullptr;
    OD_TAlmLogPtr* m_tpHead = nullptr;
    std::unique_ptr<mcr_CGridCtrl> m_opGrid;
    int m_nRows = 0;
    int m_nLastNext = 0;
};
