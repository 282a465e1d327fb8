// The calendar screen on the plug-in test host: the time text and the clock at injected local times, the
// layouts, and the count panel's target (with the limits of a fixture parameter row on the parameter module
// of screen 6), resets and keys.
#include "PluginHost.h"
#include "scf_WriteRecorder.h"

#include "cal_Panels.h"

#include "MapLayout.h"
#include "MapText.h"
#include "bh_CAdminParam.h"
#include "bh_CModule.h"

#include <QApplication>
#include <QTest>

#include <fstream>
#include <sstream>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();

namespace {

namespace fs = std::filesystem;

// One shared time for the whole test program, held outside the fixture because the clock hook is a
// plain function pointer that can carry no state of its own.
std::tm& now() {
    static std::tm t{};
    return t;
}
void vClock(std::tm& out) {
    out = now();
}
// The whole tm is zeroed first, so nothing from an earlier call remains and the date fields stay
// 0; the tests depend on the time of day alone.
void vAt(int h, int m, int s) {
    now() = std::tm{};
    now().tm_hour = h;
    now().tm_min = m;
    now().tm_sec = s;
}

using scftest::writes;

// The %.0f is literal text of the row, since the row is appended to a string and not printed with
// a format. The limits 0 and 500 and the number 1431 are what the target test expects back.
constexpr const char* kFixtureRow = "0 8 1431 %.0f 0 500 {!} {!} {Target count} 1 0 0 0 1 0 0 0 0 0 1 {!}\n";

// A test sets the time and map cells, calls startParams() if it needs the target's limits, then
// create() and ASF_vShow(). The screen is reached through its exported functions and through the
// two panel pointers.
class DayCount : public sbtest::PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // The clock goes in before any panel exists, so a panel reads the injected 10:00:00 from
        // its first paint on.
        cal_vSetClock(&vClock);
        vAt(10, 0, 0);
        scftest::vStartRecording();
        fs::create_directories(root / "System");
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, (root.string() + "/").c_str());
        MAP_Text::vStore(map->szMapFile, sizeof map->szMapFile, (root / "System" / "Param.q2p").c_str());
        host->show();
        // Qt gives keyboard focus to widgets of the active window only, and the key test follows
        // the focus from field to button.
        QApplication::setActiveWindow(host);
    }
    void TearDown() override {
        // The panels go first, while the host window and the map they were created with still
        // exist. The flag covers tests that end before create().
        if (created) ASF_vDestroy();
        cal_vSetClock(nullptr);
        scftest::vStopRecording();
        stop(); // the modules' grids live on the host window
        PluginHost::TearDown();
    }
    // The parameter module on screen 6 with a program list whose row 2 is the target count.
    void startParams(const std::string& programList) {
        writeLayout("Param.txt", "6\t0\t0\n-1\n");
        writeLayout("Param.txt", "6\t0\t0\n-1\n", true);
        writeData("parameter/program.txt", programList);
        mm->MAP_vWriteSMapFile();
        // Comes last, so that the layouts, the program list and the map file are already on disk
        // when the modules start.
        start();
    }
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        // Set before the assertions below, so that TearDown also destroys a screen whose panels
        // were not found.
        created = true;
        // ASF_vCreate returns nothing, so the two panels are picked out of the host's direct
        // children by their type.
        for (QObject* o : host->children()) {
            if (auto* c = dynamic_cast<cal_CCalendarDlg*>(o)) cal = c;
            if (auto* c = dynamic_cast<cal_CCountDlg*>(o)) cnt = c;
        }
        ASSERT_NE(cal, nullptr);
        ASSERT_NE(cnt, nullptr);
    }
    // Fires the calendar's timer by hand, so a test sees the next time at once and does not wait
    // for real seconds.
    void tick() { OD_nFireHostTimer(kCalTimer); }
    // The daily count is a 32-bit integer at a byte offset in the backup block, while the total is
    // a double read with bk(). The reference lets a test both set it and check it.
    std::int32_t& daily() {
        return *reinterpret_cast<std::int32_t*>(reinterpret_cast<char*>(bak.get()) + kbCalDaily);
    }
    QWidget* focus() const { return host->focusWidget(); }
    void key(Qt::Key k) { QTest::keyClick(focus(), k); }
    // setText sends no key events, so the check that follows an entry is called directly.
    void typeTarget(const char* text) {
        cnt->tpTarget()->setText(QString::fromUtf8(text));
        cnt->vCheckTarget();
    }
    bool created = false;
    cal_CCalendarDlg* cal = nullptr;
    cal_CCountDlg* cnt = nullptr;
};

