// The vocabulary of the second milling variant FM15 (dialect 11): FM's integer and modal-group tables with
// twelve decimal codes: character table and keyword trie, token table and grammar trie, integer and decimal
// G-code tables and modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char FM15_kDialectNo = IPR_DIA_FM15;

const DIA_TLexTables& FM15_tGetLexTables();
const DIA_TYaccTables& FM15_tGetYaccTables();
const EXE_TGCodeTables& FM15_tGetGCodeTables();
