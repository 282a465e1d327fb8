// Threads with real-time priorities.
//
// Priorities 0..127 (a higher number runs first) are mapped in order onto SCHED_FIFO's range on this host
// (sched_get_priority_min..max): on Linux's 1..99 the priorities 58..127 keep a level each (30..99), the
// ones below share levels two by two, so every priority the control's threads use runs strictly above the
// next lower one. Where the host refuses real-time scheduling (an ordinary user without
// cap_sys_nice, or QV_REALTIME=0 in the environment), threads run at normal priority and the process says
// so once on the console.
//
// Every thread given a priority also runs on one processor, the same for every process of one machine
// (instance): the control's priorities order its cycles only where they share a processor. QV_RT_CPU=<n>
// names the processor, QV_RT_CPU=none leaves the threads to the host; the default is one of the processors
// the process may use, picked from the instance name (machines side by side spread over the host).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include <pthread.h>

namespace qv::rt {

constexpr int kMaxPriority = 127;

// Joinable RAII thread with a real-time priority; the destructor joins a thread still running.
class Thread {
public:
    Thread(); // not started
    ~Thread();
    Thread(Thread&& other) noexcept;
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread at the given priority (0..127; std::nullopt outside it or when the host
    // cannot create a thread). name (up to 15 bytes are kept) shows in the host's thread lists.
    static std::optional<Thread> start(std::function<void()> body, int priority, std::string_view name = {});
    void join();
    bool joinable() const { return started_; }
    pthread_t handle() const { return handle_; }

private:
    pthread_t handle_{};
    bool started_ = false;
};

// Sets the calling thread's priority (0..127 onto SCHED_FIFO in order). Where the host refuses, the thread
// stays at normal priority, one console line says so for the whole process, and the result is still true:
// running at normal priority is this host's way of running. False only for a priority outside 0..127.
bool setCurrentThreadPriority(int priority);

// Moves the calling thread onto the real-time processor (setCurrentThreadPriority does so too); false when
// no processor is chosen (QV_RT_CPU=none) or the host refuses.
bool pinToRealTimeProcessor();
// The processor of the real-time threads of this process, -1 for none.
int realTimeProcessor();

// The SCHED_FIFO priority that a priority 0..127 maps onto on this host.
int fifoPriority(int priority);

// False once the host has refused real-time scheduling (or QV_REALTIME=0 forbids trying).
bool realTimePermitted();

} // namespace qv::rt
