// The operation module: cycle steps 3 (configuration, operator signals, modes, overrides, status) and 21
// (status words and diagnosis).
//
// Its constructor loads the whole axis configuration of the context from the machine's parameters, opens
// the block-display locks AUTO_ATOM<channel> and MDI_ATOM<channel> and refreshes the configuration once.
// Every step 3 it refreshes the configuration, converts the position loop's values into program units,
// reads the operator's PLC-to-NC words into the context, writes the per-axis NC-to-PLC bits and the
// real-time status, and clears the per-cycle outputs before the motion steps.
#pragma once

#include "IPO_CModuleBase.h"

#include <memory>

namespace IPO_Op {
// Axis parameters (map kind 5, element n of the axis).
inline constexpr int kApAxisType = 1; // axis type + 1: 1 feed axis, 2.. spindle
inline constexpr int kApDriveKind = 3;
inline constexpr int kApKind = 21; // feed-axis kind + 1 or spindle kind + 1
inline constexpr int kApAttach = 32;
inline constexpr int kApGear5 = 33; // + gear: integer servo parameter source of the spindle
inline constexpr int kApLimit4 = 44;
inline constexpr int kApGearCount = 47; // gears + 1
inline constexpr int kApGear4 = 48;     // + gear: gear ratio denominator
inline constexpr int kApGear3 = 52;     // + gear: gear ratio numerator
inline constexpr int kApGear2 = 61;     // + gear
inline constexpr int kApGear1 = 65;     // + gear: rate-limit speed
inline constexpr int kApSpUnitMode = 86;
inline constexpr int kApSpPulses = 93;
inline constexpr int kApSpLimit1 = 194;
inline constexpr int kApGearIn = 269;  // motor side of the gear
inline constexpr int kApGearOut = 270; // screw side
inline constexpr int kApLead = 271;    // screw lead, units per revolution
inline constexpr int kApUnitMode = 279;
inline constexpr int kApRefKind = 280;
inline constexpr int kApPulses = 284;      // encoder pulses per revolution (rotary and linear motor encoder)
inline constexpr int kApPulses2 = 290;     // scale pulses of the kinds 2 and 3
inline constexpr int kApLimitRest = 324;   // following-error limit at rest
inline constexpr int kApLimitMotion = 325; // following-error limit in motion
inline constexpr int kApLimitSync = 326;   // synchronisation-error limit
inline constexpr int kApJogFeed = 480;     // jog feed of the manual modes, units per minute at 100 %
inline constexpr int kApStepDist = 481;    // one incremental step at multiplier x1, program units
// Channel parameters (map kind 3 of the channel).
inline constexpr int kCpSlot = 73;       // + axis: configured program slot + 1
inline constexpr int kCpAttach = 106;    // + axis: attach the axis to the path
inline constexpr int kCpSpindle = 140;   // spindle axis + 1
inline constexpr int kCpTap = 143;       // tapping axis + 1
inline constexpr int kCpMaster = 237;    // + axis: master axis + 1
inline constexpr int kCpGroup = 319;     // + axis: axis group code + 1
inline constexpr int kCpRotary = 447;    // + axis: rotary range
inline constexpr int kK0RapidHalf = 329; // kind 0: halve the rapid override of program slot 0
// Kind-2 parameters (tables of 32 entries indexed by the PLC's code).
inline constexpr int kK2FeedOvr = 1160;
inline constexpr int kK2FeedOvrRotary = 1192;
inline constexpr int kK2RapidOvr = 1623;
inline constexpr int kK2RapidOvrRotary = 1655;
inline constexpr int kK2OvrC = 2791;
inline constexpr int kK2RampA = 2889; // ms
inline constexpr int kK2OvrA = 2891;
inline constexpr int kK2RampB = 3242; // ms
inline constexpr int kK2OvrB = 3244;
inline constexpr int kK2OvrD = 3277;
inline constexpr int kK2SelAxis = 3313;      // spindle-select axis + 1
inline constexpr int kK2SelSlot = 3316;      // spindle-select slot + 1
inline constexpr int kK2PosSwitch = 1805;    // + axis
inline constexpr int kK2PosSwitchDir = 1887; // + axis
inline constexpr int kK2RefPos2 = 2097;      // + axis; 3 and 4 follow at 2129 and 2161
inline constexpr int kK2RefPosStride = 32;
inline constexpr int kK2Zone = 2193;     // + 2 axis: lower, upper
inline constexpr int kK2Window = 2257;   // + 2 axis: lower, upper
inline constexpr int kK2LimitLow = 3489; // + 2 axis; the upper limit follows
// Operating modes requested by G1 bits 0-8.
enum EMode : int { kAuto = 0, kMdi = 1, kDnc = 2, kZrn = 3, kJog = 4, kMpg = 5, kStep = 6, kEdit = 7 };
inline constexpr int kModeBits = 9;
inline constexpr int kSelectSlot9 = 9; // spindle's program slot
inline constexpr int kTapSlot = 2;
inline constexpr int kSpeedHistory = 100; // cycles of the mean actual spindle speed
} // namespace IPO_Op

class IPO_COperation : public IPO_CModuleBase {
public:
    explicit IPO_COperation(IPO_TContext* pCtx);
    ~IPO_COperation();
    IPO_COperation(const IPO_COperation&) = delete;
    IPO_COperation& operator=(const IPO_COperation&) = delete;

    void IPO_vLoadConfig();
    void IPO_vCycle();    // step 3
    void IPO_vCycleEnd(); // step 21 (IPO_vUpdateStatusEnd)
    void IPO_vUpdateStatus();
    void IPO_vUpdateStatusEnd() { IPO_vCycleEnd(); }
    // At each block fetch: a synchronised slave's program-slot entry of the record's end positions := 0.
    void IPO_vClearSlaveEnds(int nBlockKind, double* pdEndBySlot);

    // The configuration object: a module base, the spindle-select state and the previous G67.0.
    class TConfig : public IPO_CModuleBase {
    public:
        explicit TConfig(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx) {}
        int nSelectState = 0;
        int nPrevSelect = 0;
    };
    int IPO_nSelectState() const { return m_pConfig->nSelectState; }

private:
    void vLoadAxis(int a);
    void vFeedScale(int a);
    void vSpindleScale(int a);
    void vServoWords();
    void vRefresh();
    void vConvertActual();
    void vRotary();
    void vSignals();
    void vOverrides();
    void vJogFeeds();
    void vOutputs();
    void vClear();
    void vPostStep();
    void vF200();

    std::unique_ptr<TConfig> m_pConfig;
    std::unique_ptr<IPO_CModuleBase> m_pPostStep;
    int m_nCycleStartLatch = 0;
    int m_naJogLatch[32] = {};
    // status state
    int m_nSteady = 0;
    double m_dRefSpeed = 0.0;
    double m_dDivisor = 0.0;
    // The spindle's last actual speeds, a ring: the newest at m_nSpeedNewest, the older ones after it.
    double m_daSpeedHist[IPO_Op::kSpeedHistory] = {};
    int m_nSpeedNewest = 0;
};
