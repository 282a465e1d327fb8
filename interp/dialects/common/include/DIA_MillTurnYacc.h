// Grammar tables shared by the milling and turning dialects, generated at compile time from the
// statement shapes. Four variants exist:
//
//   variant   D and H words   words without a value   M98 pairs   grammar nodes
//   milling   yes             no                       1-3         33
//   turning   no              no                       1-3         31
//   QM10      yes             G M N S F D H            1-4         35
//   QT10      no              G M N S F                1-4         33
//
// The builder throws inside the constant evaluation (a compile error) when a node would need a fifth
// branch or the node count differs from the one the variant's table is sized for.
#pragma once

#include "LEX_TLexToken.h"
#include "YCC_TTables.h"
#include "YCC_TYaccToken.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace DIA {

// Token kinds 0..51 have an entry; the string kinds 52 and 53 never come out of these lexers.
constexpr std::size_t kMillTurnTokenCnt = 52;

struct TGrammarShape {
    bool bDHWords;           // D and H begin statements of their own (milling)
    bool bWordsAlone;        // G, M, N, S, F (and D, H) may stand without a value; T never does
    std::uint8_t ucM98Pairs; // most (word, value) pairs after M98
};

constexpr TGrammarShape ktMillingShape{true, false, 3};
constexpr TGrammarShape ktTurningShape{false, false, 3};
constexpr TGrammarShape ktQM10Shape{true, true, 4};
constexpr TGrammarShape ktQT10Shape{false, true, 4};

template <std::size_t N> struct TMillTurnYacc {
    std::array<YCC_TTokenEntry, kMillTurnTokenCnt> taTokens;
    std::array<YCC_TGrammarNode, N> taNodes;
};

template <std::size_t N> class TGrammarBuilder {
public:
    explicit constexpr TGrammarBuilder(TMillTurnYacc<N>& t) : m_t(t) {}

    constexpr std::uint8_t ucNode(std::uint8_t dflt) {
        if (m_cnt >= N) throw "grammar trie: too many nodes";
        YCC_TGrammarNode& n = m_t.taNodes[m_cnt];
        for (int s = 0; s < 4; ++s) {
            n.ucKind[s] = YCC_kNoKind;
            n.ucChild[s] = 0;
            n.ucStmt[s] = 0;
        }
        n.ucDefault = dflt;
        return static_cast<std::uint8_t>(m_cnt++);
    }
    // A branch on token kind to a following node.
    constexpr void vLink(std::uint8_t node, std::uint8_t kind, std::uint8_t child) {
        if (child == 0) throw "grammar trie: node 0 cannot follow";
        vBranch(node, kind, child, 0);
    }
    // A branch on token kind that ends the statement.
    constexpr void vEnd(std::uint8_t node, std::uint8_t kind, std::uint8_t stmt) {
        vBranch(node, kind, 0, stmt);
    }
    // V: integer, real or expression; IV: integer or expression.
    constexpr void vEndV(std::uint8_t node, std::uint8_t stmt) {
        vEnd(node, LEX_INT, stmt);
        vEnd(node, LEX_REAL, stmt);
        vEnd(node, LEX_EXPR, stmt);
    }
    constexpr void vEndIV(std::uint8_t node, std::uint8_t stmt) {
        vEnd(node, LEX_INT, stmt);
        vEnd(node, LEX_EXPR, stmt);
    }
    constexpr void vLinkIV(std::uint8_t node, std::uint8_t child) {
        vLink(node, LEX_INT, child);
        vLink(node, LEX_EXPR, child);
    }
    constexpr std::size_t uCount() const { return m_cnt; }

private:
    constexpr void vBranch(std::uint8_t node, std::uint8_t kind, std::uint8_t child, std::uint8_t stmt) {
        YCC_TGrammarNode& n = m_t.taNodes[node];
        for (int s = 0; s < 4; ++s) {
            if (n.ucKind[s] == kind) throw "grammar trie: branch twice";
            if (n.ucKind[s] == YCC_kNoKind) {
                n.ucKind[s] = kind;
                n.ucChild[s] = child;
                n.ucStmt[s] = stmt;
                return;
            }
        }
        throw "grammar trie: more than four branches";
    }

    TMillTurnYacc<N>& m_t;
    std::size_t m_cnt = 0;
};

