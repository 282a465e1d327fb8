/*
 * Chooses the font face and makes the caption, normal and edit fonts, shared by the whole program
 * through one static TFonts. vMakeFonts has to run first; until then the accessors return default
 * fonts, which is why callers can ask bFontsMade.
 */
#include "pe_Fonts.h"

#include "pe_Defs.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>

namespace pe {

namespace {

constexpr const char* kKoreanLarge = "굴림";
constexpr const char* kKoreanSmall = "굴림체";
constexpr const char* kProductLarge = "QVFont";
constexpr const char* kProductSmall = "QVFontChe";
constexpr int kCharsetAnsi = 0, kCharsetHangul = 129;

// Cell sizes (height x width in pixels) by layout: caption and normal font, edit font.
constexpr int kTextHeightLarge = 16, kTextWidthLarge = 8, kTextHeightSmall = 12, kTextWidthSmall = 6;
constexpr int kEditHeightLarge = 18, kEditWidthLarge = 9, kEditHeightSmall = 14, kEditWidthSmall = 7;

struct TFonts {
    bool bMade = false;
    bool bKoreanFound = false;
    int nCharset = kCharsetAnsi;
    QString sFace;
    QFont oCaption, oNormal, oEdit;
};

// Built on first use rather than at program start, so the QFont members are not constructed before
// the application object unless a caller asks that early.
TFonts& fonts() {
    static TFonts f;
    return f;
}

// The family name must match in full, apart from case; a bitmap-only family does not count.
bool bHasScalable(const QString& face) {
    for (const QString& family : QFontDatabase::families())
        if (family.compare(face, Qt::CaseInsensitive) == 0 && QFontDatabase::isSmoothlyScalable(family))
            return true;
    return false;
}

// A fixed-pitch font of the cell size, stretched to the width asked for when the face's cell differs.
QFont oMake(const QString& face, int width, int height, bool bold) {
    QFont f(face);
    f.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    f.setFixedPitch(true);
    f.setPixelSize(height);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    const int natural = QFontMetrics(f).horizontalAdvance(QLatin1Char('0'));
    // Stretch is a percentage of the natural width: a digit 10 pixels wide that should take 8 gets
    // 80. The test avoids a division by zero, and the clamp keeps to the range QFont accepts.
    if (natural > 0) f.setStretch(std::clamp(100 * width / natural, 1, 4000));
    return f;
}

} // namespace

QString sFaceFor(bool large) {
    TFonts& f = fonts();
    const QString korean = QString::fromUtf8(large ? kKoreanLarge : kKoreanSmall);
    // Once a Korean face is found the flag stays set, and later calls return the Korean name for
    // either size without searching again.
    if (!f.bKoreanFound && bHasScalable(korean)) f.bKoreanFound = true;
    return f.bKoreanFound ? korean : QString::fromUtf8(large ? kProductLarge : kProductSmall);
}

void vMakeFonts(bool large, int langIndex) {
    TFonts& f = fonts();
    f.sFace = sFaceFor(large);
    f.nCharset = langIndex == kLangKoreanIndex ? kCharsetHangul : kCharsetAnsi;
    // Later calls still update the face name and character set above, but the three fonts stay as
    // first made.
    if (f.bMade) return;
    const int th = large ? kTextHeightLarge : kTextHeightSmall,
              tw = large ? kTextWidthLarge : kTextWidthSmall;
    const int eh = large ? kEditHeightLarge : kEditHeightSmall,
              ew = large ? kEditWidthLarge : kEditWidthSmall;
    f.oCaption = oMake(f.sFace, tw, th, true);
    f.oNormal = oMake(f.sFace, tw, th, false);
    f.oEdit = oMake(f.sFace, ew, eh, true);
    f.bMade = true;
}

bool bFontsMade() {
    return fonts().bMade;
}
// The reference points into the static TFonts, so it stays valid, as do those from the next two
// accessors.
const QFont& oCaptionFont() {
    return fonts().oCaption;
}
const QFont& oNormalFont() {
    return fonts().oNormal;
}
const QFont& oEditFont() {
    return fonts().oEdit;
}
QString sFace() {
    return fonts().sFace;
}
bool bKoreanFaceFound() {
    return fonts().bKoreanFound;
}
int nCharset() {
    return fonts().nCharset;
}

} // namespace pe
