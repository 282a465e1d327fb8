/*
 * Provides the services the motion generators share, and the generators for rapid positioning and
 * straight feed moves. Per period a generator takes over a new record if there is one, turns its
 * amounts per program slot into remaining distances per physical axis, cuts one increment per axis
 * from them and passes these through bPassIncrements. When nothing is left and its waits are over,
 * vEndBlock reports the end. Blocks are linked through the context: daLastMotion and
 * nInPosWaitTime, left by one block, decide whether and how long the next one waits at the
 * transition.
 */
#include "IPO_CGenerator.h"

#include "IPO_CAccelFilter.h"
#include "IPO_CRefReturn.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <cmath>
#include <cstring>

namespace {

using namespace IPO_Gen;
constexpr int kAxes = IPO_Ctx::kAxes;

// Slots above 8 also count as in the channel here, although the path length of a linear block
// leaves them out.
bool bInChannel(const IPO_TContext& c, int a) {
    return c.tCfg.naAxisSlot[a] != IPO_Ctx::kNone;
}

// Zero counts as positive, so an axis without a move still gets a usable direction.
double dSign(double v) {
    return v < 0.0 ? -1.0 : 1.0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Generator base

IPO_CGenerator::IPO_CGenerator(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_tCompanion(pCtx), m_naStepFlag{}, m_nState(0),
      m_nSkipHistory(1), m_naSkipEnable{}, m_nTransition(kTransIdle), m_naPlaneAxis{-1, -1}, m_nTimer(0),
      m_dCornerAngle(0.0), m_naInt{} {
    // The enables of the first signal set are read once, here; a parameter changed later has no
    // effect on this object. Those of the second set are read at each call of IPO_nSkipSignal.
    for (int n = 0; n < 4; ++n)
        m_naSkipEnable[n] = IPO_nRound(pCtx->dKind2(kK2SkipEnable + n));
    // This writes to the work area and the signal words, so the context must be fully connected
    // before a generator is constructed.
    IPO_vResetBase();
}

std::uint8_t IPO_CGenerator::ucRec(std::size_t nByte) const {
    return m_pCtx->pCurRec->rucAt(nByte);
}

double IPO_CGenerator::dRec(std::size_t nByte) const {
    double d;
    // Copied bytewise, because the record is a plain byte area and a cast pointer would break the
    // aliasing rules.
    std::memcpy(&d, m_pCtx->pCurRec->pucAt(nByte), sizeof d);
    return d;
}

// The record's stop-point byte chooses between the two end states. Call it only after all waits,
// since nothing here checks them.
void IPO_CGenerator::vEndBlock() {
    m_pCtx->tMot.naBlockState[kMotionPart] = ucRec(kbStopPoint) ? kStateStopPoint : kStateDone;
}

// Consumes the new-block flag, so a block is set up once even though the generator runs in each
// period.
bool IPO_CGenerator::bTakeNewBlock() {
    int& rnNew = m_pCtx->tPath.naNewBlock[kMotionPart];
    if (rnNew != 1) return false;
    rnNew = 0;
    return true;
}

// A hold takes effect only for a record that allows it; other blocks run on while the latch is
// set.
bool IPO_CGenerator::bHeld() {
    IPO_TContext& c = *m_pCtx;
    if (c.tPath.nHoldLatch == 1 && ucRec(kbHoldable)) {
        c.tMot.naBlockState[kMotionPart] = kStateHeld;
        return true;
    }
    // Resumed after a hold: the block is in execution again (a negative state reads as ended).
    if (c.tMot.naBlockState[kMotionPart] == kStateHeld) c.tMot.naBlockState[kMotionPart] = kStateRunning;
    return false;
}

// rnArmed is cleared once the wait is over, so the spindle is not asked again later in the block.
// A flag that was never armed passes at once.
bool IPO_CGenerator::bSpindleWaitDone(int& rnArmed) {
    if (rnArmed && !IPO_nSpindleArrivalWait()) return false;
    rnArmed = 0;
    return true;
}

// Works like bSpindleWaitDone. Waiting in counting mode lets the time left in nInPosWaitTime run
// down before the axes count as in position.
bool IPO_CGenerator::bExactStopDone(int& rnArmed) {
    if (rnArmed && !IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return false;
    rnArmed = 0;
    return true;
}

// True while the transition at the block start still waits. pdMotion must be this block's own
// first increments, because they are compared with the last motion of the block before.
bool IPO_CGenerator::bTransitionWait(int& rnArmed, const double* pdMotion) {
    if (!rnArmed) return false;
    if (IPO_nBlockTransition(rnArmed, pdMotion, false) != 0) return true;
    rnArmed = 0;
    return false;
}

// Gives the distance back when the filter does not let the increments through. If 5 of 20 were
// taken, 15 remain and the refusal restores 20, so the step is repeated and not lost. pdTaken must
// hold exactly what was subtracted from daRemain.
bool IPO_CGenerator::bPassIncrements(const double* pdTaken, bool bWait) {
    IPO_TContext& c = *m_pCtx;
    if (IPO_nOvertravelFilter(c.tMot.daInc, false, true, bWait)) return true;
    for (int a = 0; a < kAxes; ++a)
        c.tMot.daRemain[a] += pdTaken[a];
    return false;
}

// Feed per period for a path move. A negative dCap means no cap. The axis speed limits come last,
// since they depend on the direction of the remaining move and must hold for the feed finally
// used.
void IPO_CGenerator::vPathFeed(double dCap) {
    IPO_TContext& c = *m_pCtx;
    if (c.tPath.nSpindleSpeedMode == 1 || c.tPath.nSpindleSpeedMode == 3)
        IPO_vFeedPerRevolution(false, false);
    else
        IPO_vFeedPerMinute(false, false);
    if (dCap >= 0.0 && c.tPath.dFeedPerPeriodOvr > dCap) c.tPath.dFeedPerPeriodOvr = dCap;
    c.tPath.dFeedPerPeriodOvr = IPO_dDirSpeedLimitAxes(c.tMot.daRemain, c.tPath.dFeedPerPeriodOvr);
}

// Returns the shared state to rest; the generators call it first in their own reset.
void IPO_CGenerator::IPO_vResetBase() {
    IPO_CModuleBase::IPO_vResetBase();
    IPO_TContext& c = *m_pCtx;
    for (int& f : m_naStepFlag)
        f = 0;
    m_nState = 0;
    m_nTransition = kTransIdle;
    m_nSkipHistory = 1;
    c.tPath.nInPosWaitTime = 0;
    m_nTimer = 0;
    for (int& n : m_naInt)
        n = 0;
    for (int a = 0; a < kAxes; ++a) {
        // Axes not in use are left alone. For the others a reference search broken off by the
        // reset is cancelled, together with its PLC bit.
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        c.pWork->tIpo.naGridLatch[a] = 0;
        c.pWork->tIpo.naDriveRefWord[a] = 0;
        IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwRefSeq, a, a, 0);
    }
}

// The channel override applies only if the PLC does not suppress it, the record allows it and the
// caller does not ask to ignore it. Otherwise the factor is 1.
double IPO_CGenerator::dFeedFactor(bool bIgnoreOverride) const {
    const IPO_TContext& c = *m_pCtx;
    if (!IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGw2, kNoOverrideBit, kNoOverrideBit) &&
        ucRec(kbOverride) && !bIgnoreOverride)
        return c.tOp.dChannelFeedOverride;
    return 1.0;
}

// With bUseDryRun true the programmed feed applies even in a dry run. With false a dry run
// replaces both feed values by the dry-run feed, and no override is applied to it.
void IPO_CGenerator::IPO_vFeedPerMinute(bool bUseDryRun, bool bIgnoreOverride) {
    IPO_TContext& c = *m_pCtx;
    const double f = c.tCfg.dFeedToDist;
    if (c.tOp.nDryRun && !bUseDryRun) {
        c.tPath.dFeedPerPeriod = c.tPath.dFeedPerPeriodOvr = c.dKind2(kK2DryRunFeed) * f;
    } else {
        c.tPath.dFeedPerPeriod = c.tPath.dProgFeed * f;
        c.tPath.dFeedPerPeriodOvr = dFeedFactor(bIgnoreOverride) * c.tPath.dFeedPerPeriod;
    }
    IPO_vFeedClamp();
}

void IPO_CGenerator::IPO_vFeedPerRevolution(bool bUseDryRun, bool bIgnoreOverride) {
    IPO_TContext& c = *m_pCtx;
    const double f = c.tCfg.dFeedToDist;
    const int s = c.tCfg.nSpindleAxis;
    // The actual spindle speed is used without its sign. Without a valid spindle axis it is 0, so
    // the programmed feed becomes 0 and the axes wait.
    const double dRev = s >= 0 && s < kAxes ? std::fabs(c.pWork->tPos.daActualSpeed[s]) : 0.0;
    if (c.tOp.nDryRun && !bUseDryRun) {
        c.tPath.dFeedPerPeriod = c.tPath.dFeedPerPeriodOvr = c.dKind2(kK2DryRunFeed) * f;
    } else {
        c.tPath.dFeedPerPeriod = dRev * c.tPath.dProgFeed * f;
        c.tPath.dFeedPerPeriodOvr = dFeedFactor(bIgnoreOverride) * c.tPath.dFeedPerPeriod;
    }
    IPO_vFeedClamp();
}

// Limits only the feed with override; dFeedPerPeriod keeps the programmed value. A limit of about
// 0 means no limit. The margin of 1e-6 keeps a feed equal to the limit from being reported as
// clamped.
void IPO_CGenerator::IPO_vFeedClamp() {
    IPO_TContext& c = *m_pCtx;
    const double L = c.dKind2(kK2MaxCutFeed);
    if (L < 1e-6 || IPO_nRound(c.dKind2(kK2NoFeedClamp)) != 0) return;
    const double Lp = L * c.tCfg.dFeedToDist;
    if (Lp + 1e-6 < c.tPath.dFeedPerPeriodOvr) {
        c.tPath.dFeedPerPeriodOvr = Lp;
        IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFw950, kFeedClampedBit, kFeedClampedBit, 1);
    } else {
        IPO_vClearFeedClamp();
    }
}

void IPO_CGenerator::IPO_vClearFeedClamp() {
    IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFw950, kFeedClampedBit, kFeedClampedBit, 0);
}

