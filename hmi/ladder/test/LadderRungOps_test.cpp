// Operations on rung ranges and addresses: their refusals and messages, the address shift, copy and paste,
// the cursor's growth of the grid and the editability guard.
#include "LadderFixture.h"
#include "LadderRungOps.h"

using namespace ladder_test;

namespace {

class LadderRungOpsTest : public LadderGridFolder {
protected:
    void SetUp() override {
        LadderGridFolder::SetUp();
        LadderClipboard().clear();
    }
    void TearDown() override {
        LadderClipboard().clear();
        LadderGridFolder::TearDown();
    }
    std::vector<std::string> addresses(int row) const {
        std::vector<std::string> out;
        for (int c = 0; c < grid.columns(); ++c)
            if (const auto* e = dynamic_cast<const LadderEdgeEnt*>(grid.get(c, row));
                e != nullptr && (e->isContact() || e->isCoil()))
                out.push_back(e->address.text());
        return out;
    }
    LadderRungOps ops{edit};
};

TEST_F(LadderRungOpsTest, RangesAndTheirMessages) {
    series(0, "X0.0", "Y0.0");
    series(1, "X0.1", "Y0.1");
    struct Case {
        int first, last;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {3, 2, false, "렁번호는 0 이상이고, 시작렁번호가 끝렁번호보다 작거나 같아야 합니다. "},
        {0, 0, false, " 잘못된 렁번호를 선택하셨습니다. "},
        {1, 3, false, " 잘못된 렁번호를 선택하셨습니다. "},
        {-1, 1, false, "렁번호는 0 이상이고, 시작렁번호가 끝렁번호보다 작거나 같아야 합니다. "},
        {2, 2, true, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.first) + ".." + std::to_string(k.last));
        messages_.clear();
        EXPECT_EQ(ops.copy(k.first, k.last), k.ok);
        EXPECT_EQ(messages_, k.message ? std::vector<std::string>{k.message} : std::vector<std::string>{});
    }
    // Rung 2 pasted twice at the first row: two identical copies before the two rungs.
    ops.cursorRow = 0;
    ASSERT_TRUE(ops.paste());
    ASSERT_TRUE(ops.paste());
    ASSERT_EQ(program.rungs().size(), 4u);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(program.rungs()[static_cast<std::size_t>(r)]->firstRow, r);
        EXPECT_EQ(program.rungs()[static_cast<std::size_t>(r)]->number, r);
        EXPECT_EQ(program.rungs()[static_cast<std::size_t>(r)]->rungComplete, 1);
    }
    EXPECT_EQ(addresses(0), (std::vector<std::string>{"X0.01", "Y0.01"}));
    EXPECT_EQ(addresses(1), addresses(0));
    EXPECT_EQ(addresses(2), (std::vector<std::string>{"X0.00", "Y0.00"}));
    EXPECT_EQ(grid.get(1, 0)->owner, program.rungs()[0].get());
    EXPECT_NE(grid.get(1, 0), grid.get(1, 1));
    // Cut with the space removed: the rungs after move up.
    ASSERT_TRUE(ops.cut(1, 2, true));
    ASSERT_EQ(program.rungs().size(), 2u);
    EXPECT_EQ(addresses(0), (std::vector<std::string>{"X0.00", "Y0.00"}));
    EXPECT_EQ(program.rungs()[1]->firstRow, 1);
    EXPECT_FALSE(ops.cut(0, 1, true));
}

TEST_F(LadderRungOpsTest, AddressShift) {
    // Eight contacts X0.0 .. X0.7 with a comment on X0.3.
    for (int b = 0; b < 8; ++b)
        series(b, "X0." + std::to_string(b), "Y0." + std::to_string(b));
    LadderAddress x3, x13;
    LadderParseAddress("X0.3", kLadderModeBasic, program.addressDefs, x3);
    LadderParseAddress("X1.3", kLadderModeBasic, program.addressDefs, x13);
    program.symbols.set(x3, "LUBE", "lube low", "");
    struct Case {
        const char* s;
        const char* e;
        const char* d;
        int ok;
        const char* message;
    };
    const Case refused[] = {
        {"X0.0", "X0.7", "X0.4", 0, "영역이 서로 겹쳐있습니다!"},
        {"X0.0", "Y0.7", "X1.0", 0, "변경할 주소에 오류가 있습니다!"},
        {"X0.0", "X0.7", "Y1.0", 0, "주소의 용도가 동일하지 않습니다!"},
        {"X0.0", "X0.7", "X255.0", 0, "변경될 번지가 한계를 넘었습니다!"},
    };
    for (const Case& k : refused) {
        SCOPED_TRACE(k.message);
        messages_.clear();
        EXPECT_EQ(ops.shift(k.s, k.e, k.d, true), k.ok);
        EXPECT_EQ(messages_, std::vector<std::string>{k.message});
        EXPECT_EQ(addresses(0)[0], "X0.00");
    }
    messages_.clear();
    ASSERT_EQ(ops.shift("X0.0", "X0.7", "X1.0", true), 1);
    EXPECT_TRUE(messages_.empty());
    for (int b = 0; b < 8; ++b)
        EXPECT_EQ(addresses(b)[0], "X1.0" + std::to_string(b));
    ASSERT_NE(program.symbols.find(x13), nullptr);
    EXPECT_EQ(program.symbols.find(x13)->symbol, "LUBE");
    EXPECT_EQ(ops.shift("X1.7", "X1.0", "X2.0", true), 1); // nothing to move
}

