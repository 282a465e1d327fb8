/*
 * Drives one thread block as a state machine that IPO_vRun steps through. IPO_vBeginBlock turns
 * the record into angles, signed chamfer lengths and a first phase. IPO_vSetSegment loads the
 * distance of the current segment into daRemain and its direction into m_daDir, and
 * IPO_bMoveSegment spends that distance after working out feed, angle wait and spindle correction.
 * The order matters: IPO_vSetPathLead reads what IPO_vSetSegment has just loaded, and a stop
 * pull-out reads what the thread segment has left over. m_daMoved gathers the real travel, which
 * vFinish needs for the offset handed to later records.
 */
#include "IPO_CThread.h"

#include "IPO_CAccelFilter.h"
#include "PG_TAutoFIFO.h"

#include <atomic>
#include <cmath>
#include <numbers>

namespace {

using namespace IPO_Gen;
using namespace IPO_Thread;
// m_daDir and m_daSpeedCorr are declared with 32 entries and m_daDir is cleared up to kAxes, so
// kAxes must not exceed 32.
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr double kDegPerRev = 360.0;
constexpr double kMsPerMinute = 60000.0;

// Zero counts as positive, so the result can be used as a factor without wiping out a length.
double dSign(int n) {
    return n < 0 ? -1.0 : 1.0;
}

} // namespace

IPO_CThread::IPO_CThread(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_nPhase(kIdle), m_nRetract(kRetNone), m_nFirst(0), m_dThreadMove(0.0),
      m_dRadialMove(0.0), m_dLead(0.0), m_dPathLead(0.0), m_nPullOut(0), m_dTaperAngle(0.0),
      m_dChamferAngle(0.0), m_daChamfer{}, m_dChamferRise(0.0), m_dTaperRise(0.0), m_daOvershoot{},
      m_dReturnTarget(0.0), m_dRetractTarget(0.0), m_daTravelled{}, m_nRadialAxis(-1), m_nThreadAxis(-1),
      m_nSpindleAxis(-1), m_nRadialSign(1), m_nThreadSign(1), m_nThreadType(0), m_daDir{}, m_dStartWait(0.0),
      m_dWaitSign(-1.0), m_dWaitCorr(0.0), m_dLeadChange(0.0),
      m_dChamferBase(0.0), m_daSpeedCorr{}, m_daMoved{} {}

// Drops the rest of the block. No offset is carried to later records, because vFinish is not run.
void IPO_CThread::IPO_vReset() {
    IPO_vResetBase();
    for (double& d : m_pCtx->tMot.daRemain)
        d = 0.0;
    for (double& d : m_daSpeedCorr)
        d = 0.0;
    m_nPhase = kIdle;
    m_nRetract = kRetNone;
}

void IPO_CThread::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    // Without a spindle the thread cannot start: the block is held with its alarm, not left waiting
    // silently.
    if (!IPO_bAxis(c.tCfg.nSpindleAxis)) {
        vHoldWithAlarm();
        return;
    }
    if (bTakeNewBlock()) IPO_vBeginBlock();
    // A hold becomes a pull-out only for blocks that have one and only before the normal pull-out
    // has begun. The m_nRetract test keeps a latch that stays set from starting the retract again.
    if (c.tPath.nHoldLatch == 1 && m_nPullOut != 0 && m_nPhase < kPullOut && m_nRetract == kRetNone) {
        // The segment is set first because it works out the travel so far from the thread
        // segment's remainders. The switch below then moves the first step of the retract in this
        // same period.
        IPO_vSetSegment(kSegStopChamfer);
        m_nPhase = kStopRetract;
        m_nRetract = kRetChamfer;
    }
    IPO_vFilterMode(IPO_Filter::kModeChannel, true, 0, 0, false);
    switch (m_nPhase) {
    case kStartDelay:
        // A thread is cut only at its spindle speed: the lead follows the commanded speed, so a spindle
        // still turning up (or one that cannot reach the speed) would cut a wrong lead. The start waits for
        // the spindle's arrival; after 5 s the wait raises its alarm and keeps waiting. A thread that
        // continues another (types 2 and 3) starts in step with the one before and does not wait.
        if (!IPO_nSpindleArrivalWait()) break;
        m_nPhase = kThreading;
        break;
    case kThreading:
        if (IPO_bMoveSegment(true, true, false)) break;
        if (m_nPullOut != 0) {
            // This must follow the last thread step, whose overshoot shortens the chamfer. The
            // path lead is then renewed because the chamfer runs in another direction than the
            // thread.
            IPO_vSetSegment(kSegChamfer);
            IPO_vSetPathLead();
            m_nPhase = kPullOut;
        } else {
            // kDone is picked up after the switch in this same call, so types 1 and 2 finish
            // without an idle period, while kEndDelay costs one more call.
            m_nPhase = m_nThreadType == 0 || m_nThreadType == 3 ? kEndDelay : kDone;
        }
        break;
    case kPullOut:
        if (IPO_bMoveSegment(true, false, true)) break;
        // The thread segment stopped one taper rise short of the radial end and the chamfer added
        // its own rise, so the difference is how far the axis now stands from the programmed end.
        // A chamfer rise of 2 and a taper rise of 0.3 leave 1.7.
        IPO_vSetBlockAxis(0, m_dChamferRise - m_dTaperRise);
        m_nPhase = kEndDelay;
        break;
    case kStopRetract:
        if (!IPO_bRetract()) m_nPhase = kEndDelay;
        break;
    case kEndDelay:
        m_nPhase = kDone;
        break;
    default:
        break;
    }
    if (m_nPhase == kDone) vFinish();
}

