#include "qv/rtframe/tick_wait.h"

namespace qv::rtframe {

bool TickWait::open(const std::atomic<bool>& quit, const SleepFn& sleep, std::chrono::milliseconds retry) {
    while (!quit.load(std::memory_order_acquire)) {
        if (std::optional<qv::rt::Semaphore> s = qv::rt::Semaphore::open(name_)) {
            sem_ = std::move(s);
            if (!nextName_.empty()) next_ = qv::rt::Semaphore::open(nextName_);
            opened_.store(true, std::memory_order_release);
            return true;
        }
        sleep(retry);
    }
    return false;
}

void TickWait::passOn() {
    if (nextName_.empty()) return;
    // The position process makes the three names together before its tick runs, so the next one is found
    // with the own; a late look happens only when it was not.
    if (!next_) next_ = qv::rt::Semaphore::open(nextName_);
    if (next_) next_->release(1);
}

void TickWait::wake() {
    if (opened_.load(std::memory_order_acquire)) sem_->release(1);
}

void TickWait::drain() {
    if (opened_.load(std::memory_order_acquire)) sem_->tryWait();
}

} // namespace qv::rtframe
