#include "IPO_CLookAhead.h"

#include "IPO_CAccelFilter.h"
#include "IPO_CCircular.h"
#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_Look;
using IPO_Gen::kAuxPart;
using IPO_Gen::kMotionPart;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kPathSlots = 3; // the look-ahead moves the slots 0-2 only
constexpr int kK2DryRunFeed = 15137 - 12268;
constexpr int kK2MaxCutFeed = 15138 - 12268;
constexpr int kK2NoFeedClamp = 15142 - 12268;
constexpr int kGwManualAbs = 2, kManualAbsBit = 3; // G2 bit 3: manual absolute
constexpr int kGwNoOverride = 2, kNoOverrideBit = 7;

} // namespace

IPO_CLookAhead::IPO_CLookAhead(IPO_TContext* pCtx)
    : IPO_CBlockReader(pCtx), m_dAccel(0.0), m_dMinSpeed(0.0), m_dCornerStep(0.0), m_dSpeed(0.0),
      m_dPrevSpeed(0.0), m_dJunction(0.0), m_dLastJunction(0.0), m_nJoin(0), m_nState(kIdle), m_nFirst(0) {}

void IPO_CLookAhead::IPO_vReset(bool bReader) {
    if (bReader) IPO_vReaderReset();
    m_nState = kIdle;
    m_nFirst = 1;
    m_nJoin = 0;
    m_dSpeed = m_dPrevSpeed = m_dJunction = m_dLastJunction = 0.0;
    m_tCur = IPO_TLookSeg{};
    m_tNext = IPO_TLookSeg{};
    for (int a = 0; a < kAxes; ++a) {
        m_pCtx->tPath.daLookTarget[a] = 0.0;
        m_pCtx->tMot.daRemain[a] = 0.0;
    }
}

int IPO_CLookAhead::nAxisOfSlot(int n) const {
    const int a = m_pCtx->tCfg.naSlotAxis[n];
    return IPO_bAxis(a) ? a : -1;
}

// ---------------------------------------------------------------------------------------------------------
// Acceptance

bool IPO_CLookAhead::IPO_bAccept(bool bNext) const {
    const IPO_TContext& c = *m_pCtx;
    if (c.pCurRec->rucAt(kbNoRetrace) || IPO_nRound(c.dKind2(kK2Enable)) == 0) return false;
    if (bNext && (!c.tPath.nNextValid || c.tPath.nStopLatch)) return false;
    if (!bNext && c.tPath.nNoBlock) return false;
    const PG_TAutoFIFO& r = bNext ? *c.pNextRec : *c.pCurRec;
    // Only straight and circular feed records: every other kind has its own generator.
    if (r.ucKind != PG_BK_LINEAR && r.ucKind != PG_BK_CIRCULAR) return false;
    if (r.rucAt(kbNoRetrace)) return false;
    // M, S and T functions need the auxiliary step and its finish; feed per revolution and constant
    // surface speed follow the spindle.
    if (r.ucMCnt != 0 || r.ucSpindle != 0 || r.ucOneShot != 0 || r.ucFeedPerRev != 0 || r.ucCss != 0)
        return false;
    if (r.cArg1 != kClassLinear && r.cArg1 != kClassCircular) return false;
    if (r.ucKind == PG_BK_LINEAR)
        for (int n = kPathSlots; n < PG_TAutoFIFO::kAxisSlots; ++n)
            if (nAxisOfSlot(n) >= 0 && std::fabs(r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * n)) > kLinearOther)
                return false;
    return true;
}

