// Console lines of the real-time processes.
//
// Each line goes to standard output with one write(2), so lines written by several threads (or processes
// sharing the terminal) do not interleave. Lines are built on the stack: no allocation, safe in a cycle.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace qv::rt {

// Longest line written; longer texts are cut at a UTF-8 character boundary.
constexpr std::size_t kMaxConsoleLine = 1024;

// "<tag> <text>\n" on stdout in one write ("<text>\n" for an empty tag). A text that already ends with a
// newline gets no second one.
void consoleLine(std::string_view tag, std::string_view text);

// The process tag ("[IPO]", "[POS]", ...) used by consolePrintf; set it at process start.
void setConsoleTag(std::string_view tag);
std::string consoleTag();

// printf-style line with the process tag.
void consolePrintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void consoleVPrintf(const char* fmt, va_list args);

} // namespace qv::rt
