/*
 * Turns an arc record into increments per period for up to three axes, on top of circle stepping
 * that knows nothing of axes. The stepping works on vectors from the arc's centre: vSetup fixes
 * radius, sweep and chord cap, and in each period vUpdateStep has to set the angle before bAdvance
 * uses it. The generator reads the record once when it takes a block. From then on each period
 * computes increments, offers them to the overtravel filter, and books them against daRemain only
 * if they go out; a refused period leaves the arc where it was and is tried again.
 */
#include "IPO_CCircular.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Numeric.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <cmath>
#include <numbers>

namespace {

using namespace IPO_Gen;
using namespace IPO_Arc;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Circle stepping

double IPO_dArcSweep(double sx, double sy, double ex, double ey, double dDir, double dFullTol) {
    // Coinciding points have to be caught first, because the angle computed below would be 0 for
    // them and not a full turn.
    if (std::fabs(sx - ex) < dFullTol && std::fabs(sy - ey) < dFullTol) return kTwoPi;
    const double ls = std::hypot(sx, sy), le = std::hypot(ex, ey);
    if (ls < IPO_Num::kZeroInc || le < IPO_Num::kZeroInc) return 0.0;
    double c = (sx * ex + sy * ey) / (ls * le);
    // Rounding can carry the quotient slightly past 1 for nearly parallel vectors, and acos would
    // then return NaN.
    c = c > 1.0 ? 1.0 : c < -1.0 ? -1.0 : c;
    const double a = std::acos(c);
    const double cross = sx * ey - ex * sy;
    // acos gives only the shorter angle; the sign of the cross product tells on which side the end
    // lies. From (1, 0) to (0, 1) the cross product is +1 and a is pi/2: counter-clockwise sweeps
    // pi/2, clockwise the other way round, 3 pi/2.
    if ((cross < 0.0 && dDir < 0.0) || (cross > 0.0 && dDir > 0.0)) return kTwoPi - a;
    return a;
}

double IPO_dChordCap(double dRadius, double dTol) {
    if (dRadius <= kMinRadius) return 0.0;
    // For a radius of 10 and a tolerance of 0.001 the quotient is 0.9999, which gives a cap of
    // about 0.0283 rad.
    double c = (dRadius - dTol) / dRadius;
    c = c > 1.0 ? 1.0 : c < -1.0 ? -1.0 : c;
    return 2.0 * std::acos(c);
}

void IPO_TArcStep::vSetup(double sx, double sy, double ex, double ey, double dDirection, double dFullTol,
                          double dTol) {
    dDir = dDirection;
    daCur[0] = sx;
    daCur[1] = sy;
    daEnd[0] = ex;
    daEnd[1] = ey;
    dRadius = std::hypot(sx, sy);
    dTotal = dRemain = IPO_dArcSweep(sx, sy, ex, ey, dDir, dFullTol);
    dCap = IPO_dChordCap(dRadius, dTol);
    dStep = 0.0;
}

void IPO_TArcStep::vUpdateStep(double dFeedPerPeriod) {
    if (dRadius <= kMinRadius) {
        dStep = dCap;
        return;
    }
    // Half the chord over the radius is the sine of half the angle. With radius 10, a feed of 0.2
    // gives 0.01 and so about 0.02 rad; a feed of 0.5 would give 0.05 and is cut to the cap. A
    // chord longer than the diameter has no arcsine and takes the cap too.
    const double s = 0.5 * dFeedPerPeriod / dRadius;
    dStep = s > 1.0 || s < -1.0 ? dCap : std::fmin(dCap, 2.0 * std::asin(s));
}

bool IPO_TArcStep::bAdvance(double& dX, double& dY) {
    // A rest smaller than a full step ends the arc, and daCur stays where it is. The comparison is
    // strict, so at zero feed the step of 0 never ends an arc: the point is rotated by nothing and
    // the result is true.
    if (dRemain < dStep) {
        dRemain = 0.0;
        dX = dY = 0.0;
        return false;
    }
    const double x0 = daCur[0], y0 = daCur[1];
    IPO_vRotate(daCur[0], daCur[1], dStep, dDir);
    dRemain -= dStep;
    dX = daCur[0] - x0;
    dY = daCur[1] - y0;
    return true;
}

void IPO_TArcStep::vGiveBack(const double* pdPoint, double dAngle) {
    daCur[0] = pdPoint[0];
    daCur[1] = pdPoint[1];
    dRemain = dAngle;
}

// ---------------------------------------------------------------------------------------------------------
// Circular generator

IPO_CCircular::IPO_CCircular(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_naProg{0, 1, 2}, m_naPhys{-1, -1, -1}, m_nHelical(0), m_daStart{},
      m_dHelical(0.0), m_nElapsed(0), m_nClampActive(0), m_dClampedStep(0.0) {}

void IPO_CCircular::IPO_vReset() {
    IPO_vResetBase();
    for (double& d : m_pCtx->tMot.daRemain)
        d = 0.0;
}

void IPO_CCircular::IPO_vRun() {
    if (bTakeNewBlock()) IPO_vBeginBlock();
    if (bHeld()) return;
    IPO_vSetPlaneFilter();
    // The order matters: no distance goes out before the spindle wait is done, and the exact stop
    // is looked at only once interpolation reports its end. The block ends in the period in which
    // all three agree.
    if (!bSpindleWaitDone(m_naStepFlag[kSpindleWait]) || IPO_bInterpolate() ||
        !bExactStopDone(m_naStepFlag[kExactStop]))
        return;
    vEndBlock();
}

void IPO_CCircular::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    m_naStepFlag[kExactStop] = ucRec(kbExactStop);
    m_naStepFlag[kSpindleWait] = ucRec(kbSpindleWait);
    m_naStepFlag[kTransKind] = 0;
    if (bTransitionClass(static_cast<std::int8_t>(ucRec(kbRecordClass)))) {
        m_naStepFlag[kTransKind] = IPO_nRound(c.dKind2(kK2TransitionKind));
        IPO_nBlockTransition(m_naStepFlag[kTransKind], c.tMot.daInc, true);
    }
    const double dDir = ucRec(kbDirection) == kClockwise ? 1.0 : -1.0;
    const int nPlane = ucRec(kbPlane);
    // The three orders are cyclic (0 1 2, 2 0 1, 1 2 0), so the two plane axes keep the same
    // handedness and one direction sign serves all planes. The last entry is the helical axis.
    m_naProg[0] = nPlane == 0 ? 0 : nPlane == 1 ? 2 : 1;
    m_naProg[1] = nPlane == 0 ? 1 : nPlane == 1 ? 0 : 2;
    m_naProg[2] = nPlane == 0 ? 2 : nPlane == 1 ? 1 : 0;
    // An absent axis stays absent (-1): no other axis takes its increments.
    for (int n = 0; n < 3; ++n) {
        const int a = c.tCfg.naSlotAxis[m_naProg[n]];
        m_naPhys[n] = IPO_bAxis(a) ? a : -1;
    }
    m_nHelical = m_naPhys[2] >= 0 ? 1 : 0;
    for (double& d : c.tMot.daRemain)
        d = 0.0;
    double daMove[2];
    for (int n = 0; n < 2; ++n) {
        daMove[n] = dRec(PG_TAutoFIFO::kbAmountA + 8 * m_naProg[n]);
        // The record gives the centre as seen from the start point; the negated value is the start
        // as seen from the centre. A centre at (10, 0) yields the start vector (-10, 0).
        m_daStart[n] = -dRec(kbCentre + 8 * m_naProg[n]);
        if (m_naPhys[n] >= 0) c.tMot.daRemain[m_naPhys[n]] = daMove[n];
    }
    m_dHelical = 0.0;
    if (m_nHelical) {
        m_dHelical = dRec(PG_TAutoFIFO::kbAmountA + 8 * m_naProg[2]);
        c.tMot.daRemain[m_naPhys[2]] = m_dHelical;
    }
    double e = c.dKind2(kK2ChordTol);
    if (e < 1e-6) e = kDefaultChordTol;
    m_tArc.vSetup(m_daStart[0], m_daStart[1], m_daStart[0] + daMove[0], m_daStart[1] + daMove[1], dDir,
                  kFullCircleTol, e);
    // The arc feed clamp keeps the centripetal acceleration v^2 / R of small arcs at that of the
    // reference radius.
    c.tPath.dProgFeed = std::fabs(dRec(kbFeed));
    m_nClampActive = 0;
    const double R0 = c.dKind2(kK2ClampRadius);
    const double R = m_tArc.dRadius;
    // Only radii below the reference radius are clamped. With a feed of 1000 at radius 10, an arc
    // of radius 2.5 gets 1000 x sqrt(0.25) = 500.
    if (IPO_nRound(c.dKind2(kK2ClampOn)) != 0 && c.tPath.nSpindleSpeedMode == 0 && R0 > 1e-6 && R0 > R) {
        const double F0 = c.dKind2(kK2ClampFeed);
        double v = std::sqrt(F0 * F0 / R0 * R);
        if (v < c.dKind2(kK2ClampFeedMin)) v = c.dKind2(kK2ClampFeedMin);
        // This limit comes after the minimum, so a programmed feed below the minimum still wins
        // and the clamp never raises the feed.
        if (v > c.tPath.dProgFeed) v = c.tPath.dProgFeed;
        c.tPath.dProgFeed = v;
        m_nClampActive = 1;
        m_dClampedStep = v * c.tCfg.dFeedToDist;
    }
    m_nElapsed = 0;
}

void IPO_CCircular::IPO_vUpdateStep() {
    IPO_TContext& c = *m_pCtx;
    // The arc feed clamp holds even against the feed override.
    vPathFeed(m_nClampActive ? m_dClampedStep : -1.0);
    m_tArc.vUpdateStep(c.tPath.dFeedPerPeriodOvr);
}

double IPO_CCircular::dHelicalInc(double dStep) const {
    if (!m_nHelical || m_tArc.dTotal < 1e-12) return 0.0;
    // The helical axis gets the share of its distance that the step has of the sweep: a step of
    // 0.02 in a sweep of 2 moves an axis with distance 5 by 0.05.
    return std::copysign(std::fabs(dStep / m_tArc.dTotal * m_dHelical), m_dHelical);
}

bool IPO_CCircular::IPO_bInterpolate() {
    IPO_TContext& c = *m_pCtx;
    IPO_vUpdateStep();
    const double v = c.tPath.dFeedPerPeriodOvr;
    const double daPoint[2] = {m_tArc.daCur[0], m_tArc.daCur[1]};
    const double dAngle = m_tArc.dRemain;
    for (double& d : c.tMot.daInc)
        d = 0.0;
    bool bMore;
    if (m_tArc.dRadius <= kMinRadius) {
        // No circle to step on: the plane axes take their rest (at most 2e-6) at once, the helical axis
        // moves at the feed per period.
        for (int n = 0; n < 2; ++n)
            if (m_naPhys[n] >= 0) c.tMot.daInc[m_naPhys[n]] = c.tMot.daRemain[m_naPhys[n]];
        bMore = false;
        if (m_nHelical) {
            // Works on a copy, since daRemain may shrink only after the filter has let the
            // increment out.
            double dRest = c.tMot.daRemain[m_naPhys[2]], dInc = 0.0;
            bMore = IPO_nMoveByStep(dRest, v, dInc) != 0;
            c.tMot.daInc[m_naPhys[2]] = dInc;
        }
    } else {
        double dX = 0.0, dY = 0.0;
        bMore = m_tArc.bAdvance(dX, dY);
        if (bMore) {
            if (m_naPhys[0] >= 0) c.tMot.daInc[m_naPhys[0]] = dX;
            if (m_naPhys[1] >= 0) c.tMot.daInc[m_naPhys[1]] = dY;
            if (m_nHelical) c.tMot.daInc[m_naPhys[2]] = dHelicalInc(m_tArc.dStep);
        } else {
            // Taking the booked rest instead of a computed step absorbs the rounding of the
            // earlier periods, on the helical axis too.
            for (int n = 0; n < 3; ++n)
                if (m_naPhys[n] >= 0) c.tMot.daInc[m_naPhys[n]] = c.tMot.daRemain[m_naPhys[n]];
        }
    }
    bool bWait = false;
    if (m_naStepFlag[kTransKind]) {
        // The next block's start motion for the check: the start tangent at the feed per period.
        double daStart[kAxes] = {};
        if (m_tArc.dRadius > kMinRadius) {
            // The tangent is the unit radius vector turned a quarter in the arc's direction: at
            // the top of a circle, (0, 1) turned clockwise gives (1, 0).
            double tx = m_daStart[0] / m_tArc.dRadius, ty = m_daStart[1] / m_tArc.dRadius;
            IPO_vRotate(tx, ty, 0.5 * std::numbers::pi, m_tArc.dDir);
            if (m_naPhys[0] >= 0) daStart[m_naPhys[0]] = tx * v;
            if (m_naPhys[1] >= 0) daStart[m_naPhys[1]] = ty * v;
        }
        if (m_nHelical) daStart[m_naPhys[2]] = dHelicalInc(m_tArc.dStep);
        bWait = bTransitionWait(m_naStepFlag[kTransKind], daStart);
    }
    if (!IPO_nOvertravelFilter(c.tMot.daInc, false, true, bWait)) {
        // Nothing went out: the point and the angle go back to where this period found them.
        m_tArc.vGiveBack(daPoint, dAngle);
        return true;
    }
    // Counts only periods whose increments went out; the wait time below is reduced by it.
    m_nElapsed += c.tId.nIpoPeriod;
    for (int n = 0; n < 3; ++n)
        if (m_naPhys[n] >= 0) c.tMot.daRemain[m_naPhys[n]] -= c.tMot.daInc[m_naPhys[n]];
    if (bMore) return true;
    // The end tangent at the feed per period is the motion the next block's transition check starts from.
    for (double& d : c.tPath.daLastMotion)
        d = 0.0;
    if (m_tArc.dRadius > kMinRadius) {
        double tx = m_tArc.daEnd[0] / m_tArc.dRadius, ty = m_tArc.daEnd[1] / m_tArc.dRadius;
        IPO_vRotate(tx, ty, 0.5 * std::numbers::pi, m_tArc.dDir);
        if (m_naPhys[0] >= 0) c.tPath.daLastMotion[m_naPhys[0]] = tx * v;
        if (m_naPhys[1] >= 0) c.tPath.daLastMotion[m_naPhys[1]] = ty * v;
    }
    // dStep is still the full step here although the last period moved only the rest, so this is
    // the helical motion at feed, matching the tangent above.
    if (m_nHelical) c.tPath.daLastMotion[m_naPhys[2]] = dHelicalInc(m_tArc.dStep);
    const int nFilter = IPO_nRound(c.dKind2(kK2FilterTime));
    const int T = nFilter > 0 ? nFilter : IPO_nRound(c.dKind2(kK2RapidTimeMin));
    // With a filter time of 64 and 40 already elapsed, 24 remain; a block longer than the filter
    // time leaves 0.
    c.tPath.nInPosWaitTime = T - m_nElapsed > 0 ? T - m_nElapsed : 0;
    return false;
}

void IPO_CCircular::IPO_vSetPlaneFilter() {
    IPO_TContext& c = *m_pCtx;
    const int n = IPO_nRound(c.dKind2(kK2FilterTime));
    if (n <= 0) {
        IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
        return;
    }
    const int nType = IPO_nRound(c.dKind2(kK2FilterType));
    // The loop covers the helical axis as well as the two plane axes, so that all three run
    // through the same filter.
    for (int a : m_naPhys) {
        if (a < 0) continue;
        // The axis's own mode is kept once, when it enters the override stage.
        if (c.tMot.naFilterMode[a] != IPO_Filter::kModeOverride) {
            IPO_vFilterOverride(a, true, nType, n);
        } else {
            c.tMot.nFilterOvrType = nType;
            c.tMot.nFilterOvrTime = n;
        }
    }
}
