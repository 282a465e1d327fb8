// Stock removal in turning over a profile with pockets (type II: the profile's first block also names
// the first plane axis, Z or W).
//
// Such a profile may dip and rise again, which the type I passes (each ending at the first meeting with
// the profile) cannot cut. Here the profile becomes a table of edges, closed against the start level and
// offset as a whole by the finishing allowance like a cutter-compensated path. The material is then
// removed level by level: every region of a level between two crossings of the profile is cut, the
// tool follows the profile walls between the cuts, and the deeper pockets go onto a stack and are roughed
// one after another, each from its rim downwards.
//
// Every table is fixed (100 edges, 30 crossings, 100 grooves): the cycle allocates nothing, and a profile
// that needs more is refused with error 33 before anything is written beyond a table.
//
// Positions are (first plane axis, second plane axis): (Z, X) in the ZX plane of a lathe; a level is a
// value of the second coordinate.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "GEO_Intersect.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

using Edge = PG_CPathGen::TEDGE;
static_assert(sizeof(Edge) == 64 && offsetof(Edge, daStart) == 8 && offsetof(Edge, daCentre) == 40 &&
              offsetof(Edge, dRadius) == 56);

constexpr char kNoStop = 0;
constexpr char kStop = 1;

// The depth of cut and the retract amount are replaced by kDefaultAmount below kMinAmount.
constexpr double kMinAmount = 0.001;
constexpr double kDefaultAmount = 0.5;
// Points closer than this on both axes are one point; a shorter line is no edge.
constexpr double kPointTol = 0.001;
// Geometric zero of the offsets, crossings and moves.
constexpr double kTiny = 1e-6;
// A level through a vertex is moved by kNudge at most kMaxNudges times.
constexpr double kNudge = 1e-6;
constexpr int kMaxNudges = 4;
// Sweeps of an arc move: none below kTiny, and none above kMaxSweep (more than half a turn: the table
// splits its arcs so that no part sweeps that far).
constexpr double kMaxSweep = 3.141592653589;
constexpr double kFullTurn = 6.283185307178;
constexpr double kPi = 3.14159265358979323846;

// Offset sides.
constexpr int kSideLeft = 41;
constexpr int kSideRight = 42;

double dist2(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1];
    return dx * dx + dy * dy;
}

bool samePoint(const double* a, const double* b, double tol = kPointTol) {
    return std::fabs(a[0] - b[0]) < tol && std::fabs(a[1] - b[1]) < tol;
}

bool isArc(const Edge& e) {
    return e.nKind == PG_CPathGen::kEdgeArcCW || e.nKind == PG_CPathGen::kEdgeArcCCW;
}

// The angle from the arc's start to the point, measured in the arc's direction, 0 .. 2 pi.
double angleFromStart(const Edge& e, const double* p) {
    const double a0 = std::atan2(e.daStart[1] - e.daCentre[1], e.daStart[0] - e.daCentre[0]);
    const double a1 = std::atan2(p[1] - e.daCentre[1], p[0] - e.daCentre[0]);
    double a = e.nKind == PG_CPathGen::kEdgeArcCCW ? a1 - a0 : a0 - a1;
    while (a < 0.0)
        a += 2.0 * kPi;
    while (a >= 2.0 * kPi)
        a -= 2.0 * kPi;
    return a;
}

double sweepOf(const Edge& e) {
    const double s = angleFromStart(e, e.daEnd);
    return s < kTiny ? 2.0 * kPi : s; // an arc back to its start is the whole circle
}

