// One production-history record: as the shell fills it with the increments of a period, and as the
// queries return a day or a month.
#pragma once

#include <cstdint>
#include <string>

#include "YL_CDate.h"

// The unit of the time getters.
enum YL_ETimeUnit : int { kYL_Hours = 0, kYL_Minutes = 1 }; // any other value: seconds

class DataItem {
public:
    DataItem() = default;

    // All nine counters 0 and the model name empty; the date stays.
    void ClearData();

    // The time of that name in hours (unit 0), minutes (1) or seconds (else), truncated.
    int GetPrTime(int unit) const { return nIn(m_nPrTime, unit); }
    int GetRunTime(int unit) const { return nIn(m_nRunTime, unit); }
    int GetOpTime(int unit) const { return nIn(m_nOpTime, unit); }
    int GetEMGTime(int unit) const { return nIn(m_nEMGTime, unit); }
    int GetAWTime(int unit) const { return nIn(m_nAWTime, unit); }
    int GetModPrTime(int unit) const { return nIn(m_nModPrTime, unit); }
    int GetModRunTime(int unit) const { return nIn(m_nModRunTime, unit); }

    YL_CDate m_dtDate;            // the day; the time of day is ignored by every statement
    std::int32_t m_nPrNum = 0;    // production count (manage_history)
    std::int32_t m_nPrTime = 0;   // production time, s
    std::int32_t m_nRunTime = 0;  // running time, s
    std::int32_t m_nOpTime = 0;   // operation time, s
    std::int32_t m_nEMGTime = 0;  // emergency-stop time, s
    std::int32_t m_nAWTime = 0;   // alarm/warning time, s
    std::string m_strModel;       // model name (product_history)
    std::int32_t m_nModPrNum = 0; // production count of the model
    std::int32_t m_nModPrTime = 0;
    std::int32_t m_nModRunTime = 0;

private:
    static int nIn(std::int32_t seconds, int unit) {
        return unit == kYL_Hours ? seconds / 3600 : unit == kYL_Minutes ? seconds / 60 : seconds;
    }
};
