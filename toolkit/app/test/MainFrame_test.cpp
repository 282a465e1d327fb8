// The toolkit's main window on a copy of the default machine (its map file as built, the installation's
// screens from the source tree), driven through QtTest; message boxes are recorded.
#include "CAxisTabDlg.h"
#include "CMainFrame.h"
#include "CObjectPropertyDlg.h"
#include "CPanelForgeView.h"
#include "CPreviewDlg.h"
#include "CPropertyListBox.h"
#include "CScreenTransitionDlg.h"
#include "CSelectModelDlg.h"
#include "CWorkspaceBar.h"
#include "CWorkspaceDlg.h"
#include "pf_AppStart.h"
#include "sd_AsfDialogs.h"
#include "sd_ScreenDialogs.h"
#include "se_Message.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> g_boxes;
int nRecordBox(const char* text, const char* caption, int buttons) {
    g_boxes.push_back(std::string("[") + caption + "] " + text);
    return (buttons & SE_MB_BUTTON_MASK) == SE_MB_YESNOCANCEL ? SE_ID_YES : SE_ID_OK;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

std::string sRead(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Without project options the model selection offers the root's packages; its preselected item (the
// first model in Korean) opens that package.
TEST(MainFrameStart, TheModelSelectionOpensAPackage) {
    se_vSetMessageHook(nRecordBox);
    char tmpl[] = "/tmp/pfsel.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = std::string(tmpl) + "/", package = root + "Packages/QVMill/";
    fs::create_directories(package + "System");
    fs::copy_file(std::getenv("QV_DEFAULT_Q2P"), package + "System/QVMill.q2p");
    for (const char* lang : {"ENG", "KOR"}) {
        fs::create_directories(package + "Data/" + lang);
        fs::copy(std::string(PF_SOURCE_DATA) + "/" + lang, package + "Data/" + lang,
                 fs::copy_options::recursive);
    }
    {
        CMainFrame frame;
        frame.screens().se_vSetProgramFolder(root);
        const char* argv[] = {"PanelForge"};
        pf_TStartOptions o = pf_tParseOptions(1, const_cast<char**>(argv), root);
        ASSERT_TRUE(o.error.empty()) << o.error;
        ASSERT_TRUE(o.select || o.unattended);
        o.select = true;
        QTimer::singleShot(0, [] {
            if (auto* dlg = dynamic_cast<CSelectModelDlg*>(QApplication::activeModalWidget()))
                dlg->pOk()->click();
        });
        ASSERT_TRUE(pf_bStartFrame(frame, o));
        EXPECT_EQ(frame.view()->project().sRoot(), package);
        EXPECT_EQ(frame.view()->project().nLanguage(), 0);
        EXPECT_EQ(frame.windowTitle(), QString("QVMill - Development Toolkit for QV"));
    }
    se_vSetMessageHook(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
}

} // namespace

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        char tmpl[] = "/tmp/pfapp.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = std::string(tmpl) + "/";
        const char* q2p = std::getenv("QV_DEFAULT_Q2P");
        ASSERT_NE(q2p, nullptr);
        fs::create_directories(root + "System");
        fs::copy_file(q2p, root + "System/QVMill.q2p");
        fs::create_directories(root + "Data/ENG");
        fs::copy(std::string(PF_SOURCE_DATA) + "/ENG", root + "Data/ENG", fs::copy_options::recursive);
        frame = std::make_unique<CMainFrame>();
        // The plug-in index the loaders register unknown plug-ins in lies in the copy too.
        frame->screens().se_vSetProgramFolder(root);
        frame->hooks.trackPopup = [this](QMenu* menu, const QPoint& at) {
            popups.push_back(menu);
            popupAt = at;
        };
        pf_TStartOptions o;
        o.root = root;
        o.model = "QVMill";
        o.language = 1;
        ASSERT_TRUE(pf_bStartFrame(*frame, o));
        frame->show();
        QApplication::setActiveWindow(frame.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override {
        frame.reset();
        se_vSetMessageHook(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    CPanelForgeView& view() { return *frame->view(); }
    CWorkspaceDlg& page() { return *frame->workspacePage(); }
    void vKey(Qt::Key key, Qt::KeyboardModifiers m) {
        // As the user's key: in the frame's window, made the active one (a new window may have taken it).
        QApplication::setActiveWindow(frame.get());
        QTest::keyClick(frame.get(), key, m);
        QApplication::processEvents();
    }

    std::string root;
    std::unique_ptr<CMainFrame> frame;
    std::vector<QMenu*> popups;
    QPoint popupAt;
};

// The started toolkit: its title and place, screen 0 of the mill on the canvas, the screen tree.
TEST_F(MainFrameTest, StartsOnTheMill) {
    EXPECT_EQ(frame->windowTitle().toStdString(), "QVMill - Development Toolkit for QV");
    EXPECT_EQ(frame->geometry(), QRect(50, 50, 945, 600));
    EXPECT_EQ(page().nPage(), CWorkspaceDlg::kPageScreens);
    EXPECT_EQ(view().nPage(), PF_PAGE_EDITOR);
    se_CScreenList* current = frame->screens().se_opGetCurrentScreen();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->se_nGetScreenNum(), 0);
    EXPECT_FALSE(current->m_objList.empty()) << "screen 0's objects were not loaded";
    // The axis data objects draw with the project's map: the mill's X, Y and Z.
    EXPECT_EQ(frame->screens().m_pSystemMap, view().project().tpMap());
    EXPECT_EQ(std::vector<int>(frame->screens().m_anAxisAddress, frame->screens().m_anAxisAddress + 3),
              (std::vector<int>{1, 2, 3}));
    // The screen tree: its root with the screens of the installation, screen 0 selected.
    QTreeWidget* tree = page().opScreenTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_GT(tree->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(page().nSelectedScreen(), 0);
    EXPECT_TRUE(tree->isVisible());
    EXPECT_TRUE(frame->alignToolBar()->isVisible()) << "the screen editor shows the alignment bar";
    EXPECT_EQ(frame->workspaceBar()->nDockBarId(), CWorkspaceBar::kDockLeft);
    // The picture of the main window.
    fs::create_directories(PF_SHOTS);
    QApplication::processEvents();
    ASSERT_TRUE(frame->grab().save(QString::fromUtf8(PF_SHOTS "/panelforge-main.png")));
    // The canvas shows the screen: more than its background colour within its frame.
    const QImage canvas = view().viewport()->grab().toImage();
    std::set<QRgb> colours;
    for (int y = 10; y < std::min(canvas.height(), 400); y += 3)
        for (int x = 10; x < std::min(canvas.width(), 600); x += 3)
            colours.insert(canvas.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
}

// The project opened again (the model chosen anew): the same screens and objects, once.
TEST_F(MainFrameTest, OpenedAgain) {
    const std::size_t objects = frame->document().objects().size();
    const std::size_t onScreen0 = frame->screens().se_opGetScreenObject(0)->m_objList.size();
    const int items = page().opScreenTree()->topLevelItem(0)->childCount();
    ASSERT_GT(objects, 0u);
    ASSERT_TRUE(frame->bOpenProject(root, root + "System/QVMill.q2p", "QVMill", 1));
    EXPECT_EQ(frame->document().objects().size(), objects);
    ASSERT_NE(frame->screens().se_opGetScreenObject(0), nullptr);
    EXPECT_EQ(frame->screens().se_opGetScreenObject(0)->m_objList.size(), onScreen0);
    EXPECT_EQ(page().opScreenTree()->topLevelItem(0)->childCount(), items);
    EXPECT_EQ(frame->screens().se_opGetCurrentScreen(), frame->screens().se_opGetScreenObject(0));
    EXPECT_NE(frame->paramPages().opMachine, nullptr);
}

// Menu 128 as the user reads it: the popups, their items and separators ("-").
TEST_F(MainFrameTest, Menus) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> menus = {
        {"파일(&F)",
         {"Save Project              ", "Save Project As...", "-", "Save HMI Data", "Save Parameter", "-",
          "기계로 내보내기", "기계에서 가져오기", "-", "ASF 추가하기", "-", "종료(&X)"}},
        {"편집(&E)",
         {"취소(&U)\tCtrl+Z", "-", "잘라내기(&T)\tCtrl+X", "복사(&C)\tCtrl+C", "붙여넣기(&P)\tCtrl+V",
          "삭제하기(&D)\tDel", "-", "속성\tAlt+Enter", "화면 전환 바꾸기"}},
        {"보기(&V)",
         {"도구 모음(&T)", "상태 표시줄(&S)", "&Workspace\tAlt+0", "-", "Grid Setting", "HMI 미리보기", "-",
          "Alarm&OPBox 보기"}},
        {"도움말(&H)", {"about ZLM for QV(&A)..."}},
    };
    const QList<QAction*> tops = frame->menuBar()->actions();
    ASSERT_EQ(tops.size(), static_cast<qsizetype>(menus.size()));
    for (std::size_t m = 0; m < menus.size(); ++m) {
        SCOPED_TRACE(menus[m].first);
        EXPECT_EQ(tops[m]->text().toStdString(), menus[m].first);
        std::vector<std::string> items;
        for (QAction* a : tops[m]->menu()->actions())
            items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        EXPECT_EQ(items, menus[m].second);
    }
    // Every toolbar button but the separators has a picture, and the frame's commands are always enabled.
    for (QToolBar* bar : {frame->mainToolBar(), frame->alignToolBar()}) {
        for (QAction* a : bar->actions()) {
            if (!a->isSeparator()) {
                EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
            }
        }
    }
    frame->vUpdateCommandUI();
    for (int id : {PF_CMD_SAVE_PROJECT, PF_CMD_SAVE_HMI_DATA, PF_CMD_EXPORT, PF_CMD_ABOUT})
        EXPECT_TRUE(frame->action(id)->isEnabled()) << id;
    EXPECT_EQ(frame->action(PF_CMD_SAVE_PROJECT)->statusTip().toStdString(), "Project 전체를 저장합니다 ");
    EXPECT_EQ(frame->action(PF_CMD_SAVE_PROJECT)->toolTip().toStdString(), "Project 저장");
    // The status bar shows a command's status text while it is pointed at, and "준비" again after.
    frame->statusBar()->showMessage(frame->action(PF_CMD_EXPORT)->statusTip());
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "데이타를 기계로 전송합니다. ");
    frame->statusBar()->clearMessage();
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), "준비");
}

// The position pane and the right button, by page.
TEST_F(MainFrameTest, PositionPaneAndRightButtonByPage) {
    QWidget* vp = view().viewport();
    const struct {
        int page;
        const char* pane; // at the pointer (120, 80) of the view
        bool menu;
    } rows[] = {
        {CWorkspaceDlg::kPageConfig, "Configuration", false},
        {CWorkspaceDlg::kPageScreens, "X  120, Y  80  ", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.page);
        page().opTabs()->setCurrentIndex(r.page);
        ASSERT_EQ(page().nPage(), r.page);
        popups.clear();
        QTest::mouseMove(vp, QPoint(120, 80));
        QApplication::processEvents();
        frame->OnUpdatePositionPane();
        EXPECT_EQ(frame->positionPane()->text().toStdString(), r.pane);
        if (r.page == CWorkspaceDlg::kPageConfig) {
            fs::create_directories(PF_SHOTS);
            ASSERT_TRUE(frame->grab().save(QString::fromUtf8(PF_SHOTS "/panelforge-config.png")));
        }
        QTest::mouseClick(vp, Qt::RightButton, Qt::NoModifier, QPoint(120, 80));
        QApplication::processEvents();
        ASSERT_EQ(popups.size(), r.menu ? 1u : 0u);
        if (!r.menu) continue;
        EXPECT_EQ(popups[0], frame->contextMenu());
        EXPECT_EQ(popupAt, vp->mapToGlobal(QPoint(120, 80)));
        // Its sub-popup "추가" with the tools, then the editing commands.
        QMenu* add = popups[0]->actions().at(0)->menu();
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->title().toStdString(), "추가");
        std::vector<std::string> items;
        for (QAction* a : add->actions())
            items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        EXPECT_EQ(items,
                  (std::vector<std::string>{"SText", "Box", "Bitmap", "VData", "Axis", "KBox", "-", "ASF"}));
        EXPECT_EQ(popups[0]->actions().last()->text().toStdString(), "Grid Settings");
    }
}

