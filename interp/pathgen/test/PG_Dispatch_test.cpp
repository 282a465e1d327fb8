// The action dispatcher: one slot per action code, result handling, the record every block leaves, the
// unsupported actions, and the exchanges under cylindrical interpolation.
#include "TST_PathGen.h"

#include "MapLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace L = MAP_Layout;

namespace {

// A dialect-like path generator that records which slots ran (and with what).
class TST_CTracePathGen : public TST_CPathGen {
public:
    using TST_CPathGen::TST_CPathGen;
    // Slots append here in the order they run, so comparing the whole vector checks order,
    // arguments and the absence of further logged calls at once.
    std::vector<std::string> calls;
    // Result handed back by the dwell slot; a value other than 1 lets a test end the block early.
    unsigned char dwellResult = 1;

    unsigned char PG_bDwell(unsigned char arg) override {
        calls.push_back("dwell " + std::to_string(arg));
        return dwellResult;
    }
    unsigned char PG_bWCoordNCT(unsigned char, int number) override {
        calls.push_back("nct " + std::to_string(number));
        return 1;
    }
    unsigned char PG_bArcCW(unsigned char) override {
        calls.push_back("cw");
        return 1;
    }
    unsigned char PG_bArcCCW(unsigned char) override {
        calls.push_back("ccw");
        return 1;
    }
    // The side slots return nothing, so unlike the arc slots they cannot end the block through a
    // result.
    void PG_vRCompLeft(unsigned char) override { calls.push_back("left"); }
    void PG_vRCompRight(unsigned char) override { calls.push_back("right"); }
    unsigned char PG_bPositioning(unsigned char arg, char kind, char punch) override {
        // std::to_string promotes a char to int, so kind and punch are logged as numbers: kind 12
        // reads "12", not a control character.
        calls.push_back("pos " + std::to_string(arg) + " " + std::to_string(kind) + " " +
                        std::to_string(punch));
        return 1;
    }
    // Passes without being logged, so a call of it would not show up in the expected lists.
    unsigned char PG_bCyl(unsigned char) override { return 1; }
};

struct TTraceWorld {
    explicit TTraceWorld(unsigned char dialect = 5)
        : w(0, 0), exe(w.map.get(), w.bmap.get(), &w.mcr, nullptr, 0, dialect, 0, &w.err),
          pg(w.map.get(), w.bmap.get(), &w.mcr, &exe, 0, dialect, w.ringPtr(), &w.reset, 0, &w.err) {
        // A line number of its own, which the record test finds again in nLine.
        act().nLine = 20;
        // The sleep does nothing, so a wait inside the generator costs the test no real time.
        pg.PG_vSetSleep([](void*, unsigned) {}, nullptr);
    }
    EXE_TGCAction& act() { return *exe.EXE_tpGetGCAction(); }
    void action(unsigned short code, unsigned char arg = 1, int integer = 0) {
        // Appends behind the actions already listed; the count is the next free index, so tests
        // list actions in the order they are to run.
        EXE_TAction& a = act().taAction[act().ucActCnt++];
        a.usCode = code;
        a.ucArg = arg;
        a.nArg = integer;
    }
    // The write index equals the number of records only as long as the ring started at 0 and has
    // not wrapped round.
    int written() { return w.ringIndex(PG_AFQueLayout::kbWriteIndex); }
    // Members are built in this order: exe takes pointers into w, and pg takes pointers to both.
    // Moving w or exe further down would hand out addresses of members not yet constructed.
    TST_World w;
    EXE_CExecutor exe;
    TST_CTracePathGen pg;
};

TEST(PG_Dispatch, BlockWhoseActionsAllPassOverLeavesExactlyOneRecord) {
    TTraceWorld t;
    t.action(220); // G61: modal state only
    t.action(2);
    t.action(999); // beyond the codes
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    // Three actions give one record, not three: the record belongs to the block, and it is written
    // even though no action produced one.
    EXPECT_EQ(t.written(), 1);
    const PG_TAFQue& q = *t.w.ringPtr();
    EXPECT_EQ(q.taRec[0].ucKind, PG_BK_AUX);
    EXPECT_EQ(q.taRec[0].nLine, 20);
}

TEST(PG_Dispatch, EmptyActionListStillLeavesOneRecord) {
    TTraceWorld t;
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    EXPECT_EQ(t.written(), 1);
}

struct TUnsupported {
    const char* name;
    unsigned short code;
};

class PG_DispatchUnsupported : public ::testing::TestWithParam<TUnsupported> {};

// A slot whose function is not part of this build reports error 30 with the block and ends the block
// with 0: no record, and the actions behind it do not run.
TEST_P(PG_DispatchUnsupported, RaisesTheUnsupportedErrorAndWritesNothing) {
    TST_PathGenWorld t;
    t.action(GetParam().code);
    t.action(302); // F word behind it: must not run
    t.letter('F', 250.0);
    // Taken before the run, so that an unchanged feed afterwards proves the F action behind the
    // refused code did not run.
    const double feedBefore = t.pg.PG_dGetFeed();
    EXPECT_EQ(t.pg.PG_bPathGenProcess(), 0) << GetParam().name;
    EXPECT_EQ(t.w.err.ERR_nGetLastError(), PG_CPathGen::kErrUnsupported) << GetParam().name;
    EXPECT_EQ(t.w.err.ERR_nGetStatus(), ERR_CIPR::kStatusInterpreter);
    EXPECT_EQ(t.w.err.ERR_nGetDetail(), GetParam().code)
        << "the alarm says which function: " << GetParam().name;
    EXPECT_EQ(t.q().nWriteIdx, 0) << GetParam().name;
    EXPECT_EQ(t.pg.PG_dGetFeed(), feedBefore) << GetParam().name;
    // The alarm shows the block.
    char text[ERR_CIPR::kTextCapacity] = {};
    int status = 0;
    unsigned char number = 0;
    unsigned long line = 0;
    t.w.err.ERR_vGetError(status, number, text, line);
    EXPECT_STREQ(text, "O0001");
    EXPECT_EQ(line, 10u);
}

INSTANTIATE_TEST_SUITE_P(Codes, PG_DispatchUnsupported,
                         ::testing::Values(TUnsupported{"punch zero return", EXE_MC_NCT_ZERO_RETURN},
                                           TUnsupported{"punch G26", 410},
                                           TUnsupported{"punch auto reposition", EXE_MC_NCT_AUTO_REPOS_1}));

TEST(PG_Dispatch, HandlerResultOtherThan1EndsTheBlockWithIt) {
    TTraceWorld t;
    // 2 is neither success nor the 0 of an error. The dispatcher must hand it on unchanged, skip
    // the positioning behind it and leave out the block's record.
    t.pg.dwellResult = 2;
    t.action(0);
    t.action(40);
    EXPECT_EQ(t.pg.PG_bPathGenProcess(), 2);
    EXPECT_EQ(t.pg.calls, (std::vector<std::string>{"dwell 1"}));
    EXPECT_EQ(t.written(), 0);
}

TEST(PG_Dispatch, PositioningCodesPassTheirRecordKind) {
    TTraceWorld t;
    t.action(40, 1);
    t.action(390, 0);
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    // Both codes share one slot and differ in the kind passed: code 40 gives kind 1, code 390
    // gives kind 12. The first number is the action's own argument.
    EXPECT_EQ(t.pg.calls, (std::vector<std::string>{"pos 1 1 0", "pos 0 12 0"}));
}

TEST(PG_Dispatch, PunchWorkCoordinateCodesReachSlot143WithTheirNumber) {
    TTraceWorld t;
    // The number passed is the code less 439, so 440 gives 1 and 445 gives 6.
    for (unsigned short c = 440; c <= 445; ++c)
        t.action(c);
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    EXPECT_EQ(t.pg.calls, (std::vector<std::string>{"nct 1", "nct 2", "nct 3", "nct 4", "nct 5", "nct 6"}));
}

TEST(PG_Dispatch, MacroDefinitionRunsNoActionAndWritesNoRecord) {
    TTraceWorld t;
    // With the macro status set, the block reports success but leaves no record, whereas an
    // ordinary block with an empty action list still leaves one.
    t.exe.EXE_vSetMacroStatus(1);
    t.action(0);
    EXPECT_EQ(t.pg.PG_bPathGenProcess(), 1);
    EXPECT_TRUE(t.pg.calls.empty());
    EXPECT_EQ(t.written(), 0);
}

TEST(PG_Dispatch, CylindricalInterpolationWithTheRotaryAxisInThePlaneMirrorsArcsAndSides) {
    TTraceWorld t;
    // Three conditions meet here: the cylindrical mode, the G17 plane and a rotary axis that lies
    // in that plane. The second world below changes only the axis and loses the exchange.
    t.act().usaModal[22] = 243;
    t.act().usaModal[16] = 230;
    t.act().usaModal[7] = 71;
    t.w.sys(L::nKind1(0, 155)) = 1.0; // 10923: the rotary axis replaces Y in G17
    t.action(42);
    t.action(71);
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    EXPECT_EQ(t.pg.calls, (std::vector<std::string>{"ccw", "right"}));
    // The modal group is rewritten from 71 to 72 as well, so it agrees with the side slot that
    // actually ran.
    EXPECT_EQ(t.act().usaModal[7], 72);

    TTraceWorld u;
    u.act().usaModal[22] = 243;
    u.act().usaModal[16] = 230;
    u.w.sys(L::nKind1(0, 155)) = 2.0; // Z is not in G17: no exchange
    u.action(42);
    ASSERT_EQ(u.pg.PG_bPathGenProcess(), 1);
    EXPECT_EQ(u.pg.calls, (std::vector<std::string>{"cw"}));
}

TEST(PG_Dispatch, InlineCodes) {
    TST_PathGenWorld t;
    // Stands in for the reader and the machine: each poll empties the ring by moving the read
    // index up to the write index and reports the end of motion. Without it the wait of code 241
    // would have nothing to end it.
    t.w.onPoll = [](TST_World& w) {
        w.ringIndex(PG_AFQueLayout::kbReadIndex) = w.ringIndex(PG_AFQueLayout::kbWriteIndex);
        w.sys(L::nMotionEnd(0)) = 1.0;
    };
    t.action(241); // waits for end of motion, then marks the records
    t.action(311);
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    EXPECT_EQ(t.rec(0).uc782, 1);

    // Drops the first run's actions so that only code 242 runs. The ring is kept, which is why the
    // new record is found at index 1.
    t.act().ucActCnt = 0;
    t.action(242);
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    EXPECT_EQ(t.rec(1).uc782, 0);
}

TEST(PG_Dispatch, WaitCodeGivesUpWith3OnReset) {
    TST_PathGenWorld t;
    // The reset arrives while the code is already waiting, so the wait itself must notice it. The
    // result 3 sets this apart from an error (0), and no record is written.
    t.w.onPoll = [](TST_World& w) { w.reset = 1; };
    t.action(241);
    EXPECT_EQ(t.pg.PG_bPathGenProcess(), 3);
    EXPECT_EQ(t.q().nWriteIdx, 0);
}

TEST(PG_Dispatch, StitchModeRefusedOnAMachineOfTheWrongType) {
    TST_PathGenWorld t;
    t.exe.EXE_tpGetNextGCAction()->nLine = 31;
    t.action(35);
    EXPECT_EQ(t.pg.PG_bPathGenProcess(), 0);
    EXPECT_EQ(t.w.err.ERR_nGetLastError(), 79);
    char text[ERR_CIPR::kTextCapacity] = {};
    int status = 0;
    unsigned char number = 0;
    unsigned long line = 0;
    t.w.err.ERR_vGetError(status, number, text, line);
    EXPECT_EQ(line, 31u) << "reported with the look-ahead block";
}

TEST(PG_Dispatch, WordsAndCancelCodesOfThisBuild) {
    TST_PathGenWorld t;
    t.letter('S', 800.0, 1);
    t.letter('F', 120.0);
    t.action(300);
    t.action(302);
    // From here on the codes cancel functions that this test never switched on. That must pass
    // without an alarm, and the words before them must still reach the block's single record.
    t.action(202); // G67 without an active modal call
    t.action(77);  // G80
    t.action(70);  // G40
    t.action(233); // G15
    t.action(235); // G69
    t.action(200); // G50 scaling off
    t.action(64);  // mirror off
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    EXPECT_EQ(t.w.err.ERR_nGetStatus(), ERR_CIPR::kStatusNone);
    EXPECT_EQ(t.pg.PG_nGetSpindle(), 800);
    EXPECT_DOUBLE_EQ(t.rec(0).dFeed, 120.0);
    EXPECT_EQ(t.rec(0).ucSpindle, 1);
    EXPECT_EQ(t.rec(0).ucCompMode, 2);
}

TEST(PG_Dispatch, SingleBlockStopRecordFollowsTheBlock) {
    TST_PathGenWorld t;
    // This bit and the block's own ucSingleBlk are both set; the run then leaves two records, the
    // block's and the stop behind it.
    t.w.word(18052) = 1u << 17;
    t.act().ucSingleBlk = 1;
    t.mcode(8);
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    ASSERT_EQ(t.q().nWriteIdx, 2);
    EXPECT_EQ(t.rec(0).ucMCnt, 1);
    EXPECT_EQ(t.rec(1).ucMCnt, 0) << "the stop record carries no M codes";

    t.exe.EXE_vSetSkip(1); // program flow skips blocks: no stop record
    ASSERT_EQ(t.pg.PG_bPathGenProcess(), 1);
    // The index moves from 2 to 3: the second run adds the block's record alone, although the
    // single block settings are still on.
    EXPECT_EQ(t.q().nWriteIdx, 3);
}

TEST(PG_Dispatch, EndPointUnderCompensationAndTransformations) {
    // Radius compensation (group 7), mirror, scaling, the polar command and rotation (groups 4, 11, 17,
    // 18) are built: the end point is computed under each of them.
    {
        TST_PathGenWorld t;
        t.act().usaModal[7] = 71;
        EXPECT_EQ(t.pg.PG_bSetFullEndPos(0), 1);
        EXPECT_EQ(t.w.err.ERR_nGetLastError(), 0);
    }
    for (int group : {4, 11, 17, 18}) {
        TST_PathGenWorld t;
        // Indexed by modal group, so that each pass switches on just the code of its own group: 65
        // in group 4, 201 in 11, 234 in 17 and 236 in 18.
        const std::uint16_t on[32] = {0, 0, 0, 0, 65, 0, 0, 0, 0, 0, 0, 201, 0, 0, 0, 0, 0, 234, 236};
        t.act().usaModal[group] = on[group];
        EXPECT_EQ(t.pg.PG_bSetFullEndPos(0), 1) << "group " << group;
    }
    TST_PathGenWorld t;
    t.letter('X', 10.0);
    EXPECT_EQ(t.pg.PG_bSetFullEndPos(0), 1);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetEndPos(0), 10.0);
}

} // namespace

