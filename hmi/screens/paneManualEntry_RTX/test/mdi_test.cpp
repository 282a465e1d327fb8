// The MDI screen on the plug-in test host: layout, cycle tracking, the input line and its keys, and the text
// source read by a block feeder from its own thread.
#include "PluginHost.h"

#include "mdi_Screen.h"
#include "scf_Frame.h"

#include "PA_CPAccess.h"
#include "PA_TPData.h"
#include "qv/rt/semaphore.h"

#include "pe_CEditFrame.h"
#include "pe_CEditMain.h"
#include "pe_CEditView.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextBlock>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

ASF_EXPORT void ASF_vCreate(QWidget*, int, MAP_CMapMnger*, int);
ASF_EXPORT void ASF_vDestroy();
ASF_EXPORT void ASF_vShow();
ASF_EXPORT void ASF_vHide();
ASF_EXPORT void ASF_vRefresh();
ASF_EXPORT void ASF_vPaint(OD_CDC*);
ASF_EXPORT int ASF_nWndProc(UINT, WPARAM, LPARAM);
mdi::CScreen* mdi_tpScreen();

namespace {

using sbtest::PluginHost;
constexpr int kEnglish = 1033, kKorean = 1042; // system default languages

// SetUp prepares only the host window. The screen comes from create(), because layout, language
// and input line are fixed when it is built and the tests choose them first.
class Mdi : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        MAP_CMapMnger::MAP_vSetLanguage(kEnglish);
        host->fnWndProc = &ASF_nWndProc;
        host->resize(800, 600);
        host->show();
    }
    void TearDown() override {
        // A test that destroys the screen itself clears the flag, so the teardown does not repeat
        // it.
        if (created) ASF_vDestroy();
        PluginHost::TearDown();
    }
    mdi::CScreen* create(double inputLine, bool large = false) {
        // Both cells are read during ASF_vCreate, so they have to be written before it.
        sys(mdi::kdInputLine) = inputLine;
        sys(scf::kdLargeLayout) = large ? 1.0 : 0.0;
        ASF_vCreate(host, 0, mm.get(), 0);
        created = true;
        ASF_vShow();
        // Lets the pending show and focus events arrive before a test looks at visibility or
        // focus.
        QApplication::processEvents();
        return mdi_tpScreen();
    }
    void setMode(int mode) {
        // The whole word is replaced, so one mode bit is set at a time.
        word(MAP_Layout::nModeStatusWord(0)) = 1u << (MAP_Layout::kModeStatusBit0 + mode);
    }
    void setRunning(bool on) {
        if (on)
            scf::vSetSysBit(*map, mdi::kbAutoWord, mdi::kBitAutoRunning);
        else
            scf::vClearSysBit(*map, mdi::kbAutoWord, mdi::kBitAutoRunning);
    }
    // Fetched anew on each call, since a test may destroy the screen and create another.
    pe_CEditView* view() { return mdi_tpScreen()->opEditor()->pe_opGetEditView(); }
    // Reads the feeder's copy and not the view, so a comparison also proves that the change
    // reached the copy. Each line gets CR LF here, the last one too, even where the editor's text
    // has no final line end.
    std::string snapshotText() {
        std::vector<PA_TEditorLine> lines;
        mdi_tpScreen()->tSource().PA_vSnapshot(lines);
        std::string s;
        for (const PA_TEditorLine& l : lines)
            s += l.sText + "\r\n";
        return s;
    }
    void setText(const char* text) { view()->setPlainText(QString::fromUtf8(text)); }
    QString caption() { return mdi_tpScreen()->opEditor()->pe_opGetFileWnd()->text(); }
    std::string selected() { return view()->textCursor().selectedText().toStdString(); }
    void keyInput(Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(mdi_tpScreen()->opInput(), key, mod);
        (void)text;
    }
    bool created = false;
};

