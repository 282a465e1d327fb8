#include "QM10_Dialect.h"

#include "QM10_Tables.h"

QM10_CExecutor::QM10_CExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                               unsigned char graphics, unsigned char path, ERR_CIPR* err)
    : EXE_CExecutor(map, backupMap, mcr, parser, graphics, QM10_kDialectNo, path, err) {
    EXE_vSetTables(QM10_tGetGCodeTables());
}

QM10_CExecutor::~QM10_CExecutor() = default;

QM10_CPathGen::QM10_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr,
                             EXE_CExecutor* executor, unsigned char graphics, PG_TAFQue* ring, int* resetFlag,
                             unsigned char path, ERR_CIPR* err)
    : PG_CPathGen(map, backupMap, mcr, executor, graphics, QM10_kDialectNo, ring, resetFlag, path, err) {}

QM10_CPathGen::~QM10_CPathGen() = default;

QM10_CInterpreter::QM10_CInterpreter(MAP_TData* map, MAP_TBData* backupMap, PA_TPData* blockBuffer,
                                     PG_TAFQue* ring, char channel, unsigned char path)
    : IPR_TDialect(map, backupMap, blockBuffer, ring, channel, path) {}

// The worker stops before the first destructor runs: it calls the interpreter through its interfaces, and
// each destructor of the chain below this one would change the object's dynamic type under it.
QM10_CInterpreter::~QM10_CInterpreter() {
    IPR_vStop();
}
