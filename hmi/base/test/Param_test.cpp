// The parameter screen: description files, the shown values, the write-back into maps and map file, the
// parameter log, and the module's keys.
#include "BuiltinHost.h"

#include "bh_CAdminParam.h"
#include "bh_CTabCtrl.h"

#include <QLabel>

#include <cmath>
#include <fstream>
#include <sstream>

namespace sbtest {
namespace {

// One parameter line: kind, number, format, limits, texts, then the ten flags and the scale.
std::string line(int kind, int number, const char* fmt, double min, double max, const char* comment,
                 int editable, int repeat, int level, int inch, double scale, int count = 0,
                 const char* unit = "mm", const char* inchUnit = "inch") {
    // The stream writes six significant digits, so 1e13 goes out as 1e+13, and a limit such as
    // 1234567 would be rounded to 1.23457e+06.
    std::ostringstream o;
    // The leading 0 marks a parameter record; 1 and 2 start headings and -1 ends the file. The
    // closing {!} stands for an empty warning text.
    o << "0 " << kind << ' ' << number << ' ' << fmt << ' ' << min << ' ' << max << " {" << unit << "} {"
      << inchUnit << "} {" << comment << "} " << editable << ' ' << repeat << " 0 0 " << level << ' ' << inch
      << " 0 0 0 " << count << ' ' << scale << " {!}\n";
    return o.str();
}

// A file that cannot be opened yields an empty string, so a missing log shows up as a failed
// comparison.
std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ParamScreen : public BuiltinHost {
protected:
    // Null when the screen has no module or one of another kind. The helpers below use the result
    // unchecked, so the module has to be started before they are called.
    bh_CModuleParam* param() { return dynamic_cast<bh_CModuleParam*>(module()); }
    bh_CAdminParam* admin() { return param()->bh_opGetAdmin(); }
    bh_CGridCtrl* grid(int i) { return admin()->opGrid(i); }
    std::string text(int g, int row, int col) { return grid(g)->GetItemText(row, col).toStdString(); }
    // Blocks of 2000 entries, path counted from 0: pa(2, 100) is 4768 + 4000 + 100 = 8868.
    double& pa(int path, int n) { return sys(4768 + 2000 * path + n); }
    // Blocks of 500 entries, axis counted from 0 although the screen shows it from 1: ps(2, 1) is
    // entry 55269 and belongs to "3 Axis".
    double& ps(int axis, int n) { return sys(54268 + 500 * axis + n); }
};

// ---- description files -----------------------------------------------------------------------------------

TEST_F(ParamScreen, RecordsReadFieldByFieldAndBrokenLinesAreReportedAndKept) {
    // The file mixes good and bad lines. Record 101 has a # inside its text and yields no row, and
    // 105 stands behind the end mark, which leaves 100, 102, 103 and 104 in rows 3 to 6.
    writeParam("program",
               "# a comment line\n"
               "1 {Group A}\n"
               "2 {Group B}\n" +
                   line(8, 100, "%.3f", 0, 10, "Feed", 1, 0, 2, 1, 1) +
                   "0 8 101 %.3f 0 10 {mm} {inch} {Has # inside} 1 0 0 0 0 0 0 0 0 0 1 {!}\n" +
                   line(8, 102, "%.3f", 0, 10, "Zero scale", 1, 0, 0, 0, 0) +
                   line(8, 103, "%s", 0, 10, "Text format", 1, 0, 0, 0, 1) +
                   "0 8 104 %.1f 0 10 {mm} {inch} {Warned} 1 0 0 1 0 0 0 1 7 0 2.5 {Really?~Sure}\n"
                   "-1\n" +
                   line(8, 105, "%.3f", 0, 10, "After the end", 1, 0, 0, 0, 1));
    // A non-zero map value shows that the empty cell of record 103 comes from its %s format and
    // not from missing data.
    pa(0, 103) = 4.0;
    startWith(0);
    ASSERT_NE(param(), nullptr);
    bh_CGridCtrl* g = grid(0);
    // Two header rows, then one row for each record up to the end mark.
    ASSERT_EQ(g->GetRowCount(), 1 + 2 + 4);
    EXPECT_EQ(text(0, 1, 3), "Group A");
    EXPECT_EQ(text(0, 2, 3), "Group B");
    const bh_TpmrData* r = g->tpRecord(3);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->nKind, 8);
    EXPECT_EQ(r->nNumber, 100);
    EXPECT_EQ(r->nEditable, 1);
    EXPECT_EQ(r->nLevel, 2);
    EXPECT_EQ(r->nInch, 1);
    EXPECT_STREQ(r->szWarning, "");
    // A record points to the nearest heading above it, and the headings are chained backwards from
    // there.
    ASSERT_NE(r->tpHeader, nullptr);
    EXPECT_STREQ(r->tpHeader->szText, "Group B");
    ASSERT_NE(r->tpHeader->tpPrev, nullptr);
    EXPECT_STREQ(r->tpHeader->tpPrev->szText, "Group A");
    // The first character is the place of the mark: blank here, "*" for record 104, whose eighth
    // flag is 1. The number is filled up to four digits.
    EXPECT_EQ(text(0, 3, 0), " PA 0100");
    // A scale of 0 is reported with its record number (the "#" line does not count) and kept read-only.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("2 th data is out of order in"), std::string::npos) << messages()[0];
    EXPECT_NE(grid(0)->tpRecord(4)->nBroken, 0);
    EXPECT_TRUE(g->bCellReadOnly(4, 1));
    // A format that does not take the value shows nothing.
    EXPECT_EQ(text(0, 5, 1), "");
    const bh_TpmrData* w = g->tpRecord(6);
    // The "~" of the file becomes a line break in the warning.
    EXPECT_STREQ(w->szWarning, "Really?\nSure");
    EXPECT_EQ(w->nMarked, 1);
    EXPECT_EQ(w->nReserved, 7);
    EXPECT_EQ(w->dScale, 2.5);
    EXPECT_EQ(text(0, 6, 0), "*PA 0104");
}

// All three texts are longer than their fields: 80 characters of unit shrink to 49, 400 of comment
// to 257, and the format to 9, which costs it the closing "f".
TEST_F(ParamScreen, LongTextsAreCutToTheirFields) {
    const std::string unit(80, 'u'), comment(400, 'c');
    writeParam("user",
               "0 8 1 %.123456789f 0 10 {" + unit + "} {i} {" + comment + "} 1 0 0 0 0 0 0 0 0 0 1 {!}\n");
    startWith(0);
    const bh_TpmrData* r = grid(1)->tpRecord(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->szUnit), std::string(49, 'u'));
    EXPECT_EQ(std::string(r->szComment).size(), 257u);
    EXPECT_EQ(std::string(r->szFormat), "%.1234567");
}

