// The oscilloscope window: the samples of up to eight channels ("lines") drawn as a time graph (mode 0),
// a PLC timing chart (mode 1) or a circular graph of two axes (mode 2), with grid, scales, trigger and
// rising-time marks, the latest values and a cursor.
//
// Three layers of the client size make the picture: the grid layer (grid and text panel), the plot layer
// (traces and marks) and the cursor layer. A paint copies the grid layer, ORs the plot layer on and, while
// stopped, the cursor layer. While running only new samples are drawn: the plot layer is shifted left by
// one block copy onto itself and the vacated strip erased. Every text drawn is also kept in a list, the
// control's own record of what it wrote where.
#pragma once

#include "ScreenPlugin.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <deque>
#include <vector>

class CScopeLine {
public:
    int nEnabled = 1;
    QString sName = QStringLiteral("Line");
    int nUse = 1;
    int nField = 1; // 1: a multi-bit value (a bus in the timing chart), 0: one bit
    COLORREF ulColour = 0xFFFFFF;
    double dExamined = 0.0, dExaminedPrev = 0.0; // trigger check: the history values looked at
    int nRiseStart = 0, nRiseEnd = 0, nRiseTime = 0;
    int nRisePhase = 1;
    double dScale = 1.0;
    double dCur = 0.0, dPrev = 0.0;
    double dUnused = 1.0;
    int nCurTime = 0, nPrevTime = 0;
    std::deque<double> aHistValue, aHistTime; // every sample, at most kHistoryMax entries each
    std::deque<double> aNewValue, aNewTime;   // samples not drawn yet
};

class CScopeCtrl : public QWidget {
public:
    enum EMode : int { kTimeGraph = 0, kTimingChart = 1, kCircular = 2 };
    enum ECursor : int { kCursorNone = 0, kCursorShown = 1, kCursorFirst = 2, kCursorSecond = 3 };
    enum EEdge : int { kRising = 0, kFalling = 1, kLevel = 2 };
    enum EPlane : int { kPlaneXY = 0, kPlaneZX = 1, kPlaneYZ = 2 };
    static constexpr int kLines = 9;            // index 0 takes no samples
    static constexpr int kHistoryMax = 4999;    // samples kept per line
    static constexpr int kMargin = 10;          // the plot lies this far inside the client area
    static constexpr double kChangeMark = -1.0; // a new value of a bus that changed, in the timing chart
    static constexpr COLORREF kBackground = 0x400000, kGridColour = 0xFFC0C0;
    static constexpr int kDefaultXGrid = 500;
    static constexpr double kDefaultYGrid = 10.0, kDefaultZoomStep = 10.0;

    struct TText {
        int nLayer; // 0 grid, 1 plot, 2 cursor
        int nX, nY;
        QString sText;
        COLORREF ulColour;
    };

    explicit CScopeCtrl(int large = 0);
    ~CScopeCtrl() override;

    bool Create(const QRect& rect, QWidget* parent, int id);

    void sc_vInvalidateCtrl();
    void sc_vSetLinePos(int line) { m_nCurLine = line; }
    void sc_vSetLineCount(int count) { m_nLineCount = qBound(0, count, kLines - 1); }
    void sc_vSetLineName(const QString& name);
    void sc_vSetLineColor(COLORREF colour);
    void sc_vSetSampleTime(double ms) { m_nSampleTime = static_cast<int>(ms); }
    void sc_vSetLineVal(double time, double value);
    void sc_vSetStartStop();
    void sc_vInitDraw();
    void sc_vDraw();
    void sc_vReDraw(int line);
    void sc_vReDraw();
    void sc_vReset();
    void sc_vDateClear();
    void sc_vAutoScale();
    void sc_vScaleUpY();
    void sc_vScaleDownY();
    void sc_vScaleUpX();
    void sc_vScaleDownX();
    void sc_vSetShiftPixel(int delta);
    void sc_vLMove(bool fast);
    void sc_vRMove(bool fast);
    void sc_vLCursor(bool fast);
    void sc_vRCursor(bool fast);
    void sc_vUCursor();
    void sc_vDCursor();
    void sc_vSelect();
    void sc_vCursorSelect() { sc_vSelect(); }
    void sc_vUMove() {}
    void sc_vDMove() {}
    void sc_vScollUpX() {}
    void sc_vScollDownX() {}

    // The lines and the settings the screen and the dialogs set.
    CScopeLine& line(int i) { return m_aLine[qBound(0, i, kLines - 1)]; }
    const CScopeLine& line(int i) const { return m_aLine[qBound(0, i, kLines - 1)]; }
    int m_nMode = kTimeGraph;
    int m_nRunning = 0;
    int m_nFirstSample = 1;
    int m_nAutoScaled = 0;
    int m_nCfgXGrid = kDefaultXGrid;
    double m_dCfgYGrid = kDefaultYGrid, m_dCfgZoomStep = kDefaultZoomStep;
    int m_nRiseUse = 0, m_nRiseFirst = 0, m_nRiseSecond = 0;
    int m_nTrigOn = 0, m_nTrigEdge = kRising;
    double m_dTrigLevel = 0.0;
    int m_nTrigChannel = 1;
    int m_nCursorState = kCursorNone;
    int m_nPan = 0;
    int m_nStep = 1;
    int m_nXGrid = kDefaultXGrid;
    double m_dYGrid = kDefaultYGrid, m_dZoomStep = kDefaultZoomStep;
    double m_dCursorX = 0.0;
    int m_nMark1 = 0, m_nMark2 = 0;
    // The circular graph.
    int m_nPlane = kPlaneXY;
    double m_dCentre[2] = {0.0, 0.0};
    double m_dRadius = 0.0, m_dExtension = 0.0;
    double m_dCmdError = 0.0, m_dMachError = 0.0;
    double m_dMaxCmdR = 0.0, m_dMaxMachR = 0.0, m_dMinCmdR = 0.0, m_dMinMachR = 0.0;
    int m_nMoving = 0, m_nDrawActive = 0, m_nStill = 0;
    int m_nCircleOn = 1, m_nCommandOn = 1, m_nMachineOn = 0;

