// The vocabulary of the turning dialect FTC (dialect 2, code system C): the turning lexer and grammar,
// FTB's integer table with FTC's 13 changes, the one-entry decimal table and FTB's modal-group table:
// character table and keyword trie, token table and grammar trie, integer and decimal G-code tables and
// modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char FTC_kDialectNo = IPR_DIA_FTC;

const DIA_TLexTables& FTC_tGetLexTables();
const DIA_TYaccTables& FTC_tGetYaccTables();
const EXE_TGCodeTables& FTC_tGetGCodeTables();
