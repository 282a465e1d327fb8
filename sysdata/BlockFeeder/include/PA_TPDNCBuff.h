// The DNC display ring: every block that arrives over the serial DNC line, with its line number, for the
// DNC block display screen. A shared-memory format (the block "DNC_BUFF", 123208 bytes): the block
// feeder's DNC source writes it, the screen reads it, so every offset is fixed.
//
// Header only: the screen includes it without linking the feeder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PA_TPData.h"

// Entries of the ring; the write index wraps from 399 to 0.
constexpr int PA_kDncEntries = 400;

struct PA_TDncEntry {
    char szText[PA_kBlockTextSize]; // the block as delivered, NUL-terminated
    std::int32_t lLine;             // its serial line number
};
static_assert(sizeof(PA_TDncEntry) == 308);
static_assert(offsetof(PA_TDncEntry, szText) == 0 && offsetof(PA_TDncEntry, lLine) == 304);

struct PA_TPDNCBuff {
    PA_TDncEntry atEntry[PA_kDncEntries]; // 0
    std::int32_t lWriteIdx;               // 123200: entry written next, 0..399
    std::int32_t lDisplay; // 123204: cleared with the write index at every DNC start; the display's
};
static_assert(sizeof(PA_TPDNCBuff) == 123208);
static_assert(offsetof(PA_TPDNCBuff, atEntry) == 0);
static_assert(offsetof(PA_TPDNCBuff, lWriteIdx) == 123200);
static_assert(offsetof(PA_TPDNCBuff, lDisplay) == 123204);
