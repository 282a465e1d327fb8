// Fonts, the colour palette and the drawing of attributed texts.
#include "OD_Internal.h"

#include "MAP_CMapMnger.h"
#include "MapLayout.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <cstdarg>
#include <cstring>

namespace L = MAP_Layout;

namespace OD {

// Text size tables by font number: the character advance that text widths are made of, and the height of
// a text line (also the bold font's default height). The bold fonts' default widths are one less than the
// advance.
const int kFontAdvance[kFontCount] = {7, 11, 17, 36, 21, 26, 9, 13};
// Also fixes the height of the text box, whatever height the map gives the font itself.
const int kFontHeight[kFontCount] = {12, 20, 33, 70, 40, 50, 16, 24};

namespace {

constexpr int kFontDefaultWidth[kFontCount] = {6, 10, 16, 35, 20, 25, 8, 12};
// Channel 1, font 2 reads 42274 + 2000 + 2 = 44276. The widths fill seven indexes and the heights
// start right after them, so an index for font 7 would hit the height of font 0.
constexpr int kdBoldWidth = 42274;  // + 2000 channel + font (fonts 0-6); 0 = the table value
constexpr int kdBoldHeight = 42281; // + 2000 channel + font
constexpr int kFixedFont = 7;       // font 7 ignores the map
constexpr const char* kFaceKorean = "굴림체";
constexpr const char* kFaceProduct = "QVFontChe";
constexpr int kLangJapanese = 1041;
constexpr int kCharsetAnsi = 0, kCharsetShiftJis = 128, kCharsetHangul = 129;
constexpr int kWeightNormal = 400, kWeightBold = 700;
constexpr unsigned char kPitchFamilyModern = 0x30;
constexpr int kMargin = 5;       // the box of a text is grown by this on every side
constexpr int kTextMax = 299;    // characters of a formatted text
constexpr int kAttrReversed = 1; // attribute modulo 10
constexpr int kAttrTransparent = 2;

constexpr COLORREF kDefaultPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                          0x008080, 0xC0C0C0, 0x00FFFF, 0xFFFFFF, 0x808080, 0xFF0000,
                                          0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF};
constexpr COLORREF kStockBlack = 0x000000, kStockWhite = 0xFFFFFF;

struct TFonts {
    std::string sFace = kFaceProduct;
    int nCharset = kCharsetAnsi;
    QFont oHmi;
    int nHmiWidth = 6, nHmiHeight = 12;
    QFont aoBold[kFontCount];
    bool bBold = false;
};

// Built on first use and kept to the end of the process. Until OD_vCreateFont has run, the QFont
// members are Qt's default font.
TFonts& fonts() {
    static TFonts f;
    return f;
}

// The defaults fill the first 16 of 50 entries and the rest start as 0. They are copied on the
// first call, even when that call comes from OD_vSetColor, so they cannot overwrite a table set
// earlier.
COLORREF* palette() {
    static COLORREF table[50] = {};
    static bool init = false;
    if (!init) {
        std::memcpy(table, kDefaultPalette, sizeof kDefaultPalette);
        init = true;
    }
    return table;
}

// A fixed-pitch face of the cell size: the face asked for when it is there, else whatever fixed-pitch
// face the system has, stretched so that its cell is as wide as asked.
QFont oMakeFont(const std::string& face, int width, int height, int weight) {
    QFont f(QString::fromUtf8(face.c_str()));
    f.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    f.setFixedPitch(true);
    // Qt accepts pixel sizes above 0 only, so a zero or negative height becomes 1.
    f.setPixelSize(height > 0 ? height : 1);
    f.setWeight(weight >= kWeightBold ? QFont::Bold : QFont::Normal);
    const int natural = QFontMetrics(f).horizontalAdvance(QLatin1Char('0'));
    // The stretch is a percentage of the natural width: 6 wanted from a natural 10 gives 60. The
    // clamp keeps it in the range Qt takes, and a width of 0 or less leaves the face unstretched.
    // The pixel size must be set before the measurement.
    if (width > 0 && natural > 0) f.setStretch(std::clamp(100 * width / natural, 1, 4000));
    return f;
}

// Falls back when no map is loaded or the entry is 0 after truncation. A negative entry is passed
// on, and oMakeFont copes with it.
int nDefaultOr(int index, int fallback) {
    if (st().tpMap == nullptr) return fallback;
    const int v = L::nTrunc(L::rdSys(*st().tpMap, index));
    return v == 0 ? fallback : v;
}

// Display columns of a UTF-8 text: an East-Asian wide character counts two.
} // namespace

int nColumns(const std::string& text) {
    int cols = 0;
    const QString s = QString::fromUtf8(text.c_str());
    for (const QChar c : s) {
        const ushort u = c.unicode();
        // A surrogate pair is one character in two units; skipping the low half counts it as one
        // column.
        if (c.isLowSurrogate()) continue;
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                          (u >= 0xFFE0 && u <= 0xFFE6);
        cols += wide ? 2 : 1;
    }
    return cols;
}

