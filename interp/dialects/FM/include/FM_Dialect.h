// The FM milling family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (FM_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "FM_Tables.h"
#include "IPR_TDialect.h"

class FM_CLex : public DIA_TLex<FM_kDialectNo, FM_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class FM_CYacc : public DIA_TYacc<FM_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class FM_CParser : public DIA_TParser<FM_CLex, FM_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class FM_CExecutor : public DIA_TExecutor<FM_kDialectNo, FM_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class FM_CPathGen : public DIA_TPathGen<FM_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using FM_CInterpreter = IPR_TDialect<FM_CParser, FM_CExecutor, FM_CPathGen, FM_kDialectNo>;
