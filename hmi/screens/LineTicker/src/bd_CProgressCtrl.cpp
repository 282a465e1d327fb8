/*
 * Turns position messages into a bar and paints it. lSendMessage either clamps the position into
 * the range or, in snake mode, passes the movement to vSnake, which moves a head and a tail.
 * paintEvent converts these positions to pixels, lets vDrawRun or a brush fill the bar and lays
 * the text from sDrawnText over it. Style bits are read again at each paint, so changing them
 * needs no other preparation.
 */
#include "bd_CProgressCtrl.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstdlib>

namespace {

// The reverse of tColour: red goes to the low byte, blue to the third.
std::uint32_t tRgb(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

} // namespace

bd_CProgressCtrl::bd_CProgressCtrl(QWidget* parent) : QWidget(parent) {
    // The system's colours: button face, caption text, button text, active caption.
    const QPalette pal = QApplication::palette();
    m_tBk = tRgb(pal.color(QPalette::Button));
    m_tTextBar = tRgb(pal.color(QPalette::HighlightedText));
    m_tTextBk = tRgb(pal.color(QPalette::ButtonText));
    m_tBarColours = {tRgb(pal.color(QPalette::Highlight)), tRgb(pal.color(QPalette::Highlight))};
    setAttribute(Qt::WA_OpaquePaintEvent); // background erasing suppressed: the paint fills it all
}

void bd_CProgressCtrl::vSetRange(int lower, int upper) {
    m_nLower = lower;
    m_nUpper = upper;
    update();
}

// Step and position messages return the previous value, colour messages a fixed one, and an
// unknown message returns 0 and changes nothing.
long bd_CProgressCtrl::lSendMessage(unsigned message, unsigned long wParam, long lParam) {
    switch (message) {
    case kPbmSetBarColor: {
        const auto l = static_cast<std::uint32_t>(lParam);
        // A second colour of 0 means none given: the first is repeated and the bar is solid.
        m_tBarColours = {l, wParam != 0 ? static_cast<std::uint32_t>(wParam) : l};
        update();
        return kDefaultColour;
    }
    case kPbmSetBkColor:
        m_tBk = static_cast<std::uint32_t>(lParam);
        update();
        return kDefaultColour;
    case kPbmSetStep: {
        const int old = m_nStep;
        m_nStep = static_cast<int>(wParam);
        return old;
    }
    case kPbmSetPos:
    case kPbmDeltaPos:
    case kPbmStepIt: {
        const int old = m_nPos;
        // The cast through long brings back a negative movement that the caller passed as an
        // unsigned number.
        const int value = message == kPbmStepIt ? m_nStep : static_cast<int>(static_cast<long>(wParam));
        if (m_uStyle & kSnake) {
            // vSnake works with movements, so an absolute position is first turned into its
            // distance from the current one.
            vSnake(message == kPbmSetPos ? value - m_nPos : value);
        } else {
            int pos = message == kPbmSetPos ? value : m_nPos + value;
            // The standard control keeps the position in its range (step it wraps to the lower end).
            if (message == kPbmStepIt && pos > m_nUpper) pos = m_nLower + (pos - m_nUpper);
            m_nPos = std::clamp(pos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
        }
        update();
        return old;
    }
    default:
        return 0;
    }
}

// Moves the head by `delta` and lets the tail follow. With range 0 to 100 and size 40, a head at
// 90 moved by 20 goes to 110 with the tail at 70, so the snake slides out at the end. From 130,
// another 20 passes 140: the head restarts at 10, the tail at 0, and kFarEnd flips so the next
// pass comes from the other side.
void bd_CProgressCtrl::vSnake(int delta) {
    int pos = m_nPos;
    if (pos >= m_nUpper) pos = std::max(pos, m_nTail + m_nSnakeSize);
    pos += delta;
    if (pos > m_nUpper + m_nSnakeSize) {
        pos = std::min(m_nUpper + m_nSnakeSize, pos + m_nLower - (m_nUpper + m_nSnakeSize));
        m_uStyle ^= kFarEnd;
    } else if (pos >= m_nUpper) {
        update();
    }
    // The tail waits at the lower end until the head is a full snake length away: head 30 with
    // size 40 keeps it at 0.
    m_nTail = std::max(pos - m_nSnakeSize, m_nLower);
    m_nPos = pos; // the snake's head may run past the upper end by its size
}

// Paints the colour run over `run` but lets only `bar` show. If `run` is the whole area, each
// colour keeps its place while the bar grows.
void bd_CProgressCtrl::vDrawRun(QPainter& p, const QRect& bar, const QRect& run) {
    p.save();
    p.setClipRect(bar);
    const bool vertical = m_uStyle & kVertical;
    const int n = static_cast<int>(m_tBarColours.size());
    // A run needs two colours; a single one fills the bar, and an empty list fills it black.
    if (n <= 1) {
        p.fillRect(bar, tColour(n == 1 ? m_tBarColours[0] : 0));
        p.restore();
        return;
    }
    const int length = vertical ? run.height() : run.width();
    const int sections = n - 1;
    const bool lowDepth = depth() < 8;
    for (int s = 0; s < sections; ++s) {
        const QColor a = tColour(m_tBarColours[s]), b = tColour(m_tBarColours[s + 1]);
        // Both ends come from the same formula, so neighbouring sections meet without gaps: 100
        // pixels in 3 sections split at 33 and 66.
        const int from = length * s / sections, to = length * (s + 1) / sections;
        // At least 1, so that the clamp below has a valid upper bound even when a section has no
        // pixels.
        const int secLen = std::max(to - from, 1);
        int k = std::max(
            {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
        // One band for each step of the colour channel that changes most, but not more bands than
        // pixels. A difference of 10 over 100 pixels gives 10 bands of 10 pixels; equal colours
        // give one band.
        k = std::clamp(k, 1, secLen);
        if (lowDepth) k = 1;
        for (int i = 0; i < k; ++i) {
            const int b0 = from + secLen * i / k, b1 = from + secLen * (i + 1) / k;
            const QColor c(a.red() + (b.red() - a.red()) * i / k, a.green() + (b.green() - a.green()) * i / k,
                           a.blue() + (b.blue() - a.blue()) * i / k);
            // A vertical run starts at the bottom. QRect::bottom() and right() name the last pixel
            // inside, hence the + 1 here and below.
            QRect band = vertical ? QRect(run.left(), run.bottom() + 1 - b1, run.width(), b1 - b0)
                                  : QRect(run.left() + b0, run.top(), b1 - b0, run.height());
            if (m_uStyle & kFarEnd)
                band = vertical ? QRect(run.left(), run.top() + b0, run.width(), b1 - b0)
                                : QRect(run.right() + 1 - b1, run.top(), b1 - b0, run.height());
            p.fillRect(band, c);
        }
    }
    p.restore();
}

// The percentage wins if both text bits are set. A zero span gives 0 instead of a division by
// zero.
QString bd_CProgressCtrl::sDrawnText() const {
    if (!(m_uStyle & kTextMask)) return {};
    const bool percent = m_uStyle & kShowPercent;
    QString format =
        m_sFormat.isEmpty() ? (percent ? QStringLiteral("%d%%") : QStringLiteral("%d")) : m_sFormat;
    const int span = m_nUpper - m_nLower;
    const int value = percent ? (span != 0 ? (m_nPos - m_nLower) * 100 / span : 0) : m_nPos;
    // The number goes in first, then the doubled sign is reduced: "%d%%" at 45 becomes "45%%" and
    // then "45%".
    format.replace(QStringLiteral("%d"), QString::number(value));
    format.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return format;
}

void bd_CProgressCtrl::paintEvent(QPaintEvent* event) {
    // Drawn into a picture of the clip box, copied to the window at the end (no flicker).
    const QRect clip = event->rect();
    // At least one pixel each way, because a painter cannot start on an empty image.
    QImage image(clip.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&image);
    // Lets the rest of the method draw in widget coordinates although the picture begins at the
    // clip corner.
    p.translate(-clip.topLeft());
    QRect r = rect();
    if (m_opBkBrush)
        p.fillRect(r, *m_opBkBrush);
    else
        p.fillRect(r, tColour(m_tBk));
    // The margins come off after the background is filled, so they show the background colour.
    r.adjust(m_nMargin[0], m_nMargin[1], -m_nMargin[2], -m_nMargin[3]);
    const int span = m_nUpper - m_nLower;
    // A snake's head may lie past the upper end while its tail is still visible, so the limit is
    // wider there.
    const int hi = (m_uStyle & kSnake) ? m_nUpper + m_nSnakeSize : m_nUpper;
    if (span != 0 && m_nPos >= m_nLower && m_nPos <= hi) {
        const bool vertical = m_uStyle & kVertical;
        const int length = vertical ? r.height() : r.width();
        // Position 45 of 0 to 100 on 200 pixels gives 90. The head stops at the upper end for
        // drawing, and the 64-bit product keeps a large range from overflowing.
        const int head =
            static_cast<int>(static_cast<long long>(length) * (std::min(m_nPos, m_nUpper) - m_nLower) / span);
        const int tail = (m_uStyle & kSnake)
                             ? static_cast<int>(static_cast<long long>(length) * (m_nTail - m_nLower) / span)
                             : 0;
        QRect bar;
        if (!vertical)
            bar = (m_uStyle & kFarEnd) ? QRect(r.right() + 1 - head, r.top(), head - tail, r.height())
                                       : QRect(r.left() + tail, r.top(), head - tail, r.height());
        else
            bar = (m_uStyle & kFarEnd) ? QRect(r.left(), r.top() + tail, r.width(), head - tail)
                                       : QRect(r.left(), r.bottom() + 1 - head, r.width(), head - tail);
        if (bar.width() > 0 && bar.height() > 0) {
            if (m_opBarBrush)
                p.fillRect(bar, *m_opBarBrush);
            else
                vDrawRun(p, bar, (m_uStyle & kRunOnBar) ? bar : r);
        }
        const QString text = sDrawnText();
        if (!text.isEmpty()) {
            p.setFont(font());
            const QFontMetrics fm(font());
            QRect box = r;
            bool draw = true;
            if (m_uStyle & kTextOnBar) {
                box = bar;
                draw = (vertical ? bar.height() >= fm.height() : bar.width() >= fm.horizontalAdvance(text));
            }
            if (draw) {
                const int flags = Qt::AlignHCenter | Qt::AlignVCenter;
                // With two different colours the same text is drawn twice at the same place, once
                // clipped to the bar and once to the rest. A letter across the bar's edge thus
                // changes colour at that edge.
                if (m_tTextBar == m_tTextBk) {
                    p.setPen(tColour(m_tTextBar));
                    p.drawText(box, flags, text);
                } else {
                    p.save();
                    p.setClipRect(bar);
                    p.setPen(tColour(m_tTextBar));
                    p.drawText(box, flags, text);
                    p.restore();
                    p.save();
                    QRegion rest = QRegion(r).subtracted(QRegion(bar));
                    p.setClipRegion(rest);
                    p.setPen(tColour(m_tTextBk));
                    p.drawText(box, flags, text);
                    p.restore();
                }
            }
        }
    }
    p.end();
    QPainter w(this);
    w.drawImage(clip.topLeft(), image);
}
