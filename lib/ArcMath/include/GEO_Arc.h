// Arcs in space and in the plane.
//
// A direction character is +1 or -1, the two senses of travel: seen from the tip of the normal, +1
// runs clockwise and -1 counter-clockwise. It is read as a signed value whatever the signedness of
// plain char, so a caller that stored -1 in a byte (0xFF) means -1.
#pragma once

#include "LA_CVec.h"

// Swept angle in radians, 0 to 2 pi, from start to end about center in direction dir; normal tells
// which side of the plane is positive. Start equal to end is a full circle (2 pi) in either direction.
double GEO_dGetNArcAng(const LA_CVec& start, const LA_CVec& end, const LA_CVec& center, const LA_CVec& normal,
                       char dir);

// 1 when the swept angle from start to point is not greater than that from start to end, else 0.
char GEO_cIsInNArc(const LA_CVec& start, const LA_CVec& end, const LA_CVec& center, const LA_CVec& normal,
                   char dir, const LA_CVec& point);

// GEO_cIsInNArc with the normal (start - center) x (end - center).
char GEO_cIsInArc(const LA_CVec& start, const LA_CVec& end, const LA_CVec& center, char dir,
                  const LA_CVec& point);

// Circle through three points of the plane: 1 with centre and radius, or 0 when the points are
// collinear (or coincide); the outputs are then left unchanged.
int GEO_bArc3P(double x1, double y1, double x2, double y2, double x3, double y3, double& cx, double& cy,
               double& r);

// The point at the given chord length from p on the circle about c through p (in the XY plane); sign
// chooses the side (+1 the clockwise travel, -1 the counter-clockwise one).
// A chord longer than the diameter has no point: it is taken as the diameter, giving the point
// opposite p (2c - p). A circle of radius 0 gives p.
void GEO_vGetChordPos(const LA_CVec& p, const LA_CVec& c, double chord, double sign, LA_CVec& out);

// Unit tangent at point of an arc about center: the unit radius vector turned about Z by +90 degrees
// when dir is -1, by -90 degrees otherwise. Returns 1, or 0 when point equals center (the radius
// vector cannot be normalised and is turned as it is).
int GEO_bGetArcTanDirNormVec(const LA_CVec& center, const LA_CVec& point, char dir, LA_CVec& out);