    // Geometry and derived values.
    int nPlotRight() const { return m_nR; }
    int nPlotBottom() const { return m_nB; }
    int nCellHeight() const { return m_nCellH; }
    int nCellWidth() const { return m_nCellW; }
    int nLaneHeight() const { return m_nLaneH; }
    int nCircleCell() const { return m_nCircleCell; }
    double dPixelsPerSample() const { return m_dP; }
    double dPixelsPerUnit() const; // time graph: U
    double dChartUnit() const;     // timing chart: a
    double dMagnification() const; // circular graph: k
    double dCircleRatio() const { return m_dRho; }
    int nLaneBase(int line) const; // timing chart: y of a line's baseline
    QPoint oCircularPoint(double p, double q, double k) const;
    int nLineCount() const { return m_nLineCount; }
    double dLargest() const { return m_dLargest; }
    double dSmallest() const { return m_dSmallest; }
    int nBusState(int line) const { return m_naBusState[qBound(0, line, kLines - 1)]; }
    int nBusCounter(int line) const { return m_naBusCounter[qBound(0, line, kLines - 1)]; }

    const QImage& gridLayer() const { return m_oGrid; }
    const QImage& plotLayer() const { return m_oPlot; }
    const QImage& cursorLayer() const { return m_oCursor; }
    QImage oCompose() const; // the picture a paint shows
    std::vector<TText>& texts() { return m_aTexts; }
    // The newest text written at (x, y) of a layer, empty when none.
    QString sTextAt(int layer, int x, int y) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void OnSize(int width, int height);

    void sc_vDrawGrid();
    void sc_vDrawPlot();
    void sc_vDrawPlotScope();
    void sc_vDrawTrigerLine();
    void sc_vDrawRTimeLine();
    void sc_vReDrawScope(int line);
    void sc_vDrawText();
    void sc_vDrawCursor();
    void sc_vReDrawCursor();
    void sc_vDrawPlotChart();
    void sc_vReDrawChart(int line);
    void sc_vDrawGraph();
    void sc_vDrawGraphCircular();
    void sc_vReDrawCircular(int magnified);
    void sc_vGetErrorValue(double x, double y, int which);
    static double sc_dFindRadius(double x1, double y1, double x2, double y2);

private:
    enum ELayer : int { kGridLayer = 0, kPlotLayer = 1, kCursorLayer = 2 };
    QImage& layer(int which);
    void vText(int which, int x, int y, const QString& text, COLORREF colour, const QFont& font,
               bool opaque = true);
    void vLine(int which, int x1, int y1, int x2, int y2, COLORREF colour,
               Qt::PenStyle style = Qt::SolidLine);
    void vFill(int which, const QRect& r, COLORREF colour);
    void vEraseMargins(bool rightToo);
    void vComputeP();
    int nLastUsedLine() const;
    double dTimeY(const CScopeLine& l, double v) const;
    double dChartY(int i, const CScopeLine& l, double v) const;
    void vTriggerCheck(const CScopeLine& l, int n, int k);
    void vRiseCheck(CScopeLine& l, double y);
    void vRiseLabel(CScopeLine& l, int x);
    void vDrawCrossing(int i, const CScopeLine& l, int x, double value);
    void vCircularTrace(int k1, double k);
    void vEraseMarks();
    // Index into a history, going back from the newest entry by count; it stops at the oldest.
    static int nBack(const std::deque<double>& h, long count);

    CScopeLine m_aLine[kLines];
    int m_nCurLine = 1;
    int m_nLineCount = 8;
    double m_dLargest = 0.0, m_dSmallest = 0.0;
    int m_nYDiv = 3, m_nXDiv = 4, m_nCircleDiv = 3;
    int m_nCellH = 0, m_nCellW = 0, m_nLaneH = 0, m_nCircleCell = 0;
    int m_nL = kMargin, m_nT = kMargin, m_nR = 0, m_nB = 0, m_nW = 0;
    int m_nClientW = 0, m_nClientH = 0;
    int m_nSampleTime = 8;
    int m_nScrollAcc = 0;
    int m_nShift = 0; // the pixels the plot layer moved for the batch being drawn
    double m_dScrollFrac = 0.0;
    double m_dP = 0.0;
    double m_dRho = 0.0;
    double m_dRiseY1 = 0.0, m_dRiseY2 = 0.0;
    int m_nRiseLabelX = 0;
    int m_naBusState[kLines] = {};
    int m_naBusCounter[kLines] = {};
    QImage m_oGrid, m_oPlot, m_oCursor;
    QFont m_oTextFont, m_oSmallFont;
    std::vector<TText> m_aTexts;
};
