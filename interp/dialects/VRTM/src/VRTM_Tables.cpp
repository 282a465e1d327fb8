// VRTM's vocabulary: the milling lexer and grammar; FM's integer table with VRTM's changes (no polar
// coordinate command, no corner arc, no automatic corner override; G07 accepted; G80 cancels the cycle
// without taking the motion group), two decimal skip codes, and FM's modal-group table. Group 17 keeps
// its default G15 although VRTM has no G15: the value 15.0 loads the empty entry's action 0.
#include "VRTM_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_MillingTables.h"
#include "DIA_TChangeList.h"

namespace {

using DIA::TChange;

// code, change, group, motion, axis, action
constexpr DIA::TGChange kaIntChanges[] = {
    {7, TChange::Add, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_ACCEPTED_G07},
    {15, TChange::Remove},
    {16, TChange::Remove},
    {39, TChange::Remove},
    {62, TChange::Remove},
    {80, TChange::Change, EXE_GM_CANNED_CYCLE, 0, 0, EXE_MC_CYCLE_OFF},
};

constexpr auto kaInt = DIA::taChangeCodes<DIA::kFMIntCnt>(DIA::kaFMInt, kaIntChanges);

// value, group, motion, axis, action
constexpr EXE_TDecGCodeEntry kaDec[] = {
    {31.1, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1}, // skip, signals 1 and 2
    {31.2, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_2},
};
static_assert(DIA::bAscending(kaDec));

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(std::size(kaDec)), kaInt.data(), kaDec,
                                    DIA::kaFMGroups.data()};

} // namespace

const DIA_TLexTables& VRTM_tGetLexTables() {
    return DIA::ktMillingLexView;
}

const DIA_TYaccTables& VRTM_tGetYaccTables() {
    return DIA::ktMillingYaccView;
}

const EXE_TGCodeTables& VRTM_tGetGCodeTables() {
    return ktTables;
}
