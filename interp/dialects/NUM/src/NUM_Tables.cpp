// NUM's vocabulary: the character table and the two keyword tries, the token table and statement trie,
// and the G-code tables.
#include "NUM_Tables.h"

#include "DIA_GCodeRows.h"
#include "DIA_MillGCodes.h"
#include "DIA_TChangeList.h"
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

// Nodes of the narrow trie: the first characters, then the longer beginnings.
enum : std::uint8_t {
    kNodeLess = 0,    // <
    kNodeGreater = 1, // >
    kNodeD = 2,
    kNodeG = 3,
    kNodeL = 4,
    kNodeN = 5,
    kNodeV = 6,
    kNodeG7 = 7, // G7: G77 or G79, else G alone and the digits as a number
    kNodeNR = 8, // NR: NR+ or NR-
    kNodeVA = 9, // VA: VAR
};
// Nodes of the wide trie.
enum : std::uint8_t { kWideE = 0, kWideEN = 1, kWideEND = 2 };

struct TBranch {
    char c;
    std::uint8_t ucChild; // 0: the word ends here
    std::uint8_t ucKind;  // the completed word's kind (child 0)
};

template <std::size_t B> constexpr LEX_TKeyNode4 tNode(std::uint8_t dflt, const TBranch (&b)[B]) {
    static_assert(B <= 4, "a narrow node holds four branches");
    LEX_TKeyNode4 n{{kNo, kNo, kNo, kNo}, {0, 0, 0, 0}, {0, 0, 0, 0}, dflt};
    for (std::size_t i = 0; i < B; ++i) {
        n.ucChar[i] = static_cast<std::uint8_t>(b[i].c);
        n.ucChild[i] = b[i].ucChild;
        n.ucKind[i] = b[i].ucChild == 0 ? b[i].ucKind : 0;
    }
    return n;
}

constexpr std::array<LEX_TKeyNode4, NUM_kKeyNodeCnt> kaNodes = {
    tNode(LEX_LT, {{'>', 0, LEX_NE}, {'=', 0, LEX_LE}}),                               // <
    tNode(LEX_GT, {{'=', 0, LEX_GE}}),                                                 // >
    tNode(LEX_D, {{'L', 0, NUM_TK_DL}, {'R', 0, NUM_TK_DR}}),                          // D
    tNode(LEX_G, {{'7', kNodeG7, 0}}),                                                 // G
    tNode(LEX_SHARP, {{'X', 0, NUM_TK_LX}, {'Y', 0, NUM_TK_LY}, {'Z', 0, NUM_TK_LZ}}), // L alone: a variable
    tNode(LEX_SEQNO, {{'C', 0, NUM_TK_NC}, {'P', 0, NUM_TK_NP}, {'R', kNodeNR, 0}, {'U', 0, NUM_TK_NU}}), // N
    tNode(LEX_ADDRESS, {{'A', kNodeVA, 0}}),                                      // V alone: an address
    tNode(LEX_kFallBack, {{'7', 0, NUM_TK_G77}, {'9', 0, NUM_TK_G79}}),           // G7
    tNode(LEX_kNoKeyword, {{'+', 0, NUM_TK_NR_PLUS}, {'-', 0, NUM_TK_NR_MINUS}}), // NR
    tNode(LEX_kNoKeyword, {{'R', 0, NUM_TK_VAR}}),                                // VA
};

// The letters that make an E word (E followed by the letter: an E parameter).
constexpr char kaEParamLetters[] = "ABCDFGHIJKMPQRSTXYZ";

constexpr LEX_TKeyNode30 tWideNode(std::uint8_t dflt) {
    LEX_TKeyNode30 n{};
    for (auto& c : n.ucChar)
        c = kNo;
    n.ucDefault = dflt;
    return n;
}