void IPO_CThread::vFinish() {
    IPO_TContext& c = *m_pCtx;
    // m_nRetract is read here, so it may only be cleared further down.
    c.tMot.naBlockState[kMotionPart] =
        ucRec(kbStopPoint) || m_nRetract == kRetFinished ? kStateStopPoint : kStateDone;
    if (m_nPullOut != 0) vCarryCorrection();
    m_nPhase = kIdle;
    m_nRetract = kRetNone;
}

void IPO_CThread::vCarryCorrection() {
    // A pull-out leaves the axes off the block's end point: the next positioning or linear record of the
    // slot takes the difference out of its move.
    IPO_TContext& c = *m_pCtx;
    const int r = IPO_nBlockVariant();
    // Actual less programmed travel: a move of -50 that really went -50.02 adds -0.02. Offsets add
    // up in the slot, and those below kEndTol are dropped.
    const double dThread = m_daMoved[0] - m_dThreadMove, dRadial = m_daMoved[1] - m_dRadialMove;
    if (IPO_bAxis(m_nThreadAxis) && std::fabs(dThread) >= kEndTol)
        c.tPath.daaThreadCorr[r][kThreadSlot] += dThread;
    if (IPO_bAxis(m_nRadialAxis) && std::fabs(dRadial) >= kEndTol)
        c.tPath.daaThreadCorr[r][kRadialSlot] += dRadial;
}

