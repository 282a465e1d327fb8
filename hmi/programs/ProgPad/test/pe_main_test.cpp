// The editor facade on the test host: the questions to the operator, teach-in, the code at the caret, the
// keys the screen gets, the caption's colours, and a large program edited, saved and run by nc-records.
#include "pe_TestEditor.h"

#include "pe_Fonts.h"

#include "ToolRun.h"
#include "bh_Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using petest::Editor;
using petest::sProgram;
namespace fs = sbtest::fs;

// One edited file serves all three answers, so the cases depend on their order: Yes and Cancel
// must leave the text modified for the next one, and No comes last because it empties the editor.
TEST_F(Editor, NewOnAModifiedText) {
    init();
    const std::string path = put("O1.nc", "G00 X0.\n");
    ASSERT_EQ(open(path), 1);
    EXPECT_EQ(ed->pe_opGetFileWnd()->text(), "O1.nc");
    type("N1 ");
    struct TCase {
        int answer, result;
        bool emptied;
    };
    // The result does not tell whether the text went: Cancel and No both give 1, but only No
    // empties the editor, while Yes gives 0 and leaves the text and the file name in place.
    for (const TCase& c : {TCase{IDYES, 0, false}, TCase{IDCANCEL, 1, false}, TCase{IDNO, 1, true}}) {
        SCOPED_TRACE(c.answer);
        boxes().clear();
        vAnswerBoxes(c.answer);
        EXPECT_EQ(ed->pe_bFileNew(), c.result);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].sText, "O1.nc This file is changed \n\nDo you want to save?");
        EXPECT_EQ(boxes()[0].sCaption, "Confirm");
        EXPECT_EQ(text(), c.emptied ? "" : "N1 G00 X0.\n");
        EXPECT_STREQ(ed->pe_caGetCurrentFile(), c.emptied ? "" : path.c_str());
    }
    boxes().clear();
    EXPECT_EQ(ed->pe_bFileNew(), 1); // not modified: no question
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Editor, OpenOnAModifiedText) {
    init();
    const std::string next = put("O2.nc", "M30\n");
    // An unnamed text: the operator is told to save it from the menu; the text stays.
    type("G01");
    vAnswerBoxes(IDYES);
    EXPECT_EQ(ed->pe_bFileOpen(next.c_str()), 0);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].sText, "New file should be saved by Save Menu !!");
    EXPECT_EQ(boxes()[1].sCaption, "Warnning");
    EXPECT_EQ(text(), "G01");
    // A named text whose save fails: the box, and the new file is not open.
    const std::string path = put("O1.nc", "G00\n");
    // No discards the unnamed "G01"; otherwise the warning above would come again and O1.nc would
    // not open.
    vAnswerBoxes(IDNO);
    ASSERT_EQ(ed->pe_bFileOpen(path.c_str()), 1);
    type("X");
    boxes().clear();
    vAnswerBoxes(IDYES);
    // Each write now fails with EIO, so the save must report failure and leave both the file and
    // the edited text as they were. The lambda captures nothing, which lets it be passed as a
    // plain function pointer.
    pe::vSetWriteFunction([](int, const void*, size_t) -> ssize_t {
        errno = EIO;
        return -1;
    });
    EXPECT_EQ(ed->pe_bFileOpen(next.c_str()), 0);
    // Writing works again from here, so the later open of the same file can save "XG00" before it
    // loads the next program.
    pe::vSetWriteFunction(nullptr);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].sText, "Failed to save file !!");
    EXPECT_EQ(boxes()[1].sCaption, "Warnning");
    EXPECT_EQ(get(path), "G00\n");
    EXPECT_EQ(text(), "XG00\n");
    EXPECT_STREQ(ed->pe_caGetCurrentFile(), path.c_str());
    // Saved first, then opened.
    EXPECT_EQ(ed->pe_bFileOpen(next.c_str()), 1);
    EXPECT_EQ(get(path), "XG00\n");
    EXPECT_EQ(text(), "M30\n");
    // A file that cannot be read: 0, nothing asked.
    boxes().clear();
    EXPECT_EQ(ed->pe_bFileOpen((progs / "missing.nc").string().c_str()), 0);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(ed->pe_bIsFileChanged(), 0);
    std::ofstream(next, std::ios::app) << "M02\n";
    // The access time is left alone and the modification time becomes 12345 seconds after the
    // epoch, so it differs from the loaded file's even when the append falls within the same clock
    // tick.
    struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
    ::utimensat(AT_FDCWD, next.c_str(), times, 0);
    EXPECT_EQ(ed->pe_bIsFileChanged(), 1);
}

