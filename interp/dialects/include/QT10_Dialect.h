// The QT10 turning family (dialect 6): its executor with the QT10 G-code tables, its path generator (the
// base handlers, none replaced) and its interpreter, which builds the channel out of them.
#pragma once

#include "EXE_CExecutor.h"
#include "IPR_TDialect.h"
#include "PG_CPathGen.h"
#include "QT10_CParser.h"

class QT10_CExecutor : public EXE_CExecutor {
public:
    QT10_CExecutor(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, PAR_CParser* parser,
                   unsigned char graphics, unsigned char path, ERR_CIPR* err);
    ~QT10_CExecutor() override;
};

class QT10_CPathGen : public PG_CPathGen {
public:
    QT10_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, EXE_CExecutor* executor,
                  unsigned char graphics, PG_TAFQue* ring, int* resetFlag, unsigned char path, ERR_CIPR* err);
    ~QT10_CPathGen() override;
};

class QT10_CInterpreter final
    : public IPR_TDialect<QT10_CParser, QT10_CExecutor, QT10_CPathGen, IPR_DIA_QT10> {
public:
    QT10_CInterpreter(MAP_TData* map, MAP_TBData* backupMap, PA_TPData* blockBuffer, PG_TAFQue* ring,
                      char channel, unsigned char path);
    ~QT10_CInterpreter() override;
};
