// Grammar tables of the QT10 dialect: token table for the kinds 0-51 and the grammar trie.
#include "QT10_Tables.h"

#include "DIA_MillTurnYacc.h"

namespace {

constexpr DIA_TYaccTables ktTables{
    DIA::ktQT10Yacc.taTokens.data(), static_cast<std::uint16_t>(DIA::ktQT10Yacc.taTokens.size()),
    DIA::ktQT10Yacc.taNodes.data(), static_cast<std::uint16_t>(DIA::ktQT10Yacc.taNodes.size())};

} // namespace

const DIA_TYaccTables& QT10_tGetYaccTables() {
    return ktTables;
}
