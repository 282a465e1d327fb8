// The system, process, settings and machine information dialogs, driven as a user drives them and read
// back from the project's private map.
#include "SysPagesFixture.h"

#include "CHwSwSettingDlg.h"
#include "CMacroSettingDlg.h"
#include "CSerialPortDlg.h"
#include "CTpgSettingDlg.h"
#include "sdk_CAsf.h"
#include "se_CDrawObj.h"

#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// Drives the parameter dialogs through their own controls and compares the outcome with the
// project's doubles and names, the edits' texts, the recorded message boxes and the document's
// modified flag. The table rows name a page by EPage; page() turns that into the widget and
// vShow() brings it up, which typing and clicking need. vExchangeParamData(0) fills the pages from
// the map and vExchangeParamData(1) writes the pages back. Many tests run all rows over one set of
// pages and one map, so a row has to set up what it depends on or rely on what earlier rows left.
enum EPage { kHmi, kHwSw, kSerial, kMacro, kTpg };

// A stored value that is not a number; its row expects a combo without a selection, the same as
// for 7, -1 or 1e300.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class SysPages : public SysPagesTest {
protected:
    // Goes through the dialog pointers in pages, so vMakePages() has to run first and the result
    // is good only until the host window is reset.
    QWidget* page(EPage p) const {
        switch (p) {
        case kHmi:
            return pages.opSystem->opHmiOption();
        case kHwSw:
            return pages.opSettings->opHwSw();
        case kSerial:
            return pages.opSettings->opSerial();
        case kMacro:
            return pages.opSettings->opMacro();
        case kTpg:
            return pages.opSettings->opTpg();
        }
        // Reached only by a value outside EPage, as the switch answers for all five.
        return nullptr;
    }
    // Shows the page's dialog, on the page's tab.
    void vShow(EPage p) {
        // The HMI page is reached through its own dialog and needs no tab chosen, so it returns
        // before the tab table is used.
        if (p == kHmi) {
            pages.opSystem->show();
            return;
        }
        pages.opSettings->show();
        // Indexed by EPage: slot 0 belongs to kHmi and is never read, as that page has returned
        // above. A page added to the enum or moved within it has to be added or moved here too, or
        // a test would work on the wrong tab.
        const int tab[] = {0, CSettingTabDlg::kHwSw, CSettingTabDlg::kSerial, CSettingTabDlg::kMacro,
                           CSettingTabDlg::kTpg};
        pages.opSettings->opTab()->setCurrentIndex(tab[p]);
    }
};

// Checks one direction only, from the map to the controls. An edit shows the stored double
// truncated (8.9 gives "8"), and a combo shows either the stored number as its index or the item
// that stands for it (9600 is item 4, 7 data bits item 1). The check boxes 1080 and 1083 are
// inverted: stored 0 shows checked, stored 1 unchecked.
TEST_F(SysPages, ControlsShowTheMap) {
    enum Kind { Combo, Check, Edit };
    const struct {
        EPage page;
        int id;
        Kind kind;
        int field;
        double stored;
        int index;        // combo item, or 1 checked / 0 not
        const char* text; // edit text
    } rows[] = {
        {kHmi, 1066, Combo, 42288, 2, 2, ""},
        {kHmi, 1063, Combo, 42269, 1, 1, ""},
        {kHmi, 1065, Combo, 5096, 1, 1, ""},
        {kHwSw, 1020, Combo, 5090, 2, 2, ""},
        {kHwSw, 1022, Combo, 43678, 1, 1, ""},
        {kHwSw, 1023, Combo, 43683, 1, 1, ""},
        {kHwSw, 1015, Edit, 43684, 500, 0, "500"},
        {kHwSw, 1029, Edit, 42318, 8.9, 0, "8"},
        {kHwSw, 1030, Edit, 42319, 4, 0, "4"},
        {kHwSw, 1032, Edit, 42323, 1000, 0, "1000"},
        {kSerial, 1022, Combo, 42270, 1, 1, ""},
        {kSerial, 1031, Combo, 10770, 9600, 4, ""},
        {kSerial, 1033, Combo, 10772, 2, 2, ""},
        {kSerial, 1037, Combo, 10774, 7, 1, ""},
        {kSerial, 1038, Combo, 10776, 1, 1, ""},
        {kSerial, 1039, Combo, 10778, 3, 3, ""},
        {kMacro, 1085, Edit, 10873, 9005, 0, "9005"},
        {kMacro, 1081, Check, 10852, 1, 1, ""},
        {kMacro, 1082, Check, 10874, 0, 0, ""},
        {kMacro, 1084, Check, 4770, 1, 1, ""},
        {kMacro, 1080, Check, 10851, 0, 1, ""},
        {kMacro, 1083, Check, 10842, 1, 0, ""},
        {kTpg, 1068, Combo, 5131, 4, 4, ""},
        {kTpg, 1079, Check, 5175, 1, 1, ""},
        {kTpg, 1054, Check, 5176, 0, 0, ""},
        {kTpg, 1081, Combo, 5177, 1, 1, ""},
        {kTpg, 1067, Edit, 5179, 15, 0, "15"},
        {kTpg, 1069, Edit, 5180, 0, 0, "20"},
        {kTpg, 1072, Combo, 5181, 3, 3, ""},
        {kTpg, 1073, Edit, 5182, 0, 0, "2"},
        {kTpg, 1075, Combo, 5183, 4, 4, ""},
        {kTpg, 1055, Check, 5184, 1, 1, ""},
        {kTpg, 1076, Combo, 5185, 2, 2, ""},
        {kTpg, 1077, Combo, 5208, 1, 1, ""},
        {kTpg, 1078, Edit, 5209, 55, 0, "55"},
        {kTpg, 1056, Check, 5210, 1, 1, ""},
        // A stored 0 shows the default value.
        {kTpg, 1067, Edit, 5179, 0, 0, "10"},
        {kTpg, 1078, Edit, 5209, 0, 0, "10"},
        {kMacro, 1085, Edit, 10873, 0, 0, "9000"},
        // Values no item stands for leave the combo without a selection.
        {kTpg, 1072, Combo, 5181, 7, -1, ""},
        {kTpg, 1075, Combo, 5183, kNaN, -1, ""},
        {kHwSw, 1020, Combo, 5090, -1, -1, ""},
        {kHmi, 1066, Combo, 42288, 1e300, -1, ""},
    };
    // The pages exist before any row stores its value, so what a control shows must have come
    // through the exchange and not from the construction of the dialogs.
    vMakePages();
    for (const auto& r : rows) {
        SCOPED_TRACE("control " + std::to_string(r.id) + " stored " + std::to_string(r.stored));
        // Values of earlier rows stay in the map, and later rows count on it. The row that stores
        // 1 in 42270 selects the second serial port, which is why the serial rows after it use
        // 10770 to 10778. The 1 left in 43683 makes the save interval read-only for the check
        // after the loop.
        d(r.field) = r.stored;
        project.vExchangeParamData(0);
        QWidget* p = page(r.page);
        switch (r.kind) {
        case Combo:
            EXPECT_EQ(combo(p, r.id)->currentIndex(), r.index);
            break;
        case Check:
            EXPECT_EQ(check(p, r.id)->isChecked(), r.index == 1);
            break;
        case Edit:
            EXPECT_EQ(edit(p, r.id)->text().toStdString(), r.text);
            break;
        }
    }
    EXPECT_TRUE(edit(page(kHwSw), 1015)->isReadOnly()) << "SRAM in use: no save interval";
    // Filling the pages raises no message, not even for the values that no item stands for.
    EXPECT_TRUE(g_spBoxes.empty()) << sBoxes();
}

