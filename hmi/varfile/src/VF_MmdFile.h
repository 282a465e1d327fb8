// The .mmd file of the common macro variables: the 2000 doubles of map kind 4, path 0, exactly as they lie
// in the system map (bytes 386144-402143), little-endian, without a header.
#pragma once

#include "MapLayout.h"

#include <cstddef>

namespace VF_Mmd {

inline constexpr int kdFirst = MAP_Layout::kdKind4; // first double (path 0)
inline constexpr int kDoubles = 2000;               // the path's common variables
inline constexpr std::size_t kBytes = 8 * kDoubles; // file size
inline constexpr std::size_t kbFirst = 8 * static_cast<std::size_t>(kdFirst);
static_assert(kbFirst == 386144 && kbFirst + kBytes == 402144 && kBytes == 16000);
// The backup map's first 600-byte text area takes the file's title.
inline constexpr std::size_t kbTitle = MAP_Layout::kbBakText600;
inline constexpr std::size_t kTitleCap = 600;
static_assert(kbTitle == 61776);

} // namespace VF_Mmd
