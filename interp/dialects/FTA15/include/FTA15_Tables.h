// The vocabulary of the turning dialect FTA15 (dialect 8): the turning lexer and grammar, FTA's tables with
// G9 (exact stop for the block) and G29 (return from the reference point) added, and no decimal codes:
// character table and keyword trie, token table and grammar trie, integer and decimal G-code tables and
// modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char FTA15_kDialectNo = IPR_DIA_FTA15;

const DIA_TLexTables& FTA15_tGetLexTables();
const DIA_TYaccTables& FTA15_tGetYaccTables();
const EXE_TGCodeTables& FTA15_tGetGCodeTables();
