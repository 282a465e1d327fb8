// The program manager screen on the plug-in test host: map cells, host messages, files on disk.
#include "PluginHost.h"

#include "pm_Mounts.h"
#include "pm_Notify.h"
#include "pm_TestTree.h"
#include "pmgr_CAdmin.h"

#include "MapText.h"

#include <QApplication>
#include <QTest>

#include <filesystem>

// These repeat the signatures in pmgr_Entry.cpp and have to change together with them.
ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
ASF_EXPORT void ASF_vError(unsigned);

namespace {

using sbtest::PluginHost;

// Runs the screen against a temporary file tree. SetUp does not create the screen, so a test can
// first add files, set map cells or choose a language and then call create().
class ProgramManager : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        tree = std::make_unique<pm_CTestTree>();
        // A fixed mount table keeps the results independent of the machine's real mounts.
        pm_vSetMountTable(tree->sWrite("mounts", "/dev/vda / ext4 rw 0 0\n"), "/nonexistent/");
        // Must precede create(), because the constructor derives the program folder from the
        // system path.
        MAP_Text::vStore(map->szSysRoot, sizeof map->szSysRoot, tree->sRoot().c_str());
        tree->sWrite("NC/DEMO.nc", "O0001\n");
        tree->sWrite("NC/WORK/O1234.nc", "O1234\nG00 X0\n");
        tree->sWrite("NC/WORK/O1234.nct", "work piece");
        host->fnWndProc = &ASF_nWndProc;
        host->resize(800, 600);
        host->show();
        // A widget reports the keyboard focus only in the active window, and the screen's key
        // handling depends on that focus.
        QApplication::setActiveWindow(host);
    }
    // The screen goes first, while its host, map and files still exist.
    void TearDown() override {
        if (created) ASF_vDestroy();
        // The language is static and would carry over from MultiFileCopy into later tests; the
        // mount table is reset for the same reason.
        MAP_CMapMnger::MAP_vSetLanguage(1033);
        pm_vSetMountTable({});
        tree.reset();
        PluginHost::TearDown();
    }
    void create() {
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        ASF_vShow();
        list()->setFocus();
    }
    // Finds the explorer among the host's children, so it is usable only after create().
    pm_CListView* list() { return host->findChild<pm_CListView*>(); }
    // Compares the first column, where files carry their extension. Returns -1 for a name not
    // listed.
    int row(const std::string& name) {
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            if (list()->topLevelItem(i)->text(0).toStdString() == name) return i;
        return -1;
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void select(const std::string& name) {
        const int r = row(name);
        ASSERT_GE(r, 0) << name;
        list()->setFocus();
        list()->setCurrentItem(list()->topLevelItem(r));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(list(), k, m); }
    std::string nc() const { return tree->sRoot() + "NC/"; }
    // The 400 bytes here and the 200 in the two helpers below match kPmgrPathCapacity and
    // kPmgrNameCapacity.
    std::string ncPath() {
        char text[400];
        mm->MAP_vGetNCPath(0, text, sizeof text);
        return text;
    }
    std::string mainProg() {
        char text[200];
        mm->MAP_vGetMainProg(0, text, sizeof text);
        return text;
    }
    std::string subProg() {
        char text[200];
        mm->MAP_vGetSubProg(0, text, sizeof text);
        return text;
    }
    // The cell constants are byte offsets while word() counts 32-bit words: 21728 / 4 is word
    // 5432.
    std::uint32_t messageWord() { return word(kbOperatorMsg / 4); }
    // The comment line shows file comments as well as the explorer's messages, so a test may have
    // to clear it before looking for a message.
    std::string message() { return list()->pm_opGetCommentWnd()->text().toStdString(); }
    // The keys sent to the host window (F9, F11 after a selection), in order.
    std::vector<WPARAM> hostKeys() {
        // The host records other messages too, so the list is reduced to the two keys a selection
        // sends.
        std::vector<WPARAM> keys;
        for (const auto& m : host->aMsgs)
            if (m.uMsg == WM_KEYDOWN && (m.wParam == VK_F9 || m.wParam == VK_F11)) keys.push_back(m.wParam);
        return keys;
    }

    std::unique_ptr<pm_CTestTree> tree;
    bool created = false;
};