namespace {

TEST(PG_Reset, FullResetEmptiesTheRingProgramEndKeepsTheReaderPosition) {
    TST_PathGenWorld t;
    // Three different values show which index wins: after PG_vReset(1) all three stand at the
    // reader's 40, so nothing is left to read and the reader does not jump.
    t.q().nReadIdx = 40;
    t.q().nCopiedReadIdx = 35;
    t.q().nWriteIdx = 60;
    t.pg.PG_vReset(1);
    EXPECT_EQ(t.q().nReadIdx, 40);
    EXPECT_EQ(t.q().nCopiedReadIdx, 40);
    EXPECT_EQ(t.q().nWriteIdx, 40);
    t.pg.PG_vReset(0);
    EXPECT_EQ(t.q().nReadIdx, 0);
    EXPECT_EQ(t.q().nCopiedReadIdx, 0);
    EXPECT_EQ(t.q().nWriteIdx, 0);
}

TEST(PG_Reset, ModalFeedAndSpindleRestoredOrCleared) {
    TST_PathGenWorld t;
    t.w.bak(L::nModalFeed(0)) = 321.0;
    // Plain truncation would give 1499. Adding 1e-7 first lifts the value to 1500, so a tiny
    // rounding error in the map does not cost a whole revolution.
    t.w.bak(L::nSpindleSpeed(0)) = 1499.9999999;
    t.w.bak(L::nSpindleM(0)) = 3.0;
    t.w.bak(L::nAutoBlkLine(0)) = 12.0;
    t.w.bak(L::nRestoreOnReset0(0)) = 1.0; // the machine builder enables the restore on a full reset
    t.pg.PG_vReset(0);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetFeed(), 321.0);
    EXPECT_EQ(t.pg.PG_nGetSpindle(), 1500) << "integer-meaning double: + 1e-7, truncated";
    EXPECT_EQ(t.pg.PG_nGetSpindleM(), 3);

