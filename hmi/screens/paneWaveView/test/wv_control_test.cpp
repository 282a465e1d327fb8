// The scope control, the text box and the settings file: geometry, layers' pixels, texts, histories and
// the file's bytes.
#include "CScopeCtrl.h"
#include "EXTC_CTBoxWnd.h"
#include "scp_Dialogs.h"
#include "scp_Settings.h"

#include <QLabel>

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// A COLORREF keeps red in its lowest byte while qRgb takes red first, so the bytes are picked
// apart here. 0x00FFFF therefore becomes red 255, green 255, blue 0, which the tests call yellow,
// and 0xFF00FF becomes magenta.
QRgb rgb(COLORREF c) {
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A control of the screen's size (client 526 x 310), sample time 8, X grid 500, Y grid 10.
struct Scope {
    // Declared before the control so that it outlives it: members are destroyed in reverse order,
    // and the control is created with this widget as its parent.
    QWidget parent;
    CScopeCtrl c;
    Scope() {
        c.Create(QRect(0, 0, 526, 310), &parent, 100100);
        c.sc_vSetLineCount(8);
        for (int i = 1; i <= 8; ++i) {
            c.sc_vSetLinePos(i);
            c.sc_vSetSampleTime(8.0);
            c.line(i).nUse = i == 1 ? 1 : 0;
        }
        c.sc_vSetLinePos(1);
        c.sc_vSetLineColor(0x00FFFF);
    }
    void run() {
        // sc_vSetStartStop is a toggle, so the guard keeps a second run() from stopping a control
        // that is already running.
        if (!c.m_nRunning) c.sc_vSetStartStop();
    }
    // Leaves the given line selected. The time advances before each value, so the first sample
    // lies at t0 + 8: feed(1, {a, b}) gives times 8 and 16. The count starts again at t0 with each
    // call, so successive calls repeat the same times unless the caller passes another t0.
    void feed(int line, std::initializer_list<double> values, int t0 = 0) {
        c.sc_vSetLinePos(line);
        int t = t0;
        for (double v : values)
            c.sc_vSetLineVal(t += 8, v);
    }
    // Columns of the plot layer that hold the colour.
    int columnsWith(QRgb colour, int x0 = 0, int x1 = 526) const {
        int n = 0;
        const QImage& img = c.plotLayer();
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixel(x, y) == colour) {
                    // A column counts once however many of its rows match, hence the break after
                    // the first hit. x1 itself is not looked at.
                    ++n;
                    break;
                }
        return n;
    }
    // Rows of column x in the plot layer that hold the colour.
    std::vector<int> rowsAt(int x, QRgb colour) const {
        // Filled from top to bottom, so the rows come out ascending. A comparison with a
        // one-element vector thus checks the position and also that the trace is one pixel thick
        // in that column.
        std::vector<int> r;
        for (int y = 0; y < c.plotLayer().height(); ++y)
            if (c.plotLayer().pixel(x, y) == colour) r.push_back(y);
        return r;
    }
};

} // namespace

TEST(ScopeCtrl, GeometryScalesAndTexts) {
    Scope s;
    CScopeCtrl& c = s.c;
    EXPECT_EQ(c.nPlotRight(), 516);
    EXPECT_EQ(c.nPlotBottom(), 300);
    EXPECT_EQ(c.nCellHeight(), 48);
    EXPECT_EQ(c.nCellWidth(), 63);
    EXPECT_EQ(c.nLaneHeight(), 29);
    s.run();
    s.feed(1, {0.0});
    c.sc_vDraw();
    // The plot is 516 - 10 = 506 pixels wide, or 63.25 for each of eight cells. A cell stands for
    // 500 ms and a sample for 8 ms, so a sample takes 63.25 x 8 / 500 = 1.012 pixels. The rounded
    // cell width of 63 would give 1.008 and fail the tolerance.
    EXPECT_NEAR(c.dPixelsPerSample(), 1.012, 1e-9);
    // One cell of 48 pixels stands for the Y grid of 10 units.
    EXPECT_NEAR(c.dPixelsPerUnit(), 4.8, 1e-9);
    EXPECT_NEAR(c.dChartUnit(), 12.0, 1e-9);
    // Texts are looked up by layer and exact position, and the trailing blanks belong to the
    // expected string.
    EXPECT_EQ(c.sTextAt(0, 15, 250), QString("X grid : 500.0 (msec)     "));
    EXPECT_EQ(c.sTextAt(0, 15, 265), QString("Y grid : 10.000"));
    EXPECT_EQ(c.sTextAt(0, 15, 280), QString("Ctrl + s : Save BMP File"));
    // The picture: background, grid border and centre cross in the grid colour.
    const QImage pic = c.oCompose();
    // (5, 5) lies in the margin outside the grid, (10, 100) on the left border, and x = 258 is the
    // column of the centre cross, the same centre the circular graph uses.
    EXPECT_EQ(pic.pixel(5, 5), rgb(CScopeCtrl::kBackground));
    EXPECT_EQ(pic.pixel(10, 100), rgb(CScopeCtrl::kGridColour));
    EXPECT_EQ(pic.pixel(258, 40), rgb(CScopeCtrl::kGridColour));
}

