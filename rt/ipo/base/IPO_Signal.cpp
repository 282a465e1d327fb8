/*
 * Reads and writes PLC signal words by checking the word number, turning it into a map index, and
 * loading or changing the word atomically. All the getters decode through one shared routine, so
 * mode and bit range mean the same for every area. Only F words are written here. The functions
 * hold no state; the maps come from the context passed in.
 */
#include "IPO_Signal.h"

#include "IPO_TContext.h"
#include "MapAtomic.h"
#include "MapLayout.h"

namespace {

using namespace MAP_Layout;

// Works on a copy the caller has loaded once, so all bits of a field come from the same moment.
// Field 4-7 of 0xB0 gives 11. The mask is tested before the shift because an invalid range could
// carry a shift count outside 0-31.
int nRead(std::uint32_t ulWord, int nMode, int nFirst, int nLast) {
    if (nMode == IPO_Sig::kSigField) {
        const std::uint32_t ulMask = IPO_nBitMask(nFirst, nLast);
        return ulMask == 0 ? 0 : static_cast<int>((ulWord & ulMask) >> nFirst);
    }
    if (nMode == IPO_Sig::kSigBit) return (ulWord & MAP_Atomic::ulBit(nFirst)) != 0 ? 1 : 0;
    return 0;
}

// The channel is checked as well as the word: the context keeps the channel number as it was
// given, and both go into the map index.
bool bChannelWord(const IPO_TContext* pCtx, int nWord) {
    return nWord >= 0 && nWord < IPO_Sig::kChannelWords && pCtx->tId.nChannel >= 0 &&
           pCtx->tId.nChannel < kPaths;
}

} // namespace

std::uint32_t IPO_nBitMask(int nFirst, int nLast) {
    return MAP_Atomic::ulMask(nFirst, nLast);
}

int IPO_nGetGSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast) {
    if (!bChannelWord(pCtx, nWord)) return 0;
    const int w = nGPathWord(pCtx->tId.nChannel, nWord);
    return nRead(MAP_Atomic::ulLoad(rulSysWord(*pCtx->pSMap, w)), nMode, nFirst, nLast);
}

std::uint32_t IPO_ulGetGWord(const IPO_TContext* pCtx, int nWord) {
    if (!bChannelWord(pCtx, nWord)) return 0;
    return MAP_Atomic::ulLoad(rulSysWord(*pCtx->pSMap, nGPathWord(pCtx->tId.nChannel, nWord)));
}

void IPO_vSetFBits(const IPO_TContext* pCtx, int nWord, std::uint32_t ulMask, std::uint32_t ulBits) {
    if (ulMask == 0 || !bChannelWord(pCtx, nWord)) return;
    MAP_Atomic::ulWriteField(rulSysWord(*pCtx->pSMap, nFPathWord(pCtx->tId.nChannel, nWord)), ulMask, ulBits);
}

int IPO_nGetFSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast) {
    if (!bChannelWord(pCtx, nWord)) return 0;
    const int w = nFPathWord(pCtx->tId.nChannel, nWord);
    return nRead(MAP_Atomic::ulLoad(rulSysWord(*pCtx->pSMap, w)), nMode, nFirst, nLast);
}

int IPO_nSetFSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast, int nValue) {
    // The mode is settled before anything is touched, so below this point everything that is not a
    // bit access is a field access.
    if (nMode != IPO_Sig::kSigField && nMode != IPO_Sig::kSigBit) return 0;
    if (!bChannelWord(pCtx, nWord)) return 0;
    std::uint32_t& rWord = rulSysWord(*pCtx->pSMap, nFPathWord(pCtx->tId.nChannel, nWord));
    if (nMode == IPO_Sig::kSigBit) {
        MAP_Atomic::vSetBit(rWord, nFirst, nValue != 0);
        return 1;
    }
    const std::uint32_t ulField = IPO_nBitMask(nFirst, nLast);
    // An invalid range changes nothing yet still returns 1. Past this test nFirst lies within
    // 0-31, which keeps the shift below defined.
    if (ulField == 0) return 1;
    // Value 0x12 into field 4-7 gives bits 0x120 and write mask 0x1F0, so bit 8 is set too. A
    // negative value such as -1 would set every bit from nFirst up to 31, so callers must keep the
    // value within the field.
    const std::uint32_t ulBits = static_cast<std::uint32_t>(nValue) << nFirst;
    // The unmasked value may reach above the field: those bits are set, the others above are kept.
    MAP_Atomic::ulWriteField(rWord, ulField | ulBits, ulBits);
    return 1;
}

int IPO_nGetXSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast) {
    if (nWord < 0 || nWord >= kXWords) return 0;
    return nRead(MAP_Atomic::ulLoad(rulSysWord(*pCtx->pSMap, nXWord(nWord))), nMode, nFirst, nLast);
}

int IPO_nGetYSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast) {
    if (nWord < 0 || nWord >= kYWords) return 0;
    return nRead(MAP_Atomic::ulLoad(rulSysWord(*pCtx->pSMap, nYWord(nWord))), nMode, nFirst, nLast);
}

// The word number alone picks the map; a number that belongs to neither reads as 0.
int IPO_nGetRSignal(const IPO_TContext* pCtx, int nMode, int nWord, int nFirst, int nLast) {
    if (bRInSysMap(nWord))
        return nRead(MAP_Atomic::ulLoad(rulSysWord(*pCtx->pSMap, nRSysWord(nWord))), nMode, nFirst, nLast);
    if (bRInBakMap(nWord))
        return nRead(MAP_Atomic::ulLoad(rulBakWord(*pCtx->pBMap, nRBakWord(nWord))), nMode, nFirst, nLast);
    return 0;
}
