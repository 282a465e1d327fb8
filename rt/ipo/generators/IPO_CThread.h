// The thread-cutting generator (block kind 4): a straight or taper thread on the longitudinal thread axis
// (program axis 2) and the radial axis (program axis 0), moved in step with the spindle. The feed per
// period is the lead times the commanded spindle speed, without override; the thread starts once the
// spindle has passed its one-revolution position plus the programmed shift angle; the spindle's speed
// error corrects both axes each period; a chamfered pull-out can end the thread, and a feed hold during
// the thread becomes an immediate pull-out with radial retract and longitudinal return. Where the
// thread leaves the axes off its programmed end point (a pull-out), the difference is carried into the
// next positioning or linear record of the slots, which so ends at its programmed point.
#pragma once

#include "IPO_CGenerator.h"

namespace IPO_Thread {
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2ChamferAngle = 16807 - 12268; // degrees
inline constexpr int kK2ChamferLeads = 16808 - 12268; // chamfer length in leads
// Record bytes of a thread record.
inline constexpr std::size_t kbRadialMove = 888; // program axis 0
inline constexpr std::size_t kbThreadMove = 904; // program axis 2
inline constexpr std::size_t kbRetractTarget = 1008;
inline constexpr std::size_t kbReturnTarget = 1024;
// Program axes of the two thread axes.
inline constexpr int kRadialSlot = 0;
inline constexpr int kThreadSlot = 2;
// Phases of the block.
enum EPhase : int {
    kIdle = 0,
    kStartDelay = 1,
    kThreading = 2,
    kPullOut = 3,
    kStopRetract = 4,
    kEndDelay = 5,
    kDone = 6
};
// Steps of the stop retract.
enum ERetract : int { kRetNone = 0, kRetChamfer = 1, kRetRadial = 2, kRetReturn = 3, kRetFinished = 4 };
// Segments of the block.
enum ESegment : int { kSegThread = 0, kSegChamfer = 1, kSegStopChamfer = 2, kSegRetract = 3, kSegReturn = 4 };
// Thread types (record +1088, the interpreter's thread sequence state): 0 the first thread after a reset,
// 1 a thread after another, 2 a later one of a chain, 3 after a stitch-mode record. Types 0 and 1 start
// one period late, types 0 and 3 end one period late.
inline constexpr int kTypeMax = 3;
// Pull-out (record +1089, the interpreter's thread type): 0 none (a thread block); 1 a single threading
// cycle, reported as -2 in the block word after a stop retract; other values (2, a multiple threading
// cycle) as -3.
inline constexpr int kPullOutSingle = 1;
inline constexpr int kBlockWordSingle = -2;
inline constexpr int kBlockWordOther = -3;
// The chamfer is at least the travel of this many periods.
inline constexpr double kMinChamferPeriods = 1.1;
inline constexpr double kMinSpeed = 0.1; // turns a minute below which no speed correction is made
} // namespace IPO_Thread

class IPO_CThread : public IPO_CGenerator {
public:
    explicit IPO_CThread(IPO_TContext* pCtx);
    void IPO_vRun() override;
    void IPO_vReset() override;
    void IPO_vBeginBlock();
    void IPO_vSetSegment(int n);
    void IPO_vSetPathLead();
    void IPO_vUpdateFeed(bool bFlag, bool bFlag2);
    void IPO_vStartAngleWait();
    void IPO_vSpindleCorrection();
    bool IPO_bMoveSegment(bool bSynchronous, bool bCarry, bool bFlag2); // true while the segment goes on
    bool IPO_bRetract();                                                // true while the retract goes on

    int IPO_nPhase() const { return m_nPhase; }
    int IPO_nRetractStep() const { return m_nRetract; }
    double IPO_dStartWait() const { return m_dStartWait; }
    bool IPO_bStartWaitSet() const { return m_nFirst == 0; }
    double IPO_dChamferLength() const { return m_daChamfer[0]; }
    double IPO_dChamferAngle() const { return m_dChamferAngle; }
    double IPO_dChamferRise() const { return m_dChamferRise; }
    double IPO_dTaperRise() const { return m_dTaperRise; }

private:
    void vFinish();
    void vCarryCorrection();

    int m_nPhase;
    int m_nRetract;
    int m_nFirst;
    double m_dThreadMove;
    double m_dRadialMove;
    double m_dLead;
    double m_dPathLead;
    int m_nPullOut;
    double m_dTaperAngle;
    double m_dChamferAngle;
    double m_daChamfer[2]; // working copy, initial value
    double m_dChamferRise;
    double m_dTaperRise;
    double m_daOvershoot[2]; // thread axis, radial axis
    double m_dReturnTarget;
    double m_dRetractTarget;
    double m_daTravelled[2]; // thread axis, radial axis, when a stop pull-out began
    int m_nRadialAxis, m_nThreadAxis, m_nSpindleAxis;
    int m_nRadialSign, m_nThreadSign;
    int m_nThreadType;
    double m_daDir[32];
    double m_dStartWait;
    double m_dWaitSign;
    double m_dWaitCorr;
    double m_dLeadChange;
    double m_dChamferBase;
    double m_daSpeedCorr[32]; // this period's speed correction, added to the increments and cleared
    double m_daMoved[2];      // thread axis, radial axis: travel of the block so far
};
