// The block feeder's read-ahead of one channel: chunks it has read from the program file beyond the one in
// the block buffer, so that the interpreter's refill takes the next chunk without waking the feeder.
//
// After a request that delivered a full chunk of a program file, the feeder goes on reading the chunks the
// refill will ask for (a reposition to record 45 of the chunk before, with that record's line and position)
// into a ring of its own, until the ring is full or the next request comes. The interpreter, about to make
// such a reposition request, looks at the oldest chunk of the ring first: when it answers exactly that
// request it copies it into its block buffer as the feeder would have written it and counts it taken; any
// other request goes to the feeder as before, which drops what it had read ahead before serving it. The
// feeder reads ahead neither the serial line (DNC) nor the editor (MDI); a chunk that ended in an error or at
// the end of the text is not read ahead, so that its error is raised only when the interpreter asks for it.
//
// The block is a shared-memory format ("PA_AHEAD<path><channel>", created by the feeder, opened by the
// interpreter), so every offset below is fixed. Header only, like the block buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "PA_TPData.h"

// The record of a full chunk the interpreter's refill repositions to once it has done the records before
// it: the new chunk starts with the last five records again, so that the parser's look-ahead goes on over
// the chunk's end.
constexpr int PA_kRefillAt = 45;

// Chunks the ring holds: the feeder is woken about once for this many chunks plus one (the request that
// found the ring empty), some 800 records of a program of one block a line.
constexpr int PA_kAheadChunks = 16;

struct PA_TPAhead {
    // Chunks written (the feeder's count) and taken (the interpreter's); chunk n stands in atChunk[n % 16].
    // Both count on without bound; the feeder drops the ring by setting its count back to the taken one,
    // which it does only while the interpreter waits for the answer to a request.
    std::uint32_t ulWritten;
    std::uint32_t ulTaken;
    std::uint8_t bOpen; // 1 while the feeder serves; it clears it as it stops, and nothing is taken then
    std::uint8_t abPad[7];
    // Each chunk as the block buffer holds it after the reposition request it answers: request 1 with its
    // position and line, reply 0, the block count and the records (the one after the last marking where the
    // next chunk starts, as in the block buffer).
    PA_TPData atChunk[PA_kAheadChunks];
};

static_assert(sizeof(PA_TPAhead) == 16 + 16 * 16016);
static_assert(offsetof(PA_TPAhead, ulWritten) == 0);
static_assert(offsetof(PA_TPAhead, ulTaken) == 4);
static_assert(offsetof(PA_TPAhead, bOpen) == 8);
static_assert(offsetof(PA_TPAhead, abPad) == 9);
static_assert(offsetof(PA_TPAhead, atChunk) == 16);

// The name of the read-ahead block of one path and channel: "PA_AHEAD" followed by the path digit and the
// channel digit as given, like the request semaphores.
constexpr int PA_kAheadNameSize = 11;

inline void PA_vFormatAheadName(unsigned path, unsigned channel, char (&name)[PA_kAheadNameSize]) {
    std::snprintf(name, sizeof name, "%s%u%u", "PA_AHEAD", path % 10u, channel % 10u);
}
