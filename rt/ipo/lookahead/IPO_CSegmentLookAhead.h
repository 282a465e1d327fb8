// The segment look-ahead: the path object that moves the first three slots along a run of positioning,
// straight and circular records as one path, its speeds planned over up to 100 segments ahead.
//
// The records (arcs cut into chords of at most 0.001 from the circle) become straight segments in a ring.
// Every period a backward pass over the ring keeps the speed at each junction within the curvature limit,
// the per-axis corner jump and what the segment allows to brake to the next junction; the current segment
// runs a trapezoidal profile from its start to its end speed, whose time advances by a time factor a
// period, which carries the feed override and ramps a hold (overtravel, interruption, reset, alarm stop)
// down to rest on the path. A record that may not take part ends the ring; the path stops at its end and
// is handed back with that record still to run.
//
// Everything runs on the interpolator thread inside the cycle: no allocation, bounded loops.
#pragma once

#include "IPO_CLookPath.h"

#include <cstddef>
#include <cstdint>

namespace IPO_Seg {
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2AccelTime = 12969 - 12268;  // ms to reach 1000 units a minute
inline constexpr int kK2SpeedCmd = 12972 - 12268;   // speed-command value of the path axes
inline constexpr int kK2MaxFeed = 12978 - 12268;    // highest look-ahead feed, units a minute
inline constexpr int kK2MinFeed = 12979 - 12268;    // lowest speed, units a minute (below 1e-6: 1)
inline constexpr int kK2CornerJump = 12988 - 12268; // per-axis speed jump at a junction (from 1.0)
inline constexpr int kK2MinTime = 12993 - 12268;    // a profile bump shorter than this many periods is flat
inline constexpr int kK2Curvature = 12997 - 12268;  // 1: the curvature limits the speed
inline constexpr int kK2ShortLen = 12998 - 12268;   // segments shorter than this take the curvature limit
inline constexpr int kK2RefRadius = 12999 - 12268;  // reference radius of the curvature limit
inline constexpr int kK2RefFeed = 13000 - 12268;    // feed at the reference radius
inline constexpr int kK2AllAtMax = 13003 - 12268;   // straight and circular records at the highest feed
// Record bytes.
inline constexpr std::size_t kbArcCentre = 984;           // + 8 x slot
inline constexpr std::size_t kbArcDir = 1064;             // 1 clockwise
inline constexpr std::size_t kbArcPlane = 1065;           // 0 slots 0, 1; 1 slots 2, 0; other slots 1, 2
inline constexpr int kClassMax = IPO_Gen::kClassCircular; // the classes up to circular take part
// Segment kinds.
inline constexpr std::int32_t kSegPath = 0, kSegStart = 1, kSegLast = 2;
inline constexpr int kSegments = 100;
// The admission results and the phase states of a look-ahead path.
using namespace IPO_LookPath;
// Planner results.
inline constexpr int kPlanMoving = 0, kPlanPausedStill = 1, kPlanEnd = 2;
inline constexpr double kChordTol = 0.001;     // a chord strays at most this from its circle
inline constexpr double kSkipLength = 1e-9;    // a segment this short runs no profile
inline constexpr double kNoDirection = 1e-6;   // a segment this short has no direction
inline constexpr double kCurveMin = 2.5307274; // 145 degrees: sharper corners take no curvature limit
inline constexpr double kCurveMax = 3.1398473; // 179.9 degrees: straighter ones neither
inline constexpr double kFlatFrom = 0.5;       // a bump of at least half a period may be flattened
} // namespace IPO_Seg

struct IPO_TLookSegment {
    double daInc[3];    // increment of slots 0-2
    double daEnd[3];    // end point in the run's frame (the run starts at 0)
    double dLength;     // |increment|
    double dFeed;       // feed a period
    double dLimit;      // speed limit (the feed clipped to the highest feed, the curvature limit)
    double dStart;      // planned speed at the segment's start
    std::int32_t nKind; // IPO_Seg::kSegPath, kSegStart, kSegLast
    std::int32_t nArc;  // a chord of an arc
};
static_assert(sizeof(IPO_TLookSegment) == 88);
static_assert(offsetof(IPO_TLookSegment, daEnd) == 24 && offsetof(IPO_TLookSegment, dLength) == 48 &&
              offsetof(IPO_TLookSegment, dFeed) == 56 && offsetof(IPO_TLookSegment, dLimit) == 64 &&
              offsetof(IPO_TLookSegment, dStart) == 72 && offsetof(IPO_TLookSegment, nKind) == 80 &&
              offsetof(IPO_TLookSegment, nArc) == 84);

struct IPO_TLookRing {
    IPO_TLookSegment taSeg[IPO_Seg::kSegments];
    std::int32_t nWrite; // the last segment written
    std::int32_t nRead;  // the current segment
    std::int32_t nScan;  // where the backward pass stopped
    bool bFull() const { return (nWrite + 2) % IPO_Seg::kSegments == nRead; }
};
static_assert(sizeof(IPO_TLookRing) == 88 * IPO_Seg::kSegments + 16 &&
              offsetof(IPO_TLookRing, nWrite) == 8800 && offsetof(IPO_TLookRing, nRead) == 8804 &&
              offsetof(IPO_TLookRing, nScan) == 8808);

