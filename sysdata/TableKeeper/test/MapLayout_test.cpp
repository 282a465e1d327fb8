// Pins every region and every relied-on field of the system map and the backup map at its byte: the maps
// are a format shared with separately built processes and kept in files.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "MapLayout.h"

namespace L = MAP_Layout;

// ---- regions, pinned at compile time --------------------------------------------------------------------
static_assert(sizeof(MAP_TData) == 672776);
// The last field, szVersion, starts at 70176 and is 16 bytes long, so the total of 70192 leaves no
// room for padding behind it. The same holds for the system map, where 672774 + 2 gives 672776.
static_assert(sizeof(MAP_TBData) == 70192);

// Offset and size are pinned together so that the regions join without a gap: each offset is the
// previous offset plus the previous size, as in 1024 + 1024 = 2048 for ulG. Growing one region
// moves every region behind it, and the build then stops at each moved line.
static_assert(offsetof(MAP_TData, ulX) == 0 && sizeof(MAP_TData::ulX) == 1024);
static_assert(offsetof(MAP_TData, ulY) == 1024 && sizeof(MAP_TData::ulY) == 1024);
static_assert(offsetof(MAP_TData, ulG) == 2048 && sizeof(MAP_TData::ulG) == 16000);
static_assert(offsetof(MAP_TData, ulF) == 18048 && sizeof(MAP_TData::ulF) == 16000);
static_assert(offsetof(MAP_TData, ulR) == 34048 && sizeof(MAP_TData::ulR) == 4096);
// From here to dShell the regions hold doubles, and each starts on a multiple of 8, so a byte
// offset divides into a whole double index: 38144 / 8 = 4768. The size is 3 paths of 2000 elements
// of 8 bytes.
static_assert(offsetof(MAP_TData, dKind0) == 38144 && sizeof(MAP_TData::dKind0) == 48000);
static_assert(offsetof(MAP_TData, dKind1) == 86144 && sizeof(MAP_TData::dKind1) == 12000);
static_assert(offsetof(MAP_TData, dKind2) == 98144 && sizeof(MAP_TData::dKind2) == 240000);
static_assert(offsetof(MAP_TData, dKind3) == 338144 && sizeof(MAP_TData::dKind3) == 48000);
static_assert(offsetof(MAP_TData, dKind4) == 386144 && sizeof(MAP_TData::dKind4) == 48000);
// This region has 32 axes as its first index instead of 3 paths: 32 * 500 * 8 = 128000 bytes.
static_assert(offsetof(MAP_TData, dKind5) == 434144 && sizeof(MAP_TData::dKind5) == 128000);
static_assert(offsetof(MAP_TData, dPathRun) == 562144 && sizeof(MAP_TData::dPathRun) == 48000);
// Three paths with 10 levels of 100 values each make 3000 doubles, or 24000 bytes.
static_assert(offsetof(MAP_TData, dLocalMcr) == 610144 && sizeof(MAP_TData::dLocalMcr) == 24000);
static_assert(offsetof(MAP_TData, dRuntime) == 634144 && sizeof(MAP_TData::dRuntime) == 2400);
static_assert(offsetof(MAP_TData, dShell) == 636544 && sizeof(MAP_TData::dShell) == 24000);
static_assert(offsetof(MAP_TData, ucStop) == 660544 && sizeof(MAP_TData::ucStop) == 4);
static_assert(offsetof(MAP_TData, ucReady) == 660548 && sizeof(MAP_TData::ucReady) == 4);
static_assert(offsetof(MAP_TData, ucStartGate) == 660552);
// These three bytes spell out what would otherwise be alignment padding: the single byte at 660552
// is followed by 660553, and the next four-byte slot begins at 660556, a multiple of 4.
static_assert(offsetof(MAP_TData, ucReserved1) == 660553 && sizeof(MAP_TData::ucReserved1) == 3);
static_assert(offsetof(MAP_TData, ulCardBase) == 660556);
static_assert(offsetof(MAP_TData, ulCard2Base) == 660560);
// The address is pinned both as a struct member and as a named byte offset, so the two ways of
// reaching the field cannot drift apart unnoticed.
static_assert(offsetof(MAP_TData, ulCardBackupRam) == 660564 && L::kbCardBackupRamAddr == 660564);
static_assert(offsetof(MAP_TData, ulBoardMem) == 660568);
static_assert(offsetof(MAP_TData, ucCardIrq) == 660572);
// The text fields start at an odd byte, which only character data can do without padding. A wider
// type placed among them would shift what follows or lose its alignment.
static_assert(offsetof(MAP_TData, szSysRoot) == 660573 && sizeof(MAP_TData::szSysRoot) == 400);
static_assert(offsetof(MAP_TData, szLadderPath) == 660973 && sizeof(MAP_TData::szLadderPath) == 400);
static_assert(offsetof(MAP_TData, szMapFile) == 661373 && sizeof(MAP_TData::szMapFile) == 400);
// 32 names of 30 bytes each; the name of axis 31 therefore begins 930 bytes into the region.
static_assert(offsetof(MAP_TData, szAxisName) == 661773 && sizeof(MAP_TData::szAxisName) == 960);
static_assert(offsetof(MAP_TData, szMachName) == 662733 && sizeof(MAP_TData::szMachName) == 30);
// One text of 400 bytes for each of the 3 paths. The four program and block regions that follow
// use 200 bytes per path, and szSeqProg holds 10 names of 200 bytes per path.
static_assert(offsetof(MAP_TData, szNCPath) == 662763 && sizeof(MAP_TData::szNCPath) == 1200);
static_assert(offsetof(MAP_TData, szAlmBlk) == 663963 && sizeof(MAP_TData::szAlmBlk) == 600);
static_assert(offsetof(MAP_TData, szMainProg) == 664563 && sizeof(MAP_TData::szMainProg) == 600);
static_assert(offsetof(MAP_TData, szSubProg) == 665163 && sizeof(MAP_TData::szSubProg) == 600);
static_assert(offsetof(MAP_TData, szMDIProg) == 665763 && sizeof(MAP_TData::szMDIProg) == 600);
static_assert(offsetof(MAP_TData, szSeqProg) == 666363 && sizeof(MAP_TData::szSeqProg) == 6000);
static_assert(offsetof(MAP_TData, szDataPath) == 672363 && sizeof(MAP_TData::szDataPath) == 400);
static_assert(offsetof(MAP_TData, szLang) == 672763 && sizeof(MAP_TData::szLang) == 10);
static_assert(offsetof(MAP_TData, ucPosOverrun) == 672773);
// The two reserved bytes bring the size to 672776, which is 84097 * 8, so the alignment of the
// doubles adds no hidden tail to the struct.
static_assert(offsetof(MAP_TData, ucReserved2) == 672774 && sizeof(MAP_TData::ucReserved2) == 2);

