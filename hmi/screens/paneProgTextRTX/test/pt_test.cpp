// The edit screen on the plug-in test host over a fixture NC folder (channel 0's main O1000, sub O2000):
// the files on disk, the editor's text and lock, the map cells and the message boxes.
#include "PluginHost.h"

#include "HLP_CFrameWnd.h"
#include "MapLayout.h"
#include "pe_CEditMain.h"
#include "pe_CEditView.h"
#include "pe_FileOps.h"
#include "pm_CFileDlg.h"
#include "pm_Mounts.h"
#include "pm_TestTree.h"
#include "pt_Screen.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
ASF_EXPORT void ASF_vError(unsigned char);
pt::CScreen* pt_tpScreen();

namespace {

using sbtest::PluginHost;

Qt::KeyboardModifiers g_held = Qt::NoModifier;
Qt::KeyboardModifiers held() {
    return g_held;
}
// The save-in-progress flag seen while the editor writes, and a write that fails.
double* g_opSaving = nullptr;
double g_dSeen = -1.0;
ssize_t watchingWrite(int fd, const void* b, size_t n) {
    if (g_opSaving != nullptr) g_dSeen = *g_opSaving;
    return ::write(fd, b, n);
}
ssize_t failingWrite(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

constexpr int kdSaving = 70270; // the save-in-progress flag

class EditScreen : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        tree = std::make_unique<pm_CTestTree>();
        pm_vSetMountTable(tree->sWrite("mounts", "/dev/vda / ext4 rw 0 0\n"), "/nonexistent/");
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, tree->sRoot().c_str());
        tree->sWrite("NC/O1000.nc", "O1000\r\nG00 X0\r\nM30\r\n");
        tree->sWrite("NC/O2000.nc", "O2000\r\nG01 X1 (가공 시작)\r\nG01 Y2\r\nG01 Z3\r\nM99\r\n");
        tree->sWrite("NC/Macro/9001.nc", "O9001\r\nM99\r\n");
        mm->MAP_vSetNCPath(0, nc().c_str());
        mm->MAP_vSetMainProg(0, "O1000");
        mm->MAP_vSetSubProg(0, "O1000");
        host->fnWndProc = &ASF_nWndProc;
        host->resize(640, 480);
        host->show();
        pt::vSetModifierQuery(&held);
    }
    void TearDown() override {
        if (created) ASF_vDestroy();
        pt::vSetModifierQuery(nullptr);
        pe::vSetWriteFunction(nullptr);
        g_opSaving = nullptr;
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        pm_vSetMountTable({});
        tree.reset();
        PluginHost::TearDown();
    }
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
    }
    void mode(int m) { word(MAP_Layout::nModeStatusWord(0)) = 1u << (MAP_Layout::kModeStatusBit0 + m); }
    void running(bool on) {
        if (on)
            word(pt::kbAutoWord / 4) |= 1u << pt::kBitAutoRunning;
        else
            word(pt::kbAutoWord / 4) &= ~(1u << pt::kBitAutoRunning);
    }
    void key(UINT k) { ASF_nWndProc(WM_KEYDOWN, k, 0); }
    // A key that opens the file dialog: the steps run inside its modal run, which ends by a bound.
    void keyWithDialog(UINT k, const std::function<void(pm_CFileDlg*)>& steps) {
        pm_CFileDlg* d = pt_tpScreen()->opDialog();
        QTimer::singleShot(0, d, [d, steps] {
            steps(d);
            if (d->isVisible()) d->pm_vCloseWindow();
        });
        key(k);
    }
    static void typeName(pm_CFileDlg* d, const std::string& name) {
        d->opNameEdit()->setText(QString::fromStdString(name));
        QTest::keyClick(d->opNameEdit(), Qt::Key_Return);
    }
    pe_CEditMain* editor() { return pt_tpScreen()->opEditor(); }
    pe_CEditView* view() { return editor()->pe_opGetEditView(); }
    std::string current() { return editor()->pe_caGetCurrentFile(); }
    std::string text() { return view()->pe_sGetBytes(); }
    void typeLine(const std::string& line) {
        QTextCursor c = view()->textCursor();
        c.movePosition(QTextCursor::End);
        view()->setTextCursor(c);
        view()->insertPlainText(QString::fromStdString(line));
    }
    std::string nc() const { return tree->sRoot() + "NC/"; }
    std::string prog(int path, bool main) {
        char t[200] = {};
        if (main)
            mm->MAP_vGetMainProg(static_cast<unsigned char>(path), t, sizeof t);
        else
            mm->MAP_vGetSubProg(static_cast<unsigned char>(path), t, sizeof t);
        return t;
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (const auto& b : boxes())
            t.push_back(b.sText + "|" + b.sCaption);
        return t;
    }

    std::unique_ptr<pm_CTestTree> tree;
    bool created = false;
};

