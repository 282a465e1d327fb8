/*
 * Raises an error by setting its bit in the shared map's error word, unless a bit of either
 * higher-ranking group is already set. The bit is OR-ed in atomically, so bits set by others in
 * that word survive.
 */
#include "CError.h"

#include "MAP_TData.h"
#include "MapAtomic.h"

namespace {

// The bit of each code in the error word.
constexpr int kCodeBit[] = {4, 5, 6, 7, 1, 8};
constexpr std::uint32_t kHigherABits = 1u << 4;
constexpr std::uint32_t kHigherBBits =
    (1u << 10) | (1u << 14) | (1u << 16) | (1u << 17) | (1u << 18) | (1u << 20) | (1u << 21) | (1u << 25);

// Takes a byte offset and rounds it down to its 32-bit word: 18072 gives index 4518.
std::uint32_t& word(MAP_TData* map, std::size_t byte) {
    return reinterpret_cast<std::uint32_t*>(map)[byte / 4];
}

} // namespace

void CError::vSetError(unsigned char code) {
    if (m_tpMap == nullptr || code >= std::size(kCodeBit)) return;
    if ((MAP_Atomic::ulLoad(word(m_tpMap, kbHigherA)) & kHigherABits) != 0) return;
    if ((MAP_Atomic::ulLoad(word(m_tpMap, kbHigherB)) & kHigherBBits) != 0) return;
    MAP_Atomic::ulOrBits(word(m_tpMap, kbErrorWord), MAP_Atomic::ulBit(kCodeBit[code]));
}
