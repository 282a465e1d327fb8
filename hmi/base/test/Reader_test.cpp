// The description-file readers and the start-up state.
#include "OD_Internal.h"
#include "ScreenHost.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>

#include <cstdio>
#include <tuple>

using namespace sbtest;

namespace {

// Reads exactly n tokens from text held in memory. Reading past the end gives empty strings and no
// failure. The stream is opened for reading only, so the const_cast never leads to a write into
// the string.
std::vector<std::string> tokens(const std::string& text, int n) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(OD::sReadToken(f));
    std::fclose(f);
    return out;
}

TEST(Reader, TokensAndComments) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"12\t# remark\n34\n", {"12", "34", ""}},
        {"12# remark\n34 5", {"1234", "5", ""}}, // digits before "#" join the next line's token
        {"  COMMON1\r\n-1", {"COMMON1", "-1", ""}},
        {"a\xff"
         "b c",
         {"a", "b", "c"}}, // 0xFF ends a token
        {"#only a comment", {"", ""}},
        {std::string(120, 'x') + " y", {std::string(99, 'x'), "y"}}, // a token holds at most 99 characters
    };
    // The length of the expected list sets how many tokens are read, so a trailing "" in a row
    // also checks the result at the end of the file.
    for (const auto& c : cases)
        EXPECT_EQ(tokens(c.text, static_cast<int>(c.expected.size())), c.expected) << c.text;
}

// The blank and tab between the number and the first bar are dropped, while the double blanks
// inside the text stay. The line reader also consumes the CR LF, so the next token is the 8 of the
// following line.
TEST(Reader, LineReaderKeepsBarsAndInnerBlanks) {
    const std::string text = "7 \t|  Play  Back |\r\n8";
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    EXPECT_EQ(OD::sReadToken(f), "7");
    EXPECT_EQ(OD::sReadLine(f), "|  Play  Back |");
    EXPECT_EQ(OD::sReadToken(f), "8");
    std::fclose(f);
    EXPECT_EQ(OD::nNumber("-1"), -1);
    EXPECT_EQ(OD::nNumber("x"), 0);
}

class StartUp : public ScreenHost {};

TEST_F(StartUp, LayoutScaleAndStartMarks) {
    namespace L = MAP_Layout;
    // Layout 1.0 turns 338 into 423, in line with 338 x 1.25 = 422.5 rounded up. An unset layout
    // (0.0) gives the same unscaled 338 as 0.6.
    struct Case {
        double layout;
        int scaled;
    } cases[] = {{0.6, 338}, {1.0, 423}, {0.0, 338}};
    for (const auto& c : cases) {
        sys(L::kdScreenLayout) = c.layout;
        start();
        EXPECT_EQ(OD_nScale(338), c.scaled) << c.layout;
        EXPECT_EQ(sys(70271), 0.16);
        // Each round needs its own stop(), so that the next start() begins from the new layout
        // value.
        stop();
    }
    QRect r;
    // QRect stores the last pixel inside, one less than the Windows edge. The edge is what gets
    // scaled: 725 x 1.25 = 906.25, so 906. Scaling the stored 724 would end at 905.
    r.setCoords(0, 0, 724, 10); // a Windows right edge of 725
    OD_vScaleRect(&r, 1.25);
    EXPECT_EQ(r.right() + 1, 906);
}

TEST_F(StartUp, AxisDisplayStates) {
    // axis 0: servo X; 1: spindle named by 15581; 2: spindle not named; 3: forced on; 4: hidden; 5: no name
    const double kind[] = {1, 2, 2, 0, 1, 1};
    const double name[] = {1, 10, 10, 3, 2, 0};
    // The kinds lie 500 doubles apart and the names are adjacent: axis 1 uses 54769 and 42342.
    for (int i = 0; i < 6; ++i) {
        sys(54269 + 500 * i) = kind[i];
        sys(42341 + i) = name[i];
    }
    // Axes 1 and 2 are both spindles with the name 10, so only this number tells them apart. It
    // counts from one: 2 means axis 1, which gets state 1, while axis 2 gets state 2.
    sys(15581) = 2;
    sys(42587 + 3) = 1;
    sys(5186 + 4) = 1;
    start();
    // Axis 3 shows that the forced mark wins over kind 0, and axis 4 that the hidden mark wins
    // over a valid servo with a name.
    const int expected[] = {1, 1, 2, 1, 0, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(OD::st().anAxisState[i], expected[i]) << i;
}

} // namespace

