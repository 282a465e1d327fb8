// The Add Axis dialog: its start, the members after OK, the refused axis numbers.
#include "AxisFixture.h"

#include "CAddAxisDlg.h"

#include <QPushButton>

// Drives the dialog as a user would, with a fresh one for each row: type a number and a name, pick
// a type, press OK. Accepted rows must fill the members without a message box. Refused rows must
// show one box with the expected text, stay open and leave the axis number at its initial 1. A
// last dialog is cancelled and must report Rejected.
TEST_F(AxisPagesTest, AddAxisDialogReturnsNumberNameAndType) {
    struct Row {
        const char* number;
        const char* name;
        int typeIndex;
        bool accepted;
        const char* message;
    };
    const Row rows[] = {
        {"5", "Z2", 1, true, ""},
        {"32", "", 0, true, ""},
        {"0", "A", 0, false, "Please enter an integer between 1 and 32."}, // no parameter block of axis 0
        {"33", "A", 0, false, "Please enter an integer between 1 and 32."},
        {"x", "A", 0, false, "Please enter an integer."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        // The boxes are collected in a global, so those of earlier rows have to go before this
        // row's are counted.
        g_axBoxes.clear();
        CAddAxisDlg dlg(view.get());
        EXPECT_EQ(dlg.windowTitle(), "Add Axis");
        EXPECT_EQ(dlg.opNumberEdit()->text(), "1");
        EXPECT_EQ(dlg.opTypeCombo()->currentText(), "Servo");
        dlg.vSetName("Axis 0");
        EXPECT_EQ(dlg.opNameEdit()->text(), "Axis 0");
        dlg.show();
        vType(dlg.opNumberEdit(), r.number, Qt::Key_unknown);
        vType(dlg.opNameEdit(), r.name, Qt::Key_unknown);
        vPick(dlg.opTypeCombo(), r.typeIndex);
        // The type member follows the pick at once, before OK is pressed.
        EXPECT_EQ(dlg.m_nAxisType, r.typeIndex);
        // Buttons are found by object name: "1" accepts and "2", used below, cancels.
        QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
        EXPECT_EQ(dlg.result() == QDialog::Accepted, r.accepted);
        if (r.accepted) {
            EXPECT_TRUE(g_axBoxes.empty());
            EXPECT_EQ(dlg.m_nAxisNum, std::atoi(r.number));
            EXPECT_EQ(dlg.m_strAxisName, r.name);
        } else {
            ASSERT_EQ(g_axBoxes.size(), 1u);
            EXPECT_EQ(g_axBoxes[0].text, r.message);
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.m_nAxisNum, 1);
        }
    }
    CAddAxisDlg cancelled(view.get());
    cancelled.show();
    QTest::mouseClick(cancelled.findChild<QPushButton*>("2"), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}
