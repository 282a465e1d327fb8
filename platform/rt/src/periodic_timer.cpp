#include "qv/rt/periodic_timer.h"

#include <atomic>
#include <cerrno>
#include <ctime>

#include "qv/rt/thread.h"

namespace qv::rt {

struct PeriodicTimerState {
    std::function<void()> routine;
    std::int64_t firstExpiry100ns = 0;
    std::int64_t interval100ns = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<std::uint64_t> ticks{0};
    std::atomic<std::uint64_t> missed{0};
    bool orphaned = false; // the timer was destroyed by its own routine: the thread frees the state
    Thread thread;
};

namespace {

// The timer whose routine the calling thread runs (nullptr on other threads).
thread_local PeriodicTimerState* currentTimer = nullptr;

// Longest single sleep, so that cancel() is seen soon even with a long interval.
constexpr std::int64_t kCancelCheck100ns = 500'000; // 50 ms

std::int64_t now100ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 10'000'000 + ts.tv_nsec / 100;
}

// Sleeps until the absolute time t (100-ns units of CLOCK_MONOTONIC); false when the timer was cancelled.
bool sleepUntil(PeriodicTimerState& s, std::int64_t t) {
    for (;;) {
        if (s.stop.load(std::memory_order_relaxed)) return false;
        const std::int64_t current = now100ns();
        if (current >= t) return true;
        const std::int64_t step = t - current > kCancelCheck100ns ? current + kCancelCheck100ns : t;
        timespec until{};
        until.tv_sec = static_cast<time_t>(step / 10'000'000);
        until.tv_nsec = static_cast<long>(step % 10'000'000) * 100;
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr); // EINTR: just look again
    }
}

void run(PeriodicTimerState& s) {
    currentTimer = &s;
    std::int64_t next = now100ns() + s.firstExpiry100ns;
    while (sleepUntil(s, next)) {
        s.routine();
        s.ticks.fetch_add(1, std::memory_order_relaxed);
        if (s.interval100ns == 0) break;
        next += s.interval100ns;
        // Expiries that passed while the routine was late are skipped, not made up in a burst.
        const std::int64_t current = now100ns();
        if (current >= next) {
            const std::int64_t skipped = (current - next) / s.interval100ns + 1;
            next += skipped * s.interval100ns;
            s.missed.fetch_add(static_cast<std::uint64_t>(skipped), std::memory_order_relaxed);
        }
    }
    s.finished.store(true);
    currentTimer = nullptr;
    if (s.orphaned) delete &s; // its Thread, destroyed here, detaches itself
}

} // namespace

PeriodicTimer::PeriodicTimer() = default;

PeriodicTimer::~PeriodicTimer() {
    if (state_ && currentTimer == state_.get()) {
        state_->stop.store(true);
        state_->orphaned = true;
        state_.release();
        return;
    }
    cancel();
}

PeriodicTimer::PeriodicTimer(PeriodicTimer&& other) noexcept = default;

PeriodicTimer& PeriodicTimer::operator=(PeriodicTimer&& other) noexcept {
    if (this != &other) {
        if (state_ && currentTimer == state_.get()) {
            // Replaced from its own routine: as in the destructor, the thread frees the state it runs on.
            state_->stop.store(true);
            state_->orphaned = true;
            state_.release();
        }
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

std::optional<PeriodicTimer> PeriodicTimer::start(std::function<void()> routine, int priority,
                                                  std::int64_t firstExpiry100ns, std::int64_t interval100ns,
                                                  std::string_view name) {
    if (!routine || firstExpiry100ns < 0 || interval100ns < 0 || priority < 0 || priority > kMaxPriority)
        return std::nullopt;
    PeriodicTimer timer;
    timer.state_ = std::make_unique<PeriodicTimerState>();
    PeriodicTimerState* s = timer.state_.get();
    s->routine = std::move(routine);
    s->firstExpiry100ns = firstExpiry100ns;
    s->interval100ns = interval100ns;
    auto thread = Thread::start([s] { run(*s); }, priority, name);
    if (!thread) return std::nullopt;
    s->thread = std::move(*thread);
    return timer;
}

void PeriodicTimer::cancel() {
    if (!state_) return;
    state_->stop.store(true);
    if (currentTimer == state_.get()) return; // from its own routine: the loop ends when the routine returns
    state_->thread.join();
}

std::uint64_t PeriodicTimer::missedTicks() const {
    return state_ ? state_->missed.load(std::memory_order_relaxed) : 0;
}

std::uint64_t PeriodicTimer::ticks() const {
    return state_ ? state_->ticks.load(std::memory_order_relaxed) : 0;
}

bool PeriodicTimer::running() const {
    return state_ && !state_->stop.load() && !state_->finished.load();
}

} // namespace qv::rt
