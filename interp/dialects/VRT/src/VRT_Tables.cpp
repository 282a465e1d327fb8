// VRT's vocabulary: the turning lexer and grammar, VRT's own integer table (no plane codes, no work
// coordinate systems, no macro calls, no drilling cycles), the one-entry decimal table and FTA's
// modal-group table. Groups 8, 10, 12, 14 and 20 keep defaults no VRT code carries; the plane rule gives
// group 16 -1.0, which the modal loading turns into the ZX plane with action 0.
#include "VRT_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_TurnGCodes.h"
#include "DIA_TurningTables.h"

namespace {

using DIA::TGRow;

constexpr std::size_t kIntCnt = 100; // G0 .. G99

// code, group, motion, axis, action
constexpr TGRow kaIntRows[] = {
    {0, EXE_GM_MOTION, 1, 1, EXE_MC_POSITIONING},            // positioning
    {1, EXE_GM_MOTION, 1, 1, EXE_MC_LINEAR},                 // linear interpolation
    {2, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CW},                 // circular CW
    {3, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CCW},                // circular CCW
    {4, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DWELL},                // dwell
    {9, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_INPOS_CHECK},          // exact stop for the block
    {10, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DATA_INPUT},          // programmable data input
    {20, EXE_GM_UNITS, 0, 0, EXE_MC_INCH},                   // inch
    {21, EXE_GM_UNITS, 0, 0, EXE_MC_METRIC},                 // metric
    {22, EXE_GM_STROKE_CHECK, 0, 1, EXE_MC_STROKE_ON},       // stored stroke check on
    {23, EXE_GM_STROKE_CHECK, 0, 0, EXE_MC_STROKE_OFF},      // stored stroke check off
    {27, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_CHECK},           // reference return check
    {28, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_RETURN},          // reference return
    {29, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FROM_REF},            // return from reference
    {30, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_REF_234},             // 2nd/3rd/4th reference
    {31, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_SKIP_1},              // skip, signal 1, for the block
    {32, EXE_GM_MOTION, 1, 1, EXE_MC_CON_THREAD},            // thread cutting
    {40, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_OFF},        // nose radius compensation off
    {41, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_LEFT},       // left
    {42, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_RIGHT},      // right
    {50, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_WORK_COORD},          // work coordinate system setting
    {52, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_LOCAL_COORD},         // local coordinate system
    {53, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MACH_COORD},          // machine coordinates, one block
    {61, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_EXACT_STOP_MODE}, // modal only (group 15)
    {64, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_CUTTING_MODE},    // modal only (group 15)
    {68, EXE_GM_MIRROR, 0, 0, EXE_MC_MIRROR_ON},             // mirror image on (facing turrets)
    {69, EXE_GM_MIRROR, 0, 0, EXE_MC_MIRROR_OFF},            // mirror image off
    {70, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FINISH_CYCLE},        // finishing cycle
    {71, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_TURN_CYCLE},          // stock removal in turning
    {72, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FACE_CYCLE},          // stock removal in facing
    {73, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_PATTERN_CYCLE},       // pattern repeating
    {74, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_END_DRILL_CYCLE},     // end-face peck drilling
    {75, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DIA_DRILL_CYCLE},     // outer/inner diameter drilling (grooving)
    {76, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MULTI_THREAD_CYCLE},  // multiple threading cycle
    {90, EXE_GM_MOTION, 1, 1, EXE_MC_DIA_CYCLE},             // outer/inner diameter single cycle
    {92, EXE_GM_MOTION, 1, 1, EXE_MC_THREAD_CYCLE},          // single threading cycle
    {94, EXE_GM_MOTION, 1, 1, EXE_MC_END_TURN_CYCLE},        // end-face single cycle
    {96, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_MPM},             // constant surface speed
    {97, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_RPM},             // spindle speed in revolutions
    {98, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_MIN},       // feed per minute
    {99, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_REV},       // feed per revolution
};
static_assert(std::size(kaIntRows) == 41);

constexpr auto kaInt = DIA::taExpandCodes<kIntCnt>(kaIntRows);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(std::size(DIA::kaNoDecCodes)), kaInt.data(),
                                    DIA::kaNoDecCodes, DIA::kaFTAGroups.data()};

} // namespace

const DIA_TLexTables& VRT_tGetLexTables() {
    return DIA::ktTurningLexView;
}

const DIA_TYaccTables& VRT_tGetYaccTables() {
    return DIA::ktTurningYaccView;
}

const EXE_TGCodeTables& VRT_tGetGCodeTables() {
    return ktTables;
}
