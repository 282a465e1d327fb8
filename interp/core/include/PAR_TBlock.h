// One parsed NC block: its statements, its tokens (token 0 is the head), line number and last-line flag.
// A record with statement count 0 holds no block.
#pragma once

#include "LEX_TLexToken.h"
#include "YCC_TYaccToken.h"

#include <cstddef>
#include <cstdint>

struct PAR_TBlock {
    std::uint16_t usStmtCnt;
    YCC_TYaccToken taStmt[YCC_kMaxStatements];
    LEX_TLexToken taToken[LEX_kMaxTokens];
    std::uint32_t ulLine;
    std::uint8_t ucLastLine;
};
static_assert(offsetof(PAR_TBlock, taStmt) == 2);
static_assert(offsetof(PAR_TBlock, taToken) == 392);
static_assert(offsetof(PAR_TBlock, ulLine) == 392 + 256 * 136);
static_assert(sizeof(PAR_TBlock) == 35216);
