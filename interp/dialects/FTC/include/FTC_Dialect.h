// The FTC turning family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (FTC_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "FTC_Tables.h"
#include "IPR_TDialect.h"

class FTC_CLex : public DIA_TLex<FTC_kDialectNo, FTC_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class FTC_CYacc : public DIA_TYacc<FTC_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class FTC_CParser : public DIA_TParser<FTC_CLex, FTC_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class FTC_CExecutor : public DIA_TExecutor<FTC_kDialectNo, FTC_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class FTC_CPathGen : public DIA_TPathGen<FTC_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using FTC_CInterpreter = IPR_TDialect<FTC_CParser, FTC_CExecutor, FTC_CPathGen, FTC_kDialectNo>;
