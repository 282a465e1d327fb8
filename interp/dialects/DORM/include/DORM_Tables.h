// The vocabulary of the milling dialect DORM (dialect 14): an O word ends the block; FM's tables without
// corner arc and corner override, G07 accepted, G80 without the motion flag, seven decimal codes: character
// table and keyword trie, token table and grammar trie, integer and decimal G-code tables and modal-group
// table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char DORM_kDialectNo = IPR_DIA_DORM;

const DIA_TLexTables& DORM_tGetLexTables();
const DIA_TYaccTables& DORM_tGetYaccTables();
const EXE_TGCodeTables& DORM_tGetGCodeTables();