TEST(ScopeCtrl, HistoryIsCappedAndTheStepFactorBounded) {
    Scope s;
    s.run();
    s.c.sc_vSetLinePos(1);
    for (int i = 0; i < 5000; ++i)
        s.c.sc_vSetLineVal(i, i);
    // 5000 samples go in and 4999 remain: the oldest, value 0, is dropped from the front, so the
    // history begins at 1. The queue of samples waiting to be drawn is not shortened with it and
    // still holds 5000.
    EXPECT_EQ(s.c.line(1).aHistValue.size(), 4999u);
    EXPECT_EQ(s.c.line(1).aHistTime.size(), 4999u);
    EXPECT_EQ(s.c.line(1).aHistValue.front(), 1.0);
    EXPECT_EQ(s.c.line(1).aNewValue.size(), 5000u);
    // A value that is no number is not taken; a huge one draws at the picture's edge.
    s.c.sc_vSetLineVal(5000, std::nan(""));
    s.c.sc_vSetLineVal(5000, INFINITY);
    // The count has not moved, so neither the NaN nor the infinity reached the queue.
    EXPECT_EQ(s.c.line(1).aNewValue.size(), 5000u);
    // Finite values are accepted whatever their size. At 4.8 pixels a unit this one is far beyond
    // the range of int, so it has to be bounded before it can become a pixel row.
    s.c.sc_vSetLineVal(5001, 1e300);
    s.c.sc_vDraw();
    // The draw consumes the waiting samples, including the huge one.
    EXPECT_EQ(s.c.line(1).aNewValue.size(), 0u);
    // A line not in use, or a stopped control, takes nothing.
    s.c.sc_vSetLinePos(2);
    s.c.sc_vSetLineVal(0, 1.0);
    EXPECT_TRUE(s.c.line(2).aHistValue.empty());

    // The factor is the old one plus the shift, held between 1 and 30: 1 - 5 = -4 becomes 1, 1 +
    // 40 = 41 becomes 30, and 5 + 3 = 8 passes unchanged.
    const struct { int from, delta, expected; } shifts[] = {{1, -5, 1}, {1, 40, 30}, {5, 3, 8}};
    for (const auto& t : shifts) {
        s.c.m_nStep = t.from;
        s.c.sc_vSetShiftPixel(t.delta);
        EXPECT_EQ(s.c.m_nStep, t.expected);
    }
}

TEST(ScopeCtrl, YZoomAndAutoScale) {
    Scope s;
    CScopeCtrl& c = s.c;
    c.m_dYGrid = 10.0;
    c.m_dZoomStep = 10.0;
    // Scaling up subtracts the zoom step from the grid. A result of 0 is refused and the old grid
    // kept, not replaced by some smallest value, because the grid divides the cell height to give
    // the pixels per unit.
    c.sc_vScaleUpY(); // would reach 0
    EXPECT_EQ(c.m_dYGrid, 10.0);
    c.m_dYGrid = 9990.0;
    // The upper end works the same way: 9990 + 10 is refused outright and leaves 9990.
    c.sc_vScaleDownY(); // would reach 10000
    EXPECT_EQ(c.m_dYGrid, 9990.0);
    c.m_dYGrid = 30.0;
    c.sc_vScaleUpY();
    EXPECT_EQ(c.m_dYGrid, 20.0);

    // All samples 0: nothing changes.
    s.run();
    // With a largest value of 0 there is nothing to scale to: a grid computed from it would be 0.
    // The grid and the mark m_nAutoScaled both stay as they are.
    s.feed(1, {0.0, 0.0, 0.0});
    c.sc_vAutoScale();
    EXPECT_EQ(c.m_dYGrid, 20.0);
    EXPECT_EQ(c.m_nAutoScaled, 0);
    // Largest 100: (whole part of 100 / 3) x 1.25; the zoom step shrinks once.
    s.feed(1, {100.0, -20.0});
    c.sc_vAutoScale();
    // 100 / 3 is cut to 33, and 33 x 1.25 = 41.25. The zoom step falls from 10 to 2 along with it.
    EXPECT_DOUBLE_EQ(c.m_dYGrid, 33 * 1.25);
    EXPECT_DOUBLE_EQ(c.m_dZoomStep, 2.0);
    // Samples below one unit a division: the grid is the unrounded share, never 0.
    s.feed(1, {0.6});
    c.sc_vAutoScale();
    EXPECT_DOUBLE_EQ(c.m_dYGrid, 0.6 / 3 * 1.25);
    EXPECT_DOUBLE_EQ(c.m_dZoomStep, 2.0);
}

