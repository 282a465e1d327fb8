// The editor library's fonts, shared by every editor of the process and made by the first initialisation:
// the caption font, the normal font (status bar and dialogs of the large layout) and the edit font. The
// face is the Korean one when the system has it as a scalable face (once found it stays found), else the
// product's own; Korean glyphs a face lacks come from the system's font fallback.
#pragma once

#include <QFont>
#include <QString>

namespace pe {

void vMakeFonts(bool large, int langIndex); // only the first call makes them
bool bFontsMade();
const QFont& oCaptionFont();
const QFont& oNormalFont();
const QFont& oEditFont();
QString sFace(); // the face the fonts were made with
bool bKoreanFaceFound();
int nCharset(); // 129 Korean, 0 ANSI
// The face for a layout: "굴림" / "굴림체" when found, else "QVFont" / "QVFontChe".
QString sFaceFor(bool large);

} // namespace pe