// The answer is 0 for a skip number outside 1 to 4. A poll returns 1 for a rising edge of the
// signal, 2 for a position latched by the position loop and 0 for neither.
int IPO_CGenerator::IPO_nSkipSignal(int nOp, bool bSecondSet) {
    IPO_TContext& c = *m_pCtx;
    const int n = c.tPath.nSkipNo;
    if (n < 1 || n > 4) return 0;
    const int nEnable = bSecondSet ? IPO_nRound(c.dKind2(kK2SkipEnable2 + n)) : m_naSkipEnable[n - 1];
    switch (nOp) {
    case kSkipArm:
        // Starting the history at 1 means a signal that is already on when the block begins does
        // not count: it has to go off first. Polled levels 1, 1, 0, 1 give 0, 0, 0, 1 when nothing
        // is latched.
        m_nSkipHistory = 1;
        if (nEnable) {
            c.pWork->tIpo.nSkipArm = 1;
            c.pWork->tIpo.nSkipChannel = IPO_nRound(c.dKind2((bSecondSet ? kK2SkipChan2 : kK2SkipChan) + n));
        }
        return 1;
    case kSkipPoll: {
        const int s = IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwSkip, n - 1, n - 1);
        if (m_nSkipHistory || !s) {
            m_nSkipHistory = s;
            return nEnable && c.pWork->tPos.nSkipAck != 0 ? 2 : 0;
        }
        return 1;
    }
    case kSkipDisarm:
        if (nEnable) c.pWork->tIpo.nSkipArm = 0;
        return 1;
    default:
        return 0;
    }
}

