// Where the file of a requested program is.
#pragma once

#include "PA_ProgName.h"

#include <cstddef>
#include <string>
#include <string_view>

struct MAP_TData;

// A copy of the NUL-terminated string of the map region at byte `byte` with capacity `cap`; false when the
// region holds no terminator (a damaged string is not read past its region). The bytes are read one by one
// as atomic loads: the shell and the PLC's program select write the region while the feeder reads it.
bool PA_bMapString(const MAP_TData& map, std::size_t byte, std::size_t cap, std::string& out);

// A name that converts to a number from 9000 to 9029 is a macro program ("9010" is, "O9010" is not).
bool PA_bIsMacroName(const char* name);

// The file of a program of the path: a macro program under "<system root>NC/Macro/", any other under the
// path's NC program folder, each as "<name>.nc" and found case-insensitively when its exact spelling is
// missing. False when the name is refused, the folder is empty or damaged, or the path would be too long;
// `file` then holds nothing. A file that does not exist is not refused here: opening it fails.
bool PA_bProgFilePath(const MAP_TData& map, unsigned char path, const char* name, std::string& file);