TEST_F(ParamScreen, ShownValuesAreClampedWithoutChangingTheMap) {
    writeParam("program", line(8, 100, "%.0f", -1e13, 1e13, "Big", 1, 0, 0, 0, 1) +
                              line(0, 3, "%.0f", 0, 5e9, "X word", 0, 0, 0, 0, 1));
    // Both values lie within their limits, so what is tested is the display alone: 1e12 is shown
    // as ten nines, while the largest 32-bit word, 4294967295, still fits and appears in full.
    pa(0, 100) = 1e12;
    word(3) = 0xFFFFFFFFu;
    startWith(0);
    EXPECT_EQ(text(0, 1, 1), "9999999999");
    EXPECT_EQ(pa(0, 100), 1e12);
    EXPECT_EQ(text(0, 2, 1), "4294967295");
}

// ---- shown values ----------------------------------------------------------------------------------------

TEST_F(ParamScreen, RowsByRepeatAndTheirComments) {
    // The repeat flag decides the rows. With 1, the count gives successive numbers (10, 11); with
    // 2, there is a row for each present axis at number + axis index (20, 22); with 3, there are
    // two rows per axis at number + 2 * index (40, 41, 44, 45). The absent axis 2 gets no rows but
    // its numbers stay reserved, so 21, 42 and 43 are skipped.
    writeParam("program", line(8, 10, "%.1f", 0, 10, "Count", 1, 1, 0, 0, 1, 2) +
                              line(8, 20, "%.1f", 0, 10, "Per axis", 1, 2, 0, 0, 1) +
                              line(8, 40, "%.1f", 0, 10, "Two", 1, 3, 0, 0, 1));
    ps(0, 1) = 1.0;
    ps(2, 1) = 2.0; // axes 1 and 3 present, axis 2 not
    startWith(0);
    const struct {
        int row;
        const char* name;
        const char* comment;
    } kRows[] = {
        {1, " PA 0010", "Count (#1)"},        {2, " PA 0011", "Count (#2)"},
        {3, " PA 0020", "Per axis (1 Axis)"}, {4, " PA 0022", "Per axis (3 Axis)"},
        {5, " PA 0040", "Two #1 (1 Axis)"},   {6, " PA 0041", "Two #2 (1 Axis)"},
        {7, " PA 0044", "Two #1 (3 Axis)"},   {8, " PA 0045", "Two #2 (3 Axis)"},
    };
    // The caption row plus 2 + 2 + 4 parameter rows.
    ASSERT_EQ(grid(0)->GetRowCount(), 9);
    for (const auto& k : kRows) {
        EXPECT_EQ(text(0, k.row, 0), k.name) << k.row;
        EXPECT_EQ(text(0, k.row, 3), k.comment) << k.row;
    }
}

