// The work offset screen on the plug-in test host: grids, cell texts, map cells and map-file records.
#include "PluginHost.h"

#include "cdnt_CAdmin.h"

#include "MapText.h"
#include "ToolRun.h"
#include "scf_WriteRecorder.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <fstream>
#include <utility>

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

class WorkOffset : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        scftest::vStartRecording();
        host->fnWndProc = &ASF_nWndProc;
        host->show();
    }
    // The loop destroys as many screens as create() counted. A test that calls ASF_vDestroy itself
    // must lower the count too, or this would destroy one time too many.
    void TearDown() override {
        while (created-- > 0)
            ASF_vDestroy();
        scftest::vStopRecording();
        PluginHost::TearDown();
    }
    // Axes of slots 0.. with name codes.
    void axes(std::vector<int> codes) {
        // Each slot needs two cells: a flag in its own block of 500 cells and its name code. Slot
        // 1 with code 2 sets cell 54769 to 1 and cell 42342 to 2.
        for (std::size_t s = 0; s < codes.size(); ++s) {
            sys(54268 + 500 * static_cast<int>(s) + 1) = 1.0;
            sys(42341 + static_cast<int>(s)) = codes[s];
        }
    }
    // Creating leaves the grids unshown as far as grid() is concerned, so the show belongs to the
    // step; cells that influence the layout must be set before this call.
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        ++created;
        ASF_vShow();
    }
    // The title grids share the class but carry page 0, and the page not shown is invisible, so
    // this finds the data grid in use. Call it again after a page turn: a pointer kept from before
    // refers to the other page.
    cdnt_CGridCtrl* grid() {
        auto grids = host->findChildren<cdnt_CGridCtrl*>();
        for (auto* g : grids)
            if (g->nPage() != 0 && g->isVisible()) return g;
        return nullptr;
    }
    // The text goes straight to the commit handler, without opening a cell editor or sending keys.
    void edit(int row, int col, const char* text) {
        grid()->OnEndEditCell(row, col, QString::fromUtf8(text));
    }
    // The error flag is bit 0 of the word at byte 21688, which is word 5422. Nothing in the
    // fixture clears it between edits, so a test calls clearError first.
    bool inputError() { return (word(21688 / 4) & 1u) != 0; }
    void clearError() { word(21688 / 4) = 0; }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(grid(), k, m); }
    int created = 0;
};

TEST_F(WorkOffset, RowsAndGeometryFollowTheAxesAndLayout) {
    axes({1});
    create();
    cdnt_CGridCtrl* g = grid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->rowCount(), 3);
    // One axis makes three rows. 340 / 3 is 113 with 1 left over, and the first header row takes
    // it: 114. In the large layout 425 / 3 is 141 with 2 left over, hence 143.
    EXPECT_EQ(g->rowHeight(0), 114); // the remainder of 340 / 3
    EXPECT_EQ(g->rowHeight(1), 113);
    EXPECT_EQ(g->rowHeight(2), 113);
    EXPECT_EQ(g->geometry(), QRect(15, 75, 432, 340));
    EXPECT_EQ(g->GetItemText(2, 0).toStdString(), "X");
    EXPECT_EQ(g->GetItemBkColour(0, 1), scf::kFixedBk);
    ASF_vDestroy();
    // Destroyed by hand, so the count for TearDown goes down with it.
    --created;
    sys(44168) = 1.0;
    create();
    g = grid();
    EXPECT_EQ(g->rowHeight(0), 143);
    EXPECT_EQ(g->rowHeight(1), 141);
    EXPECT_EQ(g->geometry(), QRect(19, 94, 540, 425));
}

TEST_F(WorkOffset, TheFocusCellIsBlueAndTheFixedCellsGrey) {
    axes({1, 2, 3});
    create();
    const QImage picture = grid()->grab().toImage();
    const QRect focus = grid()->visualItemRect(grid()->item(2, 1));
    const QRect label = grid()->visualItemRect(grid()->item(2, 0));
    EXPECT_EQ(picture.pixelColor(focus.left() + 4, focus.center().y()), QColor(0, 0, 255));
    EXPECT_EQ(picture.pixelColor(label.left() + 2, label.top() + 2), QColor(220, 220, 220));
    EXPECT_EQ(grid()->horizontalScrollBar()->isVisible(), false);
}

