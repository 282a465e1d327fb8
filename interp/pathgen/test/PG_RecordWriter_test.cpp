// The record writer: the flag bytes of a record for the writer's argument tuples, the feed rules, the M
// codes with the stop functions, the soft-limit check (also before a stop function) and the axis lookup.
#include "TST_PathGen.h"

#include "MapLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace L = MAP_Layout;

namespace {

// The end-of-motion wait of the macro-variable manager: the interpolator runs the ring out at once.
void interpolatorDrains(TST_World& w) {
    // Equal read and write indices mean an empty ring. The copied read index moves too, so that
    // neither index still shows records pending when the motion end is reported.
    w.ringIndex(PG_AFQueLayout::kbReadIndex) = w.ringIndex(PG_AFQueLayout::kbWriteIndex);
    w.ringIndex(PG_AFQueLayout::kbCopiedReadIndex) = w.ringIndex(PG_AFQueLayout::kbWriteIndex);
    w.sys(L::nMotionEnd(0)) = 1.0;
}

// The five values of a go to PG_bGenFrame in order: a[0] is expected in arg1, a[1] in arg2, a[2]
// in arg3, a[3] in arg4 and a[4] in stop. A class of -1 stands for the record's kind, so {-1, 1,
// 1, 0, 1} with kind 4 gives arg1 4 and arg4 0.
struct TFlagCase {
    const char* name;
    char a[5];
    unsigned char kind;
    unsigned char machType;
    std::uint16_t group15;
    // expected bytes 777..781
    std::uint8_t stop, arg4, arg2, arg3;
    std::int8_t arg1;
};

class PG_RecordFlags : public ::testing::TestWithParam<TFlagCase> {};

TEST_P(PG_RecordFlags, ArgumentsLandInTheirBytes) {
    const TFlagCase& c = GetParam();
    TST_PathGenWorld t;
    // Machine type and modal group 15 are in place before the record is opened, because both can
    // overrule the arguments that PG_bGenFrame receives.
    t.pg.PG_vSetMachType(c.machType);
    t.act().usaModal[15] = c.group15;
    t.pg.PG_vGenInit(static_cast<char>(c.kind));
    ASSERT_EQ(t.pg.PG_bGenFrame(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4]), 1) << c.name;
    const PG_TAutoFIFO& r = t.rec(0);
    EXPECT_EQ(r.ucSBStop, c.stop) << c.name;
    EXPECT_EQ(r.ucArg4, c.arg4) << c.name;
    EXPECT_EQ(r.ucArg2, c.arg2) << c.name;
    EXPECT_EQ(r.ucArg3, c.arg3) << c.name;
    EXPECT_EQ(r.cArg1, c.arg1) << c.name;
    EXPECT_EQ(r.ucKind, c.kind) << c.name;
}

// The machine type outranks the stop argument: type 3 turns 0 into 1, while types 1 and 2 turn 1
// into 0. Group 15 at 222 likewise turns an a[1] of 1 into an arg2 of 0 and leaves the other bytes
// as passed.
INSTANTIATE_TEST_SUITE_P(
    Tuples, PG_RecordFlags,
    ::testing::Values(
        // Ordinary motion record: the record class follows the kind.
        TFlagCase{"ordinary linear", {-1, 1, 1, 1, 1}, 2, 0, 0, 1, 1, 1, 1, 2},
        TFlagCase{"ordinary positioning", {-1, 1, 1, 1, 1}, 1, 0, 0, 1, 1, 1, 1, 1},
        TFlagCase{"auxiliary", {-1, 1, 1, 1, 1}, 0, 0, 0, 1, 1, 1, 1, 0},
        TFlagCase{"not the block's last record", {-1, 1, 1, 1, 0}, 2, 0, 0, 0, 1, 1, 1, 2},
        TFlagCase{"thread record", {-1, 1, 1, 0, 1}, 4, 0, 0, 1, 0, 1, 1, 4},
        TFlagCase{"explicit class", {5, 0, 1, 0, 0}, 5, 0, 0, 0, 0, 0, 1, 5},
        TFlagCase{"tapping mode clears the override byte", {-1, 1, 1, 1, 1}, 2, 0, 222, 1, 1, 0, 1, 2},
        TFlagCase{"machine type 3 forces the stop", {-1, 1, 1, 1, 0}, 2, 3, 0, 1, 1, 1, 1, 2},
        TFlagCase{"machine type 1 clears the stop", {-1, 1, 1, 1, 1}, 2, 1, 0, 0, 1, 1, 1, 2},
        TFlagCase{"punch press: every record kind 12", {-1, 1, 1, 1, 1}, 12, 2, 0, 0, 1, 1, 1, 12}));

