// The FM15 milling family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (FM15_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "FM15_Tables.h"
#include "IPR_TDialect.h"

class FM15_CLex : public DIA_TLex<FM15_kDialectNo, FM15_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class FM15_CYacc : public DIA_TYacc<FM15_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class FM15_CParser : public DIA_TParser<FM15_CLex, FM15_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class FM15_CExecutor : public DIA_TExecutor<FM15_kDialectNo, FM15_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class FM15_CPathGen : public DIA_TPathGen<FM15_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using FM15_CInterpreter = IPR_TDialect<FM15_CParser, FM15_CExecutor, FM15_CPathGen, FM15_kDialectNo>;
