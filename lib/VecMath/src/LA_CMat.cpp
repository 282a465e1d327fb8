/*
 * Implements a 4x4 matrix stored row by row, so row r, column c is entry 4 * r + c. The elementary
 * rotations, translation and scaling each fill in a unit matrix and multiply it onto the right of
 * the current one. A row vector (v * M) therefore meets the steps in call order, a column vector
 * (M * v) in reverse. Rotations are right-handed for column vectors, while Translate writes its
 * offsets to row 3, which only v * M reads.
 */
#include "LA_CMat.h"

#include "la_Compare.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kPi = 3.141592653589793;

// A nonzero nRadians passes the angle through; 0 means degrees, so 90 becomes about 1.5708.
double toRadians(double dAngle, int nRadians) {
    return nRadians ? dAngle : dAngle * kDegToRad;
}

// The sixteen values as an array, so the product can be written with indices.
void toArray(const LA_CMat& m, double a[16]) {
    const double v[16] = {m.m0, m.m1, m.m2,  m.m3,  m.m4,  m.m5,  m.m6,  m.m7,
                          m.m8, m.m9, m.m10, m.m11, m.m12, m.m13, m.m14, m.m15};
    std::copy(v, v + 16, a);
}

LA_CMat fromArray(const double a[16]) {
    return LA_CMat(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                   a[14], a[15]);
}

// Rounding can push a ratio of a component to a length a hair beyond +-1 (a subnormal component loses
// precision when squared); the inverse sine and cosine would then give NaN.
double clampUnit(double d) {
    return std::clamp(d, -1.0, 1.0);
}

} // namespace

// The unit matrix. Rotations, Translate and Scale start from it and set only the entries that
// differ, so they rely on this diagonal of ones.
LA_CMat::LA_CMat()
    : m0(1.0), m1(0.0), m2(0.0), m3(0.0), m4(0.0), m5(1.0), m6(0.0), m7(0.0), m8(0.0), m9(0.0), m10(1.0),
      m11(0.0), m12(0.0), m13(0.0), m14(0.0), m15(1.0) {}

LA_CMat::LA_CMat(double d0, double d1, double d2, double d3, double d4, double d5, double d6, double d7,
                 double d8, double d9, double d10, double d11, double d12, double d13, double d14, double d15)
    : m0(d0), m1(d1), m2(d2), m3(d3), m4(d4), m5(d5), m6(d6), m7(d7), m8(d8), m9(d9), m10(d10), m11(d11),
      m12(d12), m13(d13), m14(d14), m15(d15) {}

LA_CMat::LA_CMat(const LA_CMat& m)
    : m0(m.m0), m1(m.m1), m2(m.m2), m3(m.m3), m4(m.m4), m5(m.m5), m6(m.m6), m7(m.m7), m8(m.m8), m9(m.m9),
      m10(m.m10), m11(m.m11), m12(m.m12), m13(m.m13), m14(m.m14), m15(m.m15) {}

LA_CMat::~LA_CMat() = default;

LA_CMat& LA_CMat::operator=(const LA_CMat& m) {
    SetData0(m.m0, m.m1, m.m2, m.m3);
    SetData1(m.m4, m.m5, m.m6, m.m7);
    SetData2(m.m8, m.m9, m.m10, m.m11);
    SetData3(m.m12, m.m13, m.m14, m.m15);
    return *this;
}

void LA_CMat::SetData0(double a, double b, double c, double d) {
    m0 = a;
    m1 = b;
    m2 = c;
    m3 = d;
}

void LA_CMat::SetData1(double a, double b, double c, double d) {
    m4 = a;
    m5 = b;
    m6 = c;
    m7 = d;
}

void LA_CMat::SetData2(double a, double b, double c, double d) {
    m8 = a;
    m9 = b;
    m10 = c;
    m11 = d;
}

void LA_CMat::SetData3(double a, double b, double c, double d) {
    m12 = a;
    m13 = b;
    m14 = c;
    m15 = d;
}

void LA_CMat::MakeUnit() {
    *this = LA_CMat();
}

LA_CMat& LA_CMat::operator+=(const LA_CMat& m) {
    double a[16], b[16];
    toArray(*this, a);
    toArray(m, b);
    for (int i = 0; i < 16; ++i)
        a[i] += b[i];
    *this = fromArray(a);
    return *this;
}

// The product is finished in a temporary before it is assigned, so B may be this very matrix.
LA_CMat& LA_CMat::operator*=(const LA_CMat& B) {
    *this = *this * B;
    return *this;
}

