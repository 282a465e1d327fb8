/*
 * Checks the expression calculator along two routes. The table test wraps each expression as an X
 * word, sends it through the fixture parser and reads the result back from the parsed record; the
 * token tests hand-build a chain and give it straight to the calculator with a statement range.
 * Variables and errors live in a world object that each case or test builds afresh, so values must
 * be placed in it before parsing. The last test shows that a tool-path calculation does not depend
 * on the machine's lock.
 */
#include "CAL_CCalc.h"
#include "TST_FixtureDialect.h"
#include "TST_World.h"

#include "qv/rt/semaphore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace {

// Rows with a non-zero error leave kind and value unread. Kind is checked next to value because
// equal numbers can differ in type: 8/4/2 gives 1 as LEX_REAL, while 1+2 EQ 3 gives 1 as LEX_INT.
struct TCalcCase {
    const char* expr; // written as X[expr]
    int error;        // 0: evaluates
    int kind;         // LEX_INT or LEX_REAL
    double value;
};

// #1 = 2, #2 = 42, #3 = 1e200 and #4 = NaN in every case.
const TCalcCase kCalcCases[] = {
    // precedence and grouping
    {"[1+2]*3", 0, LEX_INT, 9},
    {"2+3*4", 0, LEX_INT, 14},
    {"10-4-3", 0, LEX_INT, 3},
    {"8/4/2", 0, LEX_REAL, 1},
    {"-2*3", 0, LEX_INT, -6},
    {"2--3", 0, LEX_INT, 5},
    {"-[2+3]", 0, LEX_INT, -5},
    {"+4", 0, LEX_INT, 4},
    {"1+2 EQ 3", 0, LEX_INT, 1},
    {"#1 EQ 2 OR 3", 0, LEX_INT, 0},
    {"5", 0, LEX_INT, 5},
    {"1.5", 0, LEX_REAL, 1.5},
    {"2147483647+1", 0, LEX_INT, INT_MIN},
    // division
    {"7/2", 0, LEX_REAL, 3.5},
    {"7/0", 11, 0, 0},
    {"7/0.0", 11, 0, 0},
    {"7/0.0000001", 11, 0, 0},
    // comparisons and bitwise
    {"1 LT 2.0", 0, LEX_INT, 1},
    {"2 GE 2.0", 0, LEX_INT, 1},
    {"2.0 GE 2", 0, LEX_INT, 1},
    {"2 EQ 2.0000001", 0, LEX_INT, 1},
    {"2 EQ 2", 0, LEX_INT, 1},
    {"2 NE 3", 0, LEX_INT, 1},
    {"2.0 NE 2.0000001", 0, LEX_INT, 0},
    {"3 LE 2", 0, LEX_INT, 0},
    {"3 GT 2.5", 0, LEX_INT, 1},
    {"3 OR 4.7", 0, LEX_INT, 7},
    {"6 AND 3", 0, LEX_INT, 2},
    {"6 XOR 3", 0, LEX_INT, 5},
    // functions
    {"SIN[30]", 0, LEX_REAL, 0.5},
    {"COS[60]", 0, LEX_REAL, 0.5},
    {"ATAN[1]", 0, LEX_REAL, 45},
    {"TAN[45]", 0, LEX_REAL, 1},
    {"TAN[0]", 0, LEX_REAL, 0},
    {"TAN[180]", 0, LEX_REAL, 0},
    {"TAN[-180]", 0, LEX_REAL, 0},
    {"TAN[360]", 0, LEX_REAL, 0},
    {"TAN[90]", 9, 0, 0},
    {"TAN[270]", 9, 0, 0},
    {"TAN[-90]", 9, 0, 0},
    {"TAN[90.0000001]", 9, 0, 0},
    {"SQRT[-1]", 10, 0, 0},
    {"SQRT[4]", 0, LEX_REAL, 2},
    {"SQRT[-0.0000001]", 0, LEX_REAL, 0},
    {"FIX[-1.5]", 0, LEX_REAL, -2},
    {"FUP[1.2]", 0, LEX_REAL, 2},
    {"ROUND[2.5]", 0, LEX_REAL, 3},
    {"ROUND[-2.5]", 0, LEX_REAL, -2},
    {"FIX[7]", 0, LEX_REAL, 7},
    {"ABS[-3]", 0, LEX_REAL, 3},
    {"SIN COS 90", 0, LEX_REAL, 0}, // prefix operators group from the right
    // variables
    {"#1", 0, LEX_REAL, 2},
    {"#[2.0]", 0, LEX_REAL, 42},
    {"#[#1]", 0, LEX_REAL, 42},
    {"#[2.5]", 8, 0, 0},
    {"#[700]", 8, 0, 0},
    // syntax
    {"--3", 7, 0, 0},
    {"-+3", 7, 0, 0},
    {"1 2", 7, 0, 0},
    {"1++", 7, 0, 0},
    {"*3", 7, 0, 0},
    {"1+", 7, 0, 0},
    {"SIN*2", 7, 0, 0},
    {"", 7, 0, 0},
    {"[1+2]]", 5, 0, 0},
    {"1 G 2", 6, 0, 0},
    // no result that is not a finite number (#3 = 1e200, #4 damaged: NaN)
    {"#3*#3", 11, 0, 0},
    {"-#3*#3", 11, 0, 0},
    {"#3*#3-#3*#3", 11, 0, 0},
    {"#3*#3 GT 1", 11, 0, 0},
    {"#3/0.001*#3", 11, 0, 0},
    {"#4", 11, 0, 0},
    {"#4 EQ #4", 11, 0, 0},
    {"#3*1000", 0, LEX_REAL, 1e203},
};

