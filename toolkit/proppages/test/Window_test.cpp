// The object property window: the page it opens with, Cancel all and its undo clean-up, a new selection,
// Enter and Esc, no current screen, the close message, the buttons; a photograph of the window.
#include "CImageButton.h"
#include "CObjectPropertyDlg.h"
#include "PagesFixture.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

struct Sent {
    unsigned message;
    std::uintptr_t wParam;
    CObjectPropertyDlg* window;
};

class Window : public PagesFixture {
protected:
    // The window gets pointers to the fixture's doc, sm, view and kept, so it must be destroyed
    // before the fixture. A unique_ptr local to the test body sees to that.
    std::unique_ptr<CObjectPropertyDlg> open() {
        pp_TWindowHost host{&doc, &sm, &view, &kept, nullptr, {}};
        host.sendToFrame = [this](unsigned m, std::uintptr_t w, CObjectPropertyDlg* d) {
            sent.push_back({m, w, d});
        };
        return std::make_unique<CObjectPropertyDlg>(host);
    }
    static pp_CPlainPropertyList* grid(const CObjectPropertyDlg& w) {
        return dynamic_cast<pp_CPlainPropertyList*>(w.opList());
    }
    // The user types into a row of the window's grid; the queued notification arrives.
    static void typeIn(CObjectPropertyDlg& w, const std::string& label, const std::string& text) {
        pp_CPlainPropertyList* g = grid(w);
        ASSERT_NE(g, nullptr);
        const int r = g->nFind(label);
        ASSERT_GE(r, 0) << label;
        const int steps = w.nUndoSteps();
        ASSERT_TRUE(g->bEditText(r, text));
        // Ends when the step count changes or the window has put another list in place of g. After
        // the edit g is compared but not used, because the list it points to may be gone. An edit
        // that causes neither waits the full ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(w.nUndoSteps() != steps || w.opList() != g, 10000);
    }
    // Makes a static text 40 wide and 20 high: text(10, 40) runs from 10, 40 to 50, 60. The
    // position stands both in the rectangle and in m_nX and m_nY; se_vRecalcRect comes last, when
    // position and text are set.
    se_CDrawStext* text(int x, int y) {
        auto* o = add(new se_CDrawStext({x, y, x + 40, y + 20}));
        o->m_nX = x;
        o->m_nY = y;
        o->m_strText = "Spindle";
        o->se_vRecalcRect(0, 0, 0, 0);
        return o;
    }

    // Shared with the window through the host: read for its place at opening, written with its
    // place at closing.
    QRect kept;
    std::vector<Sent> sent;
};

} // namespace

TEST_F(Window, SeveralSelectedShowTheScreenPageAndCancelAllOnlyTells) {
    se_CDrawObj* a = text(10, 10);
    se_CDrawObj* b = text(10, 40);
    // With two objects selected there is no single one to back up, so opBackup is null and Cancel
    // all has nothing to put back; it shows a message and closes.
    view.selected = {a, b};
    auto w = open();
    EXPECT_EQ(w->nPageKind(), PP_PAGE_SCREEN);
    ASSERT_NE(grid(*w), nullptr);
    EXPECT_EQ(grid(*w)->sShown(0), "SCREEN");
    EXPECT_EQ(w->opBackup(), nullptr);
    g_boxes.clear();
    QTest::mouseClick(w->opCancelAllButton(), Qt::LeftButton);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Screen 관련 Property는 작업취소기능이 제공되지 않습니다.");
    EXPECT_EQ(g_boxes[0].caption, "Conform!!");
    EXPECT_TRUE(w->bClosed());
    EXPECT_FALSE(w->isVisible());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message, 1124u);
    EXPECT_EQ(sent[0].wParam, 132u);
    EXPECT_EQ(sent[0].window, w.get());
}