constexpr std::array<LEX_TKeyNode30, NUM_kWideNodeCnt> taBuildWide() {
    std::array<LEX_TKeyNode30, NUM_kWideNodeCnt> a{tWideNode(LEX_SHARP), tWideNode(LEX_kNoKeyword),
                                                   tWideNode(LEX_kNoKeyword)};
    std::size_t s = 0;
    for (std::size_t i = 0; kaEParamLetters[i] != 0; ++i, ++s) {
        a[kWideE].ucChar[s] = static_cast<std::uint8_t>(kaEParamLetters[i]);
        a[kWideE].ucKind[s] = NUM_TK_EPARAM;
    }
    a[kWideE].ucChar[s] = 'N';
    a[kWideE].ucChild[s] = kWideEN;
    a[kWideEN].ucChar[0] = 'D';
    a[kWideEN].ucChild[0] = kWideEND;
    const TBranch ends[] = {{'F', 0, NUM_TK_ENDF}, {'W', 0, LEX_END}, {'V', 0, NUM_TK_ENDV}};
    for (std::size_t i = 0; i < std::size(ends); ++i) {
        a[kWideEND].ucChar[i] = static_cast<std::uint8_t>(ends[i].c);
        a[kWideEND].ucKind[i] = ends[i].ucKind;
    }
    return a;
}

constexpr auto kaWide = taBuildWide();

struct TSingle {
    char c;
    std::uint8_t ucKind;
};
constexpr TSingle kaSingles[] = {
    {'M', LEX_M},          {'S', LEX_S},          {'T', LEX_T},        {'F', LEX_F},    {'H', LEX_H},
    {'{', LEX_LBRACKET},   {'}', LEX_RBRACKET},   {'=', LEX_ASSIGN},   {'+', LEX_PLUS}, {'-', LEX_MINUS},
    {'*', LEX_MUL},        {'/', LEX_DIV},        {'!', LEX_OR},       {'&', LEX_AND},  {'\'', NUM_TK_QUOTE},
    {'[', NUM_TK_LSQUARE}, {']', NUM_TK_RSQUARE}, {':', NUM_TK_COLON},
};
// Letters that are plain address words (lower-case letters all are).
constexpr char kaAddressLetters[] = "ABCIJKPQRUWXYZ";

struct TRoot {
    char c;
    std::uint8_t ucNode;
};
constexpr TRoot kaRoots[] = {{'<', kNodeLess}, {'>', kNodeGreater}, {'D', kNodeD}, {'G', kNodeG},
                             {'L', kNodeL},    {'N', kNodeN},       {'V', kNodeV}};

constexpr std::array<LEX_TCharEntry, LEX_kCharTableSize> taBuildChars() {
    std::array<LEX_TCharEntry, LEX_kCharTableSize> t{};
    for (auto& e : t)
        e = {LEX_CC_INVALID, 0};
    auto at = [&t](char c) -> LEX_TCharEntry& { return t[static_cast<unsigned char>(c)]; };
    at('(') = {LEX_CC_COMMENT_START, 0};
    at(')') = {LEX_CC_COMMENT_END, 0};
    // Backspace, tab, carriage return, code 19, blank, the at sign and O are passed over.
    for (char c : {'\b', '\t', '\r', '\x13', ' ', '@', 'O'})
        at(c) = {LEX_CC_BLANK, 0};
    at('%') = {LEX_CC_END, 0};
    at('.') = {LEX_CC_NUMBER, 0};
    for (char c = '0'; c <= '9'; ++c)
        at(c) = {LEX_CC_NUMBER, 0};
    for (std::size_t i = 0; kaAddressLetters[i] != 0; ++i)
        at(kaAddressLetters[i]) = {LEX_CC_SINGLE, LEX_ADDRESS};
    for (char c = 'a'; c <= 'z'; ++c)
        at(c) = {LEX_CC_SINGLE, LEX_ADDRESS};
    for (const auto& s : kaSingles)
        at(s.c) = {LEX_CC_SINGLE, s.ucKind};
    for (const auto& r : kaRoots)
        at(r.c) = {LEX_CC_KEYWORD4, r.ucNode};
    at('E') = {LEX_CC_KEYWORD30, kWideE};
    at('"') = {LEX_CC_QUOTE, 0};
    at('$') = {LEX_CC_MESSAGE, 0};
    return t;
}

