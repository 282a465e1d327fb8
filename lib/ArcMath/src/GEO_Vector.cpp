/*
 * Finds the sign of a value within a tolerance and the distance or direction from a to b; out is
 * overwritten even when normalising fails.
 */
#include "GEO_Vector.h"

#include "la_Compare.h"

signed char GEO_cGetDirSign(double d) {
    if (la_bIsEQ(d, 0.0)) return 0;
    return d < 0.0 ? -1 : 1;
}

double GEO_dGetDistVec(const LA_CVec& a, const LA_CVec& b) {
    return (b - a).Mag();
}

double GEO_dGetDirVec(const LA_CVec& a, const LA_CVec& b, LA_CVec& out) {
    out = b - a;
    return out.Mag();
}

int GEO_bGetDirNormVec(const LA_CVec& a, const LA_CVec& b, LA_CVec& out) {
    out = b - a;
    return out.Norm();
}
