// Undo records and the editor document, over a screen set with a current screen.
#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"

#include "FakeTree.h"
#include "FakeView.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A static text that records its drawing.
struct Recorder {
    // The vector keeps call order, so a test can check what is drawn first and last. A tracker
    // call keeps the state it was passed, and the pointers serve only for comparison.
    std::vector<std::pair<const se_CDrawObj*, int>> calls; // state 0: the object itself
};
// Neither override paints, so drawing leaves the image untouched. The recorder is borrowed and is
// a local of the test body, so it ends before the document does; nothing here may use it on
// destruction.
class RecText : public se_CDrawStext {
public:
    RecText(const se_TRect& rc, Recorder* rec) : se_CDrawStext(rc), m_pRec(rec) {}
    void se_vDraw(QPainter*) override { m_pRec->calls.push_back({this, 0}); }
    void se_vDrawTracker(QPainter*, int state) override { m_pRec->calls.push_back({this, state}); }
    Recorder* m_pRec;
};

class Editor : public ::testing::Test {
protected:
    // A current screen must be set before a test adds objects, because vAddObject puts them on the
    // current screen. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        se_vSetMessageHook(nRecordBox);
        // The list of boxes is global and would carry over from an earlier test; SaveQuestion
        // counts on finding it empty.
        g_boxes.clear();
        sm.se_vSetTreeCtrl(&tree);
        ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
        screen = sm.se_opGetScreenObject(0);
        sm.se_vSetCurrentScreen(screen);
        doc.vAddView(&view);
    }
    void TearDown() override { se_vSetMessageHook(nullptr); }
    // Makes a 40 x 20 text that belongs to nobody yet; the caller has to hand it to the document
    // or release it.
    se_CDrawObj* text(int x, int y) {
        auto* o = new se_CDrawStext({x, y, x + 40, y + 20});
        o->se_vInitFontColor();
        return o;
    }
    // An object added by a tool: into the document, with its record.
    se_CDrawObj* draw(int x, int y) {
        se_CDrawObj* o = text(x, y);
        doc.vAddObject(o, -1);
        screen->PushUndoBuffer(SE_UNDO_ADD, o, 0, 0);
        return o;
    }
    // An object made by a tool: sized from its stored position and text, as every tool leaves it.
    se_CDrawObj* placed(int x, int y) {
        se_CDrawObj* o = text(x, y);
        // Without this the frame would stay the constructor's (10, 10, 50, 30) until the first
        // rebuild from position and text. With it, placed(10, 10) starts at (5, 5, 78, 27), the
        // frame an undo is expected to bring back.
        o->se_vRecalcRect(0, 0, 0, 0);
        doc.vAddObject(o, -1);
        screen->PushUndoBuffer(SE_UNDO_ADD, o, 0, 0);
        return o;
    }
    // A move as the editor makes it: the frame, then the stored position the frame is rebuilt from.
    void move(se_CDrawObj* o, int dx, int dy) {
        // A copy, because se_vMoveTo changes the frame. Moving (5, 5, 78, 27) by 40, 40 asks for
        // (45, 45, 118, 67), so the size of 73 x 22 is kept.
        const se_TRect r = o->m_rcFrame;
        o->se_vMoveTo({r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, &view);
        // Both axes have to be updated. If one were left out, the next rebuild of the frame would
        // take the object back to its old place on that axis.
        o->se_vUpdatePosition(o, SE_POS_X, &view);
        o->se_vUpdatePosition(o, SE_POS_Y, &view);
    }
    // Gives the index in the current drawing order, or -1 once the object is off the screen. A
    // deletion record therefore needs this value before vRemoveObject is called.
    int position(se_CDrawObj* o) const {
        const auto& l = screen->m_objList;
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i] == o) return static_cast<int>(i);
        return -1;
    }
    // The declaration order matters: members end in reverse, so the document goes before the
    // screen set it points to, and the screen set before its tree.
    FakeTree tree;
    FakeView view;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    se_CScreenList* screen = nullptr;
};

