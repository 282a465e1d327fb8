/*
 * Drives the macro-variable manager against a simulated world and compares its results with the
 * raw doubles, words and bytes of the maps. A case builds a fresh TST_World for a path, prepares
 * the motion-end double or the save-request slot, calls the manager and then looks at the map
 * directly, so a wrong address cannot hide behind a matching read. The onPoll hook plays the other
 * processes: it runs while the manager waits, and from there a test frees the request slot, ends
 * the motion or raises a reset. The poll count shows how long a call waited, and zero shows that
 * it did not wait.
 */
#include "MCR_CMcrMnger.h"
#include "TST_World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Indices of doubles in the system map. The two request doubles form a single slot shared by all
// saves, and 0.0 in the element double means that the slot is free.
constexpr int kdReqKind = 79877;
constexpr int kdReqElement = 79878;
constexpr int kdMotionEnd = 71134; // + 2000 x path
constexpr int kdEomWaitFlag = 70283;
// A byte offset, used through w.byte(), unlike the double indices above.
constexpr std::size_t kbStopInterp = 660544;

// Lets every end-of-motion wait return at once: the interpolator has finished and the ring is empty.
void motionEnded(TST_World& w, int path) {
    w.sys(kdMotionEnd + 2000 * path) = 1.0;
}
// The operator shell serving every request at once.
void shellServes(TST_World& w) {
    // Clearing the element alone frees the slot; the kind double may keep its old value.
    w.sys(kdReqElement) = 0.0;
}

// One expected address. A local variable lies at 76268 + 1000 x path + 100 x level + n, so #33 of
// path 2 at level 9 is 76268 + 2000 + 900 + 33 = 79201. The other ranges ignore the level and have
// their own distance between paths: 100 doubles for #100 to #199, but 10000 for #20000 and up.
// #8000 and #22097 share double 14365 on path 0.
struct TPlaceCase {
    int n;
    unsigned char path;
    unsigned char level;
    bool backup; // backup map, else system map
    int index;   // double index in its map
};

// Worked out by hand from the map layout.
const TPlaceCase kPlaceCases[] = {
    {0, 0, 0, false, 76268},     {1, 0, 1, false, 76369},     {33, 2, 9, false, 79201},
    {99, 1, 3, false, 77667},    {100, 0, 0, false, 79268},   {150, 1, 0, false, 79418},
    {199, 2, 0, false, 79567},   {200, 0, 0, true, 6072},     {500, 0, 0, true, 6372},
    {699, 1, 0, true, 7071},     {1000, 0, 0, false, 4768},   {2999, 2, 0, false, 10767},
    {3000, 1, 0, false, 11268},  {3499, 0, 0, false, 11267},  {4000, 0, 0, false, 70268},
    {5999, 1, 0, false, 74267},  {6000, 2, 0, true, 5072},    {6999, 0, 0, true, 4071},
    {8000, 0, 0, false, 14365},  {8095, 1, 0, false, 24460},  {9000, 0, 0, false, 48268},
    {10999, 2, 0, false, 54267}, {20000, 1, 0, false, 22268}, {22097, 0, 0, false, 14365},
    {29999, 0, 0, false, 22267},
};

// Writes through the manager, checks the raw double and reads back through the manager, so an
// address error made alike in both directions still shows.
TEST(MCR_CMcrMnger, VariablesLandAtTheirMapDoubles) {
    for (const auto& c : kPlaceCases) {
        TST_World w(c.path);
        motionEnded(w, c.path);
        w.onPoll = shellServes;
        // The value differs for each number, and a quarter is exact in binary, so comparing with
        // == is sound.
        const double value = 1000.25 + c.n;
        int stop = 0;
        ASSERT_EQ(w.mcr.MCR_bSetMacro(c.n, value, c.level, "O1", 1, &stop, 1), 1) << c.n;
        EXPECT_EQ(stop, 1);
        EXPECT_EQ(c.backup ? w.bak(c.index) : w.sys(c.index), value) << "#" << c.n << " path " << int(c.path);
        double back = 0.0;
        ASSERT_EQ(w.mcr.MCR_bGetMacro(c.n, back, c.level, "O1", 1, &stop, 1), 1);
        EXPECT_EQ(back, value) << c.n;
    }
}