// PG_bGenFrame is not called here, so the kind and the bytes 888 to 890 have to be in the record
// as soon as PG_vGenInit returns. The requested linear kind is replaced, not kept beside the punch
// kind.
TEST(PG_RecordWriter, PunchPressMakesEveryRecordKind12) {
    TST_PathGenWorld t;
    t.pg.PG_vSetMachType(2);
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    EXPECT_EQ(t.rec(0).ucKind, PG_BK_PUNCH);
    EXPECT_EQ(t.rec(0).rucAt(888), 0);
    EXPECT_EQ(t.rec(0).rucAt(889), 1);
    EXPECT_EQ(t.rec(0).rucAt(890), 0);
}

TEST(PG_RecordWriter, CommonFieldsComeFromTheBlock) {
    TST_PathGenWorld t;
    // The level picks the entry of the per-level arrays that goes into the record: with level 2,
    // entry 2 of the return line, start line and repeat count is copied.
    t.act().ucLevel = 2;
    t.act().nLine = 77;
    t.act().nPos = 1234;
    t.act().naRetLine[2] = 11;
    t.act().naStartLine[2] = 5;
    t.act().naRepeat[2] = 3;
    t.act().naRetLine[1] = 999; // another level: not copied
    t.act().nMainPass = 4;
    t.act().daModalG[1] = 1.0;
    t.act().daModalG[16] = 17.0;
    t.act().usaModal[5] = 67; // feed per revolution
    t.act().usaModal[2] = 61; // constant surface speed
    // A mark in the ring slot itself: if it is still -1 at the end, neither opening nor committing
    // the record has cleared or overwritten the entry of level 1.
    t.rec(0).naRetLine[1] = -1;
    t.pg.PG_vGenInit(PG_BK_POSITIONING);
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    const PG_TAutoFIFO& r = t.rec(0);
    EXPECT_STREQ(r.szText, "O0001");
    EXPECT_EQ(r.nLine, 77);
    EXPECT_EQ(r.nFilePos, 1234);
    EXPECT_EQ(r.ucLevel, 2);
    EXPECT_EQ(r.naRetLine[2], 11);
    EXPECT_EQ(r.naStartLine[2], 5);
    EXPECT_EQ(r.naRepeatLeft[2], 3);
    EXPECT_EQ(r.naRetLine[1], -1) << "only the record's own level is written";
    EXPECT_EQ(r.nPassCnt, 4);
    EXPECT_EQ(r.daModalG[1], 1.0);
    EXPECT_EQ(r.daModalG[16], 17.0);
    EXPECT_EQ(r.ucFeedPerRev, 1);
    EXPECT_EQ(r.ucCss, 1);
}

// Two settings act on a called block independently. One picks whose text and line the record
// shows, the other suppresses the single-block stop even though the stop argument is 1.
TEST(PG_RecordWriter, ShownCallShowsTheCallingBlock) {
    TST_PathGenWorld t;
    t.act().ucLevel = 1;
    t.act().nCallKind = 1;
    std::strcpy(t.act().szMainProg, "O1000");
    t.act().nMainLine = 42;
    t.w.sys(L::nKind1(0, 84)) = 0.0; // 10852: show the caller
    t.w.sys(L::nKind1(0, 83)) = 1.0; // 10851: no single-block stop inside
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    EXPECT_STREQ(t.rec(0).szText, "O1000");
    EXPECT_EQ(t.rec(0).nLine, 42);
    EXPECT_EQ(t.rec(0).ucSBStop, 0);

    // Only the display setting changes, the block stays a called one. The first record is
    // committed, so the next one lands in rec(1) and shows the block's own text and line, which
    // this test leaves as the test world set them.
    t.w.sys(L::nKind1(0, 84)) = 1.0; // 10852 on: the called program shows its own blocks
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    EXPECT_STREQ(t.rec(1).szText, "O0001");
    EXPECT_EQ(t.rec(1).nLine, 10);
}

TEST(PG_RecordWriter, PreviousRecordFlagClearsThePreviousStop) {
    TST_PathGenWorld t;
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    // The stop must really be set at this point, otherwise the 0 expected below would not prove
    // that it was taken back.
    ASSERT_EQ(t.rec(0).ucSBStop, 1);
    // With this flag the second record reaches back into one that is already committed: the stop
    // moves from rec(0) to rec(1), and the pair stops once, at its end.
    t.pg.m_ucPrevRecFlag = 1;
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    EXPECT_EQ(t.rec(0).ucSBStop, 0);
    EXPECT_EQ(t.rec(1).ucSBStop, 1);
}

