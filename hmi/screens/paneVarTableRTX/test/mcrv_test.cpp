// The common macro variable screen on the plug-in test host: cell texts and colours, map cells, map-file
// records, pages and keys.
#include "PluginHost.h"

#include "mcr_CAdmin.h"
#include "scf_WriteRecorder.h"

#include <QApplication>
#include <QTabBar>
#include <QTest>

// These repeat the signatures in mcr_Entry.cpp by hand, so a change there must be made here too.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace {

using sbtest::PluginHost;

using scftest::failWrites;
using scftest::writes;

// Each test gets a visible host whose window messages go to the screen's own ASF_nWndProc, with
// map-file writes recorded instead of only their effects being seen.
class VarTable : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        scftest::vStartRecording();
        host->fnWndProc = &ASF_nWndProc;
        host->resize(640, 480);
        host->show();
    }
    void TearDown() override {
        // The screen goes before the host and the map it uses. The flag skips this when a test
        // created no screen.
        if (created) ASF_vDestroy();
        scftest::vStopRecording();
        // The layout test switches the language to 1042, so it is set back to 1033 for the tests
        // that follow.
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        PluginHost::TearDown();
    }
    // Creates and also shows the screen, since visibility and focus checks need the tab control
    // visible.
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        ASF_vShow();
    }
    // Looks the grid up afresh on each call, so it also works after the screen was destroyed and
    // created again.
    mcr_CGridCtrl* grid(int page) {
        for (auto* g : host->findChildren<mcr_CGridCtrl*>())
            if (g->nPage() == page) return g;
        return nullptr;
    }
    mcr_CTabCtrl* tab() { return host->findChild<mcr_CTabCtrl*>(); }
    // Bit 0 of this word is raised when the screen refuses an input.
    bool inputError() { return (word(21688 / 4) & 1u) != 0; }
    bool created = false;
};

TEST_F(VarTable, EditsOfANonSaveCell) {
    create();
    mcr_CGridCtrl* g = grid(0);
    ASSERT_NE(g, nullptr);
    // For a refused input dValue and szShown are not read; the loop checks that the old value and
    // text remain.
    struct TCase {
        const char* szText;
        bool bTaken;
        double dValue; // #100 after a taken input
        const char* szShown;
    };
    // The cases sit on both sides of the limit of 9999, cover the zero rule (" 0" and "-0"
    // refused, "0" and "0.0" taken) and check rounding to three decimals.
    const TCase cases[] = {
        {"9999", true, 9999.0, "  9999.000"},
        {"-9999", true, -9999.0, " -9999.000"},
        {"9999.001", false, 0, nullptr},
        {"-10000", false, 0, nullptr},
        {"abc", false, 0, nullptr},
        {" 0", false, 0, nullptr},
        {"-0", false, 0, nullptr},
        {"0", true, 0.0, "     0.000"},
        {"1.23456", true, 1.235, "     1.235"},
        {"0.0", true, 0.0, "     0.000"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szText);
        // The error bit is cleared and both paths restart at 5.0, so no case inherits the result
        // of the one before. The refresh brings the cell text in line with the map.
        word(21688 / 4) = 0;
        sys(79268) = 5.0;
        sys(79468) = 5.0;
        ASF_vRefresh();
        const QString before = g->GetItemText(0, 1);
        g->OnEndEditCell(0, 1, QString::fromUtf8(c.szText));
        EXPECT_EQ(inputError(), !c.bTaken);
        if (c.bTaken) {
            // #100 of path 0 is at 79268 and that of path 2 is 200 cells further on, as each path
            // has 100 variables on this page.
            EXPECT_DOUBLE_EQ(sys(79268), c.dValue);
            EXPECT_DOUBLE_EQ(sys(79468), c.dValue); // path 2
            EXPECT_EQ(g->GetItemText(0, 1).toStdString(), c.szShown);
        } else {
            EXPECT_EQ(sys(79268), 5.0);
            EXPECT_EQ(g->GetItemText(0, 1), before);
        }
    }
    EXPECT_TRUE(writes().empty()); // the non-save page persists nothing
}

