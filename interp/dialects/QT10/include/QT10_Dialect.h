// The QT10 turning family (dialect 6): its executor with the QT10 G-code tables, its path generator (the
// base handlers, none replaced) and its interpreter, which builds the channel out of them.
#pragma once

#include "DIA_TFamily.h"
#include "IPR_TDialect.h"
#include "QT10_CParser.h"
#include "QT10_Tables.h"

class QT10_CExecutor : public DIA_TExecutor<QT10_kDialectNo, QT10_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class QT10_CPathGen : public DIA_TPathGen<QT10_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using QT10_CInterpreter = IPR_TDialect<QT10_CParser, QT10_CExecutor, QT10_CPathGen, QT10_kDialectNo>;