// The workspace bar, closed (docked, floating, or docked at the right), comes back docked at the left.
TEST_F(MainFrameTest, AltZeroBringsTheWorkspaceBack) {
    CWorkspaceBar* bar = frame->workspaceBar();
    const struct {
        const char* what;
        bool floating;
        Qt::DockWidgetArea area;
    } rows[] = {
        {"closed docked", false, Qt::LeftDockWidgetArea},
        {"closed floating", true, Qt::LeftDockWidgetArea},
        {"closed at the right", false, Qt::RightDockWidgetArea},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        frame->addDockWidget(r.area, bar);
        bar->setFloating(r.floating);
        bar->show();
        QApplication::processEvents();
        ASSERT_TRUE(bar->m_fnHideCommand);
        bar->m_fnHideCommand(); // its close button
        QApplication::processEvents();
        ASSERT_FALSE(bar->isVisible());
        frame->vUpdateCommandUI();
        EXPECT_FALSE(frame->action(PF_CMD_WORKSPACE)->isChecked());
        vKey(Qt::Key_0, Qt::AltModifier);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_FALSE(bar->isFloating());
        EXPECT_EQ(frame->dockWidgetArea(bar), Qt::LeftDockWidgetArea);
        EXPECT_EQ(bar->nDockBarId(), CWorkspaceBar::kDockLeft);
        frame->vUpdateCommandUI();
        EXPECT_TRUE(frame->action(PF_CMD_WORKSPACE)->isChecked());
    }
    fs::create_directories(PF_SHOTS);
    ASSERT_TRUE(frame->grab().save(QString::fromUtf8(PF_SHOTS "/panelforge-alt0.png")));
    // Alt+0 on a shown bar hides it.
    vKey(Qt::Key_0, Qt::AltModifier);
    EXPECT_FALSE(bar->isVisible());
}

