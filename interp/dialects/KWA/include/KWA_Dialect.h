// The KWA turning family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (KWA_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "IPR_TDialect.h"
#include "KWA_Tables.h"

class KWA_CLex : public DIA_TLex<KWA_kDialectNo, KWA_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class KWA_CYacc : public DIA_TYacc<KWA_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class KWA_CParser : public DIA_TParser<KWA_CLex, KWA_CYacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class KWA_CExecutor : public DIA_TExecutor<KWA_kDialectNo, KWA_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class KWA_CPathGen : public DIA_TPathGen<KWA_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using KWA_CInterpreter = IPR_TDialect<KWA_CParser, KWA_CExecutor, KWA_CPathGen, KWA_kDialectNo>;
