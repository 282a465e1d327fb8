// One span of a NURBS curve: the B-spline of the path generator's window between two neighbouring knots,
// with its points, derivatives, curvature and the parameter steps of the step loop. The window's weights
// are not used: every span is evaluated with weight 1.0 (a polynomial B-spline).
#pragma once

#include "PG_TNurbsState.h"

class CNurbsBlock {
public:
    static constexpr int kN = PG_TNurbsState::kWindow;
    static constexpr int kMaxDegree = PG_TNurbsState::kMaxOrder - 1;
    static constexpr int kMaxDerivs = 2; // the step loop needs C' and C''

    // degree 1..3 (order - 1); knots and points: the window's ten entries.
    CNurbsBlock(int degree, const double* knots, const double* x, const double* y, const double* z,
                double feed, int last);
    virtual ~CNurbsBlock() = default;
    CNurbsBlock(const CNurbsBlock&) = delete;
    CNurbsBlock& operator=(const CNurbsBlock&) = delete;

    // The point at u, evaluated in the span's own knot span (index = degree).
    virtual void CurvePoint(double u, double* point) const;
    // The point at u with the basis functions of knot span `span` (degree .. 9 - degree - 1).
    virtual void CurvePointInSpan(int span, double u, double* point) const;
    virtual void Reserved() {}
    virtual double ParamStep1(double u, double s) const;
    // Parameter step for a way s along the curve, to second order; never negative, never more than twice
    // the span, and twice the span where the curve has no tangent (a repeated control point).
    virtual double ParamStep2(double u, double s) const;
    virtual double ParamStep2b(double u, double s) const { return ParamStep2(u, s); }
    virtual double ArcLength(double u, double du) const;
    virtual double RemainingParam(double u) const { return m_dU1 - u; }
    virtual double RemainingParamNow() const { return RemainingParam(m_dU); }
    virtual double ChordToEnd(double u) const;
    virtual double ChordToEndNow() const { return ChordToEnd(m_dU); }
    virtual double AdvanceParam(double du) {
        m_dU += du;
        return m_dU;
    }
    virtual double GetKnot(int i) const { return i >= 0 && i < kN ? m_daKnot[i] : 0.0; }

    // Standard basis functions (The NURBS Book, A2.2) and their derivatives up to order n (A2.3) of knot
    // span `span`; a zero denominator of repeated knots contributes nothing.
    void BasisFuns(int span, double u, double* N) const;
    void DersBasisFuns(int span, double u, int n, double ders[][kMaxDegree + 1]) const;
    // Curve derivatives up to order d (0: the point) at u in the span's own knot span; orders above the
    // degree are 0.
    void CurveDerivs(double u, int d, double out[][3]) const;
    // |C' x C''| / |C'|^3 from the derivatives; 1 where |C'| is 0.
    static double Curvature(const double derivs[][3]);

    int nDegree() const { return m_nDeg; }
    int nLast() const { return m_nLastFlag; }
    void vSetLast(int last) { m_nLastFlag = last; }
    double dU0() const { return m_dU0; }
    double dU1() const { return m_dU1; }
    double dFeed() const { return m_dFeed; }
    const double* pPointU0() const { return m_daP0; }
    const double* pPointU1() const { return m_daP1; }

private:
    int m_nDeg;
    int m_nN = kN - 1; // last index
    double m_dFeed;
    int m_nLastFlag;
    double m_dU0, m_dU1, m_dU, m_dLength;
    double m_daP0[3] = {}, m_daP1[3] = {};
    double m_daKnot[kN] = {};
    double m_daX[kN] = {}, m_daY[kN] = {}, m_daZ[kN] = {}, m_daW[kN] = {};
};
