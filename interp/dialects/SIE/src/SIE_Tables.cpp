// SIE's vocabulary: the character table and keyword trie, the token table and statement trie, and the
// G-code tables (FTA's, G0-G99, with SIE's changes).
#include "SIE_Tables.h"

#include "DIA_MillGCodes.h"
#include "DIA_TChangeList.h"
#include "DIA_TurnGCodes.h"
#include "EXE_TActionCodes.h"
#include "EXE_TModalGroups.h"
#include "LEX_TLexToken.h"
#include "YCC_TYaccToken.h"

#include <array>
#include <cstdint>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Lexer

constexpr std::uint8_t kNo = LEX_kNoChar;

// Nodes of the keyword trie: A (AC) and I (IC), each of them alone an address word. Only an upper-case C
// continues the word: "ac" is the address a followed by the address c.
enum : std::uint8_t { kNodeA = 0, kNodeI = 1 };

constexpr std::array<LEX_TKeyNode4, SIE_kKeyNodeCnt> kaNodes = {
    LEX_TKeyNode4{{'C', kNo, kNo, kNo}, {0, 0, 0, 0}, {LEX_AC, 0, 0, 0}, LEX_ADDRESS},
    LEX_TKeyNode4{{'C', kNo, kNo, kNo}, {0, 0, 0, 0}, {LEX_IC, 0, 0, 0}, LEX_ADDRESS},
};

struct TSingle {
    char c;
    std::uint8_t ucKind;
};
constexpr TSingle kaSingles[] = {
    {'G', LEX_G},        {'g', LEX_G},        {'M', LEX_M},        {'m', LEX_M},      {'N', LEX_SEQNO},
    {'n', LEX_SEQNO},    {':', LEX_SEQNO},    {'S', LEX_S},        {'s', LEX_S},      {'(', LEX_LBRACKET},
    {'[', LEX_LBRACKET}, {')', LEX_RBRACKET}, {']', LEX_RBRACKET}, {'=', LEX_ASSIGN}, {'+', LEX_PLUS},
    {'-', LEX_MINUS},    {'*', LEX_MUL},      {'/', LEX_DIV},      {',', LEX_COMMA},
};
// Letters that are plain address words, in both cases.
constexpr char kaAddressLetters[] = "BCDEFHJKLOPQRTUVWXYZ";

constexpr std::array<LEX_TCharEntry, LEX_kCharTableSize> taBuildChars() {
    std::array<LEX_TCharEntry, LEX_kCharTableSize> t{};
    for (auto& e : t)
        e = {LEX_CC_INVALID, 0};
    auto at = [&t](char c) -> LEX_TCharEntry& { return t[static_cast<unsigned char>(c)]; };
    at('\t') = at(' ') = {LEX_CC_BLANK, 0};
    at('%') = at(';') = {LEX_CC_END, 0};
    at('.') = {LEX_CC_NUMBER, 0};
    for (char c = '0'; c <= '9'; ++c)
        at(c) = {LEX_CC_NUMBER, 0};
    for (std::size_t i = 0; kaAddressLetters[i] != 0; ++i) {
        at(kaAddressLetters[i]) = {LEX_CC_SINGLE, LEX_ADDRESS};
        at(static_cast<char>(kaAddressLetters[i] - 'A' + 'a')) = {LEX_CC_SINGLE, LEX_ADDRESS};
    }
    for (const auto& s : kaSingles)
        at(s.c) = {LEX_CC_SINGLE, s.ucKind};
    at('A') = at('a') = {LEX_CC_KEYWORD4, kNodeA};
    at('I') = at('i') = {LEX_CC_KEYWORD4, kNodeI};
    return t;
}

constexpr auto kaChars = taBuildChars();

constexpr DIA_TLexTables ktLexView{kaChars.data(), kaNodes.data(), static_cast<std::uint16_t>(kaNodes.size()),
                                   nullptr, 0};

// ---------------------------------------------------------------------------------------------------------
// Grammar

// Nodes of the statement trie.
enum : std::uint8_t {
    kStWord = 0,   // an address word: "=" AC/IC, else a run of address words
    kStAssign = 1, // word =
    kStAbs = 2,    // word = AC
    kStInc = 3,    // word = IC
    kStG = 4,
    kStM = 5,
    kStN = 6,
    kStS = 7,
    kStT = 8,
};

struct TTrieStart {
    std::uint8_t ucToken;
    std::uint8_t ucNode;
};
constexpr TTrieStart kaStarts[] = {{LEX_ADDRESS, kStWord}, {LEX_G, kStG}, {LEX_M, kStM},
                                   {LEX_SEQNO, kStN},      {LEX_S, kStS}, {LEX_T, kStT}};

constexpr std::array<YCC_TTokenEntry, SIE_kTokenCnt> taBuildTokens() {
    std::array<YCC_TTokenEntry, SIE_kTokenCnt> a{};
    for (auto& e : a)
        e = {YCC_TC_NOSTART, 0};
    a[LEX_BLOCKSKIP] = {YCC_TC_STATEMENT, YCC_BLOCKSKIP}; // always a statement of its own
    a[LEX_COMMA] = {YCC_TC_STATEMENT, YCC_ADDRESS};
    a[LEX_IGNORE] = {YCC_TC_STATEMENT, YCC_IGNORE};
    for (const auto& s : kaStarts)
        a[s.ucToken] = {YCC_TC_TRIE, s.ucNode};
    return a;
}

