// The boring and grooving set-up screen on the plug-in test host: cell edits and their checks, row limits,
// spindles by Space and by mouse, the active part, the map copy on hide and show, the set files through F7
// and F8 with the files on disk, the generated program, and the captions drawn.
#include "PluginHost.h"

#include "sb_CAdmin.h"

#include "MapText.h"
#include "ToolRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <array>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

// The screen's entry points, which the tests call in place of a running host program. Keys go in
// through ASF_nWndProc, and copying to and from the maps is driven by ASF_vHide and ASF_vShow.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vPaint(OD_CDC*);
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);

namespace {

using sbtest::PluginHost;
namespace fs = std::filesystem;

// The path that the next file choice returns. It is a static behind a function because
// sb_vSetChooser takes a plain function pointer, which can carry no state of the fixture.
std::string& chosen() {
    static std::string s;
    return s;
}
// Stands in for the file dialog: it ignores its arguments and answers at once with chosen(), so F7
// runs without waiting for a user.
std::string sChoose(QWidget*, const std::string&) {
    return chosen();
}

// Runs the screen in the host window of PluginHost. Tests act through key(), the grids'
// OnEndEditCell or real Qt events, then look at the message boxes recorded by the base class, at
// the map cells through sys(), bk() and word(), and at the files under root.
class CavityPlan : public PluginHost {
protected:
    // The base class goes first, because root, map and host come from it. The system root is
    // stored with a trailing slash and before create(), since the screen makes its set folder
    // under it at set-up. The wait at the end matters for the focus tests:
    // QApplication::focusWidget() is null as long as no window of the program is active.
    void SetUp() override {
        PluginHost::SetUp();
        const std::string r = root.string() + "/";
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, r.c_str());
        sb_vSetChooser(&sChoose);
        chosen().clear();
        host->fnWndProc = &ASF_nWndProc;
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
    }
    // Destroys the screen once for each create() while the host and its maps still exist, and only
    // then lets the base class take those down. The chooser, the two fault counters and
    // sb_CAdmin::rtMemory() are not members of the fixture, so they would reach the next test if
    // they were not reset here; -1 turns a fault off.
    void TearDown() override {
        while (created-- > 0)
            ASF_vDestroy();
        sb_vSetChooser(nullptr);
        sb_vSetWriteFaultAfter(-1);
        sb_vSetReadFaultAfter(-1);
        sb_CAdmin::rtMemory() = {};
        PluginHost::TearDown();
    }
    // Called by each test itself and not by SetUp(), so that a test can set map cells first, as
    // the large layout test does.
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        ++created;
        ASF_vShow();
    }
    // Searches by object name below the host window and returns null when no such grid exists, so
    // the names have to match those given by the screen.
    sb_CGridCtrl* grid(const char* name) { return host->findChild<sb_CGridCtrl*>(name); }
    sb_CGridCtrl* bore() { return grid("sb_boreGrid"); }
    sb_CGridCtrl* groove() { return grid("sb_grooveGrid"); }
    sb_CCondDlg* cond() { return host->findChild<sb_CCondDlg*>("sb_condDialog"); }
    // Hands the key straight to the plug-in, past Qt's focus and the host window. Tests that care
    // about the way a key travels use QTest::keyClick instead.
    void key(UINT vk) { ASF_nWndProc(WM_KEYDOWN, vk, 0); }
    // Opens (or creates) the set of that name in the set folder by F7.
    void open(const std::string& name) {
        // The path has to be in place before the key, as the chooser runs while F7 is handled.
        chosen() = root.string() + "/UserData/" + name + ".bpd";
        key(VK_F7);
    }
    // Reads in binary so that the \r\n of the programs stays visible. A missing file gives the
    // same empty string as an empty one, so a test that expects "" also checks that the file
    // exists.
    std::string file(const std::string& relative) {
        std::ifstream f(root / relative, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // The texts of the boxes recorded since the last boxes().clear(), in order. Comparing the
    // whole vector also proves that no further box came up.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (const auto& b : boxes())
            out.push_back(b.sText);
        return out;
    }
    // The file-name bar's text.
    std::string fileName() {
        auto* bar = host->findChild<QWidget*>("sb_fileBar");
        auto* label = qobject_cast<QLabel*>(OD_opGetDlgItem(bar, sb_kIdFileText));
        return label != nullptr ? label->text().toStdString() : "(none)";
    }
    // Bit 0 of word 5422 (21688 / 4) is the invalid-input warning. The other bits are masked off.
    bool inputError() { return (word(21688 / 4) & 1u) != 0; }
    // Sets the text without a key press, so the field check that Tab and Enter start does not run
    // here.
    void setCond(int field, const char* text) { cond()->opEdit(field)->setText(QString::fromUtf8(text)); }
    // Trimmed, because coordinate cells are padded on the left: "    1.500" comes back as "1.500".
    std::string text(sb_CGridCtrl* g, int r, int c) { return g->GetItemText(r, c).trimmed().toStdString(); }
    // The active part, from the title grids' colours and the focus.
    int nActive() {
        // A blue title decides first. The dialog has no title grid, so it is recognised by the
        // focus being inside it; -1 means that neither sign was found.
        if (grid("sb_boreTitle")->item(0, 0)->foreground().color() == QColor(0, 0, 255)) return sb_kPartBore;
        if (grid("sb_grooveTitle")->item(0, 0)->foreground().color() == QColor(0, 0, 255))
            return sb_kPartGroove;
        return cond()->isAncestorOf(QApplication::focusWidget()) ? sb_kPartDialog : -1;
    }
    // Screens created and not yet destroyed, counted for TearDown().
    int created = 0;
};

