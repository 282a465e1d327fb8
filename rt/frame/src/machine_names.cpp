#include "qv/rtframe/machine_names.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "qv/rt/instance.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"

namespace qv::rtframe {

namespace {

// Takes the lock file's exclusive lock without waiting; the open descriptor, or -1 (no file, or held).
int takeLock(const std::string& path) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string shellLockPath() {
    return "/dev/shm/" + qv::rt::instanceName() + ".QVStation.lock";
}

void removeMachineSemaphores() {
    for (const char* s : kMachineSemaphores)
        qv::rt::Semaphore::remove(s);
    for (const char* b : kFeederAheadBlocks)
        qv::rt::SharedBlock::remove(b);
}

bool removeStaleShellLock() {
    const std::string path = shellLockPath();
    if (access(path.c_str(), F_OK) != 0) return true;
    const int fd = takeLock(path);
    if (fd < 0) return access(path.c_str(), F_OK) != 0;
    unlink(path.c_str());
    close(fd);
    return true;
}

} // namespace qv::rtframe
