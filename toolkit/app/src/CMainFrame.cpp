// The toolkit's main window.
#include "CMainFrame.h"

#include "CAxisDlgSet.h"
#include "CMachineNameDlg.h"
#include "pk_CPackages.h"

#include "CPanelForgeView.h"
#include "CPreviewDlg.h"
#include "CScreenTransitionDlg.h"
#include "CWorkspaceBar.h"
#include "CWorkspaceDlg.h"
#include "pf_Icons.h"
#include "se_Message.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr const char* kCaption = "Development Toolkit for QV";
constexpr const char* kTitleFormat = "%1 - Development Toolkit for QV";
constexpr const char* kPositionFormat = "X  %1, Y  %2  "; // string 59142
constexpr const char* kConfigurationText = "Configuration";
constexpr const char* kWorkspaceTitle = "Workspace";
constexpr const char* kAlignTitle = "Alignment";
constexpr const char* kIdleText = "준비"; // the idle status text

// One row of a menu table, its text in UTF-8. Qt shows what follows a tab in the menu's shortcut
// column but binds no key to it; the keys that work are those of kAccelerators.
struct TItem {
    int id; // 0: a separator
    const char* text;
};

// Menu 128, popup by popup.
const TItem kFileMenu[] = {{PF_CMD_SAVE_PROJECT, "Save Project              "},
                           {PF_CMD_SAVE_PROJECT_AS, "Save Project As..."},
                           {0, nullptr},
                           {PF_CMD_SAVE_HMI_DATA, "Save HMI Data"},
                           {PF_CMD_SAVE_PARAMETER, "Save Parameter"},
                           {0, nullptr},
                           {PF_CMD_EXPORT, "기계로 내보내기"},
                           {PF_CMD_IMPORT, "기계에서 가져오기"},
                           {0, nullptr},
                           {PF_CMD_ASF_INFORMATION, "ASF 추가하기"},
                           {0, nullptr},
                           {PF_CMD_EXIT, "종료(&X)"}};
const TItem kEditMenu[] = {{PF_CMD_UNDO, "취소(&U)\tCtrl+Z"},
                           {0, nullptr},
                           {PF_CMD_CUT, "잘라내기(&T)\tCtrl+X"},
                           {PF_CMD_COPY, "복사(&C)\tCtrl+C"},
                           {PF_CMD_PASTE, "붙여넣기(&P)\tCtrl+V"},
                           {PF_CMD_DELETE, "삭제하기(&D)\tDel"},
                           {0, nullptr},
                           {PF_CMD_PROPERTIES, "속성\tAlt+Enter"},
                           {PF_CMD_TRANSITION, "화면 전환 바꾸기"}};
const TItem kViewMenu[] = {{PF_CMD_TOOLBAR, "도구 모음(&T)"},
                           {PF_CMD_STATUS_BAR, "상태 표시줄(&S)"},
                           {PF_CMD_WORKSPACE, "&Workspace\tAlt+0"},
                           {0, nullptr},
                           {PF_CMD_GRID_SETTINGS, "Grid Setting"},
                           {PF_CMD_PREVIEW, "HMI 미리보기"},
                           {0, nullptr},
                           {PF_CMD_SHOW_ALMOP, "Alarm&OPBox 보기"}};
const TItem kHelpMenu[] = {{PF_CMD_ABOUT, "about ZLM for QV(&A)..."}};

// Context menu 222: the sub-popup "추가", then the editing commands.
const TItem kAddMenu[] = {{PF_CMD_TOOL_STEXT, "SText"},
                          {PF_CMD_TOOL_BOX, "Box"},
                          {PF_CMD_TOOL_BMP, "Bitmap"},
                          {PF_CMD_TOOL_VDATA, "VData"},
                          {PF_CMD_TOOL_AXIS, "Axis"},
                          {PF_CMD_TOOL_KBOX, "KBox"},
                          {0, nullptr},
                          {PF_CMD_ADD_ASF, "ASF"}};
const TItem kContextMenu[] = {{PF_CMD_UNDO, "취소(&U)\tCtrl+Z"},
                              {0, nullptr},
                              {PF_CMD_CUT, "잘라내기(&T)\tCtrl+X"},
                              {PF_CMD_COPY, "복사(&C)\tCtrl+C"},
                              {PF_CMD_PASTE, "붙여넣기(&P)\tCtrl+V"},
                              {PF_CMD_DELETE, "삭제하기(&D)\tDel"},
                              {0, nullptr},
                              {PF_CMD_PROPERTIES, "속성\tAlt+Enter"},
                              {PF_CMD_TRANSITION, "화면 전환 바꾸기"},
                              {PF_CMD_GRID_SETTINGS, "Grid Settings"}};

