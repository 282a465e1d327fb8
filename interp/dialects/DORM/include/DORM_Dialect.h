// The DORM milling family: its six classes. The lexer, grammar matcher and executor carry the family's
// tables (DORM_Tables.h); the path generator replaces no handler; the interpreter builds the channel out of
// them.
#pragma once

#include "DIA_TFamily.h"
#include "DIA_TFamilyParts.h"
#include "DORM_Tables.h"
#include "IPR_TDialect.h"

class DORM_Lex : public DIA_TLex<DORM_kDialectNo, DORM_tGetLexTables> {
public:
    using DIA_TLex::DIA_TLex;
};

class DORM_Yacc : public DIA_TYacc<DORM_tGetYaccTables> {
public:
    using DIA_TYacc::DIA_TYacc;
};

class DORM_Parser : public DIA_TParser<DORM_Lex, DORM_Yacc> {
public:
    using DIA_TParser::DIA_TParser;
};

class DORM_Executor : public DIA_TExecutor<DORM_kDialectNo, DORM_tGetGCodeTables> {
public:
    using DIA_TExecutor::DIA_TExecutor;
};

class DORM_PathGen : public DIA_TPathGen<DORM_kDialectNo> {
public:
    using DIA_TPathGen::DIA_TPathGen;
};

// The interpreter of the family: the composition itself is the most-derived class (see IPR_TDialect.h).
using DORM_Interpreter = IPR_TDialect<DORM_Parser, DORM_Executor, DORM_PathGen, DORM_kDialectNo>;
