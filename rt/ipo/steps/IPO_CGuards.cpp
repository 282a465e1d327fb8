/*
 * Shortens the increments of the current period where they would carry an axis past a stored limit
 * or into a protected zone, and runs the request and acknowledge exchange with the PLC. Both
 * classes work on the shared context: the limit stage edits daInc and daInc2 in place and leaves
 * naStrokeReached behind, which the handshake reads as one of its abort conditions. The limit
 * stage therefore has to run after the increments are made and before they are output.
 */
#include "IPO_CGuards.h"

#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace IPO_Guard;
using IPO_Sig::kSigBit;
constexpr int kAxes = IPO_Ctx::kAxes;

bool bG(const IPO_TContext* c, int w, int b) {
    return IPO_nGetGSignal(c, kSigBit, w, b, b) != 0;
}

bool bF(const IPO_TContext* c, int w, int b) {
    return IPO_nGetFSignal(c, kSigBit, w, b, b) != 0;
}

void vSetF(const IPO_TContext* c, int w, int b, int v) {
    IPO_nSetFSignal(c, kSigBit, w, b, b, v);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Stored stroke limits and protected zones

IPO_CStrokeLimit::IPO_CStrokeLimit(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_naOff{}, m_naRelUpper{}, m_naRelLower{}, m_daLower{}, m_daUpper{},
      m_nZone1Off(1), m_nZone2Off(1), m_nZone1Kind(0), m_daZone1{}, m_daZone2{} {}

// Read again in each cycle that checks limits, so a changed limit, release or zone acts without a
// restart. Bounds lie in pairs: axis 4 has its lower limit at 3410 + 8 = 3418 and its upper one at
// 3419, and slot 1 has its zone 1 bounds at 3478 and 3479.
void IPO_CStrokeLimit::vReadParams() {
    const IPO_TContext& c = *m_pCtx;
    const std::uint32_t ulRelUpper = IPO_ulGetGWord(m_pCtx, kGwReleaseUpper);
    const std::uint32_t ulRelLower = IPO_ulGetGWord(m_pCtx, kGwReleaseLower);
    for (int a = 0; a < kAxes; ++a) {
        const double dOff = c.dKind2(kK2StrokeOff + a);
        m_naOff[a] = dOff != 0.0 && IPO_nNearest(dOff) != 0; // 0, the common case, without the rounding
        m_daLower[a] = c.dKind2(kK2StrokeLow + 2 * a);
        m_daUpper[a] = c.dKind2(kK2StrokeLow + 2 * a + 1);
        m_naRelUpper[a] = IPO_bWordBit(ulRelUpper, a);
        m_naRelLower[a] = IPO_bWordBit(ulRelLower, a);
    }
    m_nZone1Off = IPO_nNearest(c.dKind2(kK2Zone1Off)) != 0;
    m_nZone1Kind = IPO_nNearest(c.dKind2(kK2Zone1Kind));
    m_nZone2Off = IPO_nNearest(c.dKind2(kK2Zone2Off)) != 0;
    for (int k = 0; k < 6; ++k) {
        m_daZone1[k] = c.dKind2(kK2Zone1Bounds + k);
        m_daZone2[k] = c.dKind2(kK2Zone2Bounds + k);
    }
}

bool IPO_CStrokeLimit::bManualMode() const {
    return m_pCtx->tMot.nManualMotion != 0;
}

// With hi = 100, p = 99.75 and rdInc = 0.5 the increment becomes 0.25. With p = 100.5 it becomes 0
// and not -0.5, because the max with 0 rules out a backward move; the lower side mirrors this. A
// move away from a crossed limit is left alone, so an axis outside can still be brought back.
bool IPO_CStrokeLimit::bCut(double& rdInc, double p, double lo, double hi, bool bLo, bool bHi) {
    if (bHi && rdInc > IPO_Num::kTinyValue && p + rdInc > hi) {
        rdInc = std::max(hi - p, 0.0);
        return true;
    }
    if (bLo && rdInc < -IPO_Num::kTinyValue && p + rdInc < lo) {
        rdInc = std::min(lo - p, 0.0);
        return true;
    }
    return false;
}

// The stroke-reached flag, the alarm bit and, in automatic operation, the channel's alarm. The alarm names
// the block that ran into the limit: its line goes to the channel's alarm line, which the alarm text
// carries (left alone, it named whatever line was written last, such as a block the interpreter read
// ahead).
void IPO_CStrokeLimit::vReached(int a, int nBit) {
    IPO_TContext& c = *m_pCtx;
    c.tMot.naStrokeReached[a] = 1;
    if (bF(m_pCtx, kFwAuto, kAutoBit) && !bManualMode()) {
        IPO_vAlarmLevel(IPO_Base::kAlarmStop, false, a);
        // Alarm lines are kept per path, so the channel number is checked before it serves as an
        // index, and without a current block no line is stored.
        if (c.pCurRec != nullptr && c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths)
            MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nAlarmLine(c.tId.nChannel)),
                               static_cast<double>(c.pCurRec->nLine));
    }
    vSetF(m_pCtx, IPO_Base::kFwAxisAlarm + 2 * a, nBit, 1);
}

