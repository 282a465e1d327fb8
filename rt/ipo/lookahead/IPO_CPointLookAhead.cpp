#include "IPO_CPointLookAhead.h"
#include "IPO_Numeric.h"

#include "IPO_CAccelFilter.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_Point;
using IPO_Gen::kAuxPart;
using IPO_Gen::kMotionPart;
constexpr int kAxes = IPO_Ctx::kAxes;

double dDist(const double* a, const IPO_TLookPoint& b) {
    return std::sqrt((b.x - a[0]) * (b.x - a[0]) + (b.y - a[1]) * (b.y - a[1]) + (b.z - a[2]) * (b.z - a[2]));
}

double dDist(const IPO_TLookPoint& a, const IPO_TLookPoint& b) {
    const double p[3] = {a.x, a.y, a.z};
    return dDist(p, b);
}

// The unit vector from a to b; false when they lie on one another (no direction).
bool bUnit(const IPO_TLookPoint& a, const IPO_TLookPoint& b, double* pd) {
    const double d = dDist(a, b);
    if (d < kZeroSegment) return false;
    pd[0] = (b.x - a.x) / d;
    pd[1] = (b.y - a.y) / d;
    pd[2] = (b.z - a.z) / d;
    return true;
}

double dCoord(const IPO_TLookPoint& p, int n) {
    return n == 0 ? p.x : n == 1 ? p.y : p.z;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Planner

IPO_CPointPlanner::IPO_CPointPlanner()
    : m_pList(nullptr), m_pnCount(nullptr), m_nCurrent(1), m_nAhead(1), m_nNext(1), m_nEstimate(0),
      m_nPeriods(0), m_dStep(0.0), m_dSpeed(0.0), m_dTrial(0.0), m_dMax(0.0), m_dMin(0.0), m_daPos{},
      m_dJump(0.0), m_dCorner(0.0), m_dLastCorner(0.0), m_dOverride(1.0), m_dSnapped(0.0), m_nHold(0) {}

void IPO_CPointPlanner::IPO_vSetList(IPO_TLookPoint* pList, const int* pnCount) {
    m_pList = pList;
    m_pnCount = pnCount;
}

void IPO_CPointPlanner::IPO_vSetLimits(double dStep, double dMax, double dMin, double dJump, double dCorner,
                                       int nPeriods) {
    m_dStep = dStep;
    m_dMax = dMax;
    m_dMin = dMin;
    m_dJump = dJump;
    m_dCorner = dCorner;
    m_nPeriods = nPeriods;
    m_dSpeed = m_dTrial = dMin;
}

void IPO_CPointPlanner::IPO_vStart() {
    m_nCurrent = m_nAhead = m_nNext = 1;
    m_dSpeed = m_dTrial = 0.0;
    m_daPos[0] = m_pList[0].x;
    m_daPos[1] = m_pList[0].y;
    m_daPos[2] = m_pList[0].z;
    m_dLastCorner = 0.0;
}

void IPO_CPointPlanner::IPO_vShifted(int n) {
    m_nCurrent = std::max(m_nCurrent - n, 0);
    m_nAhead = std::max(m_nAhead - n, 0);
    m_nNext = std::max(m_nNext - n, 0);
}

bool IPO_CPointPlanner::IPO_bOnCurrent() const {
    return dDist(m_daPos, m_pList[m_nCurrent]) <= kZeroSegment;
}

// The last known point, and a point whose flag ends the path, end the polyline here.
bool IPO_CPointPlanner::bEnds(int i) const {
    return i >= *m_pnCount || m_pList[i].nFlag == kFlagEnd;
}

// The direction into point i: that of the last segment before it that has a length.
bool IPO_CPointPlanner::bDirInto(int i, double* pd) const {
    for (int j = i; j >= 1; --j)
        if (bUnit(m_pList[j - 1], m_pList[j], pd)) return true;
    return false;
}

// The direction out of point i: that of the first segment after it that has a length, while the path
// goes on.
bool IPO_CPointPlanner::bDirOut(int i, double* pd) const {
    for (int j = i; j < *m_pnCount && !bEnds(j); ++j)
        if (bUnit(m_pList[j], m_pList[j + 1], pd)) return true;
    return false;
}

int IPO_CPointPlanner::nCornerPeriods() const {
    if (bEnds(m_nCurrent)) return 0;
    double u1[3], u2[3];
    if (!bDirInto(m_nCurrent, u1) || !bDirOut(m_nCurrent, u2)) return m_nPeriods;
    // |u2 x A - u1 x A| / (2 A): 0 straight on, 1 turning back.
    const double d = std::sqrt((u2[0] - u1[0]) * (u2[0] - u1[0]) + (u2[1] - u1[1]) * (u2[1] - u1[1]) +
                               (u2[2] - u1[2]) * (u2[2] - u1[2]));
    return static_cast<int>((1.0 - d / 2.0) * m_nPeriods);
}

// The look-ahead check of a trial speed: the braking distance is the periods estimate x the trial; the
// path must not end within it, and every point within it must take the trial speed's change of direction
// within the per-axis jump and the corner limit. A segment without length has no direction: a point
// takes the directions of its nearest segments that have one.
bool IPO_CPointPlanner::bCheck(double dTrial) {
    const double D = m_nEstimate * dTrial;
    const int nCount = *m_pnCount;
    int i = m_nCurrent;
    double sum = dDist(m_daPos, m_pList[i]);
    bool bPass = true;
    for (;;) {
        if (sum > D || std::fabs(sum - D) <= kSumTol) break;
        if (bEnds(i)) {
            bPass = false;
            break;
        }
        sum += dDist(m_pList[i], m_pList[i + 1]);
        ++i;
    }
    m_nAhead = i;
    if (!bPass) return false;
    for (int j = m_nCurrent; j < m_nAhead && j < nCount; ++j) {
        if (m_pList[j].nFlag != kFlagGoesOn) continue;
        double u[3], w[3];
        if (!bDirInto(j, u) || !bDirOut(j, w)) continue;
        // a: from the point back to the previous one, b: on to the next one, both at the trial speed.
        const double sx = (w[0] - u[0]) * dTrial, sy = (w[1] - u[1]) * dTrial, sz = (w[2] - u[2]) * dTrial;
        if (std::fabs(sx) > m_dJump || std::fabs(sy) > m_dJump || std::fabs(sz) > m_dJump) return false;
        const double qx = 0.25 * sx, qy = 0.25 * sy;
        m_dLastCorner = std::sqrt(2.0 * qy * qy + qx * qx);
        if (m_dLastCorner > m_dCorner) return false;
    }
    return true;
}

// Moves the position s along the polyline; it never passes a point that ends the path, and a path end
// closer than the snap distance is taken at once.
int IPO_CPointPlanner::nMove(double s) {
    int i = m_nCurrent;
    double rem = s;
    for (;;) {
        const IPO_TLookPoint& p = m_pList[i];
        const double d = dDist(m_daPos, p);
        if (rem < d) {
            const double k = rem / d;
            m_daPos[0] += (p.x - m_daPos[0]) * k;
            m_daPos[1] += (p.y - m_daPos[1]) * k;
            m_daPos[2] += (p.z - m_daPos[2]) * k;
            break;
        }
        rem -= d;
        m_daPos[0] = p.x;
        m_daPos[1] = p.y;
        m_daPos[2] = p.z;
        if (bEnds(i)) break;
        ++i;
    }
    // The end of the path within the snap distance ahead.
    double len = dDist(m_daPos, m_pList[i]);
    int j = i;
    while (len < kEndSnap && !bEnds(j)) {
        len += dDist(m_pList[j], m_pList[j + 1]);
        ++j;
    }
    m_dSnapped = 0.0;
    if (len < kEndSnap && m_pList[j].nFlag == kFlagEnd) {
        m_dSnapped = len;
        i = j;
        m_daPos[0] = m_pList[i].x;
        m_daPos[1] = m_pList[i].y;
        m_daPos[2] = m_pList[i].z;
    }
    m_nNext = i;
    return m_pList[i].nFlag == kFlagEnd && dDist(m_daPos, m_pList[i]) <= kZeroSegment ? kPlanAtEnd
                                                                                      : kPlanMoving;
}

int IPO_CPointPlanner::IPO_nStep() {
    const double A = m_dStep, v = m_dSpeed;
    double trial = v;
    m_nEstimate = static_cast<int>(trial / A) + nCornerPeriods() + 2;
    double f = std::fabs(m_pList[m_nCurrent].dFeed * m_dOverride);
    // Down to the feed by one step a period at most.
    if (v - f > A) f = v - A;
    double g = m_dOverride >= kMinOverride ? std::max(f, m_dMin) : f;
    // On hold the path only slows down: it ends on the look-ahead point.
    if (m_nHold) g = std::min(g, v);
    if (bCheck(v)) {
        trial = std::min({v + A, m_dMax, g});
        ++m_nEstimate;
        if (!bCheck(trial)) {
            // A path that stands creeps on at the lowest speed where the next step fails the check: it
            // never moves past a point that ends it.
            trial = v < 1e-6 && !m_nHold && m_dMin > 0.0 && g >= m_dMin ? m_dMin : v;
        }
    } else {
        for (;;) {
            trial = 2.0 * A > trial ? trial * 0.5 : trial - A;
            if (trial < m_dMin + 1e-12) {
                trial = !m_nHold && m_dMin <= g ? m_dMin : 0.0;
                break;
            }
            if (bCheck(trial)) break;
        }
    }
    m_dTrial = trial;
    const int r = nMove(trial);
    // The period's speed is what the position moved, the end taken at once included.
    m_dSpeed = trial + m_dSnapped;
    m_nCurrent = m_nNext;
    if (r == kPlanAtEnd) return kPlanAtEnd;
    if (m_nHold && trial <= 0.0) return kPlanHeld;
    return kPlanMoving;
}

// ---------------------------------------------------------------------------------------------------------
// The path object

IPO_CPointLookAhead::IPO_CPointLookAhead(IPO_TContext* pCtx)
    : IPO_CLookPath(pCtx), m_pPlanner(new IPO_CPointPlanner), m_taList{}, m_nPhase(kPhaseIdle),
      m_nHoldSeen(0), m_nCount(1), m_nRefused(0), m_nListEnd(0), m_nLastIndex(1), m_daLast{}, m_dVmax(0.0) {
    m_pPlanner->IPO_vSetList(m_taList, &m_nCount);
    IPO_vReset();
}

IPO_CPointLookAhead::~IPO_CPointLookAhead() {
    delete m_pPlanner;
    m_pPlanner = nullptr;
}

void IPO_CPointLookAhead::IPO_vReset() {
    IPO_vResetBase();
    m_nPhase = kPhaseIdle;
    m_nRefused = m_nListEnd = 0;
    vSetupPlanner();
    vStartPoints(true);
    for (int a = 0; a < kAxes; ++a)
        m_pCtx->tMot.daRemain[a] = 0.0;
}

int IPO_CPointLookAhead::nAdmitRecord() const {
    const int n = nCommonAdmission(false);
    if (n != kTake) return n;
    // Only positioning and straight records become points: any other record would lose its motion in the
    // list.
    const int k = m_pCtx->pCurRec->ucKind;
    if (k != PG_BK_POSITIONING && k != PG_BK_LINEAR) return kRefuse;
    return bClassAndStopAdmit(kClassMax) ? kTake : kRefuse;
}

void IPO_CPointLookAhead::vSetupPlanner() {
    const IPO_TContext& c = *m_pCtx;
    const double T = std::max(c.tId.nIpoPeriod, 1);
    const double k = c.tCfg.dFeedToDist;
    const double t = std::max(c.dKind2(kK2AccelTime), T);
    const double A = 1000.0 * k / (t / T);
    m_dVmax = c.dKind2(kK2MaxFeed) * k;
    double vmin = c.dKind2(kK2MinFeed) * k;
    if (vmin < kMinSpeedParam) vmin = k; // one unit a minute
    vmin = std::min({vmin, A, kMaxMinFeed * k});
    double dJump = c.dKind2(kK2JumpLimit) * k;
    if (dJump < kMinSpeedParam) dJump = A;
    m_pPlanner->IPO_vSetLimits(A, m_dVmax, vmin, dJump, c.dKind2(kK2CornerLimit),
                               MAP_Layout::nTrunc(c.dKind2(kK2CornerPeriods)) + 1);
    m_pPlanner->IPO_vSetHold(0);
    m_nHoldSeen = 0;
    m_daLast[0] = m_daLast[1] = m_daLast[2] = 0.0;
}

bool IPO_CPointLookAhead::bPointOf(const PG_TAutoFIFO& r, const IPO_TLookPoint& tFrom,
                                   IPO_TLookPoint& tTo) const {
    const IPO_TContext& c = *m_pCtx;
    double d[kPathSlots] = {};
    for (int n = 0; n < kPathSlots; ++n)
        if (nAxisOfSlot(n) >= 0) d[n] = r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * n);
    tTo.x = tFrom.x + d[0];
    tTo.y = tFrom.y + d[1];
    tTo.z = tFrom.z + d[2];
    if (r.ucKind == PG_BK_POSITIONING)
        tTo.dFeed = m_dVmax;
    else if (r.ucKind == PG_BK_LINEAR)
        tTo.dFeed =
            IPO_nRound(c.dKind2(kK2LinearAtMax)) != 0 ? m_dVmax : std::fabs(r.dFeed) * c.tCfg.dFeedToDist;
    else
        return false;
    return true;
}