TEST(EditScreenHelpers, MacroNamesAndLineStarts) {
    struct TName {
        const char* sz;
        bool bMacro;
    } const aName[] = {{"9000", true},   {"9999", true},   {"9001", true}, {"8999", false},
                       {"10000", false}, {"O9001", false}, {"", false},    {"90a1", false}};
    for (const TName& n : aName)
        EXPECT_EQ(pt::bIsMacroName(n.sz), n.bMacro) << n.sz;
    const std::string bytes = "O1\r\n한글\r\nX\r\n";
    EXPECT_EQ(pt::lLineStart(bytes, 1), 0);
    EXPECT_EQ(pt::lLineStart(bytes, 2), 4);
    EXPECT_EQ(pt::lLineStart(bytes, 3), 12);
    EXPECT_EQ(pt::lLineStart(bytes, 9), 15) << "beyond the end";
}

TEST_F(EditScreen, EditModeFollowsChannelZero) {
    mode(MAP_Layout::kEdit);
    create();
    ASF_vShow();
    EXPECT_EQ(current(), nc() + "O1000.nc");
    typeLine("G04 P1\r\n");
    ASF_vHide();
    // The sub program changes to O2000 with its AUTO position on line 3: the text is saved first.
    mm->MAP_vSetSubProg(0, "O2000");
    const std::int32_t line3 =
        static_cast<std::int32_t>(std::string("O2000\r\nG01 X1 (가공 시작)\r\n").size());
    mm->MAP_vSetAutoBlkData(0, "O2000", 3, line3);
    ASF_vShow();
    EXPECT_EQ(tree->sRead("NC/O1000.nc"), "O1000\r\nG00 X0\r\nM30\r\nG04 P1\r\n");
    EXPECT_EQ(current(), nc() + "O2000.nc");
    EXPECT_EQ(view()->textCursor().blockNumber(), 2);
    EXPECT_EQ(view()->textCursor().positionInBlock(), 0);

    // The caret line goes back as the AUTO start: line 4, after the line with the Korean comment.
    QTextCursor c(view()->document()->findBlockByNumber(3));
    view()->setTextCursor(c);
    ASF_vRefresh();
    char name[200] = {};
    std::uint32_t line = 0;
    std::int32_t pos = 0;
    mm->MAP_vGetAutoBlkData(0, name, sizeof name, line, pos);
    EXPECT_EQ(std::string(name), "O2000");
    EXPECT_EQ(line, 4u);
    EXPECT_EQ(pos,
              static_cast<std::int32_t>(std::string("O2000\r\nG01 X1 (가공 시작)\r\nG01 Y2\r\n").size()));

    // Hidden: channel 2 gets the file.
    ASF_vHide();
    char path2[400] = {};
    mm->MAP_vGetNCPath(2, path2, sizeof path2);
    EXPECT_EQ(std::string(path2), nc());
    EXPECT_EQ(prog(2, true), "O2000");
    EXPECT_EQ(prog(2, false), "O2000");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(EditScreen, AutoSaveFiles) {
    // An unnamed text when EDIT mode ends: "_AUTOSAVE" without extension in the NC folder.
    mode(MAP_Layout::kEdit);
    mm->MAP_vSetSubProg(0, "");
    create();
    ASF_vShow();
    EXPECT_EQ(current(), "");
    ASF_vRefresh();
    typeLine("G00 X5\n");
    mode(MAP_Layout::kAuto);
    ASF_vRefresh();
    EXPECT_EQ(tree->sRead("NC/_AUTOSAVE"), "G00 X5\n");
    EXPECT_FALSE(tree->bExists("NC/_AUTOSAVE.nc"));

    // An unnamed text when EDIT mode switches programs: "_AUTOSAVE.nc" in the NC path.
    editor()->pe_bFileNew();
    typeLine("G00 Y6\n");
    ASF_vHide();
    mode(MAP_Layout::kEdit);
    mm->MAP_vSetSubProg(0, "O2000");
    ASF_vShow();
    EXPECT_EQ(tree->sRead("NC/_AUTOSAVE.nc"), "G00 Y6\n");
    EXPECT_EQ(current(), nc() + "O2000.nc");
}

TEST_F(EditScreen, SavesAreMarkedAndFailuresTold) {
    mode(MAP_Layout::kEdit);
    create();
    ASF_vShow();
    typeLine("G04 P2\r\n");
    ASF_vHide();
    // The save before switching fails: the operator is told, the text stays, O2000 is not opened.
    pe::vSetWriteFunction(&failingWrite);
    mm->MAP_vSetSubProg(0, "O2000");
    ASF_vShow();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Failed to save file !!|Warnning"}));
    EXPECT_EQ(current(), nc() + "O1000.nc");
    EXPECT_EQ(text(), "O1000\r\nG00 X0\r\nM30\r\nG04 P2\r\n");
    EXPECT_EQ(tree->sRead("NC/O1000.nc"), "O1000\r\nG00 X0\r\nM30\r\n");
    EXPECT_EQ(sys(kdSaving), 0.0);

    // The next show saves (S[70270] 1.0 while it writes, 0.0 after) and switches.
    pe::vSetWriteFunction(&watchingWrite);
    g_opSaving = &sys(kdSaving);
    ASF_vHide();
    ASF_vShow();
    EXPECT_EQ(g_dSeen, 1.0);
    EXPECT_EQ(sys(kdSaving), 0.0);
    EXPECT_EQ(tree->sRead("NC/O1000.nc"), "O1000\r\nG00 X0\r\nM30\r\nG04 P2\r\n");
    EXPECT_EQ(current(), nc() + "O2000.nc");
}

TEST_F(EditScreen, Locks) {
    mode(MAP_Layout::kAuto);
    mm->MAP_vSetSubProg(0, "");
    create();
    ASF_vShow();
    // A macro program with S[4770] 0 stays read-only across refreshes; with 1 it is editable.
    for (double param : {0.0, 1.0}) {
        sys(pt::kdMacroEdit) = param;
        ASSERT_EQ(editor()->pe_bForcedFileOpen((nc() + "Macro/9001.nc").c_str()), 1);
        ASF_vHide();
        ASF_vShow();
        ASF_vRefresh();
        ASF_vRefresh();
        EXPECT_EQ(editor()->pe_bGetReadOnly(), param == 0.0 ? 1 : 0) << param;
    }
    // The protect signal: no key changes the text; cleared, the next refresh unlocks.
    editor()->pe_bForcedFileOpen((nc() + "O1000.nc").c_str());
    word(pt::kbProtect / 4) |= 1u << pt::kBitProtect;
    ASF_vRefresh();
    view()->setFocus();
    QTest::keyClicks(view(), "XYZ");
    EXPECT_EQ(text(), "O1000\r\nG00 X0\r\nM30\r\n");
    word(pt::kbProtect / 4) &= ~(1u << pt::kBitProtect);
    ASF_vRefresh();
    EXPECT_EQ(editor()->pe_bGetReadOnly(), 0);
    // A file the user may not write is read-only.
    if (::geteuid() != 0) {
        ::chmod((nc() + "O1000.nc").c_str(), 0444);
        ASF_vRefresh();
        EXPECT_EQ(editor()->pe_bGetReadOnly(), 1);
        ::chmod((nc() + "O1000.nc").c_str(), 0644);
    }
    // The running program is locked when the run begins, unlocked when it ends.
    mm->MAP_vSetSubProg(0, "O1000");
    running(true);
    ASF_vRefresh();
    EXPECT_EQ(editor()->pe_bGetReadOnly(), 1);
    running(false);
    ASF_vRefresh();
    EXPECT_EQ(editor()->pe_bGetReadOnly(), 0);
}

TEST_F(EditScreen, SaveAsAndWarnings) {
    // F4 in EDIT mode: warning 0; F2 and F4 work afterwards.
    mode(MAP_Layout::kEdit);
    create();
    ASF_vShow();
    key(VK_F4);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Current Mode is Edit Mode. Can't use|Warnning"}));
    typeLine("G04 P3\r\n");
    key(VK_F2);
    EXPECT_EQ(tree->sRead("NC/O1000.nc"), "O1000\r\nG00 X0\r\nM30\r\nG04 P3\r\n");
    EXPECT_EQ(view()->textCursor().position(), 0);

    // F4 during automatic operation: onto the running program refused (warning 1), elsewhere saved.
    mode(MAP_Layout::kAuto);
    ASF_vRefresh();
    running(true);
    boxes().clear();
    vAnswerBoxes(IDYES);
    keyWithDialog(VK_F4, [](pm_CFileDlg* d) { typeName(d, "O1000"); });
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{"File already exist. Replace the file?|Confirm",
                                        "This Program is processing now\n\nCan't Save|Warnning"}));
    EXPECT_EQ(tree->sRead("NC/O1000.nc"), "O1000\r\nG00 X0\r\nM30\r\nG04 P3\r\n");
    keyWithDialog(VK_F4, [](pm_CFileDlg* d) { typeName(d, "O3000"); });
    EXPECT_EQ(tree->sRead("NC/O3000.nc"), "O1000\r\nG00 X0\r\nM30\r\nG04 P3\r\n");
    EXPECT_EQ(current(), nc() + "O3000.nc");
}

