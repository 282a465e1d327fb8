// The restart screen on the plug-in test host: when the dialog opens, what OK stores where, the line search
// over fixture programs and the dialog's keys.
#include "PluginHost.h"

#include "rs_CRestartDlg.h"
#include "rs_Screen.h"
#include "scf_Frame.h"

#include "MapLayout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <fstream>
#include <map>

// The tests call the plug-in's exported functions directly: create and destroy from the fixture,
// the window procedure through the host widget.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace {

// What the hook does with the dialog instead of the operator: the texts typed, then OK (or Cancel).
struct TRun {
    // Keyed by control id, so each field has one text; a later entry for the same id replaces the
    // earlier one.
    std::map<int, std::string> typed;
    bool bOk = true;
    int nOpened = 0;
    // Set on the OK path only; after a cancelled run it keeps its former value.
    bool bRefused = false;
    std::map<int, std::string> shown;
    std::string sMain;
};
// The hook is a plain function pointer and can't capture a test's locals, so the test and the hook
// share this one static object.
TRun& run() {
    static TRun r;
    return r;
}
// Stands in for the modal loop. The fields are read before anything is typed, so shown holds what
// the dialog filled in from the maps; only then are the texts set and the OK handler called.
int nHook(rs_CRestartDlg& d) {
    TRun& r = run();
    ++r.nOpened;
    for (int id :
         {rs::kIdLine, rs::kIdX, rs::kIdFeed, rs::kIdSpindle, rs::kIdHCode, rs::kIdHsp, rs::kIdMethod})
        r.shown[id] = d.opField(id)->text().toStdString();
    r.sMain = qobject_cast<QLabel*>(OD_opGetDlgItem(&d, rs::kIdMainProgram))->text().toStdString();
    for (const auto& [id, text] : r.typed)
        d.opField(id)->setText(QString::fromUtf8(text.c_str()));
    if (!r.bOk) return IDCANCEL;
    // A refused OK would leave a real dialog open for correction. Here the run ends as a cancel,
    // and bRefused tells the test which of the two it was.
    r.bRefused = !d.bOnOk();
    return r.bRefused ? IDCANCEL : IDOK;
}

class Restart : public sbtest::PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // The static outlives each test, so texts and counts left by the last one are dropped
        // here.
        run() = TRun{};
        rs_vSetRunHook(&nHook);
        progs = dir / "prog";
        std::filesystem::create_directories(progs);
        mm->MAP_vSetNCPath(0, (progs.string() + "/").c_str());
        mm->MAP_vSetMainProg(0, "DEMO");
        // Ten lines, line 3 of 300 characters; CR LF ends each.
        std::ofstream f(progs / "DEMO.nc", std::ios::binary);
        long at = 0;
        for (int i = 1; i <= 10; ++i) {
            starts.push_back(at);
            const std::string text =
                i == 3 ? std::string(300, 'G') : "N" + std::to_string(i) + " G01 X" + std::to_string(i);
            f << text << "\r\n";
            at += static_cast<long>(text.size()) + 2;
        }
        starts.push_back(at); // the file's end: "line 11"
        f.close();
        // Key presses and timer ticks on the host reach the plug-in through this procedure;
        // ctrlS() and the timer test depend on it.
        host->fnWndProc = &ASF_nWndProc;
        host->show();
        ASF_vCreate(host, 0, mm.get(), 0);
        mm->MAP_vSetAutoBlkData(0, "OLD", 7, 99);
        bk(rs::kbdSpindleDir) = 3.0; // values the range checks take
        bk(rs::kbdWork) = 54.0;
    }
    void TearDown() override {
        ASF_vDestroy();
        rs_vSetRunHook(nullptr);
        PluginHost::TearDown();
    }
    void ctrlS() { QTest::keyClick(host, Qt::Key_S, Qt::ControlModifier); }
    // Assigns the whole word rather than setting a bit, so the previous mode's bit is cleared and
    // exactly one mode is on.
    void mode(int m) { word(MAP_Layout::nModeStatusWord(0)) = 1u << (MAP_Layout::kModeStatusBit0 + m); }
    struct TBlock {
        std::string sName;
        std::uint32_t ulLine;
        std::int32_t lOffset;
    };
    TBlock block() {
        char name[200] = {};
        TBlock b{};
        mm->MAP_vGetAutoBlkData(0, name, sizeof name, b.ulLine, b.lOffset);
        b.sName = name;
        return b;
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (const auto& b : boxes())
            t.push_back(b.sText);
        return t;
    }
    std::filesystem::path progs;
    std::vector<long> starts; // the first byte of each line, from line 1
};

