// A periodic routine on its own thread, woken by clock_nanosleep(TIMER_ABSTIME) on CLOCK_MONOTONIC.
//
// Expiries lie on a fixed grid (start + first expiry + k * interval), so the period does not drift with the
// routine's run time. When the routine runs late (a late wake-up, or a routine that overran), the expiries
// already past are skipped and counted in missedTicks(); the routine is never called in a burst to catch up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace qv::rt {

struct PeriodicTimerState;

class PeriodicTimer {
public:
    PeriodicTimer();
    ~PeriodicTimer(); // cancels
    PeriodicTimer(PeriodicTimer&& other) noexcept;
    PeriodicTimer& operator=(PeriodicTimer&& other) noexcept;
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // Calls routine first firstExpiry100ns after now (0: at once), then every interval100ns; an interval of
    // 0 calls it once. The thread runs at priority (0..127, see thread.h) under name (up to 15 characters,
    // as the host shows threads). std::nullopt for a negative time, a priority outside 0..127 or when no
    // thread can be started.
    static std::optional<PeriodicTimer> start(std::function<void()> routine, int priority,
                                              std::int64_t firstExpiry100ns, std::int64_t interval100ns,
                                              std::string_view name = "qv-timer");
    // Stops and joins; also done by the destructor. Called from the timer's own routine it only stops the
    // timer: the routine returns and the thread ends (the timer may even be destroyed from there).
    void cancel();
    std::uint64_t missedTicks() const; // periods skipped because the routine ran late
    std::uint64_t ticks() const;       // calls of the routine so far
    bool running() const;              // started and neither cancelled nor finished (one-shot)

private:
    std::unique_ptr<PeriodicTimerState> state_;
};

} // namespace qv::rt