// The list stops at kCdntMaxAxes, so the thirteenth slot gets no row: 12 axes and 2 headers make
// 14.
TEST_F(WorkOffset, ThirteenQualifyingSlotsListTwelve) {
    axes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1});
    create();
    EXPECT_EQ(grid()->rowCount(), 14);
}

TEST_F(WorkOffset, EditsOfTheG54XCell) {
    axes({1, 2, 3});
    create();
    struct TCase {
        const char* szText;
        double dExpected; // S[6145] after the input
        bool bError;
        bool bWritten;
    };
    // The cases run in order on the same cell, so a refused input expects the value left by the
    // case before it: "abc" still reads 0 from "0", and "inf" still reads 999999. The limit itself
    // is accepted.
    const TCase cases[] = {
        {"12.5", 12.5, false, true},       {"0", 0.0, false, true},        {"abc", 0.0, true, false},
        {"nan", 0.0, true, false},         {"1O0", 0.0, true, false},      {"1000000", 0.0, true, false},
        {"999999", 999999.0, false, true}, {"inf", 999999.0, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szText);
        clearError();
        writes().clear();
        edit(2, 1, c.szText);
        EXPECT_DOUBLE_EQ(sys(6145), c.dExpected);
        EXPECT_EQ(inputError(), c.bError);
        ASSERT_EQ(writes().size(), c.bWritten ? 1u : 0u);
        if (c.bWritten) {
            EXPECT_EQ(writes()[0].nKind, 0);
            // G54 is system 0 and X has code 1, so the record index is 1376 + 0 + 1.
            EXPECT_EQ(writes()[0].nIndex, 1377);
        }
    }
    // Position and add inputs, in display units.
    sys(70351) = 12.345;
    // "I" adds the typed number to the work position: 12.345 + 5 = 17.345. "U" adds it to the
    // offset already there: 17.345 + 1 = 18.345.
    edit(2, 1, "I5");
    EXPECT_NEAR(sys(6145), 17.345, 1e-9);
    EXPECT_EQ(grid()->GetItemText(2, 1).trimmed().toStdString(), "17.345");
    edit(2, 1, "U1");
    EXPECT_NEAR(sys(6145), 18.345, 1e-9);
    // The same text again changes nothing.
    writes().clear();
    // The text shown is handed in again untrimmed, exactly as the cell holds it.
    edit(2, 1, grid()->GetItemText(2, 1).toUtf8().constData());
    EXPECT_TRUE(writes().empty());
}

TEST_F(WorkOffset, InchAndDiameterAxes) {
    axes({1, 2});
    sys(4768) = 1.0;
    // Only slot 0 is converted to inches, and only slot 1 is a diameter axis (5099 + 1), so each
    // row tests one conversion alone.
    sys(5142) = 1.0;
    sys(5097) = 1.0;
    sys(5100) = 1.0; // Y shown as a diameter
    create();
    edit(2, 1, "1");
    EXPECT_NEAR(sys(6145), 25.4, 1e-9);
    ASF_vRefresh();
    EXPECT_EQ(grid()->GetItemText(2, 1).toStdString(), "   1.0000"); // one decimal more in inches
    // A typed diameter of 10 is stored as 5. For "I4" the position 10 is a radius value and only
    // the typed part is halved: 10 + 4 / 2 = 12, which is displayed as 24.
    edit(3, 1, "10");
    EXPECT_NEAR(sys(6146), 5.0, 1e-9);
    sys(70352) = 10.0;
    edit(3, 1, "I4");
    EXPECT_NEAR(sys(6146), 12.0, 1e-9);
    ASF_vRefresh();
    EXPECT_EQ(grid()->GetItemText(3, 1).trimmed().toStdString(), "24.000");
}

TEST_F(WorkOffset, RowsWhoseCodeLeavesTheBlockShowNothingAndRefuseEdits) {
    axes({10, 1});
    sys(42587 + 1) = 0;
    create();
    // Code 10 on G54 would compute 6144 + 10 = 6154, which is really G55's cell for code 1. The 7
    // placed there must neither show up in the G54 row nor be overwritten by the edit.
    sys(6154) = 7.0;
    ASF_vRefresh();
    EXPECT_TRUE(grid()->GetItemText(2, 1).isEmpty());
    edit(2, 1, "5");
    EXPECT_EQ(sys(6154), 7.0);
    EXPECT_TRUE(inputError());
}

