// The editing commands over a screen with a document, a recording view and a clipboard: what they refuse
// and say, what they leave on the screen and the clipboard, and the undo records that bring it back.
#include "se_EditCommands.h"

#include "CPanelForgeDoc.h"
#include "se_CScreenManager.h"
#include "se_Message.h"

#include "FakeTree.h"
#include "FakeView.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// Expected messages are compared whole, so a changed space or line break fails. kA, kB and kC
// refuse alarm or OP boxes, axes and key-in boxes; kQ1 and kQ2 ask whether the other half of a
// pair may go too.
const std::string kA = "AlarmBox & OPBox 는 화면에 각각 하나의 데이터가 반드시 존재해야 합니다.\n따라서, "
                       "복사하기/잘라내기/삭제하기/붙여넣기 기능은 사용하실수 없습니다.";
const std::string kB = "Axis는 클립보드에 복사 하실수 없습니다.\n새로운 Axis를 생성하십시오.";
const std::string kC = "KBox는 한화면에 하나의 데이타만이 존재해야합니다.\n클립보드에 복사하지 "
                       "않습니다.\n따라서, 붙여넣기(Paste) 기능은 사용하실수 없습니다.";
const std::string kQ1 = "Axis는 Group과 Data가 함께 존재해야 합니다. \n함께 제거하시겠습니까?";
const std::string kQ2 = "KBox는 Title과 Data가 함께 존재해야 합니다. \n함께 제거하시겠습니까?";

struct Box {
    std::string text, caption;
    int buttons;
};
std::vector<Box> g_shown;
std::deque<int> g_answers; // answers to the questions in turn; OK once they run out
// Stands in for the message box: notes what was shown, then takes the next queued answer. With an
// empty queue it says OK, so a test queues something just when it wants a Cancel.
int nAnswer(const char* text, const char* caption, int buttons) {
    g_shown.push_back({text, caption, buttons});
    if (g_answers.empty()) return SE_ID_OK;
    const int a = g_answers.front();
    g_answers.pop_front();
    return a;
}
std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const Box& b : g_shown)
        out.push_back(b.text);
    return out;
}

// Fixture whose context c ties document, view, current screen and clipboard together; the commands
// take their input from it. A test chooses the objects through view.selected, runs a command and
// then looks at list(), records(), clipboard and g_shown. Objects are made by the helpers, which
// leave them at the end of the screen's list.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        se_vSetMessageHook(nAnswer);
        g_shown.clear();
        g_answers.clear();
        sm.se_vSetTreeCtrl(&tree);
        ASSERT_EQ(sm.se_bAddScreen("초기화면", 0, SE_ADD_ROOT, 0, -1, 0, 0, 0), 1);
        screen = sm.se_opGetScreenObject(0);
        sm.se_vSetCurrentScreen(screen);
        doc.vAddView(&view);
        c.doc = &doc;
        c.view = &view;
        c.screen = screen;
        c.clipboard = &clipboard;
    }
    void TearDown() override {
        // The clipboard is a vector of plain pointers, so its clones have to be released before
        // the vector goes.
        se_vClearClipboard(clipboard);
        se_vSetMessageHook(nullptr);
    }
    // An object as a tool leaves it: in the document at the end of the screen, sized from X and Y.
    se_CDrawObj* add(se_CDrawObj* o, int x, int y) {
        o->m_nX = x;
        o->m_nY = y;
        o->se_vInitFontColor();
        doc.vAddObject(o, -1);
        o->se_vRecalcRect(0, 0, 0, 0);
        return o;
    }
    se_CDrawObj* text(int x, int y) { return add(new se_CDrawStext({x, y, x, y}), x, y); }
    // A box has no margin: its frame is x, y, x + w, y + h. This makes it suit the size and
    // alignment tests, where edges are compared as plain numbers.
    se_CDrawObj* box(int x, int y, int w, int h) {
        auto* o = new se_CDrawBox({x, y, x + w, y + h});
        o->m_nWidth = w;
        o->m_nHeight = h;
        return add(o, x, y);
    }
    se_CDrawObj* axis(int kind, int group, int x, int y) {
        auto* o = new se_CDrawAxis({x, y, x, y}, kind);
        o->m_nGroupId = group;
        return add(o, x, y);
    }
    se_CDrawObj* kbox(int kind, int x, int y) { return add(new se_CDrawKBox({x, y, x, y}, kind), x, y); }
    se_CDrawObj* almop(int kind, int x, int y) { return add(new se_CDrawAlmOp({x, y, x, y}, kind), x, y); }
    const std::vector<se_CDrawObj*>& list() const { return screen->m_objList; }
    // A single paste or delete records count 0 under a kind of its own; a group command writes one
    // record for each object it changed, and each of them carries the size of the group.
    std::vector<std::pair<int, int>> records() const { // (kind, count), oldest first
        std::vector<std::pair<int, int>> out;
        for (const auto& r : screen->m_undoList)
            out.push_back({r->m_nUndoKind, r->m_nGroupCount});
        return out;
    }

    FakeTree tree;
    FakeView view;
    se_CScreenManager sm;
    CPanelForgeDoc doc{&sm};
    se_CScreenList* screen = nullptr;
    std::vector<se_CDrawObj*> clipboard;
    se_TEditContext c;
};