TEST_F(Mdi, LayoutWithAndWithoutTheInputLine) {
    struct TCase {
        double inputLine;
        bool large;
        QRect frame; // the editor frame below the caption strip
        bool input;
    };
    // Small: (10, 100) to (330, 405) without the input line; large: the input line below a 250-high editor.
    for (const TCase& c : {TCase{0.0, false, QRect(QPoint(10, 100), QPoint(329, 404)), false},
                           TCase{0.0, true, QRect(QPoint(13, 125), QPoint(412, 505)), false},
                           TCase{1.0, true, QRect(QPoint(13, 125), QPoint(412, 412)), true}}) {
        SCOPED_TRACE(c.large);
        // Once the input line has been switched on, the plug-in keeps it for later creations, so
        // the case with it stands last; placed earlier, it would give the other cases an input
        // line as well.
        mdi::CScreen* s = create(c.inputLine, c.large);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->opEditor()->pe_opGetFrame()->geometry(), c.frame);
        // Height from the top of the caption strip to the bottom of the frame: 404 + 1 - 80 = 325
        // in the small layout. The large one scales by 1.25: 325 gives 505 + 1 - 100 = 406, and
        // 250 gives 412 + 1 - 100 = 313.
        EXPECT_EQ(c.frame.bottom() + 1 - (c.large ? 100 : 80), c.large ? (c.input ? 313 : 406) : 325);
        EXPECT_EQ(s->opInput() != nullptr, c.input);
        if (c.input) {
            // The constructor's numbers times 1.25, rounded: 10 to 13, 340 to 425, 320 to 400 and
            // 25 to 31.
            EXPECT_EQ(s->opFrameBox()->geometry(), QRect(13, 425, 400, 31));
            EXPECT_EQ(s->opInput()->geometry(), QRect(13, 463, 400, 53));
            EXPECT_EQ(s->opInputCaption()->text(), " MDI Input");
            EXPECT_TRUE(s->opInput()->isVisible());
            EXPECT_TRUE(s->opInputCaption()->font().bold());
        } else {
            // F3 does nothing without the input line.
            EXPECT_EQ(ASF_nWndProc(WM_KEYDOWN, VK_F3, 0), 0);
            EXPECT_EQ(s->nEditorFocus(), 0);
        }
        ASF_vDestroy();
        created = false;
    }
}

TEST_F(Mdi, InputLineOnceSetStaysForLaterCreations) {
    create(1.0);
    ASF_vDestroy();
    sys(mdi::kdInputLine) = 0.0;
    ASF_vCreate(host, 0, mm.get(), 0);
    // The cell is 0 at the second creation, yet the input line is there.
    EXPECT_NE(mdi_tpScreen()->opInput(), nullptr);
}

TEST_F(Mdi, EditingInMdiModeSetsTheStartLine) {
    create(0.0);
    setMode(MAP_Layout::kMdi);
    setText("G00 X1.\nG00 X2.\nG00 X3.\nG00 X4.\nM30\n");
    QTextCursor c(view()->document()->findBlockByNumber(3));
    view()->setTextCursor(c);
    ASF_vRefresh();
    std::uint32_t line = 0;
    // Starts at -1 so that the 0 expected below can only come from the map.
    std::int32_t pos = -1;
    mm->MAP_vGetMDIBlkData(0, line, pos);
    EXPECT_EQ(line, 4u);
    EXPECT_EQ(pos, 0);
}

TEST_F(Mdi, CycleLocksSelectsAndUnlocks) {
    setMode(MAP_Layout::kMdi);
    create(1.0);
    setText("G00 X1.\nG01 X2. F100\nM30\n");
    ASF_vRefresh(); // editing: start line 1
    EXPECT_EQ(caption(), " Edit mode");
    mm->MAP_vSetMDIBlkData(0, 2, 0);
    setRunning(true);
    ASF_vRefresh();
    EXPECT_TRUE(view()->isReadOnly());
    EXPECT_EQ(caption(), " Cycle Start...");
    EXPECT_EQ(selected(), "G01 X2. F100");
    EXPECT_FALSE(mdi_tpScreen()->opInput()->isVisible());
    ASF_nWndProc(WM_KEYDOWN, VK_F7, 0); // F7 keeps the text during the cycle
    EXPECT_EQ(snapshotText(), "G00 X1.\r\nG01 X2. F100\r\nM30\r\n");
    // The selection follows the executed line; lines outside the text select nothing.
    mm->MAP_vSetMDIBlkData(0, 3, 0);
    ASF_vRefresh();
    EXPECT_EQ(selected(), "M30");
    // 9 lies past the end of the text; 4000000000 also does not fit into an int, which checks that
    // the range test comes before the cast.
    for (std::uint32_t outside : {9u, 4000000000u}) {
        mm->MAP_vSetMDIBlkData(0, outside, 0);
        // A line outside the text leaves the old selection in place, so "M30" is cleared first;
        // otherwise the empty result would prove nothing.
        view()->setTextCursor(QTextCursor(view()->document()));
        ASF_vRefresh();
        EXPECT_EQ(selected(), "");
    }
    // The cycle ends: editable, caret at the start.
    setRunning(false);
    // This refresh sees the bit fall, and that change is what unlocks the editor and brings the
    // input line back.
    ASF_vRefresh();
    EXPECT_FALSE(view()->isReadOnly());
    EXPECT_EQ(caption(), " Edit mode");
    EXPECT_EQ(view()->textCursor().position(), 0);
    EXPECT_TRUE(mdi_tpScreen()->opInput()->isVisible());
    // The same key that was ignored during the cycle now empties the editor.
    ASF_nWndProc(WM_KEYDOWN, VK_F7, 0);
    EXPECT_EQ(view()->toPlainText(), "");
}

