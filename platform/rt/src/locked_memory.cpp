#include "qv/rt/locked_memory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

#include "qv/rt/console.h"

namespace qv::rt {

namespace {

// Each block starts with a header that records its mapping, so freeLocked needs nothing but the address.
struct LockedHeader {
    std::uint64_t magic;
    std::uint64_t mappedLength;
};
constexpr std::uint64_t kLockedMagic = 0x514B434F4C5651ULL;
constexpr std::size_t kHeaderRoom = 64; // keeps the user block 64-byte aligned
static_assert(sizeof(LockedHeader) <= kHeaderRoom);

std::atomic<bool> lockRefusalReported{false};

// A process started by RTSSrun where locking is permitted finds QV_LOCK_MEMORY=1 in its environment (locks
// do not survive execve, so the loader cannot lock for it): its memory is locked as this library loads.
__attribute__((constructor)) void lockWhenAskedByLoader() {
    const char* env = std::getenv("QV_LOCK_MEMORY");
    if (env != nullptr && env[0] == '1' && env[1] == '\0' && !lockProcessMemory())
        consolePrintf("memory cannot be locked on this host; the process runs unlocked");
}

} // namespace

bool lockProcessMemory() {
    return mlockall(MCL_CURRENT | MCL_FUTURE) == 0;
}

void* allocateLocked(std::size_t size) {
    if (size == 0 || size > SIZE_MAX - kHeaderRoom) return nullptr;
    const std::size_t length = size + kHeaderRoom;
    void* base =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    if (mlock(base, length) != 0 && !lockRefusalReported.exchange(true))
        consolePrintf("memory cannot be locked on this host; locked blocks are ordinary memory");
    auto* header = static_cast<LockedHeader*>(base);
    header->magic = kLockedMagic;
    header->mappedLength = length;
    return static_cast<char*>(base) + kHeaderRoom;
}

void freeLocked(void* p, std::size_t /*size*/) {
    if (p == nullptr) return;
    auto* base = static_cast<char*>(p) - kHeaderRoom;
    auto* header = reinterpret_cast<LockedHeader*>(base);
    if (header->magic != kLockedMagic) {
        consolePrintf("freeLocked: %p is not a locked block; left alone", p);
        return;
    }
    const auto length = static_cast<std::size_t>(header->mappedLength);
    header->magic = 0;
    munlock(base, length);
    munmap(base, length);
}

} // namespace qv::rt