void IPO_CGenerator::IPO_vSetInPositionTime(int nMs) {
    m_pCtx->tPath.nInPosWaitTime = nMs;
    // The timer restarts with each new time, otherwise periods counted for an earlier wait would
    // shorten this one.
    m_nTimer = 0;
}

// Decides in the first period of a block whether the axes must lose speed first, then waits until
// they have. Arming at the block start only sets the state; the comparison needs the first
// increments and follows in a later call. 1 means wait, 0 means go on.
int IPO_CGenerator::IPO_nBlockTransition(int nKind, const double* pdInc, bool bArm) {
    IPO_TContext& c = *m_pCtx;
    const double f = c.tCfg.dFeedToDist;
    if (bArm) {
        m_nTransition = kTransArmed;
        return 0;
    }
    const auto rotaryScale = [&](int a) { return IPO_bRotary(c, a) ? c.dKind2(kK2RotaryFactor) : 1.0; };
    const auto checked = [&](int a) {
        const int s = c.tCfg.naAxisSlot[a];
        return s >= 0 && s <= 8;
    };
    if (m_nTransition == kTransArmed) {
        if (nKind == kTransitionCorner) {
            const int g = IPO_nRound(c.pCurRec->daModalG[kModalPlane]);
            // The modal plane selects the two slots in order: 17 gives 0 and 1, 18 gives 2 and 0,
            // any other value 1 and 2.
            const int s0 = g == 17 ? 0 : g == 18 ? 2 : 1;
            const int s1 = g == 17 ? 1 : g == 18 ? 0 : 2;
            const int a0 = c.tCfg.naSlotAxis[s0], a1 = c.tCfg.naSlotAxis[s1];
            m_naPlaneAxis[0] = a0;
            m_naPlaneAxis[1] = a1;
            if (a0 < 0 || a0 >= kAxes || a1 < 0 || a1 >= kAxes) return 0;
            const double lx = c.tPath.daLastMotion[a0], ly = c.tPath.daLastMotion[a1];
            // Without motion in the plane on either side of the transition there is no direction
            // to compare, so no wait is needed.
            if ((std::fabs(lx) < 1e-6 && std::fabs(ly) < 1e-6) ||
                (std::fabs(pdInc[a0]) < 1e-6 && std::fabs(pdInc[a1]) < 1e-6))
                return 0;
            const double dLimit = c.dKind2(kK2CornerAngle);
            if (dLimit > 179.999999) {
                m_nTransition = kTransWaiting;
                return 1;
            }
            // The angle is measured inside the corner: directions 30 degrees apart give 150. With
            // a limit of 160 that waits, with a limit of 120 it goes on. A limit above 179.999999
            // waits at any transition that has motion on both sides.
            m_dCornerAngle =
                180.0 - std::fabs(IPO_dAngle(lx, ly, pdInc[a0], pdInc[a1], 1, false)) * kRadToDeg;
            if (m_dCornerAngle <= dLimit) {
                m_nTransition = kTransWaiting;
                return 1;
            }
            return 0;
        }
        // The other kind compares each axis alone: one speed step above the limit is enough to
        // wait. Dividing by f turns distance per period back into the feed unit of the parameter,
        // and rotary axes get their own factor.
        for (int a = 0; a < kAxes; ++a)
            if (checked(a) &&
                std::fabs((c.tPath.daLastMotion[a] - pdInc[a]) / f) > c.dKind2(kK2SpeedStep) * rotaryScale(a))
                m_nTransition = kTransWaiting;
        return m_nTransition == kTransArmed ? 0 : 1;
    }
    if (m_nTransition == kTransWaiting) {
        m_nTimer += c.tId.nIpoPeriod;
        // The present period is allowed for: with a period of 8 ms, a time of 24 ms and the timer
        // starting at 0, the first call waits at 8 and the second, at 16, goes on to the speed
        // check.
        if (m_nTimer < c.tPath.nInPosWaitTime - c.tId.nIpoPeriod) return 1;
        // The generator holds its increments while it waits, so what the output stage's filter still
        // lets out per period is the speed the axis has yet to lose.
        const auto moving = [&](int a) {
            return a >= 0 && a < kAxes &&
                   std::fabs(c.tMot.daFiltInc[a]) / f > c.dKind2(kK2SettleSpeed) * rotaryScale(a);
        };
        if (nKind == kTransitionCorner) {
            if (moving(m_naPlaneAxis[0]) || moving(m_naPlaneAxis[1])) return 1;
        } else {
            for (int a = 0; a < kAxes; ++a)
                if (checked(a) && moving(a)) return 1;
        }
        return 0;
    }
    // The idle state answers with a wait, so the check has to be armed before it is asked.
    return 1;
}