TEST_F(Mdi, AStartLineFromTheMapThatIsNoNumberSelectsNothing) {
    create(0.0);
    setMode(MAP_Layout::kMdi);
    setText("G00 X1.\n");
    // Written straight into the cell, because the setter takes an integer line. No idle refresh
    // may come between this and the start of the cycle: it would replace the NaN with the caret's
    // line.
    MAP_Layout::rdSys(*map, MAP_Layout::nMDIBlkLine(0)) = std::numeric_limits<double>::quiet_NaN();
    setRunning(true);
    ASF_vRefresh();
    EXPECT_TRUE(view()->isReadOnly());
    EXPECT_EQ(selected(), "");
}

TEST_F(Mdi, EscDuringTheCycleUnlocksUntilANewCycle) {
    create(1.0);
    setMode(MAP_Layout::kMdi);
    setText("G00 X1.\nM30\n");
    ASF_vRefresh();
    setRunning(true);
    ASF_vRefresh();
    ASSERT_TRUE(view()->isReadOnly());
    ASF_nWndProc(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(view()->isReadOnly());
    EXPECT_EQ(caption(), " Edit mode");
    // The running bit is still set and was set at the last refresh too, so there is no new start
    // and the editor stays open.
    ASF_vRefresh();
    EXPECT_FALSE(view()->isReadOnly());
    setRunning(false);
    // This refresh has to see the bit cleared; without it the next one would not notice a new
    // start.
    ASF_vRefresh();
    setRunning(true);
    ASF_vRefresh();
    EXPECT_TRUE(view()->isReadOnly());
}

TEST_F(Mdi, KoreanCaptions) {
    // Replaces the English set in SetUp, before the screen takes its language at creation.
    MAP_CMapMnger::MAP_vSetLanguage(kKorean);
    mdi::CScreen* s = create(1.0);
    setMode(MAP_Layout::kMdi);
    // ESC writes the editing caption whatever the mode, so no cycle is needed to get it.
    ASF_nWndProc(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(caption().toStdString(), " 편집상태입니다");
    EXPECT_EQ(s->opInputCaption()->text().toStdString(), " MDI 입력창");
    setRunning(true);
    ASF_vRefresh();
    EXPECT_EQ(caption().toStdString(), " Cycle Start 상태 입니다");
}

TEST_F(Mdi, EnterAppendsTheFormattedInput) {
    // The second and third cases differ in the editor's final line end and in the case of the
    // typed letters, and must give the same text. The last one shows that Enter on an empty line
    // changes nothing.
    struct TCase {
        const char* editor;
        const char* typed;
        const char* result;
    };
    for (const TCase& c :
         {TCase{"", "G01X10.Y5.;M30;", "G01 X10. Y5.;\r\nM30;\r\n"},
          TCase{"G00 X0.", "M05", "G00 X0.\r\nM05\r\n"}, TCase{"G00 X0.\n", "m05", "G00 X0.\r\nM05\r\n"},
          TCase{"G00 X0.\n", "", "G00 X0.\r\n"}}) {
        SCOPED_TRACE(c.typed);
        mdi::CScreen* s = create(1.0);
        setText(c.editor);
        s->opInput()->setFocus();
        // The characters arrive one at a time as key events, so "m05" passes through the
        // upper-case handling of the line.
        QTest::keyClicks(s->opInput(), c.typed);
        QTest::keyClick(s->opInput(), Qt::Key_Return);
        EXPECT_EQ(snapshotText(), c.result);
        EXPECT_EQ(s->opInput()->text(), "");
        EXPECT_EQ(view()->textCursor().position(), 0);
        // Each case starts with a new screen, so no text carries over.
        ASF_vDestroy();
        created = false;
    }
    EXPECT_EQ(mdi::sFormatInput("G01X10.Y5.;M30;"), "G01 X10. Y5.;\r\nM30;\r\n");
}

TEST_F(Mdi, F3MovesTheFocusAndBack) {
    mdi::CScreen* s = create(1.0);
    // Qt gives keyboard focus only within the active window, so the host is activated before focus
    // is checked.
    QApplication::setActiveWindow(host);
    s->opInput()->setFocus();
    ASF_nWndProc(WM_KEYDOWN, VK_F3, 0);
    EXPECT_EQ(s->nEditorFocus(), 1);
    EXPECT_TRUE(view()->hasFocus() || QApplication::focusWidget() == view());
    ASF_nWndProc(WM_KEYDOWN, VK_F3, 0);
    EXPECT_EQ(s->nEditorFocus(), 0);
    EXPECT_EQ(QApplication::focusWidget(), s->opInput());
    // Activation moves the focus to the input line and is the one message here answered with 1.
    EXPECT_EQ(ASF_nWndProc(WM_ACTIVATE, 1, 0), 1);
}

TEST_F(Mdi, InputLineKeysReachTheHost) {
    mdi::CScreen* s = create(1.0);
    struct TCase {
        Qt::Key key;
        Qt::KeyboardModifiers mod;
        UINT message, vk;
    };
    for (const TCase& c : {TCase{Qt::Key_Backspace, Qt::NoModifier, WM_KEYDOWN, VK_BACK},
                           TCase{Qt::Key_Return, Qt::NoModifier, WM_KEYDOWN, VK_RETURN},
                           TCase{Qt::Key_Control, Qt::NoModifier, WM_KEYDOWN, VK_CONTROL},
                           TCase{Qt::Key_Escape, Qt::NoModifier, WM_KEYDOWN, VK_ESCAPE},
                           TCase{Qt::Key_F1, Qt::NoModifier, WM_KEYDOWN, VK_F1},
                           TCase{Qt::Key_F5, Qt::NoModifier, WM_KEYDOWN, VK_F5},
                           TCase{Qt::Key_F9, Qt::NoModifier, WM_KEYDOWN, VK_F9},
                           TCase{Qt::Key_Alt, Qt::NoModifier, WM_SYSKEYDOWN, VK_MENU},
                           TCase{Qt::Key_F10, Qt::NoModifier, WM_SYSKEYDOWN, VK_F10}}) {
        SCOPED_TRACE(c.vk);
        // Cleared before each press, so the count covers this key alone.
        host->aMsgs.clear();
        QTest::keyPress(s->opInput(), c.key, c.mod);
        // Exactly one: the line sends the key on and accepts the event, so Qt does not deliver it
        // to the host a second time. Alt and F10 must arrive as system keys.
        EXPECT_EQ(host->nCount(c.message, c.vk), 1);
        QTest::keyRelease(s->opInput(), c.key, c.mod);
    }
    host->aMsgs.clear();
    // A letter belongs to the line alone, and neither its press nor its release may reach the
    // host.
    QTest::keyClick(s->opInput(), Qt::Key_A);
    EXPECT_EQ(host->aMsgs.size(), 0u);
}

TEST_F(Mdi, CaptionColoursComeFromTheEditor) {
    mdi::CScreen* s = create(0.0);
    LPARAM result = 0;
    draw([&](OD_CDC* dc) {
        result = ASF_nWndProc(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(s->opEditor()->pe_opGetFileWnd()));
    });
    // The answer for the editor's own caption is the editor's brush, passed through unchanged by
    // the screen.
    EXPECT_EQ(result, s->opEditor()->pe_lGetCaptionBrush());
    EXPECT_EQ(ASF_nWndProc(WM_CTLCOLORSTATIC, 0, 0), 0); // another control: the host's colours
}

// ---- the text source under a feeder's thread -----------------------------------------------------------

TEST_F(Mdi, FeederReadsTheScreensSourceAndLetsGoBeforeItIsDestroyed) {
    mdi::CScreen* s = create(1.0);
    EXPECT_EQ(PA_pEditorFromMap(sys(MAP_Layout::kdMDIEditor)), &s->tSource());
    ASF_vHide();
    // Clears the published address while the screen is hidden; the next show has to put it back.
    sys(MAP_Layout::kdMDIEditor) = 0.0;
    ASF_vShow();
    EXPECT_EQ(PA_pEditorFromMap(sys(MAP_Layout::kdMDIEditor)), &s->tSource());
    setText("G01 X10. Y5.;\nM30;\n(\xEA\xB0\x80\xEA\xB0\x80)\nM02\n");
    // Another thread reads the copy while the GUI thread edits.
    PA_IEditorText* source = PA_pEditorFromMap(sys(MAP_Layout::kdMDIEditor));
    // Only the reader thread writes this vector until the join; the test looks at it afterwards.
    std::vector<PA_TEditorLine> lines;
    std::thread reader([&] {
        for (int i = 0; i < 200; ++i)
            source->PA_vSnapshot(lines);
    });
    // Each insertion emits textChanged and swaps in a new copy while the other thread takes
    // snapshots.
    for (int i = 0; i < 50; ++i)
        view()->insertPlainText(QStringLiteral("N"));
    reader.join();
    // The inserted letters have changed the text, so it is set again before the positions are
    // checked.
    view()->setPlainText(QString::fromUtf8("G01 X10. Y5.;\nM30;\n(\xEA\xB0\x80\xEA\xB0\x80)\nM02\n"));
    source->PA_vSnapshot(lines);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].sText, "G01 X10. Y5.;");
    EXPECT_EQ(lines[0].lPosition, 0);
    // Positions count characters with CR LF: 13 + 2 = 15 for the first line, then 4 + 2 gives 21.
    // The comment is two brackets and two Korean letters, 4 + 2 more, which gives 27; counted in
    // UTF-8 bytes it would be longer.
    EXPECT_EQ(lines[1].lPosition, 15);
    EXPECT_EQ(lines[2].lPosition, 21);
    EXPECT_EQ(lines[3].lPosition, 27); // the comment counts two characters
    ASF_vDestroy();
    created = false;
    // The destructor has taken the address out of the map, so nobody can fetch a source that is
    // gone.
    EXPECT_EQ(sys(MAP_Layout::kdMDIEditor), 0.0);
}