bool IPO_CLookAhead::bJoins() const {
    const IPO_TContext& c = *m_pCtx;
    if (m_tCur.nExact || !IPO_bAccept(true)) return false;
    if (IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwManualAbs, kManualAbsBit, kManualAbsBit)) return false;
    for (int n = 0; n < kPathSlots; ++n) {
        const int a = nAxisOfSlot(n);
        if (a < 0 || !c.pNextRec->rucAt(kbSlotAttr + n)) continue;
        if (c.tOp.naOvertravelPos[a] || c.tOp.naOvertravelNeg[a]) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Parameters and segments

void IPO_CLookAhead::vParameters() {
    const IPO_TContext& c = *m_pCtx;
    const double T = c.dKind2(kK2AccelTime);
    const double P = c.tId.nIpoPeriod;
    const double p = c.tCfg.dFeedToDist;
    // Reaching 1000 units a minute takes T.
    m_dAccel = 1000.0 * p * P / std::max(T, P);
    m_dMinSpeed = c.dKind2(kK2MinFeed) * p;
    const double dCorner = c.dKind2(kK2CornerFeed);
    m_dCornerStep = dCorner < 1.0 ? m_dAccel : dCorner * p;
    if (m_dMinSpeed < 1e-6) m_dMinSpeed = p; // one unit a minute: the path always gets to its end
    if (m_dMinSpeed > m_dAccel) m_dMinSpeed = m_dAccel;
}

void IPO_CLookAhead::vPrepare(const PG_TAutoFIFO& r, IPO_TLookSeg& s) const {
    const IPO_TContext& c = *m_pCtx;
    s = IPO_TLookSeg{};
    s.nKind = r.ucKind;
    // A record without feed (feed 0 and a default feed of 0) would never move: it runs at the lowest speed.
    s.dFeed = std::max(std::fabs(r.dFeed) * c.tCfg.dFeedToDist, m_dMinSpeed);
    s.dLimit = kNoLimit;
    if (s.nKind == PG_BK_LINEAR) {
        double L = 0.0;
        for (int n = 0; n < kPathSlots; ++n) {
            s.daDist[n] = nAxisOfSlot(n) >= 0 ? r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * n) : 0.0;
            L += s.daDist[n] * s.daDist[n];
        }
        s.dLength = std::sqrt(L);
        s.nValid = s.dLength >= kZeroLength;
        if (s.nValid) {
            for (int n = 0; n < kPathSlots; ++n)
                s.daUnit[n] = s.daTanStart[n] = s.daTanEnd[n] = s.daDist[n] / s.dLength;
            s.nTangent = 1;
        }
        s.nExact = r.rucAt(PG_TAutoFIFO::kbExactStopLinear);
    } else if (s.nKind == PG_BK_CIRCULAR) {
        const int nPlane = r.rucAt(IPO_Arc::kbPlane);
        s.naSlot[0] = nPlane == 0 ? 0 : nPlane == 1 ? 2 : 1;
        s.naSlot[1] = nPlane == 0 ? 1 : nPlane == 1 ? 0 : 2;
        s.naSlot[2] = nPlane == 0 ? 2 : nPlane == 1 ? 1 : 0;
        s.nHelical = nAxisOfSlot(s.naSlot[2]) >= 0 ? 1 : 0;
        s.dDir = r.rucAt(IPO_Arc::kbDirection) == IPO_Arc::kClockwise ? 1.0 : -1.0;
        double daMove[2];
        for (int k = 0; k < 2; ++k) {
            daMove[k] = r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * s.naSlot[k]);
            s.daStart[k] = -r.rdAt(IPO_Arc::kbCentre + 8 * s.naSlot[k]);
            s.daEnd[k] = s.daStart[k] + daMove[k];
            s.daDist[s.naSlot[k]] = nAxisOfSlot(s.naSlot[k]) >= 0 ? daMove[k] : 0.0;
        }
        s.dHelix = s.nHelical ? r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * s.naSlot[2]) : 0.0;
        s.daDist[s.naSlot[2]] = s.dHelix;
        s.dRadius = std::hypot(s.daStart[0], s.daStart[1]);
        s.dAngle = s.dRadius > IPO_Arc::kMinRadius
                       ? IPO_dArcSweep(s.daStart[0], s.daStart[1], s.daEnd[0], s.daEnd[1], s.dDir,
                                       IPO_Arc::kFullCircleTol)
                       : 0.0;
        const double dArc = s.dAngle * s.dRadius;
        // The path of a helix is the helix itself: its speed is that of the tool.
        s.dLength = std::hypot(dArc, s.dHelix);
        s.nValid = s.dLength >= kZeroLength;
        const double dPathPerArc = dArc > 0.0 ? s.dLength / dArc : 1.0;
        if (s.dRadius > IPO_Arc::kMinRadius) {
            double e = c.dKind2(IPO_Arc::kK2ChordTol);
            if (e < 1e-6) e = IPO_Arc::kDefaultChordTol;
            // The chord of a period strays at most e from the circle (the angle's argument clamped: a
            // radius below e / 2 has no chord limit of its own beyond the half turn).
            s.dLimit = s.dRadius * IPO_dChordCap(s.dRadius, e) * dPathPerArc;
            const double R0 = c.dKind2(IPO_Arc::kK2ClampRadius);
            if (IPO_nRound(c.dKind2(IPO_Arc::kK2ClampOn)) != 0 && R0 > 1e-6 && R0 > s.dRadius) {
                double v = c.dKind2(IPO_Arc::kK2ClampFeed) * std::sqrt(s.dRadius / R0);
                v = std::max(v, c.dKind2(IPO_Arc::kK2ClampFeedMin));
                s.dLimit = std::min(s.dLimit, v * c.tCfg.dFeedToDist);
            }
            s.dLimit = std::max(s.dLimit, m_dMinSpeed);
        }
        if (s.nValid) {
            if (s.dRadius > IPO_Arc::kMinRadius) {
                // The radius vector turned by a quarter in the arc's direction.
                const double k = s.dDir / s.dRadius;
                s.daTanStart[s.naSlot[0]] = k * s.daStart[1];
                s.daTanStart[s.naSlot[1]] = -k * s.daStart[0];
                s.daTanEnd[s.naSlot[0]] = k * s.daEnd[1];
                s.daTanEnd[s.naSlot[1]] = -k * s.daEnd[0];
            } else {
                s.daTanStart[s.naSlot[2]] = s.daTanEnd[s.naSlot[2]] = s.dHelix < 0.0 ? -1.0 : 1.0;
            }
            s.nTangent = 1;
        }
        s.nExact = r.rucAt(IPO_Arc::kbExactStop);
    }
    s.dRemain = s.dLength;
}

