// The instruction definitions: the definition files, their look-ups, the checks with their messages,
// address parsing and texts, and the configuration directory.
#include "LadderFixture.h"

using namespace ladder_test;

namespace {

class LadderDefs : public LadderFolder {};

LadderAddressDef area(const std::string& letters, int basic, int func, int size, int low, int high, int use) {
    return {letters,
            static_cast<std::uint8_t>(basic),
            static_cast<std::uint8_t>(func),
            static_cast<std::uint8_t>(size),
            static_cast<std::uint16_t>(low),
            static_cast<std::uint16_t>(high),
            static_cast<std::uint8_t>(use)};
}

TEST_F(LadderDefs, DefinitionFilesAndTheirLookUps) {
    // The command file's labels, prompts and ranges of a function (the width's range without a key).
    const std::string commands = LadderCommandFile(kLadderIniDefault);
    EXPECT_EQ(LadderFuncInputs(commands, 12), "TYPE,ACT");
    EXPECT_EQ(LadderOperandPrompt(commands, 65, 1), "Subprogram number");
    long low = 0, high = 0;
    EXPECT_TRUE(LadderOperandRange(commands, 65, 1, 4, low, high));
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0L, 99L));
    EXPECT_FALSE(LadderOperandRange(commands, 36, 2, 1, low, high));
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(-128L, 127L));

    // A command file that gives "Set" the code of "Write": a step of that code is a Write.
    write("LCMDDEF.INI", "[Command]\nWrite=30,Write\nSet=30,Set\nRead=1\n");
    ASSERT_TRUE(LadderReadCommandFile(LadderCommandFile(kLadderIniDefault)));
    ASSERT_NE(LadderCommandOfCode(30), nullptr);
    EXPECT_EQ(LadderCommandOfCode(30)->name, "Write");
    EXPECT_EQ(LadderCommandTable()[kCmdRead].code, 1) << "a key without a comma still sets the code";
    LadderProgram p;
    p.readDefinitions(LadderProgram::kLadderDefsAll);
    LadderProgramFile::replay(p, {step(0, 1, addr(129, 0)), step(0, 30, addr(130, 0))});
    ASSERT_EQ(p.rungs().size(), 1u);
    const Edge* write = nullptr;
    for (const auto& n : p.rungs()[0]->nodes())
        if (n->kind == kLadderNodeWrite) write = static_cast<const Edge*>(n.get());
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->elements.at(0)->name, "Write");

    // Two records with the letters X: by letters the first in sorted order, the letters of a code from the
    // last record.
    LadderAddressDefList list;
    list.insert(area("Y", 130, 2, 32, 0, 255, 3));
    list.insert(area("X", 129, 1, 32, 0, 255, 1));
    list.insert(area("X", 140, 1, 16, 0, 99, 1));
    EXPECT_EQ(list.find("X")->basicCode, 129);
    std::string letters;
    ASSERT_TRUE(list.lettersOf(1, kLadderModeFunc, letters));
    EXPECT_EQ(letters, "X");
    EXPECT_EQ(list.at(1).basicCode, 140) << "equal letters after the ones there";
    std::uint8_t code = 9;
    EXPECT_FALSE(list.codeOf("Q", kLadderModeBasic, code));
    EXPECT_EQ(code, 0);

    // A function line of 20 characters: the numbers present, name, kinds and comment empty.
    const LadderFuncDef d = LadderParseFuncLine("47  2   1   0   1   ");
    EXPECT_EQ(d.number, 47);
    EXPECT_EQ(d.operands, 2);
    EXPECT_EQ(d.inputs, 1);
    EXPECT_EQ(d.outputs, 0);
    EXPECT_EQ(d.bitOperands, 1);
    EXPECT_EQ(d.tableOperand, 0);
    EXPECT_EQ(d.name + d.kinds + d.comment, "");
    // A file that cannot be opened leaves the function list as it was.
    ASSERT_GT(p.funcDefs.size(), 0u);
    EXPECT_FALSE(p.funcDefs.read(file("missing.txt"), ""));
    EXPECT_NE(p.funcDefs.find(47), nullptr);
    EXPECT_EQ(p.funcDefs.nameOf(47), "MOV");
    EXPECT_EQ(p.funcDefs.numberOf("MOV"), 47);
}

