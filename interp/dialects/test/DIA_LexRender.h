// A block through a family's lexer, rendered as its token chain, for the tables of the lexer tests.
#pragma once

#include "ERR_CIPR.h"
#include "LEX_CLex.h"
#include "TST_Render.h"

#include <string>
#include <vector>

namespace DIA_Test {

// The tokens of one block ("!n" for the lexer's error n).
inline std::string sLex(LEX_CLex& lex, ERR_CIPR& err, const char* text) {
    std::vector<LEX_TLexToken> tokens(LEX_kMaxTokens);
    lex.LEX_vSetTokenMem(tokens.data(), LEX_kMaxTokens);
    std::string buf = text;
    buf.resize(LEX_CLex::kBlockTextCapacity, 0);
    if (!lex.LEX_bLexProcess(buf.data(), text, 1, 0)) return "!" + std::to_string(err.ERR_nGetLastError());
    return TST_sRenderChain(tokens.data(), tokens[0].ucNext);
}

} // namespace DIA_Test
