// NCT's vocabulary: the character table and keyword trie (the milling keywords, each first letter at the
// node the punch-press table gives it), the token table and statement trie, and the G-code tables.
#include "NCT_Tables.h"

#include "DIA_GCodeRows.h"
#include "DIA_MillTurnLex.h"
#include "EXE_TActionCodes.h"
#include "EXE_TModalGroups.h"
#include "LEX_TLexToken.h"
#include "YCC_TYaccToken.h"

#include <array>
#include <cstdint>

namespace {

// ---------------------------------------------------------------------------------------------------------
// Lexer

struct TRootLetter {
    char cLetter;
    std::uint8_t ucNode;  // root node in the keyword trie
    std::uint8_t ucAlone; // kind of the letter standing alone
};
// Pattern and macro letters stand alone with their statement kinds; C, D, E, I, L, R, S and X are plain
// address words here (no D or S word of their own); O alone ignores the rest of the block.
constexpr TRootLetter kaRoots[] = {
    {'A', 0, NCT_TK_PATTERN_DEFINE},
    {'C', 4, LEX_ADDRESS},
    {'D', 6, LEX_ADDRESS},
    {'E', 7, LEX_ADDRESS},
    {'F', 9, LEX_F},
    {'G', 12, LEX_G},
    {'I', 15, LEX_ADDRESS},
    {'L', 16, LEX_ADDRESS},
    {'M', 32, LEX_M},
    {'N', 17, LEX_SEQNO},
    {'O', 37, LEX_kIgnoreRest},
    {'R', 18, LEX_ADDRESS},
    {'S', 22, LEX_ADDRESS},
    {'T', 26, LEX_T},
    {'W', 28, NCT_TK_MACRO_RUN},
    {'X', 35, LEX_ADDRESS},
};

struct TSingle {
    char c;
    std::uint8_t ucKind;
};
constexpr TSingle kaSingles[] = {
    {'#', LEX_SHARP},          {'*', LEX_MUL},      {'+', LEX_PLUS},
    {',', LEX_COMMA},          {'-', LEX_MINUS},    {'/', LEX_DIV},
    {'=', LEX_ASSIGN},         {'[', LEX_LBRACKET}, {']', LEX_RBRACKET},
    {'B', NCT_TK_PATTERN_RUN}, {'H', LEX_H},        {'U', NCT_TK_MACRO_START},
    {'V', NCT_TK_MACRO_END},   {'J', LEX_ADDRESS},  {'K', LEX_ADDRESS},
    {'P', LEX_ADDRESS},        {'Q', LEX_ADDRESS},  {'Y', LEX_ADDRESS},
    {'Z', LEX_ADDRESS},
};

struct TLex {
    std::array<LEX_TCharEntry, LEX_kCharTableSize> taChars;
    std::array<LEX_TKeyNode4, NCT_kKeyNodeCnt> taNodes;
};

// Roots at their fixed nodes, every longer word beginning at the lowest node still free. A word that no
// root begins, a fifth branch, a word that is the prefix of another or a node count that differs stops
// the compilation.
constexpr TLex tBuildLex() {
    TLex t{};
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
    for (const auto& s : kaSingles)
        at(s.c) = {LEX_CC_SINGLE, s.ucKind};

    bool used[NCT_kKeyNodeCnt] = {};
    for (const auto& r : kaRoots) {
        if (r.ucNode >= NCT_kKeyNodeCnt || used[r.ucNode]) throw "keyword trie: root node taken twice";
        used[r.ucNode] = true;
        t.taNodes[r.ucNode] = DIA::tEmptyNode(r.ucAlone);
        at(r.cLetter) = {LEX_CC_KEYWORD4, r.ucNode};
    }
    std::size_t cnt = std::size(kaRoots);
    bool leaf[NCT_kKeyNodeCnt][4] = {};
    for (const auto& w : DIA::kaKeywords) {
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
            if (w.szWord[i + 1] == 0) {
                if (n.ucChild[slot] != 0 || leaf[node][slot]) throw "keyword trie: word is a prefix";
                leaf[node][slot] = true;
                n.ucKind[slot] = w.ucKind;
                break;
            }
            if (leaf[node][slot]) throw "keyword trie: word is a prefix";
            if (n.ucChild[slot] == 0) {
                std::size_t free = 1;
                while (free < NCT_kKeyNodeCnt && used[free])
                    ++free;
                if (free >= NCT_kKeyNodeCnt) throw "keyword trie: too many nodes";
                std::uint8_t dflt = LEX_kNoKeyword;
                for (const char* p : DIA::kaFallBackPrefixes)
                    if (DIA::bSameText(w.szWord, p, i + 1)) dflt = LEX_kFallBack;
                used[free] = true;
                t.taNodes[free] = DIA::tEmptyNode(dflt);
                n.ucChild[slot] = static_cast<std::uint8_t>(free);
                ++cnt;
            }
            node = n.ucChild[slot];
        }
    }
    if (cnt != NCT_kKeyNodeCnt) throw "keyword trie: node count differs";
    return t;
}

