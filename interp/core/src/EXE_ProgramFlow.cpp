// Program flow: labels, GOTO and IF, M98/M99, G77 and the flow request the sequencer carries out.
#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"

#include "ERR_CIPR.h"
#include "EXE_Util.h"
#include "PAR_CParser.h"
#include "la_Compare.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A number that cannot be a label (outside int) becomes -1, which no label has: the search then fails
// with its own error instead of jumping somewhere.
int labelOf(double v) {
    int n = -1;
    return EXE_bToInt(v, n) ? n : -1;
}

} // namespace

// Line and position of the parsed block after the current one; false (both 0) when there is none.
bool EXE_CExecutor::EXE_bNextBlockPos(std::int32_t& line, std::int32_t& pos) {
    line = 0;
    pos = 0;
    if (!m_pParser) return false;
    m_pParser->PAR_vResetNextBlk();
    PAR_TBlock* next = nullptr;
    const bool found = m_pParser->PAR_bGetNextBlk(next) == 1 && next;
    if (found) {
        line = static_cast<std::int32_t>(next->ulLine);
        pos = EXE_nBlockPos(next);
    }
    m_pParser->PAR_vResetNextBlk();
    return found;
}

unsigned char EXE_CExecutor::EXE_bFindExistLabel(unsigned char level, int label, long& position,
                                                 unsigned long& line) const {
    const EXE_TLabel* t = EXE_tpGetLabels(level);
    if (!t) return 0;
    // Entries are chained from the head; the chain only runs forward, so a damaged table cannot loop.
    for (int i = t[0].nNext; i > 0 && i < EXE_kLabelEntries;) {
        if (t[i].nLabel == label) {
            position = t[i].nPos;
            line = t[i].ulLine;
            return 1;
        }
        const int n = t[i].nNext;
        if (n <= i) break;
        i = n;
    }
    return 0;
}

void EXE_CExecutor::EXE_vResetLabel(unsigned char level) {
    EXE_TLabel* t = EXE_tpLabels(level);
    if (t) std::memset(t, 0, sizeof(EXE_TLabel) * EXE_kLabelEntries);
}

void EXE_CExecutor::EXE_vResetLabel() {
    for (unsigned char l = 0; l < EXE_kLevels; ++l)
        EXE_vResetLabel(l);
}

unsigned char EXE_CExecutor::EXE_bExecuteLABEL(unsigned short statement, PAR_TBlock* block,
                                               unsigned char level) {
    if (!block) return 1;
    const unsigned long line = block->ulLine;
    auto fail = [&](unsigned char no) {
        if (m_pErr) m_pErr->ERR_vSetError(no, EXE_szGetErrorText(), line);
        return static_cast<unsigned char>(0);
    };
    EXE_TLabel* t = EXE_tpLabels(level);
    if (!t) return fail(ERR_NESTING);
    if (EXE_bParamOn(10902)) {
        // Labels are then kept only in the machine builder's programs 9000..9999.
        const char* name = m_pProg[level].szProgName;
        char* end = nullptr;
        const long number = std::strtol(name, &end, 10);
        if (end == name || number < 9000 || number > 9999) return 1;
    }
    const YCC_TYaccToken& s = block->taStmt[statement];
    double v = 0.0;
    bool isInt = true;
    if (s.ucFirst == s.ucLast || !EXE_bTokValue(block->taToken[block->taToken[s.ucFirst].ucNext], v, isInt))
        return 1; // N without a number defines nothing
    const int label = labelOf(v);
    const std::int32_t pos = EXE_nBlockPos(block);
    int i = 0;
    for (int guard = 0; t[i].nNext != 0 && guard < EXE_kLabelEntries; ++guard) {
        const int n = t[i].nNext;
        if (n <= i || n >= EXE_kLabelEntries) break;
        i = n;
        if (t[i].nLabel == label) return t[i].nPos == pos ? 1 : fail(ERR_DEFINED_TWICE);
    }
    const int free = i + 1;
    if (free >= EXE_kLabelEntries) return fail(ERR_LABEL_TABLE);
    t[free] = {label, static_cast<std::uint32_t>(line), pos, 0};
    t[i].nNext = free;
    return 1;
}

