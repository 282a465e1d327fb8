// The workspace page: axis slots added and deleted against the map, the screen tree's selection of dummy
// screens, renaming with F2, the manage command on the common screen, the parameter tree's pages.
#include "CWorkspaceDlg.h"

#include "FakeTree.h" // the recording message hook
#include "MAP_TData.h"
#include "MapLayout.h"
#include "se_CScreenManager.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace MAP_Layout;

// Takes an axis number counted from 1 and turns it into the zero-based one nKind5 expects, so
// nType(3) is nKind5(2, 1). The result indexes rdSys, where the tests below use 0.0 for a free
// axis, 1.0 for a servo and 2.0 for a spindle.
int nType(int a) {
    return nKind5(a - 1, 1);
}

// The dialog's calls to its host end in lambdas that write to the fixture's fields, so a test
// gives a command and then reads what the dialog asked for. Each test calls vInitWorkspace itself,
// which lets it fill the map beforehand.
class WorkspaceDlg : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook, the recorded boxes and the answer are globals that outlive a test, so they are
        // set anew here; a test that needs Cancel changes g_answer itself.
        se_vSetMessageHook(nRecordBox);
        g_boxes.clear();
        g_answer = SE_ID_OK;
        project.vSetScreenManager(&sm);
        dlg = std::make_unique<CWorkspaceDlg>(project, sm);
        CWorkspaceDlg::THost& h = dlg->m_tHost;
        h.loadScreenTree = [] {};
        h.showParamPage = [this](int item, int slot) { shown.push_back({item, slot}); };
        h.hideParamPages = [this] { ++hides; };
        // This and axisOfSlot share slotAxis: the dialog gets back the axis it gave when it
        // created the slot, and 0 for a slot never created.
        h.createAxisDlg = [this](int slot, int axis, const std::string&) { slotAxis[slot] = axis; };
        h.axisOfSlot = [this](int slot) { return slotAxis[slot]; };
        // Hands out the queued answers in order, one a call. An empty queue returns false without
        // touching the arguments, which also keeps front() off an empty vector. The call is
        // counted before that check, so a run without an answer counts too.
        h.runAddAxisDlg = [this](std::string& name, int& axis, int& type) {
            ++addDialogs;
            if (answers.empty()) return false;
            name = answers.front().name;
            axis = answers.front().axis;
            type = answers.front().type;
            answers.erase(answers.begin());
            return true;
        };
        h.runManageScreenDlg = [this](int num, const std::string&, int, const std::string&) {
            managed = num;
        };
    }
    void TearDown() override { se_vSetMessageHook(nullptr); }
    MAP_TData& map() { return *project.tpMap(); }
    // Finds an item by its " [num]" ending or, for an item that shows no number, by the bare name.
    // The space and bracket keep 5 from matching "[15]". The screen must exist in the manager, as
    // its name is read without a check; no match gives null.
    QTreeWidgetItem* screenItem(int num) {
        for (QTreeWidgetItemIterator it(dlg->opScreenTree()); *it; ++it)
            if ((*it)->text(0).endsWith(QString(" [%1]").arg(num)) ||
                (*it)->text(0).toStdString() == sm.se_opGetScreenObject(num)->se_caGetScreenName())
                return *it;
        return nullptr;
    }
    struct TAnswer {
        std::string name;
        int axis, type;
    };
    pf_CProject project;
    se_CScreenManager sm;
    // Declared after project and sm, so it is destroyed before the two objects it was built from.
    std::unique_ptr<CWorkspaceDlg> dlg;
    std::vector<std::pair<int, int>> shown;
    std::vector<TAnswer> answers;
    int slotAxis[CWorkspaceDlg::kAxisSlots] = {};
    // managed starts at -1 because 0 is a valid screen number.
    int hides = 0, addDialogs = 0, managed = -1;
};

