#include "LEX_CLex.h"
#include "ERR_TErrorCodes.h"

#include "ERR_CIPR.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned char kNoClass = 255;
// 10^0 .. 10^12, each exact in a double: the divisors of a number of at most twelve characters.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

bool isEndKind(unsigned char k) {
    return k <= 10 || (k >= 40 && k <= 44) || k == 47 || k == 48 || (k >= 54 && k <= 68) ||
           (k >= 71 && k <= 78);
}

} // namespace

LEX_CLex::LEX_CLex(unsigned char dialect, ERR_CIPR* err) : m_ucDialect(dialect), m_pErr(err) {}

void LEX_CLex::LEX_vSetTables(const LEX_TCharEntry* charTable, const LEX_TKeyNode4* trie4,
                              unsigned short trie4Cnt, const LEX_TKeyNode30* trie30,
                              unsigned short trie30Cnt) {
    m_tpCharTable = charTable;
    m_tpTrie4 = trie4;
    m_usTrie4Cnt = trie4 ? trie4Cnt : 0;
    m_tpTrie30 = trie30;
    m_usTrie30Cnt = trie30 ? trie30Cnt : 0;
    for (std::size_t c = 0; c < LEX_kCharTableSize; ++c) {
        TFirstChar& f = m_taFirst[c];
        f = {};
        if (!charTable) continue;
        if (charTable[c].ucClass == LEX_CC_KEYWORD4)
            LEX_vFillFirst(f, m_tpTrie4, m_usTrie4Cnt, charTable[c].ucByte);
        else if (charTable[c].ucClass == LEX_CC_KEYWORD30)
            LEX_vFillFirst(f, m_tpTrie30, m_usTrie30Cnt, charTable[c].ucByte);
    }
}

// What the walk from the root gives when the character after the letter matches none of the root's slots
// (LEX_tWalkTrie): the root's default, if it is a kind, consuming the letter alone.
template <class TNode>
void LEX_CLex::LEX_vFillFirst(TFirstChar& f, const TNode* trie, unsigned short nodeCnt, unsigned char root) {
    if (!trie || root >= nodeCnt) return;
    const TNode& n = trie[root];
    const unsigned char d = n.ucDefault;
    if (d == LEX_kFallBack || d == LEX_kNoKeyword || d == LEX_kIgnoreRest) return;
    // The walk never matches a slot with the terminator or the empty-slot byte.
    for (const unsigned char ch : n.ucChar)
        if (ch != 0 && ch != LEX_kNoChar) f.uaFollow[ch >> 6] |= std::uint64_t{1} << (ch & 63);
    f.ucKind = d;
    f.bAlone = true;
}

void LEX_CLex::LEX_vSetTokenMem(LEX_TLexToken* tokens, unsigned short capacity) {
    m_tpTokens = tokens;
    m_usCapacity = capacity > LEX_kMaxTokens ? LEX_kMaxTokens : capacity;
}

unsigned char LEX_CLex::LEX_bError(unsigned char number) {
    // The block's text for the alarm, as a string: the error reporter reads it up to its terminator.
    const std::size_t length = m_pszErrorSource ? strnlen(m_pszErrorSource, sizeof m_szErrorText - 1) : 0;
    if (length) std::memcpy(m_szErrorText, m_pszErrorSource, length);
    m_szErrorText[length] = '\0';
    if (m_pErr) m_pErr->ERR_vSetError(number, m_szErrorText, m_ulLine);
    return 0;
}

// The table has 128 entries: a byte from 0x80 on (UTF-8 text, e.g. Korean in a comment) has no entry
// and must never index it.
unsigned char LEX_CLex::LEX_ucClassOf(unsigned char c) const {
    if (c >= LEX_kCharTableSize || !m_tpCharTable) return kNoClass;
    return m_tpCharTable[c].ucClass;
}

