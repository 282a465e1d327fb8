#include "GEO_Plane.h"

#include "la_Compare.h"

#include <cmath>

double GEO_dDist_VtxPln(const LA_CVec& p, double a, double b, double c, double d) {
    // The plane's equation is scaled to a unit normal as a whole: the offset d is divided by the
    // same length as (a, b, c), else a plane given with a non-unit normal (2x - 4 = 0) would be
    // measured from the wrong place. For a unit normal this changes nothing.
    LA_CVec n(a, b, c);
    const double dLen = n.Mag();
    if (n.Norm()) d /= dLen;
    return d + n.Dot(p);
}

char GEO_cIsInter_EdgePln(const LA_CVec& p1, const LA_CVec& p2, double a, double b, double c, double d) {
    const double dProd = GEO_dDist_VtxPln(p1, a, b, c, d) * GEO_dDist_VtxPln(p2, a, b, c, d);
    return (la_bIsEQ(dProd, 0.0) || la_bIsLE(dProd, 0.0)) ? 1 : 0;
}

char GEO_cInter_EdgePln(const LA_CVec& p1, const LA_CVec& p2, double a, double b, double c, double d,
                        LA_CVec& out) {
    const double d1 = GEO_dDist_VtxPln(p1, a, b, c, d);
    const double d2 = GEO_dDist_VtxPln(p2, a, b, c, d);
    const double dProd = d1 * d2;
    if (la_bIsEQ(dProd, 0.0)) {
        out = la_bIsEQ(d1, 0.0) ? p1 : p2;
        return 1;
    }
    if (la_bIsGT(dProd, 0.0)) return 0;
    const double t = std::fabs(d1) / (std::fabs(d1) + std::fabs(d2));
    out = p1 + (p2 - p1) * t;
    return 1;
}
