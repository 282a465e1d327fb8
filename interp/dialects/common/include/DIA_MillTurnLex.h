// Lexer tables shared by the milling and turning dialects, generated at compile time from the keyword
// list. The two variants differ in two entries only: in the turning dialects H and D alone are plain
// address words (in milling H is the tool-length word and D the tool-radius word).
//
// A mistake in the lists (a fifth branch at one node, a word that is also the prefix of another, a
// node count that drifts) stops the compilation: the builder throws inside a constant evaluation.
#pragma once

#include "LEX_TLexToken.h"
#include "LEX_TTables.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace DIA {

// 16 first nodes plus one node per longer word beginning (AB AN AT ATA CO EN FI FU GO GOT M9 RO ROU ROUN
// SI SQ SQR TA WH WHI WHIL XO).
constexpr std::size_t kMillTurnKeyNodeCnt = 38;

struct TMillTurnLex {
    std::array<LEX_TCharEntry, LEX_kCharTableSize> taChars;
    std::array<LEX_TKeyNode4, kMillTurnKeyNodeCnt> taNodes;
};

struct TKeyword {
    const char* szWord;
    std::uint8_t ucKind;
};

// Letters that begin keywords, in the order of their first nodes (node 0 is A), with the kind of the
// letter standing alone. D is patched for turning.
struct TKeyLetter {
    char cLetter;
    std::uint8_t ucAlone;
};
constexpr TKeyLetter kaKeyLetters[] = {
    {'A', LEX_ADDRESS}, {'C', LEX_ADDRESS}, {'D', LEX_D},       {'E', LEX_ADDRESS},
    {'F', LEX_F},       {'G', LEX_G},       {'I', LEX_ADDRESS}, {'L', LEX_ADDRESS},
    {'M', LEX_M},       {'N', LEX_SEQNO},   {'O', LEX_SEQNO},   {'R', LEX_ADDRESS},
    {'S', LEX_S},       {'T', LEX_T},       {'W', LEX_ADDRESS}, {'X', LEX_ADDRESS},
};

constexpr TKeyword kaKeywords[] = {
    {"ABS", LEX_ABS},   {"AND", LEX_AND},   {"ATAN", LEX_ATAN}, {"COS", LEX_COS},     {"DO", LEX_DO},
    {"END", LEX_END},   {"EQ", LEX_EQ},     {"FIX", LEX_FIX},   {"FUP", LEX_FUP},     {"GE", LEX_GE},
    {"GOTO", LEX_GOTO}, {"GT", LEX_GT},     {"IF", LEX_IF},     {"LE", LEX_LE},       {"LT", LEX_LT},
    {"M98", LEX_M98},   {"M99", LEX_M99},   {"NE", LEX_NE},     {"OR", LEX_OR},       {"ROUND", LEX_ROUND},
    {"SIN", LEX_SIN},   {"SQRT", LEX_SQRT}, {"TAN", LEX_TAN},   {"WHILE", LEX_WHILE}, {"XOR", LEX_XOR},
};

// Word beginnings that, left unfinished, fall back to the first letter alone: M95 is M and 95, while
// every other unfinished beginning (GO10) is an error.
constexpr const char* kaFallBackPrefixes[] = {"M9"};

// Characters that stand alone as tokens of the milling table; H is patched for turning.
struct TSingleChar {
    char c;
    std::uint8_t ucKind;
};
constexpr TSingleChar kaSingleChars[] = {
    {'B', LEX_ADDRESS}, {'J', LEX_ADDRESS},  {'K', LEX_ADDRESS},  {'P', LEX_ADDRESS}, {'Q', LEX_ADDRESS},
    {'U', LEX_ADDRESS}, {'V', LEX_ADDRESS},  {'Y', LEX_ADDRESS},  {'Z', LEX_ADDRESS}, {'H', LEX_H},
    {'#', LEX_SHARP},   {'[', LEX_LBRACKET}, {']', LEX_RBRACKET}, {'=', LEX_ASSIGN},  {'+', LEX_PLUS},
    {'-', LEX_MINUS},   {'*', LEX_MUL},      {'/', LEX_DIV},      {',', LEX_COMMA},
};