void LA_CMat::RotateX(double dAngle, int nRadians) {
    const double r = toRadians(dAngle, nRadians);
    const double c = std::cos(r), s = std::sin(r);
    LA_CMat R;
    R.m5 = c;
    R.m6 = -s;
    R.m9 = s;
    R.m10 = c;
    *this *= R;
}

void LA_CMat::RotateY(double dAngle, int nRadians) {
    const double r = toRadians(dAngle, nRadians);
    const double c = std::cos(r), s = std::sin(r);
    LA_CMat R;
    R.m0 = c;
    R.m2 = s;
    R.m8 = -s;
    R.m10 = c;
    *this *= R;
}

void LA_CMat::RotateZ(double dAngle, int nRadians) {
    const double r = toRadians(dAngle, nRadians);
    const double c = std::cos(r), s = std::sin(r);
    LA_CMat R;
    R.m0 = c;
    R.m1 = -s;
    R.m4 = s;
    R.m5 = c;
    *this *= R;
}

void LA_CMat::RotateAxis(const _LA_TVec& axis, double dAngle, int nRadians) {
    const double g = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    const double l = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);

    // o: the axis's azimuth in the XY plane, full quadrant range.
    double o = 0.0;
    if (la_bIsGT(g, 0.0)) {
        // The inverse sine only covers -90 to 90 degrees, so a negative x is folded over below:
        // axis (-1, -1, 0) gives -45, then 45 - 180 = -135 degrees.
        o = std::asin(clampUnit(axis.y / g));
        if (la_bIsLT(axis.x, 0.0) && la_bIsGE(axis.y, 0.0))
            o = kPi - o;
        else if (la_bIsLT(axis.x, 0.0) && la_bIsLT(axis.y, 0.0))
            o = -o - kPi;
    }
    // Leaves before the first rotation, so a null axis changes nothing; a NaN length fails the
    // comparison and ends here too.
    if (!la_bIsGT(l, 0.0)) return;

    // t: the axis's tilt from Z. Turn the axis onto Z, rotate about Z, turn it back.
    const double t = std::acos(clampUnit(axis.z / l));
    // For a column vector the last factor acts first: -o swings the axis into the XZ plane, -t
    // tips it onto Z, dAngle turns about it, then t and o put it back. The order must stay
    // mirrored around dAngle.
    RotateZ(o, 1);
    RotateY(t, 1);
    RotateZ(dAngle, nRadians);
    RotateY(-t, 1);
    RotateZ(-o, 1);
}

void LA_CMat::Translate(double dX, double dY, double dZ) {
    LA_CMat T;
    T.m12 = dX;
    T.m13 = dY;
    T.m14 = dZ;
    *this *= T;
}

// Scales columns 0 to 2 including row 3, so an earlier translation grows too: Translate(1, 0, 0)
// then Scale(2) gives m12 = 2.
void LA_CMat::Scale(double dX, double dY, double dZ) {
    LA_CMat S;
    S.m0 = dX;
    S.m5 = dY;
    S.m10 = dZ;
    *this *= S;
}

void LA_CMat::Scale(double dS) {
    Scale(dS, dS, dS);
}

LA_CMat operator*(const LA_CMat& A, const LA_CMat& B) {
    double a[16], b[16], p[16];
    toArray(A, a);
    toArray(B, b);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double d = 0.0;
            for (int k = 0; k < 4; ++k)
                d += a[4 * r + k] * b[4 * k + c];
            p[4 * r + c] = d;
        }
    return fromArray(p);
}

// Takes v as the column (x, y, z, 1); row 3 is ignored and there is no division by a fourth
// component.
LA_CVec operator*(const LA_CMat& M, const _LA_TVec& v) {
    return LA_CVec(M.m0 * v.x + M.m1 * v.y + M.m2 * v.z + M.m3, M.m4 * v.x + M.m5 * v.y + M.m6 * v.z + M.m7,
                   M.m8 * v.x + M.m9 * v.y + M.m10 * v.z + M.m11);
}

// Takes v as the row (x, y, z, 1) and ignores column 3. A pure rotation turns v the opposite way
// from M * v.
LA_CVec operator*(const _LA_TVec& v, const LA_CMat& M) {
    return LA_CVec(M.m0 * v.x + M.m4 * v.y + M.m8 * v.z + M.m12, M.m1 * v.x + M.m5 * v.y + M.m9 * v.z + M.m13,
                   M.m2 * v.x + M.m6 * v.y + M.m10 * v.z + M.m14);
}