// The list takes numbers at or near the edges of the gaps between ranges, for example 700 and 999,
// or 7036 and 7499. A refused read must leave the caller's variable as it was, here 5.0.
TEST(MCR_CMcrMnger, NumbersOutsideEveryRangeAreError8) {
    for (int n :
         {-1, 700, 999, 3500, 3999, 7036, 7499, 7536, 7999, 8096, 8999, 11000, 19999, 30000, 1 << 30}) {
        TST_World w;
        motionEnded(w, 0);
        double v = 5.0;
        EXPECT_EQ(w.mcr.MCR_bGetMacro(n, v, 0, "O1", 7, nullptr, 1), 0) << n;
        EXPECT_EQ(v, 5.0);
        EXPECT_EQ(w.err.ERR_nGetLastError(), 8);
        // Puts the status back to -1, the no-error state, so that the 0 checked below can come
        // only from the write and not from the read before it.
        w.err.ERR_vSetStatus(-1);
        EXPECT_EQ(w.mcr.MCR_bSetMacro(n, 1.0, 0, "O1", 7, nullptr, 1), 0) << n;
        EXPECT_EQ(w.err.ERR_nGetStatus(), 0);
        EXPECT_EQ(w.polls, 0) << "no wait for a refused number";
    }
    TST_World w;
    // Levels run from 0 to 9. By the layout, level 10 of path 0 would give 76268 + 1000 + 5, which
    // is #5 of path 1 at level 0.
    EXPECT_EQ(w.mcr.MCR_bSetMacro(5, 1.0, 10, "O1", 7, nullptr, 1), 0) << "level beyond the ten call levels";
}

