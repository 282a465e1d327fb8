// DORM's vocabulary: the milling character table and grammar with a keyword trie of its own, in which O
// alone ends the block (the rest of the block is not read); FM's integer table with DORM's changes (no
// corner arc, no automatic corner override; G07 accepted; G80 cancels the cycle without taking the motion
// group), seven decimal codes (cylindrical and polar interpolation, four skip signals) and FM's
// modal-group table, in which groups 20, 22 and 23 are unused.
#include "DORM_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_MillingTables.h"
#include "DIA_TChangeList.h"

namespace {

using DIA::TChange;

// The milling trie, but the default of O's first node: an O word is not a sequence number here.
constexpr std::array<LEX_TKeyNode4, DIA::kMillTurnKeyNodeCnt> kaTrie = [] {
    auto a = DIA::ktMillingLex.taNodes;
    a[DIA::ktMillingLex.taChars[static_cast<unsigned char>('O')].ucByte].ucDefault = LEX_kIgnoreRest;
    return a;
}();

constexpr DIA_TLexTables ktLex{DIA::ktMillingLex.taChars.data(), kaTrie.data(),
                               static_cast<std::uint16_t>(kaTrie.size()), nullptr, 0};

// code, change, group, motion, axis, action
constexpr DIA::TGChange kaIntChanges[] = {
    {7, TChange::Add, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_ACCEPTED_G07},
    {39, TChange::Remove},
    {62, TChange::Remove},
    {80, TChange::Change, EXE_GM_CANNED_CYCLE, 0, 0, EXE_MC_CYCLE_OFF},
};

constexpr auto kaInt = DIA::taChangeCodes<DIA::kFMIntCnt>(DIA::kaFMInt, kaIntChanges);

// value, group, motion, axis, action
constexpr EXE_TDecGCodeEntry kaDec[] = {
    {7.1, EXE_GM_CYLINDRICAL, 0, 1, EXE_MC_CYLINDER},     // cylindrical interpolation
    {12.1, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_ON},  // polar interpolation on
    {13.1, EXE_GM_POLAR_INTERP, 0, 0, EXE_MC_RPOLAR_OFF}, // polar interpolation off
    {31.1, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1},             // skip, signals 1..4
    {31.2, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_2},
    {31.3, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_3},
    {31.4, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_4},
};
static_assert(std::size(kaDec) == 7);
static_assert(DIA::bAscending(kaDec));

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(std::size(kaDec)), kaInt.data(), kaDec,
                                    DIA::kaFMGroups.data()};

} // namespace

const DIA_TLexTables& DORM_tGetLexTables() {
    return ktLex;
}

const DIA_TYaccTables& DORM_tGetYaccTables() {
    return DIA::ktMillingYaccView;
}

const EXE_TGCodeTables& DORM_tGetGCodeTables() {
    return ktTables;
}