constexpr bool bSameText(const char* a, const char* b, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i)
        if (a[i] != b[i] || a[i] == 0) return false;
    return b[len] == 0;
}

constexpr LEX_TKeyNode4 tEmptyNode(std::uint8_t dflt) {
    LEX_TKeyNode4 n{};
    for (int s = 0; s < 4; ++s) {
        n.ucChar[s] = LEX_kNoChar;
        n.ucChild[s] = 0;
        n.ucKind[s] = 0;
    }
    n.ucDefault = dflt;
    return n;
}

constexpr TMillTurnLex tBuildMillTurnLex(bool turning) {
    TMillTurnLex t{};
    for (auto& e : t.taChars)
        e = {LEX_CC_INVALID, 0};
    auto at = [&t](char c) -> LEX_TCharEntry& { return t.taChars[static_cast<unsigned char>(c)]; };
    at('(') = {LEX_CC_COMMENT_START, 0};
    at(')') = {LEX_CC_COMMENT_END, 0};
    at('\t') = at(' ') = {LEX_CC_BLANK, 0};
    at('%') = at(';') = {LEX_CC_END, 0};
    at('.') = {LEX_CC_NUMBER, 0};
    for (char c = '0'; c <= '9'; ++c)
        at(c) = {LEX_CC_NUMBER, 0};
    for (const auto& s : kaSingleChars)
        at(s.c) = {LEX_CC_SINGLE, s.c == 'H' && turning ? std::uint8_t{LEX_ADDRESS} : s.ucKind};

    // First nodes.
    std::size_t cnt = 0;
    bool leaf[kMillTurnKeyNodeCnt][4] = {};
    for (const auto& l : kaKeyLetters) {
        if (cnt >= kMillTurnKeyNodeCnt) throw "keyword trie: too many nodes";
        const std::uint8_t alone = l.cLetter == 'D' && turning ? std::uint8_t{LEX_ADDRESS} : l.ucAlone;
        t.taNodes[cnt] = tEmptyNode(alone);
        at(l.cLetter) = {LEX_CC_KEYWORD4, static_cast<std::uint8_t>(cnt)};
        ++cnt;
    }
    // Words.
    for (const auto& w : kaKeywords) {
        const LEX_TCharEntry& first = at(w.szWord[0]);
        if (first.ucClass != LEX_CC_KEYWORD4) throw "keyword trie: word without a first node";
        std::size_t node = first.ucByte;
        for (std::size_t i = 1; w.szWord[i] != 0; ++i) {
            const std::uint8_t c = static_cast<std::uint8_t>(w.szWord[i]);
            LEX_TKeyNode4& n = t.taNodes[node];
            int slot = -1;
            for (int s = 0; s < 4 && slot < 0; ++s)
                if (n.ucChar[s] == c) slot = s;
            for (int s = 0; s < 4 && slot < 0; ++s)
                if (n.ucChar[s] == LEX_kNoChar) {
                    slot = s;
                    n.ucChar[s] = c;
                }
            if (slot < 0) throw "keyword trie: more than four continuations";
            const bool last = w.szWord[i + 1] == 0;
            if (last) {
                if (n.ucChild[slot] != 0 || leaf[node][slot]) throw "keyword trie: word is a prefix";
                leaf[node][slot] = true;
                n.ucKind[slot] = w.ucKind;
                break;
            }
            if (leaf[node][slot]) throw "keyword trie: word is a prefix";
            if (n.ucChild[slot] == 0) {
                if (cnt >= kMillTurnKeyNodeCnt) throw "keyword trie: too many nodes";
                std::uint8_t dflt = LEX_kNoKeyword;
                for (const char* p : kaFallBackPrefixes)
                    if (bSameText(w.szWord, p, i + 1)) dflt = LEX_kFallBack;
                t.taNodes[cnt] = tEmptyNode(dflt);
                n.ucChild[slot] = static_cast<std::uint8_t>(cnt);
                ++cnt;
            }
            node = n.ucChild[slot];
        }
    }
    if (cnt != kMillTurnKeyNodeCnt) throw "keyword trie: node count differs";
    return t;
}

inline constexpr TMillTurnLex ktMillingLex = tBuildMillTurnLex(false);
inline constexpr TMillTurnLex ktTurningLex = tBuildMillTurnLex(true);

} // namespace DIA
