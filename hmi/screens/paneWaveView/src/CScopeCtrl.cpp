/*
 * Draws sampled channel values as a scrolling time graph, a timing chart with one lane per
 * channel, or a circular plot with a magnified radius error. A sample enters two queues of its
 * line: sc_vDraw uses up the new ones to extend the picture while running, and the bounded history
 * serves redraws after a zoom, a pan or a cursor choice. Grid with texts, curves and cursor are
 * separate images, joined by a bitwise OR when painted. Redraws over time clear the images with
 * sc_vInvalidateCtrl first and then go through the lines from last to first. Lines count from 1.
 */
#include "CScopeCtrl.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMoveEpsilon = 0.001;  // a circular axis moves when it changes by more than this
constexpr int kStillLimit = 99;         // more motionless samples than this stop a circular measurement
constexpr double kErrorPixels = 20.0;   // the extension area (or the largest error) lies this far off
// sc_vDrawPlotChart draws a steady lane when the counter is above 5, so a lower value here would
// leave those lanes empty.
constexpr int kBusCounterFull = 6;      // the bus counter after a drawn batch
constexpr int kCrossingHalf = 5;        // a bus crossing spans this many sample steps on each side
constexpr double kZoomStepShare = 0.2;  // the first auto-scale makes the zoom step this share
constexpr double kAutoMargin = 1.25;    // the auto-scaled grid leaves a quarter more room
constexpr double kYGridLimit = 10000.0; // a Y grid zoomed down to this is refused
constexpr int kMaxStep = 30;            // the X magnification ranges 1..30
constexpr int kPanStep = 3, kPanFast = 15;
constexpr int kCursorEdge = 30; // the cursor stops this far inside the plot
constexpr int kFastCursor = 3;
constexpr COLORREF kRed = 0x0000FF, kWhite = 0xFFFFFF, kGrey = 0x808080;