// WM_PROPERTY_CLOSED: only the property window's own id lets Alt+Enter make a new window.
TEST_F(MainFrameTest, PropertyClosed) {
    int made = 0, refreshed = 0;
    frame->hooks.makePropertyWindow = [&made](CPanelForgeView&) {
        ++made;
        return new QWidget;
    };
    frame->hooks.refreshPropertyWindow = [&refreshed](QWidget*, CPanelForgeView&) { ++refreshed; };
    ASSERT_EQ(view().nPage(), PF_PAGE_EDITOR);
    vKey(Qt::Key_Return, Qt::AltModifier);
    ASSERT_EQ(made, 1);
    QPointer<QWidget> first = frame->propertyWindow();
    ASSERT_FALSE(first.isNull());
    const struct {
        int wParam;
        int made, refreshed; // after the next Alt+Enter
    } rows[] = {
        {131, 1, 1},
        {0, 1, 2},
        {PF_PROPERTY_WINDOW_ID, 2, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.wParam);
        frame->OnPropertyClosed(r.wParam);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vKey(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(made, r.made);
        EXPECT_EQ(refreshed, r.refreshed);
    }
    EXPECT_TRUE(first.isNull()) << "the closed window was destroyed";
    EXPECT_NE(frame->propertyWindow(), nullptr);
    // Closing the frame closes it too.
    frame->close();
    EXPECT_EQ(frame->propertyWindow(), nullptr);
}

// "Save HMI Data": its eleven groups in order into the save folder; BoxBmp.txt and vstring.txt untouched.
TEST_F(MainFrameTest, SaveHmiDataWritesItsGroupsInOrder) {
    se_CScreenManager& sm = frame->screens();
    const std::string out = root + "out/";
    fs::create_directories(out);
    { std::ofstream(out + "BoxBmp.txt") << "kept\n"; }
    { std::ofstream(out + "vstring.txt") << "kept\n"; }
    sm.m_strSavePath = out;
    const std::vector<std::set<std::string>> groups = {
        {"Version.txt", "rtss.txt"},
        {"Stext.txt"},
        {"Wtrans.txt"},
        {"Bmp.txt"},
        {"Box.txt"},
        {"Vdata.txt"},
        {sm.se_sAxisFileName()},
        {"Asf.txt", "Param.txt"},
        {"Ftext.txt"},
        {"Kbox.txt"},
        {"Opbox.txt", "Almbox.txt"},
    };
    ASSERT_EQ(groups.size(), static_cast<std::size_t>(PF_HMI_GROUPS));
    std::set<std::string> before = filesIn(out);
    int seen = 0;
    pf_vSaveHmiData(sm, view().project().m_astrProcess, [&](int group) {
        ++seen;
        ASSERT_EQ(group, seen);
        const std::set<std::string> now = filesIn(out);
        std::set<std::string> added;
        for (const std::string& n : now)
            if (!before.count(n)) added.insert(n);
        EXPECT_EQ(added, groups[group - 1]) << "group " << group;
        before = now;
    });
    EXPECT_EQ(seen, PF_HMI_GROUPS);
    // The command writes the same files again (the frame's process names), the two others left alone.
    for (const auto& g : groups)
        for (const std::string& n : g)
            fs::remove(out + n);
    frame->vCommand(PF_CMD_SAVE_HMI_DATA);
    for (const auto& g : groups)
        for (const std::string& n : g)
            EXPECT_TRUE(fs::exists(out + n)) << n;
    EXPECT_EQ(sRead(out + "BoxBmp.txt"), "kept\n");
    EXPECT_EQ(sRead(out + "vstring.txt"), "kept\n");
    // What the start read is what is saved: the transitions, plug-ins and parameter screens (their data
    // lines), the process names and the version text of the installation.
    const auto dataLines = [](const std::string& text) {
        std::istringstream in(text);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line[first] != '#' &&
                line.find_first_of("0123456789") != std::string::npos)
                ++n;
        }
        return n;
    };
    const std::string installed = std::string(PF_SOURCE_DATA) + "/ENG/HMIData_S/";
    for (const char* name : {"Wtrans.txt", "Asf.txt", "Param.txt"}) {
        SCOPED_TRACE(name);
        const int lines = dataLines(sRead(installed + name));
        EXPECT_GT(lines, 0);
        EXPECT_EQ(dataLines(sRead(out + name)), lines);
    }
    const auto noCr = [](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
        return t;
    };
    EXPECT_EQ(noCr(sRead(out + "rtss.txt")), noCr(sRead(installed + "rtss.txt")));
    EXPECT_EQ(sRead(out + "Version.txt").substr(0, 4), "V1.1");
}

