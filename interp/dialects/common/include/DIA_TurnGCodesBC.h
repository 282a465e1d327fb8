// The turning G-code vocabularies of code systems B (FTB) and C (FTC), written as changes of code system A
// (DIA_TurnGCodes.h): FTB moves the single cycles to G77-G79, the thread to G33, takes G90/G91 for
// absolute and incremental, G92 for the work coordinates, G94/G95 for the feeds and G98/G99 for the return
// level of the drilling cycles; FTC is FTB with the single cycles on G20, G21 and G24, inch and metric on
// G70 and G71 and the multiple cycles on G72-G78. Both read FTB's modal-group table: FTA's with the
// distance group (by parameter), the feed group at G95 and the return-level group added or changed.
#pragma once

#include "DIA_TChangeList.h"
#include "DIA_TurnGCodes.h"
#include "EXE_TActionCodes.h"
#include "EXE_TModalGroups.h"

#include <array>

namespace DIA {

// code, change, group, motion, axis, action
inline constexpr TGChange kaFTBIntChanges[] = {
    {32, TChange::Remove},
    {33, TChange::Add, EXE_GM_MOTION, 1, 1, EXE_MC_CON_THREAD}, // thread cutting
    {50, TChange::Remove},
    {77, TChange::Add, EXE_GM_MOTION, 1, 1, EXE_MC_DIA_CYCLE},          // outer/inner diameter single cycle
    {78, TChange::Add, EXE_GM_MOTION, 1, 1, EXE_MC_THREAD_CYCLE},       // single threading cycle
    {79, TChange::Add, EXE_GM_MOTION, 1, 1, EXE_MC_END_TURN_CYCLE},     // end-face single cycle
    {90, TChange::Change, EXE_GM_DISTANCE, 0, 0, EXE_MC_ABSOLUTE},      // absolute programming
    {91, TChange::Add, EXE_GM_DISTANCE, 0, 0, EXE_MC_INCREMENTAL},      // incremental programming
    {92, TChange::Change, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_WORK_COORD},    // work coordinate system setting
    {94, TChange::Change, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_MIN}, // feed per minute
    {95, TChange::Add, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_REV},    // feed per revolution
    {98, TChange::Change, EXE_GM_RETURN_LEVEL, 0, 0, EXE_MC_RETURN_INITIAL}, // modal only (group 19)
    {99, TChange::Change, EXE_GM_RETURN_LEVEL, 0, 0, EXE_MC_RETURN_R},       // modal only (group 19)
};

inline constexpr std::array<EXE_TGCodeEntry, kFTAIntCnt> kaFTBInt =
    taChangeCodes<kFTAIntCnt>(kaFTAInt, kaFTBIntChanges);

// group, change, kind, parameter flag, default action, default value
inline constexpr TGroupChange kaFTBGroupChanges[] = {
    {EXE_GM_DISTANCE, TChange::Add, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // G90/G91 by parameter
    {EXE_GM_FEED_MODE, TChange::Change, EXE_GK_ALWAYS, 0, EXE_MC_FEED_PER_REV, 95.0},
    {EXE_GM_RETURN_LEVEL, TChange::Add, EXE_GK_ALWAYS, 0, EXE_MC_RETURN_INITIAL, 98.0},
};

inline constexpr std::array<EXE_TModalGroupEntry, EXE_kModalGroupCnt> kaFTBGroups =
    taChangeGroups(kaFTAGroups, kaFTBGroupChanges);

// FTC on FTB: code, change, group, motion, axis, action
inline constexpr TGChange kaFTCIntChanges[] = {
    {20, TChange::Change, EXE_GM_MOTION, 1, 1, EXE_MC_DIA_CYCLE},         // outer/inner diameter single cycle
    {21, TChange::Change, EXE_GM_MOTION, 1, 1, EXE_MC_THREAD_CYCLE},      // single threading cycle
    {24, TChange::Add, EXE_GM_MOTION, 1, 1, EXE_MC_END_TURN_CYCLE},       // end-face single cycle
    {70, TChange::Change, EXE_GM_UNITS, 0, 0, EXE_MC_INCH},               // inch
    {71, TChange::Change, EXE_GM_UNITS, 0, 0, EXE_MC_METRIC},             // metric
    {72, TChange::Change, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FINISH_CYCLE},    // finishing cycle
    {73, TChange::Change, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_TURN_CYCLE},      // stock removal in turning
    {74, TChange::Change, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FACE_CYCLE},      // stock removal in facing
    {75, TChange::Change, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_PATTERN_CYCLE},   // pattern repeating
    {76, TChange::Change, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_END_DRILL_CYCLE}, // end-face peck drilling
    {77, TChange::Change, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DIA_DRILL_CYCLE}, // diameter drilling (grooving)
    {78, TChange::Change, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MULTI_THREAD_CYCLE}, // multiple threading cycle
    {79, TChange::Remove},
};

inline constexpr std::array<EXE_TGCodeEntry, kFTAIntCnt> kaFTCInt =
    taChangeCodes<kFTAIntCnt>(kaFTBInt, kaFTCIntChanges);

} // namespace DIA
