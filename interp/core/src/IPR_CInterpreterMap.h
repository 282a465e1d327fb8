// The system map and backup map fields the interpreter object and its worker thread use, built from the
// map layout's named regions (path p 0..2).
#pragma once

#include "MapLayout.h"

namespace IPR_Map {

using namespace MAP_Layout;

// ---- system map, path runtime block (double indexes) ----
constexpr int nClearedByReset(int p) {
    return nPathRun(p, 10);
} // 70278
constexpr int nCycleStartState(int p) {
    return nCycleStart(p);
} // 70279: 1.0 while a cycle runs
constexpr int nAliveCounter(int p) {
    return nAliveStatus(p);
} // 70280: heartbeat 1..1000
constexpr int nVersion1(int p) {
    return nPathRun(p, 13);
} // 70281
constexpr int nVersion2(int p) {
    return nPathRun(p, 17);
} // 70285
constexpr int nGraphicsRun(int p) {
    return nPathRun(p, 18);
} // 70286
constexpr int nRestartState(int p) {
    return nPathRun(p, 19);
} // 70287
constexpr int nSaveInProg(int p) {
    return nSaveInProgress(p);
} // 70270
constexpr int nMotionEndState(int p) {
    return nMotionEnd(p);
} // 71134: 0 running, 1 ended, 2 reset
constexpr int nMdiLine(int p) {
    return nMDIBlkLine(p);
} // 71141
constexpr int nMdiPos(int p) {
    return nMDIBlkPos(p);
} // 71142

// ---- system map, kind 0 and kind 1 parameters ----
constexpr int nStartHold(int p) {
    return nKind0(p, 5);
} // 4773: 1 keeps channel 0 idle
constexpr int nPartTarget(int p) {
    return nKind0(p, 1431);
} // 6199: part-count target, 0 none
constexpr int nContinueSwitch(int d) {
    return nKind1(d, 154);
} // 10922: continue after an error
constexpr int nClearPosOnReset(int p) {
    return nKind1(p, 133);
} // 10901: 1.0 clear, 2.0 name only
constexpr int nClearPosAlways(int p) {
    return nKind1(p, 77);
} // 10845
constexpr int nRestartType(int p) {
    return nKind1(p, 183);
} // 10951: 0 block generation, 1 search

// ---- backup map (double indexes) ----
constexpr int nAutoCycleActive(int p) {
    return nKind6(p, 100);
} // 3172
using MAP_Layout::nPartCounter; // 3173
constexpr int nRestartData(int p, int i) {
    return nKind6(p, 162 + i);
} // 3234..3244, i 0..10
inline constexpr int kRestartDataCount = 11;
using MAP_Layout::nMainBlkLine;
using MAP_Layout::nMainBlkPos;
// Program-sequence positions per level L (shared with the interpolator, which writes them).
using MAP_Layout::nSeqPass;
using MAP_Layout::nSeqRepeat;
using MAP_Layout::nSeqRetLine;
using MAP_Layout::nSeqRetPos;
using MAP_Layout::nSeqStartLine;
using MAP_Layout::nSeqStartPos;

static_assert(nClearedByReset(0) == 70278 && nCycleStartState(0) == 70279 && nAliveCounter(0) == 70280);
static_assert(nVersion1(0) == 70281 && nVersion2(0) == 70285 && nGraphicsRun(0) == 70286);
static_assert(nRestartState(0) == 70287 && nSaveInProg(0) == 70270 && nMotionEndState(1) == 73134);
static_assert(nMdiLine(0) == 71141 && nMdiPos(0) == 71142);
static_assert(nStartHold(0) == 4773 && nPartTarget(0) == 6199 && nContinueSwitch(0) == 10922);
static_assert(nClearPosOnReset(0) == 10901 && nClearPosAlways(0) == 10845 && nRestartType(0) == 10951);
static_assert(nAutoCycleActive(0) == 3172 && nPartCounter(1) == 4173 && nRestartData(0, 10) == 3244);
static_assert(nMainBlkLine(0) == 3786 && nAutoBlkLine(0) == 3788 && nSeqPass(0) == 3824);
static_assert(nSeqRetLine(0, 0) == 3825 && nSeqRetPos(0, 0) == 3835 && nSeqStartLine(0, 0) == 3845);
static_assert(nSeqStartPos(0, 0) == 3855 && nSeqRepeat(0, 9) == 3874);

// ---- bytes ----
inline constexpr std::size_t kbInterpStop = kbStop + kProcInterp; // 660544: 1 ends the thread
static_assert(kbInterpStop == 660544);

} // namespace IPR_Map
