/*
 * Keeps a parallel projection as a frame of three unit vectors, a zero point and a window and
 * screen size, and turns these into the matrix that takes world points to pixels. The setters,
 * zooms and turns change only the set-up values, and KGL_bMakeTransMatrix then multiplies the four
 * factors into m_oTransMat. It also stores the first factor as m_oWinCoordMat, through which
 * points are recorded for the extent that KGL_bZoomAllView later fits. Most methods return 1 even
 * if they changed nothing, so the result alone does not tell that the view moved.
 */
#include "KGL_CViewTrans.h"

#include <cmath>

#include "la_Compare.h"

namespace {

bool bFinite(double a, double b = 0.0, double c = 0.0) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

} // namespace

// The defaults look along (-1, 1, -1) with world z up, and show 1000 units on 500 pixels, half a
// pixel per unit. The matrices are not built here, so KGL_bMakeTransMatrix has to run before the
// first conversion.
KGL_CViewTrans::KGL_CViewTrans()
    : m_dScrPtX(250.0), m_dScrPtY(250.0), m_dScrWidth(500.0), m_dScrHeight(500.0), m_oUpVec(0.0, 0.0, 1.0),
      m_oU(1.0 / std::sqrt(2.0), 1.0 / std::sqrt(2.0), 0.0),
      m_oV(-1.0 / std::sqrt(6.0), 1.0 / std::sqrt(6.0), 2.0 / std::sqrt(6.0)),
      m_oN(-1.0 / std::sqrt(3.0), 1.0 / std::sqrt(3.0), -1.0 / std::sqrt(3.0)), m_oWinZero(0.0, 0.0, 0.0),
      m_oEye(0.0, 0.0, 1.0), m_dFront(-10000.0), m_dBack(10000.0), m_dWinWidth(1000.0), m_dWinHeight(1000.0),
      // Not part of the set-up: the extent is empty until KGL_vInitZoomAll, but never undefined.
      m_dZoomMinX(kEmptyExtreme), m_dZoomMinY(kEmptyExtreme), m_dZoomMaxX(-kEmptyExtreme),
      m_dZoomMaxY(-kEmptyExtreme) {
    // Derives u and v from n and the up reference by the setter's own rule, so the frame agrees
    // with what a later call would give.
    KGL_bSetWindowVector(m_oN.x, m_oN.y, m_oN.z, m_oUpVec.x, m_oUpVec.y, m_oUpVec.z);
}

KGL_CViewTrans::KGL_CViewTrans(const KGL_CViewTrans& o) = default;
KGL_CViewTrans& KGL_CViewTrans::operator=(const KGL_CViewTrans& o) = default;
KGL_CViewTrans::~KGL_CViewTrans() = default;

