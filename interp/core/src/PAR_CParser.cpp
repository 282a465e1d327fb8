#include "PAR_CParser.h"
#include "ERR_TErrorCodes.h"

#include "CAL_CCalc.h"
#include "ERR_CIPR.h"
#include "MCR_CMcrMnger.h"
#include "YCC_CYacc.h"
#include "la_Compare.h"

#include <cmath>
#include <cstring>

namespace {

double tokenReal(const LEX_TLexToken& t) {
    return t.ucKind == LEX_INT ? static_cast<double>(t.tVal.nVal) : t.tVal.dVal;
}
bool isNumber(const LEX_TLexToken& t) {
    return t.ucKind == LEX_INT || t.ucKind == LEX_REAL;
}

// A variable number given as a token: an integer, or a real truncated toward zero; false when it is no
// number or lies beyond the int range.
bool varNumber(const LEX_TLexToken& t, int& n) {
    if (t.ucKind == LEX_INT) {
        n = t.tVal.nVal;
        return true;
    }
    if (t.ucKind != LEX_REAL || !(t.tVal.dVal > -2147483649.0 && t.tVal.dVal < 2147483648.0)) return false;
    n = static_cast<int>(std::trunc(t.tVal.dVal));
    return true;
}

} // namespace

PAR_CParser::PAR_CParser(MCR_CMcrMnger* mcr, ERR_CIPR* err, const char* calcLockName)
    : m_pMcr(mcr), m_pErr(err), m_pCalc(std::make_unique<CAL_CCalc>(mcr, err, calcLockName)),
      m_tpRing(std::make_unique<PAR_TBlock[]>(kRingSize)) {
    for (unsigned char i = 0; i < kRingSize; ++i)
        m_tpRing[i].usStmtCnt = 0;
    PAR_vResetBuffer();
}

PAR_CParser::~PAR_CParser() = default;

void PAR_CParser::PAR_vSetLexYaccClass(LEX_CLex* lex, YCC_CYacc* yacc) {
    m_pLex = lex;
    m_pYacc = yacc;
}

void PAR_CParser::PAR_vResetBuffer() {
    m_ucWrite = m_ucRead = m_ucLookAhead = kNoBlock;
    m_bReady = 0;
    m_nHold = 0;
}

void PAR_CParser::PAR_vGetFirstBlk(PAR_TBlock*& block) {
    m_ucRead = PAR_ucStep(m_ucRead);
    m_ucLookAhead = m_ucRead;
    block = &m_tpRing[m_ucRead];
}

unsigned char PAR_CParser::PAR_bGetNextBlk(PAR_TBlock*& block) {
    for (int i = 0; i < kRingSize && m_ucLookAhead != m_ucWrite; ++i) {
        m_ucLookAhead = PAR_ucStep(m_ucLookAhead);
        if (m_tpRing[m_ucLookAhead].usStmtCnt != 0) {
            block = &m_tpRing[m_ucLookAhead];
            return 1;
        }
    }
    return 2;
}

void PAR_CParser::PAR_vSetReady(unsigned char lastLine) {
    if (m_bReady) return;
    if (m_ucWrite == kRingSize - 1 || (lastLine && (m_ucWrite < kRingSize - 1 || m_ucWrite == kNoBlock)))
        m_bReady = 1;
}

unsigned char PAR_CParser::PAR_bError(unsigned char number, const char* errorText, unsigned long line) {
    if (m_pErr) m_pErr->ERR_vSetError(number, errorText, line);
    return 0;
}