TEST_F(ProgramManager, LayoutInBothLayouts) {
    // The expected rectangles follow from kPmgrLayout. In the small layout the columns add up to
    // 115 + 55 + 85 + 115 = 370 and the list is 20 wider, 390; in the large one 469 becomes 489.
    struct TLayout {
        int nLarge;
        QRect tList, tPreview, tComment;
    } const aLayout[] = {
        {0, {10, 76, 390, 295}, {408, 76, 230, 315}, {80, 396, 558, 20}},
        {1, {13, 95, 489, 369}, {510, 95, 288, 394}, {101, 494, 697, 25}},
    };
    for (const TLayout& l : aLayout) {
        // Set before create(), since the layout is chosen in the constructor.
        sys(scf::kdLargeLayout) = l.nLarge;
        create();
        EXPECT_EQ(list()->geometry(), l.tList) << l.nLarge;
        EXPECT_EQ(list()->opPreview()->geometry(), l.tPreview) << l.nLarge;
        EXPECT_EQ(list()->pm_opGetCommentWnd()->geometry(), l.tComment) << l.nLarge;
        ASF_vDestroy();
        // Keeps TearDown from destroying a second time.
        created = false;
    }
}

TEST_F(ProgramManager, SelectingAProgram) {
    create();
    EXPECT_TRUE(std::filesystem::is_directory(nc()));
    // A known name in the map shows whether opening a folder overwrites it.
    mm->MAP_vSetMainProg(0, "DEMO");
    select("WORK");
    key(Qt::Key_Return);
    EXPECT_EQ(mainProg(), "DEMO") << "a folder opened, the channel's program unchanged";
    EXPECT_TRUE(hostKeys().empty());

    select("O1234.nc");
    key(Qt::Key_Return);
    EXPECT_EQ(ncPath(), nc() + "WORK/");
    EXPECT_EQ(mainProg(), "O1234");
    EXPECT_EQ(subProg(), "O1234");
    char name[200];
    // Starting from 9 proves that the zeros checked below were really read from the map.
    std::uint32_t line = 9;
    std::int32_t pos = 9;
    mm->MAP_vGetAutoBlkData(0, name, sizeof name, line, pos);
    EXPECT_EQ(std::string(name), "O1234");
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(pos, 0);
    // 120 and 122 are VK_F9 and VK_F11, and the comparison fixes their order as well.
    EXPECT_EQ(hostKeys(), (std::vector<WPARAM>{120, 122}));
}

// Tries the refusals one after another on the same file and ends with a selection that succeeds,
// which shows that the conditions and not the file caused them.
TEST_F(ProgramManager, SelectionRefused) {
    create();
    select("WORK");
    key(Qt::Key_Return);
    // During automatic operation: bit 0, nothing else.
    word(kbAutoRunning / 4) = 1u << kBitAutoRunning;
    select("O1234.nc");
    key(Qt::Key_Return);
    // Compares the whole word, so any further message bit would fail the test.
    EXPECT_EQ(messageWord(), 1u);
    EXPECT_EQ(mainProg(), "");
    EXPECT_TRUE(hostKeys().empty());
    word(kbAutoRunning / 4) = 0;

    // Machine type 2 outside EDIT mode: the box.
    sys(scf::kdMachineType) = 2.0;
    select("O1234.nc");
    key(Qt::Key_Return);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "Program selection is allowed in EDIT Mode");
    EXPECT_EQ(boxes()[0].sCaption, "Warnning");
    EXPECT_EQ(mainProg(), "");
    mm->MAP_vSetMode(0, MAP_Layout::kEdit);
    word(MAP_Layout::nModeStatusWord(0)) = 1u << (MAP_Layout::kModeStatusBit0 + MAP_Layout::kEdit);
    select("O1234.nc");
    key(Qt::Key_Return);
    EXPECT_EQ(mainProg(), "O1234") << "EDIT mode selects";
}

