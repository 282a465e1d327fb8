// The add screen, change screen properties and grid settings dialogs, and cut / paste of a screen: what
// the user types and clicks, what the boxes say, what the screen set and the tree hold afterwards.
#include "sd_ScreenDialogs.h"

#include "DlgFixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

constexpr const char* kHundredRule =
    "더미화면이 아닌경우, 100이상의 화면번호는 지정하실수 없습니다.\n(Dummy화면 제외)";
constexpr const char* kRange299 = "Please enter an integer between 0 and 299.";

class ScreenDlg : public DlgFixture {
public:
    static void vOk(QDialog& dlg) {
        QTest::mouseClick(dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    static void vCancel(QDialog& dlg) {
        QTest::mouseClick(dlg.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    }
    std::string itemText(int num) const {
        const se_CScreenList* s = sm.se_opGetScreenObject(num);
        auto it = s != nullptr ? tree.items.find(s->se_hGetTreeItemHandle()) : tree.items.end();
        return it == tree.items.end() ? std::string("(no item)") : it->second.text;
    }
    // Screens in use: the numbers of the slots whose screen is part of the set.
    bool inUse(int num) const {
        const se_CScreenList* s = sm.se_opGetScreenObject(num);
        return s != nullptr && s->m_bInUse != 0;
    }
};

TEST_F(ScreenDlg, AddScreenDialog) {
    vBasicSet();
    screen(3, "세째", 0);
    CAddScreenDlg dlg(sm, doc);
    dlg.vPreset(7, 0, true);
    vShow(dlg);

    // Typing 150 checks "Dummy or Not"; unchecking it and OK gives the 100-rule, the dialog stays.
    vType(dlg.m_pNumber, "150");
    EXPECT_TRUE(dlg.m_pDummy->isChecked());
    QTest::mouseClick(dlg.m_pDummy, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dlg.m_pDummy->isChecked());
    g_boxes.clear();
    vOk(dlg);
    EXPECT_EQ(last(), kHundredRule);
    EXPECT_EQ(g_boxes.back().caption, "Information");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(sm.se_opGetScreenObject(150), nullptr);

    // Leaving the number on a screen in use: the box, and the focus back in the field.
    vType(dlg.m_pNumber, "3");
    g_boxes.clear();
    vLeave(dlg.m_pNumber);
    EXPECT_EQ(last(), "이미 존재하는 화면입니다.");
    EXPECT_TRUE(dlg.m_pNumber->hasFocus());

    // Refused by the dialog: numbers beyond the slots, a parent beyond them, names the tree file cannot keep.
    struct Refusal {
        const char *number, *parent, *name, *message;
    } refusals[] = {
        {"300", "0", "a", kRange299},
        {"-1", "0", "a", kRange299},
        {"8", "300", "a", "Please enter an integer between -1 and 299."},
        {"8", "0", "a#b", "A screen name may not hold \"#\", \"{\", \"}\" or a line break."},
        {"8", "0", "x{y}", "A screen name may not hold \"#\", \"{\", \"}\" or a line break."},
        {"8", "0", "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마바사",
         "A screen name holds at most 99 bytes (a Korean character takes three)."},
    };
    for (const Refusal& r : refusals) {
        dlg.m_pNumber->setText(r.number);
        dlg.m_pParent->setText(r.parent);
        dlg.m_pName->setText(QString::fromUtf8(r.name));
        g_boxes.clear();
        vOk(dlg);
        EXPECT_EQ(last(), r.message) << r.number << " " << r.parent << " " << r.name;
        EXPECT_TRUE(dlg.isVisible()) << r.name;
    }
    EXPECT_EQ(sm.se_opGetScreenObject(8), nullptr);
    EXPECT_EQ(sm.se_opGetScreenObject(299)->m_pFirstChild, nullptr);

    // An empty name: the screen is "이름없음", the current screen, with a new screen's objects.
    dlg.m_pNumber->setText("8");
    dlg.m_pParent->setText("0");
    dlg.m_pName->clear();
    vOk(dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_NE(sm.se_opGetScreenObject(8), nullptr);
    EXPECT_STREQ(sm.se_opGetScreenObject(8)->se_caGetScreenName(), "이름없음");
    EXPECT_EQ(sm.se_opGetCurrentScreen(), sm.se_opGetScreenObject(8));
    EXPECT_FALSE(sm.se_opGetScreenObject(8)->m_objList.empty());
    EXPECT_EQ(sm.se_opGetScreenObject(8)->m_pParent, sm.se_opGetScreenObject(0));
    EXPECT_EQ(itemText(8), "이름없음 [8]");
}

TEST_F(ScreenDlg, AddScreenDialogNumberAndParent) {
    vBasicSet();
    CAddScreenDlg dlg(sm, doc);
    dlg.vPreset(1, 0, false);
    vShow(dlg);
    vShot(dlg, "screendlg_add_screen.png");
    // The number is read-only until "User Defined Screen Number" is checked.
    EXPECT_TRUE(dlg.m_pNumber->isReadOnly());
    QTest::mouseClick(dlg.m_pUserNumbered, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dlg.m_pNumber->isReadOnly());
    // A parent nobody uses is named on leaving the field.
    vType(dlg.m_pParent, "42");
    g_boxes.clear();
    vLeave(dlg.m_pParent);
    EXPECT_EQ(last(), "부모화면이 존재하지 않습니다.\n다시 선택하십시오.");
    EXPECT_TRUE(dlg.m_pParent->hasFocus());
    // A dummy screen may take a number of 100 or more; its master must be a screen number.
    vType(dlg.m_pNumber, "120");
    dlg.m_pParent->setText("0");
    dlg.m_pName->setText("더미");
    dlg.m_pMaster->setText("-1");
    g_boxes.clear();
    vOk(dlg);
    EXPECT_EQ(last(), kRange299);
    dlg.m_pMaster->setText("0");
    vOk(dlg);
    ASSERT_NE(sm.se_opGetScreenObject(120), nullptr);
    EXPECT_EQ(sm.se_opGetScreenObject(120)->m_bDummy, 1);
    EXPECT_EQ(sm.se_opGetScreenObject(120)->m_nDummyMaster, 0);
}

TEST_F(ScreenDlg, ChangeScreenDialog) {
    vBasicSet();
    screen(4, "넷째", 0);
    screen(6, "여섯", 0, 1, 1, 4);
    {
        // Renaming and Cancel: the item shows the edited name while typing, the stored one afterwards.
        CChangeScreenDlg dlg(sm, doc);
        dlg.vPreset(*sm.se_opGetScreenObject(4));
        vShow(dlg);
        vShot(dlg, "screendlg_change_screen.png");
        EXPECT_TRUE(dlg.m_pMaster->isReadOnly());
        vType(dlg.m_pName, "새이름");
        EXPECT_EQ(itemText(4), "새이름 [4]");
        vCancel(dlg);
        EXPECT_EQ(itemText(4), "넷째 [4]");
        EXPECT_STREQ(sm.se_opGetScreenObject(4)->se_caGetScreenName(), "넷째");
        EXPECT_FALSE(doc.IsModified());
    }
    {
        // Another number: the old item comes back, the dialog shows the other screen; a number nobody uses
        // is named.
        CChangeScreenDlg dlg(sm, doc);
        dlg.vPreset(*sm.se_opGetScreenObject(4));
        vShow(dlg);
        vType(dlg.m_pName, "고침");
        vLeave(dlg.m_pName);
        EXPECT_EQ(dlg.m_nPendingRename, 4);
        vType(dlg.m_pNumber, "77");
        g_boxes.clear();
        vLeave(dlg.m_pNumber);
        EXPECT_EQ(last(), "해당 화면이 존재하지 않습니다. 다시 지정하십시오.");
        vType(dlg.m_pNumber, "6");
        vLeave(dlg.m_pNumber);
        EXPECT_EQ(itemText(4), "넷째 [4]");
        EXPECT_EQ(dlg.m_pName->text().toStdString(), "여섯");
        EXPECT_TRUE(dlg.m_pDummy->isChecked());
        EXPECT_EQ(dlg.m_pMaster->text(), "4");
        // Names the tree file cannot keep are refused; then OK stores the name and drops the dummy.
        for (const char* bad : {"a#b", "{x", "y}"}) {
            dlg.m_pName->setText(bad);
            g_boxes.clear();
            vOk(dlg);
            EXPECT_EQ(last(), "A screen name may not hold \"#\", \"{\", \"}\" or a line break.") << bad;
            EXPECT_TRUE(dlg.isVisible());
        }
        dlg.m_pName->setText(QString::fromUtf8("여섯째"));
        QTest::mouseClick(dlg.m_pDummy, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_TRUE(dlg.m_pMaster->text().isEmpty());
        vOk(dlg);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    const se_CScreenList* s6 = sm.se_opGetScreenObject(6);
    EXPECT_STREQ(s6->se_caGetScreenName(), "여섯째");
    EXPECT_EQ(s6->m_bDummy, 0);
    EXPECT_EQ(s6->m_nDummyMaster, -1);
    EXPECT_EQ(s6->m_nLinkedFunc, 1); // the linked key stays
    EXPECT_EQ(itemText(6), "여섯째 [6]");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ScreenDlg, GridSettingsDialog) {
    sd_TGridSettings grid;
    int repaints = 0;
    CGridSettingsDlg dlg(grid, [&repaints] { ++repaints; });
    vShow(dlg);
    vShot(dlg, "screendlg_grid_settings.png");
    // "Grid ON" applies at once, and Cancel keeps it.
    QTest::mouseClick(dlg.m_pGridOn, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(grid.bShown, 1);
    EXPECT_EQ(repaints, 1);
    // Spacings below 1 are refused with the range message; the view's values stay.
    for (const char* bad : {"0", "-5", "x"}) {
        dlg.m_pSpaceX->setText(bad);
        g_boxes.clear();
        dlg.accept();
        EXPECT_EQ(last(), "Please enter an integer between 1 and 2147483647.") << bad;
        EXPECT_EQ(grid.nSpaceX, 10);
    }
    dlg.m_pSpaceX->setText("8");
    dlg.m_pSpaceY->setText("12");
    QTest::mouseClick(dlg.m_pSnap, Qt::LeftButton, {}, QPoint(5, 5));
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(grid.nSpaceX, 8);
    EXPECT_EQ(grid.nSpaceY, 12);
    EXPECT_EQ(grid.bSnap, 1);
    EXPECT_EQ(repaints, 2);
}

TEST_F(ScreenDlg, CutAndPasteRefusals) {
    vBasicSet();
    screen(10, "열", 0);
    sd_TScreenCut cut;
    struct Case {
        int current;
        const char* message;
    } cases[] = {{0, "초기화면은 삭제할수 없습니다."}, {299, "공통 화면은 삭제할수 없습니다."}};
    for (const Case& c : cases) {
        sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(c.current));
        g_boxes.clear();
        EXPECT_EQ(sd_bCutScreen(sm, doc, cut), 0);
        EXPECT_EQ(last(), c.message);
        EXPECT_EQ(g_boxes.back().caption, "Information");
        EXPECT_EQ(cut.bPending, 0);
    }
    g_boxes.clear();
    EXPECT_EQ(sd_bPasteScreen(sm, doc, cut, true), 0);
    EXPECT_EQ(last(), "Cut Screen이 이루어지지 않았습니다.");
    // Cancel on the question keeps the screen.
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(10));
    g_answers = {SE_ID_CANCEL};
    EXPECT_EQ(sd_bCutScreen(sm, doc, cut), 0);
    EXPECT_EQ(g_boxes.back().caption, "Conform!!");
    EXPECT_TRUE(inUse(10));
    EXPECT_EQ(sm.se_opGetScreenObject(10)->m_pParent, sm.se_opGetScreenObject(0));
}

TEST_F(ScreenDlg, CutAndPasteMoveTheSubtree) {
    vBasicSet();
    screen(10, "부모", 0, 0);
    screen(11, "첫째", 10, 0);
    screen(12, "둘째", 10, 1);
    screen(13, "셋째", 10, 2);
    screen(14, "손자", 12, 0);
    screen(20, "다른곳", 0, 1);
    screen(21, "다른곳의 자식", 20, 0);
    screen(30, "더미", 0, 2, 1, 10); // a dummy standing for screen 10
    const std::vector<int> subtree = {10, 11, 12, 13, 14};

    sd_TScreenCut cut;
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(10));
    ASSERT_EQ(sd_bCutScreen(sm, doc, cut), 1);
    ASSERT_GE(g_boxes.size(), 2u);
    EXPECT_EQ(g_boxes[g_boxes.size() - 2].text, "삭제할 화면은 [더미]화면의 Dummy Master로 설정된 "
                                                "화면입니다.\n [더미]화면의 Dummy정보를 삭제하시겠습니까?");
    EXPECT_EQ(g_boxes.back().text,
              "정말로 [부모] 화면을 삭제하시겠습니까??\n삭제된 화면은 화면 붙여넣기 기능으로 \n"
              "원하는 위치에 붙여넣으실수 있습니다.");
    EXPECT_EQ(sm.se_opGetScreenObject(30)->m_bDummy, 0);
    EXPECT_EQ(cut.nNumber, 10);
    EXPECT_EQ(cut.strName, "부모");
    for (int n : subtree) {
        EXPECT_FALSE(inUse(n)) << n;
        EXPECT_EQ(sm.se_opGetScreenObject(n)->se_hGetTreeItemHandle(), 0) << n; // no item left in the tree
    }
    EXPECT_EQ(sm.se_opGetScreenObject(0)->m_pFirstChild, sm.se_opGetScreenObject(20));
    EXPECT_TRUE(doc.IsModified());
    // A second cut would leave the first out of the set for good.
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(20));
    g_boxes.clear();
    EXPECT_EQ(sd_bCutScreen(sm, doc, cut), 0);
    EXPECT_EQ(last(), "잘라낸 화면을 먼저 붙여넣으십시오.");
    // The tree file leaves the waiting screens out.
    ASSERT_EQ(sm.se_bFileSave((dir / "cut.scr").string()), 1);
    EXPECT_EQ(read(dir / "cut.scr").find("{첫째}"), std::string::npos);

    // As a child of the common screen: refused, the cut still waits; then under screen 21 it goes.
    sm.se_vSetCurrentScreen(sm.se_opGetCommonScreen());
    g_boxes.clear();
    EXPECT_EQ(sd_bPasteScreen(sm, doc, cut, true), 0);
    EXPECT_EQ(last(),
              "공통 화면에는 [화면 붙여넣기(As Child)]를 하실수 없습니다.\n위치를 다시 지정해 주십시오.");
    EXPECT_EQ(cut.bPending, 1);
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(21));
    ASSERT_EQ(sd_bPasteScreen(sm, doc, cut, true), 1);
    EXPECT_EQ(cut.bPending, 0);
    for (int n : subtree) {
        EXPECT_TRUE(inUse(n)) << n;
        EXPECT_NE(itemText(n), "(no item)") << n;
    }
    EXPECT_EQ(sm.se_opGetScreenObject(10)->m_pParent, sm.se_opGetScreenObject(21));
    EXPECT_EQ(sm.se_opGetScreenObject(14)->m_pParent, sm.se_opGetScreenObject(12));
    EXPECT_EQ(tree.selected, sm.se_opGetScreenObject(10)->se_hGetTreeItemHandle());

    // Cut again and paste as a sibling of screen 20: right behind it under the initial screen.
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(10));
    ASSERT_EQ(sd_bCutScreen(sm, doc, cut), 1);
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(20));
    ASSERT_EQ(sd_bPasteScreen(sm, doc, cut, false), 1);
    std::vector<int> order;
    for (const se_CScreenList* c = sm.se_opGetScreenObject(0)->m_pFirstChild; c != nullptr;
         c = c->m_pNextFriend)
        order.push_back(c->se_nGetScreenNum());
    EXPECT_EQ(order, (std::vector<int>{20, 10, 30}));

