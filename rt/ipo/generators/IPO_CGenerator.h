// The block generators of the path container: their common base (generator state, in-position timer,
// skip-signal bookkeeping, block-transition check, feed per period) and the generators of the positioning
// and linear records.
//
// A generator runs once per period, only while the container runs the records and only for the kind of
// the current record. It starts a block when the motion new-block flag is 1 (and clears it), writes this
// period's increment of every axis into the context, lowers the remaining distances and ends the block by
// setting the motion block state to 1, or -1 at a stop point; -2 while a feed hold holds it. It never
// fetches records and never touches the auxiliary state. Generators move a constant distance per period;
// the output stage's filters accelerate and decelerate the axes afterwards.
#pragma once

#include "IPO_CModuleBase.h"
#include "PG_TAutoFIFO.h"

namespace IPO_Gen {
// Block states of the motion and the auxiliary part.
inline constexpr int kStateRunning = 2;
inline constexpr int kStateDone = 1;
inline constexpr int kStateStopPoint = -1;
inline constexpr int kStateHeld = -2;
inline constexpr int kMotionPart = 0;
inline constexpr int kAuxPart = 1;
// Record bytes the generators read.
inline constexpr std::size_t kbStopPoint = 777;
inline constexpr std::size_t kbHoldable = 778;
inline constexpr std::size_t kbOverride = 779;
inline constexpr std::size_t kbRecordClass = 781;
// Record classes (byte kbRecordClass): the interpreter writes the record's kind there unless the block gives
// another class. The class, not the kind, chooses the spindle override, the block-transition check and
// what the look-aheads take.
inline constexpr int kClassAux = PG_BK_AUX;
inline constexpr int kClassPositioning = PG_BK_POSITIONING;
inline constexpr int kClassLinear = PG_BK_LINEAR;
inline constexpr int kClassCircular = PG_BK_CIRCULAR;
inline constexpr int kClassThread = PG_BK_THREAD;      // the spindle override latched at the thread's start
inline constexpr int kClassRigidTap = PG_BK_RIGID_TAP; // the spindle at 100 %
inline constexpr int kClassDwell = PG_BK_DWELL;
inline constexpr int kClassSkip = PG_BK_SKIP;
// The classes whose records check the block transition (corner or speed step) before they move.
inline constexpr bool bTransitionClass(int nClass) {
    return (nClass >= kClassAux && nClass <= kClassCircular) || nClass == kClassDwell || nClass == kClassSkip;
}
inline constexpr std::size_t kbFeed = 696;
inline constexpr int kModalPlane = 16;   // modal G value of the plane (17, 18, 19)
inline constexpr double kZeroTol = 1e-6; // remaining distance treated as none
inline constexpr double kEndTol = 1e-9;  // linear: an axis below this has arrived
inline constexpr double kRadToDeg = 57.29577951308232;
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2TransitionKind = 12928 - 12268;
// Transition kinds (kK2TransitionKind): the corner of the plane axes against kK2CornerAngle; any other kind
// checks the speed step of each axis against kK2SpeedStep.
inline constexpr int kTransitionCorner = 1;
inline constexpr int kK2CornerAngle = 12929 - 12268;
inline constexpr int kK2SpeedStep = 12930 - 12268;
inline constexpr int kK2SettleSpeed = 12931 - 12268;
inline constexpr int kK2RotaryFactor = 12932 - 12268;
inline constexpr int kK2RapidTime = 12829 - 12268; // + axis, ms
inline constexpr int kK2RapidTimeMin = 12867 - 12268;
inline constexpr int kK2RapidRate = 15027 - 12268; // + axis
inline constexpr int kK2DryRunNoRapid = 15096 - 12268;
inline constexpr int kK2RotaryFeed = 13460 - 12268;
inline constexpr int kK2DryRunFeed = 15137 - 12268;
inline constexpr int kK2MaxCutFeed = 15138 - 12268;
inline constexpr int kK2RotaryMax = 15140 - 12268;
inline constexpr int kK2NoFeedClamp = 15142 - 12268;
inline constexpr int kK2SlowPos = 15920 - 12268;    // + axis
inline constexpr int kK2SlowNeg = 15952 - 12268;    // + axis
inline constexpr int kK2SlowFeed = 15985 - 12268;   // + axis
inline constexpr int kK2SkipEnable = 16948 - 12268; // + n, n 0-3
inline constexpr int kK2SkipEnable2 = 16962 - 12268;
inline constexpr int kK2SkipChan = 16951 - 12268;
inline constexpr int kK2SkipChan2 = 16966 - 12268;
// NC-to-PLC bits.
inline constexpr int kFw950 = 950;
inline constexpr int kFeedClampedBit = 23;
inline constexpr int kFwRefSeq = 16; // bit = axis: a reference sequence runs
// A block that cannot run here (a kind without a generator, a thread or a tapping block in a channel
// without a spindle axis): word 904 of the channel's alarm words, the bit the block kind, so each kind has
// its own alarm (codes 90400 + kind); cleared by the reset as every alarm word. The block's line goes to
// the channel's current line (system double 71135 + 2000 x channel), which the alarm text carries as its
// line suffix.
inline constexpr int kFwHeldKind = 904;
inline constexpr int kdAlarmLine = 71135;
// PLC-to-NC bits.
inline constexpr int kGw2 = 2;
inline constexpr int kNoOverrideBit = 7;
inline constexpr int kGwSkip = 4;
// Block-transition states.
enum ETransition : int { kTransIdle = 0, kTransArmed = 1, kTransWaiting = 2 };
// Skip-signal operations.
enum ESkipOp : int { kSkipArm = 0, kSkipPoll = 1, kSkipDisarm = 2 };
} // namespace IPO_Gen