// Toolbars 128 and 156 (0: a separator).
const int kMainBar[] = {PF_CMD_SAVE_PROJECT,
                        PF_CMD_SAVE_PROJECT_AS,
                        0,
                        PF_CMD_SAVE_HMI_DATA,
                        PF_CMD_SAVE_PARAMETER,
                        0,
                        PF_CMD_EXPORT,
                        PF_CMD_IMPORT,
                        0,
                        PF_CMD_PARAM_EDITOR,
                        0,
                        PF_CMD_CUT,
                        PF_CMD_COPY,
                        PF_CMD_PASTE,
                        PF_CMD_DELETE,
                        0,
                        PF_CMD_UNDO,
                        0,
                        PF_CMD_ADD_SCREEN,
                        PF_CMD_CUT_SCREEN,
                        0,
                        PF_CMD_TOOL_SELECT,
                        PF_CMD_TOOL_STEXT,
                        PF_CMD_TOOL_BOX,
                        PF_CMD_TOOL_BMP,
                        PF_CMD_TOOL_VDATA,
                        PF_CMD_TOOL_AXIS,
                        PF_CMD_TOOL_KBOX,
                        0,
                        PF_CMD_ADD_ASF,
                        PF_CMD_CUT_ASF,
                        0,
                        PF_CMD_GRID,
                        0,
                        PF_CMD_PREVIEW,
                        0,
                        PF_CMD_SHOW_ALMOP,
                        0,
                        PF_CMD_ABOUT};
const int kAlignBar[] = {PF_CMD_ALIGN_LEFT, PF_CMD_ALIGN_RIGHT, 0, PF_CMD_ALIGN_TOP, PF_CMD_ALIGN_BOTTOM};

// Accelerators 128.
const struct {
    // Alt+Enter has two rows because Qt gives the main Return key and the keypad's Enter key
    // different codes.
    QKeyCombination key;
    int id;
} kAccelerators[] = {
    {Qt::ALT | Qt::Key_0, PF_CMD_WORKSPACE},      {Qt::CTRL | Qt::Key_C, PF_CMD_COPY},
    {Qt::CTRL | Qt::Key_V, PF_CMD_PASTE},         {Qt::ALT | Qt::Key_Return, PF_CMD_PROPERTIES},
    {Qt::ALT | Qt::Key_Enter, PF_CMD_PROPERTIES}, {Qt::CTRL | Qt::Key_X, PF_CMD_CUT},
    {Qt::CTRL | Qt::Key_Z, PF_CMD_UNDO}};

// The status text (before "\n") and tooltip (after) of a command; the view's commands carry their names.
const struct {
    int id;
    const char* text;
} kPrompts[] = {
    {PF_CMD_SAVE_PROJECT, "Project 전체를 저장합니다 \nProject 저장"},
    {PF_CMD_SAVE_PROJECT_AS, "Project 를 다른이름으로 저장합니다 \nProject 다른이름으로 저장"},
    {PF_CMD_EXPORT, "데이타를 기계로 전송합니다. \n기계로 내보내기"},
    {PF_CMD_IMPORT, "Machine의 Data를 SDK의 Package로 가져옵니다. \n기계에서 가져오기"},
    {PF_CMD_SAVE_PARAMETER, "파라미터를 파일로 저장합니다. \n 파라미터 저장"},
    {PF_CMD_ABOUT, "프로그램 정보와 버전 정보, 저작권 정보를 표시합니다\nabout ZLMforQV"},
    {PF_CMD_SAVE_HMI_DATA, "\nSave HMI Data"},
    {PF_CMD_PARAM_EDITOR, "\nParameter Editor"},
    {PF_CMD_CUT, "\n잘라내기"},
    {PF_CMD_COPY, "\n복사"},
    {PF_CMD_PASTE, "\n붙여넣기"},
    {PF_CMD_DELETE, "\n삭제하기"},
    {PF_CMD_UNDO, "\n취소"},
    {PF_CMD_ADD_SCREEN, "\nSCREEN"},
    {PF_CMD_CUT_SCREEN, "\nCUT SCREEN"},
    {PF_CMD_TOOL_SELECT, "\nSELECT"},
    {PF_CMD_TOOL_STEXT, "\nSTEXT"},
    {PF_CMD_TOOL_BOX, "\nBOX"},
    {PF_CMD_TOOL_BMP, "\nBMP"},
    {PF_CMD_TOOL_VDATA, "\nVDATA"},
    {PF_CMD_TOOL_AXIS, "\nAXIS"},
    {PF_CMD_TOOL_KBOX, "\nKBox"},
    {PF_CMD_ADD_ASF, "\nASF 추가"},
    {PF_CMD_CUT_ASF, "\nASF 삭제"},
    {PF_CMD_GRID, "\nGrid"},
    {PF_CMD_PREVIEW, "\nHMI 미리보기"},
    {PF_CMD_SHOW_ALMOP, "\nAlarm&OPBox 보기"},
    {PF_CMD_ALIGN_LEFT, "\nAlign Left"},
    {PF_CMD_ALIGN_RIGHT, "\nAlign Right"},
    {PF_CMD_ALIGN_TOP, "\nAlign Top"},
    {PF_CMD_ALIGN_BOTTOM, "\nAlign Bottom"},
};

// Null for a command without a row; opMakeAction then leaves the status tip empty and the tooltip
// to Qt, which derives it from the action's text.
const char* pszPrompt(int id) {
    for (const auto& p : kPrompts)
        if (p.id == id) return p.text;
    return nullptr;
}

// Draws the line between the frame and the view and has to match pf_EFrameCommand and the cases of
// vCommand. A frame id missing here would have its enabled state asked of the view, which does not
// own it.
bool bFrameCommand(int id) {
    switch (id) {
    case PF_CMD_SAVE_PROJECT:
    case PF_CMD_SAVE_PROJECT_AS:
    case PF_CMD_SAVE_HMI_DATA:
    case PF_CMD_SAVE_PARAMETER:
    case PF_CMD_EXPORT:
    case PF_CMD_IMPORT:
    case PF_CMD_ASF_INFORMATION:
    case PF_CMD_EXIT:
    case PF_CMD_TOOLBAR:
    case PF_CMD_STATUS_BAR:
    case PF_CMD_WORKSPACE:
    case PF_CMD_ABOUT:
        return true;
    default:
        return false;
    }
}

