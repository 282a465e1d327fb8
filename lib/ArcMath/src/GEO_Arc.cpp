#include "GEO_Arc.h"

#include "LA_CMat.h"
#include "la_Compare.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Plain char may be unsigned on some targets; a direction stored as the byte 0xFF still means -1.
signed char dirOf(char dir) {
    return static_cast<signed char>(dir);
}

} // namespace

double GEO_dGetNArcAng(const LA_CVec& start, const LA_CVec& end, const LA_CVec& center, const LA_CVec& normal,
                       char dir) {
    const LA_CVec ra = start - center;
    const LA_CVec rb = end - center;

    // Cosine of the angle between the radii. A radius of length 0 gives no angle: it counts as 0, as
    // the clamp below would make of the 0/0 anyway. The clamp also keeps rounding (|k| a hair above 1)
    // out of the arc cosine.
    const double dDen = ra.Mag() * rb.Mag();
    double k = dDen > 0.0 ? ra.Dot(rb) / dDen : 1.0;
    if (la_bIsGE(k, 1.0)) k = 1.0;
    if (la_bIsLE(k, -1.0)) k = -1.0;
    double dAng = std::acos(k);

    // The arc cosine gives the shorter way round; the side of the cross product against the normal
    // and the direction decide whether the arc takes the longer one.
    const double s = (ra * rb).Dot(normal);
    const signed char d = dirOf(dir);
    if ((la_bIsLT(s, 0.0) && d == -1) || (la_bIsGT(s, 0.0) && d == 1)) dAng = kTwoPi - dAng;

    if (la_bIsEQ(dAng, 0.0) && start == end) dAng = kTwoPi;
    return dAng;
}

char GEO_cIsInNArc(const LA_CVec& start, const LA_CVec& end, const LA_CVec& center, const LA_CVec& normal,
                   char dir, const LA_CVec& point) {
    const double dEnd = GEO_dGetNArcAng(start, end, center, normal, dir);
    const double dPoint = GEO_dGetNArcAng(start, point, center, normal, dir);
    return la_bIsGE(dEnd, dPoint) ? 1 : 0;
}

char GEO_cIsInArc(const LA_CVec& start, const LA_CVec& end, const LA_CVec& center, char dir,
                  const LA_CVec& point) {
    const LA_CVec normal = (start - center) * (end - center);
    return GEO_cIsInNArc(start, end, center, normal, dir, point);
}

int GEO_bArc3P(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy,
               double& r) {
    const double o = (x1 - x2) * (y2 - y3);
    const double u = (y1 - y2) * (x2 - x3);
    if (la_bIsEQ(o - u, 0.0)) return 0;

    const double v = x1 * x1 + y1 * y1 - x2 * x2 - y2 * y2;
    const double w = x2 * x2 + y2 * y2 - x3 * x3 - y3 * y3;
    cx = (v * (y2 - y3) - w * (y1 - y2)) * 0.5 / (o - u);
    cy = (v * (x2 - x3) - w * (x1 - x2)) * 0.5 / (u - o);
    r = std::sqrt((x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy));
    return 1;
}

void GEO_vGetChordPos(const LA_CVec& p, const LA_CVec& c, double chord, double sign, LA_CVec& out) {
    LA_CVec u = c - p;
    const double L = u.Mag();
    u.Norm();

    // The chord leaves p at the angle acos(chord / 2 / radius) from the direction to the centre. A
    // chord longer than the diameter (or any chord of a circle of radius 0) has no such angle; rounding
    // alone can push a full-diameter chord a hair beyond. Either way the chord is taken as the
    // diameter, so the result is the point opposite p instead of NaN.
    double dCos = std::fabs(chord) * 0.5 / L;
    if (!(dCos <= 1.0)) {
        chord = std::copysign(2.0 * L, chord);
        dCos = 1.0;
    }
    const double dTheta = sign * std::acos(dCos);

    LA_CMat m;
    m.RotateZ(dTheta, 1);
    out = p + (m * u) * chord;
}

int GEO_bGetArcTanDirNormVec(const LA_CVec& center, const LA_CVec& point, char dir, LA_CVec& out) {
    LA_CVec r = point - center;
    const int nNorm = r.Norm();
    // A quarter turn about Z is exact as a swap of components; a matrix would leave cos(90 deg) dust.
    if (dirOf(dir) == -1)
        out.SetData(-r.y, r.x, r.z); // +90 degrees: counter-clockwise travel
    else
        out.SetData(r.y, -r.x, r.z); // -90 degrees: clockwise travel
    return nNorm;
}
