#include "CDib.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "GUI_Bitmap.h"
#include "GUI_BmpFile.h"

namespace {

constexpr qint64 kFileHeader = sizeof(GUI_TBmpFileHeader); // 14
constexpr qint64 kInfoHeader = sizeof(GUI_TBmpInfoHeader); // 40, the smallest information header read
constexpr int kMaxColours = 256;                           // the largest colour table of 1, 4 and 8 bits
// Bounds on what a picture may claim, so that a corrupt header never makes a huge image: each side up to
// 32767 pixels and 64 million pixels in all, as the other bitmap loader of the system allows.
constexpr int kMaxSide = 32767;
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;
constexpr qint64 kGlobalStep = 4096; // the global block grows in steps of this size

// Compression codes of the information header.
constexpr uint32_t kBiRgb = 0;  // uncompressed
constexpr uint32_t kBiRle8 = 1; // run-length coded, 8 bits a pixel
constexpr uint32_t kBiRle4 = 2; // run-length coded, 4 bits a pixel

GUI_TBmpInfoHeader infoOf(const QByteArray& info) {
    GUI_TBmpInfoHeader h{};
    std::memcpy(&h, info.constData(), sizeof(h));
    return h;
}

QRgb quadAt(const QByteArray& info, int i) {
    const auto* q = reinterpret_cast<const uint8_t*>(info.constData()) + kInfoHeader + 4 * i;
    return qRgb(q[2], q[1], q[0]);
}

// Run-length coded rows, bottom row first; every read and write is bounded by the data and the image.
void decodeRle(const uint8_t* p, qint64 n, int bits, const QRgb* pal, QImage& img) {
    const int w = img.width(), h = img.height();
    int x = 0, y = 0; // y counted from the bottom
    auto put = [&](int index) {
        if (x < w && y < h) reinterpret_cast<QRgb*>(img.scanLine(h - 1 - y))[x] = pal[index & 0xFF];
        ++x;
    };
    qint64 i = 0;
    while (i + 1 < n && y < h) {
        const int count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) { // a run of count pixels
            for (int k = 0; k < count; ++k)
                put(bits == 8 ? value : ((k & 1) ? (value & 0x0F) : (value >> 4)));
            continue;
        }
        if (value == 0) { // end of line
            x = 0, ++y;
        } else if (value == 1) { // end of picture
            return;
        } else if (value == 2) { // delta
            if (i + 1 >= n) return;
            x += p[i], y += p[i + 1];
            i += 2;
        } else { // value pixels given one by one, padded to a word
            const qint64 bytes = bits == 8 ? value : (value + 1) / 2;
            if (i + bytes > n) return;
            for (int k = 0; k < value; ++k)
                put(bits == 8 ? p[i + k] : ((k & 1) ? (p[i + k / 2] & 0x0F) : (p[i + k / 2] >> 4)));
            i += (bytes + 1) & ~qint64(1);
        }
    }
}

} // namespace

int CDib::nBitCount() const {
    return m_info.isEmpty() ? 0 : infoOf(m_info).wBitCount;
}

int CDib::nCompression() const {
    return m_info.isEmpty() ? 0 : static_cast<int>(infoOf(m_info).dwCompression);
}

qint64 CDib::nPaddedRow() const {
    if (m_info.isEmpty()) return 0;
    const auto h = infoOf(m_info);
    return (static_cast<qint64>(h.lWidth) * h.wBitCount + 31) / 32 * 4;
}

int CDib::dib_nWidth() const {
    return m_info.isEmpty() ? 0 : infoOf(m_info).lWidth;
}

int CDib::dib_nHeight() const {
    return m_info.isEmpty() ? 0 : infoOf(m_info).lHeight;
}

