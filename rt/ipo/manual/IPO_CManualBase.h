// The base of every manual-mode object: the hand-wheel reader of each board type, the jog-speed rule and
// the finishing steps of a manual period (manual shift, overtravel record, common step).
//
// A manual object writes its motion as the period's increments of the context; the later cycle steps turn
// them into the axis commands. Everything runs inside the interpolator cycle: bounded loops over the 32
// axes and the three hand wheels, no allocation.
#pragma once

#include "IPO_CModuleBase.h"

#include <cstdint>

namespace IPO_Manual {
// Kind-2 parameters (S index - 12268, + 10000 x channel).
inline constexpr int kK2ManualRapid = 15027 - 12268;  // + axis: manual rapid speed, units per minute
inline constexpr int kK2UnrefPercent = 13666 - 12268; // manual rapid of an unreferenced axis, percent
inline constexpr int kK2WheelDir = 13777 - 12268;     // + wheel: non-zero counts pulses positive
inline constexpr int kK2PulseWeight = 13780 - 12268;  // + axis: distance per pulse
inline constexpr int kK2WheelSpeed = 13815 - 12268;   // + axis: per minute, 0.1 or less: no limit
inline constexpr int kK2RotFollow = 19706 - 12268;    // rotary-axis following on
inline constexpr int kK2RotFollowSel = 19709 - 12268; // 1: rotary axis in slot 3, 2: in slot 4
inline constexpr int kK2ToolVecX = 19713 - 12268;
inline constexpr int kK2ToolVecY = 19714 - 12268;
inline constexpr double kNoLimitBelow = 0.1;
// System doubles (+ 2000 x channel).
inline constexpr int kdToolVecYOffset = 48279;
inline constexpr int kdCounter1 = 72201; // + wheel: raw counter
inline constexpr int kdCounter2 = 71073; // + wheel: the same value
// Overtravel record (+ channel): the flag the control sets and the acknowledgement the operator side sets.
inline constexpr int kdOtRecord = 79604;
inline constexpr int kdOtRecordAck = 79608;
// Memory counters latch their value on a write to this offset of the wheel's address.
inline constexpr std::uintptr_t kLatchOffset = 0x40008;
inline constexpr std::uint16_t kPortLatch = 12;    // port counters: latch port of wheel 0's address
inline constexpr std::uint16_t kPortClear = 13;    // port counters: written 0 when the object is built
inline constexpr std::uint16_t kIsaSetup = 2;      // ISA SERCOS board: set-up port of wheel 0's address
inline constexpr std::uint16_t kIsaSetupValue = 7; // ... and the word written there once
// Counter widths after the board's scaling: memory and port counters count 24 bits of quarter pulses,
// the ISA SERCOS board 20 bits of pulses. A delta is taken modulo the width, so a wrap moves nothing.
inline constexpr int kWheelBits = 22;
inline constexpr int kWheelBitsIsa = 20;
// PLC-to-NC words.
inline constexpr int kGwManualShift = 2; // bit 3: manual moves shift the program
inline constexpr int kManualShiftBit = 3;
inline constexpr int kGwOtRecord = 46;   // bit 0: record the position where an overtravel switch closes
inline constexpr int kGwRotFollow = 203; // bit 0: rotary-axis following enabled by the PLC
// Plane kinds of the rotary-axis following.
inline constexpr int kPlaneYZ = 3; // program slots 1 and 2, rotary axis in slot 3
inline constexpr int kPlaneXZ = 4; // program slots 0 and 2, rotary axis in slot 4
inline constexpr int kGroupFeed = 0, kGroupSpindle = 1;
} // namespace IPO_Manual

class IPO_CManualBase : public IPO_CModuleBase {
public:
    // The common step of the path container (spindle command), which every manual period ends with.
    using TCommonStep = void (*)(void* pObj);

    explicit IPO_CManualBase(IPO_TContext* pCtx);
    void IPO_vReset();
    void IPO_vSetCommonStep(TCommonStep pfn, void* pObj) {
        m_pfnCommon = pfn;
        m_pCommonObj = pObj;
    }

    // The raw counter of wheel n, by the board type (0 for a board without counters or no address).
    int IPO_nReadWheelCounter(int n);
    // Pulses of wheel n since the last read; a first read only stores the counter.
    int IPO_nReadWheelDelta(int n, bool bFirst);
    // The difference of two counter readings of nBits bits, sign-extended (a wrap is one pulse).
    static int IPO_nWheelDelta(int nCount, int nLast, int nBits);

    double IPO_dJogSpeed(int nAxis, int nGroup) const;
    void IPO_vJogAxis(int nAxis, int nGroup);
    void IPO_vManualShift();
    void IPO_vRecordOvertravel();
    void IPO_vFinish(); // manual shift, overtravel record, common step
    int IPO_nRecordState() const { return m_nRecordState; }

protected:
    bool bFeedAxis(int a) const;
    bool bSpindleAxis(int a) const; // a spindle used as an axis
    int nChannel() const;
    double dWheelSign(int n) const;
    double dWheelLimit(int nAxis, double w) const; // the wheel's speed limit of the axis

    IPO_CModuleBase m_tLimit;  // working object of the overtravel filter
    IPO_CModuleBase m_tCommon; // working object of the common step
    int m_naLast[3];
    int m_nRecordState;
    int m_naPrevOtPos[32];
    int m_naPrevOtNeg[32];
    TCommonStep m_pfnCommon = nullptr;
    void* m_pCommonObj = nullptr;
};