// Without a request the modal feed goes through unchanged. With one, a nonzero corner feed caps it
// and the percentage is ignored: F150 against 200 stays 150, not 75. A corner feed of 0 brings in
// the percentage instead.
struct TFeedCase {
    const char* name;
    double modal, cornerFeed, cornerPct;
    int cornerRequest;
    double expected;
};

class PG_RecordFeed : public ::testing::TestWithParam<TFeedCase> {};

TEST_P(PG_RecordFeed, CornerOverrideRules) {
    const TFeedCase& c = GetParam();
    TST_PathGenWorld t;
    // The F word and action 302 have to be in the block before PG_vFeed, which turns them into the
    // modal feed that the record starts from.
    t.letter('F', c.modal);
    t.action(302);
    t.pg.PG_vFeed();
    t.w.sys(L::nKind1(0, 153)) = c.cornerFeed; // 10921
    t.w.sys(L::nKind1(0, 126)) = c.cornerPct;  // 10894
    // The request is set just before the record is opened and is used up by it. If it stayed set,
    // the following records of ordinary moves would run at corner feed too.
    t.pg.m_nCornerOvr = c.cornerRequest;
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    EXPECT_DOUBLE_EQ(t.rec(0).dFeed, c.expected) << c.name;
    EXPECT_EQ(t.pg.m_nCornerOvr, 0) << "the request serves one record";
}

// Percentage case: the corner feed is 0, so 500 * 50 / 100 = 250.
INSTANTIATE_TEST_SUITE_P(Feed, PG_RecordFeed,
                         ::testing::Values(TFeedCase{"no request", 500, 200, 50, 0, 500},
                                           TFeedCase{"corner feed below F", 500, 200, 50, 1, 200},
                                           TFeedCase{"F below corner feed", 150, 200, 50, 1, 150},
                                           TFeedCase{"percentage", 500, 0, 50, 1, 250}));

TEST(PG_RecordWriter, FeedAndSpindleWords) {
    TST_PathGenWorld t;
    // Inch input has to be active before PG_vFeed, since the feed is converted when the word is
    // taken: 100 * 25.4 = 2540. The record then carries the converted value.
    t.act().usaModal[6] = 68; // G20
    t.letter('F', 100.0);
    t.letter('S', 1200.0, 1);
    t.action(300);
    t.action(302);
    t.pg.PG_vFeed();
    t.pg.PG_vSpindle();
    EXPECT_DOUBLE_EQ(t.pg.PG_dGetFeed(), 2540.0);
    // Kind 0 is an auxiliary record without motion; it carries feed and spindle speed as well.
    t.pg.PG_vGenInit(0);
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    EXPECT_DOUBLE_EQ(t.rec(0).dFeed, 2540.0);
    EXPECT_EQ(t.rec(0).ucSpindle, 1);
    EXPECT_EQ(t.rec(0).nSpindle, 1200);
}

TEST(PG_RecordWriter, MCodesAreCopiedOnceAndLaterRecordsOfTheBlockCarryNone) {
    TST_PathGenWorld t;
    t.mcode(8);
    t.mcode(3);
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    // The last argument is 0, so this is not the block's last record, yet it already takes both M
    // codes, in the order they were programmed. Leaving them in the block would make the second
    // record issue them again.
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 0), 1);
    EXPECT_EQ(t.rec(0).ucMCnt, 2);
    EXPECT_EQ(t.rec(0).naMCode[0], 8);
    EXPECT_EQ(t.rec(0).naMCode[1], 3);
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    EXPECT_EQ(t.rec(1).ucMCnt, 0);
}

// A block with motion and M30: the motion record, then an auxiliary record carrying M30; program end.
TEST(PG_RecordWriter, StopFunctionAfterMotionGetsItsOwnAuxiliaryRecord) {
    TST_PathGenWorld t;
    // M30 makes the writer wait for the end of motion. This hook answers the wait; without it
    // nothing in the test would end it.
    t.w.onPoll = interpolatorDrains;
    t.mcode(30);
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    t.pg.PG_vGenWorkPos(0, 12.5);
    ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    // One PG_bGenFrame call commits two records. The M30 is held back from the motion record, so
    // its M count is 0 and the move is finished before the program end takes effect.
    EXPECT_EQ(t.q().nWriteIdx, 2);
    EXPECT_EQ(t.rec(0).ucKind, PG_BK_LINEAR);
    EXPECT_EQ(t.rec(0).ucMCnt, 0);
    EXPECT_DOUBLE_EQ(t.rec(0).rdAt(PG_TAutoFIFO::kbAmountA), 12.5);
    EXPECT_EQ(t.rec(1).ucKind, PG_BK_AUX);
    ASSERT_EQ(t.rec(1).ucMCnt, 1);
    EXPECT_EQ(t.rec(1).naMCode[0], 30);
    EXPECT_EQ(t.pg.PG_cExistM02M30(), 1);
}

