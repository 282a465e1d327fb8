// FTA's vocabulary: the turning lexer and grammar, FTA's integer and modal-group tables as they stand,
// and the one-entry decimal table.
#include "FTA_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_TurnGCodes.h"
#include "DIA_TurningTables.h"

namespace {

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(DIA::kaFTAInt.size()),
                                    static_cast<std::int32_t>(std::size(DIA::kaNoDecCodes)),
                                    DIA::kaFTAInt.data(), DIA::kaNoDecCodes, DIA::kaFTAGroups.data()};

} // namespace

const DIA_TLexTables& FTA_tGetLexTables() {
    return DIA::ktTurningLexView;
}

const DIA_TYaccTables& FTA_tGetYaccTables() {
    return DIA::ktTurningYaccView;
}

const EXE_TGCodeTables& FTA_tGetGCodeTables() {
    return ktTables;
}
