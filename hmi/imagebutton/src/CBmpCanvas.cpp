/*
 * Builds a bitmap in memory in the layout the file will have, so that saving is three plain
 * writes: file header, information header with colour table, pixel rows. Create fixes the kind,
 * then makes the header, the palette for the two indexed kinds, and the pixel block. The header
 * bytes are the single record of width and height: PutPixel and SaveAs read the size back from
 * them and derive the row length from it and the kind. A failed Create leaves header and pixels
 * empty, which makes the later calls return 0.
 */
#include "CBmpCanvas.h"

#include <QFile>
#include <QMessageBox>

#include <cstring>

namespace {

constexpr int kFileHeaderBytes = sizeof(GUI_TBmpFileHeader); // 14
constexpr int kInfoHeaderBytes = sizeof(GUI_TBmpInfoHeader); // 40
constexpr uint8_t kGrey = 100;                               // a new true-colour picture is this grey
constexpr uint32_t kWhiteAbove = 128; // a black-and-white pixel is white when its low byte lies above this

void defaultSink(const char* text) {
    QMessageBox::warning(nullptr, QString(), QString::fromUtf8(text), QMessageBox::Ok);
}

CBmpCanvas::TMessageSink g_sink = defaultSink;

int bitsOf(int kind) {
    switch (kind) {
    case CBmpCanvas::kTrueColour:
        return 24;
    case CBmpCanvas::kBlackWhite:
        return 1;
    case CBmpCanvas::kIndexed:
        return 8;
    default:
        return 0;
    }
}

// These counts equal 1 << bits for the two palette kinds, so the table InitHeader reserves and the
// count nColours derives agree.
int tableEntriesOf(int kind) {
    return kind == CBmpCanvas::kBlackWhite ? 2 : kind == CBmpCanvas::kIndexed ? 256 : 0;
}

// The bytes of one row of the kind, padded to a multiple of 4; 0 for another kind.
int rowBytesOf(int kind, int width) {
    // Integer division rounds up to whole 4-byte groups. A width of 10 gives 33 / 4 * 4 = 32 bytes
    // for kind 0, 4 for kind 2 (2 bytes of bits, padded) and 12 for kind 256.
    switch (kind) {
    case CBmpCanvas::kTrueColour:
        return (3 * width + 3) / 4 * 4;
    case CBmpCanvas::kBlackWhite:
        return ((width + 7) / 8 + 3) / 4 * 4;
    case CBmpCanvas::kIndexed:
        return (width + 3) / 4 * 4;
    default:
        return 0;
    }
}

GUI_TBmpInfoHeader headerOf(const QByteArray& info) {
    GUI_TBmpInfoHeader h{};
    // A block too short for a header reads as all zeros, so width and height are then 0.
    if (info.size() >= kInfoHeaderBytes) std::memcpy(&h, info.constData(), sizeof(h));
    return h;
}

} // namespace

void CBmpCanvas::SetMessageSink(TMessageSink sink) {
    // Null restores the message box, so the sink can be called without a check.
    g_sink = sink != nullptr ? sink : defaultSink;
}

int CBmpCanvas::nWidth() const {
    return headerOf(m_info).lWidth;
}

int CBmpCanvas::nHeight() const {
    return headerOf(m_info).lHeight;
}

int CBmpCanvas::RowBytes() const {
    return rowBytesOf(m_nKind, nWidth());
}

int CBmpCanvas::nColours() const {
    const GUI_TBmpInfoHeader h = headerOf(m_info);
    // InitHeader leaves dwClrUsed at 0, so the bit count decides: 2 colours for 1 bit, 256 for 8.
    // For 24 bits the result is 1 << 24, though no table exists, so callers must bound it or test
    // the kind.
    if (h.dwClrUsed != 0) return static_cast<int>(h.dwClrUsed);
    return h.wBitCount < 31 ? 1 << h.wBitCount : 0;
}

int CBmpCanvas::InitHeader(int width, int height, int kind) {
    const int bits = bitsOf(kind);
    if (bits == 0 || width <= 0 || height <= 0) return 0;
    // The product is taken in 64 bits so that the limit test below sees its real value.
    const int64_t imageBytes = static_cast<int64_t>(rowBytesOf(kind, width)) * height;
    if (imageBytes > INT32_MAX) return 0;
    m_info = QByteArray(kInfoHeaderBytes + 4 * tableEntriesOf(kind), '\0');
    GUI_TBmpInfoHeader h{};
    h.dwSize = kInfoHeaderBytes;
    h.lWidth = width;
    h.lHeight = height;
    h.wPlanes = 1;
    h.wBitCount = static_cast<uint16_t>(bits);
    h.dwCompression = 0;
    h.dwSizeImage = static_cast<uint32_t>(imageBytes);
    std::memcpy(m_info.data(), &h, sizeof(h));
    return 1;
}

