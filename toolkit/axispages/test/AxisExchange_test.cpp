// The exchange between the map and the pages: the fill's formats and conversions, the write of mode 1, the
// round trip, and the project's exchange reaching the dialogs.
#include "AxisFixture.h"

#include <cstring>
#include <vector>

using namespace pf_AxisMap;

namespace {

// Checks the path between the map and the pages in both directions, through single controls, the
// dialog's vExchange and the project's exchange. Tables of rows name a page, a control, a map
// field and the expected result, so another control can be covered by adding a row. Where a test
// looks at the fill, it sets the fields before opening the dialog or fills again afterwards. The
// later tests guard the rule that showing a value and writing it back must not round it, and that
// destroyed dialogs drop out of the project's exchange.
enum EPage { kCommon, kServo, kSpindle };

ax_CParamPage* opPage(CAxisTabDlg* dlg, EPage page) {
    if (page == kServo) return dlg->opServo();
    if (page == kSpindle) return dlg->opSpindle();
    return dlg->opCommon();
}

// Per-axis fields are offset by this number itself, while szAxisName starts at 0 and is read at
// kAxis - 1.
constexpr int kAxis = 3;

} // namespace

// Compares exact texts, the padding of the formats included: 2.24 under "%4.1lf" must show as "
// 2.2" with its leading blank.
TEST_F(AxisPagesTest, FillShowsEachFieldInItsFormat) {
    struct Row {
        EPage page;
        int id;
        // Index of the map field, or -1 for the axis number, whose text comes from the dialog and
        // not from the map.
        int field;
        double value;
        const char* text;
    };
    const Row rows[] = {
        {kCommon, IDC_PLC_UNIT, kdPlcUnit + kAxis, 1.5, "     1.5000"},
        {kCommon, IDC_MODULAR, kdModular + kAxis, 360, "   360.0"},
        {kCommon, IDC_VALUE_FORMAT, kdValueFormat, 10.3, " 10.3"},
        {kCommon, IDC_TWIN_MASTER, kdTwinMaster + kAxis, -2.7, "-2"}, // truncated toward zero
        {kCommon, IDC_AXIS_PORT, nBlock(kAxis, kBlkPort), 3, "3"},
        {kCommon, IDC_AXIS_NUMBER, -1, 0, "3"},
        {kCommon, IDC_CUT_FEED_MAX, kdCutFeedMax, 5000.25, "5000.25"}, // the framework's own format
        {kCommon, IDC_CUT_ACC_TIME, kdCutAccTime, 99.9, "99"},
        {kServo, IDC_SV_BALL_SCREW, nBlock(kAxis, kBlkBallScrew), 10, "  10.0000"},
        {kServo, IDC_SV_ENCODER_RES, nBlock(kAxis, kBlkEncRes), 8388608, "8388608"},
        {kServo, IDC_SV_RAPID_ACC_TIME, kdRapidAccTime + kAxis, 120, "120"},
        {kServo, IDC_SV_RAPID_SPEED, kdRapidSpeed + kAxis, 24000, "24000"},
        {kServo, IDC_SV_IN_POSITION, kdInPosition + kAxis, 0.01, "0.01"},
        {kSpindle, IDC_SP_SPEED_AGREE, nBlock(kAxis, kBlkSpAgree), 15, " 15.0"},
        {kSpindle, IDC_SP_ZERO_AGREE, nBlock(kAxis, kBlkSpZeroAgree), 2.24, " 2.2"},
        {kSpindle, IDC_SP_ORIENT_OFFSET, nBlock(kAxis, kBlkOrientOffset), -1.5, "  -1.500"},
        {kSpindle, IDC_SP_GEAR_STAGES, nBlock(kAxis, kBlkGearStages), 4, "4"},
    };
    for (const Row& r : rows)
        if (r.field >= 0) d(r.field) = r.value;
    // The arguments are slot, axis and type. Type 1 is a servo axis, yet the spindle rows can be
    // checked too, because a fill runs through the three pages whatever the type.
    CAxisTabDlg* dlg = open(0, kAxis, 1.0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(opPage(dlg, r.page)->opEdit(r.id)->text().toStdString(), r.text);
    }
}

