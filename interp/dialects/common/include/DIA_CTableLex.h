// A dialect lexer whose tables come from a table module: the constructor copies the character table and
// the keyword tries into blocks of exactly their size that the object owns, and attaches them to the
// core lexer; the destructor frees them. The dialect lexer classes derive from it.
#pragma once

#include "DIA_TTableViews.h"
#include "LEX_CLex.h"

#include <memory>

class ERR_CIPR;

class DIA_CTableLex : public LEX_CLex {
public:
    ~DIA_CTableLex() override;

    // The lexer's own copies (for inspection; constant for the object's life).
    const LEX_TCharEntry* DIA_tpGetCharTable() const { return m_tpChars.get(); }
    const LEX_TKeyNode4* DIA_tpGetKeyTrie() const { return m_tpTrie4.get(); }
    const LEX_TKeyNode30* DIA_tpGetWideKeyTrie() const { return m_tpTrie30.get(); }

protected:
    DIA_CTableLex(unsigned char dialect, ERR_CIPR* err, const DIA_TLexTables& tables);

private:
    std::unique_ptr<LEX_TCharEntry[]> m_tpChars;
    std::unique_ptr<LEX_TKeyNode4[]> m_tpTrie4;
    std::unique_ptr<LEX_TKeyNode30[]> m_tpTrie30;
};