TEST_F(WorkspaceDlg, AxesAreAddedIntoFreeSlotsAndRefusedWhenTaken) {
    // Axes 1 (servo) and 3 (spindle) in use: two slots at the start, in axis order.
    rdSys(map(), nType(1)) = 1.0;
    rdSys(map(), nType(3)) = 2.0;
    // Two bytes copy the letter and its terminating zero; the names are indexed by axis number
    // less one.
    std::memcpy(map().szAxisName[0], "X", 2);
    std::memcpy(map().szAxisName[2], "S", 2);
    dlg->vInitWorkspace();
    ASSERT_TRUE(dlg->bSlotInUse(0));
    EXPECT_EQ(dlg->opParamItem(CWorkspaceDlg::kItemAxisSlot, 0)->text(0), "X");
    EXPECT_EQ(dlg->opParamItem(CWorkspaceDlg::kItemAxisSlot, 1)->text(0), "S");
    // Slot and axis numbers differ: axis 2 is free, so axis 3 moves up into slot 1.
    EXPECT_EQ(slotAxis[1], 3);
    EXPECT_EQ(dlg->nPage(), CWorkspaceDlg::kPageScreens);
    dlg->vSelectPage(CWorkspaceDlg::kPageConfig);
    dlg->grab().save(PF_SHOTS "/workspace-page-config.png");
    dlg->vSelectPage(CWorkspaceDlg::kPageScreens);
    // Axis 3 is a spindle: its message with 3, then the dialog again; axis 2 as a servo then goes in.
    answers = {{"Z", 3, 0}, {"Y", 2, 0}};
    // The first answer asks for axis 3, whose type reads 2.0, so it is refused and the dialog runs
    // again. The second asks for the free axis 2, and its type 0 is stored in the map as 1.0.
    dlg->vCommand(CWorkspaceDlg::kCmdAddAxis);
    EXPECT_EQ(addDialogs, 2);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "3번 축은 Spindle 축으로 사용중입니다.\n다시 입력하세요.");
    EXPECT_EQ(rdSys(map(), nType(2)), 1.0);
    EXPECT_EQ(rdSys(map(), 5185 + 2), 0.0);
    EXPECT_STREQ(map().szAxisName[1], "Y");
    ASSERT_TRUE(dlg->bSlotInUse(2));
    EXPECT_EQ(slotAxis[2], 2);
    // Deleting slot 2 asks first; Cancel keeps it, OK frees the slot and the axis.
    dlg->vSetMenuSlot(2);
    // Emptied so that the two boxes counted below are the two delete questions, one for Cancel and
    // one for OK.
    g_boxes.clear();
    g_answer = SE_ID_CANCEL;
    dlg->vCommand(CWorkspaceDlg::kCmdDeleteAxis);
    EXPECT_TRUE(dlg->bSlotInUse(2));
    g_answer = SE_ID_OK;
    // The menu slot is not set again: the choice of slot 2 outlasts the Cancel.
    dlg->vCommand(CWorkspaceDlg::kCmdDeleteAxis);
    EXPECT_FALSE(dlg->bSlotInUse(2));
    EXPECT_EQ(rdSys(map(), nType(2)), 0.0);
    ASSERT_EQ(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[0].text, "Really Delete Axis??");
    EXPECT_EQ(g_boxes[0].caption, "Warning!!");
    // All 32 slots in use: the message and nothing else.
    for (int a = 1; a <= 32; ++a)
        rdSys(map(), nType(a)) = 1.0;
    // The types were written straight into the map, so the slots have to be built again from it.
    dlg->vInitWorkspace();
    g_boxes.clear();
    addDialogs = 0;
    dlg->vCommand(CWorkspaceDlg::kCmdAddAxis);
    // The refusal comes before the dialog is opened, not after an answer.
    EXPECT_EQ(addDialogs, 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "더이상 축을 추가할 수 없습니다!");
}

TEST_F(WorkspaceDlg, TheParameterTreeShowsThePagesOfItsItems) {
    dlg->vInitWorkspace();
    dlg->vSelectPage(CWorkspaceDlg::kPageConfig);
    // The dialog is never shown in this test, so isVisible() would be false for any child;
    // isVisibleTo tells whether the tree would show along with the dialog.
    EXPECT_FALSE(dlg->opScreenTree()->isVisibleTo(dlg.get()));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().first, CWorkspaceDlg::kItemConfiguration) << "the machine information first";
    // "Axis" with no axis in use shows nothing.
    shown.clear();
    dlg->vSelectParamItem(dlg->opParamItem(CWorkspaceDlg::kItemAxis));
    EXPECT_TRUE(shown.empty());
    dlg->vSelectParamItem(dlg->opParamItem(CWorkspaceDlg::kItemRealTime));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back().first, CWorkspaceDlg::kItemRealTime);
    EXPECT_GT(hides, 0) << "every page hidden before the next one shows";
    // The tab strip switches back to the screen editor.
    dlg->opTabs()->setCurrentIndex(CWorkspaceDlg::kPageScreens);
    EXPECT_EQ(dlg->nPage(), CWorkspaceDlg::kPageScreens);
}

