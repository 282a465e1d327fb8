// The alarm list screen on the plug-in test host, over alarm logs in the HMI base's file format.
#include "PluginHost.h"

#include "fl_CFaultList.h"

#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <fstream>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace {

using sbtest::PluginHost;
namespace fs = std::filesystem;
constexpr int kwF800 = 4512 + 800;

class FaultList : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // 1033 selects the English headers, which the row test checks.
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        // Two alarms on word 800, at bits 5 and 6. The file must exist before start(), which each
        // test calls later.
        writeLayout("Almdata.txt", "2\n800 5 1 Servo alarm\n800 6 1 Second alarm\n");
        // Sends the host window's messages on to the screen, which the F2 test needs for a key
        // pressed in the grid.
        host->fnWndProc = &ASF_nWndProc;
        host->resize(640, 480);
        host->show();
    }
    void TearDown() override {
        if (created) ASF_vDestroy();
        stop();
        PluginHost::TearDown();
    }
    // A log file of records numbered 1.. in slots first.., the head as given.
    void writeLog(int oldest, int next, int count, int records, int first = 0) {
        // The head is written as given and not checked against the records, so a caller can
        // describe any fill, including the one just after the ring has gone round.
        OD_TAlmLogPtr head{oldest, next, count};
        // The records start out zeroed, so the slots left over are blank to the screen's test for
        // written ones.
        std::vector<OD_TAlmLog> ring(OD_kAlmLogSlots);
        for (int n = 0; n < records; ++n) {
            OD_TAlmLog& r = ring[(first + n) % OD_kAlmLogSlots];
            r.nState = 0;
            r.nSource = 'F';
            r.nCode = 80000 + n + 1;
            r.nYear = 2026;
            r.ucMonth = 12;
            r.ucDay = 31;
            r.ucHour = 23;
            r.ucMinute = 59;
            r.ucSecond = 1;
            std::snprintf(r.szText, sizeof r.szText, "Alarm %d", n + 1);
        }
        fs::create_directories(root / "System");
        std::ofstream out(root / "System" / "Almlog.dat", std::ios::binary);
        // Head and ring go out as raw memory, back to back, 22372 bytes in all as the F2 test
        // confirms.
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(reinterpret_cast<const char*>(ring.data()), sizeof(OD_TAlmLog) * ring.size());
    }
    void create(int level = 0) {
        // The log file has to be written before this call, since start() comes ahead of the
        // screen's creation and the log is read in place.
        start(level);
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        ASF_vShow();
    }
    mcr_CGridCtrl* grid() { return host->findChild<mcr_CGridCtrl*>(); }
    std::string text(int row, int col) { return grid()->GetItemText(row, col).toStdString(); }
    // The grid's row in its last visible line.
    int lastVisibleRow() {
        // Two pixels up from the viewport's lower edge, so the point falls inside the last line
        // that shows.
        const int y = grid()->viewport()->height() - 2;
        return grid()->rowAt(y);
    }
    bool created = false;
};