// Resolves #n references of the main chain: the token that stores the reference (the '#', or a sign
// directly before it) becomes a real number carrying the variable number; its value is read later.
unsigned char PAR_CParser::PAR_bPrePass(PAR_TBlock& b, const char* errorText, unsigned long line) {
    LEX_TLexToken* tk = b.taToken;
    unsigned char sign = 0;
    unsigned char t = tk[0].ucNext;
    for (int guard = 0; t != 0 && guard < LEX_kMaxTokens; ++guard) {
        LEX_TLexToken& cur = tk[t];
        if ((cur.ucKind == LEX_PLUS || cur.ucKind == LEX_MINUS) && cur.ucNext != 0 &&
            tk[cur.ucNext].ucKind == LEX_SHARP) {
            sign = t;
            t = cur.ucNext;
            continue;
        }
        if (cur.ucKind == LEX_SHARP) {
            const unsigned char num = cur.ucNext;
            const unsigned char after = num != 0 ? tk[num].ucNext : 0;
            if (num != 0 && isNumber(tk[num]) && (after == 0 || tk[after].ucKind != LEX_ASSIGN)) {
                int n = 0;
                if (tk[num].ucKind == LEX_REAL) {
                    const double d = tk[num].tVal.dVal;
                    if (!la_bIsEQ(d - std::trunc(d), 0.0) || !varNumber(tk[num], n))
                        return PAR_bError(ERR_MACRO_VAR, errorText, line);
                } else {
                    n = tk[num].tVal.nVal;
                }
                const bool withSign = sign != 0 && tk[sign].ucNext == t;
                LEX_TLexToken& store = withSign ? tk[sign] : cur;
                store.nMul = withSign && store.ucKind == LEX_MINUS ? -1 : 1;
                store.ucKind = LEX_REAL;
                store.nVarNo = n;
                store.tVal.dVal = 0.0;
                store.ucNext = after;
                sign = 0;
                t = after;
                continue;
            }
        }
        sign = 0;
        t = cur.ucNext;
    }
    return 1;
}

unsigned char PAR_CParser::PAR_bReadVars(PAR_TBlock& b, const YCC_TYaccToken& s, const char* errorText,
                                         unsigned long line, unsigned char level, int* stop,
                                         int waitAllowed) {
    unsigned char t = s.ucFirst;
    for (int guard = 0; t != 0 && guard < LEX_kMaxTokens; ++guard) {
        LEX_TLexToken& tok = b.taToken[t];
        if (tok.ucKind == LEX_REAL && tok.nVarNo != -1) {
            double value = 0.0;
            if (!m_pMcr) return PAR_bError(ERR_MACRO_VAR, errorText, line);
            const unsigned char r =
                m_pMcr->MCR_bGetMacro(tok.nVarNo, value, level, errorText, line, stop, waitAllowed);
            if (r != 1) return r;
            // A variable damaged in its file or map must not reach an address word or a record.
            if (!std::isfinite(value)) return PAR_bError(ERR_CALC_NOT_FINITE, errorText, line);
            tok.tVal.dVal = tok.nMul * value;
        }
        if (t == s.ucLast) break;
        t = tok.ucNext;
    }
    return 1;
}

// Small enough to be taken into the statement loop: most statements (address data, M codes) neither write
// a variable nor change the program flow.
inline unsigned char PAR_CParser::PAR_bWriteVars(PAR_TBlock& b, const YCC_TYaccToken& s,
                                                 const char* errorText, unsigned long line,
                                                 unsigned char level, int* stop, int waitAllowed) {
    LEX_TLexToken* tk = b.taToken;
    const LEX_TLexToken& first = tk[s.ucFirst];
    switch (s.ucKind) {
    case YCC_GCODE:
        // G65 (macro call) changes the program flow.
        if (s.ucFirst + 1 < LEX_kMaxTokens && tk[s.ucFirst + 1].ucKind == LEX_INT &&
            tk[s.ucFirst + 1].tVal.nVal == 65)
            m_nHold = 1;
        break;
    case YCC_IFGOTO:
    case YCC_WHILEDO: {
        const LEX_TLexToken& cond = tk[first.ucNext];
        const bool zero = first.ucNext == 0 || !isNumber(cond) || tokenReal(cond) == 0.0;
        if (s.ucKind == YCC_IFGOTO ? !zero : zero) m_nHold = 1;
        break;
    }
    case YCC_GOTO:
    case YCC_END:
    case YCC_M98:
    case YCC_M99:
    case YCC_G77CALL:
        m_nHold = 1;
        break;
    case YCC_ASSIGN:
        return PAR_bAssign(b, s, errorText, line, level, stop, waitAllowed);
    default:
        break;
    }
    return 1;
}

