#include "MAP_MapFileIo.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

void vSyncFolder(const std::string& sFolder) {
    const int fd = ::open(sFolder.empty() ? "." : sFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // best effort: the rename itself has been done
    ::close(fd);
}

} // namespace

ERead eReadFile(const std::string& sPath, void* pBuf, std::size_t nSize, std::size_t& nGot) {
    nGot = 0;
    CFd fd(::open(sPath.c_str(), O_RDONLY | O_CLOEXEC));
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
    const std::string sFolder = sFolderOf(sPath);
    // Hidden and without the map file's extension, so that no listing of map files ever picks it up.
    std::string sTemp = sFolder + "." + sNameOf(sPath) + ".XXXXXX";
    CFd fd(::mkstemp(sTemp.data()));
    if (fd.get() < 0) return false;
    ::fcntl(fd.get(), F_SETFD, FD_CLOEXEC);
    struct stat st {};
    const mode_t mode = ::stat(sPath.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    const bool bOk = ::fchmod(fd.get(), mode) == 0 &&
                     bWriteAll(fd.get(), static_cast<const unsigned char*>(pData), nSize) &&
                     ::fsync(fd.get()) == 0 && fd.bClose() && ::rename(sTemp.c_str(), sPath.c_str()) == 0;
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
    CFd fd(::open(sPath.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) return errno == ENOENT ? EPatch::kIncomplete : EPatch::kFailed;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return EPatch::kFailed;
    if (!S_ISREG(st.st_mode)) return EPatch::kFailed;
    if (static_cast<std::size_t>(st.st_size) < nComplete || nOffset + nSize > nComplete)
        return EPatch::kIncomplete;
    if (!bPWriteAll(fd.get(), static_cast<const unsigned char*>(pData), nSize, static_cast<off_t>(nOffset)))
        return EPatch::kFailed;
    if (::fdatasync(fd.get()) != 0) return EPatch::kFailed;
    return fd.bClose() ? EPatch::kOk : EPatch::kFailed;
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