constexpr auto kaTokens = taBuildTokens();

constexpr std::uint8_t N = LEX_kNoChar; // no token in the slot
constexpr std::uint8_t E = YCC_kSyntaxError;
constexpr std::uint8_t I = LEX_INT, R = LEX_REAL, X = LEX_EXPR;
constexpr std::uint8_t kAbs = YCC_ABSVALUE, kInc = YCC_INCVALUE;

// tokens, children, statements, default. The value of AC and IC may be the bracketed expression that
// the lexer makes of "AC(10.)" (LEX_CLex, bAbsIncAfterAssign).
constexpr YCC_TGrammarNode kaGrammar[SIE_kGrammarNodeCnt] = {
    {{LEX_ASSIGN, N, N, N}, {kStAssign, 0, 0, 0}, {0, 0, 0, 0}, YCC_kAddressData}, // 0 word
    {{LEX_AC, LEX_IC, N, N}, {kStAbs, kStInc, 0, 0}, {0, 0, 0, 0}, E},             // 1 word =
    {{I, R, X, N}, {0, 0, 0, 0}, {kAbs, kAbs, kAbs, 0}, E},                        // 2 word = AC
    {{I, R, X, N}, {0, 0, 0, 0}, {kInc, kInc, kInc, 0}, E},                        // 3 word = IC
    {{I, R, N, N}, {0, 0, 0, 0}, {YCC_GCODE, YCC_GCODE, 0, 0}, E},                 // 4 G
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_MCODE, 0, 0, 0}, E},                         // 5 M
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_SEQNO, 0, 0, 0}, E},                         // 6 N
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_SWORD, 0, 0, 0}, E},                         // 7 S
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_TWORD, 0, 0, 0}, E},                         // 8 T
};

constexpr DIA_TYaccTables ktYaccView{kaTokens.data(), static_cast<std::uint16_t>(kaTokens.size()), kaGrammar,
                                     static_cast<std::uint16_t>(std::size(kaGrammar))};

// ---------------------------------------------------------------------------------------------------------
// G codes

// FTA's G0 .. G99 with SIE's changes: the skip modal in group 23, no variable-lead thread, work
// coordinate systems that take the block's address words, no turning drilling cycles.
constexpr DIA::TGChange kaIntChanges[] = {
    {31, DIA::TChange::Change, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1},
    {34, DIA::TChange::Remove},
    {54, DIA::TChange::Change, EXE_GM_WORK_COORD, 0, 1, EXE_MC_WCOORD_1},
    {55, DIA::TChange::Change, EXE_GM_WORK_COORD, 0, 1, EXE_MC_WCOORD_2},
    {56, DIA::TChange::Change, EXE_GM_WORK_COORD, 0, 1, EXE_MC_WCOORD_3},
    {57, DIA::TChange::Change, EXE_GM_WORK_COORD, 0, 1, EXE_MC_WCOORD_4},
    {58, DIA::TChange::Change, EXE_GM_WORK_COORD, 0, 1, EXE_MC_WCOORD_5},
    {59, DIA::TChange::Change, EXE_GM_WORK_COORD, 0, 1, EXE_MC_WCOORD_6},
    {80, DIA::TChange::Remove},
    {83, DIA::TChange::Remove},
    {84, DIA::TChange::Remove},
    {86, DIA::TChange::Remove},
    {87, DIA::TChange::Remove},
    {88, DIA::TChange::Remove},
    {89, DIA::TChange::Remove},
};

constexpr auto kaInt =
    DIA::taChangeCodes<SIE_kIntCnt>(DIA::taFirstCodes<SIE_kIntCnt>(DIA::kaFTAInt), kaIntChanges);

// FTA's groups: the motion modal kept over an operator reset (its default by the parameter), the stroke
// check kept without its parameter, no polar interpolation group.
constexpr DIA::TGroupChange kaGroupChanges[] = {
    {EXE_GM_MOTION, DIA::TChange::Change, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0},
    {EXE_GM_STROKE_CHECK, DIA::TChange::Change, EXE_GK_SETUP, 0, EXE_MC_STROKE_ON, 22.0},
    {EXE_GM_POLAR_INTERP, DIA::TChange::Remove},
};

constexpr auto kaGroups = DIA::taChangeGroups(DIA::kaFTAGroups, kaGroupChanges);

static_assert(std::size(DIA::kaNoDecCodes) == SIE_kDecCnt);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(SIE_kDecCnt), kaInt.data(), DIA::kaNoDecCodes,
                                    kaGroups.data()};

} // namespace

const DIA_TLexTables& SIE_tGetLexTables() {
    return ktLexView;
}

const DIA_TYaccTables& SIE_tGetYaccTables() {
    return ktYaccView;
}

const EXE_TGCodeTables& SIE_tGetGCodeTables() {
    return ktTables;
}