TEST_F(LadderRungOpsTest, ShiftIntoAnAreaOfAnotherSize) {
    // F made an area of 16 bits a number.
    std::string defs = slurp(file("LADDRDEF.INI"));
    const std::string f = "Symbol03=F,131,3,32,";
    ASSERT_NE(defs.find(f), std::string::npos);
    defs.replace(defs.find(f), f.size(), "Symbol03=F,131,3,16,");
    write("LADDRDEF.INI", defs);
    program.readDefinitions(LadderProgram::kLadderDefsAll);
    series(0, "X0.0", "Y0.0");
    EXPECT_EQ(ops.shift("X0.0", "X0.7", "F1.0", false), 0);
    EXPECT_EQ(messages_, std::vector<std::string>{"주소의 크기가 동일하지 않습니다!"});
    EXPECT_EQ(addresses(0)[0], "X0.00");
}

TEST_F(LadderRungOpsTest, CursorGrowthGuardFindAndGoto) {
    Head* rung = series(0, "X0.0", "Y0.0");
    series(2, "X0.1", "Y0.1");
    // A click below the last row grows the grid by 20 rows; with the rows locked it does not.
    int c = 0, r = 0;
    ASSERT_TRUE(
        ops.cellOfPoint(3 * LadderGridEdit::kCellWidth + 5, 20 * LadderGridEdit::kCellHeight + 5, c, r));
    EXPECT_EQ(r, 20);
    EXPECT_EQ(grid.rows(), 40);
    EXPECT_FALSE(ops.cellOfPoint(5, 5, c, r)); // the number column
    ops.rowsLocked = true;
    EXPECT_FALSE(ops.cellOfPoint(3 * LadderGridEdit::kCellWidth, 45 * LadderGridEdit::kCellHeight, c, r));
    EXPECT_EQ(grid.rows(), 40);

    // The guard of a rung marked not editable; a row outside every rung is editable.
    rung->editable = 0;
    EXPECT_FALSE(ops.editable(0));
    EXPECT_EQ(messages_, std::vector<std::string>{"편집할 수 없는 렁입니다!"});
    EXPECT_TRUE(ops.editable(1));

    // Find wraps; go to a rung by number and by step.
    ops.cursorCol = 1, ops.cursorRow = 2;
    ASSERT_TRUE(ops.find("X0.0"));
    EXPECT_EQ(ops.cursorRow, 0);
    EXPECT_EQ(ops.cursorCol, 1);
    EXPECT_FALSE(ops.find("X7.7"));
    // A function name searches the boxes: the cursor lands right of the box's first column.
    auto mov = std::make_shared<LadderFuncEnt>();
    mov->setDef(*program.funcDefs.findName("MOV"));
    edit.placeFunc(program.rungAt(5), mov, kLadderFuncColumn, 5);
    ops.cursorCol = 1, ops.cursorRow = 6;
    ASSERT_TRUE(ops.find("MOV"));
    EXPECT_EQ(ops.cursorCol, kLadderFuncColumn + 1);
    EXPECT_EQ(ops.cursorRow, 5);
    EXPECT_FALSE(ops.find("ADD"));
    ASSERT_TRUE(ops.gotoRung(2, false));
    EXPECT_EQ(ops.cursorRow, 2);
    EXPECT_FALSE(ops.gotoRung(4, false));
    program.rungs()[0]->steps = 3, program.rungs()[1]->steps = 3;
    program.recompute();
    ASSERT_TRUE(ops.gotoRung(1, true));
    EXPECT_EQ(ops.cursorRow, 0);
    ASSERT_TRUE(ops.gotoRung(4, true));
    EXPECT_EQ(ops.cursorRow, 2);
}

TEST_F(LadderRungOpsTest, BoxOperandsAndGrowth) {
    // XMOV's operands A A R A: no B/C/E; a made-up box of B, D, C, D shows the clearing.
    LadderFuncDef d;
    d.number = 99, d.name = "TESTBD", d.kinds = "BDCD", d.operands = 4, d.inputs = 1;
    LadderFuncEnt box;
    box.setDef(d);
    for (auto& o : box.operands) {
        LadderParseAddress("D7", kLadderModeFunc, program.addressDefs, o);
        o.kind = kLadderOperandAddress;
    }
    LadderRungOps::operandChanged(box, 1); // a D operand: nothing
    EXPECT_EQ(box.operands[1].text(), "D7");
    LadderRungOps::operandChanged(box, 2);
    for (std::size_t i : {1u, 3u}) {
        EXPECT_TRUE(box.operands[i].letters.empty());
        EXPECT_EQ(box.operands[i].constant(), 0);
    }
    EXPECT_EQ(box.operands[0].text(), "D7");

    // A box whose table grows past the space before the next rung: the next rung moves down.
    Head* first = program.rungAt(0);
    auto mov = std::make_shared<LadderFuncEnt>();
    mov->setDef(*program.funcDefs.findName("MOV"));
    edit.placeFunc(first, mov, kLadderFuncColumn, 0);
    first->rows = mov->height();
    series(2, "X0.1", "Y0.1");
    ASSERT_EQ(mov->height(), 2);
    mov->table.resize(5); // two more rows
    ops.boxGrew(first);
    EXPECT_EQ(program.rungs()[1]->firstRow, 4);
    EXPECT_EQ(first->rows, 4);
    EXPECT_EQ(addresses(4), (std::vector<std::string>{"X0.01", "Y0.01"}));
    EXPECT_EQ(grid.get(kLadderFuncColumn, 3), mov.get());
    EXPECT_EQ(grid.get(1, 3), nullptr);
    ops.boxGrew(first); // nothing more to do
    EXPECT_EQ(program.rungs()[1]->firstRow, 4);
}

} // namespace