// The view's commands that carry a mark (a tool, the grid, the alarm and OP boxes, the parameter editor).
bool bCheckableViewCommand(int id) {
    // An id missing here shows no mark, whatever the view answers: the update code calls
    // setChecked on checkable actions alone.
    switch (id) {
    case PF_CMD_TOOL_SELECT:
    case PF_CMD_TOOL_STEXT:
    case PF_CMD_TOOL_BOX:
    case PF_CMD_TOOL_BMP:
    case PF_CMD_TOOL_VDATA:
    case PF_CMD_TOOL_AXIS:
    case PF_CMD_TOOL_KBOX:
    case PF_CMD_GRID:
    case PF_CMD_GRID_SETTINGS:
    case PF_CMD_SHOW_ALMOP:
    case PF_CMD_PARAM_EDITOR:
        return true;
    default:
        return false;
    }
}

} // namespace

void pf_vSaveHmiData(se_CScreenManager& sm, const std::array<std::string, 4>& processes,
                     const std::function<void(int group)>& afterGroup) {
    // File names are appended to the folder as they stand, so the save path has to end with a
    // separator: "D/" gives "D/Stext.txt", while "D" would give "DStext.txt".
    const std::string folder = sm.m_strSavePath;
    int group = 0;
    const auto done = [&] {
        ++group;
        if (afterGroup) afterGroup(group);
    };
    sm.se_bVersionSave(folder, processes);
    done();
    sm.se_bStextSave(folder + "Stext.txt");
    done();
    sm.se_bWtransSave(folder + "Wtrans.txt");
    done();
    sm.se_bBitmapSave(folder + "Bmp.txt");
    done();
    sm.se_bBoxSave(folder + "Box.txt");
    done();
    sm.se_bVDataSave(folder + "Vdata.txt");
    done();
    sm.se_bAxisSave(folder);
    done();
    // These two files form one group, the eighth, with a single report after both. That is how
    // twelve writer calls come to the eleven groups of PF_HMI_GROUPS.
    sm.se_bAsfSave(folder + "Asf.txt");
    sm.se_bParamSave(folder + "Param.txt");
    done();
    sm.se_bFtextSave(folder + "Ftext.txt");
    done();
    sm.se_bKBoxSave(folder);
    done();
    sm.se_bAlmOpBoxSave(folder);
    done();
}

// Makes the screen set and the document, which refer to each other: the document takes the screen
// set when it is made, and the screen set is told of the document afterwards. The view and the
// bars do not exist until OnCreate, so most members are still null here.
CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
    m_pScreens = std::make_unique<se_CScreenManager>();
    m_pDoc = std::make_unique<CPanelForgeDoc>(m_pScreens.get());
    m_pScreens->se_vSetDocument(m_pDoc.get());
    // The hook is looked up when the document saves, not now, so one that is set or replaced after
    // construction takes effect.
    m_pDoc->m_fnSaveProject = [this] {
        if (hooks.saveProject) hooks.saveProject(*this);
    };
    // The window as created; OnCreate moves and sizes it.
    resize(kCreateWidth, kCreateHeight);
    setWindowIcon(pf_oCommandIcon(PF_CMD_ABOUT));
}

CMainFrame::~CMainFrame() {
    // First of all, because eventFilter uses m_pView: an event arriving during the deletions below
    // would otherwise reach a view that is already gone.
    qApp->removeEventFilter(this);
    delete m_pPropertyWindow;
    m_pPropertyWindow = nullptr;
    // The pages before the view (they leave its project's list when they go), the view before the
    // document and the screen set it works on.
    vDeletePages();
    // The project is told to let go of the workspace page before the bar deletes it, so that it
    // keeps no pointer to a dead page.
    if (m_pView != nullptr) m_pView->project().vSetWorkspace(nullptr);
    delete m_pWorkspaceBar; // with the page it holds
    m_pWorkspaceBar = nullptr;
    m_pWorkspacePage = nullptr;
    // Left to Qt, the view would go as a child of the frame in the base class destructor, which
    // runs after the members, and so after the document and the screen set it works on.
    delete m_pView;
    m_pView = nullptr;
}

// Gives one shared action per command id, so that a menu item and a toolbar button are enabled and
// marked together. The first call for an id fixes the text and later texts are ignored. The menus
// are therefore built before the toolbars, which pass an empty text.
QAction* CMainFrame::opMakeAction(int id, const char* text) {
    auto it = m_actions.find(id);
    if (it != m_actions.end()) return it->second;
    auto* a = new QAction(QString::fromUtf8(text), this);
    const QIcon icon = pf_oCommandIcon(id);
    if (!icon.isNull()) a->setIcon(icon);
    if (const char* prompt = pszPrompt(id)) {
        const QString p = QString::fromUtf8(prompt);
        // "\n복사" has the line break at 0, which gives an empty status tip and the tooltip "복사".
        // Without a line break the index is -1, for which left returns the whole string, so the
        // prompt serves as both. trimmed drops the blank that some tooltips start with.
        const int nl = p.indexOf('\n');
        a->setStatusTip(p.left(nl));
        a->setToolTip(nl >= 0 ? p.mid(nl + 1).trimmed() : p);
    }
    // Qt flips a checkable action by itself when it is triggered. This does no harm because
    // vCommand ends with vUpdateCommandUI, which sets the mark to the real state again.
    a->setCheckable(id == PF_CMD_WORKSPACE || id == PF_CMD_TOOLBAR || id == PF_CMD_STATUS_BAR ||
                    bCheckableViewCommand(id));
    a->setData(id);
    connect(a, &QAction::triggered, this, [this, id] { vCommand(id); });
    m_actions[id] = a;
    return a;
}