// The object is added without a record, so the history really is empty. The pop must then leave
// the list, the selection and the modified flag alone.
TEST_F(Editor, UndoWithEmptyHistoryChangesNothing) {
    se_CDrawObj* a = text(10, 10);
    doc.vAddObject(a, -1);
    view.selected = {a};
    screen->PopUndoBuffer(doc, &view);
    EXPECT_EQ(screen->m_objList, (std::vector<se_CDrawObj*>{a}));
    EXPECT_EQ(view.selected.size(), 1u);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(Editor, GroupDeletionComesBackInOneStep) {
    std::vector<se_CDrawObj*> o;
    for (int i = 0; i < 6; ++i)
        o.push_back(draw(10 * i, 10));
    // An earlier single deletion (object 5).
    int p = position(o[5]);
    // The position, 5, was read just above, while the object was still on the list.
    doc.vRemoveObject(o[5]);
    screen->PushUndoBuffer(SE_UNDO_DELETE, o[5], 0, p);
    // Objects 1, 2 and 4 deleted as one group.
    for (se_CDrawObj* d : {o[1], o[2], o[4]})
        screen->PushUndoBuffer(SE_UNDO_GROUP_DELETE, d, 3, position(d));
    // Removal waits until all three records are written, so that they hold 1, 2 and 4 as positions
    // in the full list. Removing inside the first loop would give 1, 1 and 2. Refilled in
    // ascending order, {0, 3} becomes {0, 1, 3}, then {0, 1, 2, 3}, then {0, 1, 2, 3, 4}.
    for (se_CDrawObj* d : {o[1], o[2], o[4]})
        doc.vRemoveObject(d);
    EXPECT_EQ(screen->m_objList, (std::vector<se_CDrawObj*>{o[0], o[3]}));
    // The count of 3 carried by the group records makes a single pop take back all three
    // deletions.
    screen->PopUndoBuffer(doc, &view);
    EXPECT_EQ(screen->m_objList, (std::vector<se_CDrawObj*>{o[0], o[1], o[2], o[3], o[4]}));
    EXPECT_EQ(view.selected.size(), 3u);
    ASSERT_FALSE(screen->m_undoList.empty());
    EXPECT_EQ(screen->m_undoList.back()->m_nUndoKind, SE_UNDO_DELETE); // the single deletion stays
    screen->PopUndoBuffer(doc, &view);
    EXPECT_EQ(screen->m_objList.size(), 6u);
    EXPECT_EQ(screen->m_objList[5], o[5]);
}

// Undoing a change puts a clone in the object's place, so the older records for that object must
// be redirected to the clone. Otherwise the second and third pops would work on an object that has
// left the document.
TEST_F(Editor, OlderMoveRecordFollowsTheObjectInTheDocument) {
    se_CDrawObj* a = placed(10, 10);                         // frame (5, 5, 78, 27)
    screen->PushUndoBuffer(SE_UNDO_MOVE, a, 0, position(a)); // before the move
    move(a, 40, 40);
    screen->PushUndoBuffer(SE_UNDO_PROPERTY, a, 0, position(a)); // before the property change
    a->m_nForeColor = 8;
    screen->PopUndoBuffer(doc, &view); // the property change
    // From here on the object is looked up again after an undo that replaces it; a is compared by
    // address only and never dereferenced.
    se_CDrawObj* now = screen->m_objList.at(0);
    EXPECT_NE(now, a); // the clone took its place
    EXPECT_EQ(now->m_nForeColor, 0);
    EXPECT_EQ(now->m_rcFrame, (se_TRect{45, 45, 118, 67})) << "where the object was moved to";
    screen->PopUndoBuffer(doc, &view); // the move
    now = screen->m_objList.at(0);
    EXPECT_EQ(now->m_rcFrame, (se_TRect{5, 5, 78, 27}));
    EXPECT_EQ(now->m_nX, 10);
    // The document's list and the screen's list must both hold the replacement.
    EXPECT_EQ(doc.objects(), (std::vector<se_CDrawObj*>{now}));
    screen->PopUndoBuffer(doc, &view); // the drawing itself: the add record refers to the object now there
    EXPECT_TRUE(screen->m_objList.empty());
    EXPECT_TRUE(doc.objects().empty());
}

TEST_F(Editor, OldRectAfterGroupMove) {
    se_CDrawObj* a = placed(10, 10);             // frame (5, 5, 78, 27)
    se_CDrawObj* b = placed(100, 200);           // frame (95, 195, 168, 217)
    EXPECT_TRUE(screen->cGetOldRect().bEmpty()); // after an add
    screen->PushUndoBuffer(SE_UNDO_GROUP_MOVE, a, 2, 0);
    screen->PushUndoBuffer(SE_UNDO_GROUP_MOVE, b, 2, 1);
    move(a, 290, 290);
    move(b, 300, 100);
    // The old rectangle is the union of the frames stored in the group's records, not of the
    // present ones: left and top are the smaller values, 5 and 5, right and bottom the larger, 168
    // and 217.
    EXPECT_EQ(screen->cGetOldRect(), (se_TRect{5, 5, 168, 217}));
    screen->PopUndoBuffer(doc, &view);
    EXPECT_EQ(screen->m_objList[0]->m_rcFrame, (se_TRect{5, 5, 78, 27}));
    EXPECT_EQ(screen->m_objList[1]->m_rcFrame, (se_TRect{95, 195, 168, 217}));
    EXPECT_EQ(screen->m_objList[1]->m_nY, 200);
    // With the group undone, the newest record is an add again, which gives no old rectangle. The
    // single move pushed next gives none either.
    EXPECT_TRUE(screen->cGetOldRect().bEmpty());
    screen->PushUndoBuffer(SE_UNDO_MOVE, screen->m_objList[0], 0, 0);
    EXPECT_TRUE(screen->cGetOldRect().bEmpty());
}

// Every kind through add, replace, remove, group records, undo, dropped records, screen delete and the end of
// the document and the screen set: the sanitizer finds any leak or double free.
TEST_F(Editor, OwnershipOverEveryKind) {
    ASSERT_EQ(sm.se_bAddScreen("s", 0, SE_ADD_NUMBERED, 10, 0, 0, 0, 0), 1);
    std::vector<se_CDrawObj*> objs = {
        new se_CDrawStext({0, 0, 10, 10}),     new se_CDrawFtext({0, 0, 10, 10}),
        new se_CDrawBox({0, 0, 10, 10}),       new se_CDrawBmp({0, 0, 10, 10}),
        new se_CDrawBoxBmp({0, 0, 10, 10}, 1), new se_CDrawVdata({0, 0, 10, 10}),
        new se_CDrawAxis({0, 0, 10, 10}, 7),   new se_CDrawAxis({0, 0, 10, 10}, 8),
        new se_CDrawKBox({0, 0, 10, 10}, 12),  new se_CDrawKBox({0, 0, 10, 10}, 13),
        new se_CDrawAlmOp({0, 0, 10, 10}, 6),  new se_CDrawAlmOp({0, 0, 10, 10}, 14)};
    for (se_CDrawObj* o : objs) {
        doc.vAddObject(o, -1);
        screen->PushUndoBuffer(SE_UNDO_ADD, o, 0, 0);
    }
    // The kinds run over three consecutive values from SE_UNDO_MOVE; i = 3 wraps to SE_UNDO_MOVE
    // itself, and that record ends up as the newest of the four.
    for (int i = 0; i < 4; ++i)
        screen->PushUndoBuffer(SE_UNDO_MOVE + i % 3, objs[i], 0, i);
    screen->PushUndoBuffer(SE_UNDO_GROUP_MOVE, objs[4], 2, 4);
    screen->PushUndoBuffer(SE_UNDO_GROUP_MOVE, objs[5], 2, 5);
    screen->PopUndoBuffer(doc, &view); // group move
    screen->PopUndoBuffer(doc, &view); // a property record
    screen->vUndoDecrease(2);          // two records dropped unused
    se_CDrawObj* gone = screen->m_objList[11];
    doc.vRemoveObject(gone);
    screen->PushUndoBuffer(SE_UNDO_DELETE, gone, 0, 11);
    se_CDrawObj* g1 = screen->m_objList[9];
    se_CDrawObj* g2 = screen->m_objList[10];
    // Both records are written before either object is removed, so 9 and 10 are the true positions
    // in the list of eleven that is left.
    screen->PushUndoBuffer(SE_UNDO_GROUP_DELETE, g1, 2, 9);
    screen->PushUndoBuffer(SE_UNDO_GROUP_DELETE, g2, 2, 10);
    doc.vRemoveObject(g1);
    doc.vRemoveObject(g2);
    screen->vUndoDecrease(0);          // drops g2's record with g2; g1's record stays with g1
    screen->PopUndoBuffer(doc, &view); // g1 back
    se_CDrawObj* pasted = text(5, 5);
    doc.vAddObject(pasted, -1);
    screen->PushUndoBuffer(SE_UNDO_GROUP_PASTE, pasted, 1, 0);
    screen->PopUndoBuffer(doc, &view); // the paste taken back
    screen->PushUndoBuffer(SE_UNDO_PROPERTY, screen->m_objList[0], 0, 0);
    screen->PopUndoBuffer(doc, &view);
    // Records on another screen, then that screen deleted.
    se_CScreenList* other = sm.se_opGetScreenObject(10);
    // vAddObject works on the current screen, so the switch must come before the add for the
    // object to land on screen 10.
    sm.se_vSetCurrentScreen(other);
    se_CDrawObj* there = text(1, 1);
    doc.vAddObject(there, -1);
    other->PushUndoBuffer(SE_UNDO_MOVE, there, 0, 0);
    // The object is now off the screen but still named by a move record and a deletion record.
    // Deleting the screen has to free it exactly once.
    doc.vRemoveObject(there);
    other->PushUndoBuffer(SE_UNDO_DELETE, there, 0, 0);
    EXPECT_EQ(sm.se_bDeleteScreen(10), 1);
    // The deleted screen was the current one, so another must be made current before the document
    // is used again; other is dangling from here.
    sm.se_vSetCurrentScreen(screen);
    // The rest: the undo of every add, then the document and the screen set end with what is left.
    for (int i = 0; i < 5; ++i)
        screen->PopUndoBuffer(doc, &view);
    // Compares the two lists with each other rather than with a fixed count: whatever survives
    // must be known to both.
    EXPECT_EQ(screen->m_objList.size(), doc.objects().size());
}

TEST_F(Editor, AddPositionsAndCommonScreen) {
    std::vector<se_CDrawObj*> o;
    for (int i = 0; i < 4; ++i) {
        o.push_back(text(i, 0));
        doc.vAddObject(o.back(), -1);
    }
    se_CDrawObj* first = text(0, 1);
    se_CDrawObj* fourth = text(0, 2);
    se_CDrawObj* last = text(0, 3);
    doc.vAddObject(first, 0);
    // The index counts in the list as it is at that moment, with first already at 0. The new
    // object goes between the second and third of the original texts, and -1 appends.
    doc.vAddObject(fourth, 3);
    doc.vAddObject(last, -1);
    EXPECT_EQ(screen->m_objList[0], first);
    EXPECT_EQ(screen->m_objList[3], fourth);
    EXPECT_EQ(screen->m_objList.back(), last);
    EXPECT_EQ(first->m_bCommon, 0);
    EXPECT_EQ(first->m_pDocument, &doc);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_EQ(sm.se_bAddScreen("공통화면", 0, SE_ADD_ROOT, 299, -1, 0, 0, 0), 1);
    // The common flag is taken from the screen that is current when the object is added, so the
    // switch has to precede the add.
    sm.se_vSetCurrentScreen(sm.se_opGetCommonScreen());
    se_CDrawObj* common = text(0, 4);
    doc.vAddObject(common, -1);
    EXPECT_EQ(common->m_bCommon, 1);
}

TEST_F(Editor, ObjectAtFindsTheTopmost) {
    se_CDrawObj* below = text(10, 10);
    se_CDrawObj* above = text(20, 15);
    doc.vAddObject(below, -1);
    doc.vAddObject(above, -1);
    // The frames are (10, 10, 50, 30) and (20, 15, 60, 35). Both contain (25, 20), and the object
    // later in the list wins; (12, 12) lies only in the first.
    EXPECT_EQ(doc.opObjectAt(25, 20, &view), above);
    EXPECT_EQ(doc.opObjectAt(12, 12, &view), below);
    EXPECT_EQ(doc.opObjectAt(300, 300, &view), nullptr);
    view.selected = {below};
    EXPECT_EQ(doc.bSelectionAt(12, 12, &view), 1);
    // The point is inside the upper text but past the right edge, 50, of the selected one, so an
    // unselected object does not count.
    EXPECT_EQ(doc.bSelectionAt(55, 30, &view), 0);
    doc.vRemoveObject(below);
    EXPECT_TRUE(view.selected.empty()); // the view dropped it
    EXPECT_TRUE(doc.IsModified());
    // vRemoveObject only detaches the object. No undo record was pushed to take it over, so the
    // test must release it itself.
    below->se_vRemove();
}

TEST_F(Editor, DrawingByLayoutAndTrackers) {
    Recorder rec;
    auto* far = new RecText({700, 500, 740, 520}, &rec);
    auto* a = new RecText({10, 10, 50, 30}, &rec);
    auto* b = new RecText({60, 10, 100, 30}, &rec);
    auto* c = new RecText({110, 10, 150, 30}, &rec);
    for (se_CDrawObj* o : {static_cast<se_CDrawObj*>(far), static_cast<se_CDrawObj*>(a),
                           static_cast<se_CDrawObj*>(b), static_cast<se_CDrawObj*>(c)})
        doc.vAddObject(o, -1);
    // The image covers the large layout, so it is the layout and not the image's edge that leaves
    // out the object at (700, 500) under resolution 0, which is 640 x 480.
    QImage img(800, 600, QImage::Format_RGB32);
    QPainter p(&img);
    sm.m_nResolution = 0;
    doc.vDrawObjects(&p, &view);
    for (const auto& call : rec.calls)
        EXPECT_NE(call.first, far);
    rec.calls.clear();
    sm.m_nResolution = 1;
    // The selection order differs from the list order on purpose: c is last in the list but b was
    // selected last, and b must get the closing state 3.
    view.selected = {a, c, b};
    doc.vDrawObjects(&p, &view);
    EXPECT_EQ(rec.calls.front(), (std::pair<const se_CDrawObj*, int>{far, 0}));
    EXPECT_EQ(rec.calls.back(), (std::pair<const se_CDrawObj*, int>{b, 3})); // the last selected
    int trackers = 0;
    for (const auto& call : rec.calls)
        trackers += call.second == 1;
    // Each selected object gets one tracker call with state 1; b's extra call with state 3 is not
    // counted.
    EXPECT_EQ(trackers, 3);
}

TEST_F(Editor, HiddenAlarmAndOpBoxesNotDrawn) {
    Recorder rec;
    doc.vAddObject(new RecText({10, 10, 50, 30}, &rec), -1);
    auto* op = new se_CDrawAlmOp({6, 429, 6, 429}, SE_KIND_OP);
    doc.vAddObject(op, -1);
    view.showAlmOp = false;
    // The flag governs hit testing as well as drawing, so a hidden box cannot be picked even at
    // its own corner.
    EXPECT_EQ(doc.opObjectAt(6, 429, &view), nullptr);
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    doc.vDrawObjects(&p, &view);
    // The text is not selected, so it is recorded once, with no tracker call.
    EXPECT_EQ(rec.calls.size(), 1u);
}

TEST_F(Editor, SaveQuestion) {
    EXPECT_TRUE(doc.SaveModified()); // nothing changed: no question
    EXPECT_TRUE(g_boxes.empty());
    // Set once for all the cases. Each round expects exactly one box, so Cancel and No must leave
    // the flag set for the next round; Yes comes last.
    doc.SetModifiedFlag(true);
    int saved = 0;
    doc.m_fnSaveProject = [&saved] { ++saved; };
    struct Case {
        int answer;
        bool goesOn;
        int saves;
    } cases[] = {{SE_ID_CANCEL, false, 0}, {SE_ID_NO, true, 0}, {SE_ID_YES, true, 1}};
    for (const Case& c : cases) {
        g_boxes.clear();
        g_answer = c.answer;
        saved = 0;
        EXPECT_EQ(doc.SaveModified(), c.goesOn) << c.answer;
        EXPECT_EQ(saved, c.saves) << c.answer;
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes[0].text, "변경사항을 저장하시겠습니까??");
        EXPECT_EQ(g_boxes[0].caption, "저장확인");
    }
    // The answer is global as well and is put back for the tests that follow.
    g_answer = SE_ID_OK;
    se_vSetMessageHook(nullptr); // unattended: answered Yes
    EXPECT_TRUE(doc.SaveModified());
}

TEST_F(Editor, ClearingEmptiesObjectsAndRecords) {
    draw(10, 10);
    draw(20, 20);
    view.selected = {screen->m_objList[0]};
    // The selection points at an object about to go, so the clearing must empty it along with the
    // lists and the undo records. The screen itself stays in the set.
    sm.sdk_vClearScreen(doc, &view);
    EXPECT_TRUE(doc.objects().empty());
    EXPECT_TRUE(screen->m_objList.empty());
    EXPECT_TRUE(view.selected.empty());
    screen->PopUndoBuffer(doc, &view); // nothing left to undo
    EXPECT_NE(sm.se_opGetScreenObject(0), nullptr);
}

} // namespace
