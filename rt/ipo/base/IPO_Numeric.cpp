/*
 * Rounds, steps, wraps and turns plain numbers without keeping state between calls. Step and
 * rotation results go back through the caller's references, so the caller holds the remaining
 * distance from one period to the next.
 */
#include "IPO_Numeric.h"

#include "MapLayout.h"

#include <cmath>
#include <numbers>

int IPO_nRound(double value) {
    return MAP_Layout::nTrunc(value + 1e-6);
}

int IPO_nNearest(double value) {
    return MAP_Layout::nTrunc(std::round(value));
}

int IPO_nMoveByStep(double& rdRemain, double dStep, double& rdInc) {
    if (std::fabs(rdRemain) < IPO_Num::kZeroInc) {
        rdInc = 0.0;
        return 0;
    }
    // Remaining 2.5 with step 1 gives 1, 1 and 0.5 with results 1, 1, 0. Remaining 1 with step 1
    // still returns 1, and the next call ends the move with increment 0.
    if (std::fabs(rdRemain) >= std::fabs(dStep)) {
        rdInc = std::copysign(std::fabs(dStep), rdRemain);
        rdRemain -= rdInc;
        return 1;
    }
    rdInc = rdRemain;
    rdRemain = 0.0;
    return 0;
}

double IPO_dMin(double a, double b) {
    return a < b ? a : b;
}

double IPO_dTiny(double v) {
    return v > -IPO_Num::kTinyValue && v < IPO_Num::kTinyValue ? 0.0 : v;
}

double IPO_dModulo(double a, double b) {
    // The negated test also turns away a NaN modulus.
    if (!(b > IPO_Num::kMinModulus)) return a;
    // For a = -30 and b = 360 the quotient truncates to 0, r stays -30 and the correction below
    // makes it 330.
    double r = a - b * std::trunc(a / b);
    if (r < 0.0) r += b;
    return r;
}

double IPO_dAngle(double x1, double y1, double x2, double y2, int nDir, bool bFullTurn) {
    const double l1 = std::hypot(x1, y1);
    const double l2 = std::hypot(x2, y2);
    if (l1 < IPO_Num::kZeroInc || l2 < IPO_Num::kZeroInc) return 0.0;
    const double ux1 = x1 / l1, uy1 = y1 / l1, ux2 = x2 / l2, uy2 = y2 / l2;
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    if (bFullTurn && std::fabs(ux1 - ux2) < IPO_Num::kZeroInc && std::fabs(uy1 - uy2) < IPO_Num::kZeroInc)
        return kTwoPi;
    double c = ux1 * ux2 + uy1 * uy2;
    // Rounding can push the product of unit vectors just past 1, where acos would return NaN.
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    const double a = std::acos(c);
    const double cross = ux1 * uy2 - uy1 * ux2;
    const bool bDisagree = (cross < 0.0 && nDir > 0) || (cross > 0.0 && nDir < 0);
    if (!bDisagree) return a;
    // From (1, 0) to (0, 1) with nDir -1 the cross product is +1, so the result is 3/2 pi or, in
    // the half-turn form, -pi/2.
    return bFullTurn ? kTwoPi - a : -a;
}

void IPO_vRotate(double& x, double& y, double dAngle, double dFactor) {
    const double c = std::cos(dAngle * dFactor), s = std::sin(dAngle * dFactor);
    const double nx = x * c + y * s;
    const double ny = y * c - x * s;
    x = nx;
    y = ny;
}
