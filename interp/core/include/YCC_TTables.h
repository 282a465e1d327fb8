// The tables a dialect's grammar subclass fills: the token table and the grammar trie. Their byte
// layouts are fixed (the dialect tables are written as byte images of these records).
#pragma once

#include <cstddef>
#include <cstdint>

// Classes of the token table.
enum YCC_TTokenClass : unsigned char {
    YCC_TC_PASS = 0,      // passed over
    YCC_TC_STATEMENT = 1, // a statement by itself; byte = statement kind (1 and 21: address data)
    YCC_TC_NOSTART = 2,   // cannot begin a statement: error 12
    YCC_TC_TRIE = 3,      // begins a statement matched in the grammar trie; byte = root node
};

// One entry per token kind, up to the dialect's highest kind.
struct YCC_TTokenEntry {
    std::uint8_t ucClass;
    std::uint8_t ucByte;
};
static_assert(sizeof(YCC_TTokenEntry) == 2);

// Grammar trie defaults.
constexpr std::uint8_t YCC_kSyntaxError = 200; // error 12
constexpr std::uint8_t YCC_kAddressData = 1;   // address data from the last matched token
constexpr std::uint8_t YCC_kNoKind = 255;      // kind slot without a kind

struct YCC_TGrammarNode {
    std::uint8_t ucKind[4];
    std::uint8_t ucChild[4]; // 0: the slot ends the statement
    std::uint8_t ucStmt[4];
    std::uint8_t ucDefault;
};
static_assert(sizeof(YCC_TGrammarNode) == 13);
static_assert(offsetof(YCC_TGrammarNode, ucChild) == 4 && offsetof(YCC_TGrammarNode, ucStmt) == 8 &&
              offsetof(YCC_TGrammarNode, ucDefault) == 12);
