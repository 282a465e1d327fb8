// The test run's machining-time estimate: the seconds one drawn step takes at the record's feed, or at
// the rapid rate for a positioning move drawn as a line, plus the per-block allowance of its kind.
#pragma once

#include "tp_CPathPainter.h"

namespace tp {
inline constexpr int kdRapidRate = 15027;   // mm/min of positioning moves
inline constexpr int kdAllowRapid = 12829;  // 0.0001 s per positioning block
inline constexpr int kdAllowFeed = 12867;   // 0.0001 s per per-minute feed block
inline constexpr int kdAllowPerRev = 12969; // 0.0001 s per per-revolution feed block
inline constexpr int kdPerRevRate = 12978;  // mm/min used for per-revolution blocks when S[13003] = 1
inline constexpr int kdPerRevRateOn = 13003;
inline constexpr int kdEstimatedTime = 79594;    // seconds
inline constexpr double kAllowanceUnit = 0.0001; // seconds of one allowance unit
inline constexpr double kPerMinute = 60.0;
} // namespace tp

// The seconds a drawn step adds (0 for a move, for another kind, or at a rate that is not positive).
double tp_dStepTime(const MAP_TData& map, const tp_TStep& step);