TEST_F(WorkspaceDlg, DummyScreensAreEditedThroughTheirParentOrMaster) {
    dlg->vInitWorkspace();
    ASSERT_EQ(sm.se_bAddScreen("Main", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
    ASSERT_EQ(sm.se_bAddScreen("Dummy", 1, SE_ADD_NUMBERED, 5, 0, 0, 0, 0), 1);
    sm.se_opGetScreenObject(5)->se_vSetDummyObject(1, -1);
    // loadScreenTree does nothing here, so the item has to come from adding the screen.
    ASSERT_NE(screenItem(5), nullptr);
    dlg->opScreenTree()->setCurrentItem(screenItem(5));
    EXPECT_EQ(sm.se_opGetCurrentScreen(), sm.se_opGetScreenObject(0)) << "master -1: the parent is edited";
    // The selection moves as well: picking item 5 ends on item 0, so the tree and the current
    // screen agree.
    EXPECT_EQ(dlg->opScreenTree()->currentItem(), screenItem(0));
}

TEST_F(WorkspaceDlg, RenamingWithF2AndTheCommonScreen) {
    dlg->show();
    dlg->vInitWorkspace();
    ASSERT_EQ(sm.se_bAddScreen("First", 0, SE_ADD_ROOT, 4, -1, 0, 0, 0), 1);
    ASSERT_EQ(sm.se_bAddScreen("공통화면", 0, SE_ADD_ROOT, SE_SCREEN_COMMON, -1, 0, 0, 0), 1);
    const struct {
        int screen;
        const char* typed;
        const char* item;
        const char* name;
        bool refused;
    } cases[] = {
        {4, "Main", "Main [4]", "Main", false},
        {SE_SCREEN_COMMON, "Shared", "Shared", "Shared", false},
        {4, "a#b", "Main [4]", "Main", true},
        {4, "", "Main [4]", "Main", false}, // left without a new text: the number comes back
    };
    // The cases run in order on the same screens: the last two expect "Main", the name the first
    // one gave.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        g_boxes.clear();
        QTreeWidgetItem* it = nullptr;
        // Matching by the start of the current name finds the item with or without its number. The
        // loop runs on to the end, so the last match wins.
        for (QTreeWidgetItemIterator i(dlg->opScreenTree()); *i; ++i)
            if ((*i)->text(0).startsWith(
                    QString::fromUtf8(sm.se_opGetScreenObject(c.screen)->se_caGetScreenName())))
                it = *i;
        ASSERT_NE(it, nullptr);
        dlg->opScreenTree()->setCurrentItem(it);
        QTest::keyClick(dlg->opScreenTree(), Qt::Key_F2);
        EXPECT_EQ(it->text(0).toStdString(), sm.se_opGetScreenObject(c.screen)->se_caGetScreenName())
            << "the number comes off for the edit";
        // An editor closed with deleteLater stays a child of the tree until this event is
        // delivered, and findChildren would still return it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the case before's editor goes
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : dlg->opScreenTree()->findChildren<QLineEdit*>())
            if (!e->isHidden()) editor = e;
        ASSERT_NE(editor, nullptr);
        if (*c.typed != '\0') {
            editor->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(editor, Qt::Key_Return);
        } else {
            // Escape leaves the edit without a commit, yet the item must go from "Main" back to
            // "Main [4]".
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        QApplication::processEvents();
        EXPECT_EQ(it->text(0).toStdString(), c.item);
        EXPECT_STREQ(sm.se_opGetScreenObject(c.screen)->se_caGetScreenName(), c.name);
        // Only "a#b" raises a box, and exactly one; its name and item text stay as they were.
        EXPECT_EQ(g_boxes.size(), c.refused ? 1u : 0u);
    }
    // Managing the common screen: the warning, no dialog.
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(SE_SCREEN_COMMON));
    g_boxes.clear();
    dlg->vCommand(CWorkspaceDlg::kCmdManageScreen);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "공통 화면은 관리하실수 없습니다.");
    EXPECT_EQ(managed, -1);
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(4));
    dlg->vCommand(CWorkspaceDlg::kCmdManageScreen);
    // The same command on screen 4 reaches the host, which shows that the -1 above came from the
    // refusal and not from an unconnected callback.
    EXPECT_EQ(managed, 4);
}

} // namespace
