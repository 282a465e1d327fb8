// The plain 3-D vector record: three doubles x, y, z in that order and nothing else.
#pragma once

struct _LA_TVec {
    double x;
    double y;
    double z;
};

static_assert(sizeof(_LA_TVec) == 24, "_LA_TVec is three packed doubles");
