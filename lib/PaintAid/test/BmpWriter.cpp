/*
 * Builds bitmap files in memory, byte by byte, from a shape that supplies the size, bit count,
 * palette and a function giving each pixel. The headers go first, then the palette, then the
 * padded rows. The put functions overwrite fields of finished bytes, and writeFile stores the
 * result on disk.
 */
#include "BmpWriter.h"

#include <cstdlib>
#include <fstream>

namespace {

void le16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void le32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

} // namespace

std::vector<uint8_t> makeBmp(const BmpShape& shape) {
    const int height = std::abs(shape.height);
    // Rounds the row up to whole 4-byte units: 3 pixels of 24 bits are 72 bits, giving 3 units or
    // 12 bytes, 3 of them padding.
    const uint32_t rowSize = (static_cast<uint32_t>(shape.width) * shape.bits + 31) / 32 * 4;
    const uint32_t pixelBytes = rowSize * static_cast<uint32_t>(height);
    // Follows the palette entries really written, not clrUsed, so the header can claim a different
    // count without shifting the pixels.
    const uint32_t offBits = 14 + 40 + 4 * static_cast<uint32_t>(shape.palette.size());

    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    le32(b, offBits + pixelBytes);
    le16(b, 0);
    le16(b, 0);
    le32(b, offBits);

    le32(b, 40);
    le32(b, static_cast<uint32_t>(shape.width));
    // A negative height keeps its two's complement bits and reads back as negative, which marks
    // the top row as stored first.
    le32(b, static_cast<uint32_t>(shape.height));
    le16(b, 1);
    le16(b, shape.bits);
    le32(b, shape.compression);
    le32(b, pixelBytes);
    le32(b, 2835);
    le32(b, 2835);
    le32(b, shape.clrUsed);
    le32(b, 0);

    for (uint32_t rgb : shape.palette)
        le32(b, rgb & 0xFFFFFF); // blue, green, red, 0 in memory order

    for (int r = 0; r < height; ++r) {
        // With a height of 3, the first stored row is y = 2; with -3 it is y = 0.
        const int y = shape.height > 0 ? height - 1 - r : r;
        std::vector<uint8_t> row(rowSize, 0);
        for (int x = 0; x < shape.width; ++x) {
            const uint32_t v = shape.pixel(x, y);
            switch (shape.bits) {
            case 1:
                // The leftmost pixel takes the highest bit. Pixels sharing a byte are OR-ed
                // together, which relies on the row starting as zeros.
                row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
                break;
            case 4:
                row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4));
                break;
            case 8:
                row[x] = static_cast<uint8_t>(v);
                break;
            case 16:
                row[2 * x] = static_cast<uint8_t>(v);
                row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                break;
            case 24:
            case 32: {
                const int n = shape.bits / 8;
                row[n * x] = static_cast<uint8_t>(v);
                row[n * x + 1] = static_cast<uint8_t>(v >> 8);
                row[n * x + 2] = static_cast<uint8_t>(v >> 16);
                if (n == 4) row[n * x + 3] = 0xAB; // the unused byte carries junk on purpose
                break;
            }
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

// Replaces bytes without growing the vector, so offset and offset + 1 must already lie inside it.
void putLe16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void putLe32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