TEST_F(Editor, ReadOnlyTeachInAndLineSearch) {
    init();
    ASSERT_EQ(open(put("O1.nc", "G01 X\nG01 X1\nY\n")), 1);
    caretTo(0, true);
    // The letter before the caret picks the coordinate: behind X the first argument goes in as
    // "12.500", behind Y the second as "-3.250", each with three decimals.
    ed->pe_vPlayBack(12.5, -3.25, 0, 0, 0, 0, 0, 0, 0);
    caretTo(1, true);
    ed->pe_vPlayBack(12.5, -3.25, 0, 0, 0, 0, 0, 0, 0); // behind a digit: nothing
    caretTo(2, true);
    ed->pe_vPlayBack(12.5, -3.25, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(text(), "G01 X12.500\nG01 X1\nY-3.250\n");
    ed->pe_vSetReadOnly(1);
    EXPECT_EQ(ed->pe_bGetReadOnly(), 1);
    caretTo(2, true);
    type("Z");
    ed->pe_vPlayBack(1, 2, 3, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(text(), "G01 X12.500\nG01 X1\nY-3.250\n");
    ed->pe_vSetReadOnly(0);
    // Line search: a line within the text, one beyond it.
    static const char* entry = "";
    // The hook plays the operator: it fills in field 4000 and accepts, so the search does not wait
    // for input. The typed text is a static variable because a lambda without captures can still
    // read it.
    bh_vSetModalHook([](QDialog* d) {
        static_cast<QLineEdit*>(OD_opGetDlgItem(d, 4000))->setText(QString::fromLatin1(entry));
        return static_cast<int>(QDialog::Accepted);
    });
    // Typed numbers count from 1 and caretLine() from 0, so "2" gives 1. "9" and "0" name no line
    // and must leave the caret where the case before put it, which makes the order matter.
    for (const auto& [typed, line] :
         {std::pair{"2", 1}, std::pair{"9", 1}, std::pair{"3", 2}, std::pair{"0", 2}}) {
        entry = typed;
        ed->pe_vLineSearch();
        EXPECT_EQ(caretLine(), line) << typed;
    }
    bh_vSetModalHook(nullptr);
}

TEST_F(Editor, CodeAtTheCaret) {
    init();
    struct TCase {
        const char* text;
        int caret;
        const char* code; // null: none
    };
    // One digit is padded to two (G1 gives G01), and at most three are kept (G12345 gives G123).
    // The code ends at the next letter, as in G1X10. with the caret at 2. In "G1 X10." caret 4
    // stands behind the X, a word that is neither G nor M, so there is no code.
    const TCase cases[] = {
        {"G1", 2, "G01"},    {"G123", 2, "G123"},     {"G1X10.", 2, "G01"}, {"G01X10.", 0, "G01"},
        {"X1 G1", 5, "G01"}, {"G1 X10.", 4, nullptr}, {"", 0, nullptr},     {"M3", 1, "M03"},
        {"G", 1, "G"},       {"G12345", 1, "G123"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        view()->setPlainText(QString::fromLatin1(c.text));
        caretAt(c.caret);
        // The buffer starts with other text, so returning its address without writing the code
        // would fail the comparison.
        char buffer[16] = "unchanged";
        char* r = ed->PE_caGetCode(buffer);
        if (c.code == nullptr) {
            EXPECT_EQ(r, nullptr);
        } else {
            ASSERT_EQ(r, buffer);
            EXPECT_STREQ(buffer, c.code);
        }
        // Reading the code must not move the operator's caret, whether or not a code was found.
        EXPECT_EQ(view()->textCursor().position(), c.caret);
    }
}

TEST_F(Editor, ScreenKeysReachTheHostOnce) {
    init();
    ASSERT_EQ(open(put("O1.nc", "G00\n")), 1);
    const std::pair<Qt::Key, UINT> keys[] = {{Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_F1, VK_F1},
                                             {Qt::Key_F5, VK_F5},         {Qt::Key_F9, VK_F9},
                                             {Qt::Key_F11, VK_F11},       {Qt::Key_F12, VK_F12}};
    for (const auto& [qt, vk] : keys) {
        SCOPED_TRACE(vk);
        host->aMsgs.clear();
        key(qt);
        EXPECT_EQ(host->nCount(WM_KEYDOWN, vk), 1);
        // Counting without a key code takes in every WM_KEYDOWN, so a second message with a
        // different code would show up as well.
        EXPECT_EQ(host->nCount(WM_KEYDOWN), 1);
    }
    // Windows reports Alt and F10 as system keys, so the screen expects WM_SYSKEYDOWN for them and
    // no ordinary key message.
    for (const auto& [qt, vk] : {std::pair{Qt::Key_Alt, VK_MENU}, std::pair{Qt::Key_F10, VK_F10}}) {
        SCOPED_TRACE(vk);
        host->aMsgs.clear();
        key(qt);
        EXPECT_EQ(host->nCount(WM_SYSKEYDOWN, vk), 1);
        EXPECT_EQ(host->nCount(WM_KEYDOWN), 0);
    }
    // Editing keys stay in the editor; a mapped key goes as what it maps to.
    host->aMsgs.clear();
    key(Qt::Key_A);
    key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(host->nCount(WM_KEYDOWN), 1); // Ctrl+F2 is still F2 for the screen
    host->aMsgs.clear();
    // The mapping changes only what the host receives: Q arrives there as F3, yet the letter is
    // still typed, which is why the text ends up as "aqG00".
    ed->pe_vSetKeyMappingFunc(
        [](UINT* message, UINT k) -> UINT { return *message == WM_KEYDOWN && k == 'Q' ? VK_F3 : k; });
    key(Qt::Key_Q);
    EXPECT_EQ(host->nCount(WM_KEYDOWN, VK_F3), 1);
    EXPECT_EQ(text(), "aqG00\n");
}

TEST_F(Editor, CaptionColours) {
    init();
    QLabel other(host);
    const LPARAM caption = reinterpret_cast<LPARAM>(ed->pe_opGetFileWnd());
    // A painter on a tiny image supplies the device context, so the colours can be asked for and
    // read back without painting a window.
    QImage img(4, 4, QImage::Format_RGB32);
    QPainter p(&img);
    OD_CDC dc(&p);
    const LPARAM brush = ed->pe_nMessageFromParent(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc), caption);
    ASSERT_NE(pe_CEditMain::pe_opBrushFromHandle(brush), nullptr);
    EXPECT_EQ(pe_CEditMain::pe_opBrushFromHandle(brush)->color(), QColor(0, 0, 220));
    EXPECT_EQ(dc.ulTextColor(), 0xFFFFFFu);
    // A Windows colour value holds blue in the high byte, so RGB(0, 0, 220) reads 0xDC0000.
    EXPECT_EQ(dc.ulBkColor(), 0xDC0000u);
    // The answer -1 means the request is not the editor's: here another label asks, and below the
    // message is of another kind. The same -1 must not turn into a brush.
    EXPECT_EQ(ed->pe_nMessageFromParent(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(&dc),
                                        reinterpret_cast<LPARAM>(&other)),
              -1);
    EXPECT_EQ(ed->pe_nMessageFromParent(WM_CTLCOLOREDIT, 0, caption), -1);
    EXPECT_EQ(pe_CEditMain::pe_opBrushFromHandle(-1), nullptr);
}

TEST_F(Editor, FontsAndLayout) {
    init(true);
    const QString face = pe::sFace();
    // The face depends on the fonts installed on the machine, so either is accepted, but the flag
    // must agree with the one chosen.
    EXPECT_TRUE(face == QString::fromUtf8("굴림") || face == "QVFont") << face.toStdString();
    EXPECT_EQ(pe::bKoreanFaceFound(), face == QString::fromUtf8("굴림"));
    // The large layout: frame and caption scaled by 1.25, the caption strip 25 pixels high.
    EXPECT_EQ(ed->pe_opGetFileWnd()->geometry(), QRect(QPoint(1, 0), QPoint(497, 24)));
    // QRect's corner points are inclusive: 400 by 300 scaled by 1.25 is 500 by 375, so the last
    // pixel is (499, 374), and the frame starts right below the caption's rows 0 to 24.
    EXPECT_EQ(frame()->geometry(), QRect(QPoint(0, 25), QPoint(499, 374)));
    EXPECT_EQ(frame()->pe_opGetStatusBar()->pe_oGetRect(0).right(), 99);
    EXPECT_EQ(view()->pe_llGetLimitText(), 10485760);
    // The progress sweep after a whole save, and the progress bar over the status bar's second part.
    ASSERT_EQ(open(put("O1.nc", "G00\n")), 1);
    ASSERT_EQ(ed->pe_bFileSave(ed->pe_caGetCurrentFile()), 1);
    EXPECT_TRUE(view()->pe_opGetProgress()->isVisible());
    EXPECT_EQ(OD_nGetResourceId(view()->pe_opGetProgress()), 10);
}

// A final line feed adds no empty entry, so the vector's size is the number of lines the tool
// printed.
std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

// Masking off alpha leaves 0xRRGGBB, with blue in the low byte, the reverse of the Windows order
// used for the device context.
QRgb pixel(const QImage& img, const QPoint& at) {
    return img.pixel(at) & 0xFFFFFF;
}

TEST_F(Editor, LargeProgramEditedSavedAndRun) {
    init();
    // At 6,000,000 bytes the program is over the 5,242,880 limit, so Yes loads only the head, and
    // the save must join the edited head to the rest of the file.
    const std::string original = sProgram(6000000);
    const std::string path = put("O1000.nc", original);
    ASSERT_EQ(open(path, IDYES), 1);
    // Line 3 is "G01 Z-1. F200.": its feed becomes F250.
    caretTo(2, true);
    // One step left puts the caret before the final point, so the three backspaces remove "200"
    // and leave "F" and ".".
    key(Qt::Key_Left);
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Backspace);
    type("250");
    ASSERT_EQ(ed->pe_bFileSave(path.c_str()), 1);
    std::string expected = original;
    expected.replace(expected.find("F200."), 5, "F250.");
    ASSERT_EQ(get(path), expected);
    const fs::path q2p = dir / "machine.q2p";
    fs::copy_file(std::getenv("QV_DEFAULT_Q2P"), q2p);
    // Both QV_DEFAULT_Q2P and QV_INSTALL must be set for this test, and QV_INSTALL must end with a
    // slash because the tool's path is appended directly.
    const std::string tool = std::string(std::getenv("QV_INSTALL")) + "tools/nc-records";
    const auto saved = lines(sbtest::sRunTool({tool, "--map", q2p.string(), path}));
    // The unedited program runs through the same tool and map, which leaves the edit as the only
    // source of differences.
    const auto before = lines(sbtest::sRunTool({tool, "--map", q2p.string(), put("orig.nc", original)}));
    ASSERT_EQ(saved.size(), before.size());
    ASSERT_GT(saved.size(), 100000u);
    // The records differ by that feed only: the block's and those of the moves it is modal for, up to the
    // next F word (line 9).
    int differing = 0;
    for (size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] == before[i]) continue;
        ++differing;
        std::string back = saved[i];
        const size_t f = back.find("F=250.0000");
        // Putting the old feed back must give the old record exactly, so a change in any other
        // field fails here.
        ASSERT_NE(f, std::string::npos) << saved[i];
        back.replace(f, 10, "F=200.0000");
        EXPECT_EQ(back, before[i]);
        const int line = std::atoi(before[i].c_str() + before[i].find("line=") + 5);
        EXPECT_TRUE(line >= 3 && line < 9) << before[i];
    }
    // Without this the loop would also pass if the edit had never reached the tool's output.
    EXPECT_GE(differing, 1);
    for (const std::string& l : saved)
        EXPECT_NE(l.rfind("alarm=", 0), 0u) << l;

    // The picture: caption white on RGB(0, 0, 220), the bookmark strip with a mark, the status line.
    caretTo(2);
    ed->pe_vAddMark();
    // The timer is fired by hand because the caret was moved by the test, and the status line
    // catches up on a tick. Line index 2 shows as 000003.
    ASSERT_EQ(OD_nFireHostTimer(view()->pe_uTimerId()), 1);
    EXPECT_EQ(status(0), "Line 000003");
    const QImage img = host->grab().toImage();
    if (const char* dirOut = std::getenv("PE_PICTURES")) {
        fs::create_directories(dirOut);
        img.save(QString::fromUtf8(dirOut) + "editor.png");
    }
    const QRect cap = ed->pe_opGetFileWnd()->geometry();
    // The sample lies 8 pixels in from the caption's right edge at mid-height, away from the text
    // at the left, so it shows the background.
    EXPECT_EQ(pixel(img, cap.center() + QPoint(cap.width() / 2 - 8, 0)), 0x0000DCu);
    bool white = false;
    // One pure white pixel near the left edge is enough, so the check does not depend on the
    // font's exact shapes.
    for (int x = cap.left() + 2; x < cap.left() + 80 && !white; ++x)
        for (int y = cap.top() + 2; y < cap.bottom() - 1; ++y)
            if (pixel(img, QPoint(x, y)) == 0xFFFFFFu) white = true;
    EXPECT_TRUE(white) << "no caption text drawn in white";
    const QPoint strip = view()->mapTo(host, QPoint(view()->contentsRect().left() + 8, 0));
    const int h = view()->fontMetrics().lineSpacing();
    EXPECT_EQ(pixel(img, strip + QPoint(0, h / 2)), 0xDCDCDCu);         // line 1: no mark
    // Rows are one line spacing high, so the middle of the third is 2 * h + h / 2 below the top.
    EXPECT_EQ(pixel(img, strip + QPoint(0, 2 * h + h / 2)), 0x00FFFFu); // line 3: the mark
}