TEST_F(Restart, TheRestartLineBecomesTheAutoBlockAndTheRequest) {
    struct TCase {
        const char* szLine;
        bool bFound;
        long lOffset;
        double dRequest;
    };
    const TCase cases[] = {
        {"0", true, 0, 0.0},    {"1", true, 0, 0.0},   {"4", true, -4, 1.0}, // -n: the start of line n
        {"11", true, -11, 1.0}, {"12", false, 0, 0.0}, {"-1", false, 0, 0.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.szLine);
        boxes().clear();
        // Request and block are put back before each case, so a result left by an earlier case
        // can't pass for this one's.
        sys(rs::kdRestartRequest) = 0.0;
        mm->MAP_vSetAutoBlkData(0, "OLD", 7, 99);
        run().typed = {{rs::kIdLine, c.szLine}, {rs::kIdX, "1.5"}};
        ctrlS();
        // A line that isn't found is no refusal: the OK handler still returns true and the dialog
        // closes, unlike a field that fails its check.
        EXPECT_EQ(run().bRefused, false);
        // Negative table values name a line: -4 becomes starts[3], which is 324. Zero is taken as
        // the offset itself.
        const long offset = c.lOffset < 0 ? starts[static_cast<std::size_t>(-c.lOffset - 1)] : c.lOffset;
        const TBlock b = block();
        if (c.bFound) {
            EXPECT_EQ(b.sName, "DEMO");
            EXPECT_EQ(b.ulLine, static_cast<std::uint32_t>(std::stoi(c.szLine)));
            EXPECT_EQ(b.lOffset, offset);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{});
        } else {
            EXPECT_EQ(b.sName, "OLD");
            EXPECT_EQ(b.ulLine, 7u);
            EXPECT_EQ(boxTexts(), std::vector<std::string>{"Can't find the line number!"});
        }
        EXPECT_EQ(sys(rs::kdRestartRequest), c.dRequest);
        // The other fields are stored whether or not the line was found.
        EXPECT_EQ(bk(rs::kbdLine), std::stoi(c.szLine));
        EXPECT_EQ(bk(rs::kbdX), 1.5);
    }
    EXPECT_EQ(run().sMain, "DEMO.nc");
}

TEST_F(Restart, AMissingOrUnsafeMainProgramIsNotRead) {
    for (const char* name : {"NONE", "../DEMO"}) {
        SCOPED_TRACE(name);
        boxes().clear();
        mm->MAP_vSetMainProg(0, name);
        // The target must be above 1, since 0 and 1 give offset 0 without opening the file. The
        // failed open shows the first message and returns -1, which then brings up the second.
        run().typed = {{rs::kIdLine, "4"}};
        ctrlS();
        EXPECT_EQ(boxTexts(),
                  (std::vector<std::string>{"Can't read the main program.", "Can't find the line number!"}));
        EXPECT_EQ(block().sName, "OLD");
        EXPECT_EQ(sys(rs::kdRestartRequest), 0.0);
    }
}

