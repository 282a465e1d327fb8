// The QM10 milling family (dialect 5): its executor with the QM10 G-code tables, its path generator (the
// base handlers, none replaced) and its interpreter, which builds the channel out of them.
#pragma once

#include "EXE_CExecutor.h"
#include "IPR_TDialect.h"
#include "PG_CPathGen.h"
#include "QM10_CParser.h"

class QM10_CExecutor : public EXE_CExecutor {
public:
    QM10_CExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                   unsigned char graphics, unsigned char path, ERR_CIPR* err);
    ~QM10_CExecutor() override;
};

class QM10_CPathGen : public PG_CPathGen {
public:
    QM10_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, EXE_CExecutor* executor,
                  unsigned char graphics, PG_TAFQue* ring, int* resetFlag, unsigned char path, ERR_CIPR* err);
    ~QM10_CPathGen() override;
};

class QM10_CInterpreter final
    : public IPR_TDialect<QM10_CParser, QM10_CExecutor, QM10_CPathGen, IPR_DIA_QM10> {
public:
    QM10_CInterpreter(MAP_TData* map, MAP_TBData* backupMap, PA_TPData* blockBuffer, PG_TAFQue* ring,
                      char channel, unsigned char path);
    ~QM10_CInterpreter() override;
};
