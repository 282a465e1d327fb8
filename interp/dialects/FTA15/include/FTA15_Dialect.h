// The FTA15 turning family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (FTA15_Tables.h); the path generator writes the lathe cycles G71-G76 in their one-block form
// only; the interpreter builds the channel out of them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "FTA15_Tables.h"
#include "IPR_TDialect.h"

class FTA15_CLex : public DIA_TLex<FTA15_kDialectNo, FTA15_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class FTA15_CYacc : public DIA_TYacc<FTA15_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class FTA15_CParser : public DIA_TParser<FTA15_CLex, FTA15_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class FTA15_CExecutor : public DIA_TExecutor<FTA15_kDialectNo, FTA15_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

// FTA15 commands G71-G76 by one block that carries all their data, with letters of its own: the
// handlers always store and always go on to the cycle (the core's handlers choose between that and a
// parameter block by the words the block holds).
class FTA15_CPathGen : public DIA_TPathGen<FTA15_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;

    // G71, G72: P and Q mandatory, D the depth of cut (optional), R the retract, X and Z the finishing
    // allowances. G73: P and Q mandatory, I and K the reliefs, R the division count.
    unsigned char PG_bTurningCycle(unsigned char arg) override;
    unsigned char PG_bFacingCycle(unsigned char arg) override;
    unsigned char PG_bPatternCycle(unsigned char arg) override;
    // G74, G75: X and Z mandatory, R the retract; I the shift step, K the depth step, D the relief.
    unsigned char PG_bEndDrillCycle(unsigned char arg) override;
    unsigned char PG_bDiaDrillCycle(unsigned char arg) override;
    // G76: X and Z mandatory, A the tool angle, Q the minimum depth and R the allowance in 0.001; K the
    // thread height as written, D the first depth in 0.001, I the taper.
    unsigned char PG_bMultiThreadCycle(unsigned char arg) override;

private:
    unsigned char FTA15_bStockRemoval(bool facing);
    unsigned char FTA15_bPeckCycle(bool grooving);
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using FTA15_CInterpreter = IPR_TDialect<FTA15_CParser, FTA15_CExecutor, FTA15_CPathGen, FTA15_kDialectNo>;