// ---- copy, enabling ---------------------------------------------------------------------------------------

TEST_F(Commands, CopyRefusesWhatMustStayOnItsScreen) {
    // A refused kind is left out with its message, and the rest of the selection is still copied:
    // a text and an OP box give kA and one clone.
    struct Case {
        const char* what;
        std::vector<int> kinds; // the selection
        std::vector<std::string> shown;
        std::size_t clones;
    };
    const Case cases[] = {
        {"text and OP box", {SE_KIND_STEXT, SE_KIND_OP}, {kA}, 1},
        {"axis group and text", {SE_KIND_AXIS_TITLE, SE_KIND_STEXT}, {kB}, 1},
        {"text and key part", {SE_KIND_STEXT, SE_KIND_KBOX_KEY}, {kC}, 1},
        {"two texts", {SE_KIND_STEXT, SE_KIND_STEXT}, {}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        g_shown.clear();
        view.selected.clear();
        for (int kind : k.kinds) {
            switch (kind) {
            case SE_KIND_OP:
                view.selected.push_back(almop(kind, 6, 429));
                break;
            case SE_KIND_AXIS_TITLE:
                view.selected.push_back(axis(kind, 0, 50, 300));
                break;
            case SE_KIND_KBOX_KEY:
                view.selected.push_back(kbox(kind, 50, 200));
                break;
            default:
                view.selected.push_back(text(100, 50));
                break;
            }
        }
        // The old clone sits at (1, 1). Had it survived the copy, both the clone count and the
        // check for x = 100 would fail.
        clipboard.push_back(text(1, 1)->se_opClone(-1)); // an older clipboard is replaced
        ASSERT_TRUE(se_bCanCopy(c));
        se_vCopy(c);
        EXPECT_EQ(texts(), k.shown);
        for (const Box& b : g_shown) {
            EXPECT_EQ(b.caption, "Conform!!");
            EXPECT_EQ(b.buttons, SE_MB_OK | SE_MB_ICONWARNING);
        }
        ASSERT_EQ(clipboard.size(), k.clones);
        for (se_CDrawObj* o : clipboard) {
            EXPECT_EQ(o->m_nKind, SE_KIND_STEXT);
            EXPECT_EQ(o->m_nX, 100);
            EXPECT_EQ(o->m_nUndoMark, -1);
            // The clipboard must not share objects with the screen, or deleting the original would
            // leave it with a dangling pointer.
            EXPECT_EQ(std::find(list().begin(), list().end(), o), list().end()) << "a clone, not the object";
        }
    }
}

TEST_F(Commands, Enabling) {
    se_CDrawObj* t = text(10, 10);
    se_CDrawObj* op = almop(SE_KIND_OP, 6, 429);
    se_CDrawObj* title = axis(SE_KIND_AXIS_TITLE, 0, 50, 300);
    // Copy and delete need at least one object the command may act on, so an OP box alone enables
    // neither but a text beside it enables both. An axis title may be deleted, though not copied.
    // Aligning needs a second object to align to.
    struct Case {
        const char* what;
        std::vector<se_CDrawObj*> sel;
        bool copy, del, align;
    };
    const Case cases[] = {
        {"nothing", {}, false, false, false},
        {"one text", {t}, true, true, false},
        {"the OP box alone", {op}, false, false, false},
        {"an axis group alone", {title}, false, true, false},
        {"text and OP box", {t, op}, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        view.selected = k.sel;
        EXPECT_EQ(se_bCanCopy(c), k.copy);
        EXPECT_EQ(se_bCanDelete(c), k.del);
        EXPECT_EQ(se_bCanAlign(c), k.align);
        c.editorPage = false; // the configuration page offers none of them
        EXPECT_FALSE(se_bCanCopy(c) || se_bCanDelete(c) || se_bCanAlign(c));
        c.editorPage = true;
    }
    EXPECT_FALSE(se_bCanPaste(c)) << "empty clipboard";
    EXPECT_FALSE(se_bCanUndo(c)) << "no history";
    c.screen = nullptr;
    view.selected = {t};
    EXPECT_FALSE(se_bCanDelete(c)) << "no current screen";
}

// ---- paste -----------------------------------------------------------------------------------------------

TEST_F(Commands, EachPasteLandsFivePixelsFurther) {
    se_CDrawObj* t = text(100, 50);
    view.selected = {t};
    se_vCopy(c);
    std::vector<se_CDrawObj*> pasted;
    // The shift builds up over repeated pastes of one copy: 105, 110, 115 across and 55, 60, 65
    // down, so pasted objects do not hide each other.
    for (int i = 1; i <= 3; ++i) {
        se_vPaste(c);
        ASSERT_EQ(view.selected.size(), 1u);
        se_CDrawObj* p = view.selected.front();
        EXPECT_EQ(list().back(), p);
        EXPECT_EQ(p->m_nX, 100 + 5 * i);
        EXPECT_EQ(p->m_nY, 50 + 5 * i);
        EXPECT_EQ(p->m_rcFrame.left, t->m_rcFrame.left + 5 * i) << "the frame follows";
        EXPECT_EQ(clipboard.size(), 1u);
        // What lands on the screen is a further clone; the clipboard keeps its own and can be
        // pasted again.
        EXPECT_NE(clipboard.front(), p);
        pasted.push_back(p);
    }
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>(3, {SE_UNDO_PASTE, 0})));
    se_vUndo(c);
    EXPECT_EQ(list(), (std::vector<se_CDrawObj*>{t, pasted[0], pasted[1]}));
}

