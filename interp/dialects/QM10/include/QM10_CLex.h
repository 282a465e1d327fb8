// Lexer of the QM10 dialect: the milling character table and keyword trie.
#pragma once

#include "DIA_CTableLex.h"

class QM10_CLex : public DIA_CTableLex {
public:
    explicit QM10_CLex(ERR_CIPR* err);
    ~QM10_CLex() override;
};
