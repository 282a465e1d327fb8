// The map manager over private maps, in both builds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "MAP_CMapMnger.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "qv/rt/semaphore.h"

namespace L = MAP_Layout;

namespace {

// Fixture that gives a test its own pair of maps and a manager over them. Tests plant and check
// values directly in the maps through the small accessors, so a manager call is compared with the
// raw storage and not with another manager call.
class MapMnger : public ::testing::Test {
protected:
    void SetUp() override {
        // make_unique value-initialises the maps, and the tests count on that: a slot entry, word
        // or name they have not set is taken to be zero or empty.
        map = std::make_unique<MAP_TData>();
        bak = std::make_unique<MAP_TBData>();
        mm = std::make_unique<MAP_CMapMnger>(map.get(), bak.get());
    }
    // Copies of both maps, to show that an operation changed nothing.
    void snapshot() {
        // Must run before unchanged(), which dereferences these copies. A later call replaces
        // them, so a test can move its reference point after a deliberate change.
        mapBefore = std::make_unique<MAP_TData>(*map);
        bakBefore = std::make_unique<MAP_TBData>(*bak);
    }
    bool unchanged() const {
        // Comparing bytes, not doubles, keeps a planted NaN equal to its own copy and also catches
        // a stray write into a neighbouring array.
        return std::memcmp(map.get(), mapBefore.get(), sizeof(MAP_TData)) == 0 &&
               std::memcmp(bak.get(), bakBefore.get(), sizeof(MAP_TBData)) == 0;
    }
    // The system and backup maps have separate index ranges, so an index made for one must not be
    // used with the other. Both accessors return references, which serve for planting as well as
    // checking.
    double& sys(int index) { return L::rdSys(*map, index); }
    double& bk(int index) { return L::rdBak(*bak, index); }
    std::uint32_t& word(int w) { return L::rulSysWord(*map, w); }