void IPO_CPointLookAhead::vStartPoints(bool bContinue) {
    for (IPO_TLookPoint& p : m_taList)
        p = IPO_TLookPoint{0.0, 0.0, 0.0, 0.0, kFlagEnd};
    m_taList[0].nFlag = kFlagStart;
    if (!bContinue) bPointOf(*m_pCtx->pCurRec, m_taList[0], m_taList[1]);
    m_taList[1].nFlag = kFlagEnd;
    m_nCount = 1;
    m_nLastIndex = 1;
    m_pPlanner->IPO_vStart();
}

bool IPO_CPointLookAhead::bListFull() const {
    return m_nCount > kLastFill;
}

void IPO_CPointLookAhead::vShiftPoints() {
    const int a = m_pPlanner->IPO_nCurrent();
    if (a < 2) return;
    const int n = a - 1;
    for (int i = 0; i + n < kPoints; ++i)
        m_taList[i] = m_taList[i + n];
    for (int i = kPoints - n; i < kPoints; ++i)
        m_taList[i] = IPO_TLookPoint{0.0, 0.0, 0.0, 0.0, kFlagEnd};
    m_nCount -= n;
    m_nLastIndex = std::max(m_nLastIndex - n, 0);
    m_pPlanner->IPO_vShifted(n);
}

