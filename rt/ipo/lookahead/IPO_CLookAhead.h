// The look-ahead feed control: the path object that takes runs of linear and circular records of the
// first three slots over from the block dispatcher and moves along them as one path.
//
// Instead of the generators' constant distance a period with a stop or a filter tail at every block end,
// the path speed rises and falls by at most one acceleration step a period. It is limited by the braking
// distance to the speed allowed at the junction with the next record (the corner's change of direction
// against the corner speed step), by the chord tolerance and the radius clamp on arcs, by the feed
// override and the maximum cutting feed. A step that passes a block end with a joinable next record
// carries its excess into the next record in the same period; without one the speed is cut to what is
// left, so no axis passes the end point of the path. The object reads the records itself through its
// block-reader base and looks one record ahead through the next-block copy; it never stores more than
// the current and the next record.
//
// Everything runs on the interpolator thread inside the cycle: no allocation, bounded loops.
#pragma once

#include "IPO_CMotion.h"

namespace IPO_Look {
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2Enable = 12873 - 12268;     // non-zero: the look-ahead feed control takes runs
inline constexpr int kK2AccelTime = 12876 - 12268;  // ms to reach 1000 units a minute
inline constexpr int kK2MinFeed = 12882 - 12268;    // lowest path speed, units a minute
inline constexpr int kK2CornerFeed = 12885 - 12268; // corner speed step, units a minute (below 1: accel)
// Record bytes the acceptance and the segments read.
inline constexpr std::size_t kbOverride = 779;  // the feed override applies to the record
inline constexpr std::size_t kbNoRetrace = 782; // the record waits for the interpreter (no look-ahead)
inline constexpr std::size_t kbSlotAttr = 968;  // + slot: the record commands the slot
// Record classes of the path records the object runs.
inline constexpr int kClassLinear = IPO_Gen::kClassLinear, kClassCircular = IPO_Gen::kClassCircular;
// The object's states.
enum EState : int { kIdle = 0, kStarting = 1, kRunning = 2, kHeld = 3, kEnding = 4 };
// The result of one period's speed planning.
enum EPeriod : int { kNormal = 0, kCross = 1, kEnd = 2 };
inline constexpr double kNoLimit = 1e6;      // speed limit of a segment without chord or radius limit
inline constexpr double kZeroLength = 1e-6;  // a segment shorter than this has no direction
inline constexpr double kLinearOther = 1e-9; // a linear record moving a slot 3-9 by more stays with the
                                             // dispatcher's linear generator
inline constexpr int kMaxCrossings = 8;      // block ends one period may pass (very short records)
} // namespace IPO_Look

// One record as the look-ahead runs it: a straight line or an arc (with an optional helical axis) in the
// slots 0-2.
struct IPO_TLookSeg {
    int nKind = 0;          // 2 linear, 3 circular, 0 none
    int nValid = 0;         // the length is at least the zero length
    int nExact = 0;         // exact stop at its end
    double dLength = 0.0;   // path length
    double dRemain = 0.0;   // path length still to go
    double dFeed = 0.0;     // programmed feed per period
    double dLimit = 0.0;    // chord and radius limit per period (kNoLimit when none)
    double daDist[3] = {};  // the record's distances of slots 0-2
    double daUnit[3] = {};  // linear: unit vector of slots 0-2
    int naSlot[3] = {};     // circular: first and second plane slot, helical slot
    int nHelical = 0;       // circular: the helical slot has an axis
    double daStart[2] = {}; // circular: start point relative to the centre
    double daEnd[2] = {};   // circular: end point relative to the centre
    double dRadius = 0.0;
    double dAngle = 0.0; // swept angle
    double dDir = 0.0;   // +1 clockwise, -1 counter-clockwise
    double dHelix = 0.0; // helical distance
    double dDone = 0.0;  // path length gone
    // Start and end tangent in the slots 0-2 (valid only with nValid and, for an arc, a radius).
    double daTanStart[3] = {};
    double daTanEnd[3] = {};
    int nTangent = 0;
};

class IPO_CLookAhead : public IPO_CBlockReader {
public:
    explicit IPO_CLookAhead(IPO_TContext* pCtx);
    // Whether the current record (bNext false) may be taken over, or the next-block copy may join.
    bool IPO_bAccept(bool bNext) const;
    // One period while the object holds the path; false once the path is handed back.
    bool IPO_bRun();
    // Back to idle; with bReader the block reader's reset as well.
    void IPO_vReset(bool bReader);

    int IPO_nState() const { return m_nState; }
    double IPO_dSpeed() const { return m_dSpeed; }
    double IPO_dAccelStep() const { return m_dAccel; }
    double IPO_dMinSpeed() const { return m_dMinSpeed; }
    double IPO_dCornerStep() const { return m_dCornerStep; }
    double IPO_dJunction() const { return m_dJunction; }
    double IPO_dLastJunction() const { return m_dLastJunction; }
    int IPO_nJoinable() const { return m_nJoin; }
    const IPO_TLookSeg& IPO_rSegment() const { return m_tCur; }
    // The braking point of the axes: where the path stops at the latest (the end of the current record).
    double IPO_dTarget(int nAxis) const { return m_pCtx->tPath.daLookTarget[nAxis]; }

private:
    void vParameters();
    void vPrepare(const PG_TAutoFIFO& r, IPO_TLookSeg& s) const;
    bool bJoins() const;
    void vLookNext();
    void vBeginCurrent();
    double dJunction() const;
    bool bStopRequest() const;
    void vGiveUpJoinAtStop();
    int nPlanSpeed(bool bStop);
    void vMove(IPO_TLookSeg& s, double dStep, bool bToEnd);
    void vPeriod(bool bStop);
    void vTargets();
    void vSetBlockStates(int nState);
    int nAxisOfSlot(int n) const;

    double m_dAccel;        // speed change a period
    double m_dMinSpeed;     // lowest speed a period
    double m_dCornerStep;   // largest speed change of an axis in a corner
    double m_dSpeed;        // path speed of this period
    double m_dPrevSpeed;    // of the previous period
    double m_dJunction;     // speed allowed at the end of the current record
    double m_dLastJunction; // the junction speed at the last block end passed (for diagnosis)
    IPO_TLookSeg m_tCur;
    IPO_TLookSeg m_tNext;
    int m_nJoin;  // the next record follows without a stop
    int m_nState; // IPO_Look::EState
    int m_nFirst; // the current record is the first of the run (fetched by the container)
};