TEST_F(Editor, KoreanFindDialog) {
    // The language is set before the editor is created, and TearDown puts English back for the
    // next test.
    MAP_CMapMnger::MAP_vSetLanguage(petest::kKorean);
    init();
    EXPECT_EQ(ed->pe_nGetLangID(), pe::kLangKoreanIndex);
    ed->pe_vReplace();
    pe_CFindDlg* d = view()->pe_opGetFindDlg();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(OD_nGetResourceId(d), 4005);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("바꾸기"));
    EXPECT_EQ(static_cast<QPushButton*>(OD_opGetDlgItem(d, pe_CFindDlg::kIdReplaceAll))->text(),
              QString::fromUtf8("모두 바꾸기 (&A)"));
    // The size question in Korean.
    vAnswerBoxes(IDCANCEL);
    // 5,242,881 bytes is one over 5 * 1,048,576, the smallest size that brings the question. The
    // editor is still empty and unmodified, so no save question comes first.
    EXPECT_EQ(ed->pe_bFileOpen(put("big.nc", sProgram(5242881)).c_str()), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].sText, "파일 크기가 5MB를 넘습니다.\n앞부분 1MB를 읽으시겠습니까?\n\n예 : 앞부분 "
                                "읽기    아니오 : 뒷부분 읽기\n");
    if (const char* dirOut = std::getenv("PE_PICTURES")) {
        fs::create_directories(dirOut);
        d->grab().toImage().save(QString::fromUtf8(dirOut) + "find-korean.png");
    }
}

} // namespace
