/*
 * Cuts an open program file into numbered block records. PA_nReadChunk asks PA_nReadLine for one
 * raw line at a time, which takes its bytes from a single buffer that PA_nFill replaces when it is
 * used up. The methods share one rule: the descriptor stands at m_lBufferStart + m_lBufferFill,
 * the file offset just after the buffered bytes. A file has to be open before a seek or a chunk
 * can succeed.
 */
#include "PA_CProgFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "PA_TPData.h"

bool PA_CProgFile::PA_bOpen(const char* path) {
    PA_vClose();
    do {
        m_nFd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (m_nFd < 0 && errno == EINTR);
    if (m_nFd < 0) return false;
    if (!m_pBuffer) m_pBuffer = std::make_unique<char[]>(kBufferSize);
    // A new descriptor starts at offset 0. Offsets kept from the file before would let PA_bSeek
    // answer from that file's bytes.
    m_lBufferStart = m_lBufferFill = m_lBufferNext = 0;
    m_bError = false;
    return true;
}

void PA_CProgFile::PA_vClose() {
    if (m_nFd >= 0) {
        ::close(m_nFd);
        m_nFd = -1;
    }
}

bool PA_CProgFile::PA_bSeek(long position) {
    if (m_nFd < 0 || position < 0) return false;
    m_bError = false;
    // The end of the buffer counts as inside, because the descriptor already stands there and the
    // next fill goes on from it. With start 1000 and fill 500, positions 1000 to 1500 need no
    // lseek.
    if (position >= m_lBufferStart && position <= m_lBufferStart + m_lBufferFill) {
        m_lBufferNext = position - m_lBufferStart;
        return true;
    }
    if (::lseek(m_nFd, static_cast<off_t>(position), SEEK_SET) < 0) return false;
    m_lBufferStart = position;
    m_lBufferFill = m_lBufferNext = 0;
    return true;
}

int PA_CProgFile::PA_nFill() {
    if (m_bError) return -2;
    ssize_t n;
    do {
        n = ::read(m_nFd, m_pBuffer.get(), static_cast<std::size_t>(kBufferSize));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        m_bError = true;
        return -2;
    }
    // At the end of the file the buffer stays as it is, so a later seek back can still be served
    // from it.
    if (n == 0) return -1;
    m_lBufferStart += m_lBufferFill;
    m_lBufferFill = static_cast<long>(n);
    m_lBufferNext = 0;
    return 0;
}

int PA_CProgFile::PA_nReadLine(char* text, bool& atEnd) {
    int length = 0;
    atEnd = false;
    while (length < PA_kMaxLineLength) {
        if (m_lBufferNext == m_lBufferFill) {
            const int filled = PA_nFill();
            if (filled == -2) return -1;
            if (filled == -1) {
                atEnd = true;
                break;
            }
        }
        // Up to the line end, as far as the buffer and the record's limit reach.
        const char* from = m_pBuffer.get() + m_lBufferNext;
        const long room = static_cast<long>(PA_kMaxLineLength - length);
        // A line may span two fills: with 10 bytes of a 40-byte line left, the first pass copies
        // 10 and the next one 30.
        const long take = m_lBufferFill - m_lBufferNext < room ? m_lBufferFill - m_lBufferNext : room;
        const void* end = std::memchr(from, '\n', static_cast<std::size_t>(take));
        const long n = end ? static_cast<const char*>(end) - from + 1 : take;
        std::memcpy(text + length, from, static_cast<std::size_t>(n));
        length += static_cast<int>(n);
        m_lBufferNext += n;
        if (end) break;
    }
    text[length] = '\0';
    return length;
}

PA_TChunkEnd PA_CProgFile::PA_nReadChunk(PA_TPData& data, PA_TClean clean, const std::atomic<bool>& exit,
                                         int carried) {
    if (m_nFd < 0 || carried < 0 || carried >= PA_kBlockCount) return PA_TChunkEnd::ReadError;
    int k = carried;
    int lineCounter = carried > 0 ? data.atBlock[carried - 1].lLine + 1 - data.lReqLine : 0;
    // Where each line starts: the position of the next byte, then counted on by the lengths read.
    long position = m_lBufferStart + m_lBufferNext;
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
        // A line whose LF is byte 302 also ends here, since only the length is tested.
        if (length == PA_kMaxLineLength) {
            // The record holds the long line's number and beginning; the count names it.
            data.bBlockCount = static_cast<std::uint8_t>(k);
            return PA_TChunkEnd::TooLong;
        }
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