constexpr auto kaChars = taBuildChars();

constexpr DIA_TLexTables ktLexView{kaChars.data(), kaNodes.data(), static_cast<std::uint16_t>(kaNodes.size()),
                                   kaWide.data(), static_cast<std::uint16_t>(kaWide.size())};

// ---------------------------------------------------------------------------------------------------------
// Grammar

// Nodes of the statement trie.
enum : std::uint8_t {
    kStG = 0,
    kStM = 1,
    kStN = 2,
    kStS = 3,
    kStT = 4,
    kStF = 5,
    kStD = 6,
    kStSkip = 7,
    kStSharp = 8,     // #
    kStSharpNo = 9,   // #n
    kStSharpSet = 10, // #n =
    kStG79 = 11,
    kStG79N = 12,     // G79 N: a jump
    kStG79Cond = 13,  // G79 {..}: a conditional jump
    kStG79CondN = 14, // G79 {..} N
    kStG77 = 15,      // G77: state 0 of the section call, states 1..11 at 16..26
};
constexpr std::uint8_t kStG77State(int state) {
    return static_cast<std::uint8_t>(kStG77 + state);
}

struct TTrieStart {
    std::uint8_t ucToken;
    std::uint8_t ucNode;
};
constexpr TTrieStart kaStarts[] = {
    {LEX_G, kStG},         {LEX_M, kStM},        {LEX_SEQNO, kStN},
    {LEX_S, kStS},         {LEX_T, kStT},        {LEX_BLOCKSKIP, kStSkip},
    {LEX_SHARP, kStSharp}, {LEX_F, kStF},        {LEX_D, kStD},
    {NUM_TK_G77, kStG77},  {NUM_TK_G79, kStG79},
};

constexpr std::array<YCC_TTokenEntry, NUM_kTokenCnt> taBuildTokens() {
    std::array<YCC_TTokenEntry, NUM_kTokenCnt> a{};
    for (auto& e : a)
        e = {YCC_TC_NOSTART, 0};
    a[LEX_ADDRESS] = {YCC_TC_STATEMENT, YCC_ADDRESS};
    a[NUM_TK_EPARAM] = {YCC_TC_STATEMENT, YCC_PARAMLETTERS};
    a[LEX_IGNORE] = {YCC_TC_STATEMENT, YCC_IGNORE};
    for (const auto& s : kaStarts)
        a[s.ucToken] = {YCC_TC_TRIE, s.ucNode};
    return a;
}

constexpr auto kaTokens = taBuildTokens();

constexpr std::uint8_t N = LEX_kNoChar; // no token in the slot
constexpr std::uint8_t E = YCC_kSyntaxError;
constexpr std::uint8_t I = LEX_INT, R = LEX_REAL, X = LEX_EXPR;
constexpr std::uint8_t B = NUM_kStmtBareCall, C = YCC_G77CALL;
constexpr std::uint8_t kN = LEX_SEQNO, kS = LEX_S, kH = LEX_H;