int CDib::dib_nColourCount() const {
    if (m_info.isEmpty()) return 0;
    const auto h = infoOf(m_info);
    if (h.dwClrUsed != 0) return static_cast<int>(h.dwClrUsed);
    switch (h.wBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

void CDib::dib_vFree() {
    m_pixels.clear();
    m_info.clear();
    m_palette.clear();
    m_image = QImage();
}

int CDib::dib_nRead(QIODevice& file) {
    dib_vFree();
    const qint64 start = file.pos();
    GUI_TBmpFileHeader fh{};
    if (file.read(reinterpret_cast<char*>(&fh), kFileHeader) != kFileHeader || fh.wType != GUI_BMP_TYPE)
        return 0;
    // The file's length: what the device holds from here on, or for a stream what the header says.
    const qint64 length = file.isSequential() ? static_cast<qint64>(fh.dwSize) : file.size() - start;
    const qint64 offset = fh.dwOffBits;
    if (offset < kFileHeader + kInfoHeader || offset > length) return 0;

    QByteArray info = file.read(offset - kFileHeader);
    if (info.size() != offset - kFileHeader) return 0;
    const GUI_TBmpInfoHeader ih = infoOf(info);
    const int bits = ih.wBitCount;
    if (ih.dwSize < kInfoHeader) return 0;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
    const bool rle = ih.dwCompression == kBiRle8 || ih.dwCompression == kBiRle4;
    if (!(ih.dwCompression == kBiRgb || (ih.dwCompression == kBiRle8 && bits == 8) ||
          (ih.dwCompression == kBiRle4 && bits == 4)))
        return 0;
    if (ih.lWidth <= 0 || ih.lWidth > kMaxSide || ih.lHeight == 0 || ih.lHeight < -kMaxSide ||
        ih.lHeight > kMaxSide)
        return 0;
    if (rle && ih.lHeight < 0) return 0; // run-length data is always stored bottom row first
    const qint64 rows = ih.lHeight < 0 ? -static_cast<qint64>(ih.lHeight) : ih.lHeight;
    if (ih.lWidth * rows > kMaxPixels) return 0;
    // The colour table is read from byte 40 of the information block, whatever size the header claims.
    const qint64 colours = ih.dwClrUsed != 0 ? ih.dwClrUsed : (bits <= 8 ? (1 << bits) : 0);
    if (colours > kMaxColours || kInfoHeader + 4 * colours > info.size()) return 0;

    QByteArray pixels = file.read(length - offset);
    if (pixels.size() != length - offset) return 0;
    const qint64 rowBytes = (static_cast<qint64>(ih.lWidth) * bits + 31) / 32 * 4;
    if (!rle && rows * rowBytes > pixels.size()) return 0;
    if (rle && (ih.dwSizeImage == 0 || ih.dwSizeImage > static_cast<quint64>(pixels.size()))) return 0;

    m_info = std::move(info);
    m_pixels = std::move(pixels);
    if (!bDecode()) {
        dib_vFree();
        return 0;
    }
    dib_nMakePalette();
    return static_cast<int>(kFileHeader + m_info.size() + m_pixels.size());
}

bool CDib::bDecode() {
    const GUI_TBmpInfoHeader ih = infoOf(m_info);
    const int w = ih.lWidth;
    const bool bottomUp = ih.lHeight > 0;
    const int h = bottomUp ? ih.lHeight : -ih.lHeight;
    QImage img(w, h, QImage::Format_RGB32);
    if (img.isNull()) return false;
    img.fill(qRgb(0, 0, 0));
    // An index beyond the colour table shows black.
    QRgb pal[kMaxColours];
    std::fill(std::begin(pal), std::end(pal), qRgb(0, 0, 0));
    const int colours = std::min(dib_nColourCount(), kMaxColours);
    for (int i = 0; i < colours; ++i)
        pal[i] = quadAt(m_info, i);
    const auto* data = reinterpret_cast<const uint8_t*>(m_pixels.constData());
    if (ih.dwCompression == kBiRgb) {
        const qint64 rowBytes = nPaddedRow();
        for (int r = 0; r < h; ++r)
            GUI_vDecodeBmpRow(data + r * rowBytes, ih.wBitCount, w, pal,
                              reinterpret_cast<QRgb*>(img.scanLine(bottomUp ? h - 1 - r : r)));
    } else {
        decodeRle(data, ih.dwSizeImage, ih.wBitCount, pal, img);
    }
    m_image = std::move(img);
    return true;
}

int CDib::dib_nMakePalette() {
    if (!dib_bHasPicture()) return 0;
    const int n = std::min(dib_nColourCount(), kMaxColours);
    if (n == 0) return 1;
    QList<QRgb> pal;
    pal.reserve(n);
    for (int i = 0; i < n; ++i)
        pal.push_back(quadAt(m_info, i));
    m_palette = std::move(pal);
    return 1;
}

int CDib::dib_nSave(QIODevice& file) {
    if (!dib_bHasPicture()) return 0;
    GUI_TBmpInfoHeader ih = infoOf(m_info);
    const qint64 rows = ih.lHeight < 0 ? -static_cast<qint64>(ih.lHeight) : ih.lHeight;
    const bool rle = ih.dwCompression == kBiRle8 || ih.dwCompression == kBiRle4;
    if (!rle) ih.dwSizeImage = static_cast<uint32_t>(rows * nPaddedRow());
    const qint64 palBytes = dib_nPaletteBytes();
    // A longer information header is written in its 40-byte form, which is all this class reads of it,
    // so that the pixel offset written points where the pixels are.
    ih.dwSize = kInfoHeader;
    const qint64 headerBytes = kInfoHeader;
    GUI_TBmpFileHeader fh{};
    fh.wType = GUI_BMP_TYPE;
    fh.dwOffBits = static_cast<uint32_t>(kFileHeader + headerBytes + palBytes);
    fh.dwSize = static_cast<uint32_t>(fh.dwOffBits + ih.dwSizeImage);
    // Written: the file header, the 40-byte information header with the colour table, the pixel rows.
    QByteArray out;
    out.append(reinterpret_cast<const char*>(&fh), kFileHeader);
    out.append(reinterpret_cast<const char*>(&ih), kInfoHeader);
    out.append(m_info.constData() + kInfoHeader, palBytes);
    out.append(m_pixels.constData(), std::min<qint64>(ih.dwSizeImage, m_pixels.size()));
    return file.write(out) == out.size() ? static_cast<int>(out.size()) : 0;
}

QByteArray CDib::dib_hCopyToGlobal() {
    QByteArray block;
    if (!dib_bHasPicture()) return block;
    const qint64 need = kFileHeader + m_info.size() + m_pixels.size();
    block.reserve((need + kGlobalStep - 1) / kGlobalStep * kGlobalStep);
    QBuffer buf(&block);
    buf.open(QIODevice::WriteOnly);
    if (dib_nSave(buf) == 0) return {};
    return block;
}

int CDib::dib_nReadGlobal(const QByteArray& block) {
    QByteArray copy(block);
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    return dib_nRead(buf);
}

int CDib::dib_nDraw(QPainter* dc, const QRect* dest, const QRect* src) {
    if (!dib_bHasPicture() || dc == nullptr || dest == nullptr || src == nullptr) return 0;
    const QRect part = src->intersected(m_image.rect());
    if (part.isEmpty()) return 0;
    dc->save();
    dc->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (dest->width() == src->width() && dest->height() == src->height())
        dc->drawImage(dest->topLeft() + (part.topLeft() - src->topLeft()), m_image, part);
    else
        dc->drawImage(*dest, m_image, *src);
    dc->restore();
    return part.height();
}

CDibStatic::CDibStatic(QWidget* parent) : QWidget(parent) {}

int CDibStatic::ds_nLoadPicture(const char* path) {
    if (path == nullptr) return 0;
    QFile f(QString::fromLocal8Bit(path));
    int ok = 0;
    if (f.open(QIODevice::ReadOnly))
        ok = m_dib[m_nSlot].dib_nRead(f) > 0 ? 1 : 0;
    else
        m_dib[m_nSlot].dib_vFree();
    ds_nRealizePalette(0);
    ds_vRedraw();
    return ok;
}

int CDibStatic::ds_nSelectSlot(int slot) {
    if (slot != 0 && slot != 1) return 0;
    m_nSlot = slot;
    return 1;
}

QRect CDibStatic::ds_rcPicture() const {
    const CDib& d = m_dib[m_nSlot];
    if (!d.dib_bHasPicture()) return {};
    const QRect r = rect().adjusted(1, 1, -1, -1);
    const int w = d.dib_image().width(), h = d.dib_image().height();
    if (w < r.width() && h < r.height())
        return {r.left() + (r.width() - w) / 2, r.top() + (r.height() - h) / 2, w, h};
    // Scaled to fit, keeping the proportions.
    if (static_cast<double>(r.height()) / h >= static_cast<double>(r.width()) / w) {
        const int hh = h * r.width() / w;
        return {r.left(), r.top() + (r.height() - hh) / 2, r.width(), hh};
    }
    const int ww = w * r.height() / h;
    return {r.left() + (r.width() - ww) / 2, r.top(), ww, r.height()};
}

void CDibStatic::ds_vDraw(QPainter& dc) {
    const QRect r = rect().adjusted(1, 1, -1, -1);
    dc.fillRect(r, QColor(192, 192, 192));
    CDib& d = m_dib[m_nSlot];
    if (d.dib_bHasPicture()) {
        const QRect dest = ds_rcPicture();
        const QRect src(0, 0, d.dib_image().width(), d.dib_image().height());
        d.dib_nDraw(&dc, &dest, &src);
    } else if (m_nCross) {
        dc.drawLine(r.topLeft(), r.bottomRight());
        dc.drawLine(r.topRight(), r.bottomLeft());
    }
}

int CDibStatic::ds_nRealizePalette(int) {
    return m_dib[m_nSlot].dib_bHasPicture() ? 0 : 1;
}

void CDibStatic::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ds_vDraw(p);
}
