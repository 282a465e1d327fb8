// The grid's editing algorithms on small rungs built through them: splits, merges, rows, item insertion,
// search and the rung checks.
#include "LadderFixture.h"
#include "LadderGridEdit.h"

using namespace ladder_test;

namespace {

using LadderGridEditTest = LadderGridFolder;

TEST_F(LadderGridEditTest, SplitMergeAndRows) {
    // Two rows joined by a vertical link left of the coils; each row has its own contact and coil.
    Head* rung = series(0, "X0.0", "Y0.0");
    edit.placeEdge(rung, edge(kLadderContact, kLadderEdgeRead, "X0.1"), 1, 1);
    edit.horizontalRun(rung, 1, 2, grid.coilColumn());
    edit.placeEdge(rung, edge(kLadderCoil, kLadderEdgeWrite, "Y0.1"), grid.coilColumn(), 1);
    edit.verticalLinkLeft(rung, grid.coilColumn(), 1);
    rung->rows = edit.rungHeight(*rung);
    ASSERT_EQ(rung->rows, 2);
    EXPECT_EQ(edit.check(*rung), 1);

    // Erasing the link splits it into two one-row rungs, numbered one after the other.
    ASSERT_TRUE(edit.clearVerticalLeft(grid.coilColumn(), 1));
    Head* second = edit.split(rung, 1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(program.rungs().size(), 2u);
    EXPECT_EQ(program.rungs()[0].get(), rung);
    EXPECT_EQ(rung->number, 0);
    EXPECT_EQ(second->number, 1);
    EXPECT_EQ(rung->rows, 1);
    EXPECT_EQ(second->rows, 1);
    EXPECT_EQ(grid.get(1, 1)->owner, second);
    EXPECT_EQ(edit.check(*rung), 1);
    EXPECT_EQ(edit.check(*second), 1);

    // Touching rungs: no line is deleted; one inserted and deleted again.
    EXPECT_FALSE(edit.rowsAfterRung(0, -1));
    EXPECT_EQ(second->firstRow, 1);
    EXPECT_TRUE(edit.rowsAfterRung(0, 1));
    EXPECT_EQ(second->firstRow, 2);
    EXPECT_EQ(grid.get(1, 2)->owner, second);
    EXPECT_EQ(grid.get(1, 1), nullptr);
    EXPECT_TRUE(edit.rowsAfterRung(0, -1));
    EXPECT_EQ(second->firstRow, 1);
    EXPECT_FALSE(edit.rowsAfterRung(1, 1)); // no rung after the last

    // A vertical link between the two one-row rungs merges them.
    edit.verticalLinkLeft(rung, grid.coilColumn(), 1);
    edit.merge(rung, program.rungOfRow(1), 1);
    ASSERT_EQ(program.rungs().size(), 1u);
    EXPECT_EQ(rung->rows, 2);
    EXPECT_EQ(grid.get(1, 1)->owner, rung);
    EXPECT_EQ(edit.check(*rung), 1);

    // A vertical link must be there to be cleared.
    EXPECT_FALSE(edit.clearVerticalLeft(3, 1));
}

TEST_F(LadderGridEditTest, ItemInsertionInAFullRowWidensAndJoins) {
    Head* rung = program.rungAt(0);
    for (int c = 1; c < grid.coilColumn(); ++c)
        edit.placeEdge(rung, edge(kLadderContact, kLadderEdgeRead, "X1." + std::to_string(c)), c, 0);
    edit.placeEdge(rung, edge(kLadderCoil, kLadderEdgeWrite, "Y1.0"), grid.coilColumn(), 0);
    edit.placeEdge(rung, edge(kLadderContact, kLadderEdgeRead, "X2.0"), 1, 1);
    edit.horizontalRun(rung, 1, 2, grid.coilColumn());
    edit.verticalRun(rung, grid.coilColumn() - 1, 0, 1);
    rung->rows = 2;
    ASSERT_EQ(edit.check(*rung), 1);

    ASSERT_TRUE(edit.itemInsert(3, 0));
    EXPECT_EQ(grid.columns(), kLadderColumns + 1);
    EXPECT_EQ(program.columns, kLadderColumns + 1);
    for (int r : {0, 1}) {
        SCOPED_TRACE(r);
        const DummyObject* gap = grid.get(3, r);
        ASSERT_NE(gap, nullptr);
        EXPECT_EQ(gap->link, kLadderLinkLine);
    }
    const auto* moved = dynamic_cast<const LadderEdgeEnt*>(grid.get(4, 0));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->address.text(), "X1.03");
    EXPECT_EQ(moved->col, 4);
    const auto* coil = dynamic_cast<const LadderEdgeEnt*>(grid.get(grid.coilColumn(), 0));
    ASSERT_NE(coil, nullptr);
    EXPECT_TRUE(coil->isCoil());
    EXPECT_EQ(edit.check(*rung), 1);
}

TEST_F(LadderGridEditTest, PlacingBoxes) {
    // END1 (no inputs, no operands) on an empty row: a line from the rail to it and from its output to the
    // right rail, no vertical bit anywhere; it passes the function-area check.
    Head* rung = program.rungAt(3);
    auto box = std::make_shared<LadderFuncEnt>();
    box->setDef(*program.funcDefs.findName("END1"));
    edit.placeFunc(rung, box, kLadderFuncColumn, 3);
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.columns(); ++c)
            if (const DummyObject* o = grid.get(c, r)) {
                EXPECT_EQ(o->link & (kLadderLinkUp | kLadderLinkDown), 0) << c << "," << r;
                EXPECT_EQ(r, 3);
            }
    EXPECT_EQ(grid.get(kLadderFuncColumn, 3), box.get());
    const auto* out = dynamic_cast<const LadderFuncOut*>(grid.get(kLadderFuncColumn + 1, 3));
    EXPECT_TRUE(out != nullptr || grid.get(kLadderFuncColumn + 1, 3)->link == kLadderLinkLine);
    for (int c : {1, 4, kLadderFuncColumn + 2, grid.coilColumn()})
        ASSERT_NE(grid.get(c, 3), nullptr) << c;
    EXPECT_EQ(edit.check(*rung), 1);
    // Erasing any of its cells takes the box away.
    edit.erase(kLadderFuncColumn, 3);
    EXPECT_EQ(grid.get(kLadderFuncColumn, 3), nullptr);
    EXPECT_EQ(edit.boxOf(*rung), nullptr);
}

