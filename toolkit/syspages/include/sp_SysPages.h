// The machine-wide parameter dialogs of a project, made in one call for the editor view.
//
// What the view (or the workspace) does with them:
//   - make them once the project has read its map file (after pf_CProject::nInitProject), over the view:
//     sp_tCreatePages(project, view); each registers with the project's parameter pages, so
//     vExchangeParamData moves their data (the process page shows the project's names in mode 0);
//   - show one at a time where the workspace's parameter tree says (they start hidden), after an exchange
//     in mode 0 for the system and settings dialogs;
//   - give the system dialog's HMI page the view (for the selection the layout change clears) and the hook
//     that forgets the canvas was drawn in the old layout (m_pView, m_fnCanvasReset);
//   - give the settings dialog's tool-path page the hook that fills the axis page of axis 23, 24 or 25
//     again after the page wrote the double they share (m_fnSharedWritten, told the double's index);
//   - after the parameter module went: the machine information's vRefresh;
//   - delete them before the project.
#pragma once

#include "CMachineInfoDlg.h"
#include "CRtssTabDlg.h"
#include "CSettingTabDlg.h"
#include "CSystemTabDlg.h"

class QWidget;

struct sp_TPages {
    CSystemTabDlg* opSystem = nullptr;    // 630 x 300 at (0, 0)
    CSettingTabDlg* opSettings = nullptr; // 630 x 650
    CRtssTabDlg* opProcess = nullptr;     // 630 x 300
    CMachineInfoDlg* opMachine = nullptr; // 630 x 300
};

// The four dialogs as hidden children of the view (owned by it as Qt children).
sp_TPages sp_tCreatePages(pf_CProject& project, QWidget* view);
