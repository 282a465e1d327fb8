/*
 * Tells whether a process is running, ending or absent through one-byte locks on the system map's
 * memory object; the bytes' contents are neither read nor changed. The locks belong to the open
 * handle, so the kernel drops them even when a process dies without cleaning up. The process calls
 * markAlive and markEnding, its watcher watch, look and unwatch.
 */
#include "qv/rtframe/process_liveness.h"

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "qv/rt/instance.h"
#include "qv/rtframe/shared_blocks.h"

namespace qv::rtframe {

namespace {

// Looks of the ending process for its watcher: often enough that the stop takes no noticeable time.
constexpr std::chrono::milliseconds kEndingLook{5};

bool setLock(int fd, long at, short type) {
    // Zeroing matters: these lock commands require l_pid to be 0.
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    int rc;
    do {
        rc = fcntl(fd, F_OFD_SETLK, &l);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

// True when a handle other than this one holds a lock on the byte.
bool lockedElsewhere(int fd, long at) {
    struct flock l {};
    // Probing as a writer conflicts with read locks too, so watchers are found.
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = at;
    l.l_len = 1;
    if (fcntl(fd, F_OFD_GETLK, &l) != 0) return false;
    return l.l_type != F_UNLCK;
}

} // namespace

LivenessBytes livenessBytes(Process p) {
    const long i = static_cast<long>(p);
    // With four processes, process 1 uses bytes 1, 5 and 9.
    return {i, kProcessCount + i, 2L * kProcessCount + i};
}

LivenessLocks::LivenessLocks() {
    const std::string name = qv::rt::objectName(kSystemMapBlock.name);
    fd_ = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
}

LivenessLocks::~LivenessLocks() {
    if (fd_ >= 0) close(fd_); // closing the description drops every lock of the handle
}

bool LivenessLocks::markAlive(Process p) {
    return fd_ >= 0 && setLock(fd_, livenessBytes(p).alive, F_WRLCK);
}

void LivenessLocks::markEnding(Process p, std::chrono::milliseconds bound) {
    if (fd_ < 0) return;
    const LivenessBytes b = livenessBytes(p);
    // Ending is locked before alive is released, leaving no moment without either.
    setLock(fd_, b.ending, F_WRLCK);
    setLock(fd_, b.alive, F_UNLCK);
    // Without a watcher this does not sleep at all.
    for (auto waited = std::chrono::milliseconds{0}; waited < bound && lockedElsewhere(fd_, b.watched);
         waited += kEndingLook)
        std::this_thread::sleep_for(kEndingLook);
}

bool LivenessLocks::watch(Process p) {
    // A read lock lets several watchers share the byte.
    return fd_ >= 0 && setLock(fd_, livenessBytes(p).watched, F_RDLCK);
}

void LivenessLocks::unwatch(Process p) {
    if (fd_ >= 0) setLock(fd_, livenessBytes(p).watched, F_UNLCK);
}

Liveness LivenessLocks::look(Process p) const {
    if (fd_ < 0) return Liveness::Absent;
    const LivenessBytes b = livenessBytes(p);
    // Alive is looked at first: in the reverse order, a process switching between the two looks
    // would seem absent.
    if (lockedElsewhere(fd_, b.alive)) return Liveness::Running;
    if (lockedElsewhere(fd_, b.ending)) return Liveness::Ending;
    return Liveness::Absent;
}

} // namespace qv::rtframe
