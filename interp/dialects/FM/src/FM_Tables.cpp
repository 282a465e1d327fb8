// FM's vocabulary: the milling lexer and grammar, FM's integer and modal-group tables as they stand, and
// the one-entry decimal table.
#include "FM_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_MillingTables.h"

namespace {

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(DIA::kaFMInt.size()),
                                    static_cast<std::int32_t>(std::size(DIA::kaNoDecCodes)),
                                    DIA::kaFMInt.data(), DIA::kaNoDecCodes, DIA::kaFMGroups.data()};

} // namespace

const DIA_TLexTables& FM_tGetLexTables() {
    return DIA::ktMillingLexView;
}

const DIA_TYaccTables& FM_tGetYaccTables() {
    return DIA::ktMillingYaccView;
}

const EXE_TGCodeTables& FM_tGetGCodeTables() {
    return ktTables;
}