// Before a set is open each of these keys gives exactly one box, "please create a new file", and
// changes no row. F7 is left out, being the key that opens a set.
TEST_F(CavityPlan, RowCommandsWantAnOpenSet) {
    create();
    for (UINT k : {VK_F2, VK_F3, VK_F4, VK_F5, VK_F8}) {
        boxes().clear();
        key(k);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"새 파일을 생성해 주세요."}) << k;
    }
    EXPECT_EQ(bore()->rowCount(), 0);
    // Checked without any F7 before it, so the folder can only come from creating the screen.
    EXPECT_TRUE(fs::is_directory(root / "UserData")) << "the set folder is made at set-up";
}

TEST_F(CavityPlan, BaseToolsAndCellTextsAreChecked) {
    create();
    open("1234");
    key(VK_F2);
    ASSERT_EQ(bore()->rowCount(), 1);
    struct Case {
        const char* typed;
        int base;
        const char* shown;
        bool message;
    };
    // The bore grid takes 11 to 49. The refused 10 and 50 turn the cell to 0 with a message, while
    // 10.5 is taken and shown as 10. The order counts: "nan" expects the 10 that the case before
    // it left.
    const Case boreCases[] = {{"10", 0, "0", true},    {"50", 0, "0", true},      {"11", 11, "11", false},
                              {"49", 49, "49", false}, {"10.5", 10, "10", false}, {"nan", 10, "10", false}};
    for (const Case& c : boreCases) {
        SCOPED_TRACE(c.typed);
        boxes().clear();
        // Calls the handler that ends a cell edit, so no editor widget has to be opened and typed
        // into.
        bore()->OnEndEditCell(0, sb_kColBase, QString::fromUtf8(c.typed));
        EXPECT_EQ(host->findChild<sb_CGridCtrl*>("sb_boreGrid")->GetItemText(0, sb_kColBase).toStdString(),
                  c.shown);
        EXPECT_EQ(boxes().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(boxes()[0].sText, "값이 유효하지 않습니다.");
        }
    }
    // F2 inserts into the active grid, so the groove grid has to be made active before a row can
    // be added to it.
    key(VK_F5); // the groove grid
    key(VK_F2);
    ASSERT_EQ(groove()->rowCount(), 1);
    // The groove grid takes just 50, 51 and 52. The cases touch both ends, with 49 and 53 as the
    // nearest refused values, and finish on 52, which the map check at the end relies on.
    const Case grooveCases[] = {{"53", 0, "0", true},
                                {"49", 0, "0", true},
                                {"50", 50, "50", false},
                                {"51", 51, "51", false},
                                {"52", 52, "52", false}};
    for (const Case& c : grooveCases) {
        SCOPED_TRACE(c.typed);
        boxes().clear();
        groove()->OnEndEditCell(0, sb_kColBase, QString::fromUtf8(c.typed));
        EXPECT_EQ(text(groove(), 0, sb_kColBase), c.shown);
        EXPECT_EQ(boxes().size(), c.message ? 1u : 0u);
    }
    // X: text that is not a number sets the invalid-input warning and leaves the row; "0" stores 0.
    bore()->OnEndEditCell(0, sb_kColX, "12.5");
    EXPECT_EQ(text(bore(), 0, sb_kColX), "12.500");
    // Cleared first, so that a set bit comes from the edits below and not from the earlier ones.
    word(21688 / 4) = 0;
    // "1O0" has a letter O in the middle, so a reader that stops at the first bad character would
    // take it as 1. "inf" is a number to the C library's parsers and has to be refused all the
    // same.
    for (const char* bad : {"abc", "1O0", "inf"}) {
        bore()->OnEndEditCell(0, sb_kColX, bad);
        EXPECT_TRUE(inputError()) << bad;
        EXPECT_EQ(text(bore(), 0, sb_kColX), "12.500");
    }
    bore()->OnEndEditCell(0, sb_kColX, "0");
    EXPECT_EQ(text(bore(), 0, sb_kColX), "0.000");
    // Hiding copies the rows into the maps. The three cells then hold what the last accepted edits
    // left: base 10 and X 0 in the bore row, base 52 in the groove row.
    ASF_vHide();
    EXPECT_EQ(sys(48268), 10.0);
    EXPECT_EQ(sys(48368), 0.0);
    EXPECT_EQ(sys(50168), 52.0);
}