// Covers both directions for controls without text: the stored number appears as an index or a
// check mark, and a single user action writes the new number with no vExchange(1) in between.
TEST_F(AxisPagesTest, CombosAndChecksShowTheirFieldAndStoreOnSelection) {
    struct Row {
        EPage page;
        int id;
        int field;
        double stored; // shown as `shown` (index, or 0/1 for a check)
        int shown;
        int pick; // the item picked, or -1 for a click on a check box
        double after;
    };
    const Row rows[] = {
        {kCommon, IDC_DRIVE_IF, nBlock(kAxis, kBlkDriveIf), 1, 1, 0, 0},
        {kCommon, IDC_CONTROL_AXIS, kdControlAxis + kAxis, 10, 10, 2, 2},
        {kCommon, IDC_RADIUS_DIAMETER, kdRadiusDiameter, 1, 1, 0, 0},
        {kCommon, IDC_CUT_ACC_TYPE, kdCutAccType, 2, 2, 1, 1},
        {kCommon, IDC_UNIT_SYSTEM, kdUnitSystem, 0, 0, 1, 1},
        {kCommon, IDC_PLC_AXIS, kdPlcAxis + kAxis, 4, -1, 2, 2},  // no such item: nothing selected
        {kCommon, IDC_SHOW_INFO, kdLeftOut + kAxis, 1, 0, -1, 0}, // shown = 1 - left out
        {kCommon, IDC_INCH_METRIC, kdInchMetric + kAxis, 1, 1, -1, 0},
        {kCommon, IDC_DIAMETER_AXIS, kdDiameterAxis + kAxis, 0, 0, -1, 1},
        {kServo, IDC_SV_SERVO_ON, nBlock(kAxis, kBlkServoOn), 1, 1, 0, 0},
        {kServo, IDC_SV_SERVO_RESET, nBlock(kAxis, kBlkServoReset), 0, 0, 1, 1},
        {kServo, IDC_SV_CONTROL_LOOP, nBlock(kAxis, kBlkControlLoop), 1, 1, 0, 0},
        {kServo, IDC_SV_ENCODER_USED, nBlock(kAxis, kBlkEncUsed), 1, 1, 0, 0},
        {kServo, IDC_SV_ENCODER_TYPE, nBlock(kAxis, kBlkEncType), 1, 1, 0, 0},
        {kServo, IDC_SV_ENCODER_OUTPUT, nBlock(kAxis, kBlkEncOutput), 1, 1, 0, 0},
        {kSpindle, IDC_SP_ORIENT_DIR, nBlock(kAxis, kBlkOrientDir), 1, 1, 0, 0},
        {kSpindle, IDC_SP_SERVO_ON, nBlock(kAxis, kBlkSpServoOn), 1, 1, 0, 0},
        {kSpindle, IDC_SP_SERVO_RESET, nBlock(kAxis, kBlkSpServoReset), 1, 1, 0, 0},
        {kSpindle, IDC_SP_ENCODER_MOUNT, nBlock(kAxis, kBlkSpEncMount), 2, 2, 1, 1},
        {kSpindle, IDC_SP_ENCODER_OUTPUT, nBlock(kAxis, kBlkSpEncOutput), 1, 1, 0, 0},
    };
    for (const Row& r : rows)
        d(r.field) = r.stored;
    CAxisTabDlg* dlg = open(0, kAxis, 1.0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ax_CParamPage* page = opPage(dlg, r.page);
        // Brings the row's page forward first, since the simulated clicks are meant for visible
        // controls.
        dlg->opTabBar()->setCurrentIndex(r.page == kCommon ? 0 : 1);
        page->show(); // the spindle page of a servo axis, to reach its controls
        if (r.pick >= 0) {
            EXPECT_EQ(page->opCombo(r.id)->currentIndex(), r.shown);
            vPick(page->opCombo(r.id), r.pick);
        } else {
            EXPECT_EQ(page->opCheck(r.id)->isChecked(), r.shown == 1);
            QTest::mouseClick(page->opCheck(r.id), Qt::LeftButton);
        }
        EXPECT_EQ(d(r.field), r.after);
    }
}