void IPO_CThread::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    m_nFirst = 1;
    // An axis the channel does not have stays absent: no other axis takes its moves.
    m_nRadialAxis = IPO_bAxis(c.tCfg.naSlotAxis[kRadialSlot]) ? c.tCfg.naSlotAxis[kRadialSlot] : -1;
    m_nThreadAxis = IPO_bAxis(c.tCfg.naSlotAxis[kThreadSlot]) ? c.tCfg.naSlotAxis[kThreadSlot] : -1;
    m_nSpindleAxis = c.tCfg.nSpindleAxis;
    m_dLead = std::fabs(dRec(PG_TAutoFIFO::kbThreadLead));
    c.tPath.dProgFeed = m_dLead;
    m_nPullOut = ucRec(PG_TAutoFIFO::kbThreadType);
    m_dThreadMove = dRec(kbThreadMove);
    m_dRadialMove = dRec(kbRadialMove);
    m_nThreadSign = m_dThreadMove < 0.0 ? -1 : 1;
    m_nRadialSign = m_dRadialMove < 0.0 ? -1 : 1;
    // Both moves enter as magnitudes, so the angle is between 0 and 90 degrees and the signs are
    // applied separately. A radial move of 2 over a thread move of 20 has a tangent of 0.1.
    m_dTaperAngle = std::atan2(std::fabs(m_dRadialMove), std::fabs(m_dThreadMove));
    if (m_nPullOut != 0) {
        m_dChamferBase = c.dKind2(kK2ChamferLeads) * m_dLead;
        m_dChamferAngle = c.dKind2(kK2ChamferAngle) * std::numbers::pi / 180.0;
        // The product without the factor is the travel of one period at the commanded speed. When
        // this minimum wins, the angle becomes 0, so the pull-out runs along the thread axis with
        // no radial rise.
        const double dMin = kMinChamferPeriods * c.tMot.dSpindleCmd * c.tCfg.dFeedToDist * m_dLead;
        if (dMin > m_dChamferBase) {
            m_dChamferBase = dMin;
            m_dChamferAngle = 0.0;
        }
        m_dReturnTarget = dRec(kbReturnTarget);
        m_dRetractTarget = dRec(kbRetractTarget);
        m_daChamfer[0] = m_daChamfer[1] = dSign(m_nThreadSign) * m_dChamferBase;
        m_dChamferRise = std::tan(m_dChamferAngle) * m_dChamferBase;
        m_dTaperRise = std::tan(m_dTaperAngle) * m_dChamferBase;
        // The rises take the side of the retract target, not the sign of the radial move.
        if (m_dRetractTarget < 0.0) {
            m_dChamferRise = -m_dChamferRise;
            m_dTaperRise = -m_dTaperRise;
        }
    } else {
        m_dChamferBase = m_dChamferAngle = m_dChamferRise = m_dTaperRise = 0.0;
        m_daChamfer[0] = m_daChamfer[1] = 0.0;
        m_dReturnTarget = m_dRetractTarget = 0.0;
    }
    m_nThreadType = ucRec(PG_TAutoFIFO::kbThreadSeq);
    m_nPhase = m_nThreadType == 0 || m_nThreadType == 1 ? kStartDelay : kThreading;
    m_nRetract = kRetNone;
    m_daMoved[0] = m_daMoved[1] = 0.0;
    m_dStartWait = m_dWaitCorr = 0.0;
    for (double& d : m_daSpeedCorr)
        d = 0.0;
    // Needs the chamfer lengths and taper rise from above, and must come before IPO_vSetPathLead,
    // which reads the distances it loads.
    IPO_vSetSegment(kSegThread);
    IPO_vSetPathLead();
    m_daOvershoot[0] = m_daOvershoot[1] = 0.0;
    m_dLeadChange = 0.0;
}

