// Lexer tables of the QM10 dialect: the milling character table and keyword trie (no 30-way trie).
#include "QM10_Tables.h"

#include "DIA_MillTurnLex.h"

namespace {

constexpr DIA_TLexTables ktTables{DIA::ktMillingLex.taChars.data(), DIA::ktMillingLex.taNodes.data(),
                                  static_cast<std::uint16_t>(DIA::ktMillingLex.taNodes.size()), nullptr, 0};

} // namespace

const DIA_TLexTables& QM10_tGetLexTables() {
    return ktTables;
}
