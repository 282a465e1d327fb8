// Address letters, the S, T, F, D and H words, M codes and the optional block skip.
#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"

#include "ERR_CIPR.h"
#include "EXE_Util.h"
#include "MAP_TData.h"
#include "MapLayout.h"
#include "PAR_TBlock.h"
#include "la_Compare.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int kToolOffsetTable = 5879; // + n + 2000 x parameter path
constexpr int kMMacroParam = 10863;    // ten M codes that call a macro
constexpr int kSkipWordG = 6;          // G word of the path's signal block holding the block-skip switches

} // namespace

bool EXE_CExecutor::EXE_bStmtValue(const YCC_TYaccToken& s, double& value, bool& isInt,
                                   unsigned short* tokenIdx) const {
    value = 0.0;
    isInt = true;
    if (s.ucFirst == s.ucLast) return false;
    const unsigned char t = m_pBlock->taToken[s.ucFirst].ucNext;
    if (t == 0) return false;
    if (tokenIdx) *tokenIdx = t;
    return EXE_bTokValue(m_pBlock->taToken[t], value, isInt);
}

void EXE_CExecutor::EXE_vExecuteGD(unsigned short statement, int comma, char lookahead) {
    const LEX_TLexToken* tk = m_pBlock->taToken;
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    // The records are reached through locals: a byte written into a letter could, to the compiler, be
    // part of the executor's own pointers, which it would otherwise read again after every write.
    EXE_TGCAction* const act = m_pAct.get();
    EXE_TLetter* set = lookahead ? (comma ? m_pNext->taCommaLetter : m_pNext->taLetter)
                                 : (comma ? act->taCommaLetter : act->taLetter);
    // The letters of the block itself (not of the look-ahead) also keep their code words.
    const bool own = !comma && !lookahead;
    if (comma && !lookahead) m_bCommaLettersSet = 1;
    const bool turningLetters = !comma && EXE_tTraits().bTurningLetters;
    // A comma that stands just before the statement (a dialect that passes commas over) marks its first
    // letter too. The statements follow the token chain in order: the token before this statement lies
    // behind the last token of the one before.
    unsigned char commaMark = 0;
    const unsigned char from = statement > 0 ? m_pBlock->taStmt[statement - 1].ucLast : tk[0].ucNext;
    for (unsigned char t = from, guard = 0; t != 0 && t != s.ucFirst && guard < 255; ++guard) {
        const unsigned char n = tk[t].ucNext;
        if (n == s.ucFirst) commaMark = tk[t].ucKind == LEX_COMMA;
        t = n;
    }
    unsigned char t = s.ucFirst;
    for (int guard = 0; guard < LEX_kMaxTokens && t != 0; ++guard) {
        const LEX_TLexToken& lt = tk[t];
        const bool last = t == s.ucLast;
        if (lt.ucKind == LEX_COMMA) {
            commaMark = 1;
            if (last) break;
            t = lt.ucNext;
            continue;
        }
        const int letter = EXE_nTokLetter(lt);
        unsigned char cur = t;
        int sign = 0;
        unsigned char type = 1;
        double value = 0.0;
        unsigned short tokIdx = t;
        // [sign] [value] after the letter, within the statement.
        if (cur != s.ucLast) {
            const unsigned char n = tk[cur].ucNext;
            if (n && (tk[n].ucKind == LEX_PLUS || tk[n].ucKind == LEX_MINUS)) {
                sign = tk[n].ucKind == LEX_PLUS ? 1 : -1;
                cur = n;
            }
        }
        if (cur != s.ucLast) {
            const unsigned char n = tk[cur].ucNext;
            bool isInt = true;
            if (n && EXE_bTokValue(tk[n], value, isInt)) {
                type = isInt ? 1 : 2;
                if (sign) value *= sign;
                tokIdx = n;
                cur = n;
            }
        }
        if (letter >= 0) {
            unsigned char target = static_cast<unsigned char>(letter);
            unsigned char attr = 0;
            if (own) {
                if (target == EXE_kLetterI || target == EXE_kLetterJ || target == EXE_kLetterK) {
                    const int k = target - EXE_kLetterI;
                    const int c = act->naIJKCnt[k];
                    if (c < EXE_kRepeatedValues) act->daIJKValue[k][c] = value;
                    if (c < INT32_MAX) act->naIJKCnt[k] = c + 1;
                } else {
                    act->ucaWordKind[target] = type;
                    act->daWordValue[target] = value;
                }
            }
            if (turningLetters) {
                switch (lt.tVal.szText[0]) {
                case 'C':
                case 'X':
                case 'Y':
                case 'Z':
                    attr = 1;
                    break;
                case 'H':
                    target = 'C' - 'A';
                    attr = 2;
                    break;
                case 'U':
                    target = EXE_kLetterX;
                    attr = 2;
                    break;
                case 'V':
                    target = EXE_kLetterY;
                    attr = 2;
                    break;
                case 'W':
                    target = EXE_kLetterZ;
                    attr = 2;
                    break;
                default:
                    break;
                }
            }
            m_ucAddrData = 1;
            EXE_TLetter& e = set[target];
            e.ucType = type;
            e.dValue = value;
            e.ucAttr = attr;
            e.usTokIdx = tokIdx;
            e.nSign = sign;
            if (commaMark) e.ucComma = 1;
            // A family whose lexer makes F a plain address word (SIE, a lower-case f) feeds by it as by
            // the F word.
            if (own && target == 'F' - 'A') EXE_vSetMotion(EXE_MC_FEED, 1, 0);
        }
        commaMark = 0;
        if (cur == s.ucLast) break;
        t = tk[cur].ucNext;
    }
    if (own) m_ucAddrStmt = 1;
}

