// The block display over fixture programs: which rows it reads, when it rebuilds, where it reads from,
// its layout and its progress bar as drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "bd_CMain.h"
#include "bd_LineReader.h"

namespace {

// The small layout of the block display screen.
struct Layout {
    // SetUp passes these values to bd_vInit, and the pinned rectangles follow from them: a width
    // of 325 from left 5 gives a right edge of 329, because QRect counts the right edge as inside.
    // The progress test below repeats the same numbers as literals, so a change here has to be
    // made there too.
    int rows = 22, left = 5, top = 85, width = 325, capLeft = 5, capLift = 0, lineW = 70, blockR = 625,
        rowH = 14;
};

// gtest builds a new fixture for each test, so every test starts with its own temporary folder and
// a display that has not shown a program yet.
class BlockDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test builds paths from
        // an invalid folder.
        ASSERT_TRUE(dir.isValid());
        // The trailing slash is needed because the tests append file names directly to this
        // string.
        folder = dir.path().toStdString() + "/prog/";
        ::mkdir(folder.c_str(), 0755);
        const Layout l;
        bd.bd_vInit(&host, l.rows, l.left, l.top, l.width, l.capLeft, l.capLift, l.lineW, l.blockR, 0,
                    0xFFFFFF, l.rowH, 1, 1, 0);
        bd.bd_vSetFont(l.rowH, 700, 0, "DejaVu Sans");
        bd.bd_vSetFullPath(folder.c_str(), (dir.path().toStdString() + "/").c_str(), 0);
    }

    // Writes a program of `count` lines "N<i> X<i>" (CR LF ended) and returns each line's first byte.
    std::vector<long> tWriteNumbered(const std::string& path, int count) {
        std::ofstream f(path, std::ios::binary);
        std::vector<long> start{0};
        long at = 0;
        for (int i = 1; i <= count; ++i) {
            const std::string line = "N" + std::to_string(i * 10) + " X" + std::to_string(i) + "\r\n";
            f << line;
            at += static_cast<long>(line.size());
            start.push_back(at);
        }
        return start; // start[i - 1] is line i's offset
    }

    std::vector<std::string> tRows() const {
        std::vector<std::string> r;
        for (int i = 0; i < bd.bd_opGetListBox()->count(); ++i)
            r.push_back(bd.bd_opGetListBox()->item(i)->text().toStdString());
        return r;
    }
    int nSelected() const { return bd.bd_opGetListBox()->currentRow(); }

    QTemporaryDir dir;
    std::string folder;
    // Declared before bd, so that bd is destroyed first, while its parent widget still exists.
    QWidget host;
    bd_CMain bd;
};

// Sets access and modification time to whole seconds, so a test decides whether two writes carry
// the same file time instead of depending on the clock.
void vSetTime(const std::string& path, long seconds) {
    timespec t[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), t, 0);
}

TEST_F(BlockDisplay, LayoutOfTheSmallScreenGivesThePinnedRectangles) {
    // The list is 298 pixels high. The progress bar covers the lowest 14, and the 284 left above
    // it hold 20 whole rows of 14, fewer than the 22 passed in.
    EXPECT_EQ(bd.bd_opGetListBox()->geometry(), QRect(QPoint(5, 85), QPoint(329, 382)));
    EXPECT_EQ(bd.bd_nGetRowCount(), 20);
    EXPECT_EQ(bd.bd_opGetLineCaption()->geometry(), QRect(QPoint(5, 397), QPoint(74, 418)));
    EXPECT_EQ(bd.bd_opGetBlockCaption()->geometry(), QRect(QPoint(77, 397), QPoint(629, 418)));
    EXPECT_EQ(bd.bd_opGetProgress()->geometry(), QRect(QPoint(5, 369), QPoint(329, 382)));
    // host is never shown, so isVisible() would be false in any case; isVisibleTo(&host) tells
    // whether the list itself is hidden.
    EXPECT_FALSE(bd.bd_opGetListBox()->isVisibleTo(&host)) << "created hidden";
    tWriteNumbered(folder + "P.nc", 5);
    // The list has no items until a program is selected, so the row height can only be checked
    // after this call.
    bd.bd_vSelect("P", 1, 0);
    EXPECT_EQ(bd.bd_opGetListBox()->item(0)->sizeHint().height(), 14);
}

