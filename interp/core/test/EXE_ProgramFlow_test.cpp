/*
 * Feeds short part programs to the executor and checks what it asks of the sequencer: jumps,
 * calls, returns, loop ends and the next motion found by look-ahead. Tests on a bare rig execute a
 * single block and read the request in flow() or the result in next(), while those with an
 * EXE_TstMachine let the requests be carried out and count the executed blocks in its trace.
 * Labels, loops and modal states stay in the executor from one run call to the next, so the order
 * of the calls within a test is part of its set-up. The line number passed with a block also fixes
 * its file position, at 100 times that number.
 */
#include "EXE_TstRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Variable #n of the main program is read at kdLocal + n, so #1 is w.sys(76269).
constexpr int kdLocal = 76268; // #n of path 0, level 0

TEST(EXE_ProgramFlow, GotoBackwardUsesTheLabelTableForwardSearches) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("N10 G01 X1.", 3), 1);
    EXPECT_EQ(r.flow().ucRequest, EXE_FLOW_NONE);
    const struct {
        const char* text;
        unsigned char request;
        int line;   // target line (0: search)
        int search; // searched label
    } cases[] = {
        {"GOTO 10", 1, 3, 0},
        {"GOTO 20", 1, 0, 20},
        {"IF [1] GOTO 10", 1, 3, 0},
        {"IF [1 GT 2] GOTO 10", 0, 0, 0},
        {"IF [2 GT 1] GOTO 30", 1, 0, 30},
    };
    // All cases share one rig: runLines empties the parser's ring but leaves the label table, so
    // label 10 stays known throughout.
    for (const auto& c : cases) {
        ASSERT_EQ(r.run(c.text, 8), 1) << c.text;
        EXPECT_EQ(r.flow().ucRequest, c.request) << c.text;
        if (!c.request) continue;
        EXPECT_EQ(r.flow().nTargetLine, c.line) << c.text;
        if (c.line) {
            EXPECT_EQ(r.flow().nTargetPos, 300) << c.text;
        }
        if (!c.line) {
            EXPECT_EQ(r.flow().ucSearchKind, EXE_kSearchLabel) << c.text;
            EXPECT_EQ(r.flow().nSearchNo, c.search) << c.text;
        }
    }
}

TEST(EXE_ProgramFlow, LabelRegistration) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("N100", 4), 1);
    EXPECT_EQ(r.run("N100", 4), 1) << "the same block again (a loop passing it) is accepted";
    EXPECT_EQ(r.err(), -1);
    EXPECT_EQ(r.run("N100", 9), 0);
    EXPECT_EQ(r.err(), 18);
    long pos = 0;
    unsigned long line = 0;
    EXPECT_EQ(r.exe.EXE_bFindExistLabel(0, 100, pos, line), 1);
    EXPECT_EQ(line, 4u);
    EXPECT_EQ(r.exe.EXE_bFindExistLabel(1, 100, pos, line), 0) << "tables are per level";
    EXPECT_EQ(r.exe.EXE_bFindExistLabel(10, 100, pos, line), 0) << "no level 10";
    // 999 labels fill a level; the next is error 19.
    r.exe.EXE_vResetLabel();
    for (int n = 1; n <= 999; ++n)
        ASSERT_EQ(r.run("N" + std::to_string(n), n), 1) << n;
    r.clearErr();
    EXPECT_EQ(r.run("N5000", 1000), 0);
    EXPECT_EQ(r.err(), 19);
    // Programs 9000..9999 only, by parameter 10902.
    r.exe.EXE_vResetLabel();
    // The rig's program is named O0001, outside the range, so N7 executes without error but leaves
    // no entry to find.
    r.w.sys(10902) = 1.0;
    ASSERT_EQ(r.run("N7", 2), 1);
    EXPECT_EQ(r.exe.EXE_bFindExistLabel(0, 7, pos, line), 0);
    // Only the name in the program sequence changes here. The rig's parser still receives O0001
    // with the block, so the name of the level's entry is what decides.
    std::strcpy(r.exe.EXE_taGetProgSeq()[0].szProgName, "9001");
    ASSERT_EQ(r.run("N7", 2), 1);
    EXPECT_EQ(r.exe.EXE_bFindExistLabel(0, 7, pos, line), 1);
}

