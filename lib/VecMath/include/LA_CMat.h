// The 4x4 homogeneous transform.
//
// Sixteen doubles m0..m15 stored row by row: m(4r + c) is row r, column c. A transform is built by
// post-multiplying elementary matrices onto the current one (this := this x R). Translations sit in
// row 3 (m12, m13, m14), so a point is transformed as the row vector (x, y, z, 1) times the matrix;
// the product matrix times vector uses column 3 instead and does not see them.
#pragma once

#include "LA_CVec.h"

class LA_CMat {
public:
    LA_CMat();
    LA_CMat(double d0, double d1, double d2, double d3, double d4, double d5, double d6, double d7, double d8,
            double d9, double d10, double d11, double d12, double d13, double d14, double d15);
    LA_CMat(const LA_CMat& m);
    virtual ~LA_CMat();

    LA_CMat& operator=(const LA_CMat& m);

    void SetData0(double a, double b, double c, double d);
    void SetData1(double a, double b, double c, double d);
    void SetData2(double a, double b, double c, double d);
    void SetData3(double a, double b, double c, double d);
    void MakeUnit();

    LA_CMat& operator+=(const LA_CMat& m);
    // this := this x B
    LA_CMat& operator*=(const LA_CMat& B);

    // this := this x R; the angle is in radians when nRadians is non-zero, in degrees otherwise.
    void RotateX(double dAngle, int nRadians);
    void RotateY(double dAngle, int nRadians);
    void RotateZ(double dAngle, int nRadians);
    // Rotation about an axis through the origin; an axis of length 0 (within EPS) changes nothing.
    void RotateAxis(const _LA_TVec& axis, double dAngle, int nRadians);
    // this := this x T, T the identity with m12, m13, m14 = x, y, z.
    void Translate(double dX, double dY, double dZ);
    // this := this x diag(x, y, z, 1)
    void Scale(double dX, double dY, double dZ);
    void Scale(double dS);

    double m0, m1, m2, m3;
    double m4, m5, m6, m7;
    double m8, m9, m10, m11;
    double m12, m13, m14, m15;
};

// Matrix product A x B: entry (r, c) = sum over k of A(r, k) x B(k, c).
LA_CMat operator*(const LA_CMat& A, const LA_CMat& B);
// (m0 x + m1 y + m2 z + m3, m4 x + m5 y + m6 z + m7, m8 x + m9 y + m10 z + m11)
LA_CVec operator*(const LA_CMat& M, const _LA_TVec& v);
// (m0 x + m4 y + m8 z + m12, m1 x + m5 y + m9 z + m13, m2 x + m6 y + m10 z + m14)
LA_CVec operator*(const _LA_TVec& v, const LA_CMat& M);