// Reads the layout, the channel and the map from the shared state, so these must be set first, and
// a change in them takes effect only when this runs again.
void OD_vCreateFont() {
    TFonts& f = fonts();
    f.sFace = kFaceKorean;
    const bool found = OD_bHasScalableFace(kFaceKorean);
    const int lang = MAP_CMapMnger::MAP_nGetLanguage();
    f.nCharset = lang == kLangJapanese                               ? kCharsetShiftJis
                 : (lang == kLangKorean || lang == kLangKoreanJohab) ? kCharsetHangul
                                                                     : kCharsetAnsi;
    // The charset keeps following the language even when the face falls back.
    if (!found) f.sFace = kFaceProduct;
    f.nHmiWidth = st().nLayout != 0 ? 8 : 6;
    f.nHmiHeight = st().nLayout != 0 ? 16 : 12;
    f.oHmi = oMakeFont(f.sFace, f.nHmiWidth, f.nHmiHeight, kWeightNormal);
    const int ch = st().nCh;
    for (int i = 0; i < kFontCount; ++i) {
        int w = kFontDefaultWidth[i], h = kFontHeight[i];
        if (i != kFixedFont) {
            w = nDefaultOr(kdBoldWidth + 2000 * ch + i, w);
            h = nDefaultOr(kdBoldHeight + 2000 * ch + i, h);
        }
        f.aoBold[i] = oMakeFont(f.sFace, w, h, kWeightBold);
    }
    f.bBold = true;
}

// The fonts themselves stay in the static store, so pointers and references handed out earlier
// remain valid.
void OD_vDeleteFonts() {
    fonts().bBold = false;
}

// An unknown number gives font 0 rather than reading past the array.
const QFont& oBoldFont(int font) {
    return fonts().aoBold[font >= 0 && font < kFontCount ? font : 0];
}

// Returns the colour index the area behind the text should be filled with. With fg 15, bg 0 and
// attribute 1 the text takes colour 0, its background colour 15, and 15 is returned. The tens of
// the attribute are ignored, so 11 also reverses.
int OD_nSetTextColors(OD_CDC* dc, int fg, int bg, int attribute) {
    const int a = attribute % 10;
    if (a == kAttrReversed) {
        dc->vSetTextColor(OD_nGetColor(bg));
        dc->vSetBkColor(OD_nGetColor(fg));
        return fg;
    }
    // Opaque mode is switched off here but not on again; vDrawPlain turns it on before calling.
    if (a == kAttrTransparent) dc->vSetOpaque(false);
    dc->vSetTextColor(OD_nGetColor(fg));
    dc->vSetBkColor(OD_nGetColor(bg));
    return bg;
}

// The border is the tens part of a text's mode: mode 34 is font 4 with border 30, a raised edge.
// Other values, 0 among them, draw none.
void vDrawEdge(OD_CDC* dc, const QRect& r, int border) {
    switch (border) {
    case 10:
        dc->vEdge(r, OD_CDC::kEdgeBump);
        break;
    case 20:
        dc->vEdge(r, OD_CDC::kEdgeEtched);
        break;
    case 30:
        dc->vEdge(r, OD_CDC::kEdgeRaised);
        break;
    case 40:
        dc->vEdge(r, OD_CDC::kEdgeSunken);
        break;
    case 50:
        dc->vFrame(r, kStockBlack);
        break;
    case 60:
        dc->vFrame(r, kStockWhite);
        break;
    default:
        break;
    }
}

// Cuts from the last bar on, then drops everything up to the first bar left: "A|B|C" gives "B",
// "A|B" gives "A", and a text without bars is unchanged.
std::string sStripBars(const std::string& text) {
    std::string s = text;
    std::size_t bar = s.rfind('|');
    if (bar != std::string::npos) {
        s.resize(bar);
        bar = s.find('|');
        if (bar != std::string::npos) s = s.substr(bar + 1);
    }
    return s;
}

void vDrawPlain(OD_CDC* dc, int x, int y, int width, int attr, UINT format, const std::string& raw) {
    if (dc == nullptr) return;
    const std::string text = sStripBars(raw);
    const int mode = (attr >> 16) & 0xFF;
    const int font = mode % 10;
    // The font digit can be 8 or 9, past the eight-entry size tables. Leaving before the save also
    // keeps the painter's save and restore paired.
    if (!bFontOk(font)) return;
    QPainter* p = dc->painter();
    if (p != nullptr) {
        p->save();
        p->setFont(oBoldFont(font));
    }
    // A width of 0 means as wide as the text: three columns in font 0 make 3 * 7 = 21 pixels.
    const int w = width != 0 ? width : nColumns(text) * kFontAdvance[font];
    QRect box(x, y, w, kFontHeight[font]);
    dc->vSetOpaque(true);
    const int fill = OD_nSetTextColors(dc, attr & 0xFF, (attr >> 8) & 0xFF, (attr >> 24) & 0xFF);
    const QRect outer = box.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    // Fill, edge and text go in this order because each is painted over the one before. A
    // transparent text skips the fill and keeps what lies under it.
    if (((attr >> 24) & 0xFF) != kAttrTransparent) dc->vFill(outer, OD_nGetColor(fill));
    vDrawEdge(dc, outer, mode - font);
    dc->vText(box, QString::fromUtf8(text.c_str()), format);
    if (p != nullptr) p->restore();
}