TEST_F(CavityPlan, TheGridsHoldAHundredBoreAndFiftyGrooveRows) {
    create();
    open("1234");
    for (int i = 0; i < sb_kMaxBore; ++i)
        key(VK_F2);
    EXPECT_TRUE(boxes().empty());
    // The 101st insert: one box, "cannot insert any more", and the count stays at 100.
    key(VK_F2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"더 이상 삽입할 수 없습니다."});
    EXPECT_EQ(bore()->rowCount(), 100);
    key(VK_F5);
    boxes().clear();
    // The <= makes 51 inserts. The first fifty pass in silence and the last gives the single
    // message.
    for (int i = 0; i <= sb_kMaxGroove; ++i)
        key(VK_F2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"더 이상 삽입할 수 없습니다."});
    EXPECT_EQ(groove()->rowCount(), 50);
    // F4 asks first; No keeps the rows, Yes deletes them all. F3 deletes the focused row.
    vAnswerBoxes(IDNO);
    key(VK_F4);
    EXPECT_EQ(groove()->rowCount(), 50);
    EXPECT_EQ(boxes().back().sText, "정말 모두 삭제하시겠습니까?");
    vAnswerBoxes(IDYES);
    key(VK_F4);
    EXPECT_EQ(groove()->rowCount(), 0);
    // F5 steps from the groove grid to the dialog and then to the bore grid, hence two presses.
    key(VK_F5);
    key(VK_F5); // the bore grid again
    key(VK_F3);
    EXPECT_EQ(bore()->rowCount(), 99);
}

TEST_F(CavityPlan, SpaceAndClicksSwitchSpindlesAndF5StepsTheActivePart) {
    create();
    open("1234");
    key(VK_F2);
    // The spindle columns follow the flag index, not the spindle number: spindle 13 has flag 2, so
    // its cell in the map for row 0 is 48768 + 200.
    const int col13 = sb_kColSpindle + sb_nFlagOf(13);
    EXPECT_EQ(text(bore(), 0, col13), "X");
    bore()->setFocus();
    bore()->SetFocusCell(0, col13);
    QTest::keyClick(bore(), Qt::Key_Space);
    EXPECT_EQ(text(bore(), 0, col13), "O");
    ASF_vHide();
    EXPECT_EQ(sys(48768 + 100 * 2), 1.0) << "spindle 13's flag of row 0";
    ASF_vShow();
    // This press proves that the flag survived hide and show. Had the row come back with "X",
    // Space would have turned it into "O".
    QTest::keyClick(bore(), Qt::Key_Space);
    EXPECT_EQ(text(bore(), 0, col13), "X");
    // A click on spindle 25's cell of the row switches it too.
    const int col25 = sb_kColSpindle + sb_nFlagOf(25);
    // The click goes to the viewport, because visualItemRect() gives viewport coordinates.
    QTest::mouseClick(bore()->viewport(), Qt::LeftButton, {},
                      bore()->visualItemRect(bore()->item(0, col25)).center());
    EXPECT_EQ(text(bore(), 0, col25), "O");
    // The cells' look: spindles 11-19 and 21-25 on their own backgrounds.
    EXPECT_EQ(bore()->GetItemBkColour(0, sb_kColSpindle), 0xC0FFFFu);
    EXPECT_EQ(bore()->GetItemBkColour(0, col25), 0xDCDCC0u);
    // F5: groove grid, dialog, bore grid; the active grid's title in blue.
    auto titleColour = [&](const char* name) { return grid(name)->item(0, 0)->foreground().color(); };
    EXPECT_EQ(titleColour("sb_boreTitle"), QColor(0, 0, 255));
    key(VK_F5);
    EXPECT_EQ(titleColour("sb_boreTitle"), QColor(48, 48, 48));
    EXPECT_EQ(titleColour("sb_grooveTitle"), QColor(0, 0, 255));
    key(VK_F5);
    EXPECT_EQ(titleColour("sb_grooveTitle"), QColor(48, 48, 48));
    // Making the dialog active puts the focus in its first field, so typing can start there at
    // once.
    EXPECT_EQ(QApplication::focusWidget(), cond()->opEdit(sb_kSafety));
    key(VK_F2); // nothing with the dialog active
    EXPECT_EQ(bore()->rowCount(), 1);
    key(VK_F5);
    EXPECT_EQ(QApplication::focusWidget(), bore());
    EXPECT_EQ(titleColour("sb_boreTitle"), QColor(0, 0, 255));
    // A click in the groove title grid makes the groove grid active.
    QTest::mouseClick(grid("sb_grooveTitle")->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), groove());
}