TEST_F(ProgramManager, NamesTheChannelCannotHold) {
    std::string deep = "NC/";
    // Five levels of 91 bytes make 455, beyond the 400 bytes of the path text even without the
    // root.
    for (int i = 0; i < 5; ++i)
        deep += std::string(90, 'd') + "/";
    tree->sWrite(deep + "O1.nc", "");
    // The limit counts the name without its extension: 200 bytes are refused, while the 199 of the
    // next file just fit beside the terminating zero.
    tree->sWrite("NC/" + std::string(200, 'n') + ".nc", "");
    tree->sWrite("NC/" + std::string(199, 'm') + ".nc", "");
    tree->sWrite("NC/A..B.nc", "");
    create();
    struct TCase {
        std::string sName, sMessage, sMain;
    } const aCase[] = {
        {std::string(200, 'n') + ".nc", "Path is too long !!", ""},
        {"A..B.nc", "Invalid program name !!", ""},
        {std::string(199, 'm') + ".nc", "", std::string(199, 'm')},
    };
    // The accepted name comes last because it stays in the map, and the refused cases expect an
    // empty main program.
    for (const TCase& c : aCase) {
        list()->pm_opGetCommentWnd()->clear();
        select(c.sName);
        // Cleared again because selecting a file may show its comment in this line.
        list()->pm_opGetCommentWnd()->clear();
        key(Qt::Key_Return);
        EXPECT_EQ(message(), c.sMessage) << c.sName;
        EXPECT_EQ(mainProg(), c.sMain) << c.sName;
    }
    // A folder of 400 bytes and more, reached through the list.
    host->aMsgs.clear();
    // The accepted 199-byte name is still in the map and its F9 and F11 are in the host's list, so
    // both are emptied before the next check.
    mm->MAP_vSetMainProg(0, "");
    for (int i = 0; i < 5; ++i) {
        select(std::string(90, 'd'));
        key(Qt::Key_Return);
    }
    select("O1.nc");
    key(Qt::Key_Return);
    EXPECT_EQ(message(), "Path is too long !!");
    EXPECT_EQ(mainProg(), "");
    EXPECT_TRUE(hostKeys().empty()) << "nothing written, no keys";
}

TEST_F(ProgramManager, ErrorCodesAndProtection) {
    create();
    struct TCode {
        unsigned uCode;
        std::uint32_t uBits;
    } const aCode[] = {{0, 1u << 0}, {1, 1u << 13}, {2, 1u << 14}, {3, 0}};
    // Code 3 has no entry in kPmgrErrorBits and must leave the word at 0.
    for (const TCode& c : aCode) {
        word(kbOperatorMsg / 4) = 0;
        ASF_vError(c.uCode);
        EXPECT_EQ(messageWord(), c.uBits) << c.uCode;
    }
    // Program protection: F1-F6 and Delete do nothing but bit 14.
    word(kbOperatorMsg / 4) = 0;
    word(kbProtection / 4) = 1u << kBitProtection;
    select("DEMO.nc");
    for (Qt::Key k :
         {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_Delete}) {
        key(k);
        EXPECT_EQ(messageWord(), 1u << 14) << k;
    }
    // The bit alone does not prove the refusal; no copy, deletion or rename may have begun either.
    EXPECT_FALSE(list()->m_bCopyPending);
    EXPECT_FALSE(list()->bDeletePending());
    EXPECT_EQ(list()->opLabelEditor(), nullptr);
    word(kbProtection / 4) = 0;

    // F3 on the current main program: bit 13.
    word(kbOperatorMsg / 4) = 0;
    mm->MAP_vSetMainProg(0, "DEMO");
    // Deleting the current main program is refused even though automatic operation is off.
    key(Qt::Key_F3);
    EXPECT_EQ(messageWord(), 1u << 13);
    // A Y typed after the refusal must not delete the file.
    key(Qt::Key_Y);
    EXPECT_TRUE(tree->bExists("NC/DEMO.nc"));
}

// A rename depends on the running state: the current sub program is refused while automatic
// operation runs, and the same key opens the editor once the bit is cleared.
TEST_F(ProgramManager, RenameOfTheCurrentProgramDuringAutomaticOperation) {
    create();
    mm->MAP_vSetSubProg(0, "DEMO");
    word(kbAutoRunning / 4) = 1u << kBitAutoRunning;
    select("DEMO.nc");
    key(Qt::Key_F5);
    EXPECT_EQ(messageWord(), 1u << 13);
    EXPECT_EQ(list()->opLabelEditor(), nullptr);
    word(kbAutoRunning / 4) = 0;
    key(Qt::Key_F5);
    QLineEdit* edit = list()->opLabelEditor();
    ASSERT_NE(edit, nullptr);
    // Sent to the editor itself, so it takes the path through eventFilter and not the F7 case of
    // vKeyDown.
    QTest::keyClick(edit, Qt::Key_F7);
    EXPECT_EQ(list()->opLabelEditor(), nullptr) << "F7 ends the rename unchanged";
    EXPECT_TRUE(tree->bExists("NC/DEMO.nc"));
}

