// Grammar matcher: groups the main token chain of one block into statements, driven by a dialect's
// token table and grammar trie (filled by the dialect's grammar subclass, which owns and frees them).
#pragma once

#include "LEX_TLexToken.h"
#include "YCC_TTables.h"
#include "YCC_TYaccToken.h"

#include <cstddef>
#include <cstdint>

class ERR_CIPR;

class YCC_CYacc {
public:
    static constexpr std::size_t kErrorTextCapacity = 201;

    explicit YCC_CYacc(ERR_CIPR* err);
    virtual ~YCC_CYacc() = default;
    YCC_CYacc(const YCC_CYacc&) = delete;
    YCC_CYacc& operator=(const YCC_CYacc&) = delete;

    // The array for the next block; a capacity above 128 counts as 128.
    void YCC_vSetTokenMem(YCC_TYaccToken* statements, unsigned short capacity);
    // Matches one block (tokens: the block's array of 256 tokens); 1 ok, 0 error (reported with errorText
    // and line).
    unsigned char YCC_bYaccProcess(LEX_TLexToken* tokens, const char* errorText, unsigned long line);
    unsigned short YCC_usGetTokenCnt() const { return m_usCount; }

protected:
    // Attaches the dialect's tables (they stay owned by the subclass). tokenCnt entries cover the token
    // kinds 0..tokenCnt-1; a kind beyond them cannot begin a statement. A child index outside trieCnt
    // nodes reads as a syntax error.
    void YCC_vSetTables(const YCC_TTokenEntry* tokenTable, unsigned short tokenCnt,
                        const YCC_TGrammarNode* trie, unsigned short trieCnt);

    const YCC_TTokenEntry* m_tpTokenTable = nullptr;
    const YCC_TGrammarNode* m_tpTrie = nullptr;

private:
    unsigned char YCC_bError(unsigned char number);
    unsigned char YCC_bAddStmt(unsigned char kind, unsigned char first, unsigned char last);
    unsigned char YCC_bAddressData(LEX_TLexToken* tokens, unsigned char first, unsigned char start,
                                   unsigned char letterKind, unsigned char stmtKind);
    unsigned char YCC_bTrieStmt(LEX_TLexToken* tokens, unsigned char first, unsigned char root);

    ERR_CIPR* m_pErr;
    YCC_TYaccToken* m_tpStmts = nullptr;
    unsigned short m_usCapacity = 0;
    unsigned short m_usCount = 0;
    // The block's text for an alarm: the caller's string while a block is matched, copied (bounded) into
    // m_szErrorText only when an error is reported.
    const char* m_pszErrorSource = nullptr;
    char m_szErrorText[kErrorTextCapacity] = {};
    std::uint32_t m_ulLine = 0;
    unsigned char m_ucCursor = 0;
    unsigned short m_usTokenCnt = 0;
    unsigned short m_usTrieCnt = 0;
};