static_assert(offsetof(MAP_TBData, ulT) == 0 && sizeof(MAP_TBData::ulT) == 2048);
static_assert(offsetof(MAP_TBData, ulC) == 2048 && sizeof(MAP_TBData::ulC) == 2048);
static_assert(offsetof(MAP_TBData, ulD) == 4096 && sizeof(MAP_TBData::ulD) == 16384);
// The R words are split between the maps: R0 to R1023 lie in ulR of the system map, and R1024 to
// R2047 lie here. The first element of this array is therefore R1024, at word 20480 / 4 = 5120.
static_assert(offsetof(MAP_TBData, ulRKeep) == 20480 && sizeof(MAP_TBData::ulRKeep) == 4096);
static_assert(offsetof(MAP_TBData, dKind6) == 24576 && sizeof(MAP_TBData::dKind6) == 24000);
static_assert(offsetof(MAP_TBData, dKind7) == 48576 && sizeof(MAP_TBData::dKind7) == 12000);
static_assert(offsetof(MAP_TBData, szEvent) == 60576 && sizeof(MAP_TBData::szEvent) == 1200);
// Four texts of 600 bytes each, so text 3 starts at 61776 + 1800 = 63576.
static_assert(offsetof(MAP_TBData, szText600) == 61776 && sizeof(MAP_TBData::szText600) == 2400);
static_assert(offsetof(MAP_TBData, szText) == 64176 && sizeof(MAP_TBData::szText) == 6000);
static_assert(offsetof(MAP_TBData, szVersion) == 70176 && sizeof(MAP_TBData::szVersion) == 16);

// ---- named offsets and index helpers, against the numbers of the map's description ----------------------

struct IndexCase {
    // Printed when a row fails; it has no part in the comparison.
    const char* field;
    // Signed and wide, so that word indexes, byte offsets and the -1 of a refused index all fit
    // one type.
    long long actual;
    long long expected;
};