// The MDI feeder of channel 1 over the source the screen published, driven as the interpreter drives it:
// request, Cons_Sem released, the answer awaited on Prod_Sem (bounded).
TEST_F(Mdi, TheMdiFeederReadsTheEditorsLinesFromItsThread) {
    setMode(MAP_Layout::kMdi);
    create(1.0);
    setText("G01 X10. Y5.;\nM30;\n(\xEA\xB0\x80\xEA\xB0\x80)\nM02\n");
    auto data = std::make_unique<PA_TPData>();
    auto feeder = std::make_unique<PA_CPAccess>(mm.get(), data.get(), nullptr, 1, 0, 1, nullptr);
    char cons[PA_kSemNameSize] = {}, prod[PA_kSemNameSize] = {};
    PA_vFormatSemNames(0, 1, cons, prod);
    qv::rt::Semaphore consSem = std::move(*qv::rt::Semaphore::open(cons));
    qv::rt::Semaphore prodSem = std::move(*qv::rt::Semaphore::open(prod));
    feeder->PA_vSetMethod(PA_METHOD_DIRECT);
    feeder->PA_vSetEditor(PA_pEditorFromMap(sys(MAP_Layout::kdMDIEditor)));
    auto ask = [&] {
        // Takes up answers left over from before, so that the wait below ends on the answer to
        // this request.
        while (prodSem.tryWait()) {
        }
        data->bRequest = PA_REQ_OPEN;
        std::snprintf(data->szProgName, sizeof data->szProgName, "%s", PA_kMdiName);
        data->lReqPosition = 0;
        data->lReqLine = 1;
        // Released only after the request is complete, since the feeder's thread reads those
        // fields once it wakes.
        consSem.release();
        // The time limit turns a missing answer into a failed test instead of a hang.
        return prodSem.wait(std::chrono::seconds(30)) == qv::rt::WaitResult::Acquired;
    };
    ASSERT_TRUE(ask());
    ASSERT_EQ(data->bReply, PA_REP_BLOCKS);
    ASSERT_GE(PA_nBlockCount(*data), 4);
    // rfind with position 0 tests for a prefix, so whatever follows in the block's text does not
    // matter.
    EXPECT_EQ(std::string(data->atBlock[0].szText).rfind("G01 X10. Y5.", 0), 0u);
    EXPECT_EQ(data->atBlock[0].lPosition, 0);
    EXPECT_EQ(data->atBlock[1].lPosition, 15);
    EXPECT_EQ(data->atBlock[3].lPosition, 27); // the Korean comment counts two characters
    // The shell lets go of the source before the screen goes; the feeder answers without it afterwards.
    feeder->PA_vSetEditor(nullptr);
    ASF_vDestroy();
    created = false;
    ASSERT_TRUE(ask());
    EXPECT_NE(data->bReply, PA_REP_BLOCKS);
    // The feeder ends before the names of the semaphores it works with are removed.
    feeder.reset();
    qv::rt::Semaphore::remove(cons);
    qv::rt::Semaphore::remove(prod);
}

} // namespace
