// The jog-with-hand-wheel object: the manual mode 8 (jog buttons and hand wheels together) and, in the
// copy the path container builds, the hand-wheel interrupt of automatic operation. While the context's
// interrupt switch is on, the pulses of each hand wheel since the last read are added, weighted, to the
// increments of the axes the wheel selects, and kept as the accumulated interrupt offsets.
#pragma once

#include "IPO_CManualBase.h"

class IPO_CJogWheel : public IPO_CManualBase {
public:
    explicit IPO_CJogWheel(IPO_TContext* pCtx);
    void IPO_vReset();
    void IPO_vRun();
    void IPO_vInterrupt();
    void IPO_vResetInterrupt();

private:
    // Adds wheel n's weighted, limited pulses to the axes it selects; bInterrupt keeps the offsets.
    void vWheelAxes(int n, int nPulses, bool bInterrupt);

    int m_nFirstRead;
};
