// The ladder files: steps written for rungs built as cells or replayed from steps, the replay's questions
// and bounds, refused saves that leave the old files, and the symbol file's text.
#include "LadderFixture.h"

using namespace ladder_test;

namespace {

class LadderFile : public LadderFolder {
protected:
    // The steps of the saved file (the header checked against their count).
    std::vector<std::array<int, 6>> saved(const std::string& path) {
        const std::string b = slurp(path);
        std::vector<std::array<int, 6>> out;
        EXPECT_GE(b.size(), 4u);
        if (b.size() < 4) return out;
        const auto u = [&](std::size_t k) { return static_cast<int>(static_cast<unsigned char>(b[k])); };
        EXPECT_EQ(static_cast<std::size_t>(u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24), (b.size() - 4) / 6);
        for (std::size_t at = 4; at + 6 <= b.size(); at += 6)
            out.push_back({u(at), u(at + 1), u(at + 2), u(at + 3), u(at + 4), u(at + 5)});
        return out;
    }
    static std::vector<int> codes(const std::vector<std::array<int, 6>>& steps) {
        std::vector<int> c;
        for (const auto& s : steps)
            c.push_back(s[1]);
        return c;
    }
    int save(LadderProgram& p, const std::string& name) {
        LadderProgramFile f;
        if (!f.open(file(name), "wb")) return 0;
        return f.write(p);
    }
    // The program of a file written from steps and read back.
    void load(LadderProgram& p, const std::vector<LadderStep>& steps, const std::string& name = "in.#LA") {
        std::string b(4, '\0');
        const auto n = static_cast<std::uint32_t>(steps.size());
        for (int k = 0; k < 4; ++k)
            b[static_cast<std::size_t>(k)] = static_cast<char>(n >> (8 * k));
        for (const LadderStep& s : steps) {
            b += static_cast<char>(s.kind);
            b += static_cast<char>(s.code);
            for (int k = 0; k < 4; ++k)
                b += static_cast<char>(s.value >> (8 * k));
        }
        write(name, b);
        LadderProgramFile f;
        ASSERT_EQ(f.open(file(name), "rb"), 1);
        ASSERT_EQ(f.read(p), 1);
    }
};

// X0.0 .. as contacts (basic codes), Y0.0 a coil.
constexpr std::uint8_t kX = 129, kY = 130, kR = 133, kRWord = 5, kYWord = 2;

TEST_F(LadderFile, StepsOfRungs) {
    {
        LadderProgram empty;
        ASSERT_EQ(save(empty, "empty.#LA"), 1);
        EXPECT_EQ(slurp(file("empty.#LA")), std::string(4, '\0'));
    }
    // A, B in series, C parallel to D, coil Y, built as cells.
    LadderProgram p;
    p.readDefinitions(LadderProgram::kLadderDefsAll);
    Cells cells{LadderGrid(kLadderColumns, 10), &p};
    cells.contact(1, 0, "X0.0");
    cells.contact(2, 0, "X0.1", kLadderLinkLine | kLadderLinkDown);
    cells.contact(3, 0, "X0.2");
    cells.line(4, 0, kLadderLinkLine | kLadderLinkDown);
    cells.lines(5, 8, 0);
    cells.coil(0, "Y0.0");
    cells.line(2, 1, kLadderLinkUp);
    cells.contact(3, 1, "X0.3");
    cells.line(4, 1, kLadderLinkLine | kLadderLinkUp);
    Head& rung = *p.rungAt(0);
    rung.rows = 2;
    ASSERT_EQ(p.buildGraph(rung, cells.grid), 1);
    ASSERT_EQ(save(p, "abcd.#LA"), 1);
    const auto steps = saved(file("abcd.#LA"));
    EXPECT_EQ(codes(steps), (std::vector<int>{1, 3, 7, 5, 20, 30}));
    EXPECT_EQ(steps[3], (std::array<int, 6>{0, 5, kX, 0, 0, 3}));
    EXPECT_EQ(steps[4], (std::array<int, 6>{0, 20, 0, 0, 0, 0}));
    EXPECT_EQ(p.steps, 6);

    // ReadStack directly followed by OrStack is one Or; a rung whose only coil is Set reads back as a
    // Write and is reported with its rung; two rungs starting with Read land on consecutive free rows.
    LadderProgram q;
    load(q, {step(0, 1, addr(kX, 0)), step(0, 7, addr(kX, 1)), step(0, 21), step(0, 32, addr(kY, 0, 1)),
             step(0, 1, addr(kX, 2)), step(0, 30, addr(kY, 0, 2))});
    ASSERT_EQ(q.rungs().size(), 2u);
    EXPECT_EQ(q.rungs()[0]->firstRow, 0);
    EXPECT_EQ(q.rungs()[0]->rows, 2) << "X0.0 parallel to X0.1";
    EXPECT_EQ(q.rungs()[1]->firstRow, 2) << "the next free row";
    EXPECT_EQ(q.firstIncomplete(), -1);
    ASSERT_EQ(save(q, "set.#LA"), 1);
    EXPECT_EQ(codes(saved(file("set.#LA"))), (std::vector<int>{1, 5, 30, 1, 30}));
    EXPECT_EQ(messages_, std::vector<std::string>{"1 번째 렁의 Set 코일 [Y0.01]은 Write(으)로 저장됩니다."});

    // A function without outputs ends its rung with a Tail and leaves no open line: a coil after it
    // finds nothing to hang on and is skipped.
    LadderProgram m;
    load(m, {step(0, 1, addr(kR, 0, 7)), step(128, 47), step(129, 144, addr(kRWord, 22)),
             step(129, 144, addr(kYWord, 1)), step(0, 30, addr(kY, 0, 0)), step(128, 1), step(128, 2)});
    ASSERT_EQ(m.rungs().size(), 3u);
    const Head& mov = *m.rungs()[0];
    const Func* f = nullptr;
    bool coil = false;
    for (const auto& n : mov.nodes()) {
        if (n->kind == kLadderNodeFunc) f = static_cast<const Func*>(n.get());
        coil = coil || n->kind == kLadderNodeWrite;
    }
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->succ.size(), 1u);
    EXPECT_EQ(f->succ[0]->name, "Tail");
    EXPECT_FALSE(coil);
    EXPECT_EQ(f->box->operands[0].text(), "R22");
    EXPECT_EQ(m.steps, 6) << "the skipped coil counts no step";
    EXPECT_EQ(mov.steps, 4);
    EXPECT_EQ(m.rungs()[1]->firstStep, 4);
}

