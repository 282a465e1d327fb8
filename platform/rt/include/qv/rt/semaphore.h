// Named counting semaphore shared between processes, with a maximum count.
//
// The semaphore lives in a small named object of its own (separate from the shared blocks of the same
// name): a robust process-shared mutex guards the count, the maximum and the holder; waiters sleep on a
// futex word, which keeps no state of a waiter in user memory, so a waiter killed while it sleeps leaves
// nothing behind that could stop a later release.
//
// Two roles, fixed by the creator for every opener:
//  - a lock: maximum 1, created available (initial 1), as the control creates its locks ("AUTO_ATOM<n>",
//    "MDI_ATOM<n>", "SEMAPHORE"). The process that takes the count is recorded as its holder;
//  - a counter or signal: everything else, e.g. maximum 1 created empty ("Cons_Sem..", "SemaIPO"). A
//    count exists only when a release gave one and is taken only by one wait: a taker that ends (normally
//    or not) gives nothing back and leaves nothing behind, and no holder is recorded.
//
// Recovery rule for a lock:
//  - a take (wait, tryWait) records the taking process (its pid and its PID namespace); a release clears
//    the record (whoever releases: the count is back);
//  - a waiter that finds the count 0 and the holder ended (reaped, or a zombie) gives the count back,
//    clears the record and takes the count itself. Other threads of the holder's own process waiting on
//    the lock change nothing: when that process dies, the others still recover;
//  - a holder of another PID namespace (or when /proc/self/ns/pid cannot be read) is never judged: its
//    pid means another process here. Such a lock waits for a release, as any semaphore does;
//  - liveness is looked at outside the semaphore's mutex, so a failed tryWait never holds up a release.
//  A blocked wait looks at the holder at least every 100 ms, so a dead holder is noticed without a
//  release. Limit: a holder's pid taken over by a new process (pid reuse) hides the death.
//
// Counts outlive their users: a named semaphore keeps its count (and a lock its holder record) until the
// name is removed, and create() of an existing name opens it as it is. Whoever starts or tears down a
// machine removes the names first to begin afresh.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace qv::rt {

enum class WaitResult { Acquired, TimedOut, Failed };

struct SemaphoreState;
struct HolderWatch;

class Semaphore {
public:
    Semaphore() = default;
    ~Semaphore();
    Semaphore(Semaphore&& other) noexcept;
    Semaphore& operator=(Semaphore&& other) noexcept;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Creates the named semaphore with an initial and a maximum count (maximum 1 and initial 1 make a lock),
    // or opens it when it exists (keeping its count, maximum and role). std::nullopt for an invalid name,
    // maximum < 1, initial outside 0..maximum, or when the host refuses.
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
    explicit Semaphore(SemaphoreState* state);
    void close();

    SemaphoreState* state_ = nullptr;
    HolderWatch* watch_ = nullptr; // this handle's look at a lock's holder
};

// A holder that dies while it holds a lock does not deadlock the others: the count is recovered (rule
// above).

// For tests: replaces the look at whether a lock's holder has ended (true: ended), so that a test can see
// what others may do while a waiter looks. nullptr restores the built-in look.
using HolderEndedProbe = bool (*)(int pid);
void setHolderEndedProbeForTest(HolderEndedProbe probe);

} // namespace qv::rt
