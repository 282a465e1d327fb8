// Copying text into a fixed-capacity buffer, and text from a file as a message shows it.
//
// Text is UTF-8 everywhere; a buffer that cannot take the whole text gets as many whole characters as
// fit, never the first bytes of a character.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Copies text into out (capacity outSize bytes, terminator included) and returns the number of bytes
// copied before the terminator. A text that does not fit is cut at the last character boundary that
// leaves room for the terminator. Null text copies as empty; a null out or outSize < 1 copies nothing
// and returns 0.
int FL_nCopyText(char* out, int outSize, const char* text);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
#include <string>
#include <string_view>

// How much of a file's text a message quotes: a damaged line neither floods the terminal nor the log.
inline constexpr std::size_t kFL_ShownTextChars = 40;

// Text read from a file (a bad line, a field of it) as a message shows it: whole UTF-8 characters as they
// are (Korean text stays readable), every other byte (control characters, DEL, the C1 controls, bytes of
// no valid character) as \xNN in hex, so that binary never reaches a terminal or a log raw. At most maxChars
// characters of the text are shown (an escaped byte counts one), followed by "..." when the text was longer.
std::string FL_sShownText(std::string_view text, std::size_t maxChars = kFL_ShownTextChars);
#endif
