// Signs, distances and directions between points.
#pragma once

#include "LA_CVec.h"

// 0 when d is 0 within EPS, -1 when d is less than 0, else 1 (signed, whatever plain char is).
signed char GEO_cGetDirSign(double d);

// Length of b - a.
double GEO_dGetDistVec(const LA_CVec& a, const LA_CVec& b);

// out := b - a; returns its length.
double GEO_dGetDirVec(const LA_CVec& a, const LA_CVec& b, LA_CVec& out);

// out := b - a normalised; returns 1, or 0 with the unnormalised difference when a equals b.
int GEO_bGetDirNormVec(const LA_CVec& a, const LA_CVec& b, LA_CVec& out);
