// A picture in memory whose pixels are set one by one and which is then written as a Windows bitmap file:
// 24 bits a pixel (kind 0), black and white at 1 bit a pixel (kind 2) or 8 bits a pixel (kind 256). Rows
// are kept bottom row first, as the file stores them; y = 0 is the top row.
//
// Create comes first, then any number of PutPixel, then SaveAs. A pixel outside the picture is ignored.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>

#include <cstdint>

#include "GUI_BmpFile.h"

class CBmpCanvas {
public:
    enum EKind : int { kTrueColour = 0, kBlackWhite = 2, kIndexed = 256 };
    // Where the canvas's one message goes; by default a message box with an OK button.
    using TMessageSink = void (*)(const char* text);
    static void SetMessageSink(TMessageSink sink);
    static constexpr const char* kBadFormat = "Not an appropriate BMP file format!";

    CBmpCanvas() = default;
    virtual ~CBmpCanvas() = default;
    CBmpCanvas(const CBmpCanvas&) = delete;
    CBmpCanvas& operator=(const CBmpCanvas&) = delete;

    // A picture of width x height of the kind: kind 0 all grey (100, 100, 100), kinds 2 and 256 all black
    // (index 0) with the palette black, white. 0 for another kind or a size that is not positive.
    int Create(int width, int height, int kind);
    // The information header with room for the kind's colour table: 0 for another kind.
    int InitHeader(int width, int height, int kind);
    // The palette: from the header's colour table (fromTable nonzero) or black and white, which then go
    // into the table as well. 0 without a header.
    int MakePalette(int fromTable);
    // One pixel: a COLORREF (0x00BBGGRR) for kind 0; white when the low byte is above 128 for kind 2 (a
    // set bit is never cleared); the low byte as the index for kind 256. 0 for an unknown kind, before
    // Create, or for a pixel outside the picture.
    int PutPixel(int x, int y, uint32_t value);
    // Writes the file at path (null: the name stored before): 1 when every part was written.
    int SaveAs(const char* path = nullptr);

    int Kind() const { return m_nKind; }
    int RowBytes() const;
    const QByteArray& Pixels() const { return m_pixels; }
    const QByteArray& InfoHeader() const { return m_info; }
    const QList<QRgb>& Palette() const { return m_palette; }
    const QString& FileName() const { return m_sFileName; }

private:
    int nColours() const;
    int nWidth() const;
    int nHeight() const;

    QString m_sFileName;
    GUI_TBmpFileHeader m_fileHeader{};
    QByteArray m_info;   // the 40-byte information header and the colour table
    QByteArray m_pixels; // the rows, bottom row first
    int m_nKind = kTrueColour;
    QList<QRgb> m_palette;
};