void EXE_CExecutor::EXE_vExecuteAIC(unsigned short statement, char mode, char lookahead) {
    const LEX_TLexToken* tk = m_pBlock->taToken;
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    const int letter = EXE_nTokLetter(tk[s.ucFirst]);
    m_ucAddrData = 1;
    if (letter < 0) return;
    double v = 0.0;
    bool isInt = true;
    EXE_bTokValue(tk[s.ucLast], v, isInt);
    EXE_TLetter& e = (lookahead ? m_pNext->taLetter : m_pAct->taLetter)[letter];
    e.ucType = isInt ? 1 : 2;
    e.dValue = v;
    e.ucAttr = static_cast<unsigned char>(mode);
    e.usTokIdx = s.ucLast;
}

// ---------------------------------------------------------------------------------------------------------
// Code words

namespace {

struct TWord {
    double dValue = 0.0; // as written
    bool bInt = true;
    unsigned short usTok = 0;
};

} // namespace

void EXE_CExecutor::EXE_vExecuteSC(unsigned short statement) {
    TWord w;
    w.usTok = m_pBlock->taStmt[statement].ucFirst;
    EXE_bStmtValue(m_pBlock->taStmt[statement], w.dValue, w.bInt, &w.usTok);
    const int l = 'S' - 'A';
    m_pAct->taLetter[l] = {1, std::trunc(w.dValue), 0, w.usTok, 0, 0};
    m_pAct->ucaWordKind[l] = w.bInt ? 1 : 2;
    m_pAct->daWordValue[l] = w.dValue;
    EXE_vSetMotion(EXE_MC_SPINDLE, 1, 0);
}

void EXE_CExecutor::EXE_vExecuteFC(unsigned short statement) {
    TWord w;
    w.usTok = m_pBlock->taStmt[statement].ucFirst;
    EXE_bStmtValue(m_pBlock->taStmt[statement], w.dValue, w.bInt, &w.usTok);
    const int l = 'F' - 'A';
    m_pAct->taLetter[l] = {static_cast<std::uint8_t>(w.bInt ? 1 : 2), w.dValue, 0, w.usTok, 0, 0};
    m_pAct->ucaWordKind[l] = w.bInt ? 1 : 2;
    m_pAct->daWordValue[l] = w.dValue;
    EXE_vSetMotion(EXE_MC_FEED, 1, 0);
}

