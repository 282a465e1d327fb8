// Points and edges against a plane a x + b y + c z + d = 0.
#pragma once

#include "LA_CVec.h"

// Signed distance of p from the plane, positive on the side (a, b, c) points to.
double GEO_dDist_VtxPln(const LA_CVec& p, double a, double b, double c, double d);

// 1 when the edge p1-p2 touches or crosses the plane (product of the end distances 0 within EPS or
// less), else 0.
char GEO_cIsInter_EdgePln(const LA_CVec& p1, const LA_CVec& p2, double a, double b, double c, double d);

// Intersection of the edge p1-p2 with the plane into out: 1, or 0 when both ends lie strictly on one
// side (out unchanged). An end on the plane is itself the intersection.
char GEO_cInter_EdgePln(const LA_CVec& p1, const LA_CVec& p2, double a, double b, double c, double d,
                        LA_CVec& out);
