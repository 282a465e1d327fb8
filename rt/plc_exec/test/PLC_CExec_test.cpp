// The ladder executor over private maps: bit logic, flow, the functional instructions and the mended faults.
#include "LadderBuilder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace plctest;
using MAP_Layout::rdBak;
using MAP_Layout::rdSys;

namespace {

// R := X OR Y over the four combinations; the coil stays after an Equal whose condition is off.
TEST(LadderLogic, RungsAndWriteEnable) {
    Machine m;
    Ladder l;
    l.add(basic(kRead, kAreaX, 0, 0)).add(basic(kReadStack, kAreaX, 0, 1)).add(basic(kOrStack, 0, 0, 0));
    l.add(basic(kWrite, kAreaR, 5, 3));
    l.add(basic(kRead, kAreaX, 0, 0))
        .add(basic(kAnd, kAreaX | kAreaBitFlag, 0, 1))
        .add(basic(kWriteNot, kAreaY, 7, 31));
    // Equal with ACT from X1.0: off leaves R6.0 as it is.
    l.add(basic(kRead, kAreaX, 1, 0)).func(kEqual, {k(5), k(5)}).add(basic(kWrite, kAreaR, 6, 0));
    l.end1().end2();
    m.load(l);
    for (std::uint32_t x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        m.map->ulX[0] = x;
        m.cycle();
        EXPECT_EQ((m.R(5) >> 3) & 1, x != 0 ? 1u : 0u);
        EXPECT_EQ(m.map->ulY[7] >> 31, x == 3 ? 0u : 1u);
    }
    m.R(6) = 1;
    m.cycle();
    EXPECT_EQ(m.R(6), 1u); // condition off: coil stands
    m.map->ulX[1] = 1;
    m.R(6) = 0;
    m.cycle();
    EXPECT_EQ(m.R(6), 1u);
    EXPECT_EQ(m.error(), 0u);
}

TEST(LadderLogic, SeventeenNestedReadsKeepSixteenBits) {
    Machine m;
    Ladder l;
    l.add(basic(kRead, kAreaR, 1, 0)); // 1, pushed out by the sixteen reads after it
    for (int i = 0; i < 16; ++i)
        l.add(basic(kReadStack, kAreaR, 2, 0)); // 0
    for (int i = 0; i < 16; ++i)
        l.add(basic(kOrStack, 0, 0, 0));
    l.add(basic(kWrite, kAreaR, 3, 0)).end1().end2();
    m.R(1) = 1;
    m.load(l);
    m.cycle();
    EXPECT_EQ(m.R(3), 0u);
}

// Areas: each area's word lies where the maps have it; bad codes and numbers raise the error with the step.
TEST(LadderLogic, AreasAndBadAddresses) {
    struct Case {
        std::uint8_t area;
        std::uint16_t number;
        std::uint32_t* word; // nullptr: a bad address
    };
    Machine m;
    const Case cases[] = {
        {kAreaX, 255, &m.map->ulX[255]},
        {kAreaY, 3, &m.map->ulY[3]},
        {kAreaF, 3999, &m.map->ulF[3999]},
        {kAreaG, 12, &m.map->ulG[12]},
        {kAreaR, 1023, &m.map->ulR[1023]},
        {kAreaR, 1024, &m.bmap->ulRKeep[0]},
        {kAreaR, 2047, &m.bmap->ulRKeep[1023]},
        {kAreaR | kAreaBitFlag, 9, &m.map->ulR[9]},
        {6, 0, nullptr},
        {kAreaX, 256, nullptr},
        {kAreaR, 2048, nullptr},
        {kAreaF, 4000, nullptr},
        {kAreaD, 0, nullptr} /* D has no bit access */,
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.area) + "/" + std::to_string(c.number));
        Ladder l;
        l.add(basic(kRead, kAreaR, 0, 0))
            .add(basic(kRead, c.area, c.number, 4))
            .add(basic(kWrite, kAreaR, 1, 0));
        l.add(basic(kRead, kAreaR, 0, 0)).add(basic(kWrite, c.area, c.number, 6)).end1().end2();
        m.R(0) = 1;
        m.R(1) = 1;
        m.error() = 0;
        m.failStep() = 0;
        if (c.word != nullptr) *c.word = 1u << 4;
        m.load(l);
        m.cycle();
        if (c.word != nullptr) {
            EXPECT_EQ(m.R(1), 1u);
            EXPECT_EQ(*c.word, (1u << 4) | (1u << 6));
            EXPECT_EQ(m.error(), 0u);
            *c.word = 0;
        } else {
            EXPECT_EQ(m.R(1), 0u); // read as 0
            EXPECT_EQ(m.error(), kPLCErrRead | kPLCErrWrite);
            EXPECT_EQ(m.failStep(), 4u); // the write came last
        }
    }
}