// The fixture has no state of its own. It exists so that the rows of both maps can run through the
// same test body.
class MapIndexes : public ::testing::TestWithParam<IndexCase> {};

TEST_P(MapIndexes, HelperGivesTheDocumentedIndex) {
    // The field name is streamed because the row is a plain struct that the test library cannot
    // print in a readable way.
    EXPECT_EQ(GetParam().actual, GetParam().expected) << GetParam().field;
}

// Double indexes of the system map unless the name says word or byte.
const IndexCase kSystemMapCases[] = {
    // region bases as doubles (byte / 8) and as words (byte / 4)
    {"kind 0 base", L::kdKind0, 38144 / 8},
    {"kind 1 base", L::kdKind1, 86144 / 8},
    {"kind 2 base", L::kdKind2, 98144 / 8},
    {"kind 3 base", L::kdKind3, 338144 / 8},
    {"kind 4 base", L::kdKind4, 386144 / 8},
    {"kind 5 base", L::kdKind5, 434144 / 8},
    {"path runtime base", L::kdPathRun, 562144 / 8},
    {"local macro base", L::kdLocalMcr, 610144 / 8},
    {"runtime area", L::kdRuntime, 79268},
    {"shell area", L::kdShell, 79568},
    {"end of doubles", L::kdSysEnd, 660544 / 8},
    {"word X0", L::nXWord(0), 0},
    {"word Y0", L::nYWord(0), 256},
    {"word G0", L::nGWord(0), 512},
    {"word F0", L::nFWord(0), 4512},
    {"word R0", L::nRSysWord(0), 8512},
    {"word R1023", L::nRSysWord(1023), 34048 / 4 + 1023},
    {"word G3999 (fourth block)", L::nGWord(3999), 18048 / 4 - 1},
    {"word F3999 (fourth block)", L::nFWord(3999), 34048 / 4 - 1},
    // map kinds, first and last of each first index (path 2 / axis 31 reach the last copy)
    {"kind 0 path 2 elem 1999", L::nKindIndex(0, 2, 1999), 4768 + 4000 + 1999},
    {"kind 1 path 2 elem 499", L::nKindIndex(1, 2, 499), 10768 + 1000 + 499},
    {"kind 2 path 2 elem 9999", L::nKindIndex(2, 2, 9999), 12268 + 20000 + 9999},
    {"kind 3 path 2 elem 1999", L::nKindIndex(3, 2, 1999), 42268 + 4000 + 1999},
    {"kind 4 path 2 elem 1999", L::nKindIndex(4, 2, 1999), 48268 + 4000 + 1999},
    {"kind 5 axis 31 elem 499 (last before path runtime)", L::nKindIndex(5, 31, 499), 70267},
    {"kind 0 path 3 out of range", L::nKindIndex(0, 3, 0), -1},
    {"kind 1 elem 500 out of range", L::nKindIndex(1, 0, 500), -1},
    {"kind 5 axis 32 out of range", L::nKindIndex(5, 32, 0), -1},
    {"kind 8 has no double", L::nKindIndex(8, 0, 0), -1},
    {"kind -1", L::nKindIndex(-1, 0, 0), -1},
    // signal words (word indexes) and their bytes
    {"mode request word path 0 byte", 4LL * L::nModeRequestWord(0), 2052},
    {"mode request word path 2 byte", 4LL * L::nModeRequestWord(2), 2052 + 8000},
    {"mode status word path 0 byte", 4LL * L::nModeStatusWord(0), 18052},
    {"mode status word path 2 byte", 4LL * L::nModeStatusWord(2), 18052 + 8000},
    {"e-stop word byte", 4LL * L::kwEStop, 2080},
    {"e-stop bit", L::kEStopBit, 0},
    {"map-file failure word byte", 4LL * L::kwMapFileFail, 21248},
    {"map-file failure bit", L::kMapFileFailBit, 2},
    {"screen echo word byte", 4LL * L::kwScreenEcho, 30064},
    // parameters
    {"keyboard type path 0", L::nKeyboardType(0), 5090},
    {"keyboard type path 2", L::nKeyboardType(2), 5090 + 4000},
    {"ignore tool compensation path 2", L::nIgnoreToolComp(2), 10818 + 1000},
    {"soft-limit switch path 1 axis 5", L::nSoftLimitSwitch(1, 5), 15646 + 10000 + 5},
    {"soft-limit min path 2 axis 31", L::nSoftLimitMin(2, 31), 15678 + 20000 + 62},
    {"soft-limit max path 2 axis 31", L::nSoftLimitMax(2, 31), 15679 + 20000 + 62},
    {"NC card present", L::kdNCCardPresent, 42268},
    {"interpolation period", L::kdIpoPeriod, 42318},
    {"position period", L::kdPosPeriod, 42319},
    {"path axis table path 2 entry 31", L::nPathAxis(2, 31), 42341 + 4000 + 31},
    {"path axis count path 2", L::nPathAxisCount(2), 42411 + 4000},
    {"card backup RAM flag", L::kdCardBackupRam, 43683},
    {"screen layout flag", L::kdScreenLayout, 44168},
    // path runtime block
    {"save in progress path 2", L::nSaveInProgress(2), 70270 + 4000},
    {"cycle start path 1", L::nCycleStart(1), 70279 + 2000},
    {"alive counters path 0", L::nAliveStatus(0), 70280},
    {"axis slot path 2 slot 9", L::nAxisSlot(2, 9), 70309 + 4000 + 9},
    {"total offset path 2 axis 31", L::nTotalOffset(2, 31), 70319 + 4000 + 31},
    {"work position path 2 axis 31", L::nWorkPos(2, 31), 70351 + 4000 + 31},
    {"relative position path 2 axis 31", L::nRelPos(2, 31), 70383 + 4000 + 31},
    {"motion end path 1", L::nMotionEnd(1), 71134 + 2000},
    {"alarm line path 2", L::nAlarmLine(2), 71135 + 4000},
    {"MDI block line path 2", L::nMDIBlkLine(2), 71141 + 4000},
    {"MDI block position path 2", L::nMDIBlkPos(2), 71142 + 4000},
    {"local macro path 2 level 9 n 99", L::nLocalMcr(2, 9, 99), 76268 + 2000 + 900 + 99},
    {"last local macro is last before runtime area", L::nLocalMcr(2, 9, 99) + 1, L::kdRuntime},
    // shell exchange area
    {"screen request", L::kdScreenRequest, 79601},
    {"MDI editor hand-over", L::kdMDIEditor, 79602},
    {"skip latched path 2", L::nSkipLatched(2), 79606},
    {"skip acknowledge path 2", L::nSkipAck(2), 79610},
    {"M-code list", L::kdMCodeList, 79768},
    {"M-code list end marker when full", L::kdMCodeListEnd, 79817},
    {"M-code conversion table", L::kdMCvtTable, 79818},
    {"conversion table end marker when full", L::kdMCvtTableEnd, 79866},
    {"write request kind", L::kdWriteReqKind, 79877},
    {"write request element", L::kdWriteReqElement, 79878},
    // bytes
    {"stop bytes", static_cast<long long>(L::kbStop), 660544},
    {"ready bytes", static_cast<long long>(L::kbReady), 660548},
    {"start gate", static_cast<long long>(L::kbStartGate), 660552},
    {"NC path of path 2", static_cast<long long>(L::bNCPath(2)), 662763 + 800},
    {"alarm block of path 2", static_cast<long long>(L::bAlmBlk(2)), 663963 + 400},
    {"main program of path 2", static_cast<long long>(L::bMainProg(2)), 664563 + 400},
    {"current program of path 2", static_cast<long long>(L::bSubProg(2)), 665163 + 400},
    {"MDI program of path 2", static_cast<long long>(L::bMDIProg(2)), 665763 + 400},
    {"sequence path 2 name 9", static_cast<long long>(L::bSeqProg(2, 9)), 666363 + 4000 + 1800},
    {"axis name 31", static_cast<long long>(L::bAxisName(31)), 661773 + 930},
};
// Most expected values are literal numbers, so a base moved in the header cannot move both sides
// of the comparison. Path and axis steps can be read from the rows: soft-limit minimum and maximum
// alternate, so path 2, axis 31 gives 15678 + 2 * 10000 + 31 * 2 = 35740 for the minimum and 35741
// for the maximum. The refused rows matter because kind 1, path 0, element 500 would otherwise
// land on element 0 of path 1.
INSTANTIATE_TEST_SUITE_P(SystemMap, MapIndexes, ::testing::ValuesIn(kSystemMapCases));