// Takes records into the list while they may join. A block stop ends the list without fetching (the path
// stops at the end of what it holds); a record refused after its fetch stays the current record, which
// the dispatcher runs once the path has been handed back.
void IPO_CPointLookAhead::vFillPoints() {
    IPO_TContext& c = *m_pCtx;
    if (m_nHoldSeen || m_nListEnd) return;
    vShiftPoints();
    while (!bListFull()) {
        IPO_TLookPoint& tLast = m_taList[m_nCount];
        const int n = nFetchForRun();
        if (n != kTake) {
            tLast.nFlag = kFlagEnd;
            if (n == kRefuse) m_nRefused = 1;
            if (n != kWait) m_nListEnd = 1;
            return;
        }
        tLast.nFlag = kFlagGoesOn;
        ++m_nCount;
        bPointOf(*c.pCurRec, tLast, m_taList[m_nCount]);
        m_taList[m_nCount].nFlag = kFlagGoesOn;
    }
}

// A hold (an overtravel of a path axis, the feed hold, the interruption, a reset pending or the alarm
// stop) ends the path at the planner's look-ahead point.
void IPO_CPointLookAhead::vPauseCheck() {
    if (m_nPhase != kPhaseRun && m_nPhase != kPhaseHeld) return;
    const bool bHold = bHoldRequest();
    m_pPlanner->IPO_vSetHold(bHold ? 1 : 0);
    if (bHold) {
        if (!m_nHoldSeen) {
            const int i = std::clamp(m_pPlanner->IPO_nAhead(), 0, m_nCount);
            m_taList[i].nFlag = kFlagEnd;
            m_nHoldSeen = 1;
        }
    } else {
        m_nHoldSeen = 0;
    }
}

