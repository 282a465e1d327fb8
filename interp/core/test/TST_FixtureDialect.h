// A small dialect for the tests: enough character table, keyword trie and grammar trie for G/M/N/S/T/F/D/H
// words, address letters, #variables, [ ] expressions with the calculator's operators and functions, and
// IF/GOTO/WHILE/DO/END. Dialect 7 gets G79 and its own brackets { } so that its in-place rewrite can be
// exercised. The production dialects bring their own tables.
#pragma once

#include "ERR_CIPR.h"
#include "LEX_CLex.h"
#include "PAR_CParser.h"
#include "YCC_CYacc.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The lexer for the tests. Its constructor fills a table with one entry per character and two
// keyword tries, then passes them to the base class. The second field of an entry depends on the
// first: a token kind for LEX_CC_SINGLE, the index of a root node for the keyword classes.
class TST_CLex : public LEX_CLex {
public:
    explicit TST_CLex(ERR_CIPR* err, unsigned char dialect = 3) : LEX_CLex(dialect, err) {
        // Every character starts as invalid, so whatever is not listed below, such as lower-case
        // letters, is refused outside the places where the lexer takes free text.
        for (auto& e : m_taChars)
            e = {LEX_CC_INVALID, 0};
        auto single = [&](char c, unsigned char kind) {
            m_taChars[static_cast<unsigned char>(c)] = {LEX_CC_SINGLE, kind};
        };
        at('(') = {LEX_CC_COMMENT_START, 0};
        at(')') = {LEX_CC_COMMENT_END, 0};
        at(' ') = at('\t') = {LEX_CC_BLANK, 0};
        at(';') = at('%') = {LEX_CC_END, 0};
        for (char c = '0'; c <= '9'; ++c)
            m_taChars[static_cast<unsigned char>(c)] = {LEX_CC_NUMBER, 0};
        // The point belongs to the number class, so it can also begin a number.
        at('.') = {LEX_CC_NUMBER, 0};
        at('"') = {LEX_CC_QUOTE, 0};
        at('!') = {LEX_CC_MESSAGE, 0};
        single('#', LEX_SHARP);
        single('[', LEX_LBRACKET);
        single(']', LEX_RBRACKET);
        single('=', LEX_ASSIGN);
        single('+', LEX_PLUS);
        single('-', LEX_MINUS);
        single('*', LEX_MUL);
        single('/', LEX_DIV);
        single(',', LEX_COMMA);
        // Must run before the key() calls, which replace the entries of letters that begin
        // keywords; run later, it would cut those letters off from their tries.
        for (char c = 'A'; c <= 'Z'; ++c)
            single(c, LEX_ADDRESS);
        // Letters that begin keywords, with the kind of the letter alone.
        key('A', LEX_ADDRESS, {{"ATAN", LEX_ATAN}, {"ABS", LEX_ABS}, {"AC", LEX_AC}, {"AND", LEX_AND}});
        key('C', LEX_ADDRESS, {{"COS", LEX_COS}});
        key('D', LEX_D, {{"DO", LEX_DO}});
        key('E', LEX_ADDRESS, {{"END", LEX_END}, {"EQ", LEX_EQ}});
        key('F', LEX_F, {{"FIX", LEX_FIX}, {"FUP", LEX_FUP}});
        // With G79 the second characters after G are O, E, T and 7, which fills all four slots of
        // the root node.
        if (IPR_tDialectTraits(dialect).bG79ConditionBraces)
            key('G', LEX_G, {{"GOTO", LEX_GOTO}, {"GE", LEX_GE}, {"GT", LEX_GT}, {"G79", LEX_NUM_G79}});
        else
            key('G', LEX_G, {{"GOTO", LEX_GOTO}, {"GE", LEX_GE}, {"GT", LEX_GT}});
        key('H', LEX_H, {});
        key('I', LEX_ADDRESS, {{"IF", LEX_IF}, {"IC", LEX_IC}});
        key('L', LEX_ADDRESS, {{"LT", LEX_LT}, {"LE", LEX_LE}});
        // M98 and M99 share the node reached through 9 and part only at the last digit.
        key('M', LEX_M, {{"M98", LEX_M98}, {"M99", LEX_M99}});
        // N alone and O alone both give a sequence number, so either letter can introduce one.
        key('N', LEX_SEQNO, {{"NE", LEX_NE}});
        key('O', LEX_SEQNO, {{"OR", LEX_OR}});
        key('R', LEX_ADDRESS, {{"ROUND", LEX_ROUND}});
        key('S', LEX_S, {{"SIN", LEX_SIN}, {"SQRT", LEX_SQRT}});
        key('T', LEX_T, {{"TAN", LEX_TAN}});
        key('W', LEX_ADDRESS, {{"WHILE", LEX_WHILE}});
        key('X', LEX_ADDRESS, {{"XOR", LEX_XOR}});
        // K goes through the 30-way trie (a letter alone).
        at('K') = {LEX_CC_KEYWORD30, 0};
        LEX_TKeyNode30 k{};
        // Marks all slots as free, so no following character can match and K always ends as the
        // plain address of ucDefault. Root 0 is usable in this trie, unlike in the four-way one.
        std::memset(k.ucChar, LEX_kNoChar, sizeof k.ucChar);
        k.ucDefault = LEX_ADDRESS;
        m_vTrie30.push_back(k);
        if (IPR_tDialectTraits(dialect).bG79ConditionBraces) {
            single('{', LEX_NUM_OWN_LBRACKET);
            single('}', LEX_NUM_OWN_LBRACKET + 1);
        }
        // Has to come last: the pointers are taken from vectors, and a later push_back could move
        // their storage.
        LEX_vSetTables(m_taChars, m_vTrie4.data(), static_cast<unsigned short>(m_vTrie4.size()),
                       m_vTrie30.data(), static_cast<unsigned short>(m_vTrie30.size()));
    }

private:
    // The cast keeps the index from going negative where char is signed.
    LEX_TCharEntry& at(char c) { return m_taChars[static_cast<unsigned char>(c)]; }
    // Returns an index and not a reference, because the vector may move when it grows. The index
    // is an unsigned char, which limits the trie to 256 nodes.
    unsigned char newNode(unsigned char dflt) {
        LEX_TKeyNode4 n{};
        std::memset(n.ucChar, LEX_kNoChar, sizeof n.ucChar);
        n.ucDefault = dflt;
        m_vTrie4.push_back(n);
        return static_cast<unsigned char>(m_vTrie4.size() - 1);
    }
    // Builds the trie for one letter: alone is the kind when no keyword follows, words are the
    // keywords that begin with it. For DO the root of D gets a slot for O that carries LEX_DO. A
    // node has room for four different next characters, and the lists must stay within that.
    void key(char letter, unsigned char alone, std::vector<std::pair<std::string, unsigned char>> words) {
        const unsigned char root = newNode(alone);
        m_taChars[static_cast<unsigned char>(letter)] = {LEX_CC_KEYWORD4, root};
        for (const auto& [w, kind] : words) {
            unsigned char node = root;
            // Starts at 1 because the character table has already consumed the first letter.
            for (std::size_t i = 1; i < w.size(); ++i) {
                const unsigned char c = static_cast<unsigned char>(w[i]);
                int slot = -1;
                for (int s = 0; s < 4; ++s)
                    if (m_vTrie4[node].ucChar[s] == c) slot = s;
                // Takes the first free slot only if no earlier word has entered this character;
                // this is how words come to share a beginning.
                if (slot < 0)
                    for (int s = 0; s < 4 && slot < 0; ++s)
                        if (m_vTrie4[node].ucChar[s] == LEX_kNoChar) {
                            slot = s;
                            m_vTrie4[node].ucChar[s] = c;
                        }
                // The last character stores the kind in its slot and gets no child, which marks
                // the end of the keyword.
                if (i + 1 == w.size()) {
                    m_vTrie4[node].ucKind[slot] = kind;
                } else {
                    if (m_vTrie4[node].ucChild[slot] == 0) {
                        // The node is created before the slot is addressed, since newNode() may
                        // move the vector. LEX_kFallBack marks a place inside a word, such as GOT,
                        // where no keyword ends.
                        const unsigned char child = newNode(LEX_kFallBack);
                        m_vTrie4[node].ucChild[slot] = child;
                    }
                    node = m_vTrie4[node].ucChild[slot];
                }
            }
        }
    }