unsigned char LEX_CLex::LEX_ucRemapNum(unsigned char kind, char c) const {
    // Outside an expression (most characters) the dialect's traits are not asked.
    if (!(m_bInBracketExpr || m_bInAssign) || !LEX_tTraits().bExprFunctionLetters) return kind;
    switch (kind) {
    case LEX_ADDRESS:
        if (c == 'A') return LEX_ATAN;
        if (c == 'C') return LEX_COS;
        if (c == 'R') return LEX_SQRT;
        return kind;
    case LEX_S:
        return LEX_SIN;
    case LEX_T:
        return LEX_FIX;
    case LEX_ASSIGN:
        return LEX_EQ;
    default:
        return kind;
    }
}

// A token's fields but for the link into a chain: every field is written, of the value its first eight
// bytes (the whole of a number, a character with its terminator). A character or number token is read no
// further; a text token (LEX_bText) writes its value whole. The rest of the 104 bytes is left as it was,
// not cleared for every token.
void LEX_CLex::LEX_vBlankToken(LEX_TLexToken& t, unsigned char kind, std::int32_t position, char msgKind) {
    t.ucKind = kind;
    std::memset(&t.tVal, 0, sizeof t.tVal.dVal);
    t.cMsgKind = msgKind;
    t.lPos = position;
    t.nMul = 1;
    t.nVarNo = -1;
    t.ucNext = 0;
    t.ucAltNext = 0;
}

LEX_TLexToken* LEX_CLex::LEX_pTokensFull() {
    LEX_bError(ERR_LEX_TOKENS_FULL);
    return nullptr;
}

// Taken into its callers, even at link time (always_inline): it runs for every token, and a call would make
// the callers keep their numbers in memory around it. The alarm of a full token memory, which needs a frame
// of its own, is called out of it.
[[gnu::always_inline]] inline LEX_TLexToken* LEX_CLex::LEX_pNewToken(unsigned char kind, std::size_t offset,
                                                                     char msgKind) {
    // The lexer's state is read before the first write into the token memory: a byte written there may,
    // to the compiler, be one of the members, which it would otherwise read again after every write.
    const unsigned char last = m_ucTokenCnt;
    if (last + 1 >= m_usCapacity) [[unlikely]]
        return LEX_pTokensFull();
    const unsigned char idx = static_cast<unsigned char>(last + 1);
    LEX_TLexToken* const tokens = m_tpTokens;
    LEX_TLexToken& from = tokens[m_bLinkFromExprStart ? m_ucExprStart : last];
    const bool toAlt = m_bLinkToAlt != 0;
    const auto position = static_cast<std::int32_t>(m_lPos + static_cast<long>(offset));
    m_bLinkFromExprStart = 0;
    m_bLinkToAlt = 0;
    m_ucTokenCnt = idx;
    if (kind == LEX_SHARP) m_bHasSharp = 1;
    if (toAlt)
        from.ucAltNext = idx;
    else
        from.ucNext = idx;
    LEX_TLexToken& t = tokens[idx];
    LEX_vBlankToken(t, kind, position, msgKind);
    return &t;
}

unsigned char LEX_CLex::LEX_bAddToken(unsigned char kind, const LEX_TVal& value, std::size_t offset,
                                      char msgKind) {
    LEX_TLexToken* t = LEX_pNewToken(kind, offset, msgKind);
    if (!t) return 0;
    t->tVal = value;
    return 1;
}

// Taken into the block loop, as the token it makes (always_inline, see LEX_pNewToken).
[[gnu::always_inline]] inline unsigned char LEX_CLex::LEX_bAddChar(unsigned char kind, char c,
                                                                   std::size_t offset) {
    // The token comes cleared: only the character is written (no value to clear and copy besides).
    LEX_TLexToken* t = LEX_pNewToken(kind, offset, 0);
    if (!t) return 0;
    t->tVal.szText[0] = c;
    return 1;
}

void LEX_CLex::LEX_vMarkExprStart() {
    m_tpTokens[0].ucKind = 1;
    m_ucExprStart = m_ucTokenCnt;
    m_bLinkToAlt = 1;
}

LEX_CLex::TKeyResult LEX_CLex::LEX_tWalkKeyword(const char* text, std::size_t start, unsigned char cls,
                                                unsigned char root) const {
    if (cls == LEX_CC_KEYWORD30) return LEX_tWalkTrie(m_tpTrie30, m_usTrie30Cnt, text, start, root);
    return LEX_tWalkTrie(m_tpTrie4, m_usTrie4Cnt, text, start, root);
}

