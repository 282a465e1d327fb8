#include "qv/rt/instance.h"

#include "creation_permit.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>

namespace qv::rt {

namespace {

// Creates share the lock; the close takes it alone, so it waits for every create under way.
std::shared_mutex& creationLock() {
    static std::shared_mutex lock;
    return lock;
}
bool creationClosed = false; // written and read under creationLock()

} // namespace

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
    // ':' is the semaphores' own space ("sem:" + name): a block so named would be a semaphore's object.
    if (name.empty() || name.find_first_of(std::string_view("/:\0", 3)) != std::string_view::npos)
        return false;
    // '.' separates the instance from the name: an instance holding one would read as another instance
    // with a longer name.
    const std::string instance = instanceName();
    if (instance.find_first_of("/.:") != std::string::npos) return false;
    // The object appears as a file under /dev/shm: its name (without the leading '/') must fit NAME_MAX.
    // Semaphores add a short prefix of their own, hence the margin.
    return instance.size() + 1 + name.size() + 8 <= NAME_MAX;
}

void closeObjectCreation() {
    const std::unique_lock lock(creationLock());
    creationClosed = true;
}

CreationPermit::CreationPermit() : granted_(false) {
    creationLock().lock_shared();
    granted_ = !creationClosed;
}

CreationPermit::~CreationPermit() {
    creationLock().unlock_shared();
}

} // namespace qv::rt