class IPO_CGenerator : public IPO_CModuleBase {
public:
    explicit IPO_CGenerator(IPO_TContext* pCtx);
    virtual ~IPO_CGenerator() = default;
    virtual void IPO_vRun() = 0;
    virtual void IPO_vReset() { IPO_vResetBase(); }

    void IPO_vResetBase();
    void IPO_vFeedPerMinute(bool bUseDryRun, bool bIgnoreOverride);
    void IPO_vFeedPerRevolution(bool bUseDryRun, bool bIgnoreOverride);
    void IPO_vFeedClamp();
    void IPO_vClearFeedClamp();
    int IPO_nSkipSignal(int nOp, bool bSecondSet);
    void IPO_vSetInPositionTime(int nMs);
    // 0: the new block may follow now, 1: keep waiting. pdInc: this period's increment per axis.
    int IPO_nBlockTransition(int nKind, const double* pdInc, bool bArm);

    int IPO_nTransitionState() const { return m_nTransition; }
    double IPO_dCornerAngle() const { return m_dCornerAngle; }

protected:
    // The record's byte and double at a byte offset of the current-block copy.
    std::uint8_t ucRec(std::size_t nByte) const;
    double dRec(std::size_t nByte) const;
    void vEndBlock(); // motion state 1, or -1 at a stop point
    // The steps most generators share in their period: the new-block flag taken (true: set the block up);
    // the feed hold of a holdable block (true: held, state -2, nothing more this period; a block that
    // moves again after a hold is in execution again); an armed spindle-arrival or in-position wait
    // (false while it waits; the flag is cleared once it is satisfied).
    bool bTakeNewBlock();
    // Holds the block in execution without motion; its first cycle raises the alarm of its kind (word 904)
    // and names its line.
    void vHoldWithAlarm();
    bool bHeld();
    bool bSpindleWaitDone(int& rnArmed);
    bool bExactStopDone(int& rnArmed);
    // The armed block-transition check of this period (rnArmed: its kind, cleared once the new block may
    // follow) over the period's start motion pdMotion; true while the new block still waits.
    bool bTransitionWait(int& rnArmed, const double* pdMotion);
    // This period's increments through the overtravel filter (bWait: a transition wait holds them). False
    // when the filter withdrew the whole set: each axis gets back exactly the increment it took (pdTaken)
    // into its remaining distance, never a full step, so an axis that took its short last piece, or
    // nothing, keeps its end point.
    bool bPassIncrements(const double* pdTaken, bool bWait);
    // The overridden feed per period of a path block: per revolution in the spindle-speed modes 1 and 3,
    // else per minute; at most dCap when that is not negative; then the speed limit over the program axes.
    void vPathFeed(double dCap = -1.0);
    double dFeedFactor(bool bIgnoreOverride) const;

    IPO_CModuleBase m_tCompanion;
    int m_naStepFlag[5];
    int m_nState;
    int m_nSkipHistory;
    int m_naSkipEnable[4];
    int m_nTransition;
    int m_naPlaneAxis[2];
    int m_nTimer;
    double m_dCornerAngle;
    int m_naInt[32];
};

// Records of a kind whose generator is still to come (none today: the dispatch keeps it for a kind that
// gets a record before its generator): the block stays in execution and nothing moves, so the path stops
// there instead of leaving the move out and continuing from a wrong point; the block's first cycle raises
// the channel alarm of its kind (word 904, bit = kind) with the stop level and names the block's line, so
// the operator sees why the program stands.
class IPO_CPendingGenerator : public IPO_CGenerator {
public:
    using IPO_CGenerator::IPO_CGenerator;
    void IPO_vRun() override;
};

class IPO_CPositioning : public IPO_CGenerator {
public:
    explicit IPO_CPositioning(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    // The rapid filter times from the record's moves at nbAmounts (the "A" or the "B" layout).
    void IPO_vSetTimeConstants(std::size_t nbAmounts = PG_TAutoFIFO::kbAmountA);
    void IPO_vUpdateSteps();
    bool IPO_bInterpolate();                          // true while motion is left
    int IPO_nReferenceStep(int nAxis, bool bRestart); // 1 done, 0 in progress

    double IPO_dRapidRate(int nAxis) const { return m_daRapid[nAxis]; }
    int IPO_nFilterTime(int nAxis) const { return m_pCtx->tMot.naFilterTime[nAxis]; }

protected:
    enum { kWaitAfter = 0, kWaitBefore = 2 };
    double m_daDir[32];
    double m_daRapid[32];
    double m_daStep[32];
    double m_daShift[32];
    double m_daShiftLeft[32];
    double m_daShiftStep[32];
    int m_naShiftAimed[32]; // 1 once the shift is measured from the grid marker (the axis at rest)
    int m_nRefActive;
};

class IPO_CLinear : public IPO_CGenerator {
public:
    explicit IPO_CLinear(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    void IPO_vUpdateFeed();
    bool IPO_bInterpolate(); // true while motion is left

    double IPO_dUnit(int nAxis) const { return m_daUnit[nAxis]; }
    int IPO_nLinearAxes() const { return m_nLinearAxes; }

private:
    enum { kExactStop = 0, kSpindleWait = 1, kTransKind = 2 };
    int m_nLinearAxes;
    int m_nBlockTime;
    double m_daUnit[32];
    double m_dRotaryMax;
};