TEST_F(EditScreen, UtilPageAndHelp) {
    mode(MAP_Layout::kAuto);
    create();
    ASF_vShow();
    key(VK_F7);
    EXPECT_EQ(pt_tpScreen()->nPage(), pt::kUtilPage);
    // F4: Ctrl toggles a bookmark, Shift goes back, alone forward; the page stays.
    QTextCursor c(view()->document()->findBlockByNumber(1));
    view()->setTextCursor(c);
    g_held = Qt::ControlModifier;
    key(VK_F4);
    c = QTextCursor(view()->document()->findBlockByNumber(2));
    view()->setTextCursor(c);
    g_held = Qt::ControlModifier;
    key(VK_F4);
    g_held = Qt::NoModifier;
    key(VK_F4); // forward from line 3 wraps to line 2
    const int forward = view()->textCursor().blockNumber();
    g_held = Qt::ShiftModifier;
    key(VK_F4);
    const int back = view()->textCursor().blockNumber();
    g_held = Qt::NoModifier;
    EXPECT_EQ(forward, 1);
    EXPECT_EQ(back, 2);
    EXPECT_EQ(pt_tpScreen()->nPage(), pt::kUtilPage);
    key(VK_F7);
    EXPECT_EQ(pt_tpScreen()->nPage(), pt::kMainPage);

    // F12 with English texts does nothing.
    key(VK_F12);
    EXPECT_FALSE(pt_tpScreen()->opHelp()->isVisible());
    EXPECT_EQ(pt_tpScreen()->opHelp()->sPage(), "");
}

