// The text view on the test host: whole and partial loads and saves through the swap file, the byte round
// trip, the status line, bookmarks, find and Replace All on the file.
#include "pe_TestEditor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cerrno>

#include <unistd.h>

namespace {

using petest::Editor;
using petest::sProgram;
namespace fs = sbtest::fs;

constexpr size_t kPart = 1048576;
constexpr size_t kBig = 6000000;

TEST_F(Editor, WholeAndPartialSavesKeepTheRestOfTheProgram) {
    init();
    const std::string original = sProgram(kBig);
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "stale swap file" : "no swap file");
        // A whole file: exactly the edit text, no swap file left.
        const std::string small = put("O1.nc", "G00 X0.\nM30\n");
        if (stale) put("_swap.tmp", "stale");
        ASSERT_EQ(open(small), 1);
        caretTo(0, true);
        type(" Y1.");
        ASSERT_EQ(ed->pe_bFileSave(small.c_str()), 1);
        EXPECT_EQ(get(small), "G00 X0. Y1.\nM30\n");
        EXPECT_FALSE(swapLeft());

        // Head-loaded: the edited head, then the original's bytes from 1,048,576 on; the editor then holds
        // the first 1,048,576 bytes of the new file.
        const std::string big = put("O1000.nc", original);
        if (stale) put("_swap.tmp", "stale");
        ASSERT_EQ(open(big, IDYES), 1);
        EXPECT_EQ(frame()->pe_nGetLoadMode(), pe::kLoadHead);
        ASSERT_EQ(text().size(), kPart);
        caretTo(0, true);
        type(" (HEAD)");
        ASSERT_EQ(ed->pe_bFileSave(big.c_str()), 1);
        const std::string head = get(big);
        std::string expected = original;
        expected.insert(11, " (HEAD)");
        EXPECT_EQ(head, expected);
        EXPECT_EQ(text(), head.substr(0, kPart));
        EXPECT_FALSE(swapLeft());

        // Tail-loaded: the original's first size - 1,048,576 bytes, then the edited tail.
        put("O1000.nc", original);
        ASSERT_EQ(open(big, IDNO), 1);
        EXPECT_EQ(frame()->pe_nGetLoadMode(), pe::kLoadTail);
        EXPECT_EQ(text(), original.substr(kBig - kPart));
        type("M02"); // the caret stands at the end of a tail
        key(Qt::Key_Return);
        ASSERT_EQ(ed->pe_bFileSave(big.c_str()), 1);
        EXPECT_EQ(get(big), original.substr(0, 4951424) + original.substr(kBig - kPart) + "M02\n");
        EXPECT_FALSE(swapLeft());
    }
}

TEST_F(Editor, SaveUnderAnotherNameBuildsFromTheOldFile) {
    init();
    const std::string original = sProgram(kBig);
    const std::string big = put("O1000.nc", original);
    ASSERT_EQ(open(big, IDYES), 1);
    caretTo(0, true);
    type(" (NEW)");
    const std::string edited = "G90 G17 G54 (NEW)" + original.substr(11);
    // A new name: the old file is untouched, the new one is the edited head and the old file's rest.
    const std::string other = (progs / "O2000.nc").string();
    ASSERT_EQ(ed->pe_bFileSave(other.c_str()), 1);
    EXPECT_EQ(get(big), original);
    EXPECT_EQ(get(other), edited);
    EXPECT_STREQ(ed->pe_caGetCurrentFile(), other.c_str());
    // A name that differs from the current one by case only is another file on Linux: built whole too.
    ASSERT_EQ(open(big, IDYES), 1);
    caretTo(0, true);
    type(" (NEW)");
    const std::string lower = (progs / "o1000.nc").string();
    ASSERT_EQ(ed->pe_bFileSave(lower.c_str()), 1);
    EXPECT_EQ(get(big), original);
    EXPECT_EQ(get(lower), edited);
}

ssize_t failAfter(int fd, const void* data, size_t n) {
    static size_t written = 0;
    if (fd < 0) { // the test's reset
        written = 0;
        return 0;
    }
    if (written + n > 2000000) {
        errno = EIO;
        return -1;
    }
    written += n;
    return ::write(fd, data, n);
}

