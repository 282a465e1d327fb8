// FM15's vocabulary: the milling lexer and grammar, FM's integer and modal-group tables, and twelve
// decimal codes (wait flag, skip signals, offset measurement, rigid tapping). Groups 21 and 23, which
// the decimal codes set, are unused in FM's group table: they start at -1.0.
#include "FM15_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_MillingTables.h"

namespace {

// value, group, motion, axis, action
constexpr EXE_TDecGCodeEntry kaDec[] = {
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
    {84.2, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_RIGID_TAP},         // rigid tapping
    {84.3, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_RIGID_COUNTER_TAP}, // rigid counter tapping
};
static_assert(std::size(kaDec) == 12);
static_assert(DIA::bAscending(kaDec));

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(DIA::kaFMInt.size()),
                                    static_cast<std::int32_t>(std::size(kaDec)), DIA::kaFMInt.data(), kaDec,
                                    DIA::kaFMGroups.data()};

} // namespace

const DIA_TLexTables& FM15_tGetLexTables() {
    return DIA::ktMillingLexView;
}

const DIA_TYaccTables& FM15_tGetYaccTables() {
    return DIA::ktMillingYaccView;
}

const EXE_TGCodeTables& FM15_tGetGCodeTables() {
    return ktTables;
}