// Marks two files and a folder. The folder is refused, A.nc meets an existing file and is
// overwritten after Yes, and B.nc follows without a second box.
TEST_F(ProgramManager, MultiFileCopy) {
    tree->sWrite("NC/A.nc", "A");
    tree->sWrite("NC/A.nct", "a");
    tree->sWrite("NC/B.nc", "B");
    tree->sWrite("NC/WORK/A.nc", "old A");
    // Before create(), because the constructor chooses the explorer's texts by language.
    MAP_CMapMnger::MAP_vSetLanguage(1042);
    create();
    for (const char* name : {"A.nc", "B.nc", "WORK"})
        list()->topLevelItem(row(name))->setSelected(true);
    key(Qt::Key_F1);
    EXPECT_EQ(message(), "파일만 선택하셔야 합니다 !!") << "text 4 for the folder";
    EXPECT_TRUE(list()->m_bCopyPending);
    select("WORK");
    key(Qt::Key_Return);
    // The answer is prepared first, since the box opens while the F4 press is still being handled.
    vAnswerBoxes(IDYES);
    key(Qt::Key_F4);
    ASSERT_EQ(boxes().size(), 1u) << "asked once";
    EXPECT_EQ(boxes()[0].sText, "이미 존재 하는 파일입니다.\n덮어 쓰시겠습니까?");
    EXPECT_EQ(boxes()[0].sCaption, "Question");
    EXPECT_EQ(boxes()[0].uType, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(tree->sRead("NC/WORK/A.nc"), "A");
    // The comment file travels with its program although only A.nc was marked.
    EXPECT_EQ(tree->sRead("NC/WORK/A.nct"), "a");
    EXPECT_EQ(tree->sRead("NC/WORK/B.nc"), "B");
    EXPECT_FALSE(list()->m_bCopyPending);
    EXPECT_FALSE(list()->m_bMovePending);
}

// The conflict lies on the middle file, so the test sees what happens before, at and after the
// question.
TEST_F(ProgramManager, MultiFileCopyAnsweredNo) {
    tree->sWrite("NC/A.nc", "A");
    tree->sWrite("NC/B.nc", "B");
    tree->sWrite("NC/C.nc", "C");
    tree->sWrite("NC/WORK/B.nc", "old B");
    create();
    for (const char* name : {"A.nc", "B.nc", "C.nc"})
        list()->topLevelItem(row(name))->setSelected(true);
    key(Qt::Key_F1);
    select("WORK");
    key(Qt::Key_Return);
    vAnswerBoxes(IDNO);
    key(Qt::Key_F4);
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(tree->sRead("NC/WORK/A.nc"), "A") << "pasted before the question";
    EXPECT_EQ(tree->sRead("NC/WORK/B.nc"), "old B");
    EXPECT_FALSE(tree->bExists("NC/WORK/C.nc")) << "the rest cancelled";
    EXPECT_EQ(message(), "Your previous selection is canceled");
}

// With no mark the source list is empty and vPaste never enters its loop.
TEST_F(ProgramManager, PasteWithoutAMarkDoesNothing) {
    create();
    select("WORK");
    key(Qt::Key_Return);
    const std::string before = tree->sList("NC/WORK");
    key(Qt::Key_F4);
    EXPECT_EQ(tree->sList("NC/WORK"), before);
    EXPECT_TRUE(boxes().empty());
}

// One press can reach the screen both as a list notification and as WM_KEYDOWN. If both acted, the
// view would switch twice and the first check would find it unchanged.
TEST_F(ProgramManager, NumericPlusTogglesOncePerPress) {
    create();
    ASSERT_FALSE(list()->bFilesOnly());
    key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(list()->bFilesOnly());
    key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(list()->bFilesOnly());
}

// Follows the comment file through both ways of ending an edit: Return writes the text to
// O1234.nct, F7 restores the stored one.
TEST_F(ProgramManager, CommentThroughTheScreen) {
    create();
    select("WORK");
    key(Qt::Key_Return);
    select("O1234.nc");
    EXPECT_EQ(message(), "work piece");
    key(Qt::Key_F6);
    pm_CCommentWnd* c = list()->pm_opGetCommentWnd();
    EXPECT_TRUE(c->bEditing());
    c->setText("finishing");
    // Sent to the comment window, since Return in the list would select the program.
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_EQ(tree->sRead("NC/WORK/O1234.nct"), "finishing");
    key(Qt::Key_F6);
    c->setText("dropped");
    QTest::keyClick(c, Qt::Key_F7);
    EXPECT_EQ(message(), "finishing") << "F7 cancels the edit";
    // Checks the disk as well as the line, so a dropped text cannot have been saved unnoticed.
    EXPECT_EQ(tree->sRead("NC/WORK/O1234.nct"), "finishing");
}

} // namespace