// Feed loses its fraction on display (300.9 shows 300), while mode and H code get kRoundUp first:
// 0.9999 + 0.001 is 1.0009 and shows 1, 11.9999 shows 12. Typed values are truncated on storing,
// 120.5 to 120 and 800.7 to 800.
TEST_F(Restart, FieldsAreShownFromTheMapsAndStoredAsTheyAreRead) {
    bk(rs::kbdLine) = 4.0;
    bk(rs::kbdX) = 12.25;
    bk(rs::kbdFeed) = 300.9;
    bk(rs::kbdSpindleShown) = 1200.0;
    bk(rs::kbdHsp) = 0.9999;
    sys(rs::kdActiveH) = 11.9999;
    sys(rs::kdRestartMethod) = 1.0;
    bk(rs::kbdHCode) = 3.0;
    run().typed = {{rs::kIdFeed, "120.5"}, {rs::kIdSpindle, "800.7"}, {rs::kIdSpindleDir, "4"},
                   {rs::kIdMCode, "999"},  {rs::kIdWork, "55"},       {rs::kIdHCode, "0"}};
    ctrlS();
    EXPECT_EQ(run().shown[rs::kIdLine], "4");
    EXPECT_EQ(run().shown[rs::kIdX], "    12.250");
    EXPECT_EQ(run().shown[rs::kIdFeed], "300");
    EXPECT_EQ(run().shown[rs::kIdSpindle], "1200");
    EXPECT_EQ(run().shown[rs::kIdHsp], "1");
    EXPECT_EQ(run().shown[rs::kIdHCode], "12"); // the active H code, not the stored one
    EXPECT_EQ(run().shown[rs::kIdMethod], "1");
    EXPECT_EQ(bk(rs::kbdFeed), 120.0);
    EXPECT_EQ(bk(rs::kbdRestartFeed), 120.0);
    EXPECT_EQ(bk(rs::kbdRestartSpindle), 800.0);
    EXPECT_EQ(bk(rs::kbdSpindleShown), 1200.0); // shown, never written
    EXPECT_EQ(bk(rs::kbdSpindleDir), 4.0);
    EXPECT_EQ(bk(rs::kbdMCode), 999.0);
    EXPECT_EQ(bk(rs::kbdWork), 55.0);
    // HSP wasn't typed, so the displayed "1" is read back and the stored 0.9999 becomes a whole 1.
    EXPECT_EQ(bk(rs::kbdHsp), 1.0);
    EXPECT_EQ(bk(rs::kbdHCode), 0.0);
    run().typed = {{rs::kIdHCode, "12"}};
    ctrlS();
    EXPECT_EQ(bk(rs::kbdHCode), 12.0);
    EXPECT_EQ(sys(rs::kdRestartMethod), 1.0);
}

// Covers text that is no number, values that aren't finite, a fraction and an oversized number for
// the line, and values out of range; 1000 is refused for the M code where the test above stores
// 999.
TEST_F(Restart, AFieldThatFailsItsCheckWritesNothing) {
    const std::pair<int, const char*> cases[] = {
        {rs::kIdX, "abc"},        {rs::kIdY, "nan"},        {rs::kIdZ, "inf"},
        {rs::kIdFeed, "1e999"},   {rs::kIdSpindle, "fast"}, {rs::kIdLine, "4.5"},
        {rs::kIdSpindleDir, "6"}, {rs::kIdMCode, "1000"},   {rs::kIdHsp, "2"},
        {rs::kIdWork, "53"},      {rs::kIdHCode, "129"},    {rs::kIdLine, "99999999999"},
    };
    for (const auto& [id, text] : cases) {
        SCOPED_TRACE(text);
        boxes().clear();
        bk(rs::kbdX) = 7.0;
        run().typed = {{rs::kIdLine, "4"}};
        run().typed[id] = text;
        ctrlS();
        EXPECT_TRUE(run().bRefused);
        // Asserted, not just expected, because the next check indexes the first box.
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_NE(boxes()[0].sText.find(':'), std::string::npos); // the field's caption first
        EXPECT_EQ(block().sName, "OLD");
        EXPECT_EQ(bk(rs::kbdX), 7.0);
        // The typed 4 isn't stored even when another field is the one that fails: all checks come
        // before the first write.
        EXPECT_EQ(bk(rs::kbdLine), 0.0);
    }
}

