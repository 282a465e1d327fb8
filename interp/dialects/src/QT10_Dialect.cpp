#include "QT10_Dialect.h"

#include "QT10_Tables.h"

QT10_CExecutor::QT10_CExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                               unsigned char graphics, unsigned char path, ERR_CIPR* err)
    : EXE_CExecutor(map, backupMap, mcr, parser, graphics, QT10_kDialectNo, path, err) {
    EXE_vSetTables(QT10_tGetGCodeTables());
}

QT10_CExecutor::~QT10_CExecutor() = default;

QT10_CPathGen::QT10_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr,
                             EXE_CExecutor* executor, unsigned char graphics, PG_TAFQue* ring, int* resetFlag,
                             unsigned char path, ERR_CIPR* err)
    : PG_CPathGen(map, backupMap, mcr, executor, graphics, QT10_kDialectNo, ring, resetFlag, path, err) {}

QT10_CPathGen::~QT10_CPathGen() = default;

QT10_CInterpreter::QT10_CInterpreter(MAP_TData* map, MAP_TBData* backupMap, PA_TPData* blockBuffer,
                                     PG_TAFQue* ring, char channel, unsigned char path)
    : IPR_TDialect(map, backupMap, blockBuffer, ring, channel, path) {}

// The worker stops before the first destructor runs: it calls the interpreter through its interfaces, and
// each destructor of the chain below this one would change the object's dynamic type under it.
QT10_CInterpreter::~QT10_CInterpreter() {
    IPR_vStop();
}