// Loads the distance and direction of segment n. The old remainders are read before the loop below
// clears them, since the stop pull-out still needs them.
void IPO_CThread::IPO_vSetSegment(int n) {
    IPO_TContext& c = *m_pCtx;
    double* r = c.tMot.daRemain;
    const double dRemThread = IPO_bAxis(m_nThreadAxis) ? r[m_nThreadAxis] : 0.0;
    const double dRemRadial = IPO_bAxis(m_nRadialAxis) ? r[m_nRadialAxis] : 0.0;
    double dThread = 0.0, dRadial = 0.0;
    const double dSide = m_dRetractTarget < 0.0 ? -1.0 : 1.0;
    switch (n) {
    case kSegThread:
        // The chamfer is cut out of the programmed move: a move of -20 with a chamfer of -2
        // threads -18. Without a pull-out both deductions are 0.
        dThread = m_dThreadMove - m_daChamfer[0];
        dRadial = m_dRadialMove - m_dTaperRise;
        break;
    case kSegChamfer:
        // What the last thread step went too far is taken off the chamfer, so the thread axis
        // still ends at its target: a chamfer of -2 after an overshoot of -0.05 becomes -1.95. The
        // rises are recomputed to match.
        m_daChamfer[0] -= m_daOvershoot[0];
        m_daChamfer[1] -= m_daOvershoot[0];
        m_dChamferRise = dSide * std::fabs(m_daChamfer[0] * std::tan(m_dChamferAngle));
        m_dTaperRise = dSide * std::fabs(m_daChamfer[0] * std::tan(m_dTaperAngle));
        dThread = m_daChamfer[0];
        dRadial = m_dChamferRise;
        break;
    case kSegStopChamfer:
        // This is the travel as it will be once the stop chamfer is done, since the remainder
        // excludes the chamfer. With a move of -20, a chamfer of -2 and -13 left, -5 is done and
        // the result is -7. The retract and return distances are measured from here.
        m_daTravelled[0] = m_dThreadMove - dRemThread;
        m_daTravelled[1] = m_dRadialMove - (dRemRadial + m_dTaperRise) + m_dChamferRise;
        dThread = m_daChamfer[0];
        dRadial = m_dChamferRise;
        break;
    case kSegRetract:
        dRadial = m_dRetractTarget - m_daTravelled[1];
        break;
    case kSegReturn:
        dThread = m_dReturnTarget - m_daTravelled[0];
        break;
    default:
        break;
    }
    for (int a = 0; a < kAxes; ++a) {
        r[a] = 0.0;
        m_daDir[a] = 0.0;
    }
    if (!IPO_bAxis(m_nThreadAxis)) dThread = 0.0;
    if (!IPO_bAxis(m_nRadialAxis)) dRadial = 0.0;
    double dLen = std::hypot(dThread, dRadial);
    // A segment without length gets directions near 0 instead of a division by zero, and
    // IPO_bMoveSegment then finds nothing left to move.
    if (dLen < kZeroTol) dLen = 1.0;
    if (IPO_bAxis(m_nThreadAxis)) {
        r[m_nThreadAxis] = dThread;
        m_daDir[m_nThreadAxis] = dThread / dLen;
    }
    if (IPO_bAxis(m_nRadialAxis)) {
        r[m_nRadialAxis] = dRadial;
        m_daDir[m_nRadialAxis] = dRadial / dLen;
    }
}

void IPO_CThread::IPO_vSetPathLead() {
    const double* r = m_pCtx->tMot.daRemain;
    const double dThread = IPO_bAxis(m_nThreadAxis) ? r[m_nThreadAxis] : 0.0;
    const double dRadial = IPO_bAxis(m_nRadialAxis) ? r[m_nRadialAxis] : 0.0;
    // The lead applies to the axis with the longer programmed move, while the feed runs along the
    // path, so the lead is stretched by path length over that axis's share. Thread 40, radial 30
    // and lead 2 give 2 x 50 / 40 = 2.5. If that share is zero, the plain lead is used.
    const double h = std::fabs(std::fabs(m_dThreadMove) >= std::fabs(m_dRadialMove) ? dThread : dRadial);
    m_dPathLead = h > kZeroTol ? m_dLead * std::hypot(dThread, dRadial) / h : m_dLead;
}

void IPO_CThread::IPO_vUpdateFeed(bool bFlag, bool bFlag2) {
    IPO_TContext& c = *m_pCtx;
    // The accumulated change is deducted only in thread and pull-out segments, and only while the
    // lead stays above zero.
    const double dLead =
        (bFlag || bFlag2) && m_dPathLead > m_dLeadChange ? m_dPathLead - m_dLeadChange : m_dPathLead;
    c.tPath.dFeedPerPeriod = c.tPath.dFeedPerPeriodOvr = dLead * c.tMot.dSpindleCmd * c.tCfg.dFeedToDist;
    // The lead change follows the thread axis whichever way it runs.
    const double u = IPO_bAxis(m_nThreadAxis) ? std::fabs(m_daDir[m_nThreadAxis]) : 0.0;
    if (u > kZeroTol)
        m_dLeadChange +=
            c.tId.nIpoPeriod * dRec(PG_TAutoFIFO::kbThreadLeadChange) * c.tMot.dSpindleCmd / kMsPerMinute / u;
    else
        m_dLeadChange = 0.0;
}

