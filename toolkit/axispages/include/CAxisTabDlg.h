// The axis tab dialog of one axis slot: a tab control ("General" and the type tab) over the common page and,
// by the axis type, the servo or the spindle page. It is one of the project's parameter pages: the project's
// exchange fills it from the map (0) or writes it into the map (1).
#pragma once

#include "pf_CProject.h"

#include <QWidget>

class CAxisCommonDlg;
class CAxisDlgSet;
class CServoAxisDlg;
class CSpindleAxisDlg;
class QLineEdit;
class QTabBar;

class CAxisTabDlg : public QWidget, public pf_IParamPage {
public:
    static constexpr int kWidth = 630, kHeight = 650;
    static constexpr const char* kGeneralTab = "General";
    static constexpr const char* kServoTab = "Servo 축 설정";
    static constexpr const char* kSpindleTab = "Spindle 축 설정";

    // A child of the view at (0, 0), hidden; registered with the set's project as a parameter page.
    CAxisTabDlg(CAxisDlgSet* set, int slot, QWidget* view);
    ~CAxisTabDlg() override;
    CAxisTabDlg(const CAxisTabDlg&) = delete;
    CAxisTabDlg& operator=(const CAxisTabDlg&) = delete;

    // The first load, once the workspace has stored the axis's name and type in the map: the axis number
    // goes into the common page and the hidden number edit, the pages are filled from the map and the type
    // tab is made.
    void vStart(int axisNumber);
    // 0 map to pages, 1 pages to map, other modes leave the pages alone; then the type tab is made again by
    // the map's axis type.
    void vExchange(int mode) override;
    // Tab 1 again: "Servo 축 설정" for type 1, "Spindle 축 설정" for 2, an empty caption for another type
    // (`emptyOtherwise`), or no tab 1 at all.
    void vRebuildTypeTab(int type, bool emptyOtherwise);
    // Shows the page of the tab (0 the common page; 1 the servo or spindle page by the type combo).
    void vSelectTab(int index);

    int nSlot() const { return m_nSlot; }
    int nAxisNumber() const { return m_nAxis; } // 0 before vStart
    MAP_TData* tpMap() const;
    MAP_TBData* tpBMap() const; // kept for the pages; none of them uses it
    CAxisDlgSet* opSet() const { return m_pSet; }
    CAxisCommonDlg* opCommon() const { return m_opCommon; }
    CServoAxisDlg* opServo() const { return m_opServo; }
    CSpindleAxisDlg* opSpindle() const { return m_opSpindle; }
    QTabBar* opTabBar() const { return m_opTab; }
    // The map's axis type of this axis (block value 0); 0 without an axis number.
    int nMapType() const;

private:
    CAxisDlgSet* m_pSet;
    int m_nSlot;
    int m_nAxis = 0;
    QTabBar* m_opTab;
    QLineEdit* m_opNumber;
    CAxisCommonDlg* m_opCommon;
    CServoAxisDlg* m_opServo;
    CSpindleAxisDlg* m_opSpindle;
};