void IPO_CStrokeLimit::vStroke(int a) {
    IPO_TContext& c = *m_pCtx;
    const double p = c.tMot.daCmdPos[a], q = c.tMot.daCmdPos2[a];
    const bool bLo = !m_naRelLower[a], bHi = !m_naRelUpper[a];
    bool bCutAny = bCut(c.tMot.daInc[a], p, m_daLower[a], m_daUpper[a], bLo, bHi);
    // d2 is only a probe, measured from daCmdPos2: a second increment that would cross a limit is
    // dropped whole, not shortened like daInc. At 99.75 with a limit of 100, a daInc2 of 0.5
    // becomes 0, not 0.25.
    double d2 = c.tMot.daInc2[a];
    if (bCut(d2, q, m_daLower[a], m_daUpper[a], bLo, bHi)) {
        c.tMot.daInc2[a] = 0.0;
        bCutAny = true;
    }
    if (!bCutAny) {
        // The alarm bit outlasts the stop. In this class only a manual move that is not cut clears
        // it, which shows that the axis is being driven clear of the limit.
        if (bManualMode() && std::fabs(c.tMot.daInc[a]) > IPO_Num::kZeroInc)
            vSetF(m_pCtx, IPO_Base::kFwAxisAlarm + 2 * a, kBitStroke, 0);
        return;
    }
    vReached(a, kBitStroke);
    // The rotary-axis following moves three axes together: they stop together.
    const auto& f = c.tPath.naRotFollowAxis;
    if (c.tPath.nRotFollow && (a == f[0] || a == f[1] || a == f[2]))
        for (int k : f)
            if (k >= 0 && k < kAxes) c.tMot.daInc[k] = c.tMot.daInc2[k] = 0.0;
}

// Zone 1 as a separate range per axis: each slot's axis is held inside its own pair of bounds,
// whatever the other axes do. The release words do not apply here, so both sides are passed as
// active.
void IPO_CStrokeLimit::vBand() {
    IPO_TContext& c = *m_pCtx;
    for (int s = 0; s < kZoneSlots; ++s) {
        const int a = c.tCfg.naSlotAxis[s];
        if (a < 0 || a >= kAxes || !c.tMot.naRefDone[a]) continue;
        if (bCut(c.tMot.daInc[a], c.tMot.daCmdPos[a], m_daZone1[2 * s], m_daZone1[2 * s + 1], true, true))
            vReached(a, kBitZone1Band);
        else if (bManualMode() && std::fabs(c.tMot.daInc[a]) > IPO_Num::kZeroInc)
            vSetF(m_pCtx, IPO_Base::kFwAxisAlarm + 2 * a, kBitZone1Band, 0);
    }
}

// A box the tool must not enter: an increment into it ends at the face it came from; an axis already
// inside is not moved further (a cut only shortens an increment, it never reverses one).
void IPO_CStrokeLimit::vBox(bool bZone1) {
    IPO_TContext& c = *m_pCtx;
    const double* z = bZone1 ? m_daZone1 : m_daZone2;
    const int nBit = bZone1 ? kBitZone1Box : kBitZone2Box;
    int na[kZoneSlots];
    // The box needs a referenced axis in all three slots; with one missing there is no point in
    // space to test.
    for (int s = 0; s < kZoneSlots; ++s) {
        na[s] = c.tCfg.naSlotAxis[s];
        if (na[s] < 0 || na[s] >= kAxes || !c.tMot.naRefDone[na[s]]) return;
    }
    bool bInside = true, bMoves = false;
    for (int s = 0; s < kZoneSlots; ++s) {
        const double cpos = c.tMot.daCmdPos[na[s]] + c.tMot.daInc[na[s]];
        // The strict comparisons leave the faces outside the box, so an axis that was stopped
        // exactly on a face does not count as inside in the next period.
        bInside = bInside && cpos > z[2 * s] && cpos < z[2 * s + 1];
        bMoves = bMoves || std::fabs(c.tMot.daInc[na[s]]) > IPO_Num::kZeroInc;
    }
    if (!bInside) {
        if (bMoves && bManualMode())
            for (int a = 0; a < kAxes; ++a)
                if (c.tCfg.naAxisSlot[a] != IPO_Ctx::kNone)
                    vSetF(m_pCtx, IPO_Base::kFwAxisAlarm + 2 * a, nBit, 0);
        return;
    }
    // All axes with a program slot get the alarm, not just the three that span the box.
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisSlot[a] != IPO_Ctx::kNone) vReached(a, nBit);
    for (int s = 0; s < kZoneSlots; ++s) {
        double& inc = c.tMot.daInc[na[s]];
        const double p = c.tMot.daCmdPos[na[s]];
        // For a box from 0 to 100, an axis at -5 with an increment of 8 is cut to 5, and one at
        // 103 with -6 is cut to -3. An axis already between its own two bounds, say at 50 moving
        // by 1, gets max(0 - 50, 0) = 0 and waits while the others stop at the face.
        if (inc < -IPO_Num::kZeroInc && p + inc < z[2 * s + 1])
            inc = std::min(z[2 * s + 1] - p, 0.0);
        else if (inc > IPO_Num::kZeroInc && p + inc > z[2 * s])
            inc = std::max(z[2 * s] - p, 0.0);
    }
}

