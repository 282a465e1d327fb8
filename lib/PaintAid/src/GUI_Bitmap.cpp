#include "GUI_Bitmap.h"

#include "FL_File.h"
#include "FL_FindNoCase.h"
#include "GUI_BmpFile.h"

#include <QPainter>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the headers are read as they lie in the file");

namespace {

constexpr int32_t kMaxSide = 32767;
constexpr int64_t kMaxPixels = 64 * 1024 * 1024;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Opens the file in the spelling given, else the one found case-insensitively in its folder.
File openBitmapFile(const char* path) {
    if (FILE* f = std::fopen(path, "rb")) return File(f);
    std::string p(path);
    size_t slash = p.rfind('/');
    std::optional<std::string> found = slash == std::string::npos
                                           ? FL_bFindFileNoCase(std::string(), p)
                                           : FL_bFindFileNoCase(p.substr(0, slash + 1), p.substr(slash + 1));
    return found ? File(std::fopen(found->c_str(), "rb")) : File();
}

bool readExactly(FILE* f, void* buffer, size_t size) {
    return std::fread(buffer, 1, size, f) == size;
}

QRgb fromQuad(const GUI_TBmpRgbQuad& q) {
    return qRgb(q.bRed, q.bGreen, q.bBlue);
}

// Five bits of a 16-bit pixel spread over eight, so that 31 becomes 255.
int expand5(unsigned v) {
    return static_cast<int>((v << 3) | (v >> 2));
}

// Reads and checks the whole file into an image; a null image when anything is wrong.
QImage loadBitmap(FILE* f) {
    const long fileSize = FL_lGetFileSize(f);
    if (fileSize < 0) return {};

    GUI_TBmpFileHeader fh;
    GUI_TBmpInfoHeader ih;
    if (!readExactly(f, &fh, sizeof(fh)) || fh.wType != GUI_BMP_TYPE) return {};
    if (!readExactly(f, &ih, sizeof(ih)) || ih.dwSize != sizeof(GUI_TBmpInfoHeader)) return {};

    const int bits = ih.wBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};
    if (ih.dwCompression != 0) return {};
    if (ih.lWidth <= 0 || ih.lWidth > kMaxSide) return {};
    if (ih.lHeight == 0 || ih.lHeight < -kMaxSide || ih.lHeight > kMaxSide) return {};
    const int width = ih.lWidth;
    const bool bottomUp = ih.lHeight > 0;
    const int height = bottomUp ? ih.lHeight : -ih.lHeight;
    if (static_cast<int64_t>(width) * height > kMaxPixels) return {};

    // The colour table: as many entries as the header says are used (all when it says 0); an index
    // beyond them shows black.
    QRgb palette[256];
    std::fill(std::begin(palette), std::end(palette), qRgb(0, 0, 0));
    if (bits <= 8) {
        const uint32_t entries = 1u << bits;
        const uint32_t used = (ih.dwClrUsed == 0 || ih.dwClrUsed > entries) ? entries : ih.dwClrUsed;
        GUI_TBmpRgbQuad quads[256];
        if (!readExactly(f, quads, used * sizeof(GUI_TBmpRgbQuad))) return {};
        for (uint32_t i = 0; i < used; ++i)
            palette[i] = fromQuad(quads[i]);
    }

    // The pixel data the dimensions need must lie wholly inside the file, after the headers; no more
    // than that is read, whatever the file or image size fields claim.
    const int64_t rowSize = (static_cast<int64_t>(width) * bits + 31) / 32 * 4;
    const int64_t needed = rowSize * height;
    const int64_t offset = fh.dwOffBits;
    if (offset < static_cast<int64_t>(sizeof(fh) + sizeof(ih)) || offset > fileSize) return {};
    if (needed > fileSize - offset) return {};
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return {};

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return {};
    std::vector<uint8_t> row(static_cast<size_t>(rowSize));
    for (int r = 0; r < height; ++r) {
        if (!readExactly(f, row.data(), row.size())) return {};
        const int y = bottomUp ? height - 1 - r : r;
        GUI_vDecodeBmpRow(row.data(), bits, width, palette, reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
}

} // namespace

void GUI_vDecodeBmpRow(const uint8_t* row, int bits, int width, const QRgb* palette, QRgb* dst) {
    switch (bits) {
    case 1:
        for (int x = 0; x < width; ++x)
            dst[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        break;
    case 4:
        for (int x = 0; x < width; ++x)
            dst[x] = palette[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            dst[x] = palette[row[x]];
        break;
    case 16: // five bits each of red, green and blue, the top bit unused
        for (int x = 0; x < width; ++x) {
            unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            dst[x] = qRgb(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31));
        }
        break;
    case 24:
        for (int x = 0; x < width; ++x)
            dst[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        break;
    case 32: // the fourth byte is unused in uncompressed data
        for (int x = 0; x < width; ++x)
            dst[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        break;
    }
}

int GUI_bCreateBitmap(const char* path, HBITMAP* out) {
    if (out == nullptr) return 0;
    *out = nullptr;
    if (path == nullptr || path[0] == '\0') return 0;
    try {
        File f = openBitmapFile(path);
        if (!f) return 0;
        QImage image = loadBitmap(f.get());
        if (image.isNull()) return 0;
        *out = new GUI_TBitmap{std::move(image)};
        return 1;
    } catch (...) { // out of memory: nothing may leave a C function
        *out = nullptr;
        return 0;
    }
}

void GUI_vDestroyBitmap(HBITMAP bmp) {
    delete bmp;
}

void GUI_vDrawBitmap(HDC dc, HBITMAP bmp, int x, int y) {
    if (dc == nullptr || bmp == nullptr || bmp->oImage.isNull()) return;
    dc->save();
    dc->setCompositionMode(QPainter::CompositionMode_Source);
    dc->drawImage(QPoint(x, y), bmp->oImage);
    dc->restore();
}

void GUI_vDrawStretchBitmap(HDC dc, HBITMAP bmp, int x, int y, int w, int h) {
    if (dc == nullptr || bmp == nullptr || bmp->oImage.isNull() || w == 0 || h == 0) return;
    const bool mirrorX = w < 0, mirrorY = h < 0;
    if (mirrorX) {
        x += w;
        w = -w;
    }
    if (mirrorY) {
        y += h;
        h = -h;
    }
    dc->save();
    dc->setCompositionMode(QPainter::CompositionMode_Source);
    dc->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (mirrorX || mirrorY)
        dc->drawImage(QRect(x, y, w, h), bmp->oImage.mirrored(mirrorX, mirrorY));
    else
        dc->drawImage(QRect(x, y, w, h), bmp->oImage);
    dc->restore();
}
