// The point look-ahead: the path object that gathers a run of positioning and straight records of the
// first three slots, up to 48 records ahead, into a list of path points and moves the tool along the whole
// polyline with one speed planner, so the speed rises and falls across block ends instead of stopping at
// each of them.
//
// The object reads the records itself through its block-reader base while it holds the path. A record
// that may not take part (no +782, M, S or T, feed per revolution, a class the machine refuses, a record
// of another kind or moving another slot) ends the list at the previous point: the path stops there and
// is handed back with that record still to run, so the dispatcher executes it next. The planner's speed
// changes by at most one acceleration step a period, keeps every point within the braking distance
// below the per-axis jump limit and the corner limit, and ends on the path's end point exactly.
//
// Everything runs on the interpolator thread inside the cycle: no allocation, bounded loops (at most 50
// points, a bounded number of trial speeds a period).
#pragma once

#include "IPO_CLookPath.h"

#include <cstddef>
#include <cstdint>

namespace IPO_Point {
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2Selector = 12948 - 12268;      // 0 selects this object, 1 the segment look-ahead
inline constexpr int kK2AccelTime = 12969 - 12268;     // ms to reach 1000 units a minute
inline constexpr int kK2MaxFeed = 12978 - 12268;       // highest look-ahead feed, units a minute
inline constexpr int kK2MinFeed = 12979 - 12268;       // lowest feed, units a minute (below 1e-6: 1)
inline constexpr int kK2JumpLimit = 12988 - 12268;     // per-axis velocity jump a corner may take, units/min
inline constexpr int kK2CornerLimit = 12989 - 12268;   // corner value limit (distance a period)
inline constexpr int kK2CornerPeriods = 12993 - 12268; // periods a straight continuation adds to braking
inline constexpr int kK2LinearAtMax = 13003 - 12268;   // non-zero: straight records run at the highest feed
// Status double S[72063 + 2000 x channel]: the phase state.
inline constexpr int kdStatusPhase = 72063;
// Record bytes the admission reads.
inline constexpr int kClassMax = IPO_Gen::kClassLinear; // the classes up to linear take part
// Point flags.
inline constexpr std::int32_t kFlagStart = 2, kFlagGoesOn = 1, kFlagEnd = 0;
// The list: point 0 and at most 49 continuing points.
inline constexpr int kPoints = 50;
inline constexpr int kLastFill = 48; // a record is added while the count is at most this
// The admission results and the phase states (S[72063]) of a look-ahead path.
using namespace IPO_LookPath;
// Step results of the object.
inline constexpr int kStepMoving = 3, kStepStopped = 4, kStepEnd = 5;
// Planner results.
inline constexpr int kPlanAtEnd = 0, kPlanMoving = 1, kPlanHeld = 2;
inline constexpr double kEndSnap = 0.001;     // the end point counts as reached this close
inline constexpr double kSumTol = 1e-12;      // a sum meets the braking distance this close
inline constexpr double kZeroSegment = 1e-12; // a segment this short has no direction
inline constexpr double kMinOverride = 1e-6;  // an override below stops the path
inline constexpr double kMinSpeedParam = 1e-6;
inline constexpr double kMaxMinFeed = 200.0; // the lowest feed is at most 200 units a minute
} // namespace IPO_Point

struct IPO_TLookPoint {
    double x, y, z;     // position of program axes 0, 1, 2 relative to the start of the run
    double dFeed;       // distance a period
    std::int32_t nFlag; // IPO_Point::kFlagStart, kFlagGoesOn, kFlagEnd
};
static_assert(sizeof(IPO_TLookPoint) == 40 && offsetof(IPO_TLookPoint, dFeed) == 24 &&
              offsetof(IPO_TLookPoint, nFlag) == 32);

// The speed planner of the point look-ahead: moves a position along the polyline of a point list.
class IPO_CPointPlanner {
public:
    IPO_CPointPlanner();
    void IPO_vSetList(IPO_TLookPoint* pList, const int* pnCount);
    void IPO_vSetLimits(double dStep, double dMax, double dMin, double dJump, double dCorner, int nPeriods);
    void IPO_vStart();
    void IPO_vSetOverride(double d) { m_dOverride = d; }
    void IPO_vSetHold(int n) { m_nHold = n; }
    // One period: kPlanMoving, kPlanAtEnd (the position stands on a point that ends the path) or kPlanHeld
    // (standing on hold between points).
    int IPO_nStep();
    // The points moved to the front by n.
    void IPO_vShifted(int n);