TEST_F(EditScreen, KoreanHelpOnF12AndEsc) {
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    const std::filesystem::path help = data / "Help";
    std::filesystem::create_directories(help);
    std::ofstream(help / "helpIx.idx") << "1 G01 1\n1 G00 0\n-1\n";
    mode(MAP_Layout::kEdit);
    mm->MAP_vSetSubProg(0, "O2000");
    mm->MAP_vSetAutoBlkData(0, "O2000", 2, 7);
    create();
    ASF_vShow();
    EXPECT_EQ(pt_tpScreen()->opHelp()->sHelpPath(), help.string() + "/");
    key(VK_F12);
    EXPECT_TRUE(pt_tpScreen()->opHelp()->isVisible());
    EXPECT_EQ(pt_tpScreen()->opHelp()->sPage(), help.string() + "/1.htm");
    // Esc in EDIT mode: back to the main program, unlocked, caret at the start, the executed position 0,
    // the help window hidden.
    bk(MAP_Layout::nMainBlkLine(0)) = 5;
    bk(MAP_Layout::nMainBlkPos(0)) = 50;
    key(VK_ESCAPE);
    EXPECT_EQ(current(), nc() + "O1000.nc");
    EXPECT_EQ(view()->textCursor().position(), 0);
    EXPECT_EQ(bk(MAP_Layout::nMainBlkLine(0)), 0.0);
    EXPECT_EQ(bk(MAP_Layout::nMainBlkPos(0)), 0.0);
    EXPECT_FALSE(pt_tpScreen()->opHelp()->isVisible());
    // Without a code at the caret: "_NONE.htm".
    editor()->pe_bFileNew();
    key(VK_F12);
    EXPECT_EQ(pt_tpScreen()->opHelp()->sPage(), help.string() + "/_NONE.htm");
}

TEST_F(EditScreen, ErrorCodes) {
    create();
    ASF_vError(100);
    ASF_vError(101);
    ASF_vError(7);
    EXPECT_EQ(word(pt::kbOperatorMsg / 4), (1u << 2) | (1u << 11));
}

} // namespace
