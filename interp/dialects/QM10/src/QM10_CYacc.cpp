#include "QM10_CYacc.h"

#include "QM10_Tables.h"

QM10_CYacc::QM10_CYacc(ERR_CIPR* err) : DIA_CTableYacc(err, QM10_tGetYaccTables()) {}

QM10_CYacc::~QM10_CYacc() = default;
