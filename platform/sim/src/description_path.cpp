// Which description of the simulated hardware a machine reads.
#include <cstdlib>

#include "qv/sim/sim_bus.h"

namespace qv::sim {

std::string simHardwarePath(const std::string& root) {
    if (const char* p = std::getenv(kSimHardwareSetting); p != nullptr && *p != '\0') return p;
    return root + kSimHardwareFile;
}

} // namespace qv::sim
