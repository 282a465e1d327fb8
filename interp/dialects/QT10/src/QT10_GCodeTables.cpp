// G-code vocabulary of the QT10 turning dialect: FTA15's table of code system A (single cycles on G90,
// G92, G94, feeds on G98/G99) with G31 as a modal skip of group 23 and G80 without the motion flag, the
// decimal codes of the end-of-motion flag and the four skip signals, and FTA's groups with group 21.
#include "QT10_Tables.h"

#include "DIA_TChangeList.h"
#include "DIA_TurnGCodes.h"

namespace {

using DIA::TChange;

// FTA15's table with G31 a modal skip of group 23 and G80 without the motion flag.
// code, change, group, motion, axis, action
constexpr DIA::TGChange kaIntChanges[] = {
    {31, TChange::Change, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1},
    {80, TChange::Change, EXE_GM_CANNED_CYCLE, 0, 0, EXE_MC_CYCLE_OFF},
};

constexpr auto kaInt = DIA::taChangeCodes<DIA::kFTAIntCnt>(DIA::kaFTA15Int, kaIntChanges);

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

// FTA's modal-group table with the group of the end-of-motion flag (group 23, which the skip codes use,
// stays unused).
// group, change, kind, parameter flag, default action, default value
constexpr DIA::TGroupChange kaGroupChanges[] = {
    {EXE_GM_WAIT_FLAG, TChange::Add, EXE_GK_ALWAYS, 0, EXE_MC_WAIT_FLAG_OFF, 11.3},
};

constexpr auto kaGroups = DIA::taChangeGroups(DIA::kaFTAGroups, kaGroupChanges);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(sizeof kaDec / sizeof kaDec[0]), kaInt.data(),
                                    kaDec, kaGroups.data()};

} // namespace

const EXE_TGCodeTables& QT10_tGetGCodeTables() {
    return ktTables;
}
