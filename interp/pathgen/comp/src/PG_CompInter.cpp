// Where the offset path of the current element meets that of the next one (line/line, line/arc,
// arc/line, arc/arc with the choice between two candidates), and the interference check of the
// compensated move against the programmed one.
#include "ERR_TErrorCodes.h"
#include "PG_CPathGen.h"
#include "PG_CompGeo.h"

#include "EXE_CExecutor.h"
#include "GEO_Intersect.h"
#include "PG_MapIndex.h"
#include "la_Compare.h"

#include <algorithm>
#include <cmath>

namespace M = PG_Map;
namespace G = PG_CompGeo;

namespace {

constexpr unsigned char kLeft = 0;

constexpr int kdInterferenceCheck = M::L::nKind1(0, 172); // 10940 1 (integer part): interference check on
static_assert(kdInterferenceCheck == 10940);

// Two candidates whose distances from the block end differ by less than this, one above the other, are
// decided by the direction of the next block.
constexpr double kCandidateTie = 0.01;
// Squared length above which a direction of the interference check is made unit length.
constexpr double kMinSquaredLength = 0.0001;
// Tolerances of the interference check.
constexpr double kParallel = 1e-6;
constexpr double kCosClamp = 0.999999999;
constexpr double kTwoPiCheck = 6.283185307178;

// Swept angle from s to w about c of an arc in the direction of the action (42 clockwise, 43 counter-
// clockwise); false when s lies on the centre.
bool arcSweep(G::V s, G::V w, G::V c, std::uint16_t code, double& out) {
    const G::V u = G::sub(s, c), v = G::sub(w, c);
    const double div = G::dot(u, u);
    if (!(div > 0.0) || !std::isfinite(div)) return false;
    double cosine = G::dot(u, v) / div;
    if (!std::isfinite(cosine)) return false;
    if (cosine > kCosClamp) cosine = 1.0;
    if (cosine < -kCosClamp) cosine = -1.0;
    out = std::acos(std::clamp(cosine, -1.0, 1.0));
    const double z = G::cross(u, v);
    if ((code == EXE_MC_ARC_CCW && z < kParallel) || (code == EXE_MC_ARC_CW && z > kParallel))
        out = kTwoPiCheck - out;
    return true;
}

} // namespace

char PG_CPathGen::PG_cGetOffsetInter_LineLine(const PG_TCompVec& d1, const PG_TCompVec& d2,
                                              const PG_TCompVec& p1, const PG_TCompVec& p2,
                                              const PG_TCompVec& n1, const PG_TCompVec& n2, double r1,
                                              double r2, double& x, double& y) {
    const G::V q1 = G::add(p1, G::mul(n1, r1));
    const G::V q2 = G::add(p2, G::mul(n2, r2));
    const double a1 = d1.y, b1 = -d1.x, e1 = d1.x * q1.y - d1.y * q1.x;
    const double a2 = d2.y, b2 = -d2.x, e2 = d2.x * q2.y - d2.y * q2.x;
    double xx = 0.0, yy = 0.0;
    if (GEO_cInter_LineLine(a1, b1, e1, a2, b2, e2, xx, yy) == 0) return 0;
    if (!std::isfinite(xx) || !std::isfinite(yy)) return 0;
    x = xx;
    y = yy;
    return 1;
}

int PG_CPathGen::PG_nCheck_Interference(double p0x, double p0y, double p1x, double p1y, double qx, double qy,
                                        double rx, double ry) const {
    G::V u{p1x - p0x, p1y - p0y}, v{rx - qx, ry - qy};
    if (G::dot(u, u) > kMinSquaredLength) u = G::mul(u, 1.0 / G::len(u));
    if (G::dot(v, v) > kMinSquaredLength) v = G::mul(v, 1.0 / G::len(v));
    const std::uint16_t code = m_tCompPrep.usCurCode;
    if (code == EXE_MC_ARC_CW || code == EXE_MC_ARC_CCW) {
        const G::V c = m_tCompPrep.vCurCentre;
        const G::V s{p0x, p0y}, w{p1x, p1y}, q{qx, qy}, r{rx, ry};
        double w1 = 0.0, w2 = 0.0;
        // A start on the centre leaves no sweep to compare: the path cannot be judged, which is an error
        // rather than a NaN.
        if (!arcSweep(s, w, c, code, w1) || !arcSweep(q, r, c, code, w2)) return kInterferenceDegenerate;
        const double a1 = std::atan2(s.y - c.y, s.x - c.x);
        const double a2 = std::atan2(q.y - c.y, q.x - c.x);
        if (std::fabs(a1 - a2) > G::kPi && std::fabs(w1 - w2) > G::kPi) return 2;
    }
    if (std::fabs(v.y * u.x - v.x * u.y) < kParallel && std::fabs(v.x * u.x + v.y * u.y + 1.0) < kParallel)
        return 1;
    return 0;
}

