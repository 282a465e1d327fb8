// The VRTM milling family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (VRTM_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "IPR_TDialect.h"
#include "VRTM_Tables.h"

class VRTM_Lex : public DIA_TLex<VRTM_kDialectNo, VRTM_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class VRTM_Yacc : public DIA_TYacc<VRTM_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class VRTM_Parser : public DIA_TParser<VRTM_Lex, VRTM_Yacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class VRTM_Executor : public DIA_TExecutor<VRTM_kDialectNo, VRTM_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class VRTM_PathGen : public DIA_TPathGen<VRTM_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using VRTM_Interpreter = IPR_TDialect<VRTM_Parser, VRTM_Executor, VRTM_PathGen, VRTM_kDialectNo>;
