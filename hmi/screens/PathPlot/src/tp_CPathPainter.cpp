/*
 * Turns the interpreter's records, one at a time, into pen moves, lines and arcs on the drawer.
 * vStartRun sets the starting point, then vDraw takes each record, keeps its end as the current
 * point and hands one or more points to vStep, which picks the drawing by record kind. Two
 * positions run side by side: m_tPrev and m_tCur hold record coordinates, while m_tPen holds the
 * point last given to the drawer, which in rotary mode is already turned into x and y. Steps are
 * passed to the fnStep hook with the pen position from before the drawing, so a listener sees the
 * same geometry as the picture.
 */
#include "tp_CPathPainter.h"

#include <algorithm>
#include <cmath>

#include "KGL_CDrawer.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

namespace {

constexpr int kRotaryAxis = 5; // axis 5 is the rotary angle
constexpr int kSolid = KGL_PS_SOLID;
constexpr int kDotted = KGL_PS_DOT;
constexpr int kNoTurns = 0;
// Sub-kind of a cylindrical record that is a straight line.
constexpr std::uint8_t kCylLine = 2;
// Arc fields of a circular record.
constexpr std::size_t kbArcDir = 1064, kbArcPlane = 1065;
// Arc fields of a cylindrical record.
constexpr std::size_t kbCylDir = 1072, kbCylPlane = 1073;

bool bFinite(const tp_TPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

// Must run before the first record, since vDraw measures angles and arc centres from the point
// kept here. With the first-move flag set, the first positioning or feed record places the pen
// without drawing a line to it.
void tp_CPathPainter::vStartRun(const tp_TPoint& at, double angle) {
    m_tCur = m_tPrev = m_tPen = at;
    m_dAngle = m_dPrevAngle = angle;
    m_bFirstMove = true;
}

// Moves the drawer and m_tPen together; if they part, the from-point of the next reported step no
// longer matches the picture.
void tp_CPathPainter::vMove(const tp_TPoint& p) {
    m_rDrawer.KGL_vMoveTo3D(p.x, p.y, p.z);
    m_tPen = p;
}

// The segment starts where the drawer stands, so a caller that needs another start calls vMove
// first.
void tp_CPathPainter::vLine(int style, COLORREF colour, const tp_TPoint& p) {
    m_rDrawer.KGL_vSetLine(style, 1, colour);
    m_rDrawer.KGL_bSaveLineTo3D(m_tStyle.nShow, p.x, p.y, p.z);
    m_tPen = p;
}

// Leaves the pen on the corner (p.x - m, p.y - m) and not on p, so the caller has to place it
// again before it goes on.
void tp_CPathPainter::vSquare(int style, COLORREF colour, const tp_TPoint& p, double m) {
    vMove({p.x - m, p.y - m, p.z});
    vLine(style, colour, {p.x - m, p.y + m, p.z});
    vLine(style, colour, {p.x + m, p.y + m, p.z});
    vLine(style, colour, {p.x + m, p.y - m, p.z});
    vLine(style, colour, {p.x - m, p.y - m, p.z});
}

void tp_CPathPainter::vReport(const PG_TAutoFIFO& rec, const tp_TPoint& from, const tp_TPoint& to, bool drawn,
                              bool arc, const tp_TPoint& centre, int direction, int plane) {
    // The step carries the address of the record, not a copy, so it is good for no longer than the
    // caller's record.
    if (!m_tStyle.fnStep) return;
    tp_TStep s;
    s.tpRec = &rec;
    s.tFrom = from;
    s.tTo = to;
    s.bDrawn = drawn;
    s.bArc = arc;
    s.tCentre = centre;
    s.nDirection = direction;
    s.nPlane = plane;
    m_tStyle.fnStep(s);
}

void tp_CPathPainter::vDraw(const PG_TAutoFIFO& rec) {
    const tp_TPoint end{rec.daEnd[0], rec.daEnd[1], rec.daEnd[2]};
    const double angle = rec.daEnd[kRotaryAxis];
    const double r = tp::dSys(m_rMap, tp::kdRotary);
    const bool rotary = la_bIsEQ(r, 1.0) || la_bIsEQ(r, -1.0);
    // A point or angle that is not a number draws nothing and leaves the run where it was, so that the
    // records after it are drawn from the last good point.
    if (!bFinite(end) || (rotary && !std::isfinite(angle))) return;
    // Both pairs shift before any drawing, because vStep takes arc centres relative to m_tPrev,
    // the end of the record before this one.
    m_tPrev = m_tCur;
    m_dPrevAngle = m_dAngle;
    m_tCur = end;
    m_dAngle = angle;
    if (!rotary) {
        vStep(rec, end);
        return;
    }
    // The angle is unwrapped in the turning direction: turning positive from 350 to 10 gives the
    // target 370 and a span of 20, not a turn back by 340. An unchanged angle gives a span of 0
    // and a single step.
    const double sign = r > 0.0 ? 1.0 : -1.0;
    double target = angle;
    if (sign > 0.0 && angle < m_dPrevAngle) target = angle + kFullTurn;
    if (sign < 0.0 && angle > m_dPrevAngle) target = angle - kFullTurn;
    const double span = std::fabs(target - m_dPrevAngle);
    // One step a degree; a record turning further than the drawer keeps segments is drawn in as many
    // coarser steps, so that one record cannot flood the buffers (or loop for ever on a huge angle).
    const int limit = std::max(1, m_tStyle.nStepLimit);
    const double whole = std::trunc(span / kDegreesPerStep);
    // The loop below runs n + 1 times and its last pass lands exactly on target. With one degree a
    // step, a span of 20.5 gives 20 full steps and one of half a degree; with a limit of 100, a
    // span of 250 gives 100 steps of 2.5 degrees.
    const int n = whole >= limit ? limit - 1 : static_cast<int>(whole);
    const double stepDeg = whole >= limit ? (target - m_dPrevAngle) / limit : sign * kDegreesPerStep;
    for (int i = 0; i <= n; ++i) {
        const double a = i < n ? m_dPrevAngle + (i + 1) * stepDeg : target;
        // The x of a record is the radius here and changes evenly with the angle: from x 10 to x
        // 20 over 90 degrees it is 15 at 45 degrees. The test on span keeps the division away from
        // zero.
        const double radius = i < n && span > 0.0 ? m_tPrev.x + (a - m_dPrevAngle) * (end.x - m_tPrev.x) /
                                                                    (target - m_dPrevAngle)
                                                  : end.x;
        const double rad = a * M_PI / 180.0;
        vStep(rec, {radius * std::cos(rad), radius * std::sin(rad), end.z});
    }
}

void tp_CPathPainter::vStep(const PG_TAutoFIFO& rec, const tp_TPoint& p) {
    // Taken before any drawing, since vMove, vLine and vSquare all change m_tPen.
    const tp_TPoint from = m_tPen;
    const int dialect = m_nDialect;
    switch (rec.ucKind) {
    case PG_BK_AUX:
    case PG_BK_DWELL:
        vMove(p);
        vReport(rec, from, p, false);
        break;
    case PG_BK_POSITIONING: {
        if (dialect == tp::kDialectPunchMarker) {
            vSquare(kSolid, tp::kWhite, p, m_dMarker);
        }
        // A positioning that is not drawn is still reported, with bDrawn false, so the time
        // estimate counts nothing for it.
        if (tp::bSysIs(m_rMap, tp::kdNoPositioning, 1.0) || m_bFirstMove) {
            vMove(p);
            vReport(rec, from, p, false);
        } else {
            // The square left the pen on its corner; without this move the dotted line would start
            // there and not at the previous point.
            if (dialect == tp::kDialectPunchMarker) vMove(from);
            vLine(kDotted, tp::kYellow, p);
            vReport(rec, from, p, true);
        }
        break;
    }
    case PG_BK_LINEAR:
    case PG_BK_SKIP:
    case PG_BK_MEASURE:
        if (m_bFirstMove) {
            vMove(p);
            vReport(rec, from, p, false);
        } else {
            vLine(kSolid, m_tStyle.ulLine, p);
            vReport(rec, from, p, true);
        }
        break;
    case PG_BK_CIRCULAR: {
        // The centre is stored as an offset from the start of the arc: a start at x 50 with an
        // offset of -20 puts it at x 30.
        const tp_TPoint c{m_tPrev.x + rec.rdAt(PG_TAutoFIFO::kbArcCentre),
                          m_tPrev.y + rec.rdAt(PG_TAutoFIFO::kbArcCentre + 8),
                          m_tPrev.z + rec.rdAt(PG_TAutoFIFO::kbArcCentre + 16)};
        // The direction byte is signed; without the cast 0xFF would read as 255 and not as -1.
        const int dir = static_cast<std::int8_t>(rec.rucAt(kbArcDir));
        const int plane = rec.rucAt(kbArcPlane);
        m_rDrawer.KGL_vSetLine(kSolid, 1, m_tStyle.ulLine);
        m_rDrawer.KGL_bSavePtPArcTo3D(m_tStyle.nShow, dir, plane, p.x, p.y, p.z, c.x, c.y, c.z, kNoTurns);
        m_tPen = p;
        vReport(rec, from, p, true, true, c, dir, plane);
        break;
    }
    case PG_BK_THREAD:
        vLine(kSolid, tp::kGreen, p);
        vReport(rec, from, p, true);
        break;
    case PG_BK_RIGID_TAP:
        vLine(kSolid, tp::kRed, p);
        vReport(rec, from, p, true);
        break;
    case PG_BK_CYLINDRICAL: {
        // The remainder keeps the slot number inside the axis slots whatever the byte holds.
        const int j = rec.rucAt(PG_TAutoFIFO::kbCylRotary) % PG_TAutoFIFO::kAxisSlots;
        const double rot = rec.daEnd[j];
        const int plane = tp::nSysInt(m_rMap, tp::kdCylPlane);
        tp_TPoint q = p;
        const std::size_t at = PG_TAutoFIFO::kbCylSecond + 8 * static_cast<std::size_t>(j);
        tp_TPoint off{rec.rdAt(PG_TAutoFIFO::kbCylSecond), rec.rdAt(PG_TAutoFIFO::kbCylSecond + 8),
                      rec.rdAt(PG_TAutoFIFO::kbCylSecond + 16)};
        // The plane parameter tells which coordinate gives way to the rotary end value; the centre
        // offset of that coordinate then comes from slot j too. With plane 1 and j = 4, y is
        // daEnd[4] and its offset is the fifth double from kbCylSecond. Any other plane value
        // leaves the point as it is.
        if (plane == 0) {
            q.x = rot;
            off.x = rec.rdAt(at);
        } else if (plane == 1) {
            q.y = rot;
            off.y = rec.rdAt(at);
        } else if (plane == 2) {
            q.z = rot;
            off.z = rec.rdAt(at);
        }
        if (!bFinite(q)) break;
        if (rec.rucAt(PG_TAutoFIFO::kbReqKind) == kCylLine) {
            vLine(kSolid, tp::kBlue, q);
            vReport(rec, from, q, true);
        } else {
            const tp_TPoint c{m_tPrev.x + off.x, m_tPrev.y + off.y, m_tPrev.z + off.z};
            const int dir = static_cast<std::int8_t>(rec.rucAt(kbCylDir));
            const int cplane = rec.rucAt(kbCylPlane);
            m_rDrawer.KGL_vSetLine(kSolid, 1, tp::kBlue);
            m_rDrawer.KGL_bSavePtPArcTo3D(m_tStyle.nShow, dir, cplane, q.x, q.y, q.z, c.x, c.y, c.z,
                                          kNoTurns);
            m_tPen = q;
            vReport(rec, from, q, true, true, c, dir, cplane);
        }
        return; // kind 6 keeps the first-move flag
    }
    case PG_BK_POLAR: {
        const int s1 = tp::nSysInt(m_rMap, tp::kdPolarFirst);
        const int s2 = tp::nSysInt(m_rMap, tp::kdPolarSecond);
        // The two selectors become slots of daEnd: 0 or 1 gives slot 0, 2 gives slot 1 and the
        // rest slot 2; for the second, 4 gives slot 3, 5 gives slot 4 and the rest slot 5.
        // Selectors 2 and 4 therefore draw daEnd[1] against daEnd[3].
        const int i = s1 == 0 || s1 == 1 ? 0 : s1 == 2 ? 1 : 2;
        const int k = s2 == 4 ? 3 : s2 == 5 ? 4 : 5;
        const tp_TPoint q{rec.daEnd[i], rec.daEnd[k], p.z};
        if (!bFinite(q)) break;
        vLine(kSolid, m_tStyle.ulPolar, q);
        vReport(rec, from, q, true);
        break;
    }
    case PG_BK_PUNCH:
        // The hook gets the painter itself and does the drawing; with no hook nothing is drawn,
        // yet the record still ends the first-move state.
        if (m_tStyle.fnPunch) m_tStyle.fnPunch(*this, rec, p);
        break;
    default:
        // Kind 11 (rigid-tapping approach) and kinds above 12: the pen stays, the flag too.
        return;
    }
    m_bFirstMove = false;
}
