/*
 * Reads CLOCK_MONOTONIC in 100-ns units and sleeps against the same clock, so a change of the wall
 * clock disturbs neither.
 */
#include "qv/rt/clock.h"

#include <cerrno>
#include <ctime>

#include <sched.h>

namespace qv::rt {

std::int64_t clockTime100ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 10'000'000 + ts.tv_nsec / 100;
}

void sleepMs(unsigned ms) {
    if (ms == 0) {
        sched_yield();
        return;
    }
    // An absolute end keeps a signal that interrupts the sleep from stretching it.
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += static_cast<time_t>(ms / 1000);
    until.tv_nsec += static_cast<long>(ms % 1000) * 1'000'000;
    // Both parts are below one second, so one carry is enough: 700 ms plus 600 ms leaves
    // 300'000'000 ns.
    if (until.tv_nsec >= 1'000'000'000) {
        until.tv_nsec -= 1'000'000'000;
        ++until.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

} // namespace qv::rt
