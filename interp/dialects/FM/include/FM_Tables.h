// The vocabulary of the milling dialect FM (dialect 3): FM's own integer and modal-group tables, which the
// other milling tables build on, and no decimal codes: character table and keyword trie, token table and
// grammar trie, integer and decimal G-code tables and modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char FM_kDialectNo = IPR_DIA_FM;

const DIA_TLexTables& FM_tGetLexTables();
const DIA_TYaccTables& FM_tGetYaccTables();
const EXE_TGCodeTables& FM_tGetGCodeTables();
