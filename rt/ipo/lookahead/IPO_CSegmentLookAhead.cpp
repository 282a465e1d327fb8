/*
 * Cuts a run of records into short straight segments in a ring and moves the tool along them with
 * a trapezoidal speed profile for each segment. Once per period the path object tops up the ring,
 * then steps the planner, which first works backwards from the newest segment to find start speeds
 * that can still be braked from, then advances along the current one. Both halves share the ring:
 * filling moves the write index, stepping moves the read index. Override and hold do not reshape a
 * profile; they scale the time that passes in it. A run begins and is handed back with the axes in
 * position, and filling must precede stepping so that new segments count in the braking pass.
 */
#include "IPO_CSegmentLookAhead.h"

#include "IPO_CAccelFilter.h"
#include "IPO_CCircular.h"
#include "IPO_Numeric.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace IPO_Seg;
using IPO_Gen::kAuxPart;
using IPO_Gen::kMotionPart;
constexpr int kAxes = IPO_Ctx::kAxes;
// Serves both as the tolerance below which two start speeds count as equal and as the movement in
// a period below which a paused path counts as standing.
constexpr double kNoSpeed = 1e-6;

int nNext(int i) {
    return (i + 1) % kSegments;
}

// Adding kSegments before the modulo lets index 0 wrap to kSegments - 1 instead of going negative.
int nPrev(int i) {
    return (i + kSegments - 1) % kSegments;
}