    // What was cut and pasted reads back from the tree file as the same tree.
    ASSERT_EQ(sm.se_bFileSave((dir / "moved.scr").string()), 1);
    FakeTree tree2;
    se_CScreenManager sm2;
    CPanelForgeDoc doc2(&sm2);
    sm2.se_vSetTreeCtrl(&tree2);
    sm2.se_vSetDocument(&doc2);
    sm2.se_vSetProgramFolder((dir / "program").string());
    ASSERT_EQ(sm2.se_bFileLoad((dir / "moved.scr").string()), 1);
    for (int n : {10, 11, 12, 13, 14, 20, 21, 30}) {
        const se_CScreenList *a = sm.se_opGetScreenObject(n), *b = sm2.se_opGetScreenObject(n);
        ASSERT_NE(b, nullptr) << n;
        EXPECT_STREQ(a->se_caGetScreenName(), b->se_caGetScreenName());
        EXPECT_EQ(a->m_pParent->se_nGetScreenNum(), b->m_pParent->se_nGetScreenNum()) << n;
    }
}

TEST_F(ScreenDlg, PasteBesideAndUnderRoots) {
    vBasicSet();
    screen(10, "열", 0);
    screen(11, "열하나", 10);
    sd_TScreenCut cut;
    // Into itself: the current screen is the cut one, which would make a loop.
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(10));
    ASSERT_EQ(sd_bCutScreen(sm, doc, cut), 1);
    g_boxes.clear();
    EXPECT_EQ(sd_bPasteScreen(sm, doc, cut, true), 0);
    EXPECT_EQ(cut.bPending, 1);
    // Under the initial screen (a root): created again in its own slot with its child.
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
    ASSERT_EQ(sd_bPasteScreen(sm, doc, cut, true), 1);
    EXPECT_EQ(sm.se_opGetScreenObject(10)->m_pParent, sm.se_opGetScreenObject(0));
    EXPECT_TRUE(inUse(10));
    EXPECT_TRUE(inUse(11));
    EXPECT_EQ(itemText(11), "열하나 [11]");
    // Beside the initial screen: a root of its own.
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(10));
    ASSERT_EQ(sd_bCutScreen(sm, doc, cut), 1);
    sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
    ASSERT_EQ(sd_bPasteScreen(sm, doc, cut, false), 1);
    EXPECT_EQ(sm.se_opGetScreenObject(10)->m_pParent, nullptr);
    EXPECT_EQ(sm.se_opGetScreenObject(11)->m_pParent, sm.se_opGetScreenObject(10));
    EXPECT_EQ(tree.items.at(sm.se_opGetScreenObject(10)->se_hGetTreeItemHandle()).parent, SE_TREE_ROOT);
}

} // namespace