TEST_F(WorkOffset, CodeZeroAndCodeElevenOnG59TouchNoShift) {
    axes({1, 11});
    sys(42341) = 0;
    sys(42587) = 1; // slot 0 qualifies by the second condition, with code 0
    create();
    QTest::keyClick(grid(), Qt::Key_End); // page 2: G57-G59
    ASSERT_EQ(grid()->nPage(), 2);
    // Column 3 of page 2 is G59, system 5. Row 3 has code 11, and 6144 + 9 * 5 + 11 = 6200 lies
    // beyond the block, in the cell that the timer test sees set when an offset is cancelled. Row
    // 2 has code 0, below the valid range.
    for (int row : {2, 3}) {
        clearError();
        grid()->OnEndEditCell(row, 3, "5");
        EXPECT_TRUE(inputError());
    }
    EXPECT_EQ(sys(6144), 0.0);
    EXPECT_EQ(sys(6200), 0.0);
    EXPECT_TRUE(writes().empty());
}

TEST_F(WorkOffset, AFailedMapFileWritePutsMapAndCellBack) {
    axes({1});
    create();
    edit(2, 1, "3");
    // From here the record write fails, so the 4 must vanish from both the map and the cell,
    // leaving the 3 that was stored before.
    failWrites() = true;
    edit(2, 1, "4");
    EXPECT_EQ(sys(6145), 3.0);
    EXPECT_EQ(grid()->GetItemText(2, 1).trimmed().toStdString(), "3.000");
    edit(2, 1, "5");
    EXPECT_EQ(boxes().size(), 1u); // once until a write succeeds
    // A successful write arms the message again, so the next failure brings the second box.
    failWrites() = false;
    edit(2, 1, "6");
    failWrites() = true;
    edit(2, 1, "7");
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].sCaption, "ERROR");
}

TEST_F(WorkOffset, TheRecordReachesTheParameterFile) {
    const char* q2p = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(q2p, nullptr);
    const sbtest::fs::path copy = dir / "QVMill.q2p";
    sbtest::fs::copy_file(q2p, copy);
    MAP_Text::vStore(map->szMapFile, sizeof map->szMapFile, copy.string().c_str());
    // With the recording writer removed, the edit is written to the copy of the parameter file
    // made above.
    scf::CPersist::vSetWriter(nullptr);
    axes({1});
    create();
    edit(2, 1, "12.5");
    // Kind 0 starts at byte 10 of the parameter file; S[6145] is its element 1377.
    std::ifstream file(copy, std::ios::binary);
    // The elements are 8-byte doubles, so element 1377 starts at byte 10 + 11016 = 11026.
    file.seekg(10 + 8 * 1377);
    double stored = 0.0;
    file.read(reinterpret_cast<char*>(&stored), sizeof stored);
    EXPECT_EQ(stored, 12.5);
    EXPECT_EQ(sys(6145), 12.5);
    // A program run on that file goes to the offset: G54 X0. is machine X 12.5.
    const sbtest::fs::path program = dir / "G54.nc";
    std::ofstream(program) << "G54 G00 X0.\nM30\n";
    const std::string records = sbtest::sRunTool({std::string(std::getenv("QV_INSTALL")) + "tools/nc-records",
                                                  "--map", copy.string(), program.string()});
    EXPECT_EQ(records.rfind("kind=1 line=1 X=12.5000 ", 0), 0u) << records;
}