// Double and word indexes of the backup map.
const IndexCase kBackupMapCases[] = {
    {"kind 6 base", L::kdKind6, 24576 / 8},
    {"kind 7 base", L::kdKind7, 48576 / 8},
    {"kind 6 path 2 elem 999 (last before kind 7)", L::nKindIndex(6, 2, 999), 6071},
    {"kind 7 path 2 elem 499", L::nKindIndex(7, 2, 499), 60576 / 8 - 1},
    {"kind 6 elem 1000 out of range", L::nKindIndex(6, 0, 1000), -1},
    {"kind 7 path 3 out of range", L::nKindIndex(7, 3, 0), -1},
    {"T511 is last before C0", L::nTWord(511) + 1, L::nCWord(0)},
    {"C0 byte", 4LL * L::nCWord(0), 2048},
    {"D0 byte", 4LL * L::nDWord(0), 4096},
    {"D4095 is word 5119", L::nDWord(4095), 5119},
    {"R1024 is word 5120", L::nRBakWord(1024), 5120},
    {"R2047 byte", 4LL * L::nRBakWord(2047), 24576 - 4},
    {"machine position path 0 axis 0", L::nMachPos(0, 0), 3277},
    {"machine position path 2 axis 31", L::nMachPos(2, 31), 3277 + 2000 + 31},
    {"AUTO block line path 2", L::nAutoBlkLine(2), 3788 + 2000},
    {"AUTO block position path 2", L::nAutoBlkPos(2), 3789 + 2000},
    {"modal G path 1 group 31", L::nModalG(1, 31), 3790 + 1000 + 31},
    {"modal feed path 2", L::nModalFeed(2), 3875 + 2000},
    {"spindle speed path 0", L::nSpindleSpeed(0), 3876},
    {"spindle M path 0", L::nSpindleM(0), 3877},
    {"restore on reset of kind 0, path 1", L::nRestoreOnReset0(1), 3172 + 1000},
    {"latched skip position path 0 axis 3", L::nSkipPos(0, 3), 3394},
    {"timing doubles", L::kdTiming, 4062},
    {"last timing double", L::kdTiming + L::kTimingCount - 1, 4071},
    {"version mark byte", static_cast<long long>(L::kbBakVersion), 70176},
    {"text area 3 byte", static_cast<long long>(L::bBakText600(3)), 63576},
};
// These indexes count from the start of the backup map, so they must not be used with the system
// map's accessors. Kind 6 starts at double 3072 and steps by 1000 per path, not by 2000 as kind 0
// does. The ten timing doubles, 4062 to 4071, are the last elements of its path 0 copy, and path 1
// begins at 4072.
INSTANTIATE_TEST_SUITE_P(BackupMap, MapIndexes, ::testing::ValuesIn(kBackupMapCases));