TEST(PG_RecordWriter, StopFunctionWaitGivesUpOnReset) {
    TST_PathGenWorld t;
    t.w.onPoll = [](TST_World& w) { w.reset = 1; }; // the interpolator never finishes
    t.mcode(0);
    t.pg.PG_vGenInit(0);
    // The wait comes before the commit: a reset during it returns 3, and the auxiliary record with
    // M00 never enters the ring.
    EXPECT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 3);
    EXPECT_EQ(t.q().nWriteIdx, 0);
    EXPECT_EQ(t.pg.PG_cExistM02M30(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Soft limits

struct TLimitCase {
    // A softSwitch of 0 leaves the limits in force and 1 turns them off. The expected result is
    // that of PG_bGenFrame: 1 when committed, 0 when refused with error 82.
    const char* name;
    double z;
    bool m30;
    double softSwitch;
    unsigned char expected; // result of the commit
};

class PG_SoftLimit : public ::testing::TestWithParam<TLimitCase> {};

TEST_P(PG_SoftLimit, EndPositionAgainstTheLimitsOfItsMachineAxis) {
    const TLimitCase& c = GetParam();
    TST_PathGenWorld t;
    t.w.onPoll = interpolatorDrains;
    t.axis(2, 4); // Z drives machine axis 4
    // Switch and limits are indexed by machine axis 4, not by slot 2, so the check has to go
    // through the axis assignment to find them.
    t.w.sys(L::nSoftLimitSwitch(0, 4)) = c.softSwitch;
    t.w.sys(L::nSoftLimitMin(0, 4)) = -100.0;
    t.w.sys(L::nSoftLimitMax(0, 4)) = 100.0;
    if (c.m30) t.mcode(30);
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    t.pg.PG_vGenWorkPos(2, c.z);
    EXPECT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), c.expected) << c.name;
    // The M30 case matters most here: the position is checked before the motion record is split
    // off for the stop function. A later check would leave that record in the ring although the
    // block fails.
    if (c.expected == 0) {
        EXPECT_EQ(t.w.err.ERR_nGetLastError(), 82) << c.name;
        EXPECT_EQ(t.q().nWriteIdx, 0) << "no record of the block is committed: " << c.name;
    } else {
        EXPECT_EQ(t.w.err.ERR_nGetStatus(), ERR_CIPR::kStatusNone) << c.name;
        EXPECT_EQ(t.q().nWriteIdx, c.m30 ? 2 : 1) << c.name;
    }
}

// The limits are inclusive: 100.0 passes and 100.001 is refused.
INSTANTIATE_TEST_SUITE_P(Limits, PG_SoftLimit,
                         ::testing::Values(TLimitCase{"inside", 99.999, false, 0.0, 1},
                                           TLimitCase{"on the limit", 100.0, false, 0.0, 1},
                                           TLimitCase{"0.001 beyond the upper limit", 100.001, false, 0.0, 0},
                                           TLimitCase{"below the lower limit", -100.5, false, 0.0, 0},
                                           TLimitCase{"beyond, with M30 in the block", 100.001, true, 0.0, 0},
                                           TLimitCase{"inside, with M30 in the block", 50.0, true, 0.0, 1},
                                           TLimitCase{"limits switched off", 500.0, false, 1.0, 1}));

