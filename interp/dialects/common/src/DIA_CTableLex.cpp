#include "DIA_CTableLex.h"

#include <algorithm>

DIA_CTableLex::DIA_CTableLex(unsigned char dialect, ERR_CIPR* err, const DIA_TLexTables& tables)
    : LEX_CLex(dialect, err) {
    m_tpChars = std::make_unique<LEX_TCharEntry[]>(LEX_kCharTableSize);
    std::copy_n(tables.tpChars, LEX_kCharTableSize, m_tpChars.get());
    if (tables.tpTrie4 && tables.usTrie4Cnt > 0) {
        m_tpTrie4 = std::make_unique<LEX_TKeyNode4[]>(tables.usTrie4Cnt);
        std::copy_n(tables.tpTrie4, tables.usTrie4Cnt, m_tpTrie4.get());
    }
    if (tables.tpTrie30 && tables.usTrie30Cnt > 0) {
        m_tpTrie30 = std::make_unique<LEX_TKeyNode30[]>(tables.usTrie30Cnt);
        std::copy_n(tables.tpTrie30, tables.usTrie30Cnt, m_tpTrie30.get());
    }
    LEX_vSetTables(m_tpChars.get(), m_tpTrie4.get(), m_tpTrie4 ? tables.usTrie4Cnt : 0, m_tpTrie30.get(),
                   m_tpTrie30 ? tables.usTrie30Cnt : 0);
}

// The core lexer must not see the tables once they are gone.
DIA_CTableLex::~DIA_CTableLex() {
    LEX_vSetTables(nullptr, nullptr, 0, nullptr, 0);
}