// Sets the texts directly, lets mode 1 write them and compares the numbers. Several rows sit
// exactly on an upper limit, such as 9999 for a gear, 99999.9 for the rapid speed and 9.9999 for
// the in-position range, and must pass. Blanks, a leading plus and an exponent are read as well.
TEST_F(AxisPagesTest, WriteStoresTheEditsText) {
    struct Row {
        EPage page;
        int id;
        const char* text;
        int field;
        double stored;
    };
    const Row rows[] = {
        {kCommon, IDC_AXIS_PORT, "3", nBlock(kAxis, kBlkPort), 3},
        {kCommon, IDC_PLC_UNIT, " 0.001 ", kdPlcUnit + kAxis, 0.001},
        {kCommon, IDC_MODULAR, "+360", kdModular + kAxis, 360},
        {kCommon, IDC_TWIN_MASTER, "32", kdTwinMaster + kAxis, 32},
        {kCommon, IDC_VALUE_FORMAT, "9.4", kdValueFormat, 9.4},
        {kCommon, IDC_MAIN_SPINDLE, "0", kdMainSpindle, 0},
        {kCommon, IDC_MAIN_Z, "3", kdMainZ, 3},
        {kCommon, IDC_CUT_ACC_TIME, "9999", kdCutAccTime, 9999},   // stored as it is typed
        {kCommon, IDC_CUT_FEED_MAX, "99999", kdCutFeedMax, 99999}, // stored as it is typed
        {kCommon, IDC_CUT_FEED_MIN, "1e1", kdCutFeedMin, 10},      // stored as it is typed
        {kServo, IDC_SV_SYNC_MASTER, "1", nBlock(kAxis, kBlkSyncMaster), 1},
        {kServo, IDC_SV_GEAR_MACHINE, "9999", nBlock(kAxis, kBlkGearMachine), 9999},
        {kServo, IDC_SV_GEAR_MOTOR, "17", nBlock(kAxis, kBlkGearMotor), 17},
        {kServo, IDC_SV_BALL_SCREW, "5.08", nBlock(kAxis, kBlkBallScrew), 5.08},
        {kServo, IDC_SV_VELOCITY_SCALE, "-8000", nBlock(kAxis, kBlkVelScale), -8000},
        {kServo, IDC_SV_POSITION_RES, "1000", nBlock(kAxis, kBlkPosServoRes), 1000},
        {kServo, IDC_SV_ENCODER_RES, "99999999", nBlock(kAxis, kBlkEncRes), 99999999},
        {kServo, IDC_SV_RAPID_ACC_TIME, "250", kdRapidAccTime + kAxis, 250},
        {kServo, IDC_SV_RAPID_SPEED, "99999.9", kdRapidSpeed + kAxis, 99999.9},
        {kServo, IDC_SV_IN_POSITION, "9.9999", kdInPosition + kAxis, 9.9999},
        {kSpindle, IDC_SP_GEAR_STAGES, "2", nBlock(kAxis, kBlkGearStages), 2},
        {kSpindle, IDC_SP_SPEED_AGREE, "12.5", nBlock(kAxis, kBlkSpAgree), 12.5},
        {kSpindle, IDC_SP_ZERO_AGREE, "1.5", nBlock(kAxis, kBlkSpZeroAgree), 1.5},
        {kSpindle, IDC_SP_ORIENT_SPEED, "300", nBlock(kAxis, kBlkOrientSpeed), 300},
        {kSpindle, IDC_SP_ORIENT_OFFSET, "-0.125", nBlock(kAxis, kBlkOrientOffset), -0.125},
        {kSpindle, IDC_SP_VELOCITY_SCALE, "4096", nBlock(kAxis, kBlkSpVelScale), 4096},
        {kSpindle, IDC_SP_ENCODER_RES, "1024", nBlock(kAxis, kBlkSpEncRes), 1024},
    };
    // Opened before the texts are set, so that they replace the settled texts of the fill; an edit
    // still showing its settled text would be skipped by the write.
    CAxisTabDlg* dlg = open(0, kAxis, 1.0);
    for (const Row& r : rows)
        opPage(dlg, r.page)->opEdit(r.id)->setText(QString::fromUtf8(r.text));
    dlg->vExchange(1);
    // An empty list shows that no number was refused, as the first refusal in a page's write
    // brings up a box.
    EXPECT_TRUE(g_axBoxes.empty());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(d(r.field), r.stored);
    }
    // Another mode leaves the map and the pages alone.
    const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(project.tpMap()),
                                            reinterpret_cast<unsigned char*>(project.tpMap() + 1));
    // Mode 2 must neither store this 18 nor put the stored 17 back into the edit.
    dlg->opServo()->opEdit(IDC_SV_GEAR_MOTOR)->setText("18");
    dlg->vExchange(2);
    EXPECT_EQ(std::memcmp(before.data(), project.tpMap(), before.size()), 0);
    EXPECT_EQ(dlg->opServo()->opEdit(IDC_SV_GEAR_MOTOR)->text(), "18");
}

