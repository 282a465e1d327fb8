// The library's files on the real PLC side: the loader's reader and the executor in-process, and the
// default machine's program read and written again.
#include "LadderFixture.h"
#include "LadderGridEdit.h"
#include "LadderRungOps.h"
#include "MapLayout.h"

#include "PLC_CExec.h"
#include "PLC_CLadderFile.h"
#include <cstring>

using namespace ladder_test;

namespace {

// Each test brings a program into LadderProgram from cells, raw bytes or the default machine's
// file, writes it with save(), and has loaded() take the written file back through the loader's
// own reader. What the editor's side writes is thus judged by the code that will consume it.
class LadderPlc : public LadderFolder {
protected:
    // The loader's reading of a file: steps and tables, checked as the loader checks them.
    bool loaded(const std::string& path, std::vector<TPLCLdrData>& steps, TPLCRunData& run) {
        CPLCLadderFile f;
        if (f.FileOpen(path.c_str(), "rb") != 1) return false;
        // The buffer must have its final size before SetMemory takes its address; resizing it
        // between there and the end of the checks could move the steps away from the reader's
        // pointer.
        steps.resize(f.StepNumCalc());
        run = TPLCRunData{};
        f.SetMemory(steps.data(), &run);
        // The order matters: ScanFile comes first, and the end and flow checks run only after a
        // scan that returned 1, since && stops at the first failure.
        return f.ScanFile() == 1 && f.CheckEndCmd() == 1 && f.CheckFlow() == 1;
    }
    // Gives 0 when the file can't be opened, otherwise the result of write(); callers compare it
    // with 1.
    int save(LadderProgram& p, const std::string& path) {
        LadderProgramFile f;
        return f.open(path, "wb") ? f.write(p) : 0;
    }
};

TEST_F(LadderPlc, JumpLabelBuiltAsCellsLandsInTheLoadersTable) {
    LadderProgram p;
    p.readDefinitions(LadderProgram::kLadderDefsAll);
    Cells cells{LadderGrid(kLadderColumns, 10), &p};
    cells.contact(1, 0, "X0.0");
    cells.lines(2, 4, 0);
    cells.box(kLadderFuncColumn, 0, "JMP", {"7"});
    // JMP has an input but no output, so its row must be drawn on to the last column for the rung
    // to count as complete.
    cells.line(9, 0);
    cells.box(kLadderFuncColumn, 1, "LBL", {"7"});
    cells.box(kLadderFuncColumn, 2, "END1", {});
    cells.box(kLadderFuncColumn, 3, "END2", {});
    for (int r = 0; r < 4; ++r) {
        Head& rung = *p.rungAt(r);
        rung.rows = 1;
        ASSERT_EQ(p.buildGraph(rung, cells.grid), 1) << "rung " << r;
    }
    ASSERT_EQ(save(p, file("jump.#LA")), 1);
    std::vector<TPLCLdrData> steps;
    TPLCRunData run{};
    ASSERT_TRUE(loaded(file("jump.#LA"), steps, run));
    // One contact, then JMP and LBL with an operand step each, then END1 and END2: 1 + 2 + 2 + 1 +
    // 1 = 7.
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[1].ucCode, kPLCCodeJump);
    EXPECT_EQ(PLC_usNumber(steps[2]), 7);
    EXPECT_EQ(steps[3].ucCode, kPLCCodeLabel);
    EXPECT_EQ(PLC_usNumber(steps[4]), 7);
    // The table is indexed by label number and holds the step of the LBL itself: label 7 is at
    // step 3, after the contact (0), JMP (1) and its operand (2).
    EXPECT_EQ(run.lLabel[7], 3);
}

