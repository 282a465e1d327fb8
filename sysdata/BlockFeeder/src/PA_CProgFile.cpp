#include "PA_CProgFile.h"

#include <cstring>

#include "PA_TPData.h"

bool PA_CProgFile::PA_bOpen(const char* path) {
    PA_vClose();
    m_pFile = std::fopen(path, "rb");
    return m_pFile != nullptr;
}

void PA_CProgFile::PA_vClose() {
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

bool PA_CProgFile::PA_bSeek(long position) {
    if (!m_pFile || position < 0) return false;
    return std::fseek(m_pFile, position, SEEK_SET) == 0;
}

int PA_CProgFile::PA_nReadLine(char* text, bool& atEnd) {
    int length = 0;
    atEnd = false;
    while (length < PA_kMaxLineLength) {
        // The feeder's thread alone reads this file: the stream's own lock is not needed per character.
        const int c = getc_unlocked(m_pFile);
        if (c == EOF) {
            if (std::ferror(m_pFile)) return -1;
            atEnd = true;
            break;
        }
        text[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    text[length] = '\0';
    return length;
}

PA_TChunkEnd PA_CProgFile::PA_nReadChunk(PA_TPData& data, PA_TClean clean, const std::atomic<bool>& exit) {
    if (!m_pFile) return PA_TChunkEnd::ReadError;
    int k = 0;
    int lineCounter = 0;
    // Where each line starts: asked of the stream once, then counted on by the lengths read.
    long position = std::ftell(m_pFile);
    int lastLength = 0;
    while (k < PA_kBlockCount) {
        if (exit.load(std::memory_order_relaxed)) return PA_TChunkEnd::Exited;
        PA_TPBlock& record = data.atBlock[k];
        position += lastLength;
        if (position < 0 || position > INT32_MAX) return PA_TChunkEnd::ReadError;
        record.lPosition = static_cast<std::int32_t>(position);
        record.lLine = data.lReqLine + lineCounter;

        bool atEnd = false;
        const int length = PA_nReadLine(record.szText, atEnd);
        if (length < 0) return PA_TChunkEnd::ReadError;
        lastLength = length;
        if (length == 0) {
            // Nothing more: the record at k stays as the marker of where the next chunk starts.
            record.szText[0] = '\0';
            if (k == 0) return PA_TChunkEnd::End;
            data.atBlock[k - 1].bLastLine = 1;
            data.bBlockCount = static_cast<std::uint8_t>(k);
            return PA_TChunkEnd::Blocks;
        }
        if (length == PA_kMaxLineLength) return PA_TChunkEnd::TooLong;
        if (atEnd) {
            // The last line has no line end: it is delivered as it was read.
            record.bLastLine = 1;
            ++k;
            data.bBlockCount = static_cast<std::uint8_t>(k);
            if (k < PA_kBlockCount) {
                data.atBlock[k].lPosition = static_cast<std::int32_t>(position + length);
                data.atBlock[k].lLine = record.lLine + 1;
                data.atBlock[k].szText[0] = '\0';
            }
            return PA_TChunkEnd::Blocks;
        }
        record.bLastLine = 0;
        PA_vCleanLine(record.szText, clean);
        ++lineCounter;
        if (record.szText[0] != '\0') ++k;
    }
    data.bBlockCount = PA_kBlockCount;
    return PA_TChunkEnd::Blocks;
}
