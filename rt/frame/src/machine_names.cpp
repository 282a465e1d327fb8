/*
 * Opens, checks and clears away the lock file that marks one instance's shell in /dev/shm, and
 * removes the machine's semaphores and feeder blocks by name. openShellLockFile decides whether
 * the file may be used at all, takeLock adds a flock that does not wait, and removeStaleShellLock
 * unlinks the file only while it holds that lock.
 */
#include "qv/rtframe/machine_names.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qv/rt/instance.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"

namespace qv::rtframe {

namespace {

// The lock file is the control user's alone.
constexpr mode_t kLockFileMode = 0600;

// Takes the lock file's exclusive lock without waiting; the open descriptor, or -1 (no file, refused or
// held).
int takeLock(const std::string& path) {
    const int fd = openShellLockFile(path, false);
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

int openShellLockFile(const std::string& path, bool create, std::string* why) {
    auto refuse = [&](int fd, const std::string& what) {
        if (fd >= 0) close(fd);
        if (why != nullptr) *why = "the lock file " + path + " " + what;
        return -1;
    };
    int fd = -1;
    if (create) fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLockFileMode);
    // EEXIST means the file was there first: it is opened as it stands and has to pass the same
    // checks below.
    if (!create || (fd < 0 && errno == EEXIST)) fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // Without create, a missing file is an ordinary answer, so why stays untouched.
        if (err == ENOENT && !create) return -1;
        return refuse(-1, err == ELOOP ? "is a symbolic link: refused"
                                       : std::string("cannot be opened (") + std::strerror(err) + ")");
    }
    struct stat st {};
    // The checks read the open descriptor, not the path, so a later rename cannot change which
    // file they speak of.
    if (fstat(fd, &st) != 0) return refuse(fd, std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(st.st_mode)) return refuse(fd, "is no plain file: refused");
    if (st.st_nlink != 1) return refuse(fd, "has another name (a hard link): refused");
    if (st.st_uid != geteuid())
        return refuse(fd, "belongs to user " + std::to_string(st.st_uid) + ", not to the control's user " +
                              std::to_string(geteuid()) + ": refused");
    return fd;
}

// Inode numbers are unique only within one file system, hence the device too; lstat makes a
// symbolic link at the path count as a different file.
bool namesOpenFile(const std::string& path, int fd) {
    struct stat held {
    }, named{};
    return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
           held.st_dev == named.st_dev;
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
    // Without the lock, only a file that has vanished meanwhile counts as removed; a held or
    // refused one gives false.
    if (fd < 0) return access(path.c_str(), F_OK) != 0;
    // Between open and flock the path may have come to name a newer file, which must stay.
    // Unlinking comes before close, while the lock still keeps others out.
    if (namesOpenFile(path, fd)) unlink(path.c_str());
    close(fd);
    return true;
}

} // namespace qv::rtframe