    int IPO_nCurrent() const { return m_nCurrent; }
    void IPO_vSetCurrent(int n) { m_nCurrent = n; }
    int IPO_nAhead() const { return m_nAhead; }
    double IPO_dSpeed() const { return m_dSpeed; }
    void IPO_vSetSpeed(double d) { m_dSpeed = d; }
    double IPO_dStep() const { return m_dStep; }
    double IPO_dMin() const { return m_dMin; }
    double IPO_dMax() const { return m_dMax; }
    double IPO_dJump() const { return m_dJump; }
    double IPO_dLastCorner() const { return m_dLastCorner; }
    const double* IPO_pdPosition() const { return m_daPos; }
    // The position stands on the current point.
    bool IPO_bOnCurrent() const;

private:
    int nCornerPeriods() const;
    bool bCheck(double dTrial);
    bool bDirInto(int i, double* pd) const;
    bool bDirOut(int i, double* pd) const;
    bool bEnds(int i) const;
    int nMove(double s);

    IPO_TLookPoint* m_pList; // not owned
    const int* m_pnCount;    // index of the last point (the object's)
    int m_nCurrent;          // the point the position moves to
    int m_nAhead;            // the look-ahead point of the last check
    int m_nNext;             // the point the last move left the position heading to
    int m_nEstimate;         // periods estimate of the braking distance
    int m_nPeriods;          // corner periods n
    double m_dStep;          // speed step a period A
    double m_dSpeed;         // v, distance a period
    double m_dTrial;
    double m_dMax;
    double m_dMin;
    double m_daPos[3];    // current position
    double m_dJump;       // per-axis velocity jump limit
    double m_dCorner;     // corner limit
    double m_dLastCorner; // corner value of the last point checked
    double m_dOverride;
    double m_dSnapped; // distance the last move took at once to reach the end
    int m_nHold;
};

class IPO_CPointLookAhead final : public IPO_CLookPath {
public:
    explicit IPO_CPointLookAhead(IPO_TContext* pCtx);
    ~IPO_CPointLookAhead();
    // Admission of the current record: kTake, kWait or kRefuse.
    int IPO_nAdmit() const { return nAdmitRecord(); }
    // The container hands the path over: the phase starts at 0.
    void IPO_vStart() { m_nPhase = IPO_Point::kPhaseIdle; }
    // One period; true while the object holds the path.
    bool IPO_bRunPhase();
    void IPO_vReset();

    int IPO_nPhase() const { return m_nPhase; }
    int IPO_nCount() const { return m_nCount; }
    const IPO_TLookPoint& IPO_rPoint(int i) const { return m_taList[i]; }
    const IPO_CPointPlanner& IPO_rPlanner() const { return *m_pPlanner; }
    // A record the list did not take waits for the dispatcher.
    bool IPO_bRefusedPending() const { return m_nRefused != 0; }

private:
    void vSetupPlanner();
    void vPauseCheck();
    void vStartPoints(bool bContinue);
    void vFillPoints();
    void vShiftPoints();
    bool bListFull() const;
    int nStep();
    void vAheadPosition();
    void vRemaining();
    bool bPointOf(const PG_TAutoFIFO& r, const IPO_TLookPoint& tFrom, IPO_TLookPoint& tTo) const;
    int nAdmitRecord() const override;

    IPO_CPointPlanner* m_pPlanner; // owned
    IPO_TLookPoint m_taList[IPO_Point::kPoints];
    int m_nPhase;
    int m_nHoldSeen;
    int m_nCount;
    int m_nRefused;   // the current record copy holds a record the list refused
    int m_nListEnd;   // the list ends for good (a refusal or a block stop): no more filling
    int m_nLastIndex; // current index when the remaining distances were last loaded
    double m_daLast[3];
    double m_dVmax; // the highest feed a period (the planner's)
};