TEST_F(LadderFile, ReplayQuestionsAndBounds) {
    // An unknown function number: Yes skips its operand steps, No ends the replay.
    const std::vector<LadderStep> unknown = {step(0, 1, addr(kX, 0)), step(0, 30, addr(kY, 0)),
                                             step(128, 200),          step(129, 129, 5),
                                             step(0, 1, addr(kX, 1)), step(0, 30, addr(kY, 1))};
    answer_ = kLadderAnswerYes;
    LadderProgram yes;
    load(yes, unknown);
    EXPECT_EQ(yes.rungs().size(), 2u);
    EXPECT_EQ(messages_, std::vector<std::string>{"ERROR: Unknown Function command! \nContinue? \n"});
    answer_ = kLadderAnswerNo;
    LadderProgram no;
    load(no, unknown);
    EXPECT_EQ(no.rungs().size(), 1u);

    // A table length of 60000 with 3 steps left ends the replay; nothing is sized from the value.
    append("LFUNCDEF.TXT", "90  1   1   0   0   1   TABLE   N           a table\n");
    LadderProgram t;
    load(t, {step(0, 1, addr(kX, 0)), step(128, 90), step(129, 129, 60000), step(130, 1, 1), step(130, 1, 2),
             step(130, 1, 3)});
    ASSERT_EQ(t.rungs().size(), 1u);
    EXPECT_EQ(t.steps, 1) << "the function was not placed";
    LadderProgram ok;
    load(ok, {step(0, 1, addr(kX, 0)), step(128, 90), step(129, 129, 3), step(130, 1, 1), step(130, 2, 2),
              step(130, 3, 3), step(128, 1)});
    ASSERT_EQ(ok.rungs().size(), 2u);
    EXPECT_EQ(ok.rungs()[0]->steps, 6);
    ASSERT_EQ(save(ok, "table.#LA"), 1);
    const auto s = saved(file("table.#LA"));
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[5], (std::array<int, 6>{130, 3, 3, 0, 0, 0}));
}