constexpr TLex ktLex = tBuildLex();

constexpr DIA_TLexTables ktLexView{ktLex.taChars.data(), ktLex.taNodes.data(),
                                   static_cast<std::uint16_t>(ktLex.taNodes.size()), nullptr, 0};

// ---------------------------------------------------------------------------------------------------------
// Grammar

// Root nodes of the statement trie by the token that begins the statement.
struct TTrieStart {
    std::uint8_t ucToken;
    std::uint8_t ucNode;
};
constexpr TTrieStart kaStarts[] = {
    {LEX_G, 30},
    {LEX_M, 14},
    {LEX_SEQNO, 15},
    {LEX_S, 16},
    {LEX_T, 17},
    {LEX_IF, 0},
    {LEX_WHILE, 4},
    {LEX_GOTO, 7},
    {LEX_DO, 9},
    {LEX_END, 10},
    {LEX_BLOCKSKIP, 31},
    {LEX_SHARP, 11},
    {LEX_M98, 18},
    {LEX_M99, 26},
    {LEX_F, 32},
    {NCT_TK_PATTERN_DEFINE, 35},
    {NCT_TK_PATTERN_RUN, 36},
    {NCT_TK_MACRO_START, 37},
    {NCT_TK_MACRO_END, 38},
    {NCT_TK_MACRO_RUN, 39},
};

constexpr std::array<YCC_TTokenEntry, NCT_kTokenCnt> taBuildTokens() {
    std::array<YCC_TTokenEntry, NCT_kTokenCnt> a{};
    for (auto& e : a)
        e = {YCC_TC_NOSTART, 0};
    // Address words, the comma and the D and H words are address data; a comment is passed over.
    for (std::uint8_t k :
         {std::uint8_t{LEX_ADDRESS}, std::uint8_t{LEX_COMMA}, std::uint8_t{LEX_D}, std::uint8_t{LEX_H}})
        a[k] = {YCC_TC_STATEMENT, YCC_kAddressData};
    a[LEX_IGNORE] = {YCC_TC_STATEMENT, YCC_IGNORE};
    for (const auto& s : kaStarts)
        a[s.ucToken] = {YCC_TC_TRIE, s.ucNode};
    return a;
}

constexpr auto kaTokens = taBuildTokens();

constexpr std::uint8_t N = LEX_kNoChar; // no symbol in the slot
constexpr std::uint8_t E = YCC_kSyntaxError;
constexpr std::uint8_t I = LEX_INT, R = LEX_REAL, X = LEX_EXPR;

