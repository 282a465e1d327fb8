// A plain file wrapper of the ladder loader.
#pragma once

#include <cstddef>
#include <cstdio>

class CPLCFileAPI {
public:
    CPLCFileAPI() = default;
    virtual ~CPLCFileAPI() { FileClose(); }
    CPLCFileAPI(const CPLCFileAPI&) = delete;
    CPLCFileAPI& operator=(const CPLCFileAPI&) = delete;

    // mode as for fopen ("rb" ...); 1 when the file is open.
    int FileOpen(const char* path, const char* mode);
    void FileClose();
    // A text line without its trailing newline into buf (at most size - 1 bytes); nullptr at the end.
    char* tFileGets(char* buf, int size);
    // Binary read of count elements of size bytes; 1 when anything was read.
    int bFileGets(void* buf, std::size_t size, std::size_t count);

protected:
    std::FILE* m_pFile = nullptr;
};