TEST_F(LadderPlc, StackRungCompilesToTheSameLogic) {
    // Read X0.0, ReadStack X0.1, OrStack, Write Y0.0 read and saved: Read X0.0, Or X0.1, Write Y0.0.
    const auto basic = [](std::uint8_t code, std::uint8_t area, std::uint8_t bit) {
        return TPLCLdrData{kPLCKindBasic, code, area, {0, 0}, bit};
    };
    const TPLCLdrData end1{kPLCKindFunc, kPLCCodeEnd1, 0, {0, 0}, 0},
        end2{kPLCKindFunc, kPLCCodeEnd2, 0, {0, 0}, 0};
    const std::vector<TPLCLdrData> original = {basic(kRead, 129, 0),
                                               basic(kReadStack, 129, 1),
                                               basic(kOrStack, 0, 0),
                                               basic(kWrite, 130, 0),
                                               end1,
                                               end2};
    std::string bytes(4, '\0');
    // The header is four bytes with the step count in the lowest one; the other three stay 0,
    // which is enough for the 6 steps here.
    bytes[0] = static_cast<char>(original.size());
    bytes.append(reinterpret_cast<const char*>(original.data()), original.size() * sizeof(TPLCLdrData));
    write("stack.#LA", bytes);
    LadderProgram p;
    LadderProgramFile in;
    ASSERT_EQ(in.open(file("stack.#LA"), "rb"), 1);
    ASSERT_EQ(in.read(p), 1);
    ASSERT_EQ(save(p, file("folded.#LA")), 1);
    std::vector<TPLCLdrData> folded;
    TPLCRunData run{};
    ASSERT_TRUE(loaded(file("folded.#LA"), folded, run));
    // Six steps become five because ReadStack and OrStack fold into a single Or on X0.1.
    ASSERT_EQ(folded.size(), 5u);
    EXPECT_EQ(folded[0].ucCode, kRead);
    EXPECT_EQ(folded[1].ucCode, kOr);
    EXPECT_EQ(folded[1].ucBit, 1);
    EXPECT_EQ(folded[2].ucCode, kWrite);

    // The same truth table of Y0.0 over X0.0 and X0.1 on the executor.
    std::vector<TPLCLdrData> first;
    TPLCRunData firstRun{};
    ASSERT_TRUE(loaded(file("stack.#LA"), first, firstRun));
    // Bit 0 of inputs is X0.0 and bit 1 is X0.1, so 0 to 3 covers all four combinations.
    for (std::uint32_t inputs = 0; inputs < 4; ++inputs) {
        std::vector<bool> y;
        for (const auto* prog : {&first, &folded}) {
            // Both maps are new for each program and input, so no output or error left by one run
            // can reach the next.
            auto map = std::make_unique<MAP_TData>();
            auto bmap = std::make_unique<MAP_TBData>();
            CPLCExec exec;
            // Steps and run data must come from the same load: firstRun belongs to first, run to
            // folded.
            exec.InitExec(prog->data(), prog == &first ? &firstRun : &run, map.get(), bmap.get(),
                          static_cast<std::uint32_t>(prog->size()));
            map->ulX[0] = inputs;
            exec.RunExecLevel1(0);
            y.push_back((map->ulY[0] & 1u) != 0);
            // kbPLCError is a byte offset, divided by 4 to index 32-bit words.
            EXPECT_EQ(MAP_Layout::rulSysWord(*map, MAP_Layout::kbPLCError / 4), 0u);
        }
        // Y0.0 is the OR of the two contacts, so it is off only for inputs 0.
        EXPECT_EQ(y[0], inputs != 0) << inputs;
        EXPECT_EQ(y[1], y[0]) << inputs;
    }
}

TEST_F(LadderPlc, DefaultMachineProgramReadAndWrittenAgain) {
    const char* mill = std::getenv("QV_MILL_LADDER");
    // Stops the test here if the variable is unset, before the null pointer reaches open().
    ASSERT_NE(mill, nullptr);
    LadderProgram p;
    LadderProgramFile in;
    ASSERT_EQ(in.open(mill, "rb"), 1);
    ASSERT_EQ(in.read(p), 1);
    EXPECT_EQ(messages_, std::vector<std::string>{}) << "nothing questioned";
    EXPECT_EQ(static_cast<std::uint32_t>(p.steps), in.headerCount()) << "no step skipped";
    EXPECT_EQ(p.firstIncomplete(), -1);
    EXPECT_GT(p.rungs().size(), 50u);
    ASSERT_EQ(save(p, file("QVMill.#LA")), 1);
    EXPECT_EQ(slurp(file("QVMill.#LA")), slurp(mill)) << "the same program, step for step";
    std::vector<TPLCLdrData> steps;
    TPLCRunData run{};
    EXPECT_TRUE(loaded(file("QVMill.#LA"), steps, run));
}

