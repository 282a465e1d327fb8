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

class QT10_CInterpreter final
    : public IPR_TDialect<QT10_CParser, QT10_CExecutor, QT10_CPathGen, QT10_kDialectNo> {
public:
    using IPR_TDialect::IPR_TDialect;
    // The worker stops before the first destructor runs: it calls the interpreter through its interfaces,
    // and each destructor of the chain below this one would change the object's dynamic type under it.
    ~QT10_CInterpreter() override { IPR_vStop(); }
};