// Finds the actions made by opMakeAction. The accelerators and the context menu's items are
// separate actions and are not in this map.
QAction* CMainFrame::action(int id) const {
    auto it = m_actions.find(id);
    return it != m_actions.end() ? it->second : nullptr;
}

void CMainFrame::vBuildMenu() {
    const auto fill = [this](QMenu* menu, const TItem* items, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (items[i].id == 0)
                menu->addSeparator();
            else
                menu->addAction(opMakeAction(items[i].id, items[i].text));
        }
        // The states are brought up to date as the menu opens, so it does not depend on an idle
        // update having run before.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::vUpdateCommandUI);
    };
    QMenuBar* bar = menuBar();
    fill(bar->addMenu(QString::fromUtf8("파일(&F)")), kFileMenu, std::size(kFileMenu));
    fill(bar->addMenu(QString::fromUtf8("편집(&E)")), kEditMenu, std::size(kEditMenu));
    fill(bar->addMenu(QString::fromUtf8("보기(&V)")), kViewMenu, std::size(kViewMenu));
    fill(bar->addMenu(QString::fromUtf8("도움말(&H)")), kHelpMenu, std::size(kHelpMenu));
    // The accelerators: actions of the frame's own, outside the menus, so that the menus show the keys in
    // their texts alone.
    for (const auto& acc : kAccelerators) {
        // The menu actions carry no shortcut of their own. If both did, Qt would take the key as
        // ambiguous and trigger neither. These actions are not in m_actions, so vUpdateCommandUI
        // does not touch their enabled state and the key reaches vCommand even while the menu item
        // is disabled.
        auto* a = new QAction(this);
        a->setShortcut(QKeySequence(acc.key));
        a->setShortcutContext(Qt::WindowShortcut);
        const int id = acc.id;
        connect(a, &QAction::triggered, this, [this, id] { vCommand(id); });
        addAction(a);
    }
}

// Builds the editor's popup with one submenu. Its actions stay out of m_actions, where each id has
// one text, so vUpdateCommandUI does not reach them and the popup refreshes its own items each
// time it opens.
void CMainFrame::vBuildContextMenu() {
    m_pContextMenu = new QMenu(QStringLiteral("SE"), this);
    QMenu* add = m_pContextMenu->addMenu(QString::fromUtf8("추가"));
    // The context menu's actions are its own (its texts differ from the menu's), with the same commands.
    const auto item = [this](QMenu* menu, const TItem& t) {
        if (t.id == 0) {
            menu->addSeparator();
            return;
        }
        QAction* a = menu->addAction(pf_oCommandIcon(t.id), QString::fromUtf8(t.text));
        a->setData(t.id);
        a->setCheckable(bCheckableViewCommand(t.id));
        const int id = t.id;
        connect(a, &QAction::triggered, this, [this, id] { vCommand(id); });
    };
    for (const TItem& t : kAddMenu)
        item(add, t);
    m_pContextMenu->addSeparator();
    for (const TItem& t : kContextMenu)
        item(m_pContextMenu, t);
    const auto update = [this](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            // Separators and the submenu's own entry carry no command id. Their data would read as
            // 0, and the submenu could end up disabled by the answer for command 0.
            if (a->isSeparator() || a->menu() != nullptr) continue;
            const int id = a->data().toInt();
            a->setEnabled(bCommandEnabled(id));
            if (a->isCheckable()) a->setChecked(bCommandChecked(id));
        }
    };
    // Each of the two menus needs its own connection, because actions() lists a menu's direct
    // entries and not those of its submenu. update is captured by value since the local lambda is
    // gone when this method returns.
    connect(m_pContextMenu, &QMenu::aboutToShow, this, [this, update] { update(m_pContextMenu); });
    connect(add, &QMenu::aboutToShow, this, [add, update] { update(add); });
}

// Runs after vBuildMenu, so that opMakeAction returns the menus' actions with their texts.
// Commands found on a toolbar alone, such as the alignment ones, are made here with an empty text
// and are told apart by icon and tooltip.
bool CMainFrame::bBuildToolBars() {
    m_pMainBar = addToolBar(QStringLiteral("Main"));
    m_pAlignBar = new QToolBar(QString::fromUtf8(kAlignTitle), this);
    if (m_pMainBar == nullptr || m_pAlignBar == nullptr) return false;
    m_pMainBar->setObjectName(QStringLiteral("toolbar128"));
    m_pMainBar->setIconSize(QSize(pf_kIconSize, pf_kIconSize));
    for (int id : kMainBar) {
        if (id == 0)
            m_pMainBar->addSeparator();
        else
            m_pMainBar->addAction(opMakeAction(id, ""));
    }
    m_pAlignBar->setObjectName(QStringLiteral("toolbar156"));
    m_pAlignBar->setWindowTitle(QString::fromUtf8(kAlignTitle));
    m_pAlignBar->setIconSize(QSize(pf_kIconSize, pf_kIconSize));
    for (int id : kAlignBar) {
        if (id == 0)
            m_pAlignBar->addSeparator();
        else
            m_pAlignBar->addAction(opMakeAction(id, ""));
    }
    m_pMainBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_pAlignBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_pMainBar);
    addToolBar(Qt::BottomToolBarArea, m_pAlignBar);
    m_pAlignBar->hide(); // until the screen editor page shows it
    return true;
}

