/*
 * Works out the seconds for one step reported by the painter: length divided by rate, plus a block
 * allowance for some kinds. tp_dStepTime chooses length and rate by record kind and leaves the
 * division to dAtRate, which the feed kinds with an allowance reach through dFeedBlock.
 */
#include "tp_TimeEstimate.h"

#include <cmath>

#include "GEO_Arc.h"
#include "LA_CVec.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

namespace {

double dLength(const tp_TPoint& a, const tp_TPoint& b) {
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Time at a rate (mm/min); a rate that is not positive adds nothing (never an infinite time).
double dAtRate(double d, double rate) {
    // Rates are per minute: 100 mm at 600 mm/min take 10 s.
    return rate > 0.0 && std::isfinite(rate) ? d / rate * tp::kPerMinute : 0.0;
}

// A feed block: per revolution at S[12978] (with S[13003] = 1) or at the feed, plus its allowance.
double dFeedBlock(const MAP_TData& map, const PG_TAutoFIFO& rec, double d) {
    if (rec.ucFeedPerRev) {
        const double t = tp::bSysIs(map, tp::kdPerRevRateOn, 1.0)
                             ? dAtRate(d, tp::dSys(map, tp::kdPerRevRate))
                             : dAtRate(d, rec.dFeed);
        // The allowance counts even when the rate above gave no time; a value of 500 adds 0.05 s.
        return t + tp::dSys(map, tp::kdAllowPerRev) * tp::kAllowanceUnit;
    }
    return dAtRate(d, rec.dFeed) + tp::dSys(map, tp::kdAllowFeed) * tp::kAllowanceUnit;
}

} // namespace

double tp_dStepTime(const MAP_TData& map, const tp_TStep& step) {
    if (!step.bDrawn || step.tpRec == nullptr) return 0.0;
    const PG_TAutoFIFO& rec = *step.tpRec;
    const double d = dLength(step.tFrom, step.tTo);
    double t = 0.0;
    switch (rec.ucKind) {
    case PG_BK_POSITIONING: {
        const double rapid = tp::dSys(map, tp::kdRapidRate);
        // Without a positive rapid rate the allowance is left out as well.
        if (rapid > 0.0) t = dAtRate(d, rapid) + tp::dSys(map, tp::kdAllowRapid) * tp::kAllowanceUnit;
        break;
    }
    case PG_BK_LINEAR:
    case PG_BK_SKIP:
    case PG_BK_MEASURE:
        if (rec.dFeed > 0.0) t = dFeedBlock(map, rec, d);
        break;
    case PG_BK_CIRCULAR: {
        // Written as a negation so that a feed that is not a number is left out too.
        if (!(rec.dFeed > 0.0)) break;
        const LA_CVec normal = step.nPlane == 1   ? LA_CVec(0, 1, 0)
                               : step.nPlane == 2 ? LA_CVec(1, 0, 0)
                                                  : LA_CVec(0, 0, 1);
        const LA_CVec s(step.tFrom.x, step.tFrom.y, step.tFrom.z), e(step.tTo.x, step.tTo.y, step.tTo.z),
            c(step.tCentre.x, step.tCentre.y, step.tCentre.z);
        const double angle = GEO_dGetNArcAng(s, e, c, normal, static_cast<char>(step.nDirection));
        // Arc length is radius times angle in radians; the sign of the angle only tells the
        // direction. A quarter turn at radius 10 is about 15.7 mm.
        t = dFeedBlock(map, rec, dLength(step.tFrom, step.tCentre) * std::fabs(angle));
        break;
    }
    case PG_BK_THREAD:
    case PG_BK_RIGID_TAP:
    case PG_BK_CYLINDRICAL:
    case PG_BK_POLAR:
        // These kinds get the plain feed time, with no allowance.
        if (rec.dFeed > 0.0) t = dAtRate(d, rec.dFeed);
        break;
    default:
        break;
    }
    // One bad coordinate would otherwise turn a running sum into NaN for good.
    return std::isfinite(t) ? t : 0.0;
}
