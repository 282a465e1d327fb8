// The handles the screens pass to the bitmap and dialog functions, on Qt.
//
// A bitmap is an image held by the library, a device context is the painter of the window or image
// being drawn, a window is a widget.
#pragma once

#include <QImage>

class QPainter;
class QWidget;

// A loaded bitmap: always 32-bit RGB (0xffRRGGBB), whatever the file's bit count was.
struct GUI_TBitmap {
    QImage oImage;
};

typedef GUI_TBitmap* HBITMAP;
typedef QPainter* HDC;
typedef QWidget* HWND;
