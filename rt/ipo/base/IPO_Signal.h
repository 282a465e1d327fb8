// NC-PLC signal helpers: the only way the interpolator's modules read and write the PLC words of the maps.
//
// Each helper takes a mode: kSigBit addresses the single bit given as first bit, kSigField the field
// first..last (bits 0-31). G and F words are the channel's (1000 words a channel); X, Y and R are not per
// channel. A word number outside its area reads as 0 and writes nothing, so a damaged number never reaches
// outside the map. Words are read and changed with single atomic operations: the PLC, the shell and the
// screens write other bits of the same words at the same time.
#pragma once

#include <cstdint>

struct IPO_TContext;

namespace IPO_Sig {
inline constexpr int kSigField = 0; // the field first..last, shifted down to bit 0
inline constexpr int kSigBit = 1;   // the single bit "first" as 0 or 1
inline constexpr int kChannelWords = 1000;
} // namespace IPO_Sig

// (2^n - 1) << first with n = last - first + 1; 0 when last is below first or a bit lies outside 0-31.
std::uint32_t IPO_nBitMask(int nFirst, int nLast);

int IPO_nGetGSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast); // PLC to NC
int IPO_nGetFSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast); // NC to PLC
// Mode kSigField: the field := 0, then value << first ORed in (the value is not masked, so a wider value
// also sets bits above the field); kSigBit: the bit := (value != 0). 1, or 0 (nothing written) for another
// mode or a word outside the channel's words.
int IPO_nSetFSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast, int nValue);
// The whole G word, read once (0 outside the channel's words): a loop over the axes that tests bit "axis"
// of a word takes it once instead of one read an axis.
std::uint32_t IPO_ulGetGWord(const IPO_TContext* pCtx, int nWord);
inline bool IPO_bWordBit(std::uint32_t ulWord, int nBit) {
    return nBit >= 0 && nBit < 32 && ((ulWord >> nBit) & 1u) != 0;
}
// The bits of mask of an F word := those of bits, in one atomic step (nothing written outside the channel's
// words): a loop over the axes collects the bits of a word and writes them once.
void IPO_vSetFBits(const IPO_TContext* pCtx, int nWord, std::uint32_t ulMask, std::uint32_t ulBits);
int IPO_nGetXSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast); // inputs
int IPO_nGetYSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast); // outputs
// Internal relays: R0-R1023 in the system map, R1024-R2047 in the backup map.
int IPO_nGetRSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast);
