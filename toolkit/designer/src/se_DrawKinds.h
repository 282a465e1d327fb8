// What the drawing objects share when they paint themselves: the border styles, the fill by attribute, the
// common text drawing, the reading of bitmap files and the width of a text in font cells.
#pragma once

#include "GUI_Types.h" // HBITMAP
#include "se_CDrawObj.h"

#include <QColor>
#include <QString>

#include <string>

// The cells a text fills in the fixed-pitch font: one per ASCII character, two per wide (Korean) one.
int se_nTextCells(const std::string& text);
// The palette colour (transparent for "no colour").
QColor se_oPaletteColor(int index);
// Attribute 0 fills with the background index, 1 with the foreground index, any other leaves it unfilled.
void se_vFillByAttribute(QPainter* dc, const se_TRect& r, int attribute, int fore, int back);
// The border styles 0..6 (none, bump, etched, raised, sunken, black outline, white outline) on r.
void se_vDrawBorder(QPainter* dc, const se_TRect& r, int style);
// The common text drawing: the border area (data grown by 5) filled by attribute and bordered by
// m_nMode / 10, then the text in the object's font and colours into the data area with the flags.
void se_vDrawTextBox(const se_CDrawObj& obj, QPainter* dc, const se_TRect& data, const QString& text,
                     int flags, int fore, int back);
// Reads a bitmap file through the checking loader; null when it cannot be read, after a report
// "Can not read Bitmap file" with the path (caption "Conform"), given once per path and after the paint.
// The caller destroys the bitmap (GUI_vDestroyBitmap).
HBITMAP se_hReadBitmap(const std::string& path);
// The sample text of an OP box (kind 14) or an alarm box (6).
const char* se_szAlmOpText(int kind);
