// Plane geometry of the radius compensation: points and directions of the current plane (x the first
// plane axis, y the second; the plane normal points at the viewer, so +90 degrees turns to the left).
#pragma once

#include "PG_CPathGen.h"

#include <cmath>

namespace PG_CompGeo {

using V = PG_CPathGen::PG_TCompVec;

// Two points closer than this are one point (a block without travel, a centre on its point).
inline constexpr double kSamePoint = 1e-7;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;
// Tolerance of the angle comparisons: a full turn within it is no turn.
inline constexpr double kAngleEps = 1e-9;

inline V add(V a, V b) {
    return {a.x + b.x, a.y + b.y};
}
inline V sub(V a, V b) {
    return {a.x - b.x, a.y - b.y};
}
inline V mul(V a, double s) {
    return {a.x * s, a.y * s};
}
inline double dot(V a, V b) {
    return a.x * b.x + a.y * b.y;
}
inline double cross(V a, V b) {
    return a.x * b.y - a.y * b.x;
}
inline double len(V a) {
    return std::hypot(a.x, a.y);
}
inline bool same(V a, V b) {
    return len(sub(a, b)) <= kSamePoint;
}
// +90 degrees (left of the travel) or -90 degrees (right).
inline V left(V a) {
    return {-a.y, a.x};
}
inline V right(V a) {
    return {a.y, -a.x};
}
// Unit vector of a; false (and a zero vector) when a has no length.
inline bool unit(V a, V& out) {
    const double l = len(a);
    if (!(l > kSamePoint) || !std::isfinite(l)) {
        out = {};
        return false;
    }
    out = {a.x / l, a.y / l};
    return true;
}
inline bool finite(V a) {
    return std::isfinite(a.x) && std::isfinite(a.y);
}
// Unit tangent at p of an arc about c in direction dir (1 clockwise, -1 counter-clockwise); false when p
// lies on the centre.
inline bool tangent(V c, V p, signed char dir, V& out) {
    V u;
    if (!unit(sub(p, c), u)) {
        out = {};
        return false;
    }
    out = dir == -1 ? left(u) : right(u);
    return true;
}
// Swept angle 0 .. 2 pi from a to b about c: k = -1 counter-clockwise, else clockwise. a or b on the
// centre gives 0.
inline double sweep(V a, V b, V c, int k) {
    const V u = sub(a, c), w = sub(b, c);
    if (len(u) <= kSamePoint || len(w) <= kSamePoint) return 0.0;
    double ang = std::atan2(cross(u, w), dot(u, w)); // counter-clockwise, -pi .. pi
    if (k != -1) ang = -ang;
    if (ang < 0.0) ang += kTwoPi;
    if (ang >= kTwoPi - kAngleEps) ang = 0.0;
    return ang;
}

// Intersection of the line through p with direction d and the line through q with direction e: false
// when they are parallel.
inline bool lineLine(V p, V d, V q, V e, V& out) {
    const double den = cross(d, e);
    const double scale = len(d) * len(e);
    if (!(std::fabs(den) > 1e-12 * (scale > 1.0 ? scale : 1.0))) return false;
    const double t = cross(sub(q, p), e) / den;
    out = add(p, mul(d, t));
    return finite(out);
}
// Intersections of the circle (c, radius r) with the line through p along d: 0, 1 (tangent) or 2.
int circleLine(V c, double r, V p, V d, V& a, V& b);
// Intersections of two circles: 0, 1 (touch) or 2; concentric circles give 0.
int circleCircle(V c1, double r1, V c2, double r2, V& a, V& b);

} // namespace PG_CompGeo
