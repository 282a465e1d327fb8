// The drawing tools through the view's mouse: what each makes, selects and records, the select tool's
// steps, the rubber band, the bitmap tool's file dialog and copy.
#include "EditorFixture.h"

#include <QColor>
#include <QImage>

#include <fstream>
#include <iterator>
#include <set>

namespace {

// A failed save ends only this function, because ASSERT_TRUE returns from the function it stands
// in. The calling test carries on with the failure recorded.
void vWriteBmp(const std::string& path, int w, int h, QColor colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    ASSERT_TRUE(img.save(QString::fromStdString(path), "BMP"));
}

// Reads the bytes unchanged, without newline translation. A path that cannot be opened gives an
// empty string, which compares unequal to a real bitmap's bytes.
std::string sContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// A press and release at one point must leave the screen as it was, whether or not an object lies
// under it. In the second case (105, 100) falls inside the text's frame, and that text has to be
// the whole selection afterwards.
TEST_F(EditorTest, BoxToolClickMakesNoBox) {
    struct Case {
        const char* what;
        bool onText;
    };
    for (const Case& c : {Case{"empty canvas", false}, Case{"on an object", true}}) {
        SCOPED_TRACE(c.what);
        vResetScreen();
        se_CDrawObj* text = c.onText ? opText(100, 100) : nullptr;
        vClickWith(PF_CMD_TOOL_BOX, {105, 100});
        EXPECT_EQ(objects().size(), c.onText ? 1u : 0u);
        EXPECT_EQ(sel(), c.onText ? std::vector<se_CDrawObj*>{text} : std::vector<se_CDrawObj*>{});
        // The list and the counter are checked separately, so a dropped box may leave neither a
        // record nor a counted step.
        EXPECT_TRUE(screen->m_undoList.empty());
        EXPECT_EQ(screen->m_nUndoCount, 0);
        EXPECT_EQ(se_CDrawTool::se_nCurrentTool, SE_TOOL_SELECT);
    }
}

// Snapping goes down to the grid line, not to the nearest one: the press at (103, 107) counts as
// (100, 100) and the release at (163, 134) as (160, 130), which gives a box of 60 x 30.
TEST_F(EditorTest, BoxToolDragWithSnap) {
    view->vSetSnapToGrid(true);
    view->vCommand(PF_CMD_TOOL_BOX);
    vPress({103, 107});
    // The first move is a stop on the way. The box must take its size from the last point, not
    // from this one or from the sum of the moves.
    vMove({140, 120});
    vMove({163, 134});
    vRelease({163, 134});
    ASSERT_EQ(objects().size(), 1u);
    const se_CDrawObj* box = objects().front();
    EXPECT_EQ(box->m_nKind, SE_KIND_BOX);
    EXPECT_EQ((std::vector<int>{box->m_nX, box->m_nY, box->m_nWidth, box->m_nHeight}),
              (std::vector<int>{100, 100, 60, 30}));
    EXPECT_EQ(sel(), std::vector<se_CDrawObj*>{objects().front()});
}

// What each placing tool makes at one click, and the undo steps it records.
TEST_F(EditorTest, PlacingToolsMakeTheirObjects) {
    // Static text: its frame's top-left at the point, the position 5 inside.
    vClickWith(PF_CMD_TOOL_STEXT, {40, 60});
    // Fatal on purpose: front() of an empty vector is undefined, so the test must stop here if the
    // tool made nothing.
    ASSERT_EQ(objects().size(), 1u);
    se_CDrawObj* text = objects().front();
    EXPECT_EQ(text->m_strText, "Stext입력");
    EXPECT_EQ(text->m_rcFrame.left, 40);
    EXPECT_EQ(text->m_rcFrame.top, 60);
    EXPECT_EQ(text->m_nX, 45);
    EXPECT_EQ(text->m_nY, 65);
    EXPECT_EQ(sel(), std::vector<se_CDrawObj*>{text});
    EXPECT_EQ(se_CDrawTool::se_nCurrentTool, SE_TOOL_SELECT);

    // Axis group: a title and its axis data 40 pixels below, both selected.
    vResetScreen();
    vClickWith(PF_CMD_TOOL_AXIS_GROUP, {100, 200});
    ASSERT_EQ(objects().size(), 2u);
    EXPECT_EQ(objects()[0]->m_nKind, SE_KIND_AXIS_TITLE);
    EXPECT_EQ(objects()[1]->m_nKind, SE_KIND_AXIS_DATA);
    EXPECT_EQ(objects()[1]->m_nY - objects()[0]->m_nY, 40);
    EXPECT_EQ(objects()[1]->m_nX, objects()[0]->m_nX);
    // Compares order as well as content: the title comes first in the selection, just as it does
    // on the screen.
    EXPECT_EQ(sel(), objects());

    // Key-in box: the key part starts 3 pixels right of the title's frame; a second one is refused.
    vResetScreen();
    vClickWith(PF_CMD_TOOL_KBOX, {100, 300});
    ASSERT_EQ(objects().size(), 2u);
    const se_CDrawObj* title = objects()[0];
    const se_CDrawObj* key = objects()[1];
    EXPECT_EQ(title->m_nKind, SE_KIND_KBOX_TITLE);
    EXPECT_EQ(key->m_nKind, SE_KIND_KBOX_KEY);
    EXPECT_EQ(key->m_nX, title->m_rcFrame.right + 3);
    EXPECT_EQ(key->m_nY, title->m_nY);
    EXPECT_EQ(sel(), objects());
    EXPECT_FALSE(view->bCommandEnabled(PF_CMD_TOOL_KBOX));

    // Variable data and axis data alone.
    for (int command : {PF_CMD_TOOL_VDATA, PF_CMD_TOOL_AXIS_DATA}) {
        // Each command starts on an empty screen, otherwise the second one would find two objects
        // and the count of one would fail.
        vResetScreen();
        vClickWith(command, {300, 300});
        ASSERT_EQ(objects().size(), 1u);
        EXPECT_EQ(objects()[0]->m_nKind, command == PF_CMD_TOOL_VDATA ? SE_KIND_VDATA : SE_KIND_AXIS_DATA);
        EXPECT_EQ(objects()[0]->m_rcFrame.left, 300);
    }
}

// The click case still sends a move, but to the point of the press, so only the distance dragged
// separates the two cases.
TEST_F(EditorTest, SoftKeyTextToolKeepsOnlyADraggedObject) {
    struct Case {
        const char* what;
        QPoint to;
        size_t objects;
    };
    for (const Case& c : {Case{"click", {100, 100}, 0u}, Case{"drag", {150, 130}, 1u}}) {
        SCOPED_TRACE(c.what);
        vResetScreen();
        view->vCommand(PF_CMD_TOOL_FTEXT);
        vPress({100, 100});
        vMove(c.to);
        vRelease(c.to);
        EXPECT_EQ(objects().size(), c.objects);
        // The object kept after a drag leaves no undo record either, unlike the box dragged open
        // in UndoStepsOfTheTools, which records one.
        EXPECT_TRUE(screen->m_undoList.empty());
        EXPECT_EQ(se_CDrawTool::se_nCurrentTool, SE_TOOL_SELECT);
    }
}

TEST_F(EditorTest, UndoStepsOfTheTools) {
    PF_NEEDS_UNDO();
    struct Case {
        const char* what;
        int command;
        // One entry for each recorded step, in order. The axis group and the key-in box add two
        // objects at one click and so record two steps of kind 0, and the counter goes to 2 with
        // them.
        std::vector<int> kinds;
        int steps;
    };
    const Case cases[] = {
        {"static text", PF_CMD_TOOL_STEXT, {0}, 1},
        {"axis group", PF_CMD_TOOL_AXIS_GROUP, {0, 0}, 2},
        {"key-in box", PF_CMD_TOOL_KBOX, {0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected lists hold only this case's steps, so the records of the case before must
        // be gone by now.
        vResetScreen();
        vClickWith(c.command, {100, 100});
        EXPECT_EQ(undoKinds(), c.kinds);
        EXPECT_EQ(screen->m_nUndoCount, c.steps);
    }
    // A box dragged open: one step.
    vResetScreen();
    view->vSetSnapToGrid(true);
    view->vCommand(PF_CMD_TOOL_BOX);
    vDrag({100, 100}, {160, 130});
    EXPECT_EQ(undoKinds(), std::vector<int>{0});
    EXPECT_EQ(screen->m_nUndoCount, 1);
}

// The parts build on each other without a reset: the recorded kinds grow from none to {4} and then
// to {4, 21, 21}. A part moved or added in between changes every list expected after it.
TEST_F(EditorTest, SelectToolSteps) {
    PF_NEEDS_UNDO();
    se_CDrawObj* a = opText(100, 100);
    se_CDrawObj* b = opText(300, 100);
    vClick({110, 100});
    ASSERT_EQ(sel(), std::vector<se_CDrawObj*>{a});
    EXPECT_TRUE(undoKinds().empty()); // a press that moved nothing drops its step

    // A press on a handle of the only selected object opens a resize step; no movement keeps it.
    vClick({a->m_rcFrame.left, a->m_rcFrame.top});
    EXPECT_EQ(undoKinds(), std::vector<int>{4});
    // A press on the object's body again, away from its handles. Its own step is dropped as
    // before, and the resize step already recorded has to survive that.
    vClick({110, 100});
    EXPECT_EQ(undoKinds(), std::vector<int>{4});

    // Shift adds an unselected object without a move step; a drag of both is one group of two.
    vClick({310, 100}, Qt::ShiftModifier);
    EXPECT_EQ(sel(), (std::vector<se_CDrawObj*>{a, b}));
    EXPECT_EQ(undoKinds(), std::vector<int>{4});
    // The drag begins on b but carries the whole selection by (10, 10): a goes from 100 to 110 and
    // b from 300 to 310. Each of the two objects has its own entry of kind 21.
    vDrag({310, 100}, {320, 110});
    EXPECT_EQ(undoKinds(), (std::vector<int>{4, 21, 21}));
    EXPECT_EQ(a->m_nX, 110);
    EXPECT_EQ(b->m_nX, 310);
}

TEST_F(EditorTest, ShiftClickAddsWithoutMoving) {
    se_CDrawObj* a = opText(100, 100);
    se_CDrawObj* b = opText(300, 100);
    vClick({110, 100});
    vClick({310, 100}, Qt::ShiftModifier);
    EXPECT_EQ(sel(), (std::vector<se_CDrawObj*>{a, b}));
    // The flag is still set once the click is over, and it belongs to the tool class, not to this
    // view.
    EXPECT_EQ(se_CDrawTool::se_bAddMode, 1);
    EXPECT_EQ(a->m_nX, 100);
    EXPECT_EQ(b->m_nX, 300);
    EXPECT_TRUE(undoKinds().empty());
}

TEST_F(EditorTest, RubberBandEitherWay) {
    se_CDrawObj* a = opText(100, 100);
    se_CDrawObj* b = opText(200, 150);
    // The frame starts 5 before the position and ends 17 below it, so it reaches down to 207 while
    // the band ends at 200.
    opText(150, 190); // cut by the band, not enclosed
    struct Case {
        const char* what;
        QPoint from, to;
    };
    for (const Case& c : {Case{"down right", {50, 50}, {300, 200}}, Case{"up left", {300, 200}, {50, 50}}}) {
        SCOPED_TRACE(c.what);
        // Without this the second direction could pass on the selection left by the first.
        view->vSelectObject(nullptr, false);
        vDrag(c.from, c.to);
        // A set, because the order in which the band picks up the objects is left open here.
        const std::set<se_CDrawObj*> got(sel().begin(), sel().end());
        EXPECT_EQ(got, (std::set<se_CDrawObj*>{a, b}));
        EXPECT_TRUE(view->rcFocusRect().bEmpty());
    }
    // A click on the empty canvas empties the selection.
    vClick({600, 400});
    EXPECT_TRUE(sel().empty());
}

// The bitmap tool's file dialog, the copy into the data folder and the question before a file there is
// replaced.
TEST_F(EditorTest, BitmapToolFileCases) {
    const std::string data = root + "Data/KOR/Bmp/";
    const std::string outside = root + "elsewhere/";
    fs::create_directories(outside);
    vWriteBmp(outside + "logo.bmp", 12, 8, Qt::red);
    // Kept to tell afterwards which file lies in the data folder: the chosen red one of 12 x 8 or
    // the blue one of 4 x 4 that was there before.
    const std::string newBytes = sContents(outside + "logo.bmp");

    struct Case {
        const char* what;
        std::string chosen; // what the dialog answers ("" Cancel)
        bool existing;      // data/logo.bmp is there before (4 x 4)
        int answer;         // to the replace question
        bool made;
        int width;     // of the object made
        bool replaced; // data/logo.bmp holds the chosen file afterwards
        int boxes;
    };
    // Answering No still makes an object, but from the file already there: width 4, bytes
    // unchanged, one box shown. Cancel at the same question makes none. A file chosen inside the
    // data folder needs no copy, so no question comes up although the file exists.
    const Case cases[] = {
        {"cancel", "", false, SE_ID_YES, false, 0, false, 0},
        {"copied in", outside + "logo.bmp", false, SE_ID_YES, true, 12, true, 0},
        {"replace: yes", outside + "logo.bmp", true, SE_ID_YES, true, 12, true, 1},
        {"replace: no keeps the data folder's", outside + "logo.bmp", true, SE_ID_NO, true, 4, false, 1},
        {"replace: cancel", outside + "logo.bmp", true, SE_ID_CANCEL, false, 0, false, 1},
        {"in the data folder", data + "logo.bmp", true, SE_ID_YES, true, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vResetScreen();
        // The boxes and the answer are globals shared by all cases. Clearing the list makes the
        // count below that of this case alone.
        g_boxes.clear();
        g_answer = c.answer;
        // Takes away what the previous case copied or wrote, so that "existing" alone decides
        // whether the question can come up.
        fs::remove_all(data);
        if (c.existing) {
            fs::create_directories(data);
            vWriteBmp(data + "logo.bmp", 4, 4, Qt::blue);
        }
        std::string askedIn;
        // The hook refers to askedIn and c, which live for this pass only. It is set anew in each
        // pass before the click that calls it.
        view->hooks.openBitmap = [&](const std::string& folder) {
            askedIn = folder;
            return c.chosen;
        };
        vClickWith(PF_CMD_TOOL_BMP, {50, 70});
        EXPECT_EQ(askedIn, data);
        EXPECT_EQ(static_cast<int>(g_boxes.size()), c.boxes);
        ASSERT_EQ(objects().size(), c.made ? 1u : 0u);
        // When no object results, the bitmap tool stays current, unlike the box tool after a bare
        // click.
        EXPECT_EQ(se_CDrawTool::se_nCurrentTool, c.made ? SE_TOOL_SELECT : SE_TOOL_BMP);
        if (c.made) {
            const se_CDrawObj* bmp = objects().front();
            EXPECT_EQ(bmp->m_strFile, "logo");
            // The object refers to the copy in the data folder, even when the file was chosen
            // elsewhere, while m_strFile holds the bare name without folder or extension.
            EXPECT_EQ(bmp->m_strText, data + "logo.bmp");
            EXPECT_EQ(bmp->m_nX, 50);
            EXPECT_EQ(bmp->m_nY, 70);
            EXPECT_EQ(bmp->m_nWidth, c.width);
            EXPECT_EQ(sel(), objects());
        }
        // Skipped for the cancelled dialog, where no file was there before and none was copied.
        if (c.existing || c.replaced) {
            EXPECT_EQ(sContents(data + "logo.bmp") == newBytes, c.replaced);
        }
        // Cases that made nothing leave the bitmap tool current. Going back to the select tool
        // gives each case the same start.
        view->vCommand(PF_CMD_TOOL_SELECT);
    }
}

TEST_F(EditorTest, BitmapCopyFailureMakesNothing) {
    const std::string outside = root + "elsewhere/";
    fs::create_directories(outside);
    vWriteBmp(outside + "logo.bmp", 12, 8, Qt::red);
    // The data folder's place is taken by a file: nothing can be copied there.
    fs::create_directories(root + "Data/KOR");
    // The temporary stream is closed at the end of this statement, so the file is on the disk
    // before the click. Its parent folder has to exist first, since a stream creates no folders.
    std::ofstream(root + "Data/KOR/Bmp") << "not a folder";
    view->hooks.openBitmap = [&](const std::string&) { return outside + "logo.bmp"; };
    vClickWith(PF_CMD_TOOL_BMP, {50, 70});
    EXPECT_TRUE(objects().empty());
    // Fatal, because the lines below index the first box.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].caption, "Error !!");
    EXPECT_NE(g_boxes[0].text.find(outside + "logo.bmp"), std::string::npos);
    EXPECT_TRUE(screen->m_undoList.empty());
}

TEST_F(EditorTest, BitmapFolderByLanguage) {
    std::string askedIn;
    view->hooks.openBitmap = [&](const std::string& folder) {
        askedIn = folder;
        // An empty answer stands for Cancel: the test learns the folder and nothing is copied.
        return std::string();
    };
    view->project().vSetLanguage(pf_CProject::kEnglish);
    vClickWith(PF_CMD_TOOL_BMP, {50, 70});
    EXPECT_EQ(askedIn, root + "Data/ENG/Bmp/");
}

// The cursor over the canvas with the select tool and no button down.
TEST_F(EditorTest, HoverCursors) {
    auto* box = new se_CDrawBox(se_TRect{200, 200, 250, 230});
    box->se_vInitFontColor();
    doc.vAddObject(box, -1);
    auto* op = new se_CDrawAlmOp(se_TRect{6, 429, 6, 429}, SE_KIND_OP);
    op->se_vInitFontColor();
    op->se_vRecalcRect(0, 0, 0, 0);
    doc.vAddObject(op, -1);
    se_CDrawObj* text = opText(100, 100);
    // The points of the OP box's cases are worked out from this frame: 435 is the middle of 424
    // and 446, and 318 that of 1 and 636 rounded down. With another frame they would miss the
    // handles, so the test stops here.
    ASSERT_EQ(op->m_rcFrame, (se_TRect{1, 424, 636, 446}));

    // A shape that no tool is expected to show, so a cursor left alone can be told from one set to
    // the arrow.
    const Qt::CursorShape kept = Qt::PointingHandCursor; // what was shown before the move
    struct Case {
        const char* what;
        std::vector<se_CDrawObj*> selected;
        QPoint at;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {"box, right handle", {box}, {250, 215}, Qt::SizeHorCursor},
        {"box, lower right handle", {box}, {250, 230}, Qt::SizeFDiagCursor},
        {"box, inside (cursor 220)", {box}, {220, 210}, Qt::BitmapCursor},
        {"OP box, right handle", {op}, {636, 435}, Qt::SizeHorCursor},
        {"OP box, top handle keeps the cursor", {op}, {318, 422}, kept},
        {"text, a handle shows the arrow",
         {text},
         {text->m_rcFrame.right, text->m_rcFrame.top},
         Qt::ArrowCursor},
        {"two selected, inside one", {box, text}, {220, 210}, Qt::BitmapCursor},
        {"two selected, outside", {box, text}, {400, 300}, Qt::ArrowCursor},
        {"nothing selected", {}, {220, 210}, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->vSelectObject(nullptr, false);
        for (se_CDrawObj* o : c.selected)
            view->vSelectObject(o, true);
        // Set again for each case, otherwise the shape from the case before would pass for the
        // kept one.
        vp()->setCursor(kept);
        vMove(c.at);
        // Qt reports BitmapCursor for any cursor made from a picture, so these cases prove that
        // such a cursor is shown but not which one.
        EXPECT_EQ(vp()->cursor().shape(), c.shape);
    }
    // A creation tool's own cursor.
    view->vCommand(PF_CMD_TOOL_STEXT);
    // No reset to the kept shape is needed from here on: the last case ended with the arrow, and
    // the picture and then the cross each differ from the shape before.
    vMove({300, 300});
    EXPECT_EQ(vp()->cursor().shape(), Qt::BitmapCursor);
    view->vCommand(PF_CMD_TOOL_BOX);
    vMove({310, 300});
    EXPECT_EQ(vp()->cursor().shape(), Qt::CrossCursor);
}
