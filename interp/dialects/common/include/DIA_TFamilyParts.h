// The lexer, grammar matcher and parser of a family whose parts only carry its tables: the lexer and the
// grammar matcher copy the family's tables into blocks of their own (DIA_CTableLex, DIA_CTableYacc); the
// parser creates both, attaches them to the core parser before any block is parsed, and frees them.
#pragma once

#include "DIA_CTableLex.h"
#include "DIA_CTableYacc.h"
#include "DIA_TTableViews.h"
#include "PAR_CParser.h"

#include <memory>

class ERR_CIPR;
class MCR_CMcrMnger;

template <unsigned char Dialect, const DIA_TLexTables& (*LexTables)()> class DIA_TLex : public DIA_CTableLex {
public:
    explicit DIA_TLex(ERR_CIPR* err) : DIA_CTableLex(Dialect, err, LexTables()) {}
};

template <const DIA_TYaccTables& (*YaccTables)()> class DIA_TYacc : public DIA_CTableYacc {
public:
    explicit DIA_TYacc(ERR_CIPR* err) : DIA_CTableYacc(err, YaccTables()) {}
};

template <class TLex, class TYacc> class DIA_TParser : public PAR_CParser {
public:
    // calcLockName: the calculator lock's name, null for the family default (see CAL_CCalc).
    DIA_TParser(MCR_CMcrMnger* mcr, ERR_CIPR* err, const char* calcLockName = nullptr)
        : PAR_CParser(mcr, err, calcLockName), m_pLex(std::make_unique<TLex>(err)),
          m_pYacc(std::make_unique<TYacc>(err)) {
        PAR_vSetLexYaccClass(m_pLex.get(), m_pYacc.get());
    }
    // The core parser keeps plain pointers to both: detach them before they go.
    ~DIA_TParser() override {
        PAR_vSetLexYaccClass(nullptr, nullptr);
        m_pLex.reset();
        m_pYacc.reset();
    }

    TLex* DIA_pGetLex() const { return m_pLex.get(); }
    TYacc* DIA_pGetYacc() const { return m_pYacc.get(); }

private:
    std::unique_ptr<TLex> m_pLex;
    std::unique_ptr<TYacc> m_pYacc;
};