void EXE_CExecutor::EXE_vExecuteHC(unsigned short statement) {
    TWord w;
    w.usTok = m_pBlock->taStmt[statement].ucFirst;
    EXE_bStmtValue(m_pBlock->taStmt[statement], w.dValue, w.bInt, &w.usTok);
    const int l = 'H' - 'A';
    m_pAct->taLetter[l] = {1, std::trunc(w.dValue), 0, w.usTok, 0, 0};
    m_pAct->ucaWordKind[l] = w.bInt ? 1 : 2;
    m_pAct->daWordValue[l] = w.dValue;
    if (!m_ucMacroCall) EXE_vSetMotion(EXE_MC_HWORD, 1, 0);
}

void EXE_CExecutor::EXE_vExecuteDC(unsigned short statement, char lookahead) {
    TWord w;
    w.usTok = m_pBlock->taStmt[statement].ucFirst;
    EXE_bStmtValue(m_pBlock->taStmt[statement], w.dValue, w.bInt, &w.usTok);
    // In a family that programs the dwell time with D, the D word of a dwell block is the dwell's time:
    // the dwell takes it as its address data, and it selects no radius offset.
    const bool dwellTime = EXE_tTraits().bDwellByD && EXE_bDwellBlock();
    // Only offset numbers 1..128 exist; any other number reads no table entry (the D handler of the path
    // generator refuses it), so an absurd D word never reads beyond the tool-offset table.
    int n = 0;
    double radius = 0.0;
    if (EXE_bToInt(w.dValue, n) && n != INT_MIN) {
        n = n < 0 ? -n : n;
        if (n >= 1 && n <= EXE_kMaxDNumber) {
            radius = EXE_dParam(kToolOffsetTable + n);
            if (la_bIsEQ(EXE_dParam(10840), 0.0)) radius *= 0.5;
        }
    }
    if (!dwellTime) m_pNext->dCompRadius = radius;
    if (lookahead) return;
    const int l = 'D' - 'A';
    m_pAct->taLetter[l] = {static_cast<std::uint8_t>(w.bInt ? 1 : 2), w.dValue, 0, w.usTok, 0, 0};
    m_pAct->ucaWordKind[l] = w.bInt ? 1 : 2;
    m_pAct->daWordValue[l] = w.dValue;
    if (dwellTime) {
        m_ucAddrData = 1;
        return;
    }
    if (!m_ucMacroCall) EXE_vSetMotion(EXE_MC_DWORD, 1, 0);
}

void EXE_CExecutor::EXE_vExecuteTC(unsigned short statement) {
    TWord w;
    w.usTok = m_pBlock->taStmt[statement].ucFirst;
    EXE_bStmtValue(m_pBlock->taStmt[statement], w.dValue, w.bInt, &w.usTok);
    const double v = std::trunc(w.dValue);
    double tool = v;
    int offset = 0;
    int iv = 0;
    if (EXE_tTraits().bTurning && EXE_bToInt(v, iv)) {
        if (EXE_bParamOn(10848)) {
            offset = EXE_bParamOn(10849) ? 0 : iv;
        } else {
            tool = static_cast<double>(iv / 100);
            offset = iv % 100;
        }
    }
    const int l = 'T' - 'A';
    m_pAct->taLetter[l] = {1, tool, 0, w.usTok, 0, 0};
    m_pAct->ucaWordKind[l] = w.bInt ? 1 : 2;
    m_pAct->daWordValue[l] = w.dValue;
    m_pAct->nToolOffset = offset;
}

// ---------------------------------------------------------------------------------------------------------
// M codes

