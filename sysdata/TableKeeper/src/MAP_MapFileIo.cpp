#include "MAP_MapFileIo.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MAP_FileIo {

namespace {

// Closes a descriptor on every way out.
class CFd {
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports the result (a failed close may mean lost data on some file systems).
    bool bClose() {
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool bWriteAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool bPWriteAll(int fd, const unsigned char* p, std::size_t n, off_t off) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, off);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
        off += w;
    }
    return true;
}

// Opens an existing regular file without blocking (a FIFO would wait for a writer) and without becoming
// the controlling terminal of anything; -1 with errno set otherwise (EINVAL: not a regular file).
int nOpenRegular(const std::string& sPath, int nFlags, struct stat* pSt) {
    const int fd = ::open(sPath.c_str(), nFlags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, pSt) != 0 || !S_ISREG(pSt->st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Writes the whole content through an open descriptor of the file itself (its inode, mode and owner
// stay), then cuts what an older, longer content left behind.
bool bWriteInPlace(int fd, const unsigned char* p, std::size_t n) {
    return bPWriteAll(fd, p, n, 0) && ::ftruncate(fd, static_cast<off_t>(n)) == 0 && ::fsync(fd) == 0;
}

bool bEndsWithNoCase(const std::string& s, const std::string& sTail) {
    if (s.size() < sTail.size()) return false;
    for (std::size_t i = 0; i < sTail.size(); ++i) {
        const unsigned char a = static_cast<unsigned char>(s[s.size() - sTail.size() + i]);
        const unsigned char b = static_cast<unsigned char>(sTail[i]);
        if (std::tolower(a) != std::tolower(b)) return false;
    }
    return true;
}

// ".<name>.<ext>.XXXXXX" with six letters or digits, as mkstemp fills them in.
constexpr std::size_t kTempSuffix = 6;
bool bTemporaryName(const std::string& sName, const char* const* ppszExt, int nExt) {
    if (sName.size() < 2 + kTempSuffix || sName[0] != '.') return false;
    const std::size_t dot = sName.size() - kTempSuffix - 1;
    if (sName[dot] != '.') return false;
    for (std::size_t i = dot + 1; i < sName.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(sName[i]))) return false;
    const std::string sBase = sName.substr(1, dot - 1);
    for (int i = 0; i < nExt; ++i) {
        const std::string sTail = std::string(".") + ppszExt[i];
        if (sBase.size() > sTail.size() && bEndsWithNoCase(sBase, sTail)) return true;
    }
    return false;
}

void vSyncFolder(const std::string& sFolder) {
    const int fd = ::open(sFolder.empty() ? "." : sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // best effort: the rename itself has been done
    ::close(fd);
}

} // namespace

ERead eReadFile(const std::string& sPath, void* pBuf, std::size_t nSize, std::size_t& nGot) {
    nGot = 0;
    struct stat st {};
    CFd fd(nOpenRegular(sPath, O_RDONLY, &st));
    if (fd.get() < 0) return errno == ENOENT ? ERead::kMissing : ERead::kFailed;
    auto* p = static_cast<unsigned char*>(pBuf);
    while (nGot < nSize) {
        const ssize_t r = ::read(fd.get(), p + nGot, nSize - nGot);
        if (r < 0) {
            if (errno == EINTR) continue;
            return ERead::kFailed;
        }
        if (r == 0) break;
        nGot += static_cast<std::size_t>(r);
    }
    return ERead::kOk;
}

bool bReplaceFile(const std::string& sPath, const void* pData, std::size_t nSize) {
    const auto* pBytes = static_cast<const unsigned char*>(pData);
    // Through a link to its target: renaming over the link would make it a file of its own and leave
    // the target stale.
    const std::string sTarget = sResolveLinks(sPath);
    const std::string sFolder = sFolderOf(sTarget);
    // The existing file is opened for writing first: what the user may not write is not replaced (a
    // rename needs only the folder's permission), and its mode and owner go to the new file.
    struct stat st {};
    CFd old(nOpenRegular(sTarget, O_WRONLY, &st));
    if (old.get() < 0 && errno != ENOENT) return false;
    const bool bExists = old.get() >= 0;

    // Hidden and without the map file's extension, so that no listing of map files ever picks it up.
    std::string sTemp = sFolder + "." + sNameOf(sTarget) + ".XXXXXX";
    CFd fd(::mkstemp(sTemp.data()));
    if (fd.get() < 0) return false;
    ::fcntl(fd.get(), F_SETFD, FD_CLOEXEC);
    if (bExists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd.get(), st.st_uid, st.st_gid) != 0) {
        // The owner cannot be given to a new file: write the old one in place (complete, but no longer
        // safe against a crash half-way).
        fd.bClose();
        ::unlink(sTemp.c_str());
        return bWriteInPlace(old.get(), pBytes, nSize) && old.bClose();
    }
    const mode_t mode = bExists ? (st.st_mode & 07777) : 0644;
    const bool bOk = ::fchmod(fd.get(), mode) == 0 && bWriteAll(fd.get(), pBytes, nSize) &&
                     ::fsync(fd.get()) == 0 && fd.bClose() && ::rename(sTemp.c_str(), sTarget.c_str()) == 0;
    if (!bOk) {
        fd.bClose();
        ::unlink(sTemp.c_str());
        return false;
    }
    vSyncFolder(sFolder);
    return true;
}

EPatch ePatchFile(const std::string& sPath, std::size_t nOffset, const void* pData, std::size_t nSize,
                  std::size_t nComplete) {
    struct stat st {};
    CFd fd(nOpenRegular(sPath, O_WRONLY, &st));
    if (fd.get() < 0) return errno == ENOENT ? EPatch::kIncomplete : EPatch::kFailed;
    if (static_cast<std::size_t>(st.st_size) < nComplete || nOffset + nSize > nComplete)
        return EPatch::kIncomplete;
    if (!bPWriteAll(fd.get(), static_cast<const unsigned char*>(pData), nSize, static_cast<off_t>(nOffset)))
        return EPatch::kFailed;
    if (::fdatasync(fd.get()) != 0) return EPatch::kFailed;
    return fd.bClose() ? EPatch::kOk : EPatch::kFailed;
}

std::string sResolveLinks(const std::string& sPath) {
    constexpr int kMaxLinks = 40; // as the kernel's own limit: more is a loop
    std::string sAt = sPath;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(sAt.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return sAt;
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(sAt.c_str(), buf, sizeof buf);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return sPath;
        const std::string sLink(buf, static_cast<std::size_t>(n));
        sAt = sLink[0] == '/' ? sLink : sFolderOf(sAt) + sLink;
    }
    return sPath;
}

CFolderLock::CFolderLock(const std::string& sFolder, EMode eMode) {
    m_fd = ::open(sFolder.empty() ? "." : sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) return;
    const int op = eMode == EMode::kExclusive ? LOCK_EX : LOCK_SH;
    int r;
    while ((r = ::flock(m_fd, op)) != 0 && errno == EINTR) {
    }
    if (r != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

CFolderLock::~CFolderLock() {
    if (m_fd >= 0) ::close(m_fd); // closing the descriptor ends the lock
}

std::string sLockFolderOf(const std::string& sPath) {
    return sFolderOf(sResolveLinks(sPath));
}

int nRemoveStaleTemporaries(const std::string& sFolder, const char* const* ppszExt, int nExt) {
    DIR* dir = ::opendir(sFolder.empty() ? "." : sFolder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string sName = e->d_name;
        if (!bTemporaryName(sName, ppszExt, nExt)) continue;
        struct stat st {};
        const std::string sPath = sFolder + sName;
        if (::lstat(sPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(sPath.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool bIsFile(const std::string& sPath) {
    struct stat st {};
    return ::stat(sPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool bIsFolder(const std::string& sPath) {
    struct stat st {};
    return ::stat(sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string sFolderOf(const std::string& sPath) {
    const std::size_t n = sPath.rfind('/');
    return n == std::string::npos ? std::string() : sPath.substr(0, n + 1);
}

std::string sNameOf(const std::string& sPath) {
    const std::size_t n = sPath.rfind('/');
    return n == std::string::npos ? sPath : sPath.substr(n + 1);
}

} // namespace MAP_FileIo