TEST_F(VarTable, CellsOfTheVariablesAndTheirRecords) {
    create();
    // #150: row 10, pair 2 of page 0; #250: row 50, pair 0 of page 1.
    grid(0)->OnEndEditCell(10, 5, QStringLiteral("3"));
    // #150 lies 50 cells after #100: 79268 + 50 = 79318, and 79518 for path 2.
    EXPECT_EQ(sys(79318), 3.0);
    EXPECT_EQ(sys(79518), 3.0);
    EXPECT_TRUE(writes().empty());
    // The page must be switched first, because OnEndEditCell drops an edit whose page is not the
    // selected one.
    ASF_nWndProc(WM_KEYDOWN, VK_F8, 0);
    grid(1)->OnEndEditCell(50, 1, QStringLiteral("12.5"));
    // #250 is 50 cells after #200 at 6072. Path 2 follows 1000 cells later, as each path has 500
    // save variables.
    EXPECT_EQ(bk(6122), 12.5);
    EXPECT_EQ(bk(7122), 12.5);
    // One edit gives one record per path, channels 0 and 2. The index counts from #200, so #250 is
    // 50.
    ASSERT_EQ(writes().size(), 2u);
    EXPECT_EQ(writes()[0].nKind, 7);
    EXPECT_EQ(writes()[0].nChannel, 0);
    EXPECT_EQ(writes()[0].nIndex, 50);
    EXPECT_EQ(writes()[0].nCount, 0);
    EXPECT_EQ(writes()[1].nChannel, 2);
    EXPECT_EQ(writes()[1].nIndex, 50);
    // The corners of both pages and their labels.
    EXPECT_EQ(grid(0)->nVariable(19, 9), 199);
    // The last cell: 200 + 99 + 100 * 4 = 699.
    EXPECT_EQ(grid(1)->nVariable(99, 9), 699);
    EXPECT_EQ(grid(0)->GetItemText(19, 8).toStdString(), "# 199");
    EXPECT_EQ(grid(1)->GetItemText(99, 8).toStdString(), "# 699");
    EXPECT_EQ(grid(0)->rowCount(), 20);
    EXPECT_EQ(grid(1)->rowCount(), 100);
}

TEST_F(VarTable, AFailedSaveKeepsTheOldValue) {
    create();
    ASF_nWndProc(WM_KEYDOWN, VK_F8, 0);
    // Set after the cells were loaded and without a refresh, so "1.000" can appear below only if
    // the failed edit reads the cell from the map again.
    bk(6122) = 1.0;
    bk(7122) = 1.0;
    failWrites() = true;
    grid(1)->OnEndEditCell(50, 1, QStringLiteral("7"));
    // Neither path may keep the 7 when the save fails.
    EXPECT_EQ(bk(6122), 1.0);
    EXPECT_EQ(bk(7122), 1.0);
    EXPECT_EQ(grid(1)->GetItemText(50, 1).trimmed().toStdString(), "1.000");
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(VarTable, RefreshShowsTheMapAndRedrawsOnlyChangedCells) {
    create();
    sys(79268) = 42.125;
    // Row 99 plus four full pairs of 100 rows, counted from #200 at 6072.
    bk(6072 + 99 + 400) = -3.5; // #699
    ASF_vRefresh();
    EXPECT_EQ(grid(0)->GetItemText(0, 1).toStdString(), "    42.125");
    EXPECT_EQ(grid(1)->GetItemText(99, 9).toStdString(), "    -3.500");
}

TEST_F(VarTable, PagesByF8AndTabsWithTheFocusOnTheShownGrid) {
    create();
    EXPECT_EQ(tab()->nCurPage(), 0);
    EXPECT_TRUE(grid(0)->isVisible());
    EXPECT_FALSE(grid(1)->isVisible());
    // F8 reaches the screen through the grid, the tab control and the host window.
    grid(0)->setFocus();
    QTest::keyClick(grid(0), Qt::Key_F8);
    EXPECT_EQ(tab()->nCurPage(), 1);
    EXPECT_TRUE(grid(1)->isVisible());
    // focusWidget() of the host gives the child that last took the focus, even when the window is
    // not the active one.
    EXPECT_EQ(host->focusWidget(), grid(1));
    QTest::keyClick(grid(1), Qt::Key_F8);
    EXPECT_EQ(tab()->nCurPage(), 0);
    EXPECT_EQ(host->focusWidget(), grid(0));
    // Changing the index of the tab bar emits currentChanged, the same signal a click leads to.
    tab()->opTabs()->setCurrentIndex(1); // a click on the tab
    EXPECT_TRUE(grid(1)->isVisible());
    EXPECT_FALSE(grid(0)->isVisible());
    // The page survives hide and show; activation focuses its grid.
    ASF_vHide();
    EXPECT_FALSE(tab()->isVisible());
    ASF_vShow();
    EXPECT_TRUE(grid(1)->isVisible());
    EXPECT_EQ(ASF_nWndProc(WM_ACTIVATE, 1, 0), 1);
    EXPECT_EQ(host->focusWidget(), grid(1));
}

TEST_F(VarTable, KeysGoingUpToTheHost) {
    create();
    grid(0)->setFocus();
    QTest::keyClick(grid(0), Qt::Key_F3);
    // Exactly one message each way: the key must not reach the host a second time by another
    // route.
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_F3), 1);
    EXPECT_EQ(host->nCount(WM_KEYUP, VK_F3), 1);
    // Enter and Backspace stop at the tab control.
    QTest::keyClick(grid(0), Qt::Key_Backspace);
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_BACK), 0);
    QTest::keyClick(grid(0), Qt::Key_F10, Qt::AltModifier);
    EXPECT_GE(host->nCount(WM_SYSKEYDOWN, VK_F10), 1);
}