// A COLORREF holds red in its lowest byte: 0x0000FF is red, not blue as in an RGB hex colour.
QColor qc(COLORREF c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont oFont(int height, int weight) {
    QFont f;
    // Names made at run time: Qt's font cache outlives the plug-in, and a literal would point into the
    // plug-in's memory after it is unloaded.
    f.setFamilies({QString::fromUtf8("굴림"), QString::fromUtf8("Gulim"), QString::fromUtf8("NanumGothic"),
                   QString::fromUtf8("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    // Small texts on the dark plot stay crisp (a smoothed period would read as a comma).
    f.setStyleStrategy(QFont::NoAntialias);
    f.setWeight(static_cast<QFont::Weight>(weight));
    // The height is the character cell's: the face's size is chosen so that its cell is that high.
    f.setPixelSize(height);
    // A font's pixel size is less than its line height. With height 14 and a natural height of 17
    // the size becomes 14 * 14 / 17 = 11, which brings the cell back to about 14; max keeps it at
    // 1 or more, as Qt refuses 0.
    const int natural = QFontMetrics(f).height();
    if (natural > height) f.setPixelSize(std::max(1, height * height / natural));
    return f;
}

// A pixel coordinate from a mapped value: kept within what a drawing can take, so that a huge value of a
// channel draws at the edge of the picture and never makes an integer out of range.
int nPix(double v) {
    constexpr double kLimit = 1 << 20;
    // The clamp has to come before the cast, because converting a double outside int's range is
    // undefined in C++. A value of 1e12 ends as 1048576.
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// The format must take exactly one double; a mismatch would show only at run time.
QString sF(const char* fmt, double v) {
    return QString::asprintf(fmt, v);
}

} // namespace

CScopeCtrl::CScopeCtrl(int large) {
    m_oTextFont = oFont(large ? 16 : 14, 300);
    m_oSmallFont = oFont(large ? 14 : 10, 300);
    // The counters start full, so that steady lanes are drawn from the first batch on, before
    // sc_vDraw has reset them once.
    for (int i = 0; i < kLines; ++i) {
        m_naBusState[i] = 0;
        m_naBusCounter[i] = kBusCounterFull;
    }
    // Tells Qt not to clear the widget before a paint, as paintEvent covers it with the composed
    // picture; this avoids flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CScopeCtrl::~CScopeCtrl() = default;

bool CScopeCtrl::Create(const QRect& rect, QWidget* parent, int id) {
    if (parent == nullptr) return false;
    setParent(parent);
    OD_vSetResourceId(this, id);
    setGeometry(rect);
    // Qt holds back the resize event of a hidden widget until it is shown. Calling OnSize here
    // makes the geometry and the layers available at once.
    OnSize(rect.width(), rect.height());
    sc_vInvalidateCtrl();
    return true;
}

// ---- geometry and layers ------------------------------------------------------------------------------

void CScopeCtrl::resizeEvent(QResizeEvent* e) {
    OnSize(e->size().width(), e->size().height());
}

// Works out the plot's edges and cell sizes, on which the mapping functions rest. Cells are whole
// pixels, so a remainder of the division is left over at the edge.
void CScopeCtrl::OnSize(int width, int height) {
    m_nClientW = width;
    m_nClientH = height;
    m_nL = kMargin;
    m_nT = kMargin;
    m_nR = width - kMargin;
    m_nB = height - kMargin;
    m_nW = m_nR - kMargin;
    m_dCursorX = m_nW / 2;
    const int h20 = height - 2 * kMargin, w20 = width - 2 * kMargin;
    m_nCellH = h20 / (2 * m_nYDiv);
    m_nCellW = w20 / (2 * m_nXDiv);
    m_nCircleCell = h20 / (2 * m_nCircleDiv);
    m_nLaneH = h20 / (2 * m_nXDiv + 2);
    // sc_vInvalidateCtrl allocates an image only where it finds a null one, so the old layers must
    // be dropped here to get the new size. An unchanged size keeps the picture.
    if (m_oGrid.size() != QSize(width, height) && width > 0 && height > 0) {
        m_oGrid = m_oPlot = m_oCursor = QImage();
        sc_vInvalidateCtrl();
    }
    // Needs the new m_nL and m_nR, hence its place at the end.
    vComputeP();
}

QImage& CScopeCtrl::layer(int which) {
    return which == kGridLayer ? m_oGrid : which == kPlotLayer ? m_oPlot : m_oCursor;
}

// The text is noted even when there is no image to draw on, so sTextAt can find it;
// sc_vInvalidateCtrl empties that list.
void CScopeCtrl::vText(int which, int x, int y, const QString& text, COLORREF colour, const QFont& font,
                       bool opaque) {
    m_aTexts.push_back({which, x, y, text, colour});
    QImage& img = layer(which);
    if (img.isNull()) return;
    QPainter p(&img);
    p.setFont(font);
    const QFontMetrics fm(font);
    // Texts on the grid layer are rewritten without clearing the layer, so the box behind the new
    // text has to wipe out the old one.
    if (opaque) p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), qc(kBackground));
    p.setPen(qc(colour));
    // y is the top of the text, but Qt draws from the baseline, so the ascent is added.
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

// Opens its own painter on the layer and ends it on return. Qt allows one active painter on an
// image, so a caller must have ended its own before calling this, vText or vFill.
void CScopeCtrl::vLine(int which, int x1, int y1, int x2, int y2, COLORREF colour, Qt::PenStyle style) {
    QImage& img = layer(which);
    if (img.isNull()) return;
    QPainter p(&img);
    QPen pen(qc(colour));
    pen.setWidth(1);
    pen.setStyle(style);
    p.setPen(pen);
    p.drawLine(x1, y1, x2, y2);
}

void CScopeCtrl::vFill(int which, const QRect& r, COLORREF colour) {
    QImage& img = layer(which);
    // An empty rectangle is normal here: a scroll of 0 pixels gives a strip of width 0.
    if (img.isNull() || r.isEmpty()) return;
    QPainter p(&img);
    p.fillRect(r, qc(colour));
}

QString CScopeCtrl::sTextAt(int which, int x, int y) const {
    // Searched from the newest entry back, because a text rewritten at the same place is noted
    // again: the latest one is the one on screen.
    for (auto it = m_aTexts.rbegin(); it != m_aTexts.rend(); ++it)
        if (it->nLayer == which && it->nX == x && it->nY == y) return it->sText;
    return {};
}

// Starts the picture afresh: creates missing layers, fills them with the background and draws the
// grid again. Curves are gone afterwards, so callers that want them back redraw the lines from the
// history. Without a size nothing happens.
void CScopeCtrl::sc_vInvalidateCtrl() {
    if (m_nClientW <= 0 || m_nClientH <= 0) return;
    for (QImage* img : {&m_oGrid, &m_oPlot, &m_oCursor}) {
        if (img->isNull()) *img = QImage(m_nClientW, m_nClientH, QImage::Format_RGB32);
        img->fill(qc(kBackground));
    }
    m_aTexts.clear();
    sc_vDrawGrid();
    update();
}

QImage CScopeCtrl::oCompose() const {
    if (m_oGrid.isNull()) return {};
    QImage out = m_oGrid.copy();
    QPainter p(&out);
    // A bitwise OR lets black pixels of one layer show what lies below, with no alpha channel.
    // Where colours cross their bits mix: red over green gives yellow.
    p.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
    p.drawImage(0, 0, m_oPlot);
    // The cursor belongs to a stopped picture; while running its layer is kept out.
    if (m_nRunning == 0) p.drawImage(0, 0, m_oCursor);
    return out;
}

void CScopeCtrl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, oCompose());
}

void CScopeCtrl::sc_vDrawGrid() {
    // dTimeY measures from the same m_nB / 2, so the value 0 lies on the horizontal centre line.
    const int cx = m_nR / 2, cy = m_nB / 2;
    {
        // The painter lives in its own block, because the dotted lines below go through vLine,
        // which opens another one on this image.
        QPainter p(&m_oGrid);
        p.setPen(qc(kGridColour));
        p.drawRect(QRect(QPoint(m_nL, m_nT), QPoint(m_nR, m_nB)));
        if (m_nMode != kTimingChart) {
            p.drawLine(cx, m_nT, cx, m_nB);
            p.drawLine(m_nL, cy, m_nR, cy);
        }
    }
    const auto dot = [&](int x1, int y1, int x2, int y2) {
        vLine(kGridLayer, x1, y1, x2, y2, kGridColour, Qt::DotLine);
    };
    if (m_nMode != kTimingChart)
        for (int j = 1; j < m_nYDiv; ++j) {
            // With m_nYDiv = 4 there are 3 dotted lines on each side of the centre; the frame
            // stands for the fourth.
            dot(m_nL, cy - j * m_nCellH, m_nR, cy - j * m_nCellH);
            dot(m_nL, cy + j * m_nCellH, m_nR, cy + j * m_nCellH);
        }
    if (m_nMode == kTimingChart)
        for (int i = 1; i <= m_nLineCount; ++i)
            dot(m_nL, nLaneBase(i), m_nR, nLaneBase(i));
    if (m_nMode != kCircular)
        for (int j = 1; j < m_nXDiv; ++j) {
            dot(cx - j * m_nCellW, m_nT, cx - j * m_nCellW, m_nB);
            dot(cx + j * m_nCellW, m_nT, cx + j * m_nCellW, m_nB);
        }
    // These lines are spaced by a cell taken from the height. A plot wider than high has room for
    // more of them, so m_nCircleDiv = 4 gives 6 on each side.
    if (m_nMode == kCircular)
        for (int j = 1; j <= 2 * m_nCircleDiv - 2; ++j) {
            dot(cx - j * m_nCircleCell, m_nT, cx - j * m_nCircleCell, m_nB);
            dot(cx + j * m_nCircleCell, m_nT, cx + j * m_nCircleCell, m_nB);
        }
    if (m_nMode == kTimingChart) dot(cx, m_nT, cx, m_nB);
}

// ---- lines and samples --------------------------------------------------------------------------------

void CScopeCtrl::sc_vSetLineName(const QString& name) {
    line(m_nCurLine).sName = name;
}

void CScopeCtrl::sc_vSetLineColor(COLORREF colour) {
    line(m_nCurLine).ulColour = colour;
}

// Takes a sample for the current line, provided that the line is in use and the scope runs;
// otherwise it is dropped. Value and time go into both pairs of queues together, because later
// code matches them by index.
void CScopeCtrl::sc_vSetLineVal(double time, double value) {
    if (m_nCurLine < 1 || m_nCurLine >= kLines) return;
    CScopeLine& l = m_aLine[m_nCurLine];
    // A value that is no number (a map cell holding NaN or infinity) has no place in the picture.
    if (l.nUse != 1 || m_nRunning == 0 || !std::isfinite(value)) return;
    l.aHistValue.push_back(value);
    l.aNewValue.push_back(value);
    l.aHistTime.push_back(time);
    l.aNewTime.push_back(time);
    // On a lane with a field, a changed value is queued as a mark, while the history keeps the
    // number. After 5, 5, 7 the new queue holds 5, 5, mark; sc_vDrawPlotChart draws a crossing
    // there and looks the 7 up. The first sample has no predecessor and counts as no change.
    if (m_nMode == kTimingChart && l.nField != 0 && l.aHistValue.size() >= 2 &&
        l.aHistValue[l.aHistValue.size() - 1] != l.aHistValue[l.aHistValue.size() - 2])
        l.aNewValue.back() = kChangeMark;
    // Both histories are cut from the old end to the same length, so index j still means the same
    // sample in each.
    while (l.aHistValue.size() > static_cast<size_t>(kHistoryMax))
        l.aHistValue.pop_front();
    while (l.aHistTime.size() > static_cast<size_t>(kHistoryMax))
        l.aHistTime.pop_front();
    // These extremes run over the lines together and feed sc_vAutoScale.
    m_dLargest = std::max(m_dLargest, value);
    m_dSmallest = std::min(m_dSmallest, value);
}

// Starting also sets m_nDrawActive again, which the end of a circular measurement clears; without
// it sc_vDrawGraph would draw no further samples.
void CScopeCtrl::sc_vSetStartStop() {
    m_nRunning = m_nRunning ? 0 : 1;
    if (m_nRunning) {
        m_nAutoScaled = 0;
        m_nDrawActive = 1;
    }
}

void CScopeCtrl::sc_vInitDraw() {
    m_nAutoScaled = 0;
    m_nMark1 = m_nMark2 = 0;
    m_nCursorState = kCursorNone;
    m_nPan = 0;
    m_dCursorX = (m_nR - m_nL) / 2;
}

void CScopeCtrl::sc_vDateClear() {
    for (int i = 1; i <= m_nLineCount; ++i) {
        CScopeLine& l = m_aLine[i];
        l.aHistValue.clear();
        l.aHistTime.clear();
        l.aNewValue.clear();
        l.aNewTime.clear();
    }
}

// Index of the entry that lies count samples before the newest, held inside the history. With 10
// entries a count of 3 gives 6, 50 gives 0 and -2 gives 9. An empty history gives -1, which
// callers must rule out before indexing.
int CScopeCtrl::nBack(const std::deque<double>& h, long count) {
    if (h.empty()) return -1;
    const long newest = static_cast<long>(h.size()) - 1;
    return static_cast<int>(std::clamp(newest - count, 0L, newest));
}

// The line found here sets the batch size for the scrolling modes; 0 means that no line is in use.
int CScopeCtrl::nLastUsedLine() const {
    for (int i = m_nLineCount; i >= 1; --i)
        if (m_aLine[i].nUse == 1) return i;
    return 0;
}

// Gives the pixels per sample at step 1. A plot 600 wide, sample time 1, 5 divisions and a grid of
// 20 give 600 / 10 / 20 = 3. The drawing code multiplies by m_nStep again, so here the step
// cancels out; the X zoom works because it changes m_nStep without calling this. Settings of 0 or
// less keep the former value.
void CScopeCtrl::vComputeP() {
    if (m_nXGrid <= 0 || m_nStep <= 0 || m_nXDiv <= 0) return;
    m_dP = static_cast<double>(((m_nR - m_nL) * m_nSampleTime) / (2 * m_nXDiv)) / m_nXGrid / m_nStep;
}

// A plot 400 high with m_nYDiv = 4 has 50 pixels a division; a Y grid of 10 then makes 5 pixels a
// unit. m_dYGrid is the divisor and must stay above 0, which the Y zoom and the auto-scale see to.
double CScopeCtrl::dPixelsPerUnit() const {
    return static_cast<double>((m_nB - m_nT) / (2 * m_nYDiv)) / m_dYGrid;
}

// A quarter of a division per unit, independent of the Y grid: 50 pixels a division give 12.5, so
// a signal of 1 stands 12.5 pixels above its lane's base.
double CScopeCtrl::dChartUnit() const {
    return ((m_nB - m_nT) / (2 * m_nYDiv)) * 0.25;
}

int CScopeCtrl::nLaneBase(int i) const {
    return m_nT + m_nLaneH * i + m_nLaneH / 2;
}

// Pixels count downwards, so the value is subtracted. With the centre at 205, scale 1 and 5 pixels
// a unit, the value 3 lies at 190.
double CScopeCtrl::dTimeY(const CScopeLine& l, double v) const {
    return m_nB / 2 - v * l.dScale * dPixelsPerUnit();
}

double CScopeCtrl::dChartY(int i, const CScopeLine& l, double v) const {
    return nLaneBase(i) - v * l.dScale * dChartUnit();
}

// Curves may run or scroll past the frame, so the plot layer is cleaned outside it after drawing.
// The right side is needed for redraws, where a pan can place samples beyond m_nR.
void CScopeCtrl::vEraseMargins(bool rightToo) {
    vFill(kPlotLayer, QRect(0, 0, m_nClientW, m_nT), kBackground);
    vFill(kPlotLayer, QRect(0, m_nB + 1, m_nClientW, m_nClientH - m_nB - 1), kBackground);
    vFill(kPlotLayer, QRect(0, 0, m_nL, m_nClientH), kBackground);
    if (rightToo) vFill(kPlotLayer, QRect(m_nR + 1, 0, m_nClientW - m_nR - 1, m_nClientH), kBackground);
}

// ---- drawing what arrived -------------------------------------------------------------------------------

void CScopeCtrl::sc_vDraw() {
    if (m_nRunning) {
        vComputeP();
        // Chosen so that the radius covers two circle cells: with cells of 40 pixels and a radius
        // of 20 it is 4 pixels a unit.
        if (m_dRadius > 0.0) m_dRho = (2.0 * m_nCircleCell) / m_dRadius;
        sc_vDrawText();
        if (m_nMode == kCircular)
            sc_vDrawGraph();
        else
            sc_vDrawPlot();
        // m_nRunning is asked again, because sc_vDrawGraph may have ended the measurement a moment
        // ago.
        if (m_nMode == kCircular && m_nCircleOn && m_nRunning && m_dRho > 0.0) {
            QPainter p(&m_oPlot);
            const int xc = (m_nW + 10) / 2, yc = m_nB / 2;
            const double r = m_dRho * m_dRadius;
            p.setPen(QPen(qc(kWhite), 1, Qt::SolidLine));
            p.drawEllipse(QPointF(xc, yc), r, r);
            p.setPen(QPen(qc(kWhite), 1, Qt::DotLine));
            p.drawEllipse(QPointF(xc, yc), r - kErrorPixels, r - kErrorPixels);
            p.drawEllipse(QPointF(xc, yc), r + kErrorPixels, r + kErrorPixels);
            // Ends this painter before vText opens its own on the same image.
            p.end();
            static const char* const kAxes[3][2] = {{"X", "Y"}, {"Z", "X"}, {"Y", "Z"}};
            const int plane = std::clamp(m_nPlane, 0, 2);
            vText(kPlotLayer, xc + static_cast<int>(r + kErrorPixels) + 2, yc + 5, kAxes[plane][0], kWhite,
                  m_oTextFont, false);
            vText(kPlotLayer, xc + 5, yc - static_cast<int>(r + kErrorPixels) - 16, kAxes[plane][1], kWhite,
                  m_oTextFont, false);
        }
        update();
    }
    for (int i = 0; i < kLines; ++i) {
        m_naBusState[i] = 0;
        m_naBusCounter[i] = kBusCounterFull;
    }
}

void CScopeCtrl::sc_vDrawPlot() {
    const int last = nLastUsedLine();
    if (last == 0) return;
    const int n = static_cast<int>(m_aLine[last].aNewValue.size());
    if (n == 0) return;
    const int whole = static_cast<int>(m_dP);
    for (int k = 0; k < n; ++k) {
        // The fraction of a pixel per sample is carried over to later batches, or the scroll would
        // slowly fall behind the samples.
        m_nScrollAcc += whole;
        m_dScrollFrac += m_dP - whole;
        if (m_dScrollFrac >= 1.0) {
            const int carry = static_cast<int>(m_dScrollFrac);
            m_nScrollAcc += carry;
            m_dScrollFrac -= carry;
        }
    }
    // Example: 3 samples at 2.5 pixels with step 1 and no old fraction. The loop leaves a fraction
    // of 0.5, and the shift is int(7.5 + 0.5) = 8.
    const int shift = static_cast<int>(m_nStep * n * m_dP + m_dScrollFrac);
    {
        // The plot layer onto itself, shifted left: a copy of the part that stays.
        const QImage part = m_oPlot.copy(m_nL + shift, 0, m_nClientW, m_nClientH);
        QPainter p(&m_oPlot);
        p.drawImage(m_nL, 0, part);
    }
    vFill(kPlotLayer, QRect(m_nClientW - shift, 0, shift, m_nClientH), kBackground);
    // The drawing below starts its first segment at m_nR - m_nShift, where the old end of the
    // curve now lies.
    m_nShift = shift;
    if (m_nMode == kTimeGraph)
        sc_vDrawPlotScope();
    else
        sc_vDrawPlotChart();
    // The level lines are drawn after the scroll, because the shift has emptied the strip on the
    // right, where they have to continue.
    sc_vDrawTrigerLine();
    sc_vDrawRTimeLine();
    vEraseMargins(false);
}

// Stops the run when the trigger channel crosses the level. The pair tested is not the newest one
// but lies about half a plot width back, so that the crossing stands near the middle with samples
// on both sides: for m_nW = 600, 3 pixels a sample and no pan, m is (300 + 5 + 3) / 3 = 102. The
// rest of the batch is still drawn.
void CScopeCtrl::vTriggerCheck(const CScopeLine& l, int n, int k) {
    const double s = m_nStep * m_dP;
    if (s <= 0.0 || l.aHistValue.empty()) return;
    const long m = static_cast<long>((m_nW - m_nW / 2 + 5 + m_nPan + s) / s);
    const int i1 = nBack(l.aHistValue, m - n + k - 1);
    const int i0 = std::max(0, i1 - 1);
    const double e1 = l.aHistValue[i1], e0 = l.aHistValue[i0];
    const double lv = m_dTrigLevel;
    // Both comparisons include the level itself, so a signal resting exactly on it counts as
    // rising and as falling.
    const bool rising = e1 >= lv && lv >= e0, falling = e1 <= lv && lv <= e0;
    if ((m_nTrigEdge == kRising && rising) || (m_nTrigEdge == kFalling && falling) ||
        (m_nTrigEdge == kLevel && (rising || falling)))
        m_nRunning = 0;
}

// Measures the time between crossing the first threshold and the second, in either direction. A
// first crossing stores its time in nRiseStart, where 0 means none yet. If one step crosses both,
// the time is 0 and vRiseLabel prints nothing.
void CScopeCtrl::vRiseCheck(CScopeLine& l, double y) {
    const double a = l.dPrev, b = l.dCur;
    // A rising value that lands exactly on the threshold counts with the next rise: 2 to 5 does
    // not cross 5, 5 to 8 does.
    const auto crossed = [&](double f) { return (b <= f && f <= a) || (a <= f && f < b); };
    if (crossed(m_nRiseFirst)) {
        l.nRiseStart = l.nCurTime;
        m_dRiseY1 = y;
        m_nRiseLabelX = m_nR - 20;
        l.nRisePhase = 2;
    }
    if (l.nRiseStart != 0 && crossed(m_nRiseSecond)) {
        l.nRiseEnd = l.nCurTime;
        m_dRiseY2 = y;
        l.nRiseTime = std::abs(l.nRiseStart - l.nRiseEnd);
        l.nRiseStart = l.nRiseEnd = 0;
        l.nRisePhase = 1;
    }
}

void CScopeCtrl::vRiseLabel(CScopeLine& l, int x) {
    if (!m_nRiseUse || l.nRiseTime == 0) return;
    // Halfway between the two crossing points: 300 and 100 give 200. A point outside the plot is
    // brought back to a quarter or three quarters of the height.
    int y = static_cast<int>(std::min(m_dRiseY1, m_dRiseY2) + std::abs(m_dRiseY1 - m_dRiseY2) * 0.5);
    if (y <= m_nT) y = m_nB / 4;
    if (y >= m_nB) y = m_nB * 3 / 4;
    vText(kPlotLayer, x, y, QString::asprintf("%d", l.nRiseTime), l.ulColour, m_oTextFont, false);
    // Clearing the time makes the label appear once for each measurement.
    l.nRiseTime = 0;
}

// Draws the queued samples into the strip that sc_vDrawPlot has just freed, and takes them off the
// queue. It relies on that caller for a used line and for m_nShift.
void CScopeCtrl::sc_vDrawPlotScope() {
    const int last = nLastUsedLine();
    const int n = static_cast<int>(m_aLine[last].aNewValue.size());
    const double step = m_nStep * m_dP;
    for (int k = 0; k < n; ++k) {
        // The newest sample ends at m_nR. With n = 3 and a step of 2.5 the points lie 5, 2 and 0
        // pixels left of it, and prevX repeats the previous x, so the segments join without gaps.
        const int x = m_nR - static_cast<int>((n - 1 - k) * step);
        const int prevX = k == 0 ? m_nR - m_nShift : m_nR - static_cast<int>((n - k) * step);
        for (int i = m_nLineCount; i >= 1; --i) { // channel 1 ends on top
            CScopeLine& l = m_aLine[i];
            // A line with fewer samples than the last used one simply sits out the rest of the
            // batch.
            if (l.nUse != 1 || l.aNewValue.empty()) continue;
            l.dPrev = l.dCur;
            l.dCur = l.aNewValue.front();
            l.nPrevTime = l.nCurTime;
            l.nCurTime = static_cast<int>(l.aNewTime.front());
            if (m_nTrigOn && i == m_nTrigChannel) vTriggerCheck(l, n, k);
            const double y = dTimeY(l, l.dCur);
            vRiseCheck(l, y);
            vRiseLabel(l, m_nRiseLabelX);
            vLine(kPlotLayer, prevX, nPix(dTimeY(l, l.dPrev)), x, nPix(y), l.ulColour);
            l.aNewValue.pop_front();
            l.aNewTime.pop_front();
        }
    }
}

void CScopeCtrl::sc_vDrawTrigerLine() {
    if (m_nMode != kTimeGraph || !m_nTrigOn) return;
    const int y = nPix(m_nB / 2 - m_dTrigLevel * dPixelsPerUnit() * m_aLine[1].dScale);
    const COLORREF c = line(m_nTrigChannel).ulColour;
    vLine(kPlotLayer, m_nL, y, m_nR, y, c, Qt::DotLine);
    vText(kPlotLayer, 0, y - 7, QStringLiteral("T"), c, m_oTextFont, false);
}

// Both thresholds are placed with channel 1's scale, whichever line is being measured.
void CScopeCtrl::sc_vDrawRTimeLine() {
    if (m_nMode != kTimeGraph || !m_nRiseUse) return;
    const double u = dPixelsPerUnit() * m_aLine[1].dScale;
    const int y1 = nPix(m_nB / 2 - m_nRiseFirst * u);
    const int y2 = nPix(m_nB / 2 - m_nRiseSecond * u);
    vLine(kPlotLayer, m_nL, y1, m_nR, y1, kGrey);
    vLine(kPlotLayer, m_nL, y2, m_nR, y2, kGrey);
    vText(kPlotLayer, 0, y1 - 7, QStringLiteral("R1"), kGrey, m_oTextFont, false);
    vText(kPlotLayer, 0, y2 - 7, QStringLiteral("R2"), kGrey, m_oTextFont, false);
}

// ---- redrawing the history ------------------------------------------------------------------------------

void CScopeCtrl::sc_vReDraw(int i) {
    if (i < 1 || i >= kLines) return;
    if (m_nMode == kTimeGraph && m_aLine[i].nUse == 1) sc_vReDrawScope(i);
    if (m_nMode == kTimingChart && m_aLine[i].nUse == 1) sc_vReDrawChart(i);
    sc_vDrawTrigerLine();
    sc_vDrawRTimeLine();
    vEraseMargins(true);
    sc_vDrawText();
}

// Returns to the unpanned, unmagnified view; the values are set before the loop because the redraw
// of each line reads them.
void CScopeCtrl::sc_vReDraw() {
    sc_vInvalidateCtrl();
    m_nPan = 0;
    m_nStep = 1;
    m_nCursorState = kCursorShown;
    m_nXGrid = kDefaultXGrid;
    for (int i = m_nLineCount; i >= 1; --i)
        sc_vReDraw(i);
}

void CScopeCtrl::sc_vReDrawScope(int i) {
    CScopeLine& l = m_aLine[i];
    if (l.aHistValue.empty()) return;
    const double step = m_nStep * m_dP;
    // x starts at the newest sample and walks back. A positive pan puts that sample beyond the
    // right edge and brings older ones into view. It stays a double, so that fractions of a pixel
    // do not add up to an error over a long history.
    double x = m_nR + m_nPan;
    int riseTimeEnd = 0;
    bool seenSecond = false;
    // A segment needs two samples, so a history of one draws nothing.
    for (int j = static_cast<int>(l.aHistValue.size()) - 1; j > 0; --j) {
        const double b = l.aHistValue[j], a = l.aHistValue[j - 1];
        const double nx = x - step;
        const double yb = dTimeY(l, b), ya = dTimeY(l, a);
        vLine(kPlotLayer, static_cast<int>(x), nPix(yb), static_cast<int>(nx), nPix(ya), l.ulColour);
        // Backwards in time the second threshold comes first, then the first one.
        const auto crossed = [&](double f) { return (b <= f && f <= a) || (a <= f && f < b); };
        const int t = j < static_cast<int>(l.aHistTime.size()) ? static_cast<int>(l.aHistTime[j]) : 0;
        if (!seenSecond && crossed(m_nRiseSecond)) {
            seenSecond = true;
            riseTimeEnd = t;
            m_dRiseY2 = yb;
        } else if (seenSecond && crossed(m_nRiseFirst)) {
            seenSecond = false;
            m_dRiseY1 = yb;
            l.nRiseTime = std::abs(riseTimeEnd - t);
            vRiseLabel(l, static_cast<int>(x) + m_nPan);
        }
        x = nx;
        if (x < 0) break; // nothing further left is visible
    }
}

// ---- text panel -----------------------------------------------------------------------------------------

void CScopeCtrl::sc_vDrawText() {
    static const char* const kPlaneName[3] = {"X-Y plane", "Z-X plane", "Y-Z plane"};
    static const char* const kCentre[3] = {"Center X:%8.3f: Y:%8.3f", "Center Z:%8.3f: X:%8.3f",
                                           "Center Y:%8.3f: Z:%8.3f"};
    static const char* const kAxis[3][2] = {{"X", "Y"}, {"Z", "X"}, {"Y", "Z"}};
    const COLORREF c1 = m_aLine[1].ulColour;
    if (m_nMode == kCircular) {
        // The plane indexes the tables above, so a value outside 0..2 is brought to the nearest
        // end.
        const int plane = std::clamp(m_nPlane, 0, 2);
        const int x = m_nL + 5;
        vText(kGridLayer, x, m_nT + 5, kPlaneName[plane], c1, m_oTextFont);
        vText(kGridLayer, x, m_nT + 20, QString::asprintf(kCentre[plane], m_dCentre[0], m_dCentre[1]), c1,
              m_oTextFont);
        vText(kGridLayer, x, m_nT + 35, sF("Radius : %8.3f", m_dRadius), c1, m_oTextFont);
        vText(kGridLayer, x, m_nT + 50, sF("Range : %8.3f", m_dExtension), c1, m_oTextFont);
        // The radius spans two cells, so one cell is half of it. The trailing spaces widen the
        // opaque box, which clears the tail of a longer number printed before.
        vText(kGridLayer, x, m_nB - 50, sF("Grid %8.3f", m_dRadius * 0.5) + QStringLiteral(" (mm)     "), c1,
              m_oTextFont);
        const auto rows = [&](int first, int top, const char* kind) {
            const CScopeLine& a = m_aLine[first];
            const CScopeLine& b = m_aLine[first + 1];
            const double va = a.dCur * a.dScale, vb = b.dCur * b.dScale;
            const double r = sc_dFindRadius(va, vb, m_dCentre[0], m_dCentre[1]);
            const QString labels[3] = {QString::asprintf("%s %s : ", kind, kAxis[plane][0]),
                                       QString::asprintf("%s %s : ", kind, kAxis[plane][1]),
                                       QString::asprintf("%s R : ", kind)};
            const double values[3] = {va, vb, r};
            for (int j = 0; j < 3; ++j) {
                vText(kGridLayer, m_nR - 170, top + 15 * j, labels[j], line(first).ulColour, m_oTextFont);
                vText(kGridLayer, m_nR - 100, top + 15 * j, sF("%8.3f", values[j]), line(first).ulColour,
                      m_oTextFont);
            }
        };
        if (m_nCommandOn) rows(1, m_nT + 5, "Comm");
        if (m_nMachineOn) rows(3, m_nT + 60, "Mach");
        if (m_nMoving) {
            if (m_nCommandOn) {
                vText(kGridLayer, m_nR - 170, m_nB - 125, QStringLiteral("Command Radius"), c1, m_oTextFont);
                vText(kGridLayer, m_nR - 170, m_nB - 110, sF("min R : %8.3f", m_dMinCmdR), c1, m_oTextFont);
                vText(kGridLayer, m_nR - 170, m_nB - 95, sF("max R : %8.3f", m_dMaxCmdR), c1, m_oTextFont);
            }
            if (m_nMachineOn) {
                const COLORREF c3 = m_aLine[3].ulColour;
                vText(kGridLayer, m_nR - 170, m_nB - 65, QStringLiteral("Machine Radius"), c3, m_oTextFont);
                vText(kGridLayer, m_nR - 170, m_nB - 50, sF("min R : %8.3f", m_dMinMachR), c3, m_oTextFont);
                vText(kGridLayer, m_nR - 170, m_nB - 35, sF("max R : %8.3f", m_dMaxMachR), c3, m_oTextFont);
            }
        }
        return;
    }
    if (m_nTrigOn)
        vText(kGridLayer, m_nL + 5, m_nT + 15, QStringLiteral("Trigger (") + sF("%5.2f", m_dTrigLevel) + ")",
              line(m_nTrigChannel).ulColour, m_oTextFont);
    vText(kGridLayer, m_nL + 5, m_nB - 20, QStringLiteral("Ctrl + s : Save BMP File"), kRed, m_oTextFont);
    // m_dP is a divisor here and is 0 or less when no usable X scale has been worked out.
    if (m_dP > 0.0)
        vText(kGridLayer, m_nL + 5, m_nB - 50,
              QStringLiteral("X grid : ") +
                  sF("%.1f", ((m_nR - m_nL) * m_nSampleTime) / (2 * m_nXDiv) / m_dP) +
                  QStringLiteral(" (msec)     "),
              c1, m_oTextFont);
    if (m_nMode == kTimeGraph) {
        vText(kGridLayer, m_nL + 5, m_nB - 35,
              QStringLiteral("Y grid : ") + sF("%.3f", m_dYGrid / m_aLine[1].dScale), c1, m_oTextFont);
        for (int i = 1; i <= m_nLineCount; ++i) {
            const CScopeLine& l = m_aLine[i];
            if (l.nUse != 1) continue;
            const int y = m_nT + 15 * i - 10;
            vText(kGridLayer, m_nR - 190, y, l.sName + QStringLiteral(" : "), l.ulColour, m_oTextFont);
            // Clears the column before the number is written, since the name to its left can be
            // long enough to run into it.
            vFill(kGridLayer, QRect(QPoint(m_nR - 100, y), QPoint(m_nR - 50, m_nT + 15 * i + 5)),
                  kBackground);
            const double latest = l.aHistValue.empty() ? 0.0 : l.aHistValue.back();
            vText(kGridLayer, m_nR - 120, y, sF("%8.3f", latest * l.dScale), l.ulColour, m_oTextFont);
            vFill(kGridLayer, QRect(QPoint(m_nR - 50, y), QPoint(m_nR - 1, m_nT + 15 * i + 5)), kBackground);
            vText(kGridLayer, m_nR - 50, y, sF("(X %3.1f)", l.dScale), l.ulColour, m_oTextFont);
        }
    } else {
        for (int i = 1; i <= m_nLineCount; ++i) {
            const CScopeLine& l = m_aLine[i];
            if (l.nUse != 1) continue;
            const int y = nLaneBase(i);
            vText(kGridLayer, m_nR - 70, y, l.sName + QStringLiteral(" : "), l.ulColour, m_oTextFont);
            if (l.nField != 0) {
                vFill(kGridLayer, QRect(QPoint(m_nR - 20, y - 10), QPoint(m_nR - 10, y - 5)), kBackground);
                const int v = l.aHistValue.empty() ? 0 : static_cast<int>(l.aHistValue.back());
                vText(kGridLayer, m_nR - 20, y - 10, QString::asprintf("%3d", v), l.ulColour, m_oSmallFont);
            }
        }
    }
}

// ---- reset, scales, pan ---------------------------------------------------------------------------------

void CScopeCtrl::vEraseMarks() {
    const int two = static_cast<int>(2 * m_nStep * m_dP);
    for (int mark : {m_nMark1, m_nMark2})
        vFill(kCursorLayer, QRect(QPoint(mark - two, m_nT), QPoint(mark + two, m_nB)), 0);
}

// Drops waiting samples and returns zoom, pan and scroll remainder to their start. The history of
// the two time-based modes is kept; the circular one is cleared, unless an auto-scale came before.
void CScopeCtrl::sc_vReset() {
    if (!m_nAutoScaled) {
        for (int i = 1; i <= m_nLineCount; ++i) {
            m_aLine[i].aNewValue.clear();
            m_aLine[i].aNewTime.clear();
            if (m_nMode == kCircular) m_aLine[i].aHistValue.clear();
        }
        update();
    }
    m_nScrollAcc = 0;
    m_dScrollFrac = 0.0;
    m_dLargest = m_dSmallest = 0.0;
    m_nStep = 1;
    m_nCursorState = kCursorNone;
    m_nPan = 0;
    for (CScopeLine& l : m_aLine) {
        l.aNewValue.clear();
        l.aNewTime.clear();
    }
    vEraseMarks();
    sc_vInvalidateCtrl();
}

void CScopeCtrl::sc_vAutoScale() {
    if (m_nMode == kCircular) {
        sc_vReDrawCircular(1);
        sc_vDrawText();
        update();
        return;
    }
    if (m_nMode != kTimeGraph) return;
    // The grid is symmetric about 0, so the larger distance from 0 decides.
    const double m = std::max(std::abs(m_dLargest), std::abs(m_dSmallest));
    if (m == 0.0 || !std::isfinite(m)) return;
    const double s = line(m_nCurLine).dScale;
    // A largest value of 37 at scale 1 with 4 divisions gives 9.25, cut to 9, and a grid of 11.25.
    // A largest value of 2 gives 0.5, which is kept, and a grid of 0.625.
    const double share = m * s / m_nYDiv;
    // Below one unit a division the whole part would make the grid 0: the unrounded share is taken.
    const double grid = (std::trunc(share) != 0.0 ? std::trunc(share) : share) * kAutoMargin;
    if (!(grid > 0.0) || !std::isfinite(grid)) return;
    m_dYGrid = grid;
    // Just the first auto-scale after a start or init makes the zoom step finer; repeating this
    // would shrink it towards 0.
    if (!m_nAutoScaled) m_dZoomStep *= kZoomStepShare;
    sc_vInvalidateCtrl();
    // The next auto-scale looks at samples that come after this one. With none, the largest value
    // is 0 and the early return keeps the present scale.
    m_dLargest = m_dSmallest = 0.0;
    for (int i = m_nLineCount; i >= 1; --i)
        sc_vReDraw(i);
    m_nAutoScaled = 1;
    if (m_nCursorState == kCursorShown || m_nCursorState == kCursorFirst) sc_vDrawCursor();
}

void CScopeCtrl::sc_vScaleUpY() {
    if (m_nMode != kTimeGraph) return;
    m_dYGrid -= m_dZoomStep;
    // The grid is a divisor in dPixelsPerUnit, so a step that would reach 0 is taken back: a grid
    // of 5 with a step of 5 stays 5.
    if (m_dYGrid <= 0.0) m_dYGrid += m_dZoomStep;
    sc_vInvalidateCtrl();
    for (int i = m_nLineCount; i >= 1; --i)
        sc_vReDraw(i);
    if (m_nCursorState == kCursorShown || m_nCursorState == kCursorFirst) sc_vDrawCursor();
}

void CScopeCtrl::sc_vScaleDownY() {
    if (m_nMode != kTimeGraph) return;
    m_dYGrid += m_dZoomStep;
    // A step that reaches the limit is undone: 9995 with a step of 5 stays 9995.
    if (m_dYGrid >= kYGridLimit) m_dYGrid -= m_dZoomStep;
    sc_vInvalidateCtrl();
    for (int i = m_nLineCount; i >= 1; --i)
        sc_vReDraw(i);
    if (m_nCursorState == kCursorShown || m_nCursorState == kCursorFirst) sc_vDrawCursor();
}

void CScopeCtrl::sc_vSetShiftPixel(int delta) {
    m_nStep = std::clamp(m_nStep + delta, 1, kMaxStep);
}

// m_dP is left as it is, so a larger m_nStep alone spreads the samples: step 2 at 3 pixels a
// sample gives 6.
void CScopeCtrl::sc_vScaleUpX() {
    sc_vInvalidateCtrl();
    sc_vSetShiftPixel(1);
    for (int i = m_nLineCount; i >= 1; --i)
        sc_vReDraw(i);
    update();
}

void CScopeCtrl::sc_vScaleDownX() {
    sc_vInvalidateCtrl();
    sc_vSetShiftPixel(-1);
    for (int i = m_nLineCount; i >= 1; --i)
        sc_vReDraw(i);
    update();
}

// Pans by pixels and just while stopped, since a running picture follows the newest sample.
void CScopeCtrl::sc_vLMove(bool fast) {
    if (m_nRunning) return;
    sc_vInvalidateCtrl();
    m_nPan -= fast ? kPanFast : kPanStep;
    for (int i = m_nLineCount; i >= 1; --i)
        sc_vReDraw(i);
    update();
}

void CScopeCtrl::sc_vRMove(bool fast) {
    sc_vInvalidateCtrl();
    if (!m_nRunning) m_nPan += fast ? kPanFast : kPanStep;
    for (int i = m_nLineCount; i >= 1; --i)
        sc_vReDraw(i);
    update();
}

// ---- cursor ---------------------------------------------------------------------------------------------

void CScopeCtrl::sc_vLCursor(bool fast) {
    // The edge is tested before the move, so the last move may carry the cursor past it by up to
    // its own length. One move is one sample's width, or three when fast, which keeps the cursor
    // in step with the samples.
    if (m_dCursorX >= m_nL + kCursorEdge) {
        m_dCursorX -= m_nStep * m_dP * (fast ? kFastCursor : 1);
        sc_vDrawCursor();
    }
    update();
}

void CScopeCtrl::sc_vRCursor(bool fast) {
    if (m_dCursorX <= m_nR - kCursorEdge) {
        m_dCursorX += m_nStep * m_dP * (fast ? kFastCursor : 1);
        sc_vDrawCursor();
    }
    update();
}

void CScopeCtrl::sc_vUCursor() {
    if (!m_nRunning) sc_vDrawCursor();
    update();
}

void CScopeCtrl::sc_vDCursor() {
    if (!m_nRunning) sc_vDrawCursor();
    update();
}

// What a selection does depends on the cursor state: in the first-mark state it stores and labels
// the mark, in the second-mark state it stores the other one and zooms. The step from first to
// second mark is not made here.
void CScopeCtrl::sc_vSelect() {
    switch (m_nCursorState) {
    case kCursorNone:
        m_oCursor.fill(Qt::black);
        update();
        break;
    case kCursorShown:
        sc_vRCursor(false);
        break;
    case kCursorFirst:
        m_nMark1 = static_cast<int>(m_dCursorX);
        vText(kCursorLayer, m_nMark1 - 7, m_nB - 2, QStringLiteral("▲Select"), kRed, m_oTextFont, false);
        break;
    case kCursorSecond:
        m_nMark2 = static_cast<int>(m_dCursorX);
        sc_vReDrawCursor();
        m_nCursorState = kCursorShown;
        update();
        break;
    default:
        break;
    }
}

void CScopeCtrl::sc_vReDrawCursor() {
    sc_vInvalidateCtrl();
    // Two marks at the same place span no width; the test also keeps span from being 0 in the
    // division below.
    if (m_nMark1 != m_nMark2) {
        const int span = std::abs(m_nMark1 - m_nMark2);
        const int left = std::min(m_nMark1, m_nMark2);
        const double before = m_nStep * m_dP;
        // Counted with the old pixels per sample, so it has to come before m_dP is changed.
        const int samples = before > 0.0 ? static_cast<int>((m_nR - left) / before) : 0;
        // A span of 150 in a plot 600 wide magnifies by 4. The enlarged m_dP lasts until vComputeP
        // runs again, on a resize or the next running draw.
        m_dP = m_dP * (m_nW / span);
        m_nPan = static_cast<int>(m_nStep * m_dP) * samples;
        for (int i = m_nLineCount; i >= 1; --i) {
            const int mode = m_nMode;
            if (mode == kTimeGraph && m_aLine[i].nUse == 1) sc_vReDrawScope(i);
            if (mode == kTimingChart && m_aLine[i].nUse == 1) sc_vReDrawChart(i);
        }
        vEraseMargins(true);
        sc_vDrawText();
    }
    vEraseMarks();
}

void CScopeCtrl::sc_vDrawCursor() {
    m_oCursor.fill(Qt::black);
    const int cx = static_cast<int>(m_dCursorX);
    vLine(kCursorLayer, cx, m_nT, cx, m_nB, kWhite);
    // While the second mark is being chosen, the first stays visible beside the moving cursor.
    if (m_nCursorState == kCursorFirst) vLine(kCursorLayer, m_nMark1, m_nT, m_nMark1, m_nB, kWhite);
    const double s = m_nStep * m_dP;
    if (s <= 0.0) return;
    for (int i = 1; i <= m_nLineCount; ++i) {
        const CScopeLine& l = m_aLine[i];
        if (l.nUse != 1 || l.aHistValue.empty()) continue;
        // Counts the samples from the right edge to the cursor. For m_nW = 600, no pan, the cursor
        // at 310 and 3 pixels a sample it is 300 / 3 - 1 = 99. nBack holds the result inside the
        // history, so a cursor left of the oldest sample reads the oldest.
        const long back = static_cast<long>((m_nW + m_nPan - (m_dCursorX - 10)) / s) - 1;
        const int j = nBack(l.aHistValue, back);
        const double v = l.aHistValue[j];
        const int t = j < static_cast<int>(l.aHistTime.size()) ? static_cast<int>(l.aHistTime[j]) : 0;
        const int yv = m_nMode == kTimeGraph ? m_nB - 15 * (m_nLineCount + 1 - i) : nLaneBase(i) - 10;
        const int xv = m_nR - 70;
        vText(kGridLayer, xv, yv, sF("%8.3f", v), l.ulColour, m_oTextFont);
        vText(kGridLayer, m_nR - 120, m_nB - 15 * m_nLineCount, QString::asprintf("%3d", t),
              m_aLine[1].ulColour, m_oTextFont);
        if (m_nMode == kTimeGraph) {
            const int y = nPix(dTimeY(l, v));
            // The marker is left out near the upper and lower edges, so that its box of 10 pixels
            // stays inside the plot.
            if (y > m_nT + 10 && y < m_nB - 10) {
                QPainter p(&m_oCursor);
                p.setPen(qc(l.ulColour));
                p.drawRect(cx - 5, y - 5, 10, 10);
                p.drawLine(cx - 5, y - 5, cx + 5, y + 5);
                p.drawLine(cx - 5, y + 5, cx + 5, y - 5);
            }
        }
    }
}

// ---- timing chart ---------------------------------------------------------------------------------------

void CScopeCtrl::vDrawCrossing(int i, const CScopeLine& l, int x, double value) {
    const double s = m_nStep * m_dP;
    const int half = static_cast<int>(kCrossingHalf * s);
    const int base = nLaneBase(i);
    const int top = static_cast<int>(base - l.dScale * dChartUnit());
    // Both rails are erased along the X first, or they would close it at the top and bottom.
    vFill(kPlotLayer, QRect(x - half, top - 1, 2 * half + 1, 2), kBackground);
    vFill(kPlotLayer, QRect(x - half, base - 1, 2 * half + 1, 2), kBackground);
    vLine(kPlotLayer, x - half, top, x + half, base, l.ulColour);
    vLine(kPlotLayer, x + half, top, x - half, base, l.ulColour);
    vText(kPlotLayer, x - 20, base - 10 - QFontMetrics(m_oSmallFont).height() / 2,
          QString::asprintf("%d", static_cast<int>(value)), l.ulColour, m_oSmallFont, false);
}

// The lane counterpart of sc_vDrawPlotScope, with the same positions and the same use of the
// queues. Lines without a field are plain curves; the others show two rails while steady and an X
// where the value changed.
void CScopeCtrl::sc_vDrawPlotChart() {
    const int last = nLastUsedLine();
    const int n = static_cast<int>(m_aLine[last].aNewValue.size());
    const double step = m_nStep * m_dP;
    for (int k = 0; k < n; ++k) {
        const int x = m_nR - static_cast<int>((n - 1 - k) * step);
        const int prevX = k == 0 ? m_nR - m_nShift : m_nR - static_cast<int>((n - k) * step);
        for (int i = m_nLineCount; i >= 1; --i) { // channel 1 ends on top
            CScopeLine& l = m_aLine[i];
            if (l.nUse != 1 || l.aNewValue.empty()) continue;
            l.dPrev = l.dCur;
            l.dCur = l.aNewValue.front();
            l.nPrevTime = l.nCurTime;
            l.nCurTime = static_cast<int>(l.aNewTime.front());
            if (m_nTrigOn && i == m_nTrigChannel) vTriggerCheck(l, n, k);
            if (l.nField == 0) {
                vLine(kPlotLayer, prevX, nPix(dChartY(i, l, l.dPrev)), x, nPix(dChartY(i, l, l.dCur)),
                      l.ulColour);
            } else if (l.dCur == kChangeMark) {
                // The value the mark stands for: the history entry of this sample.
                const int j = nBack(l.aHistValue, static_cast<long>(l.aNewValue.size()) - 1);
                vDrawCrossing(i, l, x, j >= 0 ? l.aHistValue[j] : 0.0);
            } else if (m_naBusState[i] == 0 && m_naBusCounter[i] > 5) {
                const int top = static_cast<int>(nLaneBase(i) - l.dScale * dChartUnit());
                const int off = static_cast<int>(3 * step);
                vLine(kPlotLayer, prevX + off, top, x + off, top, l.ulColour);
                vLine(kPlotLayer, prevX, nLaneBase(i), x, nLaneBase(i), l.ulColour);
            } else if (m_naBusState[i] == 1) {
                if (++m_naBusCounter[i] >= kBusCounterFull) m_naBusState[i] = 0;
            }
            l.aNewValue.pop_front();
            l.aNewTime.pop_front();
        }
    }
}

void CScopeCtrl::sc_vReDrawChart(int i) {
    CScopeLine& l = m_aLine[i];
    if (l.aHistValue.empty()) return;
    const double step = m_nStep * m_dP;
    double x = m_nR + m_nPan;
    for (int j = static_cast<int>(l.aHistValue.size()) - 1; j > 0; --j) {
        const double b = l.aHistValue[j], a = l.aHistValue[j - 1];
        const double nx = x - step;
        if (l.nField == 0) {
            vLine(kPlotLayer, static_cast<int>(x), nPix(dChartY(i, l, b)), static_cast<int>(nx),
                  nPix(dChartY(i, l, a)), l.ulColour);
        } else if (a != b) {
            vDrawCrossing(i, l, static_cast<int>(x), b);
        } else {
            const int top = static_cast<int>(nLaneBase(i) - l.dScale * dChartUnit());
            vLine(kPlotLayer, static_cast<int>(nx), top, static_cast<int>(x), top, l.ulColour);
            vLine(kPlotLayer, static_cast<int>(nx), nLaneBase(i), static_cast<int>(x), nLaneBase(i),
                  l.ulColour);
        }
        x = nx;
        if (x < 0) break;
    }
}

// ---- circular graph -------------------------------------------------------------------------------------

double CScopeCtrl::dMagnification() const {
    if (m_dExtension == 0.0 || m_dRho == 0.0) return 1.0;
    return (kErrorPixels / m_dExtension) / m_dRho;
}

QPoint CScopeCtrl::oCircularPoint(double p, double q, double k) const {
    const int xc = (m_nW + 10) / 2, yc = m_nB / 2;
    const double dx = p - m_dCentre[0], dy = q - m_dCentre[1];
    const double d = std::hypot(dx, dy);
    // A sample at the centre has no direction to magnify its error in: it is drawn at the centre.
    if (d == 0.0 || !std::isfinite(d)) return QPoint(xc, yc);
    // Moves the point along its own direction, which leaves the angle true and enlarges just the
    // error. For a radius of 20, a distance of 20.05, k = 100 and 4 pixels a unit the point lies 4
    // * (20.05 + 5) = 100.2 pixels out, against 80 for the circle.
    const double f = 1.0 + k * (1.0 - m_dRadius / d);
    return QPoint(nPix(xc + m_dRho * dx * f), nPix(yc - m_dRho * dy * f));
}

double CScopeCtrl::sc_dFindRadius(double x1, double y1, double x2, double y2) {
    return std::hypot(x1 - x2, y1 - y2);
}

void CScopeCtrl::sc_vGetErrorValue(double x, double y, int which) {
    const double r = sc_dFindRadius(x, y, m_dCentre[0], m_dCentre[1]);
    // A minimum of 0 means that nothing has been measured yet: the extremes then start at the
    // nominal radius. With a radius of 20 a first distance of 19.98 gives a minimum of 19.98 and
    // an error of 0.02, while the maximum stays 20.
    if (m_dMinCmdR == 0.0 || m_dMinMachR == 0.0)
        m_dMinCmdR = m_dMinMachR = m_dMaxCmdR = m_dMaxMachR = m_dRadius;
    if (which == 1) {
        if (r <= m_dMinCmdR) {
            m_dMinCmdR = r;
            m_dCmdError = std::abs(m_dRadius - r);
        } else if (r >= m_dMaxCmdR) {
            m_dMaxCmdR = r;
        }
    } else if (which == 2) {
        if (r <= m_dMinMachR) {
            m_dMinMachR = r;
            m_dMachError = std::abs(m_dRadius - r);
        } else if (r >= m_dMaxMachR) {
            m_dMaxMachR = r;
        }
    }
}

void CScopeCtrl::sc_vDrawGraph() {
    if (m_nDrawActive) sc_vDrawGraphCircular();
    vEraseMargins(false);
    vFill(kPlotLayer, QRect(m_nR + 2, 0, m_nClientW - m_nR - 2, m_nClientH), kBackground);
}

void CScopeCtrl::sc_vDrawGraphCircular() {
    const double k = dMagnification();
    while (!m_aLine[1].aNewValue.empty()) {
        for (int i = 1; i <= 4; ++i) {
            CScopeLine& l = m_aLine[i];
            l.dPrev = l.dCur;
            if (!l.aNewValue.empty()) l.dCur = l.aNewValue.front();
        }
        // Makes the first segment a single point; otherwise a line would run in from a value left
        // by an earlier measurement.
        if (m_nFirstSample) {
            for (int i = 1; i <= 4; ++i)
                m_aLine[i].dPrev = m_aLine[i].dCur;
            m_nFirstSample = 0;
        }
        const double d1 = std::abs(m_aLine[1].dCur - m_aLine[1].dPrev);
        const double d2 = std::abs(m_aLine[2].dCur - m_aLine[2].dPrev);
        // A measurement begins when both axes move within one sample, so a straight approach along
        // one axis does not start it.
        if (d1 > kMoveEpsilon && d2 >= kMoveEpsilon) m_nMoving = 1;
        if (d1 <= kMoveEpsilon && d2 <= kMoveEpsilon && m_nMoving == 1) {
            // The 100th motionless sample ends the run, as the count must exceed 99. The loop
            // still empties the queue afterwards.
            if (++m_nStill > kStillLimit) {
                m_nMoving = 0;
                m_nStill = 0;
                m_nRunning = 0;
                m_nDrawActive = 0;
            }
        }
        // Extremes are taken just during the movement, so that the way to the circle does not
        // count as an error.
        if (m_nMoving) {
            if (m_nCommandOn) sc_vGetErrorValue(m_aLine[1].dCur, m_aLine[2].dCur, 1);
            if (m_nMachineOn) sc_vGetErrorValue(m_aLine[3].dCur, m_aLine[4].dCur, 2);
        }
        if (m_nCommandOn) {
            const QPoint a = oCircularPoint(m_aLine[1].dPrev, m_aLine[2].dPrev, k);
            const QPoint b = oCircularPoint(m_aLine[1].dCur, m_aLine[2].dCur, k);
            vLine(kPlotLayer, a.x(), a.y(), b.x(), b.y(), m_aLine[1].ulColour);
        }
        if (m_nMachineOn) {
            const QPoint a = oCircularPoint(m_aLine[3].dPrev, m_aLine[4].dPrev, k);
            const QPoint b = oCircularPoint(m_aLine[3].dCur, m_aLine[4].dCur, k);
            vLine(kPlotLayer, a.x(), a.y(), b.x(), b.y(), m_aLine[3].ulColour);
        }
        for (int i = 1; i <= 4; ++i) {
            CScopeLine& l = m_aLine[i];
            if (!l.aNewValue.empty()) {
                l.aNewValue.pop_front();
                if (!l.aNewTime.empty()) l.aNewTime.pop_front();
            }
        }
    }
}

void CScopeCtrl::vCircularTrace(int first, double k) {
    const CScopeLine& a = m_aLine[first];
    const CScopeLine& b = m_aLine[first + 1];
    // The two coordinates may differ in length, so the trace stops with the shorter history. Fewer
    // than two pairs draw nothing.
    const size_t n = std::min(a.aHistValue.size(), b.aHistValue.size());
    for (size_t j = 1; j < n; ++j) {
        const QPoint p = oCircularPoint(a.aHistValue[j - 1], b.aHistValue[j - 1], k);
        const QPoint q = oCircularPoint(a.aHistValue[j], b.aHistValue[j], k);
        vLine(kPlotLayer, p.x(), p.y(), q.x(), q.y(), a.ulColour);
    }
}

// Redraws the circle from the history, magnified by the largest recorded error instead of the
// preset extension. An error of 0.1 at 4 pixels a unit gives 20 / 0.1 / 4 = 50; without an error
// the factor is 1.
void CScopeCtrl::sc_vReDrawCircular(int) {
    if (m_dRadius > 0.0) m_dRho = (2.0 * m_nCircleCell) / m_dRadius;
    // Returns before the plot is cleared, so with no usable radius the present picture stays.
    if (m_dRho == 0.0) return;
    const double e = std::max(m_dCmdError, m_dMachError);
    const double k = e != 0.0 ? (kErrorPixels / e) / m_dRho : 1.0;
    m_oPlot.fill(qc(kBackground));
    if (m_nCommandOn) vCircularTrace(1, k);
    if (m_nMachineOn) vCircularTrace(3, k);
}