TEST_F(ParamScreen, InchModeShowsTheInchValueAndUnit) {
    writeParam("program", line(8, 100, "%.3f", -1000, 1000, "Length", 1, 0, 0, 1, 1) +
                              line(8, 101, "%.3f", -1000, 1000, "Not a length", 1, 0, 0, 0, 1));
    pa(0, 100) = 25.4;
    pa(0, 101) = 25.4;
    // Entry 0 of the path block switches to inches. The inch flag of the record decides whether it
    // takes part: 25.4 becomes 1.000 in the first row and stays 25.400 in the second.
    pa(0, 0) = 1.0;
    startWith(0);
    EXPECT_EQ(text(0, 1, 1), "1.000");
    EXPECT_EQ(text(0, 1, 2), "inch");
    EXPECT_EQ(text(0, 2, 1), "25.400");
    EXPECT_EQ(text(0, 2, 2), "mm");
    // Entering 1 in inch mode stores 25.4 mm.
    pa(0, 100) = 0.0;
    // The update takes its value in the unit on display and converts it before storing.
    EXPECT_EQ(grid(0)->bh_bDataUpdate(1, 1.0), 1);
    EXPECT_DOUBLE_EQ(pa(0, 100), 25.4);
    pa(0, 0) = 0.0;
    // A change of the unit switch reaches the cells with this refresh.
    admin()->bh_vRefresh(grid(0));
    EXPECT_EQ(text(0, 1, 1), "25.400");
}

TEST_F(ParamScreen, AxisGridsShowTheSpindleListForSpindleAxes) {
    writeParam("axis_svsp", line(12, 1, "%.0f", 0, 3, "Axis type", 1, 0, 0, 0, 1));
    writeParam("axis_servo", line(12, 30, "%.0f", 0, 3, "Servo only", 1, 0, 0, 0, 1));
    writeParam("axis_spindle", line(12, 40, "%.0f", 0, 3, "Spindle only", 1, 0, 0, 0, 1));
    // Types by axis index: 2 selects the spindle list, while 1, 3 and 0 select the servo list. Row
    // 1 comes from the shared axis_svsp file, so the list that depends on the type starts at row
    // 2.
    const double types[] = {2.0, 1.0, 3.0, 0.0};
    for (int a = 0; a < 4; ++a)
        ps(a, 1) = types[a];
    startWith(0);
    const char* want[] = {"Spindle only", "Servo only", "Servo only", "Servo only"};
    for (int a = 0; a < 4; ++a)
        EXPECT_EQ(admin()->opAxisGrid(a)->GetItemText(2, 3).toStdString(), want[a]) << a;
}

// ---- write-back ------------------------------------------------------------------------------------------