TEST(ScopeCtrl, TimeGraphTraceScrollsInFromTheRight) {
    Scope s;
    CScopeCtrl& c = s.c;
    s.run();
    const QRgb yellow = rgb(0x00FFFF);
    s.feed(1, {10.0, 10.0, 10.0});
    c.sc_vDraw();
    // The newest sample at the right edge R, y = 150 - 10 x 4.8 = 102.
    EXPECT_EQ(s.rowsAt(516, yellow), std::vector<int>{102});
    // Three samples are in already and 20 rounds add two each, which makes 43. At 1.012 pixels a
    // sample that is about 43.5 pixels; the bounds of 40 and 46 below leave room for rounding.
    for (int k = 0; k < 20; ++k) {
        s.feed(1, {10.0, 10.0});
        c.sc_vDraw();
    }
    // 43 samples a pixel apart move the trace about 43 pixels in from the right edge.
    const int cols = s.columnsWith(yellow);
    EXPECT_GE(cols, 40);
    EXPECT_LE(cols, 46);
    // Column 480 lies 36 pixels back from the right edge, within the 43 the trace has covered.
    // Column 400 lies 116 pixels back, where nothing has arrived yet.
    EXPECT_EQ(s.rowsAt(480, yellow), std::vector<int>{102});
    EXPECT_TRUE(s.rowsAt(400, yellow).empty());
    // Nothing is drawn in the margins.
    for (int y = 0; y < 310; ++y)
        EXPECT_NE(c.plotLayer().pixel(517 + 3, y), yellow);
}

TEST(ScopeCtrl, TriggerStopsWithTheCrossingNearTheMiddle) {
    for (int edge : {CScopeCtrl::kRising, CScopeCtrl::kFalling}) {
        Scope s;
        CScopeCtrl& c = s.c;
        // The trigger is armed on channel 1 at level 2.0. The samples go from 1.0 to 3.0 and never
        // fall, so the same input should stop the rising trigger and leave the falling one
        // running.
        c.m_nTrigOn = 1;
        c.m_nTrigEdge = edge;
        c.m_dTrigLevel = 2.0;
        c.m_nTrigChannel = 1;
        s.run();
        int drains = 0;
        // Each round adds ten samples, and the rise comes after 50. Half the plot is about 253
        // pixels or 250 samples, so a stop is due some 25 rounds after the rise. The bound of 60
        // leaves room for that and ends the falling case, which does not stop by itself.
        for (int k = 0; k < 60 && c.m_nRunning; ++k, ++drains) {
            for (int j = 0; j < 10; ++j)
                s.feed(1, {k < 5 ? 1.0 : 3.0});
            c.sc_vDraw();
        }
        if (edge == CScopeCtrl::kRising) {
            ASSERT_EQ(c.m_nRunning, 0);
            // The rise lies about half the plot left of the right edge: its vertical stroke of ten pixels
            // (from 1 to 3 at 4.8 pixels a unit) in yellow.
            const QRgb yellow = rgb(0x00FFFF);
            int riseX = -1;
            // The flat parts of the trace fill few rows in a column; the rise from 1 to 3 spans 2
            // x 4.8 = 9.6 pixels. The first column from the left with at least ten yellow rows is
            // therefore the crossing.
            for (int x = 10; x <= 516 && riseX < 0; ++x)
                if (s.rowsAt(x, yellow).size() >= 10) riseX = x;
            // The tolerance of 15 is wider than the ten or so pixels by which one round of ten
            // samples moves the trace.
            EXPECT_NEAR(riseX, 258, 15) << drains;
        } else {
            EXPECT_EQ(c.m_nRunning, 1) << "a rising crossing does not stop a falling trigger";
        }
    }
}