// Tab and Enter in the conditions check the field and move on; the dialogs hand the function keys to the
// host window; the buttons do what the keys do.
TEST_F(CavityPlan, TheConditionsDialogChecksItsFieldsAndTheBarsRunTheRowCommands) {
    create();
    // 2009 is the insert button of the bore bar and 2010 that of the groove bar.
    QWidget* insert = OD_opGetDlgItem(host->findChild<QWidget*>("sb_boreBar"), 2009);
    ASSERT_NE(insert, nullptr);
    QTest::mouseClick(insert, Qt::LeftButton);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"새 파일을 생성해 주세요."});
    open("1234");
    QTest::mouseClick(insert, Qt::LeftButton);
    EXPECT_EQ(bore()->rowCount(), 1);
    // No F5 came before this click, so the groove bar's button works on its own grid whichever
    // part was active.
    QTest::mouseClick(OD_opGetDlgItem(host->findChild<QWidget*>("sb_grooveBar"), 2010), Qt::LeftButton);
    EXPECT_EQ(groove()->rowCount(), 1);
    struct Case {
        int field;
        const char* typed;
        Qt::Key key;
        const char* message; // null: taken, the focus on the next field
    };
    // The limits themselves are valid: 100 for the safety height and 40000 for the groove speed
    // pass, 40001 does not. A refused entry keeps the focus in its field, and text that is no
    // number gets its own message in place of the range message.
    const Case cases[] = {
        {sb_kSafety, "150", Qt::Key_Tab,
         "가공조건의 유효범위를 넘어섰습니다.\n\n안전높이의 유효값은 0에서 100 사이입니다."},
        {sb_kSafety, "100", Qt::Key_Tab, nullptr},
        {sb_kApproach, "-1", Qt::Key_Return,
         "가공조건의 유효범위를 넘어섰습니다.\n\n접근높이의 유효값은 0에서 100 사이입니다."},
        {sb_kCutSpeed, "10000", Qt::Key_Return, nullptr},
        {sb_kGrooveSpeed, "40001", Qt::Key_Tab,
         "가공조건의 유효범위를 넘어섰습니다.\n\nGroove 속도의 유효값은 0에서 40000 사이입니다."},
        {sb_kGrooveSpeed, "40000", Qt::Key_Tab, nullptr},
        {sb_kApproachSpeed, "abc", Qt::Key_Tab, "Please enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        boxes().clear();
        QLineEdit* e = cond()->opEdit(c.field);
        e->setFocus();
        e->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(e, c.key);
        if (c.message != nullptr) {
            EXPECT_EQ(boxTexts(), std::vector<std::string>{c.message});
            EXPECT_EQ(QApplication::focusWidget(), e);
        } else {
            EXPECT_TRUE(boxes().empty());
            // The modulo takes the focus from the last field back to the first.
            EXPECT_EQ(QApplication::focusWidget(), cond()->opEdit((c.field + 1) % sb_kCondFields));
        }
    }
    EXPECT_EQ(nActive(), sb_kPartDialog) << "the focus in the dialog makes it the active part";
    // F8 in a field goes to the host window (which hands it back: the set is saved).
    cond()->opEdit(sb_kApproachSpeed)->setText("100");
    cond()->opEdit(sb_kApproach)->setText("5");
    // Emptied so that the count below covers just this one key press.
    host->aMsgs.clear();
    QTest::keyClick(cond()->opEdit(sb_kSafety), Qt::Key_F8);
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_F8), 1);
    // The program on disk shows that the key came back from the host window to the screen. The
    // count above shows only that it got there.
    EXPECT_TRUE(fs::exists(root / "NC/1234.nc"));
}

TEST_F(CavityPlan, CoordinatesShowTheDisplayFormatWithOneMoreDecimalInInches) {
    create();
    open("1234");
    key(VK_F2);
    bore()->OnEndEditCell(0, sb_kColY, "1.5");
    EXPECT_EQ(bore()->GetItemText(0, sb_kColY).toStdString(), "    1.500");
    // Switches the display to inches. Both texts are nine characters wide, so the extra decimal
    // takes the place of one leading blank.
    sys(4768) = 1.0;
    bore()->OnEndEditCell(0, sb_kColY, "2.5");
    EXPECT_EQ(bore()->GetItemText(0, sb_kColY).toStdString(), "   2.5000");
}