TEST_F(FaultList, RowsOfTheLogsOfEveryFill) {
    struct TCase {
        const char* szName;
        int nOldest, nNext, nCount, nRecords;
        int nRows;           // record rows shown
        const char* szFirst; // message of the first row
    };
    // The last two cases lie on either side of the wrap. At 129 records slot 129 is still blank
    // and is left out; at 130 the head says oldest 1 and next 0, yet slot 0 still holds Alarm 1,
    // so all 130 rows appear. The blank before each message is added by the screen.
    const TCase cases[] = {
        {"empty", 0, 0, 0, 0, 0, ""},
        {"17 records", 0, 17, 17, 17, 17, " Alarm 1"},
        {"129 before the first wrap", 0, 129, 129, 129, 129, " Alarm 1"},
        {"after 130 additions", 1, 0, 129, 130, 130, " Alarm 1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szName);
        writeLog(c.nOldest, c.nNext, c.nCount, c.nRecords);
        create();
        ASSERT_EQ(grid()->rowCount(), 1 + c.nRows);
        EXPECT_EQ(text(0, 2), "MESSAGE");
        if (c.nRows > 0) {
            EXPECT_EQ(text(1, 2), c.szFirst);
            EXPECT_EQ(text(1, 0), "   1");
            // A field width of 4 aligns the number to the right just as the screen's "%4d" does.
            EXPECT_EQ(text(c.nRows, 0), (QStringLiteral("%1").arg(c.nRows, 4)).toStdString());
            EXPECT_FALSE(text(c.nRows, 2).empty() || text(c.nRows, 2) == " ");
            // The newest holds the focus, in the last visible row.
            EXPECT_EQ(grid()->GetFocusRow(), c.nRows);
            EXPECT_EQ(grid()->GetFocusCol(), 0);
            if (c.nRows > kFlVisibleRows) {
                EXPECT_EQ(lastVisibleRow(), c.nRows);
            }
        } else {
            // An empty log has only the header row, so no cell gets the focus.
            EXPECT_EQ(grid()->GetFocusRow(), -1);
        }
        // Each case runs through a whole life of the screen; the flag is cleared so that TearDown
        // does not destroy it a second time.
        ASF_vDestroy();
        created = false;
        stop();
    }
}

TEST_F(FaultList, CellsOfARecord) {
    writeLog(0, 3, 3, 3);
    // Started without create(), so that two records can be changed in memory before the screen
    // reads them.
    start();
    OD_TAlmLog* log = OD_tpGetAlmLog();
    log[1].nCode = 105;
    // Neither F nor G, so row 3 shows a blank in place of the letter.
    log[2].nSource = 'X';
    ASF_vCreate(host, 0, mm.get(), 0);
    created = true;
    ASF_vShow();
    EXPECT_EQ(text(1, 1), "F_80001");
    EXPECT_EQ(text(2, 1), "F_  105");
    EXPECT_EQ(text(3, 1), " _80003");
    EXPECT_EQ(text(1, 3), "26/12/31");
    EXPECT_EQ(text(1, 4), "23:59:01");
    EXPECT_EQ(grid()->GetItemBkColour(1, 1), scf::ulRgb(192, 220, 220));
    EXPECT_EQ(grid()->GetItemBkColour(1, 3), scf::ulRgb(255, 255, 192));
    EXPECT_EQ(grid()->GetItemBkColour(1, 2), scf::kWhite);
    EXPECT_EQ(grid()->geometry(), QRect(20, 75, 598, 345));
}

TEST_F(FaultList, ActiveAlarmsAreRedUntilTheyClearWithoutARebuild) {
    writeLog(0, 1, 1, 1);
    fs::create_directories(root / "System");
    {
        // A record active at the last shut-down is loaded in state 2.
        std::fstream f(root / "System" / "Almlog.dat", std::ios::in | std::ios::out | std::ios::binary);
        const std::int32_t state = 1;
        // Skips the head; the state is the first member of the record, so the four bytes land on
        // it.
        f.seekp(sizeof(OD_TAlmLogPtr));
        f.write(reinterpret_cast<const char*>(&state), sizeof state);
    }
    create();
    EXPECT_EQ(OD_tpGetAlmLog()[0].nState, 2);
    EXPECT_EQ(grid()->GetItemBkColour(1, 2), scf::kWhite);
    // Bit 5 of the word is the one defined as Servo alarm. The check that follows adds a record
    // for it, giving the header, the loaded record and the new one.
    word(kwF800) = 1u << 5;
    OD_vCheckAlmOpData(nullptr, 1);
    ASF_vRefresh();
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(text(2, 2), " Servo alarm");
    EXPECT_EQ(grid()->GetItemBkColour(2, 2), scf::ulRgb(255, 0, 0));
    // Clearing is no rebuild: the cell object stays, only its colour changes.
    QTableWidgetItem* before = grid()->item(2, 2);
    // Clearing the bit changes the state of the record but adds none, so the refresh takes the
    // path that only recolours.
    word(kwF800) = 0;
    OD_vCheckAlmOpData(nullptr, 1);
    ASF_vRefresh();
    EXPECT_EQ(grid()->item(2, 2), before);
    EXPECT_EQ(grid()->GetItemBkColour(2, 2), scf::kWhite);
}

TEST_F(FaultList, F2ClearsTheLogFromLevelTwo) {
    writeLog(0, 5, 5, 5);
    // Level 1 is below the required 2, so F2 leaves the header and all five rows.
    create(1);
    ASF_nWndProc(WM_KEYDOWN, VK_F2, 0);
    EXPECT_EQ(grid()->rowCount(), 6);
    OD_vSetSysPrio(2);
    // F2 reaches the screen through the grid and the host window.
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_F2);
    EXPECT_EQ(grid()->rowCount(), 1);
    std::ifstream in(root / "System" / "Almlog.dat", std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cleared log keeps its full size on disk, with head and records all zero.
    ASSERT_EQ(file.size(), 22372u);
    EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) { return c == 0; }));
}

TEST_F(FaultList, KoreanHeadersAndTheLargeLayout) {
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    sys(44168) = 1.0;
    writeLog(0, 1, 1, 1);
    create();
    EXPECT_EQ(text(0, 0), "번호");
    EXPECT_EQ(text(0, 2), "메시지");
    // The large layout scales by 1.25: 370 gives 462.5, rounded to 463, 25 gives 31 and 20 gives
    // 25.
    EXPECT_EQ(grid()->columnWidth(2), 463);
    EXPECT_EQ(grid()->rowHeight(0), 31);
    EXPECT_EQ(grid()->rowHeight(1), 25);
    // The language is set through a static function and not on this test's own map, so it is put
    // back.
    MAP_CMapMnger::MAP_vSetLanguage(1033);
}

} // namespace
