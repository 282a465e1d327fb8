// A dialect grammar matcher whose tables come from a table module: the constructor copies the token table
// and the grammar trie into blocks of exactly their size that the object owns, and attaches them to the
// core grammar matcher; the destructor frees them. The dialect grammar classes derive from it.
#pragma once

#include "DIA_TTableViews.h"
#include "YCC_CYacc.h"

#include <memory>

class ERR_CIPR;

class DIA_CTableYacc : public YCC_CYacc {
public:
    ~DIA_CTableYacc() override;

    const YCC_TTokenEntry* DIA_tpGetTokenTable() const { return m_tpTokens.get(); }
    const YCC_TGrammarNode* DIA_tpGetGrammarTrie() const { return m_tpNodes.get(); }

protected:
    DIA_CTableYacc(ERR_CIPR* err, const DIA_TYaccTables& tables);

private:
    std::unique_ptr<YCC_TTokenEntry[]> m_tpTokens;
    std::unique_ptr<YCC_TGrammarNode[]> m_tpNodes;
};