// The byte-offset accessors land on the struct members of the same field.
TEST(MapAccessors, ReachTheMembersAtTheirBytes) {
    // The map is over 600 KB, so it goes on the heap and not on the test's stack.
    auto map = std::make_unique<MAP_TData>();
    auto bak = std::make_unique<MAP_TBData>();
    // Addresses are compared, not contents: the accessor has to return a reference into the map
    // itself. A returned copy would not do, and in a zeroed map equal values would prove nothing.
    EXPECT_EQ(&L::rdSys(*map, L::nKindIndex(5, 31, 499)), &map->dKind5[31][499]);
    EXPECT_EQ(&L::rdSys(*map, L::nKindIndex(2, 2, 9999)), &map->dKind2[2][9999]);
    // Traced: 70383 + 4000 + 31 = 74414, less the region base 70268, is 4146, which is path 2 (2 *
    // 2000) and element 146.
    EXPECT_EQ(&L::rdSys(*map, L::nRelPos(2, 31)), &map->dPathRun[2][146]);
    EXPECT_EQ(&L::rdSys(*map, L::nLocalMcr(1, 3, 7)), &map->dLocalMcr[1][3][7]);
    EXPECT_EQ(&L::rdSys(*map, L::kdScreenRequest), &map->dShell[79601 - 79568]);
    // Word 6513 less the F base 4512 is 2001, because each path has 1000 words of its own in this
    // region.
    EXPECT_EQ(&L::rulSysWord(*map, L::nModeStatusWord(2)), &map->ulF[2001]);
    EXPECT_EQ(&L::rulSysWord(*map, L::nRSysWord(1023)), &map->ulR[1023]);
    EXPECT_EQ(&L::rdBak(*bak, L::nKindIndex(6, 2, 999)), &bak->dKind6[2][999]);
    EXPECT_EQ(&L::rdBak(*bak, L::nKindIndex(7, 0, 0)), &bak->dKind7[0][0]);
    EXPECT_EQ(&L::rulBakWord(*bak, L::nDWord(4095)), &bak->ulD[4095]);
    EXPECT_EQ(&L::rulBakWord(*bak, L::nRBakWord(1024)), &bak->ulRKeep[0]);
    // EXPECT_EQ on character pointers compares the addresses. EXPECT_STREQ would compare the
    // texts, and those are all empty here, so a wrong offset could pass.
    EXPECT_EQ(L::pszSys(*map, L::bSubProg(2)), map->szSubProg[2]);
    EXPECT_EQ(L::pszSys(*map, L::bSeqProg(1, 4)), map->szSeqProg[1][4]);
    EXPECT_EQ(L::pszSys(*map, L::kbLadderPath), map->szLadderPath);
}

