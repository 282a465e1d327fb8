// FTC's vocabulary: the turning lexer and grammar, FTB's integer table with FTC's changes, the
// one-entry decimal table and FTB's modal-group table.
#include "FTC_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_TurnGCodesBC.h"
#include "DIA_TurningTables.h"

namespace {

constexpr const auto& kaInt = DIA::kaFTCInt;
static_assert(std::size(DIA::kaFTCIntChanges) == 13);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(std::size(DIA::kaNoDecCodes)), kaInt.data(),
                                    DIA::kaNoDecCodes, DIA::kaFTBGroups.data()};

} // namespace

const DIA_TLexTables& FTC_tGetLexTables() {
    return DIA::ktTurningLexView;
}

const DIA_TYaccTables& FTC_tGetYaccTables() {
    return DIA::ktTurningYaccView;
}

const EXE_TGCodeTables& FTC_tGetGCodeTables() {
    return ktTables;
}
