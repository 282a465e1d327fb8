// G-code vocabulary of the QT10 turning dialect: the lathe table of code system A (single cycles on G90,
// G92, G94, feeds on G98/G99) with G9 and G29, G31 as a modal skip of group 23, G80 without the motion
// flag, and the decimal codes of the end-of-motion flag and the four skip signals.
#include "QT10_Tables.h"

#include "DIA_GCodeRows.h"

namespace {

using DIA::TGroupRow;
using DIA::TGRow;

constexpr std::size_t kIntCnt = 114; // G0 .. G113

// code, group, motion, axis, action
constexpr TGRow kaIntRows[] = {
    {0, EXE_GM_MOTION, 1, 1, EXE_MC_POSITIONING},               // positioning
    {1, EXE_GM_MOTION, 1, 1, EXE_MC_LINEAR},                    // linear interpolation
    {2, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CW},                    // circular CW
    {3, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CCW},                   // circular CCW
    {4, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DWELL},                   // dwell
    {9, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_INPOS_CHECK},             // exact stop for the block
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
    {29, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FROM_REF},               // return from reference
    {30, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_234},                // 2nd/3rd/4th reference
    {31, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1},                     // skip, signal 1 (modal here)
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
    {80, EXE_GM_CANNED_CYCLE, 0, 0, EXE_MC_CYCLE_OFF},      // canned cycle cancel (no motion flag here)
    {83, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T1_PECK_DRILL},  // peck drilling, form T1
    {84, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T1_TAP},         // tapping, form T1
    {86, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T1_BORE_STOP},   // boring, form T1
    {87, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T2_PECK_DRILL},  // peck drilling, form T2
    {88, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T2_TAP},         // tapping, form T2
    {89, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_T2_BORE_STOP},   // boring, form T2
    {90, EXE_GM_MOTION, 1, 1, EXE_MC_DIA_CYCLE},            // outer/inner diameter single cycle
    {92, EXE_GM_MOTION, 1, 1, EXE_MC_THREAD_CYCLE},         // single threading cycle
    {94, EXE_GM_MOTION, 1, 1, EXE_MC_END_TURN_CYCLE},       // end-face single cycle
    {96, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_MPM},            // constant surface speed
    {97, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_RPM},            // spindle speed in revolutions
    {98, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_MIN},      // feed per minute
    {99, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_REV},      // feed per revolution
    {107, EXE_GM_CYLINDRICAL, 0, 1, EXE_MC_CYLINDER},       // cylindrical interpolation
    {112, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_ON},     // polar interpolation on
    {113, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_OFF},    // polar interpolation off
};

constexpr auto kaInt = DIA::taExpandCodes<kIntCnt>(kaIntRows);

// value, group, motion, axis, action
constexpr EXE_TDecGCodeEntry kaDec[] = {
    {10.3, EXE_GM_WAIT_FLAG, 0, 0, EXE_MC_WAIT_FLAG_ON},  // wait for the end of motion, flag on
    {11.3, EXE_GM_WAIT_FLAG, 0, 0, EXE_MC_WAIT_FLAG_OFF}, // flag off
    {31.1, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1},             // skip, signals 1..4
    {31.2, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_2},
    {31.3, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_3},
    {31.4, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_4},
};
static_assert(sizeof kaDec / sizeof kaDec[0] == 6);
static_assert(DIA::bAscending(kaDec));

// group, kind, parameter flag, default action, default value
constexpr TGroupRow kaGroupRows[] = {
    {EXE_GM_MOTION, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // G00/G01 by parameter
    {EXE_GM_SPINDLE_MODE, EXE_GK_ALWAYS, 0, EXE_MC_RPM, 97.0},
    {EXE_GM_MIRROR, EXE_GK_ALWAYS, 0, EXE_MC_MIRROR_OFF, 69.0},
    {EXE_GM_FEED_MODE, EXE_GK_ALWAYS, 0, EXE_MC_FEED_PER_REV, 99.0},
    {EXE_GM_UNITS, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0}, // inch/metric by parameter, kept over a reset
    {EXE_GM_RADIUS_COMP, EXE_GK_ALWAYS, 0, EXE_MC_RCOMP_OFF, 40.0},
    {EXE_GM_SPINDLE_CHECK, EXE_GK_ALWAYS, 0, EXE_MC_SPINDLE_CHECK_OFF, 25.0},
    {EXE_GM_STROKE_CHECK, EXE_GK_SETUP, 1, EXE_MC_STROKE_ON,
     22.0}, // stroke check by parameter, kept over a reset
    {EXE_GM_CANNED_CYCLE, EXE_GK_ALWAYS, 0, EXE_MC_CYCLE_OFF, 80.0},
    {EXE_GM_MODAL_MACRO, EXE_GK_ALWAYS, 0, EXE_MC_MODAL_MACRO_OFF, 67.0},
    {EXE_GM_WORK_COORD, EXE_GK_ALWAYS, 0, EXE_MC_WCOORD_1, 54.0},
    {EXE_GM_PLANE, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0}, // plane by parameter, kept over a reset
    {EXE_GM_POLAR_INTERP, EXE_GK_ALWAYS, 0, EXE_MC_RPOLAR_OFF, 113.0},
    {EXE_GM_WAIT_FLAG, EXE_GK_ALWAYS, 0, EXE_MC_WAIT_FLAG_OFF, 11.3},
};

constexpr auto kaGroups = DIA::taExpandGroups(kaGroupRows);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(sizeof kaDec / sizeof kaDec[0]), kaInt.data(),
                                    kaDec, kaGroups.data()};

} // namespace

const EXE_TGCodeTables& QT10_tGetGCodeTables() {
    return ktTables;
}
