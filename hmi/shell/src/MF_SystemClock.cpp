#include "MF_SystemClock.h"

#include <cerrno>
#include <ctime>

namespace {
constexpr int kTmYearBase = 1900;
} // namespace

bool MF_bSetLocalClock(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - kTmYearBase;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1; // the local rule decides summer time
    const std::time_t when = std::mktime(&t);
    // mktime normalises: a field that comes back changed was no time of the calendar (or of the local
    // zone: an hour skipped by the change to summer time).
    if (when == static_cast<std::time_t>(-1) || t.tm_year != year - kTmYearBase || t.tm_mon != month - 1 ||
        t.tm_mday != day || t.tm_hour != hour || t.tm_min != minute || t.tm_sec != second) {
        errno = EINVAL;
        return false;
    }
    const timespec ts{when, 0};
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}
