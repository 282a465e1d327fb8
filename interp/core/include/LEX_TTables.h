// The tables a dialect's lexer subclass fills: the character table and the keyword tries. Their byte
// layouts are fixed (the dialect tables are written as byte images of these records).
#pragma once

#include <cstddef>
#include <cstdint>

// Character classes of the character table.
enum LEX_TCharClass : unsigned char {
    LEX_CC_COMMENT_START = 0, // '(' : a kind 44 token, comment mode
    LEX_CC_COMMENT_END = 1,   // ')' : leaves comment mode
    LEX_CC_BLANK = 2,         // blank, tab: skipped
    LEX_CC_END = 3,           // ';' '%': end of block
    LEX_CC_INVALID = 4,       // error 1
    LEX_CC_SINGLE = 5,        // single-character token, byte = kind
    LEX_CC_NUMBER = 6,        // digits and '.'
    LEX_CC_KEYWORD4 = 7,      // byte = root node in the 4-way trie
    LEX_CC_KEYWORD30 = 8,     // byte = root node in the 30-way trie
    LEX_CC_QUOTE = 9,         // quoted text
    LEX_CC_MESSAGE = 10,      // message text to the end of the block
};

// One entry per character code 0..127.
struct LEX_TCharEntry {
    std::uint8_t ucClass;
    std::uint8_t ucByte; // kind for class 5, root node for classes 7 and 8
};
static_assert(sizeof(LEX_TCharEntry) == 2);
constexpr std::size_t LEX_kCharTableSize = 128;

// Keyword trie defaults.
constexpr std::uint8_t LEX_kNoKeyword = 200; // error 1
constexpr std::uint8_t LEX_kFallBack = 201;  // back to the starting character, root node's default
constexpr std::uint8_t LEX_kIgnoreRest = 44; // the rest of the block is ignored
constexpr std::uint8_t LEX_kNoChar = 255;    // character slot without a character

// 4-way keyword trie node.
struct LEX_TKeyNode4 {
    std::uint8_t ucChar[4];
    std::uint8_t ucChild[4]; // 0: the slot ends the keyword
    std::uint8_t ucKind[4];
    std::uint8_t ucDefault;
};
static_assert(sizeof(LEX_TKeyNode4) == 13);
static_assert(offsetof(LEX_TKeyNode4, ucChild) == 4 && offsetof(LEX_TKeyNode4, ucKind) == 8 &&
              offsetof(LEX_TKeyNode4, ucDefault) == 12);

// 30-way keyword trie node, for dialects that need longer branching.
struct LEX_TKeyNode30 {
    std::uint8_t ucChar[30];
    std::uint8_t ucChild[30];
    std::uint8_t ucKind[30];
    std::uint8_t ucDefault;
};
static_assert(sizeof(LEX_TKeyNode30) == 91);
static_assert(offsetof(LEX_TKeyNode30, ucChild) == 30 && offsetof(LEX_TKeyNode30, ucKind) == 60 &&
              offsetof(LEX_TKeyNode30, ucDefault) == 90);
