// The calculator and the macro variables as an NC program of the milling dialect reaches them: whole
// blocks through the production lexer and grammar tables, values read back from the maps.
#include "QM10_CParser.h"
#include "TST_World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Worked example: #99 on path 1 at level 3 lies at 76268 + 1000 + 300 + 99 = 77667.
constexpr int kdLocal = 76268;     // #0 of path 0, level 0; + 1000 x path + 100 x level
constexpr int kdCommon = 79268;    // #100 of path 0; + 100 x path
constexpr int kdRun = 70268;       // #4000 of path 0; + 2000 x path
constexpr int kdMotionEnd = 71134; // + 2000 x path

// The parser is built from addresses inside w, so w has to stay declared before p. Variables stay
// in w between blocks of one test, and later blocks may build on earlier ones.
struct QM10Expr : ::testing::Test {
    explicit QM10Expr(unsigned char path = 0) : w(path) {}
    TST_World w;
    QM10_CParser p{&w.mcr, &w.err};
    std::string buf;

    // Returns the parser's result: 0 for an error, 1 for a finished block, 4 for a block left to
    // the second pass because waiting was not allowed.
    unsigned char parse(const std::string& text, unsigned char level = 0, int waitAllowed = 1) {
        buf = text;
        buf.resize(LEX_CLex::kBlockTextCapacity, 0);
        p.PAR_vResetBuffer();
        return p.PAR_bParsing(buf.data(), "O1", 7, 0, 0, level, 0, waitAllowed, 0);
    }
    // Value of an expression: assigned to #100 and read back from the map.
    double eval(const std::string& expr) {
        // The odd start value exposes a missing assignment; without it, #100 would still show the
        // previous case's result.
        w.sys(kdCommon) = -12345.0;
        EXPECT_EQ(parse("#100=" + expr), 1) << expr << ": error " << int(w.err.ERR_nGetLastError());
        return w.sys(kdCommon);
    }
    int evalError(const std::string& expr) {
        // The error number is read only after a failed parse, since a number from an earlier case
        // could otherwise pass for this one. An expression that unexpectedly evaluates yields -1.
        const unsigned char r = parse("#100=" + expr);
        EXPECT_EQ(r, 0) << expr;
        return r == 0 ? w.err.ERR_nGetLastError() : -1;
    }
};