TEST_F(BlockDisplay, LineZeroIsLineOneAndTheWindowFollowsTheExecutingLine) {
    auto off = tWriteNumbered(folder + "P.nc", 200);
    bd.bd_vRefresh("P", 0, 0);
    EXPECT_EQ(bd.bd_nGetTopLine(), 1u);
    EXPECT_EQ(bd.bd_opGetLineCaption()->text(), "L 00001");
    EXPECT_EQ(nSelected(), 0);

    bd.bd_vRefresh("P", 100, off[99]);
    ASSERT_EQ(tRows().size(), 20u);
    EXPECT_EQ(tRows()[0], "N1000 X100");
    for (unsigned long n = 101; n <= 118; ++n) {
        bd.bd_vRefresh("P", n, off[n - 1]);
        EXPECT_EQ(bd.bd_nGetTopLine(), 100u) << n;
        EXPECT_EQ(nSelected(), static_cast<int>(n - 100)) << n;
        EXPECT_EQ(tRows()[0], "N1000 X100") << "only the selection moves at " << n;
    }
    EXPECT_EQ(bd.bd_opGetBlockCaption()->text(), "N1180 X118");
    EXPECT_EQ(bd.bd_opGetLineCaption()->text(), "L 00118");
    bd.bd_vRefresh("P", 119, off[118]);
    EXPECT_EQ(bd.bd_nGetTopLine(), 119u);
    EXPECT_EQ(tRows()[0], "N1190 X119");
    EXPECT_EQ(nSelected(), 0);
}

TEST_F(BlockDisplay, MacroProgramsAreReadFromTheMacroFolderUntilTheFoldersAreSetAgain) {
    // The macro folder is found whatever the case of its name on disk.
    const std::string macro = dir.path().toStdString() + "/NC/Macro/";
    ::mkdir((dir.path().toStdString() + "/NC").c_str(), 0755);
    ::mkdir(macro.c_str(), 0755);
    // The names lie on both sides of each limit: 9000 and 9029 are the first and last read from
    // the macro folder, 8999 and 9030 their nearest neighbours outside.
    struct Case {
        const char* name;
        bool inMacro;
    } cases[] = {{"9005", true}, {"9000", true}, {"9029", true}, {"8999", false}, {"9030", false}};
    for (const Case& c : cases) {
        // Both folders get a file of the same name with different text, so the row shown tells
        // which folder was read.
        std::ofstream(folder + c.name + ".nc") << "FROM PROGRAM FOLDER\n";
        std::ofstream(macro + c.name + ".nc") << "FROM MACRO FOLDER\n";
        // Needed in each round: after a macro program the display stays on the macro folder, and
        // 8999 and 9030 would then be read from there as well.
        bd.bd_vSetFullPath(folder.c_str(), (dir.path().toStdString() + "/").c_str(), 0);
        bd.bd_vRefresh(c.name, 1, 0);
        ASSERT_EQ(tRows().size(), 1u) << c.name;
        EXPECT_EQ(tRows()[0], c.inMacro ? "FROM MACRO FOLDER" : "FROM PROGRAM FOLDER") << c.name;
    }
    // After 9005 the folder stays the macro folder for other programs until bd_vSetFullPath.
    std::ofstream(macro + "O1.nc") << "O1 IN MACRO\n";
    std::ofstream(folder + "O1.nc") << "O1 IN PROGRAMS\n";
    bd.bd_vRefresh("9005", 1, 0);
    bd.bd_vRefresh("O1", 1, 0);
    EXPECT_EQ(tRows().at(0), "O1 IN MACRO");
    bd.bd_vSetFullPath(folder.c_str(), nullptr, 0);
    bd.bd_vRefresh("O1", 2, 0);
    bd.bd_vRefresh("O2", 1, 0); // another name rebuilds from the folder now set
    // O3.nc exists in the program folder only, so its row shows that the display has left the
    // macro folder.
    std::ofstream(folder + "O3.nc") << "O3\n";
    bd.bd_vRefresh("O3", 1, 0);
    EXPECT_EQ(tRows().at(0), "O3");
    // The no-macro-folder flag keeps a main program 9005 in the program folder.
    bd.bd_vSetFullPath(folder.c_str(), nullptr, 1);
    bd.bd_vRefresh("9005", 3, 0);
    bd.bd_vRefresh("9005", 1, 0);
    EXPECT_EQ(tRows().at(0), "FROM PROGRAM FOLDER");
}

TEST_F(BlockDisplay, ARewrittenFileIsReadAgainAtTheNextRefresh) {
    const std::string path = folder + "P.nc";
    std::ofstream(path) << "OLD\n";
    // The time is set after the temporary stream has closed the file, otherwise the write would
    // replace it with the current time.
    vSetTime(path, 1000);
    bd.bd_vRefresh("P", 1, 0);
    EXPECT_EQ(tRows().at(0), "OLD");
    std::ofstream(path) << "NEW\n";
    vSetTime(path, 1000);
    bd.bd_vRefresh("P", 1, 0);
    EXPECT_EQ(tRows().at(0), "OLD") << "same line, same file time: nothing happens";
    // Only the file time changes here, not the content or the line, so the new row shows that the
    // time alone triggers the rebuild.
    vSetTime(path, 2000);
    bd.bd_vRefresh("P", 1, 0);
    EXPECT_EQ(tRows().at(0), "NEW");
}

