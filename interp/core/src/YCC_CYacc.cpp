#include "YCC_CYacc.h"
#include "ERR_TErrorCodes.h"

#include "ERR_CIPR.h"

#include <cstring>

YCC_CYacc::YCC_CYacc(ERR_CIPR* err) : m_pErr(err) {}

void YCC_CYacc::YCC_vSetTables(const YCC_TTokenEntry* tokenTable, unsigned short tokenCnt,
                               const YCC_TGrammarNode* trie, unsigned short trieCnt) {
    m_tpTokenTable = tokenTable;
    m_usTokenCnt = tokenTable ? tokenCnt : 0;
    m_tpTrie = trie;
    m_usTrieCnt = trie ? trieCnt : 0;
}

void YCC_CYacc::YCC_vSetTokenMem(YCC_TYaccToken* statements, unsigned short capacity) {
    m_tpStmts = statements;
    m_usCapacity = capacity > YCC_kMaxStatements ? YCC_kMaxStatements : capacity;
}

unsigned char YCC_CYacc::YCC_bError(unsigned char number) {
    // The block's text for the alarm, as a string: the error reporter reads it up to its terminator.
    const std::size_t length = m_pszErrorSource ? strnlen(m_pszErrorSource, sizeof m_szErrorText - 1) : 0;
    if (length) std::memcpy(m_szErrorText, m_pszErrorSource, length);
    m_szErrorText[length] = '\0';
    if (m_pErr) m_pErr->ERR_vSetError(number, m_szErrorText, m_ulLine);
    return 0;
}

unsigned char YCC_CYacc::YCC_bAddStmt(unsigned char kind, unsigned char first, unsigned char last) {
    if (!m_tpStmts || m_usCount >= m_usCapacity) return YCC_bError(ERR_STMTS_FULL);
    m_tpStmts[m_usCount++] = {kind, first, last};
    m_ucCursor = last;
    return 1;
}

// Address data from the token start: [sign] [value], then on over further letters of kind letterKind
// or ',' letter. The statement begins at first.
unsigned char YCC_CYacc::YCC_bAddressData(LEX_TLexToken* tokens, unsigned char first, unsigned char start,
                                          unsigned char letterKind, unsigned char stmtKind) {
    unsigned char cur = start;
    // Each pass moves at least one token forward along the chain; a chain is at most 255 tokens long.
    for (int guard = 0; guard < LEX_kMaxTokens; ++guard) {
        unsigned char t = tokens[cur].ucNext;
        if (t != 0 && (tokens[t].ucKind == LEX_PLUS || tokens[t].ucKind == LEX_MINUS)) {
            cur = t;
            t = tokens[t].ucNext;
        }
        if (t != 0 &&
            (tokens[t].ucKind == LEX_INT || tokens[t].ucKind == LEX_REAL || tokens[t].ucKind == LEX_EXPR)) {
            cur = t;
            t = tokens[t].ucNext;
        }
        if (t != 0 && tokens[t].ucKind == letterKind) {
            cur = t;
            continue;
        }
        if (t != 0 && tokens[t].ucKind == LEX_COMMA) {
            const unsigned char l = tokens[t].ucNext;
            if (l == 0 || tokens[l].ucKind != letterKind) return YCC_bError(ERR_ADDRESS_DATA);
            cur = l;
            continue;
        }
        break;
    }
    return YCC_bAddStmt(stmtKind, first, cur);
}

unsigned char YCC_CYacc::YCC_bTrieStmt(LEX_TLexToken* tokens, unsigned char first, unsigned char root) {
    if (root >= m_usTrieCnt) return YCC_bError(ERR_ADDRESS_DATA);
    unsigned node = root;
    unsigned char lastMatched = first;
    for (int guard = 0; guard < LEX_kMaxTokens; ++guard) {
        const unsigned char t = tokens[lastMatched].ucNext;
        int slot = -1;
        if (t != 0) {
            const unsigned char k = tokens[t].ucKind;
            for (int s = 0; s < 4; ++s)
                if (k != YCC_kNoKind && m_tpTrie[node].ucKind[s] == k) {
                    slot = s;
                    break;
                }
            // A bare variable (#n: a real that carries its variable number) stands wherever a bracketed
            // expression may: "GOTO#1", "M98 P#1 L#2" and "DO#1" take the variable's value as "GOTO[#1]"
            // does, as macro programs are written. A written real ("GOTO 1.5") finds no branch still.
            if (slot < 0 && k == LEX_REAL && tokens[t].nVarNo != -1)
                for (int s = 0; s < 4; ++s)
                    if (m_tpTrie[node].ucKind[s] == LEX_EXPR) {
                        slot = s;
                        break;
                    }
        }
        if (slot >= 0) {
            const unsigned child = m_tpTrie[node].ucChild[slot];
            if (child == 0) return YCC_bAddStmt(m_tpTrie[node].ucStmt[slot], first, t);
            if (child >= m_usTrieCnt) return YCC_bError(ERR_ADDRESS_DATA);
            node = child;
            lastMatched = t;
            continue;
        }
        const unsigned char d = m_tpTrie[node].ucDefault;
        if (d == YCC_kAddressData)
            return YCC_bAddressData(tokens, first, lastMatched, LEX_ADDRESS, YCC_ADDRESS);
        if (d == YCC_kSyntaxError) return YCC_bError(ERR_ADDRESS_DATA);
        return YCC_bAddStmt(d, first, lastMatched);
    }
    return YCC_bError(ERR_ADDRESS_DATA);
}

unsigned char YCC_CYacc::YCC_bYaccProcess(LEX_TLexToken* tokens, const char* errorText, unsigned long line) {
    m_pszErrorSource = errorText;
    m_ulLine = static_cast<std::uint32_t>(line);
    m_usCount = 0;
    if (!tokens) return 1;
    unsigned char t = tokens[0].ucNext;
    // The chain only runs forward, but a bound keeps a damaged array from looping.
    for (int guard = 0; t != 0 && guard < LEX_kMaxTokens; ++guard) {
        m_ucCursor = t;
        const unsigned char k = tokens[t].ucKind;
        const unsigned char cls =
            k < m_usTokenCnt ? m_tpTokenTable[k].ucClass : static_cast<unsigned char>(YCC_TC_NOSTART);
        const unsigned char byte = k < m_usTokenCnt ? m_tpTokenTable[k].ucByte : 0;
        switch (cls) {
        case YCC_TC_PASS:
            break;
        case YCC_TC_STATEMENT:
            if (byte == YCC_ADDRESS || byte == YCC_PARAMLETTERS) {
                if (!YCC_bAddressData(tokens, t, t, byte == YCC_ADDRESS ? LEX_ADDRESS : LEX_NUM_PARAM_LETTER,
                                      byte))
                    return 0;
            } else if (!YCC_bAddStmt(byte, t, t)) {
                return 0;
            }
            break;
        case YCC_TC_TRIE:
            if (!YCC_bTrieStmt(tokens, t, byte)) return 0;
            break;
        default:
            return YCC_bError(ERR_ADDRESS_DATA);
        }
        t = tokens[m_ucCursor].ucNext;
    }
    return 1;
}
