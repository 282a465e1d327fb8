// The FTA turning family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (FTA_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "FTA_Tables.h"
#include "IPR_TDialect.h"

class FTA_CLex : public DIA_TLex<FTA_kDialectNo, FTA_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class FTA_CYacc : public DIA_TYacc<FTA_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class FTA_CParser : public DIA_TParser<FTA_CLex, FTA_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class FTA_CExecutor : public DIA_TExecutor<FTA_kDialectNo, FTA_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class FTA_CPathGen : public DIA_TPathGen<FTA_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using FTA_CInterpreter = IPR_TDialect<FTA_CParser, FTA_CExecutor, FTA_CPathGen, FTA_kDialectNo>;
