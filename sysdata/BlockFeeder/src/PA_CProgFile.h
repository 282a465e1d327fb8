// An open program file and the reading of chunks from it.
#pragma once

#include <atomic>
#include <memory>

#include "PA_LineClean.h"

struct PA_TPData;

// How a chunk ended.
enum class PA_TChunkEnd {
    Blocks,    // records delivered, block count written (reply 0)
    End,       // end of text before the first record (reply 1)
    Exited,    // the exit flag ended the chunk (the feeder is going away)
    ReadError, // the file could not be read (feeder error 1)
    TooLong,   // a line of 302 characters or more (feeder error 4)
};

class PA_CProgFile {
public:
    PA_CProgFile() = default;
    ~PA_CProgFile() { PA_vClose(); }
    PA_CProgFile(const PA_CProgFile&) = delete;
    PA_CProgFile& operator=(const PA_CProgFile&) = delete;

    // Opens the file for reading ("rb"), closing any open one first.
    bool PA_bOpen(const char* path);
    void PA_vClose();
    bool PA_bIsOpen() const { return m_nFd >= 0; }
    // Seeks to a byte offset from the start; false for a negative offset or when the host refuses. A
    // position inside what was last read from the file is taken from there, without asking the host.
    bool PA_bSeek(long position);

    // Byte offset of the next line to be read.
    long PA_lTell() const { return m_lBufferStart + m_lBufferNext; }

    // Reads up to 50 records from the current position into the buffer, numbered from the request line:
    // every line read counts, only lines with text after cleaning become records. Each record carries the
    // byte offset at which its line starts; the record after the last delivered one holds where the next
    // chunk starts. carried: records 0..carried-1 are in the buffer already (read before, the current
    // position right after the last of them), and the numbering goes on from the line after it. A line
    // too long ends the chunk with the block count at the record that holds its number and beginning.
    PA_TChunkEnd PA_nReadChunk(PA_TPData& data, PA_TClean clean, const std::atomic<bool>& exit,
                               int carried = 0);

private:
    // Reads one line of at most 302 bytes, up to and including its LF, into the record text. Returns the
    // number of bytes taken; -1 on a read error. atEnd is set when the file ended before a line end.
    int PA_nReadLine(char* text, bool& atEnd);

    // Reads the next piece of the file into the buffer: 0, or -1 at the end of the file, -2 on a read error.
    int PA_nFill();

    // Bytes read from the file at once: a chunk of 50 lines at most 302 bytes long fits, so that the
    // re-read of a chunk's last records (a seek back) is served from memory.
    static constexpr long kBufferSize = 65536;

    int m_nFd = -1;
    std::unique_ptr<char[]> m_pBuffer;
    long m_lBufferStart = 0; // file offset of the buffer's first byte
    long m_lBufferFill = 0;  // bytes in the buffer
    long m_lBufferNext = 0;  // next byte of the buffer to hand out
    bool m_bError = false;   // a read failed: every later read fails until the next seek
};