TEST_F(ParamScreen, AnEditTakesTheShownPrecisionIntoBothPathsAndTheFile) {
    writeParam("program", line(8, 100, "%.3f", 0, 100, "Feed", 1, 0, 0, 0, 1));
    startWith(0);
    grid(0)->OnEndEditCell(1, 1, "12.3456");
    EXPECT_EQ(text(0, 1, 1), "12.346");
    // The exact comparison needs the stored number to be the shown 12.346, not the typed 12.3456.
    EXPECT_EQ(pa(0, 100), 12.346);
    EXPECT_EQ(pa(2, 100), 12.346);
    auto file = fileImage();
    // The same two entries are read back from the map file: 4868 for path index 0 and 8868 for
    // path index 2. An edit that changed memory alone would fail here.
    EXPECT_EQ(MAP_Layout::rdSys(*file, 4768 + 100), 12.346);
    EXPECT_EQ(MAP_Layout::rdSys(*file, 8768 + 100), 12.346);
    EXPECT_NE(grid(0)->GetItemState(1, 1) & bh_kStModified, 0u);
}

TEST_F(ParamScreen, LimitsAndUnparsableInputs) {
    writeParam("program", line(8, 100, "%.3f", -5, 5, "Bounded", 1, 0, 0, 0, 1));
    startWith(0);
    const struct {
        const char* entry;
        bool stored;
        double value;
    } kCases[] = {
        {"5", true, 5.0},  {"-5", true, -5.0},  {"5.0001", false, 0}, {"nan", false, 0},
        {"inf", false, 0}, {"1e400", false, 0}, {"1x", false, 0},     {"", false, 0},
    };
    for (const auto& c : kCases) {
        // The signal word and the value are reset for each case, since a bit left by a refused
        // entry would spoil the next check. The start value 1.0 differs from both accepted
        // entries, so a store cannot go unnoticed.
        word(4512 + 910) = 0;
        pa(0, 100) = 1.0;
        entries() = {c.entry};
        // The input works on the focused cell, so the focus is set first; the queued text then
        // answers the entry prompt.
        grid(0)->SetFocusCell(1, 1);
        admin()->bh_vInputData(grid(0));
        if (c.stored) {
            EXPECT_EQ(pa(0, 100), c.value) << c.entry;
            EXPECT_EQ(f910(), 0u) << c.entry;
        } else {
            // Refused alike: a value just over the limit, nan, inf, an overflowing 1e400, trailing
            // characters and an empty text. The map keeps its value and bit 0 is set.
            EXPECT_EQ(pa(0, 100), 1.0) << c.entry;
            EXPECT_EQ(f910(), 1u) << c.entry; // out of limits
        }
    }
}

TEST_F(ParamScreen, LockedAreasAreRefusedWithTheLockBit) {
    writeParam("program", line(9, 5, "%.1f", 0, 10, "PI", 1, 0, 0, 0, 1) +
                              line(11, 5, "%.1f", 0, 10, "PP", 1, 0, 0, 0, 1));
    startWith(0, 0, 3);
    // Entry 70279 is 70268 + 11. This lock holds for kind 9 (row 1), while kind 11 (row 2) waits
    // for bit 2 of word 520.
    sys(70279) = 1.0; // SV 11: PI locked
    EXPECT_EQ(grid(0)->bh_bDataUpdate(1, 2.0), 0);
    EXPECT_EQ(f910(), 2u);
    // Cleared so that the second refusal has to set the lock bit, value 2, by itself.
    word(4512 + 910) = 0;
    EXPECT_EQ(grid(0)->bh_bDataUpdate(2, 2.0), 0); // level 3 without the PLC signal
    EXPECT_EQ(f910(), 2u);
    word(520) = 4; // the PLC lets PP be changed
    EXPECT_EQ(grid(0)->bh_bDataUpdate(2, 2.0), 1);
    EXPECT_EQ(sys(42268 + 5), 2.0);
}