TEST_F(Commands, PastingTwoTextsIsOneGroup) {
    se_CDrawObj* a = text(10, 10);
    se_CDrawObj* b = text(10, 40);
    se_CDrawObj* older = text(200, 200);
    view.selected = {older};
    se_vCopy(c);
    se_vPaste(c); // an older single paste
    view.selected = {a, b};
    se_vCopy(c);
    se_vPaste(c);
    ASSERT_EQ(list().size(), 6u);
    const std::vector<se_CDrawObj*> pasted{list()[4], list()[5]};
    EXPECT_EQ(view.selected, pasted);
    // A new copy starts the shift afresh: 10 + 5 and 40 + 5, whatever was pasted before.
    EXPECT_EQ(pasted[0]->m_nY, 15);
    EXPECT_EQ(pasted[1]->m_nY, 45);
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>{
                             {SE_UNDO_PASTE, 0}, {SE_UNDO_GROUP_PASTE, 2}, {SE_UNDO_GROUP_PASTE, 2}}));
    EXPECT_EQ(clipboard.size(), 2u);
    se_vUndo(c); // both pasted texts go in one step; the older paste stays
    EXPECT_EQ(list().size(), 4u);
    EXPECT_EQ(records().size(), 1u);
}

TEST_F(Commands, AnAxisOnTheClipboardIsDroppedNotPasted) {
    // Copy never puts one there; a clipboard holding one (a clone made elsewhere) loses it.
    se_CDrawObj* t = text(10, 10);
    clipboard.push_back(axis(SE_KIND_AXIS_TITLE, 0, 50, 300)->se_opClone(-1));
    clipboard.push_back(t->se_opClone(-1));
    const std::size_t before = list().size();
    se_vPaste(c);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Axis는 붙여넣기 하실수 없습니다.\n클립보드의 Axis 데이타를 "
                                                 "제거합니다."}));
    EXPECT_EQ(list().size(), before + 1);
    EXPECT_EQ(list().back()->m_nKind, SE_KIND_STEXT);
    // Two entries on the clipboard make it a group paste, but the count is 1, the number of
    // objects pasted. Counting the dropped axis would make undo expect one record too many.
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>{{SE_UNDO_GROUP_PASTE, 1}}));
    ASSERT_EQ(clipboard.size(), 1u);
    EXPECT_EQ(clipboard.front()->m_nKind, SE_KIND_STEXT);
}