void CMainFrame::vBuildStatusBar() {
    QStatusBar* bar = statusBar();
    m_pPositionPane = new QLabel(this);
    m_pPositionPane->setObjectName(QStringLiteral("pane59142"));
    // The width of a four-digit sample is reserved, so that the panes do not shift while the
    // coordinates change their number of digits.
    m_pPositionPane->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("X  0000, Y  0000  ")));
    bar->addPermanentWidget(m_pPositionPane);
    for (const char* lock : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(lock), this);
        pane->setEnabled(false); // the lock keys' states are not the toolkit's to read
        bar->addPermanentWidget(pane);
    }
    // The idle text stands whenever no command's status text does.
    bar->showMessage(QString::fromUtf8(kIdleText));
    // Qt empties the message when the pointer leaves an action, and this puts the idle text back.
    // showMessage emits messageChanged again, but with a text that is not empty, so the handler
    // does not go round in a loop.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& text) {
        if (text.isEmpty()) bar->showMessage(QString::fromUtf8(kIdleText));
    });
}

// Needs m_pView, whose project the page is built on. The page is made without a parent and handed
// to the bar by Create; the destructor relies on this and deletes the bar alone.
bool CMainFrame::bBuildWorkspace() {
    m_pWorkspacePage = new CWorkspaceDlg(m_pView->project(), *m_pScreens);
    m_pWorkspaceBar = new CWorkspaceBar(this);
    if (!m_pWorkspaceBar->Create(this, m_pWorkspacePage, QString::fromUtf8(kWorkspaceTitle))) return false;
    m_pWorkspaceBar->setObjectName(QStringLiteral("workspaceBar"));
    m_pWorkspaceBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Hiding from the bar itself takes the same way as the menu item, so the Workspace action
    // loses its mark at once.
    m_pWorkspaceBar->m_fnHideCommand = [this] { vCommand(PF_CMD_WORKSPACE); };
    addDockWidget(Qt::LeftDockWidgetArea, m_pWorkspaceBar);
    m_pWorkspaceBar->show();
    m_pView->project().vSetWorkspace(m_pWorkspacePage);
    vWireWorkspace();
    return true;
}

// The order matters. The view comes first because the workspace and the wiring use it, the menus
// come before the toolbars that share their actions, and the event filter is installed when the
// objects it looks at exist. After a false return the frame is partly built and fit for
// destruction alone, as bOpenProject and most commands need all the parts.
bool CMainFrame::OnCreate() {
    m_pView = new CPanelForgeView(m_pScreens.get(), m_pDoc.get(), this);
    setCentralWidget(m_pView);
    vBuildMenu();
    if (!bBuildToolBars()) return false;
    vBuildStatusBar();
    if (!bBuildWorkspace()) return false;
    vBuildContextMenu();
    vWireView();
    vWireModules();
    setWindowTitle(QString::fromUtf8(kCaption));
    setGeometry(kLeft, kTop, kWidth, kHeight);
    // The idle update: after the events the user makes, the actions' states and the position pane.
    qApp->installEventFilter(this);
    vUpdateCommandUI();
    OnUpdatePositionPane();
    return true;
}

// Connects the view's requests to the frame. The lambdas read the frame's hooks and pointers when
// they are called, so a hook set after OnCreate still counts. They capture this, which is sound
// because the destructor deletes the view while the frame's members are still there.
void CMainFrame::vWireView() {
    CPanelForgeView::THooks& h = m_pView->hooks;
    h.propertyWindowExists = [this] { return m_pPropertyWindow != nullptr; };
    h.createPropertyWindow = [this](CPanelForgeView& v) {
        // Keeps to one property window at a time. A factory that returns null leaves the pointer
        // null, so the view is told that no window exists and may ask again.
        if (!hooks.makePropertyWindow || m_pPropertyWindow != nullptr) return;
        m_pPropertyWindow = hooks.makePropertyWindow(v);
        if (m_pPropertyWindow != nullptr) m_pPropertyWindow->show();
    };
    h.refreshPropertyWindow = [this](CPanelForgeView& v) {
        if (m_pPropertyWindow != nullptr && hooks.refreshPropertyWindow)
            hooks.refreshPropertyWindow(m_pPropertyWindow, v);
    };
    h.selectedTreeScreen = [this] {
        return m_pWorkspacePage != nullptr ? m_pWorkspacePage->nSelectedScreen() : -1;
    };
    h.transition = [this](CPanelForgeView& v) {
        // Modal and on the stack: the dialog is gone when the hook returns.
        CScreenTransitionDlg dlg(&v, *m_pScreens);
        dlg.exec();
    };
}

