// The clock of the real-time side.
#pragma once

#include <cstdint>

namespace qv::rt {

// CLOCK_MONOTONIC in 100-ns units.
std::int64_t clockTime100ns();

// Sleeps ms milliseconds (relative, CLOCK_MONOTONIC); 0 yields the processor.
void sleepMs(unsigned ms);

} // namespace qv::rt
