/*
 * Evaluates one knot span of a B-spline curve and converts a way along it into a parameter step.
 * The constructor copies the window and fixes the span's limits and end points once, so later
 * changes to the caller's arrays have no effect here. Points are built from BasisFuns, derivatives
 * from DersBasisFuns, and the step and length estimates from those derivatives.
 */
#include "CNurbsBlock.h"

#include <algorithm>
#include <cmath>

namespace {

// A denominator this small counts as zero (repeated knots, a tangent of no length).
constexpr double kTiny = 1e-12;

double dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
double norm(const double* a) {
    return std::sqrt(dot(a, a));
}

} // namespace

// The degree is clamped first because it bounds the loops over arrays of kMaxDegree + 1 entries.
// Knots and points must be copied before the CurvePoint calls read them.
CNurbsBlock::CNurbsBlock(int degree, const double* knots, const double* x, const double* y, const double* z,
                         double feed, int last)
    : m_nDeg(std::clamp(degree, 1, kMaxDegree)), m_dFeed(feed), m_nLastFlag(last) {
    for (int i = 0; i < kN; ++i) {
        m_daKnot[i] = knots[i];
        m_daX[i] = x[i];
        m_daY[i] = y[i];
        m_daZ[i] = z[i];
        m_daW[i] = 1.0;
    }
    // With degree 3 the span runs from knot 3 to knot 4 and is shaped by points 0 to 3; later
    // points count only through CurvePointInSpan.
    m_dU0 = m_daKnot[m_nDeg];
    m_dU1 = m_daKnot[m_nDeg + 1];
    m_dU = m_dU0;
    m_dLength = m_dU1 - m_dU0;
    CurvePoint(m_dU0, m_daP0);
    CurvePoint(m_dU1, m_daP1);
}