// symbols, children, statements, end statement
constexpr std::uint8_t A = LEX_ADDRESS, Q = LEX_ASSIGN;
constexpr YCC_TGrammarNode kaNodes[NCT_kGrammarNodeCnt] = {
    {{X, N, N, N}, {1, 0, 0, 0}, {0, 0, 0, 0}, E},                                     // 0 IF
    {{LEX_GOTO, N, N, N}, {2, 0, 0, 0}, {0, 0, 0, 0}, E},                              // 1 IF [..]
    {{LEX_SEQNO, I, X, N}, {3, 0, 0, 0}, {0, YCC_IFGOTO, YCC_IFGOTO, 0}, E},           // 2 .. GOTO
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_IFGOTO, YCC_IFGOTO, 0, 0}, E},                   // 3 .. GOTO N
    {{X, N, N, N}, {5, 0, 0, 0}, {0, 0, 0, 0}, E},                                     // 4 WHILE
    {{LEX_DO, N, N, N}, {6, 0, 0, 0}, {0, 0, 0, 0}, E},                                // 5 WHILE [..]
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_WHILEDO, YCC_WHILEDO, 0, 0}, E},                 // 6 .. DO
    {{LEX_SEQNO, I, X, N}, {8, 0, 0, 0}, {0, YCC_GOTO, YCC_GOTO, 0}, E},               // 7 GOTO
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_GOTO, YCC_GOTO, 0, 0}, E},                       // 8 GOTO N
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_DO, YCC_DO, 0, 0}, E},                           // 9 DO
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_END, YCC_END, 0, 0}, E},                         // 10 END
    {{I, X, N, N}, {12, 12, 0, 0}, {0, 0, 0, 0}, E},                                   // 11 #
    {{Q, N, N, N}, {13, 0, 0, 0}, {0, 0, 0, 0}, E},                                    // 12 #n
    {{X, N, N, N}, {0, 0, 0, 0}, {YCC_ASSIGN, 0, 0, 0}, E},                            // 13 #n =
    {{I, R, X, N}, {0, 0, 0, 0}, {YCC_MCODE, YCC_MCODE, YCC_MCODE, 0}, YCC_MCODE},     // 14 M
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_SEQNO, YCC_SEQNO, 0, 0}, YCC_SEQNO},             // 15 N
    {{I, R, X, N}, {0, 0, 0, 0}, {YCC_SWORD, YCC_SWORD, YCC_SWORD, 0}, YCC_SWORD},     // 16 S
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_TWORD, YCC_TWORD, 0, 0}, E},                     // 17 T
    {{A, N, N, N}, {19, 0, 0, 0}, {0, 0, 0, 0}, E},                                    // 18 M98
    {{I, X, N, N}, {20, 20, 0, 0}, {0, 0, 0, 0}, E},                                   // 19 M98 P
    {{A, N, N, N}, {21, 0, 0, 0}, {0, 0, 0, 0}, YCC_M98},                              // 20 M98 Pn
    {{I, X, N, N}, {22, 22, 0, 0}, {0, 0, 0, 0}, E},                                   // 21
    {{A, N, N, N}, {23, 0, 0, 0}, {0, 0, 0, 0}, YCC_M98},                              // 22
    {{I, X, N, N}, {24, 24, 0, 0}, {YCC_M98, YCC_M98, 0, 0}, E},                       // 23
    {{A, N, N, N}, {25, 0, 0, 0}, {0, 0, 0, 0}, YCC_M98},                              // 24
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_M98, YCC_M98, 0, 0}, E},                         // 25
    {{A, N, N, N}, {27, 0, 0, 0}, {0, 0, 0, 0}, YCC_M99},                              // 26 M99
    {{I, X, N, N}, {28, 28, 0, 0}, {0, 0, 0, 0}, E},                                   // 27 M99 P
    {{A, N, N, N}, {29, 0, 0, 0}, {0, 0, 0, 0}, YCC_M99},                              // 28 M99 Pn
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_M99, YCC_M99, 0, 0}, E},                         // 29
    {{I, R, X, N}, {0, 0, 0, 0}, {YCC_GCODE, YCC_GCODE, YCC_GCODE, 0}, YCC_GCODE},     // 30 G
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_BLOCKSKIP, YCC_BLOCKSKIP, 0, 0}, YCC_BLOCKSKIP}, // 31 /
    {{I, R, X, N}, {0, 0, 0, 0}, {YCC_FWORD, YCC_FWORD, YCC_FWORD, 0}, YCC_FWORD},     // 32 F
    {{I, R, X, N}, {0, 0, 0, 0}, {YCC_DWORD, YCC_DWORD, YCC_DWORD, 0}, YCC_DWORD},     // 33 D
    {{I, R, X, N}, {0, 0, 0, 0}, {YCC_HWORD, YCC_HWORD, YCC_HWORD, 0}, YCC_HWORD},     // 34 H
    {{I, R, X, N}, {0, 0, 0, 0}, {YCC_PP_DEFINE, YCC_PP_DEFINE, YCC_PP_DEFINE, 0}, YCC_PP_DEFINE}, // 35 A
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_PP_RUN, YCC_PP_RUN, 0, 0}, YCC_PP_RUN},                      // 36 B
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_PP_MACROSTART, YCC_PP_MACROSTART, 0, 0}, YCC_PP_MACROSTART}, // 37 U
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_PP_MACROEND, YCC_PP_MACROEND, 0, 0}, YCC_PP_MACROEND},       // 38 V
    {{I, X, N, N}, {0, 0, 0, 0}, {YCC_PP_MACRORUN, YCC_PP_MACRORUN, 0, 0}, YCC_PP_MACRORUN},       // 39 W
};