// Hiding the screen copies the rows into the maps and clears the rest of the grids' rows, no further.
TEST_F(CavityPlan, HidingCopiesTheRowsAndLeavesTheWorkOffsetsAlone) {
    create();
    open("1234");
    for (int i = 0; i < 3; ++i)
        key(VK_F2);
    for (int i = 0; i < 3; ++i) {
        // Each row gets its own values, base 11, 12, 13 and Z 0.5, 1.5, 2.5, so rows written in
        // the wrong order would be noticed.
        bore()->OnEndEditCell(i, sb_kColBase, QString::number(11 + i));
        bore()->OnEndEditCell(i, sb_kColZ, QString::number(i + 0.5));
    }
    key(VK_F5);
    key(VK_F2);
    key(VK_F2);
    groove()->OnEndEditCell(1, sb_kColZ, "250");
    setCond(sb_kSafety, "30");
    cond()->opMirror(1)->setChecked(true);
    // Stale rows from before, and the neighbours' cells: work offsets of rows 10-12, relative origins,
    // the saved macro variables.
    for (int i = 0; i < 100; ++i) {
        sys(48268 + i) = 77.0;
        sys(48768 + 1300 + i) = 1.0;
    }
    // Covers the groove bases, 50168 to 50217, and the cells behind them, so that both the
    // clearing and its end can be seen.
    for (int c = 50168; c <= 50268; ++c)
        sys(c) = 5.0;
    for (int c = 6172; c <= 6571; ++c)
        bk(c) = 6.0;
    ASF_vHide();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sys(48268 + i), 11.0 + i);
        EXPECT_EQ(sys(48568 + i), i + 0.5);
    }
    // Rows below the three in use have to be zeroed, or the next show could bring the old 77s back
    // as rows.
    for (int i = 3; i < 100; ++i) {
        EXPECT_EQ(sys(48268 + i), 0.0) << i;
        EXPECT_EQ(sys(48768 + 1300 + i), 0.0) << i;
    }
    // The length of groove row 1. Unlike the groove bases, this column lies in the backup map.
    EXPECT_EQ(bk(6372 + 1), 250.0);
    for (int i = 2; i < 50; ++i) {
        EXPECT_EQ(sys(50168 + i), 0.0) << i;
        EXPECT_EQ(bk(6172 + i), 0.0) << i;
        EXPECT_EQ(bk(6472 + i), 0.0) << i;
    }
    // The groove grid has fifty rows, so clearing stops at 50217. Clearing a hundred, as for the
    // bore grid, would wipe the cells from 50218 on.
    for (int c = 50218; c <= 50264; ++c)
        EXPECT_EQ(sys(c), 5.0) << "S[" << c << "]";
    // The groove columns in the backup map start a hundred cells apart but use fifty each: 6172 to
    // 6221, then a gap from 6222 to 6271, and so on. The first and last cell of each gap must keep
    // its 6.
    for (int c : {6222, 6271, 6322, 6371, 6422, 6471, 6522, 6571})
        EXPECT_EQ(bk(c), 6.0) << "B[" << c << "]";
    EXPECT_EQ(bk(6162), 30.0);
    EXPECT_EQ(bk(6083), 1.0);
    // Showing reads the rows back from the maps (a macro program may have changed them).
    sys(48368 + 1) = 42.0;
    bk(6164) = 1234.0;
    ASF_vShow();
    for (int c = 50218; c <= 50264; ++c)
        EXPECT_EQ(sys(c), 5.0) << "S[" << c << "]";
    // A second round trip: the values read from the maps have to be written out by hide and read
    // again by show without change.
    ASF_vHide();
    ASF_vShow();
    EXPECT_EQ(text(bore(), 1, sb_kColX), "42.000");
    EXPECT_EQ(cond()->opEdit(sb_kGrooveSpeed)->text().toStdString(), "1234");
}

TEST_F(CavityPlan, SetNamesAreCheckedBeforeAnyFileIsTouched) {
    create();
    // "12a4" has the right length but a letter, "123" has digits only but is too short. Each gets
    // the one message for its own error, digits only or four digits.
    for (const auto& [name, message] : {std::pair{"12a4", "파일이름은 숫자를 사용하세요."},
                                        std::pair{"123", "파일이름은 4자리로 입력해주세요."}}) {
        boxes().clear();
        open(name);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{message});
    }
    // The refusal comes before the new file is made, so the folder made at set-up is still empty.
    EXPECT_TRUE(fs::is_empty(root / "UserData"));
    key(VK_F2);
    EXPECT_EQ(boxes().back().sText, "새 파일을 생성해 주세요.") << "no set is open";
}

