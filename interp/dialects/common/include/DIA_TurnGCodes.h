// The turning G-code vocabulary of code system A that FTA's executor defines and FTA15, QT10 and KWA
// build on: FTA's integer table (G0-G113) and its modal-group table (which FTA15, KWA and VRT use as it
// stands, and QT10 with one group more). The other turning tables are these with their change lists
// (DIA_TChangeList.h), so that the turning tables have this one source; VRT's integer table is its own.
#pragma once

#include "DIA_GCodeRows.h"
#include "DIA_TChangeList.h"
#include "EXE_TActionCodes.h"
#include "EXE_TModalGroups.h"

#include <array>
#include <cstddef>

namespace DIA {

constexpr std::size_t kFTAIntCnt = 114; // G0 .. G113

// code, group, motion, axis, action
inline constexpr TGRow kaFTAIntRows[] = {
    {0, EXE_GM_MOTION, 1, 1, EXE_MC_POSITIONING},               // positioning
    {1, EXE_GM_MOTION, 1, 1, EXE_MC_LINEAR},                    // linear interpolation
    {2, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CW},                    // circular CW
    {3, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CCW},                   // circular CCW
    {4, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DWELL},                   // dwell
    {10, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DATA_INPUT},             // programmable data input
    {17, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_XY},                  // XY plane
    {18, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_ZX},                  // ZX plane
    {19, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_YZ},                  // YZ plane
    {20, EXE_GM_UNITS, 0, 0, EXE_MC_INCH},                      // inch
    {21, EXE_GM_UNITS, 0, 0, EXE_MC_METRIC},                    // metric
    {22, EXE_GM_STROKE_CHECK, 0, 1, EXE_MC_STROKE_ON},          // stored stroke check on
    {23, EXE_GM_STROKE_CHECK, 0, 0, EXE_MC_STROKE_OFF},         // stored stroke check off
    {25, EXE_GM_SPINDLE_CHECK, 0, 0, EXE_MC_SPINDLE_CHECK_OFF}, // modal only (group 8)
    {26, EXE_GM_SPINDLE_CHECK, 0, 0, EXE_MC_SPINDLE_CHECK_ON},  // modal only (group 8)
    {27, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_CHECK},              // reference return check
    {28, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_RETURN},             // reference return
    {30, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_234},                // 2nd/3rd/4th reference
    {31, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_SKIP_1},                 // skip, signal 1, for the block
    {32, EXE_GM_MOTION, 1, 1, EXE_MC_CON_THREAD},               // thread cutting
    {34, EXE_GM_MOTION, 1, 1, EXE_MC_VAR_THREAD},               // variable-lead thread cutting
    {36, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_X},             // automatic offset measurement X
    {37, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_Z},             // automatic offset measurement Z
    {40, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_OFF},           // nose radius compensation off
    {41, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_LEFT},          // left
    {42, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_RIGHT},         // right
    {50, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_WORK_COORD},             // work coordinate system setting
    {52, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_LOCAL_COORD},            // local coordinate system
    {53, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MACH_COORD},             // machine coordinates, one block
    {54, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_1},             // work coordinate systems 1..6
    {55, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_2},
    {56, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_3},
    {57, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_4},
    {58, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_5},
    {59, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_6},
    {65, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MACRO},              // macro call
    {66, EXE_GM_MODAL_MACRO, 0, 1, EXE_MC_MODAL_MACRO_ON},  // modal macro call
    {67, EXE_GM_MODAL_MACRO, 0, 0, EXE_MC_MODAL_MACRO_OFF}, // modal macro call cancel
    {68, EXE_GM_MIRROR, 0, 0, EXE_MC_MIRROR_ON},            // mirror image on (facing turrets)
    {69, EXE_GM_MIRROR, 0, 0, EXE_MC_MIRROR_OFF},           // mirror image off
    {70, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FINISH_CYCLE},       // finishing cycle
    {71, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_TURN_CYCLE},         // stock removal in turning
    {72, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FACE_CYCLE},         // stock removal in facing
    {73, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_PATTERN_CYCLE},      // pattern repeating
    {74, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_END_DRILL_CYCLE},    // end-face peck drilling
    {75, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DIA_DRILL_CYCLE},    // outer/inner diameter drilling (grooving)
    {76, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MULTI_THREAD_CYCLE}, // multiple threading cycle
    {80, EXE_GM_CANNED_CYCLE, 1, 0,
     EXE_MC_CYCLE_OFF}, // canned cycle cancel: its group becomes the motion group
    {83, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T1_PECK_DRILL}, // peck drilling, form T1
    {84, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T1_TAP},        // tapping, form T1
    {86, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T1_BORE_STOP},  // boring, form T1
    {87, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T2_PECK_DRILL}, // peck drilling, form T2
    {88, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T2_TAP},        // tapping, form T2
    {89, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T2_BORE_STOP},  // boring, form T2
    {90, EXE_GM_MOTION, 1, 1, EXE_MC_DIA_CYCLE},           // outer/inner diameter single cycle
    {92, EXE_GM_MOTION, 1, 1, EXE_MC_THREAD_CYCLE},        // single threading cycle
    {94, EXE_GM_MOTION, 1, 1, EXE_MC_END_TURN_CYCLE},      // end-face single cycle
    {96, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_MPM},           // constant surface speed
    {97, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_RPM},           // spindle speed in revolutions
    {98, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_MIN},     // feed per minute
    {99, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_REV},     // feed per revolution
    {107, EXE_GM_CYLINDRICAL, 0, 1, EXE_MC_CYLINDER},      // cylindrical interpolation
    {112, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_ON},    // polar interpolation on
    {113, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_OFF},   // polar interpolation off
};

inline constexpr std::array<EXE_TGCodeEntry, kFTAIntCnt> kaFTAInt = taExpandCodes<kFTAIntCnt>(kaFTAIntRows);

// FTA15: FTA's table with two codes added. QT10 builds on it in turn.
// code, change, group, motion, axis, action
inline constexpr TGChange kaFTA15IntChanges[] = {
    {9, TChange::Add, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_INPOS_CHECK}, // exact stop for the block
    {29, TChange::Add, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FROM_REF},   // return from reference
};

inline constexpr std::array<EXE_TGCodeEntry, kFTAIntCnt> kaFTA15Int =
    taChangeCodes<kFTAIntCnt>(kaFTAInt, kaFTA15IntChanges);

// group, kind, parameter flag, default action, default value. Group 22, which G107 uses, is unused.
inline constexpr TGroupRow kaFTAGroupRows[] = {
    {EXE_GM_MOTION, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // G00/G01 by parameter
    {EXE_GM_SPINDLE_MODE, EXE_GK_ALWAYS, 0, EXE_MC_RPM, 97.0},
    {EXE_GM_MIRROR, EXE_GK_ALWAYS, 0, EXE_MC_MIRROR_OFF, 69.0},
    {EXE_GM_FEED_MODE, EXE_GK_ALWAYS, 0, EXE_MC_FEED_PER_REV, 99.0},
    {EXE_GM_UNITS, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0}, // inch/metric by parameter, kept over a reset
    {EXE_GM_RADIUS_COMP, EXE_GK_ALWAYS, 0, EXE_MC_RCOMP_OFF, 40.0},
    {EXE_GM_SPINDLE_CHECK, EXE_GK_ALWAYS, 0, EXE_MC_SPINDLE_CHECK_OFF, 25.0},
    // Stroke check by parameter, kept over a reset; the row keeps G22's action and value beside the flag.
    {EXE_GM_STROKE_CHECK, EXE_GK_SETUP, 1, EXE_MC_STROKE_ON, 22.0},
    {EXE_GM_CANNED_CYCLE, EXE_GK_ALWAYS, 0, EXE_MC_CYCLE_OFF, 80.0},
    {EXE_GM_MODAL_MACRO, EXE_GK_ALWAYS, 0, EXE_MC_MODAL_MACRO_OFF, 67.0},
    {EXE_GM_WORK_COORD, EXE_GK_ALWAYS, 0, EXE_MC_WCOORD_1, 54.0},
    {EXE_GM_PLANE, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0}, // plane by parameter, kept over a reset
    {EXE_GM_POLAR_INTERP, EXE_GK_ALWAYS, 0, EXE_MC_RPOLAR_OFF, 113.0},
};

inline constexpr std::array<EXE_TModalGroupEntry, EXE_kModalGroupCnt> kaFTAGroups =
    taExpandGroups(kaFTAGroupRows);

} // namespace DIA
