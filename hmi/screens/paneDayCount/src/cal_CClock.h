// The analogue clock of the calendar screen: a silver face with 60 ticks and the hour, minute and second
// hands, drawn from a dial table of radius 8000 scaled to the clock's radius.
#pragma once

#include "ScreenPlugin.h"

#include <QPoint>
#include <QWidget>

#include <array>

inline constexpr int kCalDialRadius = 8000;
inline constexpr int kCalDialPoints = 60;
inline constexpr COLORREF kCalSilver = 0xC0C0C0; // RGB(192, 192, 192)

// Point i of the dial: 6 degrees apart, clockwise from 12 o'clock, y growing downward.
QPoint cal_oDialPoint(int index);

// One hand: the side points (centre ± s), the tip and the tail, as offsets from the centre.
struct cal_THand {
    QPoint oSide, oTip, oTail;
};

class cal_CClock : public QWidget {
public:
    explicit cal_CClock(QWidget* parent);
    // Hour 0-11 (13-23 and 12 are taken modulo 12), minute, second.
    void vSetTime(int hour, int minute, int second);

    int nHour() const { return m_nHour; }
    int nMinute() const { return m_nMinute; }
    int nSecond() const { return m_nSecond; }
    // The measures of the current size: radius cy − 20, hand lengths as percentages of it.
    int nRadius() const { return height() / 2 - kCalRimInset; }
    int nHourIndex() const { return 5 * m_nHour + m_nMinute / 12; }
    cal_THand tMinuteHand() const;
    cal_THand tHourHand() const;
    QPoint oSecondTip() const;

    static constexpr int kCalRimInset = 20;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    cal_THand tHand(int index, int lengthPct, int widthPct, int tailPct) const;
    static QPoint oScaled(int index, int length);
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
};