TEST_F(SysPages, LayoutComboShowsTheScreenSetsLayout) {
    // The screen manager and the double at 44168 disagree on purpose: only a combo filled from the
    // screen manager can show item 1. Both are set before the pages are made, as no exchange
    // follows.
    sm.m_nResolution = 1;
    d(44168) = 0.0;
    vMakePages();
    EXPECT_EQ(combo(page(kHmi), 1068)->currentIndex(), 1);
}

// Covers the exchange in both directions without any focus change. Setting the text from code
// leaves the edit unmodified and calls no accepted handler, so the map can change only through the
// exchange in mode 1.
TEST_F(SysPages, ModeOneWritesTypedValuesAndTheModelName) {
    vMakePages();
    // Typed, never left: the parameter editor command or a save writes the pages in mode 1.
    edit(page(kHwSw), 1029)->setText("16");
    edit(page(kTpg), 1067)->setText("12");
    edit(page(kTpg), 1078)->setText("10");
    edit(page(kMacro), 1085)->setText("9003");
    edit(pages.opMachine, 1054)->setText("Mill5");
    // Put in after the edits were set, so the 0 expected below must have been written by the
    // exchange: the text "10" is this edit's default and goes into the map as 0, not as 10.
    d(5209) = 40.0;
    project.vExchangeParamData(1);
    EXPECT_EQ(d(42318), 16.0);
    EXPECT_EQ(d(5179), 12.0);
    EXPECT_EQ(d(5209), 0.0) << "the punch radius's default is stored as 0";
    EXPECT_EQ(d(10873), 9003.0);
    EXPECT_STREQ(project.tpMap()->szMachName, "Mill5");

    // And back: the map's values fill the pages.
    d(42318) = 2.0;
    d(5179) = 0.0;
    d(10873) = 0.0;
    std::strcpy(project.tpMap()->szMachName, "Lathe2");
    // The zeros just stored have to come back as the defaults, 10 for 5179 and 9000 for 10873,
    // while the machine name has to reach both the edit and the project's m_strModelName.
    project.vExchangeParamData(0);
    EXPECT_EQ(edit(page(kHwSw), 1029)->text(), "2");
    EXPECT_EQ(edit(page(kTpg), 1067)->text(), "10");
    EXPECT_EQ(edit(page(kMacro), 1085)->text(), "9000");
    EXPECT_EQ(edit(pages.opMachine, 1054)->text(), "Lathe2");
    EXPECT_EQ(project.m_strModelName, "Lathe2");

    // Text that is no integer is refused in mode 1 too, and the map keeps its value.
    edit(page(kHwSw), 1032)->setText("12a");
    // Changed directly, without an exchange in mode 0, which would replace the typed "12a". The
    // 300 then shows whether the refused text left the double alone.
    d(42323) = 300.0;
    g_spBoxes.clear();
    project.vExchangeParamData(1);
    EXPECT_EQ(d(42323), 300.0);
    // The boxes are compared as one string, so this also shows that no other edit on the pages was
    // refused.
    EXPECT_EQ(sBoxes(), "[PanelForge] Please enter an integer.\n");
}

