#include "QM10_CLex.h"

#include "QM10_Tables.h"

QM10_CLex::QM10_CLex(ERR_CIPR* err) : DIA_CTableLex(QM10_kDialectNo, err, QM10_tGetLexTables()) {}

QM10_CLex::~QM10_CLex() = default;