class IPO_CSegmentPlanner {
public:
    explicit IPO_CSegmentPlanner(IPO_TLookRing* pRing);
    struct TLimits {
        double dJump, dAccel, dCurveAccel, dMin, dMax, dMinTime, dShort;
        int nCurvature;
    };
    void IPO_vReset(const TLimits& l, double dTimeFactor);
    // The run begins on the ring's read segment.
    void IPO_vBegin() { m_nCurrent = m_pRing->nRead; }
    void IPO_vSetTarget(double d) { m_dTarget = d; }
    void IPO_vSetPause(int n) { m_nPause = n; }
    // One period: kPlanMoving, kPlanPausedStill or kPlanEnd (the last segment's end reached).
    int IPO_nStep();
    const double* IPO_pdPoint() const { return m_daPoint; }
    const double* IPO_pdAhead() const { return m_daAhead; }
    double IPO_dAdvanced() const { return m_dAdvanced; }
    double IPO_dTimeFactor() const { return m_dFactor; }
    double IPO_dFeed() const { return m_dFeed; }
    double IPO_dFeedEff() const { return m_dFeedEff; }
    int IPO_nCurrent() const { return m_nCurrent; }
    int IPO_nProfiles() const { return m_nProfiles; }

private:
    void vBackwardPass();
    bool bSegmentLimit(int i);
    int nForwardStep();
    double dAdvance();
    double dTimeFactor();
    void vProfile(double L, double F, double u, double v, double A);
    void vProfileFull(double L, double F, double u, double v, double A);
    double dProfileDistance(double t) const;
    void vAheadPoint();
    void vUnit(const IPO_TLookSegment& s, double* pd) const;

    IPO_TLookRing* m_pRing; // not owned
    double m_dJump;
    double m_dAccel;
    double m_dCurveAccel;
    double m_dMin;
    double m_dMax;
    double m_dMinTime;
    double m_dFeed;    // of the current segment
    double m_dFeedEff; // x the time factor's target
    int m_nCurvature;
    double m_dShort;
    int m_nCurrent;
    double m_dAdvanced;
    double m_daPoint[3];
    double m_daAhead[3];
    double m_dTime;  // within the current segment's profile
    double m_dDist;  // distance at that time
    int m_nProfile;  // the current segment has its profile
    int m_nFirst;    // the first segment of the run
    double m_daT[4]; // profile times: acceleration end, deceleration start, end (and 0)
    double m_daV[4]; // profile speeds: start, peak, end
    int m_nPause;
    int m_nPrevPause;
    int m_nFactorState; // 0 following the target, 1 ramping down, 2 paused, 3 ramping up
    double m_dFactor;
    double m_dRamp;
    double m_dRampStep;
    double m_dTarget;
    double m_dLastSpeed; // distance advanced the period before
    int m_nProfiles;     // profiles built (diagnosis)
};

class IPO_CSegmentLookAhead final : public IPO_CLookPath {
public:
    explicit IPO_CSegmentLookAhead(IPO_TContext* pCtx);
    ~IPO_CSegmentLookAhead();
    int IPO_nAdmit() const { return nAdmitRecord(); }
    void IPO_vStart() { m_nPhase = IPO_Seg::kPhaseIdle; }
    bool IPO_bRunPhase();
    void IPO_vReset();

    int IPO_nPhase() const { return m_nPhase; }
    const IPO_TLookRing& IPO_rRing() const { return *m_pRing; }
    const IPO_CSegmentPlanner& IPO_rPlanner() const { return *m_pPlanner; }
    int IPO_nChords() const { return m_nChords; }

private:
    void vPauseCheck();
    void vSetup();
    void vStartRing();
    void vFillRing();
    bool bSegmentOf(IPO_TLookSegment& s);
    void vArcSegment(double* pdInc, double& rdFeed);
    int nStep();
    int nAdmitRecord() const override;
    double dRecordFeed() const;

    IPO_CSegmentPlanner* m_pPlanner; // owned
    IPO_TLookRing* m_pRing;          // owned
    int m_nPhase;
    int m_nPause;
    int m_nCurvature;
    double m_daLast[3];
    double m_dMaxFeed;
    double m_dMinSpeed;
    double m_dJump;
    double m_dAccel;
    double m_dCurveAccel;
    // The arc being cut into chords.
    double m_daVec[2];
    double m_daEndVec[2];
    double m_dRadius;
    double m_dStep;
    double m_dAngleLeft;
    double m_dAngle;
    double m_dDir;
    double m_dHelix;
    double m_dArcFeed;
    int m_naPlane[3];
    int m_nArc;     // a circular record is still being cut
    int m_nChords;  // chords of the last arc (diagnosis)
    int m_nRefused; // the current record copy holds a record the ring refused
    int m_nRingEnd; // the ring ends for good: no more filling
};
