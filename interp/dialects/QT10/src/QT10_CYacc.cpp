#include "QT10_CYacc.h"

#include "QT10_Tables.h"

QT10_CYacc::QT10_CYacc(ERR_CIPR* err) : DIA_CTableYacc(err, QT10_tGetYaccTables()) {}

QT10_CYacc::~QT10_CYacc() = default;
