// Everything of the geometry library.
#pragma once

#include "GEO_Arc.h"
#include "GEO_CInterCount.h"
#include "GEO_Intersect.h"
#include "GEO_Plane.h"
#include "GEO_Vector.h"
