// The vocabulary of the punch-press dialect NCT (dialect 16): its own character table and keyword trie
// (A, B, U, V and W begin the pattern and macro statements, O alone ignores the rest of the block), its
// own token table and grammar trie (statements 23-27), and its integer, decimal and modal-group tables.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"
#include "LEX_TTables.h"
#include "YCC_TTables.h"

#include <cstddef>

constexpr unsigned char NCT_kDialectNo = IPR_DIA_NCT;

// Token kinds of the letters that begin a pattern or macro statement (the grammar's statements 23-27).
enum NCT_TTokenKind : unsigned char {
    NCT_TK_PATTERN_DEFINE = 74, // A: pattern define
    NCT_TK_PATTERN_RUN = 75,    // B: pattern run
    NCT_TK_MACRO_START = 76,    // U: macro start
    NCT_TK_MACRO_END = 77,      // V: macro end
    NCT_TK_MACRO_RUN = 78,      // W: macro run
};

constexpr std::size_t NCT_kKeyNodeCnt = 38;     // 16 first letters and 22 longer word beginnings
constexpr std::size_t NCT_kTokenCnt = 79;       // token kinds 0 .. 78
constexpr std::size_t NCT_kGrammarNodeCnt = 40; // the statement trie
constexpr std::size_t NCT_kIntCnt = 114;        // G0 .. G113
constexpr std::size_t NCT_kDecCnt = 12;

// The byte sizes of the copies the lexer, grammar matcher and executor keep.
static_assert(sizeof(LEX_TCharEntry) * LEX_kCharTableSize == 256);
static_assert(sizeof(LEX_TKeyNode4) * NCT_kKeyNodeCnt == 494);
static_assert(sizeof(YCC_TTokenEntry) * NCT_kTokenCnt == 158);
static_assert(sizeof(YCC_TGrammarNode) * NCT_kGrammarNodeCnt == 520);
static_assert(sizeof(EXE_TGCodeEntry) * NCT_kIntCnt == 114 * 6);
static_assert(sizeof(EXE_TDecGCodeEntry) * NCT_kDecCnt == 12 * 16);
static_assert(sizeof(EXE_TModalGroupEntry) * EXE_kModalGroupCnt == 32 * 16);

const DIA_TLexTables& NCT_tGetLexTables();
const DIA_TYaccTables& NCT_tGetYaccTables();
const EXE_TGCodeTables& NCT_tGetGCodeTables();
