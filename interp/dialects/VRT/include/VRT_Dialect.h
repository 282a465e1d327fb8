// The VRT turning family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (VRT_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "IPR_TDialect.h"
#include "VRT_Tables.h"

class VRT_CLex : public DIA_TLex<VRT_kDialectNo, VRT_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class VRT_CYacc : public DIA_TYacc<VRT_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class VRT_CParser : public DIA_TParser<VRT_CLex, VRT_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class VRT_CExecutor : public DIA_TExecutor<VRT_kDialectNo, VRT_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class VRT_CPathGen : public DIA_TPathGen<VRT_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using VRT_CInterpreter = IPR_TDialect<VRT_CParser, VRT_CExecutor, VRT_CPathGen, VRT_kDialectNo>;
