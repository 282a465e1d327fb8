// The editor's own cursors, drawn once: a four-way arrow for moving the selection (a filled centre while
// the button is down) and a cross with a small frame for the tools that place an object at the press.
#include "se_Cursors.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSide = 32;           // cursor picture
constexpr int kHot = 15;            // hot spot: the centre
constexpr int kArm = 11, kHead = 4; // the move arrows' arm length and head size
constexpr int kFrame = 5;           // half the side of the placing cursor's frame

void vArrows(QPainter& p) {
    const QPoint c(kHot, kHot);
    p.drawLine(c - QPoint(kArm, 0), c + QPoint(kArm, 0));
    p.drawLine(c - QPoint(0, kArm), c + QPoint(0, kArm));
    for (int s : {-1, 1}) {
        const QPoint h(c.x() + s * kArm, c.y()), v(c.x(), c.y() + s * kArm);
        p.drawLine(h, h + QPoint(-s * kHead, -kHead));
        p.drawLine(h, h + QPoint(-s * kHead, kHead));
        p.drawLine(v, v + QPoint(-kHead, -s * kHead));
        p.drawLine(v, v + QPoint(kHead, -s * kHead));
    }
}

// A black figure with a white outline so that it shows on every screen colour.
QCursor oMake(void (*figure)(QPainter&, bool filled), bool filled) {
    QPixmap pm(kSide, kSide);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::white, 3));
    figure(p, filled);
    p.setPen(QPen(Qt::black, 1));
    figure(p, filled);
    p.end();
    return QCursor(pm, kHot, kHot);
}

void vMoveFigure(QPainter& p, bool filled) {
    vArrows(p);
    if (filled) p.fillRect(QRect(kHot - 2, kHot - 2, 5, 5), p.pen().color());
}

void vPlaceFigure(QPainter& p, bool) {
    p.drawLine(kHot - kArm, kHot, kHot + kArm, kHot);
    p.drawLine(kHot, kHot - kArm, kHot, kHot + kArm);
    p.drawRect(QRect(kHot + 3, kHot + 3, kFrame * 2, kFrame * 2 - 2));
}

} // namespace

QCursor se_oAppCursor(int resource) {
    switch (resource) {
    case SE_CURSOR_DRAG:
        return oMake(vMoveFigure, true);
    case SE_CURSOR_MOVE:
        return oMake(vMoveFigure, false);
    case SE_CURSOR_PLACE:
        return oMake(vPlaceFigure, false);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

QCursor se_oHandleCursor(se_ECursor cursor) {
    switch (cursor) {
    case se_ECursor::SizeNS:
        return QCursor(Qt::SizeVerCursor);
    case se_ECursor::SizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case se_ECursor::SizeWE:
        return QCursor(Qt::SizeHorCursor);
    case se_ECursor::Resource218:
        return se_oAppCursor(SE_CURSOR_DRAG);
    case se_ECursor::Resource220:
        return se_oAppCursor(SE_CURSOR_MOVE);
    case se_ECursor::SizeNWSE:
    default:
        return QCursor(Qt::SizeFDiagCursor);
    }
}