void IPO_CLookAhead::vLookNext() {
    m_nJoin = bJoins() ? 1 : 0;
    if (m_nJoin)
        vPrepare(*m_pCtx->pNextRec, m_tNext);
    else
        m_tNext = IPO_TLookSeg{};
    m_dJunction = dJunction();
}

// The current record becomes the segment that runs: its distances go into the remaining distances of the
// slots 0-2, the stroke limits check its end position.
void IPO_CLookAhead::vBeginCurrent() {
    IPO_TContext& c = *m_pCtx;
    vPrepare(*c.pCurRec, m_tCur);
    for (int a = 0; a < kAxes; ++a)
        c.tMot.daRemain[a] = 0.0;
    for (int n = 0; n < kPathSlots; ++n) {
        const int a = nAxisOfSlot(n);
        if (a >= 0) c.tMot.daRemain[a] = m_tCur.daDist[n];
    }
    c.tMot.naEndCheckReq[1] = 1;
    c.tPath.dProgFeed = std::fabs(c.pCurRec->dFeed);
    vLookNext();
}

double IPO_CLookAhead::dJunction() const {
    const IPO_TLookSeg& a = m_tCur;
    const IPO_TLookSeg& b = m_tNext;
    if (!m_nJoin || !a.nTangent || !b.nTangent) return 0.0;
    double dChange = 0.0;
    for (int n = 0; n < kPathSlots; ++n)
        dChange = std::max(dChange, std::fabs(b.daTanStart[n] - a.daTanEnd[n]));
    const double dLower = std::min(a.dFeed, b.dFeed);
    double v = dLower;
    if (dChange * v > m_dCornerStep) v = m_dCornerStep / dChange;
    v = std::max(v, m_dMinSpeed);
    v = std::min(v, std::sqrt(2.0 * m_dAccel * b.dLength)); // the next record can still stop on its end
    // Neither record's chord or radius limit is passed at the junction.
    v = std::min({v, dLower, a.dLimit, b.dLimit});
    return std::max(v, m_dMinSpeed);
}

// ---------------------------------------------------------------------------------------------------------
// One period

bool IPO_CLookAhead::bStopRequest() const {
    const IPO_TContext& c = *m_pCtx;
    if (c.tMot.nInterruptLatch || c.tMot.nResetPending || c.tPath.nHoldLatch || c.tMot.nAlarmStop)
        return true;
    for (int n = 0; n < kPathSlots; ++n) {
        const int a = nAxisOfSlot(n);
        if (a < 0 || !c.pCurRec->rucAt(kbSlotAttr + n)) continue;
        if (c.tOp.naOvertravelPos[a] || c.tOp.naOvertravelNeg[a]) return true;
    }
    return false;
}

