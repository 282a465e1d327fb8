// The reading and cutting rules of the block displays: rows read straight from a program file from a
// byte offset, each cut at its line end and at 255 bytes on a character boundary. Shared in source by
// the block display library and the DNC block display screen, so both cut a program line alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bd {

// The longest row a list line holds, in bytes (the display's row buffer without its terminator): a longer
// program line continues as the next row.
inline constexpr std::size_t kRowBytes = 255;

// Cuts a text at its first line feed, then at its first carriage return.
std::string sCutLine(const std::string& text);

// Cuts a text to at most kRowBytes bytes, never inside a UTF-8 character.
std::string sCutRow(const std::string& text);

// Reads up to `rows` rows of the file from byte `offset` (each a physical line cut to kRowBytes; the rest
// of a longer line is the next row). False when the file cannot be opened or the offset lies outside the
// file (negative or past its end): then nothing is read.
bool bReadRows(const std::string& path, long offset, int rows, std::vector<std::string>& out);

// A row with its line number in front ("L00100 : <row>"), for the displays' line-number flag.
std::string sNumbered(const std::string& row, unsigned long line);

// The file's last-write time (0 for a file that does not exist) and its size (0 when unavailable).
std::int64_t nFileTime(const std::string& path);
std::uint32_t nFileSize(const std::string& path);

// The program numbers 9000-9029 (the control's macro programs) lie in the macro folder `nc/macro/` under
// the system folder, found case-insensitively.
bool bMacroProgram(const std::string& name);
std::string sMacroFolder(const std::string& systemFolder);
// The file of a program: "<name>.nc"; its path in a folder, empty for a name that would leave the folder.
std::string sProgramFile(const std::string& name);
std::string sProgramPath(const std::string& folder, const std::string& name);

// A program name fit to build "<folder><name>.nc": not empty, no path separator, no "..".
bool bSafeProgramName(const std::string& name);

// The folder `relative` ("nc/macro/") under `root`, each component matched case-insensitively against
// what exists; components not found are kept as written. Ends with a separator.
std::string sFindFolder(const std::string& root, const std::string& relative);

} // namespace bd
