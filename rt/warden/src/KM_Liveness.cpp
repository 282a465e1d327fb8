#include "KM_Liveness.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "qv/rt/instance.h"
#include "qv/rt/shared_block.h"
#include "qv/rtframe/shared_blocks.h"

namespace {

int openObject(std::string_view name) {
    if (!qv::rt::validObjectName(name)) return -1;
    return shm_open(qv::rt::objectName(name).c_str(), O_RDONLY | O_CLOEXEC, 0);
}

// The path under which the host lists a mapping of the named object in /proc/<pid>/maps.
std::string mappedPath(std::string_view name) {
    return "/dev/shm" + qv::rt::objectName(name);
}

// The file a mapping shows: its device and inode, as /proc/<pid>/maps gives them.
struct TFileId {
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
};

// True when a line of a maps file names exactly this path (possibly marked " (deleted)") and this very
// file: a process in another mount namespace (a private /dev/shm) lists a block of its own under the same
// path, which must not count as a user of this one.
bool lineMaps(const std::string& line, const std::string& path, const TFileId& id) {
    const auto at = line.find(path);
    if (at == std::string::npos || (at > 0 && line[at - 1] != ' ')) return false;
    const std::string rest = line.substr(at + path.size());
    if (!rest.empty() && rest != " (deleted)") return false;
    TFileId seen;
    if (std::sscanf(line.c_str(), "%*s %*s %*s %x:%x %lu", &seen.major, &seen.minor, &seen.inode) != 3)
        return false;
    return seen.major == id.major && seen.minor == id.minor && seen.inode == id.inode;
}

} // namespace

KM_COwnerMark::~KM_COwnerMark() {
    KM_vRelease();
}

bool KM_COwnerMark::KM_bTake(std::string_view name) {
    KM_vRelease();
    const int fd = openObject(name);
    if (fd < 0) return false;
    // flock locks belong to the open file description: the kernel drops this one when the process ends,
    // by any means, and another process's look (a description of its own) conflicts with it.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        close(fd);
        return false;
    }
    m_nFd = fd;
    return true;
}

void KM_COwnerMark::KM_vRelease() {
    if (m_nFd < 0) return;
    close(m_nFd); // closing the description drops the lock
    m_nFd = -1;
}

bool KM_bOwnerAlive(std::string_view name) {
    const int fd = openObject(name);
    if (fd < 0) return false;
    int rc;
    do {
        rc = flock(fd, LOCK_SH | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    const bool held = rc != 0 && errno == EWOULDBLOCK;
    close(fd); // also drops the shared lock the look may have taken
    return held;
}

bool KM_bKernelManagerRuns() {
    return KM_bOwnerAlive(qv::rtframe::kKernelControlBlock.name);
}

bool KM_bMappedElsewhere(std::string_view name) {
    const std::string path = mappedPath(name);
    const std::string self = std::to_string(getpid());
    // The block of this namespace: a name nobody holds is mapped by nobody.
    const int fd = openObject(name);
    if (fd < 0) return false;
    struct stat st {};
    const bool statted = fstat(fd, &st) == 0;
    close(fd);
    if (!statted) return false;
    const TFileId id{major(st.st_dev), minor(st.st_dev), static_cast<unsigned long>(st.st_ino)};
    DIR* proc = opendir("/proc");
    if (!proc) return false;
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(proc);
        if (!entry) break;
        const char* pid = entry->d_name;
        if (*pid < '1' || *pid > '9' || self == pid) continue;
        // Processes of other users are not readable and are taken as not mapping the block.
        std::ifstream maps(std::string("/proc/") + pid + "/maps");
        std::string line;
        while (!found && std::getline(maps, line))
            found = lineMaps(line, path, id);
    }
    closedir(proc);
    return found;
}

void KM_vRemoveUnmappedBlocks() {
    using namespace qv::rtframe;
    const auto remove = [](std::string_view name) {
        if (!KM_bMappedElsewhere(name)) qv::rt::SharedBlock::remove(name);
    };
    for (const BlockSpec& b : kBasicBlocks)
        remove(b.name);
    for (std::string_view name : {kBackupMapBlock.name, kSercosBlockName, kPlcStepsBlockName,
                                  kPlcRunDataBlock.name, kKernelControlBlock.name})
        remove(name);
}