// Follows a typed text through the loss of focus. For edit 1067 with the range 0 to 20, "7" is
// stored as 7 and "10", the default, as 0. "21" raises the range message, the map keeps its 3 and
// the text stays for correction. " 16 " is trimmed and shown again as "16", and "99999999999" does
// not fit an int, so it gets the same message as text that is no number.
TEST_F(SysPages, LeavingAnEditStoresOrRefuses) {
    const struct {
        EPage page;
        int id, field;
        const char* typed;
        double stored;     // what the map holds afterwards (kept: the value before)
        const char* shown; // the edit's text afterwards
        const char* message;
        bool modified;
    } rows[] = {
        {kMacro, 1085, 10873, "9000", 0.0, "9000", "", true},
        {kMacro, 1085, 10873, "9007", 9007.0, "9007", "", true},
        {kMacro, 1085, 10873, "8999", 3.0, "8999", "Please enter an integer between 9000 and 9009.", false},
        {kMacro, 1085, 10873, "9x", 3.0, "9x", "Please enter an integer.", false},
        {kTpg, 1067, 5179, "10", 0.0, "10", "", true},
        {kTpg, 1067, 5179, "7", 7.0, "7", "", true},
        {kTpg, 1067, 5179, "21", 3.0, "21", "Please enter an integer between 0 and 20.", false},
        {kTpg, 1069, 5180, "20", 0.0, "20", "", true},
        {kTpg, 1069, 5180, "51", 3.0, "51", "Please enter an integer between 0 and 50.", false},
        {kTpg, 1073, 5182, "2", 0.0, "2", "", true},
        {kTpg, 1073, 5182, "-1", 3.0, "-1", "Please enter an integer between 0 and 10.", false},
        {kTpg, 1078, 5209, "10", 0.0, "10", "", true},
        {kTpg, 1078, 5209, "100", 100.0, "100", "", true},
        {kTpg, 1078, 5209, "1e2", 3.0, "1e2", "Please enter an integer.", false},
        {kHwSw, 1029, 42318, " 16 ", 16.0, "16", "", true},
        {kHwSw, 1015, 43684, "abc", 3.0, "abc", "Please enter an integer.", false},
        {kHwSw, 1032, 42323, "99999999999", 3.0, "99999999999", "Please enter an integer.", false},
        {kHwSw, 1030, 42319, "", 3.0, "", "Please enter an integer.", false},
    };
    vMakePages();
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string("control ") + std::to_string(r.id) + " typed \"" + r.typed + "\"");
        // The edit the last row left (or refused) lets the focus go with a valid value in it.
        for (const auto& other : rows)
            d(other.field) = 0.0;
        project.vExchangeParamData(0);
        // The focus has to go now, while the edit holds a valid text. If it still held a refused
        // one, moving the focus later would raise another box and count against the next row. The
        // exchange has also reset the edit's modified state, so this leaving writes nothing.
        if (QWidget* f = QApplication::focusWidget(); f != nullptr) f->clearFocus();
        // The 3 marks the value before typing: no accepted row expects it, and each refused row
        // expects it to survive.
        d(r.field) = 3.0;
        d(43683) = 0.0; // the save interval editable
        project.vExchangeParamData(0);
        // Cleared after the last exchange, so a set flag at the end can only come from the typing.
        doc.SetModifiedFlag(false);
        g_spBoxes.clear();
        // A widget gets the keyboard focus only while it is visible, so the page's dialog and tab
        // have to be up before the typing starts.
        vShow(r.page);
        vType(page(r.page), r.id, QString::fromUtf8(r.typed));
        EXPECT_EQ(d(r.field), r.stored);
        EXPECT_EQ(edit(page(r.page), r.id)->text().toStdString(), r.shown);
        EXPECT_EQ(doc.IsModified(), r.modified);
        if (*r.message == '\0') {
            EXPECT_TRUE(g_spBoxes.empty()) << sBoxes();
            EXPECT_NE(QApplication::focusWidget(), edit(page(r.page), r.id)) << "Tab moved on";
        } else {
            // Exactly one box: when the refusal takes the focus back, an edit that Tab had moved
            // on to is left in turn and checks its own text, which has to be valid for the count
            // to stay at one.
            ASSERT_EQ(g_spBoxes.size(), 1u) << sBoxes();
            EXPECT_EQ(g_spBoxes[0].text, r.message);
            EXPECT_EQ(g_spBoxes[0].caption, "PanelForge");
            EXPECT_EQ(QApplication::focusWidget(), edit(page(r.page), r.id)) << "the focus is back";
        }
    }
}

// A step works on the shown text, not on the stored double. With 0 stored, edit 1067 shows its
// default 10, so "down" gives 9 and stores 9. Stepping edit 1069 up from 19 reaches its default
// 20, which is stored as 0. At the upper end, 20 and 9009 stay where they are, without a message,
// because the step is clamped before the edit checks it.
TEST_F(SysPages, UpDownStepsWithinTheRangeAndStores) {
    const struct {
        EPage page;
        int edit, spin, field;
        double before;
        const char* button;
        const char* shown;
        double stored;
    } rows[] = {
        {kTpg, 1067, 1071, 5179, 20.0, "up", "20", 20.0},
        {kTpg, 1067, 1071, 5179, 0.0, "down", "9", 9.0},
        {kTpg, 1069, 1070, 5180, 19.0, "up", "20", 0.0},
        {kTpg, 1078, 1080, 5209, 0.0, "up", "11", 11.0},
        {kMacro, 1085, 1086, 10873, 0.0, "up", "9001", 9001.0},
        {kMacro, 1085, 1086, 10873, 9001.0, "down", "9000", 0.0},
        {kMacro, 1085, 1086, 10873, 9009.0, "up", "9009", 9009.0},
    };
    vMakePages();
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.spin) + " " + r.button + " from " + std::to_string(r.before));
        d(r.field) = r.before;
        project.vExchangeParamData(0);
        vShow(r.page);
        QWidget* spin = OD_opGetDlgItem(page(r.page), r.spin);
        ASSERT_NE(spin, nullptr);
        // The arrow buttons have no resource id; they are found by the object names "up" and
        // "down" that the sp_CUpDown constructor gives them.
        auto* b = spin->findChild<QToolButton*>(QString::fromLatin1(r.button));
        ASSERT_NE(b, nullptr);
        // The arrow buttons take no focus, so the value is stored by the step itself and not by
        // leaving the edit.
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(edit(page(r.page), r.edit)->text().toStdString(), r.shown);
        EXPECT_EQ(d(r.field), r.stored);
    }
    EXPECT_TRUE(g_spBoxes.empty()) << sBoxes();
}

