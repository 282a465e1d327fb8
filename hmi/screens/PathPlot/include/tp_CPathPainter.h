// The drawing rules of the tool-path screens: how one motion record of their interpreter becomes drawer
// calls (the kind of the block chooses move, line, arc, colour and style), rotary drawing of axis 5 as a
// polar angle, and the state a run carries from record to record (current and previous point and angle,
// the first-move flag). The live screen's redraw and the test run's timer share these rules; each screen
// gives its own colours, its punch-press rule and a hook that sees every drawn step.
#pragma once

#include <functional>

#include "tp_Params.h"

struct MAP_TData;
struct PG_TAutoFIFO;
class KGL_CDrawer;

struct tp_TPoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

// One step of a record as it was drawn: the record, the pen before and the point of the step, whether a
// line or arc was drawn (a move is not), and for an arc its centre, direction and plane.
struct tp_TStep {
    const PG_TAutoFIFO* tpRec = nullptr;
    tp_TPoint tFrom, tTo;
    bool bDrawn = false;
    bool bArc = false;
    tp_TPoint tCentre;
    int nDirection = 1;
    int nPlane = 0;
};

class tp_CPathPainter {
public:
    // Step counts of rotary drawing: one step a degree, at most this many for a record unless the drawer
    // keeps more segments (one step is one saved segment).
    static constexpr int kDegreesPerStep = 1;
    static constexpr double kFullTurn = 360.0;

    struct TStyle {
        COLORREF ulLine = tp::kWhite; // linear kinds and circular arcs
        COLORREF ulPolar = tp::kCyan; // polar records
        int nShow = 0;                // 1: every segment shown at once
        int nStepLimit = 20000;       // the drawer's save-line limit: steps of one rotary record at most
        // Kind 12 (punch press): drawn by the screen with the painter's helpers; the first-move flag is
        // cleared after it.
        std::function<void(tp_CPathPainter&, const PG_TAutoFIFO&, const tp_TPoint&)> fnPunch;
        // Every step, after it was drawn.
        std::function<void(const tp_TStep&)> fnStep;
    };

    tp_CPathPainter(KGL_CDrawer& drawer, const MAP_TData& map) : m_rDrawer(drawer), m_rMap(map) {}

    TStyle& rStyle() { return m_tStyle; }
    // A run begins: the first drawable record only moves the pen; point and angle from here.
    void vStartRun(const tp_TPoint& at, double angle);
    void vSetFirstMove(bool on) { m_bFirstMove = on; }
    bool bFirstMove() const { return m_bFirstMove; }
    const tp_TPoint& tCurrent() const { return m_tCur; }
    const tp_TPoint& tPrevious() const { return m_tPrev; }
    double dAngle() const { return m_dAngle; }
    // The dialect (S[42288] truncated) and the punching marker half-size m, read when a screen is shown.
    void vSetDialect(int dialect) { m_nDialect = dialect; }
    int nDialect() const { return m_nDialect; }
    void vSetMarkerHalf(double m) { m_dMarker = m; }
    double dMarkerHalf() const { return m_dMarker; }

    // Draws one record by the rules (rotary steps included).
    void vDraw(const PG_TAutoFIFO& rec);

    // Helpers of the kind rules and of the screens' punch rules.
    void vMove(const tp_TPoint& p);
    void vLine(int style, COLORREF colour, const tp_TPoint& p);
    // A square of half-size m around p at its z, drawn from its lower-left corner (the pen ends there).
    void vSquare(int style, COLORREF colour, const tp_TPoint& p, double m);
    const tp_TPoint& tPen() const { return m_tPen; }

private:
    void vStep(const PG_TAutoFIFO& rec, const tp_TPoint& p);
    void vReport(const PG_TAutoFIFO& rec, const tp_TPoint& from, const tp_TPoint& to, bool drawn,
                 bool arc = false, const tp_TPoint& centre = {}, int direction = 1, int plane = 0);

    KGL_CDrawer& m_rDrawer;
    const MAP_TData& m_rMap;
    TStyle m_tStyle;
    tp_TPoint m_tCur, m_tPrev, m_tPen;
    double m_dAngle = 0.0, m_dPrevAngle = 0.0;
    bool m_bFirstMove = true;
    int m_nDialect = 0;
    double m_dMarker = tp::kMarkerHalf;
};
