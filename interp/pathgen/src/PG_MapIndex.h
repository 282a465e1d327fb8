// Map fields the path generator reads and writes, named once, in terms of the map layout's region
// helpers. Per-path parameters are given at path 0; the stride is added by PG_CPathGen's accessors
// (500 per path for the parameters of map kind 1, 10000 for kind 2, 2000 for kind 3 and the path runtime
// block, 1000 for the backup parameters).
#pragma once

#include "MapLayout.h"

namespace PG_Map {

namespace L = MAP_Layout;

// Strides.
inline constexpr int kParamStride = 500;   // map kind 1
inline constexpr int kKind2Stride = 10000; // map kind 2
inline constexpr int kKind3Stride = 2000;  // map kind 3
inline constexpr int kRunStride = L::kPathRunStride;
inline constexpr int kBakStride = 1000; // map kind 6 (backup map)

// Per-path parameters (map kind 1, + 500 x parameter path unless noted).
inline constexpr int kdDiaRadius = L::nKind1(0, 73);        // 10841 0.0: X values are diameters
inline constexpr int kdDeciPoint = L::nKind1(0, 76);        // 10844 0.0: no decimal point = input units
inline constexpr int kdStartCancel = L::nKind1(0, 77);      // 10845 1.0: start with work offsets cancelled
inline constexpr int kdSBInCall = L::nKind1(0, 83);         // 10851 1.0: no stop inside a shown call
inline constexpr int kdCallText = L::nKind1(0, 84);         // 10852 0.0: a shown call shows the caller
inline constexpr int kdDwellRev = L::nKind1(0, 120);        // 10888 1.0: dwell in revolutions under G95
inline constexpr int kdCornerZoneStart = L::nKind1(0, 124); // 10892 corner zone after an element's start
inline constexpr int kdCornerZoneEnd = L::nKind1(0, 125);   // 10893 corner zone before an element's end
inline constexpr int kdCornerPercent = L::nKind1(0, 126);   // 10894 corner feed as a percentage
inline constexpr int kdCornerFeed = L::nKind1(0, 153);      // 10921 corner feed
inline constexpr int kdCylPlaneAxis = L::nKind1(0, 155);    // 10923 plane axis replaced by the rotary axis
inline constexpr int kdWaitMCode0 = L::nKind1(0, 165);      // 10933..10937 M codes waiting for end of motion
inline constexpr int kWaitMCodes = 5;
inline constexpr int kdInputUnit = L::nKind1(0, 170);   // 10938 input unit (0.0 means 0.001)
inline constexpr int kdShortestWay = L::nKind1(0, 173); // 10941 (own path) rotary axes the short way
inline constexpr int kdMinUnit = L::nKind1(0, 177);     // 10945
inline constexpr int kdPlungeFeed = L::nKind1(0, 181);  // 10949 feed of a lone Z plunge
inline constexpr int kdPlungeStop = L::nKind1(0, 182);  // 10950 exact stop after that plunge
inline constexpr int kdRestartType = L::nKind1(0, 183); // 10951 restart type
inline constexpr int kdApproach0 = L::nKind1(0, 61);    // 10829 + axis: single-direction approach

static_assert(kdDiaRadius == 10841 && kdDeciPoint == 10844 && kdStartCancel == 10845);
static_assert(kdSBInCall == 10851 && kdCallText == 10852 && kdDwellRev == 10888);
static_assert(kdCornerZoneStart == 10892 && kdCornerZoneEnd == 10893);
static_assert(kdCornerPercent == 10894 && kdCornerFeed == 10921 && kdCylPlaneAxis == 10923);
static_assert(kdWaitMCode0 == 10933 && kdInputUnit == 10938 && kdShortestWay == 10941);
static_assert(kdMinUnit == 10945 && kdPlungeFeed == 10949 && kdPlungeStop == 10950);
static_assert(kdRestartType == 10951 && kdApproach0 == 10829);
inline constexpr int kdDefaultScale0 = L::nKind1(0, 108);   // 10876 + slot: default scale factor (x 0.001)
inline constexpr int kdDefaultRotation = L::nKind1(0, 117); // 10885 default rotation angle (degrees)
static_assert(kdDefaultScale0 == 10876 && kdDefaultRotation == 10885);
inline constexpr int kdToolOffsetMove = L::nKind1(0, 78);    // 10846 1.0: a new tool offset is moved at once
inline constexpr int kdToolSelectsOffset = L::nKind1(0, 79); // 10847 1.0: the T word selects tool offsets
inline constexpr int kdToolMacroProgram = L::nKind1(0, 105); // 10873 tool-change macro (9000..9009)
inline constexpr int kdToolMacroOn = L::nKind1(0, 106);      // 10874 nonzero: a T word calls that macro
inline constexpr int kdOffsetZeroWearOnly = L::nKind1(0, 118); // 10886 1.0: offset 0 cancels the wear only
static_assert(kdToolOffsetMove == 10846 && kdToolSelectsOffset == 10847 && kdToolMacroProgram == 10873);
static_assert(kdToolMacroOn == 10874 && kdOffsetZeroWearOnly == 10886);

// Tool-offset tables (map kind 0, + 2000 x own path), entry n at base + n.
inline constexpr int kKind0Stride = 2000;
inline constexpr int kdNoseTip = L::nKind0(0, 599);    // 5367 tool-nose tip type (turning)
inline constexpr int kdNoseRadius = L::nKind0(0, 663); // 5431 tool-nose radius (turning)
inline constexpr int kdToolGeoX = L::nKind0(0, 727);   // 5495 geometry X; Y and Z follow at + 64, + 128
inline constexpr int kdToolWearX = L::nKind0(0, 919);  // 5687 wear X; Y and Z follow at + 64, + 128
inline constexpr int kToolTableStride = 64;
inline constexpr int kdToolLength = L::nKind0(0, 1239); // 6007 + H: tool length of H 1..128 (parameter path)
inline constexpr int kToolLengths = 128;
inline constexpr int kdToolRadius = L::nKind0(0, 1111); // 5879 + D: tool radius of D 1..128 (parameter path)
static_assert(kdToolRadius == 5879);
static_assert(kdToolLength == 6007);
inline constexpr int kMillToolOffsets = 64; // milling offsets 1..64
inline constexpr int kTurnToolOffsets = 63; // turning offsets 1..63 (0 cancels)
static_assert(kdNoseTip == 5367 && kdNoseRadius == 5431 && kdToolGeoX == 5495 && kdToolWearX == 5687);
static_assert(kdToolGeoX + 2 * kToolTableStride == 5623 && kdToolWearX + 2 * kToolTableStride == 5815);

// Lathe cycle parameters (map kind 1, + 500 x own path): ten consecutive doubles, in the order of
// PG_CPathGen::PG_ECycData (depth and retract of stock removal, pattern reliefs and count, drilling
// retract, threading passes, angle, minimum depth, allowance).
inline constexpr int kdCycData0 = L::nKind1(0, 51); // 10819
inline constexpr int kCycDataKind1 = 10;
static_assert(kdCycData0 == 10819 && kdCycData0 + kCycDataKind1 - 1 == 10828);

// Map kind 2 (+ 10000 x path).
inline constexpr int kdStrokeOff = L::nKind2(0, 3474);  // 15742 (own path) 0.0 stored stroke check on
inline constexpr int kdStrokeLow0 = L::nKind2(0, 3476); // 15744 + 2 x slot lower, + 1 upper stroke limit
inline constexpr int kdRefPoint2 = L::nKind2(0, 2097);  // 14365 + machine axis: 2nd reference point
inline constexpr int kdRefPoint3 = L::nKind2(0, 2129);  // 14397 + machine axis: 3rd reference point
inline constexpr int kdRefPoint4 = L::nKind2(0, 2161);  // 14429 + machine axis: 4th reference point
static_assert(kdStrokeLow0 == 15744 && kdRefPoint2 == 14365 && kdRefPoint3 == 14397 && kdRefPoint4 == 14429);
// Thread pull-out of the multiple threading cycle, read by the interpolator's thread motion.
inline constexpr int kdPullOutAngle = L::nKind2(0, 4539);  // 16807 degrees
inline constexpr int kdPullOutLength = L::nKind2(0, 4540); // 16808 leads
static_assert(kdPullOutAngle == 16807 && kdPullOutLength == 16808);
inline constexpr int kdRPolarArrange = L::nKind2(0, 4623); // 16891
inline constexpr int kdRPolarAxis = L::nKind2(0, 4624);    // 16892
inline constexpr int kdMachType = L::nKind2(0, 7305);      // 19573 (own path)
inline constexpr int kdSpecialAxis = L::nKind2(0, 7467);   // 19735 (own path)
inline constexpr int kdPunchMCode1 = L::nKind2(0, 7413);   // 19681 stitch-start M code
inline constexpr int kdPunchMCode2 = L::nKind2(0, 7414);   // 19682 stitch-end M code
static_assert(kdStrokeOff == 15742 && kdRPolarArrange == 16891 && kdRPolarAxis == 16892);
static_assert(kdMachType == 19573 && kdSpecialAxis == 19735);
static_assert(kdPunchMCode1 == 19681 && kdPunchMCode2 == 19682);

// Map kind 3 (+ 2000 x own path).
inline constexpr int kdInchInput = L::nKind3(0, 147);  // 42415 1.0 under G20
inline constexpr int kdAxisRemap0 = L::nKind3(0, 237); // 42505 + k, k = 0..31
inline constexpr int kdRollOver0 = L::nKind3(0, 447);  // 42715 + machine axis: rotary roll-over
static_assert(kdInchInput == 42415 && kdAxisRemap0 == 42505 && kdRollOver0 == 42715);

// Path runtime block (+ 2000 x path).
inline constexpr int kdAlive = L::nPathRun(0, 12);        // 70280 interpreter alive counter
inline constexpr int kdRingFill = L::nPathRun(0, 16);     // 70284 fill of the ring
inline constexpr int kdRestartState = L::nPathRun(0, 19); // 70287 restart state
static_assert(kdAlive == 70280 && kdRingFill == 70284 && kdRestartState == 70287);

// Shell area (+ own path).
inline constexpr int kdPathWord79873 = 79873;

// Backup map (+ 1000 x own path).
inline constexpr int kbdRestartLine = L::nKind6(0, 173); // 3245 restart line
inline constexpr int kbdToolOffRow = L::nKind6(0, 112);  // 3184 tool offset row (10 doubles)
inline constexpr int kbdOffRow2 = L::nKind6(0, 122);     // 3194 tool length offsets
inline constexpr int kbdOffRow3 = L::nKind6(0, 132);     // 3204 local offsets
inline constexpr int kbdOffRow4 = L::nKind6(0, 142);     // 3214 geometry offsets
inline constexpr int kbdOffRow5 = L::nKind6(0, 152);     // 3224 wear offsets
static_assert(kbdRestartLine == 3245 && kbdToolOffRow == 3184 && kbdOffRow2 == 3194);
static_assert(kbdOffRow3 == 3204 && kbdOffRow4 == 3214 && kbdOffRow5 == 3224);
// What a program restart returns to (saved by the reset that interrupted the program).
inline constexpr int kbdRestartWork0 = L::nKind6(0, 162);     // 3234 + slot 0..8: work positions
inline constexpr int kbdRestartSpindle = L::nKind6(0, 171);   // 3243 spindle speed
inline constexpr int kbdRestartFeed = L::nKind6(0, 172);      // 3244 feed
inline constexpr int kbdRestartReplace = L::nKind6(0, 174);   // 3246 1.0: wait for the end of motion
inline constexpr int kbdRestartWorkCoord = L::nKind6(0, 175); // 3247 work coordinate system 54..59
inline constexpr int kbdRestartToolLen = L::nKind6(0, 176);   // 3248 tool length offset number
inline constexpr int kbdRestartMCode = L::nKind6(0, 177);     // 3249 M code to repeat (0: none)
static_assert(kbdRestartWork0 == 3234 && kbdRestartSpindle == 3243 && kbdRestartFeed == 3244);
static_assert(kbdRestartReplace == 3246 && kbdRestartWorkCoord == 3247 && kbdRestartToolLen == 3248);
static_assert(kbdRestartMCode == 3249 && L::nMainBlkLine(0) == 3786);
static_assert(L::nModalG(0, 14) == 3804 && L::nModalG(0, 21) == 3811);
static_assert(L::nModalFeed(0) == 3875 && L::nSpindleSpeed(0) == 3876 && L::nSpindleM(0) == 3877);
static_assert(L::nRestoreOnReset0(0) == 3172 && L::nAutoBlkLine(0) == 3788);

// Signal words (byte offsets of the system map, + 4000 x own path).
inline constexpr std::size_t kbModeStatus = 4 * static_cast<std::size_t>(L::nModeStatusWord(0));    // 18052
inline constexpr std::size_t kbFWord8 = 4 * static_cast<std::size_t>(L::nFPathWord(0, 8));          // 18080
inline constexpr std::size_t kbAxisRemapWord = 4 * static_cast<std::size_t>(L::nGPathWord(0, 103)); // 2460
inline constexpr std::size_t kPathWordStride = 4 * static_cast<std::size_t>(L::kSignalBlockWords);
inline constexpr std::size_t kbRefEndWord = 4 * static_cast<std::size_t>(L::nFPathWord(0, 17)); // 18116
static_assert(kbModeStatus == 18052 && kbFWord8 == 18080 && kbAxisRemapWord == 2460);
// Punch press: G201, the PLC-to-NC signal word of the punch-press functions (bit 19 asks a T word alone
// for the tool's alias, as does bit 17 of the mode status word).
inline constexpr std::size_t kbPunchSignals = 4 * static_cast<std::size_t>(L::nGPathWord(0, 201)); // 2852
inline constexpr std::uint32_t kPunchAliasSignalBit = 1u << 19;
inline constexpr std::uint32_t kPunchAliasModeBit = 1u << 17;
static_assert(kbPunchSignals == 2852);
static_assert(kbRefEndWord == 18116);
inline constexpr int kModeBitMdi = 17; // bit 17 of the mode status word: MDI operation
inline constexpr int kModeBitDnc = 18;
inline constexpr int kModeBitEdit = 23;
inline constexpr int kModeBitAuto = 16;
inline constexpr int kFWord8KeepOffsets = 2;

} // namespace PG_Map
