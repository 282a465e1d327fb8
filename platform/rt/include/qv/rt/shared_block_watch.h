// Waiting for a named shared block that another process creates, off the real-time cycle.
//
// A cycle must not open files or allocate, and opening a shared block does both (the name, shm_open, mmap).
// The watch does it for the cycle: a thread of normal priority, on any processor but the real-time one's
// choice, tries to open the block at once and then every `every` (a tenth of a second by default) until
// it exists with at least `minSize` bytes, keeps it and ends. The cycle asks take(), which is one atomic
// load: nullptr while the block is not there, then the same block every time. The block stays mapped
// until the watch is destroyed.
#pragma once

#include "qv/rt/shared_block.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qv::rt {

class SharedBlockWatch {
public:
    SharedBlockWatch(std::string name, std::size_t minSize,
                     std::chrono::milliseconds every = std::chrono::milliseconds(100));
    ~SharedBlockWatch(); // stops the watching thread and unmaps a block found
    SharedBlockWatch(const SharedBlockWatch&) = delete;
    SharedBlockWatch& operator=(const SharedBlockWatch&) = delete;

    // The block once it has been found, else nullptr. No system call, no allocation, no lock.
    SharedBlock* take() { return found_.load(std::memory_order_acquire) ? &*block_ : nullptr; }

private:
    void watch();

    const std::string name_;
    const std::size_t minSize_;
    const std::chrono::milliseconds every_;
    std::optional<SharedBlock> block_; // written by the watching thread before found_ is set
    std::atomic<bool> found_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace qv::rt