// Walks the kind table itself, so a changed base, count or stride is caught even for elements that
// no row above names.
TEST(MapKinds, EveryKindTableEntryEndsInsideItsRegion) {
    for (int kind = 0; kind < L::kKindDoubleCount; ++kind) {
        const auto& k = L::kKind[kind];
        // The highest index the kind can give, made from the last copy and its last element; for
        // kind 1 it is 10768 + 1000 + 499 = 12267.
        const int last = L::nKindIndex(kind, k.nFirstCount - 1, k.nElements - 1);
        // Usually the region ends where the next kind begins. Kind 5 is the exception in the
        // system map, since the path runtime block follows it and the base of kind 6 counts within
        // the other map. Kind 7 is the last region of doubles in the backup map.
        const int regionEnd = kind == 5   ? L::kdPathRun
                              : kind == 7 ? L::kdBakEnd
                              : kind == 6 ? L::kdKind7
                                          : L::kKind[kind + 1].nBase;
        // Equality, not just an upper bound: a kind that stopped short would leave elements of its
        // region out of reach.
        EXPECT_EQ(last + 1, regionEnd) << "kind " << kind;
        // With the stride equal to the element count, the copies of successive paths or axes
        // neither overlap nor leave a gap.
        EXPECT_EQ(k.nStride, k.nElements) << "kind " << kind;
    }
}

// Checks the table of block moves from the older card layout into the backup map by its bounds
// alone; no bytes are copied here.
TEST(MapLegacyCard, MovesStayInsideBothLayouts) {
    for (const auto& m : L::kLegacyMoves) {
        // The sum is the first byte behind the source block, so it may equal the start of the
        // signature but not pass it.
        EXPECT_LE(m.bFrom + m.nBytes, L::kbLegacySignature);
        // On the target side a block may reach up to the event texts but must not write into them.
        EXPECT_LE(m.bTo + m.nBytes, L::kbBakEvent);
    }
    // Ties the separately kept length to the text, so that changing one without the other fails
    // here.
    EXPECT_EQ(std::strlen(L::kLegacySignature), L::kLegacySignatureLen);
    // The signature field takes the last 16 bytes of the card image.
    EXPECT_EQ(L::kbLegacySignature + 16, L::kLegacyCardBytes);
}

struct TruncCase {
    double value;
    int expected;
};

// Converting a double outside the range of int is undefined in C++, so nTrunc has to refuse such
// values before the cast. The rows sit on both sides of each limit: 2147483647 passes and
// 2147483648 gives 0. Fractions are cut toward zero, so -3.9 becomes -3 and not -4.
TEST(MapTrunc, IntegerMeaningDoublesTruncateAndRefuseNonNumbers) {
    const TruncCase cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {0.0, 0},
        {2147483647.0, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {2147483648.0, 0},
        {-2147483649.0, 0},
        {1e300, 0},
        {__builtin_nan(""), 0},
        {__builtin_inf(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(L::nTrunc(c.value), c.expected) << c.value;
    // The second argument replaces 0 as the result for a refused value, which lets a caller tell a
    // refusal from a stored 0.
    EXPECT_EQ(L::nTrunc(__builtin_nan(""), -1), -1);
}
