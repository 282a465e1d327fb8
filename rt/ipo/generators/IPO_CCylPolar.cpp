/*
 * Runs contours programmed in a plane on machines where one of the two plane axes is rotary. The
 * cylindrical generator steps along the developed surface in distances and converts the rotary
 * share to degrees last. The polar generator steps a point in the plane and turns each move into a
 * change of radius and of angle. Its programmed point, frame angle and side of the centre carry
 * over from block to block until a first block or a reset sets them anew. Both keep enough of a
 * period's start to repeat it when its increments are refused.
 */
#include "IPO_CCylPolar.h"

#include "IPO_CAccelFilter.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace IPO_Gen;
using namespace IPO_CylPolar;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr double kPi = std::numbers::pi;

int nPhys(const IPO_TContext& c, int nProg) {
    // The slot number can come straight from a record byte, so it is checked before it indexes the
    // table. Callers take -1 as an absent axis and drop its share.
    if (nProg < 0 || nProg >= PG_TAutoFIFO::kAxisSlots) return -1;
    const int a = c.tCfg.naSlotAxis[nProg];
    return IPO_bAxis(a) ? a : -1;
}

// Counter-clockwise angle from one plane vector to another, in [0, 2 pi); 0 for a zero vector.
double dCcwAngle(double x0, double y0, double x1, double y1) {
    if (std::hypot(x0, y0) < IPO_Num::kZeroInc || std::hypot(x1, y1) < IPO_Num::kZeroInc) return 0.0;
    // Cross and dot product carry the same length factor, so the vectors need not be normalised.
    // From (1, 0) to (0, -1) atan2 gives -pi/2, which becomes 3 pi/2.
    double a = std::atan2(x0 * y1 - y0 * x1, x0 * x1 + y0 * y1);
    if (a < 0.0) a += 2.0 * kPi;
    return a;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Cylindrical

IPO_CCylindrical::IPO_CCylindrical(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_daDir{}, m_nMode(0), m_daMove{}, m_dCylRadius(kDefaultCylRadius),
      m_nRotProg(-1), m_nRotPhys(-1), m_naPlaneProg{-1, -1}, m_naPlanePhys{-1, -1} {
    IPO_CCylindrical::IPO_vReset();
}

void IPO_CCylindrical::IPO_vReset() {
    IPO_vResetBase();
    for (int a = 0; a < kAxes; ++a) {
        m_daDir[a] = m_daMove[a] = 0.0;
        m_pCtx->tMot.daRemain[a] = 0.0;
    }
}

double IPO_CCylindrical::dToDegrees() const {
    // Degrees per unit of surface distance: at radius 10 this is about 5.73, so half the
    // circumference, 31.416, becomes 180 degrees. IPO_vBeginBlock replaces a radius below the
    // minimum before it can end up in this divisor.
    return 180.0 / (m_dCylRadius * kPi);
}

void IPO_CCylindrical::IPO_vRun() {
    if (bTakeNewBlock()) IPO_vBeginBlock();
    if (bHeld()) return;
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
    if (!bSpindleWaitDone(m_naStepFlag[kSpindleWait]) || IPO_bInterpolate() ||
        !bExactStopDone(m_naStepFlag[kExactStop]))
        return;
    vEndBlock();
}

void IPO_CCylindrical::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    m_naStepFlag[kExactStop] = ucRec(kbCylExactStop);
    m_naStepFlag[kSpindleWait] = ucRec(kbCylSpindleWait);
    c.tPath.dProgFeed = std::fabs(dRec(kbFeed));
    for (int a = 0; a < kAxes; ++a)
        c.tMot.daRemain[a] = m_daMove[a] = m_daDir[a] = 0.0;
    m_dCylRadius = dRec(kbCylRadius);
    // Written as a negated comparison so that a NaN radius also falls back to the default.
    if (!(m_dCylRadius >= kMinCylRadius)) m_dCylRadius = kDefaultCylRadius;
    m_nRotProg = ucRec(kbCylRotary);
    m_nRotPhys = nPhys(c, m_nRotProg);
    m_nMode = ucRec(kbMode) == kStraight ? 2 : 3;
    if (m_nMode == 2) {
        double L = 0.0;
        for (int k = 0; k < PG_TAutoFIFO::kAxisSlots; ++k) {
            const int a = nPhys(c, k);
            if (a < 0) continue;
            // Distances stay in surface units here, for the rotary axis as well, so that L is the
            // true path length on the developed surface. Absent axes add nothing to it.
            m_daMove[a] = dRec(kbMoves + 8 * k);
            L += m_daMove[a] * m_daMove[a];
        }
        L = std::sqrt(L);
        // A block without motion would divide by zero; with L set to 1 the directions come out as
        // practically 0.
        if (L < 1e-6) L = 1.0;
        for (int a = 0; a < kAxes; ++a)
            m_daDir[a] = m_daMove[a] / L;
        return;
    }
    // The developed plane: the rotary program axis and its linear partner.
    const double dDir = ucRec(kbDirection) == IPO_Arc::kClockwise ? 1.0 : -1.0;
    // Any rotary slot other than 3 or 4 is treated as 5, with partner 2. The physical rotary axis
    // is therefore looked up again below, so that the degree conversion applies to the axis the
    // arc really uses.
    m_naPlaneProg[0] = m_nRotProg == 3 || m_nRotProg == 4 ? m_nRotProg : 5;
    m_naPlaneProg[1] = m_nRotProg == 3 ? 0 : m_nRotProg == 4 ? 1 : 2;
    m_nRotPhys = nPhys(c, m_naPlaneProg[0]);
    double daStart[2], daMove[2];
    for (int n = 0; n < 2; ++n) {
        m_naPlanePhys[n] = nPhys(c, m_naPlaneProg[n]);
        daMove[n] = dRec(kbMoves + 8 * m_naPlaneProg[n]);
        daStart[n] = -dRec(kbCentre + 8 * m_naPlaneProg[n]);
        if (m_naPlanePhys[n] >= 0) m_daMove[m_naPlanePhys[n]] = daMove[n];
    }
    m_tArc.vSetup(daStart[0], daStart[1], daStart[0] + daMove[0], daStart[1] + daMove[1], dDir,
                  kFullCircleTol, kChordTol);
}

void IPO_CCylindrical::IPO_vUpdateLine() {
    vPathFeed();
}

void IPO_CCylindrical::IPO_vUpdateStep() {
    IPO_vUpdateLine();
    m_tArc.vUpdateStep(m_pCtx->tPath.dFeedPerPeriodOvr);
}

bool IPO_CCylindrical::bStraight() {
    IPO_TContext& c = *m_pCtx;
    IPO_vUpdateLine();
    const double v = c.tPath.dFeedPerPeriodOvr;
    bool bMore = false;
    // Records what each axis takes in this period, so that a refusal can be undone exactly.
    double daTaken[kAxes] = {};
    for (int a = 0; a < kAxes; ++a) {
        c.tMot.daInc[a] = 0.0;
        // Magnitudes decide, so a negative move runs as well as a positive one.
        if (std::fabs(m_daMove[a]) < kEndTol) continue;
        const double s = v * m_daDir[a];
        // Each axis ends by itself: with 0.3 left and a step of 0.5 it takes the 0.3. Only an axis
        // that took a full step keeps the block going, which includes a step of 0, so a zero feed
        // does not end the block.
        if (std::fabs(s) > std::fabs(m_daMove[a])) {
            c.tMot.daInc[a] = m_daMove[a];
            m_daMove[a] = 0.0;
        } else {
            c.tMot.daInc[a] = s;
            m_daMove[a] -= s;
            bMore = true;
        }
        daTaken[a] = c.tMot.daInc[a];
        c.tMot.daRemain[a] = m_daMove[a];
    }
    if (!IPO_nOvertravelFilter(c.tMot.daInc, false, true, false)) {
        for (int a = 0; a < kAxes; ++a) {
            m_daMove[a] += daTaken[a];
            c.tMot.daRemain[a] = m_daMove[a];
        }
        bMore = true;
    }
    // The conversion comes after the give-back, so m_daMove stays in surface units; only the
    // values handed on are in degrees.
    if (m_nRotPhys >= 0) {
        c.tMot.daInc[m_nRotPhys] *= dToDegrees();
        c.tMot.daRemain[m_nRotPhys] *= dToDegrees();
    }
    return bMore;
}

bool IPO_CCylindrical::bCircle() {
    IPO_TContext& c = *m_pCtx;
    IPO_vUpdateStep();
    const double daPoint[2] = {m_tArc.daCur[0], m_tArc.daCur[1]};
    const double dAngle = m_tArc.dRemain;
    for (double& d : c.tMot.daInc)
        d = 0.0;
    double dX = 0.0, dY = 0.0;
    const bool bMore = m_tArc.bAdvance(dX, dY);
    const int a0 = m_naPlanePhys[0], a1 = m_naPlanePhys[1];
    if (!bMore) {
        // The last period takes the booked rest instead of a rotated step, so the end point is met
        // whatever the rounding before it.
        dX = a0 >= 0 ? m_daMove[a0] : 0.0;
        dY = a1 >= 0 ? m_daMove[a1] : 0.0;
    }
    if (a0 >= 0) c.tMot.daInc[a0] = dX;
    if (a1 >= 0) c.tMot.daInc[a1] = dY;
    if (!IPO_nOvertravelFilter(c.tMot.daInc, false, true, false)) {
        // m_daMove has not been reduced yet at this point, so restoring the arc's point and angle
        // is enough to repeat the period.
        m_tArc.vGiveBack(daPoint, dAngle);
        return true;
    }
    if (a0 >= 0) {
        // dX is still the surface distance; subtracting the converted increment would mix degrees
        // into m_daMove.
        m_daMove[a0] -= dX;
        c.tMot.daRemain[a0] = m_daMove[a0] * dToDegrees();
        c.tMot.daInc[a0] *= dToDegrees();
    }
    if (a1 >= 0) {
        m_daMove[a1] -= dY;
        c.tMot.daRemain[a1] = m_daMove[a1];
    }
    return bMore;
}

bool IPO_CCylindrical::IPO_bInterpolate() {
    IPO_TContext& c = *m_pCtx;
    if (m_nMode == 2 ? bStraight() : bCircle()) return true;
    // Nothing of this block's motion is passed on: the next block finds no remaining wait time and
    // a last motion of zero.
    c.tPath.nInPosWaitTime = 0;
    for (double& d : c.tPath.daLastMotion)
        d = 0.0;
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Polar

IPO_CPolar::IPO_CPolar(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_nMode(0), m_nLinPhys(-1), m_nRotPhys(-1), m_nLinProg(0), m_nRotProg(0),
      m_dSign(1.0), m_dAlpha(0.0), m_daT{}, m_dR(0.0),
      m_dPhi(0.0), m_daTravelled{}, m_daP{}, m_daDir{}, m_daCentre{} {
    IPO_CPolar::IPO_vReset();
}

// Also forgets the carried polar state: the programmed point goes back to the origin and the frame
// angle to 0, until a block marked as first sets them from the linear axis.
void IPO_CPolar::IPO_vReset() {
    IPO_vResetBase();
    for (int a = 0; a < kAxes; ++a) {
        m_daDir[a] = 0.0;
        m_pCtx->tMot.daRemain[a] = 0.0;
    }
    m_dAlpha = m_dR = m_dPhi = 0.0;
    m_daT[0] = m_daT[1] = 0.0;
    m_dSign = 1.0;
}

void IPO_CPolar::IPO_vRun() {
    if (bTakeNewBlock()) IPO_vBeginBlock();
    IPO_vFilterMode(IPO_Filter::kModeAxis, true, 0, 0, false);
    if (bHeld()) return;
    // The first polar block starts from rest: the rotary axis's angle is counted from 0 from there.
    if (m_naStepFlag[kStartWait]) {
        // Returns in each period until the axes are in position. Clearing the flag afterwards lets
        // IPO_vStartPolar run just once for the block, before any of its motion.
        if (!IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return;
        IPO_vStartPolar();
        m_naStepFlag[kStartWait] = 0;
    }
    if (!bSpindleWaitDone(m_naStepFlag[kSpindleWait]) || IPO_bInterpolate() ||
        !bExactStopDone(m_naStepFlag[kExactStop]))
        return;
    vEndBlock();
}

void IPO_CPolar::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    m_naStepFlag[kExactStop] = ucRec(kbPolarExactStop);
    m_naStepFlag[kSpindleWait] = ucRec(kbPolarSpindleWait);
    m_naStepFlag[kStartWait] = 0;
    c.tPath.dProgFeed = std::fabs(dRec(kbFeed));
    m_nMode = ucRec(kbMode);
    const auto progAxis = [&](int nParam) {
        // The parameters count axes from 1: a 4 selects slot 3. A 0 or a value past the last slot
        // selects slot 0.
        const int k = IPO_nRound(c.dKind2(nParam)) - 1;
        return k >= 0 && k < PG_TAutoFIFO::kAxisSlots ? k : 0;
    };
    m_nLinProg = progAxis(kK2PolarLinear);
    m_nRotProg = progAxis(kK2PolarRotary);
    m_nLinPhys = nPhys(c, m_nLinProg);
    m_nRotPhys = nPhys(c, m_nRotProg);
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    // Position of the linear axis measured from the work origin, which is the centre of the polar
    // plane.
    const double dWork =
        m_nLinPhys >= 0
            ? c.tMot.daCmdPos[m_nLinPhys] - MAP_Layout::rdSys(*c.pSMap, kdWorkOrigin + 2000 * ch + m_nLinPhys)
            : 0.0;
    if (ucRec(kbPolarFirst)) {
        m_naStepFlag[kStartWait] = 1;
        m_daT[0] = dWork;
        m_daT[1] = 0.0;
        m_dAlpha = 0.0;
        // Remembers on which side of the centre the linear axis stands. At -20 the radius is 20
        // and the sign -1, so a growing radius moves the axis further negative. Later blocks keep
        // this sign.
        m_dSign = dWork >= 0.0 ? 1.0 : -1.0;
    }
    // Every block works in a frame turned so that its start lies on the linear axis at angle 0.
    // The turn itself is held in m_dAlpha, while m_daT stays in the programmed frame.
    m_daP[0] = dWork;
    m_daP[1] = 0.0;
    m_dR = std::fabs(dWork);
    m_dPhi = 0.0;
    m_daTravelled[0] = m_daTravelled[1] = 0.0;
    for (int a = 0; a < kAxes; ++a)
        c.tMot.daRemain[a] = m_daDir[a] = 0.0;
    if (m_nMode == kStraight) {
        IPO_vSetLine();
        IPO_vSetOtherAxes();
    } else {
        IPO_vSetCircle();
    }
}

void IPO_CPolar::IPO_vSetLine() {
    IPO_TContext& c = *m_pCtx;
    const double ex = m_daT[0] + dRec(kbMoves + 8 * m_nLinProg);
    const double ey = m_daT[1] + dRec(kbMoves + 8 * m_nRotProg);
    // The block is turned by the angle valid at its start; the update in the next statement is for
    // the block after it. Say a block went from (10, 0) to (0, 10), so the angle is now 90
    // degrees: a following move of (-10, 0) becomes (0, 10), starting from (10, 0).
    const double a = m_dAlpha;
    m_dAlpha += dCcwAngle(m_daT[0], m_daT[1], ex, ey);
    double dx = ex - m_daT[0], dy = ey - m_daT[1];
    IPO_vRotate(dx, dy, a, 1.0);
    m_daT[0] = ex;
    m_daT[1] = ey;
    const double L = std::hypot(dx, dy);
    if (m_nLinPhys >= 0) {
        c.tMot.daRemain[m_nLinPhys] = dx;
        m_daDir[m_nLinPhys] = L > 1e-12 ? dx / L : 0.0;
    }
    if (m_nRotPhys >= 0) {
        c.tMot.daRemain[m_nRotPhys] = dy;
        m_daDir[m_nRotPhys] = L > 1e-12 ? dy / L : 0.0;
    }
}

void IPO_CPolar::IPO_vSetCircle() {
    const double dDir = ucRec(kbDirection) == IPO_Arc::kClockwise ? 1.0 : -1.0;
    double tx = m_daT[0], ty = m_daT[1];
    double ex = tx + dRec(kbMoves + 8 * m_nLinProg), ey = ty + dRec(kbMoves + 8 * m_nRotProg);
    double cx = tx + dRec(kbCentre + 8 * m_nLinProg), cy = ty + dRec(kbCentre + 8 * m_nRotProg);
    const double a = m_dAlpha;
    const bool bFull = std::fabs(ex - tx) < kFullCircleTol && std::fabs(ey - ty) < kFullCircleTol;
    // On a full circle the frame does not turn. Without the test, an end a hair clockwise of the
    // start would add nearly 2 pi.
    if (!bFull) m_dAlpha += dCcwAngle(tx, ty, ex, ey);
    m_daT[0] = ex;
    m_daT[1] = ey;
    // Start, end and centre are turned by the same angle, which leaves radius, sweep and direction
    // unchanged.
    IPO_vRotate(tx, ty, a, 1.0);
    IPO_vRotate(ex, ey, a, 1.0);
    IPO_vRotate(cx, cy, a, 1.0);
    m_daCentre[0] = cx;
    m_daCentre[1] = cy;
    m_tArc.vSetup(tx - cx, ty - cy, ex - cx, ey - cy, dDir, kFullCircleTol, kChordTol);
}

void IPO_CPolar::IPO_vSetOtherAxes() {
    IPO_TContext& c = *m_pCtx;
    for (int k = 0; k < PG_TAutoFIFO::kAxisSlots; ++k) {
        const int a = nPhys(c, k);
        if (a < 0 || k == m_nLinProg || k == m_nRotProg) continue;
        c.tMot.daRemain[a] = dRec(kbMoves + 8 * k);
        m_daDir[a] = c.tMot.daRemain[a] < 0.0 ? -1.0 : 1.0;
    }
}

void IPO_CPolar::IPO_vUpdateLine() {
    vPathFeed();
}

void IPO_CPolar::IPO_vUpdateStep() {
    IPO_vUpdateLine();
    m_tArc.vUpdateStep(m_pCtx->tPath.dFeedPerPeriodOvr);
}

bool IPO_CPolar::bToPolar(double qx, double qy) {
    IPO_TContext& c = *m_pCtx;
    // Signed angle from the current point to the new one, as seen from the centre. From (10, 0) to
    // (10, 1) it is about 0.0997 rad, so the rotary axis turns 5.71 degrees, while the radius
    // grows from 10 to 10.05 and the linear axis moves 0.05.
    const double w = std::atan2(m_daP[0] * qy - m_daP[1] * qx, m_daP[0] * qx + m_daP[1] * qy);
    const double rho = std::hypot(qx, qy);
    double daInc[kAxes] = {};
    if (m_nLinPhys >= 0) daInc[m_nLinPhys] = (rho - m_dR) * m_dSign;
    if (m_nRotPhys >= 0) daInc[m_nRotPhys] += w * 180.0 / kPi;
    // Both checks come before any state changes, so on false the callers can undo their own step
    // and try the same point again. The rotary check, which can raise an alarm, is skipped when
    // the filter has already refused.
    if (!IPO_nOvertravelFilter(daInc, false, true, false) || !IPO_bCheckRotary(w)) {
        if (m_nLinPhys >= 0) c.tMot.daInc[m_nLinPhys] = 0.0;
        if (m_nRotPhys >= 0) c.tMot.daInc[m_nRotPhys] = 0.0;
        return false;
    }
    if (m_nLinPhys >= 0) c.tMot.daInc[m_nLinPhys] = daInc[m_nLinPhys];
    if (m_nRotPhys >= 0) c.tMot.daInc[m_nRotPhys] = daInc[m_nRotPhys];
    const double sx = qx - m_daP[0], sy = qy - m_daP[1];
    m_daP[0] = qx;
    m_daP[1] = qy;
    m_dR = rho;
    m_dPhi += w;
    m_daTravelled[0] += sx;
    m_daTravelled[1] += sy;
    return true;
}

bool IPO_CPolar::IPO_bCheckRotary(double dAngle) {
    IPO_TContext& c = *m_pCtx;
    int nBit = -1;
    // Close to the centre a short move needs a large turn: from (0.1, 0) to (0, 0.1) is 90 degrees
    // in one period and is refused.
    if (std::fabs(dAngle) > kPi / 4) {
        nBit = kTurnBit;
    } else if (m_nRotPhys >= 0) {
        // Dividing by dFeedToDist turns degrees per period back into a feed: 0.01 degrees at a
        // factor of 0.001 is 10. The limit has a margin of 0.1.
        const double dSpeed = std::fabs(dAngle * 180.0 / kPi) / c.tCfg.dFeedToDist;
        if (dSpeed > c.dKind2(kK2PolarRotarySpeed) + 0.1) nBit = kSpeedBit;
    }
    if (nBit < 0) return true;
    IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, 0);
    IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwAlarm, nBit, nBit, 1);
    return false;
}

bool IPO_CPolar::IPO_bLineStep() {
    IPO_TContext& c = *m_pCtx;
    IPO_vUpdateLine();
    const double v = c.tPath.dFeedPerPeriodOvr;
    double daStep[2] = {};
    const int ax[2] = {m_nLinPhys, m_nRotPhys};
    for (int n = 0; n < 2; ++n) {
        if (ax[n] < 0) continue;
        // A reference, so daRemain shrinks before bToPolar has accepted the point; daStep keeps
        // the amounts for putting them back. Once the line is finished but other axes still move,
        // both steps are 0 and the point stays put.
        double& rem = c.tMot.daRemain[ax[n]];
        const double s = v * m_daDir[ax[n]];
        if (std::fabs(s) >= std::fabs(rem)) {
            daStep[n] = rem;
            rem = 0.0;
        } else {
            daStep[n] = s;
            rem -= s;
        }
    }
    if (!bToPolar(m_daP[0] + daStep[0], m_daP[1] + daStep[1])) {
        for (int n = 0; n < 2; ++n)
            if (ax[n] >= 0) c.tMot.daRemain[ax[n]] += daStep[n];
        return true;
    }
    for (int a : ax)
        if (a >= 0 && std::fabs(c.tMot.daRemain[a]) > kEndTol) return true;
    return false;
}

bool IPO_CPolar::IPO_bCircleStep() {
    IPO_vUpdateStep();
    const double daPoint[2] = {m_tArc.daCur[0], m_tArc.daCur[1]};
    const double dAngle = m_tArc.dRemain;
    double dX = 0.0, dY = 0.0;
    const bool bMore = m_tArc.bAdvance(dX, dY);
    // The last period aims at the stored end vector, not at a rotated point, so rounding does not
    // shift the end of the arc.
    const double qx = m_daCentre[0] + (bMore ? m_tArc.daCur[0] : m_tArc.daEnd[0]);
    const double qy = m_daCentre[1] + (bMore ? m_tArc.daCur[1] : m_tArc.daEnd[1]);
    if (!bToPolar(qx, qy)) {
        m_tArc.vGiveBack(daPoint, dAngle);
        return true;
    }
    return bMore;
}

bool IPO_CPolar::IPO_bOtherAxesStep() {
    IPO_TContext& c = *m_pCtx;
    // Uses the feed that IPO_bLineStep has just updated, so it has to run after it.
    const double v = c.tPath.dFeedPerPeriodOvr;
    bool bMore = false;
    double daInc[kAxes] = {};
    for (int k = 0; k < PG_TAutoFIFO::kAxisSlots; ++k) {
        const int a = nPhys(c, k);
        if (a < 0 || k == m_nLinProg || k == m_nRotProg) continue;
        double rest = c.tMot.daRemain[a];
        // The call stands left of the || so that it runs for each axis; the other way round, the
        // first moving axis would stop those after it.
        bMore = IPO_nMoveByStep(rest, v, daInc[a]) != 0 || bMore;
    }
    if (!IPO_nOvertravelFilter(daInc, false, true, false)) return true;
    for (int a = 0; a < kAxes; ++a) {
        // Zero entries are skipped because daInc already holds what bToPolar wrote for the two
        // plane axes.
        if (daInc[a] == 0.0) continue;
        c.tMot.daInc[a] = daInc[a];
        c.tMot.daRemain[a] -= daInc[a];
    }
    return bMore;
}

bool IPO_CPolar::IPO_bInterpolate() {
    IPO_TContext& c = *m_pCtx;
    for (double& d : c.tMot.daInc)
        d = 0.0;
    bool bMore;
    if (m_nMode == kStraight) {
        // Two separate results, so that the other axes are stepped even while the line still goes
        // on.
        const bool bLine = IPO_bLineStep();
        const bool bOther = IPO_bOtherAxesStep();
        bMore = bLine || bOther;
    } else {
        bMore = IPO_bCircleStep();
    }
    if (bMore) return true;
    c.tPath.nInPosWaitTime = 0;
    for (double& d : c.tPath.daLastMotion)
        d = 0.0;
    return false;
}

void IPO_CPolar::IPO_vStartPolar() {
    IPO_TContext& c = *m_pCtx;
    const int a = m_nRotPhys;
    // The sum of offset and command position stays the same: an offset of 30 with a position of 90
    // becomes 120 and 0.
    if (a < 0) return;
    // The rotary axis starts at angle 0: its command position goes into its position offset.
    c.tMot.daShift[a] += c.tMot.daCmdPos[a];
    c.tMot.daCmdPos[a] = c.tMot.daCmdPos2[a] = 0.0;
}
