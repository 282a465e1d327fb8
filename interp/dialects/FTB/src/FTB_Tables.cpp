// FTB's vocabulary: the turning lexer and grammar, FTA's integer table with FTB's changes, the
// one-entry decimal table and FTB's modal-group table.
#include "FTB_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_TurnGCodesBC.h"
#include "DIA_TurningTables.h"

namespace {

constexpr const auto& kaInt = DIA::kaFTBInt;
static_assert(std::size(DIA::kaFTBIntChanges) == 13);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(std::size(DIA::kaNoDecCodes)), kaInt.data(),
                                    DIA::kaNoDecCodes, DIA::kaFTBGroups.data()};

} // namespace

const DIA_TLexTables& FTB_tGetLexTables() {
    return DIA::ktTurningLexView;
}

const DIA_TYaccTables& FTB_tGetYaccTables() {
    return DIA::ktTurningYaccView;
}

const EXE_TGCodeTables& FTB_tGetGCodeTables() {
    return ktTables;
}
