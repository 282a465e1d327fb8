/*
 * Implements the vector's arithmetic, length and tolerance tests on the three inherited doubles.
 * The free operators return new vectors and leave their operands alone, while the compound forms
 * change the object and return it for chaining. Norm, EqualDir, IsNull and the equality operators
 * depend on the current module tolerance.
 */
#include "LA_CVec.h"

#include "la_Compare.h"

#include <cmath>

LA_CVec::LA_CVec() : _LA_TVec{0.0, 0.0, 0.0} {}
LA_CVec::LA_CVec(double dX, double dY, double dZ) : _LA_TVec{dX, dY, dZ} {}
LA_CVec::LA_CVec(const _LA_TVec& v) : _LA_TVec{v.x, v.y, v.z} {}
LA_CVec::LA_CVec(const LA_CVec& v) : _LA_TVec{v.x, v.y, v.z} {}
LA_CVec::~LA_CVec() = default;

LA_CVec& LA_CVec::operator=(const _LA_TVec& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
}

LA_CVec& LA_CVec::operator=(const LA_CVec& v) {
    x = v.x;
    y = v.y;
    z = v.z;
    return *this;
}

void LA_CVec::SetData(double dX, double dY, double dZ) {
    x = dX;
    y = dY;
    z = dZ;
}

LA_CVec& LA_CVec::operator+=(const _LA_TVec& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

LA_CVec& LA_CVec::operator-=(const _LA_TVec& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
}

LA_CVec& LA_CVec::operator*=(const _LA_TVec& v) {
    // v may be this very vector: take the product from copies.
    *this = *this * v;
    return *this;
}

LA_CVec& LA_CVec::operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
}

LA_CVec LA_CVec::operator-() const {
    return LA_CVec(-x, -y, -z);
}

double LA_CVec::Dot(const _LA_TVec& v) const {
    return x * v.x + y * v.y + z * v.z;
}

double LA_CVec::Mag() const {
    return std::sqrt(x * x + y * y + z * z);
}

// The length is taken once, before x changes. (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8); a
// length of exactly EPS is still normalised.
int LA_CVec::Norm() {
    const double dMag = Mag();
    if (la_nComp(dMag, 0.0) == 0) return 0;
    x /= dMag;
    y /= dMag;
    z /= dMag;
    return 1;
}

// Normalising first makes the tolerance independent of the lengths: (1, 1, 0) and (3, 3, 0) both
// become about (0.7071, 0.7071, 0). Opposite directions give 0.
int LA_CVec::EqualDir(const _LA_TVec& v) const {
    LA_CVec a(*this);
    LA_CVec b(v);
    a.Norm();
    b.Norm();
    return (la_nComp(a.x, b.x) == 0 && la_nComp(a.y, b.y) == 0 && la_nComp(a.z, b.z) == 0) ? 1 : 0;
}

// Tests components, not length: with EPS 1e-6, three components of 9e-7 count as null although
// Norm would still scale that vector.
int LA_CVec::IsNull() const {
    return (la_bIsEQ(x, 0.0) && la_bIsEQ(y, 0.0) && la_bIsEQ(z, 0.0)) ? 1 : 0;
}

LA_CVec operator+(const _LA_TVec& a, const _LA_TVec& b) {
    return LA_CVec(a.x + b.x, a.y + b.y, a.z + b.z);
}

LA_CVec operator-(const _LA_TVec& a, const _LA_TVec& b) {
    return LA_CVec(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The operand order sets the sign. (1, 2, 3) x (4, 5, 6) = (12 - 15, 12 - 6, 5 - 8) = (-3, 6, -3).
LA_CVec operator*(const _LA_TVec& a, const _LA_TVec& b) {
    return LA_CVec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

LA_CVec operator*(const _LA_TVec& a, double s) {
    return LA_CVec(a.x * s, a.y * s, a.z * s);
}

int operator==(const _LA_TVec& a, const _LA_TVec& b) {
    return (la_nComp(a.x, b.x) == 0 && la_nComp(a.y, b.y) == 0 && la_nComp(a.z, b.z) == 0) ? 1 : 0;
}

int operator!=(const _LA_TVec& a, const _LA_TVec& b) {
    return (la_nComp(a.x, b.x) != 0 || la_nComp(a.y, b.y) != 0 || la_nComp(a.z, b.z) != 0) ? 1 : 0;
}
