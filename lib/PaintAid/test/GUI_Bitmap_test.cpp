/*
 * Exercises the loading of BMP files into a bitmap handle and the drawing of that handle through
 * QPainter. A loading test describes a picture as a BmpShape, turns it into bytes with makeBmp,
 * may patch those bytes, and loads them from a temporary file. The fixture owns one handle, which
 * load() replaces and TearDown() releases, so a refused load has to leave it null. The drawing
 * tests start from a loaded 2x2 picture and compare an 8x8 canvas pixel by pixel once the painter
 * is gone.
 */
#include "GUI_Bitmap.h"

#include "BmpWriter.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// A temporary folder for bitmap files, and a bitmap handle that is always released.
class BitmapTest : public ::testing::Test {
protected:
    void TearDown() override { GUI_vDestroyBitmap(bmp); }

    std::string path(const std::string& name) const {
        return (dir.path() + "/" + QString::fromStdString(name)).toStdString();
    }

    // Returns the loader's own result, 1 for loaded and 0 for refused. The old handle goes first
    // because the next step overwrites it, which lets a test load several times in a loop.
    int load(const std::vector<uint8_t>& bytes) {
        const std::string p = path("test.bmp");
        writeFile(p, bytes);
        GUI_vDestroyBitmap(bmp);
        bmp = reinterpret_cast<HBITMAP>(0x1); // must be overwritten either way
        return GUI_bCreateBitmap(p.c_str(), &bmp);
    }

    // Loads and checks that every pixel came out as the shape's colour function says.
    void expectPixels(const BmpShape& shape, const std::function<QRgb(int, int)>& colour) {
        // A failed ASSERT leaves only this helper, so a test that calls it in a loop still goes on
        // to its next case.
        ASSERT_EQ(load(makeBmp(shape)), 1);
        ASSERT_NE(bmp, nullptr);
        const int height = std::abs(shape.height);
        ASSERT_EQ(bmp->oImage.width(), shape.width);
        ASSERT_EQ(bmp->oImage.height(), height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < shape.width; ++x)
                ASSERT_EQ(bmp->oImage.pixel(x, y), colour(x, y)) << "x " << x << " y " << y;
    }

    QTemporaryDir dir;
    HBITMAP bmp = nullptr;
};

// QImage::pixel() reports alpha in the top byte, so an expected 0x123456 has to become 0xFF123456
// before the two compare equal.
QRgb opaque(uint32_t rgb) {
    return 0xFF000000u | rgb;
}

TEST_F(BitmapTest, TrueColourLoadsWithoutColourTable) {
    // Width 3 at 24 bits gives 9 bytes a row, padded to 12: the padding must not shift later rows.
    for (uint16_t bits : {uint16_t(24), uint16_t(32)}) {
        // At 32 bits the same row takes 3 x 4 = 12 bytes and needs no padding.
        SCOPED_TRACE(bits);
        BmpShape shape;
        shape.width = 3;
        shape.height = 2;
        shape.bits = bits;
        const uint32_t colours[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x123456, 0xFFFFFF, 0x000000}};
        shape.pixel = [&](int x, int y) { return colours[y][x]; };
        expectPixels(shape, [&](int x, int y) { return opaque(colours[y][x]); });
    }
}

TEST_F(BitmapTest, TopDownRows) {
    BmpShape shape;
    shape.width = 2;
    shape.height = -3;
    // Red carries the row and blue the column, so pixel (1, 2) is 0x200001 and a picture loaded
    // upside down cannot match.
    shape.pixel = [](int x, int y) { return uint32_t(0x100000 * y + x); };
    expectPixels(shape, [](int x, int y) { return opaque(0x100000 * y + x); });
}

TEST_F(BitmapTest, PaletteFormats) {
    struct Case {
        uint16_t bits;
        int width;
    };
    // Widths that end inside a byte and inside a padded row.
    for (const Case c : {Case{1, 11}, Case{4, 5}, Case{8, 5}, Case{8, 4}}) {
        // The rows take 11 bits, 20 bits, 5 bytes and 4 bytes; only the last fills its 4-byte unit
        // exactly.
        SCOPED_TRACE(c.bits);
        BmpShape shape;
        shape.width = c.width;
        shape.height = 3;
        shape.bits = c.bits;
        // clrUsed stays 0, which in a BMP header means the full table: 2, 16 or 256 entries.
        const int entries = 1 << c.bits;
        for (int i = 0; i < entries; ++i)
            shape.palette.push_back(static_cast<uint32_t>(0x010203 * i + 0x400000 * (i & 1)) & 0xFFFFFF);
        // At 4 and 8 bits each row starts two indexes after the one above. At 1 bit the 2 * y
        // drops out and the rows are alike.
        shape.pixel = [&](int x, int y) { return uint32_t((x + 2 * y) % entries); };
        expectPixels(shape, [&](int x, int y) { return opaque(shape.palette[(x + 2 * y) % entries]); });
    }
}

