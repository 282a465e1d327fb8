// Loading Windows bitmap files and drawing them.
#pragma once

#include "GUI_Types.h"

#include <cstdint>

extern "C" {

// Loads an uncompressed Windows bitmap file of 1, 4, 8, 16, 24 or 32 bits into a new bitmap: 1 with *out
// set, else 0 with *out null. The file is checked against itself before anything is copied: the headers
// must be whole and plausible, the dimensions sane (each side up to 32767 pixels, 64 million pixels in
// all), and the pixel data the dimensions need must lie inside the file; a truncated or corrupt file
// gives 0. When the path does not exist in the spelling given, the file is looked for case-insensitively
// in its folder.
int GUI_bCreateBitmap(const char* path, HBITMAP* out);

// Turns one stored row of an uncompressed bitmap of 1, 4, 8, 16 (five bits each of red, green, blue), 24
// or 32 bits into width 32-bit pixels; palette holds the 256 colours an index of 1-8 bits can name.
void GUI_vDecodeBmpRow(const uint8_t* row, int bits, int width, const QRgb* palette, QRgb* dst);

// Deletes the bitmap; a null bitmap is ignored.
void GUI_vDestroyBitmap(HBITMAP bmp);

// Copies the whole bitmap to (x, y) of the device context, replacing what is there; nothing for a null
// bitmap or device context.
void GUI_vDrawBitmap(HDC dc, HBITMAP bmp, int x, int y);

// Stretches the whole bitmap into the rectangle (x, y, w, h), replacing what is there, without
// smoothing; a negative width or height mirrors the picture, as the rectangle then runs the other way.
// Nothing for a null bitmap or device context or an empty rectangle.
void GUI_vDrawStretchBitmap(HDC dc, HBITMAP bmp, int x, int y, int w, int h);
}