constexpr DIA_TYaccTables ktYaccView{kaTokens.data(), static_cast<std::uint16_t>(kaTokens.size()), kaNodes,
                                     static_cast<std::uint16_t>(std::size(kaNodes))};

} // namespace

namespace {

// ---------------------------------------------------------------------------------------------------------
// G codes

// code, group, motion, axis, action
constexpr DIA::TGRow kaIntRows[] = {
    {0, EXE_GM_MOTION, 1, 1, EXE_MC_NCT_POSITIONING},       // positioning, with the punch stroke
    {1, EXE_GM_MOTION, 1, 1, EXE_MC_LINEAR},                // linear interpolation
    {4, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_DWELL},               // dwell
    {6, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_MATERIAL},        // material block
    {17, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_XY},              // planes
    {18, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_ZX},              //
    {19, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_YZ},              //
    {20, EXE_GM_UNITS, 0, 0, EXE_MC_INCH},                  // inch
    {21, EXE_GM_UNITS, 0, 0, EXE_MC_METRIC},                // metric
    {25, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_AUTO_REPOS_2},   // repositioning, second form
    {26, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_BHC},            // bolt hole circle
    {27, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_AUTO_REPOS_1},   // repositioning
    {28, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_LAA},            // line at angle
    {29, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_ARC},            // arc of holes
    {36, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_GRDX},           // grid, rows along X
    {37, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_GRDY},           // grid, rows along Y
    {50, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_ZERO_RETURN},    // zero return
    {54, EXE_GM_WORK_COORD, 0, 0, EXE_MC_NCT_WCOORD_1},     // work coordinate systems 1..6
    {55, EXE_GM_WORK_COORD, 0, 0, EXE_MC_NCT_WCOORD_1 + 1}, //
    {56, EXE_GM_WORK_COORD, 0, 0, EXE_MC_NCT_WCOORD_1 + 2}, //
    {57, EXE_GM_WORK_COORD, 0, 0, EXE_MC_NCT_WCOORD_1 + 3}, //
    {58, EXE_GM_WORK_COORD, 0, 0, EXE_MC_NCT_WCOORD_1 + 4}, //
    {59, EXE_GM_WORK_COORD, 0, 0, EXE_MC_NCT_WCOORD_6},     //
    {66, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_SHP},            // shape punching (no macro call here)
    {67, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_SQR},            // square punching
    {68, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_NBLA},           // nibbling along an arc
    {69, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_NBLL},           // nibbling along a line
    {70, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_IGNORE_PUNCH},   // positioning without a stroke
    {72, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_BASIC_POS},      // pattern origin
    {73, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_SYM},            // symmetry
    {75, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_MUL_X},          // multiple parts along X
    {76, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_MUL_Y},          // multiple parts along Y
    {78, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_PNCA},           // punching along an arc
    {79, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_PNCL},           // punching along a line
    {90, EXE_GM_DISTANCE, 0, 0, EXE_MC_ABSOLUTE},           // absolute
    {91, EXE_GM_DISTANCE, 0, 0, EXE_MC_INCREMENTAL},        // incremental
    {92, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_COORD_SYSTEM},   // coordinate system setting
    {93, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_OFS_1},          // pattern offset
    {94, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_OFS_2},          // offset cancel
    {98, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_NCT_MUL_DEFINE},     // multiple-part layout
};

constexpr auto kaInt = DIA::taExpandCodes<NCT_kIntCnt>(kaIntRows);

// value, group, motion, axis, action
constexpr EXE_TDecGCodeEntry kaDec[NCT_kDecCnt] = {
    {10.3, EXE_GM_WAIT_FLAG, 0, 0, EXE_MC_WAIT_FLAG_ON},         // waiting for the end of motion
    {11.3, EXE_GM_WAIT_FLAG, 0, 0, EXE_MC_WAIT_FLAG_OFF},        //
    {31.1, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_1},                    // skip, signals 1..4
    {31.2, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_2},                    //
    {31.3, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_3},                    //
    {31.4, EXE_GM_SKIP, 0, 1, EXE_MC_SKIP_4},                    //
    {37.1, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_1},            // tool length measurement 1..4
    {37.2, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_2},            //
    {37.3, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_3},            //
    {37.4, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_AUTOCOMP_4},            //
    {84.2, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_RIGID_TAP},         // rigid tapping
    {84.3, EXE_GM_CANNED_CYCLE, 1, 1, EXE_MC_RIGID_COUNTER_TAP}, // rigid counter tapping
};
static_assert(DIA::bAscending(kaDec));

// group, kind, default by parameter, default action, default G value
constexpr DIA::TGroupRow kaGroupRows[] = {
    {EXE_GM_MOTION, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0},
    {EXE_GM_SPINDLE_MODE, EXE_GK_ALWAYS, 0, EXE_MC_RPM, 97.0},
    {EXE_GM_DISTANCE, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0},
    {EXE_GM_FEED_MODE, EXE_GK_ALWAYS, 0, EXE_MC_FEED_PER_MIN, 94.0},
    {EXE_GM_UNITS, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0},
    {EXE_GM_RADIUS_COMP, EXE_GK_ALWAYS, 0, EXE_MC_RCOMP_OFF, 40.0},
    {EXE_GM_STROKE_CHECK, EXE_GK_SETUP, 0, EXE_MC_STROKE_ON, 22.0},
    {EXE_GM_CANNED_CYCLE, EXE_GK_ALWAYS, 0, EXE_MC_CYCLE_OFF, 80.0},
    {EXE_GM_SCALING, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0},
    {EXE_GM_MODAL_MACRO, EXE_GK_ALWAYS, 0, EXE_MC_MODAL_MACRO_OFF, 67.0},
    {EXE_GM_LENGTH_COMP, EXE_GK_ALWAYS, 0, EXE_MC_LCOMP_OFF, 49.0},
    {EXE_GM_WORK_COORD, EXE_GK_ALWAYS, 0, EXE_MC_WCOORD_1, 54.0},
    {EXE_GM_CUTTING_MODE, EXE_GK_ALWAYS, 0, EXE_MC_CUTTING_MODE, 64.0},
    {EXE_GM_PLANE, EXE_GK_SETUP, 1, EXE_kDftByParam, 0.0},
    {EXE_GM_POLAR_COORD, EXE_GK_ALWAYS, 0, EXE_MC_POLAR_OFF, 15.0},
    {EXE_GM_ROTATION, EXE_GK_ALWAYS, 1, EXE_kDftByParam, 0.0},
    {EXE_GM_RETURN_LEVEL, EXE_GK_ALWAYS, 0, EXE_MC_RETURN_INITIAL, 98.0},
    {EXE_GM_POLAR_INTERP, EXE_GK_ALWAYS, 0, EXE_MC_RPOLAR_OFF, 113.0},
    {EXE_GM_WAIT_FLAG, EXE_GK_ALWAYS, 0, EXE_MC_WAIT_FLAG_OFF, 11.3},
};

constexpr auto kaGroups = DIA::taExpandGroups(kaGroupRows);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(NCT_kDecCnt), kaInt.data(), kaDec,
                                    kaGroups.data()};

} // namespace

const DIA_TLexTables& NCT_tGetLexTables() {
    return ktLexView;
}

const DIA_TYaccTables& NCT_tGetYaccTables() {
    return ktYaccView;
}

const EXE_TGCodeTables& NCT_tGetGCodeTables() {
    return ktTables;
}