TEST(ScopeCtrl, RisingTimeLabelsAreKeptInsideThePlot) {
    struct Case {
        double low, high;
        int labelY;
    } cases[] = {{-100.0, 100.0, -1}, {50.0, 100.0, 75}, {-100.0, -50.0, 225}};
    for (const Case& t : cases) {
        Scope s;
        CScopeCtrl& c = s.c;
        c.m_nRiseUse = 1;
        c.m_nRiseFirst = static_cast<int>(t.low);
        c.m_nRiseSecond = static_cast<int>(t.high);
        c.m_dYGrid = 1.0; // thresholds of 50 or more lie outside the plot
        s.run();
        c.texts().clear();
        // Starting at 100, the samples lie at 108, 116, 124 and 132. The first one above the low
        // threshold is at 116 and the first above the high one at 132, so the rising time is 16.
        // The same spacing holds for each pair of thresholds.
        s.feed(1, {t.low - 1, t.low + 1, (t.low + t.high) / 2, t.high + 1}, 100);
        c.sc_vDraw();
        QString label;
        int y = -1;
        // The label is found by its layer and column. If none is written there, label stays empty
        // and the comparison with 16 fails.
        for (const auto& tx : c.texts())
            if (tx.nLayer == 1 && tx.nX == 496) {
                label = tx.sText;
                y = tx.nY;
            }
        EXPECT_EQ(label, QString("16")) << t.low;
        if (t.labelY >= 0) {
            EXPECT_EQ(y, t.labelY);
        }
    }
}

TEST(ScopeCtrl, TimingChartBusesAndBits) {
    Scope s;
    CScopeCtrl& c = s.c;
    c.m_nMode = CScopeCtrl::kTimingChart;
    c.line(1).nField = 1; // a bus
    c.line(2).nUse = 1;
    c.line(2).nField = 0; // one bit
    c.sc_vSetLinePos(2);
    c.sc_vSetLineColor(0xFF00FF);
    // The mode and the lines' fields were changed directly in the members, so the control is told
    // to rebuild its picture before sampling starts.
    c.sc_vInvalidateCtrl();
    s.run();
    const QRgb yellow = rgb(0x00FFFF), magenta = rgb(0xFF00FF);
    // Fifteen samples reach about 15 pixels in from the right edge, so column 505, eleven pixels
    // back, already holds both traces.
    for (int k = 0; k < 5; ++k) {
        s.feed(1, {7.0, 7.0, 7.0});
        s.feed(2, {1.0, 1.0, 1.0});
        c.sc_vDraw();
    }
    // The bus constant: two rails only (at the baseline and 12 pixels above it), no value written.
    const int base1 = c.nLaneBase(1);
    // The terms are the plot's top at 10, one lane of 29 pixels, and 14, half a lane rounded down.
    EXPECT_EQ(base1, 10 + 29 + 14);
    EXPECT_EQ(s.rowsAt(505, yellow), (std::vector<int>{base1 - 12, base1}));
    int values = 0;
    for (const auto& t : c.texts())
        if (t.nLayer == 1) ++values;
    EXPECT_EQ(values, 0);
    // The bit at 1 lies s x a = 12 pixels above its baseline.
    EXPECT_EQ(s.rowsAt(505, magenta), std::vector<int>{c.nLaneBase(2) - 12});
    // One change: one crossing and its value.
    s.feed(1, {9.0});
    s.feed(2, {1.0});
    c.sc_vDraw();
    std::vector<QString> written;
    for (const auto& t : c.texts())
        if (t.nLayer == 1) written.push_back(t.sText);
    EXPECT_EQ(written, std::vector<QString>{"9"});
    // The crossing's two diagonals cover the lane's 13 rows between the rails left of the sample.
    std::set<int> rows;
    for (int x = 511; x <= 516; ++x)
        for (int y : s.rowsAt(x, yellow))
            rows.insert(y);
    // The rows from base1 - 12 to base1 are 13 when both ends are counted. Collecting them in a
    // set merges rows that both diagonals touch.
    EXPECT_EQ(rows.size(), 13u);
    EXPECT_EQ(*rows.begin(), base1 - 12);
}