// "Save Parameter": Config.si in the project's System folder and the map file.
TEST_F(MainFrameTest, SaveParameter) {
    const fs::path map = root + "System/QVMill.q2p";
    fs::remove(map);
    g_boxes.clear();
    frame->vCommand(PF_CMD_SAVE_PARAMETER);
    EXPECT_TRUE(fs::exists(root + "System/Config.si")) << ::testing::PrintToString(g_boxes);
    EXPECT_TRUE(fs::exists(map));
}

// The workspace's parameter tree shows the page of its item in the view's area, one at a time; "Parameter
// Editor" the embedded parameter module; the screen editor none of them.
TEST_F(MainFrameTest, ParameterTreeShowsItsPages) {
    const sp_TPages& pages = frame->paramPages();
    const std::vector<QWidget*> all = {pages.opMachine, pages.opSystem, pages.opSettings, pages.opProcess};
    page().opTabs()->setCurrentIndex(CWorkspaceDlg::kPageConfig);
    const struct {
        int item;
        QWidget* shown; // null: none
        bool module;
    } rows[] = {
        {CWorkspaceDlg::kItemSystem, pages.opSettings, false},
        {CWorkspaceDlg::kItemHmi, pages.opSystem, false},
        {CWorkspaceDlg::kItemRealTime, pages.opProcess, false},
        {CWorkspaceDlg::kItemParamEditor, nullptr, true},
        {CWorkspaceDlg::kItemConfiguration, pages.opMachine, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        page().vSelectParamItem(page().opParamItem(r.item));
        QApplication::processEvents();
        for (QWidget* w : all)
            EXPECT_EQ(w->isVisible(), w == r.shown);
        EXPECT_EQ(view().project().bParamModuleShown(), r.module);
        frame->vUpdateCommandUI();
        EXPECT_EQ(frame->action(PF_CMD_PARAM_EDITOR)->isChecked(), r.module);
    }
    page().opTabs()->setCurrentIndex(CWorkspaceDlg::kPageScreens);
    for (QWidget* w : all)
        EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(view().nPage(), PF_PAGE_EDITOR);
}

// The frame's actions follow the view's command queries; the view's dialogs open from the frame's commands.
TEST_F(MainFrameTest, ActionsFollowTheView) {
    // A tool from the toolbar is marked; on the configuration page the editor's commands are off.
    frame->action(PF_CMD_TOOL_STEXT)->trigger();
    EXPECT_TRUE(frame->action(PF_CMD_TOOL_STEXT)->isChecked());
    EXPECT_FALSE(frame->action(PF_CMD_TOOL_SELECT)->isChecked());
    EXPECT_TRUE(frame->action(PF_CMD_PREVIEW)->isEnabled());
    page().opTabs()->setCurrentIndex(CWorkspaceDlg::kPageConfig);
    frame->vUpdateCommandUI();
    for (int id : {PF_CMD_TOOL_BOX, PF_CMD_PREVIEW, PF_CMD_TRANSITION, PF_CMD_PROPERTIES})
        EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
    EXPECT_TRUE(frame->action(PF_CMD_PARAM_EDITOR)->isEnabled());
    page().opTabs()->setCurrentIndex(CWorkspaceDlg::kPageScreens);
    // The preview and the transition dialog, modal over the view.
    const struct {
        int id;
        bool (*is)(QWidget*);
    } rows[] = {
        {PF_CMD_PREVIEW, [](QWidget* w) { return dynamic_cast<CPreviewDlg*>(w) != nullptr; }},
        {PF_CMD_TRANSITION, [](QWidget* w) { return dynamic_cast<CScreenTransitionDlg*>(w) != nullptr; }},
        // The screen set's and the plug-in registry's dialogs.
        {PF_CMD_GRID_SETTINGS, [](QWidget* w) { return dynamic_cast<CGridSettingsDlg*>(w) != nullptr; }},
        {PF_CMD_ADD_SCREEN, [](QWidget* w) { return dynamic_cast<CAddScreenDlg*>(w) != nullptr; }},
        {PF_CMD_ADD_ASF, [](QWidget* w) { return dynamic_cast<CAsfInfoDlg*>(w) != nullptr; }},
        {PF_CMD_ASF_INFORMATION, [](QWidget* w) { return dynamic_cast<CAsfInfoDlg*>(w) != nullptr; }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dlg == nullptr) return;
            seen = r.is(dlg);
            dlg->reject();
        });
        frame->vCommand(r.id);
        EXPECT_TRUE(seen);
    }
}