TEST_F(Restart, OnlyAutoModeOutsideACycleOpensTheDialog) {
    // The map is addressed in 32-bit words here, so byte 18080 is word 4520. The running bit is
    // cleared again before the mode is changed, as it is tested first and would hide the mode
    // message.
    word(18080 / 4) |= 1u << 2;
    ctrlS();
    word(18080 / 4) &= ~(1u << 2);
    mode(MAP_Layout::kMdi);
    ctrlS();
    EXPECT_EQ(run().nOpened, 0);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                              "You can not change the informations of Restart at Cycle start status!",
                              "You can change the informations of Restart at only AUTO Mode"}));
    mode(MAP_Layout::kAuto);
    QTest::keyClick(host, Qt::Key_S); // S without Control
    EXPECT_EQ(run().nOpened, 0);
    run().bOk = false;
    ctrlS();
    EXPECT_EQ(run().nOpened, 1);
    EXPECT_EQ(block().sName, "OLD"); // Cancel changes nothing
}

// Each fired tick is one sample of the request bit. Five samples held on make one rising edge, and
// the off sample re-arms it for the last one, hence two openings from seven ticks.
TEST_F(Restart, ThePlcRequestOpensOncePerRisingEdge) {
    EXPECT_EQ(OD_uHostTimerPeriod(rs::kTimerId), rs::kTimerMs);
    run().bOk = false;
    const bool bits[] = {true, true, true, true, true, false, true};
    for (bool on : bits) {
        if (on)
            word(2084 / 4) |= 1u << 10;
        else
            word(2084 / 4) &= ~(1u << 10);
        OD_nFireHostTimer(rs::kTimerId);
    }
    EXPECT_EQ(run().nOpened, 2);
}

// Each line is 4 bytes, so target 60000 starts at 4 * 59999 = 239996. valueChanged fires only when
// the value differs, so 100 signals mean one per percentage, not one per line.
TEST_F(Restart, TheProgressBarMovesOnlyForTargetsAbove50000) {
    const auto path = (progs / "LONG.nc").string();
    {
        std::ofstream f(path, std::ios::binary);
        for (int i = 0; i < 70000; ++i)
            f << "G01\n";
    }
    for (const auto& [target, sets] : {std::pair<std::uint32_t, int>{40000, 0}, {60000, 100}}) {
        SCOPED_TRACE(target);
        QProgressBar bar;
        int n = 0;
        QObject::connect(&bar, &QProgressBar::valueChanged, [&n](int) { ++n; });
        EXPECT_EQ(rs::lFindLine(path, target, &bar, host, scf::kEnglish), 4L * (target - 1));
        EXPECT_EQ(n, sets);
    }
}

// Without the hook the real exec() runs and ctrlS() blocks until the dialog closes. The zero timer
// is therefore queued first and does its checks inside the dialog's own event loop.
TEST_F(Restart, KeysMoveThroughTheDialogAndAltCancels) {
    rs_vSetRunHook(nullptr);
    mode(MAP_Layout::kAuto);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* d = dynamic_cast<rs_CRestartDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // A bound for this test, not a timing check: a dialog left open closes.
        QTimer::singleShot(10000, d, &QDialog::reject);
        d->activateWindow();
        QLineEdit* line = d->opField(rs::kIdLine);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(OD_nGetResourceId(d->focusWidget()), rs::kIdX);
        QTest::keyClick(d->focusWidget(), Qt::Key_Down);
        EXPECT_EQ(OD_nGetResourceId(d->focusWidget()), rs::kIdY);
        QTest::keyClick(d->focusWidget(), Qt::Key_PageUp);
        EXPECT_EQ(OD_nGetResourceId(d->focusWidget()), rs::kIdX);
        d->opField(rs::kIdFeed)->setText(QStringLiteral("abc"));
        QWidget* ok = OD_opGetDlgItem(d, rs::kIdOk);
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return); // refused: the feed field takes the focus
        EXPECT_EQ(OD_nGetResourceId(d->focusWidget()), rs::kIdFeed);
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d->focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        // Reached only if the assertion above held; a failed ASSERT leaves just the lambda, and
        // this flag lets the outer test notice.
        checked = true;
    });
    ctrlS();
    EXPECT_TRUE(checked);
    // The busy flag has to drop once the dialog closes, or no later key or PLC request could open
    // it again.
    EXPECT_FALSE(rs::bBusy());
    EXPECT_EQ(block().sName, "OLD");
    EXPECT_EQ(boxes().size(), 1u);
}

} // namespace