// tokens, children, statements, default
constexpr YCC_TGrammarNode kaGrammar[NUM_kGrammarNodeCnt] = {
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_GCODE, 0, 0, 0}, YCC_GCODE},         // 0 G
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_MCODE, 0, 0, 0}, YCC_MCODE},         // 1 M
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_SEQNO, 0, 0, 0}, YCC_SEQNO},         // 2 N
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_SWORD, 0, 0, 0}, YCC_SWORD},         // 3 S
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_TWORD, 0, 0, 0}, E},                 // 4 T
    {{I, R, N, N}, {0, 0, 0, 0}, {YCC_FWORD, YCC_FWORD, 0, 0}, YCC_FWORD}, // 5 F: a real feed or dwell too
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_DWORD, 0, 0, 0}, YCC_DWORD},         // 6 D
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_BLOCKSKIP, 0, 0, 0}, YCC_BLOCKSKIP}, // 7 /
    {{I, N, N, N}, {kStSharpNo, 0, 0, 0}, {0, 0, 0, 0}, E},                // 8 #
    {{LEX_ASSIGN, N, N, N}, {kStSharpSet, 0, 0, 0}, {0, 0, 0, 0}, E},      // 9 #n
    {{X, N, N, N}, {0, 0, 0, 0}, {YCC_ASSIGN, 0, 0, 0}, E},                // 10 #n =
    {{kN, X, N, N}, {kStG79N, kStG79Cond, 0, 0}, {0, 0, 0, 0}, B},         // 11 G79
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_GOTO, 0, 0, 0}, B},                  // 12 G79 N
    {{kN, N, N, N}, {kStG79CondN, 0, 0, 0}, {0, 0, 0, 0}, B},              // 13 G79 {..}
    {{I, N, N, N}, {0, 0, 0, 0}, {YCC_IFGOTO, 0, 0, 0}, B},                // 14 G79 {..} N
    {{kH, kN, N, N}, {kStG77State(1), kStG77State(7), 0, 0}, {0, 0, 0, 0}, B},  // 15 G77 (state 0)
    {{I, N, N, N}, {kStG77State(2), 0, 0, 0}, {0, 0, 0, 0}, E},                 // 16 state 1: G77 H
    {{kN, kS, N, N}, {kStG77State(3), kStG77State(11), 0, 0}, {0, 0, 0, 0}, C}, // 17 state 2: G77 Hn
    {{I, N, N, N}, {kStG77State(4), 0, 0, 0}, {0, 0, 0, 0}, E},                 // 18 state 3
    {{kS, kN, N, N}, {kStG77State(11), kStG77State(5), 0, 0}, {0, 0, 0, 0}, C}, // 19 state 4: .. Nn
    {{I, N, N, N}, {kStG77State(6), 0, 0, 0}, {0, 0, 0, 0}, E},                 // 20 state 5
    {{kS, N, N, N}, {kStG77State(7), 0, 0, 0}, {0, 0, 0, 0}, C},                // 21 state 6: .. Nn Nn
    {{I, N, N, N}, {kStG77State(8), 0, 0, 0}, {0, 0, 0, 0}, E},                 // 22 state 7
    {{kS, kN, N, N}, {kStG77State(11), kStG77State(9), 0, 0}, {0, 0, 0, 0}, C}, // 23 state 8
    {{I, N, N, N}, {kStG77State(10), 0, 0, 0}, {0, 0, 0, 0}, E},                // 24 state 9
    {{kS, N, N, N}, {kStG77State(11), 0, 0, 0}, {0, 0, 0, 0}, C},               // 25 state 10
    {{I, N, N, N}, {0, 0, 0, 0}, {C, 0, 0, 0}, E},                              // 26 state 11: .. S
    // Spare nodes: no token reaches them.
    {{N, N, N, N}, {0, 0, 0, 0}, {0, 0, 0, 0}, E},
    {{N, N, N, N}, {0, 0, 0, 0}, {0, 0, 0, 0}, E},
    {{N, N, N, N}, {0, 0, 0, 0}, {0, 0, 0, 0}, E},
};
static_assert(kStG77State(11) == 26);

constexpr DIA_TYaccTables ktYaccView{kaTokens.data(), static_cast<std::uint16_t>(kaTokens.size()), kaGrammar,
                                     static_cast<std::uint16_t>(std::size(kaGrammar))};

// ---------------------------------------------------------------------------------------------------------
// G codes

