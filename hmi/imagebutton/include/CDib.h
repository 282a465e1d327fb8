// One Windows bitmap (.bmp) held as its information block and pixel rows, and the picture window that shows
// one of two such pictures fitted into its client area.
//
// The blocks keep the file's bytes, so a picture saved comes out as it was read; drawing goes through an
// image decoded once when the picture is read. A file is checked against itself before anything is kept:
// the pixel offset lies between the headers' end and the file's end, the information header is whole, the
// colour table lies before the pixels, the size is sane and the pixel rows the size needs are there.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QWidget>

class QIODevice;
class QPainter;

class CDib {
public:
    CDib() = default;
    ~CDib() = default;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Replaces the picture by the bitmap file read from the device's current position: the number of
    // bytes read, 0 on failure (the picture is then empty).
    int dib_nRead(QIODevice& file);
    // Writes the picture as a bitmap file: the number of bytes written, 0 without a picture or when the
    // device refuses the bytes.
    int dib_nSave(QIODevice& file);
    // Saves when storing, reads when loading; the result of the call made.
    int Serialize(QIODevice& archive, bool storing) {
        return storing ? dib_nSave(archive) : dib_nRead(archive);
    }
    // The bitmap file's bytes in one block (its capacity grown in steps of 4096 bytes); empty without a
    // picture.
    QByteArray dib_hCopyToGlobal();
    // Reads a block made by dib_hCopyToGlobal (or any bitmap file's bytes).
    int dib_nReadGlobal(const QByteArray& block);

    // Draws the src part of the picture into dest: unscaled at dest's top-left corner when both have the
    // same size, else stretched without smoothing. 0 without a picture, else the rows drawn.
    int dib_nDraw(QPainter* dc, const QRect* dest, const QRect* src);
    // Builds the palette from the colour table: 1 when the picture needs none, 0 without a picture.
    int dib_nMakePalette();

    int dib_nWidth() const;
    int dib_nHeight() const; // as the header has it: negative for a picture stored top row first
    int dib_nColourCount() const;
    int dib_nPaletteBytes() const { return 4 * dib_nColourCount(); }
    bool dib_bHasPicture() const { return !m_info.isEmpty(); }
    bool dib_bHasPalette() const { return !m_palette.isEmpty(); }
    const QList<QRgb>& dib_palette() const { return m_palette; }
    // The decoded picture, top row first; null without a picture.
    const QImage& dib_image() const { return m_image; }

    void dib_vFree();

private:
    int nBitCount() const;
    int nCompression() const;
    qint64 nPaddedRow() const;
    bool bDecode();

    QByteArray m_pixels; // the pixel rows as stored in the file
    QByteArray m_info;   // the information header and the colour table (the file's bytes 14 .. pixel offset)
    QList<QRgb> m_palette;
    QImage m_image;
};

// A picture window with two picture slots, one of them shown: the picture fitted into the client area on
// a grey face, or a cross when the slot is empty.
class CDibStatic : public QWidget {
public:
    explicit CDibStatic(QWidget* parent = nullptr);

    // Reads the file into the current slot and redraws: 1 when a picture was read, 0 when the file cannot
    // be opened or is no readable bitmap (the slot is then empty).
    int ds_nLoadPicture(const char* path);
    // Slot 0 or 1 becomes current (1); any other value changes nothing (0).
    int ds_nSelectSlot(int slot);
    int ds_nCurrentSlot() const { return m_nSlot; }
    void ds_vSetCross(int on) { m_nCross = on; }
    // Redraws the current slot (the window is repainted through its paint event).
    void ds_vRedraw() { update(); }
    // Draws the face and the current slot's picture or cross.
    void ds_vDraw(QPainter& dc);
    // Where the current slot's picture lands in the client area; empty without a picture.
    QRect ds_rcPicture() const;
    // On a true-colour display realising a palette changes no colour: 1 without a picture, else 0.
    int ds_nRealizePalette(int background);

    CDib& ds_slot(int slot) { return m_dib[slot == 1 ? 1 : 0]; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    CDib m_dib[2];
    int m_nSlot = 0;
    int m_nCross = 1;
};