namespace {

// Calls OD_vCreateOperData directly, because start() passes no drawing context and the progress
// lines need one.
TEST_F(StartUp, ProgressLinesOnTheBootScreen) {
    OD_vSetRootDirectory((root.string() + "/").c_str());
    Recorder boot;
    QPainter painter(&image);
    OD_CDC dc(&painter, &boot);
    OD_vCreateOperData(nullptr, map.get(), bak.get(), 0, 0, mm.get(), &dc, 2);
    // Set by hand since start() was bypassed; without it stop() would return early in TearDown and
    // the data would not be released.
    started = true;
    const std::vector<std::string> texts = {"Loading Bmp/Box/Init Data", "Loading Alarm Data",
                                            "Loading Warning Data",      "Loading Stext Data",
                                            "Loading Ftext/Kbox Data",   "Loading Asf/Wtrans Data",
                                            "Loading Vdata/Axis Data"};
    ASSERT_EQ(boot.textStrings(), texts);
    EXPECT_EQ(boot.texts()[0].oRect.topLeft(), QPoint(50, 40 + 10));
    // The lines are 20 pixels apart: the first is at y = 50, the seventh at 50 + 6 x 20 = 170.
    EXPECT_EQ(boot.texts()[6].oRect.topLeft(), QPoint(50, 40 + 130));
    EXPECT_EQ(boot.texts()[0].ulFg, 0xFFFFFFu);
}

TEST(Events, QtEventsBecomeWindowMessages) {
    using M = std::vector<std::tuple<UINT, WPARAM, LPARAM>>;
    // A key press with text gives a key message and a character message, one without text only the
    // key message. Auto-repeat sets bit 30 of lParam in both. A mouse position is packed with x in
    // the low word and y in the high word: 12 and 34 give 2228236.
    struct Case {
        QEvent* event;
        M msgs;
    } cases[] = {
        {new QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s"),
         M{{WM_KEYDOWN, 'S', 1}, {WM_CHAR, 's', 1}}},
        {new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b"),
         M{{WM_KEYDOWN, VK_ESCAPE, 1}, {WM_CHAR, 27, 1}}},
        {new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"),
         M{{WM_KEYDOWN, VK_RETURN, 1}, {WM_CHAR, 13, 1}}},
        {new QKeyEvent(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier), M{{WM_KEYDOWN, VK_F9, 1}}},
        {new QKeyEvent(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier), M{{WM_KEYDOWN, VK_NEXT, 1}}},
        {new QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier), M{{WM_SYSKEYDOWN, VK_MENU, 1}}},
        {new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier, "x"),
         M{{WM_SYSKEYDOWN, 'X', 1}, {WM_SYSCHAR, 'x', 1}}},
        {new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a", true),
         M{{WM_KEYDOWN, 'A', 1 | (LPARAM(1) << 30)}, {WM_CHAR, 'a', 1 | (LPARAM(1) << 30)}}},
        {new QMouseEvent(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(12, 34), Qt::RightButton,
                         Qt::RightButton, Qt::NoModifier),
         M{{WM_RBUTTONDOWN, 0, 12 | (34 << 16)}}},
        {new QTimerEvent(7), M{{WM_TIMER, 7, 0}}},
        {new QEvent(QEvent::Show), M{}},
    };
    for (const auto& c : cases) {
        // Two slots are enough, as one event gives at most a key message and a character message
        // here. Only the first n are compared.
        ASF_TMsg msgs[2] = {};
        const int n = OD_nTranslateEvent(c.event, msgs);
        M got;
        for (int i = 0; i < n; ++i)
            got.emplace_back(msgs[i].message, msgs[i].wParam, msgs[i].lParam);
        EXPECT_EQ(got, c.msgs) << c.event->type();
        // The table holds owning raw pointers, so each event is deleted once its case has been
        // checked, after its type was used in the failure text.
        delete c.event;
    }
}

} // namespace
