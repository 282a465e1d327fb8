// The bitmap and the picture window: what is read, refused, saved and drawn where.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "BmpWriter.h"
#include "CDib.h"

namespace {

// The explicit length keeps zero bytes inside the picture, which a plain C string conversion would
// stop at. The bytes are copied, so the vector may be changed or go away afterwards.
QByteArray bytesOf(const std::vector<uint8_t>& v) {
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// Hands on the result of the read: the number of bytes taken, or 0 when the picture is refused.
int readInto(CDib& d, const std::vector<uint8_t>& v) {
    return d.dib_nReadGlobal(bytesOf(v));
}

// The pixel value is an index, and (x + y) % 4 keeps it within the four palette entries. Entries
// are written 0xRRGGBB, so index 1 is red, 2 green and 3 blue. The positive height means rows
// stored bottom first; a test that wants the other order changes the sign itself.
BmpShape eightBit(int w, int h) {
    BmpShape s;
    s.width = w, s.height = h, s.bits = 8;
    s.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    s.clrUsed = 4;
    s.pixel = [](int x, int y) { return static_cast<uint32_t>((x + y) % 4); };
    return s;
}

TEST(Dib, ReadsDecodesAndSavesAsItWasRead) {
    BmpShape s = eightBit(5, 3);
    const auto file = makeBmp(s);
    CDib d;
    EXPECT_EQ(readInto(d, file), static_cast<int>(file.size()));
    EXPECT_EQ(d.dib_nWidth(), 5);
    EXPECT_EQ(d.dib_nHeight(), 3);
    EXPECT_EQ(d.dib_nColourCount(), 4);
    // Four entries of 4 bytes each.
    EXPECT_EQ(d.dib_nPaletteBytes(), 16);
    ASSERT_TRUE(d.dib_bHasPalette());
    EXPECT_EQ(d.dib_palette()[1], qRgb(255, 0, 0));
    EXPECT_EQ(d.dib_image().pixel(1, 0), qRgb(255, 0, 0)); // (1 + 0) % 4 = 1, row 0 is the top
    EXPECT_EQ(d.dib_image().pixel(2, 1), qRgb(0, 0, 255));

    // The copy has to match the file byte for byte, headers and table included, while its reserved
    // memory comes in whole blocks of 4096 bytes. The capacity is checked apart from the size,
    // which stays that of the file.
    const QByteArray again = d.dib_hCopyToGlobal();
    EXPECT_EQ(again, bytesOf(file));
    EXPECT_EQ(again.capacity() % 4096, 0);

    // A picture stored top row first reads the same pixels.
    s.height = -3;
    CDib top;
    ASSERT_GT(readInto(top, makeBmp(s)), 0);
    EXPECT_EQ(top.dib_image(), d.dib_image());

    // 24 bits: no colour table, no palette needed.
    BmpShape t;
    t.width = 2, t.height = 2, t.bits = 24;
    t.pixel = [](int, int) { return 0x123456u; };
    CDib rgb;
    ASSERT_GT(readInto(rgb, makeBmp(t)), 0);
    // Having no colours to put in a palette counts as success, so the result is 1 although no
    // palette exists afterwards.
    EXPECT_EQ(rgb.dib_nMakePalette(), 1);
    EXPECT_FALSE(rgb.dib_bHasPalette());
    EXPECT_EQ(rgb.dib_image().pixel(0, 0), qRgb(0x12, 0x34, 0x56));
}

TEST(Dib, RefusesWhatTheFileCannotHold) {
    const auto good = makeBmp(eightBit(4, 4));
    struct Case {
        const char* what;
        size_t offset;
        int bytes; // 2 or 4
        uint32_t value;
    };
    // Each row overwrites one header field of a good 4 x 4 picture. Offset 53 is one byte short of
    // the 14 + 40 header bytes. 200 colours pass the limit of 256 but need 800 bytes of table, far
    // more than the four entries written. A height of 1000 with rows of 4 bytes would need 4000
    // bytes of pixels.
    const Case cases[] = {
        {"not BM", 0, 2, 0x4D43},
        {"pixel offset inside the headers", kOffBits, 4, 53},
        {"pixel offset past the end", kOffBits, 4, 100000},
        {"short information header", kInfoSize, 4, 12},
        {"more than 256 colours", kClrUsed, 4, 257},
        {"colour table past the pixel offset", kClrUsed, 4, 200},
        {"zero width", kWidth, 4, 0},
        {"negative width", kWidth, 4, static_cast<uint32_t>(-4)},
        {"zero height", kHeight, 4, 0},
        {"a height the pixels do not hold", kHeight, 4, 1000},
        {"claims 1000 x 1000 over a few bytes", kWidth, 4, 1000},
        {"an unknown bit count", kBitCount, 2, 7},
        {"an unknown compression", kCompression, 4, 9},
    };
    for (const Case& c : cases) {
        auto bytes = good;
        if (c.bytes == 2)
            putLe16(bytes, c.offset, static_cast<uint16_t>(c.value));
        else
            putLe32(bytes, c.offset, c.value);
        // A case patches a single field, so the height of this one is set here, found by its text.
        // The wording must stay the same in both places, or the case would test only the width.
        if (std::string(c.what) == "claims 1000 x 1000 over a few bytes") putLe32(bytes, kHeight, 1000);
        CDib d;
        // A good picture is loaded first, so the checks below show that a refused read also drops
        // the earlier picture instead of leaving it in place.
        ASSERT_GT(readInto(d, good), 0);
        EXPECT_EQ(readInto(d, bytes), 0) << c.what;
        EXPECT_FALSE(d.dib_bHasPicture()) << c.what;
        EXPECT_EQ(d.dib_nWidth(), 0) << c.what;
        EXPECT_TRUE(d.dib_hCopyToGlobal().isEmpty()) << c.what;
    }
    // A file that ends before its pixel offset.
    CDib d;
    // 40 bytes end inside the headers, which take 54.
    EXPECT_EQ(readInto(d, std::vector<uint8_t>(good.begin(), good.begin() + 40)), 0);
    EXPECT_FALSE(d.dib_bHasPicture());
}

TEST(Dib, RunLengthPictureDrawsItsRunsWithinTheImage) {
    // 4 x 2, 8 bits: bottom row a run of 3 of colour 1 then three given one by one (two past the edge), top
    // row a run past the edge.
    BmpShape s = eightBit(4, 2);
    auto bytes = makeBmp(s);
    // A pair is a count and a colour. A leading 0 is an escape: 0, 3 announces three single
    // pixels, here 2, 3, 1, followed by a filler 0 because such a group is padded to an even
    // length. The first run fills x = 0 to 2, so only colour 2 still fits, at x = 3.
    const std::vector<uint8_t> rle = {3, 1, 0, 3, 2, 3, 1, 0, /*eol*/ 0, 0, 9, 2, /*end*/ 0, 1};
    // Only the low two bytes of the little-endian offset are put together, which is enough while
    // the headers and the small table stay below 65536 bytes.
    const uint32_t off = bytes[kOffBits] | (bytes[kOffBits + 1] << 8);
    // Cuts off the uncompressed pixels and keeps headers and colour table, so that the run-length
    // data starts exactly at the pixel offset.
    bytes.resize(off);
    bytes.insert(bytes.end(), rle.begin(), rle.end());
    // Compression 1 is 8-bit run-length coding. Image size and file size are rewritten with it, so
    // that the header describes the new data.
    putLe32(bytes, kCompression, 1);
    putLe32(bytes, kSizeImage, static_cast<uint32_t>(rle.size()));
    putLe32(bytes, kFileSize, static_cast<uint32_t>(bytes.size()));
    CDib d;
    ASSERT_GT(readInto(d, bytes), 0);
    const QImage& img = d.dib_image();
    EXPECT_EQ(img.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(3, 1), qRgb(0, 255, 0)); // the first of the three given one by one
    EXPECT_EQ(img.pixel(3, 0), qRgb(0, 255, 0)); // the run of 9 stops at the edge
    // Saving gives back the compressed bytes as read, not the decoded image.
    EXPECT_EQ(d.dib_hCopyToGlobal(), bytesOf(bytes));
}

// Picture width and height, the side of the square window, and where the picture should land.
struct FitCase {
    int pw, ph, win;
    QRect expected;
};

TEST(DibStatic, FitsThePictureIntoTheClientArea) {
    QTemporaryDir dir;
    // One pixel of frame on each side leaves 50 of 52. A 100 x 50 picture is halved to 50 x 25,
    // and the 25 spare rows give 25 / 2 = 12, plus the frame 13. The 20 x 20 one has 38 to sit in:
    // (38 - 20) / 2 + 1 = 10.
    const FitCase cases[] = {
        {100, 50, 52, QRect(1, 13, 50, 25)}, // scaled to the width, centred vertically
        {20, 20, 40, QRect(10, 10, 20, 20)}, // smaller than the area: its own size, centred
        {50, 100, 52, QRect(13, 1, 25, 50)}, // scaled to the height, centred horizontally
    };
    for (const FitCase& c : cases) {
        BmpShape s;
        s.width = c.pw, s.height = c.ph, s.bits = 24;
        s.pixel = [](int, int) { return 0xFF0000u; };
        const std::string path = dir.filePath("p.bmp").toStdString();
        writeFile(path, makeBmp(s));
        CDibStatic w;
        w.resize(c.win, c.win);
        ASSERT_EQ(w.ds_nLoadPicture(path.c_str()), 1);
        EXPECT_EQ(w.ds_rcPicture(), c.expected) << c.pw << "x" << c.ph;
        QImage img(c.win, c.win, QImage::Format_RGB32);
        // White occurs in neither the picture nor the face, so a pixel that is still white was not
        // painted.
        img.fill(Qt::white);
        QPainter p(&img);
        w.ds_vDraw(p);
        p.end();
        EXPECT_EQ(img.pixel(c.expected.center()), qRgb(255, 0, 0));
        // In all three cases the picture starts further right or further down, so this pixel
        // belongs to the face.
        EXPECT_EQ(img.pixel(1, 1), qRgb(192, 192, 192)); // the face around it
        EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255)); // the frame pixel is not painted
    }
}

TEST(DibStatic, SlotsAndTheEmptyFace) {
    CDibStatic w;
    w.resize(40, 40);
    EXPECT_EQ(w.ds_nSelectSlot(1), 1);
    // An index out of range is refused and the slot chosen before stays current.
    EXPECT_EQ(w.ds_nSelectSlot(2), 0);
    EXPECT_EQ(w.ds_nCurrentSlot(), 1);
    EXPECT_EQ(w.ds_nLoadPicture("/nonexistent/x.bmp"), 0);
    // With no picture loaded this still reports 1.
    EXPECT_EQ(w.ds_nRealizePalette(0), 1);
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read and filled again.
        QPainter p(&img);
        w.ds_vDraw(p);
    }
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 0, 0)); // the cross
    // (5, 5) lies on a diagonal of the 40 x 40 window, while (5, 20) is off both, so it shows the
    // plain face.
    EXPECT_EQ(img.pixel(5, 20), qRgb(192, 192, 192));
    w.ds_vSetCross(0);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        w.ds_vDraw(p);
    }
    EXPECT_EQ(img.pixel(5, 5), qRgb(192, 192, 192));
}

} // namespace
