// The row records through which a history row is read: the date as the day count, the counters in
// column order (for product_history the model name as a 30-byte zero-terminated text between them) and
// one status word a column.
#pragma once

#include <cstddef>
#include <cstdint>

// A column's status in a row record.
enum YL_EFieldStatus : std::int32_t {
    kYL_FieldOk = 0,
    kYL_FieldTruncated = 2, // a text longer than its buffer, cut at a character boundary
    kYL_FieldNull = 3,      // the column holds no value
    kYL_FieldBad = 4,       // a value that is not of the column's type (a date text that is no day)
};

inline constexpr std::size_t kYL_ModelNameBytes = 30; // with the terminating zero

struct ManageHistoryRec {
    double m_dtDate;
    std::int32_t m_nPrNum, m_nPrTime, m_nRunTime, m_nOpTime, m_nEMGTime, m_nAWTime;
    std::int32_t m_lStatus[7]; // date, then the six counters
};
static_assert(offsetof(ManageHistoryRec, m_nPrNum) == 8 && offsetof(ManageHistoryRec, m_lStatus) == 32 &&
              sizeof(ManageHistoryRec) == 64);

struct ProductHistoryRec {
    double m_dtDate;
    char m_szModel[kYL_ModelNameBytes];
    std::int32_t m_nPrNum, m_nPrTime, m_nRunTime;
    std::int32_t m_lStatus[5]; // date, model, then the three counters
};
static_assert(offsetof(ProductHistoryRec, m_szModel) == 8 && offsetof(ProductHistoryRec, m_nPrNum) == 40 &&
              offsetof(ProductHistoryRec, m_lStatus) == 52 && sizeof(ProductHistoryRec) == 72);