TEST(ScopeCtrl, CircularGraphMagnificationStatisticsAndAutoStop) {
    Scope s;
    CScopeCtrl& c = s.c;
    c.m_nMode = CScopeCtrl::kCircular;
    for (int i = 1; i <= 4; ++i)
        c.line(i).nUse = 1;
    c.m_dRadius = 10.0;
    c.m_dCentre[0] = c.m_dCentre[1] = 0.0;
    c.m_dExtension = 0.0;
    s.run();
    c.sc_vDraw();
    EXPECT_EQ(c.dMagnification(), 1.0);
    // The radius is drawn two cells long, 2 x 48 = 96 pixels, so a radius of 10 gives 9.6 pixels a
    // unit. The point (10, 0) therefore lands 96 pixels right of the centre.
    EXPECT_DOUBLE_EQ(c.dCircleRatio(), 2.0 * 48 / 10.0);
    // A point on the circle lies on the drawn circle; one at the centre at the centre.
    const QPoint on = c.oCircularPoint(10.0, 0.0, 1.0);
    EXPECT_EQ(on, QPoint((506 + 10) / 2 + 96, 150));
    EXPECT_EQ(c.oCircularPoint(0.0, 0.0, 1.0), QPoint(258, 150));
    c.m_dExtension = 0.01;
    // The extension is the deviation that is drawn 20 pixels long: 20 / 0.01 = 2000 pixels a unit,
    // about 208 times the plain 9.6. An extension of 0 cannot be divided by and stands for a
    // magnification of 1.
    EXPECT_DOUBLE_EQ(c.dMagnification(), (20 / 0.01) / 9.6);

    // Only one axis moving never sets moving.
    c.m_dExtension = 0.0;
    for (int k = 0; k < 50; ++k) {
        s.feed(1, {k * 0.1});
        s.feed(2, {0.0});
        s.feed(3, {k * 0.1});
        s.feed(4, {0.0});
    }
    c.sc_vDraw();
    EXPECT_EQ(c.m_nMoving, 0);

    // A circle sampled with radii 9.99 .. 10.02: the extremes; then 100 motionless samples stop it.
    const double radii[] = {10.0, 9.99, 10.0, 10.02, 10.01, 10.0};
    for (int k = 0; k < 60; ++k) {
        // The six radii repeat ten times over the 60 samples, so the smallest and the largest each
        // occur at several angles. The angle runs to 5.9 radians, just short of a full turn.
        const double a = k * 0.1, r = radii[k % std::size(radii)];
        s.feed(1, {r * std::cos(a)});
        s.feed(2, {r * std::sin(a)});
        s.feed(3, {r * std::cos(a)});
        s.feed(4, {r * std::sin(a)});
    }
    c.sc_vDraw();
    EXPECT_EQ(c.m_nMoving, 1);
    // The samples fed before the circle had radii between 0 and 4.9. A minimum of 9.990 shows that
    // samples taken while m_nMoving was 0 do not enter the extremes.
    EXPECT_EQ(QString::asprintf("%.3f", c.m_dMinCmdR), QString("9.990"));
    EXPECT_EQ(QString::asprintf("%.3f", c.m_dMaxCmdR), QString("10.020"));
    c.sc_vDraw();
    EXPECT_EQ(c.sTextAt(0, 346, 190), QString("min R :    9.990"));
    EXPECT_EQ(c.sTextAt(0, 346, 205), QString("max R :   10.020"));
    // One move to (1, 1), then 100 samples without motion.
    for (int k = 0; k < 101; ++k) {
        s.feed(1, {1.0});
        s.feed(2, {1.0});
        s.feed(3, {1.0});
        s.feed(4, {1.0});
    }
    c.sc_vDraw();
    EXPECT_EQ(c.m_nRunning, 0);
    // The still counter and the moving mark are cleared by the stop, so neither carries over into
    // the next start.
    EXPECT_EQ(c.m_nStill, 0);
    EXPECT_EQ(c.m_nDrawActive, 0);
    EXPECT_EQ(c.m_nMoving, 0);
}

TEST(ScopeCtrl, CursorReadoutStopsAtTheOldestEntry) {
    Scope s;
    CScopeCtrl& c = s.c;
    s.run();
    s.feed(1, {4.0, 5.0, 6.0});
    c.sc_vDraw();
    // The second call of the toggle; the first was made by run().
    c.sc_vSetStartStop(); // stopped
    c.m_nCursorState = CScopeCtrl::kCursorShown;
    // 516 - 20 = 496 pixels back would be about 490 samples, while the history holds three. The
    // index has to be held at the oldest entry, whose value is 4.
    c.m_dCursorX = 20; // far further back than the three samples reach
    c.sc_vSelect();
    // The readout shows the oldest sample, not memory before it.
    EXPECT_EQ(c.sTextAt(0, 446, 300 - 15 * 8), QString("   4.000"));
}