TEST_F(BlockDisplay, RowsAreCutAtTheLineEndAnd255BytesOnACharacterBoundary) {
    const std::string longLine(300, 'X');
    // The letter takes three bytes, 254 to 256 counted from 0, so a plain cut after 255 bytes
    // would split it.
    const std::string wide = std::string(254, 'A') + "\xED\x95\x9C" + "B"; // a Korean letter across byte 255
    std::ofstream(folder + "P.nc", std::ios::binary) << longLine << "\r\nSHORT\r\n" << wide << "\n";
    bd.bd_vSelect("P", 1, 0);
    const auto rows = tRows();
    // Three file lines give five rows: 300 bytes split into 255 and 45, the short line stays
    // whole, and the wide line splits into 254 bytes and the letter with B.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], std::string(255, 'X'));
    EXPECT_EQ(rows[1], std::string(45, 'X'));
    EXPECT_EQ(rows[2], "SHORT");
    EXPECT_EQ(rows[3], std::string(254, 'A'));
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // last escape.
    EXPECT_EQ(rows[4], "\xED\x95\x9C"
                       "B");
}

TEST_F(BlockDisplay, TheLineNumberPrefixCountsFromTheTopLineWhateverTheText) {
    auto off = tWriteNumbered(folder + "P.nc", 150);
    bd.bd_vSetLineDisplay(1);
    bd.bd_vSelect("P", 100, off[99]);
    const auto rows = tRows();
    ASSERT_GE(rows.size(), 2u);
    // The prefix holds the file line, 100, while the N word in the text is ten times that.
    EXPECT_EQ(rows[0], "L00100 : N1000 X100");
    EXPECT_EQ(rows[1], "L00101 : N1010 X101");
}

TEST_F(BlockDisplay, ProgressAndOffsetsOutsideTheFile) {
    std::ofstream f(folder + "P.nc", std::ios::binary);
    for (int i = 0; i < 200; ++i)
        f << "N12345678\n"; // 10 bytes a line: 2000 bytes
    // Closing flushes the stream; without it the display could read a file that is still
    // incomplete.
    f.close();
    bd.bd_vRefresh("P", 1, 0);
    bd.bd_vRefresh("P", 51, 500);
    EXPECT_EQ(bd.bd_opGetProgress()->nGetPos(), 25);

    for (long o : {-5L, 5000L}) {
        // A new display for each offset, so that no rows from an earlier refresh can be left in
        // the list.
        bd_CMain other;
        other.bd_vInit(&host, 22, 5, 85, 325, 5, 0, 70, 625, 0, 0xFFFFFF, 14, 1, 1, 0);
        other.bd_vSetFullPath(folder.c_str(), "", 0);
        other.bd_vRefresh("P", 7, o);
        EXPECT_EQ(other.bd_opGetListBox()->count(), 0) << o;
        EXPECT_TRUE(other.bd_opGetBlockCaption()->text().isEmpty()) << o;
    }
}

TEST_F(BlockDisplay, ProgramNamesAreKeptWholeAndNeverLeaveTheFolder) {
    const std::string longName(199, 'L');
    std::ofstream(folder + longName + ".nc") << "LONG NAME\n";
    // A decoy: a display that shortened the name to 46 characters would find this file and show
    // its text.
    std::ofstream(folder + longName.substr(0, 46) + ".nc") << "CUT NAME\n";
    bd.bd_vRefresh(longName.c_str(), 1, 0);
    EXPECT_EQ(tRows().at(0), "LONG NAME");
    // This file really exists one level above the folder, so an empty list for "../OUT" means the
    // name was refused, not that the file was missing.
    std::ofstream(dir.path().toStdString() + "/OUT.nc") << "OUTSIDE\n";
    for (const char* bad : {"../OUT", "sub/P", "..", "a\\b"}) {
        bd.bd_vRefresh(bad, 1, 0);
        EXPECT_EQ(bd.bd_opGetListBox()->count(), 0) << bad;
    }
}

