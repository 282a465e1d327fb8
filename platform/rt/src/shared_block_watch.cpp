#include "qv/rt/shared_block_watch.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace qv::rt {

SharedBlockWatch::SharedBlockWatch(std::string name, std::size_t minSize, std::chrono::milliseconds every)
    : name_(std::move(name)), minSize_(minSize), every_(every), thread_([this] { watch(); }) {}

SharedBlockWatch::~SharedBlockWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SharedBlockWatch::watch() {
    // A thread inherits its creator's scheduling: a real-time cycle's thread would hand on its priority.
    // The watch runs below every cycle of the control.
    sched_param normal{};
    normal.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    // Nor does it stay on the real-time processor its creator may have been pinned to.
    cpu_set_t all;
    CPU_ZERO(&all);
    const long processors = sysconf(_SC_NPROCESSORS_CONF);
    for (long cpu = 0; cpu < processors && cpu < CPU_SETSIZE; ++cpu)
        CPU_SET(static_cast<int>(cpu), &all);
    pthread_setaffinity_np(pthread_self(), sizeof all, &all);
    pthread_setname_np(pthread_self(), "block-watch");
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        lock.unlock();
        std::optional<SharedBlock> b = SharedBlock::open(name_);
        // A block shorter than its user needs is not (yet) the one it waits for: keep looking.
        if (b && b->size() >= minSize_) {
            block_ = std::move(b);
            found_.store(true, std::memory_order_release);
            return;
        }
        lock.lock();
        wake_.wait_for(lock, every_, [this] { return stop_; });
    }
}

} // namespace qv::rt
