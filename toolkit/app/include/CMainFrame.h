// The main window of the configuration toolkit PanelForge: the menu, the accelerators, the main and
// alignment toolbars, the status bar with the position pane, the workspace bar with the workspace page, the
// editor view as the central widget, and the frame's own commands (the file commands, "Save HMI Data",
// "Save Parameter", the workspace bar, the about box). The frame owns the screen set, the document and the
// view. Every command id of the menus, accelerators and toolbars that is not the frame's goes to the view
// (CPanelForgeView::vCommand); the view's command queries enable and mark the actions.
//
// The project packages, the plug-in registry dialog and the object property window come through THooks,
// which the frame connects to their modules at its creation (CMainFrame_Modules.cpp); a test may set its
// own, and an empty hook does nothing.
#pragma once

#include "CPanelForgeDoc.h"
#include "pf_IPropertyList.h" // WM_PROPERTY_CLOSED
#include "se_CScreenManager.h"
#include "sp_SysPages.h"

#include <QMainWindow>
#include <QRect>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CAxisDlgSet;
class CMachineNameDlg;
class CPanelForgeView;
class CWorkspaceBar;
class pk_CPackages;
class CWorkspaceDlg;
class QAction;
class QLabel;
class QMenu;
class QToolBar;

// The frame's own command ids (the view's are pf_EViewCommand).
enum pf_EFrameCommand : int {
    PF_CMD_SAVE_PROJECT = 32860,
    PF_CMD_SAVE_PROJECT_AS = 32861,
    PF_CMD_SAVE_HMI_DATA = 32817,
    PF_CMD_SAVE_PARAMETER = 32978,
    PF_CMD_EXPORT = 32898,
    PF_CMD_IMPORT = 32899,
    PF_CMD_ASF_INFORMATION = 32843,
    PF_CMD_EXIT = 57665,
    PF_CMD_TOOLBAR = 59392,
    PF_CMD_STATUS_BAR = 59393,
    PF_CMD_WORKSPACE = 32946,
    PF_CMD_ABOUT = 57664,
};

// The message the object property window sends the frame when it closes (WM_USER + 100), and the window's
// own id (its dialog, 132), the one wParam the frame acts on.
inline constexpr int PF_WM_PROPERTY_CLOSED = static_cast<int>(WM_PROPERTY_CLOSED);
inline constexpr int PF_PROPERTY_WINDOW_ID = 132;

// "Save HMI Data": the screen set's description files into its save folder (m_strSavePath), in this order;
// after each group `afterGroup` (when set) is told the group's number (1..11). BoxBmp.txt and vstring.txt
// are not written. The writers report their own failures; the results are not looked at.
inline constexpr int PF_HMI_GROUPS = 11;
void pf_vSaveHmiData(se_CScreenManager& screens, const std::array<std::string, 4>& processes,
                     const std::function<void(int group)>& afterGroup = {});

class CMainFrame : public QMainWindow {
public:
    static constexpr int kCreateWidth = 980; // the window as created
    static constexpr int kCreateHeight = 600;
    static constexpr int kLeft = 50; // where the frame then stands, and its size
    static constexpr int kTop = 50;
    static constexpr int kWidth = 945;
    static constexpr int kHeight = 600;

    struct THooks {
        // The project packages: Save Project (also the document's "Yes" to the save question), Save Project
        // As, export to a machine, import from a machine.
        std::function<void(CMainFrame&)> saveProject;
        std::function<void(CMainFrame&)> saveProjectAs;
        std::function<void(CMainFrame&)> exportToMachine;
        std::function<void(CMainFrame&)> importFromMachine;
        // The ASF INFORMATION dialog (modal).
        std::function<void(CMainFrame&)> asfInformation;
        // The object property window over the view (modeless; the frame owns it and destroys it when the
        // window reports its close) and its refresh from the selection.
        std::function<QWidget*(CPanelForgeView&)> makePropertyWindow;
        std::function<void(QWidget*, CPanelForgeView&)> refreshPropertyWindow;
        // Shows a context menu at a global position (unset: QMenu::exec); a test records it instead.
        std::function<void(QMenu*, const QPoint&)> trackPopup;
        // The about box (unset: the frame's own, modal).
        std::function<void(CMainFrame&)> about;
    };

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    THooks hooks;

