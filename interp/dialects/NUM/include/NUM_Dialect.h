// The NUM milling family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (NUM_Tables.h); the path generator takes values without a decimal point as written, asks for
// chamfers and roundings by the E word B, and replaces the dwell, linear, mirror and scaling handlers;
// the interpreter builds the channel out of them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "IPR_TDialect.h"
#include "NUM_Tables.h"
#include "PG_CPathGen.h"

class NUM_CLex : public DIA_TLex<NUM_kDialectNo, NUM_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class NUM_CYacc : public DIA_TYacc<NUM_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class NUM_CParser : public DIA_TParser<NUM_CLex, NUM_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class NUM_CExecutor : public DIA_TExecutor<NUM_kDialectNo, NUM_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class NUM_CPathGen : public PG_CPathGen {
public:
    NUM_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, EXE_CExecutor* executor,
                 unsigned char graphics, PG_TAFQue* ring, int* resetFlag, unsigned char path, ERR_CIPR* err);

    // Dwell: the time is the F word as written, in every dwell mode; without F nothing is written.
    unsigned char PG_bDwell(unsigned char arg) override;
    // Linear interpolation: a corner from the E word B (EB- chamfer, EB+ rounding, no sign: none); an R
    // word of a block without a corner offsets the move by the tool radius in its sign.
    unsigned char PG_bLinear(unsigned char arg) override;
    // Mirroring by the signs of the X, Y and Z words, always about 0: a negative word on, any other off.
    void PG_vMirrOn(unsigned char arg) override;
    // Scaling of X, Y and Z by the machine's default factors, about 0.
    void PG_vScaleOn(unsigned char arg) override;

    // Positioning in the linear handler's form. The dispatcher never calls it: G00 takes the base's
    // positioning handler.
    using PG_CPathGen::PG_bPositioning;
    virtual unsigned char PG_bPositioning(unsigned char arg);
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using NUM_CInterpreter = IPR_TDialect<NUM_CParser, NUM_CExecutor, NUM_CPathGen, NUM_kDialectNo>;
