// FTA15's vocabulary: the turning lexer and grammar, FTA's integer table with two codes added, the
// one-entry decimal table and FTA's modal-group table.
#include "FTA15_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_TurnGCodes.h"
#include "DIA_TurningTables.h"

namespace {

constexpr const auto& kaInt = DIA::kaFTA15Int;
static_assert(std::size(DIA::kaFTA15IntChanges) == 2);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(std::size(DIA::kaNoDecCodes)), kaInt.data(),
                                    DIA::kaNoDecCodes, DIA::kaFTAGroups.data()};

} // namespace

const DIA_TLexTables& FTA15_tGetLexTables() {
    return DIA::ktTurningLexView;
}

const DIA_TYaccTables& FTA15_tGetYaccTables() {
    return DIA::ktTurningYaccView;
}

const EXE_TGCodeTables& FTA15_tGetGCodeTables() {
    return ktTables;
}
