// The screen transition dialog over a small screen set: what its rows offer and show, the live writes into
// the current screen, and what OK and Cancel leave behind.
#include "CScreenTransitionDlg.h"
#include "PropListFixture.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kF1 = 0, kF2 = 1, kF3 = 2, kF10 = 9, kEnd = 17, kHome = 18;

// Screens 0 (initial), 3 "Main" (the current one), 7 "Setup", 120 a dummy, 5 cut (not in use), 299 common.
struct ScreenSet {
    FakeTree tree;
    se_CScreenManager sm;
    se_CScreenList* current = nullptr;
    ScreenSet() {
        sm.se_vSetTreeCtrl(&tree);
        EXPECT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
        EXPECT_EQ(sm.se_bAddScreen("Main", 1, SE_ADD_NUMBERED, 3, 0, 0, 0, 0), 1);
        EXPECT_EQ(sm.se_bAddScreen("Cut", 2, SE_ADD_NUMBERED, 5, 0, 0, 0, 0), 1);
        EXPECT_EQ(sm.se_bAddScreen("Setup", 3, SE_ADD_NUMBERED, 7, 0, 0, 0, 0), 1);
        EXPECT_EQ(sm.se_bAddScreen("Stand-in", 4, SE_ADD_NUMBERED, 120, 0, 1, 3, 0), 1);
        EXPECT_EQ(sm.se_bAddScreen("공통화면", 0, SE_ADD_ROOT, SE_SCREEN_COMMON, -1, 0, 0, 0), 1);
        sm.se_opGetScreenObject(5)->m_bInUse = 0;
        current = sm.se_opGetScreenObject(3);
        std::fill(std::begin(current->m_anTransition), std::end(current->m_anTransition), -1);
        current->m_anTransition[kF1] = 7;
        current->m_anTransition[kF3] = 120; // a dummy: not offered
        current->m_anTransition[kHome] = 0;
        current->m_anTransition[kF10] = SE_TARGET_BACK; // the run time's back target
        sm.se_vSetCurrentScreen(current);
    }
};

// Picks an entry of a key's row as the operator does: a click on the row, a click in its drop-down list.
void pick(CPropertyListBox* list, int row, const std::string& entry) {
    list->scrollToItem(list->item(row));
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, r.center().y()));
    QListWidget* drop = list->pDropDown();
    ASSERT_TRUE(drop != nullptr && drop->isVisible()) << row;
    const auto found = drop->findItems(QString::fromStdString(entry), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry;
    drop->scrollToItem(found[0]);
    QTest::mouseClick(drop->viewport(), Qt::LeftButton, {}, drop->visualItemRect(found[0]).center());
    QCoreApplication::sendPostedEvents(); // the change message
}

} // namespace

TEST(TransitionDialog, RowsWriteTheCurrentScreenAndCancelRestores) {
    ScreenSet set;
    CScreenTransitionDlg dlg(nullptr, set.sm);
    dlg.show();
    CPropertyListBox* list = dlg.pList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("화면전환을 지정합니다."));
    ASSERT_EQ(list->GetCount(), 1 + SE_TRANSITIONS);
    EXPECT_EQ(list->item(0)->text(), "Input Key Name");
    EXPECT_EQ(list->sValueText(0), "Transition Screen Number");
    EXPECT_EQ(list->item(1 + kF3)->text(), " F 3 ");
    EXPECT_EQ(list->item(1 + kEnd)->text(), " END");

    // Offered: "None", the back and clear targets, then the screens in use that are no dummy; never the cut,
    // dummy or common screen.
    const std::vector<std::string> offered{
        "None",         "Back (previous screen)", "No screen (clear only)", " 0  [ 초기화면 ]",
        " 3  [ Main ]", " 7  [ Setup ]"};
    std::vector<std::string> entries;
    ASSERT_TRUE(list->GetItemChoices(1, entries));
    EXPECT_EQ(entries, offered);

    // The dummy target shows "None" and is already dropped; the others show their screens.
    EXPECT_EQ(list->sValueText(1 + kF3), "None");
    EXPECT_EQ(set.current->m_anTransition[kF3], -1);
    EXPECT_EQ(list->sValueText(1 + kF1), " 7  [ Setup ]");
    EXPECT_EQ(list->sValueText(1 + kHome), " 0  [ 초기화면 ]");
    EXPECT_EQ(list->sValueText(1 + kF10), "Back (previous screen)") << "a back target is kept";
    EXPECT_EQ(set.current->m_anTransition[kF10], SE_TARGET_BACK);
    dlg.grab().save(QString(PF_SHOTS) + "/transition_dialog.png");
    // A key's row selected: its list opens below the cell with the screen entries.
    const QRect f2 = list->visualItemRect(list->item(2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, f2.center().y()));
    ASSERT_TRUE(list->pDropDown()->isVisible());
    EXPECT_EQ(list->pDropDown()->count(), static_cast<int>(offered.size()));
    dlg.grab().save(QString(PF_SHOTS) + "/transition_dialog_open.png");

    struct Case {
        int key;
        const char* entry;
        int target;
    };
    const Case cases[] = {{kEnd, " 7  [ Setup ]", 7},
                          {kHome, " 3  [ Main ]", 3},
                          {kF1, "None", -1},
                          {kF2, "No screen (clear only)", SE_TARGET_CLEAR}};
    for (const Case& c : cases) {
        pick(list, 1 + c.key, c.entry);
        EXPECT_EQ(set.current->m_anTransition[c.key], c.target) << c.entry;
    }
    // Cancel puts back all 19, the dropped dummy target included.
    QTest::mouseClick(dlg.pCancelButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.pList(), nullptr);
    EXPECT_EQ(set.current->m_anTransition[kF3], 120);
    EXPECT_EQ(set.current->m_anTransition[kF1], 7);
    EXPECT_EQ(set.current->m_anTransition[kEnd], -1);
    EXPECT_EQ(set.current->m_anTransition[kHome], 0);
}

TEST(TransitionDialog, OkKeepsTheChoicesAndNoScreenShowsNoRows) {
    {
        ScreenSet set;
        CScreenTransitionDlg dlg(nullptr, set.sm);
        dlg.show();
        pick(dlg.pList(), 1 + kEnd, " 3  [ Main ]");
        QTest::mouseClick(dlg.pOkButton(), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(set.current->m_anTransition[kEnd], 3);
        EXPECT_EQ(set.current->m_anTransition[kF3], -1); // the stale target stays dropped
    }
    {
        ScreenSet set;
        set.sm.se_vSetCurrentScreen(nullptr);
        std::int32_t before[SE_TRANSITIONS];
        std::copy(std::begin(set.current->m_anTransition), std::end(set.current->m_anTransition), before);
        CScreenTransitionDlg dlg(nullptr, set.sm);
        dlg.show();
        EXPECT_EQ(dlg.pList(), nullptr);
        dlg.reject();
        EXPECT_TRUE(
            std::equal(std::begin(before), std::end(before), std::begin(set.current->m_anTransition)));
    }
}