double dNorm(const double* d) {
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Planner

IPO_CSegmentPlanner::IPO_CSegmentPlanner(IPO_TLookRing* pRing)
    : m_pRing(pRing), m_dJump(0.0), m_dAccel(0.0), m_dCurveAccel(0.0), m_dMin(0.0), m_dMax(0.0),
      m_dMinTime(0.0), m_dFeed(0.0), m_dFeedEff(0.0), m_nCurvature(0), m_dShort(1.0), m_nCurrent(0),
      m_dAdvanced(0.0), m_daPoint{}, m_daAhead{}, m_dTime(0.0), m_dDist(0.0), m_nProfile(0),
      m_nFirst(1), m_daT{}, m_daV{}, m_nPause(0), m_nPrevPause(0), m_nFactorState(0), m_dFactor(0.0),
      m_dRamp(0.0), m_dRampStep(0.0), m_dTarget(0.0), m_dLastSpeed(0.0), m_nProfiles(0) {}

void IPO_CSegmentPlanner::IPO_vReset(const TLimits& l, double dTimeFactor) {
    m_dJump = l.dJump;
    m_dAccel = l.dAccel;
    m_dCurveAccel = l.dCurveAccel;
    m_dMin = l.dMin;
    m_dMax = l.dMax;
    m_dMinTime = l.dMinTime;
    m_dShort = l.dShort;
    m_nCurvature = l.nCurvature;
    // The planner resumes at the ring's read index, so the ring must hold a valid index before
    // this is called.
    m_nCurrent = m_pRing->nRead;
    m_dAdvanced = m_dLastSpeed = 0.0;
    for (int k = 0; k < 3; ++k)
        m_daPoint[k] = m_daAhead[k] = 0.0;
    m_dTime = m_dDist = 0.0;
    m_nProfile = 0;
    m_nFirst = 1;
    for (int k = 0; k < 4; ++k)
        m_daT[k] = m_daV[k] = 0.0;
    m_nPause = m_nPrevPause = 0;
    m_nFactorState = 0;
    m_dFactor = m_dTarget = std::clamp(dTimeFactor, 0.0, 1.0);
    m_dRamp = m_dRampStep = 0.0;
    m_dFeed = m_dFeedEff = 0.0;
    m_nProfiles = 0;
}

// A segment without length gives the zero vector, which avoids a division by zero; a corner next
// to it is then judged by the other segment's direction alone.
void IPO_CSegmentPlanner::vUnit(const IPO_TLookSegment& s, double* pd) const {
    for (int k = 0; k < 3; ++k)
        pd[k] = s.dLength >= kNoDirection ? s.daInc[k] / s.dLength : 0.0;
}

// The speed at the start of segment i: within its speed limit (with the curvature of a gentle corner of
// short segments), the per-axis corner jump to the segment before, and what the segment allows to brake to
// the start speed of the next one (0 at the ring's end). True when nothing changed: the pass stops.
bool IPO_CSegmentPlanner::bSegmentLimit(int i) {
    IPO_TLookSegment& s = m_pRing->taSeg[i];
    const IPO_TLookSegment& p = m_pRing->taSeg[nPrev(i)];
    double v = s.dFeed;
    // The start segment stands still and reports a change, so it does not cut the pass short.
    if (s.nKind == kSegStart) {
        s.dStart = 0.0;
        s.dLimit = s.dFeed;
        return false;
    }
    const double L1 = p.dLength, L2 = s.dLength;
    if (m_nCurvature == 1 && !s.nArc && L1 < m_dShort && L2 < m_dShort && L1 > kNoDirection &&
        L2 > kNoDirection) {
        const double sum[3] = {p.daInc[0] + s.daInc[0], p.daInc[1] + s.daInc[1], p.daInc[2] + s.daInc[2]};
        const double d = dNorm(sum);
        if (d > kNoDirection) {
            // The law of cosines gives the angle between the two segments, pi when they run
            // straight on. The circle through the three points has the radius d / (2 sin a), and
            // the speed limit is the root of radius x curve acceleration. Lengths 1 and 1 at a
            // right angle give d = 1.414 and a radius of 0.707. The clamp keeps rounding from
            // feeding the arc cosine a value outside -1..1.
            const double a = std::acos(std::clamp((L1 * L1 + L2 * L2 - d * d) / (2.0 * L1 * L2), -1.0, 1.0));
            if (a > kCurveMin && a < kCurveMax)
                v = std::min(v, std::max(std::sqrt(d * 0.5 / std::sin(a) * m_dCurveAccel), m_dMin));
        }
    }
    s.dLimit = v;
    double u1[3], u2[3];
    vUnit(p, u1);
    vUnit(s, u2);
    double g = 0.0;
    for (int k = 0; k < 3; ++k)
        g = std::max(g, std::fabs(u1[k] - u2[k]));
    // The largest change of a direction component times the speed is the velocity jump of the
    // worst axis. A turn from X to Y has g = 1 and allows the jump limit itself as speed; a
    // reversal has g = 2 and allows half of it.
    double w = g * v > m_dJump ? m_dJump / g : v;
    w = std::max(w, m_dMin);
    const double t = s.nKind == kSegLast ? 0.0 : m_pRing->taSeg[nNext(i)].dStart;
    // Braking from b to t over the length needs b * b - t * t <= 2 A L. With A = 1, length 2 and t
    // = 0 a wanted speed of 5 is cut to 2.
    const double dBrake = 2.0 * s.dLength * m_dAccel;
    double b = std::fabs(w * w - t * t) > dBrake ? std::sqrt(dBrake + t * t) : w;
    b = std::min(b, v);
    // The lowest speed outranks the braking limit, so a very short segment may start faster than
    // it can brake; vProfile copes with that. The cut to w comes last, so the corner limit holds
    // in the end.
    b = std::max(b, m_dMin);
    b = std::min(b, w);
    // An unchanged start speed means that the segments before it would come out unchanged too. The
    // last segment does not end the pass, since a newly added one must pass its effect on to those
    // before it.
    const bool bSame = b > kNoSpeed && std::fabs(s.dStart - b) < kNoSpeed && s.nKind == kSegPath;
    s.dStart = b;
    return bSame;
}

void IPO_CSegmentPlanner::vBackwardPass() {
    IPO_TLookRing& r = *m_pRing;
    const int nRead = r.nRead;
    const int nKind = r.taSeg[nRead].nKind;
    // On a path segment the pass stops short of the following one: the running profile was built
    // to end at that segment's start speed, so changing it now would break the join. From the
    // start segment the pass covers the start itself too.
    const int nStop = nKind == kSegPath ? nNext(nRead) : nKind == kSegStart ? nPrev(nRead) : nRead;
    int nScan = r.nWrite;
    for (int n = 0; n < kSegments && nScan != nStop; ++n) {
        if (bSegmentLimit(nScan)) break;
        nScan = nPrev(nScan);
    }
    r.nScan = nScan;
}

void IPO_CSegmentPlanner::vProfileFull(double L, double F, double u, double v, double A) {
    F = std::max({F, u, v, m_dMin});
    const double r = u * u + v * v;
    double T, Ta, Td, pk;
    // The left side is the length of both ramps at cruise speed F. If it exceeds L, F is not
    // reached and the profile is a triangle: A = 1, u = v = 0, F = 3 and L = 4 give a peak of 2
    // and T = 4. With L = 12 the cruise fits: Ta = 3, Td = 4, T = 7.
    if ((F * F - r / 2.0) / A > L) {
        T = (std::sqrt(4.0 * A * L + 2.0 * r) - u - v) / A;
        Ta = Td = std::clamp((T + (v - u) / A) / 2.0, 0.0, T);
        pk = (u + v + A * T) / 2.0;
    } else {
        T = (F + r / (2.0 * F) - u - v) / A + L / F;
        Ta = (F - u) / A;
        Td = T - (F - v) / A;
        pk = F;
    }
    // m_daT holds the end of the acceleration, the start of the braking, the total time and, in
    // its last place, the length; m_daV holds the start, peak and end speed. Times are in periods.
    m_daT[0] = Ta;
    m_daT[1] = Td;
    m_daT[2] = T;
    m_daT[3] = L;
    m_daV[0] = u;
    m_daV[1] = pk;
    m_daV[2] = v;
}

// A trapezoid over L from u to v within F. A length too short to reach v accelerates all the way, or
// brakes all the way and ends above v (the next segment starts at what was reached); a short bump up and
// down between two speeds above the lowest is flattened to a ramp and a cruise at the higher of them.
void IPO_CSegmentPlanner::vProfile(double L, double F, double u, double v, double A) {
    v = std::min(v, F);
    ++m_nProfiles;
    // Tests whether the length suffices to change from u to v at all; otherwise a single ramp
    // takes the whole segment and the end speed is whatever it reaches.
    if (std::fabs(u * u - v * v) / (2.0 * A) <= L) {
        vProfileFull(L, F, u, v, A);
        const double Ta = m_daT[0], Td = m_daT[1], T = m_daT[2];
        // E is the shorter ramp plus half the cruise. For u = v = 2, F = 3, A = 1 and L = 5 it is
        // 1 with T = 2; if that falls in the window, the second call holds speed 2 and takes 2.5
        // periods instead.
        const double E = T - Td >= Ta ? Ta + (Td - Ta) / 2.0 : (T - Td) + (Td - Ta) / 2.0;
        if (E > kFlatFrom && E < m_dMinTime && u > m_dMin && v > m_dMin)
            vProfileFull(L, std::max(u, v), u, v, A);
        return;
    }
    if (u < v) {
        // Solves u t + A t * t / 2 = L for the time. From rest with A = 1 and L = 2 this gives t =
        // 2 and an end speed of 2. All three times are equal, so there is neither cruise nor
        // braking.
        const double t = std::sqrt((u / A) * (u / A) + 2.0 * L / A) - u / A;
        m_daT[0] = m_daT[1] = m_daT[2] = t;
        m_daV[1] = m_daV[2] = u + A * t;
    } else {
        // From u = 3 with A = 1 and L = 2.5 the end speed is 2 after one period, even if v asked
        // for 0. The floor of 0 keeps rounding from producing the root of a negative number.
        const double w = std::sqrt(std::max(u * u - 2.0 * A * L, 0.0));
        m_daT[0] = m_daT[1] = 0.0;
        m_daT[2] = (u - w) / A;
        m_daV[1] = u;
        m_daV[2] = w;
    }
    m_daT[3] = L;
    m_daV[0] = u;
}

// Integrates the speed profile up to time t. The total time returns exactly L, so a finished
// segment leaves no rounding rest, and the test t < Ta also guards the division by Ta.
double IPO_CSegmentPlanner::dProfileDistance(double t) const {
    const double Ta = m_daT[0], Td = m_daT[1], T = m_daT[2], L = m_daT[3];
    const double u = m_daV[0], pk = m_daV[1], v = m_daV[2];
    if (t <= 0.0) return 0.0;
    if (t >= T) return L;
    const double dA = 0.5 * (u + pk) * Ta;
    double d;
    if (t < Ta)
        d = u * t + 0.5 * (pk - u) / Ta * t * t;
    else if (t < Td)
        d = dA + pk * (t - Ta);
    else {
        const double tau = t - Td, Tdec = T - Td;
        d = dA + pk * (Td - Ta) + pk * tau - (Tdec > 0.0 ? 0.5 * (pk - v) / Tdec * tau * tau : 0.0);
    }
    return std::clamp(d, 0.0, L);
}

double IPO_CSegmentPlanner::dTimeFactor() {
    // Runs on the first period of a pause. With the factor at 1, a last speed of 10 and an
    // acceleration of 2 the step is 0.2, so the path stands after about five periods. At a speed
    // of one acceleration step or less it stops in a single period.
    if (m_nPause && !m_nPrevPause) {
        m_nFactorState = 1;
        m_dRamp = m_dFactor;
        m_dRampStep = m_dLastSpeed > m_dAccel ? m_dAccel / m_dLastSpeed : m_dFactor;
    }
    m_nPrevPause = m_nPause;
    // A ramp never stands still: at least the factor's own rate.
    const double dRate = m_dAccel / std::max(m_dMax, m_dAccel);
    // Outside the ramp down the factor keeps following the override target by a limited rate, even
    // while the path stands, so the ramp up has a value to climb to.
    if (m_nFactorState != 1) {
        m_dFactor += std::clamp(m_dTarget - m_dFactor, -dRate, dRate);
        m_dFactor = std::clamp(m_dFactor, 0.0, 1.0);
    }
    switch (m_nFactorState) {
    case 1:
        // The ramp down runs to standstill even if the pause is released meanwhile; the release is
        // looked at in state 2, and state 3 then climbs back until it meets the factor.
        m_dRamp -= m_dRampStep;
        if (m_dRamp <= 0.0) {
            m_dRamp = m_dFactor = 0.0;
            m_nFactorState = 2;
        }
        return m_dRamp;
    case 2:
        if (!m_nPause) m_nFactorState = 3;
        return 0.0;
    case 3:
        m_dRamp += std::max(m_dRampStep, dRate);
        if (m_dRamp >= m_dFactor) {
            m_dRamp = m_dFactor;
            m_nFactorState = 0;
        }
        return m_dRamp;
    default:
        return m_dFactor;
    }
}

// The distance along the current segment after this period: the profile's time advances by the time
// factor; what is left of it past a segment's end carries into the next segment.
double IPO_CSegmentPlanner::dAdvance() {
    IPO_TLookRing& r = *m_pRing;
    // tau is the profile time this period may use: 1 at full override, less when slowed. If 0.3
    // remains in the current segment, 0.7 carries over, and one period may cross several short
    // segments.
    double tau = dTimeFactor();
    double moved = 0.0;
    int cur = m_nCurrent;
    for (int n = 0; n < kSegments; ++n) {
        IPO_TLookSegment& s = r.taSeg[cur];
        m_dFeed = s.dFeed;
        m_dFeedEff = s.dFeed * m_dTarget;
        const bool bLast = s.nKind == kSegLast || cur == r.nWrite;
        if (!m_nProfile) {
            if (s.dLength < kSkipLength) {
                // No profile for a segment without length.
                m_dDist = s.dLength;
                m_dTime = 0.0;
                if (bLast) break;
                cur = nNext(cur);
                continue;
            }
            // The profile starts at the speed the previous one really reached, not at the planned
            // one, so the speed stays continuous when a segment was too short to reach its target.
            const double u = m_nFirst ? 0.0 : m_daV[2];
            // The last known segment is planned down to a stop. A profile once built is kept to
            // its end, so records that join later do not lift that stop.
            const double v = bLast ? 0.0 : r.taSeg[nNext(cur)].dStart;
            vProfile(s.dLength, std::max(s.dLimit, m_dMin), u, v, m_dAccel);
            // Stores the speed really reached at the joint; the backward pass leaves this segment
            // alone while the current one runs.
            if (!bLast) r.taSeg[nNext(cur)].dStart = m_daV[2];
            m_nProfile = 1;
            m_nFirst = 0;
            m_dTime = m_dDist = 0.0;
        }
        const double tNew = m_dTime + tau;
        if (tNew < m_daT[2]) {
            const double d = dProfileDistance(tNew);
            moved += d - m_dDist;
            m_dDist = d;
            m_dTime = tNew;
            break;
        }
        moved += s.dLength - m_dDist;
        m_dDist = s.dLength;
        m_dTime = m_daT[2];
        tau = tNew - m_daT[2];
        if (bLast) break;
        cur = nNext(cur);
        m_nProfile = 0;
        m_dDist = m_dTime = 0.0;
    }
    m_nCurrent = cur;
    m_dAdvanced = moved;
    return m_dDist;
}

int IPO_CSegmentPlanner::nForwardStep() {
    const double a = dAdvance();
    const IPO_TLookSegment& s = m_pRing->taSeg[m_nCurrent];
    if (s.nKind < kSegPath || s.nKind > kSegLast) return kPlanMoving;
    // At the segment's end the stored end point is taken as it is, so interpolation errors do not
    // add up along the path.
    if (a >= s.dLength) {
        for (int k = 0; k < 3; ++k)
            m_daPoint[k] = s.daEnd[k];
        return s.nKind == kSegLast ? kPlanEnd : kPlanMoving;
    }
    // Interpolates from the end of the previous slot, which must therefore still hold its segment
    // while the current one is being run.
    const IPO_TLookSegment& p = m_pRing->taSeg[nPrev(m_nCurrent)];
    const double f = s.dLength > 0.0 ? a / s.dLength : 0.0;
    for (int k = 0; k < 3; ++k)
        m_daPoint[k] = p.daEnd[k] + s.daInc[k] * f;
    return kPlanMoving;
}

void IPO_CSegmentPlanner::vAheadPoint() {
    const IPO_TLookRing& r = *m_pRing;
    // The distance looked ahead is longer than braking from the highest speed needs: 10 with an
    // acceleration of 2 gives 60, against a braking distance of 25. If the ring ends sooner, the
    // point is the end of its last segment.
    double D = m_dMax * (m_dMax / m_dAccel + 1.0);
    int i = m_nCurrent;
    double from[3] = {m_daPoint[0], m_daPoint[1], m_daPoint[2]};
    for (int n = 0; n < kSegments; ++n) {
        const IPO_TLookSegment& s = r.taSeg[i];
        const double d[3] = {s.daEnd[0] - from[0], s.daEnd[1] - from[1], s.daEnd[2] - from[2]};
        const double len = dNorm(d);
        if (len >= D && len > 0.0) {
            for (int k = 0; k < 3; ++k)
                m_daAhead[k] = from[k] + d[k] * D / len;
            return;
        }
        D -= len;
        for (int k = 0; k < 3; ++k)
            from[k] = s.daEnd[k];
        if (s.nKind == kSegLast || i == r.nWrite) break;
        i = nNext(i);
    }
    for (int k = 0; k < 3; ++k)
        m_daAhead[k] = from[k];
}

int IPO_CSegmentPlanner::IPO_nStep() {
    // The start speeds must be settled before the advance, because a profile built there takes the
    // next segment's start speed as its end speed.
    vBackwardPass();
    const int r = nForwardStep();
    m_pRing->nRead = m_nCurrent;
    m_dLastSpeed = m_dAdvanced;
    vAheadPoint();
    // The end of the path is tested before the pause, so a path that arrives while paused reports
    // the end.
    if (r == kPlanEnd) return kPlanEnd;
    if (m_nPause && m_dAdvanced < kNoSpeed) return kPlanPausedStill;
    return kPlanMoving;
}

// ---------------------------------------------------------------------------------------------------------
// The path object

IPO_CSegmentLookAhead::IPO_CSegmentLookAhead(IPO_TContext* pCtx)
    : IPO_CLookPath(pCtx), m_pPlanner(nullptr), m_pRing(new IPO_TLookRing), m_nPhase(kPhaseIdle), m_nPause(0),
      m_nCurvature(0), m_daLast{}, m_dMaxFeed(0.0), m_dMinSpeed(0.0), m_dJump(0.0), m_dAccel(0.0),
      m_dCurveAccel(0.0), m_daVec{}, m_daEndVec{}, m_dRadius(0.0), m_dStep(0.0), m_dAngleLeft(0.0),
      m_dAngle(0.0), m_dDir(0.0), m_dHelix(0.0), m_dArcFeed(0.0), m_naPlane{0, 1, 2}, m_nArc(0), m_nChords(0),
      m_nRefused(0), m_nRingEnd(0) {
    // The ring is cleared first because the resets below read its read index.
    std::memset(m_pRing, 0, sizeof(IPO_TLookRing));
    m_pPlanner = new IPO_CSegmentPlanner(m_pRing);
    IPO_vReset();
}

IPO_CSegmentLookAhead::~IPO_CSegmentLookAhead() {
    // The planner goes first, as it holds a pointer to the ring.
    delete m_pPlanner;
    m_pPlanner = nullptr;
    delete m_pRing;
    m_pRing = nullptr;
}

void IPO_CSegmentLookAhead::IPO_vReset() {
    IPO_vReaderReset();
    IPO_CSegmentPlanner::TLimits l{};
    // Placeholder limits of 1 keep the planner's divisions defined until vSetup loads the
    // machine's values at the start of a run.
    l.dAccel = l.dMax = l.dMin = l.dJump = 1.0;
    l.dShort = 1.0;
    m_pPlanner->IPO_vReset(l, 0.0);
    m_nPhase = kPhaseIdle;
    m_nArc = m_nRefused = m_nRingEnd = 0;
    for (int a = 0; a < kAxes; ++a)
        m_pCtx->tMot.daRemain[a] = 0.0;
}

int IPO_CSegmentLookAhead::nAdmitRecord() const {
    const int n = nCommonAdmission(true);
    if (n != kTake) return n;
    // Only records of the kinds 0-3 become segments: any other would lose its motion.
    if (m_pCtx->pCurRec->ucKind > PG_BK_CIRCULAR) return kRefuse;
    return bClassAndStopAdmit(kClassMax) ? kTake : kRefuse;
}

void IPO_CSegmentLookAhead::vSetup() {
    const IPO_TContext& c = *m_pCtx;
    const double f = c.tCfg.dFeedToDist;
    const double P = std::max(c.tId.nIpoPeriod, 1);
    const double T = std::max(c.dKind2(kK2AccelTime), P);
    // The speed gained per period, chosen so that 1000 feed units are reached after time T. A
    // period of 8 and a time of 80 give 100 feed units per period; a time shorter than the period
    // counts as one period.
    m_dAccel = f * 1000.0 * P / T;
    m_dMaxFeed = c.dKind2(kK2MaxFeed) * f;
    m_dMinSpeed = c.dKind2(kK2MinFeed) * f;
    if (m_dMinSpeed < 1e-6) m_dMinSpeed = f;
    m_dMinSpeed = std::min(m_dMinSpeed, m_dAccel);
    // Keeps the highest feed at or above the lowest, which the std::clamp in bSegmentOf requires
    // of its bounds.
    m_dMaxFeed = std::max(m_dMaxFeed, m_dMinSpeed);
    m_dJump = c.dKind2(kK2CornerJump) >= 1.0 ? c.dKind2(kK2CornerJump) * f : m_dAccel;
    m_nCurvature = IPO_nRound(c.dKind2(kK2Curvature));
    double dShort = 1.0;
    m_dCurveAccel = m_dJump;
    if (m_nCurvature) {
        const double R = c.dKind2(kK2RefRadius), F = c.dKind2(kK2RefFeed);
        // The reference pair says which feed a given radius may take. As the speed goes with the
        // root of the radius, the reference radius allows exactly the reference feed and a quarter
        // of it allows half.
        m_dCurveAccel = R > 1e-6 && F > 1e-6 ? (F * f) * (F * f) / R : m_dJump;
        dShort = c.dKind2(kK2ShortLen);
        if (dShort < 1e-6) dShort = 1.0;
    }
    IPO_CSegmentPlanner::TLimits l{m_dJump,     m_dAccel,    m_dCurveAccel,
                                   m_dMinSpeed, m_dMaxFeed,  c.dKind2(kK2MinTime),
                                   dShort,      m_nCurvature};
    m_pPlanner->IPO_vReset(l, std::min(c.tOp.dChannelFeedOverride, 1.0));
    m_nPause = 0;
    m_daLast[0] = m_daLast[1] = m_daLast[2] = 0.0;
}

double IPO_CSegmentLookAhead::dRecordFeed() const {
    const IPO_TContext& c = *m_pCtx;
    return IPO_nRound(c.dKind2(kK2AllAtMax)) != 0 ? m_dMaxFeed
                                                  : std::fabs(c.pCurRec->dFeed) * c.tCfg.dFeedToDist;
}

// One chord of the arc of the current record (the first call sets the arc up).
void IPO_CSegmentLookAhead::vArcSegment(double* pdInc, double& rdFeed) {
    const IPO_TContext& c = *m_pCtx;
    const PG_TAutoFIFO& r = *c.pCurRec;
    if (!m_nArc) {
        m_dDir = r.rucAt(kbArcDir) == 1 ? 1.0 : -1.0;
        const int nPlane = r.rucAt(kbArcPlane);
        // The first two entries are the plane's axes in the order that gives the turning sense,
        // the third is the helix axis: 0, 1, 2 for plane 0, then 2, 0, 1 for plane 1 and 1, 2, 0
        // for the rest.
        m_naPlane[0] = nPlane == 0 ? 0 : nPlane == 1 ? 2 : 1;
        m_naPlane[1] = nPlane == 0 ? 1 : nPlane == 1 ? 0 : 2;
        m_naPlane[2] = nPlane == 0 ? 2 : nPlane == 1 ? 1 : 0;
        for (int k = 0; k < 2; ++k) {
            // Both vectors start at the centre: the record gives the centre relative to the start
            // point, so its negative points to the start, and adding the programmed amount points
            // to the end.
            m_daVec[k] = -r.rdAt(kbArcCentre + 8 * m_naPlane[k]);
            m_daEndVec[k] = m_daVec[k] + r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * m_naPlane[k]);
        }
        m_dRadius = std::hypot(m_daVec[0], m_daVec[1]);
        // A radius too small to define a direction gets a sweep of 0, so the arc becomes one
        // straight chord to the end point with the whole helix.
        m_dAngle = m_dRadius > IPO_Arc::kMinRadius
                       ? IPO_dArcSweep(m_daVec[0], m_daVec[1], m_daEndVec[0], m_daEndVec[1], m_dDir,
                                       IPO_Arc::kFullCircleTol)
                       : 0.0;
        m_dAngleLeft = m_dAngle;
        m_dHelix = nAxisOfSlot(m_naPlane[2]) >= 0 ? r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * m_naPlane[2]) : 0.0;
        m_dArcFeed = dRecordFeed();
        if (m_nCurvature == 1) m_dArcFeed = std::min(m_dArcFeed, std::sqrt(m_dCurveAccel * m_dRadius));
        // The chord's angle: the argument of the arc cosine clamped (no NaN below a radius of 0.0005).
        m_dStep = IPO_dChordCap(m_dRadius, kChordTol);
        m_nArc = 1;
        m_nChords = 0;
    }
    ++m_nChords;
    pdInc[0] = pdInc[1] = pdInc[2] = 0.0;
    // A sweep of 1.0 with a step of 0.3 yields three full chords and a closing one of 0.1; a helix
    // of 10 is shared as 3, 3, 3 and 1. A sweep that is an exact multiple leaves a closing chord
    // of about no length.
    if (m_dStep > 0.0 && m_dAngleLeft >= m_dStep) {
        double x = m_daVec[0], y = m_daVec[1];
        IPO_vRotate(x, y, m_dStep, m_dDir);
        pdInc[m_naPlane[0]] = x - m_daVec[0];
        pdInc[m_naPlane[1]] = y - m_daVec[1];
        pdInc[m_naPlane[2]] = m_dAngle > 0.0 ? m_dHelix * m_dStep / m_dAngle : 0.0;
        m_daVec[0] = x;
        m_daVec[1] = y;
        m_dAngleLeft -= m_dStep;
    } else {
        // The last chord closes on the end point with the rest of the helix.
        pdInc[m_naPlane[0]] = m_daEndVec[0] - m_daVec[0];
        pdInc[m_naPlane[1]] = m_daEndVec[1] - m_daVec[1];
        pdInc[m_naPlane[2]] = m_dAngle > 0.0 ? m_dHelix * m_dAngleLeft / m_dAngle : m_dHelix;
        // While m_nArc is set, vFillRing keeps cutting this record and fetches no other; clearing
        // it here lets the next record in.
        m_nArc = 0;
    }
    rdFeed = m_dArcFeed;
}