template <class TNode>
LEX_CLex::TKeyResult LEX_CLex::LEX_tWalkTrie(const TNode* trie, unsigned short nodeCnt, const char* text,
                                             std::size_t start, unsigned char root) const {
    constexpr int kSlots = static_cast<int>(sizeof trie->ucChar);
    const TKeyResult none{TKeyResult::NoKeyword, 0, text[start], start + 1};
    if (trie == nullptr || root >= nodeCnt) return none;

    unsigned node = root;
    std::size_t j = start + 1;
    // Every step consumes one character, so a trie whose children point back cannot loop.
    for (;;) {
        const TNode& n = trie[node];
        const unsigned char c = static_cast<unsigned char>(text[j]);
        int slot = -1;
        if (c != 0 && c != LEX_kNoChar)
            for (int s = 0; s < kSlots; ++s)
                if (n.ucChar[s] == c) {
                    slot = s;
                    break;
                }
        if (slot >= 0) {
            const unsigned child = n.ucChild[slot];
            if (child == 0) return {TKeyResult::Token, n.ucKind[slot], static_cast<char>(c), j + 1};
            if (child >= nodeCnt) return none;
            node = child;
            ++j;
            continue;
        }
        unsigned char d = n.ucDefault;
        if (d == LEX_kFallBack) {
            d = trie[root].ucDefault;
            if (d == LEX_kFallBack) return none; // a root that falls back to itself names no keyword
            j = start + 1;
        }
        if (d == LEX_kNoKeyword) return none;
        if (d == LEX_kIgnoreRest) return {TKeyResult::IgnoreRest, 0, text[start], j};
        return {TKeyResult::Token, d, text[start], j};
    }
}

unsigned char LEX_CLex::LEX_bPeekKind(const char* text, std::size_t i, unsigned char& kind) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0) {
        kind = LEX_IGNORE;
        return 1;
    }
    const unsigned char cls = LEX_ucClassOf(c);
    switch (cls) {
    case LEX_CC_COMMENT_START:
    case LEX_CC_END:
        kind = LEX_IGNORE;
        break;
    case LEX_CC_COMMENT_END:
    case LEX_CC_BLANK:
        kind = 255;
        break; // gives no token
    case LEX_CC_SINGLE:
        kind = LEX_ucRemapNum(m_tpCharTable[c].ucByte, static_cast<char>(c));
        break;
    case LEX_CC_NUMBER:
        kind = LEX_INT;
        break;
    case LEX_CC_KEYWORD4:
    case LEX_CC_KEYWORD30: {
        const TKeyResult r = LEX_tWalkKeyword(text, i, cls, m_tpCharTable[c].ucByte);
        if (r.eKind == TKeyResult::NoKeyword) return LEX_bError(ERR_LEX_NO_WORD);
        kind = r.eKind == TKeyResult::IgnoreRest ? static_cast<unsigned char>(LEX_IGNORE) : r.ucKind;
        break;
    }
    case LEX_CC_QUOTE:
        kind = LEX_QUOTED;
        break;
    case LEX_CC_MESSAGE:
        kind = LEX_MESSAGE;
        break;
    default:
        return LEX_bError(ERR_LEX_NO_WORD);
    }
    m_ucPeekKind = kind;
    return 1;
}

unsigned char LEX_CLex::LEX_bCheckAssignEnd(const char* text, std::size_t i) {
    unsigned char kind = 0;
    if (!LEX_bPeekKind(text, i, kind)) return 0;
    bool end = isEndKind(kind);
    if (!end && (kind == LEX_SHARP || kind == LEX_NUM_OWN_LBRACKET)) {
        const unsigned char last = m_tpTokens[m_ucTokenCnt].ucKind;
        end = last == LEX_RBRACKET || last == LEX_ASSIGN || last == LEX_INT || last == LEX_REAL ||
              (last >= 40 && last <= 48) || last < 13 || last > 51;
    }
    if (end) {
        m_bInAssign = 0;
        m_bLinkFromExprStart = 1;
        m_bLinkToAlt = 0; // an empty expression keeps an empty side chain
    }
    return 1;
}

