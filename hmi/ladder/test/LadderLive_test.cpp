// Live states over heap maps of the real sizes (AddressSanitizer sees any read past them).
#include "LadderFixture.h"
#include "LadderLive.h"
#include "LadderRungOps.h"
#include "MapLayout.h"

using namespace ladder_test;

namespace {

namespace L = MAP_Layout;

class LadderLiveTest : public LadderFolder {
protected:
    void SetUp() override {
        LadderFolder::SetUp();
        program.readDefinitions(LadderProgram::kLadderDefsAll);
        live.setMaps(system.data(), backup.data());
    }
    std::shared_ptr<LadderEdgeEnt> put(int type, LadderEdgeKind kind, const std::string& text, int col,
                                       int row) {
        auto e = edgeOf(program, type, kind, text);
        edit.placeEdge(program.rungAt(row), e, col, row);
        return e;
    }
    bool pass(bool reset = false) {
        return live.pass(edit, 0, grid.rows(), reset, ops.rowsLocked, [this] { ++invalidations; });
    }
    std::vector<std::uint32_t> system = std::vector<std::uint32_t>(L::kSMapBytes / 4, 0);
    std::vector<std::uint32_t> backup = std::vector<std::uint32_t>(L::kBMapBytes / 4, 0);
    LadderProgram program;
    LadderGrid grid{kLadderColumns, 20};
    LadderGridEdit edit{grid, program};
    LadderRungOps ops{edit};
    LadderLiveStates live;
    int invalidations = 0;
};

TEST_F(LadderLiveTest, AddressesToWords) {
    system[L::nRSysWord(1023)] = 1u << 2;
    backup[L::nRBakWord(1024)] = 1u << 3;
    backup[L::nCWord(5)] = 0x12345;
    backup[L::nDWord(3)] = 0xfffffffe;
    system[L::nXWord(12)] = 1u << 3;
    system[L::nGWord(3999)] = 1;
    backup[L::nDWord(4095)] = 7;
    ASSERT_EQ(L::nRBakWord(1024), 5120);
    ASSERT_EQ(L::nCWord(5), 517);
    ASSERT_EQ(L::nDWord(3), 1027);
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"R1023.2", 1},    {"R1023.3", 0},  {"R1024.3", 1}, {"R1024.2", 0},   {"C5", 0x12345},
        {"C5.0", 0x12345}, {"D3", -2},      {"X12.3", 1},   {"X12.2", 0},     {"G3999.0", 1},
        {"D4095", 7},      {"D4096", {}},   {"D20000", {}}, {"X256.0", {}},   {"R2048.0", {}},
        {"T512", {}},      {"F4000.0", {}}, {"Q1", {}},     {"00000123", {}}, {"X1.20", {}},
        {"D99999999", {}}, {"", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(live.read(k.text), k.value);
    }
    LadderLiveStates none;
    EXPECT_EQ(none.read("X12.3"), std::nullopt);
}

TEST_F(LadderLiveTest, PassesSlotsAndReset) {
    auto negated = put(kLadderContact, kLadderEdgeReadNot, "X0.0", 1, 0);
    auto plain = put(kLadderContact, kLadderEdgeRead, "X0.1", 2, 0);
    auto coil = put(kLadderCoil, kLadderEdgeWrite, "Y0.0", grid.coilColumn(), 0);
    auto box = std::make_shared<LadderFuncEnt>();
    box->setDef(*program.funcDefs.findName("MOV"));
    LadderParseAddress("D20000", kLadderModeFunc, program.addressDefs, box->operands[0]);
    box->operands[0].kind = kLadderOperandAddress;
    box->operands[1].setConstant(123);
    box->operands[1].kind = kLadderOperandConst;
    edit.placeFunc(program.rungAt(2), box, kLadderFuncColumn, 2);

    EXPECT_FALSE(ops.rowsLocked);
    EXPECT_TRUE(pass()); // the negated contact on a bit that is 0 conducts
    EXPECT_TRUE(ops.rowsLocked);
    EXPECT_EQ(negated->live, 1);
    EXPECT_EQ(plain->live, 0);
    EXPECT_EQ(coil->live, 0);
    EXPECT_EQ(box->liveValue, (std::vector<std::int32_t>{0, 0})); // outside D; a constant names no area
    EXPECT_EQ(box->liveColour[0], static_cast<int>(LadderLiveStates::kLiveColour));
    EXPECT_EQ(invalidations, 1);
    EXPECT_FALSE(pass());
    EXPECT_FALSE(pass());
    EXPECT_EQ(invalidations, 1); // nothing changed: no repaint
    system[L::nXWord(0)] = 0x3;
    system[L::nYWord(0)] = 0x1;
    EXPECT_TRUE(pass());
    EXPECT_EQ(invalidations, 2); // three states changed: one repaint
    EXPECT_EQ(negated->live, 0);
    EXPECT_EQ(plain->live, 1);
    EXPECT_EQ(coil->live, 1);
    // The rows stay as they are after a pass: a click below them does not grow the grid.
    int c = 0, r = 0;
    EXPECT_FALSE(ops.cellOfPoint(3 * LadderGridEdit::kCellWidth, 30 * LadderGridEdit::kCellHeight, c, r));
    EXPECT_EQ(grid.rows(), 20);

    // Reset: everything off, the values hidden.
    EXPECT_TRUE(pass(true));
    EXPECT_EQ(plain->live, 0);
    EXPECT_EQ(coil->live, 0);
    EXPECT_EQ(negated->live, 0);
    EXPECT_EQ(box->liveColour, (std::vector<int>{-1, -1}));

    // Without maps nothing is read, but the rows are locked all the same.
    LadderLiveStates none;
    bool locked = false;
    EXPECT_FALSE(none.pass(edit, 0, grid.rows(), false, locked));
    EXPECT_TRUE(locked);
}

TEST_F(LadderLiveTest, SlotsAreBounded) {
    EXPECT_EQ(LadderLiveStates::slot(3, 5), LadderLiveStates::slot(3, 2005));
    EXPECT_EQ(LadderLiveStates::slot(19, 1999), 20 * 2000 - 1);
    EXPECT_EQ(LadderLiveStates::slot(20, 0), -1);
    EXPECT_EQ(LadderLiveStates::slot(-1, 0), -1);
    // A contact in column 21 of a widened grid and a box whose operands run past column 19: states set,
    // no slot past the arrays.
    edit.widen(15);
    auto far = put(kLadderContact, kLadderEdgeRead, "X0.1", 21, 0);
    auto box = std::make_shared<LadderFuncEnt>();
    box->setDef(*program.funcDefs.findName("ROT"));
    for (auto& o : box->operands) {
        LadderParseAddress("D1", kLadderModeFunc, program.addressDefs, o);
        o.kind = kLadderOperandAddress;
    }
    edit.placeFunc(program.rungAt(1), box, 18, 1);
    backup[L::nDWord(1)] = 9;
    system[L::nXWord(0)] = 0x2;
    pass();
    EXPECT_EQ(far->live, 1);
    EXPECT_EQ(box->liveValue, std::vector<std::int32_t>(box->operands.size(), 9));
}

} // namespace
