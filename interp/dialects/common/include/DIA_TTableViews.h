// Constant views of a dialect's lexer and grammar tables, as the table modules hand them out. The lexer
// and grammar-matcher classes copy them into blocks of exactly their size that they own.
#pragma once

#include "LEX_TTables.h"
#include "YCC_TTables.h"

#include <cstdint>

struct DIA_TLexTables {
    const LEX_TCharEntry* tpChars; // LEX_kCharTableSize entries
    const LEX_TKeyNode4* tpTrie4;  // 4-way keyword trie
    std::uint16_t usTrie4Cnt;
    const LEX_TKeyNode30* tpTrie30; // 30-way keyword trie, null where the dialect has none
    std::uint16_t usTrie30Cnt;
};

struct DIA_TYaccTables {
    const YCC_TTokenEntry* tpTokens; // one entry per token kind 0 .. usTokenCnt - 1
    std::uint16_t usTokenCnt;
    const YCC_TGrammarNode* tpNodes; // grammar trie
    std::uint16_t usNodeCnt;
};
