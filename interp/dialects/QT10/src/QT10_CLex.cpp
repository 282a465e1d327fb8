#include "QT10_CLex.h"

#include "QT10_Tables.h"

QT10_CLex::QT10_CLex(ERR_CIPR* err) : DIA_CTableLex(QT10_kDialectNo, err, QT10_tGetLexTables()) {}

QT10_CLex::~QT10_CLex() = default;