// A change from type 1 to 2 sets entries 21 to 499 of the axis to 0, in the map and in the file; a
// change from 1 to 3 leaves them. The type itself is written either way.
TEST_F(ParamScreen, AxisTypeChangeClearsTheTypeBoundParameters) {
    writeParam("axis_svsp", line(12, 1, "%.0f", 0, 3, "Axis type", 1, 0, 0, 0, 1));
    const struct {
        double to;
        bool cleared;
    } kCases[] = {{2.0, true}, {3.0, false}};
    for (const auto& c : kCases) {
        // The previous case has changed type and values, so both are filled in again before the
        // module starts.
        ps(2, 1) = 1.0;
        for (int k = 21; k <= 499; ++k)
            ps(2, k) = 7.0;
        // Index 500 is one past the block: 54268 + 1000 + 500 = 55768, which is entry 0 of the
        // fourth axis. It catches a clearing loop that runs one step too far.
        ps(2, 500) = 7.0; // the next axis block stays
        startWith(0, 0, 4);
        bh_CGridCtrl* g = admin()->opAxisGrid(2);
        ASSERT_EQ(g->bh_bDataUpdate(1, c.to), 1);
        auto file = fileImage();
        const double want = c.cleared ? 0.0 : 7.0;
        for (int k : {21, 100, 499}) {
            EXPECT_EQ(ps(2, k), want) << c.to << " " << k;
            EXPECT_EQ(MAP_Layout::rdSys(*file, 54268 + 1000 + k), want) << c.to << " " << k;
        }
        EXPECT_EQ(ps(2, 500), 7.0);
        EXPECT_EQ(MAP_Layout::rdSys(*file, 54268 + 1001), c.to);
        stop();
    }
}

TEST_F(ParamScreen, ConfirmationsAndTheAbsoluteEncoderGuard) {
    // The fourth flag is set and the last text is the question to ask. Kind 10 stores at 12268 +
    // number, so the value ends up in entry 14284.
    writeParam("program", "0 10 2016 %.1f 0 100 {!} {!} {Abs pos} 1 0 0 1 0 0 0 0 0 0 1 {Change it?}\n");
    ps(1, 1) = 1.0;
    ps(1, 280) = 1.0;
    bk(3556) = 5.0;
    startWith(0);
    // A "no" to the first question stops the update before anything is stored, and entry 3556
    // keeps its 5.
    answers() = {0};
    EXPECT_EQ(grid(0)->bh_bDataUpdate(1, 3.0), 0);
    EXPECT_EQ(bk(3556), 5.0);
    // Two questions now need a "yes": first the encoder guard, then the record's own. The update
    // then stores 3 and sets entry 3556 to 0.
    answers() = {1, 1};
    EXPECT_EQ(grid(0)->bh_bDataUpdate(1, 3.0), 1);
    EXPECT_EQ(bk(3556), 0.0);
    EXPECT_EQ(sys(12268 + 2016), 3.0);
    // One question from the refused attempt and two from the accepted one, so index 1 is the guard
    // and index 2 the text from the file.
    ASSERT_EQ(questions().size(), 3u);
    EXPECT_EQ(questions()[1].substr(0, 11), "Warnning!!|");
    EXPECT_EQ(questions()[2], "Warnning !!|Change it?");
}

TEST_F(ParamScreen, AccessLevelOpensTheEditableCells) {
    writeParam("program", line(8, 1, "%.1f", 0, 10, "Level 2", 1, 0, 2, 0, 1) +
                              line(8, 2, "%.1f", 0, 10, "Never", 0, 0, 0, 0, 1));
    startWith(0);
    for (int level : {1, 2}) {
        // The level changes while the module is running, and the module is shown again before the
        // cells are checked. Row 1 asks for level 2: grey and closed at 1, white and open at 2.
        // Row 2 has its editable flag at 0 and stays closed at both.
        OD_vSetSysPrio(level);
        module()->bh_vShow();
        EXPECT_EQ(grid(0)->bCellReadOnly(1, 1), level < 2) << level;
        EXPECT_TRUE(grid(0)->bCellReadOnly(2, 1)) << level;
        EXPECT_EQ(grid(0)->GetItemBkColour(1, 1), level < 2 ? 0xDCDCDCu : 0xFFFFFFu);
    }
}

// ---- parameter log ---------------------------------------------------------------------------------------