TEST(LadderLogic, SetResetAreRefused) {
    for (std::uint8_t code : {kSet, kReset}) {
        Machine m;
        Ladder l;
        l.add(basic(kRead, kAreaR, 0, 0)).add(basic(code, kAreaR, 2, 0)).end1().end2();
        m.R(0) = 1;
        m.load(l);
        m.cycle();
        EXPECT_EQ(m.R(2), 0u);
        EXPECT_EQ(m.error(), kPLCErrSetReset);
        EXPECT_EQ(m.failStep(), 1u);
    }
}

// A level 2 of 1500 steps with the default budget of 600 ends in the third cycle, and the next begins anew.
TEST(LadderLevels, Level2InSlices) {
    Machine m;
    Ladder l;
    l.end1();
    l.add(basic(kRead, kAreaR, 0, 0));
    for (int i = 1; i < 1500; ++i)
        l.add(basic(kReadStack, kAreaR, 0, 0)); // fills the logic word: it must be cleared at the scan end
    l.end2();
    m.load(l);
    EXPECT_EQ(m.exec.lLevel2Budget(), 600);
    int ends[6];
    for (int& e : ends) {
        m.exec.RunExecLevel1(0);
        e = m.exec.RunExecLevel2(0);
    }
    EXPECT_EQ(ends[0] + ends[1], 0);
    EXPECT_EQ(ends[2], 1);
    EXPECT_EQ(ends[3] + ends[4], 0);
    EXPECT_EQ(ends[5], 1);
    EXPECT_EQ(m.exec.lStep(), l.run.lLevel2Start);
    EXPECT_EQ(m.exec.lLogic(), 0);

    Machine b; // the budget from the map; below 1 gives 600
    rdSys(*b.map, MAP_Layout::kdPLCLevel2Budget) = 2000.0;
    b.load(l);
    EXPECT_EQ(b.exec.RunExecLevel2(0), 1);
    rdSys(*b.map, MAP_Layout::kdPLCLevel2Budget) = 0.5;
    b.load(l);
    EXPECT_EQ(b.exec.lLevel2Budget(), 600);
}

// Level 1 runs to its end however many steps its loops take: D1 counted to the limit by a backward jump,
// then Y0.0 written, every scan.
TEST(LadderLevels, Level1LoopsRunToTheirEnd) {
    for (const std::int32_t limit : {5, 50, 500}) {
        SCOPED_TRACE(limit);
        const auto D1 = w(kAreaD, 1);
        Ladder l;
        l.add(basic(kRead, kAreaR, 0, 0)).func(kMovementBin, {k(0), D1});
        l.label(1);
        l.add(basic(kRead, kAreaR, 0, 0)).func(kAddBin, {D1, k(1), D1});
        l.add(basic(kRead, kAreaR, 0, 0)).func(kLessThen, {D1, k(limit)}).func(kJumpB, {n(1)});
        l.add(basic(kRead, kAreaR, 0, 0)).add(basic(kWrite, kAreaY, 0, 0)).end1().end2();
        Machine m;
        m.R(0) = 1;
        m.load(l);
        for (int scan = 0; scan < 3; ++scan) {
            m.map->ulY[0] = 0;
            m.cycle();
            EXPECT_EQ(m.D(1), limit);
            EXPECT_EQ(m.map->ulY[0], 1u);
        }
        EXPECT_EQ(m.error(), 0u);
        EXPECT_FALSE(m.exec.bFaulted());
    }
}

// A level 1 that never ends is stopped once its share of the period is spent (here on a clock that moves a
// millisecond at every look): the PLC stops for good with its outputs off and the NC in emergency stop.
std::int64_t g_llFakeClock = 0;
std::int64_t llFakeClock() {
    return g_llFakeClock += 10000; // 1 ms in 100-ns units
}

