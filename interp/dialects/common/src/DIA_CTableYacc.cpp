#include "DIA_CTableYacc.h"

#include <algorithm>

DIA_CTableYacc::DIA_CTableYacc(ERR_CIPR* err, const DIA_TYaccTables& tables) : YCC_CYacc(err) {
    m_tpTokens = std::make_unique<YCC_TTokenEntry[]>(tables.usTokenCnt);
    std::copy_n(tables.tpTokens, tables.usTokenCnt, m_tpTokens.get());
    m_tpNodes = std::make_unique<YCC_TGrammarNode[]>(tables.usNodeCnt);
    std::copy_n(tables.tpNodes, tables.usNodeCnt, m_tpNodes.get());
    YCC_vSetTables(m_tpTokens.get(), tables.usTokenCnt, m_tpNodes.get(), tables.usNodeCnt);
}

DIA_CTableYacc::~DIA_CTableYacc() {
    YCC_vSetTables(nullptr, 0, nullptr, 0);
}