    // The frame's creation: menu, toolbars, status bar, workspace bar and page, the view; the caption and the
    // place. False (nothing shown) when a part could not be made.
    bool OnCreate();
    // A project start: the language and paths, then the view's project start (map file, workspace, screen
    // tree), the parameter pages over the view and the title with the model name. False when the paths are
    // refused.
    bool bOpenProject(const std::string& root, const std::string& mapFile, const std::string& model,
                      int language);

    se_CScreenManager& screens() { return *m_pScreens; }
    CPanelForgeDoc& document() { return *m_pDoc; }
    CPanelForgeView* view() const { return m_pView; }
    CWorkspaceDlg* workspacePage() const { return m_pWorkspacePage; }
    CWorkspaceBar* workspaceBar() const { return m_pWorkspaceBar; }
    QToolBar* mainToolBar() const { return m_pMainBar; }
    QToolBar* alignToolBar() const { return m_pAlignBar; }
    QLabel* positionPane() const { return m_pPositionPane; }
    QMenu* contextMenu() const { return m_pContextMenu; }
    const sp_TPages& paramPages() const { return m_tPages; }
    // The action of a command id in the menus and toolbars (null for an unknown id).
    QAction* action(int id) const;
    QWidget* propertyWindow() const { return m_pPropertyWindow; }

    // Runs a command: the frame's own, else the view's (when the view enables it).
    void vCommand(int id);
    bool bCommandEnabled(int id) const;
    bool bCommandChecked(int id) const;
    // The actions' enabled and check states from the commands' queries (the idle update).
    void vUpdateCommandUI();

    void OnSaveHmiData();
    void OnSaveParameter();
    void OnWorkspace();
    // WM_PROPERTY_CLOSED: with wParam 132 the property window is destroyed, so that the view makes a new
    // one; another value changes nothing.
    void OnPropertyClosed(int wParam);
    // The position pane's text: "Configuration" on the configuration page, else the pointer in the view's
    // client coordinates.
    QString sPositionText() const;
    void OnUpdatePositionPane();
    // The right button in the frame: context menu 222 at the global point on the screen editor page only.
    void OnRightButton(const QPoint& global);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QAction* opMakeAction(int id, const char* text);
    void vBuildMenu();
    void vBuildContextMenu();
    bool bBuildToolBars();
    void vBuildStatusBar();
    bool bBuildWorkspace();
    void vWireView();
    void vWireWorkspace();
    void vWireModules();        // CMainFrame_Modules.cpp
    void vMakeProjectModules(); // after each project start
    void vShowAxisPage(int slot);
    void vHideAxisPages();
    void vShowParamPage(int item, int slot);
    void vHideParamPages();
    void vDeletePages();
    void vDestroyParamModule();
    void vLoadShellFiles();
    void vAbout();
    void vScheduleUpdate();

    // Destroyed in reverse: the view before the document, the document before the screen set.
    std::unique_ptr<se_CScreenManager> m_pScreens;
    std::unique_ptr<CPanelForgeDoc> m_pDoc;
    CPanelForgeView* m_pView = nullptr; // the central widget
    CWorkspaceDlg* m_pWorkspacePage = nullptr;
    CWorkspaceBar* m_pWorkspaceBar = nullptr;
    QToolBar* m_pMainBar = nullptr;
    QToolBar* m_pAlignBar = nullptr;
    QLabel* m_pPositionPane = nullptr;
    QMenu* m_pContextMenu = nullptr;
    QWidget* m_pPropertyWindow = nullptr;
    QRect m_rcPropertyWindow;                        // the property window's place while it is open
    std::unique_ptr<CAxisDlgSet> m_pAxisDlgs;        // the axis pages of the project's slots
    std::unique_ptr<pk_CPackages> m_pPackages;       // the project's packages
    std::unique_ptr<CMachineNameDlg> m_pMachineName; // keeps the name last entered
    sp_TPages m_tPages;
    std::map<int, QAction*> m_actions;
    QPoint m_ptLastGlobal{-1, -1}; // the pointer's last position the frame saw (global)
    bool m_bUpdatePending = false;
    bool m_bProjectOpened = false;
};