// Results come back through the map as doubles, so this table checks values and not integer or
// real type. Rounding goes by direction on the number line: FIX goes down (-1.5 to -2), FUP goes
// up (-1.2 to -1), and ROUND takes halves up (2.5 to 3, -2.5 to -2). Bit operators first turn
// reals into integers: -1.5 becomes -1, and -1 AND 3 is 3.
TEST_F(QM10Expr, OperatorsFunctionsAndNumberForms) {
    struct {
        const char* expr;
        double value;
    } cases[] = {
        // precedence and grouping
        {"1+2*3", 7},
        {"[1+2]*3", 9},
        {"2-3-4", -5},
        {"12/3/2", 2},
        {"-2*3", -6},
        {"2--3", 5},
        {"2*-3", -6},
        {"-[2+3]", -5},
        {"1+2 EQ 3", 1},
        {"1 OR 2 AND 4", 0}, // one strength, from the left: [1 OR 2] AND 4
        {"5 XOR 1 OR 8", 12},
        {"2147483647+1", -2147483648.0}, // integers wrap
        {"7/2", 3.5},
        // comparisons, bit operators
        {"1 LT 2.0", 1},
        {"2 GE 2.0", 1},
        {"2.0 GE 2", 1},
        {"2 EQ 2.0000001", 1},
        {"2 NE 3", 1},
        {"3 LE 2", 0},
        {"3 GT 2.5", 1},
        {"3 OR 4.7", 7},
        {"6 AND 3", 2},
        {"6 XOR 3", 5},
        {"-1.5 AND 3", 3},
        // functions
        {"SIN[30]", 0.5},
        {"SIN[-30]", -0.5},
        {"-SIN[30]", -0.5},
        {"COS[60]", 0.5},
        {"TAN[45]", 1},
        {"ATAN[1]", 45},
        {"ATAN[-1]", -45},
        {"ATAN[1]/[2]", 22.5}, // one argument: the division follows
        {"SQRT[4]", 2},
        {"SQRT[2]*SQRT[2]", 2},
        {"ABS[-3]", 3},
        {"ABS[-3.5]", 3.5},
        {"ABS[-2]*3", 6},
        // rounding
        {"FIX[-1.5]", -2},
        {"FIX[1.5]", 1},
        {"FIX[7]", 7},
        {"FUP[1.2]", 2},
        {"FUP[-1.2]", -1},
        {"ROUND[2.5]", 3},
        {"ROUND[2.4]", 2},
        {"ROUND[-2.5]", -2},
        // number forms
        {".5", 0.5},
        {"5.", 5},
        {"0.25*4", 1},
        {"007", 7},
        {"123456789012", 123456789012.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(eval(c.expr), c.value, 1e-9) << c.expr;
}

// Each text follows "#100=", so "2=3" is parsed as #100=2=3, with a second assignment sign.
// Thirteen digits give error 2, while the twelve-digit number in the table above evaluates. All
// cases share one parser, so a failed block must not spoil the next.
TEST_F(QM10Expr, ErrorNumbers) {
    struct {
        const char* expr;
        int error;
    } cases[] = {
        {"7/0", 11},     {"7/0.0", 11},        {"SQRT[-1]", 10}, {"TAN[90]", 9}, {"TAN[-90]", 9},
        {"TAN[270]", 9}, {"--3", 7},           {"-+3", 7},       {"1+", 7},      {"1 2", 7},
        {"*2", 7},       {"SIN", 7},           {"[1+2", 5},      {"1+2]", 5},    {"1.2.3", 4},
        {"#[2.5]", 8},   {"1234567890123", 2}, {"#700", 8},      {"#[0-1]", 8},  {"#[3500]", 8},
        {"2=3", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evalError(c.expr), c.error) << c.expr;
}

TEST_F(QM10Expr, AssignmentsReadsAndLevels) {
    w.sys(kdMotionEnd) = 1.0;
    w.sys(kdLocal + 1) = 3.0;
    w.sys(kdLocal + 2) = 4.5;
    EXPECT_EQ(eval("#1*#2"), 13.5);
    EXPECT_EQ(eval("-#1"), -3.0);
    ASSERT_EQ(parse("#[#1]=7"), 1) << "indirect target";
    EXPECT_EQ(w.sys(kdLocal + 3), 7.0);
    // #2 is 4.5, so the target is #4. Reading is stricter than assigning: #[2.5] in an expression
    // is error 8.
    ASSERT_EQ(parse("#[#2]=8"), 1) << "a real target number truncates";
    EXPECT_EQ(w.sys(kdLocal + 4), 8.0);
    // Each assignment must reach the map before the next statement is evaluated: #5 = 1, #6 = 1 +
    // 1 = 2, #7 = 2 * 2 = 4.
    ASSERT_EQ(parse("#5=1 #6=#5+1 #7=#6*2"), 1) << "statements in order";
    EXPECT_EQ(w.sys(kdLocal + 7), 4.0);
    ASSERT_EQ(parse("#8 = 5 (set) #9=#8/2;#10=1"), 1);
    EXPECT_EQ(w.sys(kdLocal + 9), 2.5);
    EXPECT_EQ(w.sys(kdLocal + 10), 0.0) << "after the end of block";
    ASSERT_EQ(parse("#12=-#1 G01 X#12"), 1);
    EXPECT_EQ(w.sys(kdLocal + 12), -3.0);
    ASSERT_EQ(parse("#13=5", 3), 1);
    EXPECT_EQ(w.sys(kdLocal + 300 + 13), 5.0);
    ASSERT_EQ(parse("#14=#13+1", 3), 1) << "reads at the same level";
    EXPECT_EQ(w.sys(kdLocal + 300 + 14), 6.0);
    // Step by step: 2*3 = 6, plus 4, minus 2, plus 1, plus 2 gives 11.
    ASSERT_EQ(parse("#15=ABS[-2]*3+SQRT[16]-FIX[2.7]+FUP[0.1]+ROUND[1.5]"), 1);
    EXPECT_EQ(w.sys(kdLocal + 15), 11.0);
    EXPECT_EQ(parse("#4010=2"), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 59);
    EXPECT_EQ(w.sys(kdRun + 10), 2.0) << "the value stays in the map";
}

TEST_F(QM10Expr, WaitRangesAreLeftToTheSecondPass) {
    w.sys(kdMotionEnd) = 1.0;
    w.sys(kdRun + 1001) = 42.0; // #5001
    w.sys(kdCommon) = 9.0;
    // Without permission to wait, the block returns 4 and has no effect, so the caller can parse
    // the same text again with waiting allowed. The same holds below when the variable of this
    // range is the target instead of the source.
    EXPECT_EQ(parse("#100=#5001", 0, 0), 4);
    EXPECT_EQ(w.sys(kdCommon), 9.0) << "no value was read: nothing is assigned";
    EXPECT_EQ(parse("#100=#5001", 0, 1), 1);
    EXPECT_EQ(w.sys(kdCommon), 42.0);
    EXPECT_EQ(parse("#5002=#100", 0, 0), 4);
    EXPECT_EQ(w.sys(kdRun + 1002), 0.0);
    EXPECT_EQ(parse("#5002=#100", 0, 1), 1);
    EXPECT_EQ(w.sys(kdRun + 1002), 42.0);
}

struct QM10ExprPath1 : QM10Expr {
    QM10ExprPath1() : QM10Expr(1) {}
};

TEST_F(QM10ExprPath1, VariablesOfTheSecondPath) {
    w.sys(kdMotionEnd + 2000) = 1.0;
    ASSERT_EQ(parse("#99=1.25", 3), 1);
    EXPECT_EQ(w.sys(77667), 1.25);
    ASSERT_EQ(parse("#150=#99*2", 3), 1);
    EXPECT_EQ(w.sys(kdCommon + 100 + 50), 2.5);
    ASSERT_EQ(parse("#7005=1"), 1);
    // Assigning 1 to #7005 sets bit 5 of path 1's word; #7032 then reads the whole word, hence 1
    // << 5 = 32.
    EXPECT_EQ(w.word(2508 + 4000), 1u << 5);
    ASSERT_EQ(parse("#151=#7032"), 1);
    EXPECT_EQ(w.sys(kdCommon + 100 + 51), 32.0);
    EXPECT_EQ(parse("#152=#11000"), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 8);
}

TEST_F(QM10Expr, BlockLimits) {
    std::string t;
    for (int i = 0; i < 127; ++i)
        t += "X1";
    // 127 pairs make 254 tokens, and the lone X is the 255th. One more value would be the 256th
    // and gives error 3.
    EXPECT_EQ(parse(t + "X"), 1) << "255 tokens";
    EXPECT_EQ(parse(t + "X1"), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 3);
    EXPECT_EQ(parse(std::string(128, 'M')), 1) << "128 statements";
    // 129 letters stay well below the token limit, so error 14 comes from the statement count.
    EXPECT_EQ(parse(std::string(129, 'M')), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 14);
}
} // namespace
