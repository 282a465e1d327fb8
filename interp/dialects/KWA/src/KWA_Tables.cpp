// KWA's vocabulary: the turning lexer and grammar; FTA's entries G0-G99 (FTA's G107, G112 and G113 lie
// beyond KWA's count) with KWA's changes: G7 accepted, exact stop and return from the reference point,
// exact stop mode and cutting mode on G61/G64, no spindle speed check and no offset measurement, G80
// without the motion flag; polar interpolation on the decimal codes G12.1/G13.1; FTA's modal-group table.
// Group 8 keeps its default G25 that KWA lacks (the empty entry's action 0), group 20 its default G113
// beyond the count, which the modal loading must not look up.
#include "KWA_Tables.h"

#include "DIA_TChangeList.h"
#include "DIA_TurnGCodes.h"
#include "DIA_TurningTables.h"

namespace {

using DIA::TChange;

constexpr std::size_t kIntCnt = 100; // G0 .. G99

// code, change, group, motion, axis, action
constexpr DIA::TGChange kaIntChanges[] = {
    {7, TChange::Add, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_ACCEPTED_G07},
    {9, TChange::Add, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_INPOS_CHECK},
    {25, TChange::Remove},
    {26, TChange::Remove},
    {29, TChange::Add, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_FROM_REF},
    {36, TChange::Remove},
    {37, TChange::Remove},
    {61, TChange::Add, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_EXACT_STOP_MODE}, // modal only (group 15)
    {64, TChange::Add, EXE_GM_CUTTING_MODE, 0, 0, EXE_MC_CUTTING_MODE},    // modal only (group 15)
    {80, TChange::Change, EXE_GM_CANNED_CYCLE, 0, 0, EXE_MC_CYCLE_OFF},
};
static_assert(std::size(kaIntChanges) == 10);

constexpr auto kaInt = DIA::taChangeCodes<kIntCnt>(DIA::taFirstCodes<kIntCnt>(DIA::kaFTAInt), kaIntChanges);

// value, group, motion, axis, action
constexpr EXE_TDecGCodeEntry kaDec[] = {
    {12.1, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_ON},  // polar interpolation on
    {13.1, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_OFF}, // polar interpolation off
};
static_assert(DIA::bAscending(kaDec));

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(std::size(kaDec)), kaInt.data(), kaDec,
                                    DIA::kaFTAGroups.data()};

} // namespace

const DIA_TLexTables& KWA_tGetLexTables() {
    return DIA::ktTurningLexView;
}

const DIA_TYaccTables& KWA_tGetYaccTables() {
    return DIA::ktTurningYaccView;
}

const EXE_TGCodeTables& KWA_tGetGCodeTables() {
    return ktTables;
}