TEST(TextBox, TextsAnimationAlignmentAndFill) {
    // Keeps the drawing calls in the order they are made. It and the parent are declared before
    // the box and so outlive it, which matters because the box draws through the recorder's
    // pointer.
    struct Rec : OD_IDrawRecorder {
        std::vector<OD_TDrawCall> calls;
        void vRecord(const OD_TDrawCall& c) override { calls.push_back(c); }
    } rec;
    QWidget parent;
    EXTC_CTBoxWnd box;
    ASSERT_TRUE(box.EXTC_bCreateFrm(10, 10, 100, 20, &parent));
    // One less than the 20 asked for: the number of the last pixel row, and the distance the texts
    // travel when they scroll.
    EXPECT_EQ(box.EXTC_nBoxHeight(), 19);
    box.EXTC_vSetRecorder(&rec);
    // Mode 0 shows the text at once, while mode 1 further down scrolls it in with the timer.
    box.EXTC_vSetText("Stop chart", 0);
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls[0].nKind, OD_TDrawCall::kFill);
    // A QRect made from two corner points includes both, so this is the full 100 x 20 area.
    EXPECT_EQ(rec.calls[0].oRect, QRect(QPoint(0, 0), QPoint(99, 19)));
    rec.calls.clear();
    box.EXTC_vSetText("Stop chart", 0); // already shown
    EXPECT_TRUE(rec.calls.empty());

    box.EXTC_vSetText("Start chart", 1);
    EXPECT_TRUE(box.EXTC_bAnimating());
    std::vector<int> oldTops, newTops;
    for (int tick = 0; tick < 4; ++tick) {
        rec.calls.clear();
        // The timer handler is called directly, so the animation runs without an event loop and
        // without waiting.
        box.OnTimer(EXTC_CTBoxWnd::kScrollTimer);
        for (const auto& call : rec.calls)
            if (call.nKind == OD_TDrawCall::kText)
                (call.sText == "Stop chart" ? oldTops : newTops).push_back(call.oRect.top());
    }
    // At tick k the old text stands at the whole part of k x 19 / 4: 4.75, 9.5, 14.25 and 19 are
    // cut to 4, 9, 14 and 19. The new text is placed at 19 minus that, so the two stay one box
    // height apart. The fourth tick also draws the finished text, hence the extra 0.
    EXPECT_EQ(oldTops, (std::vector<int>{4, 9, 14, 19}));
    EXPECT_EQ(newTops, (std::vector<int>{15, 10, 5, 0, 0})); // the last: the plain text
    EXPECT_FALSE(box.EXTC_bAnimating());
    // The step counter is back at its start, ready for the next scroll.
    EXPECT_EQ(box.EXTC_nStep(), 1);

    box.EXTC_vSetTextAlign(EXTC_CTBoxWnd::kCentre);
    // 3 is no known alignment; it is ignored and the earlier setting stays.
    box.EXTC_vSetTextAlign(3);
    EXPECT_EQ(box.EXTC_nAlign(), EXTC_CTBoxWnd::kCentre);
    box.EXTC_vSetText("x", 7); // another mode does nothing
    EXPECT_EQ(box.EXTC_sText(), QString("Start chart"));
}

TEST(Settings, NumberTextsAndHexBits) {
    // A dot in the number means a single bit: "12.1f" is number 12, bit hex 1f = 31, taken as both
    // first and last, with field 0. Without a dot the two hex texts give the range and field is 1.
    // A bit text has two places: in "fz" the f counts 15 x 16 and the z counts 0, giving 0xF0, and
    // an empty text gives 0.
    const struct {
        const char *number, *start, *end;
        int nNumber, nFirst, nLast, nField;
    } rows[] = {
        {"12.1f", "", "", 12, 31, 31, 0}, {"12", "3", "a", 12, 3, 10, 1}, {"7", "fz", "", 7, 0xF0, 0, 1}};
    for (const auto& t : rows) {
        scp::TRow r;
        scp::vTakeNumber(r, t.number, t.start, t.end);
        EXPECT_EQ(r.nNumber, t.nNumber) << t.number;
        EXPECT_EQ(r.nFirst, t.nFirst) << t.number;
        EXPECT_EQ(r.nLast, t.nLast) << t.number;
        EXPECT_EQ(r.nField, t.nField) << t.number;
    }
    // A single bit is shown after a dot in hex, so bit 10 is "a". A field shows its number and
    // three blanks, a row not in use shows its area alone, and kNone gives "None" whatever the
    // other members hold.
    const struct {
        scp::TRow row;
        const char* label;
    } labels[] = {{{scp::kX, 3, 10, 10, 0, 1, 0.0}, "X3.a"},
                  {{scp::kG, 12, 0, 15, 1, 1, 0.0}, "G12   "},
                  {{scp::kG, 12, 0, 15, 1, 0, 0.0}, "G"},
                  {{scp::kNone, 12, 0, 15, 1, 1, 0.0}, "None"}};
    for (const auto& t : labels)
        EXPECT_EQ(scp::sLabel(t.row, false), QString(t.label));
    EXPECT_EQ(scp::dLeadingNumber("-1abc"), -1.0);
    EXPECT_EQ(scp::dLeadingNumber("x1"), 0.0);
    // strtod would accept "nan" as a number. It has to come out as 0 so that no NaN gets into the
    // settings.
    EXPECT_EQ(scp::dLeadingNumber("nan"), 0.0);
}

