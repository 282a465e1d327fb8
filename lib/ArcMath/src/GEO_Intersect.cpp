#include "GEO_Intersect.h"

#include "la_Compare.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Square root of a value the tests before it have shown to be positive; the floor keeps a value that
// rounding left a hair below 0 from turning into NaN.
double safeSqrt(double d) {
    return std::sqrt(std::max(d, 0.0));
}

bool isDegenerateLine(double a, double b) {
    return la_bIsEQ(a, 0.0) && la_bIsEQ(b, 0.0);
}

} // namespace

char GEO_cInter_LineLine(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
                         double& y) {
    // A "line" with a and b both 0 is no line; solving with it would divide by 0 and report NaN as an
    // intersection.
    if (isDegenerateLine(a1, b1) || isDegenerateLine(a2, b2)) return 0;

    const bool bVert1 = la_bIsEQ(b1, 0.0);
    const bool bVert2 = la_bIsEQ(b2, 0.0);
    if (bVert1 && bVert2) return 0;
    if (!bVert1 && !bVert2 && la_bIsEQ(a1 / b1, a2 / b2)) return 0;

    double r0[4] = {a1, b1, 0.0, c1};
    double r1[4] = {a2, b2, 0.0, c2};
    double r2[4] = {0.0, 0.0, 1.0, 0.0};
    double* rows[3] = {r0, r1, r2};
    double out[3];
    GEO_vSolve3Equation(rows, out);
    x = out[0];
    y = out[1];
    return 1;
}

GEO_CInterCount GEO_cInter_CirLine(double cx, double cy, double rr, double a, double b, double c, double& x1,
                                   double& y1, double& x2, double& y2) {
    if (isDegenerateLine(a, b)) return GEO_CInterCount::kDegenerate;

    // A vertical line given with a unit normal carries a b of rounding dust; treat it as exactly
    // vertical rather than divide by the dust. Only for a unit normal: for a = 1, b = 1 (x + y = c)
    // b is no dust at all.
    if (std::fabs(std::fabs(a) - 1.0) <= 1e-7 && std::fabs(a * a + b * b - 1.0) <= 1e-9) b = 0.0;

    // Substitute the line into the circle and solve L t^2 + E t + V = 0 for t, which is y on a
    // vertical line and x otherwise.
    const bool bVert = la_bIsEQ(b, 0.0);
    double x0 = 0.0, L, E, V;
    if (bVert) {
        x0 = -c / a;
        L = 1.0;
        E = -2.0 * cy;
        V = 2.0 * cx * c / a + (c / a) * (c / a) + cx * cx + cy * cy - rr;
    } else {
        L = (a / b) * (a / b) + 1.0;
        E = 2.0 * (a * c / (b * b) + a * cy / b - cx);
        V = cx * cx + 2.0 * cy * c / b + (c / b) * (c / b) + cy * cy - rr;
    }

    double D = E * E - 4.0 * V * L;
    if (std::fabs(D) > 1e15) D = 0.0;

    const int nSign = la_nComp(D, 0.0);
    if (nSign == -1) return 0;
    if (nSign == 0) {
        const double t = -E / (2.0 * L);
        if (bVert) {
            x1 = x0;
            y1 = t;
        } else {
            x1 = t;
            y1 = -(c + a * t) / b;
        }
        x2 = x1;
        y2 = y1;
        return 1;
    }

    const double q = safeSqrt(D);
    if (bVert) {
        x1 = x0;
        y1 = (-q - E) / (2.0 * L);
        x2 = x0;
        y2 = (q - E) / (2.0 * L);
    } else {
        const double t1 = (-E - q) / (2.0 * L);
        const double t2 = (q - E) / (2.0 * L);
        x1 = t1;
        y1 = -(c + a * t1) / b;
        x2 = t2;
        y2 = -(c + a * t2) / b;
    }
    return 2;
}

char GEO_cInter_CirCir(double cx1, double cy1, double rr1, double cx2, double cy2, double rr2, double& x1,
                       double& y1, double& x2, double& y2) {
    const double dx = cx2 - cx1;
    const double dy = cy2 - cy1;
    const double l = dx * dx + dy * dy;
    if (la_bIsEQ(l, 0.0)) return 0;

    // k is 4 l times the squared half-chord: negative when the circles miss each other.
    const double k = 2.0 * (rr1 + rr2) * l - l * l - (rr2 - rr1) * (rr2 - rr1);
    if (la_bIsLT(k, 0.0)) return 0;

    // The base point is where the common chord crosses the line of centres.
    const double f = 0.5 - 0.5 * (rr2 - rr1) / l;
    const double bx = cx1 + f * dx;
    const double by = cy1 + f * dy;
    if (la_bIsEQ(k, 0.0)) {
        x1 = x2 = bx;
        y1 = y2 = by;
        return 1;
    }

    const double m = safeSqrt(k) * (0.5 / l);
    x1 = bx - dy * m;
    y1 = by + dx * m;
    x2 = bx + dy * m;
    y2 = by - dx * m;
    return 2;
}

void GEO_vSolve3Equation(double** rows, double* out) {
    if (rows == nullptr || out == nullptr || rows[0] == nullptr || rows[1] == nullptr || rows[2] == nullptr)
        return;

    for (int i = 0; i < 2; ++i) {
        // Partial pivoting: the row with the largest entry in this column; a later row must beat the
        // current choice by more than EPS, so ties keep the current row.
        int nPivot = i;
        for (int j = i + 1; j < 3; ++j) {
            if (la_bIsEQ(rows[j][i], 0.0)) continue;
            if (la_bIsGT(std::fabs(rows[j][i]), std::fabs(rows[nPivot][i]))) nPivot = j;
        }
        if (nPivot != i)
            for (int k = 0; k < 4; ++k)
                std::swap(rows[i][k], rows[nPivot][k]);

        for (int j = i + 1; j < 3; ++j) {
            const double f = rows[j][i] / rows[i][i];
            for (int k = 0; k < 4; ++k)
                rows[j][k] -= f * rows[i][k];
        }
    }

    const double z = -rows[2][3] / rows[2][2];
    const double y = (-rows[1][2] * z - rows[1][3]) / rows[1][1];
    const double x = (-rows[0][1] * y - rows[0][2] * z - rows[0][3]) / rows[0][0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