// The next segment from the current record (or the arc being cut).
bool IPO_CSegmentLookAhead::bSegmentOf(IPO_TLookSegment& s) {
    const IPO_TContext& c = *m_pCtx;
    const PG_TAutoFIFO& r = *c.pCurRec;
    double inc[3] = {};
    double feed = m_dMaxFeed;
    s.nArc = 0;
    switch (r.ucKind) {
    case PG_BK_AUX:
        break;
    case PG_BK_POSITIONING:
    case PG_BK_LINEAR:
        for (int k = 0; k < kPathSlots; ++k)
            inc[k] = r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * k);
        if (r.ucKind == PG_BK_LINEAR) feed = dRecordFeed();
        break;
    case PG_BK_CIRCULAR:
        vArcSegment(inc, feed);
        s.nArc = 1;
        break;
    default:
        return false;
    }
    for (int k = 0; k < kPathSlots; ++k)
        if (nAxisOfSlot(k) < 0) inc[k] = 0.0;
    // A feed of 0 (with a default feed of 0) would never move and divide the profile by 0: the lowest speed.
    feed = std::clamp(feed, m_dMinSpeed, m_dMaxFeed);
    // The end point is chained to the slot before nWrite, so nWrite must already name the slot
    // being filled.
    const IPO_TLookSegment& p = m_pRing->taSeg[nPrev(m_pRing->nWrite)];
    for (int k = 0; k < 3; ++k) {
        s.daInc[k] = inc[k];
        s.daEnd[k] = p.daEnd[k] + inc[k];
    }
    s.dFeed = s.dLimit = feed;
    s.dLength = dNorm(inc);
    s.dStart = 0.0;
    s.nKind = kSegLast;
    return true;
}