void IPO_CPointLookAhead::vAheadPosition() {
    IPO_TContext& c = *m_pCtx;
    const IPO_TLookPoint& p = m_taList[std::min(m_nCount, m_pPlanner->IPO_nAhead())];
    for (int n = 0; n < kPathSlots; ++n) {
        const int a = nAxisOfSlot(n);
        if (a >= 0)
            c.tPath.daLookTarget[a] = dCoord(p, n) - m_daLast[n] + c.tMot.daInc[a] + c.tMot.daCmdPos[a];
    }
}

void IPO_CPointLookAhead::vRemaining() {
    IPO_TContext& c = *m_pCtx;
    const int i = m_pPlanner->IPO_nCurrent();
    const IPO_TLookPoint& p = m_taList[i];
    for (int n = 0; n < kPathSlots; ++n) {
        const int a = nAxisOfSlot(n);
        if (a >= 0) c.tMot.daRemain[a] = dCoord(p, n) - m_daLast[n];
    }
    // The stroke limits check every point the path heads for.
    if (i != m_nLastIndex) c.tMot.naEndCheckReq[1] = 1;
    m_nLastIndex = i;
}

int IPO_CPointLookAhead::nStep() {
    IPO_TContext& c = *m_pCtx;
    m_pPlanner->IPO_vSetOverride(c.tOp.dChannelFeedOverride);
    const int r = m_pPlanner->IPO_nStep();
    int nResult = kStepMoving;
    if (r == kPlanAtEnd)
        nResult = m_nCount == m_pPlanner->IPO_nCurrent() ? kStepEnd : kStepStopped;
    else if (r == kPlanHeld)
        nResult = kStepStopped;
    const double* pPos = m_pPlanner->IPO_pdPosition();
    for (int n = 0; n < kPathSlots; ++n) {
        const int a = nAxisOfSlot(n);
        if (a < 0) continue;
        c.tMot.daInc[a] = pPos[n] - m_daLast[n];
        m_daLast[n] = pPos[n];
    }
    vAheadPosition();
    vRemaining();
    const double k = c.tCfg.dFeedToDist;
    const double dFeed = m_taList[m_pPlanner->IPO_nCurrent()].dFeed;
    c.tPath.dFeedPerPeriod = dFeed;
    c.tPath.dFeedPerPeriodOvr = m_pPlanner->IPO_dSpeed();
    if (k > 0.0) c.tPath.dProgFeed = dFeed / k;
    return nResult;
}

