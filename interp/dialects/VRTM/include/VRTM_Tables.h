// The vocabulary of the milling dialect VRTM (dialect 15): FM's tables without polar coordinates, corner arc
// and corner override, G07 accepted, G80 without the motion flag, two decimal skip codes: character table and
// keyword trie, token table and grammar trie, integer and decimal G-code tables and modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char VRTM_kDialectNo = IPR_DIA_VRTM;

const DIA_TLexTables& VRTM_tGetLexTables();
const DIA_TYaccTables& VRTM_tGetYaccTables();
const EXE_TGCodeTables& VRTM_tGetGCodeTables();
