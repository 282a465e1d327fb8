// Writes small Windows bitmap files byte by byte for the tests, with every header field open to change
// so that corrupt files can be made on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct BmpShape {
    int32_t width = 1;
    int32_t height = 1; // negative: top row first
    uint16_t bits = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette; // 0xRRGGBB entries, written in full
    uint32_t clrUsed = 0;
    // The value of pixel (x, y), y counted from the top: a palette index for 1, 4 and 8 bits, a
    // 0x7RRGGBB-style word (x1r5g5b5) for 16 bits, 0xRRGGBB for 24 and 32 bits.
    std::function<uint32_t(int x, int y)> pixel = [](int, int) { return 0u; };
};

// The bytes of the file; the header fields that depend on the rest are filled in consistently.
std::vector<uint8_t> makeBmp(const BmpShape& shape);

// Little-endian field patching and writing to disk.
void putLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value);
void putLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

// Offsets of the fields the tests change.
enum BmpOffset : size_t {
    kFileSize = 2,
    kOffBits = 10,
    kInfoSize = 14,
    kWidth = 18,
    kHeight = 22,
    kBitCount = 28,
    kCompression = 30,
    kSizeImage = 34,
    kClrUsed = 46,
};