bool EXE_CExecutor::EXE_bBlockHasLabel(int label) const {
    if (!m_pBlock) return false;
    const unsigned short cnt =
        m_pBlock->usStmtCnt > YCC_kMaxStatements ? YCC_kMaxStatements : m_pBlock->usStmtCnt;
    for (unsigned short i = 0; i < cnt; ++i) {
        const YCC_TYaccToken& s = m_pBlock->taStmt[i];
        double v = 0.0;
        bool isInt = true;
        if (s.ucKind == YCC_SEQNO && s.ucFirst != s.ucLast &&
            EXE_bTokValue(m_pBlock->taToken[m_pBlock->taToken[s.ucFirst].ucNext], v, isInt) &&
            labelOf(v) == label)
            return true;
    }
    return false;
}

void EXE_CExecutor::EXE_vExecuteGoto(unsigned short statement) {
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    double v = -1.0;
    bool isInt = true;
    if (!EXE_bTokValue(m_pBlock->taToken[s.ucLast], v, isInt)) v = -1.0;
    EXE_vSetBlockGo(labelOf(v), -1, 1, 0);
}

void EXE_CExecutor::EXE_vExecuteIF(unsigned short statement) {
    const LEX_TLexToken* tk = m_pBlock->taToken;
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    double cond = 0.0;
    bool isInt = true;
    // A condition that was not evaluated counts as false: nothing jumps on an unknown value.
    if (!EXE_bTokValue(tk[tk[s.ucFirst].ucNext], cond, isInt) || cond == 0.0) return;
    double v = -1.0;
    if (!EXE_bTokValue(tk[s.ucLast], v, isInt)) v = -1.0;
    EXE_vSetBlockGo(labelOf(v), -1, 1, 0);
}

void EXE_CExecutor::EXE_vSetBlockGo(int startLabel, int endLabel, int count, int rememberReturn) {
    m_Flow.ucRequest = EXE_FLOW_JUMP;
    long pos = 0;
    unsigned long line = 0;
    if (EXE_bFindExistLabel(m_ucLevel, startLabel, pos, line)) {
        m_Flow.nTargetLine = static_cast<std::int32_t>(line);
        m_Flow.nTargetPos = static_cast<std::int32_t>(pos);
    } else {
        m_Flow.nTargetLine = 0;
        m_Flow.ucSearchKind = EXE_kSearchLabel;
        m_Flow.nSearchNo = startLabel;
    }
    if (endLabel == -1) {
        m_Flow.nSection = 0;
    } else {
        m_Flow.nSection = 1;
        if (EXE_bFindExistLabel(m_ucLevel, endLabel, pos, line)) {
            m_Flow.nSectionEndLine = static_cast<std::int32_t>(line);
        } else {
            m_Flow.nSectionEndLine = 0;
            m_Flow.nSecondLabel = endLabel;
        }
        m_Flow.nSectionRepeat = 1;
    }
    m_Flow.nRepeat = count == 0 ? 1 : count;
    if (rememberReturn) {
        EXE_TProg& p = m_pProg[m_ucLevel];
        EXE_bNextBlockPos(p.nSecRetLine, p.nSecRetPos);
    }
}

