// The module tab control and the keypad and find dialogs.
#include "BuiltinHost.h"

#include "bh_CAdminParam.h"
#include "bh_CTabCtrl.h"

#include <QPushButton>

namespace sbtest {
namespace {

// Adds nothing to BuiltinHost; it gives the tests below a suite name of their own.
class Tabs : public BuiltinHost {};

TEST_F(Tabs, PagesAreLaidOutInsideTheTabs) {
    startWith(0);
    bh_CTabCtrl* tab = module()->bh_opGetTabCtrl();
    main.show();
    OD_vShowWindow(0);
    tab->resize(400, 300);
    int placed = 0;
    for (int i = 0; i < bh_CTabCtrl::kPages; ++i) {
        QWidget* p = tab->opPage(i);
        // An index may have no page. The existing ones are counted, since a control without pages
        // would otherwise pass the loop unchecked.
        if (p == nullptr) continue;
        ++placed;
        // A page leaves 5 pixels free at the left, right and bottom and 26 at the top: 400 - 5 - 5
        // = 390 wide, 300 - 26 - 5 = 269 high.
        EXPECT_EQ(p->geometry(), QRect(5, 26, 390, 269)) << i;
    }
    EXPECT_EQ(placed, 10);
    EXPECT_EQ(tab->bh_nFindPage(tab->opPage(3)), 3);
    EXPECT_EQ(tab->bh_nFindPage(&main), -1);
}

TEST_F(Tabs, OnlyPassedKeysReachTheMainWindow) {
    startWith(0);
    bh_CTabCtrl* tab = module()->bh_opGetTabCtrl();
    // Return depends on its LPARAM: with 0 it stays in the tab control, with 13 it is passed on.
    const struct {
        UINT msg;
        WPARAM key;
        LPARAM l;
        bool passed;
    } kCases[] = {
        {WM_KEYDOWN, VK_RETURN, 0, false}, {WM_KEYDOWN, VK_RETURN, 13, true},
        {WM_KEYDOWN, VK_F5, 0, true},      {WM_KEYDOWN, VK_F10, 0, false},
        {WM_KEYDOWN, 'A', 0, false},       {WM_KEYDOWN, VK_ESCAPE, 0, true},
    };
    for (const auto& c : kCases) {
        // Emptied for each case, so that a key passed on earlier cannot count for this one.
        main.vKeys.clear();
        bh_lSendMessage(tab, c.msg, c.key, c.l);
        EXPECT_EQ(!main.vKeys.empty(), c.passed) << c.key << " " << c.l;
    }
}

TEST_F(Tabs, KeypadTypesIntoTheEntryAndFlashesTheButtons) {
    start();
    bh_CInputDlg dlg(&main);
    dlg.show();
    // The focus is on a button, not on the entry, so the typed characters have to get from there
    // into the entry.
    dlg.opButton(6014)->setFocus();
    for (auto k : {std::pair{Qt::Key_1, "1"}, std::pair{Qt::Key_2, "2"}, std::pair{Qt::Key_Period, "."}}) {
        QKeyEvent e(QEvent::KeyPress, k.first, Qt::NoModifier, k.second);
        QCoreApplication::sendEvent(dlg.focusWidget(), &e);
    }
    EXPECT_EQ(dlg.sEntry().toStdString(), "12.");
    // sendEvent delivers directly and no event loop has run since, so the buttons pressed by the
    // keys are still down here.
    EXPECT_TRUE(dlg.opButton(6001)->isDown());
    EXPECT_TRUE(dlg.opButton(6015)->isDown());
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(dlg.focusWidget(), &alt);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(Tabs, FindDialogEnablesTheAxisOnlyForPs) {
    start();
    bh_CFindParamDlg dlg(&main);
    EXPECT_FALSE(dlg.opAxisList()->isEnabled());
    dlg.opMapList()->setCurrentText("PS");
    EXPECT_TRUE(dlg.opAxisList()->isEnabled());
    // A change to another map checks that the list is disabled again, not just enabled once.
    dlg.opMapList()->setCurrentText("PA");
    EXPECT_FALSE(dlg.opAxisList()->isEnabled());
}

// The parameter screen as the operator sees it; SB_SCREENSHOT names a PNG file to keep the picture.
TEST_F(Tabs, TheParameterScreenShowsItsRows) {
    writeParam("program",
               "1 {Feed rates}\n0 8 100 %.3f 0 100 {mm/min} {inch/min} {Rapid feed} 1 0 0 0 0 1 0 0 0 0 "
               "1 {!}\n0 8 101 %.3f 0 100 {mm} {inch} {Backlash} 1 0 0 0 0 1 0 1 0 0 1 {!}\n");
    // The row "0 8 100" names area 8, index 100, and that area starts at 4768 in the system map.
    sys(4768 + 100) = 42.5;
    startWith(0);
    main.show();
    OD_vShowWindow(0);
    const QImage shot = main.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (const char* path = std::getenv("SB_SCREENSHOT")) shot.save(path);
    auto* grid = dynamic_cast<bh_CModuleParam*>(module())->bh_opGetAdmin()->opGrid(0);
    EXPECT_TRUE(grid->isVisible());
    // The group line takes row 1, so the first parameter is in row 2; its format %.3f turns 42.5
    // into 42.500.
    EXPECT_EQ(grid->GetItemText(2, 1).toStdString(), "42.500");
}

} // namespace
} // namespace sbtest

namespace sbtest {
namespace {

// An in-place edit ends in the grid's own end-of-edit: the cell takes only a text that was written.
TEST_F(Tabs, AnInPlaceEditGoesThroughTheWriteBack) {
    writeParam("program", "0 8 100 %.2f 0 10 {mm} {inch} {Edited} 1 0 0 0 0 0 0 0 0 0 1 {!}\n");
    startWith(0);
    main.show();
    OD_vShowWindow(0);
    auto* grid = dynamic_cast<bh_CModuleParam*>(module())->bh_opGetAdmin()->opGrid(0);
    // The second case builds on the first: 3.14159 is stored as 3.14, the value of its %.2f text;
    // 11 lies above the limit of 10, so cell and map keep that 3.14.
    for (const auto& [typed, shown, stored] :
         {std::tuple{"3.14159", "3.14", 3.14}, std::tuple{"11", "3.14", 3.14}}) {
        grid->SetFocusCell(1, 1);
        grid->editItem(grid->item(1, 1));
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText(typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(editor, &enter);
        // Qt's standard item delegate commits on Return through a queued call, so events must be
        // processed before the results are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->GetItemText(1, 1).toStdString(), shown) << typed;
        EXPECT_EQ(sys(4768 + 100), stored) << typed;
    }
}

} // namespace
} // namespace sbtest

namespace sbtest {
namespace {

TEST_F(Tabs, ShiftControlRightClickShowsTheDevelopmentGroup) {
    startWith(0);
    std::vector<std::string> shown;
    // Called with the dialog in place of a user: the checks run in here, and the returned value is
    // the dialog's result. Only the development group dialog is recorded.
    modal() = [&](QDialog* d) {
        if (auto* g = dynamic_cast<bh_CDevGroupDlg*>(d)) {
            shown.push_back(d->windowTitle().toStdString());
            bh_CCreditScroll* s = g->opScroller();
            const int line = s->nLine();
            for (int i = 0; i < 21; ++i)
                s->vStep(); // the first line is a heading of 21 pixels
            EXPECT_EQ(s->nLine(), line + 1);
            EXPECT_EQ(s->oBandColour(0), QColor(0xC0, 0xC0, 0xC0));
            EXPECT_EQ(s->oBandColour(255), QColor(0, 0, 0));
        }
        return int(QDialog::Accepted);
    };
    // Shift alone must open nothing; a dialog recorded here would also upset the count of one
    // below.
    OD_nWndProc(0, WM_RBUTTONDOWN, bh_kMkShift, 0);
    EXPECT_TRUE(shown.empty());
    OD_nWndProc(0, WM_RBUTTONDOWN, bh_kMkShift | bh_kMkControl, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Development Group of QV System");
}

} // namespace
} // namespace sbtest

namespace sbtest {
namespace {

// The large layout places and sizes the modules by the layout scale.
TEST_F(Tabs, LargeLayoutScalesTheModules) {
    sys(MAP_Layout::kdScreenLayout) = 1.0;
    writeLayout("Param.txt", "0 0 0\n1 2 0\n2 1 1\n-1\n", true);
    // Comes after the layout switch is set and before start(), so that the value is in the file,
    // not only in memory, when the host starts.
    mm->MAP_vWriteSMapFile();
    start();
    ASSERT_NE(module(0), nullptr);
    EXPECT_EQ(module(0)->bh_opGetTabCtrl()->geometry(), QRect(13, 94, 763, 423));
    EXPECT_EQ(dynamic_cast<bh_CModuleParam*>(module(0))->opAxisLabel()->height(), 20);
    EXPECT_EQ(module(1)->bh_opGetTabCtrl()->geometry(), QRect(19, 94, 763, 423));
    ASSERT_NE(module(2)->opFrame(), nullptr);
    // Module 2 has a frame window of its own, so its tab control starts at 0, 0 and is 775 wide
    // instead of 763; the height stays 423.
    EXPECT_EQ(module(2)->bh_opGetTabCtrl()->geometry(), QRect(0, 0, 775, 423));
    EXPECT_EQ(module(2)->opFrame()->windowTitle().toStdString(), "Diagnosis");
}

} // namespace
} // namespace sbtest