// #7000 + b is bit b of a G word, and #7032 onwards are whole words; #7500 and #7532 do the same
// for the F words. So #7005 is mask 0x20, #7033 is the word 4 bytes on, and #7534 the word 8 bytes
// on.
TEST(MCR_CMcrMnger, SignalBitsAndWords) {
    TST_World w(1);
    motionEnded(w, 1);
    const std::size_t gByte = 2048 + 4 * (1000 + 115); // G 1115 of path 1
    const std::size_t fByte = 18048 + 4 * (1000 + 105);
    // Bit 8 is set beforehand to show that writing bit 5 keeps its neighbours: 0x100 becomes
    // 0x120.
    w.word(gByte) = 0x100u;
    EXPECT_EQ(w.mcr.MCR_bSetMacro(7005, 1.0, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(w.word(gByte), 0x120u);
    EXPECT_EQ(w.mcr.MCR_bSetMacro(7005, 2.0, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(w.word(gByte), 0x120u);
    EXPECT_EQ(w.mcr.MCR_bSetMacro(7008, 0.7, 0, "O1", 1, nullptr, 1), 1); // truncates to 0: clears
    EXPECT_EQ(w.word(gByte), 0x020u);
    double v = 0;
    EXPECT_EQ(w.mcr.MCR_bGetMacro(7005, v, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(v, 1.0);
    w.word(gByte + 4) = 0xFFFFFFFFu;
    EXPECT_EQ(w.mcr.MCR_bGetMacro(7033, v, 0, "O1", 1, nullptr, 1), 1);
    // A word is read as unsigned, so all ones give 4294967295 and not -1.
    EXPECT_EQ(v, 4294967295.0);
    EXPECT_EQ(w.mcr.MCR_bSetMacro(7534, 4294967295.0, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(w.word(fByte + 8), 0xFFFFFFFFu);
    EXPECT_EQ(w.mcr.MCR_bSetMacro(7531, 1.0, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(w.word(fByte), 0x80000000u);
}

// The 0 returned here does not mean that nothing was written: the value is already in the map when
// error 59 is reported. Path 2 adds 2 x 2000 to the index.
TEST(MCR_CMcrMnger, Variable4010StopsWithError59AndKeepsTheValue) {
    TST_World w(2);
    motionEnded(w, 2);
    EXPECT_EQ(w.mcr.MCR_bSetMacro(4010, 3.5, 0, "O1", 9, nullptr, 1), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 59);
    EXPECT_EQ(w.sys(70278 + 4000), 3.5);
}

// With waiting not allowed, #5001 is neither read nor written, yet the call returns 1. A caller
// learns this only from the stop flag, since v keeps its old value. #150 needs no wait and is read
// at once.
TEST(MCR_CMcrMnger, WithoutWaitingTheSystemRangesAreLeftAlone) {
    TST_World w;
    w.sys(70268 + 1001) = 9.0; // #5001
    w.sys(79268 + 50) = 4.0;   // #150
    double v = -1.0;
    int stop = 0;
    EXPECT_EQ(w.mcr.MCR_bGetMacro(5001, v, 0, "O1", 1, &stop, 0), 1);
    EXPECT_EQ(v, -1.0);
    EXPECT_EQ(stop, 1);
    EXPECT_EQ(w.mcr.MCR_bSetMacro(5001, 2.0, 0, "O1", 1, &stop, 0), 1);
    EXPECT_EQ(w.sys(70268 + 1001), 9.0);
    EXPECT_EQ(w.mcr.MCR_bGetMacro(150, v, 0, "O1", 1, &stop, 0), 1);
    EXPECT_EQ(v, 4.0);
    EXPECT_EQ(w.polls, 0);
}

// The save request carries element + 1, so element 0 (#1000, #3000, #9000, #20000, #200, #6000) is a
// request like any other.
TEST(MCR_CMcrMnger, SaveRequestCarriesElementPlusOne) {
    // #8000 is saved as kind 2 like #20000, because it lies in the same block: element 14365 -
    // 12268 = 2097.
    struct {
        int n;
        int kind;
        int element;
    } cases[] = {{9000, 4, 0},    {9001, 4, 1}, {1000, 0, 0},  {3000, 1, 0}, {20000, 2, 0},
                 {8000, 2, 2097}, {200, 7, 0},  {699, 7, 499}, {6000, 6, 0}};
    for (const auto& c : cases) {
        TST_World w;
        motionEnded(w, 0);
        ASSERT_EQ(w.mcr.MCR_bSetMacro(c.n, 1.5, 0, "O1", 1, nullptr, 1), 1) << c.n;
        // Only the whole part of the two request doubles is compared.
        EXPECT_EQ(std::trunc(w.sys(kdReqKind)), c.kind) << c.n;
        EXPECT_EQ(std::trunc(w.sys(kdReqElement)), c.element + 1) << c.n;
    }
    // Nothing to save: local, common, run-time and signal ranges.
    for (int n : {1, 100, 4001, 7001}) {
        TST_World w;
        motionEnded(w, 0);
        ASSERT_EQ(w.mcr.MCR_bSetMacro(n, 1.0, 0, "O1", 1, nullptr, 1), 1);
        EXPECT_EQ(w.sys(kdReqElement), 0.0) << n;
    }
}

TEST(MCR_CMcrMnger, NoSaveRequestWhereTheShellDoesNotSave) {
    // The second argument makes a graphics world, where the end-of-motion wait returns at once, so
    // it needs no motionEnded() call.
    TST_World graphics(0, 1), path1(1);
    ASSERT_EQ(graphics.mcr.MCR_bSetMacro(9001, 1.0, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(graphics.sys(kdReqElement), 0.0);
    motionEnded(path1, 1);
    ASSERT_EQ(path1.mcr.MCR_bSetMacro(9001, 1.0, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(path1.sys(kdReqElement), 0.0);
    // The backup map in the card's battery-backed RAM needs no file: kinds 6 and 7 are not posted.
    TST_World card;
    motionEnded(card, 0);
    // With these two doubles at 1.0 a write to #500 posts nothing, while #9001, which lies in the
    // system map, still posts element 1 + 1 = 2.
    card.sys(42268) = 1.0;
    card.sys(43683) = 1.0;
    ASSERT_EQ(card.mcr.MCR_bSetMacro(500, 1.0, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(card.sys(kdReqElement), 0.0);
    ASSERT_EQ(card.mcr.MCR_bSetMacro(9001, 1.0, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(std::trunc(card.sys(kdReqElement)), 2);
}

// A request posted while the previous one is still pending waits for the shell instead of being dropped.
TEST(MCR_CMcrMnger, PendingRequestIsWaitedForNotDropped) {
    TST_World w;
    motionEnded(w, 0);
    ASSERT_EQ(w.mcr.MCR_bSetMacro(9001, 1.0, 0, "O1", 1, nullptr, 1), 1);
    w.onPoll = [](TST_World& x) {
        if (x.polls == 5) x.sys(kdReqElement) = 0.0; // the shell's timer takes the first request
    };
    ASSERT_EQ(w.mcr.MCR_bSetMacro(9000, 2.0, 0, "O1", 1, nullptr, 1), 1);
    // Exactly five polls: the wait ends on the poll that finds the slot free. The first write
    // added none because the slot was empty.
    EXPECT_EQ(w.polls, 5);
    EXPECT_EQ(std::trunc(w.sys(kdReqKind)), 4);
    EXPECT_EQ(std::trunc(w.sys(kdReqElement)), 1); // element 0 of the second write
}

// No hook frees the slot here, so the second write uses up its whole allowance of polls. Its 0
// means that the value was not handed over for saving, although it is in the map.
TEST(MCR_CMcrMnger, RequestNeverTakenIsReportedNotSilentlyLost) {
    TST_World w;
    motionEnded(w, 0);
    ASSERT_EQ(w.mcr.MCR_bSetMacro(9001, 1.0, 0, "O1", 1, nullptr, 1), 1);
    EXPECT_EQ(w.mcr.MCR_bSetMacro(9002, 2.0, 0, "O1", 4, nullptr, 1), 0);
    EXPECT_EQ(w.err.ERR_nGetLastError(), 59);
    EXPECT_EQ(w.polls, MCR_CMcrMnger::kReqWaitPolls);
    EXPECT_EQ(w.sys(48268 + 2), 2.0) << "the value stays in the map";
    EXPECT_EQ(std::trunc(w.sys(kdReqElement)), 2) << "the pending request is left as it was";
}

TEST(MCR_CMcrMnger, ResetEndsTheWaitForAPendingRequest) {
    TST_World w;
    motionEnded(w, 0);
    ASSERT_EQ(w.mcr.MCR_bSetMacro(9001, 1.0, 0, "O1", 1, nullptr, 1), 1);
    w.onPoll = [](TST_World& x) {
        if (x.polls == 3) x.reset = 1;
    };
    // Posts a request directly, without writing a variable. The 3 is the same give-up code that
    // MCR_bWaitEOM returns, not the number of polls.
    EXPECT_EQ(w.mcr.MCR_bWriteOneMapFile(4, 0, 7), 3);
    EXPECT_EQ(w.err.ERR_nGetStatus(), -1) << "a reset is no error";
}

// Results of the wait: 1 when motion has ended, 2 when graphics does not wait, 3 when it gives up,
// 4 when the motion was reset and the ring is empty.
TEST(MCR_CMcrMnger, EndOfMotionWait) {
    {
        TST_World w; // reset request: gives up with 3 and clears the wait flag
        w.onPoll = [](TST_World& x) {
            if (x.polls == 4) x.reset = 1;
        };
        EXPECT_EQ(w.mcr.MCR_bWaitEOM(), 3);
        EXPECT_EQ(w.polls, 4);
        EXPECT_EQ(w.sys(kdEomWaitFlag), 0.0);
        EXPECT_EQ(w.sys(70280), 1.0); // alive counter
    }
    {
        TST_World w; // the interpreter's stop byte: 3, the flag stays
        w.byte(kbStopInterp) = 1;
        EXPECT_EQ(w.mcr.MCR_bWaitEOM(), 3);
        EXPECT_EQ(w.sys(kdEomWaitFlag), 1.0);
    }
    {
        TST_World w(1); // motion ended with the ring empty
        motionEnded(w, 1);
        EXPECT_EQ(w.mcr.MCR_bWaitEOM(), 1);
        EXPECT_EQ(w.polls, 0);
        EXPECT_EQ(w.sys(kdEomWaitFlag + 2000), 0.0);
    }
    {
        TST_World w; // records written since the last wait: a stale 1.0 does not count
        motionEnded(w, 0);
        // Equal indices mean an empty ring, but the write index has moved since the last wait, so
        // the 1.0 set above belongs to older records. The wait lasts until the hook sets a new 1.0
        // at poll 2.
        w.ringIndex(PG_AFQueLayout::kbWriteIndex) = 5;
        w.ringIndex(PG_AFQueLayout::kbReadIndex) = 5;
        w.onPoll = [](TST_World& x) {
            if (x.polls == 2) x.sys(kdMotionEnd) = 1.0;
        };
        EXPECT_EQ(w.mcr.MCR_bWaitEOM(), 1);
        EXPECT_EQ(w.polls, 2);
        EXPECT_EQ(w.mcr.MCR_bWaitEOM(), 1) << "the write index was seen";
        EXPECT_EQ(w.polls, 2);
    }
    {
        TST_World w; // the path's motion was reset: 4 with the ring empty, 3 otherwise
        w.sys(kdMotionEnd) = 2.0;
        w.ringByte(PG_AFQueLayout::kbWriterAbort) = 1;
        EXPECT_EQ(w.mcr.MCR_bWaitEOM(), 4);
        w.ringIndex(PG_AFQueLayout::kbWriteIndex) = 3;
        w.sys(kdMotionEnd) = 2.0;
        // The write index has moved again, so the 2.0 is set anew on each poll in case the earlier
        // one is taken as stale.
        w.onPoll = [](TST_World& x) { x.sys(kdMotionEnd) = 2.0; };
        EXPECT_EQ(w.mcr.MCR_bWaitEOM(), 3);
    }
    {
        TST_World w(2, 1); // graphics: no wait
        EXPECT_EQ(w.mcr.MCR_bWaitEOM(), 2);
    }
}

TEST(MCR_CMcrMnger, InitClearsLocalsAndCommonsUnlessKept) {
    TST_World w(1);
    // Offset 905 is #5 at level 9, which shows that the clearing reaches the last call level.
    w.sys(76268 + 1000 + 905) = 1.0;
    w.sys(79268 + 100 + 7) = 2.0;
    w.sys(79268 + 7) = 3.0; // path 0's common variable is not ours
    EXPECT_EQ(w.mcr.MCR_vInitMacroMap(), 0);
    EXPECT_EQ(w.sys(76268 + 1000 + 905), 0.0);
    EXPECT_EQ(w.sys(79268 + 100 + 7), 0.0);
    EXPECT_EQ(w.sys(79268 + 7), 3.0);
    w.sys(79268 + 100 + 7) = 2.0;
    // This double is #3074 of path 1, a retained variable; at 1.0 it makes the initialisation
    // spare #100 to #199.
    w.sys(10768 + 500 + 74) = 1.0; // keep the common variables
    w.mcr.MCR_vInitMacroMap();
    EXPECT_EQ(w.sys(79268 + 100 + 7), 2.0);
}

} // namespace