void CMainFrame::vWireWorkspace() {
    CWorkspaceDlg::THost& h = m_pWorkspacePage->m_tHost;
    h.hideParamPages = [this] { vHideParamPages(); };
    h.setCanvasSize = [this](int page) {
        m_pView->vSetCanvasSize(page);
        // The pane's text depends on the page, and a page change need not come with a mouse move
        // that would refresh it.
        OnUpdatePositionPane();
    };
    h.loadScreenTree = [this] {
        // The files beside the tree are read when the tree load returns 0. After another result
        // the screen set is left without their data.
        if (m_pView->project().bLoadScreenTree() == 0) vLoadShellFiles();
    };
    h.showAlignBar = [this](bool shown) {
        if (m_pAlignBar != nullptr) m_pAlignBar->setVisible(shown);
    };
    h.showParamPage = [this](int item, int slot) { vShowParamPage(item, slot); };
    // Goes through the frame's vCommand and not straight to the view, so that the machine page is
    // refreshed if the command closes the module and the actions' marks follow.
    h.embedParamEditor = [this] { vCommand(PF_CMD_PARAM_EDITOR); };
    h.markModified = [this] { m_pDoc->SetModifiedFlag(true); };
    h.updateAllViews = [this] { m_pDoc->vUpdateAllViews(PF_HINT_ALL, nullptr); };
    h.invalidateView = [this] { m_pView->viewport()->update(); };
}

// The tree file's load reads the screens' objects; the transitions, the plug-ins and parameter screens, the
// version text and the process names come from their own files beside them. Without them a "Save HMI Data"
// after the start would write the project's transitions, plug-ins and processes away.
void CMainFrame::vLoadShellFiles() {
    pk_vLoadShellFiles(*m_pScreens, m_pView->project());
}

void CMainFrame::vDeletePages() {
    delete m_tPages.opSystem;
    delete m_tPages.opSettings;
    delete m_tPages.opProcess;
    delete m_tPages.opMachine;
    // Back to null pointers, so that a second call, as from the destructor after a project start,
    // deletes nothing twice.
    m_tPages = {};
    // The axis pages register with the project as the other pages do: they go before it.
    m_pAxisDlgs.reset();
}

// Clears everything that may lie over the view: the four pages, the axis pages and the parameter
// module. The pages are hidden and not deleted, so vShowParamPage can bring them back. Before a
// project is opened the pointers are null and are skipped.
void CMainFrame::vHideParamPages() {
    for (QWidget* w : std::initializer_list<QWidget*>{m_tPages.opSystem, m_tPages.opSettings,
                                                      m_tPages.opProcess, m_tPages.opMachine})
        if (w != nullptr) w->hide();
    vHideAxisPages();
    vDestroyParamModule();
}

// The parameter module goes; the machine information shows the texts it may have changed.
void CMainFrame::vDestroyParamModule() {
    pf_CProject& project = m_pView->project();
    // Without this check every change of page would refresh the machine page for nothing. The
    // refresh uses a page that is hidden but still alive, which is why bOpenProject hides the
    // pages before it deletes them.
    if (!project.bParamModuleShown()) return;
    project.vDestroyParamModule();
    if (m_tPages.opMachine != nullptr) m_tPages.opMachine->vRefresh();
}

// Brings one page to the front for a workspace item. Pages shown before are not hidden here, since
// the new one is raised above them; hiding is the work of vHideParamPages. The slot counts for
// axis items alone and is ignored for the rest.
void CMainFrame::vShowParamPage(int item, int slot) {
    sp_CPage* page = nullptr;
    switch (item) {
    case CWorkspaceDlg::kItemAxisSlot:
        vShowAxisPage(slot);
        return;
    case CWorkspaceDlg::kItemConfiguration:
        page = m_tPages.opMachine;
        break;
    case CWorkspaceDlg::kItemHmi:
        page = m_tPages.opSystem;
        if (page != nullptr) page->vExchange(0);
        break;
    case CWorkspaceDlg::kItemSystem:
        page = m_tPages.opSettings;
        if (page != nullptr) page->vExchange(0);
        break;
    case CWorkspaceDlg::kItemRealTime:
        page = m_tPages.opProcess;
        break;
    default:
        break;
    }
    // Null for an item without a page, and for each of the four pages as long as no project has
    // been opened.
    if (page == nullptr) return;
    page->move(0, 0);
    page->show();
    page->raise();
}

// Needs a successful OnCreate, since the view is used from the first line. It may be called again
// for another project: what belongs to the old one is taken down first, then the screens, the
// pages and the title are made for the new one.
bool CMainFrame::bOpenProject(const std::string& root, const std::string& mapFile, const std::string& model,
                              int language) {
    pf_CProject& project = m_pView->project();
    project.vSetLanguage(language);
    // Refused paths end the start before the pages and screens of an earlier project are touched.
    // The language has been set by then.
    if (!project.vSetProjectPaths(root, mapFile, model)) return false;
    // The pages of a project opened before go with it.
    vHideParamPages();
    vDeletePages();
    // The objects of a project opened before go before the tree file makes the screens anew.
    if (m_bProjectOpened) m_pScreens->sdk_vClearScreen(*m_pDoc, m_pView);
    // Set from the first start on, so that the next one clears the old screens; at the first there
    // are none to clear.
    m_bProjectOpened = true;
    project.vForgetScreenTree();
    // The axis data objects draw with the project's axis names and formats.
    m_pScreens->m_pSystemMap = project.tpMap();
    vMakeProjectModules();
    m_pView->vInitialUpdate();
    pk_vCheckOpenedProject(project);
    m_tPages = sp_tCreatePages(project, m_pView);
    // The pages have just been made anew, so the links to the view have to be set again at each
    // project start.
    if (m_tPages.opSystem != nullptr) {
        m_tPages.opSystem->opHmiOption()->m_pView = m_pView;
        m_tPages.opSystem->opHmiOption()->m_fnCanvasReset = [this] { m_pView->viewport()->update(); };
    }
    project.vExchangeParamData(0);
    // Model "QVMill" gives "QVMill - Development Toolkit for QV".
    setWindowTitle(QString::fromUtf8(kTitleFormat).arg(QString::fromStdString(model)));
    // The page the workspace shows (the project start selected the screen editor).
    if (m_pWorkspacePage != nullptr) m_pView->vSetCanvasSize(m_pWorkspacePage->nPage());
    vUpdateCommandUI();
    OnUpdatePositionPane();
    return true;
}

