#include "MF_CSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "qv/rtframe/machine_names.h"

std::string MF_CSingleInstance::sDefaultPath() {
    return qv::rtframe::shellLockPath();
}

MF_CSingleInstance::MF_CSingleInstance(std::string path) : m_path(std::move(path)) {}

MF_CSingleInstance::~MF_CSingleInstance() {
    vRelease();
}

bool MF_CSingleInstance::bAcquire() {
    if (m_fd >= 0) return true;
    // A holder that ends in order unlinks the file while it still holds the lock; a locker that opened the
    // old file just before then holds a lock on a name that no longer exists, so it checks and tries again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return false;
        }
        struct stat held {
        }, named{};
        if (fstat(fd, &held) == 0 && stat(m_path.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev) {
            m_fd = fd;
            return true;
        }
        close(fd);
    }
    return false;
}

void MF_CSingleInstance::vRelease() {
    if (m_fd < 0) return;
    unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
}