TEST_F(CavityPlan, SavingWritesTheSetAndItsProgram) {
    create();
    open("1234");
    EXPECT_TRUE(fs::exists(root / "UserData/1234.bpd"));
    EXPECT_EQ(file("UserData/1234.bpd"), "") << "a new set is an empty file";
    key(VK_F5);
    key(VK_F2);
    groove()->OnEndEditCell(0, sb_kColBase, "51");
    groove()->OnEndEditCell(0, sb_kColZ, "300");
    setCond(sb_kSafety, "20");
    setCond(sb_kApproach, "5");
    setCond(sb_kGrooveSpeed, "40000");
    boxes().clear();
    key(VK_F8);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"1234.nc 파일로 저장되었습니다."});
    sb_TSet back;
    // The set file is not the plain layout: sb_sFromStored() has to undo the stored form before
    // the layout can be parsed.
    ASSERT_EQ(sb_eParseLayout(sb_sFromStored(file("UserData/1234.bpd")), {}, back), sb_kParsed);
    ASSERT_EQ(back.aGroove.size(), 1u);
    EXPECT_EQ(back.aGroove[0].dLength, 300.0);
    EXPECT_EQ(back.tCond.dGrooveSpeed, 40000.0);
    const std::string program = file("NC/1234.nc");
    // rfind() with position 0 looks at the start alone, so this tests that the program begins with
    // these lines.
    EXPECT_EQ(program.rfind(";1234.nc \r\n; Mirror State: None \r\n", 0), 0u) << program;
    EXPECT_NE(program.find("G01 X300.000 F40000 \r\n"), std::string::npos) << program;
    // 40001 is out of range: the message, the focus on the groove speed, no program written.
    fs::remove(root / "NC/1234.nc");
    setCond(sb_kGrooveSpeed, "40001");
    boxes().clear();
    key(VK_F8);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText,
              "가공조건의 유효범위를 넘어섰습니다.\n\nGroove 속도의 유효값은 0에서 40000 사이입니다.");
    // 2011 is the resource id of the groove speed field.
    EXPECT_EQ(OD_nGetResourceId(QApplication::focusWidget()), 2011);
    EXPECT_FALSE(fs::exists(root / "NC/1234.nc"));
    EXPECT_TRUE(fs::exists(root / "UserData/1234.bpd")) << "the set is saved before the check";
    // Mirror X after that unmirrored program: the head names it.
    setCond(sb_kGrooveSpeed, "100");
    // This save writes the unmirrored program that the next one refers to. With X mirrored, the
    // head gains the line with the original file's name.
    key(VK_F8);
    cond()->opMirror(0)->setChecked(true);
    key(VK_F8);
    const std::string mirrored = file("NC/1234.nc");
    EXPECT_EQ(mirrored.rfind(";1234.nc \r\n; Mirror State: X ON \r\n; Original File Name: 1234.nc \r\n", 0),
              0u)
        << mirrored;
}

TEST_F(CavityPlan, ASetFromAnotherFolderIsSavedIntoTheSetFolder) {
    create();
    fs::create_directories(dir / "elsewhere");
    sb_TSet set;
    set.aBore.push_back({21, 1, 2, 3, 4, {}});
    set.tCond = {10, 2, 100, 50, 500, 0, 0};
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before F7 reads it.
    std::ofstream(dir / "elsewhere/5678.bpd", std::ios::binary) << sb_sToStored(sb_sLayoutBytes(set));
    chosen() = (dir / "elsewhere/5678.bpd").string();
    key(VK_F7);
    ASSERT_EQ(bore()->rowCount(), 1);
    EXPECT_EQ(text(bore(), 0, sb_kColBase), "21");
    // Checked without hiding the screen: the rows wait for ASF_vHide(), but loading a set stores
    // the conditions straight away.
    EXPECT_EQ(bk(6162), 10.0) << "the conditions reach the backup map at once";
    EXPECT_EQ(fileName(), "5678");
    key(VK_F8);
    EXPECT_TRUE(fs::exists(root / "UserData/5678.bpd"));
    // Comparing the unpacked bytes shows that loading and saving changed nothing in the rows or
    // the conditions.
    EXPECT_EQ(sb_sFromStored(file("UserData/5678.bpd")), sb_sLayoutBytes(set));
}

