// Project start: the paths, the displayed-axis list, the screen tree, and the parameter data moving between
// the pages and the map around the parameter module.
#include "ParamsFixture.h"

#include "CPanelForgeDoc.h"
#include "ModalCloser.h"
#include "ScreenPlugin.h"
#include "bh_CModule.h"
#include "se_CScreenManager.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

using MAP_Layout::rdSys;

// The doubles of axis number a (1..32): its block k is double 53769 + 500a + k; "n + a" doubles likewise.
double& rdAxisBlock(MAP_TData* m, int a, int k) {
    return rdSys(*m, 53769 + 500 * a + k);
}
double& rdAddress(MAP_TData* m, int a) {
    return rdSys(*m, 42340 + a);
}
double& rdExcluded(MAP_TData* m, int a) {
    return rdSys(*m, 5185 + a);
}
double& rdMainSpindle(MAP_TData* m) {
    return rdSys(*m, 15581);
}

struct ScreenSet {
    ScreenSet() : doc(&sm) {
        sm.se_vSetTreeCtrl(&tree);
        sm.se_vSetDocument(&doc);
    }
    se_CScreenManager sm;
    FakeTree tree;
    CPanelForgeDoc doc;
};

// A parameter page that keeps one double: the value it shows, exchanged with double 54269 (axis 1's type).
class FakePage : public pf_IParamPage {
public:
    explicit FakePage(pf_CProject& p) : project(p) {}
    void vExchange(int direction) override {
        log.push_back(direction);
        double& d = rdSys(*project.tpMap(), 54269);
        if (direction == 0)
            shown = d;
        else
            d = shown;
        moduleAtExchange.push_back(project.bParamModuleShown());
    }
    pf_CProject& project;
    double shown = 0.0;
    std::vector<int> log;
    std::vector<bool> moduleAtExchange;
};

} // namespace

TEST_F(ParamsTest, AxisListTakesShownAxesWithTheirOwnNames) {
    const struct {
        const char* what;
        int axis;
        double kind, address, excluded, mainSpindle;
        bool listed;
    } cases[] = {
        {"servo with a letter", 3, 1.0, 88.0, 0.0, 0.0, true},
        {"servo left out by E", 3, 1.0, 88.0, 1.0, 0.0, false},
        {"servo without a letter", 3, 1.0, 0.0, 0.0, 0.0, false},
        {"spindle not the main one", 4, 2.0, 83.0, 0.0, 3.0, false},
        {"the main spindle", 4, 2.0, 83.0, 0.0, 4.0, true},
        {"no kind", 5, 0.0, 88.0, 0.0, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenSet s;
        pf_CProject p;
        p.vSetScreenManager(&s.sm);
        MAP_TData* m = p.tpMap();
        rdAxisBlock(m, c.axis, 0) = c.kind;
        rdAddress(m, c.axis) = c.address;
        rdExcluded(m, c.axis) = c.excluded;
        rdMainSpindle(m) = c.mainSpindle;
        p.vBuildAxisList();
        ASSERT_EQ(s.sm.m_nShownAxisCount, c.listed ? 1 : 0);
        if (c.listed) {
            EXPECT_EQ(s.sm.m_anAxisNum[0], c.axis);
        }
    }

    // Axis 1 left out, axis 2 named "Y": entry 0 carries axis 2's own name, not axis 1's.
    ScreenSet s;
    pf_CProject p;
    p.vSetScreenManager(&s.sm);
    MAP_TData* m = p.tpMap();
    std::strcpy(m->szAxisName[0], "X");
    std::strcpy(m->szAxisName[1], "Y");
    std::strcpy(m->szAxisName[2], "Z");
    for (int a : {2, 3}) {
        rdAxisBlock(m, a, 0) = 1.0;
        rdAddress(m, a) = 88.0 + a;
    }
    p.vBuildAxisList();
    ASSERT_EQ(s.sm.m_nShownAxisCount, 2);
    EXPECT_EQ(s.sm.m_anAxisNum[0], 2);
    EXPECT_EQ(s.sm.m_astrAxisName[0], "Y");
    EXPECT_EQ(s.sm.m_astrAxisName[1], "Z");
    // The letter codes of the axis data objects (1 X .. 10 S); a value outside them gives none.
    rdAddress(m, 2) = 2.0;
    p.vBuildAxisList();
    EXPECT_EQ(s.sm.m_anAxisAddress[1], 2);
    EXPECT_EQ(s.sm.m_anAxisAddress[2], -1) << "address 91";
}

TEST_F(ParamsTest, ProjectPathsMapFileAndLimits) {
    // Only another model's map file: the first by name is taken, in the map and the project.
    vWrite(root + "System/Other2.q2p", {1});
    vWrite(root + "System/Other1.q2p", {1});
    pf_CProject p;
    ASSERT_TRUE(p.vSetProjectPaths(root, root + "System/Mine.q2p", "Mine"));
    EXPECT_EQ(p.sMapFile(), root + "System/Other1.q2p");
    EXPECT_STREQ(p.tpMap()->szMapFile, (root + "System/Other1.q2p").c_str());
    EXPECT_STREQ(p.tpMap()->szSysRoot, root.c_str());
    EXPECT_STREQ(p.tpMap()->szDataPath, (root + "Data/KOR/HMIData_S/").c_str());

    // A root of 400 characters is refused with a message and nothing changes.
    const std::string longRoot = "/" + std::string(398, 'r') + "/";
    ASSERT_EQ(longRoot.size(), 400u);
    g_boxes.clear();
    EXPECT_FALSE(p.vSetProjectPaths(longRoot, longRoot + "System/M.q2p", "M"));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].text.find("at most 399 characters"), std::string::npos);
    EXPECT_EQ(p.sRoot(), root);
    EXPECT_STREQ(p.tpMap()->szSysRoot, root.c_str());
}