void EXE_CExecutor::EXE_vExecuteGotoRet() {
    EXE_TProg& p = m_pProg[m_ucLevel];
    m_Flow.ucRequest = EXE_FLOW_JUMP;
    // A count that is not above 1 (the last pass, or a value never set) ends the repeat: it never runs on.
    if (p.nSecRepeat <= 1) {
        m_Flow.nSectionRepeat = 0;
        m_Flow.nTargetLine = p.nSecRetLine;
        m_Flow.nTargetPos = p.nSecRetPos;
    } else {
        --p.nSecRepeat;
        m_Flow.nTargetLine = p.nSecStartLine;
        m_Flow.nTargetPos = p.nSecStartPos;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Calls and returns

// Letters of a call statement (M98, M99): every letter must be in allowed and carry a number that fits an
// int; otherwise error errorNo.
unsigned char EXE_CExecutor::EXE_bCallLetters(unsigned short statement, unsigned char errorNo,
                                              const char* allowed, bool* present, double* values) {
    const LEX_TLexToken* tk = m_pBlock->taToken;
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    for (int l = 0; l < EXE_kLetters; ++l) {
        present[l] = false;
        values[l] = 0.0;
    }
    if (s.ucFirst == s.ucLast) return 1;
    unsigned char t = tk[s.ucFirst].ucNext;
    for (int guard = 0; t != 0 && guard < LEX_kMaxTokens; ++guard) {
        const int letter = tk[t].ucKind == LEX_ADDRESS ? EXE_nTokLetter(tk[t]) : -1;
        if (letter < 0 || !std::strchr(allowed, 'A' + letter)) return EXE_bError(errorNo);
        double v = 0.0;
        bool isInt = true;
        const unsigned char vt = t != s.ucLast ? tk[t].ucNext : 0;
        int dummy = 0;
        if (!vt || !EXE_bTokValue(tk[vt], v, isInt) || !EXE_bToInt(v, dummy)) return EXE_bError(errorNo);
        present[letter] = true;
        values[letter] = v;
        if (vt == s.ucLast) break;
        t = tk[vt].ucNext;
    }
    return 1;
}

unsigned char EXE_CExecutor::EXE_bExecuteM98(unsigned short statement) {
    bool has[EXE_kLetters];
    double val[EXE_kLetters];
    if (!EXE_bCallLetters(statement, ERR_NO_PROGRAM, "PLQR", has, val)) return 0;
    const int P = static_cast<int>(val['P' - 'A']);
    const int L = has['L' - 'A'] ? static_cast<int>(val['L' - 'A']) : 1;
    // A program number or repetition count below zero names nothing that can run; a count beyond four
    // digits is mistyped.
    if (!has['P' - 'A'] || P < 0 || L < 0 || L > EXE_kMaxRepeat) return EXE_bError(ERR_NO_PROGRAM);
    EXE_vSetSubProg(0, P, L, has['Q' - 'A'] ? static_cast<int>(val['Q' - 'A']) : -1,
                    has['R' - 'A'] ? static_cast<int>(val['R' - 'A']) : -1);
    return 1;
}

void EXE_CExecutor::EXE_vSetSubProg(int callKind, int program, int count, int startLabel, int returnLabel) {
    m_Flow.nCallKind = callKind;
    m_Flow.ucRequest = EXE_FLOW_CALL;
    std::snprintf(m_Flow.szCallName, sizeof m_Flow.szCallName, "%04d", program);
    if (startLabel == -1) {
        m_Flow.nTargetLine = 1;
        m_Flow.nTargetPos = 0;
    } else {
        m_Flow.nTargetLine = 0;
        m_Flow.ucSearchKind = EXE_kSearchLabel;
        m_Flow.nSearchNo = startLabel;
    }
    if (returnLabel == -1) {
        m_Flow.nRetLabel = 0;
    } else {
        m_Flow.nRetLabel = 1;
        m_Flow.nSecondLabel = returnLabel;
        m_Flow.nRetLabelAwait = 1;
    }
    m_Flow.nRepeat = count == 0 ? 1 : count;
    EXE_TProg& p = m_pProg[m_ucLevel];
    EXE_bNextBlockPos(p.nRetLine, p.nRetPos);
    m_pAct->naRetLine[m_ucLevel] = p.nRetLine;
    m_pAct->naRetPos[m_ucLevel] = p.nRetPos;
}

unsigned char EXE_CExecutor::EXE_bExecuteM99(unsigned short statement) {
    bool has[EXE_kLetters];
    double val[EXE_kLetters];
    if (!EXE_bCallLetters(statement, ERR_M99, m_ucLevel == 0 ? "PL" : "P", has, val)) return 0;
    const bool hasP = has['P' - 'A'];
    const int P = static_cast<int>(val['P' - 'A']);
    if (m_ucLevel > 0) {
        EXE_vExecuteSubM99(hasP ? 1 : 0, P);
        return 1;
    }
    int L = 0;
    if (has['L' - 'A']) {
        L = static_cast<int>(val['L' - 'A']);
        if (L < 0 || L > EXE_kMaxRepeat) return EXE_bError(ERR_M99);
        if (L == 0) L = 1;
    }
    return EXE_bExecuteMainM99(hasP ? 1 : 0, P, L);
}

void EXE_CExecutor::EXE_vExecuteSubM99(unsigned char hasLabel, int label) {
    // The main program has no caller to return to.
    if (m_ucLevel == 0) return;
    EXE_TProg& p = m_pProg[m_ucLevel];
    // Only a count above 1 runs the program again: a count that was never set (0) or a damaged one ends
    // the call instead of repeating it for ever.
    if (p.nRepeat > 1) {
        --p.nRepeat;
        m_Flow.ucRequest = EXE_FLOW_JUMP;
        m_Flow.nTargetLine = p.nStartLine;
        m_Flow.nTargetPos = p.nStartPos;
        return;
    }
    const unsigned char caller = static_cast<unsigned char>(m_ucLevel - 1);
    const EXE_TProg& c = m_pProg[caller];
    m_Flow.nRetLabelAwait = 0;
    m_Flow.ucRequest = EXE_FLOW_RETURN;
    std::memcpy(m_Flow.szCallName, c.szProgName, EXE_kNameSize);
    m_Flow.szCallName[EXE_kNameSize - 1] = '\0';
    // A return that needs no search says so (search kind 0): a target line of 0 then means that the call
    // was the caller's last block and the program ends, never a search left over from an earlier request.
    m_Flow.ucSearchKind = 0;
    if (hasLabel) {
        long pos = 0;
        unsigned long line = 0;
        if (EXE_bFindExistLabel(caller, label, pos, line)) {
            m_Flow.nTargetLine = static_cast<std::int32_t>(line);
            m_Flow.nTargetPos = static_cast<std::int32_t>(pos);
        } else {
            m_Flow.nTargetLine = 0;
            m_Flow.ucSearchKind = EXE_kSearchLabel;
            m_Flow.nSearchNo = label;
        }
    } else {
        m_Flow.nTargetLine = c.nRetLine;
        m_Flow.nTargetPos = c.nRetPos;
    }
}

unsigned char EXE_CExecutor::EXE_bExecuteMainM99(unsigned char hasLabel, int label, int count) {
    EXE_TProg& p = m_pProg[0];
    if (count > 0) {
        ++p.nMainPass;
        if (p.nMainPass >= count) {
            p.nMainPass = 0;
            return 1;
        }
    }
    if (!hasLabel) {
        m_Flow.ucRequest = EXE_FLOW_JUMP;
        m_Flow.nTargetLine = 1;
        m_Flow.nTargetPos = 0;
        return 1;
    }
    long pos = 0;
    unsigned long line = 0;
    if (!EXE_bFindExistLabel(0, label, pos, line)) return EXE_bError(ERR_NOT_FOUND);
    m_Flow.ucRequest = EXE_FLOW_JUMP;
    m_Flow.nTargetLine = static_cast<std::int32_t>(line);
    m_Flow.nTargetPos = static_cast<std::int32_t>(pos);
    return 1;
}

unsigned char EXE_CExecutor::EXE_bExecuteG77(unsigned short statement) {
    const LEX_TLexToken* tk = m_pBlock->taToken;
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    // The words after G77 as (letter, value) pairs.
    char letters[8];
    int values[8];
    int cnt = 0;
    if (s.ucFirst != s.ucLast) {
        unsigned char t = tk[s.ucFirst].ucNext;
        for (int guard = 0; t != 0 && guard < LEX_kMaxTokens; ++guard) {
            const char c = tk[t].tVal.szText[0];
            const unsigned char vt = t != s.ucLast ? tk[t].ucNext : 0;
            double v = 0.0;
            bool isInt = true;
            int n = 0;
            if (cnt >= 8 || !vt || !EXE_bTokValue(tk[vt], v, isInt) || !EXE_bToInt(v, n)) return 1;
            letters[cnt] = c;
            values[cnt++] = n;
            if (vt == s.ucLast) break;
            t = tk[vt].ucNext;
        }
    }
    int i = 0;
    int h = -1, a = -1, b = -1, c = -1;
    if (i < cnt && letters[i] == 'H') h = values[i++];
    if (i < cnt && letters[i] == 'N') a = values[i++];
    if (a != -1 && i < cnt && letters[i] == 'N') b = values[i++];
    if (i < cnt && letters[i] == 'S') c = values[i++];
    if (i != cnt) return 1; // any other shape does nothing
    if (c < -1 || c > EXE_kMaxRepeat) return EXE_bError(ERR_ADDRESS_DATA);
    if (h != -1) {
        EXE_vSetSubProg(0, h, c == -1 ? 1 : c, a, b);
    } else if (a != -1) {
        EXE_vSetBlockGo(a, b, c == -1 ? 1 : c, b != -1 ? 1 : 0);
    }
    return 1;
}