// Expresses the wait for the spindle angle as a path distance and lets the feed use it up, so that
// the axes stand still meanwhile. IPO_vUpdateFeed must have run first.
void IPO_CThread::IPO_vStartAngleWait() {
    IPO_TContext& c = *m_pCtx;
    if (m_nFirst) {
        const int sp = m_nSpindleAxis;
        const int p = c.tCfg.naEncoderPulses[sp] > 0 ? c.tCfg.naEncoderPulses[sp] : 1;
        const std::int32_t nCount =
            std::atomic_ref<std::int32_t>(c.pIpBuf->tPos.naActualPos[sp]).load(std::memory_order_relaxed);
        const int m = nCount % p; // the remainder takes the sign of the count
        int z = 0;
        // z is the count still to go to the next whole turn in the direction of rotation. With
        // 4096 pulses and a positive speed, a count of 1024 leaves 3072 and a count of -1024
        // leaves 1024.
        if (c.pWork->tPos.daActualSpeed[sp] > 0.0)
            z = m >= 0 ? p - m : -m;
        else
            z = m >= 1 ? -m : -m - p;
        // Standing exactly on the turn mark yields a full turn, which is taken as no wait.
        const double dFrac = z == p || z == -p ? 0.0 : static_cast<double>(z) / p;
        m_dStartWait =
            std::fabs(m_dLead * dFrac) + std::fabs(m_dLead * dRec(PG_TAutoFIFO::kbThreadShift) / kDegPerRev);
        m_dWaitSign = -1.0;
        m_nFirst = 0;
    }
    const double s = std::fabs(c.tPath.dFeedPerPeriod);
    if (m_dStartWait > kZeroTol) {
        // The last part of the wait cancels only part of a period: with 0.02 left and a feed of
        // 0.08, the axes already move 0.06.
        if (m_dStartWait <= s) {
            m_dWaitCorr = m_dWaitSign * m_dStartWait;
            m_dStartWait = 0.0;
        } else {
            m_dWaitCorr = m_dWaitSign * s;
            m_dStartWait -= s;
        }
    } else {
        m_dWaitCorr = 0.0;
    }
}

void IPO_CThread::IPO_vSpindleCorrection() {
    IPO_TContext& c = *m_pCtx;
    for (double& d : m_daSpeedCorr)
        d = 0.0;
    const double n = c.tMot.dSpindleCmd;
    auto ready = [&](int a) { return !IPO_bAxis(a) || c.pWork->tPos.naServoReady[a] == 1; };
    // Written as a negated comparison, the speed test also rejects a NaN, and it keeps the
    // division by n below from meeting zero.
    if (m_dStartWait >= kZeroTol || !ready(m_nThreadAxis) || !ready(m_nRadialAxis) || !(n > kMinSpeed) ||
        !IPO_bAxis(m_nThreadAxis))
        return;
    const double dAct = std::fabs(c.pWork->tPos.daActualSpeed[m_nSpindleAxis]);
    const double u = m_daDir[m_nThreadAxis];
    const double uu = std::fabs(u) < kZeroTol ? 1.0 : std::fabs(u);
    const double v = std::fabs(c.tPath.dFeedPerPeriod * u);
    const double e = (dAct - n) / n;
    // The correction has the sign of the motion when the spindle is fast: a feed of 0.08 along -1
    // at 510 instead of 500 turns gives -0.0016. The radial axis gets the same share of its own
    // step, which keeps the path direction.
    m_daSpeedCorr[m_nThreadAxis] = v * e * u / uu;
    if (IPO_bAxis(m_nRadialAxis)) m_daSpeedCorr[m_nRadialAxis] = v * (m_daDir[m_nRadialAxis] / uu) * e;
}

