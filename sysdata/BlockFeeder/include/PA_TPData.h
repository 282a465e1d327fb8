// The block buffer of one interpreter channel and the request handshake around it.
//
// An interpreter channel never reads program text itself: it writes a request into its block buffer,
// releases "Cons_Sem<path><channel>" and waits on "Prod_Sem<path><channel>"; the block feeder of that
// channel performs the request, leaves the reply byte, the block count and up to 50 block records, and
// releases Prod_Sem. The buffer is a shared-memory format ("AUTO_PD" for channel 0, "MDI_PD" for channel 1;
// the tool-path screens keep a private one of the same layout), so every offset below is fixed.
//
// Header only: the interpreter includes it without linking the feeder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Number of block records in one chunk.
constexpr int PA_kBlockCount = 50;
// Capacity of a record's text, terminator included.
constexpr int PA_kBlockTextSize = 304;
// Longest text a record takes after cleaning; a line that reaches this length (line end included) is the
// feeder's "line too long" error.
constexpr int PA_kMaxLineLength = 302;
// Capacity of the program name, terminator included.
constexpr int PA_kProgNameSize = 200;

// One block record: a cleaned program line with its position in the text.
struct PA_TPBlock {
    char szText[PA_kBlockTextSize]; // NUL-terminated, at most 302 characters
    std::int32_t lPosition;         // byte offset of the line in the file; character index in the editor
    std::int32_t lLine;             // line number of the line
    std::uint8_t bLastLine;         // 1 when this is the last line of the text
    std::uint8_t abPad[3];
};

static_assert(sizeof(PA_TPBlock) == 316);
static_assert(offsetof(PA_TPBlock, szText) == 0);
static_assert(offsetof(PA_TPBlock, lPosition) == 304);
static_assert(offsetof(PA_TPBlock, lLine) == 308);
static_assert(offsetof(PA_TPBlock, bLastLine) == 312);
static_assert(offsetof(PA_TPBlock, abPad) == 313);

// The block buffer of one channel (16016 bytes).
struct PA_TPData {
    std::uint8_t bRequest; // request code (PA_TRequest)
    std::uint8_t abPad1[3];
    std::int32_t lReqPosition;         // file position to seek to (reposition, open)
    std::int32_t lReqLine;             // line number of the first line the feeder reads
    char szProgName[PA_kProgNameSize]; // NUL-terminated; "DNC" names the serial line, "MDI" the editor
    std::uint8_t bReply;               // reply (PA_TReply)
    std::uint8_t bBlockCount;          // records delivered, 0..50
    std::uint8_t abPad2[2];
    PA_TPBlock atBlock[PA_kBlockCount]; // records 0..49
};

static_assert(sizeof(PA_TPData) == 16016);
static_assert(offsetof(PA_TPData, bRequest) == 0);
static_assert(offsetof(PA_TPData, abPad1) == 1);
static_assert(offsetof(PA_TPData, lReqPosition) == 4);
static_assert(offsetof(PA_TPData, lReqLine) == 8);
static_assert(offsetof(PA_TPData, szProgName) == 12);
static_assert(offsetof(PA_TPData, bReply) == 212);
static_assert(offsetof(PA_TPData, bBlockCount) == 213);
static_assert(offsetof(PA_TPData, abPad2) == 214);
static_assert(offsetof(PA_TPData, atBlock) == 216);
static_assert(offsetof(PA_TPData, atBlock) + 49 * sizeof(PA_TPBlock) == 216 + 316 * 49);

// Request codes (byte 0).
enum PA_TRequest : std::uint8_t {
    PA_REQ_NEXT = 0,     // next chunk from the current position
    PA_REQ_SEEK = 1,     // seek to the request position, then a chunk numbered from the request line
    PA_REQ_OPEN = 2,     // open the named program, seek to the request position, read a chunk
    PA_REQ_CLOSE = 3,    // close the open program; no chunk
    PA_REQ_DNCRESET = 4, // abort the serial transfer and disconnect (DNC source only)
};

// Reply byte (byte 212).
enum PA_TReply : std::uint8_t {
    PA_REP_BLOCKS = 0, // blocks delivered, block count valid
    PA_REP_END = 1,    // end of program text, no blocks
    PA_REP_ERROR = 2,  // the feeder raised its alarm; the block count names the failing line (below)
    PA_REP_RESET = 3,  // the transfer was aborted (reset)
};

// Program names with a meaning of their own.
constexpr const char* PA_kDncName = "DNC";
constexpr const char* PA_kMdiName = "MDI";

// With reply 2 the block count is the index of the record that holds the line the feeder failed on (its
// line number and its text as far as it was read), or PA_kBlockCount when the failure is of no line.
inline const PA_TPBlock* PA_pFailedLine(const PA_TPData& data) {
    return data.bBlockCount < PA_kBlockCount ? &data.atBlock[data.bBlockCount] : nullptr;
}

// The block count as far as the records can hold it: a damaged count never reaches past record 49.
inline int PA_nBlockCount(const PA_TPData& data) {
    return data.bBlockCount > PA_kBlockCount ? PA_kBlockCount : data.bBlockCount;
}

// Names of the request semaphores of one path and channel: "Cons_Sem" and "Prod_Sem" followed by the path
// digit and the channel digit as given (graphics channel 3 keeps its 3). The feeder creates both with count
// 0 and maximum 1; the interpreter only opens them. The buffers hold the 15 bytes the names may take.
constexpr int PA_kSemNameSize = 15;
constexpr int PA_kSemMaxCount = 1;

inline void PA_vFormatSemNames(unsigned path, unsigned channel, char (&cons)[PA_kSemNameSize],
                               char (&prod)[PA_kSemNameSize]) {
    std::snprintf(cons, sizeof cons, "%s%u%u", "Cons_Sem", path % 10u, channel % 10u);
    std::snprintf(prod, sizeof prod, "%s%u%u", "Prod_Sem", path % 10u, channel % 10u);
}
