// The start-up module, cycle step 2: restores the axis positions saved in the backup map, holds the other
// modules in their start-up state until the PLC confirms (G0.0) and every drive reports ready, takes the
// positions of axes with an absolute position detector from the drives, and from then on reports the NC
// ready to the PLC (F0.0) every cycle. A missing confirmation never ends the wait: after 1000 ms F840.0 is
// set and the module keeps waiting. A reset does not return to the restore state.
#pragma once

#include "IPO_CModuleBase.h"

namespace IPO_Start {
enum EState : int { kRestore = 1, kWait = 2, kRunning = 3 };
inline constexpr int kConfirmLimitMs = 1000; // F840.0 once the wait is longer
inline constexpr int kStatusState = 1759;    // status-area entry mirroring the state
inline constexpr int kStatusStartUp = 8;     // status code while the start-up holds the channel
inline constexpr int kStatusStarted = -8;
inline constexpr int kRefKindAbsolute = 1;
// Kind-2 parameters of the absolute axes.
inline constexpr int kK2AbsOffset = 2015; // + axis: reference offset
inline constexpr int kK2AbsDir = 1951;    // + axis: sign gives the direction of count without an offset
// Backup-map elements of the channel (kind 6).
inline constexpr int kBkMachinePos = 205; // + axis: machine position saved by the status output
inline constexpr int kBkRefSaved = 483;   // + axis: reference of the absolute axis kept
} // namespace IPO_Start

class IPO_CStartUp : public IPO_CModuleBase {
public:
    explicit IPO_CStartUp(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx) {}
    void IPO_vCycle();
    int IPO_nState() const { return m_nState; }

private:
    void vWait();

    int m_nState = IPO_Start::kRestore;
    int m_nTimer = 0;
};