// The run starts at the origin: slots 0 and 1 are zeroed segments without length, and the current
// record fills slot 2. Clearing m_nArc before bSegmentOf makes an arc set itself up afresh.
void IPO_CSegmentLookAhead::vStartRing() {
    std::memset(m_pRing->taSeg, 0, sizeof(m_pRing->taSeg));
    m_pRing->taSeg[0].nKind = kSegStart;
    m_pRing->taSeg[1].nKind = kSegPath;
    m_pRing->nWrite = 2;
    m_pRing->nRead = 0;
    m_pRing->nScan = 2;
    m_nArc = 0;
    bSegmentOf(m_pRing->taSeg[2]);
}

// Takes records into the ring while they may join. A block stop ends the ring without fetching; a record
// refused after its fetch stays the current record, which the dispatcher runs after the path.
void IPO_CSegmentLookAhead::vFillRing() {
    if (m_nPause || m_nRingEnd) return;
    for (int n = 0; n < kSegments && !m_pRing->bFull(); ++n) {
        if (!m_nArc) {
            const int nAdmit = nFetchForRun();
            if (nAdmit != kTake) {
                // A refusal and a block stop close the ring for this run, but a wait for the
                // interpreter leaves it open, so the next period asks again.
                if (nAdmit == kRefuse) m_nRefused = 1;
                if (nAdmit != kWait) m_nRingEnd = 1;
                return;
            }
        }
        IPO_TLookSegment& last = m_pRing->taSeg[m_pRing->nWrite];
        const int w = nNext(m_pRing->nWrite);
        IPO_TLookSegment s{};
        m_pRing->nWrite = w;
        if (!bSegmentOf(s)) {
            m_pRing->nWrite = nPrev(w);
            m_nRingEnd = 1;
            return;
        }
        // The former last segment joins the path only once its successor exists; after a failure
        // above, the ring still ends in a segment that brakes to a stop.
        if (last.nKind == kSegLast) last.nKind = kSegPath;
        m_pRing->taSeg[w] = s;
    }
}