TEST_F(WorkOffset, KeysReachTheHostOnce) {
    axes({1, 2, 3});
    create();
    // Ordinary keys must reach the host exactly once as a key down and once as a key up, even
    // though the grid has the focus.
    const std::pair<Qt::Key, UINT> forwarded[] = {{Qt::Key_F1, VK_F1},
                                                  {Qt::Key_F5, VK_F5},
                                                  {Qt::Key_F9, VK_F9},
                                                  {Qt::Key_Control, VK_CONTROL},
                                                  {Qt::Key_Escape, VK_ESCAPE}};
    for (const auto& [qt, vk] : forwarded) {
        SCOPED_TRACE(vk);
        host->aMsgs.clear();
        key(qt);
        EXPECT_EQ(host->nCount(WM_KEYDOWN, vk), 1);
        EXPECT_EQ(host->nCount(WM_KEYUP, vk), 1);
    }
    host->aMsgs.clear();
    // Home is also a page key of the grid; the host sees its key down but no key up.
    key(Qt::Key_Home);
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_HOME), 1);
    EXPECT_EQ(host->nCount(WM_KEYUP, VK_HOME), 0);
    // Alt and F10 are system keys, so they arrive as WM_SYSKEYDOWN and WM_SYSKEYUP and must not
    // appear as a plain WM_KEYDOWN as well.
    for (const auto& [qt, vk] :
         {std::pair{Qt::Key_Alt, UINT(VK_MENU)}, std::pair{Qt::Key_F10, UINT(VK_F10)}}) {
        host->aMsgs.clear();
        key(qt);
        EXPECT_EQ(host->nCount(WM_SYSKEYDOWN, vk), 1);
        EXPECT_EQ(host->nCount(WM_SYSKEYUP, vk), 1);
        EXPECT_EQ(host->nCount(WM_KEYDOWN), 0);
    }
}

TEST_F(WorkOffset, ActivationPutsTheFocusBack) {
    axes({1});
    create();
    host->setFocus();
    // Activation is answered with 1 and gives the focus to the visible grid; deactivation is
    // answered with 0.
    EXPECT_EQ(ASF_nWndProc(WM_ACTIVATE, 1, 0), 1);
    EXPECT_EQ(host->focusWidget(), grid());
    EXPECT_EQ(ASF_nWndProc(WM_ACTIVATE, 0, 0), 0);
}

TEST_F(WorkOffset, PagesTurnAtTheEdgesAndKeepTheirCells) {
    axes({1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3});
    create();
    // Twelve axes fill rows 2 to 13. The first Up only arrives at the top row; it takes another Up
    // from there to turn the page, landing on the last row in the same column.
    grid()->SetFocusCell(3, 1);
    key(Qt::Key_Up);
    EXPECT_EQ(grid()->nPage(), 1);
    EXPECT_EQ(grid()->GetFocusRow(), 2);
    key(Qt::Key_Up);
    ASSERT_EQ(grid()->nPage(), 2);
    EXPECT_EQ(grid()->GetFocusRow(), 13);
    EXPECT_EQ(grid()->GetFocusCol(), 1);
    // Back to page 1 by Home, then PgUp from (7, 2).
    key(Qt::Key_Home);
    ASSERT_EQ(grid()->nPage(), 1);
    // Page Up follows the same two steps: from row 7 it stops at row 2, and the next one turns the
    // page, keeping column 2.
    grid()->SetFocusCell(7, 2);
    key(Qt::Key_PageUp);
    EXPECT_EQ(grid()->nPage(), 1);
    EXPECT_EQ(grid()->GetFocusRow(), 2);
    key(Qt::Key_PageUp);
    ASSERT_EQ(grid()->nPage(), 2);
    EXPECT_EQ(grid()->GetFocusRow(), 13);
    EXPECT_EQ(grid()->GetFocusCol(), 2);
    // Home and End keep each page's cell.
    grid()->SetFocusCell(9, 3);
    key(Qt::Key_Home);
    grid()->SetFocusCell(4, 2);
    key(Qt::Key_End);
    EXPECT_EQ(grid()->nPage(), 2);
    EXPECT_EQ(grid()->GetFocusRow(), 9);
    key(Qt::Key_Home);
    EXPECT_EQ(grid()->GetFocusRow(), 4);
    EXPECT_EQ(grid()->GetFocusCol(), 2);
}

TEST_F(WorkOffset, TheStateCellFollowsTheMap) {
    axes({1});
    create();
    EXPECT_EQ(grid()->GetItemText(0, 3).toStdString(), "0: Remain");
    sys(10845) = 1.0;
    ASF_vRefresh();
    EXPECT_EQ(grid()->GetItemText(0, 3).toStdString(), "1: Cancel");
    // A state other than 0 or 1 has no name, and the cell then shows four blanks.
    sys(10845) = 5.0;
    ASF_vRefresh();
    EXPECT_EQ(grid()->GetItemText(0, 3).toStdString(), "    ");
}

