// The vocabulary of the turning dialect VRT (dialect 13): the turning lexer and grammar, VRT's own integer
// table (G0-G99, no plane codes), no decimal codes, and FTA's modal-group table: character table and keyword
// trie, token table and grammar trie, integer and decimal G-code tables and modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char VRT_kDialectNo = IPR_DIA_VRT;

const DIA_TLexTables& VRT_tGetLexTables();
const DIA_TYaccTables& VRT_tGetYaccTables();
const EXE_TGCodeTables& VRT_tGetGCodeTables();
