// Loops of the macro language: WHILE [condition] DO n, DO n and END n, kept in one table per program level.
#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"

#include "EXE_Util.h"
#include "PAR_CParser.h"

#include <cstring>

void EXE_CExecutor::EXE_vResetLoop() {
    std::memset(m_pLoops.get(), 0, sizeof(EXE_TLoop) * EXE_kLevels * EXE_kLoopEntries);
}

void EXE_CExecutor::EXE_vResetLoop(unsigned char level) {
    EXE_TLoop* t = EXE_tpLoops(level);
    if (t) std::memset(t, 0, sizeof(EXE_TLoop) * EXE_kLoopEntries);
}

unsigned char EXE_CExecutor::EXE_bFindFreeLoop(int number, int condition, long position,
                                               unsigned int& index) {
    EXE_TLoop* t = EXE_tpLoops(m_ucLevel);
    if (!t) return EXE_bError(ERR_LOOP_TABLE);
    int i = 0;
    for (int guard = 0; t[i].nNext != 0 && guard < EXE_kLoopEntries; ++guard) {
        const int n = t[i].nNext;
        if (n <= i || n >= EXE_kLoopEntries) break;
        i = n;
        if (t[i].nNumber == number) {
            if (t[i].nDoPos != position) return EXE_bError(ERR_DEFINED_TWICE);
            t[i].nCond = condition;
            index = static_cast<unsigned int>(i);
            return 2;
        }
    }
    const int free = i + 1;
    if (free >= EXE_kLoopEntries) return EXE_bError(ERR_LOOP_TABLE);
    t[free] = {condition,
               number,
               static_cast<std::int32_t>(m_pBlock ? m_pBlock->ulLine : 0),
               static_cast<std::int32_t>(position),
               0,
               -1,
               0};
    t[i].nNext = free;
    index = static_cast<unsigned int>(free);
    return 1;
}

unsigned char EXE_CExecutor::EXE_bFindExistLoop(int number, long endPosition, unsigned long endLine,
                                                unsigned int& index) {
    EXE_TLoop* t = EXE_tpLoops(m_ucLevel);
    if (!t) return 0;
    for (int i = t[0].nNext; i > 0 && i < EXE_kLoopEntries;) {
        if (t[i].nNumber == number) {
            if (t[i].ulEndLine == 0 && t[i].nEndPos < 0) {
                t[i].ulEndLine = static_cast<std::uint32_t>(endLine);
                t[i].nEndPos = static_cast<std::int32_t>(endPosition);
            }
            index = static_cast<unsigned int>(i);
            return 1;
        }
        const int n = t[i].nNext;
        if (n <= i) break;
        i = n;
    }
    return 0;
}

unsigned char EXE_CExecutor::EXE_bFindExistEnd(int number, long& position, unsigned long& line) const {
    const EXE_TLoop* t = EXE_tpGetLoops(m_ucLevel);
    if (!t) return 0;
    for (int i = t[0].nNext; i > 0 && i < EXE_kLoopEntries;) {
        if (t[i].nNumber == number) {
            if (t[i].nEndPos < 0) return 0;
            position = t[i].nEndPos;
            line = t[i].ulEndLine;
            return 1;
        }
        const int n = t[i].nNext;
        if (n <= i) break;
        i = n;
    }
    return 0;
}

unsigned char EXE_CExecutor::EXE_bCheckLoop(unsigned int index) const {
    const EXE_TLoop* t = EXE_tpGetLoops(m_ucLevel);
    if (!t || index == 0 || index >= static_cast<unsigned int>(EXE_kLoopEntries)) return 0;
    const long a = t[index].nDoPos, b = t[index].nEndPos;
    for (int i = t[0].nNext; i > 0 && i < EXE_kLoopEntries;) {
        if (static_cast<unsigned int>(i) != index) {
            const long c = t[i].nDoPos, d = t[i].nEndPos;
            if (c > 0) {
                if (d > 0 && ((a < c && c < b && b < d) || (c < a && a < d && d < b))) return 0;
                if (d < 0 && a < c && c < b) return 0;
            }
        }
        const int n = t[i].nNext;
        if (n <= i) break;
        i = n;
    }
    return 1;
}

// Steps 1-2 of WHILE and DO: the loop number and the registration.
unsigned char EXE_CExecutor::EXE_bLoopRegister(unsigned short statement, int condition) {
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    double v = 0.0;
    bool isInt = true;
    int n = 0;
    if (!EXE_bTokValue(m_pBlock->taToken[s.ucLast], v, isInt) || !EXE_bToInt(v, n))
        return EXE_bError(ERR_LOOP_END);
    unsigned int index = 0;
    if (!EXE_bFindFreeLoop(n, condition, EXE_nBlockPos(m_pBlock), index)) return 0;
    m_nLoopNo = n;
    return 1;
}

unsigned char EXE_CExecutor::EXE_bExecuteWHL(unsigned short statement) {
    const LEX_TLexToken* tk = m_pBlock->taToken;
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    double cond = 0.0;
    bool isInt = true;
    // A condition that was not evaluated is false: the loop is left rather than run on an unknown value.
    if (!EXE_bTokValue(tk[tk[s.ucFirst].ucNext], cond, isInt)) cond = 0.0;
    const int c = cond != 0.0 ? 1 : 0;
    if (!EXE_bLoopRegister(statement, c)) return 0;
    if (c) return 1;
    m_Flow.ucRequest = EXE_FLOW_JUMP;
    long pos = 0;
    unsigned long line = 0;
    if (EXE_bFindExistEnd(m_nLoopNo, pos, line)) {
        m_Flow.nTargetLine = static_cast<std::int32_t>(line);
        m_Flow.nTargetPos = static_cast<std::int32_t>(pos);
    } else {
        m_Flow.nTargetLine = 0;
        m_Flow.ucSearchKind = EXE_kSearchEnd;
        m_Flow.nSearchNo = m_nLoopNo;
    }
    return 1;
}

unsigned char EXE_CExecutor::EXE_bExecuteDO(unsigned short statement) {
    return EXE_bLoopRegister(statement, 1);
}

unsigned char EXE_CExecutor::EXE_bExecuteEND(unsigned short statement) {
    const LEX_TLexToken* tk = m_pBlock->taToken;
    const YCC_TYaccToken& s = m_pBlock->taStmt[statement];
    double v = 0.0;
    bool isInt = true;
    int n = 0;
    if (!EXE_bTokValue(tk[s.ucLast], v, isInt) || !EXE_bToInt(v, n)) return EXE_bError(ERR_LOOP_END);
    unsigned int index = 0;
    if (!EXE_bFindExistLoop(n, tk[s.ucFirst].lPos, m_pBlock->ulLine, index)) return EXE_bError(ERR_LOOP_END);
    if (!EXE_bCheckLoop(index)) return EXE_bError(ERR_LOOP_CHECK);
    const EXE_TLoop& l = m_pLoops[m_ucLevel * EXE_kLoopEntries + index];
    if (l.nCond) {
        m_Flow.ucRequest = EXE_FLOW_JUMP;
        m_Flow.nTargetLine = l.nDoLine;
        m_Flow.nTargetPos = l.nDoPos;
        return 1;
    }
    std::int32_t line = 0, pos = 0;
    if (EXE_bNextBlockPos(line, pos)) {
        m_Flow.ucRequest = EXE_FLOW_JUMP;
        m_Flow.nTargetLine = line;
        m_Flow.nTargetPos = pos;
    }
    return 1;
}
