// The vocabulary of the milling dialect NUM (dialect 7): its own character table, a narrow keyword trie
// (<> <= >=, DL/DR, LX/LY/LZ, NC/NP/NR+/NR-/NU, VAR, G77/G79) and a wide one for the E words (E with a
// letter, ENDF/ENDW/ENDV), its own token table and grammar trie (the G79 jumps and the G77 section
// call), the integer table of G0-G97, the one-entry decimal table and FM's modal groups with NUM's
// changes.
#pragma once

#include "DIA_TTableViews.h"
#include "EXE_TGCodeTables.h"
#include "IPR_TDialectNo.h"
#include "LEX_TLexToken.h"
#include "LEX_TTables.h"
#include "YCC_TTables.h"

#include <cstddef>

constexpr unsigned char NUM_kDialectNo = IPR_DIA_NUM;

// NUM's own token kinds (the core names 57, 69 and 73 itself).
enum NUM_TTokenKind : unsigned char {
    NUM_TK_QUOTE = 54,                    // '
    NUM_TK_DL = 55,                       // DL
    NUM_TK_DR = 56,                       // DR
    NUM_TK_EPARAM = LEX_NUM_PARAM_LETTER, // E followed by a letter
    NUM_TK_ENDF = 58,                     // ENDF
    NUM_TK_LX = 59,                       // LX, LY, LZ
    NUM_TK_LY = 60,
    NUM_TK_LZ = 61,
    NUM_TK_NC = 62, // NC, NP, NR+, NR-, NU
    NUM_TK_NP = 63,
    NUM_TK_NR_PLUS = 64,
    NUM_TK_NR_MINUS = 65,
    NUM_TK_NU = 66,
    NUM_TK_VAR = 67,                       // VAR
    NUM_TK_ENDV = 68,                      // ENDV
    NUM_TK_LSQUARE = LEX_NUM_OWN_LBRACKET, // [
    NUM_TK_RSQUARE = 70,                   // ]
    NUM_TK_COLON = 71,                     // :
    NUM_TK_G77 = 72,                       // G77
    NUM_TK_G79 = LEX_NUM_G79,              // G79
};

// Statement kind of a G77 or G79 without the words that must follow: nothing to execute.
constexpr unsigned char NUM_kStmtBareCall = 201;

constexpr std::size_t NUM_kKeyNodeCnt = 10;     // 7 first characters and G7, NR, VA
constexpr std::size_t NUM_kWideNodeCnt = 3;     // E, EN, END
constexpr std::size_t NUM_kTokenCnt = 74;       // token kinds 0 .. 73
constexpr std::size_t NUM_kGrammarNodeCnt = 30; // the statement trie, three nodes of it spare
constexpr std::size_t NUM_kIntCnt = 98;         // G0 .. G97
constexpr std::size_t NUM_kDecCnt = 1;          // the entry no programmed code matches

// The byte sizes of the copies the lexer, grammar matcher and executor keep.
static_assert(sizeof(LEX_TCharEntry) * LEX_kCharTableSize == 256);
static_assert(sizeof(LEX_TKeyNode4) * NUM_kKeyNodeCnt == 130);
static_assert(sizeof(LEX_TKeyNode30) * NUM_kWideNodeCnt == 273);
static_assert(sizeof(YCC_TTokenEntry) * NUM_kTokenCnt == 148);
static_assert(sizeof(YCC_TGrammarNode) * NUM_kGrammarNodeCnt == 390);
static_assert(sizeof(EXE_TGCodeEntry) * NUM_kIntCnt == 98 * 6);
static_assert(sizeof(EXE_TModalGroupEntry) * EXE_kModalGroupCnt == 32 * 16);

const DIA_TLexTables& NUM_tGetLexTables();
const DIA_TYaccTables& NUM_tGetYaccTables();
const EXE_TGCodeTables& NUM_tGetGCodeTables();
