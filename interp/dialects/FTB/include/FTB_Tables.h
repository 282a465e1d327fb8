// The vocabulary of the turning dialect FTB (dialect 1, code system B): the turning lexer and grammar,
// FTA's integer table with FTB's 13 changes, the one-entry decimal table and FTB's modal-group table:
// character table and keyword trie, token table and grammar trie, integer and decimal G-code tables and
// modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char FTB_kDialectNo = IPR_DIA_FTB;

const DIA_TLexTables& FTB_tGetLexTables();
const DIA_TYaccTables& FTB_tGetYaccTables();
const EXE_TGCodeTables& FTB_tGetGCodeTables();