TEST_F(LadderFile, RefusedSavesLeaveTheOldFiles) {
    write("old.#LA", "old steps");
    write("old.#SY", "old symbols");
    const auto unchanged = [&] {
        EXPECT_EQ(slurp(file("old.#LA")), "old steps");
        EXPECT_EQ(slurp(file("old.#SY")), "old symbols");
        EXPECT_FALSE(fs::exists(file("old.#LA.tmp")));
        EXPECT_FALSE(fs::exists(file("old.#SY.tmp")));
    };
    // Operand kind 0 (not entered): "Unknown Operand", result 0.
    LadderProgram p;
    load(p, {step(0, 1, addr(kX, 0)), step(128, 47), step(129, 144, addr(kRWord, 1)),
             step(129, 144, addr(kRWord, 2)), step(128, 1), step(128, 2)});
    for (const auto& n : p.rungs()[0]->nodes())
        if (n->kind == kLadderNodeFunc) static_cast<Func*>(n.get())->box->operands[1].kind = 0;
    messages_.clear();
    EXPECT_EQ(save(p, "old.#LA"), 0);
    EXPECT_EQ(messages_, std::vector<std::string>{"Unknown Operand"});
    unchanged();
    // An incomplete rung is named, 1-based, and nothing is written.
    LadderProgram q;
    load(q, {step(0, 1, addr(kX, 0)), step(0, 30, addr(kY, 0)), step(0, 1, addr(kX, 1)),
             step(0, 1, addr(kX, 2)), step(0, 30, addr(kY, 2))});
    ASSERT_EQ(q.rungs().size(), 3u);
    messages_.clear();
    EXPECT_EQ(save(q, "old.#LA"), 0);
    EXPECT_EQ(messages_, std::vector<std::string>{"2 번째 렁이 완성되지 않아 저장할 수 없습니다!"});
    unchanged();
    // A save that fails half way through its steps.
    struct Failing : LadderProgramFile {
        bool put(std::FILE* f, const void* data, std::size_t size) override {
            std::fwrite(data, 1, size / 2, f);
            return false;
        }
    };
    LadderProgram r;
    load(r, {step(0, 1, addr(kX, 0)), step(0, 30, addr(kY, 0)), step(128, 1), step(128, 2)});
    Failing failing;
    ASSERT_EQ(failing.open(file("old.#LA"), "wb"), 1);
    EXPECT_EQ(failing.write(r), 0);
    unchanged();
}

TEST_F(LadderFile, SymbolFileText) {
    LadderProgram p;
    load(p, {step(0, 1, addr(kX, 0)), step(0, 30, addr(kY, 0)), step(0, 1, addr(kX, 1)),
             step(0, 30, addr(kY, 1)), step(0, 1, addr(kX, 2)), step(0, 30, addr(kY, 2))});
    ASSERT_EQ(p.rungs().size(), 3u);
    p.rungs()[0]->comment = "start";
    p.rungs()[2]->comment = "a rather long comment of more than thirty bytes";
    // Only rung comments: only "NET" lines.
    const auto pad = [](const std::string& t, std::size_t w) {
        return t.size() >= w ? t : std::string(w - t.size(), ' ') + t;
    };
    EXPECT_EQ(LadderProgramFile::symbolText(p), "1\t," + pad("NET", 10) + "," + pad("start", 30) + "\n" +
                                                    "3\t," + pad("NET", 10) +
                                                    ",a rather long comment of more than thirty bytes\n");
    LadderAddress x, d;
    ASSERT_TRUE(LadderParseAddress("X1.3", kLadderModeBasic, p.addressDefs, x));
    ASSERT_TRUE(LadderParseAddress("D100", kLadderModeFunc, p.addressDefs, d));
    p.symbols.set(d, "SPEED", "", "coil text");
    p.symbols.set(x, "START", "start button", "");
    const std::string text = LadderProgramFile::symbolText(p);
    EXPECT_EQ(text.substr(text.find("X1")), "X1.03\t," + pad("START", 10) + "," + pad("start button", 30) +
                                                "," + pad("", 30) + "\n" + "D100\t," + pad("SPEED", 10) +
                                                "," + pad("", 30) + "," + pad("coil text", 30) + "\n");
    // Read back: a word address without ".", a bit address with it; "a,b" by hand reads as "a"; a line of
    // rung 99 of 3 is ignored.
    ASSERT_EQ(save(p, "sym.#LA"), 1);
    append("sym.#SY", "2\t,NET, a,b\n99\t,NET,lost\n\tskipped\n\n");
    LadderProgram q;
    LadderProgramFile f;
    ASSERT_EQ(f.open(file("sym.#LA"), "rb"), 1);
    ASSERT_EQ(f.read(q), 1);
    ASSERT_EQ(q.symbols.size(), 2u);
    EXPECT_EQ(q.symbols.at(0).address.text(), "X1.03");
    EXPECT_EQ(q.symbols.at(0).address.area, kX);
    EXPECT_EQ(q.symbols.at(0).relay, "start button");
    EXPECT_EQ(q.symbols.at(1).address.text(), "D100");
    EXPECT_EQ(q.symbols.at(1).address.area, 9);
    EXPECT_EQ(q.symbols.at(1).coil, "coil text");
    EXPECT_EQ(q.rungs()[0]->comment, "start");
    EXPECT_EQ(q.rungs()[1]->comment, "a");
    EXPECT_EQ(q.rungs()[2]->comment, "a rather long comment of more than thirty bytes");
    // An emptied list and no comments leave an empty file.
    for (auto& r : q.rungs())
        r->comment.clear();
    q.symbols.clear();
    ASSERT_EQ(save(q, "sym.#LA"), 1);
    EXPECT_EQ(slurp(file("sym.#SY")), "");
}

} // namespace
