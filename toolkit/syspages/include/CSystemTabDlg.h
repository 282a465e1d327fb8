// The system tab dialog (dialog 138) with its one page, the HMI options (dialog 154): the tool-path
// machine type, the soft operator panel, Alt-X and the screen layout.
#pragma once

#include "sp_Controls.h"

#include <functional>

class QComboBox;
class QTabBar;
class se_IView;

class CHmiOptionDlg : public sp_CPage {
public:
    enum : int {
        kDialogId = 154,
        kMachineTypeId = 1066,
        kSoftPanelId = 1063,
        kAltXId = 1065,
        kLayoutId = 1068,
    };
    CHmiOptionDlg(pf_CProject& project, QWidget* parent);
    // 0 fills the combos from the map and the screen set; 1 has nothing to write (every selection is
    // written at once); another mode does nothing.
    void vExchange(int direction) override;

    // What a layout change must reach beyond the project: the view whose selection goes with the objects,
    // and the view's flag that its canvas was drawn in the current layout.
    se_IView* m_pView = nullptr;
    std::function<void()> m_fnCanvasReset;

private:
    int nLayout() const;
    void vOnLayout(int index);
    QComboBox *m_pMachineType, *m_pSoftPanel, *m_pAltX, *m_pLayout;
};

class CSystemTabDlg : public sp_CPage {
public:
    enum : int { kDialogId = 138, kTabId = 1053 };
    // Registers with the project's parameter pages (and leaves them again when destroyed).
    CSystemTabDlg(pf_CProject& project, QWidget* parent);
    ~CSystemTabDlg() override;
    void vExchange(int direction) override;
    CHmiOptionDlg* opHmiOption() const { return m_pHmi; }
    QTabBar* opTab() const { return m_pTab; }

private:
    QTabBar* m_pTab;
    CHmiOptionDlg* m_pHmi;
};
