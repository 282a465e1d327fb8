// Copying text into a fixed-capacity buffer.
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
