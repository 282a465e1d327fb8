// The program names the block feeder accepts: screens that choose a program for a channel check a name
// with the feeder's own rule before they write it.
#pragma once

#include <cstddef>

// True for a program name the feeder may join into a path: not empty, shorter than the name field, no
// '/', '\\' or "..", no control characters.
bool PA_bIsSafeProgName(const char* name, std::size_t capacity);