void IPO_CSegmentLookAhead::vPauseCheck() {
    if (m_nPhase != kPhaseRun && m_nPhase != kPhaseHeld) return;
    const bool bPause = bHoldRequest();
    m_nPause = bPause ? 1 : 0;
    m_pPlanner->IPO_vSetPause(m_nPause);
}

int IPO_CSegmentLookAhead::nStep() {
    IPO_TContext& c = *m_pCtx;
    m_pPlanner->IPO_vSetTarget(std::min(c.tOp.dChannelFeedOverride, 1.0));
    const int r = m_pPlanner->IPO_nStep();
    const double* pt = m_pPlanner->IPO_pdPoint();
    const double* ahead = m_pPlanner->IPO_pdAhead();
    const IPO_TLookSegment& s = m_pRing->taSeg[m_pPlanner->IPO_nCurrent()];
    for (int k = 0; k < kPathSlots; ++k) {
        const int a = nAxisOfSlot(k);
        if (a < 0) continue;
        // The increment is the difference from the point output last, so the increments of a run
        // add up to the planner's point.
        c.tMot.daInc[a] = pt[k] - m_daLast[k];
        m_daLast[k] = pt[k];
        c.tPath.daLookTarget[a] = c.tMot.daInc[a] + c.tMot.daCmdPos[a] + (ahead[k] - pt[k]);
        c.tMot.daRemain[a] = s.daEnd[k] - pt[k];
    }
    c.tPath.dFeedPerPeriod = m_pPlanner->IPO_dFeed();
    c.tPath.dFeedPerPeriodOvr = m_pPlanner->IPO_dFeedEff();
    if (r == kPlanPausedStill) return kPhaseHeld;
    // Reaching the last segment is not the end while an arc is still being cut: its remaining
    // chords follow in the next periods.
    if (r == kPlanEnd && !m_nArc) return kPhaseEnd;
    return kPhaseRun;
}

