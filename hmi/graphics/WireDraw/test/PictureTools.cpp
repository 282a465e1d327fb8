/*
 * Reads the drawer's pictures pixel by pixel and sets up the plan-view drawer that the tests
 * judge.
 */
#include "PictureTools.h"

namespace wdtest {

QRgb tRgb(COLORREF c) {
    // 0x0000FF is red: a COLORREF keeps red in its low byte, a QRgb in its third.
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int nCount(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == colour) ++n;
    return n;
}

std::vector<QPoint> tLit(const QImage& img, QRgb background) {
    std::vector<QPoint> r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != background) r.emplace_back(x, y);
    return r;
}

QRect tBounds(const QImage& img, QRgb background) {
    QRect r;
    // Uniting with the null rectangle gives the other one, so the first pixel sets the box.
    for (const QPoint& p : tLit(img, background))
        r |= QRect(p, QSize(1, 1));
    return r;
}

PlanDrawer::PlanDrawer() : d(nullptr, 0) {
    d.KGL_opGetViewTrans()->KGL_bSetWindowVector(0, 0, -1, 0, 1, 0);
    d.KGL_opGetViewTrans()->KGL_bSetWindowSize(500);
    d.KGL_opGetViewTrans()->KGL_bMakeTransMatrix();
}

} // namespace wdtest