TEST_F(Editor, AFailedWriteLeavesTheProgram) {
    init();
    const std::string original = sProgram(kBig);
    const std::string big = put("O1000.nc", original);
    ASSERT_EQ(open(big, IDYES), 1);
    caretTo(0, true);
    type(" (X)");
    failAfter(-1, nullptr, 0);
    pe::vSetWriteFunction(&failAfter);
    EXPECT_EQ(ed->pe_bFileSave(big.c_str()), 0);
    EXPECT_EQ(get(big), original);
    EXPECT_FALSE(swapLeft());
    EXPECT_TRUE(view()->document()->isModified());
    pe::vSetWriteFunction(nullptr);
    ASSERT_EQ(ed->pe_bFileSave(big.c_str()), 1);
    EXPECT_EQ(get(big), "G90 G17 G54 (X)" + original.substr(11));
}

TEST_F(Editor, BytesRoundTripThroughPartialLoads) {
    init();
    // A head cut inside "가" (three bytes, the cut after its first): saved unedited, byte for byte.
    std::string cut = sProgram(kBig);
    cut.replace(kPart - 1, 3, "\xea\xb0\x80");
    const std::string path = put("O3000.nc", cut);
    ASSERT_EQ(open(path, IDYES), 1);
    ASSERT_EQ(ed->pe_bFileSave(path.c_str()), 1);
    EXPECT_EQ(get(path), cut);
    // A CP949 program with CR-LF line breaks, line 1 edited: every other byte unchanged.
    const std::string cp949 = "O3001 (\xb0\xa1\xb3\xaa)\r\nG01 X1. (\xc7\xd1)\r\nM30\r\n";
    const std::string p2 = put("O3001.nc", cp949);
    ASSERT_EQ(open(p2), 1);
    caretTo(0, true);
    type("X");
    ASSERT_EQ(ed->pe_bFileSave(p2.c_str()), 1);
    EXPECT_EQ(get(p2), "O3001 (\xb0\xa1\xb3\xaa)X\r\nG01 X1. (\xc7\xd1)\r\nM30\r\n");
}

TEST_F(Editor, TypingAndFileOperationsAreRefusedWhileASaveRuns) {
    init();
    const std::string original = sProgram(kBig);
    const std::string big = put("O1000.nc", original);
    const std::string other = put("O1.nc", "M30\n");
    ASSERT_EQ(open(big, IDYES), 1);
    caretTo(0, true);
    type(" (A)");
    // Events waiting when the save starts run between its blocks.
    QApplication::postEvent(view(), new QKeyEvent(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "B"));
    // A second editor of the process (the MDI screen's beside the edit screen's) shares the swap file.
    pe_CEditMain second;
    ASSERT_EQ(second.pe_bInitialize(0, 0, 200, 100, host, 0), 1);
    second.pe_opGetEditView()->setPlainText("N1");
    int nested[4] = {-1, -1, -1, -1};
    bool readOnlyDuring = false;
    QTimer::singleShot(0, view(), [&] {
        readOnlyDuring = view()->isReadOnly();
        nested[0] = ed->pe_bFileSave(other.c_str());
        nested[1] = ed->pe_bForcedFileOpen(other.c_str());
        nested[2] = ed->pe_bFileNew();
        nested[3] = second.pe_bFileSave(other.c_str());
    });
    ASSERT_EQ(ed->pe_bFileSave(big.c_str()), 1);
    EXPECT_TRUE(readOnlyDuring);
    EXPECT_EQ(nested[0], 0);
    EXPECT_EQ(nested[1], 0);
    EXPECT_EQ(nested[2], 0);
    EXPECT_EQ(nested[3], 0);
    EXPECT_FALSE(view()->isReadOnly());
    EXPECT_EQ(get(big), "G90 G17 G54 (A)" + original.substr(11));
    EXPECT_EQ(get(other), "M30\n");
    EXPECT_EQ(text(), get(big).substr(0, kPart));
}

TEST_F(Editor, StatusLineFollowsTheCaretOnTheTimer) {
    init();
    ASSERT_EQ(open(put("O1.nc", "G00 X0.\nM30\n")), 1);
    EXPECT_EQ(status(0), "Line 000001");
    EXPECT_EQ(status(1), progs.string() + "/");
    EXPECT_EQ(OD_uHostTimerPeriod(view()->pe_uTimerId()), 100u);
    caretTo(0, true);
    key(Qt::Key_Return);
    ASSERT_EQ(OD_nFireHostTimer(view()->pe_uTimerId()), 1);
    EXPECT_EQ(status(0), "Line 000002");
    // Moved by other means, the line shows at the next tick.
    caretTo(2);
    ASSERT_EQ(OD_nFireHostTimer(view()->pe_uTimerId()), 1);
    EXPECT_EQ(status(0), "Line 000003");
}