TEST_F(DayCount, TheTimeTextWithTheMorningOrAfternoonPrefix) {
    struct TCase {
        int h, m, s;
        const char* sz;
    };
    // Hours from 13 on are shown less 12, so 23 reads 11, while hour 0 stays 00. Each part is
    // padded to two digits.
    const TCase cases[] = {{12, 30, 5, "오전 12:30:05"},
                           {13, 30, 5, "오후 01:30:05"},
                           {0, 5, 0, "오전 00:05:00"},
                           {23, 59, 59, "오후 11:59:59"}};
    create();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sz);
        vAt(c.h, c.m, c.s);
        tick();
        EXPECT_EQ(cal->tpTimeText()->text().toStdString(), c.sz);
    }
    // A repaint keeps the text.
    cal->repaint();
    EXPECT_EQ(cal->tpTimeText()->text().toStdString(), "오후 11:59:59");
}

TEST_F(DayCount, TheClockHandsAndItsMeasures) {
    vAt(15, 47, 30);
    create();
    cal_CClock* clock = cal->tpClock();
    // The hour hand moves in sixtieths of a turn: 15 o'clock is 3 * 5 = 15, and 47 minutes add 47
    // / 12 = 3 whole steps, giving 18.
    EXPECT_EQ(clock->nHourIndex(), 18);
    EXPECT_EQ(clock->nMinute(), 47);
    EXPECT_EQ(clock->nSecond(), 30);
    EXPECT_EQ(clock->geometry(), QRect(385, 30, 150, 150));
    EXPECT_EQ(clock->nRadius(), 55);
    vAt(0, 0, 0);
    tick();
    // Tips are offsets from the dial's centre with y growing downwards, so at midnight all three
    // hands have x = 0 and a negative y. The minute hand's 44 is 0.8 of the radius 55.
    EXPECT_EQ(clock->tMinuteHand().oTip, QPoint(0, -44));
    EXPECT_EQ(clock->tHourHand().oTip, QPoint(0, -35));
    EXPECT_EQ(clock->oSecondTip(), QPoint(0, -44));
    // The dial: 3 o'clock and 6 o'clock of radius 8000.
    EXPECT_EQ(cal_oDialPoint(15), QPoint(8000, 0));
    // The argument counts sixtieths of a turn clockwise from 12, so 30 is half a turn and lies
    // straight below the centre.
    EXPECT_EQ(cal_oDialPoint(30), QPoint(0, 8000));
    // The silver face with the black rim.
    const QImage face = clock->grab().toImage();
    EXPECT_EQ(face.pixelColor(10, 10), QColor(192, 192, 192));
    EXPECT_EQ(face.pixelColor(1, 40), QColor(0, 0, 0));
    // A picture in the build tree (the test's working folder) to look at.
    cal->show();
    cal->grab().save(QStringLiteral("paneDayCount_calendar.png"));
}

TEST_F(DayCount, TheLargeLayout) {
    // Set before create(), because the geometry is checked without any further call. The clock's
    // height grows by 1.25, from 150 to 187.5, rounded to 188; the radius 74 is not 55 times that
    // factor.
    sys(scf::kdLargeLayout) = 1.0;
    create();
    EXPECT_EQ(cal->geometry(), QRect(13, 88, 775, 275));
    EXPECT_EQ(cnt->geometry(), QRect(13, 363, 775, 163));
    EXPECT_EQ(cal->tpClock()->height(), 188);
    EXPECT_EQ(cal->tpClock()->nRadius(), 74);
    sys(scf::kdLargeLayout) = 0.0;
}

TEST_F(DayCount, TheTargetWithinTheParameterLimits) {
    startParams(std::string("1 {Count}\n") + kFixtureRow);
    // The limits can be read as soon as the parameter module runs, before the screen itself is
    // created.
    ASSERT_TRUE(cal_oTargetLimits());
    EXPECT_EQ(*cal_oTargetLimits(), std::make_pair(0.0, 500.0));
    sys(kdCalTarget) = 7.0;
    create();
    ASF_vShow();
    EXPECT_EQ(cnt->tpTarget()->text().toStdString(), "7");
    // The upper limit itself is accepted: it reaches the map, is recorded as one write to index
    // 1431 and opens no box.
    typeTarget("500");
    EXPECT_EQ(sys(kdCalTarget), 500.0);
    ASSERT_EQ(writes().size(), 1u);
    EXPECT_EQ(writes()[0].nKind, 0);
    EXPECT_EQ(writes()[0].nChannel, 0);
    EXPECT_EQ(writes()[0].nIndex, 1431);
    EXPECT_EQ(boxes().size(), 0u);
    // Above the limit, below it and not a number. Each one leaves the map at 500, puts 500 back in
    // the field and opens one warning; the boxes are cleared per pass so that the count is that of
    // this entry.
    for (const char* refused : {"501", "-1", "x"}) {
        SCOPED_TRACE(refused);
        boxes().clear();
        typeTarget(refused);
        EXPECT_EQ(sys(kdCalTarget), 500.0);
        EXPECT_EQ(cnt->tpTarget()->text().toStdString(), "500");
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].sText, "입력된 값이 유효하지 않습니다.");
        EXPECT_EQ(boxes()[0].sCaption, "Warning");
    }
    EXPECT_EQ(writes().size(), 1u);
    // Typed and hidden: a refused target does not reach the map; an accepted one does, not persisted.
    cnt->tpTarget()->setText(QStringLiteral("501"));
    ASF_vHide();
    EXPECT_EQ(sys(kdCalTarget), 500.0);
    ASF_vShow();
    cnt->tpTarget()->setText(QStringLiteral("321"));
    ASF_vHide();
    EXPECT_EQ(sys(kdCalTarget), 321.0);
    EXPECT_EQ(writes().size(), 1u);
}