bool LEX_CLex::LEX_bAbsIncFollows(const char* text, std::size_t i) const {
    if (!LEX_tTraits().bAbsIncAfterAssign) return false;
    while (text[i] != 0 && LEX_ucClassOf(static_cast<unsigned char>(text[i])) == LEX_CC_BLANK)
        ++i;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const unsigned char cls = LEX_ucClassOf(c);
    if (c == 0 || (cls != LEX_CC_KEYWORD4 && cls != LEX_CC_KEYWORD30)) return false;
    const TKeyResult r = LEX_tWalkKeyword(text, i, cls, m_tpCharTable[c].ucByte);
    return r.eKind == TKeyResult::Token && (r.ucKind == LEX_AC || r.ucKind == LEX_IC);
}

// Dialect 7 wraps the words after G79 up to the first N as "{...}". The text grows by two characters
// and the buffer is the block record's: refuse what would not fit instead of writing past it.
unsigned char LEX_CLex::LEX_bRewriteG79(char* text, std::size_t i, std::size_t capacity) {
    const std::size_t total = strnlen(text, capacity);
    if (total >= capacity || total + 3 > capacity) return LEX_bError(ERR_LEX_SPLIT);
    char* rest = text + i;
    const std::size_t len = total - i;
    std::size_t k = 0;
    while (k < len && rest[k] != 'N')
        ++k;
    std::memmove(rest + k + 2, rest + k, len - k + 1);
    std::memmove(rest + 1, rest, k);
    rest[0] = '{';
    rest[k + 1] = '}';
    return 1;
}

// Called from the block loop alone, and taken into it (inline): it runs for every number of a block.
inline unsigned char LEX_CLex::LEX_bNumber(const char* text, std::size_t& i) {
    const std::size_t start = i;
    // One pass over the characters: at most twelve, as an integer they stay below 2^40 and are exact in a
    // double, and so is the power of ten of at most eleven decimals, so one division gives the correctly
    // rounded value that strtod gives, without its general conversion. A character other than a digit or
    // the point (a dialect's own number character) takes the general way.
    std::uint64_t digits = 0;
    int decimals = 0;
    bool point = false;
    bool plain = true;
    std::size_t len = 0;
    // Called at a number character: the character table is there.
    const LEX_TCharEntry* const table = m_tpCharTable;
    for (;; ++len) {
        const unsigned char c = static_cast<unsigned char>(text[start + len]);
        if (c == 0 || c >= LEX_kCharTableSize || table[c].ucClass != LEX_CC_NUMBER) break;
        if (c == '.') {
            if (point) return LEX_bError(ERR_LEX_SECOND_POINT);
            point = true;
        }
        if (len == 12) return LEX_bError(ERR_LEX_NUMBER_LONG);
        if (c >= '0' && c <= '9') {
            digits = digits * 10 + (c - '0');
            if (point) ++decimals;
        } else if (c != '.') {
            plain = false;
        }
    }
    i = start + len;
    char buf[16];
    if (!plain) {
        std::memcpy(buf, text + start, len);
        buf[len] = '\0';
    }
    const long long whole = plain   ? static_cast<long long>(digits)
                            : point ? 0
                                    : std::strtoll(buf, nullptr, 10);
    const bool real = point || whole > INT32_MAX; // twelve digits do not fit the 32-bit integer of a token
    LEX_TLexToken* t = LEX_pNewToken(real ? LEX_REAL : LEX_INT, start, 0);
    if (!t) return 0;
    if (point)
        t->tVal.dVal =
            plain ? static_cast<double>(digits) / kPowersOfTen[decimals] : std::strtod(buf, nullptr);
    else if (real)
        t->tVal.dVal = static_cast<double>(whole); // the exact value as a real
    else
        t->tVal.nVal = static_cast<std::int32_t>(whole);
    return 1;
}

