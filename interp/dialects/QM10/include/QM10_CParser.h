// Parser of the QM10 dialect: the core parser with the dialect's lexer and grammar matcher, which it
// creates, attaches before any block is parsed, and frees.
#pragma once

#include "PAR_CParser.h"
#include "QM10_CLex.h"
#include "QM10_CYacc.h"

#include <memory>

class ERR_CIPR;
class MCR_CMcrMnger;

class QM10_CParser : public PAR_CParser {
public:
    // calcLockName: the calculator lock's name, null for the family default (see CAL_CCalc).
    QM10_CParser(MCR_CMcrMnger* mcr, ERR_CIPR* err, const char* calcLockName = nullptr);
    ~QM10_CParser() override;

    QM10_CLex* QM10_pGetLex() const { return m_pLex.get(); }
    QM10_CYacc* QM10_pGetYacc() const { return m_pYacc.get(); }

private:
    std::unique_ptr<QM10_CLex> m_pLex;
    std::unique_ptr<QM10_CYacc> m_pYacc;
};