TEST_F(DayCount, TheInstalledProgramListHasTheTargetAsRowTwo) {
    for (const char* language : {"ENG", "KOR"}) {
        SCOPED_TRACE(language);
        std::ifstream in(fs::path(QV_PROGRAM_PARAMS) / language / "parameter" / "program.txt");
        std::stringstream s;
        s << in.rdbuf();
        // A file that could not be opened gives an empty string here, so a wrong path stops the
        // test before the parameter module starts on nothing.
        ASSERT_FALSE(s.str().empty());
        startParams(s.str());
        // Looked up again for each language, because stop() at the end of the pass ends the
        // modules this pointer came from.
        auto* param = dynamic_cast<bh_CModuleParam*>(OD_opGetParamMngr()[kCalParamScreen]);
        ASSERT_NE(param, nullptr);
        const bh_TpmrData* r = param->bh_opGetAdmin()->opGrid(0)->tpRecord(kCalParamRow);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->nNumber, 1431);
        EXPECT_EQ(*cal_oTargetLimits(), std::make_pair(0.0, 999999.0));
        stop();
    }
}

TEST_F(DayCount, TheResetsAfterTheirQuestions) {
    bk(kbdCalTotal) = 42.0;
    daily() = 9;
    create();
    ASF_vShow();
    // With No as the answer both questions still appear, in the order of the calls, and neither
    // count changes.
    vAnswerBoxes(IDNO);
    cnt->vTotalReset();
    cnt->vDailyReset();
    EXPECT_EQ(bk(kbdCalTotal), 42.0);
    EXPECT_EQ(daily(), 9);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].sText, "총 가공 수량을 0으로 초기화 하시겠습니까?");
    EXPECT_EQ(boxes()[1].sText, "일일 가공 수량을 0으로 초기화 하시겠습니까?");
    EXPECT_EQ(boxes()[1].sCaption, "Question");
    // With Yes each reset clears its own count only: the total is still 42 after the daily reset.
    // The total's text changes to 0 without a refresh.
    vAnswerBoxes(IDYES);
    cnt->vDailyReset();
    EXPECT_EQ(daily(), 0);
    EXPECT_EQ(bk(kbdCalTotal), 42.0);
    cnt->vTotalReset();
    EXPECT_EQ(bk(kbdCalTotal), 0.0);
    EXPECT_EQ(cnt->tpTotal()->text().toStdString(), "0");
    // The refresh shows what others write.
    bk(kbdCalTotal) = 43.0;
    daily() = 2;
    ASF_vRefresh();
    EXPECT_EQ(cnt->tpTotal()->text().toStdString(), "43");
    EXPECT_EQ(cnt->tpDaily()->text().toStdString(), "2");
}

TEST_F(DayCount, TheKeysOfTheCountPanel) {
    create();
    ASF_vShow();
    ASSERT_EQ(focus(), cnt->tpTarget());
    // Return in the target field moves on to the first button; a second Return, now on that
    // button, presses it and brings up its question.
    key(Qt::Key_Return);
    EXPECT_EQ(focus(), cnt->tpTotalReset());
    vAnswerBoxes(IDNO);
    key(Qt::Key_Return);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "총 가공 수량을 0으로 초기화 하시겠습니까?");
    cnt->tpTarget()->setFocus();
    // Down goes round: the third step leads from the last button back to the target.
    const std::vector<QWidget*> down = {cnt->tpTotalReset(), cnt->tpDailyReset(), cnt->tpTarget()};
    for (QWidget* expected : down) {
        key(Qt::Key_Down);
        EXPECT_EQ(focus(), expected);
    }
    // Up from the target goes round the other way, to the last button first.
    for (QWidget* expected : std::vector<QWidget*>{cnt->tpDailyReset(), cnt->tpTotalReset()}) {
        key(Qt::Key_Up);
        EXPECT_EQ(focus(), expected);
    }
    // The panel has no use for F5, so the key must arrive at the host window, and exactly once.
    key(Qt::Key_F5);
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_F5), 1);
    // Escape hides the count panel alone; hiding and showing the whole screen brings it back.
    key(Qt::Key_Escape);
    EXPECT_FALSE(cnt->isVisible());
    EXPECT_TRUE(cal->isVisible());
    ASF_vHide();
    ASF_vShow();
    EXPECT_TRUE(cnt->isVisible());
}

} // namespace
