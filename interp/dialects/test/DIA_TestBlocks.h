// Parsing blocks through a dialect parser for the tests, and a compact rendering of the statements:
// each statement as <kind>{tokens of its span}, tokens as letters/keywords, i<n> integers, r<x> reals,
// v<n>:<value> variable references, E{...} unevaluated expressions.
#pragma once

#include "LEX_TLexToken.h"
#include "PAR_CParser.h"
#include "PAR_TBlock.h"
#include "TST_World.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace DIA_Test {

inline std::string sToken(const LEX_TLexToken* t, unsigned char i, int depth = 0);

inline std::string sChain(const LEX_TLexToken* t, unsigned char first, unsigned char last, int depth) {
    std::string s;
    int guard = 0;
    for (unsigned char i = first; i != 0 && guard < 256; i = t[i].ucNext, ++guard) {
        if (!s.empty()) s += ' ';
        s += sToken(t, i, depth);
        if (i == last) break;
    }
    return s;
}

inline std::string sToken(const LEX_TLexToken* t, unsigned char i, int depth) {
    const LEX_TLexToken& k = t[i];
    char buf[64];
    switch (k.ucKind) {
    case LEX_ADDRESS:
    case LEX_SEQNO:
        return std::string(1, k.tVal.szText[0]);
    case LEX_G:
        return "G";
    case LEX_M:
        return "M";
    case LEX_S:
        return "S";
    case LEX_T:
        return "T";
    case LEX_F:
        return "F";
    case LEX_D:
        return "D";
    case LEX_H:
        return "H";
    case LEX_IF:
        return "IF";
    case LEX_WHILE:
        return "WHILE";
    case LEX_GOTO:
        return "GOTO";
    case LEX_DO:
        return "DO";
    case LEX_END:
        return "END";
    case LEX_BLOCKSKIP:
        return "/";
    case LEX_SHARP:
        return "#";
    case LEX_ASSIGN:
        return "=";
    case LEX_PLUS:
        return "+";
    case LEX_MINUS:
        return "-";
    case LEX_MUL:
        return "*";
    case LEX_COMMA:
        return ",";
    case LEX_M98:
        return "M98";
    case LEX_M99:
        return "M99";
    case LEX_IGNORE:
        return "~";
    case LEX_INT:
        std::snprintf(buf, sizeof buf, "i%d", k.tVal.nVal);
        return buf;
    case LEX_REAL:
        if (k.nVarNo >= 0)
            std::snprintf(buf, sizeof buf, "v%s%d:%g", k.nMul < 0 ? "-" : "", k.nVarNo, k.tVal.dVal);
        else
            std::snprintf(buf, sizeof buf, "r%g", k.tVal.dVal);
        return buf;
    case LEX_EXPR:
        return depth > 8 ? "E{...}" : "E{" + sChain(t, k.ucAltNext, 0, depth + 1) + "}";
    default:
        std::snprintf(buf, sizeof buf, "k%d", k.ucKind);
        return buf;
    }
}

inline std::string sStatements(const PAR_TBlock& b) {
    std::string s;
    for (unsigned short i = 0; i < b.usStmtCnt; ++i) {
        if (!s.empty()) s += ' ';
        const YCC_TYaccToken& st = b.taStmt[i];
        s += std::to_string(st.ucKind) + "{" + sChain(b.taToken, st.ucFirst, st.ucLast, 0) + "}";
    }
    return s;
}

struct TBlockCase {
    const char* szBlock;
    const char* szExpected; // statements, or "" when the block fails
    int nError;             // error number of a failing block, 0 for success
};

// Parses one block into the parser's ring; returns the result and renders the statements.
inline unsigned char ucParse(PAR_CParser& p, const char* text, std::string& out, int noEvaluation = 0) {
    std::string buf = text;
    buf.resize(LEX_CLex::kBlockTextCapacity, 0);
    const unsigned char r = p.PAR_bParsing(buf.data(), text, 7, 0, 0, 0, noEvaluation, 1, 0);
    out = r == 1 ? sStatements(*p.PAR_tpGetRecord(p.PAR_ucGetWriteIndex())) : std::string();
    return r;
}

// #n of path 0, level 0 (local variables) in the system map of the test world.
constexpr int kdLocalVar = 76268;

// Parses every case through a fresh parser of the dialect (with #2 = 1) and checks its statements or its
// error number.
template <class TParser, std::size_t N> void vExpectBlocks(const TBlockCase (&cases)[N]) {
    for (const TBlockCase& c : cases) {
        TST_World w;
        w.sys(kdLocalVar + 2) = 1.0;
        TParser p(&w.mcr, &w.err);
        std::string got;
        const unsigned char r = ucParse(p, c.szBlock, got);
        if (c.nError == 0) {
            EXPECT_EQ(r, 1) << c.szBlock << " error " << int(w.err.ERR_nGetLastError());
            EXPECT_EQ(got, c.szExpected) << c.szBlock;
        } else {
            EXPECT_EQ(r, 0) << c.szBlock << " gave " << got;
            EXPECT_EQ(w.err.ERR_nGetLastError(), c.nError) << c.szBlock;
        }
    }
}

} // namespace DIA_Test