void IPO_CPendingGenerator::IPO_vRun() {
    vHoldWithAlarm();
}

// Keeps the block in execution without moving and without ending it, so the program does not run
// on past it. The alarm and the line number are written in the block's first period only.
void IPO_CGenerator::vHoldWithAlarm() {
    IPO_TContext& c = *m_pCtx;
    if (c.tPath.naNewBlock[kMotionPart] == 1) {
        const int nKind = c.tMot.nBlockKind;
        // The kind serves as a bit number in a PLC word of 32 bits, hence the range check.
        if (nKind >= 0 && nKind < 32) {
            IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, 0);
            IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwHeldKind, nKind, nKind, 1);
        }
        MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdAlarmLine + 2000 * c.tId.nChannel),
                           static_cast<double>(c.pCurRec->nLine));
    }
    c.tMot.naBlockState[kMotionPart] = kStateRunning;
    c.tPath.naNewBlock[kMotionPart] = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Positioning

IPO_CPositioning::IPO_CPositioning(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_daDir{}, m_daRapid{}, m_daStep{}, m_daShift{}, m_daShiftLeft{}, m_daShiftStep{},
      m_naShiftAimed{}, m_nRefActive(0) {}

void IPO_CPositioning::IPO_vReset() {
    IPO_vResetBase();
    m_nRefActive = 0;
    for (int a = 0; a < kAxes; ++a) {
        m_daStep[a] = m_daShiftLeft[a] = 0.0;
        m_pCtx->tMot.daRemain[a] = 0.0;
    }
}

// Order of a positioning block: an optional reference search, the wait for the axes to rest, the
// move, and again the wait for rest.
void IPO_CPositioning::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    if (c.tPath.naNewBlock[kMotionPart] == 1) {
        c.tPath.naNewBlock[kMotionPart] = 0;
        IPO_vBeginBlock();
    }
    // The search runs ahead of the hold test, so a hold does not interrupt it. In the period in
    // which it finishes, the block goes on with its own move.
    if (m_nRefActive) {
        const int a = c.tPath.nAttachedAxis;
        if (IPO_nReferenceStep(a, false) == 0) {
            IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, 951 + a, 5, 5, 1);
            return;
        }
        IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, 951 + a, 5, 5, 0);
        m_nRefActive = 0;
    }
    if (c.tPath.nHoldLatch == 1 && ucRec(kbHoldable)) {
        c.tMot.naBlockState[kMotionPart] = kStateHeld;
        return;
    }
    // Resumed after a hold: the block is in execution again (a negative state reads as ended).
    if (c.tMot.naBlockState[kMotionPart] == kStateHeld) c.tMot.naBlockState[kMotionPart] = kStateRunning;
    if (m_naStepFlag[kWaitBefore]) {
        if (!IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return;
        m_naStepFlag[kWaitBefore] = 0;
    }
    if (IPO_bInterpolate()) return;
    if (m_naStepFlag[kWaitAfter]) {
        if (!IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return;
        m_naStepFlag[kWaitAfter] = 0;
    }
    vEndBlock();
}

void IPO_CPositioning::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    IPO_vSetTimeConstants();
    m_naStepFlag[kWaitAfter] = m_naStepFlag[kWaitBefore] = 1;
    m_nRefActive = 0;
    const int a = c.tPath.nAttachedAxis, s = c.tPath.nAttachedSlot;
    // The search is started only for a valid attached axis that has not been referenced yet and
    // that this record addresses. The restart call merely resets the step counter; the motion
    // begins in IPO_vRun.
    if (IPO_nRound(std::fabs(c.dKind2(15587 - 12268))) != 0 && a >= 0 && a < kAxes && s >= 0 && s < 10 &&
        !c.tMot.naRefDone[a] && c.tCfg.naAttachFlag[a] && ucRec(PG_TAutoFIFO::kbAttrA + s)) {
        IPO_nReferenceStep(a, true);
        m_nRefActive = 1;
    }
    for (int n = 0; n < PG_TAutoFIFO::kAxisSlots; ++n) {
        const int ax = c.tCfg.naSlotAxis[n];
        if (ax >= 0 && ax < kAxes) c.tMot.daRemain[ax] = dRec(PG_TAutoFIFO::kbAmountA + 8 * n);
    }
    for (int ax = 0; ax < kAxes; ++ax)
        if (bInChannel(c, ax)) m_daDir[ax] = c.tMot.daRemain[ax] < 0.0 ? -1.0 : 1.0;
}

