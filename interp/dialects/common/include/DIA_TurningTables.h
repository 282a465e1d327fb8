// The lexer and grammar tables of the turning families FTA, FTA15, KWA, VRT, FTB and FTC, as the table
// views their lexers and grammar matchers copy: the turning character table and keyword trie (the ones
// QT10 reads too, H and D plain address words), and the turning grammar.
#pragma once

#include "DIA_MillTurnLex.h"
#include "DIA_MillTurnYacc.h"
#include "DIA_TTableViews.h"

namespace DIA {

inline constexpr DIA_TLexTables ktTurningLexView{ktTurningLex.taChars.data(), ktTurningLex.taNodes.data(),
                                                 static_cast<std::uint16_t>(ktTurningLex.taNodes.size()),
                                                 nullptr, 0};

inline constexpr DIA_TYaccTables ktTurningYaccView{
    ktTurningYacc.taTokens.data(), static_cast<std::uint16_t>(ktTurningYacc.taTokens.size()),
    ktTurningYacc.taNodes.data(), static_cast<std::uint16_t>(ktTurningYacc.taNodes.size())};

} // namespace DIA
