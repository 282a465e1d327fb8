// G-code vocabulary of the QM10 milling dialect: the common milling table (G0-G99) with the QM10
// additions (G5, G107, G112, G113), G31 as a modal skip of group 23, and G80 without the motion flag.
#include "QM10_Tables.h"

#include "DIA_GCodeRows.h"

namespace {

using DIA::TGroupRow;
using DIA::TGRow;

constexpr std::size_t kIntCnt = 114; // G0 .. G113

// code, group, motion, axis, action
constexpr TGRow kaIntRows[] = {
    {0, EXE_GM_MOTION, 1, 1, EXE_MC_POSITIONING},       // positioning
    {1, EXE_GM_MOTION, 1, 1, EXE_MC_LINEAR},            // linear interpolation
    {2, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CW},            // circular CW
    {3, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CCW},           // circular CCW
    {4, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DWELL},           // dwell
    {5, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_ACCEPTED},        // accepted, no handler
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
    {31, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1},             // skip, signal 1 (modal here)
    {33, EXE_GM_MOTION, 1, 1, EXE_MC_CON_THREAD},       // thread cutting
    {37, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_1},     // automatic offset measurement 1
    {39, EXE_GM_ONE_SHOT, 0, 1,
     EXE_MC_CORNER_ARC}, // corner arc: accepted, takes the address words, no handler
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
    {60, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_SINGLE_DIR},            // single-direction positioning
    {61, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_EXACT_STOP_MODE},   // exact stop mode
    {62, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_AUTO_CORNER},       // automatic corner override
    {63, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_TAPPING_MODE},      // tapping mode
    {64, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_CUTTING_MODE},      // cutting mode
    {65, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MACRO},                 // macro call
    {66, EXE_GM_MODAL_MACRO, 0, 1, EXE_MC_MODAL_MACRO_ON},     // modal macro call
    {67, EXE_GM_MODAL_MACRO, 0, 0, EXE_MC_MODAL_MACRO_OFF},    // modal macro call cancel
    {68, EXE_GM_ROTATION, 0, 1, EXE_MC_ROTATE_ON},             // rotation on
    {69, EXE_GM_ROTATION, 0, 0, EXE_MC_ROTATE_OFF},            // rotation off
    {73, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_HS_PECK_DRILL},     // high-speed peck drilling
    {74, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_COUNTER_TAP},       // counter tapping
    {76, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_FINE_BORE},         // fine boring
    {80, EXE_GM_CANNED_CYCLE, 0, 0, EXE_MC_CYCLE_OFF},         // canned cycle cancel (no motion flag here)
    {81, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_DRILL},             // drilling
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
    {107, EXE_GM_CYLINDRICAL, 0, 1, EXE_MC_CYLINDER},          // cylindrical interpolation
    {112, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_ON},        // polar interpolation on
    {113, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_OFF},       // polar interpolation off
};

constexpr auto kaInt = DIA::taExpandCodes<kIntCnt>(kaIntRows);

// value, group, motion, axis, action
constexpr EXE_TDecGCodeEntry kaDec[] = {
    {6.2, EXE_GM_MOTION, 1, 0, EXE_MC_NURBS},             // NURBS interpolation
    {10.3, EXE_GM_WAIT_FLAG, 0, 0, EXE_MC_WAIT_FLAG_ON},  // wait for the end of motion, flag on
    {11.3, EXE_GM_WAIT_FLAG, 0, 0, EXE_MC_WAIT_FLAG_OFF}, // flag off
    {31.1, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1},             // skip, signals 1..4
    {31.2, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_2},
    {31.3, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_3},
    {31.4, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_4},
    {37.1, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_1}, // automatic offset measurement 1..4
    {37.2, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_2},
    {37.3, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_3},
    {37.4, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_4},
    {40.1, EXE_GM_RECORD_MODE, 1, 0, EXE_MC_RECORD_MODE_0}, // motion mode 0, 1, 2
    {41.1, EXE_GM_RECORD_MODE, 1, 0, EXE_MC_RECORD_MODE_1},
    {42.1, EXE_GM_RECORD_MODE, 1, 0, EXE_MC_RECORD_MODE_2},
    {63.1, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_STITCH_ON},             // stitch mode on
    {63.2, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_STITCH_OFF},            // stitch mode off
    {84.2, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_RIGID_TAP},         // rigid tapping
    {84.3, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_RIGID_COUNTER_TAP}, // rigid counter tapping
};
static_assert(sizeof kaDec / sizeof kaDec[0] == 18);
static_assert(DIA::bAscending(kaDec));

// group, kind, parameter flag, default action, default value
constexpr TGroupRow kaGroupRows[] = {
    {EXE_GM_MOTION, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // G00/G01 by parameter
    {EXE_GM_SPINDLE_MODE, EXE_GK_ALWAYS, 0, EXE_MC_RPM, 97.0},
    {EXE_GM_DISTANCE, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // G90/G91 by parameter
    {EXE_GM_FEED_MODE, EXE_GK_ALWAYS, 0, EXE_MC_FEED_PER_MIN, 94.0},
    {EXE_GM_UNITS, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0}, // inch/metric by parameter, kept over a reset
    {EXE_GM_RADIUS_COMP, EXE_GK_ALWAYS, 0, EXE_MC_RCOMP_OFF, 40.0},
    {EXE_GM_STROKE_CHECK, EXE_GK_SETUP, 1, EXE_MC_STROKE_ON,
     22.0}, // stroke check by parameter, kept over a reset
    {EXE_GM_CANNED_CYCLE, EXE_GK_ALWAYS, 0, EXE_MC_CYCLE_OFF, 80.0},
    {EXE_GM_SCALING, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // scaling by parameter
    {EXE_GM_MODAL_MACRO, EXE_GK_ALWAYS, 0, EXE_MC_MODAL_MACRO_OFF, 67.0},
    {EXE_GM_LENGTH_COMP, EXE_GK_ALWAYS, 0, EXE_MC_LCOMP_OFF, 49.0},
    {EXE_GM_WORK_COORD, EXE_GK_ALWAYS, 0, EXE_MC_WCOORD_1, 54.0},
    {EXE_GM_CUTTING_MODE, EXE_GK_ALWAYS, 0, EXE_MC_CUTTING_MODE, 64.0},
    {EXE_GM_PLANE, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // plane by parameter
    {EXE_GM_POLAR_COORD, EXE_GK_ALWAYS, 0, EXE_MC_POLAR_OFF, 15.0},
    {EXE_GM_ROTATION, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // rotation by parameter
    {EXE_GM_RETURN_LEVEL, EXE_GK_ALWAYS, 0, EXE_MC_RETURN_INITIAL, 98.0},
    {EXE_GM_POLAR_INTERP, EXE_GK_ALWAYS, 0, EXE_MC_RPOLAR_OFF, 113.0},
    {EXE_GM_WAIT_FLAG, EXE_GK_ALWAYS, 0, EXE_MC_WAIT_FLAG_OFF, 11.3},
    {EXE_GM_RECORD_MODE, EXE_GK_ALWAYS, 0, EXE_MC_RECORD_MODE_0, 40.1},
};

constexpr auto kaGroups = DIA::taExpandGroups(kaGroupRows);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(sizeof kaDec / sizeof kaDec[0]), kaInt.data(),
                                    kaDec, kaGroups.data()};

} // namespace

const EXE_TGCodeTables& QM10_tGetGCodeTables() {
    return ktTables;
}
