// The four machine-wide parameter dialogs of a project.
#include "sp_SysPages.h"

#include <QWidget>

// Builds the four dialogs over one project with view as their parent, so view owns them and the
// returned pointers become invalid when it is destroyed.
sp_TPages sp_tCreatePages(pf_CProject& project, QWidget* view) {
    sp_TPages pages;
    pages.opSystem = new CSystemTabDlg(project, view);
    pages.opSettings = new CSettingTabDlg(project, view);
    pages.opProcess = new CRtssTabDlg(project, view);
    pages.opMachine = new CMachineInfoDlg(project, view);
    // Hidden explicitly, since a child widget would otherwise appear together with its parent.
    for (QWidget* w :
         std::initializer_list<QWidget*>{pages.opSystem, pages.opSettings, pages.opProcess, pages.opMachine})
        w->hide();
    return pages;
}
