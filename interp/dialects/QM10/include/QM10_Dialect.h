// The QM10 milling family (dialect 5): its executor with the QM10 G-code tables, its path generator (the
// base handlers, none replaced) and its interpreter, which builds the channel out of them.
#pragma once

#include "DIA_TFamily.h"
#include "IPR_TDialect.h"
#include "QM10_CParser.h"
#include "QM10_Tables.h"

class QM10_CExecutor : public DIA_TExecutor<QM10_kDialectNo, QM10_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class QM10_CPathGen : public DIA_TPathGen<QM10_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using QM10_CInterpreter = IPR_TDialect<QM10_CParser, QM10_CExecutor, QM10_CPathGen, QM10_kDialectNo>;
