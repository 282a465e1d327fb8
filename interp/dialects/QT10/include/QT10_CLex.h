// Lexer of the QT10 dialect: the turning character table and keyword trie.
#pragma once

#include "DIA_CTableLex.h"

class QT10_CLex : public DIA_CTableLex {
public:
    explicit QT10_CLex(ERR_CIPR* err);
    ~QT10_CLex() override;
};
