/*
 * Runs two state machines each cycle, recording before replay, which share the segment table and
 * nSegmentIndex in the motion data. The table works as a stack: recording pushes segments and
 * replay pops them from the newest down, with index -1 meaning empty. Both machines start on a
 * rising signal, so each keeps the signal's previous value. The interrupt latch call gets false
 * when recording is armed and true again after a finished return or a reset.
 */
#include "IPO_CReturnPath.h"

#include "IPO_Numeric.h"
#include "MapAtomic.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>

namespace {
using namespace IPO_Return;
constexpr int kSlots = IPO_Ctx::kSlots;
constexpr double kStartFromRest = 1e-6; // a move below this is rest
} // namespace

// The reset call writes to the shared motion data, so the context must be valid when the object is
// built.
IPO_CReturnPath::IPO_CReturnPath(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_nRecState(0), m_nRetState(0), m_nRecSub(0),
      m_nRepSub(0), m_daLast{}, m_daRemain{}, m_daLastPos{}, m_daSegStart{}, m_nPrevInterrupted(1),
      m_nPrevReturning(1) {
    IPO_vReset();
}

int IPO_CReturnPath::nSlotAxis(int s) const {
    const int a = m_pCtx->tCfg.naSlotAxis[s];
    return a >= 0 && a < IPO_Ctx::kAxes ? a : IPO_Ctx::kNone;
}

void IPO_CReturnPath::IPO_vReset() {
    IPO_TContext& c = *m_pCtx;
    IPO_vResetBase();
    for (auto& seg : c.tMot.daaSegment)
        for (double& d : seg)
            d = 0.0;
    for (int s = 0; s < kSlots; ++s)
        m_daLast[s] = m_daRemain[s] = 0.0;
    c.tMot.nSegmentIndex = -1;
    m_nRecState = m_nRetState = m_nRecSub = m_nRepSub = 0;
    c.tMot.nReturnDone = 0;
    // Taken as already on, so an interruption or return request that stands through the reset has
    // to fall before it can start anything.
    m_nPrevInterrupted = m_nPrevReturning = 1;
    IPO_vInterruptLatch(true);
}

void IPO_CReturnPath::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    const int ch = std::clamp(c.tId.nChannel, 0, MAP_Layout::kPaths - 1);
    const int naState[4] = {m_nRecState, m_nRetState, m_nRecSub, m_nRepSub};
    // Stored before the steps run, so the map shows the states the previous cycle ended with, also
    // during start-up. The record sub-state (k = 2) of channel 1 goes to 72053 + 2000 + 2 = 74055.
    for (int k = 0; k < 4; ++k)
        MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, kdStates + 2000 * ch + k), naState[k]);
    if (c.tMot.nStartUp) return;
    // While a reset is active but not yet in progress neither branch runs and both machines hold
    // their states.
    if (!c.tMot.nResetActive) {
        vRecordStep();
        vReturnStep();
    } else if (c.tMot.nResetInProgress) {
        IPO_vReset();
    }
}

void IPO_CReturnPath::vRecordStep() {
    IPO_TContext& c = *m_pCtx;
    const int nInt = c.tMot.nInterrupted;
    if (nInt && !m_nPrevInterrupted && m_nRecState == kRecIdle) m_nRecState = kRecArmed;
    m_nPrevInterrupted = nInt;
    switch (m_nRecState) {
    case kRecArmed:
        IPO_vInterruptLatch(false);
        m_nRecState = kRecWait;
        break;
    case kRecWait:
        if (c.tMot.nManualMotion == 1) {
            vRecord(true);
            m_nRecState = kRecRecording;
        }
        break;
    case kRecRecording:
        if (c.tMot.nManualMotion == 1) {
            vRecord(true);
        } else {
            // Only re-arms the sub-state; the table stays filled for the replay and is cleared
            // when the next recording begins.
            vRecord(false);
            m_nRecState = kRecIdle;
        }
        break;
    default:
        break;
    }
}

