// Macro calls: the call handed to the executor, the arguments in the called level's locals, the limits.
#include "PG_TestRig.h"

#include "MapLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace L = MAP_Layout;

namespace {

constexpr double kUnset = 10000000.0;

double local(PG_TestRig& r, int level, int n) {
    return r.w.sys(L::nLocalMcr(0, level, n));
}

void repeated(PG_TestRig& r, int ijk, std::initializer_list<double> values) {
    int k = 0;
    for (double v : values) {
        if (k < EXE_kRepeatedValues) r.act.daIJKValue[ijk][k] = v;
        ++k;
    }
    r.act.naIJKCnt[ijk] = k;
}

// G65 P1234 A1 I1 I2 M7: #1, #4 and #7 of level 1 are set, every other argument local reads as not given,
// M is an argument and not an M function of the block.
TEST(PG_MacroCall, OneShotCallWritesItsArgumentsIntoTheNextLevel) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    r.w.sys(L::nLocalMcr(0, 1, 34)) = 55.0; // beyond the argument area: untouched
    r.newBlock();
    r.action(EXE_MC_MACRO);
    r.word('P', 1234, 1);
    r.word('A', 1.0);
    r.word('M', 7, 1);
    r.act.ucMCnt = 1;
    r.act.naMCode[0] = 7;
    repeated(r, 0, {1.0, 2.0});
    ASSERT_EQ(r.run(), 1);
    const EXE_TFlow& f = r.exe.EXE_rGetFlow();
    EXPECT_EQ(std::string(f.szCallName), "1234");
    EXPECT_EQ(f.nCallKind, 1);
    EXPECT_EQ(f.nRepeat, 1) << "no L: one pass";
    for (int n = 0; n < 34; ++n) {
        const double want = n == 1 || n == 4 ? 1.0 : n == 7 ? 2.0 : n == 13 ? 7.0 : kUnset;
        EXPECT_EQ(local(r, 1, n), want) << "#" << n;
    }
    EXPECT_EQ(local(r, 1, 34), 55.0);
    ASSERT_FALSE(r.records.empty());
    EXPECT_EQ(r.records.back().ucMCnt, 0) << "the M argument is no M function";
}

TEST(PG_MacroCall, EveryLetterReachesItsVariable) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    r.newBlock();
    r.action(EXE_MC_MACRO);
    r.word('P', 9, 1);
    r.word('L', 3, 1);
    const char* letters = "ABCDEFHMQRSTUVWXYZ";
    const int vars[] = {1, 2, 3, 7, 8, 9, 11, 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
    for (int i = 0; letters[i]; ++i)
        r.word(letters[i], 100.0 + i);
    repeated(r, 2, {-1.0}); // one K: #6
    ASSERT_EQ(r.run(), 1);
    EXPECT_EQ(r.exe.EXE_rGetFlow().nRepeat, 3);
    for (int i = 0; letters[i]; ++i)
        EXPECT_EQ(local(r, 1, vars[i]), 100.0 + i) << letters[i];
    EXPECT_EQ(local(r, 1, 6), -1.0);
    EXPECT_EQ(local(r, 1, 5), kUnset);
}