template <std::size_t N> constexpr TMillTurnYacc<N> tBuildMillTurnYacc(TGrammarShape shape) {
    TMillTurnYacc<N> t{};
    for (auto& e : t.taTokens)
        e = {YCC_TC_NOSTART, 0};
    t.taTokens[LEX_ADDRESS] = {YCC_TC_STATEMENT, YCC_ADDRESS};
    t.taTokens[LEX_COMMA] = {YCC_TC_STATEMENT, YCC_ADDRESS};
    t.taTokens[LEX_IGNORE] = {YCC_TC_STATEMENT, YCC_IGNORE};

    TGrammarBuilder<N> b(t);
    auto root = [&t](std::uint8_t kind, std::uint8_t node) { t.taTokens[kind] = {YCC_TC_TRIE, node}; };

    // Words with a value: head V (N: head IV).
    struct TWord {
        std::uint8_t ucKind;
        std::uint8_t ucStmt;
        bool bIntOnly;
        bool bMayStandAlone;
        bool bDH;
    };
    const TWord words[] = {
        {LEX_G, YCC_GCODE, false, true, false},    {LEX_M, YCC_MCODE, false, true, false},
        {LEX_SEQNO, YCC_SEQNO, true, true, false}, {LEX_S, YCC_SWORD, false, true, false},
        {LEX_T, YCC_TWORD, false, false, false},   {LEX_F, YCC_FWORD, false, true, false},
        {LEX_D, YCC_DWORD, false, true, true},     {LEX_H, YCC_HWORD, false, true, true},
    };
    for (const auto& w : words) {
        if (w.bDH && !shape.bDHWords) continue;
        const std::uint8_t r = b.ucNode(shape.bWordsAlone && w.bMayStandAlone ? w.ucStmt : YCC_kSyntaxError);
        if (w.bIntOnly)
            b.vEndIV(r, w.ucStmt);
        else
            b.vEndV(r, w.ucStmt);
        root(w.ucKind, r);
    }
    // IF expression GOTO [N] IV
    {
        const std::uint8_t r = b.ucNode(YCC_kSyntaxError), e = b.ucNode(YCC_kSyntaxError),
                           g = b.ucNode(YCC_kSyntaxError), n = b.ucNode(YCC_kSyntaxError);
        b.vLink(r, LEX_EXPR, e);
        b.vLink(e, LEX_GOTO, g);
        b.vEndIV(g, YCC_IFGOTO);
        b.vLink(g, LEX_SEQNO, n);
        b.vEndIV(n, YCC_IFGOTO);
        root(LEX_IF, r);
    }
    // WHILE expression DO IV
    {
        const std::uint8_t r = b.ucNode(YCC_kSyntaxError), e = b.ucNode(YCC_kSyntaxError),
                           d = b.ucNode(YCC_kSyntaxError);
        b.vLink(r, LEX_EXPR, e);
        b.vLink(e, LEX_DO, d);
        b.vEndIV(d, YCC_WHILEDO);
        root(LEX_WHILE, r);
    }
    // GOTO [N] IV
    {
        const std::uint8_t r = b.ucNode(YCC_kSyntaxError), n = b.ucNode(YCC_kSyntaxError);
        b.vEndIV(r, YCC_GOTO);
        b.vLink(r, LEX_SEQNO, n);
        b.vEndIV(n, YCC_GOTO);
        root(LEX_GOTO, r);
    }
    // DO IV, END IV
    {
        const std::uint8_t d = b.ucNode(YCC_kSyntaxError);
        b.vEndIV(d, YCC_DO);
        root(LEX_DO, d);
        const std::uint8_t e = b.ucNode(YCC_kSyntaxError);
        b.vEndIV(e, YCC_END);
        root(LEX_END, e);
    }
    // '/' alone or '/' IV
    {
        const std::uint8_t r = b.ucNode(YCC_BLOCKSKIP);
        b.vEndIV(r, YCC_BLOCKSKIP);
        root(LEX_BLOCKSKIP, r);
    }
    // '#' IV '=' expression
    {
        const std::uint8_t r = b.ucNode(YCC_kSyntaxError), v = b.ucNode(YCC_kSyntaxError),
                           q = b.ucNode(YCC_kSyntaxError);
        b.vLinkIV(r, v);
        b.vLink(v, LEX_ASSIGN, q);
        b.vEnd(q, LEX_EXPR, YCC_ASSIGN);
        root(LEX_SHARP, r);
    }
    // M98 (word IV) x 1..pairs: after each complete pair but the last the statement may end.
    {
        const std::uint8_t r = b.ucNode(YCC_kSyntaxError);
        std::uint8_t prev = r;
        for (std::uint8_t i = 1; i <= shape.ucM98Pairs; ++i) {
            const std::uint8_t word = b.ucNode(YCC_kSyntaxError);
            b.vLink(prev, LEX_ADDRESS, word);
            if (i == shape.ucM98Pairs) {
                b.vEndIV(word, YCC_M98);
            } else {
                const std::uint8_t value = b.ucNode(YCC_M98);
                b.vLinkIV(word, value);
                prev = value;
            }
        }
        root(LEX_M98, r);
    }
    // M99 alone, or with one or two (word IV) pairs
    {
        const std::uint8_t r = b.ucNode(YCC_M99), w1 = b.ucNode(YCC_kSyntaxError), v1 = b.ucNode(YCC_M99),
                           w2 = b.ucNode(YCC_kSyntaxError);
        b.vLink(r, LEX_ADDRESS, w1);
        b.vLinkIV(w1, v1);
        b.vLink(v1, LEX_ADDRESS, w2);
        b.vEndIV(w2, YCC_M99);
        root(LEX_M99, r);
    }
    if (b.uCount() != N) throw "grammar trie: node count differs";
    return t;
}

constexpr std::size_t kMillingNodeCnt = 33;
constexpr std::size_t kTurningNodeCnt = 31;
constexpr std::size_t kQM10NodeCnt = 35;
constexpr std::size_t kQT10NodeCnt = 33;

inline constexpr TMillTurnYacc<kMillingNodeCnt> ktMillingYacc =
    tBuildMillTurnYacc<kMillingNodeCnt>(ktMillingShape);
inline constexpr TMillTurnYacc<kQM10NodeCnt> ktQM10Yacc = tBuildMillTurnYacc<kQM10NodeCnt>(ktQM10Shape);
inline constexpr TMillTurnYacc<kQT10NodeCnt> ktQT10Yacc = tBuildMillTurnYacc<kQT10NodeCnt>(ktQT10Shape);
inline constexpr TMillTurnYacc<kTurningNodeCnt> ktTurningYacc =
    tBuildMillTurnYacc<kTurningNodeCnt>(ktTurningShape);

// The block sizes the milling matcher copies: 2 bytes per token kind, 13 per node.
static_assert(sizeof ktMillingYacc.taTokens == 104 && sizeof ktMillingYacc.taNodes == 429);
// The block sizes the turning matcher of FTA, FTA15, KWA, VRT, FTB and FTC copies.
static_assert(sizeof ktTurningYacc.taTokens == 104 && sizeof ktTurningYacc.taNodes == 403);

} // namespace DIA
