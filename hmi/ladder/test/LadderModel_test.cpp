// The program model: addresses and the symbol list, coil references, rung completeness, boxes and the grid.
#include "LadderFixture.h"

using namespace ladder_test;

namespace {

class LadderModel : public LadderFolder {};

TEST_F(LadderModel, AddressesSymbolsAndReferences) {
    LadderProgram p;
    LadderAddress y;
    ASSERT_TRUE(LadderParseAddress("Y10.3", kLadderModeBasic, p.addressDefs, y));
    y.area = 2;
    EXPECT_EQ(y.packed(), 0x03000A02u);
    p.symbols.set(y, "LAMP", "relay", "coil");
    // Found by any address of that area code, number and bit, whatever its letters.
    LadderAddress other;
    other.letters = "Q";
    other.unpack(0x03000A02u);
    ASSERT_NE(p.symbols.find(other), nullptr);
    EXPECT_EQ(p.symbols.find(other)->symbol, "LAMP");
    other.bit = 4;
    EXPECT_EQ(p.symbols.find(other), nullptr);
    // Set-or-remove with three empty texts removes the entry.
    p.symbols.setOrRemove(y, "", "", "");
    EXPECT_TRUE(p.symbols.empty());

    // A coil with 23 contacts that read its address takes 3 reference rows.
    Cells cells{LadderGrid(kLadderColumns, 30), &p};
    for (int r = 0; r < 23; ++r) {
        cells.contact(1, r, "R1.0");
        cells.lines(2, 8, r);
        cells.coil(r, r == 0 ? "R1.0" : "Y0." + std::to_string(r % 16));
    }
    auto& rung = *p.rungAt(0);
    rung.rows = 1;
    LadderCoilRefList refs;
    refs.build(p, cells.grid);
    const LadderCoilRefList::Entry* e = refs.find("R1.00");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->contacts.size(), 23u);
    EXPECT_EQ(e->rows(), 3);
    EXPECT_EQ(rung.refRows, 3);
}

TEST_F(LadderModel, RungsBoxesAndTheGrid) {
    LadderProgram p;
    p.readDefinitions(LadderProgram::kLadderDefsAll);
    // A rung of a head and a tail only is incomplete.
    Head& bare = *p.rungAt(0);
    LadderLink(&bare, bare.make<Tail>());
    p.layout(bare);
    EXPECT_EQ(bare.rungComplete, 0);
    EXPECT_EQ(p.firstIncomplete(), 0);
    // Rung placement and look-ups.
    Head& later = *p.rungAt(5);
    EXPECT_EQ(p.rungAt(5), &later);
    EXPECT_EQ(p.rungOfRow(5), &later);
    EXPECT_EQ(p.rungOfRow(3), nullptr);
    EXPECT_EQ(later.number, 1);
    EXPECT_FALSE(p.shiftRows(1, -5)) << "would start inside the rung before it";
    EXPECT_TRUE(p.shiftRows(1, -4));
    EXPECT_EQ(later.firstRow, 1);

    // A box without operands is 2 cells wide, with operands 4; its height counts inputs and outputs.
    LadderFuncEnt end1, ctr;
    end1.setDef(*p.funcDefs.findName("END1"));
    ctr.setDef(*p.funcDefs.findName("CTR"));
    EXPECT_EQ(end1.width(), 2);
    EXPECT_EQ(end1.height(), 1);
    EXPECT_EQ(ctr.width(), 4);
    EXPECT_EQ(ctr.height(), 4);
    EXPECT_FALSE(ctr.isComplete());

    // Narrowing the grid is refused; widening keeps coils and the rail in the last two columns.
    LadderGrid grid(kLadderColumns, 3);
    auto coil = std::make_shared<LadderEdgeEnt>(kLadderCoil, 30, 0);
    grid.set(grid.coilColumn(), 0, coil);
    EXPECT_FALSE(grid.widen(-1));
    EXPECT_EQ(messages_, std::vector<std::string>{"축소 기능은 제공되지 않습니다!"});
    ASSERT_TRUE(grid.widen(2));
    EXPECT_EQ(grid.columns(), kLadderColumns + 2);
    EXPECT_EQ(grid.get(grid.coilColumn(), 0), coil.get());
    EXPECT_EQ(grid.get(99, 0), nullptr);
    EXPECT_FALSE(grid.set(-1, 0, coil));
    grid.grow(20);
    EXPECT_EQ(grid.rows(), 23);
}

