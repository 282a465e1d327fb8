// Cycle step 7: path requests. Turns PLC requests into path-level actions: the limit-switch inputs (G32,
// G33), machine lock (G2.6, G3), an interruption-and-return handshake (G79.16, G79.17, F64.8-10), running
// backwards along the executed path and forward again (G39.8, F30.8, F950.10-11), and switching the axis
// coupling modes (G103) at a block end. Nothing runs during the start-up; during a reset only the reset.
#pragma once

#include "IPO_CModuleBase.h"

namespace IPO_Path {
// Status-area entries (S[72057 + 2000 x channel] and on) of the state machines.
inline constexpr int kStInterrupt = 1777;
inline constexpr int kStReturn = 1778;
inline constexpr int kStRetraceMode = 1779;
inline constexpr int kStForwardPending = 1780;
inline constexpr int kStLockHold = 1782;
enum ERetraceMode : int { kNoRetrace = 0, kBackwards = 1, kForwards = 2 };
} // namespace IPO_Path

class IPO_CPathRequests : public IPO_CModuleBase {
public:
    explicit IPO_CPathRequests(IPO_TContext* pCtx);
    void IPO_vReset();
    void IPO_vCycle();

private:
    void vLimitInputs();
    void vInterrupt();
    void vReturn();
    void vMachineLock();
    void vMachineLockHeld();
    void vLockAlarm();
    void vRetrace();
    void vRetraceLimit();
    void vForwardDone();
    void vCouplingModes();
    bool bAutoRunning() const;
    bool bManual() const;
    bool bAllInPos();

    int m_nLockHold = 0;
    int m_nIntEdge = 1, m_nRetEdge = 1;
    int m_nIntState = 0, m_nRetState = 0;
    int m_nRetrace = 0, m_nForward = 0, m_nRetraceMode = 0, m_nForwardPending = 0;
    int m_nPrevRetrace = 1;
    int m_naLimit[32] = {};
    int m_naPrevPos[32] = {};
    int m_naPrevNeg[32] = {};
    int m_naLockMem[32] = {};
    int m_nCoupling = 0;
    int m_nCouplingBlockEnded = 0;
    int m_naCouplingReq[32] = {};
};
