// One token of a lexed NC block and the token kinds shared by the lexer, the grammar matcher, the
// calculator, the parser and the executor.
#pragma once

#include "IPR_TDialectTraits.h"

#include <cstddef>
#include <cstdint>

// Value of a token: a 32-bit integer (kind 37), a double (kind 38), or a text of at most 101 characters
// with its terminating zero byte (quoted and message texts; a keyword or letter token holds its
// starting character in the first byte).
union LEX_TVal {
    std::int32_t nVal;
    double dVal;
    char szText[102];
};
static_assert(sizeof(LEX_TVal) == 104);

// Most characters a text token carries (without the terminator).
constexpr std::size_t LEX_kMaxTextLen = 101;

enum LEX_TTokenKind : unsigned char {
    LEX_ADDRESS = 0, // address letter (value = the letter)
    LEX_G = 1,
    LEX_M = 2,
    LEX_SEQNO = 3, // N or O
    LEX_S = 4,
    LEX_T = 5,
    LEX_IF = 6,
    LEX_WHILE = 7,
    LEX_GOTO = 8,
    LEX_DO = 9,
    LEX_END = 10,
    LEX_BLOCKSKIP = 11, // optional block skip '/'
    LEX_SHARP = 12,     // '#'
    LEX_LBRACKET = 13,  // '['
    LEX_RBRACKET = 14,  // ']'
    LEX_ASSIGN = 15,    // '='
    LEX_PLUS = 16,
    LEX_MINUS = 17,
    LEX_MUL = 18,
    LEX_DIV = 19,
    LEX_SIN = 20,
    LEX_COS = 21,
    LEX_TAN = 22,
    LEX_ATAN = 23,
    LEX_SQRT = 24,
    LEX_FIX = 25,
    LEX_FUP = 26,
    LEX_ROUND = 27,
    LEX_ABS = 28,
    LEX_LT = 29,
    LEX_GT = 30,
    LEX_LE = 31,
    LEX_GE = 32,
    LEX_EQ = 33,
    LEX_NE = 34,
    LEX_UPLUS = 35,  // made by the calculator
    LEX_UMINUS = 36, // made by the calculator
    LEX_INT = 37,
    LEX_REAL = 38, // real number, or resolved variable reference
    LEX_EXPR = 39, // expression start
    LEX_M98 = 40,
    LEX_M99 = 41,
    LEX_COMMA = 42,
    LEX_F = 43,
    LEX_IGNORE = 44, // comment, ignored rest of block
    LEX_AC = 45,
    LEX_IC = 46,
    LEX_D = 47,
    LEX_H = 48,
    LEX_OR = 49,
    LEX_XOR = 50,
    LEX_AND = 51,
    LEX_QUOTED = 52,
    LEX_MESSAGE = 53,
    // Kinds 54..78 belong to single dialects; the core names only those it treats itself.
    LEX_NUM_PARAM_LETTER = 57, // dialect 7: E followed by a letter
    LEX_NUM_OWN_LBRACKET = 69, // dialect 7: its own square brackets
    LEX_NUM_G79 = 73,          // dialect 7: G79
};

// The dialect whose tables carry the kinds 54..73 above and whose lexer has its own rules.
constexpr unsigned char LEX_kDialectNUM = IPR_DIA_NUM;

struct LEX_TLexToken {
    std::uint8_t ucKind; // LEX_TTokenKind or a dialect kind
    LEX_TVal tVal;
    char cMsgKind;          // message token: digit or blank that followed the message character
    std::int32_t lPos;      // file position of the token's first character
    std::int32_t nMul;      // 1, or -1 for a variable reference written with a minus sign
    std::int32_t nVarNo;    // -1, or the #variable whose value the token carries
    std::uint8_t ucNext;    // following token of the same chain, 0 = end
    std::uint8_t ucAltNext; // first token of the expression that starts here, 0 = none
};
static_assert(offsetof(LEX_TLexToken, tVal) == 8);
static_assert(offsetof(LEX_TLexToken, lPos) == 116);
static_assert(offsetof(LEX_TLexToken, ucNext) == 128);
static_assert(sizeof(LEX_TLexToken) == 136);

// A block holds the head token and at most 255 tokens behind it.
constexpr unsigned short LEX_kMaxTokens = 256;