TEST_F(Editor, Bookmarks) {
    init();
    std::string lines;
    for (int i = 0; i < 20; ++i)
        lines += "N" + std::to_string(i) + "\n";
    ASSERT_EQ(open(put("O1.nc", lines)), 1);
    pe_CMarkList* marks = view()->pe_opGetMarkList();
    caretTo(4);
    ed->pe_vAddMark();
    ed->pe_vAddMark();
    EXPECT_TRUE(marks->bEmpty());
    caretTo(3);
    ed->pe_vAddMark();
    caretTo(10);
    ed->pe_vAddMark();
    struct TMove {
        int from;
        bool next;
        int to;
    };
    for (const TMove& m : {TMove{5, true, 10}, TMove{5, false, 3}, TMove{10, true, 3}, TMove{3, false, 10},
                           TMove{0, false, 10}, TMove{15, true, 3}}) {
        SCOPED_TRACE(m.from);
        caretTo(m.from);
        m.next ? ed->pe_vGoNextMark() : ed->pe_vGoPrevMark();
        EXPECT_EQ(caretLine(), m.to);
    }
    // Enter at the end of line 5 moves the marks below it.
    caretTo(5, true);
    key(Qt::Key_Return);
    EXPECT_EQ(marks->anLines(), (std::vector<int>{3, 11}));
    ed->pe_vDeleteAllMark();
    EXPECT_TRUE(marks->bEmpty());
    caretTo(7);
    ed->pe_vGoNextMark(); // nothing to go to
    EXPECT_EQ(caretLine(), 7);
}

pe_CFindDlg* findDlg(pe_CEditView* v) {
    return v->pe_opGetFindDlg();
}
void fill(pe_CFindDlg* d, const char* find, const char* replace) {
    static_cast<QLineEdit*>(OD_opGetDlgItem(d, pe_CFindDlg::kIdFindText))->setText(QString::fromUtf8(find));
    static_cast<QLineEdit*>(OD_opGetDlgItem(d, pe_CFindDlg::kIdReplaceText))
        ->setText(QString::fromUtf8(replace));
}
void press(pe_CFindDlg* d, int id) {
    static_cast<QPushButton*>(OD_opGetDlgItem(d, id))->click();
}

TEST_F(Editor, FindNextFromTheTopAfterAFailedSearch) {
    init();
    ASSERT_EQ(open(put("O1.nc", "G00 X0.\nG01 X5.\nG01 Y5.\nM30\n")), 1);
    ed->pe_vFind();
    pe_CFindDlg* d = findDlg(view());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->pe_bFindOnly());
    EXPECT_FALSE(OD_opGetDlgItem(d, pe_CFindDlg::kIdReplaceAll)->isEnabled());
    EXPECT_EQ(d->windowTitle(), "Find");
    EXPECT_EQ(OD_nGetResourceId(d), 4006);
    ed->pe_vFind(); // opened while open: still the one dialog
    EXPECT_EQ(findDlg(view()), d);
    EXPECT_EQ(host->findChildren<pe_CFindDlg*>().size(), 1);
    fill(d, "G01", "");
    caretTo(2, true);
    press(d, pe_CFindDlg::kIdFindNext); // none below: the caret goes to the start
    EXPECT_EQ(view()->textCursor().position(), 0);
    press(d, pe_CFindDlg::kIdFindNext);
    EXPECT_EQ(view()->textCursor().selectionStart(), 8);
    EXPECT_EQ(view()->textCursor().selectedText(), "G01");
    press(d, pe::kIdCancel);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(findDlg(view()), nullptr);
    ed->pe_vReplace(); // closed, so a new one opens
    ASSERT_NE(findDlg(view()), nullptr);
    EXPECT_EQ(findDlg(view())->windowTitle(), "Replace");
}