TEST_F(ParamScreen, OutOfRangeValuesAreLoggedOnlyWhileLoading) {
    writeParam("program", line(8, 200, "%.1f", 0, 1, "Too big", 1, 0, 0, 0, 1) +
                              line(8, 201, "%.1f", 2, 3, "Zero", 1, 0, 0, 0, 1) +
                              line(8, 202, "%.1f", 0, 1, "Fine", 1, 0, 0, 0, 1));
    writeParam("axis_svsp", line(12, 5, "%.1f", 0, 1, "Absent axis", 1, 0, 0, 0, 1));
    // Of the four records just 200 may reach the log. 201 is below its minimum but zero, 202 is
    // within its limits while loading, and the axis record belongs to axes that are absent.
    pa(0, 200) = 5.0;
    pa(0, 202) = 1.0;
    for (int a = 0; a < 32; ++a)
        ps(a, 5) = 9.0; // every axis absent (PS 1 is 0)
    startWith(0);
    // Now out of range too, but the refresh after loading must not add a line.
    pa(0, 202) = 7.0;
    admin()->bh_vRefresh(grid(0));
    // Closed before the file is read, so that buffered text is on disk.
    OD_vCloseParamOutOfRangeFile();
    EXPECT_EQ(OD_bIsParamOutOfRange(), 1);
    const std::string log = slurp(root / "ParameterLog.txt");
    EXPECT_EQ(log, "PA  200\t\tValue:          5.00000\t\tMin:          0.00000\tMax:          1.00000\n");
}

// ---- module keys -----------------------------------------------------------------------------------------

TEST_F(ParamScreen, PagesAndAxesWrapRound) {
    startWith(0);
    bh_CTabCtrl* tab = param()->bh_opGetTabCtrl();
    ASSERT_EQ(tab->nTabCount(), 10);
    EXPECT_EQ(tab->sTabText(7).toStdString(), "I/O SETTING");
    // F1 steps back and F2 forward, and both wrap: page 0 goes to 9 and returns to 0.
    key(VK_F1);
    EXPECT_EQ(tab->nCurPage(), 9);
    key(VK_F2);
    EXPECT_EQ(tab->nCurPage(), 0);
    key(VK_F3); // not on the axis page: nothing
    EXPECT_EQ(admin()->m_nCurAxis, 0);
    // Back from page 0 through 9, 8 and 7 to the axis page, 6.
    for (int i = 0; i < 4; ++i)
        key(VK_F1);
    ASSERT_EQ(tab->nCurPage(), 6);
    // The axis wraps in the same way, from index 0 to 31. The label counts from 1, and the page
    // now holds the grid of that axis.
    key(VK_F3);
    EXPECT_EQ(admin()->m_nCurAxis, 31);
    EXPECT_EQ(param()->opAxisLabel()->text().toStdString(), "32 Axis");
    EXPECT_EQ(tab->opCurPage(), admin()->opAxisGrid(31));
    key(VK_F4);
    EXPECT_EQ(param()->opAxisLabel()->text().toStdString(), "1 Axis");
}

TEST_F(ParamScreen, FindGoesToTheRowAndItsPage) {
    writeParam("mach1", line(8, 100, "%.1f", 0, 10, "Marked", 1, 0, 0, 0, 1).replace(0, 0, ""));
    writeParam("axis_svsp", line(12, 5, "%.1f", 0, 10, "Axis five", 1, 0, 0, 0, 1));
    startWith(0);
    EXPECT_EQ(admin()->bh_opFindItem("PA", 100, 1), grid(2));
    // The axis argument counts from 1, so 3 leads to the grid with index 2. An unknown number
    // gives null.
    EXPECT_EQ(admin()->bh_opFindItem("PS", 5, 3), admin()->opAxisGrid(2));
    EXPECT_EQ(admin()->bh_opFindItem("PA", 999, 1), nullptr);
    // The hook stands in for the user: it fills in the dialog and returns its result. A dialog of
    // another type is rejected, so the key press cannot hang on it.
    modal() = [](QDialog* d) {
        auto* f = dynamic_cast<bh_CFindParamDlg*>(d);
        if (f == nullptr) return int(QDialog::Rejected);
        f->opMapList()->setCurrentIndex(4); // PS
        EXPECT_TRUE(f->opAxisList()->isEnabled());
        f->opAxisList()->setCurrentIndex(2);
        f->opIndex()->setText("5");
        return int(QDialog::Accepted);
    };
    key(VK_F6);
    EXPECT_EQ(param()->bh_opGetTabCtrl()->nCurPage(), 6);
    EXPECT_EQ(param()->opAxisLabel()->text().toStdString(), "3 Axis");
    // The new hook changes the number alone. No record carries 4242, so the search ends in the
    // failure message.
    modal() = [](QDialog* d) {
        auto* f = dynamic_cast<bh_CFindParamDlg*>(d);
        if (f == nullptr) return int(QDialog::Rejected);
        f->opIndex()->setText("4242");
        return int(QDialog::Accepted);
    };
    key(VK_F6);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Failure|Can't find parameter requested.");
}