bool IPO_CThread::IPO_bMoveSegment(bool bSynchronous, bool bCarry, bool bFlag2) {
    IPO_TContext& c = *m_pCtx;
    IPO_vUpdateFeed(bCarry, bFlag2);
    double L = c.tPath.dFeedPerPeriod;
    if (bSynchronous) {
        // The wait goes first, because the correction is suppressed while any of it is left.
        IPO_vStartAngleWait();
        IPO_vSpindleCorrection();
        L += m_dWaitCorr;
    } else {
        for (double& d : m_daSpeedCorr)
            d = 0.0;
    }
    bool bOn = false;
    double daTaken[kAxes] = {};
    const int naAxes[2] = {m_nThreadAxis, m_nRadialAxis};
    for (int k = 0; k < 2; ++k) {
        const int a = naAxes[k];
        if (!IPO_bAxis(a)) continue;
        double& rem = c.tMot.daRemain[a];
        const double dStep = L * m_daDir[a];
        // The speed correction leaves the remaining distance and reaches the axis with this increment.
        const double dCorr = m_daSpeedCorr[a];
        rem -= dCorr;
        double dInc = 0.0;
        if (std::fabs(rem) < kEndTol) {
            dInc = 0.0;
        } else if (std::fabs(rem) < std::fabs(dStep)) {
            // Ahead of a pull-out the full step is made, so the axes do not slow down at the
            // joint. With -0.03 left and a step of -0.08, the overshoot is -0.05, which
            // kSegChamfer takes back. Otherwise the step is cut to land on the end.
            if (bCarry && m_nPullOut != 0) {
                dInc = dStep;
                m_daOvershoot[k] = dStep - rem;
            } else {
                dInc = rem;
            }
            rem = 0.0;
        } else {
            dInc = dStep;
            rem -= dStep;
            bOn = true;
        }
        c.tMot.daInc[a] = daTaken[a] = dInc + dCorr;
        m_daSpeedCorr[a] = 0.0;
    }
    // If the increments are not passed on, they do not count as travel and the overshoot is
    // cleared, so the chamfer is not shortened by it. The segment stays unfinished.
    if (!bPassIncrements(daTaken, false)) {
        m_daOvershoot[0] = m_daOvershoot[1] = 0.0;
        return true;
    }
    for (int k = 0; k < 2; ++k)
        if (IPO_bAxis(naAxes[k])) m_daMoved[k] += daTaken[naAxes[k]];
    // One axis with distance left is enough to keep the segment going.
    if (bOn) return true;
    c.tPath.nInPosWaitTime = 0;
    for (int k = 0; k < 2; ++k)
        if (IPO_bAxis(naAxes[k])) c.tPath.daLastMotion[naAxes[k]] = 0.0;
    return false;
}

// Runs chamfer, radial retract and return in turn, without spindle correction. Each finished step
// loads the next one, which moves from the following call. The path lead is not renewed, so these
// moves keep the feed of the thread segment.
bool IPO_CThread::IPO_bRetract() {
    switch (m_nRetract) {
    case kRetChamfer:
        if (!IPO_bMoveSegment(false, false, false)) {
            IPO_vSetSegment(kSegRetract);
            m_nRetract = kRetRadial;
        }
        return true;
    case kRetRadial:
        if (!IPO_bMoveSegment(false, false, false)) {
            IPO_vSetSegment(kSegReturn);
            m_nRetract = kRetReturn;
        }
        return true;
    case kRetReturn:
        if (!IPO_bMoveSegment(false, false, false)) {
            IPO_vSetBlockWord(m_nPullOut == kPullOutSingle ? kBlockWordSingle : kBlockWordOther);
            m_nRetract = kRetFinished;
        }
        return true;
    default:
        return false;
    }
}