TEST_F(LadderDefs, AddressParsingTextsAndChecks) {
    LadderAddressDefList list;
    list.insert(area("X", 129, 1, 32, 0, 255, 1));
    list.insert(area("Y", 130, 2, 16, 0, 255, 2));
    list.insert(area("D", 0, 9, 32, 0, 4095, 3));
    struct Case {
        const char* text;
        int use;
        int result;
        const char* message;
    } cases[] = {
        {"Y3.1F", 0, 0, "Y는 16Bit 어드레스입니다."},
        {"X300", 0, 0, "어드레스 X의 범위는 0 ~ 255 입니다."},
        {"Y3.1", kLadderUseRead, 0, "어드레스 Y는 입력용으로 사용할 수 없습니다!"},
        {"X3.1", kLadderUseWrite, 0, "어드레스 X는 출력용으로 사용할 수 없습니다!"},
        {"Q3.1", 0, 0, "사용할 수 없는 심볼입니다."},
        {"x12", kLadderUseRead, 1, ""},
    };
    for (const Case& c : cases) {
        LadderAddress a;
        ASSERT_TRUE(LadderParseAddress(c.text, kLadderModeBasic, list, a)) << c.text;
        std::string message = "stale";
        EXPECT_EQ(list.checkUse(a, c.use, message), c.result) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
    }
    LadderAddress a;
    bool hasBit = true;
    ASSERT_TRUE(LadderParseAddress("x12", kLadderModeBasic, list, a, &hasBit));
    EXPECT_FALSE(hasBit);
    EXPECT_EQ(a.area, 129);
    EXPECT_EQ(a.text(), "X12.00");
    ASSERT_TRUE(LadderParseAddress("x12", kLadderModeFunc, list, a));
    EXPECT_EQ(a.area, 1);
    EXPECT_EQ(a.text(), "X12");
    // Numbers beyond the 16-bit field and bits beyond 31 are no addresses (never D464 or X1.01).
    for (const char* bad : {"D66000", "X1.101", "X1.", "X1.G", "ABCDEFGH1"}) {
        LadderAddress b;
        b.letters = "kept";
        EXPECT_FALSE(LadderParseAddress(bad, kLadderModeBasic, list, b)) << bad;
        EXPECT_EQ(b.letters, "kept") << bad;
    }
    ASSERT_TRUE(LadderParseAddress("D65535", kLadderModeFunc, list, a));
    EXPECT_EQ(a.number, 65535);
    ASSERT_TRUE(LadderParseAddress("7", kLadderModeFunc, list, a));
    EXPECT_EQ(a.letters, "");
    EXPECT_EQ(a.number, 7);

    // The definition check: mode 1 with the candidate itself, the same basic code, the same function code.
    struct Check {
        LadderAddressDef candidate;
        int mode;
        int result;
        const char* message;
    } checks[] = {
        {area("X", 150, 50, 32, 0, 9, 1), 1, 1, "이미 사용중인 주소 심볼입니다!"},
        {area("Z", 130, 50, 32, 0, 9, 1), 1, 1, "이미 사용중인 기본 코드입니다!"},
        {area("Z", 150, 9, 32, 0, 9, 1), 1, 1, "이미 사용중인 기능 코드입니다!"},
        {area("X", 129, 1, 16, 0, 9, 1), 0, 0, ""}, // editing X itself
        {area("Z", 0, 50, 32, 0, 9, 1), 1, 0, ""},  // no bit access: basic code 0 clashes with none
    };
    for (const Check& c : checks) {
        std::string message = "stale";
        EXPECT_EQ(list.check(c.candidate, c.mode, message), c.result) << c.candidate.letters;
        EXPECT_EQ(message, c.message) << c.candidate.letters;
    }
}

TEST_F(LadderDefs, AddressFileWrittenBackInPlace) {
    write("LADDRDEF.INI", "; areas\n[Address]\nSymbol01=A,1,1,32,0,9,3\nSymbol02=B,2,2,32,0,9,3\n"
                          "Symbol03=C,3,3,32,0,9,3\n[Other]\nk=v\n");
    LadderAddressDefList list;
    list.read(LadderAddressFile(kLadderIniDefault));
    ASSERT_EQ(list.size(), 3u);
    list.erase(1);
    list.insert(area("AB", 7, 8, 16, 10, 20, 1));
    list.erase(2);
    ASSERT_TRUE(list.writeBack(LadderAddressFile(kLadderIniDefault)));
    EXPECT_EQ(slurp(file("LADDRDEF.INI")), "; areas\n[Address]\nSymbol01=A,1,1,32,0,9,3\n"
                                           "Symbol02=AB,7,8,16,10,20,1\n[Other]\nk=v\n");
}

TEST_F(LadderDefs, ConfigurationDirectoryAndFileNames) {
    EXPECT_EQ(LadderAddressFile(kLadderIniDefault), file("LADDRDEF.INI"));
    // The configuration ini and its files found in any case: the installation's folder is "PLC".
    const std::string upper = dir_ + "/PLC";
    fs::create_directories(upper);
    fs::copy_file(file("KLADDER.INI"), upper + "/kladder.ini");
    std::ofstream(upper + "/LAddrDef.ini") << "[Address]\nSymbol01=X,129,1,32,0,255,1\n";
    ASSERT_GT(lvxSetProgramPath((dir_ + "/plc/").c_str()), 0);
    EXPECT_EQ(LadderProgramPath(), dir_ + "/plc") << "without the trailing separator";
    EXPECT_EQ(LadderAddressFile(kLadderIniDefault), upper + "/LAddrDef.ini");
    // Plain file names only: a separator or ".." is a file that cannot be opened.
    for (const char* name : {"../LADDRDEF.INI", "sub/LADDRDEF.INI", "..", "\\\\host\\x.ini"}) {
        std::ofstream(upper + "/kladder.ini") << "[Config]\nAddress=" << name << "\n";
        EXPECT_EQ(LadderAddressFile(kLadderIniDefault), "") << name;
    }
    // A directory that does not fit is refused, the previous one kept.
    const std::string before = LadderProgramPath();
    EXPECT_EQ(lvxSetProgramPath(std::string(256, 'd').c_str()), 0);
    EXPECT_EQ(LadderProgramPath(), before);
    EXPECT_EQ(lvxSetProgramPath(std::string(255, 'd').c_str()), 256);
}

} // namespace
