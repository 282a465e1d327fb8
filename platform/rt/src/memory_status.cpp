#include "qv/rt/memory_status.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qv::rt {

namespace {

// /proc/meminfo is about 1.5 kB and MemAvailable is its third line; the buffer holds the whole file of
// any current kernel.
constexpr std::size_t kBufferBytes = 8192;
constexpr char kKey[] = "MemAvailable:";

} // namespace

std::optional<std::int64_t> availableMemoryBytes(const char* meminfoPath) {
    if (meminfoPath == nullptr) return std::nullopt;
    const int fd = ::open(meminfoPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buf[kBufferBytes];
    std::size_t used = 0;
    while (used < sizeof buf - 1) {
        const ssize_t n = ::read(fd, buf + used, sizeof buf - 1 - used);
        if (n <= 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    buf[used] = '\0';
    // The key at the start of a line only.
    for (const char* p = buf; p != nullptr && *p != '\0';) {
        if (std::strncmp(p, kKey, sizeof kKey - 1) == 0) {
            char* end = nullptr;
            const long long kb = std::strtoll(p + sizeof kKey - 1, &end, 10);
            if (end == p + sizeof kKey - 1 || kb < 0) return std::nullopt;
            return static_cast<std::int64_t>(kb) * 1024;
        }
        p = std::strchr(p, '\n');
        if (p != nullptr) ++p;
    }
    return std::nullopt;
}

std::optional<std::int64_t> availableMemoryBytes() {
    return availableMemoryBytes("/proc/meminfo");
}

} // namespace qv::rt