unsigned char PG_CPathGen::PG_cGetCompInter_BlkBlk(const PG_TCompVec& p0, const PG_TCompVec& p1,
                                                   const PG_TCompVec& p2, double& x, double& y) {
    const PG_TCompPrep& p = m_tCompPrep;
    const bool curArc = PG_bCompArc(p.usCurCode), nextArc = PG_bCompArc(p.usNextCode);
    const double rc = p.dCurRadius;
    const double rn = PG_bIsTurning() ? p.dCurRadius : p.dNextRadius;
    const G::V passed{x, y};

    G::V d1{}, d2{}, n1{}, n2{};
    if (!curArc) {
        G::unit(G::sub(p1, p0), d1);
        n1 = p.ucSide == kLeft ? G::left(d1) : G::right(d1);
    }
    if (!nextArc) {
        G::unit(G::sub(p2, p1), d2);
        const bool toLeft =
            p.usNextComp == EXE_MC_RCOMP_LEFT || (p.usNextComp == EXE_MC_RCOMP_OFF && p.ucSide == kLeft);
        n2 = toLeft ? G::left(d2) : G::right(d2);
    }
    double r1 = 0.0, r2 = 0.0;
    if (curArc) {
        r1 = PG_dCompArcOffsetRadius(0);
        // A tool larger than an inside arc would turn its offset circle inside out.
        if (!(r1 >= 0.0)) {
            PG_bCompError(ERR_COMP_INTERFERENCE);
            return kInterGouge;
        }
    }
    if (nextArc) {
        r2 = PG_dCompArcOffsetRadius(1);
        // Found while the block before it is built: the alarm names the arc's own line, the one to mend.
        if (!(r2 >= 0.0)) {
            PG_bCompNextError(ERR_COMP_INTERFERENCE);
            return kInterGouge;
        }
    }

    G::V ca{}, ce{};
    int count = 0;
    if (!curArc && !nextArc) {
        double xx = 0.0, yy = 0.0;
        if (PG_cGetOffsetInter_LineLine(d1, d2, p0, p1, n1, n2, rc, rn, xx, yy)) {
            ca = {xx, yy};
            count = 1;
        } else if (G::dot(d1, d2) > 0.0 && la_bIsEQ(rc, rn)) {
            // A straight continuation: the offset lines are one line.
            ca = G::add(p1, G::mul(n2, rc));
            count = 1;
        }
    } else if (curArc && !nextArc) {
        if (!G::same(p0, p1)) count = G::circleLine(p.vCurCentre, r1, G::add(p1, G::mul(n2, rn)), d2, ca, ce);
    } else if (!curArc && nextArc) {
        count = G::circleLine(p.vNextCentre, r2, G::add(p0, G::mul(n1, rc)), d1, ca, ce);
    } else {
        const bool sameCircle = G::same(p.vCurCentre, p.vNextCentre) && la_bIsEQ(r1, r2);
        if (!(G::same(p0, p1) && sameCircle))
            count = G::circleCircle(p.vCurCentre, r1, p.vNextCentre, r2, ca, ce);
    }
    if (count <= 0) return kInterNone;
    G::V chosen = ca;
    if (count == 2) {
        double da = G::len(G::sub(ca, p1)), de = G::len(G::sub(ce, p1));
        const double da1 = da, de1 = de;
        if (la_bIsEQ(da, de)) {
            G::V ref = p1;
            if (!curArc && nextArc)
                ref = p0;
            else if (curArc && nextArc)
                ref = passed;
            else
                ref = p2;
            da = G::len(G::sub(ca, ref));
            de = G::len(G::sub(ce, ref));
        }
        chosen = la_bIsLT(da, de) ? ca : ce;
        if (curArc && !nextArc && la_bIsEQ(ca.x, ce.x) && ca.y < ce.y &&
            std::fabs(da1 - de1) < kCandidateTie) {
            if (p1.y > p2.y && !la_bIsEQ(p1.y, p2.y))
                chosen = ce;
            else if (p1.y < p2.y && !la_bIsEQ(p1.y, p2.y))
                chosen = ca;
        }
    }
    if (!G::finite(chosen)) return kInterNone;
    if (PG_nTrunc(PG_dParam(kdInterferenceCheck)) == 1) {
        const G::V q = PG_vCompQ();
        const int r = PG_nCheck_Interference(p0.x, p0.y, p1.x, p1.y, q.x, q.y, chosen.x, chosen.y);
        if (r != 0) {
            PG_bCompError(ERR_COMP_INTERFERENCE);
            return kInterGouge;
        }
    }
    x = chosen.x;
    y = chosen.y;
    return kInterFound;
}