// Adapts filter time and rapid rate to the length of the move, so that a short move does not get
// the full time constant. First the axes in use get their configured time, then the slotted axes
// get the time for this block.
void IPO_CPositioning::IPO_vSetTimeConstants(std::size_t nbAmounts) {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse)
            IPO_vFilterMode(IPO_Filter::kModeAxis, false, a, IPO_nRound(c.dKind2(kK2RapidTime + a)), true);
    const double Tmin = c.dKind2(kK2RapidTimeMin);
    for (int n = 0; n < PG_TAutoFIFO::kAxisSlots; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (a < 0 || a >= kAxes) continue;
        const double T = c.dKind2(kK2RapidTime + a);
        const double v = c.dKind2(kK2RapidRate + a);
        const double d = std::fabs(dRec(nbAmounts + 8 * n));
        // r is the distance covered at full rate during the time constant. With T = 100 ms, 2
        // units per period and a period of 8 ms, r is 25. A move of 10 then gets 10 / 25 of the
        // time, 40 ms, and below the same share of the rate, 0.4 v.
        double r = T * (v * c.tCfg.dFeedToDist) / c.tId.nIpoPeriod;
        // Keeps the division below defined when the time constant or the rate is 0.
        if (r < 1e-6) r = 1e-6;
        double Tp = T;
        if (r > d) {
            Tp = d / r * T;
            if (Tp < Tmin && Tp < T) Tp = Tmin;
        }
        const int nTime = Tmin > Tp && Tp < T ? MAP_Layout::nTrunc(Tmin) : MAP_Layout::nTrunc(Tp);
        IPO_vFilterMode(IPO_Filter::kModeAxis, false, a, nTime, true);
        m_daRapid[a] = T > 1.000001 && Tp > 1.000001 ? Tp / T * v : v;
    }
}

void IPO_CPositioning::IPO_vUpdateSteps() {
    IPO_TContext& c = *m_pCtx;
    const double f = c.tCfg.dFeedToDist;
    // In a dry run the axes use the dry-run feed unless the parameter keeps rapid moves at their
    // rapid rate.
    const bool bRapid = !c.tOp.nDryRun || IPO_nRound(std::fabs(c.dKind2(kK2DryRunNoRapid))) != 0;
    double dSum = 0.0, dOvr = 0.0;
    for (int a = 0; a < kAxes; ++a) {
        if (!bInChannel(c, a)) continue;
        double s;
        if (bRapid) {
            s = c.tOp.daRapidOverride[a] * m_daRapid[a] * f;
        } else {
            s = c.dKind2(kK2DryRunFeed) * f;
            if (IPO_bRotary(c, a)) s *= c.dKind2(kK2RotaryFeed);
        }
        const double dir = m_daDir[a];
        // The slow-down applies only in the direction of travel, and needs both a positive
        // position parameter and the signal of that direction. An axis moving away from the slow
        // zone keeps its speed.
        const bool bSlow = (c.dKind2(kK2SlowPos + a) > 0.0 && dir > 0.0 &&
                            IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, IPO_Base::kGwDirSlowPos, a, a)) ||
                           (c.dKind2(kK2SlowNeg + a) > 0.0 && dir < 0.0 &&
                            IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, IPO_Base::kGwDirSlowNeg, a, a));
        if (bSlow) s = IPO_dMin(s, c.dKind2(kK2SlowFeed + a) * f);
        m_daStep[a] = s;
        // The rapid path speed counts the linear kinds and the plain rotary kind.
        if (const int k = c.tCfg.naFeedKind[a]; IPO_Ctx::bLinearKind(k) || k == IPO_Ctx::kFeedRotary) {
            dSum += s * s;
            const double o = c.tOp.daRapidOverride[a];
            dOvr += s * s * o * o;
        }
    }
    const double root = std::sqrt(dSum);
    // The check on f avoids a division by zero while no feed factor is set.
    c.tPath.dProgFeed = f > 0.0 ? root / f : 0.0;
    c.tPath.dFeedPerPeriod = root;
    c.tPath.dFeedPerPeriodOvr = std::sqrt(dOvr);
}