// The map is compared byte for byte, so a difference in the last digit of one double is enough to
// fail.
TEST_F(AxisPagesTest, RoundTripThroughThePagesLeavesTheMapAsItWas) {
    // Values that their display formats would round, on every field of the axis and the shared ones.
    const int fields[] = {kdPlcUnit + kAxis,
                          kdModular + kAxis,
                          kdValueFormat,
                          kdCutFeedMax,
                          kdCutFeedMin,
                          kdRapidSpeed + kAxis,
                          kdInPosition + kAxis,
                          nBlock(kAxis, kBlkBallScrew),
                          nBlock(kAxis, kBlkSpAgree),
                          nBlock(kAxis, kBlkSpZeroAgree),
                          nBlock(kAxis, kBlkOrientOffset)};
    // Steps of slightly more than 1 give each field its own value with more digits than the
    // formats show, starting at 1.12345679. The in-position field comes seventh and gets about
    // 7.12, which lies inside its range.
    double value = 0.123456789;
    for (int f : fields)
        d(f) = (value += 1.000000001);
    const int ints[] = {kdTwinMaster + kAxis,
                        kdMainSpindle,
                        kdMainZ,
                        kdCutAccTime,
                        kdRapidAccTime + kAxis,
                        nBlock(kAxis, kBlkSyncMaster),
                        nBlock(kAxis, kBlkGearMachine),
                        nBlock(kAxis, kBlkGearMotor),
                        nBlock(kAxis, kBlkVelScale),
                        nBlock(kAxis, kBlkEncRes)};
    // The values 1 to 10 are distinct, so a number written into another field's place would be
    // noticed.
    int n = 1;
    for (int f : ints)
        d(f) = n++;
    std::strcpy(project.tpMap()->szAxisName[kAxis - 1], "Z1");
    CAxisTabDlg* dlg = open(2, kAxis, 2.0);
    const std::vector<unsigned char> before(reinterpret_cast<unsigned char*>(project.tpMap()),
                                            reinterpret_cast<unsigned char*>(project.tpMap() + 1));
    // The project's exchange reaches the registered dialog; a write and a fill change nothing.
    project.vExchangeParamData(1);
    // Makes the second write work on texts from the project's own fill and not just on those from
    // opening.
    project.vExchangeParamData(0);
    project.vExchangeParamData(1);
    EXPECT_EQ(std::memcmp(before.data(), project.tpMap(), before.size()), 0);
    EXPECT_EQ(dlg->opCommon()->opEdit(IDC_AXIS_NAME)->text(), "Z1");
    // Indexed by slot 2, not by axis 3, as item names are passed on per slot.
    EXPECT_EQ(treeNames[2], "Z1");

    // A value edited on the page reaches the map through the project's write, and back into a new page.
    dlg->opServo()->opEdit(IDC_SV_RAPID_SPEED)->setText("15000");
    dlg->opCommon()->opEdit(IDC_AXIS_NAME)->setText("W");
    project.vExchangeParamData(1);
    EXPECT_EQ(d(kdRapidSpeed + kAxis), 15000.0);
    set->vDeleteAxisDlg(2);
    project.vExchangeParamData(1); // the deleted dialog left the project's pages
    // The old dialog's texts are gone with it, so what this one shows in slot 5 can only come from
    // the map.
    CAxisTabDlg* again = open(5, kAxis, 2.0);
    EXPECT_EQ(again->opServo()->opEdit(IDC_SV_RAPID_SPEED)->text(), "15000");
    EXPECT_EQ(again->opCommon()->opEdit(IDC_AXIS_NAME)->text(), "W");
    EXPECT_EQ(vTabs(again), (std::vector<std::string>{"General", "Spindle 축 설정"}));
}

