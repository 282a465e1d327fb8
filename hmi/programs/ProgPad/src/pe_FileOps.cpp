/*
 * Reads files whole or in part and saves them by way of a swap file. A save goes through CSwapFile
 * in order: bCreate, any number of bWrite and bCopy calls, then bCommit, which renames the swap
 * file over the target. Until that rename the target is untouched, and a swap file not committed
 * is removed by the destructor.
 */
#include "pe_FileOps.h"

#include "pe_Defs.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pe {

namespace {

TWriteFn& writeFn() {
    static TWriteFn fn = nullptr;
    return fn;
}

bool bWriteAll(int fd, const char* data, size_t count) {
    // A function set by vSetWriteFunction takes the place of the system's write.
    const TWriteFn fn = writeFn() != nullptr ? writeFn() : &::write;
    while (count > 0) {
        const ssize_t n = fn(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 counts as failure, since retrying could loop forever. Short writes just
        // continue with the rest.
        if (n <= 0) return false;
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

bool bReadAll(int fd, char* data, size_t count) {
    while (count > 0) {
        const ssize_t n = ::read(fd, data, count);
        if (n < 0 && errno == EINTR) continue;
        // End of file before count bytes is a failure, so success means the buffer is full.
        if (n <= 0) return false;
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void vSetWriteFunction(TWriteFn fn) {
    writeFn() = fn;
}

long long llFileLength(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    const long long n = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
    ::close(fd);
    return n;
}

bool bReadPart(const std::string& path, int loadMode, std::string* out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const long long length = ok ? st.st_size : 0;
    long long n = length, from = 0;
    if (loadMode == kLoadHead || loadMode == kLoadTail) {
        n = kPartSize;
        if (loadMode == kLoadTail) from = length - kPartSize;
        // A file shorter than kPartSize fails instead of giving a shorter part. A tail read of
        // kPartSize + 100 bytes starts at offset 100.
        ok = ok && length >= kPartSize;
    }
    std::string bytes;
    if (ok) {
        bytes.resize(static_cast<size_t>(n));
        ok = ::lseek(fd, from, SEEK_SET) == from && bReadAll(fd, bytes.data(), bytes.size());
    }
    ::close(fd);
    // *out changes only on success.
    if (ok) *out = std::move(bytes);
    return ok;
}

// Keeps the target's directory, because rename cannot cross file systems: "/a/b.txt" gives "/a/"
// plus kSwapName.
std::string sSwapPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + kSwapName;
}

bool bSameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // If either file cannot be examined, only equal spelling counts; otherwise links to one file
    // compare as the same.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return a == b;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

CSwapFile::~CSwapFile() {
    if (m_nFd >= 0) ::close(m_nFd);
    if (!m_sPath.empty()) ::unlink(m_sPath.c_str());
}

bool CSwapFile::bCreate(const std::string& path) {
    ::unlink(path.c_str()); // a stale swap file (even a link) is replaced, never written through
    m_nFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0666);
    if (m_nFd < 0) return false;
    // Set only after the open succeeded, so the destructor never unlinks a file that this object
    // did not create.
    m_sPath = path;
    return true;
}

bool CSwapFile::bWrite(const char* data, size_t count) {
    return m_nFd >= 0 && bWriteAll(m_nFd, data, count);
}

// Moves the read position of the caller's fd. The step runs after each block, the last partial one
// included: two and a half blocks give three calls.
bool CSwapFile::bCopy(int fd, long long from, long long count, const TBlockStep& step) {
    if (m_nFd < 0 || ::lseek(fd, from, SEEK_SET) != from) return false;
    std::vector<char> block(kCopyBlock);
    while (count > 0) {
        const size_t n = static_cast<size_t>(count < kCopyBlock ? count : kCopyBlock);
        if (!bReadAll(fd, block.data(), n) || !bWriteAll(m_nFd, block.data(), n)) return false;
        count -= static_cast<long long>(n);
        if (step) step();
    }
    return true;
}

bool CSwapFile::bCommit(const std::string& target) {
    if (m_nFd < 0) return false;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) ::fchmod(m_nFd, st.st_mode & 07777);
    // The data must reach the disk before the rename, or a crash could leave the target name on
    // incomplete content.
    const bool synced = ::fsync(m_nFd) == 0;
    const bool closed = ::close(m_nFd) == 0;
    // Keeps the destructor from closing the descriptor twice. m_sPath stays set on failure, so the
    // destructor still removes the swap file.
    m_nFd = -1;
    if (!synced || !closed || ::rename(m_sPath.c_str(), target.c_str()) != 0) return false;
    m_sPath.clear();
    return true;
}

} // namespace pe
