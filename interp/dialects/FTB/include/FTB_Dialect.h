// The FTB turning family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (FTB_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "FTB_Tables.h"
#include "IPR_TDialect.h"

class FTB_CLex : public DIA_TLex<FTB_kDialectNo, FTB_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class FTB_CYacc : public DIA_TYacc<FTB_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class FTB_CParser : public DIA_TParser<FTB_CLex, FTB_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class FTB_CExecutor : public DIA_TExecutor<FTB_kDialectNo, FTB_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class FTB_CPathGen : public DIA_TPathGen<FTB_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using FTB_CInterpreter = IPR_TDialect<FTB_CParser, FTB_CExecutor, FTB_CPathGen, FTB_kDialectNo>;