TEST_F(AxisPagesTest, PassingThroughAnEditRoundsNothing) {
    d(kdPlcUnit + kAxis) = 0.123456789;
    CAxisTabDlg* dlg = open(0, kAxis, 1.0);
    QLineEdit* unit = dlg->opCommon()->opEdit(IDC_PLC_UNIT);
    EXPECT_EQ(unit->text(), "     0.1235");
    vFocus(unit);
    QTest::keyClick(unit, Qt::Key_Tab);
    EXPECT_EQ(d(kdPlcUnit + kAxis), 0.123456789);
    EXPECT_EQ(modified, 0);

    // An edit that writes while it is typed into, typed away and back to its text, keeps the finer value,
    // whether it is left or the page is written.
    d(kdValueFormat) = 10.33;
    // Fills again so that 10.33 becomes the settled value behind the rounded text.
    dlg->vExchange(0);
    QLineEdit* format = dlg->opCommon()->opEdit(IDC_VALUE_FORMAT);
    ASSERT_EQ(format->text(), " 10.3");
    vType(format, " 10.3", Qt::Key_unknown);
    EXPECT_EQ(d(kdValueFormat), 10.3); // what the typing wrote
    dlg->vExchange(1);
    EXPECT_EQ(d(kdValueFormat), 10.33);
    // Typing stores 10.3 once more, and this time leaving the edit, not the page's write, has to
    // bring 10.33 back.
    vType(format, " 10.3", Qt::Key_unknown);
    vFocus(dlg->opCommon()->opEdit(IDC_MAIN_Z)); // left by a click elsewhere (Tab would reformat it)
    EXPECT_EQ(d(kdValueFormat), 10.33);
}

// Destroying the view runs the dialogs' destructors, which take them off the project's pages and
// turn the set's pointers null.
TEST_F(AxisPagesTest, DialogsGoneWithTheViewLeaveTheProjectsPages) {
    open(0, 1, 1.0);
    open(7, 8, 2.0);
    view.reset(); // the view destroys its children first
    EXPECT_EQ(set->opAxisDlg(0), nullptr);
    EXPECT_EQ(set->opAxisDlg(7), nullptr);
    // Both modes run with no dialog left; one still registered would be called here after its
    // deletion.
    project.vExchangeParamData(1);
    project.vExchangeParamData(0);
    // Slots outside the array give null instead of an access beyond its ends.
    EXPECT_EQ(set->opCreateAxisDlg(32), nullptr);
    EXPECT_EQ(set->opCreateAxisDlg(-1), nullptr);
}