// The object property window over the property grid opens from Properties and goes when it reports its
// close; an axis slot of the workspace shows its axis tab dialog loaded from the map.
TEST_F(MainFrameTest, ThePropertyWindowAndTheAxisPagesAreTheModules) {
    frame->vCommand(PF_CMD_PROPERTIES);
    auto* window = dynamic_cast<CObjectPropertyDlg*>(frame->propertyWindow());
    ASSERT_NE(window, nullptr);
    bool realGrid = false;
    for (QWidget* w : window->findChildren<QWidget*>())
        realGrid = realGrid || dynamic_cast<CPropertyListBox*>(w) != nullptr;
    EXPECT_TRUE(realGrid) << "the property grid, not the plain one";
    frame->OnPropertyClosed(PF_PROPERTY_WINDOW_ID);
    QApplication::processEvents();
    EXPECT_EQ(frame->propertyWindow(), nullptr);
    // The default mill's axes have their slots and dialogs; the first slot's page shows on the config page.
    ASSERT_TRUE(page().bSlotInUse(0));
    page().opTabs()->setCurrentIndex(CWorkspaceDlg::kPageConfig);
    page().vSelectParamItem(page().opParamItem(CWorkspaceDlg::kItemAxisSlot, 0));
    CAxisTabDlg* tab = nullptr;
    for (QWidget* w : view().findChildren<QWidget*>()) // no meta-object of its own: dynamic_cast
        if (auto* t = dynamic_cast<CAxisTabDlg*>(w); t != nullptr && t->isVisible()) tab = t;
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->nAxisNumber(), 1);
    page().opTabs()->setCurrentIndex(CWorkspaceDlg::kPageScreens);
    EXPECT_FALSE(tab->isVisible());
}