unsigned char EXE_CExecutor::PG_bEtcCheckMCode(int m) {
    const double first = EXE_dSys(MAP_Layout::kdMCodeList);
    if (la_bIsEQ(first, MAP_Layout::kListEnd)) return 1;
    for (int i = MAP_Layout::kdMCodeList; i <= MAP_Layout::kdMCodeListEnd; ++i) {
        const double e = EXE_dSys(i);
        if (la_bIsEQ(e, MAP_Layout::kListEnd)) break;
        if (la_bIsEQ(e, static_cast<double>(m))) return 1;
    }
    return EXE_bError(ERR_MCODE_CHECK);
}

void EXE_CExecutor::PG_vEtcConvertMCode(int& m) const {
    for (int i = MAP_Layout::kdMCvtTable; i + 1 < MAP_Layout::kdMCvtTableEnd; i += 2) {
        const double from = EXE_dSys(i);
        if (la_bIsEQ(from, MAP_Layout::kListEnd)) return;
        if (la_bIsEQ(from, static_cast<double>(m))) {
            int to = 0;
            // A substitute that is no number leaves the code as programmed.
            if (EXE_bToInt(EXE_dSys(i + 1), to)) m = to;
            return;
        }
    }
}

unsigned char EXE_CExecutor::EXE_bExecuteMC(unsigned short statement, char lookahead) {
    if (!lookahead && m_pAct->ucMCnt >= EXE_kMaxMCodes) return EXE_bError(ERR_MCODE);
    double v = 0.0;
    bool isInt = true;
    unsigned short tok = m_pBlock->taStmt[statement].ucFirst;
    EXE_bStmtValue(m_pBlock->taStmt[statement], v, isInt, &tok);
    int m = 0;
    if (!EXE_bToInt(v, m)) return EXE_bError(ERR_MCODE);
    PG_bEtcCheckMCode(m); // an M code outside the allowed list is reported; the block goes on
    PG_vEtcConvertMCode(m);
    if (isInt && m != 0 && m != 2 && m != 30 && m_ucLevel == 0) {
        for (int i = 0; i < 10; ++i)
            if (la_bIsEQ(static_cast<double>(m), EXE_dParam(kMMacroParam + i))) {
                m_ucMacroCall = 1;
                return EXE_bAddGCode({static_cast<double>(m), 0, 0, 1, EXE_MC_M_MACRO, i});
            }
    }
    if (lookahead) {
        // The look-ahead only needs to know whether an end code follows; further codes are not kept (the
        // block itself raises error 29 when it is executed).
        if (m_ucNextMCnt < EXE_kMaxMCodes) m_naNextMCode[m_ucNextMCnt++] = m;
        return 1;
    }
    const int l = 'M' - 'A';
    m_pAct->naMCode[m_pAct->ucMCnt++] = m;
    m_pAct->ucaWordKind[l] = isInt ? 1 : 2;
    m_pAct->daWordValue[l] = isInt ? static_cast<double>(m) : v;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Optional block skip

unsigned char EXE_CExecutor::EXE_bExecuteOSKP(unsigned short statement) {
    if (statement > 0) {
        const unsigned char prev = m_pBlock->taStmt[statement - 1].ucKind;
        if (prev != YCC_BLOCKSKIP && prev != YCC_IGNORE) return EXE_bError(ERR_BLOCK_SKIP);
    }
    double v = 0.0;
    bool isInt = true;
    EXE_bStmtValue(m_pBlock->taStmt[statement], v, isInt, nullptr);
    int n = 0;
    // The switch word has 32 bits: a skip number outside 0..31 names no switch and is refused rather than
    // shifted out of the word.
    if (!EXE_bToInt(v, n) || n < 0 || n > 31) return EXE_bError(ERR_BLOCK_SKIP);
    const std::uint32_t word =
        m_pMap ? reinterpret_cast<const std::uint32_t*>(m_pMap)[MAP_Layout::nGPathWord(m_ucPath, kSkipWordG)]
               : 0;
    return (word >> n) & 1u ? 2 : 1;
}