// Combos and check boxes have no leaving step: the double and the modified flag must be right
// directly after the choice. Both kinds of check box end at 1 here, a plain one by going from
// unchecked to checked, an inverted one by going from checked to unchecked (1 - 0 = 1). A serial
// combo may store its item's meaning instead of the index, as item 5 does with 19200.
TEST_F(SysPages, ChoicesWriteTheirDoublesAtOnce) {
    const struct {
        EPage page;
        int id;
        bool isCheck;
        int index; // combo item (a check box is clicked once from unchecked)
        int field;
        double stored;
        bool modified;
    } rows[] = {
        {kHmi, 1066, false, 3, 42288, 3.0, true},
        {kHmi, 1063, false, 1, 42269, 1.0, true},
        {kHmi, 1065, false, 1, 5096, 1.0, true},
        {kHwSw, 1020, false, 1, 5090, 1.0, true},
        {kHwSw, 1022, false, 2, 43678, 2.0, true},
        {kSerial, 1033, false, 1, 10771, 1.0, true},
        {kSerial, 1031, false, 5, 10769, 19200.0, true},
        {kSerial, 1037, false, 2, 10773, 8.0, true},
        {kSerial, 1039, false, 2, 10777, 2.0, true},
        {kMacro, 1084, true, 0, 4770, 1.0, true},
        // Stored 0 shows the inverted boxes checked; the click clears them, which stores 1.
        {kMacro, 1080, true, 0, 10851, 1.0, true},
        {kMacro, 1083, true, 0, 10842, 1.0, true},
        {kMacro, 1082, true, 0, 10874, 1.0, true},
        {kTpg, 1068, false, 9, 5131, 9.0, true},
        {kTpg, 1081, false, 1, 5177, 1.0, true},
        {kTpg, 1076, false, 1, 5185, 1.0, true},
        {kTpg, 1077, false, 1, 5208, 1.0, true},
        {kTpg, 1079, true, 0, 5175, 1.0, true},
        {kTpg, 1055, true, 0, 5184, 1.0, true},
    };
    vMakePages();
    for (const auto& r : rows) {
        SCOPED_TRACE("control " + std::to_string(r.id));
        d(r.field) = 0.25; // truncated: item 0, unchecked (inverted: checked)
        project.vExchangeParamData(0);
        doc.SetModifiedFlag(false);
        vShow(r.page);
        if (r.isCheck) {
            vClick(check(page(r.page), r.id));
        } else {
            // setCurrentIndex signals only a change of the index, so a row that named the item
            // already shown would write nothing.
            combo(page(r.page), r.id)->setCurrentIndex(r.index);
        }
        EXPECT_EQ(d(r.field), r.stored);
        EXPECT_EQ(doc.IsModified(), r.modified);
    }
}

// The read-only state has to follow the combo in both directions at once, without an exchange. The
// map starts with 0 in 43683, so the interval begins editable.
TEST_F(SysPages, SramInUseMakesTheSaveIntervalReadOnly) {
    vMakePages();
    QComboBox* sram = combo(page(kHwSw), 1023);
    QLineEdit* interval = edit(page(kHwSw), 1015);
    EXPECT_FALSE(interval->isReadOnly());
    sram->setCurrentIndex(1);
    EXPECT_EQ(d(43683), 1.0);
    EXPECT_TRUE(interval->isReadOnly());
    sram->setCurrentIndex(0);
    EXPECT_EQ(d(43683), 0.0);
    EXPECT_FALSE(interval->isReadOnly());
}

TEST_F(SysPages, SerialPortShowsThePortChosen) {
    // COM1 at 9600, odd, 7 bits; COM2 at 38400 (no item), even, 8 bits, stop bits 2, EOT 0x14.
    d(42270) = 0.0;
    // The doubles of the two ports alternate: the first port uses the odd indexes from 10769 to
    // 10777, the second the even one after each. 42270 tells which port the five combos show.
    d(10769) = 9600.0, d(10771) = 1.0, d(10773) = 7.0, d(10775) = 1.0, d(10777) = 1.0;
    d(10770) = 38400.0, d(10772) = 2.0, d(10774) = 8.0, d(10776) = 2.0, d(10778) = 3.0;
    vMakePages();
    QWidget* p = page(kSerial);
    EXPECT_EQ(combo(p, 1031)->currentText(), "9600");
    EXPECT_EQ(combo(p, 1033)->currentText(), "Odd");
    EXPECT_EQ(combo(p, 1037)->currentText(), "7");
    // One change of this combo does two things: it writes the port number and fills the other
    // combos from the second port's doubles.
    combo(p, 1022)->setCurrentIndex(1);
    EXPECT_EQ(d(42270), 1.0);
    EXPECT_EQ(combo(p, 1031)->currentText(), "9600") << "38400 is no item: the selection stays";
    EXPECT_EQ(combo(p, 1033)->currentText(), "Even");
    EXPECT_EQ(combo(p, 1037)->currentText(), "8");
    EXPECT_EQ(combo(p, 1038)->currentText(), "2");
    EXPECT_EQ(combo(p, 1039)->currentText(), "0x14");
    // A choice goes to the port shown.
    combo(p, 1033)->setCurrentIndex(0);
    EXPECT_EQ(d(10772), 0.0);
    // Still the first port's parity from the start of the test, so neither the switch of ports nor
    // the choice made afterwards wrote into the port that is not shown.
    EXPECT_EQ(d(10771), 1.0);
}