TEST_F(Window, CancelAllRestoresTheObjectAndDropsItsUndoSteps) {
    se_CDrawStext* t = text(10, 10);
    view.selected = {t};
    const std::size_t before = undoRecords();
    auto w = open();
    EXPECT_EQ(w->nPageKind(), SE_KIND_STEXT);
    typeIn(*w, "X Position", "50");
    typeIn(*w, "X Position", "70");
    EXPECT_EQ(t->m_nX, 70);
    EXPECT_EQ(w->nUndoSteps(), 2);
    EXPECT_EQ(undoRecords(), before + 2);
    EXPECT_TRUE(w->opCancelAllButton()->isEnabled());

    QTest::mouseClick(w->opCancelAllButton(), Qt::LeftButton);
    EXPECT_TRUE(w->bClosed());
    EXPECT_EQ(undoRecords(), before);
    ASSERT_EQ(screen->m_objList.size(), 1u);
    // Cancel all puts another object in the place of the edited one. From here t may be compared
    // as an address but not read through.
    se_CDrawObj* restored = screen->m_objList[0];
    EXPECT_NE(restored, t); // the edited object went with the window
    EXPECT_EQ(restored->m_nX, 10);
    EXPECT_EQ(restored->m_strText, "Spindle");
    EXPECT_EQ(view.selected, std::vector<se_CDrawObj*>{restored});
    // The document's own list must hold the new object once, neither left out nor entered twice.
    EXPECT_EQ(std::count(doc.objects().begin(), doc.objects().end(), restored), 1);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Window, ANewSelectionResetsTheCountAndCancelAllRestoresOnlyIt) {
    se_CDrawStext* a = text(10, 10);
    se_CDrawStext* b = text(10, 40);
    view.selected = {a};
    auto w = open();
    typeIn(*w, "X Position", "30");
    EXPECT_EQ(w->nUndoSteps(), 1);
    // The properties command on another object while the window is open.
    view.selected = {b};
    // Starts a new count for b, while the record of a stays in the document's undo list. With n
    // records at the start, the edit of a makes n + 1 and that of b n + 2; Cancel all goes back to
    // n + 1.
    w->vShowProperties(1);
    EXPECT_EQ(w->nUndoSteps(), 0);
    EXPECT_FALSE(w->opCancelAllButton()->isEnabled());
    typeIn(*w, "Y Position", "80");
    EXPECT_TRUE(w->opCancelAllButton()->isEnabled());
    const std::size_t records = undoRecords();
    w->vCancelAll();
    EXPECT_EQ(undoRecords(), records - 1);
    EXPECT_EQ(a->m_nX, 30); // the first object keeps its change
    ASSERT_EQ(screen->m_objList.size(), 2u);
    EXPECT_EQ(screen->m_objList[0], a);
    EXPECT_EQ(screen->m_objList[1]->m_nY, 40);
    EXPECT_EQ(view.selected, std::vector<se_CDrawObj*>{screen->m_objList[1]});
}

TEST_F(Window, EscAsksAndEnterMovesOn) {
    se_CDrawStext* t = text(10, 10);
    view.selected = {t};
    auto w = open();
    typeIn(*w, "X Position", "44");
    g_answer = SE_ID_CANCEL;
    g_boxes.clear();
    // g_answer must be set before the key is sent, because the question is asked while the key is
    // handled. Refused, Esc leaves the change and its undo step as they were.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "변경된 속성을 되돌린 후 대화상자를 닫습니다.\n계속하시겠습니까?");
    EXPECT_EQ(g_boxes[0].caption, "Conform");
    EXPECT_FALSE(w->bClosed());
    EXPECT_EQ(t->m_nX, 44);
    EXPECT_EQ(w->nUndoSteps(), 1);

    pp_CPlainPropertyList* g = grid(*w);
    g->vSelect(2);
    // The key goes to the window, not to the list, and still moves the selected row on from 2 to
    // 3.
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_EQ(g->nSelected(), 3);

    g_answer = SE_ID_OK;
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->bClosed());
    ASSERT_EQ(screen->m_objList.size(), 1u);
    EXPECT_EQ(screen->m_objList[0]->m_nX, 10);
}