// Ten I, J and K each fill #4..#33 in the order I J K I J K ...
TEST(PG_MacroCall, RepeatedIJKFillTheArgumentArea) {
    PG_TestRig r;
    ASSERT_EQ(r.start(), 1);
    r.newBlock();
    r.action(EXE_MC_MACRO);
    r.word('P', 9, 1);
    repeated(r, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    repeated(r, 1, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    repeated(r, 2, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
    ASSERT_EQ(r.run(), 1);
    for (int k = 0; k < 10; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(local(r, 1, 4 + 3 * k + c), 10.0 * c + k + 1) << "IJK"[c] << " " << k;
}

// A call from level 9 has no level to enter: error 22 before anything is written, so the locals that lie
// after level 9 in the map (the next path's) keep their values.
TEST(PG_MacroCall, CallFromLevelNineIsRefusedWithoutWrites) {
    for (const std::uint16_t code : {EXE_MC_MACRO, EXE_MC_G_MACRO, EXE_MC_M_MACRO}) {
        PG_TestRig r;
        ASSERT_EQ(r.start(), 1);
        for (int n = 0; n < 34; ++n)
            r.w.sys(L::nLocalMcr(0, 9, 0) + L::kMcrLocals + n) = -3.0;
        r.newBlock();
        r.act.ucLevel = 9;
        r.action(code);
        r.word('P', 1234, 1);
        r.word('A', 1.0);
        EXPECT_EQ(r.run(), 0) << code;
        EXPECT_EQ(r.lastError(), ERR_NESTING) << code;
        EXPECT_NE(r.exe.EXE_rGetFlow().ucRequest, EXE_FLOW_CALL) << code;
        for (int n = 0; n < 34; ++n)
            EXPECT_EQ(r.w.sys(L::nLocalMcr(0, 9, 0) + L::kMcrLocals + n), -3.0) << code << " #" << n;
    }
}

struct TRefusal {
    const char* what;
    double p;
    std::uint8_t pType; // 0 absent
    double l;
    std::uint8_t lType;
    int iCount;
    unsigned char error;
};

TEST(PG_MacroCall, RefusedCalls) {
    const TRefusal cases[] = {
        {"no P", 0, 0, 0, 0, 0, ERR_NO_PROGRAM},
        {"P with a point", 1234, 2, 0, 0, 0, ERR_NO_PROGRAM},
        {"L with a point", 1234, 1, 2, 2, 0, ERR_NO_PROGRAM},
        {"P below 0", -5, 1, 0, 0, 0, ERR_NO_PROGRAM},
        {"L below 0", 1234, 1, -2, 1, 0, ERR_NO_PROGRAM},
        {"eleven I", 1234, 1, 0, 0, 11, ERR_MACRO_ARGS},
    };
    for (const TRefusal& c : cases) {
        PG_TestRig r;
        ASSERT_EQ(r.start(), 1);
        r.newBlock();
        r.action(EXE_MC_MACRO);
        if (c.pType) r.word('P', c.p, c.pType);
        if (c.lType) r.word('L', c.l, c.lType);
        r.act.naIJKCnt[0] = c.iCount;
        EXPECT_EQ(r.run(), 0) << c.what;
        EXPECT_EQ(r.lastError(), c.error) << c.what;
    }
}

TEST(PG_MacroCall, GAndMCodeMacrosCallTheirPrograms) {
    const struct {
        std::uint16_t code;
        int index;
        const char* program;
    } cases[] = {{EXE_MC_G_MACRO, 0, "9010"}, {EXE_MC_G_MACRO, 9, "9019"}, {EXE_MC_M_MACRO, 3, "9023"}};
    for (const auto& c : cases) {
        PG_TestRig r;
        ASSERT_EQ(r.start(), 1);
        r.newBlock();
        r.action(c.code);
        r.act.taAction[0].nArg = c.index;
        r.word('L', 2, 1);
        r.word('X', 4.5);
        ASSERT_EQ(r.run(), 1) << c.program;
        EXPECT_EQ(std::string(r.exe.EXE_rGetFlow().szCallName), c.program);
        EXPECT_EQ(r.exe.EXE_rGetFlow().nRepeat, 2);
        EXPECT_EQ(local(r, 1, 24), 4.5) << "X is #24";
    }
}

TEST(PG_MacroCall, ModalCallLimits) {
    {
        PG_TestRig r; // a modal call from a called program
        ASSERT_EQ(r.start(), 1);
        r.newBlock();
        r.act.ucLevel = 1;
        r.action(EXE_MC_MODAL_MACRO_ON);
        r.word('P', 1235, 1);
        EXPECT_EQ(r.run(), 0);
        EXPECT_EQ(r.lastError(), ERR_MODAL_MACRO_LEVEL);
    }
    PG_TestRig r; // four nest, the fifth is refused
    ASSERT_EQ(r.start(), 1);
    for (int i = 0; i < 5; ++i) {
        r.newBlock();
        r.action(EXE_MC_MODAL_MACRO_ON);
        r.word('P', 1235, 1);
        r.word('A', i + 1.0);
        const unsigned char result = r.run();
        if (i < 4) {
            EXPECT_EQ(result, 1) << i;
            EXPECT_NE(r.exe.EXE_rGetFlow().ucRequest, EXE_FLOW_CALL) << "the G66 block itself calls nothing";
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(r.lastError(), ERR_MODAL_MACRO_NEST);
        }
    }
}

} // namespace
