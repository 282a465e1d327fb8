// POS_CServo: the position control module of the position process.
//
// Built once by the frame, run once per position tick by the position thread. Every interpolation period
// it takes the interpolator's per-axis commands from IP_BUF and spreads each step evenly over the ticks of
// the period; every tick it processes the drive feedback (or, without a motion board, simulates the
// drives), runs the enable sequence, the drive supervision and the control law of every configured axis,
// writes its answers into the position-loop half of IP_BUF and the drive commands into the hardware image.
//
// The module works on private copies of IP_BUF and of the hardware image; only the two exchanges touch the
// shared blocks, so one tick sees one consistent set of commands. Everything is allocated when the module
// is built; a cycle allocates nothing and takes no lock.
#pragma once

#include "IPO_TIpBuf.h"
#include "MAP_TBData.h"
#include "MAP_TData.h"
#include "POS_THwIO.h"

#include <cstdint>
#include <memory>

namespace POS_Servo {
inline constexpr int kAxes = 32;
inline constexpr int kPitchPoints = 200;
inline constexpr int kFilter1Max = 10;  // first filter stage: the step divisor, at most 10 ticks
inline constexpr int kFilter2Max = 100; // second filter stage: at most 100 stage-1 results
// Axis type (PS 1 - 1).
inline constexpr int kNotInUse = -1;
inline constexpr int kServoAxis = 0;
inline constexpr int kSpindle = 1;
// Drive kind (PS 3): 0 is a SERCOS drive, every other kind a DAC-driven one (analog, port-I/O, Lite).
inline constexpr int kDriveSercos = 0;
// Enable sequence states.
inline constexpr int kEnableIdle = 0, kEnableRequest = 1, kEnableWait = 2, kEnableDone = 3;
// Probe states.
inline constexpr int kProbeIdle = 0, kProbeArmed = 1, kProbeFired = 2;
// Alarm bits of NC-to-PLC word 842 + 2 x axis (path 0) and of the word after it.
inline constexpr int kBitDriveAlarm = 9;
inline constexpr int kBitCounterAlarm = 10;
inline constexpr int kBitMarkerAlarm = 11;
inline constexpr int kBitStatusB = 12; // of the following word
inline constexpr int kDriveAlarmLevel = 2;
} // namespace POS_Servo

// Per-axis configuration, read once when the module is built.
struct POS_TAxisCfg {
    int nType = POS_Servo::kNotInUse;
    int nSlot = -1;
    int nDriveKind = 0;
    int nUnitKind = 0;      // servo axes 0-3 (1, 3 rotary; 2, 3 second law), spindles 0-2
    bool bFeedback = false; // feedback evaluated
    bool bAbsEncoder = false;
    bool b32Bit = false;       // counter taken as a 32-bit value that wraps at the modulus
    int nModulus = 10000;      // counter modulus
    int nCountsPerRev = 10000; // R
    int nChannel = -1;         // encoder channel
    int nCmdLimit = 0;
    int nDacN = 0;
    double dDacScale = 0; // D
    bool bInvMarker = false, bInvStatusA = false, bInvStatusB = false;
    int nFbDir = 1, nCmdDir = 1;
    bool bInvEnableA = false, bInvEnableB = false;
    bool bAlarmSupOff = false, bCounterSupOff = false, bMarkerSupOff = true;
    int nCounterClears = 3, nCounterAlarmLevel = 0, nMarkerAlarmLevel = 0;
    int nPitchStart = 0, nPitchInterval = 1;
    int naPitch[POS_Servo::kPitchPoints] = {};
    bool bPitchOff = false, bSpeedOnly = false;
    double dDirOffset = 0; // PS 47
    int nTakeUpMs = 0;
    double dTakeUpRate = 0;
    double dScale = 1; // counts per axis unit
    double dS = 0;     // 60000 / (R x position period)
    double dSMod = 0;  // 60000 / (modulus x position period)
    int nRateDivider = 1;
    double dRateUnit = 1;
};