TEST_F(Window, NoCurrentScreenShowsTheMessageAndNoList) {
    // Set before open(), because the window chooses its page while it is constructed.
    sm.se_vSetCurrentScreen(nullptr);
    view.selected.clear();
    auto w = open();
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "스크린이 선택되지 않았습니다. \n스크린을 선택한 후 속성보기 해 주십시오.");
    EXPECT_EQ(g_boxes[0].caption, "Error !!");
    EXPECT_EQ(w->opList(), nullptr);
    EXPECT_FALSE(w->bClosed());
    w->close();
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(Window, ButtonsPlaceAndClose) {
    se_CDrawStext* t = text(10, 10);
    view.selected = {t};
    kept = QRect(40, 50, CObjectPropertyDlg::kDefaultWidth, CObjectPropertyDlg::kDefaultHeight);
    auto w = open();
    EXPECT_EQ(w->windowTitle(), "Object Property");
    EXPECT_EQ(w->geometry(), kept);
    EXPECT_EQ(w->opCancelAllButton()->ib_uId(), 1025u);
    EXPECT_EQ(w->opOkButton()->ib_uId(), 1026u);
    // Both corner points belong to the rectangle: columns 256 to 289 give a width of 34, rows 295
    // to 320 a height of 26. The OK button ends at column 253, which leaves two columns between
    // them.
    EXPECT_EQ(w->opCancelAllButton()->geometry(), QRect(QPoint(256, 295), QPoint(289, 320)));
    EXPECT_EQ(w->opOkButton()->geometry(), QRect(QPoint(220, 295), QPoint(253, 320)));
    EXPECT_EQ(w->opCancelAllButton()->ib_sTip(),
              "속성창을 이용한 작업은 모두 취소하고\r\n속성창을 닫습니다!");
    EXPECT_EQ(w->opOkButton()->ib_sTip(), "모든 작업을 완료하고\r\n속성창을 닫습니다!");

    // A photograph of the window over a static text's page.
    QDir().mkpath(PP_SHOTS);
    const QImage shot = w->grab().toImage();
    EXPECT_TRUE(shot.save(QString(PP_SHOTS) + "/ObjectProperty.png"));

    typeIn(*w, "Text", "Feed");
    w->move(60, 70);
    // Taken after the move and before the click, to compare with what closing writes to kept.
    const QRect placed = w->geometry();
    QTest::mouseClick(w->opOkButton(), Qt::LeftButton);
    EXPECT_TRUE(w->bClosed());
    EXPECT_EQ(t->m_strText, "Feed"); // OK keeps the changes
    EXPECT_EQ(kept, placed);         // the next opening uses it
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].wParam, 132u);
    w->close(); // a second close sends nothing
    EXPECT_EQ(sent.size(), 1u);
}

// X set to 100 in the window's grid: the canvas drawn from the document shows the text at its new place.
TEST_F(Window, TheCanvasShowsTheMovedText) {
    se_CDrawStext* t = text(20, 20);
    t->m_nForeColor = 0; // black on the white canvas
    t->m_nBackColor = 1;
    t->se_vInitFontColor();
    view.selected.clear(); // no tracker in the picture
    // Draws the document straight into an image, with no window involved. The painter is ended
    // before the return, so that the image is not handed out while still being painted on.
    auto canvas = [this] {
        QImage img(320, 120, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        doc.vDrawObjects(&p, &view);
        p.end();
        return img;
    };
    // Counts the dark pixels from column left up to, but not including, right. Greys of 96 and
    // above are left out, so the faint edges of letters do not count as ink.
    auto inked = [](const QImage& img, int left, int right) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = left; x < right; ++x)
                if (qGray(img.pixel(x, y)) < 96) ++n;
        return n;
    };
    const QImage before = canvas();
    EXPECT_GT(inked(before, 20, 90), 0);
    EXPECT_EQ(inked(before, 100, 320), 0);

    view.selected = {t};
    auto w = open();
    typeIn(*w, "X Position", "100");
    view.selected.clear();
    const QImage after = canvas();
    QDir().mkpath(PP_SHOTS);
    EXPECT_TRUE(after.save(QString(PP_SHOTS) + "/CanvasAfterX100.png"));
    EXPECT_EQ(inked(after, 0, 95), 0);
    EXPECT_GT(inked(after, 100, 180), 0);
}

// A group id change took the axis data along: Cancel all gives both their id back and drops both steps.
TEST_F(Window, CancelAllAfterAGroupIdChangeKeepsThePairTogether) {
    auto* title = add(new se_CDrawAxis({10, 10, 50, 30}, SE_KIND_AXIS_TITLE));
    auto* data = add(new se_CDrawAxis({10, 40, 50, 60}, SE_KIND_AXIS_DATA));
    view.selected = {title};
    const std::size_t before = undoRecords();
    auto w = open();
    pp_CPlainPropertyList* g = grid(*w);
    ASSERT_NE(g, nullptr);
    // bChoose returns before the window has dealt with the choice, hence the wait for the step
    // count.
    ASSERT_TRUE(g->bChoose(g->nFind("Group ID"), 3));
    QTRY_COMPARE_WITH_TIMEOUT(w->nUndoSteps(), 1, 10000);
    EXPECT_EQ(data->m_nGroupId, 3);
    // One edit is one step for the window but two undo records, as the change touches both title
    // and data. Dropping one record for each step would leave one behind.
    EXPECT_EQ(undoRecords(), before + 2);
    w->vCancelAll();
    EXPECT_EQ(undoRecords(), before);
    ASSERT_EQ(screen->m_objList.size(), 2u);
    EXPECT_EQ(screen->m_objList[0]->m_nGroupId, 0);
    // The partner is not replaced by Cancel all but gets its id back in place, so data can still
    // be read through.
    EXPECT_EQ(screen->m_objList[1], data);
    EXPECT_EQ(data->m_nGroupId, 0);
}
