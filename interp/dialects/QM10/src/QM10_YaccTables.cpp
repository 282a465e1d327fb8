// Grammar tables of the QM10 dialect: token table for the kinds 0-51 and the grammar trie.
#include "QM10_Tables.h"

#include "DIA_MillTurnYacc.h"

namespace {

constexpr DIA_TYaccTables ktTables{
    DIA::ktQM10Yacc.taTokens.data(), static_cast<std::uint16_t>(DIA::ktQM10Yacc.taTokens.size()),
    DIA::ktQM10Yacc.taNodes.data(), static_cast<std::uint16_t>(DIA::ktQM10Yacc.taNodes.size())};

} // namespace

const DIA_TYaccTables& QM10_tGetYaccTables() {
    return ktTables;
}