    std::unique_ptr<MAP_TData> map, mapBefore;
    std::unique_ptr<MAP_TBData> bak, bakBefore;
    // Declared last so that it is destroyed first: the manager holds raw pointers into the two
    // maps above.
    std::unique_ptr<MAP_CMapMnger> mm;
};

// Stands for a damaged map value. Converting NaN to an integer is undefined in C++, so the manager
// has to catch it before it truncates.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// ---- axis lookup and positions ----------------------------------------------------------------------------

struct FindAxisCase {
    // The slot entry counts axes from 1, with 0 for none, while the axis handed back counts from 0
    // and is -1 when the lookup fails.
    double entry;
    unsigned char result;
    int axis;
};

// Truncation comes before the range check: 3.9 becomes 3 and so axis 2, while 0.5 becomes 0 and
// names no axis. Entry 32 is the last one accepted, giving axis 31. NaN and 1e300 fit no int and
// must be refused before the conversion.
TEST_F(MapMnger, FindAxisTruncatesTheSlotEntryAndRefusesWhatNamesNoAxis) {
    const FindAxisCase cases[] = {
        {0.0, 0, -1},  {1.0, 1, 0},   {3.9, 1, 2},    {32.0, 1, 31}, {33.0, 0, -1},
        {-1.0, 0, -1}, {kNaN, 0, -1}, {1e300, 0, -1}, {0.5, 0, -1},
    };
    for (const auto& c : cases) {
        sys(L::nAxisSlot(2, 4)) = c.entry;
        // Preset to a value no case expects, so the check also proves that a refused lookup writes
        // -1 to the output.
        int axis = 99;
        EXPECT_EQ(mm->MAP_bFindAxis(2, 4, axis), c.result) << c.entry;
        EXPECT_EQ(axis, c.axis) << c.entry;
    }
    int axis = 99;
    EXPECT_EQ(mm->MAP_bFindAxis(3, 0, axis), 0);  // no such path
    EXPECT_EQ(mm->MAP_bFindAxis(0, 10, axis), 0); // no such slot
    EXPECT_EQ(mm->MAP_bFindAxis(0, -1, axis), 0);
    EXPECT_EQ(axis, -1);
}

TEST_F(MapMnger, PositionsOfASlotWithoutAxisAreZeroAndSetRelPosWritesNothing) {
    // Every axis of the path gets a nonzero position, so a slot wrongly resolved to some axis
    // would return 100 or more instead of 0.
    for (int a = 0; a < L::kAxes; ++a) {
        bk(L::nMachPos(1, a)) = 100.0 + a;
        sys(L::nWorkPos(1, a)) = 200.0 + a;
    }
    sys(L::nAxisSlot(1, 0)) = 0.0;
    sys(L::nAxisSlot(1, 1)) = kNaN;
    snapshot();
    for (int slot : {0, 1}) {
        EXPECT_EQ(mm->MAP_dGetMachPos(1, slot), 0.0);
        EXPECT_EQ(mm->MAP_dGetWorkPos(1, slot), 0.0);
        mm->MAP_vSetRelPos(1, slot, 5.0);
    }
    // Paths run from 0 to 2, so path 3 has to be dropped without a write.
    mm->MAP_vSetRelPos(3, 0, 5.0);
    EXPECT_TRUE(unchanged());

    // Entry 8 means axis 7, hence 100 + 7 and 200 + 7 below. The relative position is likewise
    // stored under the axis number, not under the slot number.
    sys(L::nAxisSlot(1, 2)) = 8.0; // slot 2 is machine axis 7
    EXPECT_EQ(mm->MAP_dGetMachPos(1, 2), 107.0);
    EXPECT_EQ(mm->MAP_dGetWorkPos(1, 2), 207.0);
    mm->MAP_vSetRelPos(1, 2, -1.5);
    EXPECT_EQ(sys(L::nRelPos(1, 7)), -1.5);
}

TEST_F(MapMnger, SoftLimitsOnlyWhileTheSwitchIsZero) {
    sys(L::nAxisSlot(0, 1)) = 3.0; // axis 2
    sys(L::nSoftLimitMin(0, 2)) = -10.0;
    sys(L::nSoftLimitMax(0, 2)) = 250.0;
    // Started at 1 so that the zeros expected later can only come from the call writing both
    // outputs.
    double lo = 1, hi = 1;
    mm->MAP_vGetSoftLimit(0, 1, lo, hi);
    EXPECT_EQ(lo, -10.0);
    EXPECT_EQ(hi, 250.0);
    // A nonzero switch hides the limits: both read 0 although -10 and 250 are still stored in the
    // map.
    sys(L::nSoftLimitSwitch(0, 2)) = 1.0;
    mm->MAP_vGetSoftLimit(0, 1, lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
    // The switch goes back to zero first, so the zeros that follow are due to the empty slot and
    // not to the switch.
    sys(L::nSoftLimitSwitch(0, 2)) = 0.0;
    mm->MAP_vGetSoftLimit(0, 0, lo, hi); // slot 0 names no axis
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
}

TEST_F(MapMnger, CycleStartTruncates) {
    // Truncated, not rounded: 2.99 gives 2. NaN has no integer value and reads as 0.
    sys(L::nCycleStart(2)) = 2.99;
    EXPECT_EQ(mm->MAP_nGetCycleStart(2), 2);
    sys(L::nCycleStart(2)) = kNaN;
    EXPECT_EQ(mm->MAP_nGetCycleStart(2), 0);
}

// ---- operating mode ---------------------------------------------------------------------------------------

TEST_F(MapMnger, SetModeClearsTheStatusWordAndSetsOneRequestBit) {
    for (unsigned char path = 0; path < 3; ++path) {
        // Starting from all ones shows exactly what is cleared. Mode 3 replaces the low byte by 1
        // << 3 = 0x08 and keeps the upper 24 bits, giving 0xFFFFFF08, while the status word is
        // cleared whole.
        word(L::nModeRequestWord(path)) = 0xFFFFFFFFu;
        word(L::nModeStatusWord(path)) = 0xFFFFFFFFu;
        mm->MAP_vSetMode(path, 3);
        EXPECT_EQ(word(L::nModeRequestWord(path)), 0xFFFFFF08u);
        EXPECT_EQ(word(L::nModeStatusWord(path)), 0u);
    }
    // Another mode value only clears the status word.
    word(L::nModeRequestWord(0)) = 0x1234u;
    // Mode 8 is the first value past the eight request bits 0 to 7, so it may not reach bit 8 of
    // the request word.
    word(L::nModeStatusWord(0)) = 0x00FF0000u;
    mm->MAP_vSetMode(0, 8);
    EXPECT_EQ(word(L::nModeRequestWord(0)), 0x1234u);
    EXPECT_EQ(word(L::nModeStatusWord(0)), 0u);
}

// Status bits 16 to 23 stand for modes 0 to 7. With bits 17 and 20 set the lower one wins, giving
// 17 - 16 = 1. Bits 15 and 24 lie just outside and must be ignored.
TEST_F(MapMnger, GetModeGivesTheLowestStatusBitOrAuto) {
    struct {
        std::uint32_t status;
        int mode;
    } cases[] = {
        {(1u << 17) | (1u << 20), 1},
        {1u << 16, 0},
        {1u << 23, 7},
        {0u, MAP_CMapMnger::kModeNone},
        {(1u << 15) | (1u << 24), MAP_CMapMnger::kModeNone},
        {0xFFFFFFFFu, 0},
    };
    for (const auto& c : cases) {
        word(L::nModeStatusWord(1)) = c.status;
        EXPECT_EQ(mm->MAP_nGetMode(1), c.mode) << std::hex << c.status;
    }
    // With no status bit set the caller cannot tell "none" from automatic mode, as both have the
    // same value.
    EXPECT_EQ(MAP_CMapMnger::kModeNone, L::kAuto);
}

// ---- PLC bit fields ---------------------------------------------------------------------------------------

TEST(MapMask, FieldMasksWithoutUndefinedShifts) {
    // Both ends are inclusive: 4 to 7 is four ones shifted up by four, 0xF0. The full range 0 to
    // 31 is the delicate case, since shifting a 32-bit value by 32 is undefined. A reversed or
    // out-of-range pair gives 0, which the field calls treat as no access.
    struct {
        int first, last;
        std::uint32_t mask;
    } cases[] = {
        {0, 31, 0xFFFFFFFFu}, {4, 7, 0xF0u}, {31, 31, 0x80000000u}, {0, 0, 1u},   {1, 31, 0xFFFFFFFEu},
        {5, 4, 0u},           {-1, 3, 0u},   {0, 32, 0u},           {32, 32, 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MAP_Atomic::ulMask(c.first, c.last), c.mask) << c.first << "-" << c.last;
}

// Types 10 to 15 select the areas X, Y, G, F, T and C. X and Y hold 256 words, G and F 4000, T and
// C 512; the last two areas live in the backup map.
TEST_F(MapMnger, ReadMapReturnsTheFieldOrZeroOutsideTheAreas) {
    // Bits 4 to 7 of 0xABCD are the digit C, so that field reads 0xC. Several of the planted words
    // are the last of their area, to show that the limit does not cut off a valid word.
    map->ulG[77] = 0xABCDu;
    map->ulX[255] = 0xFFFFFFFFu;
    map->ulF[3999] = 0x80000000u;
    bak->ulT[511] = 0x30u;
    bak->ulC[0] = 0x7u;
    // The result is a signed int, so a full word of ones reads as -1. A one-bit field is not
    // sign-extended: bit 31 alone reads as 1.
    struct {
        int type, word, first, last, value;
    } cases[] = {
        {12, 77, 4, 7, 0xC},   {12, 77, 0, 15, 0xABCD}, {12, 77, 5, 4, 0},  {10, 255, 0, 31, -1},
        {13, 3999, 31, 31, 1}, {14, 511, 4, 5, 3},      {15, 0, 0, 2, 7},   {11, 0, 0, 31, 0},
        {10, 256, 0, 31, 0},   {12, 4000, 0, 31, 0},    {13, -1, 0, 31, 0}, {14, 512, 0, 31, 0},
        {15, 512, 0, 31, 0},   {9, 0, 0, 31, 0},        {16, 0, 0, 31, 0},  {12, 77, -1, 7, 0},
        {12, 77, 0, 32, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mm->MAP_nReadMap(c.type, c.word, c.first, c.last), c.value)
            << c.type << " " << c.word << " " << c.first << "-" << c.last;
}

// The value is shifted to the field and masked there: 0x1F5 in bits 4 to 7 keeps its low digit 5
// and is stored as 0x50. Bits outside the field must survive, whether they are ones or zeros.
TEST_F(MapMnger, WriteMapKeepsTheValueInsideItsField) {
    struct {
        std::uint32_t before;
        int first, last, value;
        std::uint32_t after;
    } cases[] = {
        {0x00000000u, 4, 7, 0x1F5, 0x00000050u}, // too wide: only the low four bits go in
        {0xFFFFFFFFu, 4, 7, 0, 0xFFFFFF0Fu},     // neighbours kept
        {0xFFFFFFFFu, 4, 7, -1, 0xFFFFFFFFu},    // -1 fills the field only
        {0x0u, 0, 31, 0x12345678, 0x12345678u},  // whole word
        {0x0u, 31, 31, 1, 0x80000000u},          //
        {0xAAAAAAAAu, 5, 4, 0xFF, 0xAAAAAAAAu},  // empty range: no access
        {0xAAAAAAAAu, 0, 32, 0xFF, 0xAAAAAAAAu}, // outside 0-31: no access
    };
    for (const auto& c : cases) {
        // The word is set directly for each case, so no case depends on what the one before it
        // wrote.
        map->ulG[5] = c.before;
        mm->MAP_vWriteMap(12, 5, c.first, c.last, c.value);
        EXPECT_EQ(map->ulG[5], c.after) << c.first << "-" << c.last << " " << c.value;
    }
}

TEST_F(MapMnger, WriteMapOutsideTheAreasTouchesNothing) {
    // The areas lie one after another in the map, so a missing limit check would spill into the
    // next area. Writing -1 sets all bits, which would show up against the zeroed maps.
    snapshot();
    mm->MAP_vWriteMap(10, 256, 0, 31, -1);  // would be Y0
    mm->MAP_vWriteMap(11, 256, 0, 31, -1);  // would be G0
    mm->MAP_vWriteMap(12, 4000, 0, 31, -1); // would be F0
    mm->MAP_vWriteMap(13, 4000, 0, 31, -1); // would be R0
    mm->MAP_vWriteMap(14, 512, 0, 31, -1);  // would be C0
    mm->MAP_vWriteMap(15, 512, 0, 31, -1);  // would be D0
    mm->MAP_vWriteMap(15, -1, 0, 31, -1);
    mm->MAP_vWriteMap(9, 0, 0, 31, -1);
    mm->MAP_vWriteMap(16, 0, 0, 31, -1);
    EXPECT_TRUE(unchanged());
    // Valid writes with two different values show that types 14 and 15 reach T and C respectively,
    // and that the refusals above were not simply a dead call.
    mm->MAP_vWriteMap(14, 3, 0, 31, 9);
    mm->MAP_vWriteMap(15, 3, 0, 31, 10);
    EXPECT_EQ(bak->ulT[3], 9u);
    EXPECT_EQ(bak->ulC[3], 10u);
}

// Without a backup map, writes to it are dropped and word reads give 0. Parameter kind 6 reports
// failure and leaves the output at 7.0.
TEST(MapMngerNoBackup, TAndCWithoutABackupMapAreNotReached) {
    auto map = std::make_unique<MAP_TData>();
    MAP_CMapMnger mm(map.get());
    EXPECT_EQ(mm.MAP_tpGetBMap(), nullptr);
    mm.MAP_vWriteMap(14, 0, 0, 31, 1);
    EXPECT_EQ(mm.MAP_nReadMap(14, 0, 0, 31), 0);
    double v = 7.0;
    EXPECT_EQ(mm.MAP_bGetMapData(6, 0, 0, v), 0);
    EXPECT_EQ(v, 7.0);
    std::uint32_t line = 1;
    std::int32_t pos = 1;
    char name[200];
    // Block data is split between the maps: the program name goes into the system map and
    // survives, while line and position belong to the backup map and read back as 0.
    mm.MAP_vSetAutoBlkData(0, "O1", 5, 50);
    mm.MAP_vGetAutoBlkData(0, name, line, pos);
    EXPECT_STREQ(name, "O1");
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(pos, 0);
    auto bak = std::make_unique<MAP_TBData>();
    // Attaching the backup map later is enough; the same write and read now succeed without
    // building a new manager.
    mm.MAP_vSetBMap(bak.get());
    mm.MAP_vWriteMap(14, 0, 0, 31, 1);
    EXPECT_EQ(mm.MAP_nReadMap(14, 0, 0, 31), 1);
}

// Two writers of different fields of one word: with a plain read-modify-write one of them now and then
// writes back a stale copy of the other's field; the atomic write loses nothing.
TEST_F(MapMnger, ConcurrentWritersOfOneWordLoseNoBits) {
    // Field 0 is bits 0 to 7 and field 1 is bits 8 to 15 of the same F word.
    constexpr int kRounds = 200000;
    // Each thread counts in its own element, and the counts are read after both joins, so the test
    // itself has no data race.
    std::vector<int> lost(2, 0);
    auto writer = [&](int field) {
        const int first = 8 * field;
        for (int i = 0; i < kRounds; ++i) {
            // Successive values differ, running from 0 to 255 and round again, so an old copy
            // written back by the other thread is seen as a mismatch.
            const int v = i & 0xFF;
            mm->MAP_vWriteMap(13, 42, first, first + 7, v);
            if (mm->MAP_nReadMap(13, 42, first, first + 7) != v) ++lost[field];
        }
    };
    std::thread a(writer, 0), b(writer, 1);
    a.join();
    b.join();
    EXPECT_EQ(lost[0], 0);
    EXPECT_EQ(lost[1], 0);
}

// ---- parameters by map kind -------------------------------------------------------------------------------

struct KindCase {
    // One parameter address and what is expected of it. The meaning of first depends on the kind:
    // a path from 0 to 2 for most of them, but an axis from 0 to 31 for kind 5.
    int kind, first, element;
    unsigned char result;
    int index;   // double written, -1: nothing
    bool backup; // the index is in the backup map
};

// The index is the start of the kind plus first times its stride plus element. Kind 0 starts at
// 4768 with stride 2000, so path 2, element 1999 is 4768 + 4000 + 1999 = 10767. Kind 1 follows at
// 10768 with stride 500. Kinds 6 and 7 index the backup map instead. Kinds that hold no doubles,
// such as 8, 10 and -1, return 1 but store nothing.
TEST_F(MapMnger, SetMapDataWritesInRangeAndFailsOutOfRange) {
    const KindCase cases[] = {
        {0, 0, 0, 1, 4768, false},    {0, 2, 1999, 1, 10767, false}, {0, 3, 0, 0, -1, false},
        {0, 0, 2000, 0, -1, false},   {0, -1, 0, 0, -1, false},      {1, 2, 499, 1, 12267, false},
        {1, 0, 500, 0, -1, false},    {2, 2, 9999, 1, 42267, false}, {2, 0, 10000, 0, -1, false},
        {3, 1, 143, 1, 44411, false}, {4, 2, 1999, 1, 54267, false}, {5, 31, 499, 1, 70267, false},
        {5, 3, 0, 1, 55768, false},   {5, 32, 0, 0, -1, false},      {5, 0, 500, 0, -1, false},
        {6, 0, 1000, 0, -1, true},    {6, 2, 999, 1, 6071, true},    {6, 3, 0, 0, -1, true},
        {7, 2, 499, 1, 7571, true},   {7, 0, 500, 0, -1, true},      {8, 0, 0, 1, -1, false},
        {10, 0, 0, 1, -1, false},     {-1, 0, 0, 1, -1, false},
    };
    for (const auto& c : cases) {
        // Taken anew for each case, since the closing comparison must cover just this one write.
        snapshot();
        EXPECT_EQ(mm->MAP_bSetMapData(c.kind, c.first, c.element, 3.25), c.result)
            << c.kind << "/" << c.first << "/" << c.element;
        if (c.index < 0) {
            EXPECT_TRUE(unchanged()) << c.kind << "/" << c.first << "/" << c.element;
            continue;
        }
        // The value is checked in the raw map first and then through the getter, so a wrong index
        // shared by setter and getter would still be noticed. Afterwards the double is put back to
        // 0 and both maps must equal the snapshot.
        EXPECT_EQ(c.backup ? bk(c.index) : sys(c.index), 3.25);
        double out = 0.0;
        EXPECT_EQ(mm->MAP_bGetMapData(c.kind, c.first, c.element, out), 1);
        EXPECT_EQ(out, 3.25);
        (c.backup ? bk(c.index) : sys(c.index)) = 0.0;
        EXPECT_TRUE(unchanged()) << "only the one double was written";
    }
}

TEST_F(MapMnger, GetMapDataOutOfRangeLeavesTheOutputAlone) {
    const std::tuple<int, int, int> cases[] = {{0, 3, 0}, {5, 32, 0}, {6, 0, 1000}, {7, 3, 0}};
    for (const auto& [kind, first, element] : cases) {
        // The caller's value must survive a failed read, so a caller can preset a default and has
        // to look at the result before using the output as map data.
        double out = 42.0;
        EXPECT_EQ(mm->MAP_bGetMapData(kind, first, element, out), 0) << kind;
        EXPECT_EQ(out, 42.0);
    }
}

// Only when both flags are set do kinds 6 and 7 bypass the shared backup map. The calls then
// return 1 without reading or writing, so a result of 1 does not prove that the output was filled.
TEST_F(MapMnger, WithCardRamInUseKinds6And7AreLeftAlone) {
    sys(L::kdNCCardPresent) = 1.0;
    sys(L::kdCardBackupRam) = 1.0;
    bk(L::nKindIndex(6, 0, 0)) = 9.0;
    snapshot();
    double out = 123.0;
    EXPECT_EQ(mm->MAP_bGetMapData(6, 0, 0, out), 1);
    EXPECT_EQ(out, 123.0);
    EXPECT_EQ(mm->MAP_bSetMapData(7, 0, 0, 5.0), 1);
    // Element 5000 is far outside kind 6 and would give 0 otherwise; here the card test comes
    // before the range check.
    EXPECT_EQ(mm->MAP_bSetMapData(6, 0, 5000, 5.0), 1);
    EXPECT_TRUE(unchanged());
    sys(L::kdCardBackupRam) = 0.0; // the card without backup RAM: the shared backup map again
    EXPECT_EQ(mm->MAP_bGetMapData(6, 0, 0, out), 1);
    EXPECT_EQ(out, 9.0);
}

TEST_F(MapMnger, AxisAndMachineNames) {
    // Axis names are shared by all paths, so the text overload takes an axis from 0 to 31 and no
    // path.
    EXPECT_EQ(mm->MAP_bSetMapData(8, 31, "X-Achse"), 1);
    EXPECT_STREQ(map->szAxisName[31], "X-Achse");
    char out[30];
    EXPECT_EQ(mm->MAP_bGetMapData(8, 31, out), 1);
    EXPECT_STREQ(out, "X-Achse");
    snapshot();
    EXPECT_EQ(mm->MAP_bSetMapData(8, 32, "Q"), 0);
    EXPECT_EQ(mm->MAP_bSetMapData(8, -1, "Q"), 0);
    // The text overload returns 1 for a kind that has no names and writes nothing, while a bad
    // axis number for kind 8 returns 0.
    EXPECT_EQ(mm->MAP_bSetMapData(7, 0, "Q"), 1);
    EXPECT_TRUE(unchanged());
    // 30 bytes hold 29: a longer name is cut, the neighbour keeps its first byte.
    map->szAxisName[1][0] = 'Y';
    // This name has 36 characters, so seven are dropped and the terminator takes the thirtieth
    // byte.
    mm->MAP_bSetMapData(8, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(std::strlen(map->szAxisName[0]), 29u);
    EXPECT_EQ(map->szAxisName[1][0], 'Y');

    EXPECT_EQ(mm->MAP_bSetMapData(9, "Mill 3X"), 1);
    EXPECT_STREQ(map->szMachName, "Mill 3X");
    EXPECT_EQ(mm->MAP_bGetMapData(9, out), 1);
    EXPECT_STREQ(out, "Mill 3X");
    // The overload without an axis number serves the machine name, kind 9. Kind 8 is accepted here
    // but leaves the name as it was.
    EXPECT_EQ(mm->MAP_bSetMapData(8, "ignored"), 1);
    EXPECT_STREQ(map->szMachName, "Mill 3X");
}

// ---- strings by path --------------------------------------------------------------------------------------

TEST_F(MapMnger, PathStringsStayInsideTheirRegions) {
    // The text has 18 bytes and is repeated until it passes 300. A 200-byte region leaves 199 for
    // text, and byte 199 lies inside a character, so the cut moves back to 198, which is 66 whole
    // characters.
    const std::string korean = "가공프로그램"; // 3 bytes a character
    std::string longName;
    while (longName.size() < 300)
        longName += korean;
    mm->MAP_vSetMainProg(1, longName.c_str());
    const std::size_t n = std::strlen(map->szMainProg[1]);
    EXPECT_LE(n, 199u);
    EXPECT_EQ(n % 3, 0u) << "cut at a character boundary";
    EXPECT_EQ(map->szMainProg[2][0], '\0');
    char out[200];
    mm->MAP_vGetMainProg(1, out);
    EXPECT_EQ(std::string(out), longName.substr(0, n));
    // Eight bytes leave seven for text, which holds two whole characters, or six bytes.
    char small[8];
    mm->MAP_vGetMainProg(1, small, sizeof small);
    EXPECT_EQ(std::string(small), korean.substr(0, 6));

    mm->MAP_vSetNCPath(2, "/root/NC/");
    mm->MAP_vGetNCPath(2, out, sizeof out);
    EXPECT_STREQ(out, "/root/NC/");
    mm->MAP_vSetSubProg(0, "O0001");
    mm->MAP_vGetSubProg(0, out);
    EXPECT_STREQ(out, "O0001");

    snapshot();
    mm->MAP_vSetNCPath(3, "x");
    mm->MAP_vSetMainProg(3, "x");
    EXPECT_TRUE(unchanged());
    // A nonempty start shows that a path out of range yields an empty string and not the old
    // contents of the buffer.
    out[0] = 'z';
    mm->MAP_vGetNCPath(3, out);
    EXPECT_STREQ(out, "");
}

TEST_F(MapMnger, SequenceSystemAndDataPaths) {
    std::strcpy(map->szSeqProg[2][9], "O9999");
    // The sequence call copies ten names of 200 bytes in one block, so the caller needs 2000
    // bytes. Name 9 starts at 9 * 200 = 1800, and the empty first name must overwrite the x.
    std::vector<char> seq(2000, 'x');
    mm->MAP_vGetSeqProg(2, seq.data());
    EXPECT_STREQ(seq.data() + 1800, "O9999");
    EXPECT_EQ(seq[0], '\0');
    std::memset(map->szSysRoot, 'r', sizeof map->szSysRoot); // no NUL: the copy still ends
    std::strcpy(map->szDataPath, "/root/Data/KOR/");
    char out[400];
    // The copy stops at 399 bytes and adds its own terminator, so a region filled to the end
    // cannot lead the read into the next field.
    mm->MAP_vGetSysPath(out);
    EXPECT_EQ(std::strlen(out), 399u);
    mm->MAP_vGetDataPath(out, sizeof out);
    EXPECT_STREQ(out, "/root/Data/KOR/");
}

// ---- block data, screen change, save flags, error bit -----------------------------------------------------

TEST_F(MapMnger, BlockDataRoundTrip) {
    // The line number is above the largest signed 32-bit value, so a detour through int would
    // spoil it; a double holds it exactly. The name lands in the subprogram string of the path.
    mm->MAP_vSetAutoBlkData(2, "O1234", 4000000000u, -7);
    EXPECT_STREQ(map->szSubProg[2], "O1234");
    EXPECT_EQ(bk(L::nAutoBlkLine(2)), 4000000000.0);
    EXPECT_EQ(bk(L::nAutoBlkPos(2)), -7.0);
    char name[200];
    std::uint32_t line = 0;
    std::int32_t pos = 0;
    mm->MAP_vGetAutoBlkData(2, name, line, pos);
    EXPECT_STREQ(name, "O1234");
    EXPECT_EQ(line, 4000000000u);
    EXPECT_EQ(pos, -7);

    // Unlike the AUTO data, both MDI numbers are kept in the system map, and there is no name.
    mm->MAP_vSetMDIBlkData(1, 12, 345);
    EXPECT_EQ(sys(L::nMDIBlkLine(1)), 12.0);
    EXPECT_EQ(sys(L::nMDIBlkPos(1)), 345.0);
    mm->MAP_vGetMDIBlkData(1, line, pos);
    EXPECT_EQ(line, 12u);
    EXPECT_EQ(pos, 345);

    sys(L::nMDIBlkLine(0)) = kNaN; // a damaged value reads as 0
    // Too large for a 32-bit position, so it reads as 0 rather than being converted, which would
    // be undefined.
    sys(L::nMDIBlkPos(0)) = -1e300;
    mm->MAP_vGetMDIBlkData(0, line, pos);
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(pos, 0);

    snapshot();
    mm->MAP_vSetAutoBlkData(3, "X", 1, 1);
    mm->MAP_vSetMDIBlkData(3, 1, 1);
    EXPECT_TRUE(unchanged());
}

TEST_F(MapMnger, ScreenChangeSaveFlagsAndErrorBit) {
    // One call must set two places, the request as a double and the echo as an integer word.
    mm->MAP_vChangeScreen(17);
    EXPECT_EQ(sys(L::kdScreenRequest), 17.0);
    EXPECT_EQ(word(L::kwScreenEcho), 17u);
    mm->MAP_vBeginSave(2);
    EXPECT_EQ(sys(L::nSaveInProgress(2)), 1.0);
    mm->MAP_vEndSave(2);
    EXPECT_EQ(sys(L::nSaveInProgress(2)), 0.0);

    word(L::kwMapFileFail) = 0x11u;
    // Error 0 adds bit 2 to the word, 0x11 | 0x04 = 0x15, and keeps the bits already there. Error
    // 1 changes nothing.
    MAP_CError err(map.get());
    err.MAP_vSetError(1);
    EXPECT_EQ(word(L::kwMapFileFail), 0x11u);
    err.MAP_vSetError(0);
    EXPECT_EQ(word(L::kwMapFileFail), 0x15u);
}

// ---- locks of the two builds ------------------------------------------------------------------------------

// A control is running: its AUTO lock of path 1 is taken. Building a manager must not reset it; the plain
// build must not even touch it (it works on private maps with its own locks).
TEST(MapMngerLocks, NeverResetsTheLocksOfARunningControl) {
    qv::rt::Semaphore::remove("AUTO_ATOM1"); // left by the managers of earlier tests
    // Count 0 of at most 1 is a lock that somebody holds. The handle stays open so that the count
    // can be watched through the whole test.
    auto held = qv::rt::Semaphore::create("AUTO_ATOM1", 0, 1);
    ASSERT_TRUE(held);
    ASSERT_EQ(held->count(), 0);
    auto map = std::make_unique<MAP_TData>();
    auto bak = std::make_unique<MAP_TBData>();
    {
        // The inner block ends the manager's life before the last count check, so its destructor
        // is covered as well as its constructor.
        MAP_CMapMnger mm(map.get(), bak.get());
        EXPECT_EQ(held->count(), 0);
        if constexpr (MAP_bPlainBuild) {
            // Not blocked by the control's taken semaphore, and no named lock of its own.
            mm.MAP_vSetAutoBlkData(1, "O5", 5, 50);
            EXPECT_STREQ(map->szSubProg[1], "O5");
            EXPECT_FALSE(qv::rt::Semaphore::open("MDI_ATOM0").has_value());
            EXPECT_EQ(held->count(), 0);
        } else {
            // In this build the manager creates the missing named locks free, with count 1 of at
            // most 1. The test uses an MDI lock because a write of the AUTO data of path 1 would
            // wait on the held one.
            auto mdi = qv::rt::Semaphore::open("MDI_ATOM2");
            ASSERT_TRUE(mdi);
            EXPECT_EQ(mdi->count(), 1);
            EXPECT_EQ(mdi->maximum(), 1);
            mm.MAP_vSetMDIBlkData(2, 1, 2); // takes and gives back the count
            EXPECT_EQ(mdi->count(), 1);
        }
    }
    EXPECT_EQ(held->count(), 0);
    qv::rt::Semaphore::remove("AUTO_ATOM1");
    for (const char* n : {"AUTO_ATOM0", "AUTO_ATOM2", "MDI_ATOM0", "MDI_ATOM1", "MDI_ATOM2"})
        qv::rt::Semaphore::remove(n);
}

// ---- axis caches ------------------------------------------------------------------------------------------

TEST_F(MapMnger, AxisCacheAccessorsAreSafeBeforeAnyLoad) {
    // Before a load, valid places read as 0. Axis 32 and path 3 are out of range and give -1, so a
    // caller can tell a bad index from an empty cache.
    EXPECT_EQ(mm->MAP_nGetAxisCount(0), 0);
    EXPECT_EQ(mm->MAP_nGetPathAxis(2, 31), 0);
    EXPECT_EQ(mm->MAP_nGetPathAxis(2, 32), -1);
    EXPECT_EQ(mm->MAP_nGetPathAxis(3, 0), -1);
}