TEST(EXE_ProgramFlow, CallLettersAndTheirErrors) {
    const struct {
        const char* text;
        unsigned char level;
        int error;
    } cases[] = {
        {"M98 P12 L3", 0, -1},     {"M98 L3", 0, 21},  {"M98 P12 X1", 0, 21},
        {"M98 P12 L[0-1]", 0, 21}, {"M99 L3", 0, -1},  {"M99 L2", 1, 25},
        {"M99 X1", 0, 25},         {"M99 P50", 0, 20}, {"M98 P[0-1]", 0, 21},
    };
    for (const auto& c : cases) {
        EXE_TstRig r;
        // runLines is called directly because run() has no level argument, and M99 with L is
        // accepted on level 0 but gives error 25 on level 1.
        const unsigned char res = r.runLines(std::vector<std::string>{c.text}, 1, c.level);
        EXPECT_EQ(r.err(), c.error) << c.text;
        EXPECT_EQ(res, c.error < 0 ? 1 : 0) << c.text;
    }
}

TEST(EXE_ProgramFlow, M98WithRepetitionsAndReturn) {
    EXE_TstRig r;
    EXE_TstMachine m(r);
    m.progs["O0001"] = {"G01 X1.", "M98 P12 L3", "G00 X0.", "M30"};
    m.progs["0012"] = {"G01 Y1.", "M99"};
    m.run();
    EXPECT_EQ(m.failed, 0);
    EXPECT_TRUE(m.ended);
    // The machine merely stores the repeat count of 3. The executor's M99 asks for a jump to the
    // start line while passes remain and for a return after the third.
    EXPECT_EQ(m.count("0012:1"), 3) << "three passes of the subprogram";
    EXPECT_EQ(m.count("O0001:3"), 1) << "return to the block after the M98";
    EXPECT_EQ(r.exe.EXE_taGetProgSeq()[0].nRetLine, 3);
    EXPECT_EQ(r.act().naRetLine[0], 3);
}

TEST(EXE_ProgramFlow, M99ReturnsToALabelOfTheCaller) {
    EXE_TstRig r;
    EXE_TstMachine m(r);
    m.progs["O0001"] = {"N50 G01 X1.", "IF [#1 GT 0] GOTO 70", "#1=1", "M98 P7", "G00 X9.", "N70 M30"};
    m.progs["0007"] = {"M99 P50"};
    m.run();
    EXPECT_EQ(m.failed, 0);
    EXPECT_TRUE(m.ended);
    EXPECT_EQ(m.count("O0001:1"), 2) << "back at label 50, which the caller had registered";
    EXPECT_EQ(m.count("O0001:5"), 0);
}

TEST(EXE_ProgramFlow, MainProgramM99WithCount) {
    EXE_TstRig r;
    EXE_TstMachine m(r);
    m.progs["O0001"] = {"G01 X1.", "M99 L3", "M30"};
    m.run();
    EXPECT_TRUE(m.ended);
    // On level 0 the L word counts passes of the main program: the M99 jumps back twice, and on
    // the third pass control goes on to the M30.
    EXPECT_EQ(m.count("O0001:1"), 3) << "three passes in all";
    EXPECT_EQ(r.exe.EXE_taGetProgSeq()[0].nMainPass, 0);
    // Without L the M99 jumps back on every pass.
    EXE_TstRig r2;
    EXE_TstMachine m2(r2);
    m2.progs["O0001"] = {"G01 X1.", "M99"};
    // Each step executes one block, so 20 steps over two blocks make 10 passes. The limit is the
    // only thing that stops this program.
    m2.run(20);
    EXPECT_EQ(m2.count("O0001:1"), 10);
}

TEST(EXE_ProgramFlow, SubprogramEndWithoutValidCountReturns) {
    // A level whose repetitions were never set (0) or are damaged (negative) returns instead of repeating.
    for (int repeat : {0, -7, 1}) {
        EXE_TstRig r;
        EXE_TProg* seq = r.exe.EXE_taGetProgSeq();
        // These entries are written by hand in place of a real call: level 0 holds the caller's
        // name and the place to return to, level 1 the repeat count under test.
        std::strcpy(seq[0].szProgName, "O0001");
        seq[0].nRetLine = 12;
        seq[0].nRetPos = 1200;
        seq[1].nRepeat = repeat;
        ASSERT_EQ(r.runLines(std::vector<std::string>{"M99"}, 5, 1), 1);
        EXPECT_EQ(r.flow().ucRequest, EXE_FLOW_RETURN) << repeat;
        // In a return request szCallName carries the program to go back to, not one to call.
        EXPECT_STREQ(r.flow().szCallName, "O0001");
        EXPECT_EQ(r.flow().nTargetLine, 12);
        EXPECT_EQ(r.flow().ucSearchKind, 0) << "a plain return needs no search";
    }
}