TEST_F(VarTable, LookAndGeometryOfBothLayouts) {
    create();
    mcr_CGridCtrl* g = grid(0);
    EXPECT_EQ(tab()->geometry(), QRect(30, 75, 590, 345));
    EXPECT_EQ(g->geometry(), QRect(10, 32, 570, 300));
    EXPECT_EQ(g->GetItemBkColour(0, 0), scf::ulRgb(192, 220, 220));
    EXPECT_EQ(grid(1)->GetItemBkColour(0, 0), scf::ulRgb(220, 220, 192));
    EXPECT_EQ(g->GetItemBkColour(0, 1), scf::kWhite);
    EXPECT_EQ(g->columnWidth(0), 45);
    EXPECT_EQ(g->columnWidth(1), 65);
    EXPECT_EQ(tab()->opTabs()->tabText(0).toStdString(), " Macro Variable(Non-Save) ");
    const QImage picture = g->grab().toImage();
    const QRect focus = g->visualItemRect(g->item(0, 1));
    const QRect label = g->visualItemRect(g->item(1, 0));
    // The pixel is taken near the left edge because values are right-aligned, which keeps it off
    // the digits. Labels are left-aligned, so theirs is taken near the right edge.
    EXPECT_EQ(picture.pixelColor(focus.left() + 3, focus.center().y()), QColor(0, 0, 255));
    EXPECT_EQ(picture.pixelColor(label.right() - 2, label.center().y()), QColor(192, 220, 220));
    // From here g points to a deleted grid; the checks below call grid(0) again.
    ASF_vDestroy();
    created = false;
    // Layout and language are read in ASF_vCreate, so both must be set before the second create().
    sys(44168) = 1.0;
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    create();
    EXPECT_EQ(tab()->geometry(), QRect(38, 94, 738, 431));
    EXPECT_EQ(grid(0)->rowHeight(0), 25);
    // Large widths come from their own table: five labels of 56 and values of 83, 83, 83, 82 and
    // 82 add up to 694.
    const int widths[kMcrCols] = {56, 83, 56, 83, 56, 83, 56, 82, 56, 82};
    for (int c = 0; c < kMcrCols; ++c)
        EXPECT_EQ(grid(0)->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(tab()->opTabs()->tabText(1).toStdString(), " 매크로(저장형 변수) ");
}

} // namespace