// The soft limits are machine positions: they hold for an axis once it has returned to its reference
// point (the flags a reset takes from the reference-return end word). A position that no word could give
// is refused on any axis, referenced or not, limits switched on or off.
TEST(PG_SoftLimit, HoldOnceTheAxisIsReferencedAndARunawayPositionAlways) {
    struct TCase {
        const char* name;
        std::uint32_t referenced; // end bits by machine axis
        double softSwitch, z;
        unsigned char expected;
    };
    // Z drives machine axis 4, so bit 4 decides; with bit 3 set, 500 passes despite the limit of
    // 100. Comparisons with NaN are false, so a plain test for "greater than the maximum" would
    // let it through; the runaway check has to catch it explicitly.
    const TCase cases[] = {
        {"not referenced: beyond the limit, not checked", 0u, 0.0, 500.0, 1},
        {"referenced: beyond the limit", 1u << 4, 0.0, 500.0, 0},
        {"another axis referenced", 1u << 3, 0.0, 500.0, 1},
        {"not referenced: a runaway position", 0u, 0.0, 1e30, 0},
        {"limits off: a runaway position", 1u << 4, 1.0, -1e20, 0},
        {"limits off: no number", 1u << 4, 1.0, std::nan(""), 0},
    };
    for (const TCase& c : cases) {
        TST_PathGenWorld t;
        t.w.onPoll = interpolatorDrains;
        t.axis(2, 4);
        t.referenced(c.referenced);
        t.w.sys(L::nSoftLimitSwitch(0, 4)) = c.softSwitch;
        t.w.sys(L::nSoftLimitMin(0, 4)) = -100.0;
        t.w.sys(L::nSoftLimitMax(0, 4)) = 100.0;
        t.pg.PG_vGenInit(PG_BK_LINEAR);
        t.pg.PG_vGenWorkPos(2, c.z);
        EXPECT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), c.expected) << c.name;
        // The expected value serves twice: result 1 goes with one committed record, result 0 with
        // none.
        EXPECT_EQ(t.q().nWriteIdx, c.expected) << c.name;
        if (c.expected == 0) {
            EXPECT_EQ(t.w.err.ERR_nGetLastError(), 82) << c.name;
        }
    }
}

TEST(PG_SoftLimit, AxesThatDoNotMoveOrHaveNoMachineAxisAreNotChecked) {
    TST_PathGenWorld t;
    t.axis(0, 0);
    t.w.sys(L::nSoftLimitMax(0, 0)) = 10.0;
    t.w.sys(L::nSoftLimitMin(0, 0)) = -10.0;
    // The check follows the axes moved by the record, not the stored positions. Otherwise an axis
    // standing at 50 with a limit of 10 would block every move of the others.
    t.pg.m_daMachPos[0] = 50.0; // already outside, but X does not move in this record
    t.pg.PG_vGenInit(PG_BK_LINEAR);
    t.pg.PG_vGenWorkPos(1, 500.0); // Y has no machine axis
    EXPECT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1);
    // The sense is the reverse of PG_bGenFrame: here 0 means that no limit is violated.
    EXPECT_EQ(t.pg.PG_bSoftLimitCheck(), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Axis lookup: integer-meaning map doubles

struct TAxisCase {
    // Map entries count machine axes from 1 and 0 means none, so the index found is the entry
    // minus one.
    const char* name;
    double entry;
    unsigned char found;
    int machine;
};

class PG_FindAxis : public ::testing::TestWithParam<TAxisCase> {};

TEST_P(PG_FindAxis, EntryIsTruncatedAndNeverAnIndexWhenDamaged) {
    const TAxisCase& c = GetParam();
    TST_PathGenWorld t;
    t.w.sys(L::nAxisSlot(0, 3)) = c.entry;
    // A start value that is no valid index, so a call that reports success without writing the
    // slot is noticed. After a failed lookup the slot is not looked at.
    int slot = -99;
    EXPECT_EQ(t.pg.PG_bEtcFindAxis(3, slot), c.found) << c.name;
    if (c.found) {
        EXPECT_EQ(slot, c.machine) << c.name;
    }
}

// 3.6 truncates to 3 and gives index 2. 2.99999999999 gives 2 as well, so a tiny shortfall is made
// up before truncation; plain truncation would give index 1. NaN and 1e300 must be refused while
// still doubles, because converting them to int is undefined behaviour.
INSTANTIATE_TEST_SUITE_P(
    Entries, PG_FindAxis,
    ::testing::Values(TAxisCase{"exact", 3.0, 1, 2}, TAxisCase{"just below an integer", 2.99999999999, 1, 2},
                      TAxisCase{"fraction truncated", 3.6, 1, 2}, TAxisCase{"no axis", 0.0, 0, 0},
                      TAxisCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 0, 0},
                      TAxisCase{"beyond the machine axes", 33.0, 0, 0}, TAxisCase{"huge", 1e300, 0, 0},
                      TAxisCase{"negative", -4.0, 0, 0}));