    t.w.bak(L::nModalFeed(0)) = 321.0;
    t.pg.PG_vReset(1); // program end: restored as well
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetFeed(), 321.0);
    t.w.word(18052) = 1u << 23; // ... but not in EDIT operation
    t.pg.PG_vReset(1);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetFeed(), 0.0);

    t.w.word(18052) = 0;
    t.w.bak(L::nModalFeed(0)) = 321.0;
    t.w.bak(L::nRestoreOnReset0(0)) = 0.0; // not enabled: a full reset clears
    t.pg.PG_vReset(0);
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetFeed(), 0.0);
    EXPECT_EQ(t.pg.PG_nGetSpindleM(), 5);
    // The cleared values go back into the backup map too. Otherwise the next cycle start, which
    // restores from that map, would bring the old feed and spindle state back.
    EXPECT_EQ(t.w.bak(L::nSpindleM(0)), 5.0);
    EXPECT_EQ(t.w.bak(L::nModalFeed(0)), 0.0);
}

TEST(PG_Reset, CycleStartRestoresFromTheBackupMapAndSurvivesDamage) {
    TST_PathGenWorld t;
    // Converting a NaN or an infinity to an integer is undefined in C++, so such values must be
    // caught first. They come out as feed 0, speed 0 and spindle code 5, the same state a clearing
    // reset leaves.
    t.w.bak(L::nModalFeed(0)) = std::numeric_limits<double>::quiet_NaN();
    t.w.bak(L::nSpindleSpeed(0)) = std::numeric_limits<double>::infinity();
    t.w.bak(L::nSpindleM(0)) = std::numeric_limits<double>::quiet_NaN();
    t.pg.PG_vCycleStart();
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetFeed(), 0.0);
    EXPECT_EQ(t.pg.PG_nGetSpindle(), 0);
    EXPECT_EQ(t.pg.PG_nGetSpindleM(), 5);
    // Good values are taken over by the very next cycle start, with no reset in between, so the
    // damaged ones leave no lasting effect.
    t.w.bak(L::nModalFeed(0)) = 80.0;
    t.w.bak(L::nSpindleSpeed(0)) = 900.0;
    t.w.bak(L::nSpindleM(0)) = 4.0;
    t.pg.PG_vCycleStart();
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetFeed(), 80.0);
    EXPECT_EQ(t.pg.PG_nGetSpindle(), 900);
    EXPECT_EQ(t.pg.PG_nGetSpindleM(), 4);
}

} // namespace