// The frame's commands are enabled in every state, also before a project is open. The rest depends
// on the view, and without a view they are disabled.
bool CMainFrame::bCommandEnabled(int id) const {
    if (bFrameCommand(id)) return true;
    return m_pView != nullptr && m_pView->bCommandEnabled(id);
}

bool CMainFrame::bCommandChecked(int id) const {
    // The marks of the three bars come from what is really visible, not from a stored flag, so
    // they stay right however a bar was hidden. Qt calls a child of a hidden window invisible, so
    // the update in OnCreate leaves them unmarked until an update runs with the frame on the
    // screen.
    switch (id) {
    case PF_CMD_WORKSPACE:
        return m_pWorkspaceBar != nullptr && m_pWorkspaceBar->isVisible();
    case PF_CMD_TOOLBAR:
        return m_pMainBar != nullptr && m_pMainBar->isVisible();
    case PF_CMD_STATUS_BAR:
        return statusBar()->isVisible();
    default:
        // The view is not asked about an id of the frame; such a command has no mark.
        return m_pView != nullptr && !bFrameCommand(id) && m_pView->bCommandChecked(id);
    }
}

// Brings every shared action in line with the queries. setChecked emits toggled but not triggered,
// so setting a mark here does not run the command. The pending flag is cleared before the work, so
// an event that comes later can schedule a new update.
void CMainFrame::vUpdateCommandUI() {
    m_bUpdatePending = false;
    for (auto& [id, a] : m_actions) {
        a->setEnabled(bCommandEnabled(id));
        if (a->isCheckable()) a->setChecked(bCommandChecked(id));
    }
}

// Gathers a burst of events into one update: while one is pending, further mouse moves add
// nothing. The zero timer fires when control is back in the event loop, after the event has been
// handled, so the queries see its result. With this as context, the timer is dropped if the frame
// goes first.
void CMainFrame::vScheduleUpdate() {
    if (m_bUpdatePending) return;
    m_bUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        vUpdateCommandUI();
        OnUpdatePositionPane();
    });
}

// The one way in for menus, toolbars, accelerators and the popup. Frame ids are handled in the
// switch and the rest goes to the view. Each path reaches the update at the end, so the marks are
// right without waiting for the idle update.
void CMainFrame::vCommand(int id) {
    switch (id) {
    case PF_CMD_SAVE_PROJECT:
        if (hooks.saveProject) hooks.saveProject(*this);
        break;
    case PF_CMD_SAVE_PROJECT_AS:
        if (hooks.saveProjectAs) hooks.saveProjectAs(*this);
        break;
    case PF_CMD_EXPORT:
        if (hooks.exportToMachine) hooks.exportToMachine(*this);
        break;
    case PF_CMD_IMPORT:
        if (hooks.importFromMachine) hooks.importFromMachine(*this);
        break;
    case PF_CMD_SAVE_HMI_DATA:
        OnSaveHmiData();
        break;
    case PF_CMD_SAVE_PARAMETER:
        OnSaveParameter();
        break;
    case PF_CMD_ASF_INFORMATION:
        if (hooks.asfInformation) hooks.asfInformation(*this);
        break;
    case PF_CMD_EXIT:
        // close goes through closeEvent, so Exit asks about unsaved changes just as the window's
        // close button does, and may be refused there.
        close();
        break;
    case PF_CMD_TOOLBAR:
        m_pMainBar->setVisible(!m_pMainBar->isVisible());
        break;
    case PF_CMD_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case PF_CMD_WORKSPACE:
        OnWorkspace();
        break;
    case PF_CMD_ABOUT:
        if (hooks.about)
            hooks.about(*this);
        else
            vAbout();
        break;
    default:
        if (m_pView != nullptr) {
            // The state before the command is kept to tell closing from opening. If the module was
            // shown and is gone afterwards, the machine page is refreshed, as vDestroyParamModule
            // does; opening the module refreshes nothing.
            const bool module = m_pView->project().bParamModuleShown();
            m_pView->vCommand(id);
            if (id == PF_CMD_PARAM_EDITOR && module && !m_pView->project().bParamModuleShown() &&
                m_tPages.opMachine != nullptr)
                m_tPages.opMachine->vRefresh();
        }
        break;
    }
    vUpdateCommandUI();
}

void CMainFrame::OnSaveHmiData() {
    pf_vSaveHmiData(*m_pScreens, m_pView->project().m_astrProcess);
}

