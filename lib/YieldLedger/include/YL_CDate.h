// The history's date value: a day count as a double (days since 30 December 1899, the time of day in the
// fraction) and a validity status. The database stores only the day, as an ISO 8601 day text
// ("2024-03-13"), so that texts sort and compare (BETWEEN, <) as the days do.
#pragma once

#include <cstdint>
#include <string>

class YL_CDate {
public:
    enum EStatus : std::int32_t { kValid = 0, kInvalid = 1 };
    // The days a stored date may hold: 1 January 100 to 31 December 9999 (four-digit years, so that the
    // day texts sort as the days).
    static constexpr int kFirstYear = 100, kLastYear = 9999;

    YL_CDate() = default; // day 0 (30 December 1899), valid
    explicit YL_CDate(double value, EStatus status = kValid) : m_dt(value), m_nStatus(status) {}

    // The date of a calendar day and time; invalid for a day that does not exist or lies outside the years
    // above.
    static YL_CDate FromYmd(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // "YYYY-MM-DD"; invalid for any other text.
    static YL_CDate FromIsoDay(const std::string& text);
    // The local calendar date and time of the system clock.
    static YL_CDate Now();

    double Value() const { return m_dt; }
    bool IsValid() const { return m_nStatus == kValid; }
    EStatus Status() const { return m_nStatus; }

    // The day number (the integral part: a fraction is a time of that day, before and after day 0 alike).
    std::int64_t DayNumber() const;
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfWeek() const; // 1 Sunday .. 7 Saturday
    YL_CDate DayOnly() const { return IsValid() ? FromDayNumber(DayNumber()) : *this; }
    YL_CDate AddDays(std::int64_t days) const;
    static YL_CDate FromDayNumber(std::int64_t day);

    // The stored form of the day; empty for an invalid date.
    std::string IsoDay() const;
    // "%Y/%m/%d" of the day (the debug print).
    std::string SlashDay() const;

    static bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
    static int DaysInMonth(int year, int month);

    friend bool operator==(const YL_CDate&, const YL_CDate&) = default;

private:
    double m_dt = 0.0;
    EStatus m_nStatus = kValid;
};
