#include "MF_CSingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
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
    m_sRefusal.clear();
    // A holder that ends in order unlinks the file while it still holds the lock; a locker that opened the
    // old file just before then holds a lock on a name that no longer exists, so it checks and tries again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = qv::rtframe::openShellLockFile(m_path, true, &m_sRefusal);
        if (fd < 0) return false;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            m_sRefusal = kMF_AnotherControl;
            return false;
        }
        if (qv::rtframe::namesOpenFile(m_path, fd)) {
            m_fd = fd;
            return true;
        }
        close(fd);
    }
    m_sRefusal = kMF_AnotherControl;
    return false;
}

void MF_CSingleInstance::vRelease() {
    if (m_fd < 0) return;
    // Only the name of the file held: one put in its place since is somebody else's.
    if (qv::rtframe::namesOpenFile(m_path, m_fd)) unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
}