TEST_F(LadderGridEditTest, SearchAndChecks) {
    series(0, "X0.0", "Y0.0");
    int c = 1, r = 0, operand = 0;
    // From the only contact X0.0: the search wraps and finds it again.
    const DummyObject* found = edit.findAddress("X0.0", c, r, operand, true);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, grid.get(1, 0));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 0);
    c = 1, r = 0;
    EXPECT_EQ(edit.findAddress("X0.0", c, r, operand, false), nullptr);
    c = 0, r = 0;
    EXPECT_EQ(edit.findAddress("Y0.0", c, r, operand, false), grid.get(grid.coilColumn(), 0));

    // The general check on shapes that cannot be compiled.
    struct Case {
        const char* what;
        void (*spoil)(LadderGridEdit&, Head*);
        int want;
    };
    const Case cases[] = {
        {"complete", [](LadderGridEdit&, Head*) {}, 1},
        {"no coil", [](LadderGridEdit& e, Head*) { e.erase(e.grid().coilColumn(), 0); }, 0},
        {"a gap in the line", [](LadderGridEdit& e, Head*) { e.erase(4, 0); }, 0},
        {"only lines before the coil",
         [](LadderGridEdit& e, Head* h) {
             e.erase(1, 0);
             e.horizontalRun(h, 0, 1, 2);
         },
         0},
        {"a dangling vertical bit", [](LadderGridEdit& e, Head* h) { e.setBits(h, 5, 0, kLadderLinkDown); },
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        program.clear();
        grid = LadderGrid(kLadderColumns, 20);
        Head* rung = series(0, "X0.0", "Y0.0");
        k.spoil(edit, rung);
        EXPECT_EQ(edit.check(*rung), k.want);
    }
    // A rung left without elements is removed.
    program.clear();
    grid = LadderGrid(kLadderColumns, 20);
    Head* rung = series(0, "X0.0", "Y0.0");
    for (int col = 1; col < grid.columns(); ++col)
        edit.erase(col, 0);
    EXPECT_EQ(edit.check(*rung), -1);
    EXPECT_TRUE(program.rungs().empty());
}

} // namespace
