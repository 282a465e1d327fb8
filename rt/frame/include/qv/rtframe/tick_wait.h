// The wait of a real-time process's cycle thread on one of the position process's tick semaphores
// (SemaIPO, SemaPLC).
//
// The period runs down a chain, so that the cycles of one period run in the order of their priorities on
// any host, with real-time scheduling or without, on one processor or many: the tick releases SemaPOS,
// the position thread ends a period's cycle by releasing SemaIPO, and the interpolator ends its cycle by
// handing the period on to SemaPLC (passOn()). A cycle that overruns its period loses the next release,
// as a release beyond the maximum of 1 is lost, and so does the stage after it.
//
// The thread opens the semaphore once it exists and keeps that handle; the process's stop wakes the
// thread through the same handle. A wake-up by name would reach nobody once the position process has
// stopped first and removed the names it created: the thread would sleep on in a wait that no tick ends.
#pragma once

#include "qv/rt/semaphore.h"
#include "qv/rtframe/process_frame.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qv::rtframe {

class TickWait {
public:
    // name: the semaphore the cycle waits on; next: the one the cycle hands the period on to (empty: none).
    explicit TickWait(std::string_view name, std::string_view next = {}) : name_(name), nextName_(next) {}
    TickWait(const TickWait&) = delete;
    TickWait& operator=(const TickWait&) = delete;

    // Thread side: looks for the semaphore every `retry` (through `sleep`) until it exists; false when
    // `quit` was set first.
    bool open(const std::atomic<bool>& quit, const SleepFn& sleep, std::chrono::milliseconds retry);
    // Thread side, after open(): one tick.
    qv::rt::WaitResult wait() { return sem_->wait(); }
    // Thread side, after a cycle: releases the next stage of the period (opened with the own semaphore, or
    // at a later cycle if it did not exist yet).
    void passOn();
    // Stop side, after `quit` was set: ends a wait of the thread. Before the thread has opened the
    // semaphore there is nothing to end: it sees `quit` at its next look.
    void wake();
    // Stop side, after the thread has ended: takes back a wake-up that a tick made unneeded, so that no
    // count is left for a later start of the process.
    void drain();

private:
    std::string name_;
    std::string nextName_;
    std::optional<qv::rt::Semaphore> next_; // thread side only
    std::optional<qv::rt::Semaphore> sem_;  // written by the thread before opened_, never again
    std::atomic<bool> opened_{false};
};

} // namespace qv::rtframe
