// The behaviours of the axis pages a machine builder meets, one case a row: what the pages show, what the
// map holds after the keys and clicks, and what is refused.
#include "AxisFixture.h"

#include <cstring>
#include <functional>

using namespace pf_AxisMap;

namespace {

struct PageCase {
    const char* what;
    std::function<void(AxisPagesTest&)> run;
};

} // namespace

class AxisPagesCases : public AxisPagesTest {
protected:
    void vRunCases(const std::vector<PageCase>& cases);
};

void AxisPagesCases::vRunCases(const std::vector<PageCase>& cases) {
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        std::memset(project.tpMap(), 0, sizeof(MAP_TData));
        treeNames.clear();
        modified = 0;
        SetUp();
        c.run(*this);
    }
}

TEST_F(AxisPagesCases, WhatTheBuilderSeesAndStores) {
    // clang-format off
    const std::vector<PageCase> cases = {
        {"an axis without a stored name shows the automatic name and its tree item its control letter",
         [](AxisPagesTest& t) {
             const std::pair<double, const char*> letters[] = {{10, "Spindle"}, {0, ""}, {1, "X"}, {11, ""}};
             int slot = 0;
             for (const auto& [letter, name] : letters) {
                 const int axis = slot + 1;
                 t.d(kdControlAxis + axis) = letter;
                 CAxisTabDlg* dlg = t.open(slot, axis, 1.0);
                 EXPECT_EQ(dlg->opCommon()->opEdit(IDC_AXIS_NAME)->text().toStdString(), "자동설정");
                 EXPECT_EQ(t.treeNames[slot], name) << "control axis " << letter;
                 ++slot;
             }
         }},
        {"the automatic name typed into the name edit stores nothing; another name is stored and names the item",
         [](AxisPagesTest& t) {
             CAxisTabDlg* dlg = t.open(0, 2, 1.0);
             QLineEdit* name = dlg->opCommon()->opEdit(IDC_AXIS_NAME);
             t.vCommit(name, "Q");
             EXPECT_STREQ(t.project.tpMap()->szAxisName[1], "Q");
             EXPECT_EQ(t.treeNames[0], "Q");
             t.vCommit(name, QString::fromUtf8("자동설정"));
             EXPECT_STREQ(t.project.tpMap()->szAxisName[1], "Q");
             EXPECT_EQ(t.treeNames[0], "Q");
             // A name longer than the map's field keeps its first 29 bytes, cut between characters.
             t.vCommit(name, QString::fromUtf8("가나다라마바사아자차"));
             EXPECT_STREQ(t.project.tpMap()->szAxisName[1], "가나다라마바사아자");
         }},
        {"the main spindle number changed on one axis's page shows on every axis's page",
         [](AxisPagesTest& t) {
             CAxisTabDlg* one = t.open(0, 1, 1.0);
             CAxisTabDlg* two = t.open(1, 2, 2.0);
             CAxisTabDlg* five = t.open(2, 5, 1.0);
             t.vType(one->opCommon()->opEdit(IDC_MAIN_SPINDLE), "2");
             EXPECT_EQ(t.d(kdMainSpindle), 2.0);
             EXPECT_EQ(two->opCommon()->opEdit(IDC_MAIN_SPINDLE)->text(), "2");
             EXPECT_EQ(five->opCommon()->opEdit(IDC_MAIN_SPINDLE)->text(), "2");
             t.vType(five->opCommon()->opEdit(IDC_MAIN_Z), "5");
             EXPECT_EQ(one->opCommon()->opEdit(IDC_MAIN_Z)->text(), "5");
         }},
        {"a servo feed type or spindle motor kind of 0 leaves the combo's selection; others select value - 1",
         [](AxisPagesTest& t) {
             CAxisTabDlg* dlg = t.open(0, 4, 1.0);
             QComboBox* feed = dlg->opServo()->opCombo(IDC_SV_FEED_TYPE);
             QComboBox* kind = dlg->opSpindle()->opCombo(IDC_SP_MOTOR_KIND);
             feed->setCurrentIndex(2);
             kind->setCurrentIndex(1);
             t.block(4, kBlkFeedType) = 0.0;
             dlg->vExchange(0);
             EXPECT_EQ(feed->currentIndex(), 2);
             EXPECT_EQ(kind->currentIndex(), 1);
             t.block(4, kBlkFeedType) = 3.0;
             dlg->vExchange(0);
             EXPECT_EQ(feed->currentIndex(), 2);
             EXPECT_EQ(kind->currentIndex(), 2);
             t.block(4, kBlkFeedType) = 9.0; // no such item: nothing selected
             dlg->vExchange(0);
             EXPECT_EQ(feed->currentIndex(), -1);
             // A selection stores index + 1.
             t.vPick(feed, 1);
             EXPECT_EQ(t.block(4, kBlkFeedType), 2.0);
         }},
        {"12.34 typed into the display format and left with Tab reads as nine characters of 12.3",
         [](AxisPagesTest& t) {
             t.d(kdValueFormat) = 10.3;
             CAxisTabDlg* dlg = t.open(0, 1, 1.0);
             QLineEdit* format = dlg->opCommon()->opEdit(IDC_VALUE_FORMAT);
             EXPECT_EQ(format->text(), " 10.3");
             t.vType(format, "12.34");
             EXPECT_EQ(format->text(), "     12.3");
             EXPECT_EQ(t.d(kdValueFormat), 12.3);
             t.vType(format, "7.24", Qt::Key_Return);
             EXPECT_EQ(format->text(), "      7.2");
         }},
        {"Servo changed to Spindle leaves the tabs General and the spindle tab, and the spindle page on tab 1",
         [](AxisPagesTest& t) {
             CAxisTabDlg* dlg = t.open(0, 1, 1.0);
             EXPECT_EQ(t.vTabs(dlg), (std::vector<std::string>{"General", "Servo 축 설정"}));
             t.vPick(dlg->opCommon()->opCombo(IDC_AXIS_TYPE), 2);
             EXPECT_EQ(t.vTabs(dlg), (std::vector<std::string>{"General", "Spindle 축 설정"}));
             dlg->opTabBar()->setCurrentIndex(1);
             EXPECT_TRUE(dlg->opSpindle()->isVisible());
             EXPECT_FALSE(dlg->opServo()->isVisible());
             EXPECT_FALSE(dlg->opCommon()->isVisible());
             dlg->opTabBar()->setCurrentIndex(0);
             EXPECT_TRUE(dlg->opCommon()->isVisible());
             // Not used: no type tab; a map of another type gives tab 1 an empty caption.
             t.vPick(dlg->opCommon()->opCombo(IDC_AXIS_TYPE), 0);
             EXPECT_EQ(t.vTabs(dlg), std::vector<std::string>{"General"});
             t.block(1, kBlkAxisType) = 7.0;
             dlg->vExchange(2);
             EXPECT_EQ(t.vTabs(dlg), (std::vector<std::string>{"General", ""}));
         }},
        {"combo 1037 Spindle on axis 1 writes 2.0 into double 54269",
         [](AxisPagesTest& t) {
             CAxisTabDlg* dlg = t.open(0, 1, 1.0);
             const int before = t.modified;
             t.vPick(dlg->opCommon()->opCombo(IDC_AXIS_TYPE), 2);
             EXPECT_EQ(t.d(54269), 2.0);
             EXPECT_GT(t.modified, before);
         }},
        {"a port number other than the axis number asks; Cancel puts the axis number back, OK keeps it",
         [](AxisPagesTest& t) {
             CAxisTabDlg* dlg = t.open(0, 3, 1.0);
             QLineEdit* port = dlg->opCommon()->opEdit(IDC_AXIS_PORT);
             g_axAnswers = {SE_ID_CANCEL};
             t.vType(port, "7");
             ASSERT_EQ(g_axBoxes.size(), 1u);
             EXPECT_EQ(g_axBoxes[0].text, "축포트 번호는 축번호와 일치시키는것이 좋습니다.\n변경하시겠습니까?");
             EXPECT_EQ(g_axBoxes[0].caption, "Question");
             EXPECT_EQ(g_axBoxes[0].buttons, SE_MB_OKCANCEL);
             EXPECT_EQ(port->text(), "3");
             EXPECT_EQ(t.block(3, kBlkPort), 3.0);
             t.vType(port, "7");
             EXPECT_EQ(port->text(), "7");
             EXPECT_EQ(t.block(3, kBlkPort), 7.0);
             // A load that puts another port number into the edit asks too.
             g_axBoxes.clear();
             g_axAnswers = {SE_ID_CANCEL};
             t.block(3, kBlkPort) = 9.0;
             dlg->vExchange(0);
             EXPECT_EQ(g_axBoxes.size(), 1u);
             EXPECT_EQ(port->text(), "3");
             dlg->vExchange(1); // Cancel chose the axis number
             EXPECT_EQ(t.block(3, kBlkPort), 3.0);
         }},
        {"out-of-range and unreadable values are refused with the framework's message, focus back, map kept",
         [](AxisPagesTest& t) {
             CAxisTabDlg* dlg = t.open(0, 2, 1.0);
             t.d(kdInPosition + 2) = 0.5;
             t.block(2, kBlkEncRes) = 10000;
             t.d(kdPlcUnit + 2) = 1.25;
             t.d(kdRapidSpeed + 2) = 12000;
             t.d(kdCutAccTime) = 40;
             dlg->vExchange(0);
             struct Refusal {
                 ax_CParamPage* page;
                 int id;
                 const char* text;
                 int field;
                 const char* message;
                 std::size_t writeBoxes; // the page's write reports an edit it writes
             };
             const Refusal refusals[] = {
                 {dlg->opServo(), IDC_SV_IN_POSITION, "10.0", kdInPosition + 2,
                  "Please enter a number between 0.0001 and 9.9999.", 1},
                 {dlg->opServo(), IDC_SV_ENCODER_RES, "100000000", nBlock(2, kBlkEncRes),
                  "Please enter an integer between 0 and 99999999.", 1},
                 {dlg->opCommon(), IDC_PLC_UNIT, "1.2.3", kdPlcUnit + 2, "Please enter a number.", 1},
                 {dlg->opServo(), IDC_SV_RAPID_SPEED, "inf", kdRapidSpeed + 2, "Please enter a number.", 1},
                 {dlg->opServo(), IDC_SV_RAPID_SPEED, "nan", kdRapidSpeed + 2, "Please enter a number.", 1},
                 {dlg->opServo(), IDC_SV_RAPID_SPEED, "1e6", kdRapidSpeed + 2,
                  "Please enter a number between 0 and 99999.9.", 1},
                 {dlg->opCommon(), IDC_CUT_ACC_TIME, "12x", kdCutAccTime, "Please enter an integer.", 0},
                 {dlg->opCommon(), IDC_CUT_ACC_TIME, "", kdCutAccTime, "Please enter an integer.", 0},
             };
             for (const Refusal& r : refusals) {
                 SCOPED_TRACE(r.text);
                 dlg->opTabBar()->setCurrentIndex(r.page == dlg->opCommon() ? 0 : 1);
                 g_axBoxes.clear();
                 const double before = t.d(r.field);
                 QLineEdit* edit = r.page->opEdit(r.id);
                 t.vType(edit, r.text);
                 ASSERT_EQ(g_axBoxes.size(), 1u);
                 EXPECT_EQ(g_axBoxes[0].text, r.message);
                 EXPECT_EQ(g_axBoxes[0].caption, "PanelForge");
                 EXPECT_EQ(t.d(r.field), before);
                 EXPECT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
                 // The page's write refuses it too and keeps the map.
                 g_axBoxes.clear();
                 dlg->vExchange(1);
                 EXPECT_EQ(t.d(r.field), before);
                 EXPECT_EQ(g_axBoxes.size(), r.writeBoxes);
                 dlg->vExchange(0);
             }
             // The same edits take a value in range.
             t.vType(dlg->opServo()->opEdit(IDC_SV_IN_POSITION), "0.0001");
             EXPECT_EQ(t.d(kdInPosition + 2), 0.0001);
         }},
        {"the simultaneous-control and PLC-axis combos write their doubles on selection",
         [](AxisPagesTest& t) {
             CAxisTabDlg* dlg = t.open(0, 6, 1.0);
             t.vPick(dlg->opCommon()->opCombo(IDC_SIMULTANEOUS), 1);
             t.vPick(dlg->opCommon()->opCombo(IDC_PLC_AXIS), 3);
             EXPECT_EQ(t.d(kdSimultaneous + 6), 1.0);
             EXPECT_EQ(t.d(kdPlcAxis + 6), 3.0);
         }},
        {"the automatic axis display check stores its inverse and sets the screen set's axis-file choice",
         [](AxisPagesTest& t) {
             se_CScreenManager screens;
             t.set->m_pScreens = &screens;
             t.d(kdAutoAxisOff) = 1.0;
             CAxisTabDlg* dlg = t.open(0, 1, 1.0);
             QCheckBox* check = dlg->opCommon()->opCheck(IDC_AUTO_AXIS);
             EXPECT_FALSE(check->isChecked());
             QTest::mouseClick(check, Qt::LeftButton);
             EXPECT_EQ(t.d(kdAutoAxisOff), 0.0);
             EXPECT_EQ(screens.m_bSingleAxisFile, 0);
             QTest::mouseClick(check, Qt::LeftButton);
             EXPECT_EQ(t.d(kdAutoAxisOff), 1.0);
             EXPECT_EQ(screens.m_bSingleAxisFile, 1);
             t.set->m_pScreens = nullptr;
         }},
        {"axis 23's information-screen flag is the tool-path page's double 5208: shown as found, never written "
         "back by the page's write, refilled after the other page wrote it",
         [](AxisPagesTest& t) {
             t.d(5208) = 1.0; // the tool-path page's bitmap kind: 256 colours
             CAxisTabDlg* dlg = t.open(0, 23, 1.0);
             QCheckBox* shown = dlg->opCommon()->opCheck(IDC_SHOW_INFO);
             EXPECT_FALSE(shown->isChecked());
             t.d(5208) = 0.0; // the tool-path page writes
             dlg->vExchange(1);
             EXPECT_EQ(t.d(5208), 0.0);
             dlg->vExchange(0);
             EXPECT_TRUE(shown->isChecked());
         }},
        {"a new control axis letter names the tree item of an axis without a name",
         [](AxisPagesTest& t) {
             CAxisTabDlg* dlg = t.open(4, 5, 1.0);
             EXPECT_EQ(t.treeNames[4], "");
             t.vPick(dlg->opCommon()->opCombo(IDC_CONTROL_AXIS), 3);
             EXPECT_EQ(t.d(kdControlAxis + 5), 3.0);
             EXPECT_EQ(t.treeNames[4], "Z");
         }},
    };
    // clang-format on
    vRunCases(cases);
}
