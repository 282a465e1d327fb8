// The jog-with-hand-wheel object, as far as automatic operation needs it: the hand-wheel interrupt, the
// per-cycle post step of the path container. While the context's interrupt switch is on, the pulses of
// each hand wheel since the last read are added, weighted, to the increments of the axes the wheel
// selects, and kept as the accumulated interrupt offsets. The manual mode 8 that the same class serves
// comes with the manual modes.
#pragma once

#include "IPO_CModuleBase.h"

namespace IPO_Wheel {
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2WheelDir = 13777 - 12268;    // + wheel: non-zero counts pulses positive
inline constexpr int kK2PulseWeight = 13780 - 12268; // + axis: distance per pulse
inline constexpr int kK2WheelSpeed = 13815 - 12268;  // + axis: per minute, 0.1 or less: no limit
inline constexpr double kNoLimitBelow = 0.1;
// Memory counters latch their value on a write to this offset of the wheel's address.
inline constexpr std::uintptr_t kLatchOffset = 0x40008;
inline constexpr std::uint16_t kPortLatch = 12; // port counters: latch port of wheel 0's address
// System doubles of each wheel's raw counter (+ 2000 x channel + wheel).
inline constexpr int kdCounter1 = 72201;
inline constexpr int kdCounter2 = 71073;
} // namespace IPO_Wheel

class IPO_CJogWheel : public IPO_CModuleBase {
public:
    explicit IPO_CJogWheel(IPO_TContext* pCtx);
    void IPO_vInterrupt();
    void IPO_vResetInterrupt();
    // The raw counter of wheel n, by the board type (0 for a board without counters or no address).
    int IPO_nReadWheelCounter(int n);
    // Pulses of wheel n since the last read; a first read only stores the counter.
    int IPO_nReadWheelDelta(int n, bool bFirst);

private:
    int m_nFirstRead;
    int m_naLast[3];
};