TEST_F(LadderModel, GraphsFromCells) {
    LadderProgram p;
    p.readDefinitions(LadderProgram::kLadderDefsAll);
    Cells cells{LadderGrid(kLadderColumns, 10), &p};
    // A in series with C parallel to D: A's link down meets the link up left of D, C's link down the one
    // right of D.
    cells.contact(1, 0, "X0.0", kLadderLinkLine | kLadderLinkDown);
    cells.contact(2, 0, "X0.2");
    cells.line(3, 0, kLadderLinkLine | kLadderLinkDown);
    cells.lines(4, 8, 0);
    cells.coil(0, "Y0.0");
    cells.line(1, 1, kLadderLinkUp);
    cells.contact(2, 1, "X0.3");
    cells.line(3, 1, kLadderLinkLine); // D's link up is missing: D leads nowhere
    Head& rung = *p.rungAt(0);
    rung.rows = 2;
    EXPECT_EQ(p.buildGraph(rung, cells.grid), 0);
    EXPECT_FALSE(rung.hasGraph()) << "an incomplete rung keeps no graph";
    EXPECT_EQ(rung.rungComplete, 0);
    cells.line(3, 1, kLadderLinkLine | kLadderLinkUp);
    EXPECT_EQ(p.buildGraph(rung, cells.grid, true), 1);
    EXPECT_FALSE(rung.hasGraph()) << "the check-only form deletes the graph";
    ASSERT_EQ(p.buildGraph(rung, cells.grid), 1);
    std::vector<LadderStepTuple> t;
    ASSERT_TRUE(p.compile(rung, t));
    std::vector<int> codes;
    for (const LadderStepTuple& x : t)
        codes.push_back(LadderCodeOf(
            x.op, x.element ? static_cast<const LadderEdgeEnt*>(x.element)->notFlag : 0, x.stack));
    EXPECT_EQ(codes, (std::vector<int>{1, 7, 5, 20, 30}));
    EXPECT_EQ(rung.rows, 2);
    EXPECT_EQ(rung.steps, 5);

    // A copy of the graph (for the clipboard) compiles to the same steps and outlives the original.
    p.clipboard.push_back(std::make_unique<Head>());
    p.copyGraph(rung, *p.clipboard.back());
    rung.clearGraph();
    std::vector<LadderStepTuple> copied;
    ASSERT_TRUE(p.compile(*p.clipboard.back(), copied));
    ASSERT_EQ(copied.size(), t.size());
    EXPECT_EQ(static_cast<const LadderEdgeEnt*>(copied[2].element)->address.text(), "X0.03");
    EXPECT_EQ(p.clipboard.back()->nodes().size(), 7u)
        << "three chains, two junctions, coils, tail: each once";
}

TEST_F(LadderModel, FunctionAreaCheck) {
    struct Case {
        const char* what;
        const char* box;
        bool contact;   // X0.0 in column 1, lines up to the box
        bool lineAfter; // a line from the box to the coil column
        bool coil;      // a coil in the coil column
        bool below;     // a line drawn under the box, in a rung of two rows
        int result;
        const char* message;
    } cases[] = {
        {"input, no output, line to the end", "JMP", true, true, false, false, 1, ""},
        {"input, no output, the end open", "JMP", true, false, false, false, 0, ""},
        {"input without a contact", "JMP", false, true, false, false, 0, ""},
        {"an output without a coil", "COIN", true, false, false, false, 0, ""},
        {"an output with its coil", "COIN", true, false, true, false, 1, ""},
        {"neither inputs nor outputs, lines on both sides", "END1", false, true, false, false, 1, ""},
        {"something under the box", "JMP", true, true, false, true, 0,
         " 함수 영역 아래는 아무 것도 그릴 수 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages_.clear();
        LadderProgram q;
        q.readDefinitions(LadderProgram::kLadderDefsAll);
        Cells cells{LadderGrid(kLadderColumns, 4), &q};
        cells.box(kLadderFuncColumn, 0, c.box, {"7", "1"});
        if (c.contact) {
            cells.contact(1, 0, "X0.0");
            cells.lines(2, kLadderFuncColumn - 1, 0);
        } else {
            cells.lines(1, kLadderFuncColumn - 1, 0);
        }
        const int after = kLadderFuncColumn + 4 - (std::string(c.box) == "END1" ? 2 : 0);
        if (c.lineAfter) cells.lines(after, cells.grid.coilColumn(), 0);
        if (c.coil) cells.coil(0, "Y0.0");
        if (c.below) cells.line(kLadderFuncColumn + 1, 1);
        Head& rung = *q.rungAt(0);
        rung.rows = c.below ? 2 : 1;
        EXPECT_EQ(q.functionAreaCheck(rung, cells.grid), c.result);
        EXPECT_EQ(messages_, c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

} // namespace
