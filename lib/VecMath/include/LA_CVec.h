// The 3-D vector class and the free vector operators.
//
// LA_CVec adds no data to _LA_TVec, only a virtual destructor, so a reference to it serves wherever a
// _LA_TVec is expected. Equality of components always goes through the module-wide tolerance
// (la_Compare.h).
#pragma once

#include "LA_TVec.h"

class LA_CVec : public _LA_TVec {
public:
    LA_CVec();
    LA_CVec(double dX, double dY, double dZ);
    LA_CVec(const _LA_TVec& v);
    LA_CVec(const LA_CVec& v);
    virtual ~LA_CVec();

    LA_CVec& operator=(const _LA_TVec& v);
    LA_CVec& operator=(const LA_CVec& v);

    void SetData(double dX, double dY, double dZ);

    LA_CVec& operator+=(const _LA_TVec& v);
    LA_CVec& operator-=(const _LA_TVec& v);
    // Replaces the vector by the cross product this x v.
    LA_CVec& operator*=(const _LA_TVec& v);
    LA_CVec& operator*=(double s);
    LA_CVec operator-() const;

    double Dot(const _LA_TVec& v) const;
    double Mag() const;
    // Makes the vector unit length and returns 1; a vector whose length is 0 within EPS is left as it
    // is and 0 returned.
    int Norm();
    // 1 when both vectors point the same way (copies normalised; a null vector stays as it is).
    int EqualDir(const _LA_TVec& v) const;
    // 1 when every component is 0 within EPS.
    int IsNull() const;
};

LA_CVec operator+(const _LA_TVec& a, const _LA_TVec& b);
LA_CVec operator-(const _LA_TVec& a, const _LA_TVec& b);
// Cross product a x b.
LA_CVec operator*(const _LA_TVec& a, const _LA_TVec& b);
LA_CVec operator*(const _LA_TVec& a, double s);
// Componentwise equality within EPS; 1 or 0.
int operator==(const _LA_TVec& a, const _LA_TVec& b);
int operator!=(const _LA_TVec& a, const _LA_TVec& b);
