// The vocabulary of the turning dialect FTA (dialect 0): the turning lexer and grammar, FTA's own integer and
// modal-group tables, which the other turning tables of code system A build on, and no decimal codes:
// character table and keyword trie, token table and grammar trie, integer and decimal G-code tables and
// modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char FTA_kDialectNo = IPR_DIA_FTA;

const DIA_TLexTables& FTA_tGetLexTables();
const DIA_TYaccTables& FTA_tGetYaccTables();
const EXE_TGCodeTables& FTA_tGetGCodeTables();