TEST_F(CavityPlan, F7SavesTheOldSetWithoutItsProgramAndOpensTheNext) {
    create();
    open("1111");
    key(VK_F2);
    bore()->OnEndEditCell(0, sb_kColBase, "12");
    setCond(sb_kCutSpeed, "800");
    // Yes to the question whether to save the open set. F7 then writes the set file alone; the
    // program is left to F8.
    vAnswerBoxes(IDYES);
    open("2222");
    EXPECT_FALSE(fs::exists(root / "NC/1111.nc")) << "no program for the old set";
    sb_TSet back;
    ASSERT_EQ(sb_eParseLayout(sb_sFromStored(file("UserData/1111.bpd")), {}, back), sb_kParsed);
    ASSERT_EQ(back.aBore.size(), 1u);
    EXPECT_EQ(back.aBore[0].nBase, 12);
    EXPECT_EQ(bore()->rowCount(), 0) << "the new set is empty";
    EXPECT_EQ(cond()->opEdit(sb_kCutSpeed)->text().toStdString(), "800") << "conditions are kept";
    // Opening the empty set later: no rows, conditions kept.
    setCond(sb_kCutSpeed, "900");
    // With No the open set is not written, so 2222.bpd stays empty. It holds no conditions, and
    // the 900 just typed remains.
    vAnswerBoxes(IDNO);
    open("2222");
    EXPECT_EQ(bore()->rowCount(), 0);
    EXPECT_EQ(cond()->opEdit(sb_kCutSpeed)->text().toStdString(), "900");
}

TEST_F(CavityPlan, RefusedFilesAndFailedReadsAndWritesKeepThePreviousSet) {
    create();
    open("1111");
    key(VK_F2);
    bore()->OnEndEditCell(0, sb_kColBase, "15");
    vAnswerBoxes(IDNO);
    // A file of 1000 bore rows.
    std::string bad(4, '\0');
    const std::int32_t n = 1000;
    // The layout starts with the number of bore rows. 1000 is over the grid's limit of 100, and no
    // rows follow it.
    std::memcpy(bad.data(), &n, 4);
    std::ofstream(root / "UserData/3333.bpd", std::ios::binary) << bad;
    // A good file whose read fails half-way.
    sb_TSet other;
    for (int i = 0; i < 40; ++i)
        other.aBore.push_back({11, double(i), 0, 0, 1, {}});
    const std::string good = sb_sToStored(sb_sLayoutBytes(other));
    std::ofstream(root / "UserData/4444.bpd", std::ios::binary) << good;
    for (const char* name : {"3333", "4444"}) {
        SCOPED_TRACE(name);
        // The file itself is good, so the only reason to refuse it is the read that breaks off
        // after half its bytes.
        if (std::string(name) == "4444") sb_vSetReadFaultAfter(static_cast<std::int64_t>(good.size() / 2));
        boxes().clear();
        open(name);
        // Takes the last box, because F7 may first ask whether to save the open set.
        EXPECT_EQ(boxTexts().back(), "Unable to load grid data");
        // The row, its base 15 and the file name must all be as before: a failed load may not
        // leave the screen with part of the new set.
        EXPECT_EQ(bore()->rowCount(), 1);
        EXPECT_EQ(text(bore(), 0, sb_kColBase), "15");
        EXPECT_EQ(fileName(), "1111");
    }
    // Reading is restored before the write fault is set, so that the save below meets one fault
    // only.
    sb_vSetReadFaultAfter(-1);
    // A save whose write fails half-way leaves the old file.
    const std::string before = file("UserData/1111.bpd");
    sb_vSetWriteFaultAfter(10);
    boxes().clear();
    key(VK_F8);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unable to save grid list"});
    // The ten bytes written before the fault must not show up in the set file.
    EXPECT_EQ(file("UserData/1111.bpd"), before);
    EXPECT_FALSE(fs::exists(root / "NC/1111.nc")) << "no program after a failed save";
}

TEST_F(CavityPlan, TheCaptionsAreDrawnInTheirColours) {
    create();
    const auto& r = draw([](OD_CDC* dc) { ASF_vPaint(dc); });
    struct Want {
        const char* text;
        QPoint at;
        COLORREF colour;
    };
    // In the order of drawing, since the texts are compared by index. A COLORREF has its blue in
    // the high byte, so 0xFF7171 is a light blue.
    const Want wants[] = {{"Boring Setting", {20, 70}, 0x000000},
                          {"Grooving Setting", {20, 250}, 0x000000},
                          {"가공 조건", {350, 250}, 0x000000},
                          {"X Tool", {305, 77}, 0xFF7171},
                          {"Y Tool", {503, 77}, 0xFF7171}};
    const auto texts = r.texts();
    // An assertion and not an expectation, as the loop below uses the same index for wants.
    ASSERT_EQ(texts.size(), 5u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].sText.toStdString(), wants[i].text);
        EXPECT_EQ(texts[i].oRect.topLeft(), wants[i].at);
        EXPECT_EQ(texts[i].ulFg, wants[i].colour);
        EXPECT_FALSE(texts[i].bOpaque) << "drawn transparent";
    }
}

