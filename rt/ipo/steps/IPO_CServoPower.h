// Cycle step 5: servo power. Switches the drives on and off, evaluates the alarm levels into a stop or a
// servo-off, reports servo ready to the PLC (F0.1, F28) and serves the per-axis servo-off (G44) and detach
// (G43) requests. A servo-off request (G8.2) runs the hold cycle: drives off, the filters cleared with the
// servo-on flags set (state 2), the hold released (state 3), and only once the request has gone the drives
// are enabled again (state 4) and their acknowledgement awaited (state 5). Nothing runs during the start-up.
#pragma once

#include "IPO_CModuleBase.h"

namespace IPO_Servo {
enum EState : int { kOn = 0, kStart = 1, kHold = 2, kRelease = 3, kWaitRequest = 4, kWaitAck = 5 };
inline constexpr int kStatusDouble = 1760; // status-area entry mirroring the state (S[72040 + 2000 x ch])
inline constexpr int kStatusCodeAlarm = 4;
} // namespace IPO_Servo

class IPO_CServoPower : public IPO_CModuleBase {
public:
    explicit IPO_CServoPower(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx) {}
    void IPO_vCycle();
    // 1 when a level-2 alarm asks for the drives off; level 1 latches the alarm stop.
    int IPO_bEvalAlarms();
    int IPO_nState() const { return m_nState; }

private:
    void vEnable(int nValue);
    void vDetachAxes();
    void vServoOffAxes();

    int m_nState = IPO_Servo::kStart;
    int m_nPrevServoOff = 0;
    int m_naPrevDetach[32] = {};
    int m_naPrevAxisOff[32] = {};
};