unsigned char PAR_CParser::PAR_bAssign(PAR_TBlock& b, const YCC_TYaccToken& s, const char* errorText,
                                       unsigned long line, unsigned char level, int* stop, int waitAllowed) {
    const LEX_TLexToken* tk = b.taToken;
    const unsigned char num = tk[s.ucFirst].ucNext;
    const unsigned char eq = num != 0 ? tk[num].ucNext : 0;
    const unsigned char val = eq != 0 ? tk[eq].ucNext : 0;
    int n = 0;
    if (num == 0 || !varNumber(tk[num], n)) return PAR_bError(ERR_MACRO_VAR, errorText, line);
    if (val == 0 || !isNumber(tk[val])) return PAR_bError(ERR_CALC_SYNTAX, errorText, line);
    if (!m_pMcr) return PAR_bError(ERR_MACRO_VAR, errorText, line);
    return m_pMcr->MCR_bSetMacro(n, tokenReal(tk[val]), level, errorText, line, stop, waitAllowed);
}

unsigned char PAR_CParser::PAR_bParsing(char* text, const char* errorText, unsigned long line, long position,
                                        unsigned char lastLine, unsigned char level, int noEvaluation,
                                        int waitAllowed, int giveBackOnError, std::size_t textCapacity) {
    if (!text || text[0] == 0) {
        PAR_vSetReady(lastLine);
        return 2;
    }
    m_ucWrite = PAR_ucStep(m_ucWrite);
    PAR_TBlock& b = m_tpRing[m_ucWrite];
    // Until the block is complete the record holds no block: a failed one must not show a stale count.
    b.usStmtCnt = 0;
    unsigned char r = 0;
    int stop = 0;
    // Without a '#' token no token refers to a variable: the pre-pass and the reads find nothing.
    bool variables = false;
    if (!m_pLex || !m_pYacc) {
        r = PAR_bError(ERR_LEX_SPLIT, errorText, line);
    } else {
        m_pLex->LEX_vSetTokenMem(b.taToken, LEX_kMaxTokens);
        r = m_pLex->LEX_bLexProcess(text, errorText, line, position, textCapacity);
        variables = m_pLex->LEX_bHasSharp();
        if (r && variables) r = PAR_bPrePass(b, errorText, line);
        if (r) {
            m_pYacc->YCC_vSetTokenMem(b.taStmt, YCC_kMaxStatements);
            r = m_pYacc->YCC_bYaccProcess(b.taToken, errorText, line);
            if (r) b.usStmtCnt = m_pYacc->YCC_usGetTokenCnt();
        }
    }
    if (r && m_nHold == 0 && noEvaluation == 0) {
        // The lexer marks the head token of a block that holds an expression; without one the calculator
        // has nothing to evaluate.
        const bool expressions = b.taToken[0].ucKind != 0;
        // Each statement: its expressions, its variable reads, its variable writes and flow holds. The
        // first step that fails, passes on another result or has to wait ends the block.
        auto goOn = [&] { return r == 1 && (waitAllowed || !stop); };
        for (unsigned short i = 0; i < b.usStmtCnt; ++i) {
            const YCC_TYaccToken& s = b.taStmt[i];
            if (expressions) {
                r = m_pCalc->CAL_bExpProcess(b.taToken, errorText, line, level, s, &stop, waitAllowed);
                if (!goOn()) break;
            }
            if (variables) {
                r = PAR_bReadVars(b, s, errorText, line, level, &stop, waitAllowed);
                if (!goOn()) break;
            }
            r = PAR_bWriteVars(b, s, errorText, line, level, &stop, waitAllowed);
            if (!goOn()) break;
        }
        if (r != 0 && r != 1) return r;
        if (r == 1 && !waitAllowed && stop) {
            m_bReady = 1;
            return 4;
        }
    }
    if (r == 0) {
        b.usStmtCnt = 0;
        if (giveBackOnError) m_ucWrite = PAR_ucBack(m_ucWrite);
        return 0;
    }
    PAR_vSetReady(lastLine);
    b.ulLine = static_cast<std::uint32_t>(line);
    b.ucLastLine = lastLine;
    return 1;
}
