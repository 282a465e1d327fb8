// The vocabulary of the turning dialect KWA (dialect 12): the turning lexer and grammar, FTA's entries G0-G99
// with KWA's ten changes, two decimal codes of polar interpolation, and FTA's modal-group table: character
// table and keyword trie, token table and grammar trie, integer and decimal G-code tables and modal-group
// table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char KWA_kDialectNo = IPR_DIA_KWA;

const DIA_TLexTables& KWA_tGetLexTables();
const DIA_TYaccTables& KWA_tGetYaccTables();
const EXE_TGCodeTables& KWA_tGetGCodeTables();