TEST_F(ParamScreen, PrintingNeedsAnAccessLevel) {
    writeParam("program", line(8, 1, "%.1f", 0, 10, "One", 1, 0, 0, 0, 1));
    bh_vSetPrintFolder(dir.string());
    startWith(0);
    // A file left by an earlier run would make the first check fail and the second one
    // meaningless.
    fs::remove(dir / "PROGRAM.pdf");
    key(VK_F7);
    EXPECT_FALSE(fs::exists(dir / "PROGRAM.pdf"));
    OD_vSetSysPrio(1);
    key(VK_F7);
    EXPECT_TRUE(fs::exists(dir / "PROGRAM.pdf"));
    // The folder is set through a free function and outlives this fixture, so it is put back to
    // empty for later tests.
    bh_vSetPrintFolder("");
}

TEST_F(ParamScreen, KeysFromTheGridReachTheModuleThroughTheTabControl) {
    startWith(0);
    param()->bh_vShow();
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // Sent straight to the grid, without the key() helper: the page changes only if the key
    // travels from the grid up to the module.
    QCoreApplication::sendEvent(grid(0), &f2);
    EXPECT_EQ(param()->bh_opGetTabCtrl()->nCurPage(), 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // Emptied so that the check below sees Enter alone.
    main.vKeys.clear();
    QCoreApplication::sendEvent(grid(1), &enter);
    EXPECT_TRUE(main.vKeys.empty()); // Enter stays with the parameter grid
}

TEST_F(ParamScreen, TheSercosKeyCaptionFollowsTheIoPage) {
    std::string keys = "0 0 13 0 8\n";
    // Eight key boxes 70 apart, captioned K0 to K7. "Calculate" is in none of them, so it can
    // appear only when the module replaces a caption.
    for (int k = 0; k < 8; ++k)
        keys += std::to_string(k * 70) + " 440 60 40 0 9 0 31 0 0 |K" + std::to_string(k) + "|\n";
    writeLayout("Ftext.txt", keys + "-1\n");
    startWith(0);
    auto captions = [&] { return draw([&](OD_CDC* dc) { OD_vDrawAtPaint(dc, 0); }).textStrings(); };
    // Seven steps from page 0 reach page 7, the I/O page; the eighth leaves it, and the caption
    // must be gone on the next drawing.
    for (int i = 0; i < 7; ++i)
        key(VK_F2);
    const auto on = captions();
    EXPECT_NE(std::find(on.begin(), on.end(), "Calculate"), on.end());
    key(VK_F2);
    const auto off = captions();
    EXPECT_EQ(std::find(off.begin(), off.end(), "Calculate"), off.end());
}

// ---- Param.txt -------------------------------------------------------------------------------------------

TEST_F(ParamScreen, ParamTxtLines) {
    // Expected handling, case by case: a line with a # is skipped whole; blank lines are skipped
    // and -1 ends the file; a second number of 3, a third of 2 and screen 200 are refused while
    // reading goes on; an unreadable line ends it; a second entry for a screen is reported, the
    // first module stays and the lines after it are dropped.
    const struct {
        const char* file;
        bool module0, module1;
        const char* message;
    } kCases[] = {
        {"0 0 0 # remark\n1 1 0\n", false, true, nullptr},
        {"\n   \n1 2 1\n-1\n0 0 0\n", false, true, nullptr},
        {"0 3 0\n0 0 2\n200 0 0\n1 0 0\n", false, true, nullptr},
        {"1 0 0\nbad line\n0 0 0\n", false, true, nullptr},
        {"1 0 0\n1 1 0\n0 0 0\n", false, true, "Error|Conflict of Parameter Display Occurred in Screen 1"},
    };
    for (const auto& c : kCases) {
        writeLayout("Param.txt", c.file);
        messages().clear();
        start();
        EXPECT_EQ(module(0) != nullptr, c.module0) << c.file;
        EXPECT_EQ(module(1) != nullptr, c.module1) << c.file;
        if (c.message != nullptr) {
            ASSERT_EQ(messages().size(), 1u) << c.file;
            EXPECT_EQ(messages()[0], c.message);
        }
        // Ends the round so that the next start() reads the new Param.txt.
        stop();
    }
}

TEST_F(ParamScreen, ScreensWithoutModulesIgnoreTheHost) {
    start();
    // Screen 0 is valid but has no module, while -1 and 250 lie outside the range. Neither kind
    // may crash, and a key message returns 0, meaning not handled.
    OD_vShowWindow(0);
    OD_vRefresh(-1);
    OD_vHideWindow(250);
    EXPECT_EQ(OD_nWndProc(0, WM_KEYDOWN, VK_F1, 0), 0);
    EXPECT_EQ(OD_nWndProc(-1, WM_KEYDOWN, VK_F1, 0), 0);
}

} // namespace
} // namespace sbtest