// Each period the slot's move is its command position's change since the last recording period (what the
// output stage actually took, after the stroke limits); a segment starts when a slot starts from rest.
void IPO_CReturnPath::vRecord(bool bOn) {
    IPO_TContext& c = *m_pCtx;
    if (!bOn) {
        m_nRecSub = 0;
        return;
    }
    // The first period only empties the table and takes the present positions as the baseline.
    // Without it the first move would be measured from a stale position.
    if (m_nRecSub == 0) {
        m_nRecSub = 1;
        for (auto& seg : c.tMot.daaSegment)
            for (double& d : seg)
                d = 0.0;
        c.tMot.nSegmentIndex = -1;
        for (int s = 0; s < kSlots; ++s) {
            m_daLast[s] = 0.0;
            const int a = nSlotAxis(s);
            m_daLastPos[s] = a >= 0 ? c.tMot.daCmdPos[a] : 0.0;
        }
        return;
    }
    double daMove[kSlots] = {};
    bool bStart = false;
    for (int s = 0; s < kSlots; ++s) {
        const int a = nSlotAxis(s);
        if (a < 0) continue;
        daMove[s] = c.tMot.daCmdPos[a] - m_daLastPos[s];
        // One slot leaving rest is enough to open a segment for all slots, even if others are
        // still moving.
        if (std::fabs(m_daLast[s]) < kStartFromRest && std::fabs(daMove[s]) > kStartFromRest) bStart = true;
    }
    // At the tenth segment (index 9) neither the index nor the start positions change, so later
    // moves lengthen that segment instead of running past the table.
    if (bStart && c.tMot.nSegmentIndex < kSegments - 1) {
        ++c.tMot.nSegmentIndex;
        for (int s = 0; s < kSlots; ++s)
            m_daSegStart[s] = m_daLastPos[s];
    }
    for (int s = 0; s < kSlots; ++s) {
        const int a = nSlotAxis(s);
        if (a < 0) continue;
        m_daLast[s] = daMove[s];
        m_daLastPos[s] = c.tMot.daCmdPos[a];
        // Stored as the way back: a slot that went from 10 to 12.5 gets -2.5. It is recomputed
        // from the segment start each period, so step errors do not add up.
        if (c.tMot.nSegmentIndex >= 0)
            c.tMot.daaSegment[c.tMot.nSegmentIndex][s] = m_daSegStart[s] - c.tMot.daCmdPos[a];
    }
}

void IPO_CReturnPath::vReturnStep() {
    IPO_TContext& c = *m_pCtx;
    const int nRet = c.tMot.nReturning;
    if (nRet && !m_nPrevReturning && m_nRetState == kRetIdle) m_nRetState = kRetReplay;
    m_nPrevReturning = nRet;
    switch (m_nRetState) {
    case kRetReplay:
        if (bReplay()) m_nRetState = kRetInPos;
        break;
    case kRetInPos:
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            c.tMot.nReturnDone = 1;
            m_nRetState = kRetDone;
        }
        break;
    case kRetDone:
        // Done stays reported until the request falls, which gives the requester time to see it.
        if (!c.tMot.nReturning) {
            c.tMot.nReturnDone = 0;
            IPO_vInterruptLatch(true);
            m_nRetState = kRetIdle;
        }
        break;
    default:
        break;
    }
}

// Needs nSegmentIndex to be 0 or more; both callers check this first.
void IPO_CReturnPath::vLoadSegment() {
    const IPO_TContext& c = *m_pCtx;
    for (int s = 0; s < kSlots; ++s)
        m_daRemain[s] = c.tMot.daaSegment[c.tMot.nSegmentIndex][s];
}

// True once the last segment is replayed and the axes are in position.
bool IPO_CReturnPath::bReplay() {
    IPO_TContext& c = *m_pCtx;
    switch (m_nRepSub) {
    case kRepIdle:
        // With nothing recorded the replay goes straight to the final in-position wait, so the
        // return still completes.
        m_nRepSub = c.tMot.nSegmentIndex < 0 ? kRepEnd : kRepLoad;
        return false;
    case kRepLoad:
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            vLoadSegment();
            m_nRepSub = kRepMove;
        }
        return false;
    // Each slot runs at its own jog feed, and the segment ends only when no slot has distance
    // left. The slowest slot therefore decides when the next segment starts.
    case kRepMove: {
        bool bMore = false;
        for (int s = 0; s < kSlots; ++s) {
            const int a = nSlotAxis(s);
            if (a < 0) continue;
            double inc = 0.0;
            if (IPO_nMoveByStep(m_daRemain[s], c.tOp.daJogFeed[a] * c.tCfg.dFeedToDist, inc)) bMore = true;
            c.tMot.daInc[a] = inc;
        }
        if (bMore) return false;
        // Pops the finished segment: from index 2 the replay goes on with 1 and 0, then reaches -1
        // and ends. The table is then empty, so a second return without a new recording moves
        // nothing. Segments follow each other without an in-position wait between them.
        if (--c.tMot.nSegmentIndex >= 0)
            vLoadSegment();
        else
            m_nRepSub = kRepEnd;
        return false;
    }
    case kRepEnd:
        if (IPO_nInPosWaitAxes(false, IPO_Base::kCount)) {
            m_nRepSub = kRepIdle;
            return true;
        }
        return false;
    default:
        m_nRepSub = kRepIdle;
        return false;
    }
}
