// Everything of the vector library: tolerance comparisons, the 3-D vector and the 4x4 matrix.
#pragma once

#include "LA_CMat.h"
#include "LA_CVec.h"
#include "LA_TVec.h"
#include "la_Compare.h"
