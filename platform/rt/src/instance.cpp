#include "qv/rt/instance.h"

#include <climits>
#include <cstdlib>

namespace qv::rt {

std::string instanceName() {
    const char* env = std::getenv("QV_INSTANCE");
    if (env == nullptr || *env == '\0') return "qv";
    return env;
}

std::string objectName(std::string_view name) {
    std::string result = "/";
    result += instanceName();
    result += '.';
    result += name;
    return result;
}

bool validObjectName(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return false;
    const std::string instance = instanceName();
    if (instance.find('/') != std::string::npos) return false;
    // The object appears as a file under /dev/shm: its name (without the leading '/') must fit NAME_MAX.
    // Semaphores add a short prefix of their own, hence the margin.
    return instance.size() + 1 + name.size() + 8 <= NAME_MAX;
}

} // namespace qv::rt
