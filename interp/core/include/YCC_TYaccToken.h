// One statement of a parsed block and the statement kinds the parser, the calculator and the executor
// dispatch on.
#pragma once

#include <cstdint>

enum YCC_TStmtKind : unsigned char {
    YCC_GCODE = 0,
    YCC_ADDRESS = 1, // address data: letter [sign] value, repeated; ',' letter value
    YCC_MCODE = 2,
    YCC_SWORD = 3,
    YCC_TWORD = 4,
    YCC_BLOCKSKIP = 5,
    YCC_SEQNO = 6,
    YCC_IFGOTO = 7,
    YCC_WHILEDO = 8,
    YCC_GOTO = 9,
    YCC_DO = 10,
    YCC_END = 11,
    YCC_ASSIGN = 12, // '#' value '=' expression
    YCC_M98 = 13,
    YCC_M99 = 14,
    YCC_FWORD = 15,
    YCC_IGNORE = 16,
    YCC_ABSVALUE = 17, // letter '=' AC value
    YCC_INCVALUE = 18, // letter '=' IC value
    YCC_DWORD = 19,
    YCC_HWORD = 20,
    YCC_PARAMLETTERS = 21, // run of dialect parameter letters (kind 57) as address data
    YCC_G77CALL = 22,
    YCC_PP_DEFINE = 23, // punch-press pattern define, pattern run, macro start, macro end, macro run
    YCC_PP_RUN = 24,
    YCC_PP_MACROSTART = 25,
    YCC_PP_MACROEND = 26,
    YCC_PP_MACRORUN = 27,
};

struct YCC_TYaccToken {
    std::uint8_t ucKind;  // YCC_TStmtKind
    std::uint8_t ucFirst; // index of the statement's first token
    std::uint8_t ucLast;  // index of its last token
};
static_assert(sizeof(YCC_TYaccToken) == 3);

// Most statements of one block.
constexpr unsigned short YCC_kMaxStatements = 128;
