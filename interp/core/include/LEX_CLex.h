// Block lexer: splits the text of one NC block into tokens, driven by a dialect's character table and
// keyword tries (filled by the dialect's lexer subclass, which owns and frees them).
//
// Tokens form a main chain from the head token's next link; every expression hangs as a side chain on
// the alternate link of its expression start token (kind 39).
#pragma once

#include "LEX_TLexToken.h"
#include "LEX_TTables.h"

#include <cstddef>
#include <cstdint>

class ERR_CIPR;

class LEX_CLex {
public:
    // Size of the text field of a block record; the default room the in-place G79 rewrite may use.
    static constexpr std::size_t kBlockTextCapacity = 304;
    static constexpr std::size_t kErrorTextCapacity = 202;

    LEX_CLex(unsigned char dialect, ERR_CIPR* err);
    virtual ~LEX_CLex() = default;
    LEX_CLex(const LEX_CLex&) = delete;
    LEX_CLex& operator=(const LEX_CLex&) = delete;

    // The array for the next block; a capacity above 256 counts as 256.
    void LEX_vSetTokenMem(LEX_TLexToken* tokens, unsigned short capacity);

    // Lexes one block; 1 ok, 0 error (reported with errorText and line). The token array must be set.
    // text must be writable and lie in a buffer of textCapacity bytes: dialect 7 rewrites the text after
    // a G79 in place (two characters longer); a rewrite that would not fit is refused with error 5.
    unsigned char LEX_bLexProcess(char* text, const char* errorText, unsigned long line, long position,
                                  std::size_t textCapacity = kBlockTextCapacity);

    unsigned char LEX_ucGetTokenCnt() const { return m_ucTokenCnt; }
    // The last block holds a '#' token: without one no token refers to a variable, and the parser's
    // variable passes have nothing to do.
    bool LEX_bHasSharp() const { return m_bHasSharp != 0; }
    unsigned char LEX_ucGetDialect() const { return m_ucDialect; }
    const IPR_TDialectTraits& LEX_tTraits() const { return IPR_tDialectTraits(m_ucDialect); }

protected:
    // Attaches the dialect's tables (they stay owned by the subclass). The node counts bound every
    // child index the tries hold: an index outside them reads as "no such keyword".
    void LEX_vSetTables(const LEX_TCharEntry* charTable, const LEX_TKeyNode4* trie4, unsigned short trie4Cnt,
                        const LEX_TKeyNode30* trie30 = nullptr, unsigned short trie30Cnt = 0);

    const LEX_TCharEntry* m_tpCharTable = nullptr;
    const LEX_TKeyNode4* m_tpTrie4 = nullptr;
    const LEX_TKeyNode30* m_tpTrie30 = nullptr;

private:
    // Result of a keyword walk.
    struct TKeyResult {
        enum Kind { Token, IgnoreRest, NoKeyword } eKind;
        unsigned char ucKind; // token kind for Token
        char cValue;          // character the token carries
        std::size_t uEnd;     // index of the first character not consumed
    };

    // First-character table entry of a keyword letter: the kind the letter takes alone, when the next
    // character continues none of its words (a set of 256 bits), so that the trie need not be walked.
    struct TFirstChar {
        std::uint64_t uaFollow[4];
        std::uint8_t ucKind;
        bool bAlone; // false: the root node is missing or its default is no kind (the walk decides)
    };
    template <class TNode>
    static void LEX_vFillFirst(TFirstChar& f, const TNode* trie, unsigned short nodeCnt, unsigned char root);

    unsigned char LEX_bError(unsigned char number);
    unsigned char LEX_bAddToken(unsigned char kind, const LEX_TVal& value, std::size_t offset,
                                char msgKind = 0);
    unsigned char LEX_bAddChar(unsigned char kind, char c, std::size_t offset);
    // The next token, linked behind the last one, cleared but for its kind, position and message kind,
    // its value for the caller to write; nullptr (error set) once the token memory is full.
    LEX_TLexToken* LEX_pNewToken(unsigned char kind, std::size_t offset, char msgKind);
    // The alarm of a full token memory; nullptr.
    LEX_TLexToken* LEX_pTokensFull();
    static void LEX_vBlankToken(LEX_TLexToken& t, unsigned char kind, std::int32_t position, char msgKind);
    void LEX_vMarkExprStart();
    TKeyResult LEX_tWalkKeyword(const char* text, std::size_t start, unsigned char cls,
                                unsigned char root) const;
    // The walk through one of the two tries (their nodes differ only in the number of slots).
    template <class TNode>
    TKeyResult LEX_tWalkTrie(const TNode* trie, unsigned short nodeCnt, const char* text, std::size_t start,
                             unsigned char root) const;
    // Class of the byte at text[i]; 255 for bytes from 0x80 (outside the 7-bit table).
    unsigned char LEX_ucClassOf(unsigned char c) const;
    unsigned char LEX_ucRemapNum(unsigned char kind, char c) const;
    // Kind the text at i would give, without storing it; 0 (and error reported) when invalid.
    unsigned char LEX_bPeekKind(const char* text, std::size_t i, unsigned char& kind);
    unsigned char LEX_bCheckAssignEnd(const char* text, std::size_t i);
    // After "=" at text[i - 1]: the next word is AC or IC, and the family gives them their own value.
    bool LEX_bAbsIncFollows(const char* text, std::size_t i) const;
    unsigned char LEX_bRewriteG79(char* text, std::size_t i, std::size_t capacity);
    unsigned char LEX_bNumber(const char* text, std::size_t& i);
    unsigned char LEX_bText(const char* text, std::size_t& i, unsigned char kind);

    unsigned char m_ucDialect;
    ERR_CIPR* m_pErr;
    LEX_TLexToken* m_tpTokens = nullptr;
    unsigned short m_usCapacity = 0;
    // The block's text for an alarm: the caller's string while a block is lexed, copied (bounded) into
    // m_szErrorText only when an error is reported.
    const char* m_pszErrorSource = nullptr;
    char m_szErrorText[kErrorTextCapacity] = {};
    std::uint32_t m_ulLine = 0;
    long m_lPos = 0;
    std::int16_t m_sBracketDepth = 0;
    unsigned char m_ucTokenCnt = 0;
    unsigned char m_ucExprStart = 0;
    unsigned char m_bLinkToAlt = 0;
    unsigned char m_bLinkFromExprStart = 0;
    unsigned char m_bInBracketExpr = 0;
    unsigned char m_bInAssign = 0;
    unsigned char m_ucPeekKind = 0;
    unsigned char m_bHasSharp = 0;
    unsigned short m_usTrie4Cnt = 0;
    unsigned short m_usTrie30Cnt = 0;
    TFirstChar m_taFirst[LEX_kCharTableSize] = {}; // built from the tables by LEX_vSetTables
};
