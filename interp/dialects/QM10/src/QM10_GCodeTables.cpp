// G-code vocabulary of the QM10 milling dialect: FM's tables with QM10's changes. The integer table runs
// to G113 (G100-G113 empty but for the three added); G5 is accepted, G31 is a modal skip of group 23, G80
// cancels the cycle without taking the motion group, and cylindrical and polar interpolation come in on
// G107, G112 and G113. Scaling, plane and rotation follow their parameters at every initialisation.
#include "QM10_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_TChangeList.h"

namespace {

using DIA::TChange;

constexpr std::size_t kIntCnt = 114; // G0 .. G113

// code, change, group, motion, axis, action
constexpr DIA::TGChange kaIntChanges[] = {
    {5, TChange::Add, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_ACCEPTED},          // accepted, no handler
    {31, TChange::Change, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1},            // skip, signal 1, modal here
    {80, TChange::Change, EXE_GM_CANNED_CYCLE, 0, 0, EXE_MC_CYCLE_OFF}, // no motion flag here
    {107, TChange::Add, EXE_GM_CYLINDRICAL, 0, 1, EXE_MC_CYLINDER},     // cylindrical interpolation
    {112, TChange::Add, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_ON},   // polar interpolation on
    {113, TChange::Add, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_OFF},  // polar interpolation off
};

constexpr auto kaInt = DIA::taChangeCodes<kIntCnt>(DIA::kaFMInt, kaIntChanges);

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

// group, change, kind, parameter flag, default action, default value
constexpr DIA::TGroupChange kaGroupChanges[] = {
    {EXE_GM_SCALING, TChange::Change, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0},  // scaling by parameter
    {EXE_GM_PLANE, TChange::Change, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0},    // plane at every reset
    {EXE_GM_ROTATION, TChange::Change, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0}, // rotation by parameter
    {EXE_GM_POLAR_INTERP, TChange::Add, EXE_GK_ALWAYS, 0, EXE_MC_RPOLAR_OFF, 113.0},
    {EXE_GM_WAIT_FLAG, TChange::Add, EXE_GK_ALWAYS, 0, EXE_MC_WAIT_FLAG_OFF, 11.3},
    {EXE_GM_RECORD_MODE, TChange::Add, EXE_GK_ALWAYS, 0, EXE_MC_RECORD_MODE_0, 40.1},
};

constexpr auto kaGroups = DIA::taChangeGroups(DIA::kaFMGroups, kaGroupChanges);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(sizeof kaDec / sizeof kaDec[0]), kaInt.data(),
                                    kaDec, kaGroups.data()};

} // namespace

const EXE_TGCodeTables& QM10_tGetGCodeTables() {
    return ktTables;
}
