// Stock removal in turning (G71) and facing (G72) over a type I profile, and what the pattern cycle
// shares with them: the allowance shift of the profile, the meeting of a pass with the profile, and the
// pass along the whole profile.
//
// The cycle roughs the material between its start point and the recorded profile in straight passes.
// In turning each pass runs along the first plane axis (Z) at a level of the second (X) one depth of cut
// further than the last, ends where it meets the profile, retracts at 45 degrees and returns; in facing
// the axes exchange their roles. The profile has been shifted by the finishing allowances beforehand,
// and a last pass along the whole shifted profile leaves the allowance for the finishing cycle.
//
// Positions are (first plane axis, second plane axis): (Z, X) in the ZX plane of a lathe.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "GEO_Arc.h"
#include "GEO_Intersect.h"
#include "GEO_Plane.h"
#include "GEO_Vector.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <cmath>

namespace {

constexpr char kNoStop = 0;
constexpr char kStop = 1;

// A turning retract amount below this is taken as kDefaultRetract: a pass must lift off the wall.
constexpr double kMinRetract = 0.001;
constexpr double kDefaultRetract = 0.5;

// Quadrant bits of the allowance shift.
constexpr int kSecondNegative = 2;
constexpr int kFirstNegative = 1;

using Pos = PG_CPathGen::PG_CPos;

const Pos* first(const ll_CMother& list) {
    return static_cast<const Pos*>(list.ll_opFirst);
}
const Pos* last(const ll_CMother& list) {
    return static_cast<const Pos*>(list.ll_opLast);
}
const Pos* next(const Pos* p) {
    return static_cast<const Pos*>(p->ll_opNext);
}

int sign(double v) {
    return static_cast<int>(GEO_cGetDirSign(v));
}

// Candidate choice of the pass intersection: the first is kept; a later one replaces it when it is
// smaller, or larger when the levels run in the negative direction.
struct TChoice {
    int sign;
    bool found = false;
    double value = 0.0;
    void offer(double v) {
        if (!found || (sign == -1 ? v > value : v < value)) value = v;
        found = true;
    }
};

// The candidates of one profile segment from `from` to element e with the line on which coordinate
// `axis` (0 first, 1 second) equals `level`; each offered as its other coordinate.
void segmentCandidates(const double* from, const Pos& e, int axis, double level, TChoice& choice) {
    const int other = 1 - axis;
    // Points as (first, second, 0); the line as the plane n . p + d = 0 standing on the plane of the cut.
    const LA_CVec p1(from[0], from[1], 0.0), p2(e.daEnd[0], e.daEnd[1], 0.0);
    const double na = axis == 0 ? 1.0 : 0.0, nb = axis == 1 ? 1.0 : 0.0;
    if (e.cKind != Pos::kCircular) {
        LA_CVec out;
        if (GEO_cInter_EdgePln(p1, p2, na, nb, 0.0, -level, out)) choice.offer(other == 0 ? out.x : out.y);
        return;
    }
    const double cx = e.daCentre[0], cy = e.daCentre[1];
    const double rx = e.daEnd[0] - cx, ry = e.daEnd[1] - cy;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    const int n =
        static_cast<int>(GEO_cInter_CirLine(cx, cy, rx * rx + ry * ry, na, nb, -level, x1, y1, x2, y2));
    if (n <= 0 || n > 2) return;
    const LA_CVec centre(cx, cy, 0.0), normal(0.0, 0.0, 1.0);
    const double xs[2] = {x1, x2}, ys[2] = {y1, y2};
    for (int i = 0; i < n; ++i) {
        const LA_CVec q(xs[i], ys[i], 0.0);
        if (GEO_cIsInNArc(p1, p2, centre, normal, e.cDir, q)) choice.offer(other == 0 ? xs[i] : ys[i]);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Allowance shift

unsigned char PG_CPathGen::PG_bCvtShiftSafe(int, int quadrant, PG_CPos& e, double shiftSecond,
                                            double shiftFirst) {
    const double d1 = (quadrant & kFirstNegative) ? -shiftFirst : shiftFirst;
    const double d2 = (quadrant & kSecondNegative) ? -shiftSecond : shiftSecond;
    e.daEnd[0] += d1;
    e.daEnd[1] += d2;
    if (e.cKind == PG_CPos::kCircular) {
        e.daCentre[0] += d1;
        e.daCentre[1] += d2;
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bCvtCycFinishSafe(int cycle, double u, double w) {
    if (cycle != kShiftTurning && cycle != kShiftFacing && cycle != kShiftPattern) return 1;
    const Pos* f = first(m_ProfileList);
    const Pos* l = last(m_ProfileList);
    if (!f || !l) return 1;
    const double* s = m_daCycStart;
    int quadrant = 0;
    if (cycle == kShiftFacing) {
        if (!la_bIsGT(s[0], f->daEnd[0])) quadrant |= kFirstNegative;
        if (!la_bIsGT(s[1], l->daEnd[1])) quadrant |= kSecondNegative;
    } else {
        if (!la_bIsGT(s[1], f->daEnd[1])) quadrant |= kSecondNegative;
        if (!la_bIsGT(s[0], l->daEnd[0])) quadrant |= kFirstNegative;
    }
    m_daCycWork[0] += (quadrant & kFirstNegative) ? -w : w;
    m_daCycWork[1] += (quadrant & kSecondNegative) ? -u : u;
    for (ll_CSun* n = m_ProfileList.ll_opFirst; n; n = n->ll_opNext)
        PG_bCvtShiftSafe(cycle, quadrant, *static_cast<PG_CPos*>(n), u, w);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Intersection of a pass with the profile

namespace {

// The choosing sign: the direction of the levels, reversed while the mirror image for the opposed tool
// post is on.
int choosingSign(int s, std::uint16_t mirror) {
    return mirror == EXE_MC_MIRROR_ON ? -s : s;
}

} // namespace

unsigned char PG_CPathGen::PG_bEtcCalcTurningCycInterPos(double t, int s, double& out) {
    TChoice choice{choosingSign(s, PG_usModal(EXE_GM_MIRROR))};
    const double level = m_daCycWork[1] + s * t;
    // From the last element back to the second, each with its predecessor's end as its start; the first
    // element is the approach from the start point.
    for (const ll_CSun* n = m_ProfileList.ll_opLast; n && n->ll_opPrev; n = n->ll_opPrev) {
        const auto* e = static_cast<const Pos*>(n);
        segmentCandidates(static_cast<const Pos*>(n->ll_opPrev)->daEnd, *e, 1, level, choice);
    }
    if (!choice.found) return 2;
    out = choice.value;
    return 1;
}

unsigned char PG_CPathGen::PG_bEtcCalcFacingCycInterPos(double t, int s, double& out) {
    TChoice choice{choosingSign(s, PG_usModal(EXE_GM_MIRROR))};
    const double level = m_daCycWork[0] + s * t;
    for (const ll_CSun* n = m_ProfileList.ll_opLast; n && n->ll_opPrev; n = n->ll_opPrev) {
        const auto* e = static_cast<const Pos*>(n);
        segmentCandidates(static_cast<const Pos*>(n->ll_opPrev)->daEnd, *e, 0, level, choice);
    }
    if (!choice.found) return 2;
    out = choice.value;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Passes

unsigned char PG_CPathGen::PG_bGenShapeCutCyc() {
    for (const Pos* e = first(m_ProfileList); e; e = next(e)) {
        unsigned char r = 1;
        if (e->cKind == Pos::kCircular)
            r = PG_bGenArcWorkPosOnPlane(e->daEnd[0], e->daEnd[1], e->daCentre[0], e->daCentre[1], e->cDir,
                                         kNoStop);
        else
            r = PG_bCycMove(e == first(m_ProfileList) ? PG_BK_POSITIONING : PG_BK_LINEAR, e->daEnd[0],
                            e->daEnd[1], kNoStop);
        if (r != 1) return r;
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bRoughCycDepth(double& d) {
    d = std::fabs(PG_dGetCycData(PG_ECycData::RoughDepth));
    // Without a depth of cut (none ever stored) the levels would never reach the profile.
    if (!(d >= la_dGetEPS()) || !std::isfinite(d)) return PG_bError(ERR_CYCLE_MOVE);
    return 1;
}

unsigned char PG_CPathGen::PG_bGenTurningCyclePathType1(double u, double w) {
    double d = 0.0;
    if (PG_bRoughCycDepth(d) == 0) return 0;
    PG_bCvtCycFinishSafe(kShiftTurning, u, w);
    const double* W = m_daCycWork;
    unsigned char r = PG_bCycMove(PG_BK_POSITIONING, W[0], W[1], kStop);
    if (r != 1) return r;
    double e = PG_dGetCycData(PG_ECycData::RoughRetract);
    if (!(e >= kMinRetract)) e = kDefaultRetract;
    const Pos* f = first(m_ProfileList);
    double h = f->daEnd[1] - W[1];
    const int s = sign(h);
    h = std::fabs(h);
    for (double m = 1.0;; m += 1.0) {
        const double t = m * d;
        if (la_bIsGE(t, h)) {
            if (m_ucGraphics) m_nCycDataFlag = 0;
            return PG_bGenShapeCutCyc();
        }
        const double y = W[1] + s * t;
        double z = 0.0;
        if (PG_bEtcCalcTurningCycInterPos(t, s, z) != 1) {
            r = PG_bCycMove(PG_BK_POSITIONING, W[0], y, kStop);
            if (r != 1) return r;
            continue;
        }
        r = PG_bCycMove(PG_BK_POSITIONING, W[0], y, kNoStop);
        if (r == 1) r = PG_bCycMove(PG_BK_LINEAR, z, y, kNoStop);
        if (r == 1) r = PG_bCycMove(PG_BK_POSITIONING, z + e * sign(W[0] - z), y - s * e, kNoStop);
        if (r == 1) r = PG_bCycMove(PG_BK_POSITIONING, W[0], y - s * e, kStop);
        if (r != 1) return r;
    }
}

unsigned char PG_CPathGen::PG_bGenFacingCyclePath(double u, double w) {
    double d = 0.0;
    if (PG_bRoughCycDepth(d) == 0) return 0;
    PG_bCvtCycFinishSafe(kShiftFacing, u, w);
    const double* W = m_daCycWork;
    unsigned char r = PG_bCycMove(PG_BK_POSITIONING, W[0], W[1], kStop);
    if (r != 1) return r;
    // Facing takes the retract as stored: 0 gives a retract of no length.
    const double e = PG_dGetCycData(PG_ECycData::RoughRetract);
    const Pos* f = first(m_ProfileList);
    double h = f->daEnd[0] - W[0];
    const int s = sign(h);
    h = std::fabs(h);
    for (double m = 1.0;; m += 1.0) {
        const double t = m * d;
        if (la_bIsGE(t, h)) {
            if (m_ucGraphics) m_nCycDataFlag = 0;
            return PG_bGenShapeCutCyc();
        }
        const double x = W[0] + s * t;
        double xc = 0.0;
        if (PG_bEtcCalcFacingCycInterPos(t, s, xc) != 1) {
            r = PG_bCycMove(PG_BK_POSITIONING, x, W[1], kStop);
            if (r != 1) return r;
            continue;
        }
        r = PG_bCycMove(PG_BK_POSITIONING, x, W[1], kNoStop);
        if (r == 1) r = PG_bCycMove(PG_BK_LINEAR, x, xc, kNoStop);
        if (r == 1) r = PG_bCycMove(PG_BK_POSITIONING, x - s * e, xc + e * sign(W[1] - xc), kNoStop);
        if (r == 1) r = PG_bCycMove(PG_BK_POSITIONING, x - s * e, W[1], kStop);
        if (r != 1) return r;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Generators

unsigned char PG_CPathGen::PG_bGenTurningCycle(unsigned char letterX, unsigned char letterZ) {
    if (!m_pExe || m_pExe->EXE_rGetFlow().ucCycSeqState != kSeqSecond) return 1;
    if (PG_bEtcCheckRoughCycErr() == 0) return 0;
    double u = 0.0, w = 0.0;
    PG_vGetRoughCycData(letterX, letterZ, u, w);
    PG_vEtcReturnOldPos_Modal();
    const unsigned char r =
        m_nTypeII ? PG_bGenTurningCyclePathType2(u, w) : PG_bGenTurningCyclePathType1(u, w);
    return r == 1 ? PG_bGenCycleLast(0) : r;
}

unsigned char PG_CPathGen::PG_bGenFacingCycle(unsigned char letterX, unsigned char letterZ) {
    if (!m_pExe || m_pExe->EXE_rGetFlow().ucCycSeqState != kSeqSecond) return 1;
    if (PG_bEtcCheckRoughCycErr() == 0) return 0;
    double u = 0.0, w = 0.0;
    PG_vGetRoughCycData(letterX, letterZ, u, w);
    PG_vEtcReturnOldPos_Modal();
    const unsigned char r = PG_bGenFacingCyclePath(u, w);
    return r == 1 ? PG_bGenCycleLast(0) : r;
}
