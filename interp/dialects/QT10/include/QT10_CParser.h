// Parser of the QT10 dialect: the core parser with the dialect's lexer and grammar matcher, which it
// creates, attaches before any block is parsed, and frees.
#pragma once

#include "PAR_CParser.h"
#include "QT10_CLex.h"
#include "QT10_CYacc.h"

#include <memory>

class ERR_CIPR;
class MCR_CMcrMnger;

class QT10_CParser : public PAR_CParser {
public:
    // calcLockName: the calculator lock's name, null for the family default (see CAL_CCalc).
    QT10_CParser(MCR_CMcrMnger* mcr, ERR_CIPR* err, const char* calcLockName = nullptr);
    ~QT10_CParser() override;

    QT10_CLex* QT10_pGetLex() const { return m_pLex.get(); }
    QT10_CYacc* QT10_pGetYacc() const { return m_pYacc.get(); }

private:
    std::unique_ptr<QT10_CLex> m_pLex;
    std::unique_ptr<QT10_CYacc> m_pYacc;
};
