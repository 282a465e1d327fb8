// The block display screen: one block display in the host window, following the block the AUTO channel of
// path 0 executes, refreshed by the host. It owns no keys, no texts and no timer.
#pragma once

#include "ScreenPlugin.h"

#include <QBrush>

class QWidget;
class bd_CMain;

namespace blk {

// Colours of the screen's own controls (COLORREF 0x00BBGGRR).
inline constexpr COLORREF kLightGrey = 0xDCDCDC; // the line caption's background
inline constexpr COLORREF kWhite = 0xFFFFFF;     // the block caption's background
inline constexpr COLORREF kBlockText = 0x800000; // dark blue: the block caption's text
inline constexpr COLORREF kLineText = 0x000080;  // dark red: the line caption's text
inline constexpr unsigned char kPath = 0;        // the AUTO channel the screen follows
inline constexpr int kRows = 22;                 // rows handed to the display (captions and bar included)
inline constexpr int kFontWeight = 700;

// Brush handles a colour answer returns (an ASF_nWndProc result is an int): none, and the screen's three.
enum EBrush : LPARAM { kBrushNone = 0, kBrushWhite = 1, kBrushGrey = 2, kBrushDisplay = 3 };
// The brush of a handle the colour messages gave, or null.
const QBrush* opBrushFromHandle(LPARAM handle);

// The answer to a colour message: the colours (and for the list the font) set into dc (when given), the
// handle of the brush to fill with; kBrushNone for every other message.
LPARAM lColourAnswer(UINT message, OD_CDC* dc);

// The display, for the tests (null before ASF_vCreate).
bd_CMain* opDisplay();

} // namespace blk
