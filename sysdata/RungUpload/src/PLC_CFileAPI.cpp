/*
 * Wraps one C stream: opening first closes the stream held before, and a read without an open file
 * returns its failure value.
 */
#include "PLC_CFileAPI.h"

#include <cstring>

int CPLCFileAPI::FileOpen(const char* path, const char* mode) {
    FileClose();
    if (path == nullptr || mode == nullptr) return 0;
    m_pFile = std::fopen(path, mode);
    return m_pFile != nullptr ? 1 : 0;
}

void CPLCFileAPI::FileClose() {
    if (m_pFile != nullptr) std::fclose(m_pFile);
    m_pFile = nullptr;
}

char* CPLCFileAPI::tFileGets(char* buf, int size) {
    if (m_pFile == nullptr || buf == nullptr || size < 1) return nullptr;
    if (std::fgets(buf, size, m_pFile) == nullptr) return nullptr;
    std::size_t n = std::strlen(buf);
    // Strips CR as well as LF, so "N10\r\n" becomes "N10"; a blank line gives an empty string, not
    // nullptr.
    while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r'))
        buf[--n] = '\0';
    return buf;
}

int CPLCFileAPI::bFileGets(void* buf, std::size_t size, std::size_t count) {
    if (m_pFile == nullptr || buf == nullptr || size == 0) return 0;
    return std::fread(buf, size, count, m_pFile) > 0 ? 1 : 0;
}