// ---- delete ----------------------------------------------------------------------------------------------

TEST_F(Commands, DeletingOneHalfOfAPairTakesTheOther) {
    struct Case {
        const char* what;
        std::size_t chosen, partner; // indices into the screen below
        std::string question;
    };
    const Case cases[] = {
        {"axis group", 1, 2, kQ1},
        {"axis data", 2, 1, kQ1},
        {"key-in title", 4, 6, kQ2},
        {"key part", 6, 4, kQ2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The lists are emptied before the document deletes its objects, so no pointer to a
        // deleted object is left in them for the next round.
        screen->m_undoList.clear();
        screen->m_objList.clear();
        doc.vDeleteAllObjects();
        // Elements of a braced list are evaluated from left to right, so the objects join the
        // screen in this order and before equals list(). Index 3 has the same group as the pair
        // but is not taken: the partner of title 1 is the first matching data after it. The key-in
        // title and key part are matched across the text between them.
        const std::vector<se_CDrawObj*> before{
            text(10, 10),
            axis(SE_KIND_AXIS_TITLE, 2, 50, 100),
            axis(SE_KIND_AXIS_DATA, 2, 50, 140),
            axis(SE_KIND_AXIS_DATA, 2, 300, 140), // same group, not its partner
            kbox(SE_KIND_KBOX_TITLE, 50, 300),
            text(200, 10),
            kbox(SE_KIND_KBOX_KEY, 120, 300)};
        se_CDrawObj* chosen = before[k.chosen];
        se_CDrawObj* partner = before[k.partner];
        g_shown.clear();

        // Cancel deletes nothing.
        view.selected = {chosen};
        g_answers = {SE_ID_CANCEL};
        se_vDelete(c);
        EXPECT_EQ(texts(), (std::vector<std::string>{k.question}));
        EXPECT_EQ(g_shown.front().buttons, SE_MB_OKCANCEL | SE_MB_ICONINFORMATION);
        EXPECT_EQ(g_shown.front().caption, "Conform!!");
        EXPECT_EQ(list(), before);
        EXPECT_TRUE(records().empty());

        // OK deletes both as one group of two, and one undo puts both back.
        g_shown.clear();
        view.selected = {chosen};
        se_vDelete(c);
        EXPECT_EQ(texts(), (std::vector<std::string>{k.question})) << "asked once";
        EXPECT_EQ(list().size(), before.size() - 2);
        EXPECT_EQ(std::find(list().begin(), list().end(), partner), list().end());
        EXPECT_EQ(records(), (std::vector<std::pair<int, int>>(2, {SE_UNDO_GROUP_DELETE, 2})));
        EXPECT_TRUE(view.selected.empty());
        // The records of a delete keep the objects themselves, so undo returns the same pointers,
        // at their old places.
        se_vUndo(c);
        EXPECT_EQ(list(), before);
        EXPECT_EQ(view.selected.size(), 2u);
    }
}

TEST_F(Commands, AnAxisGroupWithoutItsDataIsNotDeletedAlone) {
    text(10, 10);
    se_CDrawObj* title = axis(SE_KIND_AXIS_TITLE, 1, 50, 100);
    axis(SE_KIND_AXIS_DATA, 2, 50, 140); // another group's data follows it
    const std::vector<se_CDrawObj*> before = list();
    view.selected = {title};
    // The question comes first and is answered with OK, yet the title stays, because the data that
    // follows belongs to group 2 and not 1.
    se_vDelete(c);
    EXPECT_EQ(texts(), (std::vector<std::string>{kQ1}));
    EXPECT_EQ(list(), before);
    EXPECT_TRUE(records().empty());
}

TEST_F(Commands, TheAlarmBoxStaysWhenDeletedWithOthers) {
    se_CDrawObj* a = text(10, 10);
    se_CDrawObj* alarm = almop(SE_KIND_ALARM, 6, 400);
    se_CDrawObj* b = text(10, 40);
    view.selected = {a, alarm, b};
    ASSERT_TRUE(se_bCanDelete(c));
    se_vDelete(c);
    EXPECT_EQ(texts(), (std::vector<std::string>{kA}));
    EXPECT_EQ(list(), (std::vector<se_CDrawObj*>{alarm}));
    // The box is skipped and the texts on either side go; the group count is 2, not the 3 that
    // were selected.
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>(2, {SE_UNDO_GROUP_DELETE, 2})));
    EXPECT_TRUE(view.selected.empty());

    // The Delete key reaches the command without its enabling: the box alone stays too.
    g_shown.clear();
    view.selected = {alarm};
    se_vDelete(c);
    EXPECT_EQ(texts(), (std::vector<std::string>{kA}));
    EXPECT_EQ(list(), (std::vector<se_CDrawObj*>{alarm}));
    EXPECT_EQ(records().size(), 2u);
}