// The end position of a block just started: its command position, this period's increment and what the
// generator has left.
void IPO_CStrokeLimit::vEndCheck() {
    IPO_TContext& c = *m_pCtx;
    // Looks ahead over the whole block: at 90 with an increment of 1 and 12 left the end is 103,
    // so an upper limit of 100 is reported at the start of the block, long before an increment
    // would cross it. No increment is shortened here; the alarm in vReached has to do the
    // stopping.
    const auto end = [&](int a) { return c.tMot.daCmdPos[a] + c.tMot.daInc[a] + c.tMot.daRemain[a]; };
    for (int a = 0; a < kAxes; ++a) {
        const int s = c.tCfg.naAxisSlot[a];
        // Axes in the first three slots are checked without being asked, others only when marked.
        if (!((s >= 0 && s < kZoneSlots) || c.tMot.naEndCheckMark[a])) continue;
        if (m_naOff[a] || !c.tMot.naRefDone[a]) continue;
        const double e = end(a);
        if ((!m_naRelLower[a] && e < m_daLower[a]) || (!m_naRelUpper[a] && e > m_daUpper[a]))
            vReached(a, kBitStroke);
    }
    int na[kZoneSlots];
    bool bAll = true;
    for (int s = 0; s < kZoneSlots; ++s) {
        na[s] = c.tCfg.naSlotAxis[s];
        bAll = bAll && na[s] >= 0 && na[s] < kAxes && c.tMot.naRefDone[na[s]];
    }
    if (!m_nZone1Off && m_nZone1Kind == kZoneBand) {
        for (int s = 0; s < kZoneSlots; ++s) {
            const int a = na[s];
            if (a < 0 || a >= kAxes || !c.tMot.naRefDone[a]) continue;
            const double e = end(a);
            if (e < m_daZone1[2 * s] || e > m_daZone1[2 * s + 1]) vReached(a, kBitZone1Band);
        }
    }
    // The bands above were tested axis by axis; a box can only be judged with all three end
    // positions.
    if (!bAll) return;
    const auto inside = [&](const double* z) {
        for (int s = 0; s < kZoneSlots; ++s) {
            const double e = end(na[s]);
            if (!(e > z[2 * s] && e < z[2 * s + 1])) return false;
        }
        return true;
    };
    const bool bBox1 = !m_nZone1Off && m_nZone1Kind != kZoneBand && inside(m_daZone1);
    const bool bBox2 = !m_nZone2Off && inside(m_daZone2);
    for (int a = 0; a < kAxes; ++a) {
        if (c.tCfg.naAxisSlot[a] == IPO_Ctx::kNone) continue;
        if (bBox1) vReached(a, kBitZone1Box);
        if (bBox2) vReached(a, kBitZone2Box);
    }
}

void IPO_CStrokeLimit::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nStartUp || c.tMot.nResetActive) return;
    vReadParams();
    // Cleared before the checks, because they only set the flag and the handshake would otherwise
    // abort on a limit reached in an earlier cycle.
    for (int a = 0; a < kAxes; ++a)
        c.tMot.naStrokeReached[a] = 0;
    // The stroke check comes first, so the zone checks below work on increments it has already
    // shortened. Unreferenced axes are skipped, since their positions have no fixed relation to
    // the stored limits yet.
    for (int a = 0; a < kAxes; ++a)
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse && !m_naOff[a] && c.tMot.naRefDone[a]) vStroke(a);
    if (!m_nZone1Off && m_nZone1Kind == kZoneBand) vBand();
    if (!m_nZone1Off && m_nZone1Kind != kZoneBand) vBox(true);
    if (!m_nZone2Off) vBox(false);
    // The look-ahead is for programmed blocks; a request that comes up during manual motion is
    // dropped by the next line.
    if (!bManualMode() && (c.tMot.naEndCheckReq[0] || c.tMot.naEndCheckReq[1])) vEndCheck();
    c.tMot.naEndCheckReq[0] = c.tMot.naEndCheckReq[1] = 0;
    // The rotary-axis following is the hand wheel's record of this period only.
    c.tPath.nRotFollow = 0;
}

