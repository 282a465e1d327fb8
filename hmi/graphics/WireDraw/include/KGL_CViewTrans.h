// The viewing set-up of one wireframe drawer.
//
// World points become screen pixels through one 4 x 4 matrix, the chain
//   window coordinates (W) x shear along the eye vector (S) x normalisation (N) x viewport (V),
// a point being the row vector (x, y, z, 1) multiplied from the left. Screen y counts upward; the drawer
// turns it into a pixel row. There is no perspective division.
//
// The view also keeps the extent of the points recorded since the last reset, in window coordinates, so
// that a view can be fitted to the whole drawing (zoom all). None of the setters rebuilds the matrix: the
// caller calls KGL_bMakeTransMatrix after a change and before converting points.
//
// Results are truth values, 1 for success.
#pragma once

#include "LA_CMat.h"
#include "LA_CVec.h"

class KGL_CViewTrans {
public:
    KGL_CViewTrans();
    KGL_CViewTrans(const KGL_CViewTrans& o);
    KGL_CViewTrans& operator=(const KGL_CViewTrans& o);
    virtual ~KGL_CViewTrans();

    // n := (nx, ny, nz) normalised, up reference := (upx, upy, upz), u := n x up normalised, v := u x n.
    // A window vector of length 0, or one parallel to the up reference, is refused with 0 and nothing
    // changes.
    unsigned char KGL_bSetWindowVector(double nx, double ny, double nz, double upx, double upy, double upz);
    unsigned char KGL_bSetWindowZeroPoint(double x, double y, double z);
    unsigned char KGL_bGetWindowZeroPoint(double& x, double& y, double& z) const;
    unsigned char KGL_bSetEyeVector(double x, double y, double z);
    // Window width (at least the smallest window), height by the screen's aspect ratio.
    unsigned char KGL_bSetWindowSize(double width);
    // Both sides, each at least the smallest window; no aspect rule.
    unsigned char KGL_bSetWindowSize(double width, double height);
    unsigned char KGL_bGetWindowSize(double& width, double& height) const;
    unsigned char KGL_bSetClippingPlane(double front, double back);
    unsigned char KGL_bSetScreenPoint(double x, double y);
    // Screen size in pixels; window height := window width x height / width. A side below one pixel (or
    // not finite) is refused with 0 and nothing changes.
    unsigned char KGL_bSetScreenSize(double width, double height);

    // Rebuilds the window-coordinate matrix and, when the shear and the normalisation can be built, the
    // transformation matrix; 0 otherwise (the transformation matrix stays as it was).
    unsigned char KGL_bMakeTransMatrix();
    // (sx, sy, sz) := (x, y, z) x transformation matrix; save nonzero records the point for zoom all first.
    unsigned char KGL_bCvtRealToScr(double x, double y, double z, double& sx, double& sy, double& sz,
                                    int save);
    void KGL_vSaveForZoomAll(double x, double y, double z);
    void KGL_vInitZoomAll();
    // Centres the zero point on the recorded extent and sizes the window to it with a 20 % margin.
    unsigned char KGL_bZoomAllView();
    // Window size divided by |rate|; a rate of 0, a non-finite rate or one that would bring the window to
    // the smallest window or below changes nothing.
    unsigned char KGL_bRateZoomView(double rate);
    // Moves the zero point so that the view shifts by (dx, dy) pixels, y upward.
    unsigned char KGL_bMoveWindowZeroPointOnScreen(double dx, double dy);
    // Moves by (dx, dy) pixels, then zooms so that a box of w x h pixels fills the screen.
    unsigned char KGL_bBoxZoomView(double dx, double dy, double w, double h);
    // Turns u and n about v (degrees).
    unsigned char KGL_bHorRotateView(double angle);
    // Turns v and n about u (degrees).
    unsigned char KGL_bVerRotateView(double angle);
    // The horizontal turn, then the vertical one about the new u.
    unsigned char KGL_bRotateView(double hor, double ver);

    // The smallest window side: zooming in stops before it.
    static constexpr double kMinWindow = 0.001;
    // The empty zoom-all extremes: any recorded point lies inside them.
    static constexpr double kEmptyExtreme = 99999999.0;
    // The margin of a fitted view: the window is this much larger than the recorded extent.
    static constexpr double kZoomAllMargin = 1.2;

    double m_dScrPtX, m_dScrPtY;      // pixel at which the window zero point is shown, y upward
    double m_dScrWidth, m_dScrHeight; // drawing area, pixels
    LA_CMat m_oTransMat;              // the whole chain, world point to screen
    LA_CMat m_oWinCoordMat;           // the chain's first factor, for the zoom-all bookkeeping
    LA_CVec m_oUpVec;                 // world direction that is to point up on the screen
    LA_CVec m_oU;                     // screen x axis in the world
    LA_CVec m_oV;                     // screen y axis in the world
    LA_CVec m_oN;                     // viewing direction, into the screen
    LA_CVec m_oWinZero;               // world point shown at the screen point
    LA_CVec m_oEye;                   // direction of projection, window coordinates
    double m_dFront, m_dBack;         // depth range of the normalisation
    double m_dWinWidth, m_dWinHeight; // world extent across the screen
    double m_dZoomMinX, m_dZoomMinY;  // recorded extent, window coordinates
    double m_dZoomMaxX, m_dZoomMaxY;

private:
    // The four factors of the chain.
    unsigned char KGL_bWindowCoordTrans(LA_CMat& m);
    unsigned char KGL_bShearTrans(LA_CMat& m);
    unsigned char KGL_bNormTrans(LA_CMat& m);
    unsigned char KGL_bViewportTrans(LA_CMat& m);
};
