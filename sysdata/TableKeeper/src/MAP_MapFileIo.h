// File operations under the map files: whole-file reads that never read past the file, whole-file writes
// that a crash cannot tear, and record rewrites in place.
//
// A whole file is written as a temporary file in the same folder, synced, and renamed over the old one; the
// folder is synced after the rename. Whatever moment the power fails, the file then holds either its old or
// its new content, never a mixture or a stub. A record rewrite writes only the record's bytes at their
// offset, and only into an existing file of full length, so it can never extend or punch holes into a
// short file.
//
// A map file reached through a symbolic link is written where the link leads (the link stays a link). A
// file the user may not write is not replaced; a replaced file keeps its mode and owner (where the owner
// cannot be kept, as for a group-writable file of another user, the file is written in place instead).
// Only regular files are opened, never blocking (a FIFO of a map file's name does not hang the reader).
//
// Writers of the map files of one folder keep out of each other with an advisory lock on the folder
// (CFolderLock), taken around the whole write: from reading the map to the rename or the record's bytes.
// Readers take it shared. The folder, not the file, is locked because a whole write replaces the file.
//
// Private to the map manager library.
#pragma once

#include <cstddef>
#include <string>

namespace MAP_FileIo {

enum class ERead {
    kOk,      // the file was read (got may be below the size asked for: the file is shorter)
    kMissing, // there is no such file
    kFailed,  // it exists but cannot be opened or read
};

// Reads at most nSize bytes from the start of the file into pBuf; nGot := the bytes read.
ERead eReadFile(const std::string& sPath, void* pBuf, std::size_t nSize, std::size_t& nGot);

// Replaces the file by nSize bytes (temporary file, sync, rename, sync of the folder), at the target of a
// link. False when any step fails, when the file exists but is no regular file or may not be written;
// the old file is then left as it was and no temporary file remains.
bool bReplaceFile(const std::string& sPath, const void* pData, std::size_t nSize);

enum class EPatch {
    kOk,         // written and synced
    kIncomplete, // the file is missing or shorter than nComplete: nothing written
    kFailed,     // it exists but cannot be opened or written
};

// Writes nSize bytes at nOffset into the existing file, when it holds at least nComplete bytes, and syncs.
EPatch ePatchFile(const std::string& sPath, std::size_t nOffset, const void* pData, std::size_t nSize,
                  std::size_t nComplete);

// The path with its symbolic links followed to the last one's target (which may not exist yet); the path
// itself when it is no link (or a loop of links).
std::string sResolveLinks(const std::string& sPath);

// An advisory lock (flock) on a folder, held from construction to destruction; it waits while another
// holds it in a conflicting mode. Not held (bHeld() false) when the folder cannot be opened: the file
// operation that follows then fails on its own.
class CFolderLock {
public:
    enum class EMode { kShared, kExclusive };
    CFolderLock(const std::string& sFolder, EMode eMode);
    ~CFolderLock();
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;
    bool bHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The lock for writing (or reading) the map file at the path: on the folder that holds its link target.
std::string sLockFolderOf(const std::string& sPath);

// Removes the temporary files that a whole write killed half-way left in the folder: regular files named
// as bReplaceFile names them for a file of one of the extensions (".<name>.<ext>.XXXXXX"). Call with the
// folder locked exclusively, so that no write in progress owns one. Returns the number removed.
int nRemoveStaleTemporaries(const std::string& sFolder, const char* const* ppszExt, int nExt);

// True when the path names a regular file (symbolic links followed).
bool bIsFile(const std::string& sPath);
// True when the path names a folder.
bool bIsFolder(const std::string& sPath);

// The folder part of a path, with its trailing '/' ("" for a bare name) and the name part.
std::string sFolderOf(const std::string& sPath);
std::string sNameOf(const std::string& sPath);

} // namespace MAP_FileIo
