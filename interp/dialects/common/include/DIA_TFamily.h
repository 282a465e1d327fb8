// The executor and path generator a family gets when it replaces no handler: the executor reads the
// family's G-code tables, both carry the family's dialect number. A family that overrides handlers
// derives from PG_CPathGen (or EXE_CExecutor) itself.
#pragma once

#include "EXE_CExecutor.h"
#include "EXE_TGCodeTables.h"
#include "PG_CPathGen.h"

template <unsigned char Dialect, const EXE_TGCodeTables& (*GCodeTables)()>
class DIA_TExecutor : public EXE_CExecutor {
public:
    DIA_TExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                  unsigned char graphics, unsigned char path, ERR_CIPR* err)
        : EXE_CExecutor(map, backupMap, mcr, parser, graphics, Dialect, path, err) {
        EXE_vSetTables(GCodeTables());
    }
};

template <unsigned char Dialect> class DIA_TPathGen : public PG_CPathGen {
public:
    DIA_TPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, EXE_CExecutor* executor,
                 unsigned char graphics, PG_TAFQue* ring, int* resetFlag, unsigned char path, ERR_CIPR* err)
        : PG_CPathGen(map, backupMap, mcr, executor, graphics, Dialect, ring, resetFlag, path, err) {}
};