// Each axis runs at its own step and stops when its distance is used up, so the path is in general
// not a straight line. True means call again in the next period.
bool IPO_CPositioning::IPO_bInterpolate() {
    IPO_TContext& c = *m_pCtx;
    IPO_vUpdateSteps();
    bool bLeft = false;
    double daTaken[kAxes] = {};
    for (int a = 0; a < kAxes; ++a) {
        c.tMot.daInc[a] = 0.0;
        if (!bInChannel(c, a) || std::fabs(c.tMot.daRemain[a]) < kZeroTol) continue;
        const double s = m_daStep[a] * m_daDir[a];
        // An exact fit takes the other branch and reports more to come. The next call then finds
        // nothing left and ends the move.
        if (std::fabs(s) > std::fabs(c.tMot.daRemain[a])) {
            c.tMot.daInc[a] = c.tMot.daRemain[a];
            c.tMot.daRemain[a] = 0.0;
        } else {
            c.tMot.daInc[a] = s;
            c.tMot.daRemain[a] -= s;
            bLeft = true;
        }
        daTaken[a] = c.tMot.daInc[a];
    }
    if (!bPassIncrements(daTaken, false)) return true;
    if (bLeft) return true;
    c.tPath.nInPosWaitTime = 0;
    for (int a = 0; a < kAxes; ++a)
        c.tPath.daLastMotion[a] = m_daDir[a] * m_daStep[a];
    return false;
}

// One step of the reference search for one axis, called once per period. 0 means still searching,
// 1 finished. An invalid axis reports finished, so the caller does not wait for it. The step
// number is kept per axis in m_naInt.
int IPO_CPositioning::IPO_nReferenceStep(int a, bool bRestart) {
    IPO_TContext& c = *m_pCtx;
    if (a < 0 || a >= kAxes) return 1;
    int& st = m_naInt[a];
    if (bRestart) {
        st = 0;
        return 0;
    }
    const double f = c.tCfg.dFeedToDist;
    const auto ap = [&](int n) { return c.dKind2(n - 12268 + a); };
    switch (st) {
    case 0:
        c.tMot.naRefDone[a] = 0;
        c.pWork->tIpo.naCountDir[a] = 0;
        IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFwRefSeq, a, a, 1);
        // A non-zero parameter 14041 skips the two steps that follow the signal in word 25 and
        // goes straight to the search for the marker.
        st = IPO_nRound(std::fabs(ap(14041))) != 0 ? 3 : 1;
        return 0;
    case 1:
        c.tMot.daInc[a] = ap(14155) * c.tOp.daFeedOverride[a] * f;
        // Steps 1 and 2 look for the signal to come on and then to go off again. Only the first of
        // them follows the feed override.
        if (IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, 25, a, a)) st = 2;
        return 0;
    case 2:
        c.tMot.daInc[a] = ap(14187) * f;
        if (!IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, 25, a, a)) st = 3;
        return 0;
    case 3:
        c.tMot.daInc[a] = ap(14219) * f;
        // The latch request is renewed in each period until the position loop reports the marker,
        // and is then withdrawn.
        c.pWork->tIpo.naGridLatch[a] = 1;
        if (c.pWork->tPos.naRefMarkDone[a] != 0) {
            c.pWork->tIpo.naGridLatch[a] = 0;
            IPO_vServoOnWords(a, false, true, false);
            m_daShift[a] = m_daShiftLeft[a] = ap(14283);
            m_daShiftStep[a] = ap(14251) * f;
            m_naShiftAimed[a] = 0;
            st = 4;
        }
        return 0;
    case 4: {
        // As in the reference return: the shift is moved from the marker once the axis rests after the hold.
        if (!m_naShiftAimed[a]) {
            if (!IPO_nInPosWait(a, IPO_Base::kCount, false)) return 0;
            // What the axis ran past the marker while stopping is taken off the shift. With a
            // shift of 5.0 and 0.2 already past, 4.8 remain.
            m_daShiftLeft[a] = m_daShift[a] - IPO_dFromMarker(c, a);
            m_naShiftAimed[a] = 1;
        }
        double inc = 0.0;
        const int more = IPO_nMoveByStep(m_daShiftLeft[a], m_daShiftStep[a], inc);
        c.tMot.daInc[a] = inc;
        if (!more && IPO_nInPosWait(a, IPO_Base::kCount, false)) st = 5;
        return 0;
    }
    case 5:
        IPO_vReferenceSetUp(c, a, m_daShift[a], ap(14219));
        // Marks the axis as referenced, so later positioning blocks do not start the search again.
        c.tMot.naRefDone[a] = 1;
        st = 0;
        return 1;
    default:
        st = 0;
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Linear