void CMainFrame::OnSaveParameter() {
    pf_CProject& project = m_pView->project();
    // The root has to end with a slash, as the start options' root does: "/opt/qv/" gives
    // "/opt/qv/System/".
    project.vWriteConfigFile(project.sRoot() + "System/");
    project.vWriteMapFile(std::string());
}

void CMainFrame::OnWorkspace() {
    if (m_pWorkspaceBar->isVisible()) {
        m_pWorkspaceBar->hide();
        return;
    }
    // Back at the left edge, docked, wherever it stood when it was closed.
    m_pWorkspaceBar->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Docking comes before the test of the area, because a floating bar returns to the side where
    // it was last docked. If that was the right one, the test then moves it to the left.
    if (m_pWorkspaceBar->isFloating()) m_pWorkspaceBar->setFloating(false);
    if (dockWidgetArea(m_pWorkspaceBar) != Qt::LeftDockWidgetArea)
        addDockWidget(Qt::LeftDockWidgetArea, m_pWorkspaceBar);
    m_pWorkspaceBar->show();
}

void CMainFrame::OnPropertyClosed(int wParam) {
    if (wParam != PF_PROPERTY_WINDOW_ID || m_pPropertyWindow == nullptr) return;
    // The window reports its close from its own handler: it goes once that handler has returned.
    QWidget* w = m_pPropertyWindow;
    // The pointer is cleared before the deferred deletion. The view is thus told at once that no
    // window exists and can have a new one made, and the destructor does not delete the old one a
    // second time.
    m_pPropertyWindow = nullptr;
    w->hide();
    w->deleteLater();
}

QString CMainFrame::sPositionText() const {
    if (m_pWorkspacePage == nullptr || m_pWorkspacePage->nPage() == CWorkspaceDlg::kPageConfig)
        return QString::fromUtf8(kConfigurationText);
    // The stored point starts as (-1, -1), which stands for no mouse event seen yet, and the
    // cursor is asked instead. A negative x is also possible on a screen to the left of the
    // primary one; the cursor's present position is used there too.
    const QPoint global = m_ptLastGlobal.x() >= 0 ? m_ptLastGlobal : QCursor::pos();
    // With the viewport's corner at global (300, 120), a pointer at (340, 150) shows as X 40, Y
    // 30. A pointer left of or above the viewport gives negative numbers.
    const QPoint p = m_pView->viewport()->mapFromGlobal(global);
    return QString::fromUtf8(kPositionFormat).arg(p.x()).arg(p.y());
}

void CMainFrame::OnUpdatePositionPane() {
    if (m_pPositionPane != nullptr) m_pPositionPane->setText(sPositionText());
}

void CMainFrame::OnRightButton(const QPoint& global) {
    if (m_pWorkspacePage == nullptr || m_pWorkspacePage->nPage() != CWorkspaceDlg::kPageScreens) return;
    // exec blocks until the menu closes, while the hook lets a caller go on without a real popup.
    if (hooks.trackPopup)
        hooks.trackPopup(m_pContextMenu, global);
    else
        m_pContextMenu->exec(global);
}

// Installed on the application, so it sees the events of every object, dialogs included, before
// they are delivered. It notes the pointer's position, opens the context menu and schedules the
// idle update; apart from the right button press handled below, events are passed on.
bool CMainFrame::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Stored before the right button is handled, as the popup opens at this very point.
        m_ptLastGlobal = me->globalPosition().toPoint();
        // The right button anywhere in the frame's own window (the view, the bars, the frame) but the
        // workspace page, whose trees have their own menus.
        auto* w = qobject_cast<QWidget*>(watched);
        if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::RightButton &&
            (w == this || w == m_pView->viewport() || w == statusBar())) {
            // Returning true keeps the press from the widget below. It is consumed also on pages
            // where OnRightButton shows no menu. No update is scheduled on this path; the popup
            // refreshes its items itself when it opens.
            OnRightButton(m_ptLastGlobal);
            return true;
        }
        // Scheduled and not done at once, because the widget has not had the event yet and the
        // states would be those from before it.
        vScheduleUpdate();
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        vScheduleUpdate();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    // False means that the closing is to be called off; ignoring the event keeps the window open
    // and everything as it was, the property window included.
    if (!m_pDoc->SaveModified()) {
        e->ignore();
        return;
    }
    // The modeless property window goes with the frame (it would keep the program running).
    OnPropertyClosed(PF_PROPERTY_WINDOW_ID);
    e->accept();
}

void CMainFrame::vAbout() {
    // On the stack and modal. The labels, the button and the layouts end up as the dialog's
    // children and go with it when the method returns.
    QDialog dlg(this);
    dlg.setWindowTitle(QString::fromUtf8("Development Toolkit for QV - 정보"));
    QFont f(QStringLiteral("굴림"));
    f.setPointSize(9);
    dlg.setFont(f);
    auto* icon = new QLabel(&dlg);
    icon->setPixmap(pf_oCommandIcon(PF_CMD_ABOUT).pixmap(32, 32));
    auto* text = new QLabel(QString::fromUtf8("Developtment Toolkit for QV - 버전 1.0"), &dlg);
    auto* ok = new QPushButton(QString::fromUtf8("확인"), &dlg);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(text, 1);
    row->addWidget(ok);
    auto* col = new QVBoxLayout(&dlg);
    col->addLayout(row);
    dlg.exec();
}
