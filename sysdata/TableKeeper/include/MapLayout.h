// Named offsets and index helpers of the system map (MAP_TData) and the backup map (MAP_TBData).
//
// Every subsystem finds a field of the two maps through this header, never through a number of its own.
// Conventions:
//   - a "double index" N means the double at byte 8 x N from the start of its map;
//   - a "word index" W means the 32-bit word at byte 4 x W from the start of its map;
//   - "path" is 0-2 (the per-path copies), "axis" a machine axis 0-31, "slot" the k-th axis of a path 0-9.
// The helpers are constexpr and do no range checks unless their name says so (nKindIndex, bInKind ...);
// the typed accessors at the end assert their index in debug builds.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "MAP_TBData.h"
#include "MAP_TData.h"

namespace MAP_Layout {

// ---------------------------------------------------------------------------------------------------------
// Sizes and counts
inline constexpr std::size_t kSMapBytes = 672776;
inline constexpr std::size_t kBMapBytes = 70192;
inline constexpr int kPaths = 3;        // per-path copies
inline constexpr int kSignalBlocks = 4; // G and F blocks; block 3 belongs to no path
inline constexpr int kSignalBlockWords = 1000;
inline constexpr int kAxes = 32;          // machine axes
inline constexpr int kPathSlots = 10;     // axis slots of a path
inline constexpr int kPathAxisTable = 32; // entries of a path's axis table (kind 3)
inline constexpr int kMcrLevels = 10;     // macro call levels with local variables
inline constexpr int kMcrLocals = 100;    // local variables per level
inline constexpr int kSeqProgs = 10;      // names in a path's program sequence

static_assert(sizeof(MAP_TData) == kSMapBytes);
static_assert(sizeof(MAP_TBData) == kBMapBytes);

// ---------------------------------------------------------------------------------------------------------
// System map: byte offsets of the regions
inline constexpr std::size_t kbX = 0;
inline constexpr std::size_t kbY = 1024;
inline constexpr std::size_t kbG = 2048;
inline constexpr std::size_t kbF = 18048;
inline constexpr std::size_t kbR = 34048;
inline constexpr std::size_t kbKind0 = 38144;
inline constexpr std::size_t kbKind1 = 86144;
inline constexpr std::size_t kbKind2 = 98144;
inline constexpr std::size_t kbKind3 = 338144;
inline constexpr std::size_t kbKind4 = 386144;
inline constexpr std::size_t kbKind5 = 434144;
inline constexpr std::size_t kbPathRun = 562144;
inline constexpr std::size_t kbLocalMcr = 610144;
inline constexpr std::size_t kbRuntime = 634144;
inline constexpr std::size_t kbShell = 636544;
inline constexpr std::size_t kbStop = 660544;  // 4 bytes, see EProcess
inline constexpr std::size_t kbReady = 660548; // 4 bytes, see EProcess
inline constexpr std::size_t kbStartGate = 660552;
inline constexpr std::size_t kbCardSettings = 660556;      // 4 x 32-bit
inline constexpr std::size_t kbCardBackupRamAddr = 660564; // int: physical address of the card's backup RAM
inline constexpr std::size_t kbCardIrq = 660572;
inline constexpr std::size_t kbSysRoot = 660573;
inline constexpr std::size_t kbLadderPath = 660973;
inline constexpr std::size_t kbMapFile = 661373;
inline constexpr std::size_t kbAxisName = 661773;
inline constexpr std::size_t kbMachName = 662733;
inline constexpr std::size_t kbNCPath = 662763;
inline constexpr std::size_t kbAlmBlk = 663963;
inline constexpr std::size_t kbMainProg = 664563;
inline constexpr std::size_t kbSubProg = 665163;
inline constexpr std::size_t kbMDIProg = 665763;
inline constexpr std::size_t kbSeqProg = 666363;
inline constexpr std::size_t kbDataPath = 672363;
inline constexpr std::size_t kbLang = 672763;
inline constexpr std::size_t kbPosOverrun = 672773;

// String capacities (bytes, the terminating NUL included)
inline constexpr std::size_t kSysRootCap = 400;
inline constexpr std::size_t kLadderPathCap = 400;
inline constexpr std::size_t kMapFileCap = 400;
inline constexpr std::size_t kAxisNameCap = 30;
inline constexpr std::size_t kMachNameCap = 30;
inline constexpr std::size_t kNCPathCap = 400;
inline constexpr std::size_t kAlmBlkCap = 200;
inline constexpr std::size_t kProgNameCap = 200; // main, current (sub) and MDI program names, sequence names
inline constexpr std::size_t kSeqProgBytes = kSeqProgs * kProgNameCap; // 2000 per path
inline constexpr std::size_t kDataPathCap = 400;
inline constexpr std::size_t kLangCap = 10;

// Byte offsets of the per-path (per-axis) strings
constexpr std::size_t bNCPath(int path) {
    return kbNCPath + kNCPathCap * path;
}
constexpr std::size_t bAlmBlk(int path) {
    return kbAlmBlk + kAlmBlkCap * path;
}
constexpr std::size_t bMainProg(int path) {
    return kbMainProg + kProgNameCap * path;
}
constexpr std::size_t bSubProg(int path) {
    return kbSubProg + kProgNameCap * path;
}
constexpr std::size_t bMDIProg(int path) {
    return kbMDIProg + kProgNameCap * path;
}
constexpr std::size_t bSeqProg(int path, int n) {
    return kbSeqProg + kSeqProgBytes * path + kProgNameCap * n;
}
constexpr std::size_t bAxisName(int axis) {
    return kbAxisName + kAxisNameCap * axis;
}

// The real-time processes in the order of the stop and ready bytes
enum EProcess : int { kProcInterp = 0, kProcServo = 1, kProcIpo = 2, kProcPlc = 3 };
inline constexpr std::uint8_t kReadyRunning = 1;
inline constexpr std::uint8_t kReadyFailed = 255;

// ---------------------------------------------------------------------------------------------------------
// System map: double indexes of the regions
inline constexpr int kdKind0 = 4768;
inline constexpr int kdKind1 = 10768;
inline constexpr int kdKind2 = 12268;
inline constexpr int kdKind3 = 42268;
inline constexpr int kdKind4 = 48268;
inline constexpr int kdKind5 = 54268;
inline constexpr int kdPathRun = 70268;
inline constexpr int kdLocalMcr = 76268;
inline constexpr int kdRuntime = 79268;
inline constexpr int kdShell = 79568;
inline constexpr int kdSysEnd = 82568; // first index past the doubles (byte 660544)
inline constexpr int kPathRunStride = 2000;
inline constexpr int kLocalMcrStride = 1000;

// ---------------------------------------------------------------------------------------------------------
// Backup map: double indexes and byte offsets
inline constexpr int kdKind6 = 3072;
inline constexpr int kdKind7 = 6072;
inline constexpr int kdBakEnd = 7572; // first index past the doubles (byte 60576)
inline constexpr std::size_t kbBakKind6 = 24576;
inline constexpr std::size_t kbBakKind7 = 48576;
inline constexpr std::size_t kbBakEvent = 60576;
inline constexpr std::size_t kbBakText600 = 61776; // four areas of 600 bytes
inline constexpr std::size_t kbBakText = 64176;
inline constexpr std::size_t kbBakVersion = 70176;
inline constexpr std::size_t kBakEventCap = 1200;
inline constexpr std::size_t kBakText600Cap = 600;
inline constexpr std::size_t kBakTextCap = 6000;
inline constexpr std::size_t kBakVersionCap = 16;
constexpr std::size_t bBakText600(int n) {
    return kbBakText600 + kBakText600Cap * n;
}

// Version marks of the backup map
inline constexpr char kVersionMark[] = "QV2.0\n\n";
inline constexpr char kVersionMarkLegacy[] = "QV2.0"; // written by the legacy card-layout conversion

// ---------------------------------------------------------------------------------------------------------
// Map kinds. Kinds 0-5 are system map doubles, 6-7 backup map doubles, 8 the axis names, 9 the machine name.
struct TKind {
    int nBase;       // double index of first index 0, element 0 (in its map)
    int nStride;     // doubles per first index (path or axis)
    int nFirstCount; // number of first indexes: 3 paths, or 32 axes for kind 5
    int nElements;   // elements per first index
    bool bBackup;    // lives in the backup map
};
inline constexpr int kKindDoubleCount = 8; // kinds 0-7 hold doubles
inline constexpr int kKindAxisName = 8;
inline constexpr int kKindMachName = 9;
inline constexpr TKind kKind[kKindDoubleCount] = {
    {kdKind0, 2000, kPaths, 2000, false},   {kdKind1, 500, kPaths, 500, false},
    {kdKind2, 10000, kPaths, 10000, false}, {kdKind3, 2000, kPaths, 2000, false},
    {kdKind4, 2000, kPaths, 2000, false},   {kdKind5, 500, kAxes, 500, false},
    {kdKind6, 1000, kPaths, 1000, true},    {kdKind7, 500, kPaths, 500, true},
};

constexpr bool bKindIsDouble(int kind) {
    return kind >= 0 && kind < kKindDoubleCount;
}
constexpr bool bInKind(int kind, int first, int element) {
    return bKindIsDouble(kind) && first >= 0 && first < kKind[kind].nFirstCount && element >= 0 &&
           element < kKind[kind].nElements;
}
// Double index (in the kind's map) of a record; -1 when kind, first index or element is out of range.
constexpr int nKindIndex(int kind, int first, int element) {
    return bInKind(kind, first, element) ? kKind[kind].nBase + kKind[kind].nStride * first + element : -1;
}

// Per-kind index helpers without range checks (for code that iterates its own known ranges)
constexpr int nKind0(int path, int i) {
    return kdKind0 + 2000 * path + i;
}
constexpr int nKind1(int path, int i) {
    return kdKind1 + 500 * path + i;
}
constexpr int nKind2(int path, int i) {
    return kdKind2 + 10000 * path + i;
}
constexpr int nKind3(int path, int i) {
    return kdKind3 + 2000 * path + i;
}
constexpr int nKind4(int path, int i) {
    return kdKind4 + 2000 * path + i;
}
constexpr int nKind5(int axis, int i) {
    return kdKind5 + 500 * axis + i;
}
constexpr int nKind6(int path, int i) {
    return kdKind6 + 1000 * path + i;
} // backup map
constexpr int nKind7(int path, int i) {
    return kdKind7 + 500 * path + i;
} // backup map

// ---------------------------------------------------------------------------------------------------------
// PLC addresses. System map words: X n = n, Y n = 256 + n, G n = 512 + n, F n = 4512 + n, R n = 8512 + n
// (n < 1024). Backup map words: T n = n, C n = 512 + n, D n = 1024 + n, R n = 4096 + n (1024 <= n < 2048).
inline constexpr int kwX = 0;
inline constexpr int kwY = 256;
inline constexpr int kwG = 512;
inline constexpr int kwF = 4512;
inline constexpr int kwR = 8512;
inline constexpr int kwSysEnd = 9536; // first word past R1023 (byte 38144)
inline constexpr int kXWords = 256;
inline constexpr int kYWords = 256;
inline constexpr int kGWords = 4000;
inline constexpr int kFWords = 4000;
inline constexpr int kRSysWords = 1024; // R0-R1023

inline constexpr int kwT = 0;
inline constexpr int kwC = 512;
inline constexpr int kwD = 1024;
inline constexpr int kwRKeep = 4096;  // word of R n is 4096 + n
inline constexpr int kwBakEnd = 6144; // first word past R2047 (byte 24576)
inline constexpr int kTWords = 512;
inline constexpr int kCWords = 512;
inline constexpr int kDWords = 4096;
inline constexpr int kRKeepFirst = 1024; // first R number in the backup map
inline constexpr int kRLast = 2047;

constexpr int nXWord(int n) {
    return kwX + n;
}
constexpr int nYWord(int n) {
    return kwY + n;
}
constexpr int nGWord(int n) {
    return kwG + n;
}
constexpr int nFWord(int n) {
    return kwF + n;
}
// G/F word n (0-999) of a path's signal block
constexpr int nGPathWord(int path, int n) {
    return kwG + kSignalBlockWords * path + n;
}
constexpr int nFPathWord(int path, int n) {
    return kwF + kSignalBlockWords * path + n;
}
constexpr bool bRInSysMap(int n) {
    return n >= 0 && n < kRSysWords;
}
constexpr bool bRInBakMap(int n) {
    return n >= kRKeepFirst && n <= kRLast;
}
constexpr int nRSysWord(int n) {
    return kwR + n;
} // n 0-1023, system map
constexpr int nTWord(int n) {
    return kwT + n;
} // backup map
constexpr int nCWord(int n) {
    return kwC + n;
} // backup map
constexpr int nDWord(int n) {
    return kwD + n;
} // backup map
constexpr int nRBakWord(int n) {
    return kwRKeep + n;
} // n 1024-2047, backup map

// PLC executor fields. Status words (system map int32, read by the screens): the arithmetic error flag, the
// index of the failing ladder step, the PLC error word; the I/O board fault word.
inline constexpr std::size_t kbPLCArith = 14080;
inline constexpr std::size_t kbPLCFailStep = 14084;
inline constexpr std::size_t kbPLCError = 14088;
inline constexpr std::size_t kbPLCBoardFault = 21248;
inline constexpr std::uint32_t kPLCBoardFaultBit = 0x200;
inline constexpr std::size_t kbBoardMemAddr = 660568; // int: physical address of the type-2 I/O board window
inline constexpr int kdPLCSlotType = 43878;           // + slot 0-3
inline constexpr int kdPLCSlotFirst = 43886;          // + slot 0-3
inline constexpr int kdPLCSlotCount = 43894;          // + slot 0-3
inline constexpr int kdPLCLevel2Budget = 43873;
inline constexpr int kdPLCStarted = 70294; // := 0.5 by the PLC executor at its start
inline constexpr int kdPLCAlive = 70291;
inline constexpr std::size_t kbPLCTimerIncrement = 6128; // backup map int32, ms
// Backup map timing doubles of the PLC executor, microseconds
inline constexpr int kdPLCScanTime = 4065;
inline constexpr int kdPLCLevel1Time = 4066;
inline constexpr int kdPLCCycleTime = 4067;
inline constexpr int kdPLCLevel2Time = 4068;

// ---------------------------------------------------------------------------------------------------------
// Signal words and bits the map manager and its users rely on (system map word indexes)
constexpr int nModeRequestWord(int path) {
    return nGPathWord(path, 1);
} // bits 0-7: requested mode
constexpr int nModeStatusWord(int path) {
    return nFPathWord(path, 1);
} // bits 16-23: active mode
inline constexpr int kModeRequestBit0 = 0;
inline constexpr int kModeStatusBit0 = 16;
inline constexpr int kModes = 8;
enum EMode : int { kAuto = 0, kMdi = 1, kDnc = 2, kZrn = 3, kJog = 4, kMpg = 5, kStep = 6, kEdit = 7 };
inline constexpr int kwEStop = nGPathWord(0, 8); // G8 of path 0
inline constexpr int kEStopBit = 0;
inline constexpr int kwMapFileFail = nFPathWord(0, 800); // F800 of path 0
inline constexpr int kMapFileFailBit = 2;
inline constexpr int kwScreenEcho = nFWord(3004); // the last requested screen number

// ---------------------------------------------------------------------------------------------------------
// Parameters the map manager and its users rely on (system map double indexes)
constexpr int nKeyboardType(int path) {
    return nKind0(path, 322);
}
constexpr int nIgnoreToolComp(int path) {
    return nKind1(path, 50);
}
constexpr int nSoftLimitSwitch(int path, int axis) {
    return nKind2(path, 3378 + axis);
}
constexpr int nSoftLimitMin(int path, int axis) {
    return nKind2(path, 3410 + 2 * axis);
}
constexpr int nSoftLimitMax(int path, int axis) {
    return nKind2(path, 3411 + 2 * axis);
}
inline constexpr int kdNCCardPresent = nKind3(0, 0);
inline constexpr int kdIpoPeriod = nKind3(0, 50); // ms
inline constexpr int kdPosPeriod = nKind3(0, 51); // ms
constexpr int nPathAxis(int path, int i) {
    return nKind3(path, 73 + i);
} // i 0-31: axis numbers of the path
constexpr int nPathAxisCount(int path) {
    return nKind3(path, 143);
}
inline constexpr int kPathAxisElement = 73; // kind 3 element of the path axis table
inline constexpr int kPathAxisCountElement = 143;
inline constexpr int kdCardBackupRam = nKind3(0, 1415);
inline constexpr int kdScreenLayout = nKind3(0, 1900); // 0.0 small layout, otherwise large
// Defaults of a freshly created parameter map
inline constexpr double kDefaultKeyboardType = 1.0;
inline constexpr double kDefaultIpoPeriod = 8.0;
inline constexpr double kDefaultPosPeriod = 4.0;

// Path runtime block (system map double indexes)
constexpr int nPathRun(int path, int i) {
    return kdPathRun + kPathRunStride * path + i;
}
constexpr int nSaveInProgress(int path) {
    return nPathRun(path, 2);
}
constexpr int nCycleStart(int path) {
    return nPathRun(path, 11);
}
constexpr int nAliveStatus(int path) {
    return nPathRun(path, 12);
} // first of the alive counters and status
constexpr int nAxisSlot(int path, int slot) {
    return nPathRun(path, 41 + slot);
} // 1 + machine axis, 0: none
constexpr int nTotalOffset(int path, int axis) {
    return nPathRun(path, 51 + axis);
}
constexpr int nWorkPos(int path, int axis) {
    return nPathRun(path, 83 + axis);
}
constexpr int nRelPos(int path, int axis) {
    return nPathRun(path, 115 + axis);
}
constexpr int nMotionEnd(int path) {
    return nPathRun(path, 866);
} // 0 running, 1 ring empty, 2 reset
constexpr int nAlarmLine(int path) {
    return nPathRun(path, 867);
}
constexpr int nMDIBlkLine(int path) {
    return nPathRun(path, 873);
} // unsigned count
constexpr int nMDIBlkPos(int path) {
    return nPathRun(path, 874);
} // signed value

// Local macro variables
constexpr int nLocalMcr(int path, int level, int n) {
    return kdLocalMcr + kLocalMcrStride * path + kMcrLocals * level + n;
}

// Shell exchange area
inline constexpr int kdScreenRequest = 79601;
inline constexpr int kdMDIEditor = 79602; // address of the MDI editor view; valid only in its writer process
constexpr int nSkipLatched(int path) {
    return 79604 + path;
}
constexpr int nSkipAck(int path) {
    return 79608 + path;
}
inline constexpr int kdMCodeList = 79768;
inline constexpr int kMCodeMax = 49;
inline constexpr int kdMCodeListEnd = kdMCodeList + kMCodeMax; // 79817: end marker of a full list
inline constexpr int kdMCvtTable = 79818;
inline constexpr int kMCvtPairs = 24;
inline constexpr int kdMCvtTableEnd = kdMCvtTable + 2 * kMCvtPairs; // 79866: end marker of a full table
inline constexpr double kListEnd = -1.0;
inline constexpr int kdWriteReqKind = 79877;
inline constexpr int kdWriteReqElement = 79878;

// ---------------------------------------------------------------------------------------------------------
// Backup parameters the map manager and its users rely on (backup map double indexes)
constexpr int nMachPos(int path, int axis) {
    return nKind6(path, 205 + axis);
}
constexpr int nPartCounter(int path) {
    return nKind6(path, 101);
} // the parts made: the interpreter counts one at each M02/M30
constexpr int nAutoBlkLine(int path) {
    return nKind6(path, 716);
} // unsigned count
constexpr int nAutoBlkPos(int path) {
    return nKind6(path, 717);
} // signed value
constexpr int nModalG(int path, int group) {
    return nKind6(path, 718 + group);
} // group 0-31
constexpr int nModalFeed(int path) {
    return nKind6(path, 803);
}
constexpr int nSpindleSpeed(int path) {
    return nKind6(path, 804);
}
constexpr int nSpindleM(int path) {
    return nKind6(path, 805);
}
constexpr int nRestoreOnReset0(int path) {
    return nKind6(path, 100);
} // non-zero: restore on a reset of kind 0
constexpr int nSkipPos(int path, int axis) {
    return nKind6(path, 319 + axis);
}
// Block positions the interpolator mirrors for the next cycle start: the main program's line and file
// position, the main-program pass counter and five per-level arrays of ten (return line, return position,
// start line, start position, repetitions left). Each array has its own ten slots, so that no level's
// value shares a double with another level's.
constexpr int nMainBlkLine(int path) {
    return nKind6(path, 714);
} // 3786
constexpr int nMainBlkPos(int path) {
    return nKind6(path, 715);
} // 3787
constexpr int nSeqPass(int path) {
    return nKind6(path, 752);
} // 3824
constexpr int nSeqRetLine(int path, int level) {
    return nKind6(path, 753 + level);
} // 3825 + level
constexpr int nSeqRetPos(int path, int level) {
    return nKind6(path, 763 + level);
} // 3835 + level
constexpr int nSeqStartLine(int path, int level) {
    return nKind6(path, 773 + level);
} // 3845 + level
constexpr int nSeqStartPos(int path, int level) {
    return nKind6(path, 783 + level);
} // 3855 + level
constexpr int nSeqRepeat(int path, int level) {
    return nKind6(path, 793 + level);
} // 3865 + level
inline constexpr int kSeqLevels = 10;
inline constexpr int kdTiming = nKind6(0, 990); // ten doubles, microseconds
inline constexpr int kTimingCount = 10;

// ---------------------------------------------------------------------------------------------------------
// Legacy layout of the card's battery-backed RAM (converted in place at start-up)
inline constexpr std::size_t kLegacyCardBytes = 105872;
inline constexpr std::size_t kbLegacySignature = 105856;
inline constexpr char kLegacySignature[] = "VELM.R.K"; // 8 characters, no NUL in the card
inline constexpr std::size_t kLegacySignatureLen = 8;
struct TLegacyMove {
    std::size_t bFrom, nBytes, bTo;
};
inline constexpr TLegacyMove kLegacyMoves[] = {
    {45056, 8000, 24576}, // kind 6, path 0
    {77056, 4000, 48576}, // kind 7, path 0
    {89056, 4000, 56576}, // kind 7, path 2
    {0, 2048, 0},         // T
    {2048, 2048, 2048},   // C
    {24576, 4096, 20480}, // R1024-R2047
    {4096, 16384, 4096},  // D
};

// ---------------------------------------------------------------------------------------------------------
// Typed access by index. The maps live in shared memory mapped by each process; fields are reached through
// byte offsets from the start of the block (the struct members above sit at the same bytes).
inline double& rdSys(MAP_TData& map, int index) {
    assert(index >= 0 && index < kdSysEnd);
    return reinterpret_cast<double*>(&map)[index];
}
inline const double& rdSys(const MAP_TData& map, int index) {
    assert(index >= 0 && index < kdSysEnd);
    return reinterpret_cast<const double*>(&map)[index];
}
inline double& rdBak(MAP_TBData& map, int index) {
    assert(index >= 0 && index < kdBakEnd);
    return reinterpret_cast<double*>(&map)[index];
}
inline const double& rdBak(const MAP_TBData& map, int index) {
    assert(index >= 0 && index < kdBakEnd);
    return reinterpret_cast<const double*>(&map)[index];
}
inline std::uint32_t& rulSysWord(MAP_TData& map, int word) {
    assert(word >= 0 && word < kwSysEnd);
    return reinterpret_cast<std::uint32_t*>(&map)[word];
}
inline const std::uint32_t& rulSysWord(const MAP_TData& map, int word) {
    assert(word >= 0 && word < kwSysEnd);
    return reinterpret_cast<const std::uint32_t*>(&map)[word];
}
inline std::uint32_t& rulBakWord(MAP_TBData& map, int word) {
    assert(word >= 0 && word < kwBakEnd);
    return reinterpret_cast<std::uint32_t*>(&map)[word];
}
inline const std::uint32_t& rulBakWord(const MAP_TBData& map, int word) {
    assert(word >= 0 && word < kwBakEnd);
    return reinterpret_cast<const std::uint32_t*>(&map)[word];
}
inline char* pszSys(MAP_TData& map, std::size_t byte) {
    return reinterpret_cast<char*>(&map) + byte;
}
inline const char* pszSys(const MAP_TData& map, std::size_t byte) {
    return reinterpret_cast<const char*>(&map) + byte;
}
inline char* pszBak(MAP_TBData& map, std::size_t byte) {
    return reinterpret_cast<char*>(&map) + byte;
}

// The backup map is the card's battery-backed RAM: NC card present and card backup RAM flag both 1.0.
// Both are on/off parameters written as exactly 1.0 or 0.0.
inline bool bCardRamInUse(const MAP_TData& map) {
    return rdSys(map, kdNCCardPresent) == 1.0 && rdSys(map, kdCardBackupRam) == 1.0;
}

// A double that means an integer, truncated toward zero. NaN and values outside the int range give
// `fallback`, so a damaged parameter never becomes an index.
inline int nTrunc(double value, int fallback = 0) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return fallback; // NaN fails every comparison
    return static_cast<int>(value);
}

} // namespace MAP_Layout
