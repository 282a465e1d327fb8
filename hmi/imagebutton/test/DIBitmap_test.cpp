// The saved pictures: what a capture writes byte for byte, and the canvas's rows, pixels, table and file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <cstring>
#include <string>

#include "CBmpCanvas.h"
#include "CDIBitmap.h"
#include "CDib.h"

namespace {

uint32_t le32(const QByteArray& b, int at) {
    uint32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
uint16_t le16(const QByteArray& b, int at) {
    uint16_t v = 0;
    std::memcpy(&v, b.constData() + at, 2);
    return v;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A window painted in two halves, so that a capture shows which rows and columns it took.
class TwoTone : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 0, 0));
        p.fillRect(QRect(0, 0, width(), 10), QColor(0, 0, 255)); // the top ten rows blue
    }
};

std::string messages;
void recordMessage(const char* text) {
    messages += text;
}

} // namespace

TEST(DIBitmap, EmptyPathOrNothingCapturedWritesNothing) {
    QTemporaryDir dir;
    TwoTone w;
    w.resize(100, 50);
    CDIBitmap dib;
    EXPECT_EQ(dib.SaveRectToFile(QString(), &w, 0, 0, 100, 50), 0);
    EXPECT_EQ(dib.SaveRectToFile(dir.filePath("a.bmp"), nullptr, 0, 0, 100, 50), 0);
    EXPECT_EQ(dib.SaveRectToFile(dir.filePath("b.bmp"), &w, 0, 0, 0, 50), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // A folder that does not exist: not saved, and said so by the result.
    EXPECT_EQ(dib.SaveRectToFile(dir.filePath("none/c.bmp"), &w, 0, 0, 10, 10), 0);
    // Compression other than none makes no picture.
    EXPECT_TRUE(dib.BitmapToDib(QImage(4, 4, QImage::Format_RGB32), nullptr, 3).isEmpty());
}

TEST(DIBitmap, CaptureOfAWindowIsA16BitFileWrittenByteForByte) {
    QTemporaryDir dir;
    TwoTone w;
    w.resize(120, 60);
    CDIBitmap dib;
    const QString path = dir.filePath("cap.bmp");
    ASSERT_EQ(dib.SaveRectToFile(path, &w, 0, 0, 100, 50), 1);
    const QByteArray f = readAll(path);
    ASSERT_EQ(f.size(), 10054);
    EXPECT_EQ(le16(f, 0), 0x4D42);
    EXPECT_EQ(le32(f, 2), 10054u); // bfSize: the whole block
    EXPECT_EQ(le32(f, 6), 0u);
    EXPECT_EQ(le32(f, 10), 54u); // bfOffBits
    EXPECT_EQ(le32(f, 14), 40u);
    EXPECT_EQ(le32(f, 18), 100u);
    EXPECT_EQ(le32(f, 22), 50u);
    EXPECT_EQ(le16(f, 26), 1);
    EXPECT_EQ(le16(f, 28), 16);
    EXPECT_EQ(le32(f, 30), 0u);
    EXPECT_EQ(le32(f, 34), 50u * 200u);
    // Bottom row first: the first stored row is red (0x7C00), the last one (the top) blue (0x001F).
    EXPECT_EQ(le16(f, 54), 0x7C00);
    EXPECT_EQ(le16(f, 54 + 49 * 200 + 198), 0x001F);
    EXPECT_EQ(dib.GetBitmap().bmWidth, 100);
    EXPECT_EQ(dib.GetBitmap().bmBitsPixel, 16);

    // The system's own reader takes it, with the colours the window showed.
    CDib back;
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ASSERT_EQ(back.dib_nRead(in), 10054);
    const QRgb top = back.dib_image().pixel(5, 5), below = back.dib_image().pixel(5, 30);
    EXPECT_TRUE(qBlue(top) >= 248 && qRed(top) == 0 && qGreen(top) == 0) << std::hex << top;
    EXPECT_TRUE(qRed(below) >= 248 && qBlue(below) == 0 && qGreen(below) == 0) << std::hex << below;
}

TEST(DIBitmap, CaptureOfAnImagePadsOddRowsAndKeepsThePartOutsideBlack) {
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 255));
    CDIBitmap dib;
    const QByteArray b = dib.CaptureRect(img, 15, 0, 7, 3); // 5 columns inside, 2 outside
    const int row = 16;                                     // 7 x 2 bytes padded to 16
    ASSERT_EQ(b.size(), 54 + 3 * row);
    EXPECT_EQ(le16(b, 54), 0x7FFF);
    EXPECT_EQ(le16(b, 54 + 2 * 5), 0x0000);
    EXPECT_EQ(le16(b, 54 + 14), 0); // the padding
}

