// The assembler: every instruction to its step bytes, the codes against the executor's own tables, and
// bad lines refused with their file and line while no file is written.
#include "KM_TKerMgrCtrl.h"
#include "PLC_CFunc.h"
#include "PlcAssembler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace qv::plcasm;

namespace {

using Bytes = std::array<int, 6>;

// Widens a step to plain ints in field order, so that a failed comparison prints numbers. For a
// constant operand the last four are one 32-bit value, low byte first, although the fields are
// named for an area, a word number and a bit.
Bytes bytes(const TPLCLdrData& s) {
    return {s.ucKind, s.ucCode, s.ucArea, s.aucNum[0], s.aucNum[1], s.ucBit};
}

// A program around one line, so that the level ends are there; `tail` follows END2.
Assembly one(const std::string& line, const std::string& tail = "") {
    // The line stands first, so its steps begin at index 0 and END1 comes directly after them.
    return assemble(line + "\nEND1\nEND2\n" + tail, "p.txt");
}

struct Case {
    const char* line;
    std::vector<Bytes> steps;
    const char* tail = ""; // what the line needs after END2 (the subprogram it calls)
};

// Worked numbers for the table: G900.0 has word code 4, hence 4 + 128 = 132, and 900 = 3 * 256 +
// 132 gives the number bytes 132, 3. Bits are written in hexadecimal, so 1F is 31 and 0B is 11.
// The first number after TMR, CTR, CALL, JMP or LBL goes out as a word address with area 0: TMR
// 511 gives 255, 1. Mnemonics and area letters are also accepted in lower case (lt, r1.a).
TEST(PlcAssembler, EveryInstructionAssemblesToItsSteps) {
    const std::vector<Case> cases = {
        // Contacts and coils: kind 0, the executor's code, the area's bit code (word code + 128), the word
        // number little-endian, the bit.
        {"Read X1.0", {{0, 1, 129, 1, 0, 0}}},
        {"ReadNot Y2.1F", {{0, 2, 130, 2, 0, 31}}},
        {"And F37.0B", {{0, 3, 131, 37, 0, 11}}},
        {"AndNot G900.0", {{0, 4, 132, 132, 3, 0}}},
        {"Or R2047.1", {{0, 5, 133, 255, 7, 1}}},
        {"OrNot r1.a", {{0, 6, 133, 1, 0, 10}}},
        {"ReadStack X0.2", {{0, 7, 129, 0, 0, 2}}},
        {"ReadNotStack X0.3", {{0, 8, 129, 0, 0, 3}}},
        {"AndStack", {{0, 20, 0, 0, 0, 0}}},
        {"OrStack", {{0, 21, 0, 0, 0, 0}}},
        {"Write Y0.1", {{0, 30, 130, 0, 0, 1}}},
        {"WriteNot G8.2", {{0, 31, 132, 8, 0, 2}}},
        // Functions: kind 128 with the function number, then one operand step each (kind 129; 129 a
        // constant in bytes 2-5, 144 a word address with the area's word code, 208 a bit address; numbers
        // in bytes 3-4).
        {"ANDMOV X4, 31, G14",
         {{128, 8, 0, 0, 0, 0}, {129, 144, 1, 4, 0, 0}, {129, 129, 31, 0, 0, 0}, {129, 144, 4, 14, 0, 0}}},
        {"TMR 511, 1000", {{128, 12, 0, 0, 0, 0}, {129, 144, 0, 255, 1, 0}, {129, 129, 0xE8, 3, 0, 0}}},
        {"DCNV D1, D2", {{128, 14, 0, 0, 0, 0}, {129, 144, 9, 1, 0, 0}, {129, 144, 9, 2, 0, 0}}},
        {"ROT 12, D0, D1, D2",
         {{128, 26, 0, 0, 0, 0},
          {129, 129, 12, 0, 0, 0},
          {129, 144, 9, 0, 0, 0},
          {129, 144, 9, 1, 0, 0},
          {129, 144, 9, 2, 0, 0}}},
        {"ORMOV R1, -1, Y3",
         {{128, 28, 0, 0, 0, 0},
          {129, 144, 5, 1, 0, 0},
          {129, 129, 255, 255, 255, 255},
          {129, 144, 2, 3, 0, 0}}},
        {"DSCH 4, 100, F46, D9",
         {{128, 34, 0, 0, 0, 0},
          {129, 129, 4, 0, 0, 0},
          {129, 129, 100, 0, 0, 0},
          {129, 144, 3, 46, 0, 0},
          {129, 144, 9, 9, 0, 0}}},
        {"XMOV 8, 200, D4095, C511",
         {{128, 35, 0, 0, 0, 0},
          {129, 129, 8, 0, 0, 0},
          {129, 129, 200, 0, 0, 0},
          {129, 144, 9, 255, 15, 0},
          {129, 144, 7, 255, 1, 0}}},
        {"ADD D1, 2147483647, D2",
         {{128, 36, 0, 0, 0, 0},
          {129, 144, 9, 1, 0, 0},
          {129, 129, 255, 255, 255, 127},
          {129, 144, 9, 2, 0, 0}}},
        {"SUB D1, -2147483648, D2",
         {{128, 37, 0, 0, 0, 0}, {129, 144, 9, 1, 0, 0}, {129, 129, 0, 0, 0, 128}, {129, 144, 9, 2, 0, 0}}},
        {"MUL T5, 3, D2",
         {{128, 38, 0, 0, 0, 0}, {129, 144, 13, 5, 0, 0}, {129, 129, 3, 0, 0, 0}, {129, 144, 9, 2, 0, 0}}},
        {"DIV D1, 7, R10",
         {{128, 39, 0, 0, 0, 0}, {129, 144, 9, 1, 0, 0}, {129, 129, 7, 0, 0, 0}, {129, 144, 5, 10, 0, 0}}},
        {"MACRD 100, 2, D10",
         {{128, 41, 0, 0, 0, 0}, {129, 129, 100, 0, 0, 0}, {129, 129, 2, 0, 0, 0}, {129, 144, 9, 10, 0, 0}}},
        {"MACWR D10, 500", {{128, 42, 0, 0, 0, 0}, {129, 144, 9, 10, 0, 0}, {129, 129, 0xF4, 1, 0, 0}}},
        {"MOV F46, Y1", {{128, 47, 0, 0, 0, 0}, {129, 144, 3, 46, 0, 0}, {129, 144, 2, 1, 0, 0}}},
        {"CTR 3, 10", {{128, 55, 0, 0, 0, 0}, {129, 144, 0, 3, 0, 0}, {129, 129, 10, 0, 0, 0}}},
        {"COIN F38, 3", {{128, 56, 0, 0, 0, 0}, {129, 144, 3, 38, 0, 0}, {129, 129, 3, 0, 0, 0}}},
        {"CALL 99", {{128, 65, 0, 0, 0, 0}, {129, 144, 0, 99, 0, 0}}, "SP 99\nSPE\n"},
        {"JMP 0\nLBL 0",
         {{128, 68, 0, 0, 0, 0}, {129, 144, 0, 0, 0, 0}, {128, 69, 0, 0, 0, 0}, {129, 144, 0, 0, 0, 0}}},
        {"LBL 7", {{128, 69, 0, 0, 0, 0}, {129, 144, 0, 7, 0, 0}}},
        {"NOT R5.3", {{128, 74, 0, 0, 0, 0}, {129, 208, 5, 5, 0, 3}}},
        {"EQ D1, 0", {{128, 75, 0, 0, 0, 0}, {129, 144, 9, 1, 0, 0}, {129, 129, 0, 0, 0, 0}}},
        {"GT D1, D2", {{128, 76, 0, 0, 0, 0}, {129, 144, 9, 1, 0, 0}, {129, 144, 9, 2, 0, 0}}},
        {"lt D1, +5", {{128, 77, 0, 0, 0, 0}, {129, 144, 9, 1, 0, 0}, {129, 129, 5, 0, 0, 0}}},
        {"SFR D1, 2", {{128, 78, 0, 0, 0, 0}, {129, 144, 9, 1, 0, 0}, {129, 129, 2, 0, 0, 0}}},
        {"SFL G14, 1   ; a comment",
         {{128, 79, 0, 0, 0, 0}, {129, 144, 4, 14, 0, 0}, {129, 129, 1, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Assembly a = one(c.line, c.tail);
        ASSERT_TRUE(a.ok()) << a.errors.front();
        // A lower bound, since a tail adds steps behind END2: CALL 99 brings SP with its operand
        // and SPE, three more. It has to be fatal, because the lines below index up to
        // c.steps.size() + 1.
        ASSERT_GE(a.steps.size(), c.steps.size() + 2);
        for (std::size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(bytes(a.steps[i]), c.steps[i]) << "step " << i;
        // END1 and END2 are functions 1 and 2 without operands. Finding them right behind the
        // expected steps shows that the line gave no step too many: CALL 99 fills 0 and 1, so they
        // must be at 2 and 3.
        EXPECT_EQ(bytes(a.steps[c.steps.size()]), (Bytes{128, 1, 0, 0, 0, 0}));
        EXPECT_EQ(bytes(a.steps[c.steps.size() + 1]), (Bytes{128, 2, 0, 0, 0, 0}));
    }
}

TEST(PlcAssembler, TablesAgreeWithTheExecutor) {
    // The basic table holds the editor's fourteen commands in its order; every function takes as many
    // operand steps as the executor moves over, so the step index never lands inside an operand.
    const char* names[] = {"Read",  "ReadNot",   "Write",        "WriteNot", "And",     "AndNot", "Or",
                           "OrNot", "ReadStack", "ReadNotStack", "AndStack", "OrStack", "Set",    "Reset"};
    // The rows are read from the installation's definition files: their codes must be the executor's.
    const int codes[] = {kRead,  kReadNot,   kWrite,        kWriteNot, kAnd,     kAndNot, kOr,
                         kOrNot, kReadStack, kReadNotStack, kAndStack, kOrStack, kSet,    kReset};
    // The loop indexes names and codes by the table's size, so a differing size has to stop the
    // test first. A command added to the table needs an entry at the same position in both arrays.
    // Set and Reset belong here too: they have codes, and only assembling them is refused.
    ASSERT_EQ(basicDefs().size(), std::size(names));
    for (std::size_t i = 0; i < basicDefs().size(); ++i) {
        EXPECT_STREQ(basicDefs()[i].name, names[i]);
        EXPECT_EQ(basicDefs()[i].code, codes[i]) << names[i];
    }
    const std::vector<int> executorFunctions = {1,  2,  8,  12, 14, 26, 28, 34, 35, 36, 37, 38, 39, 41, 42,
                                                47, 55, 56, 65, 68, 69, 71, 72, 74, 75, 76, 77, 78, 79};
    ASSERT_EQ(funcDefs().size(), executorFunctions.size());
    for (std::size_t i = 0; i < funcDefs().size(); ++i) {
        const FuncDef& f = funcDefs()[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.code, executorFunctions[i]);
        // operands has one character for each operand, so its length is the number of steps that
        // follow the function step. For MOV (47) that is 2, and the executor's count must be the
        // same.
        EXPECT_EQ(static_cast<int>(std::strlen(f.operands)), CPLCFunc::nOperands(f.code));
        EXPECT_LE(std::strlen(f.name), 8u); // the name column of the editor's function definitions
    }
}

TEST(PlcAssembler, BadLinesGiveFileAndLine) {
    struct Bad {
        const char* line;
        const char* message;
    };
    // Several rows sit one past a limit: bit 20 is hexadecimal for 32 where 1F is the last, X256
    // follows X255, and 2147483648 is one more than a signed 32-bit value holds. A trailing comma
    // counts as a second, empty operand, so "MOV D1," is refused for its address and not for its
    // operand count.
    const std::vector<Bad> cases = {
        {"Raed X1.0", "unknown instruction \"Raed\""},
        {"MOVE D1, D2", "unknown instruction \"MOVE\""},
        {"Read Q1.0", "unknown address area \"Q\""},
        {"Read X256.0", "outside X0-255"},
        {"Write X1.0", "area X cannot be written"},
        {"Write F45.0", "area F cannot be written"},
        {"Read X1", "needs a bit number"},
        {"Read X1.20", "X has 32 bits a word"},
        {"Read X1.G", "no hexadecimal bit number"},
        {"Read D1.0", "area D has no bit access"},
        {"Read", "Read takes 1 operand(s), 0 given"},
        {"AndStack X1.0", "AndStack takes 0 operand(s), 1 given"},
        {"Read 12", "\"12\" is no address"},
        {"Read X.1", "has no word number"},
        {"Read X-1.0", "has no word number"},
        {"MOV D1", "MOV takes 2 operand(s), 1 given"},
        {"MOV D1, 5", "\"5\" is no address"},
        {"MOV D1, F3", "area F cannot be written"},
        {"MOV D1.0, D2", "is a word operand: no bit number"},
        {"MOV 2147483648, D2", "is no 32-bit constant"},
        {"MOV 12x, D2", "is no 32-bit constant"},
        {"TMR 512, 100", "TMR operand 1: \"512\" is no number 0-511"},
        {"CALL 100", "is no number 0-99"},
        {"JMP -1", "is no number 0-99"},
        {"NOT D3", "needs a bit number"},
        {"MOV D1,", "\"\" is no address"},
        {"Set R3.4", "Set is not run by the PLC"},
        {"reset R3.4", "Reset is not run by the PLC"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.line);
        const Assembly a = assemble(std::string("; header\n\n") + b.line + "\nEND1\nEND2\n", "mill.txt");
        ASSERT_EQ(a.errors.size(), 1u);
        EXPECT_EQ(a.errors[0].rfind("mill.txt:3: ", 0), 0u) << a.errors[0];
        EXPECT_NE(a.errors[0].find(b.message), std::string::npos) << a.errors[0];
    }
}

TEST(PlcAssembler, ProgramStructureIsChecked) {
    // The loader takes a program only with exactly one END1 and one END2; a label or subroutine number
    // given twice would leave the loader's table pointing at the later one.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Read X0.0\n", "mill.txt:1: no END1"},
        {"END1\n", "mill.txt:1: no END2"},
        {"END2\nEND1\n", "mill.txt:1: END2 before END1"},
        {"END1\nEND1\nEND2\n", "mill.txt:2: a second END1"},
        {"END1\nEND2\nEND2\n", "mill.txt:3: a second END2"},
        {"LBL 3\nLBL 3\nEND1\nEND2\n", "mill.txt:2: LBL 3 already at line 1"},
        {"END1\nEND2\nSP 3\nSPE\nSP 3\nSPE\n", "mill.txt:5: SP 3 already at line 3"},
    };
    // Whole messages are compared here, but only the first of each list. A missing END is reported
    // at the last line of the text, a repeated LBL or SP at its second occurrence together with
    // the line of the first.
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        const Assembly a = assemble(text, "mill.txt");
        ASSERT_FALSE(a.ok());
        EXPECT_EQ(a.errors[0], message);
    }
    // A label and a subroutine may share a number; every bad line is reported, not only the first.
    EXPECT_TRUE(assemble("LBL 3\nEND1\nEND2\nSP 3\nSPE\n", "m").ok());
    // Subprograms with their jumps inside, called from both levels and from each other.
    const Assembly subs =
        assemble("CALL 1\nEND1\nCALL 2\nEND2\nSP 1\nLBL 5\nJMP 5\nCALL 2\nSPE\nSP 2\nSPE\n", "m");
    ASSERT_TRUE(subs.ok()) << subs.errors.front();
    // Steps counted up to here: CALL 1 takes 0-1, END1 2, CALL 2 3-4 and END2 5, so SP 1 has its
    // function step at 6 and its number at 7. LBL 5, JMP 5 and CALL 2 fill 8-13, which leaves 14
    // for SPE.
    EXPECT_EQ(bytes(subs.steps[6]), (Bytes{128, 71, 0, 0, 0, 0}));
    EXPECT_EQ(bytes(subs.steps[7]), (Bytes{129, 144, 0, 1, 0, 0}));
    EXPECT_EQ(bytes(subs.steps[14]), (Bytes{128, 72, 0, 0, 0, 0}));
    const Assembly many = assemble("Raed X1.0\nRead X1.0\nWrite X1.0\nEND1\nEND2\n", "m");
    ASSERT_EQ(many.errors.size(), 2u);
    EXPECT_EQ(many.errors[1].rfind("m:3: ", 0), 0u);
}

// The tool as the build runs it.
class PlcAsmTool : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's files.
    void SetUp() override {
        dir_ = "/tmp/plc_asm_" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p " + dir_).c_str()), 0);
    }
    void TearDown() override { (void)std::system(("rm -rf " + dir_).c_str()); }
    // Runs the tool on source and returns its exit code, or -1 without a normal exit. The
    // environment variable PLC_ASM must hold the path of the tool.
    int run(const std::string& source, std::string& stderrText) {
        // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
        // the file closed before the tool opens it.
        std::ofstream(dir_ + "/in.txt") << source;
        const std::string cmd =
            std::string(std::getenv("PLC_ASM")) + " " + dir_ + "/in.txt " + out() + " 2>" + dir_ + "/err.txt";
        const int status = std::system(cmd.c_str());
        std::ifstream e(dir_ + "/err.txt");
        stderrText.assign(std::istreambuf_iterator<char>(e), {});
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The shell gets this name unquoted. A # starts a comment only at the beginning of a word, so
    // here it stays part of the name.
    std::string out() const { return dir_ + "/P.#LA"; }
    bool exists(const std::string& p) const { return access(p.c_str(), F_OK) == 0; }
    std::string dir_;
};

TEST_F(PlcAsmTool, WritesTheLadderFileOrNothing) {
    std::string err;
    ASSERT_EQ(run("Read X1.0 ; start\nWrite Y0.0\nEND1\nEND2\n", err), 0) << err;
    std::ifstream f(out(), std::ios::binary);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(f), {}};
    // The step count comes first as four bytes, low byte first (4, 0, 0, 0), then six bytes a
    // step: 0, 1, 129, 1, 0, 0 is Read X1.0, followed by Write Y0.0, END1 and END2. 4 + 4 * 6
    // gives the 28 bytes.
    const std::vector<unsigned char> expected = {4, 0, 0,   0, 0, 1, 129, 1, 0,   0, 0, 30, 130, 0,
                                                 0, 0, 128, 1, 0, 0, 0,   0, 128, 2, 0, 0,  0,   0};
    EXPECT_EQ(file, expected);

    // A bad line: file:line on standard error, exit code 1, the earlier file left as it was, no temporary.
    ASSERT_EQ(run("Read X1.0\nWrite Y0.0\nOrr X2.0\nEND1\nEND2\n", err), 1);
    EXPECT_NE(err.find("/in.txt:3: unknown instruction \"Orr\""), std::string::npos) << err;
    std::ifstream g(out(), std::ios::binary);
    EXPECT_EQ((std::vector<unsigned char>{std::istreambuf_iterator<char>(g), {}}), expected);
    EXPECT_FALSE(exists(out() + ".tmp"));

    // With the good file gone, the next refusal shows that none is created, not just that an old
    // one is kept. The missing END2 can be known only at the end of the text, unlike the bad
    // instruction above.
    ASSERT_EQ(std::remove(out().c_str()), 0);
    ASSERT_EQ(run("Read X1.0\nWrite Y0.0\nEND1\n", err), 1);
    EXPECT_FALSE(exists(out()));
}

// Programs the executor could not run as written: each refused with its file and line, exit code 1 and no
// ladder file.
TEST_F(PlcAsmTool, RefusesWhatThePlcCannotRun) {
    std::string huge; // one step a line, one step past what the kernel manager makes blocks for
    huge.reserve(11u << 20);
    // KM_kPlcStepsMax - 1 reads plus END1 and END2 make KM_kPlcStepsMax + 1 steps, one a line, so
    // the limit is passed on the END2 line, and that is the line number expected below. The
    // message there spells the limit as 1048576, so a changed constant needs that text changed
    // too.
    for (std::uint32_t i = 0; i + 1 < KM_kPlcStepsMax; ++i)
        huge += "Read X0.0\n";
    huge += "END1\nEND2\n";
    // The run of Qs is taken as one area name. The message may show only its first 40 characters,
    // or a single bad operand would put 5 MB on standard error.
    const std::string longOperand = "MOV D1, " + std::string(5u << 20, 'Q') + "\nEND1\nEND2\n";
    struct Bad {
        const char* what;
        std::string source;
        std::string message; // after "in.txt:"
    };
    const std::vector<Bad> cases = {
        {"Set", "Read X0.0\nSet R1.0\nEND1\nEND2\n", "2: Set is not run by the PLC"},
        {"Reset", "Read X0.0\nReset R1.0\nEND1\nEND2\n", "2: Reset is not run by the PLC"},
        {"a jump to no label", "Read X0.0\nJMP 4\nEND1\nEND2\n", "2: JMP 4: no LBL 4 in the program"},
        {"a call of no subprogram", "Read X0.0\nCALL 4\nEND1\nEND2\n", "2: CALL 4: no SP 4 in the program"},
        {"an SP without SPE", "END1\nEND2\nSP 1\nRead X0.0\n", "3: SP 1 has no SPE"},
        {"an SP inside an SP", "END1\nEND2\nSP 1\nSP 2\nSPE\n", "3: SP 1 has no SPE"},
        {"an SPE without SP", "END1\nEND2\nSPE\n", "3: SPE without SP"},
        {"an SP in level 1", "SP 1\nSPE\nEND1\nEND2\n", "1: SP 1 in level 1: subprograms follow END2"},
        {"a jump from level 1 into level 2", "Read X0.0\nJMP 1\nEND1\nLBL 1\nEND2\n",
         "2: JMP 1 from level 1 to LBL 1 in level 2 (line 4): a jump stays in its level"},
        {"a jump from level 2 into level 1", "LBL 1\nEND1\nRead X0.0\nJMP 1\nEND2\n",
         "4: JMP 1 from level 2 to LBL 1 in level 1 (line 1)"},
        {"a jump out of a subprogram", "END1\nLBL 2\nEND2\nSP 1\nJMP 2\nSPE\n",
         "5: JMP 2 from subprogram SP 1 to LBL 2 in level 2 (line 2)"},
        {"code after END2 outside any subprogram", "END1\nEND2\nRead X0.0\nWrite Y0.0\n",
         "3: Read after END2 outside any subprogram: it never runs"},
        {"code between two subprograms", "END1\nEND2\nSP 1\nSPE\nLBL 4\nSP 2\nSPE\n",
         "5: LBL after END2 outside any subprogram"},
        {"a subprogram that calls itself", "END1\nEND2\nSP 1\nRead R0.7\nCALL 1\nSPE\n",
         "5: CALL 1 in subprogram SP 1: SP 1 calls itself and never returns"},
        {"two subprograms that call each other", "CALL 1\nEND1\nEND2\nSP 1\nCALL 2\nSPE\nSP 2\nCALL 1\nSPE\n",
         "5: CALL 2 in subprogram SP 1: SP 1 calls itself through SP 2 and never returns"},
        {"more steps than the PLC can load", huge,
         std::to_string(KM_kPlcStepsMax + 1) +
             ": the program passes 1048576 steps, the most the PLC can load"},
        {"a 5 MB operand", longOperand, "1: unknown address area \"" + std::string(40, 'Q') + "...\""},
        {"binary in an operand", "Read X\x01\x1B[2J\xFF\n", "1: \"X\\x01\\x1B[2J\\xFF\" has no word number"},
        {"an empty file", "", "1: no END1\n"},
        {"only comments", "; a\n\n; b\n", "3: no END1\n"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.what);
        std::string err;
        // EXPECT instead of ASSERT lets the remaining checks and cases run after one fails.
        EXPECT_EQ(run(b.source, err), 1);
        EXPECT_NE(err.find("/in.txt:" + b.message), std::string::npos) << err.substr(0, 400);
        EXPECT_LT(err.size(), 400u) << "the message stays short";
        // No case here is meant to succeed, so an output file left behind by one would fail the
        // later cases too.
        EXPECT_FALSE(exists(out()));
        EXPECT_FALSE(exists(out() + ".tmp"));
    }
}

} // namespace
