// The FTA15 turning family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (FTA15_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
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

class FTA15_CPathGen : public DIA_TPathGen<FTA15_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using FTA15_CInterpreter = IPR_TDialect<FTA15_CParser, FTA15_CExecutor, FTA15_CPathGen, FTA15_kDialectNo>;