TEST_F(WorkOffset, TheTimerFollowsTheWorkSystemAndTheReset) {
    axes({1});
    create();
    EXPECT_EQ(OD_uHostTimerPeriod(kCdntTimer), kCdntTimerMs);
    word(18080 / 4) = 1u << 2;
    sys(10924) = 1.0; // an offset not cancelled
    bk(3804) = 54.0;
    // The first tick only makes 54 the last known work system, so that the 55 below counts as a
    // change.
    OD_nFireHostTimer(kCdntTimer);
    sys(50221) = 5.0;
    sys(50222) = 6.0;
    sys(50223) = 7.0;
    sys(49779) = 1.0;
    sys(49780) = 2.0;
    sys(49781) = 3.0;
    bk(3804) = 55.0;
    OD_nFireHostTimer(kCdntTimer);
    // The three results are differences of the cells set above: 5 - 1, 6 - 2 and 7 - 3 all give 4.
    EXPECT_EQ(sys(70328), 4.0);
    EXPECT_EQ(sys(70329), 4.0);
    EXPECT_EQ(sys(70334), 4.0);
    // "0: Remain": the reset keeps the offset in force and its backup copy.
    sys(70319) = 12.5;
    bk(3174) = 12.5;
    word(18072 / 4) = 1u << 1;
    OD_nFireHostTimer(kCdntTimer);
    EXPECT_EQ(sys(70319), 12.5);
    EXPECT_EQ(bk(3174), 12.5);
    EXPECT_EQ(sys(6200), 0.0);
    // "1: Cancel": the reset (or an emergency stop) cancels it.
    for (const auto& [byte, bit] : {std::pair{18072, 1}, std::pair{2080, 0}}) {
        // Each round puts the offset back and clears both signal words, so that just one of the
        // two triggers is set when the timer fires.
        sys(10845) = 1.0;
        sys(70319) = 12.5;
        bk(3174) = 12.5;
        word(18072 / 4) = 0u;
        word(2080 / 4) = 0u;
        word(byte / 4) = 1u << bit;
        OD_nFireHostTimer(kCdntTimer);
        EXPECT_EQ(sys(6200), 1.0);
        EXPECT_EQ(sys(70319), -1.0);
        EXPECT_EQ(bk(3174), 0.0);
        EXPECT_EQ(sys(70328), -1.0);
    }
}

TEST_F(WorkOffset, OnePlugInOnTwoScreensCreatedAndDestroyedTwice) {
    axes({1});
    // The screens are created without create(), so the fixture's count stays 0 and TearDown
    // destroys nothing. The second round shows that the static state can be used again after the
    // list has run empty.
    for (int round = 0; round < 2; ++round) {
        ASF_vCreate(host, 0, mm.get(), 0);
        ASF_vCreate(host, 0, mm.get(), 0);
        ASF_vShow();
        ASF_vDestroy();
        EXPECT_EQ(OD_uHostTimerPeriod(kCdntTimer), kCdntTimerMs); // the other listing still runs it
        ASF_vDestroy();
        EXPECT_EQ(OD_uHostTimerPeriod(kCdntTimer), 0u);
    }
    EXPECT_TRUE(host->findChildren<cdnt_CGridCtrl*>().isEmpty());
}

TEST_F(WorkOffset, KoreanTitles) {
    MAP_CMapMnger::MAP_vSetLanguage(2066);
    axes({1});
    create();
    // The language is a static setting shared by all tests, so it goes back to English at once;
    // the screen keeps the Korean texts it was created with.
    MAP_CMapMnger::MAP_vSetLanguage(1033);
    EXPECT_EQ(grid()->GetItemText(0, 3).toStdString(), "0: 유지");
    bool found = false;
    for (auto* t : host->findChildren<cdnt_CGridCtrl*>())
        if (t->nPage() == 0 && t->GetItemText(0, 0) == QString::fromUtf8("작업물 좌표계 (0/1)")) found = true;
    EXPECT_TRUE(found);
}

} // namespace