TEST_F(Commands, OneUndoAfterAMultipleDeleteRestoresExactlyThose) {
    std::vector<se_CDrawObj*> o;
    for (int i = 0; i < 6; ++i)
        o.push_back(text(10, 10 + 30 * i));
    view.selected = {o[5]};
    se_vDelete(c); // an earlier single delete
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>{{SE_UNDO_DELETE, 0}}));
    const std::vector<se_CDrawObj*> before = list();
    // With o[5] gone the screen holds o[0] to o[4], and four of these are deleted in a mixed
    // order. Undo has to return each to its old index whatever the order of selection; otherwise
    // the list would not equal before.
    view.selected = {o[3], o[0], o[4], o[1]}; // not in the order of the screen
    se_vDelete(c);
    EXPECT_EQ(list(), (std::vector<se_CDrawObj*>{o[2]}));
    se_vUndo(c);
    EXPECT_EQ(list(), before);
    EXPECT_EQ(view.selected.size(), 4u);
    // One undo uses up the four group records and stops at the older single delete, which the next
    // undo takes back.
    EXPECT_EQ(records(), (std::vector<std::pair<int, int>>{{SE_UNDO_DELETE, 0}}));
    se_vUndo(c);
    EXPECT_EQ(list(), o);
}

TEST_F(Commands, CutThenPasteMovesTheSelection) {
    se_CDrawObj* a = text(10, 10);
    se_CDrawObj* b = text(10, 40);
    view.selected = {a, b};
    se_vCut(c);
    EXPECT_TRUE(list().empty());
    ASSERT_EQ(clipboard.size(), 2u);
    se_vPaste(c);
    ASSERT_EQ(list().size(), 2u);
    EXPECT_EQ(list()[0]->m_nX, 15);
    EXPECT_EQ(list()[1]->m_nY, 45);
}

// ---- arrows, align, same size ----------------------------------------------------------------------------