TEST_F(BlockDisplay, TheProgressBarIsDrawnWhiteWithASolidDarkBlueBarAndItsPercentage) {
    std::ofstream f(folder + "P.nc", std::ios::binary);
    for (int i = 0; i < 200; ++i)
        f << "N12345678\n";
    f.close();
    host.resize(700, 500);
    bd.bd_vShowDisplay("P", 1, 0);
    bd.bd_vRefresh("P", 51, 500);
    bd_CProgressCtrl* p = bd.bd_opGetProgress();
    EXPECT_EQ(p->tBkColour(), 0xFFFFFFu);
    // Colours are held as 0xBBGGRR, so 0x7F0000 is the dark blue that appears as QColor(0, 0,
    // 0x7F) in the image.
    EXPECT_EQ(p->tBarColours(), (std::vector<std::uint32_t>{0x7F0000, 0x7F0000}));
    EXPECT_EQ(p->sDrawnText(), "25%");
    const QImage img = p->grab().toImage();
    const int w = img.width(), h = img.height();
    // A quarter of the width is bar: its left end dark blue, the far right white.
    EXPECT_EQ(img.pixelColor(2, h / 2), QColor(0, 0, 0x7F));
    // At a width of 325 the bar ends near pixel 81. Sampling three pixels inside it and close to
    // the top edge keeps clear of the boundary and of the percentage.
    EXPECT_EQ(img.pixelColor(w / 4 - 3, 1), QColor(0, 0, 0x7F));
    EXPECT_EQ(img.pixelColor(w - 3, 1), QColor(255, 255, 255));
    // The percentage sits in the middle, over the white part, in dark blue.
    bool text = false;
    // The columns 142 to 181 lie well right of the bar, so a pixel here that is not white can only
    // belong to the text.
    for (int x = w / 2 - 20; x < w / 2 + 20; ++x)
        for (int y = 0; y < h; ++y)
            if (img.pixelColor(x, y) != QColor(255, 255, 255)) text = true;
    EXPECT_TRUE(text);
}

TEST(ProgressCtrl, MessagesColourRunsAndSnake) {
    bd_CProgressCtrl p;
    p.resize(100, 10);
    p.vSetRange(0, 100);
    // With wParam 0 the one colour serves both ends of the bar; the next call passes a second
    // colour in wParam for the far end.
    EXPECT_EQ(p.lSendMessage(bd_CProgressCtrl::kPbmSetBarColor, 0, 0x0000FF),
              bd_CProgressCtrl::kDefaultColour);
    EXPECT_EQ(p.tBarColours(), (std::vector<std::uint32_t>{0x0000FF, 0x0000FF}));
    p.lSendMessage(bd_CProgressCtrl::kPbmSetBarColor, 0xFF0000, 0x0000FF);
    EXPECT_EQ(p.tBarColours(), (std::vector<std::uint32_t>{0x0000FF, 0xFF0000}));
    EXPECT_EQ(p.lSendMessage(bd_CProgressCtrl::kPbmSetBkColor, 0, 0x00FF00),
              bd_CProgressCtrl::kDefaultColour);
    EXPECT_EQ(p.tBkColour(), 0x00FF00u);

    // A red-to-blue run over the whole control: the bar uncovers it, the rest is background.
    p.vSetPos(100);
    QImage img = p.grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 5), QColor(255, 0, 0));
    EXPECT_GT(img.pixelColor(99, 5).blue(), 240);
    p.vSetPos(50);
    img = p.grab().toImage();
    EXPECT_EQ(img.pixelColor(80, 5), QColor(0, 255, 0));
    // Pixel 49 is the end of the half-filled bar, yet its colour is only halfway from red to blue:
    // the run is spread over the whole control and not squeezed into the filled part.
    const QColor mid = img.pixelColor(49, 5);
    EXPECT_NEAR(mid.red(), 128, 6);
    EXPECT_NEAR(mid.blue(), 128, 6);

    // Step and the snake: the tail follows the head by the snake size and wraps past the end.
    p.lSendMessage(bd_CProgressCtrl::kPbmSetStep, 30, 0);
    EXPECT_EQ(p.nStep(), 30);
    p.vModifyStyle(0, bd_CProgressCtrl::kSnake);
    p.vSetPos(0);
    p.lSendMessage(bd_CProgressCtrl::kPbmStepIt, 0, 0);
    p.lSendMessage(bd_CProgressCtrl::kPbmStepIt, 0, 0);
    EXPECT_EQ(p.nGetPos(), 60);
    // Two steps of 30 put the head at 60; a tail at 20 means a snake 40 long.
    EXPECT_EQ(p.nTail(), 20);
    // The head goes to 90, 120 and 150. 120 is past the range but still allowed, because the limit
    // is 100 plus the snake's 40.
    for (int i = 0; i < 3; ++i)
        p.lSendMessage(bd_CProgressCtrl::kPbmStepIt, 0, 0);
    EXPECT_EQ(p.nGetPos(), 10); // 150 passes 140: wraps to min(140, 150 - 140)
    EXPECT_TRUE(p.uStyle() & bd_CProgressCtrl::kFarEnd);
}

} // namespace
