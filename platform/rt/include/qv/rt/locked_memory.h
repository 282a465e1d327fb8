// Memory kept resident (no page faults in a cycle).
#pragma once

#include <cstddef>

namespace qv::rt {

// mlockall(MCL_CURRENT | MCL_FUTURE) where the host permits; false otherwise (nothing else changes).
bool lockProcessMemory();

// Zeroed memory of size bytes, aligned to 64 bytes, locked where the host permits (where it refuses, the
// memory is still returned, touched in, and one console line says so for the process). nullptr when size
// is 0 or no memory is left.
void* allocateLocked(std::size_t size);
// Frees a block of allocateLocked. The block records its own length, so a size that differs from the
// allocation cannot unmap foreign memory; nullptr is ignored.
void freeLocked(void* p, std::size_t size);

} // namespace qv::rt
