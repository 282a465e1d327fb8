// Clipping of 2-D segments to one rectangular window (Liang-Barsky).
//
// The window is module-wide and unguarded: one view sets it and clips with it until it is set again.
// Before the first CL_vCreateClip it is the single point (0, 0). Every test here uses the tolerance
// 0.001 (the edge of a pixel grid), never the module-wide EPS, so a point 0.0005 outside an edge still
// counts as on it.
#pragma once

// The window for the pixel rectangle at (x, y) of size w x h, inset by one pixel on each side:
// x + 1 to x + w - 2 by y + 1 to y + h - 2.
void CL_vCreateClip(int x, int y, int w, int h);

// Clips the segment in place: 1 when some part lies inside the window (the ends are moved onto it),
// 0 when none does (the segment is left unchanged). A null pointer gives 0.
int CL_nClip2D(double* x1, double* y1, double* x2, double* y2);

// 1 when the rectangle from (x1, y1) to (x2, y2) lies wholly inside the window, else 0.
int CL_nExistRect(double x1, double y1, double x2, double y2);

// One edge step. p is the segment's travel along the edge's inward normal, q how far its start lies
// outside the edge (negative when inside). Narrows [t_enter, t_leave] and returns 1, or returns 0 when
// the segment misses the window on that side.
int CL_nClipTest(double p, double q, double& t_enter, double& t_leave);
