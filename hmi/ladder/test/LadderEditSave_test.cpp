// A program drawn with the keys and the property dialogs, saved through the program file's writer and read
// back: the same grid and symbol texts; the PLC loader reads the file and the executor runs the logic that
// was drawn.
#include "LadderEditFixture.h"

#include "MapLayout.h"
#include "PLC_CExec.h"
#include "PLC_CLadderFile.h"

using namespace ladder_test;

namespace {

class LadderEditSaveTest : public LadderEditTest {
public:
    // A contact or coil with its address and relay comment (the symbol dialog's field), OK.
    void addressWithComment(const std::string& text, const QString& relay) {
        script.then([text, relay](QDialog& d) {
            type(comboOf(d, 1027), QString::fromStdString(text));
            lineOf(d, 1028)->setText(relay);
            click(d, 1);
        });
    }
    bool loaded(const std::string& path, std::vector<TPLCLdrData>& steps, TPLCRunData& run) {
        CPLCLadderFile f;
        if (f.FileOpen(path.c_str(), "rb") != 1) return false;
        steps.resize(f.StepNumCalc());
        run = TPLCRunData{};
        f.SetMemory(steps.data(), &run);
        return f.ScanFile() == 1 && f.CheckEndCmd() == 1 && f.CheckFlow() == 1;
    }
};

TEST_F(LadderEditSaveTest, DrawnProgramSavedReadBackAndRun) {
    // Korean texts longer than a symbol-list field: cut at 255 bytes on a character boundary.
    QString longKorean;
    for (int i = 0; i < 120; ++i)
        longKorean += QString::fromUtf8("냉");
    // Rung 1: X0.0 and not X0.1 to Y0.0 (with a rung comment).
    cursorTo(1, 0);
    addressWithComment("X0.0", longKorean);
    key(Qt::Key_F1);
    address("X0.1");
    key(Qt::Key_F2);
    address("Y0.0");
    key(Qt::Key_F3);
    script.then([longKorean](QDialog& d) {
        lineOf(d, 1041)->setText(QString::fromUtf8("시작 ") + longKorean);
        click(d, 1);
    });
    m.setRungProperty(0);
    // Rung 2: X0.2 or X0.3 to Y0.1: the second contact on the next row, joined by F8 on its right.
    address("X0.2");
    key(Qt::Key_F1);
    address("Y0.1");
    key(Qt::Key_F3);
    address("X0.3");
    key(Qt::Key_F1);
    key(Qt::Key_F8);
    // The two ends of the program.
    cursorTo(1, 3);
    function("END1");
    key(Qt::Key_F5);
    cursorTo(1, 4);
    function("END2");
    key(Qt::Key_F5);
    ASSERT_TRUE(script.done());
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    ASSERT_EQ(m.program().rungs().size(), 4u);
    for (const auto& r : m.program().rungs())
        EXPECT_EQ(r->rungComplete, 1) << "rung " << r->number + 1;

    m.ops().rebuildBeforeSave();
    const std::string path = file("drawn.#LA");
    {
        LadderProgramFile out;
        ASSERT_EQ(out.open(path, "wb"), 1);
        ASSERT_EQ(out.write(m.program()), 1);
    }
    const std::string symbols = slurp(LadderProgramFile::symbolPath(path));
    EXPECT_EQ(symbols, LadderProgramFile::symbolText(m.program()));

    // Read back into a fresh manager: rung by rung, cell by cell the same, the same symbol texts.
    LadderEditManager back;
    back.program().readDefinitions(LadderProgram::kLadderDefsAll);
    {
        LadderProgramFile in;
        ASSERT_EQ(in.open(path, "rb"), 1);
        ASSERT_EQ(in.read(back.program()), 1);
    }
    back.programLoaded();
    ASSERT_EQ(back.program().rungs().size(), m.program().rungs().size());
    for (std::size_t i = 0; i < m.program().rungs().size(); ++i) {
        EXPECT_EQ(back.program().rungs()[i]->firstRow, m.program().rungs()[i]->firstRow) << i;
        EXPECT_EQ(back.program().rungs()[i]->rows, m.program().rungs()[i]->rows) << i;
        EXPECT_EQ(back.program().rungs()[i]->comment, m.program().rungs()[i]->comment) << i;
    }
    EXPECT_EQ(cellsOf(back.grid()), cellsOf(m.grid()));
    EXPECT_EQ(LadderProgramFile::symbolText(back.program()), symbols);
    const LadderSymbolEnt* x0 = back.program().symbols.findText("X0.00");
    ASSERT_NE(x0, nullptr);
    EXPECT_EQ(x0->relay.size(), 255u);
    EXPECT_EQ(QString::fromUtf8(x0->relay.c_str()), longKorean.left(85));
    const std::string& comment = back.program().rungs()[0]->comment;
    EXPECT_LE(comment.size(), 255u);
    EXPECT_TRUE(QString::fromUtf8(comment.c_str()).startsWith(QString::fromUtf8("시작 냉")));
    EXPECT_EQ(QString::fromUtf8(comment.c_str()).toUtf8().toStdString(), comment); // whole characters

    // The loader reads it and the executor runs what was drawn.
    std::vector<TPLCLdrData> steps;
    TPLCRunData run{};
    ASSERT_TRUE(loaded(path, steps, run));
    for (std::uint32_t inputs = 0; inputs < 16; ++inputs) {
        auto map = std::make_unique<MAP_TData>();
        auto bmap = std::make_unique<MAP_TBData>();
        CPLCExec exec;
        exec.InitExec(steps.data(), &run, map.get(), bmap.get(), static_cast<std::uint32_t>(steps.size()));
        map->ulX[0] = inputs;
        exec.RunExecLevel1(0);
        const bool x0on = inputs & 1, x1 = inputs & 2, x2 = inputs & 4, x3 = inputs & 8;
        EXPECT_EQ((map->ulY[0] & 1u) != 0, x0on && !x1) << inputs;
        EXPECT_EQ((map->ulY[0] & 2u) != 0, x2 || x3) << inputs;
        EXPECT_EQ(MAP_Layout::rulSysWord(*map, MAP_Layout::kbPLCError / 4), 0u);
    }
}

} // namespace
