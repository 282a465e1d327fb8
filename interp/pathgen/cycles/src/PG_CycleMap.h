// Map fields the canned cycles read and write, named once (per-path parameters at path 0; the accessors
// add the path's stride).
#pragma once

#include "MapLayout.h"
#include "PG_MapIndex.h"

namespace PG_CycleMap {

namespace L = MAP_Layout;

// Per-path parameters (map kind 1, + 500 x parameter path).
inline constexpr int kdShiftDir1 = L::nKind1(0, 70);      // 10838 shift direction of G76/G87 along the first
inline constexpr int kdShiftDir2 = L::nKind1(0, 71);      // 10839 and the second plane axis, times Q
inline constexpr int kdPeckClearance = L::nKind1(0, 129); // 10897 G83 stop short / G73 retract
static_assert(kdShiftDir1 == 10838 && kdShiftDir2 == 10839 && kdPeckClearance == 10897);

// The manual-return wait of G88 shows itself in the path's alive and ring-fill doubles (+ 2000 x path).
inline constexpr int kdWaitAlive = PG_Map::kdAlive;
inline constexpr int kdWaitFill = PG_Map::kdRingFill;
static_assert(kdWaitAlive == 70280 && kdWaitFill == 70284);

// The PLC's resume signal of that wait: bit 0 of G signal word 9 of the path's block (+ 4000 x path).
inline constexpr std::size_t kbResumeWord = 4 * static_cast<std::size_t>(L::nGPathWord(0, 9));
inline constexpr unsigned kResumeBit = 0;
static_assert(kbResumeWord == 2084);

} // namespace PG_CycleMap