TEST(LadderLevels, NeverEndingLevel1StopsThePlc) {
    Ladder l;
    l.add(basic(kRead, kAreaR, 0, 0)).add(basic(kWrite, kAreaY, 0, 0)); // step 0-1
    l.label(1);                                                         // step 2-3
    l.add(basic(kRead, kAreaR, 0, 0)).func(kAddBin, {w(kAreaD, 1), k(1), w(kAreaD, 1)});
    l.add(basic(kRead, kAreaR, 0, 0)).func(kJumpB, {n(1)});
    l.end1();
    l.add(basic(kRead, kAreaR, 0, 0)).func(kAddBin, {w(kAreaD, 2), k(1), w(kAreaD, 2)}).end2();
    Machine m;
    m.R(0) = 1;
    m.map->ulY[200] = 0xFFFFu;
    m.load(l);
    m.exec.vSetClock(&llFakeClock);
    EXPECT_EQ(m.exec.llLevel1Limit(), 40000); // half of the default 8 ms
    m.cycle();
    EXPECT_TRUE(m.exec.bFaulted());
    EXPECT_EQ(m.error(), kPLCErrOverrun);
    EXPECT_GE(m.failStep(), 2u);
    EXPECT_LT(m.failStep(), static_cast<std::uint32_t>(l.run.lLevel2Start));
    const std::int32_t passes = m.D(1);
    EXPECT_GT(passes, 0);
    for (int n = 0; n < MAP_Layout::kYWords; ++n)
        EXPECT_EQ(m.map->ulY[n], 0u) << "Y" << n;
    for (int path = 0; path < MAP_Layout::kPaths; ++path)
        EXPECT_EQ(m.map->ulG[MAP_Layout::nGPathWord(path, 8) - MAP_Layout::kwG] & 1u, 1u)
            << "G8.0 of " << path;
    EXPECT_EQ(m.map->ulF[MAP_Layout::nFPathWord(0, 800) - MAP_Layout::kwF] & (1u << 6 | 1u << 10),
              1u << 6 | 1u << 10);
    // Neither level runs any more.
    for (int c = 0; c < 3; ++c) {
        m.cycle();
        EXPECT_EQ(m.exec.RunExecLevel2(0), 0);
    }
    EXPECT_EQ(m.D(1), passes);
    EXPECT_EQ(m.D(2), 0);
    EXPECT_EQ(m.map->ulY[0], 0u);
}

// Level 2's budget counts steps: 3334 moves of three steps each make 10004 steps with both ends, 600 steps
// a cycle end the scan in the 17th cycle.
TEST(LadderLevels, Level2BudgetCountsSteps) {
    Ladder l;
    l.end1();
    for (int i = 0; i < 3334; ++i)
        l.func(kMovementBin, {k(i), w(kAreaD, 0)});
    l.end2();
    ASSERT_EQ(l.steps.size(), 10004u);
    Machine m;
    m.load(l);
    for (int scan = 0; scan < 2; ++scan) {
        int cycles = 1;
        while (m.exec.RunExecLevel2(0) == 0 && cycles < 100)
            ++cycles;
        EXPECT_EQ(cycles, 17);
    }
}

TEST(LadderLevels, InitFromTheMaps) {
    Machine m;
    rdSys(*m.map, MAP_Layout::kdIpoPeriod) = 4.0;
    m.load(Ladder().end1().end2());
    EXPECT_EQ(m.exec.lTimerIncrement(), 4);
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(reinterpret_cast<std::uint8_t*>(m.bmap.get()) + 6128), 4);
    EXPECT_EQ(rdSys(*m.map, MAP_Layout::kdPLCStarted), 0.5);
    Machine d;
    d.load(Ladder().end1().end2());
    EXPECT_EQ(d.exec.lTimerIncrement(), 8);
    EXPECT_EQ(d.exec.llLevel1Limit(), 40000); // half the period, in 100 ns
    Machine n;
    rdSys(*n.map, MAP_Layout::kdIpoPeriod) = -3.0;
    n.load(Ladder().end1().end2());
    EXPECT_EQ(n.exec.llLevel1Limit(), 40000);
}