TEST_F(Editor, ReplaceAll) {
    init();
    // On a head-loaded file: the occurrences beyond the head change too; the editor shows the new head.
    std::string original = sProgram(kBig);
    const std::string big = put("O1000.nc", original);
    ASSERT_EQ(open(big, IDYES), 1);
    ed->pe_vReplace();
    fill(findDlg(view()), "F200.", "F300.");
    press(findDlg(view()), pe_CFindDlg::kIdReplaceAll);
    for (size_t at = 0; (at = original.find("F200.", at)) != std::string::npos;)
        original.replace(at, 5, "F300.");
    EXPECT_EQ(get(big), original);
    EXPECT_EQ(text(), original.substr(0, kPart));
    EXPECT_FALSE(swapLeft());
    press(findDlg(view()), pe::kIdCancel);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    struct TCase {
        const char* name;
        std::string bytes, find, replace, expected;
    };
    std::string seven;
    for (int i = 0; i < 7; ++i)
        seven += "G01 X" + std::to_string(i) + ".\n";
    std::string sevenShort;
    for (int i = 0; i < 7; ++i)
        sevenShort += "G1 X" + std::to_string(i) + ".\n";
    const TCase cases[] = {
        {"G01.nc", seven, "G01", "G1", sevenShort},
        {"aab.nc", "aaab\n", "aab", "X", "aX\n"},
        {"kor.nc", "(\xea\xb0\x80)\n", "가", "나", "(\xeb\x82\x98)\n"},
        {"none.nc", "G00\n", "G01", "G1", "G00\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = put(c.name, c.bytes);
        ASSERT_EQ(open(p), 1);
        EXPECT_EQ(view()->pe_bReplaceInFile(QString::fromUtf8(c.find.c_str()),
                                            QString::fromUtf8(c.replace.c_str()), ed->pe_caGetCurrentFile()),
                  1);
        EXPECT_EQ(get(p), c.expected);
        EXPECT_EQ(text(), c.expected);
    }
    EXPECT_EQ(get((progs / "G01.nc").string()).size(), seven.size() - 7);

    // Edits are saved before the file is rewritten; a failed save stops Replace All.
    const std::string edited = put("O5.nc", "G01 X1.\n");
    ASSERT_EQ(open(edited), 1);
    caretTo(0, true);
    type(" G01");
    ed->pe_vReplace();
    fill(findDlg(view()), "G01", "G1");
    press(findDlg(view()), pe_CFindDlg::kIdReplaceAll);
    EXPECT_EQ(get(edited), "G1 X1. G1\n");
    type(" G01");
    pe::vSetWriteFunction([](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    });
    press(findDlg(view()), pe_CFindDlg::kIdReplaceAll);
    pe::vSetWriteFunction(nullptr);
    EXPECT_EQ(get(edited), "G1 X1. G1\n");
    EXPECT_TRUE(view()->document()->isModified());
    EXPECT_FALSE(swapLeft());
    press(findDlg(view()), pe::kIdCancel);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A text without a file: replaced in the editor only, nothing written.
    ASSERT_EQ(ed->pe_bFileNew(), 0); // modified: the question, answered Yes (the screen would save)
    vAnswerBoxes(IDNO);
    ASSERT_EQ(ed->pe_bFileNew(), 1);
    type("G01 G01");
    const auto before = std::distance(fs::directory_iterator(progs), fs::directory_iterator());
    EXPECT_EQ(view()->pe_bReplaceInFile("G01", "G1", ed->pe_caGetCurrentFile()), 1);
    EXPECT_EQ(text(), "G1 G1");
    EXPECT_EQ(std::distance(fs::directory_iterator(progs), fs::directory_iterator()), before);
}

TEST_F(Editor, SizeLimitAsksForHeadOrTail) {
    init();
    const std::string limit = put("limit.nc", sProgram(5242880));
    ASSERT_EQ(open(limit), 1);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(frame()->pe_nGetLoadMode(), pe::kLoadWhole);
    EXPECT_EQ(text().size(), 5242880u);
    const std::string over = put("over.nc", sProgram(5242881));
    ASSERT_EQ(open(over, IDYES), 1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "File size is over 5MB.\nDo you want to load 1MB of Head-Part?\n\n"
                                "Yes : Load the Head   No : Load the Tail\n");
    EXPECT_EQ(boxes()[0].sCaption, "Confirm");
    EXPECT_EQ(boxes()[0].uType, static_cast<UINT>(pe::kMbYesNoCancel | MB_ICONINFORMATION));
    EXPECT_EQ(frame()->pe_nGetLoadMode(), pe::kLoadHead);
    EXPECT_EQ(text(), sProgram(5242881).substr(0, kPart));
    ASSERT_EQ(open(over, IDNO), 1);
    EXPECT_EQ(frame()->pe_nGetLoadMode(), pe::kLoadTail);
    EXPECT_EQ(text(), sProgram(5242881).substr(5242881 - kPart));
    // Cancel keeps the previous text, its file and its load mode.
    ASSERT_EQ(open(limit), 1);
    EXPECT_EQ(open(over, IDCANCEL), 0);
    EXPECT_EQ(text().size(), 5242880u);
    EXPECT_EQ(frame()->pe_nGetLoadMode(), pe::kLoadWhole);
    EXPECT_STREQ(ed->pe_caGetCurrentFile(), limit.c_str());
}

} // namespace
