// The editor's file work: reading the whole program or one part of it, and building a replacement beside
// the program ("_swap.tmp" in its folder) that is synced and renamed over it only when it is complete, so
// that a failed write leaves the program as it was.
#pragma once

#include <functional>
#include <string>

#include <sys/types.h>

namespace pe {

// The write the swap file is written with (the tests' seam for a failing disk); null restores write(2).
typedef ssize_t (*TWriteFn)(int fd, const void* buffer, size_t count);
void vSetWriteFunction(TWriteFn fn);

// The length of a file, -1 when it cannot be opened for reading.
long long llFileLength(const std::string& path);

// The bytes of a file for a load mode: all of it, its first or its last kPartSize bytes. False when the
// file cannot be read or is shorter than the part.
bool bReadPart(const std::string& path, int loadMode, std::string* out);

// "_swap.tmp" in the folder of a path (up to its last "/"; the current folder without one).
std::string sSwapPath(const std::string& path);

// Whether two paths name one file: the same device and inode; the same path when either does not exist.
bool bSameFile(const std::string& a, const std::string& b);

// Called between two blocks of a long copy: advances the progress and lets waiting events run.
using TBlockStep = std::function<void()>;

class CSwapFile {
public:
    CSwapFile() = default;
    ~CSwapFile(); // removes a swap file that was not committed
    CSwapFile(const CSwapFile&) = delete;
    CSwapFile& operator=(const CSwapFile&) = delete;

    bool bCreate(const std::string& path); // an existing (stale) one is replaced
    bool bWrite(const char* data, size_t count);
    // Copies count bytes of the open file fd from offset from in blocks, with step between blocks.
    bool bCopy(int fd, long long from, long long count, const TBlockStep& step);
    // Syncs and closes the swap file and renames it over the target (keeping the target's mode bits).
    bool bCommit(const std::string& target);

private:
    int m_nFd = -1;
    std::string m_sPath;
};

} // namespace pe