// Must match the outer box of vDrawPlain, or erasing leaves remains. At (100, 50) with width 21
// and font 0 it is 31x22 from (95, 45). A width of 0 is not worked out from a text here, so pass
// the width really drawn.
QRect oTextArea(int x, int y, int attr, int width) {
    const int font = ((attr >> 16) & 0xFF) % 10;
    if (!bFontOk(font)) return QRect();
    return QRect(x - kMargin, y - kMargin, width + 2 * kMargin, kFontHeight[font] + 2 * kMargin);
}

void vEraseText(OD_CDC* dc, int x, int y, int attr, int width, int colour) {
    if (dc == nullptr) return;
    const QRect r = oTextArea(x, y, attr, width);
    if (r.isNull()) return;
    dc->vFill(r, OD_nGetColor(colour));
}

} // namespace OD

using namespace OD;

QFont OD_oMakeFixedFont(const char* face, int width, int height, int weight) {
    return oMakeFont(face != nullptr ? face : "", width, height, weight);
}

// Returns the first family that is both fixed-pitch and scalable, or a null string when there is
// none.
QString OD_sKoreanFixedFace() {
    for (const QString& family : QFontDatabase::families(QFontDatabase::Korean))
        if (QFontDatabase::isFixedPitch(family) && QFontDatabase::isSmoothlyScalable(family)) return family;
    return QString();
}

// The whole family name must match, ignoring case; a face that exists just as a bitmap font counts
// as absent.
bool OD_bHasScalableFace(const char* face) {
    if (face == nullptr) return false;
    const QString wanted = QString::fromUtf8(face);
    for (const QString& family : QFontDatabase::families())
        if (family.compare(wanted, Qt::CaseInsensitive) == 0 && QFontDatabase::isSmoothlyScalable(family))
            return true;
    return false;
}

extern "C" {

void OD_vSetColor(const COLORREF* table) {
    // Copies 50 entries whatever the caller has, so the table must be that long. A null table
    // keeps the present colours.
    if (table != nullptr) std::memcpy(palette(), table, 50 * sizeof(COLORREF));
}

// With "none", fills and frames are skipped, and so is a text whose own colour is "none".
COLORREF OD_nGetColor(int index) {
    // An index from a file or the map outside the palette means "none".
    return index >= 0 && index < 50 ? palette()[index] : OD_CDC::kColorNone;
}

// Packs the four parts a byte each, as vDrawPlain unpacks them: 15, 1, 34 and 2 give 0x0222010F.
// Parts must lie in 0 to 255, or they spill into their neighbours; the unsigned shifts let an
// attribute of 128 or more use the top bit.
int OD_nMakeAttr(int fg, int bg, int mode, int attribute) {
    return static_cast<int>(static_cast<unsigned>(fg) | (static_cast<unsigned>(bg) << 8) |
                            (static_cast<unsigned>(mode) << 16) | (static_cast<unsigned>(attribute) << 24));
}

int OD_nStrLen(const char* text) {
    return text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
}

void OD_vDrawText(OD_CDC* dc, int x, int y, int width, int attr, UINT format, const char* fmt, ...) {
    if (dc == nullptr || fmt == nullptr) return;
    char text[kTextMax + 1];
    va_list ap;
    va_start(ap, fmt);
    // A longer result is cut to the buffer. The limit counts bytes, so Hangul at three bytes a
    // syllable gets about 99 syllables.
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    vDrawPlain(dc, x, y, width, attr, format, text);
}

void OD_vEraseText(OD_CDC* dc, int x, int y, int attr, int width, int colour) {
    vEraseText(dc, x, y, attr, width, colour);
}

// Points at the stored font, so a later OD_vCreateFont changes what the caller sees through it.
const QFont* OD_vGetQVFont() {
    return &fonts().oHmi;
}

// The buffer must hold 32 bytes, the terminator included; a longer name is cut.
void OD_vGetQVFontName(char* buffer) {
    if (buffer != nullptr) std::snprintf(buffer, 32, "%s", fonts().sFace.c_str());
}

// Returns the bytes written, or 0 for a null target, which must have room for a whole OD_TLogFont.
// The record is built locally and copied bytewise, so the target needs no particular alignment.
int OD_nGetQVLogFont(void* out) {
    if (out == nullptr) return 0;
    const TFonts& f = fonts();
    OD_TLogFont lf{};
    lf.lfHeight = f.nHmiHeight;
    lf.lfWidth = f.nHmiWidth;
    lf.lfWeight = kWeightNormal;
    lf.lfCharSet = static_cast<std::uint8_t>(f.nCharset);
    lf.lfPitchAndFamily = kPitchFamilyModern;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", f.sFace.c_str());
    std::memcpy(out, &lf, sizeof lf);
    return static_cast<int>(sizeof lf);
}

} // extern "C"
