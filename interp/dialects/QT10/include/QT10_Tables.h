// The vocabulary of the QT10 turning dialect (dialect number 6): character table and keyword trie,
// token table and grammar trie, integer and decimal G-code tables and modal-group table.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"

constexpr unsigned char QT10_kDialectNo = IPR_DIA_QT10;

const DIA_TLexTables& QT10_tGetLexTables();
const DIA_TYaccTables& QT10_tGetYaccTables();
const EXE_TGCodeTables& QT10_tGetGCodeTables();
