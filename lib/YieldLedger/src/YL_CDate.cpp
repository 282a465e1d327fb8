/*
 * Converts between calendar dates and a day count held as a double, with whole days before the
 * point and the time of day after it. The factories check their input and return a value marked
 * kInvalid instead of failing. Year, Month and Day go back through DayNumber and civilFromDays
 * without testing validity; IsoDay, SlashDay and AddDays do test it.
 */
#include "YL_CDate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Day 0 of the day count, 30 December 1899, counted from 1 January 1970.
constexpr std::int64_t kEpochShift = 25569;

// Days since 1 January 1970 of a proleptic Gregorian date, and back (H. Hinnant's civil calendar algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last. 2024-03-13 gives era 5, yoe 24, doy 12 and doe 8778, which is 19795
    // days after 1 January 1970.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t y;
    unsigned m, d;
};
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365: doe 8778 loses 6 and gives yoe 24, leaving
    // doy 12, mp 0 and so 13 March.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

} // namespace

int YL_CDate::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 makes FromYmd turn down a bad month, since no day from 1 up fits in it.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

YL_CDate YL_CDate::FromYmd(int year, int month, int day, int hour, int minute, int second) {
    if (year < kFirstYear || year > kLastYear || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return YL_CDate(0.0, kInvalid);
    const std::int64_t n =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochShift;
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before day 0 the fraction still counts forward into the day (the day count's own convention).
    return YL_CDate(n >= 0 ? static_cast<double>(n) + fraction : static_cast<double>(n) - fraction);
}

YL_CDate YL_CDate::FromDayNumber(std::int64_t day) {
    const Civil c = civilFromDays(day - kEpochShift);
    if (c.y < kFirstYear || c.y > kLastYear) return YL_CDate(0.0, kInvalid);
    return YL_CDate(static_cast<double>(day));
}

YL_CDate YL_CDate::FromIsoDay(const std::string& text) {
    int y = 0, m = 0, d = 0, n = 0;
    // %n tells how far the scan got: 2024-03-1x stops at 9 and fails. The dashes are checked by
    // place because %4d also takes fewer digits.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &n) != 3 || n != 10 ||
        text[4] != '-' || text[7] != '-')
        return YL_CDate(0.0, kInvalid);
    return FromYmd(y, m, d);
}

YL_CDate YL_CDate::Now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // A leap second arrives as 60, which FromYmd would refuse, hence the cap at 59.
    return FromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                   std::min(tm.tm_sec, 59));
}

std::int64_t YL_CDate::DayNumber() const {
    // Cutting toward zero matches FromYmd's sign rule: -1.25 is 6 o'clock on day -1, where
    // rounding down would give -2.
    return static_cast<std::int64_t>(std::trunc(m_dt));
}
int YL_CDate::Year() const {
    return static_cast<int>(civilFromDays(DayNumber() - kEpochShift).y);
}
int YL_CDate::Month() const {
    return static_cast<int>(civilFromDays(DayNumber() - kEpochShift).m);
}
int YL_CDate::Day() const {
    return static_cast<int>(civilFromDays(DayNumber() - kEpochShift).d);
}
// Runs from 1 for Sunday to 7 for Saturday; the second modulo keeps the result positive before day
// 0. 2024-03-13 is day 45364: 45370 leaves 3, so 4, a Wednesday.
int YL_CDate::DayOfWeek() const {
    // Day 0 was a Saturday.
    return static_cast<int>(((DayNumber() + 6) % 7 + 7) % 7) + 1;
}

YL_CDate YL_CDate::AddDays(std::int64_t days) const {
    if (!IsValid()) return *this;
    const double moved = m_dt + static_cast<double>(days);
    const Civil c = civilFromDays(static_cast<std::int64_t>(std::trunc(moved)) - kEpochShift);
    if (c.y < kFirstYear || c.y > kLastYear) return YL_CDate(0.0, kInvalid);
    return YL_CDate(moved);
}

std::string YL_CDate::IsoDay() const {
    if (!IsValid()) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", Year(), Month(), Day());
    return buf;
}

std::string YL_CDate::SlashDay() const {
    if (!IsValid()) return {};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", Year(), Month(), Day());
    return buf;
}
