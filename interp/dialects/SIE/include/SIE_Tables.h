// The vocabulary of the dialect SIE (dialect 4): its own character table (no comment characters,
// brackets from "(" and "[", lower-case letters as the address words they name) and a keyword trie of two
// nodes (AC, IC), its own token table and grammar trie (the absolute and incremental address words), and
// FTA's turning G-code tables with SIE's changes under a milling dialect number.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"
#include "LEX_TTables.h"
#include "YCC_TTables.h"

#include <cstddef>

constexpr unsigned char SIE_kDialectNo = IPR_DIA_SIE;

constexpr std::size_t SIE_kKeyNodeCnt = 2;     // A and I
constexpr std::size_t SIE_kTokenCnt = 47;      // token kinds 0 .. 46
constexpr std::size_t SIE_kGrammarNodeCnt = 9; // the statement trie
constexpr std::size_t SIE_kIntCnt = 100;       // G0 .. G99
constexpr std::size_t SIE_kDecCnt = 1;         // the entry no programmed code matches

// The byte sizes of the copies the lexer, grammar matcher and executor keep.
static_assert(sizeof(LEX_TCharEntry) * LEX_kCharTableSize == 256);
static_assert(sizeof(LEX_TKeyNode4) * SIE_kKeyNodeCnt == 26);
static_assert(sizeof(YCC_TTokenEntry) * SIE_kTokenCnt == 94);
static_assert(sizeof(YCC_TGrammarNode) * SIE_kGrammarNodeCnt == 117);
static_assert(sizeof(EXE_TGCodeEntry) * SIE_kIntCnt == 100 * 6);
static_assert(sizeof(EXE_TModalGroupEntry) * EXE_kModalGroupCnt == 32 * 16);

const DIA_TLexTables& SIE_tGetLexTables();
const DIA_TYaccTables& SIE_tGetYaccTables();
const EXE_TGCodeTables& SIE_tGetGCodeTables();