unsigned char KGL_CViewTrans::KGL_bSetWindowVector(double nx, double ny, double nz, double upx, double upy,
                                                   double upz) {
    if (!bFinite(nx, ny, nz) || !bFinite(upx, upy, upz)) return 0;
    // Everything is worked out on copies: a refused vector leaves u = n x up as it was.
    LA_CVec n(nx, ny, nz);
    if (!n.Norm()) return 0;
    const LA_CVec up(upx, upy, upz);
    // Between two vectors the * is the cross product, so the order of the operands fixes the sign:
    // swapping them would mirror the picture left to right.
    LA_CVec u = n * up;
    if (!u.Norm()) return 0;
    m_oN = n;
    m_oUpVec = up;
    m_oU = u;
    // u and n are unit vectors at right angles, so v has length 1 without being normalised.
    m_oV = u * n;
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bSetWindowZeroPoint(double x, double y, double z) {
    m_oWinZero.SetData(x, y, z);
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bGetWindowZeroPoint(double& x, double& y, double& z) const {
    x = m_oWinZero.x;
    y = m_oWinZero.y;
    z = m_oWinZero.z;
    return 1;
}

// Only the direction counts, as the shear uses x / z and y / z: (1, 0, 2) acts like (0.5, 0, 1). A
// z of 0 is accepted here and makes KGL_bMakeTransMatrix return 0 later.
unsigned char KGL_CViewTrans::KGL_bSetEyeVector(double x, double y, double z) {
    m_oEye.SetData(x, y, z);
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bSetWindowSize(double width) {
    // "Not at least" the smallest window: NaN becomes the smallest window too.
    m_dWinWidth = width >= kMinWindow ? width : kMinWindow;
    m_dWinHeight = m_dWinWidth * m_dScrHeight / m_dScrWidth;
    return 1;
}

// A height set here lasts until the next KGL_bSetScreenSize, KGL_bRateZoomView or
// KGL_bZoomAllView, which work it out from the screen's proportions again.
unsigned char KGL_CViewTrans::KGL_bSetWindowSize(double width, double height) {
    m_dWinWidth = width >= kMinWindow ? width : kMinWindow;
    m_dWinHeight = height >= kMinWindow ? height : kMinWindow;
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bGetWindowSize(double& width, double& height) const {
    width = m_dWinWidth;
    height = m_dWinHeight;
    return 1;
}

// Equal planes are stored as they are; KGL_bNormTrans then refuses them, because it divides by
// their distance.
unsigned char KGL_CViewTrans::KGL_bSetClippingPlane(double front, double back) {
    m_dFront = front;
    m_dBack = back;
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bSetScreenPoint(double x, double y) {
    m_dScrPtX = x;
    m_dScrPtY = y;
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bSetScreenSize(double width, double height) {
    // A view that is not laid out yet has size 0: the aspect rule would divide by it.
    if (!bFinite(width, height) || width < 1.0 || height < 1.0) return 0;
    m_dScrWidth = width;
    m_dScrHeight = height;
    // The window keeps its width and only its height follows: 1000 units on 400 x 300 pixels
    // become 750 high. The screen point is not moved, so the caller sets it separately.
    m_dWinHeight = m_dWinWidth * height / width;
    return 1;
}

// The frame vectors stand in the columns because points are row vectors, so each result is a dot
// product with u, v or n. The last row shifts the zero point to (0, 0, 0).
unsigned char KGL_CViewTrans::KGL_bWindowCoordTrans(LA_CMat& m) {
    m.SetData0(m_oU.x, m_oV.x, m_oN.x, 0.0);
    m.SetData1(m_oU.y, m_oV.y, m_oN.y, 0.0);
    m.SetData2(m_oU.z, m_oV.z, m_oN.z, 0.0);
    m.SetData3(-m_oWinZero.Dot(m_oU), -m_oWinZero.Dot(m_oV), -m_oWinZero.Dot(m_oN), 1.0);
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bShearTrans(LA_CMat& m) {
    if (la_bIsEQ(m_oEye.z, 0.0)) return 0;
    m.SetData0(1.0, 0.0, 0.0, 0.0);
    m.SetData1(0.0, 1.0, 0.0, 0.0);
    // Slides each point along the eye vector onto the plane z = 0: with eye (1, 0, 2) the point
    // (3, 4, 6) goes to (3 - 6 x 0.5, 4, 0). Depth ends here, so the screen z is the same for all
    // points.
    m.SetData2(-m_oEye.x / m_oEye.z, -m_oEye.y / m_oEye.z, 0.0, 0.0);
    m.SetData3(0.0, 0.0, 0.0, 1.0);
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bNormTrans(LA_CMat& m) {
    const double depth = m_dBack - m_dFront;
    if (la_bIsEQ(m_dWinWidth, 0.0) || la_bIsEQ(m_dWinHeight, 0.0) || la_bIsEQ(depth, 0.0)) return 0;
    // Half a window to either side of the zero point becomes -1 to 1.
    m.SetData0(2.0 / m_dWinWidth, 0.0, 0.0, 0.0);
    m.SetData1(0.0, 2.0 / m_dWinHeight, 0.0, 0.0);
    m.SetData2(0.0, 0.0, 1.0 / depth, 0.0);
    m.SetData3(0.0, 0.0, -m_dFront / depth, 1.0);
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bViewportTrans(LA_CMat& m) {
    // Scales -1 to 1 up to half the screen on either side of the screen point. With the defaults,
    // 100 units along u become 0.2, then 50 pixels, and land at x = 300.
    m.SetData0(m_dScrWidth / 2.0, 0.0, 0.0, 0.0);
    m.SetData1(0.0, m_dScrHeight / 2.0, 0.0, 0.0);
    m.SetData2(0.0, 0.0, 1.0, 0.0);
    m.SetData3(m_dScrPtX, m_dScrPtY, 0.0, 1.0);
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bMakeTransMatrix() {
    LA_CMat w, s, n, v;
    if (!KGL_bWindowCoordTrans(w)) return 0;
    // Stored before the other factors are tried: the zoom-all bookkeeping follows the vectors.
    m_oWinCoordMat = w;
    if (!KGL_bShearTrans(s) || !KGL_bNormTrans(n) || !KGL_bViewportTrans(v)) return 0;
    // The leftmost factor acts first on a row vector, so the order of the product cannot be
    // changed.
    m_oTransMat = w * s * n * v;
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bCvtRealToScr(double x, double y, double z, double& sx, double& sy,
                                                double& sz, int save) {
    if (save) KGL_vSaveForZoomAll(x, y, z);
    const LA_CVec p = LA_CVec(x, y, z) * m_oTransMat;
    sx = p.x;
    sy = p.y;
    sz = p.z;
    return 1;
}

// The extent is in the coordinates of the last matrix built. Once the frame or the zero point has
// changed, it has to be emptied before more points are recorded, or two coordinate systems get
// mixed.
void KGL_CViewTrans::KGL_vSaveForZoomAll(double x, double y, double z) {
    const LA_CVec q = LA_CVec(x, y, z) * m_oWinCoordMat;
    if (la_bIsLT(q.x, m_dZoomMinX)) m_dZoomMinX = q.x;
    if (la_bIsGT(q.x, m_dZoomMaxX)) m_dZoomMaxX = q.x;
    if (la_bIsLT(q.y, m_dZoomMinY)) m_dZoomMinY = q.y;
    if (la_bIsGT(q.y, m_dZoomMaxY)) m_dZoomMaxY = q.y;
}

void KGL_CViewTrans::KGL_vInitZoomAll() {
    // Minimum above maximum marks the extent as empty, and the first recorded point replaces both.
    m_dZoomMinX = m_dZoomMinY = kEmptyExtreme;
    m_dZoomMaxX = m_dZoomMaxY = -kEmptyExtreme;
}

unsigned char KGL_CViewTrans::KGL_bZoomAllView() {
    // The zero point is measured in the same matrix as the extent, so the difference holds even if
    // the zero point was moved since. The frame vectors must still be those of that matrix.
    const LA_CVec o = m_oWinZero * m_oWinCoordMat;
    double dx = m_dZoomMaxX - m_dZoomMinX;
    double dy = m_dZoomMaxY - m_dZoomMinY;
    if (dx < kMinWindow) dx = kMinWindow;
    if (dy < kMinWindow) dy = kMinWindow;
    // The middle of the extent itself: with the floored size a single point would land half the smallest
    // window (200 pixels and more) beside the centre. Nothing recorded keeps the centre.
    const double cx = m_dZoomMinX <= m_dZoomMaxX ? (m_dZoomMinX + m_dZoomMaxX) / 2.0 - o.x : 0.0;
    const double cy = m_dZoomMinY <= m_dZoomMaxY ? (m_dZoomMinY + m_dZoomMaxY) / 2.0 - o.y : 0.0;
    m_oWinZero = m_oWinZero + m_oU * cx + m_oV * cy;
    // The side needing more units per pixel sets the scale and the other follows from the aspect
    // ratio. An extent of 400 x 100 on 500 x 500 pixels gives a window of 480 x 480.
    if (la_bIsGT(dx / m_dScrWidth, dy / m_dScrHeight)) {
        m_dWinWidth = kZoomAllMargin * dx;
        m_dWinHeight = m_dWinWidth * m_dScrHeight / m_dScrWidth;
    } else {
        m_dWinHeight = kZoomAllMargin * dy;
        m_dWinWidth = m_dWinHeight * m_dScrWidth / m_dScrHeight;
    }
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bRateZoomView(double rate) {
    // A rate of 0 would make the window infinite, a non-finite one meaningless.
    if (!std::isfinite(rate) || la_bIsEQ(rate, 0.0)) return 1;
    const double oldW = m_dWinWidth;
    const double oldH = m_dWinHeight;
    // A rate of 2 halves the window and doubles the picture; the sign is ignored.
    m_dWinWidth = m_dWinWidth / std::fabs(rate);
    if (m_dWinWidth < kMinWindow) m_dWinWidth = kMinWindow;
    m_dWinHeight = m_dWinWidth * m_dScrHeight / m_dScrWidth;
    // A width just raised to the smallest window is caught here too, so the old size comes back
    // and zooming stops short of the limit.
    if (!std::isfinite(m_dWinWidth) || la_bIsLE(m_dWinWidth, kMinWindow) ||
        la_bIsLE(m_dWinHeight, kMinWindow)) {
        m_dWinWidth = oldW;
        m_dWinHeight = oldH;
    }
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bMoveWindowZeroPointOnScreen(double dx, double dy) {
    // Pixels are converted to world units at the present scale: with the defaults dx = 100 moves
    // the zero point 200 units along u, and what was 100 pixels right of the screen point now lies
    // on it.
    m_oWinZero =
        m_oWinZero + m_oU * (dx * m_dWinWidth / m_dScrWidth) + m_oV * (dy * m_dWinHeight / m_dScrHeight);
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bBoxZoomView(double dx, double dy, double w, double h) {
    // The shift comes first because its pixels are those of the old window size. A box of 0 x 0
    // gives an infinite rate, which the zoom ignores, but the shift remains.
    KGL_bMoveWindowZeroPointOnScreen(dx, dy);
    const double rate = la_bIsGT(w, h) ? m_dScrWidth / w : m_dScrHeight / h;
    return KGL_bRateZoomView(rate);
}

namespace {

// Turns two vectors of the frame about the third (degrees), in the sense of LA_CMat::RotateAxis.
void vTurn(const LA_CVec& about, double angle, LA_CVec& a, LA_CVec& b) {
    LA_CMat r;
    r.RotateAxis(about, angle, 0);
    a = a * r;
    b = b * r;
}

} // namespace

// v is the axis and stays fixed, so the three vectors keep their right angles. The up reference is
// not turned, and the next KGL_bSetWindowVector builds the frame from it afresh.
unsigned char KGL_CViewTrans::KGL_bHorRotateView(double angle) {
    vTurn(m_oV, angle, m_oU, m_oN);
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bVerRotateView(double angle) {
    vTurn(m_oU, angle, m_oV, m_oN);
    return 1;
}

unsigned char KGL_CViewTrans::KGL_bRotateView(double hor, double ver) {
    KGL_bHorRotateView(hor);
    return KGL_bVerRotateView(ver);
}