TEST_F(Commands, ArrowsMoveTheSelection) {
    // With snapping on, the first selected object goes to the next grid line in the key's
    // direction: from x = 23 with spacing 10, Left goes to 20 (-3) and Right to 30 (+7); from 20,
    // already on a line, it goes a full step. A spacing of 0 or less counts as 1, as a grid needs
    // a positive step. With snapping off the step is 1 pixel.
    struct Case {
        const char* what;
        bool snap;
        int spacing, x, y, key, dx, dy;
    };
    const Case cases[] = {
        {"snap off, Left", false, 10, 23, 47, Qt::Key_Left, -1, 0},
        {"snap off, Down", false, 10, 23, 47, Qt::Key_Down, 0, 1},
        {"spacing 10, x 23, Left", true, 10, 23, 47, Qt::Key_Left, -3, 0},
        {"spacing 10, x 23, Right", true, 10, 23, 47, Qt::Key_Right, 7, 0},
        {"spacing 10, x 20, Left", true, 10, 20, 47, Qt::Key_Left, -10, 0},
        {"spacing 10, x 20, Right", true, 10, 20, 47, Qt::Key_Right, 10, 0},
        {"spacing 10, y 47, Up", true, 10, 23, 47, Qt::Key_Up, 0, -7},
        {"spacing 10, y 47, Down", true, 10, 23, 47, Qt::Key_Down, 0, 3},
        {"spacing 0 counts as 1", true, 0, 23, 47, Qt::Key_Left, -1, 0},
        {"spacing -5 counts as 1", true, -5, 23, 47, Qt::Key_Down, 0, 1},
        {"another key", true, 10, 23, 47, Qt::Key_Home, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        se_CDrawObj* first = text(k.x, k.y);
        // Off the grid at 101: the others move by the distance of the first and are not snapped
        // themselves.
        se_CDrawObj* second = box(101, 200, 30, 20);
        const se_TRect frame1 = first->m_rcFrame, frame2 = second->m_rcFrame;
        // Objects and records from earlier cases may still be on the screen, so counts are
        // compared with their value here and the list is read from its end.
        const std::size_t recordsBefore = records().size();
        view.selected = {first, second};
        c.snap = k.snap;
        c.gridX = c.gridY = k.spacing;
        se_vArrowKey(c, k.key);
        EXPECT_EQ(first->m_nX, k.x + k.dx);
        EXPECT_EQ(first->m_nY, k.y + k.dy);
        EXPECT_EQ(second->m_nX, 101 + k.dx) << "the others keep their distance";
        EXPECT_EQ(second->m_nY, 200 + k.dy);
        EXPECT_EQ(first->m_rcFrame.left, frame1.left + k.dx);
        EXPECT_EQ(second->m_rcFrame.bottom, frame2.bottom + k.dy);
        if (k.dx == 0 && k.dy == 0) {
            EXPECT_EQ(records().size(), recordsBefore);
            continue;
        }
        EXPECT_EQ(records().size(), recordsBefore + 2);
        EXPECT_EQ(records().back(), (std::pair<int, int>{SE_UNDO_GROUP_MOVE, 2}));
        // first and second are no longer the objects on the screen after this, so the checks below
        // go through list() instead.
        se_vUndo(c); // both back in one step, as clones in their places
        ASSERT_EQ(view.selected.size(), 2u);
        EXPECT_EQ(list()[list().size() - 2]->m_rcFrame, frame1);
        EXPECT_EQ(list().back()->m_rcFrame, frame2);
        EXPECT_EQ(list().back()->m_nX, 101);
    }
}

TEST_F(Commands, AlignToTheLastSelected) {
    // The last selected box is the reference and stays where it is. Right: its edge is 40 + 50 =
    // 90, so the others go to 90 - 30 = 60 and 90 - 60 = 30. Bottom: 150 + 50 = 200 gives 180 and
    // 160. For left and top the second box is already in line, at 40 and 150, so one object moves
    // and one is recorded.
    struct Case {
        const char* what;
        int command;
        int x, y, w, h; // the reference box
        // what the two others get
        int x1, y1, x2, y2;
        std::size_t recorded;
    };
    // The others: (10, 100, 30 x 20) and (40, 150, 60 x 40).
    const Case cases[] = {
        {"left", SE_ALIGN_LEFT, 40, 300, 50, 10, 40, 100, 40, 150, 1},
        {"right", SE_ALIGN_RIGHT, 40, 300, 50, 10, 60, 100, 30, 150, 2},
        {"top", SE_ALIGN_TOP, 200, 150, 50, 10, 10, 150, 40, 150, 1},
        {"bottom", SE_ALIGN_BOTTOM, 200, 150, 50, 50, 10, 180, 40, 160, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        screen->m_undoList.clear();
        se_CDrawObj* a = box(10, 100, 30, 20);
        se_CDrawObj* b = box(40, 150, 60, 40);
        se_CDrawObj* ref = box(k.x, k.y, k.w, k.h);
        view.selected = {a, b, ref};
        se_vAlign(c, k.command);
        EXPECT_EQ(std::make_pair(a->m_nX, a->m_nY), std::make_pair(k.x1, k.y1));
        EXPECT_EQ(std::make_pair(b->m_nX, b->m_nY), std::make_pair(k.x2, k.y2));
        EXPECT_EQ(a->m_rcFrame.left, a->m_nX);
        EXPECT_EQ(ref->m_nX, k.x);
        EXPECT_EQ(records(), (std::vector<std::pair<int, int>>(
                                 k.recorded, {SE_UNDO_GROUP_MOVE, static_cast<int>(k.recorded)})));
        for (const auto& r : screen->m_undoList) // only those that moved
            EXPECT_NE(r->m_nPosition, static_cast<int>(list().size()) - 1);
    }
}

TEST_F(Commands, SameSizeAsTheLastSelected) {
    // The last selected box, 80 by 50, gives the size; the other keeps its top-left corner and
    // grows to the right and down. A command for one dimension leaves the other alone, as 80 by 20
    // shows.
    struct Case {
        const char* what;
        int command, w, h;
    };
    const Case cases[] = {
        {"width", SE_SAME_WIDTH, 80, 20},
        {"height", SE_SAME_HEIGHT, 30, 50},
        {"both", SE_SAME_SIZE, 80, 50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        screen->m_undoList.clear();
        se_CDrawObj* a = box(10, 100, 30, 20);
        se_CDrawObj* ref = box(200, 100, 80, 50);
        view.selected = {a, ref};
        se_vSameSize(c, k.command);
        EXPECT_EQ(std::make_pair(a->m_nWidth, a->m_nHeight), std::make_pair(k.w, k.h));
        EXPECT_EQ(a->m_rcFrame, (se_TRect{10, 100, 10 + k.w, 100 + k.h}));
        // One changed object is still recorded as a group, with count 1, where a single paste or
        // delete has a kind of its own with count 0.
        EXPECT_EQ(records(), (std::vector<std::pair<int, int>>{{SE_UNDO_GROUP_MOVE, 1}}));
        se_vUndo(c);
        EXPECT_EQ(list()[list().size() - 2]->m_nWidth, 30);
        EXPECT_EQ(list()[list().size() - 2]->m_nHeight, 20);
    }
}

// ---- the view's undo wrappers
// ------------------------------------------------------------------------------

TEST_F(Commands, UndoWrappersTakeThePositionAndNeedAScreen) {
    // Takes index 0, so that b is at index 1 and the position looked up can be told from a default
    // 0.
    text(10, 10);
    se_CDrawObj* b = text(10, 40);
    se_vUndoCountUp(screen);
    se_vPushUndo(screen, SE_UNDO_MOVE, b, 0, 99);
    ASSERT_EQ(screen->m_undoList.size(), 1u);
    EXPECT_EQ(screen->m_undoList.back()->m_nPosition, 1) << "the position in the screen's list";
    se_vPushUndo(screen, SE_UNDO_ADD, b, 0, 7);
    EXPECT_EQ(screen->m_undoList.back()->m_nPosition, 7) << "kept for an add";
    EXPECT_EQ(screen->m_nUndoCount, 1);
    // Counting down also removes a record: two were pushed and one is left.
    se_vUndoCountDown(screen, 1);
    EXPECT_EQ(screen->m_undoList.size(), 1u);
    EXPECT_TRUE(se_rcGetOldRect(screen).bEmpty());
    se_vPushUndo(nullptr, SE_UNDO_MOVE, b, 0, 0); // nothing without a current screen
    se_vUndoCountUp(nullptr);
    se_vUndoCountDown(nullptr, 1);
    EXPECT_TRUE(se_rcGetOldRect(nullptr).bEmpty());
    EXPECT_EQ(screen->m_undoList.size(), 1u);
}

} // namespace