TEST(BmpCanvas, RowsAndPixelsByKind) {
    struct Case {
        int kind, width, rowBytes;
    } cases[] = {{CBmpCanvas::kTrueColour, 10, 32},
                 {CBmpCanvas::kBlackWhite, 10, 4},
                 {CBmpCanvas::kBlackWhite, 33, 8},
                 {CBmpCanvas::kIndexed, 10, 12}};
    for (const Case& c : cases) {
        CBmpCanvas canvas;
        ASSERT_EQ(canvas.Create(c.width, 3, c.kind), 1) << c.kind;
        EXPECT_EQ(canvas.RowBytes(), c.rowBytes) << c.kind << " " << c.width;
        EXPECT_EQ(canvas.Pixels().size(), 3 * c.rowBytes);
    }

    CBmpCanvas bw;
    ASSERT_EQ(bw.Create(10, 5, CBmpCanvas::kBlackWhite), 1);
    EXPECT_EQ(bw.PutPixel(9, 0, 0xFFFFFF), 1);
    const QByteArray& px = bw.Pixels();
    EXPECT_EQ(static_cast<uint8_t>(px[4 * 4 + 1]), 1u << 6); // top row = last row in memory
    EXPECT_EQ(px.count('\0'), px.size() - 1);
    bw.PutPixel(9, 0, 0x80); // 128 is not above the threshold, and a set bit stays set
    EXPECT_EQ(static_cast<uint8_t>(bw.Pixels()[17]), 1u << 6);

    CBmpCanvas tc;
    ASSERT_EQ(tc.Create(10, 2, CBmpCanvas::kTrueColour), 1);
    EXPECT_EQ(static_cast<uint8_t>(tc.Pixels()[0]), 100);
    EXPECT_EQ(static_cast<uint8_t>(tc.Pixels()[30]), 0); // padding
    tc.PutPixel(1, 1, 0x00332211);                       // bottom row: first in memory
    EXPECT_EQ(tc.Pixels().mid(3, 3), QByteArray("\x33\x22\x11", 3));
}

TEST(BmpCanvas, PixelOutsideOrBeforeCreateIsIgnored) {
    CBmpCanvas none;
    EXPECT_EQ(none.PutPixel(0, 0, 0xFFFFFF), 0);
    const struct { int x, y; } outside[] = {{10, 0}, {-1, 0}, {0, 5}, {0, -1}};
    for (const auto& o : outside) {
        CBmpCanvas c;
        ASSERT_EQ(c.Create(10, 5, CBmpCanvas::kBlackWhite), 1);
        const QByteArray before = c.Pixels();
        EXPECT_EQ(c.PutPixel(o.x, o.y, 0xFFFFFF), 0) << o.x << "," << o.y;
        EXPECT_EQ(c.Pixels(), before);
    }
}

TEST(BmpCanvas, FilesByKindAndTheUnknownKind) {
    QTemporaryDir dir;
    CBmpCanvas bw;
    ASSERT_EQ(bw.Create(10, 5, CBmpCanvas::kBlackWhite), 1);
    bw.PutPixel(0, 4, 0xFF);
    const QString path = dir.filePath("bw.bmp");
    ASSERT_EQ(bw.SaveAs(path.toUtf8().constData()), 1);
    QByteArray f = readAll(path);
    ASSERT_EQ(f.size(), 54 + 8 + 5 * 4);
    EXPECT_EQ(le32(f, 2), 82u);
    EXPECT_EQ(le32(f, 10), 62u);
    EXPECT_EQ(le16(f, 28), 1);
    EXPECT_EQ(f.mid(54, 8), QByteArray("\0\0\0\0\xFF\xFF\xFF\0", 8)); // black, then white
    EXPECT_EQ(static_cast<uint8_t>(f[62]), 0x80);                     // the bottom row's first pixel
    // Read back by the system's reader: white at (0, 4), black elsewhere.
    CDib back;
    ASSERT_GT(back.dib_nReadGlobal(f), 0);
    EXPECT_EQ(back.dib_image().pixel(0, 4), qRgb(255, 255, 255));
    EXPECT_EQ(back.dib_image().pixel(1, 4), qRgb(0, 0, 0));

    CBmpCanvas tc;
    ASSERT_EQ(tc.Create(10, 2, CBmpCanvas::kTrueColour), 1);
    ASSERT_EQ(tc.SaveAs(dir.filePath("tc.bmp").toUtf8().constData()), 1);
    f = readAll(dir.filePath("tc.bmp"));
    EXPECT_EQ(f.size(), 54 + 2 * 32);
    EXPECT_EQ(le32(f, 10), 54u);
    // Saved again under the stored name.
    tc.PutPixel(0, 0, 0xFFFFFF);
    ASSERT_EQ(tc.SaveAs(), 1);
    EXPECT_EQ(static_cast<uint8_t>(readAll(dir.filePath("tc.bmp"))[54 + 32]), 0xFF);

    CBmpCanvas::SetMessageSink(recordMessage);
    messages.clear();
    CBmpCanvas bad;
    EXPECT_EQ(bad.Create(10, 5, 7), 0);
    EXPECT_EQ(bad.SaveAs(dir.filePath("bad.bmp").toUtf8().constData()), 0);
    EXPECT_EQ(messages, "Not an appropriate BMP file format!");
    EXPECT_FALSE(QFile::exists(dir.filePath("bad.bmp")));
    CBmpCanvas::SetMessageSink(nullptr);
}
