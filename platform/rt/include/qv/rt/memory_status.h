// How much memory the host can still give without swapping.
#pragma once

#include <cstdint>
#include <optional>

namespace qv::rt {

// The kernel's estimate of the memory available for new work, in bytes (MemAvailable of /proc/meminfo:
// free memory plus what page cache and reclaimable caches would give back). Nothing when the figure
// cannot be read. Cheap enough to ask once per saved drawing segment: one read of a small kernel file,
// no allocation.
std::optional<std::int64_t> availableMemoryBytes();

// The same figure from another file of the meminfo form (tests).
std::optional<std::int64_t> availableMemoryBytes(const char* meminfoPath);

} // namespace qv::rt