TEST(CAL_CCalc, TableOfExpressions) {
    for (const auto& c : kCalcCases) {
        TST_World w;
        // Variable #n of this path and level lies at 76268 + n. The rows rely on these values:
        // #[#1] first reads #1 = 2, then #2 = 42.
        w.sys(76268 + 1) = 2.0;
        w.sys(76268 + 2) = 42.0;
        w.sys(76268 + 3) = 1e200;
        w.sys(76268 + 4) = std::nan("");
        TST_CParser p(&w.mcr, &w.err);
        std::string text = std::string("X[") + c.expr + "]";
        // The parser gets a bare pointer, so the text is padded with zeros to the full block
        // capacity.
        text.resize(LEX_CLex::kBlockTextCapacity, 0);
        const unsigned char r = p.PAR_bParsing(text.data(), "O9", 3, 0, 0, 0, 0, 1, 0);
        const PAR_TBlock* b = p.PAR_tpGetRecord(p.PAR_ucGetWriteIndex());
        if (c.error) {
            EXPECT_EQ(r, 0) << c.expr;
            EXPECT_EQ(w.err.ERR_nGetLastError(), c.error) << c.expr;
            continue;
        }
        ASSERT_EQ(r, 1) << c.expr << " error " << int(w.err.ERR_nGetLastError());
        // Links are indices into taToken, not pointers. From head token 0 the first step reaches
        // the X address and the second the expression token, which now holds the result in place.
        const LEX_TLexToken& e = b->taToken[b->taToken[b->taToken[0].ucNext].ucNext];
        EXPECT_EQ(e.ucKind, c.kind) << c.expr;
        const double v = e.ucKind == LEX_INT ? e.tVal.nVal : e.tVal.dVal;
        // The tolerance is relative above 1 and absolute below it: 1e203 may differ by 1e194,
        // while SIN COS 90 may leave a residue up to 1e-9 around 0.
        EXPECT_NEAR(v, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.expr;
    }
}

// The AC/IC word leaves the expression and stands in the main chain just ahead of its expression start.
TEST(CAL_CCalc, AcMovesOutOfTheExpression) {
    TST_World w;
    CAL_CCalc calc(&w.mcr, &w.err);
    LEX_TLexToken t[8] = {};
    // A variable number of -1 marks a token that does not come from a variable; 0 would read as
    // variable #0.
    auto set = [&](int i, unsigned char kind, int next, int value = 0) {
        t[i].ucKind = kind;
        t[i].ucNext = static_cast<unsigned char>(next);
        t[i].tVal.nVal = value;
        t[i].nVarNo = -1;
        t[i].nMul = 1;
    };
    // X = E{AC [ 10 ]}
    t[0].ucKind = 1;
    t[0].ucNext = 1;
    set(1, LEX_ADDRESS, 2);
    set(2, LEX_ASSIGN, 3);
    set(3, LEX_EXPR, 0);
    // The main chain is 0, 1, 2, 3. The expression's own tokens 4 to 7 hang on token 3 through
    // ucAltNext and end with link 0.
    t[3].ucAltNext = 4;
    set(4, LEX_AC, 5);
    set(5, LEX_LBRACKET, 6);
    set(6, LEX_INT, 7, 10);
    set(7, LEX_RBRACKET, 0);
    int stop = 0;
    // The statement names its kind and its first and last main-chain token, here 1 to 3.
    // Afterwards the chain must run 2, 4, 3: the AC token is linked in, and token 3 has turned
    // from LEX_EXPR into the integer 10.
    ASSERT_EQ(calc.CAL_bExpProcess(t, "O1", 1, 0, YCC_TYaccToken{YCC_ABSVALUE, 1, 3}, &stop, 1), 1);
    EXPECT_EQ(t[2].ucNext, 4);
    EXPECT_EQ(t[4].ucNext, 3);
    EXPECT_EQ(t[3].ucKind, LEX_INT);
    EXPECT_EQ(t[3].tVal.nVal, 10);
}

TEST(CAL_CCalc, NothingToEvaluate) {
    TST_World w;
    CAL_CCalc calc(&w.mcr, &w.err);
    LEX_TLexToken t[3] = {};
    t[0].ucNext = 1;
    t[1].ucKind = LEX_EXPR; // head kind 0: the block holds no expression, so nothing is touched
    int stop = 0;
    EXPECT_EQ(calc.CAL_bExpProcess(t, "O1", 1, 0, YCC_TYaccToken{YCC_ADDRESS, 1, 1}, &stop, 1), 1);
    EXPECT_EQ(t[1].ucKind, LEX_EXPR);
    // Now the head announces an expression, so the statement kind YCC_IGNORE alone has to keep
    // token 1 unevaluated.
    t[0].ucKind = 1;
    EXPECT_EQ(calc.CAL_bExpProcess(t, "O1", 1, 0, YCC_TYaccToken{YCC_IGNORE, 1, 1}, &stop, 1), 1);
    EXPECT_EQ(t[1].ucKind, LEX_EXPR);
}

// One lock per process family: the machine's interpreters use "SEMAPHORE", the tool-path interpreters of
// the operator side "SEMAPHORE_HMI", so a held machine lock never stalls a tool-path calculation.
TEST(CAL_CCalc, LockPerProcessFamily) {
    TST_World machine(0, 0), toolPath(2, 1);
    CAL_CCalc rt(&machine.mcr, &machine.err);
    CAL_CCalc hmi(&toolPath.mcr, &toolPath.err);
    CAL_CCalc named(&machine.mcr, &machine.err, "SEMAPHORE_TEST");
    EXPECT_EQ(rt.CAL_sGetLockName(), "SEMAPHORE");
    EXPECT_EQ(hmi.CAL_sGetLockName(), "SEMAPHORE_HMI");
    EXPECT_EQ(named.CAL_sGetLockName(), "SEMAPHORE_TEST");
    ASSERT_TRUE(rt.CAL_bHasLock());

    auto rtLock = qv::rt::Semaphore::open("SEMAPHORE");
    ASSERT_TRUE(rtLock);
    EXPECT_EQ(rtLock->maximum(), 1);
    // The semaphore has a single unit, and this takes it. The tool-path parse below must still
    // return 1, which it could not do through the same lock.
    ASSERT_TRUE(rtLock->tryWait()); // the machine side holds its lock
    TST_CParser p(&toolPath.mcr, &toolPath.err);
    std::string text = "X[1+2*3]";
    text.resize(LEX_CLex::kBlockTextCapacity, 0);
    EXPECT_EQ(p.PAR_bParsing(text.data(), "O1", 1, 0, 0, 0, 0, 1, 0), 1);
    // The unit has to go back before the machine-side parse, which needs this very lock.
    rtLock->release(1);

    TST_CParser q(&machine.mcr, &machine.err);
    EXPECT_EQ(q.PAR_bParsing(text.data(), "O1", 1, 0, 0, 0, 0, 1, 0), 1);
    EXPECT_EQ(rtLock->count(), 1); // every step gave the lock back
}

} // namespace
