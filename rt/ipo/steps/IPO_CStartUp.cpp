/*
 * Carries the channel from the saved positions to running operation, with the stage kept in
 * m_nState between calls. IPO_vCycle publishes the state it finds and then tests the three states
 * in turn, so one call can go from the restore through the wait to running. vWait moves on only in
 * a call that sees the PLC confirmation and the ready drives together. From then on a call only
 * repeats the ready signal.
 */
#include "IPO_CStartUp.h"

#include "IPO_COperation.h"
#include "IPO_Signal.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <cmath>

namespace {

using namespace IPO_Start;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr int kGConfirm = 0; // G0.0: the PLC confirms the start
constexpr int kFReady = 0;   // F0.0: NC ready
constexpr int kFAlarm = 840;
constexpr int kAlarmNoConfirm = 0;
constexpr double kTinyOffset = 1e-9;

} // namespace

void IPO_CStartUp::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    // Stored before the states run, so the first call shows 1 although it leaves the state at 2 or
    // 3.
    MAP_Atomic::vStore(MAP_Layout::rdSys(*c.pSMap, MAP_Layout::nAliveStatus(nPath) + kStatusState), m_nState);
    const double* b = &MAP_Layout::rdBak(*c.pBMap, MAP_Layout::nKind6(nPath, 0));
    auto inUse = [&](int a) { return c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse; };
    auto absolute = [&](int a) { return inUse(a) && c.tCfg.naRefKind[a] == kRefKindAbsolute; };
    // The states run one after the other in the same cycle: a restore goes straight into the first wait.
    if (m_nState == kRestore) {
        c.tOp.nReqMode = c.tOp.nActMode = IPO_Op::kJog;
        c.tMot.nBlockKind = PG_BK_AUX;
        for (int k = 0; k < 2; ++k) {
            c.tMot.naModeChangeState[k] = 1;
            c.tMot.naModeChangeReq[k] = -1;
            c.tMot.naLookAheadReq[k] = 0;
        }
        IPO_vFilterMode(2, true, 0, 0, false);
        for (int a = 0; a < kAxes; ++a) {
            if (!inUse(a)) continue;
            const double p = MAP_Atomic::dLoad(b[kBkMachinePos + a]);
            c.tMot.daCmdPos[a] = c.tMot.daCmdPos2[a] = p;
            c.tMot.daRefOffset[a] = -p;
        }
        c.tMot.nStartUp = 1;
        c.tMot.nStatusCode = kStatusStartUp;
        m_nState = kWait;
        // Must follow the loop above, which stores -p for the absolute axes too; here the offset
        // parameter replaces it.
        for (int a = 0; a < kAxes; ++a)
            if (absolute(a)) c.tMot.daRefOffset[a] = c.dKind2(kK2AbsOffset + a);
    }
    if (m_nState == kWait) vWait();
    if (m_nState == kRunning) IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFReady, 0, 0, 1);
}

void IPO_CStartUp::vWait() {
    IPO_TContext& c = *m_pCtx;
    const int nPath = c.tId.nChannel >= 0 && c.tId.nChannel < MAP_Layout::kPaths ? c.tId.nChannel : 0;
    const double* b = &MAP_Layout::rdBak(*c.pBMap, MAP_Layout::nKind6(nPath, 0));
    auto inUse = [&](int a) { return c.tCfg.naAxisType[a] != IPO_Ctx::kNotInUse; };
    auto absolute = [&](int a) { return inUse(a) && c.tCfg.naRefKind[a] == kRefKindAbsolute; };
    {
        // Counts on in every call of the wait, confirmed or not. At a period of 8 ms the 125th
        // call reaches 1000, which is not yet over the limit, and the 126th sets the alarm.
        m_nTimer += c.tId.nIpoPeriod;
        const int nConfirm = IPO_nGetGSignal(m_pCtx, IPO_Sig::kSigBit, kGConfirm, 0, 0);
        if (!nConfirm && m_nTimer > kConfirmLimitMs)
            IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, kFAlarm, kAlarmNoConfirm, kAlarmNoConfirm, 1);
        if (!nConfirm) return;
        for (int a = 0; a < kAxes; ++a)
            if (inUse(a) && c.pWork->tPos.naDriveReady[a] == 0) return;
        c.tMot.nStartUp = 0;
        c.tMot.nStatusCode = kStatusStarted;
        m_nState = kRunning;
        for (int a = 0; a < kAxes; ++a) {
            if (!absolute(a)) continue;
            // The drive's position replaces the restored one even when no reference was kept for
            // the axis.
            c.tMot.daCmdPos[a] = c.tMot.daCmdPos2[a] = c.pWork->tPos.daActualPos[a];
            if (MAP_Layout::nTrunc(MAP_Atomic::dLoad(b[kBkRefSaved + a]) + 1e-6) == 0) continue;
            c.tMot.naRefDone[a] = 1;
            const double o = c.dKind2(kK2AbsOffset + a);
            IPO_TIpoHalf& w = c.pWork->tIpo;
            // The sign of the offset gives the direction of count: -2.5 with a unit factor of 1000
            // gives direction -1 and preset -2500. A fraction of a count is cut toward zero.
            if (std::fabs(o) > kTinyOffset) {
                w.naCountDir[a] = o < 0.0 ? -1 : 1;
                w.naAbsPreset[a] = static_cast<int>(std::trunc(o * c.tCfg.daUnitFactor[a]));
            } else {
                w.naCountDir[a] = c.dKind2(kK2AbsDir + a) * c.tCfg.dFeedToDist < -kTinyOffset ? -1 : 1;
                w.naAbsPreset[a] = 0;
            }
        }
    }
}