TEST_F(LadderPlc, DefaultMachineProgramLaidIntoTheGridAndRebuilt) {
    const char* mill = std::getenv("QV_MILL_LADDER");
    LadderProgram p;
    readMill(p);
    // A fatal assertion inside a helper only leaves the helper, so the test has to check for it
    // and return by itself.
    if (HasFatalFailure()) return;
    LadderGrid grid;
    LadderGridEdit edit(grid, p);
    edit.layoutProgram();
    EXPECT_GE(grid.rows(), p.totalRows());
    // Laid out from the graphs, every rung passes the checks the editor runs after a change.
    for (std::size_t i = 0; i < p.rungs().size(); ++i)
        EXPECT_EQ(edit.check(*p.rungs()[i]), 1) << "rung " << i + 1;
    // The graphs read from the file are replaced by ones built from the grid cells, so the
    // comparison below covers the layout as well as the reader and writer.
    ASSERT_EQ(edit.rebuildGraphs(), -1);
    ASSERT_EQ(save(p, file("QVMill.#LA")), 1);
    EXPECT_EQ(slurp(file("QVMill.#LA")), slurp(mill)) << "the same program, step for step";
    std::vector<TPLCLdrData> steps;
    TPLCRunData run{};
    ASSERT_TRUE(loaded(file("QVMill.#LA"), steps, run));
    int end1 = 0, end2 = 0;
    for (const TPLCLdrData& s : steps) {
        // The kind is tested with the code, so a step of another kind that has the same code
        // number isn't counted.
        end1 += s.ucKind == kPLCKindFunc && s.ucCode == kPLCCodeEnd1 ? 1 : 0;
        end2 += s.ucKind == kPLCKindFunc && s.ucCode == kPLCCodeEnd2 ? 1 : 0;
    }
    EXPECT_EQ(end1, 1);
    EXPECT_EQ(end2, 1);
}

TEST_F(LadderPlc, RungCopiedAndPastedIsSavedWithTheSameSteps) {
    LadderProgram p;
    readMill(p);
    if (HasFatalFailure()) return;
    LadderGrid grid;
    LadderGridEdit edit(grid, p);
    LadderRungOps ops(edit);
    ASSERT_TRUE(ops.layIntoGrid());
    const std::size_t rungs = p.rungs().size();
    // A rung with a parallel branch (rung 2 of the default program), pasted before itself.
    ASSERT_TRUE(ops.copy(2, 2));
    // Rung numbers given to copy() start at 1 while rungs() is indexed from 0, so rung 2 is
    // rungs()[1]. After the paste the copy holds index 1 and the original has moved to index 2.
    ops.cursorRow = p.rungs()[1]->firstRow;
    ASSERT_TRUE(ops.paste());
    ASSERT_EQ(p.rungs().size(), rungs + 1);
    ops.rebuildBeforeSave();
    ASSERT_FALSE(ops.incomplete);
    ASSERT_EQ(save(p, file("pasted.#LA")), 1);
    std::vector<TPLCLdrData> steps;
    TPLCRunData run{};
    ASSERT_TRUE(loaded(file("pasted.#LA"), steps, run));
    const Head& copy = *p.rungs()[1];
    const Head& original = *p.rungs()[2];
    ASSERT_EQ(copy.steps, original.steps);
    // A rung of one contact and one coil has 2 steps; requiring more makes sure the loop compares
    // a rung with further logic.
    ASSERT_GT(copy.steps, 2);
    for (int k = 0; k < copy.steps; ++k) {
        const TPLCLdrData& a = steps[static_cast<std::size_t>(copy.firstStep + k)];
        const TPLCLdrData& b = steps[static_cast<std::size_t>(original.firstStep + k)];
        // Whole step records are compared, so kind, code, area, number and bit must all match.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "step " << k;
    }
    // The clipboard is reached through a global function and outlives this test's program, so the
    // copied rung is dropped here.
    LadderClipboard().clear();
}

} // namespace
