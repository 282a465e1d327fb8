// Named counting semaphore shared between processes, with a maximum count.
//
// The semaphore lives in a small named object of its own (separate from the shared blocks of the same
// name): a robust process-shared mutex guards the count, the maximum and the holder; waiters sleep on a
// futex word, which keeps no state of a waiter in user memory, so a waiter killed while it sleeps leaves
// nothing behind that could stop a later release.
//
// Recovery rule for a semaphore used as a lock (maximum 1):
//  - when a process takes the count (wait, tryWait), its pid is recorded as the holder;
//  - a release clears the record (whoever releases: the count is back);
//  - a process that waits on the semaphore it is recorded as holding is plainly not using it as a lock
//    (it would deadlock itself), so its record is cleared as it starts to wait;
//  - a waiter (wait or tryWait) that finds the count 0 and the recorded holder no longer alive
//    (kill(pid, 0) fails with ESRCH, or it is a zombie not yet reaped) gives the count back, clears the
//    record and takes the count itself.
//  A blocked wait looks at the holder at least every 100 ms, so a dead holder is noticed without a
//  release. Limits: a semaphore of maximum 1 used as a signal whose taker dies before it waits again
//  gives one extra acquisition to the next waiter; a holder's pid taken over by a new process (pid reuse)
//  hides the death. Semaphores with a maximum above 1 are counters, not locks: no holder is recorded.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace qv::rt {

enum class WaitResult { Acquired, TimedOut, Failed };

struct SemaphoreState;

class Semaphore {
public:
    Semaphore() = default;
    ~Semaphore();
    Semaphore(Semaphore&& other) noexcept;
    Semaphore& operator=(Semaphore&& other) noexcept;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Creates the named semaphore with an initial and a maximum count, or opens it when it exists (keeping
    // its count and maximum). std::nullopt for an invalid name, maximum < 1, initial outside 0..maximum, or
    // when the host refuses.
    static std::optional<Semaphore> create(std::string_view name, int initial, int maximum);
    // Opens an existing semaphore; std::nullopt when it does not exist.
    static std::optional<Semaphore> open(std::string_view name);
    // Unlinks the name; open handles keep working.
    static bool remove(std::string_view name);

    // Adds count; what would exceed the maximum is lost. Returns false when any of it was lost (or count <
    // 1).
    bool release(int count = 1);
    WaitResult wait(); // without time-out
    WaitResult wait(std::chrono::milliseconds timeout);
    bool tryWait();
    int count() const;   // current count (diagnosis, tests); -1 on a handle that holds nothing
    int maximum() const; // the maximum count; -1 on a handle that holds nothing
    bool valid() const { return state_ != nullptr; }

private:
    explicit Semaphore(SemaphoreState* state) : state_(state) {}
    void close();

    SemaphoreState* state_ = nullptr;
};

// A holder that dies while it holds a count of a semaphore used as a lock (maximum 1) does not deadlock
// the others: the count is recovered (rule above).

} // namespace qv::rt
