// The edit manager's keys on a fresh manager hosted in a widget: what each draws, refuses and says, the
// keys that stay dead in monitor mode, the grid's growth and scrolling.
#include "LadderEditFixture.h"

using namespace ladder_test;

namespace {

using LadderEditKeysTest = LadderEditTest;

// Runs a table of cases, each one key action on an empty program: arrange places the cursor and
// any rungs, act presses the key, verify inspects the grid. A dialog's answer has to be queued
// before the key that opens it, because the script is checked for leftover steps as soon as act
// returns. A case that queues nothing also claims that no dialog opens, since an unanswered one is
// counted and fails the test in TearDown.
TEST_F(LadderEditKeysTest, DrawingKeysAndTheirRefusals) {
    struct Case {
        const char* name;
        std::function<void(LadderEditKeysTest&)> arrange;
        std::function<void(LadderEditKeysTest&)> act;
        // The exact list of message boxes expected from act, in order; an empty list means the key
        // must stay silent.
        std::vector<std::string> messages;
        std::function<void(LadderEditKeysTest&)> verify;
    };
    const std::string outputArea = "출력 영역에는 그릴 수 없습니다.";
    const Case cases[] = {
        {"F1 in the output column",
         [](auto& t) { t.cursorTo(t.m.grid().coilColumn(), 0); },
         [](auto& t) { t.key(Qt::Key_F1); },
         {outputArea},
         [](auto& t) { EXPECT_EQ(t.cells(), ""); }},
        {"F3 in column 2 of an empty row",
         [](auto& t) { t.cursorTo(2, 0); },
         [](auto& t) {
             t.address("Y0.0");
             t.key(Qt::Key_F3);
         },
         {},
         [](auto& t) {
             const LadderEdgeEnt* coil = t.edgeAt(9, 0);
             ASSERT_NE(coil, nullptr);
             EXPECT_TRUE(coil->isCoil());
             EXPECT_EQ(coil->code, kLadderEdgeWrite.code);
             // The address is shown with a two-digit bit number, so the typed "Y0.0" reads back as
             // "Y0.00".
             EXPECT_EQ(coil->address.text(), "Y0.00");
             // The wire starts at the cursor, not at the left rail: columns 2 to 8 are filled up
             // to the coil in column 9, and column 1 stays empty.
             for (int c = 2; c <= 8; ++c)
                 EXPECT_EQ(t.m.grid().get(c, 0)->link & kLadderLinkLine, kLadderLinkLine) << c;
             EXPECT_EQ(t.m.grid().get(1, 0), nullptr);
             EXPECT_EQ(t.m.cursorColumn(), 1);
             EXPECT_EQ(t.m.cursorRow(), 1);
         }},
        {"F3 on the next row of the same rung",
         [](auto& t) {
             t.series(0, "X0.0", "Y0.0");
             // series() left the cursor at column 1 of row 1; one step right puts it on column 2,
             // whose left edge is where F8 draws the vertical link to row 0.
             t.key(Qt::Key_Right);
             t.key(Qt::Key_F8); // the next row joins the rung
         },
         [](auto& t) {
             t.address("Y0.1");
             t.key(Qt::Key_F3);
         },
         {},
         [](auto& t) {
             ASSERT_EQ(t.m.program().rungs().size(), 1u);
             ASSERT_NE(t.edgeAt(9, 1), nullptr);
             EXPECT_EQ(t.edgeAt(9, 1)->address.text(), "Y0.01");
             // A vertical link on a column's left edge is held by the cells of the column before
             // it. The second coil in column 9 therefore hangs from column 8: down in row 0, up in
             // row 1.
             EXPECT_TRUE(t.m.grid().get(8, 0)->link & kLadderLinkDown);
             EXPECT_TRUE(t.m.grid().get(8, 1)->link & kLadderLinkUp);
         }},
        {"F5 on a row whose rung has a box",
         [](auto& t) {
             t.cursorTo(1, 0);
             t.function("ADD");
             t.key(Qt::Key_F5);
             // Placing the box moved the cursor past it, so it is put back on the rung's wire. No
             // function is queued for the second F5, as the refusal must come before the select
             // dialog opens.
             t.cursorTo(2, 0);
         },
         [](auto& t) { t.key(Qt::Key_F5); },
         {" 렁에 이미 함수가 존재합니다. 먼저 존재하는 함수를 삭제하시기 바랍니다."},
         [](auto& t) { EXPECT_EQ(t.m.program().rungs().size(), 1u); }},
        {"Shift+F8 on a rung's first row",
         [](auto& t) {
             Head* rung = t.m.program().rungAt(3);
             // The upward link is set as bits, not drawn with F8, so that row 3 carries one while
             // still being its rung's first row. It goes into column 1 because Shift+F8 with the
             // cursor on column 2 acts on that column's left edge.
             t.m.edit().setBits(rung, 1, 3, kLadderLinkUp | kLadderLinkLine);
             t.cursorTo(2, 3);
         },
         [](auto& t) { t.key(Qt::Key_F8, Qt::ShiftModifier); },
         {"렁의 시작줄에서는 수직선을 지울수 없습니다."},
         [](auto& t) { EXPECT_TRUE(t.m.grid().get(1, 3)->link & kLadderLinkUp); }},
        {"vertical scroll, then F1",
         [](auto& t) { t.m.OnVScroll(kLadderScrollThumbPosition, 30); },
         [](auto& t) { t.key(Qt::Key_F1); },
         {},
         [](auto& t) {
             EXPECT_EQ(t.m.firstVisibleRow(), 30);
             // Scrolling alone brought the cursor to column 0 of the first visible row. F1 there
             // draws nothing, with neither a message nor a dialog.
             EXPECT_EQ(t.m.cursorColumn(), 0);
             EXPECT_EQ(t.m.cursorRow(), 30);
             EXPECT_EQ(t.cells(), "");
         }},
        {"F1 on a rung not editable",
         [](auto& t) {
             t.series(0, "X0.0", "Y0.0");
             // Locked only after series() has drawn the rung, since the drawing keys would be
             // refused on it too.
             t.m.program().rungs()[0]->editable = 0;
             t.cursorTo(2, 0);
         },
         [](auto& t) { t.key(Qt::Key_F1); },
         {"편집할 수 없는 렁입니다!"},
         [](auto& t) { EXPECT_EQ(t.m.grid().get(2, 0)->link, kLadderLinkLine); }},
        {"F5 at column 1 of an empty row, a function with inputs",
         [](auto& t) { t.cursorTo(1, 0); },
         [](auto& t) {
             t.function("ADD");
             t.key(Qt::Key_F5);
         },
         {},
         [](auto& t) {
             // The box goes six columns from the right end of the grid wherever the cursor stood,
             // and the wire from column 1 leads up to it.
             const int boxCol = t.m.columns() - 6;
             const auto* box = dynamic_cast<const LadderFuncEnt*>(t.m.grid().get(boxCol, 0));
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->name, "ADD");
             EXPECT_EQ(box->col, boxCol);
             for (int c = 1; c < boxCol; ++c)
                 EXPECT_EQ(t.m.grid().get(c, 0)->link & kLadderLinkLine, kLadderLinkLine) << c;
             EXPECT_NE(dynamic_cast<const LadderFuncOut*>(t.m.grid().get(boxCol + box->width() - 1, 0)),
                       nullptr);
             // The output cell takes the last column of the box's width, and the cursor lands on
             // the column just after it.
             EXPECT_EQ(t.m.cursorColumn(), boxCol + box->width());
             EXPECT_EQ(t.m.cursorRow(), 0);
         }},
        {"F1 then F2: a contact and a negated one, the cursor moving right",
         [](auto& t) { t.cursorTo(1, 0); },
         [](auto& t) {
             t.address("X0.1");
             t.key(Qt::Key_F1);
             t.address("X0.2");
             t.key(Qt::Key_F2);
         },
         {},
         [](auto& t) {
             ASSERT_NE(t.edgeAt(1, 0), nullptr);
             ASSERT_NE(t.edgeAt(2, 0), nullptr);
             EXPECT_EQ(t.edgeAt(1, 0)->code, kLadderEdgeRead.code);
             // A negated contact differs in both its code and its notFlag, so both are checked.
             EXPECT_EQ(t.edgeAt(2, 0)->code, kLadderEdgeReadNot.code);
             EXPECT_EQ(t.edgeAt(2, 0)->notFlag, 1);
             EXPECT_EQ(t.m.cursorColumn(), 3);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The cases share one manager, so the program, the grid and the scroll position are reset
        // before each. Otherwise a grid scrolled to row 30 or a leftover rung would leak into the
        // next case.
        m.program().clear();
        m.grid() = LadderGrid(kLadderColumns, LadderEditManager::kStartRows);
        m.OnVScroll(kLadderScrollTop, 0);
        m.ops().firstVisibleColumn = 0;
        k.arrange(*this);
        // A step left over from arrange would answer the dialog that act opens, so the whole test
        // stops here.
        ASSERT_TRUE(script.done());
        // Drops what arrange caused, so that only act's messages are compared.
        messages_.clear();
        k.act(*this);
        EXPECT_TRUE(script.done());
        EXPECT_EQ(messages_, k.messages);
        k.verify(*this);
    }
}

TEST_F(LadderEditKeysTest, MonitorModeLeavesOnlyNavigation) {
    series(0, "X0.0", "Y0.0");
    series(1, "X0.1", "Y0.1");
    // The wire of row 1, right below another rung: a cell where F7 has something to erase and F8
    // something to link, so an unchanged grid means the keys were ignored.
    cursorTo(2, 1);
    const std::string before = cells();
    m.setMonitorMode(1);
    for (const auto& [k, mods] :
         std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{{Qt::Key_F7, Qt::NoModifier},
                                                                {Qt::Key_F7, Qt::ShiftModifier},
                                                                {Qt::Key_F8, Qt::NoModifier},
                                                                {Qt::Key_F8, Qt::ShiftModifier},
                                                                {Qt::Key_F9, Qt::NoModifier},
                                                                {Qt::Key_F1, Qt::NoModifier},
                                                                {Qt::Key_F5, Qt::NoModifier}})
        key(k, mods);
    EXPECT_EQ(cells(), before);
    EXPECT_TRUE(messages_.empty());
    key(Qt::Key_Up);
    EXPECT_EQ(m.cursorRow(), 0);
    key(Qt::Key_Right);
    EXPECT_EQ(m.cursorColumn(), 3);
    // The same keys out of monitor mode do change the grid.
    m.setMonitorMode(0);
    // Shows that the unchanged grid above was due to the mode and not to keys that never reached
    // the manager. The cursor is now at column 3 of row 0, on a wire.
    key(Qt::Key_F7);
    EXPECT_NE(cells(), before);
}

// Down on the last row, 199 of 200, adds 20 rows and moves to row 200 when rows are not locked;
// when they are, both the grid and the cursor stay.
TEST_F(LadderEditKeysTest, GridGrowsUntilRowsAreLocked) {
    struct Case {
        bool locked;
        int rows;
    };
    for (const Case& k : {Case{false, 220}, Case{true, 200}}) {
        SCOPED_TRACE(k.locked);
        m.grid() = LadderGrid(kLadderColumns, LadderEditManager::kStartRows);
        m.setRowsLocked(k.locked);
        cursorTo(1, 199);
        key(Qt::Key_Down);
        EXPECT_EQ(m.rows(), k.rows);
        EXPECT_EQ(m.cursorRow(), k.locked ? 199 : 200);
    }
    // Up from row 0 scrolls to the top; Page Down moves by the visible rows; Home goes back.
    m.setRowsLocked(false);
    m.grid() = LadderGrid(kLadderColumns, LadderEditManager::kStartRows);
    cursorTo(1, 0);
    key(Qt::Key_PageDown);
    EXPECT_EQ(m.cursorRow(), m.visibleRows());
    // Without this, a page of one row or none would let the check above pass.
    EXPECT_GT(m.visibleRows(), 1);
    key(Qt::Key_End);
    // End scrolls until the last row is the topmost visible one.
    EXPECT_EQ(m.firstVisibleRow(), m.rows() - 1);
    key(Qt::Key_Home);
    EXPECT_EQ(m.firstVisibleRow(), 0);
    EXPECT_EQ(m.cursorRow(), 0);
}

TEST_F(LadderEditKeysTest, EraseSplitsAndLinksMove) {
    // Two rows joined by a vertical link on the left edge of column 2; F7 on the contact of row 1 erases it,
    // Shift+F8 removes the link and the rung falls apart into two.
    series(0, "X0.0", "Y0.0");
    cursorTo(2, 1);
    key(Qt::Key_F8);
    cursorTo(1, 1);
    key(Qt::Key_F6);
    ASSERT_EQ(m.program().rungs().size(), 1u);
    EXPECT_EQ(m.program().rungs()[0]->rows, 2);
    cursorTo(2, 1);
    key(Qt::Key_F8, Qt::ShiftModifier);
    // The cursor is on column 2, but the link on its left edge is the down bit of the cell in
    // column 1.
    EXPECT_FALSE(m.grid().get(1, 0)->link & kLadderLinkDown);
    // Rows belong to one rung only while a vertical link joins them, so removing the last one
    // makes each row a rung of its own.
    EXPECT_EQ(m.program().rungs().size(), 2u);
    // F7 on the contact: it goes, the rest stays.
    cursorTo(1, 0);
    key(Qt::Key_F7);
    EXPECT_EQ(m.grid().get(1, 0), nullptr);
    EXPECT_NE(edgeAt(9, 0), nullptr);
    // F7 on an empty cell does nothing.
    const std::string before = cells();
    cursorTo(3, 5);
    key(Qt::Key_F7);
    EXPECT_EQ(cells(), before);
}

TEST_F(LadderEditKeysTest, CursorMarkIsDrawnInXor) {
    series(0, "X0.0", "Y0.0");
    cursorTo(1, 0);
    QImage before(host->size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels; without the fill the comparisons below would mean
    // nothing.
    before.fill(Qt::white);
    QImage once = before, twice = before;
    {
        // The inner scope ends the painter before its image is compared.
        QPainter p(&once);
        m.drawCellRect(&p, 3, 2);
    }
    {
        QPainter p(&twice);
        m.drawCellRect(&p, 3, 2);
        m.drawCellRect(&p, 3, 2);
    }
    // Needed beside the next check: a mark that drew nothing would also leave the twice-drawn
    // image unchanged.
    EXPECT_NE(once, before);
    EXPECT_EQ(twice, before);
    // The whole view: the picture is kept for a look.
    QImage view = host->grab().toImage();
    const char* dir = std::getenv("QV_LADDER_ARTIFACTS");
    if (dir != nullptr) {
        fs::create_directories(dir);
        view.save(QString::fromUtf8(dir) + "/edit-manager.png");
    }
}

} // namespace
