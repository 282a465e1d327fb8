#include "CDIBitmap.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstring>

#include "GUI_BmpFile.h"

namespace {

constexpr uint32_t kHeaders = sizeof(GUI_TBmpFileHeader) + sizeof(GUI_TBmpInfoHeader); // 54
constexpr uint16_t kBitsPerPixel = 16;
constexpr uint32_t kBiRgb = 0; // the one compression a 16-bit picture is made with

// One pixel as five bits each of red, green and blue (the top bit unused), as a 16-bit bitmap stores it.
uint16_t pixel555(QRgb c) {
    return static_cast<uint16_t>(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
}

} // namespace

CDIBitmap::~CDIBitmap() {
    ReleaseAll();
}

void CDIBitmap::ReleaseAll() {
    m_palette.clear();
    m_bitmap = TBitmap{};
}

int CDIBitmap::SaveRectToFile(const QString& path, QWidget* source, int x, int y, int width, int height) {
    if (path.isEmpty()) return 0;
    const QByteArray dib = CaptureRect(source, x, y, width, height);
    if (dib.isEmpty()) return 0;
    return WriteDibFile(path, dib);
}

int CDIBitmap::SaveRectToFile(const QString& path, const QImage& source, int x, int y, int width,
                              int height) {
    if (path.isEmpty()) return 0;
    const QByteArray dib = CaptureRect(source, x, y, width, height);
    if (dib.isEmpty()) return 0;
    return WriteDibFile(path, dib);
}

QByteArray CDIBitmap::CaptureRect(QWidget* source, int x, int y, int width, int height) {
    if (source == nullptr || width <= 0 || height <= 0) return {};
    // What the window shows now, including its children; a part outside the window stays black, as a
    // copy from outside a device's surface does.
    const QImage shown = source->grab(QRect(x, y, width, height)).toImage();
    QImage bitmap(width, height, QImage::Format_RGB32);
    if (bitmap.isNull()) return {};
    bitmap.fill(Qt::black);
    {
        QPainter p(&bitmap);
        p.drawImage(QPoint(qMax(0, -x), qMax(0, -y)), shown);
    }
    return BitmapToDib(bitmap, nullptr, kBiRgb);
}

QByteArray CDIBitmap::CaptureRect(const QImage& source, int x, int y, int width, int height) {
    if (source.isNull() || width <= 0 || height <= 0) return {};
    QImage bitmap(width, height, QImage::Format_RGB32);
    if (bitmap.isNull()) return {};
    bitmap.fill(Qt::black);
    {
        QPainter p(&bitmap);
        p.drawImage(QPoint(0, 0), source, QRect(x, y, width, height));
    }
    return BitmapToDib(bitmap, nullptr, kBiRgb);
}

// A 16-bit picture takes no colour from a palette (neither the given one nor the member's): its pixels
// hold their colours themselves.
QByteArray CDIBitmap::BitmapToDib(const QImage& bitmap, const QList<QRgb>*, uint32_t compression) {
    if (compression != kBiRgb || bitmap.isNull()) return {};
    const QImage img = bitmap.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const uint32_t rowBytes = (static_cast<uint32_t>(kBitsPerPixel) * w + 31) / 32 * 4;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(h);

    m_bitmap.bmType = 0;
    m_bitmap.bmWidth = w;
    m_bitmap.bmHeight = h;
    m_bitmap.bmWidthBytes = static_cast<int32_t>(rowBytes);
    m_bitmap.bmPlanes = 1;
    m_bitmap.bmBitsPixel = kBitsPerPixel;

    QByteArray dib(static_cast<qsizetype>(kHeaders + imageBytes), '\0');
    GUI_TBmpFileHeader fh{};
    fh.wType = GUI_BMP_TYPE;
    fh.dwSize = static_cast<uint32_t>(dib.size());
    fh.dwOffBits = kHeaders;
    GUI_TBmpInfoHeader ih{};
    ih.dwSize = sizeof(GUI_TBmpInfoHeader);
    ih.lWidth = w;
    ih.lHeight = h; // positive: the bottom row is stored first
    ih.wPlanes = 1;
    ih.wBitCount = kBitsPerPixel;
    ih.dwCompression = compression;
    ih.dwSizeImage = imageBytes;
    std::memcpy(dib.data(), &fh, sizeof(fh));
    std::memcpy(dib.data() + sizeof(fh), &ih, sizeof(ih));
    auto* rows = reinterpret_cast<uint8_t*>(dib.data()) + kHeaders;
    for (int r = 0; r < h; ++r) {
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - r));
        uint8_t* dst = rows + static_cast<size_t>(r) * rowBytes;
        for (int c = 0; c < w; ++c) {
            const uint16_t v = pixel555(src[c]);
            dst[2 * c] = static_cast<uint8_t>(v & 0xFF);
            dst[2 * c + 1] = static_cast<uint8_t>(v >> 8);
        }
    }
    return dib;
}

int CDIBitmap::WriteDibFile(const QString& path, const QByteArray& dib) {
    if (path.isEmpty() || dib.isEmpty()) return 0;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    const bool whole = f.write(dib) == dib.size();
    f.close();
    return whole && f.error() == QFile::NoError ? 1 : 0;
}
