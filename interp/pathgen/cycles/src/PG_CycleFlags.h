// Flag tuples and spindle codes of the cycle records. A tuple is in the writer's order (PG_bGenFrame's
// a1 .. a5: class, bytes 779, 780, 778, single-block stop); a class of -1 takes the record's kind.
#pragma once

#include "PG_CPathGen.h"

namespace PG_CycleFlags {

using F = PG_CPathGen::PG_TCycFlags;

inline constexpr F kRapid{-1, 1, 1, 1, 1};    // positioning, intermediate peck feeds, feed returns of boring
inline constexpr F kFeed{-1, 1, 1, 1, 0};     // the feed to the bottom, dwell and auxiliary records, shifts
inline constexpr F kTapIn{-1, 0, 0, 0, 0};    // tapping feed to the bottom
inline constexpr F kTapOut{-1, 0, 0, 0, 1};   // tapping feed back to the R level
inline constexpr F kTapDwell{-1, 1, 0, 1, 0}; // dwell at the tap bottom

// Spindle M codes the cycles attach.
inline constexpr int kSpindleCW = 3;
inline constexpr int kSpindleCCW = 4;
inline constexpr int kSpindleStop = 5;
inline constexpr int kSpindleOrient = 19;

} // namespace PG_CycleFlags