TEST(PG_FindAxis, RemapTableReplacesTheAxisWhenItsBitIsSet) {
    TST_PathGenWorld t;
    t.axis(1, 2);                         // slot 1 -> machine axis 2
    t.w.sys(L::nKind3(0, 237) + 7) = 3.0; // entry 7 names machine axis 2 (2 + 1)
    int slot = 0;
    ASSERT_EQ(t.pg.PG_bEtcFindAxis(1, slot), 1);
    EXPECT_EQ(slot, 2) << "bit 7 clear: no replacement";
    // Bit n of this word enables table entry n. Entry 7 holds 3, which names machine axis 2, so
    // slot 1 now resolves to 7 instead of 2.
    t.w.word(2460) = 1u << 7;
    ASSERT_EQ(t.pg.PG_bEtcFindAxis(1, slot), 1);
    EXPECT_EQ(slot, 7);
    t.w.word(2460) = (1u << 7) | (1u << 2); // the axis's own bit set: keeps it
    // Bit 7 is still set and entry 7 still names axis 2, but the axis's own bit takes precedence
    // over the replacement.
    ASSERT_EQ(t.pg.PG_bEtcFindAxis(1, slot), 1);
    EXPECT_EQ(slot, 2);
}

TEST(PG_RecordWriter, EndOfMotionWaitReloadsMachinePositions) {
    TST_PathGenWorld t;
    t.w.onPoll = interpolatorDrains;
    t.axis(0, 5);
    // Slot 0 drives machine axis 5, so its position is read from entry 5. Both stored positions
    // start with stale values to show that the wait overwrites them, including the slot without a
    // machine axis.
    t.w.bak(L::nMachPos(0, 5)) = 123.25;
    t.pg.m_daMachPos[0] = 1.0;
    t.pg.m_daMachPos[1] = 7.0; // no machine axis: 0
    ASSERT_EQ(t.pg.PG_bWaitEOM(), 1);
    EXPECT_DOUBLE_EQ(t.pg.m_daMachPos[0], 123.25);
    EXPECT_DOUBLE_EQ(t.pg.m_daMachPos[1], 0.0);
}

TEST(PG_RecordWriter, GraphicsChannelDoesNotWaitForMotion) {
    // No poll hook is installed, so the call has to return without an end of motion being
    // reported. The stored position keeps 4.0, so the reload is skipped along with the wait.
    TST_PathGenWorld t(5, 1);
    t.pg.m_daMachPos[0] = 4.0;
    EXPECT_EQ(t.pg.PG_bWaitEOM(), 1);
    EXPECT_DOUBLE_EQ(t.pg.m_daMachPos[0], 4.0);
}

} // namespace

// End of input (+872): the interpolator ends the MDI program after the record that carries it, so only
// the last record of the MDI text's last line carries it, and nothing outside MDI.
TEST(PG_RecordWriter, EndOfInputMarksTheLastRecordOfTheLastMdiLine) {
    struct Case {
        const char* name;
        bool mdi, lastLine, m30;
        int want0, want1; // +872 of the first and the second record (-1: no second record)
    } cases[] = {
        {"last MDI line", true, true, false, 1, -1},
        {"last MDI line with M30 after motion", true, true, true, 0, 1},
        {"MDI line that is not the last", true, false, false, 0, -1},
        {"last line of an AUTO program", false, true, false, 0, -1},
    };
    for (const Case& k : cases) {
        TST_PathGenWorld t;
        t.w.onPoll = interpolatorDrains;
        // The MDI bit is added with OR so that the other bits of the mode word stay as they are.
        if (k.mdi) t.w.word(4 * static_cast<std::size_t>(L::nModeStatusWord(0))) |= 1u << 17;
        // The last-line flag alone is not enough: the AUTO case sets it too and still expects 0.
        t.act().ucLastLine = k.lastLine;
        // M30 splits the block into a motion and an auxiliary record, and the mark moves to the
        // second. On the first it would end the program before the M30 record was reached.
        if (k.m30) t.mcode(30);
        t.pg.PG_vGenInit(PG_BK_LINEAR);
        t.pg.PG_vGenWorkPos(0, 1.0);
        ASSERT_EQ(t.pg.PG_bGenFrame(-1, 1, 1, 1, 1), 1) << k.name;
        EXPECT_EQ(t.rec(0).naBlockWord[0], k.want0) << k.name;
        // Without M30 the block commits a single record, so rec(1) holds nothing of this block and
        // is not read.
        if (k.want1 >= 0) {
            EXPECT_EQ(t.rec(1).naBlockWord[0], k.want1) << k.name;
        }
    }
}
