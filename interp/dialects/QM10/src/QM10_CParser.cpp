#include "QM10_CParser.h"

QM10_CParser::QM10_CParser(MCR_CMcrMnger* mcr, ERR_CIPR* err, const char* calcLockName)
    : PAR_CParser(mcr, err, calcLockName), m_pLex(std::make_unique<QM10_CLex>(err)),
      m_pYacc(std::make_unique<QM10_CYacc>(err)) {
    PAR_vSetLexYaccClass(m_pLex.get(), m_pYacc.get());
}

// The core parser keeps plain pointers to both: detach them before they go.
QM10_CParser::~QM10_CParser() {
    PAR_vSetLexYaccClass(nullptr, nullptr);
    m_pLex.reset();
    m_pYacc.reset();
}
