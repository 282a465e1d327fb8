// Copies of text into and out of the fixed-capacity string regions of the maps.
//
// Map strings are UTF-8. A region of capacity n holds at most n - 1 bytes and a terminating NUL; a text too
// long for it is cut at a character boundary, so no half character (a broken Korean syllable) is left.
#pragma once

#include <cstddef>

namespace MAP_Text {

// Number of bytes of the text (at most nMaxBytes, and never past its NUL) that end on a character boundary.
// Reads at most nMaxBytes + 1 bytes of the text.
std::size_t nFitUtf8(const char* pszText, std::size_t nMaxBytes);

// Stores the text into a region of capacity nCap: at most nCap - 1 bytes, cut at a character boundary,
// NUL-terminated. A null text stores the empty string; nCap 0 writes nothing.
void vStore(char* pszRegion, std::size_t nCap, const char* pszText);

// Copies a region of capacity nRegionCap (which may lack its NUL) into an output of capacity nOutCap:
// at most min(nRegionCap, nOutCap) - 1 bytes, cut at a character boundary, NUL-terminated.
void vFetch(char* pszOut, std::size_t nOutCap, const char* pszRegion, std::size_t nRegionCap);

} // namespace MAP_Text