// Quoted text (kind 52) or message text (kind 53). Any byte may stand in them, UTF-8 included.
unsigned char LEX_CLex::LEX_bText(const char* text, std::size_t& i, unsigned char kind) {
    const std::size_t start = i;
    LEX_TVal v{};
    char msgKind = 0;
    std::size_t from = i + 1;
    std::size_t to;
    if (kind == LEX_QUOTED) {
        const char q = text[i];
        to = from;
        while (text[to] != 0 && text[to] != q)
            ++to;
        if (text[to] == 0) return LEX_bError(ERR_STRING_OPEN);
        i = to + 1;
    } else {
        const char c = text[from];
        if ((c >= '0' && c <= '9') || c == ' ') {
            msgKind = c;
            ++from;
        } else {
            msgKind = ' ';
        }
        to = from + std::strlen(text + from);
        i = to;
    }
    if (to - from > LEX_kMaxTextLen) return LEX_bError(ERR_STRING_LONG);
    std::memcpy(v.szText, text + from, to - from);
    return LEX_bAddToken(kind, v, start, msgKind);
}

unsigned char LEX_CLex::LEX_bLexProcess(char* text, const char* errorText, unsigned long line, long position,
                                        std::size_t textCapacity) {
    // Block start.
    m_pszErrorSource = errorText;
    m_ulLine = static_cast<std::uint32_t>(line);
    m_lPos = position;
    m_sBracketDepth = 0;
    m_ucTokenCnt = 0;
    m_ucExprStart = 0;
    m_bLinkToAlt = m_bLinkFromExprStart = m_bInBracketExpr = m_bInAssign = 0;
    m_ucPeekKind = 0;
    m_bHasSharp = 0;
    if (!m_tpTokens || m_usCapacity == 0) return LEX_bError(ERR_LEX_TOKENS_FULL);
    LEX_vBlankToken(m_tpTokens[0], 0, 0, 0);
    if (!text) return 1;
    // Without a character table every character is invalid.
    const LEX_TCharEntry* const table = m_tpCharTable;
    if (!table) return text[0] == 0 ? 1 : LEX_bError(ERR_LEX_NO_WORD);
    auto classOf = [table](unsigned char c) { return c < LEX_kCharTableSize ? table[c].ucClass : kNoClass; };

    const bool g79Braces = LEX_tTraits().bG79ConditionBraces;
    std::size_t i = 0;
    // After a token: an assignment's expression ends before the next word that cannot continue it; 0 on
    // an error (reported).
    auto assignGoesOn = [&]() -> bool {
        return !m_bInAssign || text[i] == 0 || classOf(static_cast<unsigned char>(text[i])) == LEX_CC_BLANK ||
               LEX_bCheckAssignEnd(text, i);
    };
    while (text[i] != 0) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (g79Braces && m_ucTokenCnt > 0 && m_tpTokens[m_ucTokenCnt].ucKind == LEX_NUM_G79 &&
            (c == 'L' || c == 'E')) {
            if (!LEX_bRewriteG79(text, i, textCapacity)) return 0;
            c = static_cast<unsigned char>(text[i]);
        }
        const unsigned char cls = classOf(c);
        switch (cls) {
        case LEX_CC_COMMENT_START:
            if (!LEX_bAddChar(LEX_IGNORE, static_cast<char>(c), i)) return 0;
            ++i;
            if (!assignGoesOn()) return 0;
            // Inside a comment everything is text, bytes from 0x80 included, up to its end: only a comment
            // start makes a token there. The comment is read here to its end, so that the loop over the
            // block asks no comment state for every character.
            for (; text[i] != 0; ++i) {
                const unsigned char inner = classOf(static_cast<unsigned char>(text[i]));
                if (inner == LEX_CC_COMMENT_END) {
                    ++i;
                    break;
                }
                if (inner == LEX_CC_COMMENT_START && !LEX_bAddChar(LEX_IGNORE, text[i], i)) return 0;
            }
            continue;
        case LEX_CC_COMMENT_END:
            ++i;
            break;
        case LEX_CC_BLANK:
            ++i;
            break;
        case LEX_CC_END:
            if (m_lPos + static_cast<long>(i) == 0 && !LEX_bAddChar(LEX_IGNORE, static_cast<char>(c), i))
                return 0;
            return 1;
        case LEX_CC_SINGLE: {
            const unsigned char kind = LEX_ucRemapNum(table[c].ucByte, static_cast<char>(c));
            if (kind == LEX_LBRACKET) {
                ++m_sBracketDepth;
                if (!m_bInBracketExpr && !m_bInAssign) {
                    if (!LEX_bAddChar(LEX_EXPR, static_cast<char>(c), i)) return 0;
                    m_bInBracketExpr = 1;
                    LEX_vMarkExprStart();
                } else if (!LEX_bAddChar(LEX_LBRACKET, static_cast<char>(c), i)) {
                    return 0;
                }
            } else if (kind == LEX_RBRACKET) {
                if (m_sBracketDepth == 0) return LEX_bError(ERR_LEX_SPLIT);
                --m_sBracketDepth;
                if (m_sBracketDepth == 0 && m_bInBracketExpr) {
                    m_bInBracketExpr = 0;
                    m_bLinkFromExprStart = 1;
                    m_bLinkToAlt = 0;
                } else if (!LEX_bAddChar(LEX_RBRACKET, static_cast<char>(c), i)) {
                    return 0;
                }
            } else if (kind == LEX_ASSIGN) {
                // A second '=' inside an assignment has no meaning: an assignment without its end.
                if (m_bInAssign) return LEX_bError(ERR_LEX_NO_WORD);
                if (!LEX_bAddChar(LEX_ASSIGN, static_cast<char>(c), i)) return 0;
                // "X=AC(10.)": AC and IC take the bracketed value as an expression of its own, so the
                // assignment's expression is not opened.
                if (!m_bInBracketExpr && !LEX_bAbsIncFollows(text, i + 1)) {
                    m_bInAssign = 1;
                    if (!LEX_bAddChar(LEX_EXPR, static_cast<char>(c), i)) return 0;
                    LEX_vMarkExprStart();
                }
            } else if (kind == LEX_DIV && !m_bInBracketExpr && !m_bInAssign) {
                if (!LEX_bAddChar(LEX_BLOCKSKIP, static_cast<char>(c), i)) return 0;
            } else if (!LEX_bAddChar(kind, static_cast<char>(c), i)) {
                return 0;
            }
            ++i;
            break;
        }
        case LEX_CC_NUMBER:
            if (!LEX_bNumber(text, i)) return 0;
            break;
        case LEX_CC_KEYWORD4:
        case LEX_CC_KEYWORD30: {
            // A letter followed by a character that continues none of its words (a digit, mostly) is the
            // letter alone, as the walk would find at its first step.
            const TFirstChar& f = m_taFirst[c];
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            if (f.bAlone && ((f.uaFollow[next >> 6] >> (next & 63)) & 1) == 0) {
                if (!LEX_bAddChar(f.ucKind, static_cast<char>(c), i)) return 0;
                ++i;
                break;
            }
            const TKeyResult r = LEX_tWalkKeyword(text, i, cls, table[c].ucByte);
            if (r.eKind == TKeyResult::NoKeyword) return LEX_bError(ERR_LEX_NO_WORD);
            if (r.eKind == TKeyResult::IgnoreRest) return 1;
            if (!LEX_bAddChar(r.ucKind, r.cValue, i)) return 0;
            i = r.uEnd;
            break;
        }
        case LEX_CC_QUOTE:
        case LEX_CC_MESSAGE: {
            // The text moves a copy of the index: the block's index, whose address is never taken, can
            // stay in a register through the whole block.
            std::size_t end = i;
            if (!LEX_bText(text, end, cls == LEX_CC_QUOTE ? LEX_QUOTED : LEX_MESSAGE)) return 0;
            i = end;
            break;
        }
        default:
            // Class 4, a class the table does not know, or a byte from 0x80 outside comments and texts.
            return LEX_bError(ERR_LEX_NO_WORD);
        }
        if (!assignGoesOn()) return 0;
    }
    if (m_sBracketDepth != 0) return LEX_bError(ERR_LEX_SPLIT);
    return 1;
}
