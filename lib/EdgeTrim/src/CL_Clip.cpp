#include "CL_Clip.h"

#include "la_Compare.h"

namespace {

// A thousandth of a pixel: clipping decisions closer than this are not worth making.
constexpr double kTol = 0.001;

} // namespace

// The window has external linkage on purpose: a process that compiles this module in and also loads
// the shared library still sees one window.
double CL_dXMin = 0.0;
double CL_dYMin = 0.0;
double CL_dXMax = 0.0;
double CL_dYMax = 0.0;

void CL_vCreateClip(int x, int y, int w, int h) {
    // In double, so that no pixel rectangle can overflow int on the way.
    CL_dXMin = static_cast<double>(x) + 1.0;
    CL_dYMin = static_cast<double>(y) + 1.0;
    CL_dXMax = static_cast<double>(x) + w - 2.0;
    CL_dYMax = static_cast<double>(y) + h - 2.0;
}

int CL_nClipTest(double p, double q, double& t_enter, double& t_leave) {
    if (la_bIsGT(p, 0.0, kTol)) {
        const double r = q / p;
        if (la_bIsGT(r, t_leave, kTol)) return 0;
        if (la_bIsGT(r, t_enter, kTol)) t_enter = r;
    } else if (la_bIsLT(p, 0.0, kTol)) {
        const double r = q / p;
        if (la_bIsLT(r, t_enter, kTol)) return 0;
        if (la_bIsLT(r, t_leave, kTol)) t_leave = r;
    } else if (la_bIsGT(q, 0.0, kTol)) {
        return 0; // parallel to the edge and outside it
    }
    return 1;
}

int CL_nClip2D(double* x1, double* y1, double* x2, double* y2) {
    if (x1 == nullptr || y1 == nullptr || x2 == nullptr || y2 == nullptr) return 0;

    const double dx = *x2 - *x1;
    const double dy = *y2 - *y1;
    double t_enter = 0.0;
    double t_leave = 1.0;
    if (!CL_nClipTest(dx, CL_dXMin - *x1, t_enter, t_leave)) return 0;
    if (!CL_nClipTest(-dx, *x1 - CL_dXMax, t_enter, t_leave)) return 0;
    if (!CL_nClipTest(dy, CL_dYMin - *y1, t_enter, t_leave)) return 0;
    if (!CL_nClipTest(-dy, *y1 - CL_dYMax, t_enter, t_leave)) return 0;

    // The far end first: both ends are measured from the unclipped start.
    if (la_bIsLT(t_leave, 1.0, kTol)) {
        *x2 = *x1 + t_leave * dx;
        *y2 = *y1 + t_leave * dy;
    }
    if (la_bIsGT(t_enter, 0.0, kTol)) {
        *x1 = *x1 + t_enter * dx;
        *y1 = *y1 + t_enter * dy;
    }
    return 1;
}

int CL_nExistRect(double x1, double y1, double x2, double y2) {
    return (la_bIsGE(x1, CL_dXMin, kTol) && la_bIsGE(y1, CL_dYMin, kTol) && la_bIsLE(x2, CL_dXMax, kTol) &&
            la_bIsLE(y2, CL_dYMax, kTol))
               ? 1
               : 0;
}