// Programs the file may carry that must neither stall nor escape the cycle.
TEST(LadderFaults, DamagedProgramsEndTheirLevel) {
    struct Case {
        const char* what;
        Ladder ladder;
        std::uint32_t error;
        std::int32_t failStep;
    };
    auto badKind = Ladder();
    badKind.add(TPLCLdrData{7, kRead, kAreaR, {0, 0}, 0})
        .add(basic(kRead, kAreaR, 0, 0))
        .coil()
        .end1()
        .end2();
    auto noEntry = Ladder();
    noEntry.func(200).add(basic(kRead, kAreaR, 0, 0)).coil().end1().end2();
    auto noBasic = Ladder();
    noBasic.add(basic(99, kAreaR, 0, 0)).add(basic(kRead, kAreaR, 0, 0)).coil().end1().end2();
    auto unsetLabel = Ladder(); // label 3 was never placed: its entry is 0
    unsetLabel.add(basic(kRead, kAreaR, 0, 0))
        .func(kJumpB, {n(3)})
        .add(basic(kRead, kAreaR, 0, 0))
        .coil()
        .end1()
        .end2();
    auto labelRange = Ladder();
    labelRange.add(basic(kRead, kAreaR, 0, 0))
        .func(kJumpB, {n(150)})
        .add(basic(kRead, kAreaR, 0, 0))
        .coil()
        .end1()
        .end2();
    auto subRange = Ladder();
    subRange.add(basic(kRead, kAreaR, 0, 0))
        .func(kSubCall, {n(100)})
        .add(basic(kRead, kAreaR, 0, 0))
        .coil()
        .end1()
        .end2();
    auto loop = Ladder(); // jumps back on itself for ever
    loop.label(1).add(basic(kRead, kAreaR, 0, 0)).coil().func(kJumpB, {n(1)}).end1().end2();
    auto stray = Ladder(); // a return that no call made
    stray.add(basic(kRead, kAreaR, 0, 0)).coil().func(kSubCallEnd).end1().end2();
    auto offEnd = Ladder(); // a jump over the level-1 end runs off the program
    offEnd.add(basic(kRead, kAreaR, 0, 0)).coil().func(kJumpB, {n(2)}).end1().end2().label(2);
    auto cutOperands = Ladder(); // the operands of the last instruction are missing
    cutOperands.add(basic(kRead, kAreaR, 0, 0)).coil().end1(); // level 2 is only the cut instruction
    cutOperands.func(kAddBin, {k(1)});
    auto counterRange = Ladder(); // counters have their values in the 512 C words
    counterRange.add(basic(kRead, kAreaR, 0, 0))
        .func(kCounterA, {n(512), k(3)})
        .add(basic(kRead, kAreaR, 0, 0))
        .coil();
    counterRange.end1().end2();
    auto indexRange = Ladder(); // an indexed write (bit 2) past the D registers
    indexRange.add(basic(kRead, kAreaR, 0, 0))
        .add(basic(kReadStack, kAreaR, 0, 1))
        .add(basic(kReadStack, kAreaR, 0, 0));
    indexRange.func(kXMovementBin, {k(10), k(4095), k(1), k(2)});
    indexRange.add(basic(kRead, kAreaR, 0, 0)).coil().end1().end2();
    const Case cases[] = {
        {"a step of a bad kind", badKind, kPLCErrBadStep, 0},
        {"a counter number beyond the C words", counterRange, kPLCErrRead, 1},
        {"an indexed write past the D registers", indexRange, kPLCErrWrite, 3},
        {"a functional code without an instruction", noEntry, kPLCErrBadStep, 0},
        {"a basic code without an instruction", noBasic, kPLCErrBadStep, 0},
        {"a jump to a label never placed", unsetLabel, kPLCErrFlow, 1},
        {"a label number beyond the table", labelRange, kPLCErrRead, 1},
        {"a subroutine number beyond the table", subRange, kPLCErrRead, 1},
        {"a level 1 that loops", loop, kPLCErrOverrun, -1},
        {"a return without a call", stray, kPLCErrFlow, 2},
        {"a level that runs off the end", offEnd, kPLCErrFlow, -1},
        {"operands past the end", cutOperands, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        m.R(0) = 1;
        m.load(c.ladder);
        for (int i = 0; i < 3; ++i)
            m.cycle();
        EXPECT_TRUE(m.coil()); // the rung after the damage still ran
        if (c.error != 0) {
            EXPECT_EQ(m.error() & c.error, c.error);
        } else {
            EXPECT_EQ(m.error(), kPLCErrFlow); // level 2 cut at the missing operands
        }
        if (c.failStep >= 0) {
            EXPECT_EQ(m.failStep(), static_cast<std::uint32_t>(c.failStep));
        }
    }
}

TEST(LadderFlow, JumpsAndNestedCalls) {
    Machine m;
    Ladder l;
    // Jump over a rung when R0.1; call subroutine 1, which calls subroutine 2: both return where they should.
    l.add(basic(kRead, kAreaR, 0, 1)).func(kJumpB, {n(4)});
    l.add(basic(kRead, kAreaR, 0, 0)).add(basic(kWrite, kAreaR, 10, 0));
    l.label(4);
    l.add(basic(kRead, kAreaR, 0, 0)).func(kSubCall, {n(1)});
    l.add(basic(kRead, kAreaR, 0, 0)).add(basic(kWrite, kAreaR, 10, 3)); // after the outer return
    l.end1().end2();
    l.sub(1).func(kSubCall, {n(2)}).add(basic(kWrite, kAreaR, 10, 1)).func(kSubCallEnd);
    l.sub(2).add(basic(kWrite, kAreaR, 10, 2)).func(kSubCallEnd);
    m.R(0) = 1;
    m.load(l);
    m.cycle();
    EXPECT_EQ(m.R(10), 0xFu);
    EXPECT_EQ(m.error(), 0u);
    m.R(10) = 0;
    m.R(0) = 3; // jump taken
    m.cycle();
    EXPECT_EQ(m.R(10), 0xEu);

    // A subroutine calling itself is cut at the return stack's depth; level 1 still ends.
    Machine r;
    Ladder rl;
    rl.add(basic(kRead, kAreaR, 0, 0))
        .func(kSubCall, {n(5)})
        .add(basic(kRead, kAreaR, 0, 0))
        .coil()
        .end1()
        .end2();
    rl.sub(5).func(kSubCall, {n(5)}).func(kSubCallEnd);
    r.R(0) = 1;
    r.load(rl);
    r.cycle();
    EXPECT_TRUE(r.coil());
    EXPECT_EQ(r.error(), kPLCErrFlow);
}

// Jumps and calls that would leave their level are refused with the flow error and go on with the next step;
// a label table entry left from another program (its step carries another number) is refused as well.
TEST(LadderFlow, JumpsStayInTheirLevel) {
    struct Case {
        const char* what;
        Ladder ladder;
        std::uint32_t failStep; // the refused jump or call (the last error of the scan)
    };
    auto up = Ladder(); // level 1 into level 2
    up.add(basic(kRead, kAreaR, 0, 0)).func(kJumpB, {n(1)}).add(basic(kRead, kAreaR, 0, 0)).coil().end1();
    up.label(1).add(basic(kRead, kAreaR, 0, 0)).add(basic(kWrite, kAreaR, 102, 0)).end2();
    auto down = Ladder(); // level 2 into level 1
    down.label(1).add(basic(kRead, kAreaR, 0, 0)).add(basic(kWrite, kAreaR, 102, 0)).end1();
    down.add(basic(kRead, kAreaR, 0, 0)).func(kJumpB, {n(1)}).add(basic(kRead, kAreaR, 0, 0)).coil().end2();
    auto callInto = Ladder(); // a call of a subprogram inside level 2 from level 1 (whose return, met by
                              // level 2 itself, is a return without a call)
    callInto.add(basic(kRead, kAreaR, 0, 0)).func(kSubCall, {n(1)}).add(basic(kRead, kAreaR, 0, 0)).coil();
    callInto.end1().sub(1).add(basic(kWrite, kAreaR, 102, 0)).func(kSubCallEnd).end2();
    auto stale = Ladder(); // label 2's entry points at label 1
    stale.add(basic(kRead, kAreaR, 0, 0)).func(kJumpB, {n(2)}).label(1);
    stale.add(basic(kRead, kAreaR, 0, 0)).coil().end1().end2();
    stale.run.lLabel[2] = stale.run.lLabel[1];
    const Case cases[] = {{"level 1 to level 2", up, 1},
                          {"level 2 to level 1", down, 6},
                          {"a call into level 2", callInto, 9},
                          {"a stale label entry", stale, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        m.R(0) = 1;
        m.load(c.ladder);
        for (int i = 0; i < 3; ++i) {
            m.exec.RunExecLevel1(0);
            EXPECT_EQ(m.exec.RunExecLevel2(0), 1); // level 2 runs whole every scan
        }
        EXPECT_TRUE(m.coil());
        EXPECT_EQ(m.error(), kPLCErrFlow);
        EXPECT_EQ(m.failStep(), c.failStep);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Functional instructions: a rung of condition bits, the instruction, the accumulator into the coil.

struct Scan {
    std::uint32_t conds; // ACT bit 0, RST bit 1, ...
    bool acc;
    std::int32_t d; // D0 after the scan
};

void runScans(const char* what, Ladder body, int condCount, std::int32_t d0,
              std::initializer_list<Scan> scans) {
    SCOPED_TRACE(what);
    Machine m;
    Ladder l;
    l.conds(condCount);
    for (const auto& s : body.steps)
        l.add(s);
    l.coil().end1().end2();
    m.setD(0, d0);
    m.load(l);
    int i = 0;
    for (const Scan& s : scans) {
        SCOPED_TRACE("scan " + std::to_string(i++));
        m.conds(s.conds);
        m.cycle();
        EXPECT_EQ(m.coil(), s.acc);
        EXPECT_EQ(m.D(0), s.d);
    }
}

Ladder op(std::uint8_t code, std::initializer_list<TPLCLdrData> ops) {
    return Ladder().func(code, ops);
}

TEST(LadderFunc, InstructionTable) {
    const auto D0 = w(kAreaD, 0);
    runScans("counter up, preset 3", op(kCounterA, {n(0), k(3)}), 4, 0,
             {{1, false, 0}, {0, false, 0}, {1, false, 0}, {1, false, 0}}); // C0, not D0
    runScans("move", op(kMovementBin, {k(-7), D0}), 1, 0, {{0, false, 0}, {1, true, -7}});
    runScans("and move", op(kAndMove, {k(0x0F0F), k(0x00FF), D0}), 1, 0, {{1, true, 0x000F}});
    runScans("or move", op(kOrMove, {k(0x0F00), k(0x00F0), D0}), 1, 0, {{1, true, 0x0FF0}});
    runScans("add", op(kAddBin, {k(40), k(2), D0}), 2, 0, {{1, false, 42}});
    runScans("sub", op(kSubBin, {k(INT_MIN + 1), k(1), D0}), 2, 0, {{1, false, INT_MIN}});
    runScans("mul overflow", op(kMulBin, {k(65536), k(32768), D0}), 2, 5, {{1, true, 5}});
    runScans("div truncates to 0", op(kDivBin, {k(-7), k(2), D0}), 2, 0, {{1, false, -3}});
    runScans("div by 0", op(kDivBin, {k(7), k(0), D0}), 2, 5, {{1, true, 5}, {3, false, 5}});
    runScans("min / -1", op(kDivBin, {k(INT_MIN), k(-1), D0}), 2, 5, {{1, true, 5}});
    runScans("arith ACT 0", op(kAddBin, {k(1), k(1), D0}), 2, 5, {{0, false, 5}});
    runScans("coincidence", op(kCoincidenceA, {k(3), k(3)}), 1, 0, {{1, true, 0}, {0, false, 0}});
    runScans("greater, signed", op(kGreaterThen, {k(1), k(-1)}), 1, 0, {{1, true, 0}});
    runScans("less, signed", op(kLessThen, {k(-1), k(1)}), 1, 0, {{1, true, 0}});
    runScans("shift right keeps the sign", op(kShiftRight, {D0, k(2)}), 1, -16, {{1, false, -4}});
    runScans("shift left", op(kShiftLeft, {D0, k(31)}), 1, 3, {{1, false, INT_MIN}});
    runScans("shift left by 0", op(kShiftLeft, {D0, k(0)}), 1, 3, {{1, true, 3}});
    runScans("shift left by 32", op(kShiftLeft, {D0, k(32)}), 1, 3, {{1, true, 3}});
    runScans("inverse bit", op(kInverseBit, {w(kAreaR, kCondRelay, 0)}), 1, 0, {{1, false, 0}});
    runScans("bin to bcd", op(kDataConvert, {k(1234), D0}), 3, 0, {{1, false, 0x1234}, {3, false, 0x1234}});
    runScans("bin to bcd 10000", op(kDataConvert, {k(10000), D0}), 3, 9, {{1, true, 0}});
    runScans("bin to bcd negative", op(kDataConvert, {k(-1), D0}), 3, 9, {{1, true, 0}});
    runScans("bcd to bin", op(kDataConvert, {k(0x1234), D0}), 3, 0, {{5, false, 1234}});
    runScans("bcd to bin 8 digits", op(kDataConvert, {k(0x99999999), D0}), 3, 0, {{5, false, 99999999}});
    runScans("bcd nibble of 10", op(kDataConvert, {k(0x12A4), D0}), 3, 9, {{5, true, 0}});
}

TEST(LadderFunc, CounterPulses) {
    struct Case {
        const char* what;
        std::uint32_t mode; // bits 2 (down) and 3 (initial 1) of the logic word
        std::int32_t start;
        std::int32_t values[5];
        bool outputs[5];
    };
    const Case cases[] = {
        {"up from 0", 0, 0, {1, 2, 3, 0, 1}, {false, false, false, true, false}},
        {"up from 1", 8, 1, {2, 3, 1, 2, 3}, {false, false, true, false, false}},
        {"down to 0", 4, 3, {2, 1, 0, 3, 2}, {false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        Ladder l;
        l.conds(4).func(kCounterA, {n(7), k(3)}).coil().end1().end2();
        m.load(l);
        m.bmap->ulC[7] = static_cast<std::uint32_t>(c.start);
        for (int p = 0; p < 5; ++p) {
            m.conds(c.mode | 1); // a pulse one scan long
            m.cycle();
            EXPECT_EQ(static_cast<std::int32_t>(m.bmap->ulC[7]), c.values[p]) << p;
            EXPECT_EQ(m.coil(), c.outputs[p]) << p;
            m.conds(c.mode);
            m.cycle();
            EXPECT_EQ(static_cast<std::int32_t>(m.bmap->ulC[7]), c.values[p]); // held without a new edge
        }
        m.conds(c.mode | 2); // RST
        m.cycle();
        EXPECT_EQ(static_cast<std::int32_t>(m.bmap->ulC[7]), (c.mode & 4) ? 3 : (c.mode & 8) ? 1 : 0);
    }
}

TEST(LadderFunc, ArithmeticErrorFlag) {
    Machine m;
    Ladder l;
    l.conds(2).func(kAddBin, {k(INT_MAX), k(1), w(kAreaD, 0)}).coil().end1().end2();
    m.setD(0, 77);
    m.load(l);
    m.conds(1);
    m.cycle();
    EXPECT_EQ(m.D(0), 77);
    EXPECT_TRUE(m.coil());
    EXPECT_EQ(m.arith(), kPLCArithError);
    EXPECT_EQ(m.failStep(), 2u);
    m.conds(3);
    m.cycle();
    EXPECT_FALSE(m.coil());
    EXPECT_EQ(m.arith(), 0u);
    EXPECT_EQ(m.failStep(), 0u);
}

// Timers advance by the increment once per level-1 run.
TEST(LadderFunc, Timers) {
    Machine m;
    rdSys(*m.map, MAP_Layout::kdIpoPeriod) = 10.0;
    Ladder l;
    l.conds(2).func(kTimerA, {n(3), k(30)}).coil().end1().end2();
    m.load(l);
    // On-delay (RST 1): the output rises once T3 reaches the preset, after four runs (0, 10, 20, 30).
    std::vector<bool> out;
    for (int i = 0; i < 5; ++i) {
        m.conds(3);
        m.cycle();
        out.push_back(m.coil());
    }
    EXPECT_EQ(out, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(m.bmap->ulT[3], 30u);
    m.conds(2);
    m.cycle();
    EXPECT_FALSE(m.coil());

    // Pulse (RST 0): a rising edge gives the full time even when the input drops, and no restart without a
    // new edge.
    out.clear();
    const std::uint32_t input[] = {1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1};
    for (std::uint32_t in : input) {
        m.conds(in);
        m.cycle();
        out.push_back(m.coil());
    }
    EXPECT_EQ(out, (std::vector<bool>{true, true, true, false, true, true, true, false, false, false, true}));

    Machine bad; // a timer number beyond the 512 records
    Ladder bl;
    bl.conds(2).func(kTimerA, {n(512), k(30)}).coil().end1().end2();
    bad.load(bl);
    bad.conds(3);
    bad.cycle();
    EXPECT_EQ(bad.error(), kPLCErrRead);
    EXPECT_EQ(bad.failStep(), 2u);
}

TEST(LadderFunc, RotaryIndexing) {
    struct Case {
        std::uint32_t mode; // bits 1 steps, 2 one before, 3 shorter, 4 from 1
        std::int32_t n, p, q;
        std::int32_t result;
        bool forward;
    };
    const Case cases[] = {
        {2 | 8 | 16, 8, 1, 7, 2, false}, {2 | 8 | 16, 8, 1, 5, 4, true}, {2 | 16, 8, 1, 7, 6, true},
        {2 | 4 | 16, 8, 1, 5, 3, true},  {8 | 16, 8, 1, 7, 7, false},    {4 | 8 | 16, 8, 1, 7, 8, false},
        {4 | 16, 8, 3, 1, 8, true},      {0, 8, 0, 7, 7, true},          {4 | 8, 8, 1, 7, 0, false},
        {2 | 8, 8, 7, 0, 1, true},       {2 | 4 | 16, 8, 3, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.p) + " -> " + std::to_string(c.q));
        Machine m;
        Ladder l;
        l.conds(5).func(kRotateBin, {k(c.n), k(c.p), k(c.q), w(kAreaD, 1)}).coil().end1().end2();
        m.setD(1, -1);
        m.load(l);
        m.conds(c.mode | 1);
        m.cycle();
        EXPECT_EQ(m.D(1), c.result);
        EXPECT_EQ(m.coil(), c.forward);
    }
}

TEST(LadderFunc, TableSearchAndIndexedMove) {
    Machine m;
    Ladder l;
    // D10..D14 searched for the key in D0, index into D1; indexed move of D20 + D2 to and from D3.
    l.conds(3)
        .func(kDataSearchBin, {k(5), k(10), w(kAreaD, 0), w(kAreaD, 1)})
        .add(basic(kWrite, kAreaR, 20, 0));
    l.conds(3)
        .func(kXMovementBin, {k(4), k(20), w(kAreaD, 3), w(kAreaD, 2)})
        .add(basic(kWrite, kAreaR, 21, 0));
    l.end1().end2();
    for (int i = 0; i < 5; ++i)
        m.setD(10 + i, 100 + i);
    m.setD(22, 55);
    m.load(l);
    struct Case {
        std::uint32_t conds;
        std::int32_t key, index;
        std::int32_t d1, d3;
        bool searchAcc, moveAcc;
    };
    const Case cases[] = {
        {1, 103, 2, 3, 55, false, false}, // found at 3; D22 read into D3
        {1, 999, 4, -1, 0, true, true},   // not found; index 4 not below 4
        {5, 104, 1, 4, 0, false, false},  // bit 2 writes D3 into D21
        {3, 100, 0, -1, 0, false, false}, // RST: nothing searched or moved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        m.setD(0, c.key);
        m.setD(1, -1);
        m.setD(2, c.index);
        m.setD(3, 0);
        m.conds(c.conds);
        m.cycle();
        EXPECT_EQ(m.D(1), c.d1);
        EXPECT_EQ(m.D(3), (c.conds & 4) ? 0 : c.d3);
        EXPECT_EQ((m.R(20) & 1) != 0, c.searchAcc);
        EXPECT_EQ((m.R(21) & 1) != 0, c.moveAcc);
    }
    EXPECT_EQ(m.D(21), 0); // written from D3 = 0 in the third case
    EXPECT_EQ(m.error(), 0u);

    // ACT 0: write-enable cleared, the coil after it stands.
    m.R(20) = 1;
    m.conds(0);
    m.cycle();
    EXPECT_EQ(m.R(20), 1u);

    // A table reaching past the D registers is refused with the read error.
    Machine b;
    Ladder bl;
    bl.conds(1).func(kDataSearchBin, {k(10), k(4090), k(0), w(kAreaD, 1)}).coil().end1().end2();
    bl.conds(1).func(kXMovementBin, {k(100), k(4090), w(kAreaD, 3), k(50)}).end2();
    b.load(bl);
    b.conds(1);
    b.cycle();
    EXPECT_TRUE(b.coil());
    EXPECT_EQ(b.error(), kPLCErrRead);
}

TEST(LadderFunc, MacroVariables) {
    Machine m;
    Ladder l;
    l.conds(1).func(kReadMacroVar, {k(100), k(40), w(kAreaD, 5)});
    l.conds(1).func(kReadMacroVar, {k(6000), k(2), w(kAreaD, 6)});
    l.conds(1).func(kSetMacroVar, {k(2500), k(20000)});
    l.conds(1).func(kSetMacroVar, {k(7), k(700)}); // no such variable: ignored
    l.end1().end2();
    rdSys(*m.map, 100 + 79168) = 1.2345;
    rdSys(*m.map, 101 + 79168) = 9.0; // count 40 reads only one variable
    rdBak(*m.bmap, 6000 - 2928) = -2.5;
    rdBak(*m.bmap, 6001 - 2928) = 1e300; // no PLC word holds it
    m.setD(6, 0);
    m.load(l);
    m.conds(1);
    m.cycle();
    EXPECT_EQ(m.D(5), 1234);
    EXPECT_EQ(m.D(6), -2499);
    EXPECT_EQ(m.D(7), 0);
    EXPECT_DOUBLE_EQ(rdSys(*m.map, 20000 - 7732), 2.5);
    EXPECT_DOUBLE_EQ(m.exec.GetMacro(700), 0.0);
    EXPECT_EQ(m.D(6 + 0), -2499);
}

} // namespace
