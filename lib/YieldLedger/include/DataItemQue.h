// The result list of a history query, with the query it answers.
#pragma once

#include <cstdint>
#include <deque>

#include "DataItem.h"
#include "YL_CDate.h"

// Query kinds.
enum YL_EQuery : int {
    kYL_QueryNone = -1,        // a new list
    kYL_QueryWeek = 0,         // Sunday to Saturday of the query date, one record a stored day
    kYL_QueryMonth = 1,        // the calendar month, one record a stored day
    kYL_QueryYearSums = 2,     // twelve records, the monthly sums
    kYL_QueryYearAverages = 3, // twelve records, the monthly averages of the stored days
};

class DataItemQue : public std::deque<DataItem> {
public:
    DataItemQue() = default;

    void SetQuery(YL_CDate date, int kind) {
        m_dtQuery = date;
        m_nQueryType = kind;
    }
    void Dump(int) const {}

    std::int32_t m_nQueryType = kYL_QueryNone;
    YL_CDate m_dtQuery; // the date the query is about
    YL_CDate m_dtStart; // first and last day of the range
    YL_CDate m_dtEnd;
};
