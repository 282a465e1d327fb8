// Lexer tables of the QT10 dialect: the turning character table and keyword trie (no 30-way trie).
#include "QT10_Tables.h"

#include "DIA_MillTurnLex.h"

namespace {

constexpr DIA_TLexTables ktTables{DIA::ktTurningLex.taChars.data(), DIA::ktTurningLex.taNodes.data(),
                                  static_cast<std::uint16_t>(DIA::ktTurningLex.taNodes.size()), nullptr, 0};

} // namespace

const DIA_TLexTables& QT10_tGetLexTables() {
    return ktTables;
}