// Exit with unsaved changes asks first; Yes runs Save Project, and the window closes.
TEST_F(MainFrameTest, ExitAsksToSave) {
    int saved = 0;
    frame->hooks.saveProject = [&saved](CMainFrame&) { ++saved; };
    frame->document().SetModifiedFlag(true);
    g_boxes.clear();
    frame->vCommand(PF_CMD_EXIT);
    EXPECT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(frame->isVisible());
}

// The about box: its caption, text and button; "확인" closes it.
TEST_F(MainFrameTest, AboutBox) {
    std::string caption, texts;
    bool closed = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) return;
        caption = box->windowTitle().toStdString();
        for (QLabel* l : box->findChildren<QLabel*>())
            texts += l->text().toStdString();
        if (auto* ok = box->findChild<QPushButton*>()) {
            EXPECT_EQ(ok->text().toStdString(), "확인");
            QTest::mouseClick(ok, Qt::LeftButton);
            closed = true;
        }
    });
    frame->vCommand(PF_CMD_ABOUT);
    EXPECT_TRUE(closed);
    EXPECT_EQ(caption, "Development Toolkit for QV - 정보");
    EXPECT_EQ(texts, "Developtment Toolkit for QV - 버전 1.0");
}

// The options and the unattended message boxes.
TEST(PanelForgeStart, Options) {
    const struct {
        std::vector<const char*> args;
        std::string root, model, error;
        int language;
        bool unattended;
    } rows[] = {
        {{}, "/inst/", "QVMill", "", 1, false},
        {{"--root", "/p", "--model", "Lathe", "--lang", "KOR", "--unattended"}, "/p/", "Lathe", "", 0, true},
        {{"--lang", "JPN"}, "/inst/", "QVMill", "--lang takes ENG or KOR, not \"JPN\"", 1, false},
        {{"--model", "../x"},
         "/inst/",
         "../x",
         "the model name \"../x\" is refused (empty, a '/' or \"..\")",
         1,
         false},
        {{"--root"}, "/inst/", "QVMill", "--root needs a value", 1, false},
        {{"-x"}, "/inst/", "QVMill", "unknown option \"-x\"", 1, false},
    };
    unsetenv("QV_UNATTENDED");
    for (const auto& r : rows) {
        std::vector<char*> argv{const_cast<char*>("PanelForge")};
        for (const char* a : r.args)
            argv.push_back(const_cast<char*>(a));
        const pf_TStartOptions o = pf_tParseOptions(static_cast<int>(argv.size()), argv.data(), "/inst/");
        SCOPED_TRACE(r.error);
        EXPECT_EQ(o.error, r.error);
        if (!r.error.empty()) continue;
        EXPECT_EQ(o.root, r.root);
        EXPECT_EQ(o.model, r.model);
        EXPECT_EQ(o.language, r.language);
        EXPECT_EQ(o.unattended, r.unattended);
    }
}

