/*
 * Paints the controls' pictures into images, keeps them in a map by id and draws them from there.
 * The map is built whole on the first lookup and lives until the program ends, so later paints
 * only draw a finished image. Pixels outside a shape stay transparent and let the background show.
 */
#include "OPC_Pictures.h"

#include <QImage>
#include <QPainter>

#include <map>

namespace {

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The mushroom button on its yellow collar; pressed it sits lower and darker, its blink phase glows.
QImage estop(QColor face, int sink) {
    QImage img = blank(80, 80);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(250, 210, 0));
    p.drawEllipse(QRectF(2, 2, 76, 76));
    p.setBrush(QColor(90, 0, 0));
    p.drawEllipse(QRectF(14, 16, 52, 52));
    p.setBrush(face);
    // A sink of 3 takes the cap from (14, 12), size 52, to (17, 18), size 46: it stays centred in
    // x and its lower edge stays at y = 64.
    p.drawEllipse(QRectF(14 + sink, 12 + 2 * sink, 52 - 2 * sink, 52 - 2 * sink));
    return img;
}

QImage toggle(bool on) {
    QImage img = blank(24, 55);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(170, 170, 170));
    p.drawRoundedRect(QRectF(1, 14, 22, 27), 3, 3);
    p.setBrush(QColor(210, 210, 210));
    const QRectF lever = on ? QRectF(8, 2, 8, 27) : QRectF(8, 26, 8, 27);
    p.drawRoundedRect(lever, 3, 3);
    return img;
}

QImage dial() {
    QImage img = blank(113, 116);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(80, 80, 80));
    // Centre (58, 59) and radius 56 must match the constants OPC_CMPGCtrl draws its ticks with;
    // the light inner disc of 46 ends just inside the ticks, whose inner ends lie at 47 and 49.
    p.drawEllipse(QPointF(58, 59), 56, 56);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QPointF(58, 59), 46, 46);
    return img;
}

QImage push(QColor face, bool pressed) {
    QImage img = blank(35, 26);
    QPainter p(&img);
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(60, 60, 60));
    // With a 1-pixel pen drawRect covers one pixel more than the given size, so 34 x 25 fills the
    // 35 x 26 image.
    p.drawRect(0, 0, 34, 25);
    p.setBrush(pressed ? face.lighter(150) : face);
    p.drawRect(pressed ? QRect(4, 4, 27, 18) : QRect(3, 2, 28, 20));
    return img;
}

const QImage* picture(int id) {
    static const std::map<int, QImage> pictures = {
        {kOPC_EStopReleased, estop(QColor(200, 0, 0), 0)},
        {kOPC_EStopPressed, estop(QColor(150, 0, 0), 3)},
        {kOPC_EStopBlink, estop(QColor(255, 70, 40), 3)},
        {kOPC_ToggleOn, toggle(true)},
        {kOPC_ToggleOff, toggle(false)},
        {kOPC_MpgDial, dial()},
        {kOPC_Push0Released, push(QColor(170, 170, 170), false)},
        {kOPC_Push0Pressed, push(QColor(170, 170, 170), true)},
        {kOPC_Push1Released, push(QColor(0, 150, 60), false)},
        {kOPC_Push1Pressed, push(QColor(0, 150, 60), true)},
        {kOPC_Push2Released, push(QColor(230, 120, 0), false)},
        {kOPC_Push2Pressed, push(QColor(230, 120, 0), true)},
    };
    const auto it = pictures.find(id);
    // Points into the static map, so the caller may use it without owning or copying the image.
    return it == pictures.end() ? nullptr : &it->second;
}

} // namespace

bool OPC_bDrawBitmap(QPainter& painter, int id, int x, int y) {
    const QImage* img = picture(id);
    if (img == nullptr) return false;
    painter.drawImage(x, y, *img);
    return true;
}