TEST_F(ParamsTest, ScreenTreeByLanguageAndCreatedWhenMissing) {
    // English: the tree comes from Data/ENG/, the HMI data path stays Korean small.
    {
        fs::create_directories(root + "Data/ENG");
        ScreenSet s;
        ASSERT_EQ(s.sm.se_bAddScreen("EngScreen", 0, SE_ADD_ROOT, 5, -1, 0, 0, 0), 1);
        ASSERT_EQ(s.sm.se_bFileSave(root + "Data/ENG/Mill.scr"), 1);
        ScreenSet t;
        pf_CProject p;
        p.vSetScreenManager(&t.sm);
        p.vSetLanguage(pf_CProject::kEnglish);
        ASSERT_TRUE(p.vSetProjectPaths(root, root + "System/Mill.q2p", "Mill"));
        EXPECT_EQ(p.bLoadScreenTree(), 0);
        ASSERT_NE(t.sm.se_opGetScreenObject(5), nullptr);
        EXPECT_STREQ(t.sm.se_opGetScreenObject(5)->m_caScreenName, "EngScreen");
        EXPECT_EQ(p.bLoadScreenTree(), 1);
        EXPECT_STREQ(p.tpMap()->szDataPath, (root + "Data/KOR/HMIData_S/").c_str());
    }
    // Korean with no tree at all: the message, an empty tree written and loaded.
    g_boxes.clear();
    ScreenSet s;
    pf_CProject p;
    p.vSetScreenManager(&s.sm);
    ASSERT_TRUE(p.vSetProjectPaths(root, root + "System/Lathe.q2p", "Lathe"));
    EXPECT_EQ(p.bLoadScreenTree(), 0);
    // First the tree's message; the project's description files, none yet, give theirs after it.
    ASSERT_GE(g_boxes.size(), 1u);
    EXPECT_EQ(
        g_boxes[0].text,
        "Screen Tree파일이 존재하지 않아서 [Lathe.scr]파일을 생성합니다.\n항목을 새로이 구성하셔야 합니다.");
    EXPECT_EQ(g_boxes[0].caption, "Conform!!");
    EXPECT_TRUE(fs::is_regular_file(root + "Data/KOR/Lathe.scr"));
    EXPECT_TRUE(p.bScreenTreeLoaded());
}

TEST_F(ParamsTest, ParameterEditorMovesThePagesDataAroundTheModule) {
    const char* def = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(def, nullptr);
    fs::copy_file(def, root + "System/QVMill.q2p");
    QWidget view;
    view.resize(800, 600);
    ScreenSet s;
    pf_CProject p;
    p.vSetScreenManager(&s.sm);
    FakePage page(p);
    p.vAddParamPage(&page);
    ASSERT_TRUE(p.vSetProjectPaths(root, root + "System/QVMill.q2p", "QVMill"));
    p.nInitProject(&view);
    EXPECT_EQ(page.log, std::vector<int>{0});
    EXPECT_EQ(page.shown, 1.0); // the default mill's axis 1 is a servo axis

    // On: the page's value is in the map before the module exists.
    page.shown = 2.0;
    p.vToggleParamEditor(&view);
    ASSERT_TRUE(p.bParamModuleShown());
    EXPECT_EQ(page.log, (std::vector<int>{0, 1}));
    EXPECT_FALSE(page.moduleAtExchange.back());
    EXPECT_EQ(rdSys(*p.tpMap(), 54269), 2.0);
    // F6 reaches the module: its find box comes up (and is closed here).
    bool forwarded = false;
    EXPECT_FALSE(sCloseModals([&] { forwarded = p.bForwardKey(VK_F6); }).empty());
    EXPECT_TRUE(forwarded);
    EXPECT_FALSE(p.bForwardKey(VK_F5));

    // Off: the map (as the module left it) goes back into the page.
    rdSys(*p.tpMap(), 54269) = 1.0;
    p.vToggleParamEditor(&view);
    EXPECT_FALSE(p.bParamModuleShown());
    EXPECT_EQ(page.log, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(page.shown, 1.0);
    EXPECT_FALSE(p.bForwardKey(VK_F6));
}