bool IPO_CSegmentLookAhead::IPO_bRunPhase() {
    IPO_TContext& c = *m_pCtx;
    // Increments are cleared first, so a period that does not step the planner commands no
    // movement.
    for (int k = 0; k < kPathSlots; ++k)
        if (const int a = nAxisOfSlot(k); a >= 0) c.tMot.daInc[a] = 0.0;
    if (m_nPhase == kPhaseIdle) {
        c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 0;
        m_nRefused = m_nRingEnd = 0;
        vBlockStates(IPO_Gen::kStateRunning);
        m_nPhase = kPhaseWait;
    }
    vPauseCheck();
    bool bHolds = true;
    if (m_nPhase == kPhaseWait) {
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            // The order matters: vSetup loads the limits that bSegmentOf uses for the first
            // segment, and the planner begins once the ring is filled with it.
            vSetup();
            vStartRing();
            m_pPlanner->IPO_vBegin();
            m_nPhase = kPhaseFill;
        }
    } else if (m_nPhase == kPhaseFill) {
        vFillRing();
        m_nPhase = kPhaseRun;
    } else if (m_nPhase == kPhaseRun) {
        vFillRing();
        m_nPhase = nStep();
        vBlockStates(IPO_Gen::kStateRunning);
    } else if (m_nPhase == kPhaseHeld) {
        // A hold is left only when the axes have come to rest and the request is gone; stepping
        // resumes in the next period.
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            if (m_nPause) {
                vBlockStates(IPO_Gen::kStateStopPoint);
            } else {
                vBlockStates(IPO_Gen::kStateRunning);
                m_nPhase = kPhaseRun;
            }
        }
    } else if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
        // vHandBack needs m_nRefused to decide whether the dispatcher still has to run the current
        // record, so the flag is cleared afterwards.
        vHandBack(m_nRefused != 0);
        m_nRefused = m_nRingEnd = 0;
        m_nPhase = kPhaseIdle;
        bHolds = false;
    }
    for (int k = 0; k < kPathSlots; ++k)
        if (const int a = nAxisOfSlot(k); a >= 0) IPO_vSpeedCommand(a, c.dKind2(kK2SpeedCmd));
    IPO_vFilterMode(IPO_Filter::kModeChannel, true, 0, 0, false);
    return bHolds;
}
