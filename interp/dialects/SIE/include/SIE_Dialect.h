// The SIE family: its six classes. The lexer, grammar matcher and executor carry the family's tables
// (SIE_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of them.
// SIE's G codes are a lathe's, but its dialect number is a milling one: the core's turning-set rules treat
// it as milling (plane G17, radius programming).
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "IPR_TDialect.h"
#include "SIE_Tables.h"

class SIE_CLex : public DIA_TLex<SIE_kDialectNo, SIE_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class SIE_CYacc : public DIA_TYacc<SIE_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class SIE_CParser : public DIA_TParser<SIE_CLex, SIE_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class SIE_CExecutor : public DIA_TExecutor<SIE_kDialectNo, SIE_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class SIE_CPathGen : public DIA_TPathGen<SIE_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using SIE_CInterpreter = IPR_TDialect<SIE_CParser, SIE_CExecutor, SIE_CPathGen, SIE_kDialectNo>;