TEST(EXE_ProgramFlow, M30EndsTheProgram) {
    EXE_TstRig r;
    EXE_TstMachine m(r);
    m.progs["O0001"] = {"G01 X1.", "M30", "G01 X2."};
    m.run();
    EXPECT_TRUE(m.ended);
    EXPECT_EQ(m.count("O0001:3"), 0);
    EXPECT_EQ(r.act().naMCode[0], 30);
}

TEST(EXE_ProgramFlow, SubProgramRequestFields) {
    EXE_TstRig r;
    ASSERT_EQ(r.runLines({"M98 P12 L3 Q20 R40", "G01 X5."}, 6), 1);
    const EXE_TFlow& f = r.flow();
    EXPECT_EQ(f.ucRequest, EXE_FLOW_CALL);
    EXPECT_STREQ(f.szCallName, "0012");
    EXPECT_EQ(f.nRepeat, 3);
    EXPECT_EQ(f.nTargetLine, 0);
    EXPECT_EQ(f.nSearchNo, 20);
    EXPECT_EQ(f.nRetLabel, 1);
    EXPECT_EQ(f.nRetLabelAwait, 1);
    EXPECT_EQ(f.nSecondLabel, 40);
    EXPECT_EQ(f.nCallKind, 0);
    EXPECT_EQ(r.exe.EXE_taGetProgSeq()[0].nRetLine, 7);
    EXPECT_EQ(r.exe.EXE_taGetProgSeq()[0].nRetPos, 700);
    // The call is the last block: return line 0.
    ASSERT_EQ(r.run("M98 P12", 9), 1);
    EXPECT_EQ(r.exe.EXE_taGetProgSeq()[0].nRetLine, 0);
    EXPECT_EQ(r.flow().nRepeat, 1);
    EXPECT_EQ(r.flow().nTargetLine, 1);
}

// ---------------------------------------------------------------------------------------------------------
// Loops

TEST(EXE_Loops, WhileRunsItsBodyAndLeavesAfterTheEnd) {
    EXE_TstRig r;
    EXE_TstMachine m(r);
    m.progs["O0001"] = {"#1=0", "WHILE [#1 LT 3] DO 1", "#1=#1+1", "G01 X1.", "END 1", "G00 X0.", "M30"};
    m.run();
    EXPECT_EQ(m.failed, 0);
    EXPECT_TRUE(m.ended);
    EXPECT_EQ(m.count("O0001:4"), 3);
    EXPECT_EQ(m.count("O0001:6"), 1);
    EXPECT_EQ(r.w.sys(kdLocal + 1), 3.0);
}

TEST(EXE_Loops, FalseAtFirstSearchesTheEnd) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("WHILE [0] DO 2", 4), 1);
    EXPECT_EQ(r.flow().ucRequest, EXE_FLOW_JUMP);
    EXPECT_EQ(r.flow().nTargetLine, 0);
    EXPECT_EQ(r.flow().ucSearchKind, EXE_kSearchEnd);
    EXPECT_EQ(r.flow().nSearchNo, 2);
    // Once the END has run, a false WHILE goes straight to the END block.
    ASSERT_EQ(r.run("END 2", 8), 1);
    ASSERT_EQ(r.run("WHILE [0] DO 2", 4), 1);
    EXPECT_EQ(r.flow().nTargetLine, 8);
    EXPECT_EQ(r.flow().nTargetPos, 800);
}

TEST(EXE_Loops, NestingErrors) {
    const struct {
        std::vector<std::string> lines;
        int error; // of the last line; -1 none
    } cases[] = {
        {{"DO 1", "DO 2", "END 2", "END 1"}, -1}, // properly nested
        {{"DO 1", "DO 2", "END 1"}, 28},          // crossing
        {{"DO 1", "DO 2", "END 2", "DO 3", "END 1"}, 28},
        {{"END 5"}, 27},                   // END without its DO
        {{"DO 1", "G01 X1.", "DO 1"}, 18}, // one number at two DO positions
    };
    for (const auto& c : cases) {
        EXE_TstRig r;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // Each line gets its own number and position, which is what makes the second DO 1 in
            // the last case a different loop with the same number.
            const unsigned char res = r.run(c.lines[i], i + 1);
            if (i + 1 < c.lines.size()) {
                ASSERT_EQ(res, 1) << c.lines[i];
            } else {
                EXPECT_EQ(res, c.error < 0 ? 1 : 0) << c.lines[i];
                EXPECT_EQ(r.err(), c.error) << c.lines[i];
            }
        }
    }
}