// A change of layout deletes the screens' content, so it is asked first. Choosing the current
// layout changes nothing and asks nothing. Cancel has to put the combo back to item 1 and leave
// everything else alone. OK moves the combo, the screen manager and the double at 44168 to 0
// together, empties the lists, unloads the screen tree and resets the canvas once.
TEST_F(SysPages, LayoutChangeIsAskedAndClearsTheScreens) {
    const struct {
        const char* what;
        int chosen;
        int answer;
        bool asked;
        int layout; // afterwards
        bool cleared;
    } rows[] = {
        {"the current layout", 1, SE_ID_OK, false, 1, false},
        {"Cancel", 0, SE_ID_CANCEL, true, 1, false},
        {"OK", 0, SE_ID_OK, true, 0, true},
    };
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/sppages.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = std::string(tmpl) + "/";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from layout 1 in both places, since a row answered with OK leaves 0 in
        // them.
        sm.m_nResolution = 1;
        d(44168) = 1.0;
        ASSERT_TRUE(project.vSetProjectPaths(root, root + "System/M.q2p", "M"));
        project.vForgetScreenTree();
        project.bLoadScreenTree();
        ASSERT_TRUE(project.bScreenTreeLoaded());
        // The rows share one screen manager, so the screen is added only when it is not there yet.
        if (sm.se_opGetScreenObject(0) == nullptr) {
            ASSERT_EQ(sm.se_bAddScreen("s", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
        }
        sm.se_vSetCurrentScreen(sm.se_opGetScreenObject(0));
        // This object and the m_asfList entry below give the clearing something to remove; with
        // empty lists, the check of the OK row would pass without any clearing.
        doc.vAddObject(new se_CDrawStext({0, 0, 40, 20}), -1);
        sm.m_asfList.push_back(std::make_unique<sdk_CAsf>());
        int canvasResets = 0;
        vMakePages();
        // The handler refers to a counter that lives for one row only, which is why the pages are
        // destroyed at the end of the loop body and made again for the next row.
        pages.opSystem->opHmiOption()->m_fnCanvasReset = [&] { ++canvasResets; };
        g_spBoxes.clear();
        // Assigned, not appended: the row that is not asked leaves its answer in the queue, and it
        // must not answer the next row's question.
        g_spAnswers = {r.answer};
        doc.SetModifiedFlag(false);
        pages.opSystem->show();
        combo(page(kHmi), 1068)->setCurrentIndex(r.chosen);
        if (r.asked) {
            ASSERT_EQ(g_spBoxes.size(), 1u);
            EXPECT_EQ(g_spBoxes[0].text,
                      "HMI Data 경로를 변경합니다.\n현재 존재하는 데이타는 모두 삭제하고\n새로운경로의 "
                      "데이터를 다시 로딩합니다.\n계속하시겠습니까?");
            EXPECT_EQ(g_spBoxes[0].caption, "Warning!!");
            EXPECT_EQ(g_spBoxes[0].buttons, SE_MB_OKCANCEL | SE_MB_ICONERROR);
        } else {
            EXPECT_TRUE(g_spBoxes.empty()) << sBoxes();
        }
        EXPECT_EQ(combo(page(kHmi), 1068)->currentIndex(), r.layout);
        EXPECT_EQ(sm.m_nResolution, r.layout);
        EXPECT_EQ(d(44168), r.layout);
        EXPECT_EQ(sm.m_asfList.empty(), r.cleared);
        EXPECT_EQ(sm.se_opGetScreenObject(0)->m_objList.empty(), r.cleared);
        EXPECT_EQ(project.bScreenTreeLoaded(), !r.cleared);
        EXPECT_EQ(canvasResets, r.cleared ? 1 : 0);
        EXPECT_EQ(doc.IsModified(), r.cleared);
        pages = {};
        host.reset();
        sm.m_asfList.clear();
    }
    // With an error code the removal does not throw, so a failed clean-up does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// A refused name opens the choice again until a name is accepted or the dialog is cancelled, and a
// cancel keeps the old name. Only the part after the last slash is kept. The interpolator's row
// insists on .rtss, while the interpreter's and the PLC executor's rows accept other names. A name
// with both ".." and a backslash is reported for the separator, so that check comes before the one
// for "..".
TEST_F(SysPages, ProcessFilesAreChosenAndChecked) {
    const std::string ipoRefused = "[Warning] rtss파일이 아닙니다. 다시 선택하십시오.\n";
    const struct {
        const char* what;
        int row;
        std::vector<std::optional<std::string>> chosen; // the file dialog's answers in turn
        const char* name;                               // the row's name afterwards
        std::string boxes;
    } rows[] = {
        {"interpolator", PF_PROC_IPO, {"/opt/qv/MotionIpo.rtss"}, "MotionIpo.rtss", ""},
        {"interpolator, no .rtss, then one",
         PF_PROC_IPO,
         {"/opt/qv/MotionIpo.exe", "/opt/qv/MotionIpo.rtss"},
         "MotionIpo.rtss",
         ipoRefused},
        {"interpolator, no .rtss, then Cancel",
         PF_PROC_IPO,
         {"/opt/qv/MotionIpo", std::nullopt},
         "old.rtss",
         ipoRefused},
        {"interpreter without .rtss", PF_PROC_IPR, {"/opt/qv/ProgInterpRt"}, "ProgInterpRt", ""},
        {"PLC executor without .rtss", PF_PROC_PLC, {"/opt/qv/LadderRunner.exe"}, "LadderRunner.exe", ""},
        {"position loop, Cancel", PF_PROC_POS, {std::nullopt}, "old.rtss", ""},
        {"a name leaving the root",
         PF_PROC_POS,
         {"/opt/qv/..\\x.rtss", std::nullopt},
         "old.rtss",
         "[Warning] The process file name \"..\\x.rtss\" holds a folder separator; the shell could not start "
         "it. Choose another file.\n"},
        {"a name breaking the line",
         PF_PROC_IPO,
         {"/opt/qv/a;b.rtss", "/opt/qv/ok.rtss"},
         "ok.rtss",
         "[Warning] The process file name \"a;b.rtss\" holds \";\" or \"#\"; the shell could not start it. "
         "Choose another file.\n"},
        {"a name with \"..\"",
         PF_PROC_IPR,
         {"/opt/qv/x..rtss", std::nullopt},
         "old.rtss",
         "[Warning] The process file name \"x..rtss\" holds \"..\"; the shell could not start it. Choose "
         "another file.\n"},
    };
    vMakePages();
    CRtssFileDlg* files = pages.opProcess->opFilePage();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The same old name in all rows makes a cancelled choice visible, and the exchange below
        // puts it into the edits as well.
        project.m_astrProcess = {"old.rtss", "old.rtss", "old.rtss", "old.rtss"};
        project.vExchangeParamData(0);
        g_spBoxes.clear();
        std::deque<std::optional<std::string>> answers(r.chosen.begin(), r.chosen.end());
        int asked = 0;
        // Takes the place of the file dialog. It refers to this row's answers and counter, so it
        // has to be set again for each row.
        files->m_fnChooseFile = [&]() -> std::optional<std::string> {
            ++asked;
            // A browse that asks more often than planned gets a cancel, which ends it; the count
            // of questions below then reports the difference.
            if (answers.empty()) return std::nullopt;
            std::optional<std::string> a = answers.front();
            answers.pop_front();
            return a;
        };
        files->opButton(r.row)->click();
        EXPECT_EQ(asked, static_cast<int>(r.chosen.size())) << "the dialog again after each refusal";
        EXPECT_EQ(project.m_astrProcess[r.row], r.name);
        EXPECT_EQ(files->opEdit(r.row)->text().toStdString(), r.name);
        EXPECT_EQ(sBoxes(), r.boxes);
    }
    EXPECT_TRUE(files->opEdit(0)->isReadOnly());
    EXPECT_EQ(files->opFileDialog()->windowTitle(), QString::fromUtf8("Rtss 파일 찾기"));
    EXPECT_EQ(files->opFileDialog()->defaultSuffix(), "rtss");
}

TEST_F(SysPages, MachineInformationAndConfigFile) {
    char tmpl[] = "/tmp/sppages.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = std::string(tmpl) + "/";
    std::filesystem::create_directories(root + "System");
    // A different name first, so the check below shows that the package's name has replaced what
    // the map held.
    std::strcpy(project.tpMap()->szMachName, "FromTheFile");
    project.vSetLanguage(pf_CProject::kEnglish);
    ASSERT_TRUE(project.vSetProjectPaths(root, root + "System/QVMill.q2p", "QVMill"));
    project.m_strVersion = "V2.0.1";
    vMakePages();
    CMachineInfoDlg* info = pages.opMachine;
    EXPECT_STREQ(project.tpMap()->szMachName, "QVMill") << "the package's name";
    EXPECT_EQ(edit(info, 1054)->text(), "QVMill");
    EXPECT_EQ(edit(info, 1055)->text(), "V2.0.1");
    EXPECT_EQ(edit(info, 1057)->text(), "English");
    EXPECT_TRUE(edit(info, 1057)->isReadOnly());

    // The dialog has to be visible for its edits to take the focus and the keys.
    info->show();
    QLineEdit* model = edit(info, 1054);
    model->setFocus();
    model->selectAll();
    // 20 Korean syllables are 60 bytes: the map keeps the first nine (27 bytes) whole.
    // Korean comes through the input method.
    QInputMethodEvent typed;
    typed.setCommitString(QString::fromUtf8("가나다라마바사아자차카타파하거너더러머버"));
    QApplication::sendEvent(model, &typed);
    // Each of these syllables takes three bytes in UTF-8, so the text must be cut after a whole
    // syllable; a cut at an arbitrary byte could leave a broken character at the end. The
    // project's model name is expected to be cut the same way and not to keep the longer text.
    EXPECT_STREQ(project.tpMap()->szMachName, "가나다라마바사아자");
    EXPECT_EQ(project.m_strModelName, "가나다라마바사아자");
    QLineEdit* version = edit(info, 1055);
    version->setFocus();
    version->selectAll();
    QTest::keyClicks(version, "V3.1");
    // Read without leaving the edit: the version reaches the project and the screen manager while
    // it is being typed.
    EXPECT_EQ(project.m_strVersion, "V3.1");
    EXPECT_EQ(sm.m_strVersion, "V3.1") << "the screen set writes Version.txt for the shell";

    // The process names chosen on their page and the version typed here go into Config.si.
    CRtssFileDlg* files = pages.opProcess->opFilePage();
    const char* names[] = {"ProgInterpRt.rtss", "MotionIpo.rtss", "LadderRunner.rtss", "ServoLoop.rtss"};
    for (int row = 0; row < PF_PROCESSES; ++row) {
        const std::string path = std::string("/opt/qv/") + names[row];
        // The path is captured by value because the handler stays in the page after this pass of
        // the loop, when path is gone.
        files->m_fnChooseFile = [path]() -> std::optional<std::string> { return path; };
        files->vBrowse(row);
    }
    sm.m_nResolution = 1;
    ASSERT_TRUE(project.vWriteConfigFile(root + "System/"));
    // Binary mode keeps the line ends as written, as the expected text spells out each carriage
    // return and line feed. The names are expected in the order of their rows, each closed by a
    // semicolon.
    std::ifstream in(root + "System/Config.si", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(
        text,
        "#QV Version\r\nV3.1\r\n#Rtss\r\nProgInterpRt.rtss;\r\nMotionIpo.rtss;\r\nLadderRunner.rtss;\r\n"
        "ServoLoop.rtss;\r\n#Resolution\r\n1\r\n");
    EXPECT_TRUE(g_spBoxes.empty()) << sBoxes();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

TEST_F(SysPages, LanguageTexts) {
    const struct {
        int language;
        const char* shown;
    } rows[] = {
        {pf_CProject::kKorean, "Korean"}, {pf_CProject::kEnglish, "English"}, {pf_CProject::kOther, ""}};
    for (const auto& r : rows) {
        project.vSetLanguage(r.language);
        // New pages for each language, made after it is set, because no exchange follows that
        // could refresh the edit. kOther shows an empty text.
        vMakePages();
        EXPECT_EQ(edit(pages.opMachine, 1057)->text().toStdString(), r.shown);
        pages = {};
        host.reset();
    }
}

TEST_F(SysPages, SharedDoublesFollowTheAxisPages) {
    vMakePages();
    std::vector<int> told;
    // Collects the indexes in the order they are reported, so the check at the end covers both
    // which writes are told and their sequence.
    pages.opSettings->opTpg()->m_fnSharedWritten = [&](int index) { told.push_back(index); };
    vShow(kHwSw);
    // The axis pages of axes 24 and 25 leave their axes out of the axis information while the tool-path
    // page is hidden: the same doubles as the punch radius and the dotted G00 switch.
    d(5185 + 24) = 1.0;
    d(5185 + 25) = 1.0;
    // Showing the tab is enough to refill the page: the two doubles were changed behind its back
    // and no exchange is called. It also reports nothing, as the list below holds only the three
    // later choices.
    vShow(kTpg);
    EXPECT_EQ(edit(page(kTpg), 1078)->text(), "1");
    EXPECT_TRUE(check(page(kTpg), 1056)->isChecked());
    // And the other way: the page tells which double it wrote, for the axis page to be filled again.
    combo(page(kTpg), 1077)->setCurrentIndex(1);
    vClick(check(page(kTpg), 1056));
    vType(page(kTpg), 1078, "12");
    combo(page(kTpg), 1076)->setCurrentIndex(2); // the XC plane is no shared double
    // In the order of the actions: the combo wrote 5208 (5185 + 23), the check box 5210 (5185 +
    // 25) and the edit 5209 (5185 + 24), the last one when Tab left it. 5185 itself is written by
    // the plane combo and is not told.
    EXPECT_EQ(told, (std::vector<int>{5208, 5210, 5209}));
    EXPECT_EQ(d(5185 + 23), 1.0);
    EXPECT_EQ(d(5185 + 25), 0.0);
    EXPECT_EQ(d(5185 + 24), 12.0);
}

TEST_F(SysPages, DialogsRegisterAndLeaveTheProject) {
    int exchanged = 0;
    // A page without widgets that counts its calls and so shows how often the project really
    // exchanged.
    struct Counter : pf_IParamPage {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void vExchange(int) override { ++*n; }
    } counter(&exchanged);
    project.vAddParamPage(&counter);
    vMakePages();
    d(5090) = 2.0;
    project.vExchangeParamData(0);
    // The test registers only its counter, so the dialogs must have entered themselves with the
    // project when they were made.
    EXPECT_EQ(combo(page(kHwSw), 1020)->currentIndex(), 2);
    pages = {};
    host.reset();
    // Destroyed dialogs are no longer exchanged (the project would reach freed pages otherwise).
    project.vExchangeParamData(0);
    project.vExchangeParamData(1);
    // One call for each of the three exchanges, so neither adding a page nor making the dialogs
    // runs an exchange through the project's pages.
    EXPECT_EQ(exchanged, 3);
    // The counter is a local of this test, while the project belongs to the fixture and outlives
    // it; left registered, it would remain in the project as a dangling pointer.
    project.vRemoveParamPage(&counter);
}

TEST_F(SysPages, Screenshots) {
    // The default mill's look: the values a fresh map file holds.
    d(42318) = 8.0, d(42319) = 4.0, d(43684) = 1000.0, d(42323) = 500.0, d(10769) = 9600.0, d(10773) = 8.0;
    d(5132) = 1.0, d(5136) = 2.0, d(5137) = 3.0;
    project.m_astrProcess = {"ProgInterpRt.rtss", "MotionIpo.rtss", "LadderRunner.rtss", "ServoLoop.rtss"};
    project.m_strVersion = "V2.0.1";
    ASSERT_TRUE(project.vSetProjectPaths("/opt/qv/", "/opt/qv/System/QVMill.q2p", "QVMill"));
    // Made after the map, the process names and the paths are set, as the pictures are taken
    // without a further exchange.
    vMakePages();
    const QString dir = QStringLiteral(SP_SHOTS_DIR);
    QDir().mkpath(dir);
    const struct {
        QWidget* dialog;
        int tab;
        const char* file;
    } shots[] = {
        {pages.opSystem, -1, "system-hmi.png"},      {pages.opProcess, -1, "process-files.png"},
        {pages.opSettings, 0, "settings-hwsw.png"},  {pages.opSettings, 1, "settings-serial.png"},
        {pages.opSettings, 2, "settings-macro.png"}, {pages.opSettings, 3, "settings-tpg.png"},
        {pages.opMachine, -1, "machine-info.png"},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(s.file);
        // One dialog at a time: the one to be drawn is shown and the other three are hidden.
        for (QWidget* w : {static_cast<QWidget*>(pages.opSystem), static_cast<QWidget*>(pages.opSettings),
                           static_cast<QWidget*>(pages.opProcess), static_cast<QWidget*>(pages.opMachine)})
            w->setVisible(w == s.dialog);
        if (s.tab >= 0) pages.opSettings->opTab()->setCurrentIndex(s.tab);
        const QImage image = s.dialog->grab().toImage();
        // The image is measured in device pixels and the widget in logical ones, so the two agree
        // only at a device pixel ratio of 1.
        EXPECT_EQ(image.size(), s.dialog->size());
        EXPECT_TRUE(image.save(dir + "/" + s.file));
    }
    EXPECT_EQ(pages.opSettings->size(), QSize(630, 650));
    EXPECT_EQ(pages.opSystem->size(), QSize(630, 300));
    EXPECT_EQ(pages.opSettings->opTab()->tabText(3), QString::fromUtf8("TPG 설정"));
}

// Goes the whole way from the controls through the map and its file to the pages of a second
// project. The combos write at once and need no visible page, while the typed edits need their tab
// shown first. The second serial port is chosen before the rate, so item 3 belongs to that port
// and is read back there as 4800.
TEST_F(SysPages, PageValuesSurviveTheMapFile) {
    char tmpl[] = "/tmp/sppages.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string root = std::string(tmpl) + "/";
    std::filesystem::create_directories(root + "System");
    ASSERT_TRUE(project.vSetProjectPaths(root, root + "System/QVMill.q2p", "QVMill"));
    vMakePages();
    combo(page(kHmi), 1066)->setCurrentIndex(2);
    combo(page(kHwSw), 1022)->setCurrentIndex(1);
    combo(page(kSerial), 1022)->setCurrentIndex(1);
    combo(page(kSerial), 1031)->setCurrentIndex(3);
    vShow(kMacro);
    vType(page(kMacro), 1085, "9004");
    vShow(kTpg);
    vType(page(kTpg), 1069, "33");
    pages.opSettings->opTpg()->vChoosePlace(1, 1 + 6);
    vShow(kHwSw);
    vType(page(kHwSw), 1032, "2048");
    // Writes the pages into the map before the map goes to the file, so the file also gets what is
    // only shown in a control.
    project.vExchangeParamData(1);
    ASSERT_TRUE(project.vWriteMapFile());

    // Another project reads the file: its pages show what was chosen.
    pf_CProject again;
    ASSERT_TRUE(again.vSetProjectPaths(root, root + "System/QVMill.q2p", "QVMill"));
    // Read before the second set of pages is made, so they are built from the loaded values.
    ASSERT_EQ(again.vReadMapFile(), 1);
    sp_TPages other = sp_tCreatePages(again, host.get());
    EXPECT_EQ(combo(other.opSystem->opHmiOption(), 1066)->currentIndex(), 2);
    EXPECT_EQ(combo(other.opSettings->opHwSw(), 1022)->currentIndex(), 1);
    EXPECT_EQ(combo(other.opSettings->opSerial(), 1022)->currentIndex(), 1);
    EXPECT_EQ(combo(other.opSettings->opSerial(), 1031)->currentText(), "4800");
    EXPECT_EQ(edit(other.opSettings->opMacro(), 1085)->text(), "9004");
    EXPECT_EQ(edit(other.opSettings->opTpg(), 1069)->text(), "33");
    EXPECT_EQ(other.opSettings->opTpg()->opPlace(1)->currentIndex(), 1 + 6);
    EXPECT_EQ(edit(other.opSettings->opHwSw(), 1032)->text(), "2048");
    EXPECT_EQ(edit(other.opMachine, 1054)->text(), "QVMill");
    EXPECT_TRUE(g_spBoxes.empty()) << sBoxes();
    // These dialogs refer to the local project but are children of the fixture's host, which lives
    // longer. They have to go before the project does; deleting a child also takes it off its
    // parent, so the host does not delete it again.
    for (QWidget* w :
         std::initializer_list<QWidget*>{other.opSystem, other.opSettings, other.opProcess, other.opMachine})
        delete w;
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
