#include "MapText.h"

#include <atomic>
#include <cstring>

namespace MAP_Text {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::size_t nFitUtf8(const char* pszText, std::size_t nMaxBytes) {
    if (pszText == nullptr) return 0;
    const std::size_t len = strnlen(pszText, nMaxBytes);
    if (len < nMaxBytes) return len; // the whole text fits
    // The byte after the limit tells whether a character straddles it: a continuation byte there means
    // the character that began up to three bytes before must go whole.
    const auto* p = reinterpret_cast<const unsigned char*>(pszText);
    if (!isContinuation(p[len])) return len;
    std::size_t cut = len;
    for (int back = 0; back < 3 && cut > 0 && isContinuation(p[cut]); ++back)
        --cut;
    // Text that is not UTF-8 (a run of continuation bytes) is cut at the limit rather than emptied.
    return isContinuation(p[cut]) ? len : cut;
}

void vStore(char* pszRegion, std::size_t nCap, const char* pszText) {
    if (pszRegion == nullptr || nCap == 0) return;
    const std::size_t n = nFitUtf8(pszText, nCap - 1);
    // Other threads and processes read the region while it is written: byte by byte as atomic stores, so
    // a reader sees every byte either old or new. A text taken from the region itself is moved in place.
    const bool bOverlap = pszText != nullptr && pszText < pszRegion + nCap && pszRegion < pszText + n;
    if (bOverlap) {
        std::memmove(pszRegion, pszText, n);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            std::atomic_ref<char>(pszRegion[i]).store(pszText[i], std::memory_order_relaxed);
    }
    std::atomic_ref<char>(pszRegion[n]).store('\0', std::memory_order_relaxed);
}

void vFetch(char* pszOut, std::size_t nOutCap, const char* pszRegion, std::size_t nRegionCap) {
    if (pszOut == nullptr || nOutCap == 0) return;
    const std::size_t cap = nOutCap < nRegionCap ? nOutCap : nRegionCap;
    if (cap == 0) {
        pszOut[0] = '\0';
        return;
    }
    const std::size_t n = nFitUtf8(pszRegion, cap - 1);
    if (n > 0) std::memmove(pszOut, pszRegion, n);
    pszOut[n] = '\0';
}

} // namespace MAP_Text
