// Intersections in the plane. A line is a x + b y + c = 0; a circle is its centre and the SQUARE of
// its radius. Outputs are written only for the points reported.
#pragma once

#include "GEO_CInterCount.h"

// 1 and the intersection point, or 0 when the lines are parallel or one of them is degenerate
// (a and b both 0).
char GEO_cInter_LineLine(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
                         double& y);

// Number of intersection points (0, 1 or 2), or the degenerate mark (255 / -1) when a and b are both
// 0. A tangent gives 1 and writes the point to both outputs.
GEO_CInterCount GEO_cInter_CirLine(double cx, double cy, double rr, double a, double b, double c, double& x1,
                                   double& y1, double& x2, double& y2);

// Number of intersection points of two circles (0, 1 or 2). Concentric circles give 0. A touch gives
// 1 and writes the point to both outputs.
char GEO_cInter_CirCir(double cx1, double cy1, double rr1, double cx2, double cy2, double rr2, double& x1,
                       double& y1, double& x2, double& y2);

// Solves r0 x + r1 y + r2 z + r3 = 0 for the three rows (four doubles each) into out[0..2] by Gaussian
// elimination with partial pivoting. The rows are used as work space: they are reordered and reduced.
// A singular system has no unique solution and gives non-finite values; callers that can meet one
// test for it first (as GEO_cInter_LineLine does for parallel lines).
void GEO_vSolve3Equation(double** rows, double* out);
