#include "IPO_CLookPath.h"

#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <cmath>

namespace {

using namespace IPO_LookPath;
using IPO_Gen::kAuxPart;
using IPO_Gen::kMotionPart;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kK2RefuseClass1 = 13008 - 12268; // non-zero: records of the positioning class do not take part

} // namespace

int IPO_CLookPath::nAxisOfSlot(int n) const {
    const int a = m_pCtx->tCfg.naSlotAxis[n];
    return a >= 0 && a < kAxes ? a : -1;
}

int IPO_CLookPath::nCommonAdmission(bool bAutoOnly) const {
    const IPO_TContext& c = *m_pCtx;
    // Nothing fetched yet: the path waits for the interpreter.
    if (c.tPath.nNoBlock) return kWait;
    const PG_TAutoFIFO& r = *c.pCurRec;
    const int m = c.tOp.nActMode;
    if (r.rucAt(kbLookAllowed) == 0 || r.ucMCnt != 0 || r.ucSpindle != 0 || r.ucOneShot != 0 ||
        c.tPath.nSpindleSpeedMode != 0 || (bAutoOnly ? m != IPO_Motion::kAuto : m == IPO_Motion::kMdi))
        return kRefuse;
    for (int n = kPathSlots; n < PG_TAutoFIFO::kAxisSlots; ++n)
        if (nAxisOfSlot(n) >= 0 && std::fabs(r.rdAt(PG_TAutoFIFO::kbAmountA + 8 * n)) > kOtherSlotMove)
            return kRefuse;
    return kTake;
}

bool IPO_CLookPath::bClassAndStopAdmit(int nMaxClass) const {
    const IPO_TContext& c = *m_pCtx;
    const int nClass = c.pCurRec->cArg1;
    if (nClass < IPO_Gen::kClassAux || nClass > nMaxClass) return false;
    if (MAP_Layout::nTrunc(c.dKind2(kK2RefuseClass1) + 1e-6) != 0 && nClass == IPO_Gen::kClassPositioning)
        return false;
    return !c.tPath.nStopLatch && !c.tOp.nBlockStopReq;
}

bool IPO_CLookPath::bHoldRequest() const {
    const IPO_TContext& c = *m_pCtx;
    if (c.tPath.nHoldLatch || c.tMot.nInterruptLatch || c.tMot.nResetPending || c.tMot.nAlarmStop)
        return true;
    for (int n = 0; n < kPathSlots; ++n) {
        const int a = nAxisOfSlot(n);
        if (a >= 0 && (c.tOp.naOvertravelPos[a] || c.tOp.naOvertravelNeg[a])) return true;
    }
    return false;
}

int IPO_CLookPath::nFetchForRun() {
    IPO_TContext& c = *m_pCtx;
    if (c.tOp.nBlockStopReq || c.tPath.nStopLatch) return kStopEnd;
    IPO_vFetch();
    // A record of a run has no auxiliary part: its new-block flags are the path object's.
    c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 0;
    const int n = nAdmitRecord();
    if (n != kTake) IPO_vSetBlockWord(n);
    return n;
}

void IPO_CLookPath::vBlockStates(int n) {
    m_pCtx->tMot.naBlockState[kMotionPart] = m_pCtx->tMot.naBlockState[kAuxPart] = n;
}

void IPO_CLookPath::vHandBack(bool bRefused) {
    IPO_TContext& c = *m_pCtx;
    if (bRefused) {
        // The refused record is the current record: with its new-block flags set and the states running,
        // the container does not fetch past it and the dispatcher starts it next.
        vBlockStates(IPO_Gen::kStateRunning);
        c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 1;
    } else {
        vBlockStates(IPO_Gen::kStateStopPoint);
        c.tPath.naNewBlock[kMotionPart] = c.tPath.naNewBlock[kAuxPart] = 0;
    }
    for (int a = 0; a < kAxes; ++a)
        c.tMot.daRemain[a] = 0.0;
}