// ---------------------------------------------------------------------------------------------------------
// PLC request handshake

IPO_CRequestHandshake::IPO_CRequestHandshake(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_nEnabled(IPO_nNearest(pCtx->dKind2(kK2HandshakeOn)) != 0), m_nAbortLatch(0),
      m_nPrevAbort(1), m_nAbortTimer(0), m_nState(0), m_nHoldTimer(0) {}

bool IPO_CRequestHandshake::bAbortCondition() const {
    const IPO_TContext& c = *m_pCtx;
    if (c.tMot.nResetActive || c.tMot.nAlarmStop || c.tMot.nResetPending) return true;
    for (int s : kAbortSlots) {
        const int a = c.tCfg.naSlotAxis[s];
        if (a >= 0 && a < kAxes && c.tMot.naStrokeReached[a]) return true;
    }
    return false;
}

void IPO_CRequestHandshake::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (!m_nEnabled || c.tMot.nStartUp) return;
    const int nPeriod = c.tId.nIpoPeriod;
    // 1. abort: the output drops once acknowledged or after the wait, and the request starts afresh
    const int nAbort = bAbortCondition() ? 1 : 0;
    // Only the rising edge latches an abort. m_nPrevAbort starts at 1, so a condition already
    // present in the first cycle is not taken as an edge.
    if (nAbort && !m_nPrevAbort) m_nAbortLatch = 1;
    m_nPrevAbort = nAbort;
    // This part runs ahead of the returns below, because a reset or an alarm stop is itself an
    // abort and would otherwise leave the output on.
    if (m_nAbortLatch && bF(m_pCtx, kFwOutput, 0)) {
        // With an 8 ms period the timer passes 1000 at 1008, after 126 cycles, and the output
        // drops in the cycle after that.
        if (!bG(m_pCtx, kGwRequest, kBitAck) && m_nAbortTimer <= kAbortWaitMs) {
            m_nAbortTimer += nPeriod;
        } else {
            m_nAbortTimer = m_nAbortLatch = 0;
            vSetF(m_pCtx, kFwOutput, 0, 0);
            vSetF(m_pCtx, kFwOutput, 1, 0);
            m_nState = 0;
        }
    } else {
        m_nAbortTimer = m_nAbortLatch = 0;
    }
    // 2. a reset returns to idle; an alarm stop or a pending reset holds everything
    if (c.tMot.nResetActive) {
        if (c.tMot.nResetInProgress) m_nState = 0;
        return;
    }
    if (c.tMot.nAlarmStop || c.tMot.nResetPending) return;
    // 3. a new request, not while the stroke limit that aborted the last one is still reached
    if (m_nState == 0 && !nAbort && bG(m_pCtx, kGwRequest, kBitRequest) &&
        !bG(m_pCtx, kGwRequest, kBitInhibit) && !bF(m_pCtx, kFwOutput, 0) && !bF(m_pCtx, kFwCycle, 0))
        m_nState = bG(m_pCtx, kGwRequest, kBitLevel) ? 4 : 1;
    const int nHold = IPO_nNearest(c.dKind2(kK2HoldTime));
    switch (m_nState) {
    case 1: // pulse
        vSetF(m_pCtx, kFwOutput, 0, 1);
        m_nState = 2;
        break;
    case 2:
        vSetF(m_pCtx, kFwOutput, 0, 1);
        if (bG(m_pCtx, kGwRequest, kBitAck)) {
            m_nHoldTimer = 0;
            // Without a hold time the pulse ends in the acknowledging cycle itself.
            if (nHold <= 0) {
                vSetF(m_pCtx, kFwOutput, 0, 0);
                m_nState = 0;
            } else {
                m_nState = 3;
            }
        }
        break;
    case 3:
        // Counting starts in the cycle after the acknowledgement: a hold of 20 ms at an 8 ms
        // period counts 8, 16, 24 and drops the output in the third cycle.
        m_nHoldTimer += nPeriod;
        if (m_nHoldTimer >= nHold) {
            vSetF(m_pCtx, kFwOutput, 0, 0);
            m_nState = 0;
        }
        break;
    case 4: // level
        vSetF(m_pCtx, kFwOutput, 0, 1);
        m_nState = 5;
        break;
    case 5:
        // In level mode the output follows the request down again, and the acknowledgement is not
        // looked at.
        if (bG(m_pCtx, kGwRequest, kBitRequest)) {
            vSetF(m_pCtx, kFwOutput, 0, 1);
        } else {
            vSetF(m_pCtx, kFwOutput, 0, 0);
            m_nState = 0;
        }
        break;
    default:
        m_nState = 0;
        break;
    }
}