int CBmpCanvas::MakePalette(int fromTable) {
    if (m_info.isEmpty()) return 0;
    const int tableEntries = (m_info.size() - kInfoHeaderBytes) / 4;
    QList<QRgb> pal;
    if (fromTable != 0) {
        // The table holds blue, green, red, unused; the palette keeps red, green, blue.
        const int n = qMin(nColours(), tableEntries);
        const auto* q = reinterpret_cast<const uint8_t*>(m_info.constData()) + kInfoHeaderBytes;
        for (int i = 0; i < n; ++i)
            pal.push_back(qRgb(q[4 * i + 2], q[4 * i + 1], q[4 * i]));
    } else {
        pal = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        if (tableEntries >= 2) {
            auto* q = reinterpret_cast<uint8_t*>(m_info.data()) + kInfoHeaderBytes;
            std::memset(q, 0, 4);
            std::memset(q + 4, 0xFF, 3);
            q[7] = 0;
        }
    }
    m_palette = std::move(pal);
    return 1;
}

int CBmpCanvas::Create(int width, int height, int kind) {
    // The kind is stored even when it is unknown, which is how SaveAs later knows to send its
    // message.
    m_nKind = kind;
    m_pixels.clear();
    m_info.clear();
    m_palette.clear();
    if (InitHeader(width, height, kind) == 0) return 0;
    // The header must exist by now, because MakePalette writes black and white into its colour
    // table.
    if ((kind == kBlackWhite || kind == kIndexed) && MakePalette(0) == 0) return 0;
    const int row = rowBytesOf(kind, width);
    m_pixels = QByteArray(static_cast<qsizetype>(row) * height, '\0');
    // Only the 3 * width colour bytes turn grey; the padding at each row's end stays 0.
    if (kind == kTrueColour)
        for (int r = 0; r < height; ++r)
            std::memset(m_pixels.data() + static_cast<qsizetype>(r) * row, kGrey, 3 * width);
    return 1;
}

int CBmpCanvas::PutPixel(int x, int y, uint32_t value) {
    if (bitsOf(m_nKind) == 0 || m_pixels.isEmpty()) return 0;
    const int w = nWidth(), h = nHeight();
    if (x < 0 || x >= w || y < 0 || y >= h) return 0;
    // Rows are stored bottom first: with a height of 50, y = 0 lands in row 49.
    auto* row = reinterpret_cast<uint8_t*>(m_pixels.data()) + static_cast<qsizetype>(h - 1 - y) * RowBytes();
    switch (m_nKind) {
    case kTrueColour:
        row[3 * x] = static_cast<uint8_t>((value >> 16) & 0xFF); // blue
        row[3 * x + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
        row[3 * x + 2] = static_cast<uint8_t>(value & 0xFF); // red
        break;
    case kBlackWhite:
        // The leftmost pixel is the highest bit: x = 10 sets bit 5 (0x20) of byte 1.
        if ((value & 0xFF) > kWhiteAbove) row[x / 8] |= static_cast<uint8_t>(1u << (7 - x % 8));
        break;
    default:
        row[x] = static_cast<uint8_t>(value & 0xFF);
        break;
    }
    return 1;
}

int CBmpCanvas::SaveAs(const char* path) {
    if (path != nullptr) m_sFileName = QString::fromUtf8(path);
    if (bitsOf(m_nKind) == 0) {
        // Nothing of an unknown kind can be written in a form a reader would take.
        g_sink(kBadFormat);
        return 0;
    }
    if (m_info.isEmpty() || m_sFileName.isEmpty()) return 0;
    const qint64 pixelBytes = static_cast<qint64>(nHeight()) * RowBytes();
    const qint64 tableBytes = m_nKind == kTrueColour ? 0 : 4LL * nColours();
    m_fileHeader = GUI_TBmpFileHeader{};
    m_fileHeader.wType = GUI_BMP_TYPE;
    // The pixels start at 54 for kind 0, 62 for kind 2 (8 table bytes) and 1078 for kind 256 (1024
    // table bytes).
    m_fileHeader.dwOffBits = static_cast<uint32_t>(kFileHeaderBytes + kInfoHeaderBytes + tableBytes);
    m_fileHeader.dwSize = static_cast<uint32_t>(m_fileHeader.dwOffBits + pixelBytes);

    QFile f(m_sFileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    const qint64 infoBytes = qMin<qint64>(kInfoHeaderBytes + tableBytes, m_info.size());
    bool ok = f.write(reinterpret_cast<const char*>(&m_fileHeader), kFileHeaderBytes) == kFileHeaderBytes;
    ok = ok && f.write(m_info.constData(), infoBytes) == infoBytes;
    ok = ok && f.write(m_pixels.constData(), pixelBytes) == pixelBytes;
    f.close();
    // Closing flushes what is still buffered, so the error state is read only afterwards.
    return ok && f.error() == QFile::NoError ? 1 : 0;
}