TEST(PanelForgeStart, UnattendedBoxesGoToStandardError) {
    pf_vRouteMessages(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(se_nMessageBox("Save?", "Conform", SE_MB_YESNOCANCEL | SE_MB_ICONWARNING), SE_ID_YES);
    EXPECT_EQ(se_nMessageBox("Done", "PanelForge", SE_MB_OKCANCEL), SE_ID_OK);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[Conform] Save?"), std::string::npos) << err;
    EXPECT_NE(err.find("[PanelForge] Done"), std::string::npos) << err;
    pf_vRouteMessages(false);
    se_vSetMessageHook(nullptr);
}

// Attended, a box is a QMessageBox with the kind's buttons and icon; the answer is the button pressed.
TEST(PanelForgeStart, AttendedBoxes) {
    const struct {
        int buttons;
        QMessageBox::StandardButton press;
        QMessageBox::Icon icon;
        int answer;
    } rows[] = {
        {SE_MB_OK | SE_MB_ICONERROR, QMessageBox::Ok, QMessageBox::Critical, SE_ID_OK},
        {SE_MB_OKCANCEL | SE_MB_ICONWARNING, QMessageBox::Cancel, QMessageBox::Warning, SE_ID_CANCEL},
        {SE_MB_YESNOCANCEL, QMessageBox::No, QMessageBox::NoIcon, SE_ID_NO},
        {SE_MB_YESNOCANCEL | SE_MB_ICONINFORMATION, QMessageBox::Yes, QMessageBox::Information, SE_ID_YES},
    };
    pf_vRouteMessages(false);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.buttons);
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        std::string title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            icon = box->icon();
            title = box->windowTitle().toStdString();
            if (QAbstractButton* b = box->button(r.press)) b->click();
        });
        EXPECT_EQ(se_nMessageBox("text", "STOP", r.buttons), r.answer);
        EXPECT_EQ(icon, r.icon);
        EXPECT_EQ(title, "STOP");
    }
    pf_vRouteMessages(true);
    se_vSetMessageHook(nullptr);
}