bool IPO_CPointLookAhead::IPO_bRunPhase() {
    IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdStatusPhase + 2000 * ch), m_nPhase);
    IPO_vFilterMode(IPO_Filter::kModeChannel, true, 0, 0, false);
    for (int n = 0; n < kPathSlots; ++n)
        if (const int a = nAxisOfSlot(n); a >= 0) c.tMot.daInc[a] = 0.0;
    if (m_nPhase == kPhaseIdle) {
        // The run begins on the record the container fetched: its new-block flags are the object's.
        c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 0;
        m_nRefused = m_nListEnd = 0;
        vBlockStates(IPO_Gen::kStateRunning);
        m_nPhase = kPhaseWait;
    }
    vPauseCheck();
    if (m_nPhase == kPhaseWait && IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
        vSetupPlanner();
        vStartPoints(false);
        m_nPhase = kPhaseFill;
    }
    if (m_nPhase == kPhaseFill) {
        vFillPoints();
        m_nPhase = kPhaseRun;
        return true;
    }
    if (m_nPhase == kPhaseRun) {
        vFillPoints();
        m_nPhase = nStep();
        vBlockStates(IPO_Gen::kStateRunning);
        return true;
    }
    if (m_nPhase == kPhaseHeld) {
        if (!IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return true;
        if (m_nHoldSeen) {
            // Held on the path: the object keeps it.
            vBlockStates(IPO_Gen::kStateStopPoint);
            return true;
        }
        vBlockStates(IPO_Gen::kStateRunning);
        m_pPlanner->IPO_vSetSpeed(0.0);
        // Stopped on a point the hold made an end: it joins the path again.
        const int i = m_pPlanner->IPO_nCurrent();
        if (m_pPlanner->IPO_bOnCurrent() && i < m_nCount) {
            m_taList[i].nFlag = kFlagGoesOn;
            m_pPlanner->IPO_vSetCurrent(i + 1);
        }
        m_nPhase = kPhaseRun;
        return true;
    }
    if (m_nPhase == kPhaseWait) {
        vBlockStates(IPO_Gen::kStateRunning);
        return true;
    }
    // The end of the path: handed back once every axis stands in position.
    if (!IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return true;
    vHandBack(m_nRefused != 0);
    m_nRefused = m_nListEnd = 0;
    m_nPhase = kPhaseIdle;
    return false;
}