// code, group, motion, axis, action
constexpr DIA::TGRow kaIntRows[] = {
    {0, EXE_GM_MOTION, 1, 1, EXE_MC_POSITIONING},      {1, EXE_GM_MOTION, 1, 1, EXE_MC_LINEAR},
    {2, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CW},           {3, EXE_GM_MOTION, 1, 1, EXE_MC_ARC_CCW},
    {4, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_DWELL}, // no axis flag: the block's words go to the motion group
    {9, EXE_GM_ONE_SHOT, 0, 0, EXE_MC_INPOS_CHECK},    {17, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_XY},
    {18, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_ZX},         {19, EXE_GM_PLANE, 0, 0, EXE_MC_PLANE_YZ},
    {23, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_ARC_3P},        {40, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_OFF},
    {41, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_LEFT}, {42, EXE_GM_RADIUS_COMP, 0, 0, EXE_MC_RCOMP_RIGHT},
    {51, EXE_GM_MIRROR, 0, 0, EXE_MC_MIRROR_ON}, // mirroring by the signs of the axis words
    {52, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_MACH_COORD},    {53, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_OFF},
    {54, EXE_GM_WORK_COORD, 0, 0, EXE_MC_WCOORD_1},    {70, EXE_GM_UNITS, 0, 0, EXE_MC_INCH},
    {71, EXE_GM_UNITS, 0, 0, EXE_MC_METRIC},           {73, EXE_GM_SCALING, 0, 0, EXE_MC_SCALE_OFF},
    {74, EXE_GM_SCALING, 0, 0, EXE_MC_SCALE_ON}, // the default factors of the machine data
    {80, EXE_GM_CANNED_CYCLE, 1, 0, EXE_MC_CYCLE_OFF}, {90, EXE_GM_DISTANCE, 0, 0, EXE_MC_ABSOLUTE},
    {91, EXE_GM_DISTANCE, 0, 0, EXE_MC_INCREMENTAL},   {92, EXE_GM_ONE_SHOT, 0, 1, EXE_MC_WORK_COORD},
    {94, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_MIN}, {95, EXE_GM_FEED_MODE, 0, 0, EXE_MC_FEED_PER_REV},
    {96, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_MPM},       {97, EXE_GM_SPINDLE_MODE, 0, 0, EXE_MC_RPM},
};

constexpr auto kaInt = DIA::taExpandCodes<NUM_kIntCnt>(kaIntRows);

// FM's groups, with fixed G1 and G90 defaults, the stroke check kept without its parameter, and the
// polar-interpolation and wait groups of G113 and G11.3 (codes NUM lacks).
constexpr DIA::TGroupChange kaGroupChanges[] = {
    {EXE_GM_MOTION, DIA::TChange::Change, EXE_GK_ALWAYS, 0, EXE_MC_LINEAR, 1.0},
    {EXE_GM_DISTANCE, DIA::TChange::Change, EXE_GK_ALWAYS, 0, EXE_MC_ABSOLUTE, 90.0},
    {EXE_GM_STROKE_CHECK, DIA::TChange::Change, EXE_GK_SETUP, 0, EXE_MC_STROKE_ON, 22.0},
    {EXE_GM_POLAR_INTERP, DIA::TChange::Add, EXE_GK_ALWAYS, 0, EXE_MC_RPOLAR_OFF, 113.0},
    {EXE_GM_WAIT_FLAG, DIA::TChange::Add, EXE_GK_ALWAYS, 0, EXE_MC_WAIT_FLAG_OFF, 11.3},
};

constexpr auto kaGroups = DIA::taChangeGroups(DIA::kaFMGroups, kaGroupChanges);

static_assert(std::size(DIA::kaNoDecCodes) == NUM_kDecCnt);

constexpr EXE_TGCodeTables ktTables{static_cast<std::int32_t>(kaInt.size()),
                                    static_cast<std::int32_t>(NUM_kDecCnt), kaInt.data(), DIA::kaNoDecCodes,
                                    kaGroups.data()};

} // namespace

const DIA_TLexTables& NUM_tGetLexTables() {
    return ktLexView;
}

const DIA_TYaccTables& NUM_tGetYaccTables() {
    return ktYaccView;
}

const EXE_TGCodeTables& NUM_tGetGCodeTables() {
    return ktTables;
}