IPO_CLinear::IPO_CLinear(IPO_TContext* pCtx)
    : IPO_CGenerator(pCtx), m_nLinearAxes(0), m_nBlockTime(0), m_daUnit{}, m_dRotaryMax(0.0) {}

void IPO_CLinear::IPO_vReset() {
    IPO_vResetBase();
    for (int a = 0; a < kAxes; ++a) {
        m_daUnit[a] = 0.0;
        m_pCtx->tMot.daRemain[a] = 0.0;
    }
}

// A straight feed move: the spindle wait, the interpolation, then the exact stop if the record
// asks for it. During the exact stop IPO_bInterpolate is still called; with nothing left it clears
// the increments.
void IPO_CLinear::IPO_vRun() {
    IPO_TContext& c = *m_pCtx;
    if (c.tPath.naNewBlock[kMotionPart] == 1) {
        c.tPath.naNewBlock[kMotionPart] = 0;
        IPO_vBeginBlock();
    }
    if (c.tPath.nHoldLatch == 1 && ucRec(kbHoldable)) {
        c.tMot.naBlockState[kMotionPart] = kStateHeld;
        return;
    }
    // Resumed after a hold: the block is in execution again (a negative state reads as ended).
    if (c.tMot.naBlockState[kMotionPart] == kStateHeld) c.tMot.naBlockState[kMotionPart] = kStateRunning;
    IPO_vFilterMode(IPO_Filter::kModeChannel, true, 0, 0, false);
    if (m_naStepFlag[kSpindleWait]) {
        if (!IPO_nSpindleArrivalWait()) return;
        m_naStepFlag[kSpindleWait] = 0;
    }
    if (IPO_bInterpolate()) return;
    if (m_naStepFlag[kExactStop]) {
        if (!IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return;
        m_naStepFlag[kExactStop] = 0;
    }
    vEndBlock();
    IPO_vClearFeedClamp();
}

// Loads the record and turns the distances into shares of the path, which stay fixed for the whole
// block. Only the feed is worked out anew in each period.
void IPO_CLinear::IPO_vBeginBlock() {
    IPO_TContext& c = *m_pCtx;
    m_naStepFlag[kExactStop] = ucRec(PG_TAutoFIFO::kbExactStopLinear);
    // A linear record has no spindle-arrival byte (the slot attributes run to 977, the exact stop is 978).
    m_naStepFlag[kSpindleWait] = 0;
    m_naStepFlag[kTransKind] = 0;
    if (bTransitionClass(static_cast<std::int8_t>(ucRec(kbRecordClass)))) {
        // A kind of 0 leaves the transition check off. Otherwise it is armed here, and the first
        // increments of the block are judged in IPO_bInterpolate.
        m_naStepFlag[kTransKind] = IPO_nRound(c.dKind2(kK2TransitionKind));
        IPO_nBlockTransition(m_naStepFlag[kTransKind], c.tMot.daInc, true);
    }
    c.tPath.dProgFeed = std::fabs(dRec(kbFeed));
    for (int n = 0; n < PG_TAutoFIFO::kAxisSlots; ++n) {
        const int a = c.tCfg.naSlotAxis[n];
        if (a >= 0 && a < kAxes) c.tMot.daRemain[a] = dRec(PG_TAutoFIFO::kbAmountA + 8 * n);
    }
    const auto inPath = [&](int a) { return c.tCfg.naAxisSlot[a] >= 0 && c.tCfg.naAxisSlot[a] <= 8; };
    double L = 0.0;
    m_nLinearAxes = 0;
    for (int n = 0; n <= 8; ++n) {
        // Rotary and attached axes do not lengthen the path, because the programmed feed is meant
        // for the linear axes.
        const int a = c.tCfg.naSlotAxis[n];
        if (a < 0 || a >= kAxes || IPO_bRotary(c, a) || c.tCfg.naAttachFlag[a] ||
            std::fabs(c.tMot.daRemain[a]) < 1e-6)
            continue;
        L += c.tMot.daRemain[a] * c.tMot.daRemain[a];
        ++m_nLinearAxes;
    }
    L = std::sqrt(L);
    double R = 0.0;
    // Without a moving linear axis the rotary axes make up the path themselves, and the feed
    // applies to their common length.
    if (m_nLinearAxes == 0) {
        for (int n = 0; n <= 8; ++n) {
            const int a = c.tCfg.naSlotAxis[n];
            if (a >= 0 && a < kAxes && IPO_bRotary(c, a)) R += c.tMot.daRemain[a] * c.tMot.daRemain[a];
        }
        R = std::sqrt(R);
    }
    m_dRotaryMax = 0.0;
    // X 30 and Y 40 give a length of 50 and shares of 0.6 and 0.8. A rotary axis moving 100 in the
    // same block gets 2, so it arrives together with them. Axes outside slots 0 to 8 get 1 or -1
    // and run at the full path feed.
    for (int a = 0; a < kAxes; ++a) {
        m_daUnit[a] = 0.0;
        if (!bInChannel(c, a)) continue;
        const double r = c.tMot.daRemain[a];
        if (m_nLinearAxes == 0 && IPO_bRotary(c, a))
            m_daUnit[a] = inPath(a) && R > 1e-6 ? r / R : dSign(r);
        else
            m_daUnit[a] = inPath(a) && L > 1e-6 ? r / L : dSign(r);
        if (IPO_bRotary(c, a) && std::fabs(r) >= 1e-6 && std::fabs(m_daUnit[a]) > m_dRotaryMax)
            m_dRotaryMax = std::fabs(m_daUnit[a]);
    }
    m_nBlockTime = 0;
}

void IPO_CLinear::IPO_vUpdateFeed() {
    IPO_TContext& c = *m_pCtx;
    if (c.tPath.nSpindleSpeedMode == 1 || c.tPath.nSpindleSpeedMode == 3)
        IPO_vFeedPerRevolution(true, true);
    else
        IPO_vFeedPerMinute(false, false);
    c.tPath.dFeedPerPeriodOvr = IPO_dDirSpeedLimitAxes(c.tMot.daRemain, c.tPath.dFeedPerPeriodOvr);
    // The fastest rotary axis limits the whole path. With X 10 and C 40 the share of C is 4. At a
    // path feed of 1 and a rotary limit of 2 per period C would need 4, so the path feed drops to
    // 2 / 4 = 0.5.
    const double b = m_dRotaryMax;
    if (b > 1e-6) {
        const double D = c.dKind2(kK2RotaryMax) * c.tCfg.dFeedToDist;
        const double v = c.tPath.dFeedPerPeriodOvr;
        if (b * v > D) {
            c.tPath.dFeedPerPeriodOvr = m_nLinearAxes > 0 ? D / b : D;
            if (IPO_nRound(std::fabs(c.dKind2(kK2NoFeedClamp))) == 0 && b * v > D + 1e-6)
                IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFw950, kFeedClampedBit, kFeedClampedBit, 1);
        }
    }
}

