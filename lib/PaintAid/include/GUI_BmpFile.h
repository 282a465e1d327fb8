// The byte layout of a Windows bitmap file (.bmp): a 14-byte file header, a 40-byte information header,
// for 1, 4 and 8 bits a colour table of 4-byte entries (blue, green, red, unused), then the pixel rows,
// each padded to a multiple of 4 bytes, the bottom row first (a negative height stores the top row
// first). Little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct GUI_TBmpFileHeader {
    uint16_t wType;  // "BM"
    uint32_t dwSize; // size of the file in bytes, as its writer saw it
    uint16_t wReserved1;
    uint16_t wReserved2;
    uint32_t dwOffBits; // offset of the pixel data from the start of the file
};

struct GUI_TBmpInfoHeader {
    uint32_t dwSize; // 40
    int32_t lWidth;
    int32_t lHeight; // positive: bottom row first
    uint16_t wPlanes;
    uint16_t wBitCount;     // 1, 4, 8, 16, 24 or 32
    uint32_t dwCompression; // 0: uncompressed RGB
    uint32_t dwSizeImage;   // size of the pixel data, may be 0 for uncompressed data
    int32_t lXPelsPerMeter;
    int32_t lYPelsPerMeter;
    uint32_t dwClrUsed; // colour table entries used; 0 means all of them
    uint32_t dwClrImportant;
};

struct GUI_TBmpRgbQuad {
    uint8_t bBlue;
    uint8_t bGreen;
    uint8_t bRed;
    uint8_t bReserved;
};
#pragma pack(pop)

static_assert(sizeof(GUI_TBmpFileHeader) == 14);
static_assert(offsetof(GUI_TBmpFileHeader, dwSize) == 2);
static_assert(offsetof(GUI_TBmpFileHeader, dwOffBits) == 10);
static_assert(sizeof(GUI_TBmpInfoHeader) == 40);
static_assert(offsetof(GUI_TBmpInfoHeader, lWidth) == 4);
static_assert(offsetof(GUI_TBmpInfoHeader, lHeight) == 8);
static_assert(offsetof(GUI_TBmpInfoHeader, wBitCount) == 14);
static_assert(offsetof(GUI_TBmpInfoHeader, dwCompression) == 16);
static_assert(offsetof(GUI_TBmpInfoHeader, dwSizeImage) == 20);
static_assert(offsetof(GUI_TBmpInfoHeader, dwClrUsed) == 32);
static_assert(sizeof(GUI_TBmpRgbQuad) == 4);

// "BM" read as a little-endian 16-bit value.
constexpr uint16_t GUI_BMP_TYPE = 19778;