    LEX_TCharEntry m_taChars[LEX_kCharTableSize];
    std::vector<LEX_TKeyNode4> m_vTrie4{LEX_TKeyNode4{}}; // node 0 is never a root (child 0 means "leaf")
    std::vector<LEX_TKeyNode30> m_vTrie30;
};

// The grammar for the tests. The table tells for each token kind whether it cannot start a
// statement, is one by itself, is passed over, or starts at a trie node. An edge names the token
// kind it accepts and leads to a child, or with child 0 ends the statement with the type in
// ucStmt. When no edge fits, the node's default applies: a statement type where stopping is
// allowed, otherwise a syntax error.
class TST_CYacc : public YCC_CYacc {
public:
    explicit TST_CYacc(ERR_CIPR* err) : YCC_CYacc(err) {
        // Kinds without an entry below, such as a closing bracket, cannot start a statement.
        for (auto& e : m_taTokens)
            e = {YCC_TC_NOSTART, 0};
        m_vNodes.push_back(node(YCC_kSyntaxError)); // node 0 is never a root
        // An address needs no trie node here; its statement type comes straight from the table.
        m_taTokens[LEX_ADDRESS] = {YCC_TC_STATEMENT, YCC_ADDRESS};
        m_taTokens[LEX_IGNORE] = {YCC_TC_STATEMENT, YCC_IGNORE};
        m_taTokens[LEX_QUOTED] = {YCC_TC_STATEMENT, YCC_IGNORE};
        m_taTokens[LEX_MESSAGE] = {YCC_TC_STATEMENT, YCC_IGNORE};
        m_taTokens[LEX_NUM_G79] = {YCC_TC_STATEMENT, YCC_GCODE};
        m_taTokens[LEX_NUM_OWN_LBRACKET] = {YCC_TC_PASS, 0};
        m_taTokens[LEX_NUM_OWN_LBRACKET + 1] = {YCC_TC_PASS, 0};
        word(LEX_G, YCC_GCODE);
        word(LEX_M, YCC_MCODE);
        word(LEX_SEQNO, YCC_SEQNO);
        word(LEX_S, YCC_SWORD);
        word(LEX_T, YCC_TWORD);
        word(LEX_F, YCC_FWORD);
        word(LEX_D, YCC_DWORD);
        word(LEX_H, YCC_HWORD);
        word(LEX_DO, YCC_DO);
        word(LEX_END, YCC_END);
        // '/' [value]
        {
            // The default is a finished statement, so a lone '/' is valid and the number after it
            // is optional.
            const unsigned char r = add(node(YCC_BLOCKSKIP));
            values(r, YCC_BLOCKSKIP);
            m_taTokens[LEX_BLOCKSKIP] = {YCC_TC_TRIE, r};
        }
        // GOTO [N] value
        {
            const unsigned char r = add(node(YCC_kSyntaxError));
            const unsigned char n = add(node(YCC_kSyntaxError));
            // The three value edges and the N edge fill this node. GOTO 10 and GOTO N10 end in the
            // same statement type; after N only a value is accepted.
            values(r, YCC_GOTO);
            link(r, LEX_SEQNO, n);
            values(n, YCC_GOTO);
            m_taTokens[LEX_GOTO] = {YCC_TC_TRIE, r};
        }
        // IF expression GOTO [N] value
        {
            const unsigned char r = add(node(YCC_kSyntaxError));
            const unsigned char e = add(node(YCC_kSyntaxError));
            const unsigned char g = add(node(YCC_kSyntaxError));
            const unsigned char n = add(node(YCC_kSyntaxError));
            // Only LEX_EXPR is accepted as the condition, so IF followed directly by GOTO is a
            // syntax error.
            link(r, LEX_EXPR, e);
            link(e, LEX_GOTO, g);
            values(g, YCC_IFGOTO);
            link(g, LEX_SEQNO, n);
            values(n, YCC_IFGOTO);
            m_taTokens[LEX_IF] = {YCC_TC_TRIE, r};
        }
        // WHILE expression DO value
        {
            const unsigned char r = add(node(YCC_kSyntaxError));
            const unsigned char e = add(node(YCC_kSyntaxError));
            const unsigned char d = add(node(YCC_kSyntaxError));
            link(r, LEX_EXPR, e);
            link(e, LEX_DO, d);
            // DO is an inner edge here, so WHILE [1] DO 1 becomes one YCC_WHILEDO statement and
            // not a condition followed by a separate DO.
            values(d, YCC_WHILEDO);
            m_taTokens[LEX_WHILE] = {YCC_TC_TRIE, r};
        }
        // '#' value '=' expression
        {
            const unsigned char r = add(node(YCC_kSyntaxError));
            const unsigned char v = add(node(YCC_kSyntaxError));
            const unsigned char q = add(node(YCC_kSyntaxError));
            link(r, LEX_INT, v);
            link(r, LEX_REAL, v);
            link(r, LEX_EXPR, v);
            link(v, LEX_ASSIGN, q);
            // The right side ends the statement only as LEX_EXPR. Even a plain number, like the 7
            // in #1=7, must therefore reach the matcher as an expression.
            leaf(q, LEX_EXPR, YCC_ASSIGN);
            m_taTokens[LEX_SHARP] = {YCC_TC_TRIE, r};
        }
        // M98 letter value [letter value ...]; M99 [letter value ...]
        call(LEX_M98, YCC_M98, YCC_kSyntaxError);
        // The default of the first node is YCC_M99, so M99 alone is complete, whereas M98 needs at
        // least one letter with a value.
        call(LEX_M99, YCC_M99, YCC_M99);
        // Comes after all nodes have been added, because adding one may move the storage that
        // data() points to.
        YCC_vSetTables(m_taTokens, static_cast<unsigned short>(sizeof m_taTokens / sizeof m_taTokens[0]),
                       m_vNodes.data(), static_cast<unsigned short>(m_vNodes.size()));
    }

private:
    static YCC_TGrammarNode node(unsigned char dflt) {
        YCC_TGrammarNode n{};
        // Marks all four edges as free for freeSlot(); zero would not do unless it were the free
        // mark itself.
        std::memset(n.ucKind, YCC_kNoKind, sizeof n.ucKind);
        n.ucDefault = dflt;
        return n;
    }
    // The index is an unsigned char like the child fields, so the grammar cannot grow beyond 256
    // nodes.
    unsigned char add(const YCC_TGrammarNode& n) {
        m_vNodes.push_back(n);
        return static_cast<unsigned char>(m_vNodes.size() - 1);
    }
    // Gives -1 when the node is full. leaf() and link() use the result as an index directly, so a
    // node must never be given a fifth edge.
    int freeSlot(unsigned char n) {
        for (int s = 0; s < 4; ++s)
            if (m_vNodes[n].ucKind[s] == YCC_kNoKind) return s;
        return -1;
    }
    void leaf(unsigned char n, unsigned char kind, unsigned char stmt) {
        const int s = freeSlot(n);
        m_vNodes[n].ucKind[s] = kind;
        m_vNodes[n].ucChild[s] = 0;
        m_vNodes[n].ucStmt[s] = stmt;
    }
    // Leaves ucStmt at 0, since the statement type is decided only at a later node.
    void link(unsigned char n, unsigned char kind, unsigned char child) {
        const int s = freeSlot(n);
        m_vNodes[n].ucKind[s] = kind;
        m_vNodes[n].ucChild[s] = child;
    }
    // Uses three of the four edges, which leaves room for one more, such as the N after GOTO.
    void values(unsigned char n, unsigned char stmt) {
        leaf(n, LEX_INT, stmt);
        leaf(n, LEX_REAL, stmt);
        leaf(n, LEX_EXPR, stmt);
    }
    void word(unsigned char kind, unsigned char stmt) {
        const unsigned char r = add(node(YCC_kSyntaxError));
        values(r, stmt);
        m_taTokens[kind] = {YCC_TC_TRIE, r};
    }
    // Nodes l and v form a loop, so the pairs may repeat: M98 P1000 L2 goes r, l, v, l, v and ends
    // with the default of v. A letter without a value stops at l as a syntax error. Letters with a
    // kind of their own, such as H, are not LEX_ADDRESS and do not continue the list.
    void call(unsigned char kind, unsigned char stmt, unsigned char alone) {
        const unsigned char r = add(node(alone));
        const unsigned char l = add(node(YCC_kSyntaxError));
        const unsigned char v = add(node(stmt));
        link(r, LEX_ADDRESS, l);
        link(l, LEX_INT, v);
        link(l, LEX_REAL, v);
        link(l, LEX_EXPR, v);
        link(v, LEX_ADDRESS, l);
        m_taTokens[kind] = {YCC_TC_TRIE, r};
    }

    // Indexed by token kind, so each kind entered here has to be below 79.
    YCC_TTokenEntry m_taTokens[79];
    std::vector<YCC_TGrammarNode> m_vNodes;
};

// The dialect parser: builds its lexer and grammar matcher and attaches them.
class TST_CParser : public PAR_CParser {
public:
    // The base class is constructed before the two members exist, so the lexer and the matcher are
    // attached in the body. Both report to the same error object as the parser.
    TST_CParser(MCR_CMcrMnger* mcr, ERR_CIPR* err, unsigned char dialect = 3, const char* lockName = nullptr)
        : PAR_CParser(mcr, err, lockName), m_pLex(std::make_unique<TST_CLex>(err, dialect)),
          m_pYacc(std::make_unique<TST_CYacc>(err)) {
        PAR_vSetLexYaccClass(m_pLex.get(), m_pYacc.get());
    }
    TST_CLex& lex() { return *m_pLex; }
    TST_CYacc& yacc() { return *m_pYacc; }

private:
    // The parser owns both objects; the base class is given plain pointers to them.
    std::unique_ptr<TST_CLex> m_pLex;
    std::unique_ptr<TST_CYacc> m_pYacc;
};