// A block stop ends the path at the current record when the path can still stop within it: the join with
// the next record is given up while the braking distance from this speed fits into what is left.
void IPO_CLookAhead::vGiveUpJoinAtStop() {
    if (!m_pCtx->tPath.nStopLatch || !m_nJoin) return;
    const double v = m_dPrevSpeed;
    const double dBrake = v * v / (2.0 * m_dAccel) + v + m_dAccel;
    if (m_tCur.dRemain < dBrake) return;
    m_nJoin = 0;
    m_tNext = IPO_TLookSeg{};
    m_dJunction = 0.0;
}

int IPO_CLookAhead::nPlanSpeed(bool bStop) {
    const IPO_TContext& c = *m_pCtx;
    const double a = m_dAccel;
    const double d = std::max(0.0, m_tCur.dRemain - m_dPrevSpeed + a);
    const double w = std::max(std::sqrt(2.0 * a * d + m_dJunction * m_dJunction), m_dMinSpeed);
    double v;
    if (c.tOp.nDryRun) {
        v = c.dKind2(kK2DryRunFeed) * c.tCfg.dFeedToDist;
    } else {
        const bool bOvr =
            !IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGwNoOverride, kNoOverrideBit, kNoOverrideBit) &&
            c.pCurRec->rucAt(kbOverride);
        v = m_tCur.dFeed * (bOvr ? c.tOp.dChannelFeedOverride : 1.0);
    }
    const double dMax = c.dKind2(kK2MaxCutFeed);
    if (dMax >= 1e-6 && IPO_nRound(c.dKind2(kK2NoFeedClamp)) == 0) v = std::min(v, dMax * c.tCfg.dFeedToDist);
    v = std::min({v, w, m_tCur.dLimit});
    if (bStop) v = 0.0;
    v = std::clamp(v, std::max(0.0, m_dPrevSpeed - a), m_dPrevSpeed + a);
    m_dSpeed = v;
    if (v < m_tCur.dRemain) return kNormal;
    if (m_nJoin) return kCross;
    m_dSpeed = m_tCur.dRemain;
    return kEnd;
}

// Moves the segment on by dStep of its path, or to its end: the last piece is exactly what the axes have
// left, so the record ends on its programmed end point whatever the rounding of the steps.
void IPO_CLookAhead::vMove(IPO_TLookSeg& s, double dStep, bool bToEnd) {
    IPO_TContext& c = *m_pCtx;
    double daInc[kPathSlots] = {};
    if (!bToEnd && s.dLength > 0.0) {
        const double dFrom = s.dDone, dTo = s.dDone + dStep;
        if (s.nKind == PG_BK_LINEAR) {
            for (int n = 0; n < kPathSlots; ++n)
                daInc[n] = s.daUnit[n] * dStep;
        } else {
            const double k = s.dAngle / s.dLength;
            double x0 = s.daStart[0], y0 = s.daStart[1], x1 = x0, y1 = y0;
            IPO_vRotate(x0, y0, dFrom * k, s.dDir);
            IPO_vRotate(x1, y1, dTo * k, s.dDir);
            daInc[s.naSlot[0]] = x1 - x0;
            daInc[s.naSlot[1]] = y1 - y0;
            daInc[s.naSlot[2]] = s.dHelix * dStep / s.dLength;
        }
        s.dDone = dTo;
    } else {
        s.dDone = s.dLength;
    }
    for (int n = 0; n < kPathSlots; ++n) {
        const int a = nAxisOfSlot(n);
        if (a < 0) continue;
        double& rRemain = c.tMot.daRemain[a];
        double inc = bToEnd ? rRemain : daInc[n];
        // A step of a line never passes what its axis has left (rounding of the unit vector); an arc's
        // axis moves away from its end and back, and its last piece closes it.
        if (!bToEnd && s.nKind == PG_BK_LINEAR && std::fabs(inc) > std::fabs(rRemain)) inc = rRemain;
        c.tMot.daInc[a] += inc;
        rRemain -= inc;
    }
}

