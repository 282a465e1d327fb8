// The milling G-code vocabulary that FM's executor defines and FM15, VRTM, DORM and QM10 build on: FM's
// integer table (G0-G99), its modal-group table (which FM15, VRTM and DORM use as it stands) and the
// one-entry decimal table of a dialect without decimal codes. The other milling tables are these with
// their change lists (DIA_TChangeList.h), so that every milling table has this one source.
#pragma once

#include "DIA_GCodeRows.h"
#include "EXE_TActionCodes.h"
#include "EXE_TModalGroups.h"

#include <array>
#include <cstddef>

namespace DIA {

constexpr std::size_t kFMIntCnt = 100; // G0 .. G99

// code, group, motion, axis, action
inline constexpr TGRow kaFMIntRows[] = {
    {0, EXE_GM_MOTION, 1, 1, EXE_MC_POSITIONING},       // positioning
    {1, EXE_GM_MOTION, 1, 1, EXE_MC_LINEAR},            // linear interpolation
    {2, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CW},            // circular CW
    {3, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CCW},           // circular CCW
    {4, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DWELL},           // dwell
    {9, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_INPOS_CHECK},     // exact stop for the block
    {10, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DATA_INPUT},     // programmable data input
    {15, EXE_GM_POLAR_COORD, 0, 0, EXE_MC_POLAR_OFF},   // polar coordinate command off
    {16, EXE_GM_POLAR_COORD, 0, 0, EXE_MC_POLAR_ON},    // polar coordinate command on
    {17, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_XY},          // XY plane
    {18, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_ZX},          // ZX plane
    {19, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_YZ},          // YZ plane
    {20, EXE_GM_UNITS, 0, 0, EXE_MC_INCH},              // inch
    {21, EXE_GM_UNITS, 0, 0, EXE_MC_METRIC},            // metric
    {22, EXE_GM_STROKE_CHECK, 0, 1, EXE_MC_STROKE_ON},  // stored stroke check on
    {23, EXE_GM_STROKE_CHECK, 0, 0, EXE_MC_STROKE_OFF}, // stored stroke check off
    {27, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_CHECK},      // reference return check
    {28, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_RETURN},     // reference return
    {29, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FROM_REF},       // return from reference
    {30, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_234},        // 2nd/3rd/4th reference
    {31, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_SKIP_1},         // skip, signal 1
    {33, EXE_GM_MOTION, 1, 1, EXE_MC_CON_THREAD},       // thread cutting
    {37, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_1},     // automatic offset measurement 1
    {39, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_CORNER_ARC},     // corner arc: takes the address words, no handler
    {40, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_OFF},   // radius compensation off
    {41, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_LEFT},  // radius compensation left
    {42, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_RIGHT}, // radius compensation right
    {43, EXE_GM_LENGTH_COMP, 0, 1, EXE_MC_LCOMP_PLUS},  // length compensation plus
    {44, EXE_GM_LENGTH_COMP, 0, 1, EXE_MC_LCOMP_MINUS}, // length compensation minus
    {45, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_MOVE_COMP_P1},   // tool position offset +1 x 1.0
    {46, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_MOVE_COMP_M1},   // -1 x 1.0
    {47, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_MOVE_COMP_P2},   // +1 x 2.0
    {48, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_MOVE_COMP_M2},   // -1 x 2.0
    {49, EXE_GM_LENGTH_COMP, 0, 0, EXE_MC_LCOMP_OFF},   // length compensation off
    {50, EXE_GM_SCALING, 0, 0, EXE_MC_SCALE_OFF},       // scaling off
    {51, EXE_GM_SCALING, 0, 1, EXE_MC_SCALE_ON},        // scaling on
    {52, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_LOCAL_COORD},    // local coordinate system
    {53, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MACH_COORD},     // machine coordinates, one block
    {54, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_1},     // work coordinate systems 1..6
    {55, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_2},
    {56, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_3},
    {57, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_4},
    {58, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_5},
    {59, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_6},
    {60, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_SINGLE_DIR},          // single-direction positioning
    {61, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_EXACT_STOP_MODE}, // exact stop mode
    {62, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_AUTO_CORNER},     // automatic corner override
    {63, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_TAPPING_MODE},    // tapping mode
    {64, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_CUTTING_MODE},    // cutting mode
    {65, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MACRO},               // macro call
    {66, EXE_GM_MODAL_MACRO, 0, 1, EXE_MC_MODAL_MACRO_ON},   // modal macro call
    {67, EXE_GM_MODAL_MACRO, 0, 0, EXE_MC_MODAL_MACRO_OFF},  // modal macro call cancel
    {68, EXE_GM_ROTATION, 0, 1, EXE_MC_ROTATE_ON},           // rotation on
    {69, EXE_GM_ROTATION, 0, 0, EXE_MC_ROTATE_OFF},          // rotation off
    {73, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_HS_PECK_DRILL},   // high-speed peck drilling
    {74, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_COUNTER_TAP},     // counter tapping
    {76, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_FINE_BORE},       // fine boring
    {80, EXE_GM_CANNED_CYCLE, 1, 0,
     EXE_MC_CYCLE_OFF},                            // canned cycle cancel: its group becomes the motion group
    {81, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_DRILL}, // drilling
    {82, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_DRILL_DWELL},       // drilling with dwell
    {83, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_PECK_DRILL},        // peck drilling
    {84, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_TAP},               // tapping
    {85, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_BORE},              // boring
    {86, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_BORE_STOP},         // boring, spindle stop
    {87, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_BACK_BORE},         // back boring
    {88, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_MANUAL_BORE_DWELL}, // boring, dwell and manual return
    {89, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_BORE_DWELL},        // boring with dwell
    {90, EXE_GM_DISTANCE, 0, 0, EXE_MC_ABSOLUTE},              // absolute
    {91, EXE_GM_DISTANCE, 0, 0, EXE_MC_INCREMENTAL},           // incremental
    {92, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_WORK_COORD},            // work coordinate system setting
    {94, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_MIN},         // feed per minute
    {95, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_REV},         // feed per revolution
    {96, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_MPM},               // constant surface speed
    {97, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_RPM},               // spindle speed in revolutions
    {98, EXE_GM_RETURN_LEVEL, 0, 0, EXE_MC_RETURN_INITIAL},    // return to the initial level
    {99, EXE_GM_RETURN_LEVEL, 0, 0, EXE_MC_RETURN_R},          // return to the R level

};

inline constexpr std::array<EXE_TGCodeEntry, kFMIntCnt> kaFMInt = taExpandCodes<kFMIntCnt>(kaFMIntRows);

// group, kind, parameter flag, default action, default value
inline constexpr TGroupRow kaFMGroupRows[] = {
    {EXE_GM_MOTION, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // G00/G01 by parameter
    {EXE_GM_SPINDLE_MODE, EXE_GK_ALWAYS, 0, EXE_MC_RPM, 97.0},
    {EXE_GM_DISTANCE, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // G90/G91 by parameter
    {EXE_GM_FEED_MODE, EXE_GK_ALWAYS, 0, EXE_MC_FEED_PER_MIN, 94.0},
    {EXE_GM_UNITS, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0}, // inch/metric by parameter, kept over a reset
    {EXE_GM_RADIUS_COMP, EXE_GK_ALWAYS, 0, EXE_MC_RCOMP_OFF, 40.0},
    // Stroke check by parameter, kept over a reset; the row keeps G22's action and value beside the flag.
    {EXE_GM_STROKE_CHECK, EXE_GK_SETUP, 1, EXE_MC_STROKE_ON, 22.0},
    {EXE_GM_CANNED_CYCLE, EXE_GK_ALWAYS, 0, EXE_MC_CYCLE_OFF, 80.0},
    {EXE_GM_SCALING, EXE_GK_ALWAYS, 0, EXE_MC_SCALE_OFF, 50.0},
    {EXE_GM_MODAL_MACRO, EXE_GK_ALWAYS, 0, EXE_MC_MODAL_MACRO_OFF, 67.0},
    {EXE_GM_LENGTH_COMP, EXE_GK_ALWAYS, 0, EXE_MC_LCOMP_OFF, 49.0},
    {EXE_GM_WORK_COORD, EXE_GK_ALWAYS, 0, EXE_MC_WCOORD_1, 54.0},
    {EXE_GM_CUTTING_MODE, EXE_GK_ALWAYS, 0, EXE_MC_CUTTING_MODE, 64.0},
    {EXE_GM_PLANE, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0}, // plane by parameter, kept over a reset
    {EXE_GM_POLAR_COORD, EXE_GK_ALWAYS, 0, EXE_MC_POLAR_OFF, 15.0},
    {EXE_GM_ROTATION, EXE_GK_ALWAYS, 0, EXE_MC_ROTATE_OFF, 69.0},
    {EXE_GM_RETURN_LEVEL, EXE_GK_ALWAYS, 0, EXE_MC_RETURN_INITIAL, 98.0},
};

inline constexpr std::array<EXE_TModalGroupEntry, EXE_kModalGroupCnt> kaFMGroups =
    taExpandGroups(kaFMGroupRows);

// A dialect without decimal codes still has one decimal entry, which no programmed code matches.
inline constexpr EXE_TDecGCodeEntry kaNoDecCodes[] = {{-1.0, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_DWELL}};

} // namespace DIA
