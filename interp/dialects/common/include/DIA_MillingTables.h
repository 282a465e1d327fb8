// The lexer and grammar tables of the milling families FM, FM15 and VRTM, as the table views their
// lexers and grammar matchers copy: the milling character table and keyword trie (the ones QM10 reads
// too), and the milling grammar, where every word needs its value and M98 takes up to three pairs.
// DORM reads the same character table and grammar with a keyword trie of its own.
#pragma once

#include "DIA_MillTurnLex.h"
#include "DIA_MillTurnYacc.h"
#include "DIA_TTableViews.h"

namespace DIA {

inline constexpr DIA_TLexTables ktMillingLexView{ktMillingLex.taChars.data(), ktMillingLex.taNodes.data(),
                                                 static_cast<std::uint16_t>(ktMillingLex.taNodes.size()),
                                                 nullptr, 0};

inline constexpr DIA_TYaccTables ktMillingYaccView{
    ktMillingYacc.taTokens.data(), static_cast<std::uint16_t>(ktMillingYacc.taTokens.size()),
    ktMillingYacc.taNodes.data(), static_cast<std::uint16_t>(ktMillingYacc.taNodes.size())};

} // namespace DIA