// Per-axis working values.
struct POS_TAxisWork {
    double dPrevCmd = 0;
    double daHist1[POS_Servo::kFilter1Max] = {};
    double daHist2[POS_Servo::kFilter2Max] = {};
    int nIdx1 = 0, nIdx2 = 0;
    int nLen2 = 1;     // the second stage's length in force (taken from IP_BUF at standstill)
    double dCarry = 0; // fraction of the filter output carried into the next tick
    bool bMoving = false;
    std::int32_t nCmdCount = 0; // command position in counts
    std::int32_t nActual = 0;   // actual position in counts
    std::int32_t nFollow = 0;   // following error
    std::int32_t nPitch = 0, nBacklash = 0;
    int nLastDir = 0;
    std::int32_t nIncr = 0;  // this tick's filtered increment
    std::int32_t nFbPos = 0; // accumulated feedback position
    std::int32_t nLastRaw = 0;
    bool bRawSeen = false;
    std::int32_t nMarker = 0;
    std::int32_t nLastActual = 0;
    int nEnableState = POS_Servo::kEnableIdle;
    bool bEnableReq = false, bActive = false;
    int nSimMs = 0;
    bool bSimStarted = false;
    double dSimAcc = 0; // simulated counter with its fraction
    int nClearAttempts = 0;
    bool bClearing = false;
    std::int64_t lAccum = 0; // second law: accumulated command count
    int nTakeUpState = 0, nTakeUpMs = 0;
    int nRefState = 0; // reference-mark search
    std::int32_t nTakeUpPending = 0;
};

// Shared by the module's parts: timing, configuration, working values and the six block pointers.
struct POS_TContext {
    int nIpoPeriod = 8, nPosPeriod = 4, nBoardType = 0;
    bool bBoard = false;
    int nRatio = 2, nStepDivisor = 2;
    int nWrapThreshold = 7549747;
    int nAxesUsed = 0; // highest configured axis + 1
    POS_TAxisCfg taCfg[POS_Servo::kAxes];
    POS_TAxisWork taWork[POS_Servo::kAxes];
    MAP_TData* pSMap = nullptr;
    MAP_TBData* pBMap = nullptr;
    IPO_TIpBuf* pIpBuf = nullptr; // shared
    IPO_TIpBuf* pIpPriv = nullptr;
    POS_THwIO* pHw = nullptr; // shared
    POS_THwIO* pHwPriv = nullptr;
    // The two private copies, owned by the context.
    std::unique_ptr<IPO_TIpBuf> pIpPrivMem;
    std::unique_ptr<POS_THwIO> pHwPrivMem;
};

class POS_CParamLoader;
class POS_CHwExchange;
class POS_CIpBufExchange;
class POS_CEnableSeq;
class POS_CDriveService;
class POS_CAxisControl;
class POS_CProbe;

class POS_CServo {
public:
    // Reads every parameter; marks the used drive slots configured in both hardware images.
    POS_CServo(MAP_TData* pSMap, MAP_TBData* pBMap, POS_THwIO* pHw, IPO_TIpBuf* pIpBuf);
    ~POS_CServo();
    POS_CServo(const POS_CServo&) = delete;
    POS_CServo& operator=(const POS_CServo&) = delete;

    // One position cycle; stop: the position stop byte or the lateness flag.
    void POS_vCycle(bool bStop);

    // Probe handshake of the position thread: whether the probe is armed (word 2191 answered here).
    bool POS_bProbeState();
    int POS_nProbeBit() const;
    void POS_vProbeFired();

    const POS_TContext& POS_rContext() const { return *m_pCtx; }

private:
    std::int32_t m_nCycle = -1; // the IP_BUF reader runs when it is a multiple of the ratio
    std::unique_ptr<POS_TContext> m_pCtx;
    std::unique_ptr<POS_CParamLoader> m_pLoader;
    std::unique_ptr<POS_CHwExchange> m_pHwEx;
    std::unique_ptr<POS_CIpBufExchange> m_pIpEx;
    std::unique_ptr<POS_CEnableSeq> m_pEnable;
    std::unique_ptr<POS_CDriveService> m_pDrive;
    std::unique_ptr<POS_CAxisControl> m_pAxis;
    std::unique_ptr<POS_CProbe> m_pProbe;
};