// Raises the degree step by step in place, with saved carrying the share that passes to the next
// function. N needs degree + 1 entries. Degree 1 between knots 0 and 1 at u = 0.25 gives N = 0.75,
// 0.25.
void CNurbsBlock::BasisFuns(int span, double u, double* N) const {
    const int p = m_nDeg;
    double left[kMaxDegree + 1] = {}, right[kMaxDegree + 1] = {};
    N[0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - m_daKnot[span + 1 - j];
        right[j] = m_daKnot[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            const double den = right[r + 1] + left[j - r];
            const double temp = std::fabs(den) < kTiny ? 0.0 : N[r] / den;
            N[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        N[j] = saved;
    }
}

// n must not exceed the degree, or p - k becomes a negative index; CurveDerivs limits it.
void CNurbsBlock::DersBasisFuns(int span, double u, int n, double ders[][kMaxDegree + 1]) const {
    const int p = m_nDeg;
    double ndu[kMaxDegree + 1][kMaxDegree + 1] = {};
    double a[2][kMaxDegree + 1] = {};
    double left[kMaxDegree + 1] = {}, right[kMaxDegree + 1] = {};
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = u - m_daKnot[span + 1 - j];
        right[j] = m_daKnot[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            // The lower triangle of ndu keeps the knot differences, the upper one the basis
            // functions of each degree; the derivative loops below need both.
            ndu[j][r] = right[r + 1] + left[j - r];
            const double temp = std::fabs(ndu[j][r]) < kTiny ? 0.0 : ndu[r][j - 1] / ndu[j][r];
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int j = 0; j <= p; ++j)
        ders[0][j] = ndu[j][p];
    for (int r = 0; r <= p; ++r) {
        // Two rows of a are enough, since order k uses only the coefficients of order k - 1; the
        // swap exchanges their roles.
        int s1 = 0, s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= n; ++k) {
            double d = 0.0;
            const int rk = r - k, pk = p - k;
            auto div = [](double x, double y) { return std::fabs(y) < kTiny ? 0.0 : x / y; };
            if (r >= k) {
                a[s2][0] = div(a[s1][0], ndu[pk + 1][rk]);
                d = a[s2][0] * ndu[rk][pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = div(a[s1][j] - a[s1][j - 1], ndu[pk + 1][rk + j]);
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = div(-a[s1][k - 1], ndu[pk + 1][r]);
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k][r] = d;
            std::swap(s1, s2);
        }
    }
    // Applies the factor p!/(p - k)!: for degree 3, the first derivative is multiplied by 3 and
    // the second by 6.
    int r = p;
    for (int k = 1; k <= n; ++k) {
        for (int j = 0; j <= p; ++j)
            ders[k][j] *= r;
        r *= (p - k);
    }
}

void CNurbsBlock::CurvePointInSpan(int span, double u, double* point) const {
    const int p = m_nDeg;
    // Keeps the knot and point indices inside the window: for degree 3 the highest span is 6,
    // which reads knots up to 9.
    span = std::clamp(span, p, m_nN - p);
    double N[kMaxDegree + 1] = {};
    BasisFuns(span, u, N);
    double num[3] = {}, den = 0.0;
    for (int i = 0; i <= p; ++i) {
        const int k = span - p + i;
        num[0] += N[i] * m_daX[k];
        num[1] += N[i] * m_daY[k];
        num[2] += N[i] * m_daZ[k];
        den += N[i] * m_daW[k];
    }
    if (std::fabs(den) < kTiny) den = 1.0;
    for (int c = 0; c < 3; ++c)
        point[c] = num[c] / den;
}

void CNurbsBlock::CurvePoint(double u, double* point) const {
    CurvePointInSpan(m_nDeg, u, point);
}

void CNurbsBlock::CurveDerivs(double u, int d, double out[][3]) const {
    const int p = m_nDeg;
    const int du = std::min(d, p);
    for (int k = 0; k <= d; ++k)
        out[k][0] = out[k][1] = out[k][2] = 0.0;
    double ders[kMaxDegree + 1][kMaxDegree + 1] = {};
    DersBasisFuns(p, u, du, ders);
    for (int k = 0; k <= du; ++k)
        for (int j = 0; j <= p; ++j) {
            out[k][0] += ders[k][j] * m_daX[j];
            out[k][1] += ders[k][j] * m_daY[j];
            out[k][2] += ders[k][j] * m_daZ[j];
        }
}

// Reads rows 1 and 2, so derivatives up to order 2 must be filled in. C' = (10,0,0) and C'' =
// (0,5,0) give 50 / 1000 = 0.05, a radius of 20.
double CNurbsBlock::Curvature(const double derivs[][3]) {
    const double* d1 = derivs[1];
    const double* d2 = derivs[2];
    const double n1 = norm(d1);
    if (n1 < kTiny) return 1.0;
    const double c[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2],
                         d1[0] * d2[1] - d1[1] * d2[0]};
    return norm(c) / (n1 * n1 * n1);
}

double CNurbsBlock::ParamStep1(double u, double s) const {
    double d[kMaxDerivs + 1][3];
    CurveDerivs(u, 1, d);
    const double n1 = norm(d[1]);
    return n1 < kTiny ? 2.0 * m_dLength : s / n1;
}

double CNurbsBlock::ParamStep2(double u, double s) const {
    const double most = 2.0 * m_dLength;
    double d[kMaxDerivs + 1][3];
    CurveDerivs(u, 2, d);
    const double n1 = norm(d[1]);
    // No tangent (a repeated control point): the span ends here.
    if (n1 < kTiny) return most;
    const double n2 = n1 * n1;
    // The second term corrects for the changing speed: s = 1, C' = (10,0,0), C'' = (20,0,0) give
    // 0.1 - 0.01 = 0.09.
    const double du = s / n1 - s * s * dot(d[1], d[2]) / (2.0 * n2 * n2);
    if (!std::isfinite(du) || du > most || du < 0.0) return most;
    return du;
}

// First-order estimate from the speed at u alone, so it is accurate only for small du.
double CNurbsBlock::ArcLength(double u, double du) const {
    double d[kMaxDerivs + 1][3];
    CurveDerivs(u, 1, d);
    return du * norm(d[1]);
}

double CNurbsBlock::ChordToEnd(double u) const {
    double q[3];
    CurvePoint(u, q);
    const double v[3] = {m_daP1[0] - q[0], m_daP1[1] - q[1], m_daP1[2] - q[2]};
    return norm(v);
}