// Because the shares are in proportion to the distances, the path axes use up their distances
// together. The last step is cut to the rest, so the end point is met exactly.
bool IPO_CLinear::IPO_bInterpolate() {
    IPO_TContext& c = *m_pCtx;
    IPO_vUpdateFeed();
    const double v = c.tPath.dFeedPerPeriodOvr;
    bool bLeft = false;
    double daTaken[kAxes] = {};
    for (int a = 0; a < kAxes; ++a) {
        c.tMot.daInc[a] = 0.0;
        if (!bInChannel(c, a) || std::fabs(c.tMot.daRemain[a]) < kEndTol) continue;
        const double s = m_daUnit[a] * v;
        if (std::fabs(s) > std::fabs(c.tMot.daRemain[a])) {
            c.tMot.daInc[a] = c.tMot.daRemain[a];
            c.tMot.daRemain[a] = 0.0;
        } else {
            c.tMot.daInc[a] = s;
            c.tMot.daRemain[a] -= s;
            bLeft = true;
        }
        daTaken[a] = c.tMot.daInc[a];
    }
    // The transition is judged with the increments just cut. If the filter then refuses them,
    // bPassIncrements restores the distances, and waiting costs no path.
    const bool bWait = bTransitionWait(m_naStepFlag[kTransKind], daTaken);
    if (!bPassIncrements(daTaken, bWait)) return true;
    m_nBlockTime += c.tId.nIpoPeriod;
    if (bLeft) return true;
    // The full step is handed on, not the shortened last increment. Otherwise the next block would
    // see a speed change that comes only from the remainder.
    for (int a = 0; a < kAxes; ++a)
        c.tPath.daLastMotion[a] = bInChannel(c, a) ? m_daUnit[a] * v : 0.0;
    // A block shorter than the minimum time leaves the difference as waiting time for the exact
    // stop or the next transition. With 100 ms and a block of 64 ms that is 36 ms.
    const int nRest = IPO_nRound(c.dKind2(kK2RapidTimeMin)) - m_nBlockTime;
    c.tPath.nInPosWaitTime = nRest > 0 ? nRest : 0;
    return false;
}