TEST_F(BitmapTest, ShortColourTableWithClrUsed) {
    BmpShape shape;
    shape.width = 4;
    shape.height = 1;
    shape.bits = 8;
    // The table has 2 entries instead of the 256 that 8 bits allow. The four pixels must come out
    // as 0x112233, 0x445566 and twice opaque black.
    shape.palette = {0x112233, 0x445566};
    shape.clrUsed = 2;
    shape.pixel = [](int x, int) { return uint32_t(x); }; // indexes 2 and 3 lie beyond the table
    expectPixels(shape, [&](int x, int) { return x < 2 ? opaque(shape.palette[x]) : opaque(0); });
}

TEST_F(BitmapTest, SixteenBitsFiveFiveFive) {
    BmpShape shape;
    shape.width = 2;
    shape.height = 1;
    shape.bits = 16;
    // Each channel has 5 bits, so its full value 31 must widen to 255; a plain shift by 3 would
    // stop at 248.
    shape.pixel = [](int x, int) { return x == 0 ? 0x7C00u : 0x03FFu; }; // pure red; green + blue
    expectPixels(shape, [](int x, int) { return x == 0 ? opaque(0xFF0000) : opaque(0x00FFFF); });
}

// The size fields of the file header and the image size are not trusted: only the dimensions decide
// how much is read, and only what lies inside the file.
TEST_F(BitmapTest, SizeFieldsDoNotDecideTheCopy) {
    BmpShape shape;
    shape.width = 2;
    shape.height = 2;
    shape.pixel = [](int x, int y) { return uint32_t(0x010101 * (x + 2 * y + 1)); };
    // The first two claims are too small and the last far too large, yet each load must succeed
    // with the same picture.
    for (uint32_t claimed : {0u, 1u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(claimed);
        std::vector<uint8_t> bytes = makeBmp(shape);
        putLe32(bytes, kFileSize, claimed);
        putLe32(bytes, kSizeImage, claimed);
        bytes.resize(bytes.size() + 100, 0xEE); // trailing bytes beyond the pixel data are ignored
        ASSERT_EQ(load(bytes), 1);
        // Pixel (1, 1) has the value 1 + 2 * 1 + 1 = 4 in each channel.
        EXPECT_EQ(bmp->oImage.pixel(1, 1), opaque(0x040404));
    }
}

TEST_F(BitmapTest, CorruptFilesGiveNothing) {
    BmpShape shape;
    shape.width = 4;
    shape.height = 4;
    shape.bits = 8;
    shape.palette.assign(256, 0x808080);
    const std::vector<uint8_t> good = makeBmp(shape);
    // The unspoiled file must load first, otherwise the refusals below would prove nothing about
    // the single change made in each case.
    ASSERT_EQ(load(good), 1);

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // The good file has 54 header bytes, 256 x 4 table bytes and 4 x 4 pixel bytes. So 54 + 500
    // keeps 125 table entries, and an offset of size - 8 leaves 8 of the 16 pixel bytes. The
    // height 0x80000000 is the one negative value whose sign cannot be turned within 32 bits.
    const Case cases[] = {
        {"not BM", [](auto& b) { b[0] = 'M'; }},
        {"empty file", [](auto& b) { b.clear(); }},
        {"file header cut", [](auto& b) { b.resize(10); }},
        {"info header cut", [](auto& b) { b.resize(40); }},
        {"info header size 12", [](auto& b) { putLe32(b, kInfoSize, 12); }},
        {"colour table cut", [](auto& b) { b.resize(54 + 500); }},
        {"last pixel byte missing", [](auto& b) { b.pop_back(); }},
        {"offset beyond file", [](auto& b) { putLe32(b, kOffBits, static_cast<uint32_t>(b.size() + 1)); }},
        {"offset inside headers", [](auto& b) { putLe32(b, kOffBits, 20); }},
        {"offset leaves too little",
         [](auto& b) { putLe32(b, kOffBits, static_cast<uint32_t>(b.size() - 8)); }},
        {"run-length compressed", [](auto& b) { putLe32(b, kCompression, 1); }},
        {"bit fields", [](auto& b) { putLe32(b, kCompression, 3); }},
        {"2 bits", [](auto& b) { putLe16(b, kBitCount, 2); }},
        {"0 bits", [](auto& b) { putLe16(b, kBitCount, 0); }},
        {"width 0", [](auto& b) { putLe32(b, kWidth, 0); }},
        {"negative width", [](auto& b) { putLe32(b, kWidth, static_cast<uint32_t>(-4)); }},
        {"height 0", [](auto& b) { putLe32(b, kHeight, 0); }},
        {"huge width", [](auto& b) { putLe32(b, kWidth, 0x7FFFFFFF); }},
        {"huge height", [](auto& b) { putLe32(b, kHeight, 0x80000000u); }},
        {"sides sane, too many pixels",
         [](auto& b) {
             // Either side alone is plausible, but together they ask for 900 million pixels.
             putLe32(b, kWidth, 30000);
             putLe32(b, kHeight, 30000);
         }},
        {"sane size, data missing",
         [](auto& b) {
             // Needs 12,000,000 pixel bytes where the file has 16.
             putLe32(b, kWidth, 4000);
             putLe32(b, kHeight, 3000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the changes from adding up.
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        EXPECT_EQ(load(bytes), 0);
        EXPECT_EQ(bmp, nullptr);
    }
}

TEST_F(BitmapTest, MissingFileAndArguments) {
    // Starting from a non-null value shows that the call itself sets the handle to null.
    bmp = reinterpret_cast<HBITMAP>(0x1);
    EXPECT_EQ(GUI_bCreateBitmap(path("missing.bmp").c_str(), &bmp), 0);
    EXPECT_EQ(bmp, nullptr);
    EXPECT_EQ(GUI_bCreateBitmap(nullptr, &bmp), 0);
    EXPECT_EQ(GUI_bCreateBitmap(path("missing.bmp").c_str(), nullptr), 0);
}

TEST_F(BitmapTest, FileFoundRegardlessOfCase) {
    BmpShape shape;
    shape.pixel = [](int, int) { return 0x00FF00u; };
    // On a file system that tells case apart, the name asked for below does not exist as such and
    // has to be matched against Logo.BMP.
    writeFile(path("Logo.BMP"), makeBmp(shape));
    ASSERT_EQ(GUI_bCreateBitmap(path("logo.bmp").c_str(), &bmp), 1);
    EXPECT_EQ(bmp->oImage.pixel(0, 0), opaque(0x00FF00));
}

// Drawing: a 2x2 picture onto a grey canvas.
class DrawTest : public BitmapTest {
protected:
    void SetUp() override {
        BmpShape shape;
        shape.width = 2;
        shape.height = 2;
        shape.pixel = [](int x, int y) { return kColours[y][x]; };
        ASSERT_EQ(load(makeBmp(shape)), 1);
        // A new QImage has undefined contents, so the canvas needs a known colour before untouched
        // pixels can be checked.
        canvas.fill(kGrey);
    }

    // Indexed as [y][x]. All four colours differ, so swapped or mirrored axes show up.
    static constexpr uint32_t kColours[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}};
    static constexpr QRgb kGrey = 0xFF808080;
    QImage canvas{8, 8, QImage::Format_RGB32};
};

TEST_F(DrawTest, DrawCopiesAtPosition) {
    {
        // The inner block destroys the painter, which ends painting before the canvas is read.
        QPainter p(&canvas);
        GUI_vDrawBitmap(&p, bmp, 3, 4);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The 2x2 picture covers columns 3 and 4 and rows 4 and 5. The test also guards the
            // index, since y - 4 and x - 3 are valid only inside.
            const bool inside = x >= 3 && x < 5 && y >= 4 && y < 6;
            EXPECT_EQ(canvas.pixel(x, y), inside ? opaque(kColours[y - 4][x - 3]) : kGrey) << x << "," << y;
        }
}

TEST_F(DrawTest, StretchScalesWithoutSmoothing) {
    {
        QPainter p(&canvas);
        // Each source pixel becomes a block 4 wide and 2 high: (5, 3) shows kColours[1][1]. The
        // exact comparison fails on any blended colour at the block edges.
        GUI_vDrawStretchBitmap(&p, bmp, 0, 0, 8, 4);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(canvas.pixel(x, y), y < 4 ? opaque(kColours[y / 2][x / 4]) : kGrey) << x << "," << y;
}

TEST_F(DrawTest, NegativeWidthMirrors) {
    {
        QPainter p(&canvas);
        // A width of -2 from x = 2 covers columns 0 and 1, with the source columns in reverse
        // order; column 2 stays grey.
        GUI_vDrawStretchBitmap(&p, bmp, 2, 0, -2, 2);
    }
    EXPECT_EQ(canvas.pixel(0, 0), opaque(kColours[0][1]));
    EXPECT_EQ(canvas.pixel(1, 0), opaque(kColours[0][0]));
    EXPECT_EQ(canvas.pixel(2, 0), kGrey);
}

TEST_F(DrawTest, NullBitmapOrPainterDrawsNothing) {
    {
        QPainter p(&canvas);
        GUI_vDrawBitmap(&p, nullptr, 0, 0);
        GUI_vDrawStretchBitmap(&p, nullptr, 0, 0, 8, 8);
        // Here the bitmap is valid but the target width is 0.
        GUI_vDrawStretchBitmap(&p, bmp, 0, 0, 0, 8);
        GUI_vDrawBitmap(nullptr, bmp, 0, 0);
    }
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(canvas.pixel(x, y), kGrey);
    GUI_vDestroyBitmap(nullptr);
}

} // namespace