void IPO_CLookAhead::vPeriod(bool bStop) {
    IPO_TContext& c = *m_pCtx;
    const int nResult = nPlanSpeed(bStop);
    double dStep = m_dSpeed;
    bool bFinished = false;
    if (nResult == kNormal) {
        vMove(m_tCur, dStep, false);
        m_tCur.dRemain -= dStep;
    } else if (nResult == kEnd) {
        vMove(m_tCur, 0.0, true);
        m_tCur.dRemain = 0.0;
        bFinished = true;
    } else {
        for (int k = 0; k < kMaxCrossings; ++k) {
            const double dExcess = std::max(0.0, dStep - m_tCur.dRemain);
            vMove(m_tCur, 0.0, true);
            m_tCur.dRemain = 0.0;
            m_dLastJunction = m_dSpeed;
            // The next record: the reader takes it, it becomes the segment that runs.
            IPO_vFetch();
            if (c.tPath.nNoBlock) {
                bFinished = true;
                break;
            }
            c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 0;
            vBeginCurrent();
            if (dExcess < m_tCur.dRemain) {
                vMove(m_tCur, dExcess, false);
                m_tCur.dRemain -= dExcess;
                break;
            }
            if (!m_nJoin || k + 1 == kMaxCrossings) {
                // The excess reaches past a record the path must stop on: the speed is cut there.
                vMove(m_tCur, 0.0, true);
                m_tCur.dRemain = 0.0;
                bFinished = !m_nJoin;
                break;
            }
            dStep = dExcess;
        }
    }
    c.tPath.dFeedPerPeriod = m_tCur.dFeed;
    c.tPath.dFeedPerPeriodOvr = m_dSpeed;
    m_dPrevSpeed = m_dSpeed;
    if (bFinished) m_nState = kEnding;
}

void IPO_CLookAhead::vTargets() {
    IPO_TContext& c = *m_pCtx;
    for (int a = 0; a < kAxes; ++a)
        c.tPath.daLookTarget[a] = c.tMot.daCmdPos[a] + c.tMot.daInc[a] + c.tMot.daRemain[a];
}

void IPO_CLookAhead::vSetBlockStates(int nState) {
    m_pCtx->tMot.naBlockState[kMotionPart] = m_pCtx->tMot.naBlockState[kAuxPart] = nState;
}

bool IPO_CLookAhead::IPO_bRun() {
    IPO_TContext& c = *m_pCtx;
    IPO_vFilterMode(IPO_Filter::kModeChannel, true, 0, 0, false);
    for (int a = 0; a < kAxes; ++a)
        c.tMot.daInc[a] = 0.0;
    switch (m_nState) {
    case kIdle:
        // The run begins on the record the container fetched: its new-block flags are the object's.
        c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 0;
        m_nFirst = 1;
        m_dSpeed = m_dPrevSpeed = 0.0;
        vSetBlockStates(IPO_Gen::kStateRunning);
        m_nState = kStarting;
        return true;
    case kStarting:
        vSetBlockStates(IPO_Gen::kStateRunning);
        if (!IPO_nInPosWaitAxes(false, IPO_Base::kCount)) return true;
        vParameters();
        vBeginCurrent();
        m_nFirst = 0;
        m_nState = kRunning;
        [[fallthrough]];
    case kRunning: {
        const bool bStop = bStopRequest();
        vGiveUpJoinAtStop();
        vPeriod(bStop);
        vTargets();
        vSetBlockStates(IPO_Gen::kStateRunning);
        if (m_nState == kRunning && bStop && m_dSpeed <= 0.0) {
            m_nState = kHeld;
            vSetBlockStates(IPO_Gen::kStateHeld);
        }
        return true;
    }
    case kHeld:
        vSetBlockStates(IPO_Gen::kStateHeld);
        if (!bStopRequest()) m_nState = kRunning;
        return true;
    case kEnding:
        if (!IPO_nInPosWaitAxes(false, m_tCur.nExact ? IPO_Base::kCount : IPO_Base::kClear)) return true;
        vSetBlockStates(IPO_Gen::kStateStopPoint);
        c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 0;
        m_nState = kIdle;
        return false;
    default:
        m_nState = kIdle;
        return false;
    }
}
