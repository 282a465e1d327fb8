#include "cal_CClock.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr int kDegreesPerPoint = 6;
constexpr int kQuarter = 15, kHalf = 30;
constexpr int kTickBig = 3; // every fifth point: a 3 x 3 square
constexpr int kHours = 12;
// Hand proportions of the radius, in percent: tip length, half-width, tail.
constexpr int kMinuteTip = 80, kMinuteWidth = 5, kMinuteTail = 20;
constexpr int kHourTip = 65, kHourWidth = 7, kHourTail = 15;
constexpr int kSecondTip = 80;

const std::array<QPoint, kCalDialPoints>& dial() {
    static const std::array<QPoint, kCalDialPoints> t = [] {
        std::array<QPoint, kCalDialPoints> d{};
        for (int i = 0; i < kCalDialPoints; ++i) {
            const double a = kDegreesPerPoint * i * std::numbers::pi / 180.0;
            d[static_cast<std::size_t>(i)] =
                QPoint(static_cast<int>(std::lround(kCalDialRadius * std::sin(a))),
                       static_cast<int>(std::lround(-kCalDialRadius * std::cos(a))));
        }
        return d;
    }();
    return t;
}

} // namespace

QPoint cal_oDialPoint(int index) {
    return dial()[static_cast<std::size_t>(((index % kCalDialPoints) + kCalDialPoints) % kCalDialPoints)];
}

cal_CClock::cal_CClock(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent); // drawn whole, without erasing
}

void cal_CClock::vSetTime(int hour, int minute, int second) {
    m_nHour = ((hour % kHours) + kHours) % kHours;
    m_nMinute = minute;
    m_nSecond = second;
    update();
}

QPoint cal_CClock::oScaled(int index, int length) {
    const QPoint p = cal_oDialPoint(index);
    // Integer division truncates toward zero, as the table is meant to be scaled.
    return QPoint(p.x() * length / kCalDialRadius, p.y() * length / kCalDialRadius);
}

cal_THand cal_CClock::tHand(int index, int lengthPct, int widthPct, int tailPct) const {
    const int r = nRadius();
    return {oScaled(index + kQuarter, widthPct * r / 100), oScaled(index, lengthPct * r / 100),
            oScaled(index + kHalf, tailPct * r / 100)};
}

cal_THand cal_CClock::tMinuteHand() const {
    return tHand(m_nMinute, kMinuteTip, kMinuteWidth, kMinuteTail);
}
cal_THand cal_CClock::tHourHand() const {
    return tHand(nHourIndex(), kHourTip, kHourWidth, kHourTail);
}
QPoint cal_CClock::oSecondTip() const {
    return oScaled(m_nSecond, kSecondTip * nRadius() / 100);
}

void cal_CClock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = width(), h = height();
    const QPoint c(w / 2, h / 2);
    const int r = nRadius();
    const QColor silver = OD_CDC::oColor(kCalSilver);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(silver);
    p.drawRect(QRect(QPoint(1, 1), QPoint(w - 2, h - 2)));
    for (int i = 0; i < kCalDialPoints; ++i) {
        const QPoint d = cal_oDialPoint(i);
        const QPoint at(c.x() + d.x() * r / kCalDialRadius, c.y() + d.y() * r / kCalDialRadius);
        if (i % 5 == 0)
            p.fillRect(QRect(at, QSize(kTickBig, kTickBig)), Qt::black);
        else
            p.drawPoint(at);
    }
    for (const cal_THand& hand : {tMinuteHand(), tHourHand()}) {
        p.drawLine(c + hand.oSide, c + hand.oTip);
        p.drawLine(c - hand.oSide, c + hand.oTip);
        p.drawLine(c + hand.oSide, c + hand.oTail);
        p.drawLine(c - hand.oSide, c + hand.oTail);
    }
    p.drawLine(c, c + oSecondTip());
}