TEST_F(CavityPlan, TheLargeLayoutScalesTheGridsAndKeepsTheirTitles) {
    // Selects the large layout. It is set before create(), as the positions are laid out when the
    // screen is set up.
    sys(44168) = 1.0;
    create();
    EXPECT_EQ(bore()->geometry(), QRect(13, 150, 748 + 25, 125));
    EXPECT_EQ(grid("sb_boreTitle")->GetItemText(0, 2).toStdString(), "X 위치");
    EXPECT_EQ(grid("sb_boreTitle")->columnWidth(2), 75);
    EXPECT_EQ(cond()->geometry(), QRect(425, 338, 350, 188));
}

// The generated program of two bore rows and a groove row runs through the interpreter's reader without an
// alarm, and each row's cut ends at its programmed point. The program is a sub-program (it ends with M99):
// a main program calls it over a work offset that puts the work below the machine's zero.
TEST_F(CavityPlan, TheGeneratedProgramRunsThroughTheInterpreter) {
    create();
    open("1234");
    key(VK_F2);
    key(VK_F2);
    // Base tool, X, Y, Z and the last column's value. Row 0 bores at (20, 30) to depth 10. Row 1
    // works from the side at X 200 and height 6, and goes 9 in.
    const char* rows[2][5] = {{"13", "20", "30", "0", "10"}, {"31", "200", "40", "6", "9"}};
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 5; ++c)
            bore()->OnEndEditCell(i, sb_kColBase + c, rows[i][c]);
    key(VK_F5);
    key(VK_F2);
    // From X 10 along X for 300, so the cut ends at X 310, at depth 4.
    const char* g[5] = {"51", "10", "20", "300", "4"};
    for (int c = 0; c < 5; ++c)
        groove()->OnEndEditCell(0, sb_kColBase + c, g[c]);
    for (auto [f, v] :
         {std::pair{sb_kSafety, "20"}, std::pair{sb_kApproach, "5"}, std::pair{sb_kApproachSpeed, "3000"},
          std::pair{sb_kCutSpeed, "1000"}, std::pair{sb_kGrooveSpeed, "2000"}})
        setCond(f, v);
    key(VK_F8);
    ASSERT_TRUE(fs::exists(root / "NC/1234.nc"));
    // The G10 line loads the G54 offset, so each machine position is the programmed one plus
    // (-250, -150, -100). The file lies beside 1234.nc, where M98 P1234 has to find the
    // sub-program.
    std::ofstream(root / "NC/MAIN.nc") << "G10 L2 P1 X-250. Y-150. Z-100.\nG54\nM98 P1234\nM30\n";
    const char* q2p = std::getenv("QV_DEFAULT_Q2P");
    ASSERT_NE(q2p, nullptr);
    // QV_INSTALL is joined to the tool's path without a separator, so its value has to end with a
    // slash.
    const std::string records = sbtest::sRunTool({std::string(std::getenv("QV_INSTALL")) + "tools/nc-records",
                                                  "--map", q2p, (root / "NC/MAIN.nc").string()});
    EXPECT_EQ(records.find("alarm="), std::string::npos) << records;
    // The machine positions after each feed move (records name the axes that move).
    std::vector<std::array<double, 3>> cuts;
    // The last known position. A record that names only X changes X here and keeps Y and Z from
    // the records before it.
    std::array<double, 3> at{0, 0, 0};
    std::istringstream in(records);
    for (std::string line; std::getline(in, line);) {
        // The blank after the digit keeps kinds such as 10 or 21 out. Both kinds move the
        // position, but only kind=2 adds a cut.
        if (line.rfind("kind=1 ", 0) != 0 && line.rfind("kind=2 ", 0) != 0) continue;
        for (int a = 0; a < 3; ++a) {
            const std::string word = std::string(1, "XYZ"[a]) + "=";
            const std::size_t p = line.find(" " + word);
            // The search text is a blank, the axis letter and "=", so the number starts three
            // characters on. The blank stops a match at the end of a longer name.
            if (p != std::string::npos) at[static_cast<std::size_t>(a)] = std::stod(line.substr(p + 3));
        }
        if (line.rfind("kind=2 ", 0) == 0) cuts.push_back(at);
    }
    auto reached = [&](double x, double y, double z) {
        for (const auto& c : cuts)
            if (std::fabs(c[0] - x) < 1e-6 && std::fabs(c[1] - y) < 1e-6 && std::fabs(c[2] - z) < 1e-6)
                return true;
        return false;
    };
    // Work (20, 30) at depth 10; the side tool at Z 6 below the top to X 200 - 9; the saw 300 along X at 4.
    EXPECT_TRUE(reached(20 - 250, 30 - 150, -10 - 100)) << records;
    EXPECT_TRUE(reached(191 - 250, 40 - 150, -6 - 100)) << records;
    EXPECT_TRUE(reached(310 - 250, 20 - 150, -4 - 100)) << records;
    EXPECT_NE(records.find("M=30"), std::string::npos) << "the main program went on after the M99" << records;
}

} // namespace
