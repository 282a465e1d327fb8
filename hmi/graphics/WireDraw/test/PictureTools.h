// Judging the drawer's pictures by their pixels.
#pragma once

#include <QImage>
#include <QRect>
#include <vector>

#include "KGL_CDrawer.h"

namespace wdtest {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The picture's colour of a COLORREF (0x00BBGGRR).
QRgb tRgb(COLORREF c);
// Pixels of exactly this colour.
int nCount(const QImage& img, QRgb colour);
// The bounding box of the pixels that are not the background (empty when there are none).
QRect tBounds(const QImage& img, QRgb background = kBlack);
// The pixels that are not the background, as (column, row).
std::vector<QPoint> tLit(const QImage& img, QRgb background = kBlack);

// A drawer of 500 x 500 pixels without a window, looking straight down at the XY plane at one pixel per
// unit: world (x, y) is the pixel (250 + x, 250 - y).
struct PlanDrawer {
    PlanDrawer();
    KGL_CDrawer d;
};

} // namespace wdtest