// The line through a and b as a x + b y + c = 0.
void lineOf(const double* p, const double* q, double& a, double& b, double& c) {
    a = q[1] - p[1];
    b = p[0] - q[0];
    c = -(a * p[0] + b * p[1]);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Edge table

void PG_CPathGen::AT_assign_edge(TEDGE& e, int kind, const double* start, const double* end,
                                 const double* centre, double radius) {
    std::memset(&e, 0, sizeof e);
    e.nKind = kind;
    e.daStart[0] = start[0];
    e.daStart[1] = start[1];
    e.daEnd[0] = end[0];
    e.daEnd[1] = end[1];
    if (centre) {
        e.daCentre[0] = centre[0];
        e.daCentre[1] = centre[1];
    }
    e.dRadius = radius;
}

int PG_CPathGen::nBS_arcin(const TEDGE& e, const double* p) const {
    return angleFromStart(e, p) <= sweepOf(e) + kTiny ? 1 : 0;
}

unsigned char PG_CPathGen::CV_get(int index, TEDGE& e) const {
    if (index < 0 || index >= m_nEdgeCnt) return 0;
    e = m_taEdge[index];
    return 1;
}

unsigned char PG_CPathGen::PG_bCvtAddEdge(const TEDGE& e) {
    auto onSegment = [](const double* p, const double* a, const double* b) {
        for (int k = 0; k < 2; ++k) {
            const int o = 1 - k;
            const double lo = a[k] < b[k] ? a[k] : b[k], hi = a[k] < b[k] ? b[k] : a[k];
            if (p[k] < lo - kTiny || p[k] > hi + kTiny || hi - lo < kTiny) continue;
            const double v = a[o] + (p[k] - a[k]) * (b[o] - a[o]) / (b[k] - a[k]);
            if (std::fabs(p[o] - v) <= kPointTol) return true;
        }
        return false;
    };
    if (m_nEdgeCnt > 0) {
        TEDGE& prev = m_taEdge[m_nEdgeCnt - 1];
        if (!isArc(prev) && !isArc(e) && onSegment(prev.daEnd, prev.daStart, e.daEnd)) {
            prev.daEnd[0] = e.daEnd[0];
            prev.daEnd[1] = e.daEnd[1];
            return 1;
        }
    }
    if (!isArc(e) && samePoint(e.daStart, e.daEnd)) return 1; // a line of no length
    if (m_nEdgeCnt >= kMaxEdges) {
        m_nEdgeCnt = 0;
        return PG_bError(ERR_CYCLE_MOVE);
    }
    m_taEdge[m_nEdgeCnt++] = e;
    return 1;
}

unsigned char PG_CPathGen::PG_bCvtCycTypeII(double& u, double& w) {
    m_nEdgeCnt = 0;
    const auto* f = static_cast<const PG_CPos*>(m_ProfileList.ll_opFirst);
    const auto* l = static_cast<const PG_CPos*>(m_ProfileList.ll_opLast);
    if (!f || !l) return PG_bError(ERR_CYCLE_MOVE);
    const double* S = m_daCycStart;
    if (!la_bIsGT(S[1], f->daEnd[1])) u = -u;
    if (!la_bIsGT(S[0], l->daEnd[0])) w = -w;

    double from[2] = {m_daCycWork[0], m_daCycWork[1]};
    for (const ll_CSun* n = m_ProfileList.ll_opFirst; n; n = n->ll_opNext) {
        const auto* p = static_cast<const PG_CPos*>(n);
        TEDGE e;
        if (p->cKind != PG_CPos::kCircular) {
            AT_assign_edge(e, p->cKind == PG_CPos::kPositioning ? kEdgePositioning : kEdgeLine, from,
                           p->daEnd, nullptr, 0.0);
            if (PG_bCvtAddEdge(e) == 0) return 0;
        } else {
            const double r = std::sqrt(dist2(from, p->daCentre));
            AT_assign_edge(e, p->cDir == 1 ? kEdgeArcCW : kEdgeArcCCW, from, p->daEnd, p->daCentre, r);
            // The extreme levels of the circle: an arc part runs one way in the second coordinate.
            const double top[2] = {p->daCentre[0], p->daCentre[1] + r};
            const double bottom[2] = {p->daCentre[0], p->daCentre[1] - r};
            const bool startExtreme = samePoint(top, from) || samePoint(bottom, from);
            const bool endExtreme = samePoint(top, p->daEnd) || samePoint(bottom, p->daEnd);
            double split[2] = {};
            bool cut = false;
            if (startExtreme && endExtreme) {
                // A half circle between its extreme levels would sweep exactly half a turn, which the
                // arc move does not output: it is cut in two at its middle.
                const double vx = from[0] - p->daCentre[0], vy = from[1] - p->daCentre[1];
                const double sense = e.nKind == kEdgeArcCCW ? 1.0 : -1.0;
                split[0] = p->daCentre[0] - sense * vy;
                split[1] = p->daCentre[1] + sense * vx;
                cut = !samePoint(from, p->daEnd);
            } else if (!startExtreme && !endExtreme) {
                if (nBS_arcin(e, top)) {
                    split[0] = top[0];
                    split[1] = top[1];
                    cut = true;
                } else if (nBS_arcin(e, bottom)) {
                    split[0] = bottom[0];
                    split[1] = bottom[1];
                    cut = true;
                }
            }
            if (cut) {
                TEDGE first = e, second = e;
                first.daEnd[0] = second.daStart[0] = split[0];
                first.daEnd[1] = second.daStart[1] = split[1];
                if (PG_bCvtAddEdge(first) == 0 || PG_bCvtAddEdge(second) == 0) return 0;
            } else if (PG_bCvtAddEdge(e) == 0) {
                return 0;
            }
        }
        from[0] = p->daEnd[0];
        from[1] = p->daEnd[1];
    }
    if (m_nEdgeCnt == 0) return PG_bError(ERR_CYCLE_MOVE);
    // Closed against the start level: up (or down) from the profile's last point.
    const TEDGE& last = m_taEdge[m_nEdgeCnt - 1];
    if (std::fabs(last.daEnd[1] - m_daCycWork[1]) >= kPointTol) {
        const double to[2] = {last.daEnd[0], m_daCycWork[1]};
        TEDGE e;
        AT_assign_edge(e, kEdgePositioning, last.daEnd, to, nullptr, 0.0);
        if (m_nEdgeCnt >= kMaxEdges) {
            m_nEdgeCnt = 0;
            return PG_bError(ERR_CYCLE_MOVE);
        }
        m_taEdge[m_nEdgeCnt++] = e;
    }
    CV_trans(0, m_nEdgeCnt, u, w);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Offset

namespace {

// The edge moved by m to its side (start and end; an arc's radius).
void offsetEdge(Edge& e, int side, double m) {
    if (!isArc(e)) {
        const double dx = e.daEnd[0] - e.daStart[0], dy = e.daEnd[1] - e.daStart[1];
        const double len = std::hypot(dx, dy);
        if (len < kTiny) return;
        const double nx = (side == kSideRight ? dy : -dy) / len * m;
        const double ny = (side == kSideRight ? -dx : dx) / len * m;
        e.daStart[0] += nx;
        e.daStart[1] += ny;
        e.daEnd[0] += nx;
        e.daEnd[1] += ny;
        return;
    }
    // A clockwise arc turns right: its centre lies on the right of travel.
    const bool shrink = (e.nKind == PG_CPathGen::kEdgeArcCW) == (side == kSideRight);
    const double r = e.dRadius;
    const double nr = shrink ? r - m : r + m;
    if (r < kTiny) return;
    const double k = nr / r;
    for (double* p : {e.daStart, e.daEnd}) {
        p[0] = e.daCentre[0] + (p[0] - e.daCentre[0]) * k;
        p[1] = e.daCentre[1] + (p[1] - e.daCentre[1]) * k;
    }
    e.dRadius = nr;
}

// The joint of two consecutive offset edges: the intersection nearer the first edge's offset end (by more
// than kTiny, else the first solution); none: that end.
void joint(const Edge& a, const Edge& b, double* out) {
    double x[2] = {}, y[2] = {};
    int n = 0;
    if (!isArc(a) && !isArc(b)) {
        double a1, b1, c1, a2, b2, c2;
        lineOf(a.daStart, a.daEnd, a1, b1, c1);
        lineOf(b.daStart, b.daEnd, a2, b2, c2);
        n = GEO_cInter_LineLine(a1, b1, c1, a2, b2, c2, x[0], y[0]) ? 1 : 0;
    } else if (isArc(a) && isArc(b)) {
        n = GEO_cInter_CirCir(a.daCentre[0], a.daCentre[1], a.dRadius * a.dRadius, b.daCentre[0],
                              b.daCentre[1], b.dRadius * b.dRadius, x[0], y[0], x[1], y[1]);
    } else {
        const Edge& line = isArc(a) ? b : a;
        const Edge& arc = isArc(a) ? a : b;
        double la, lb, lc;
        lineOf(line.daStart, line.daEnd, la, lb, lc);
        const int c = static_cast<int>(GEO_cInter_CirLine(
            arc.daCentre[0], arc.daCentre[1], arc.dRadius * arc.dRadius, la, lb, lc, x[0], y[0], x[1], y[1]));
        n = c >= 0 && c <= 2 ? c : 0;
    }
    if (n <= 0 || !std::isfinite(x[0]) || !std::isfinite(y[0])) {
        out[0] = a.daEnd[0];
        out[1] = a.daEnd[1];
        return;
    }
    int pick = 0;
    if (n == 2) {
        const double p0[2] = {x[0], y[0]}, p1[2] = {x[1], y[1]};
        if (std::sqrt(dist2(p1, a.daEnd)) < std::sqrt(dist2(p0, a.daEnd)) - kTiny) pick = 1;
    }
    out[0] = x[pick];
    out[1] = y[pick];
}

} // namespace

void PG_CPathGen::CV_trans(int first, int count, double u, double w) {
    const double m = std::fabs(u) > std::fabs(w) ? std::fabs(u) : std::fabs(w);
    if (m < kTiny || first < 0 || count > m_nEdgeCnt || first >= count) return;
    // Both allowances to the same side of their axes (their signs carry the quadrant, a zero one
    // included): the material lies right of the travel.
    const bool neg2 = std::signbit(u), neg1 = std::signbit(w);
    const int side = neg1 == neg2 ? kSideRight : kSideLeft;
    const double start[2] = {m_taEdge[first].daStart[0], m_taEdge[first].daStart[1]};
    const double end[2] = {m_taEdge[count - 1].daEnd[0], m_taEdge[count - 1].daEnd[1]};
    for (int i = first; i < count; ++i) {
        TEDGE& e = m_taEdge[i];
        int s = side;
        // The approach edge goes to the other side when it does not change the first coordinate.
        if (i == 0 && std::fabs(e.daEnd[0] - e.daStart[0]) < kTiny)
            s = side == kSideRight ? kSideLeft : kSideRight;
        offsetEdge(e, s, m);
    }
    for (int i = first; i + 1 < count; ++i) {
        double p[2];
        joint(m_taEdge[i], m_taEdge[i + 1], p);
        m_taEdge[i].daEnd[0] = m_taEdge[i + 1].daStart[0] = p[0];
        m_taEdge[i].daEnd[1] = m_taEdge[i + 1].daStart[1] = p[1];
    }
    // The open ends move by the allowance on both axes, each towards its own side of the profile.
    const double d1 = neg1 ? -m : m, d2 = neg2 ? -m : m;
    m_taEdge[first].daStart[0] = start[0] + d1;
    m_taEdge[first].daStart[1] = start[1] + d2;
    m_taEdge[count - 1].daEnd[0] = end[0] + d1;
    m_taEdge[count - 1].daEnd[1] = end[1] + d2;
}

// ---------------------------------------------------------------------------------------------------------
// Crossings and grooves

unsigned char PG_CPathGen::CV_find_x(double level, int first, int last) {
    m_nCrossCnt = 0;
    for (int i = first; i <= last && i < m_nEdgeCnt; ++i) {
        const TEDGE& e = m_taEdge[i];
        double x = 0.0;
        bool hit = false;
        if (!isArc(e)) {
            const double lo = e.daStart[1] < e.daEnd[1] ? e.daStart[1] : e.daEnd[1];
            const double hi = e.daStart[1] < e.daEnd[1] ? e.daEnd[1] : e.daStart[1];
            if (level >= lo - kTiny && level <= hi + kTiny) {
                hit = true;
                const double dy = e.daEnd[1] - e.daStart[1];
                x = std::fabs(dy) < kTiny
                        ? e.daStart[0]
                        : e.daStart[0] + (level - e.daStart[1]) * (e.daEnd[0] - e.daStart[0]) / dy;
            }
        } else {
            const double dy = level - e.daCentre[1];
            double disc = e.dRadius * e.dRadius - dy * dy;
            if (disc < 0.0) disc = 0.0;
            const double root = std::sqrt(disc);
            for (double c : {e.daCentre[0] + root, e.daCentre[0] - root}) {
                const double p[2] = {c, level};
                if (std::fabs(std::sqrt(dist2(p, e.daCentre)) - e.dRadius) > kPointTol) continue;
                if (angleFromStart(e, p) <= sweepOf(e) + kTiny) {
                    hit = true;
                    x = c;
                    break;
                }
            }
        }
        if (!hit) continue;
        if (m_nCrossCnt >= kMaxCrossings) return PG_bError(ERR_CYCLE_MOVE);
        m_taCross[m_nCrossCnt].nEdge = i;
        m_taCross[m_nCrossCnt].dFirst = x;
        ++m_nCrossCnt;
    }
    return 1;
}

unsigned char PG_CPathGen::G7_push_groove(int firstEdge, int lastEdge, const double* in, const double* out) {
    if (m_nGrooveCnt >= kMaxGrooves) return PG_bError(ERR_CYCLE_MOVE);
    TGROOVE& g = m_taGroove[m_nGrooveCnt++];
    g.nFirst = firstEdge;
    g.nLast = lastEdge;
    g.daIn[0] = in[0];
    g.daIn[1] = in[1];
    g.daOut[0] = out[0];
    g.daOut[1] = out[1];
    return 1;
}

unsigned char PG_CPathGen::G7_pop_groove(TGROOVE& g) {
    if (m_nGrooveCnt <= 0) return 0;
    g = m_taGroove[--m_nGrooveCnt];
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Motion

unsigned char PG_CPathGen::SV_actuate_tool(int kind, const double* target, const double* centre, char stop) {
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    const double cur[2] = {m_daEndPos[a], m_daEndPos[b]};
    const double t[2] = {std::fabs(target[0]) > kKeep ? cur[0] : target[0],
                         std::fabs(target[1]) > kKeep ? cur[1] : target[1]};
    if (kind == kEdgeArcCW || kind == kEdgeArcCCW) {
        const double sx = cur[0] - centre[0], sy = cur[1] - centre[1];
        const double tx = t[0] - centre[0], ty = t[1] - centre[1];
        const double s2 = sx * sx + sy * sy;
        if (s2 < kTiny * kTiny) return 1;
        double c = (sx * tx + sy * ty) / s2;
        if (c > 0.999999999) c = 1.0;
        if (c < -0.999999999) c = -1.0;
        double sweep = std::acos(c);
        const double cross = sx * ty - sy * tx;
        if ((cross < kTiny && kind == kEdgeArcCCW) || (cross > kTiny && kind == kEdgeArcCW))
            sweep = kFullTurn - sweep;
        if (sweep <= kTiny || sweep > kMaxSweep) return 1;
    }
    if (std::fabs(t[0] - cur[0]) < kTiny && std::fabs(t[1] - cur[1]) < kTiny) return 1;
    switch (kind) {
    case kEdgePositioning:
        return PG_bCycMove(PG_BK_POSITIONING, t[0], t[1], stop);
    case kEdgeLine:
        return PG_bCycMove(PG_BK_LINEAR, t[0], t[1], stop);
    case kEdgeArcCW:
        return PG_bGenArcWorkPosOnPlane(t[0], t[1], centre[0], centre[1], 1, stop);
    default:
        return PG_bGenArcWorkPosOnPlane(t[0], t[1], centre[0], centre[1], -1, stop);
    }
}

unsigned char PG_CPathGen::G7_go_cv(int first, int last) {
    for (int i = first; i <= last && i < m_nEdgeCnt; ++i) {
        if (i < 0) continue;
        const TEDGE& e = m_taEdge[i];
        const unsigned char r = SV_actuate_tool(e.nKind, e.daEnd, e.daCentre, kNoStop);
        if (r != 1) return r;
    }
    return 1;
}

unsigned char PG_CPathGen::G7X_rough_long_sub(int a, int b, const double* entry, const double* exit, double g,
                                              double h, double lf, double ls) {
    const double firstLevel = g;
    const double bottom = m_taEdge[0].daEnd[1];
    double pin[2] = {entry[0], entry[1]}, pout[2] = {exit[0], exit[1]};
    double level = g;
    for (;;) {
        // 1. The next level, never beyond the bottom.
        level += h;
        bool atBottom = false;
        if ((h < 0.0 && level <= bottom) || (h > 0.0 && level >= bottom)) {
            level = bottom;
            atBottom = true;
        }
        // 2. Its crossings; a level through a vertex meets it twice and is nudged on in the direction of
        // the depth step. The bottom level is nudged back into the region instead: beyond it the level
        // would leave the profile and the last depth of material would stay uncut.
        if (CV_find_x(level, a, b) == 0) return 0;
        double nudged = 0.0;
        const double nudge = (h < 0.0) != atBottom ? -kNudge : kNudge;
        for (int k = 0; (m_nCrossCnt & 1) && k < kMaxNudges; ++k) {
            nudged += nudge;
            if (CV_find_x(level + nudged, a, b) == 0) return 0;
        }
        const int count = m_nCrossCnt;
        // No crossing, or a level that only touches the profile once: no region left to cut.
        if (count < 2) break;
        // Copies: following the walls and pushing grooves keep the crossings of this level.
        TCROSS cross[kMaxCrossings];
        for (int i = 0; i < count; ++i)
            cross[i] = m_taCross[i];
        const double keep = -kKeepValue;
        // 3., 4. To the entry of the region.
        const double firstAxis[2] = {pin[0], keep};
        unsigned char r = SV_actuate_tool(kEdgePositioning, firstAxis, nullptr, kStop);
        if (r != 1) return r;
        if (m_taEdge[a].nKind != kEdgePositioning && std::fabs(pin[1] - firstLevel) > kPointTol) {
            const double above[2] = {pin[0], pin[1] + ls};
            r = SV_actuate_tool(kEdgePositioning, above, nullptr, kNoStop);
            if (r == 1) r = SV_actuate_tool(kEdgeLine, pin, nullptr, kNoStop);
        } else {
            r = SV_actuate_tool(kEdgePositioning, pin, nullptr, kNoStop);
        }
        if (r != 1) return r;
        // 5. Down the wall to the level.
        auto along = [&](int edge, double x) {
            const double p[2] = {x, level};
            return SV_actuate_tool(m_taEdge[edge].nKind, p, m_taEdge[edge].daCentre, kNoStop);
        };
        r = G7_go_cv(a, cross[0].nEdge - 1);
        if (r == 1) r = along(cross[0].nEdge, cross[0].dFirst);
        if (r != 1) return r;
        // 6. Along the level, over the walls between the regions.
        for (int j = 1; j < count - 1; j += 2) {
            const double p[2] = {cross[j].dFirst, level};
            r = SV_actuate_tool(kEdgeLine, p, nullptr, kNoStop);
            if (r != 1) return r;
            if (count > 3 && (count & 1)) break;
            r = G7_go_cv(cross[j].nEdge, cross[j + 1].nEdge - 1);
            if (r == 1) r = along(cross[j + 1].nEdge, cross[j + 1].dFirst);
            if (r != 1) return r;
        }
        // 7. The deeper regions wait on the stack; the nearest is popped first.
        if (count > 3) {
            int k = count - 2;
            for (int n = (count - 2) / 2; n > 0; --n, k -= 2) {
                const double in[2] = {cross[k].dFirst, level}, out[2] = {cross[k + 1].dFirst, level};
                if (G7_push_groove(cross[k].nEdge, cross[k + 1].nEdge, in, out) == 0) return 0;
            }
        }
        // 8. To the last crossing, up the profile to the exit and the retract.
        const double lastPoint[2] = {cross[count - 1].dFirst, level};
        r = SV_actuate_tool(kEdgeLine, lastPoint, nullptr, kNoStop);
        if (r == 1) r = G7_go_cv(cross[count - 1].nEdge, b - 1);
        if (r == 1) r = SV_actuate_tool(m_taEdge[b].nKind, pout, m_taEdge[b].daCentre, kNoStop);
        if (r == 1) {
            const double retract[2] = {pout[0] + lf, pout[1] + ls};
            r = SV_actuate_tool(kEdgePositioning, retract, nullptr, kNoStop);
        }
        if (r != 1) return r;
        // 9. The next level inside the first region.
        a = cross[0].nEdge;
        b = cross[1].nEdge;
        pin[0] = cross[0].dFirst;
        pin[1] = level;
        pout[0] = cross[1].dFirst;
        pout[1] = level;
        if (std::fabs(level - bottom) < kPointTol) break;
    }
    // 10. Back to the start level.
    const double up[2] = {-kKeepValue, m_taEdge[0].daStart[1]};
    return SV_actuate_tool(kEdgePositioning, up, nullptr, kStop);
}

unsigned char PG_CPathGen::PG_bGenTurningCyclePathType2(double u, double w) {
    if (PG_bCvtCycTypeII(u, w) == 0) return 0;
    double d = std::fabs(PG_dGetCycData(PG_ECycData::RoughDepth));
    if (!(d >= kMinAmount) || !std::isfinite(d)) d = kDefaultAmount;
    double e = PG_dGetCycData(PG_ECycData::RoughRetract);
    if (!(e >= kMinAmount) || !std::isfinite(e)) e = kDefaultAmount;
    if (m_ucGraphics) m_nCycDataFlag = 0;
    const double h = std::signbit(u) ? d : -d;
    const double ls = std::signbit(u) ? -e : e;
    const double lf = std::signbit(w) ? -e : e;
    const TEDGE& e0 = m_taEdge[0];
    const TEDGE& en = m_taEdge[m_nEdgeCnt - 1];
    unsigned char r = SV_actuate_tool(kEdgePositioning, e0.daStart, nullptr, kNoStop);
    if (r != 1) return r;
    m_nGrooveCnt = 0;
    if (G7_push_groove(0, m_nEdgeCnt - 1, e0.daStart, en.daEnd) == 0) return 0;
    TGROOVE g;
    while (G7_pop_groove(g)) {
        r = G7X_rough_long_sub(g.nFirst, g.nLast, g.daIn, g.daOut, g.daIn[1], h, lf, ls);
        if (r != 1) return r;
    }
    return SV_actuate_tool(kEdgePositioning, e0.daStart, nullptr, kStop);
}
