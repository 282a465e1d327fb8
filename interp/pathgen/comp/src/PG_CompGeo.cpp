// Circle intersections of the compensation on the plane's own geometry routines.
#include "PG_CompGeo.h"

#include "GEO_Intersect.h"

namespace PG_CompGeo {

namespace {
// The line through p along d as a x + b y + e = 0.
void lineCoeffs(V p, V d, double& a, double& b, double& e) {
    a = d.y;
    b = -d.x;
    e = d.x * p.y - d.y * p.x;
}
} // namespace

int circleLine(V c, double r, V p, V d, V& a, V& b) {
    // A circle of negative radius would be squared into a mirrored one: it has no points.
    if (!(r >= 0.0) || !finite(c) || !finite(p)) return 0;
    double la = 0.0, lb = 0.0, le = 0.0;
    lineCoeffs(p, d, la, lb, le);
    const GEO_CInterCount n = GEO_cInter_CirLine(c.x, c.y, r * r, la, lb, le, a.x, a.y, b.x, b.y);
    const int count = n.IsDegenerate() ? 0 : static_cast<signed char>(n);
    if (count >= 1 && !finite(a)) return 0;
    if (count == 2 && !finite(b)) return 1;
    return count;
}

int circleCircle(V c1, double r1, V c2, double r2, V& a, V& b) {
    if (!(r1 >= 0.0) || !(r2 >= 0.0) || !finite(c1) || !finite(c2)) return 0;
    const int count = GEO_cInter_CirCir(c1.x, c1.y, r1 * r1, c2.x, c2.y, r2 * r2, a.x, a.y, b.x, b.y);
    if (count >= 1 && !finite(a)) return 0;
    if (count == 2 && !finite(b)) return 1;
    return count;
}

} // namespace PG_CompGeo
