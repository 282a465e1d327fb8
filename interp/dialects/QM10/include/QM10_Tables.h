// The vocabulary of the QM10 milling dialect (dialect number 5): character table and keyword trie,
// token table and grammar trie, integer and decimal G-code tables and modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char QM10_kDialectNo = IPR_DIA_QM10;

const DIA_TLexTables& QM10_tGetLexTables();
const DIA_TYaccTables& QM10_tGetYaccTables();
const EXE_TGCodeTables& QM10_tGetGCodeTables();
