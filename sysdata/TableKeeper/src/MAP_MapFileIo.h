// File operations under the map files: whole-file reads that never read past the file, whole-file writes
// that a crash cannot tear, and record rewrites in place.
//
// A whole file is written as a temporary file in the same folder, synced, and renamed over the old one; the
// folder is synced after the rename. Whatever moment the power fails, the file then holds either its old or
// its new content, never a mixture or a stub. A record rewrite writes only the record's bytes at their
// offset, and only into an existing file of full length, so it can never extend or punch holes into a
// short file.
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

// Replaces the file by nSize bytes (temporary file, sync, rename, sync of the folder). False when any step
// fails; the old file is then left as it was and no temporary file remains.
bool bReplaceFile(const std::string& sPath, const void* pData, std::size_t nSize);

enum class EPatch {
    kOk,         // written and synced
    kIncomplete, // the file is missing or shorter than nComplete: nothing written
    kFailed,     // it exists but cannot be opened or written
};

// Writes nSize bytes at nOffset into the existing file, when it holds at least nComplete bytes, and syncs.
EPatch ePatchFile(const std::string& sPath, std::size_t nOffset, const void* pData, std::size_t nSize,
                  std::size_t nComplete);

// True when the path names a regular file (symbolic links followed).
bool bIsFile(const std::string& sPath);
// True when the path names a folder.
bool bIsFolder(const std::string& sPath);

// The folder part of a path, with its trailing '/' ("" for a bare name) and the name part.
std::string sFolderOf(const std::string& sPath);
std::string sNameOf(const std::string& sPath);

} // namespace MAP_FileIo