TEST(EXE_Loops, DoWithoutWhileRepeats) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("DO 1", 2), 1);
    ASSERT_EQ(r.run("END 1", 5), 1);
    EXPECT_EQ(r.flow().ucRequest, EXE_FLOW_JUMP);
    EXPECT_EQ(r.flow().nTargetLine, 2);
    EXPECT_EQ(r.flow().nTargetPos, 200);
}

TEST(EXE_Loops, TableFull) {
    EXE_TstRig r;
    // No END is run, so all 499 entries are in use when DO 600 arrives. After the loop table is
    // reset, the same block at the same line is accepted.
    for (int n = 1; n <= 499; ++n)
        ASSERT_EQ(r.run("DO " + std::to_string(n), n), 1) << n;
    EXPECT_EQ(r.run("DO 600", 500), 0);
    EXPECT_EQ(r.err(), 26);
    r.exe.EXE_vResetLoop();
    r.clearErr();
    EXPECT_EQ(r.run("DO 600", 500), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Look-ahead

TEST(EXE_LookAhead, NothingWithoutCompensation) {
    EXE_TstRig r;
    // A freshly reset rig has G40 active, so the motion in the second block is not looked for.
    ASSERT_EQ(r.runLines({"G01 X1.", "G01 Y5."}), 1);
    EXPECT_EQ(r.next().ucFound, 0);
}

TEST(EXE_LookAhead, NextMotionOnThePlane) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("G41"), 1);
    ASSERT_EQ(r.runLines({"G01 X10.", "X10.", "X10. Y5."}), 1);
    EXPECT_EQ(r.next().ucFound, 1);
    EXPECT_EQ(r.next().nLine, 3) << "X10. alone does not move X";
    EXPECT_EQ(r.next().usMainCode, 41);
    EXPECT_EQ(r.exe.EXE_tpGetCurBlock()->ulLine, 1u) << "the current block stays current";
    // Under G91 a letter moves when its value is not zero.
    ASSERT_EQ(r.runLines({"G91 G01 X10.", "X0.", "Y0.", "Z3."}), 1);
    EXPECT_EQ(r.next().ucFound, 0) << "Z is off the XY plane";
}

TEST(EXE_LookAhead, CornerArcIsAStraightMove) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("G41"), 1);
    ASSERT_EQ(r.runLines({"G01 X10.", "G39 I5."}), 1);
    EXPECT_EQ(r.next().ucFound, 1);
    EXPECT_EQ(r.next().nCornerArc, 1);
    EXPECT_EQ(r.next().usMainCode, 41);
    EXPECT_EQ(r.next().taLetter[EXE_kLetterX].ucType, 2);
    EXPECT_EQ(r.next().taLetter[EXE_kLetterX].ucAttr, 2);
    EXPECT_EQ(r.next().taLetter[EXE_kLetterX].dValue, 5.0);
    EXPECT_EQ(r.next().taLetter[EXE_kLetterI].ucType, 0);
}

TEST(EXE_LookAhead, ReferenceReturnSuspendsCompensation) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("G41"), 1);
    // The search itself changes modal state here: meeting G28 switches group 7 from 71 to 70 until
    // EXE_vReturnCompCancel puts it back.
    ASSERT_EQ(r.runLines({"G01 X10.", "G28 X0"}), 1);
    EXPECT_EQ(r.next().ucFound, 0);
    EXPECT_EQ(r.exe.EXE_nGetCancelByNC(), 1);
    EXPECT_EQ(r.act().usaModal[7], 70);
    EXPECT_EQ(r.dir, 2);
    r.exe.EXE_vReturnCompCancel(0);
    EXPECT_EQ(r.act().usaModal[7], 71);
}

TEST(EXE_LookAhead, FlowStatementEndsItAndChamferNeedsAMotion) {
    EXE_TstRig r;
    ASSERT_EQ(r.run("G41"), 1);
    ASSERT_EQ(r.runLines({"G01 X10.", "GOTO 5", "Y5."}), 1);
    EXPECT_EQ(r.next().ucFound, 0);
    // The chamfer needs its motion in the very next block. T5 has none, and the Y5. after it does
    // not help, so the block with the chamfer fails.
    EXPECT_EQ(r.runLines({"G01 X10. ,C2.", "T5", "Y5."}, 1), 0);
    EXPECT_EQ(r.err(), 45);
}

} // namespace