TEST(Settings, FileIsWrittenAndReadByteForByte) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("servoprofile.cfg").toStdString();
    scp::TConfig c;
    c.nMode = 1;
    c.nXGrid = 250;
    c.dYGrid = 2.5;
    c.dZoomStep = 0.5;
    c.nPlane = 2;
    c.daCentre[0] = -5.0;
    c.daCentre[1] = 7.0;
    c.dRadius = 12.0;
    c.dExtension = 0.02;
    c.aRow[0][0] = {scp::kSN, 204, 0, 31, 1, 1, 1.5};
    c.aRow[1][7] = {scp::kY, 3, 2, 2, 0, 1, 0.0};
    ASSERT_TRUE(scp::bWriteSettings(path, c));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The layout is a head of 64 bytes, eight rows of 32 bytes for the first set, and eight rows
    // of 24 for the second: 64 + 256 + 192 = 512. The second set therefore begins at 320, and its
    // rows have no room for the closing double that the first set stores at offset 24 of a row.
    ASSERT_EQ(bytes.size(), 512u);
    int32_t v = 0;
    std::memcpy(&v, bytes.data(), 4);
    EXPECT_EQ(v, 2);
    double d = 0;
    // The double begins at offset 12, which is no multiple of 8, so it is copied out of the buffer
    // and not read through a cast pointer.
    std::memcpy(&d, bytes.data() + 12, 8);
    EXPECT_EQ(d, 2.5);
    std::memcpy(&v, bytes.data() + 64 + 4, 4);
    EXPECT_EQ(v, 204);
    std::memcpy(&d, bytes.data() + 64 + 24, 8);
    EXPECT_EQ(d, 1.5);
    std::memcpy(&v, bytes.data() + 320 + 7 * 24, 4);
    EXPECT_EQ(v, scp::kY);

    scp::TConfig back;
    ASSERT_EQ(scp::eReadSettings(path, back), scp::kRead);
    EXPECT_EQ(back.nMode, 1);
    EXPECT_EQ(back.nPlane, 2);
    EXPECT_EQ(back.dExtension, 0.02);
    EXPECT_EQ(back.aRow[0][0].nNumber, 204);
    EXPECT_EQ(back.aRow[1][7].nFirst, 2);
    ASSERT_TRUE(scp::bWriteSettings(dir.filePath("again.cfg").toStdString(), back));
    std::ifstream in2(dir.filePath("again.cfg").toStdString(), std::ios::binary);
    // Writing the settings back and comparing the bytes also covers the members that are not
    // checked one by one above.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in2)), {}), bytes);
}

TEST(Settings, BadFilesGiveTheDefaults) {
    QTemporaryDir dir;
    scp::TConfig good;
    good.nMode = 1;
    good.nXGrid = 100;
    good.aRow[0][2] = {scp::kX, 1, 0, 0, 0, 1, 1.0};
    // Writes the good settings afresh, then overwrites size bytes at offset, so changes from
    // earlier cases do not pile up. Each call uses the same path, so a result has to be read
    // before the next call. A length below 512 cuts the file off after the change.
    const auto patched = [&](int offset, const void* value, int size, int length = 512) {
        const std::string path = dir.filePath("p.cfg").toStdString();
        scp::bWriteSettings(path, good);
        // Opened for reading and writing together: out alone would empty the file and lose the
        // bytes around the patch.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(offset);
        f.write(static_cast<const char*>(value), size);
        // Closed before the resize, so that buffered bytes cannot be written after the file has
        // been cut.
        f.close();
        if (length < 512) std::filesystem::resize_file(path, length);
        return path;
    };
    // The table below holds addresses of these values, so they must be named objects that live as
    // long as it does.
    const int32_t one = 1, zero = 0, twenty = 20, two = 2;
    const double zeroD = 0.0, nan = std::nan("");
    struct Case {
        const char* what;
        int offset;
        const void* value;
        int size, length;
    } defaults[] = {{"version 1", 0, &one, 4, 512},   {"X grid 0", 8, &zero, 4, 512},
                    {"Y grid 0", 12, &zeroD, 8, 512}, {"zoom step NaN", 20, &nan, 8, 512},
                    {"300 bytes", 0, &two, 4, 300},   {"circular, radius 0", 4, &two, 4, 512}};
    for (const Case& t : defaults) {
        scp::TConfig c;
        // The file holds kX in this row, so kY serves as a marker: it would be lost if the reader
        // copied rows before it had checked the head.
        c.aRow[0][2].nArea = scp::kY; // the rows stay as they were
        EXPECT_EQ(scp::eReadSettings(patched(t.offset, t.value, t.size, t.length), c), scp::kOtherVersion)
            << t.what;
        EXPECT_EQ(c.nMode, 0) << t.what;
        EXPECT_EQ(c.nXGrid, 500) << t.what;
        EXPECT_EQ(c.dYGrid, 10.0) << t.what;
        EXPECT_EQ(c.dZoomStep, 10.0) << t.what;
        EXPECT_EQ(c.nPlane, 0) << t.what;
        EXPECT_EQ(c.aRow[0][2].nArea, scp::kY) << t.what;
    }
    scp::TConfig c;
    // 64 + 2 x 32 is the area of the third row. An unknown area spoils just that row, which
    // becomes kNone, and the file still counts as read.
    ASSERT_EQ(scp::eReadSettings(patched(64 + 2 * 32, &twenty, 4), c), scp::kRead);
    EXPECT_EQ(c.aRow[0][2].nArea, scp::kNone);
    EXPECT_EQ(scp::sLabel(c.aRow[0][2], false), QString("None"));
    scp::TConfig none;
    EXPECT_EQ(scp::eReadSettings(dir.filePath("missing.cfg").toStdString(), none), scp::kNotOpened);
    EXPECT_EQ(none.aRow[1][5].nUse, 1);
    EXPECT_EQ(none.aRow[1][5].nArea, 0);
}