namespace sbtest {
namespace {

// The default installation's description files read without a syntax message and place the three modules
// on screens 6, 7 and 8 of their own (the mode screens 0-5 stay free of them).
TEST_F(BuiltinHost, DefaultInstallationParameterFiles) {
    const char* qvRoot = std::getenv("SB_INSTALL_ROOT");
    ASSERT_NE(qvRoot, nullptr);
    linkInstalled = true;
    for (const char* lang : {"ENG", "KOR"}) {
        const std::string dp = std::string(qvRoot) + "Data/" + lang + "/";
        MAP_Text::vStore(map->szDataPath, sizeof map->szDataPath, dp.c_str());
        // Marks the first axis as present.
        sys(54268 + 1) = 1.0;
        // Drops what the previous language left, so a failure is reported under the right one.
        messages().clear();
        start();
        EXPECT_TRUE(unexpectedMessages().empty())
            << lang << ": " << ::testing::PrintToString(unexpectedMessages());
        EXPECT_NE(dynamic_cast<bh_CModuleParam*>(module(6)), nullptr) << lang;
        EXPECT_NE(dynamic_cast<bh_CModuleDiag*>(module(7)), nullptr) << lang;
        EXPECT_NE(dynamic_cast<bh_CModuleStatus*>(module(8)), nullptr) << lang;
        auto* param = dynamic_cast<bh_CModuleParam*>(module(6));
        ASSERT_NE(param, nullptr);
        // More than the caption row, which shows that records were read.
        EXPECT_GT(param->bh_opGetAdmin()->opGrid(4)->GetRowCount(), 1);
        EXPECT_GT(param->bh_opGetAdmin()->opAxisGrid(0)->GetRowCount(), 1);
        stop();
    }
}

} // namespace
} // namespace sbtest

namespace sbtest {
namespace {

// In Korean the tabs, the column headers, the axis label, the comments' axis word and the messages take
// their Korean texts.
TEST_F(ParamScreen, KoreanTexts) {
    // The language is set through a static function and outlasts the test. The destructor restores
    // it even when a failed ASSERT returns early; the object must exist before the new language is
    // set, or it would save the wrong one.
    struct Restore {
        int nBefore = MAP_CMapMnger::MAP_nGetLanguage();
        ~Restore() { MAP_CMapMnger::MAP_vSetLanguage(nBefore); }
    } restore;
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    // The first record gives a comment with the axis word, and the second has a scale of 0 to
    // provoke the syntax message with its record number, 2.
    writeParam("program", "0 8 10 %.1f 0 10 {!} {!} {Per axis} 1 2 0 0 0 0 0 0 0 0 1 {!}\n" +
                              std::string("0 8 11 %.1f 0 10 {!} {!} {Zero} 1 0 0 0 0 0 0 0 0 0 0 {!}\n"));
    ps(0, 1) = 1.0;
    startWith(0);
    EXPECT_EQ(param()->bh_opGetTabCtrl()->sTabText(0).toStdString(), "프로그램");
    EXPECT_EQ(param()->opAxisLabel()->text().toStdString(), "1 축");
    EXPECT_EQ(text(0, 1, 3), "Per axis (1 축)");
    const char* const heads[] = {"번호", "값", "단위", "설명"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(text(0, 0, c), heads[c]) << c;
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("2번째 데이터에 잘못된 구문이 있습니다."), std::string::npos);
}

} // namespace
} // namespace sbtest
