// A rectangle of what a window or an image shows, saved as a 16-bit (5-5-5) Windows bitmap file.
//
// The capture makes one block laid out exactly as the file: the 14-byte file header, the 40-byte
// information header and the pixel rows, bottom row first, each padded to a multiple of 4 bytes. bfSize is
// the block's size (54 + image size), bfOffBits 54. The block is written as it stands, byte for byte.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>

#include <cstdint>

class QImage;
class QString;
class QWidget;

class CDIBitmap {
public:
    // What is known of the captured bitmap; all zero when there is none.
    struct TBitmap {
        int32_t bmType;
        int32_t bmWidth;
        int32_t bmHeight;
        int32_t bmWidthBytes; // bytes of one row of the bitmap in memory
        uint16_t bmPlanes;
        uint16_t bmBitsPixel;
    };

    CDIBitmap() = default;
    ~CDIBitmap();
    CDIBitmap(const CDIBitmap&) = delete;
    CDIBitmap& operator=(const CDIBitmap&) = delete;

    // Forgets the palette and the bitmap.
    void ReleaseAll();
    QList<QRgb>& GetPaletteObj() { return m_palette; }
    const TBitmap& GetBitmap() const { return m_bitmap; }

    // The rectangle (x, y, width, height) of the window as it shows now, into the file at path: 1 when
    // the whole file was written; 0 for an empty path, an empty capture or a failed write.
    int SaveRectToFile(const QString& path, QWidget* source, int x, int y, int width, int height);
    // The same from an image (a picture already composed in memory).
    int SaveRectToFile(const QString& path, const QImage& source, int x, int y, int width, int height);

    // The packed bitmap of the rectangle (file header, information header, pixels); empty when nothing was
    // captured (no source, an empty or outside rectangle).
    QByteArray CaptureRect(QWidget* source, int x, int y, int width, int height);
    QByteArray CaptureRect(const QImage& source, int x, int y, int width, int height);
    // The packed 16-bit bitmap of the image. The palette (null: the member palette) changes no colour of
    // a 16-bit picture. Only uncompressed pictures are made: another compression gives an empty block.
    QByteArray BitmapToDib(const QImage& bitmap, const QList<QRgb>* palette, uint32_t compression);
    // Writes the whole block to path: 1 when every byte was written, else 0.
    static int WriteDibFile(const QString& path, const QByteArray& dib);

private:
    TBitmap m_bitmap{};
    QList<QRgb> m_palette;
};