TEST(Settings, TheInstallationWatchesTheCommandAndMachinePositionsOfXAndY) {
    const char* path = std::getenv("WV_DEFAULT_PROFILE");
    // The path comes from the environment; without the variable the test fails here and does not
    // go on with a null pointer.
    ASSERT_NE(path, nullptr);
    scp::TConfig c;
    ASSERT_EQ(scp::eReadSettings(path, c), scp::kRead);
    EXPECT_EQ(c.nMode, scp::kTimeGraph);
    // Command X, Y; machine X, Y: 204 and 268 plus the axis numbers of X and Y (1 and 2).
    const int numbers[4] = {205, 206, 269, 270};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c.aRow[0][i].nUse, i < 4 ? 1 : 0) << i;
        if (i < 4) {
            EXPECT_EQ(c.aRow[0][i].nArea, scp::kSN);
            EXPECT_EQ(c.aRow[0][i].nNumber, numbers[i]);
        }
    }
    QTemporaryDir dir;
    const std::string again = dir.filePath("again.cfg").toStdString();
    // The delivered file must be exactly what the writer would produce, so that reading and saving
    // it unchanged does not alter a byte.
    ASSERT_TRUE(scp::bWriteSettings(again, c));
    std::ifstream a(path, std::ios::binary), b(again, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(a)), {}),
              std::string((std::istreambuf_iterator<char>(b)), {}));
}

TEST(Dialogs, TheLargeLayoutEnlargesEveryControlByAQuarter) {
    scp::TDialogLook small, large;
    large.nLarge = 1;
    large.oFont = QFont(QString::fromUtf8("DejaVu Sans"));
    large.oFont.setPixelSize(14);
    CScopeConfigDlg a(small), b(large);
    // Each row of controls takes six ids, so the middle id is control 4 of the eighth row. The
    // casts give the three entries one type, which the braced list needs.
    for (int id : {int(scp::kIdMode), scp::kIdRowFirst + 6 * 7 + 4, int(scp::kIdOk)}) {
        const QRect ra = OD_opGetDlgItem(&a, id)->geometry(), rb = OD_opGetDlgItem(&b, id)->geometry();
        // Positions are cut, not rounded: 10 x 1.25 = 12.5 would give 12.
        EXPECT_EQ(rb.x(), static_cast<int>(ra.x() * 1.25)) << id;
        EXPECT_EQ(rb.width(), static_cast<int>(ra.width() * 1.25)) << id;
        EXPECT_EQ(OD_opGetDlgItem(&b, id)->font().pixelSize(), 14) << id;
    }
    // The Korean version names its rows by their function keys and tells the Shift keys.
    scp::TDialogLook ko;
    ko.nKorean = 1;
    CScopeConfigDlg k(ko);
    EXPECT_NE(OD_opGetDlgItem(&k, scp::kIdShiftHint), nullptr);
    // The hint is not created at all in the other language, so the lookup gives null, not a hidden
    // control.
    EXPECT_EQ(OD_opGetDlgItem(&a, scp::kIdShiftHint), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(OD_opGetDlgItem(&k, scp::kIdMapGroup + 8))->text(), QString("F1"));
    EXPECT_EQ(static_cast<QLabel*>(OD_opGetDlgItem(&a, scp::kIdMapGroup + 8))->text(), QString("1"));
}
