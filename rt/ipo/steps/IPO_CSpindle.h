// Cycle step 12: spindle control. Turns the PLC's spindle commands (G66) into motion of the channel's
// spindle axis: rotation forward, reverse or stopped at the programmed speed within the gear's maximum,
// the speed word or the analog code F47 for the drive, the speed hold (G64 bit 8), orientation to the
// fixed angle of axis parameter 123 and the switch into position control (spindle positioning). It reports
// F48 (stopped, forward, reverse, oriented, speed reached, zero speed, positioning) and F49 bit 4, and
// mirrors its two sequence states into the channel's status area. Spindles with an axis group code belong
// to the PLC-controlled axes.
#pragma once

#include "IPO_CModuleBase.h"

namespace IPO_Spindle {
// PLC-to-NC words.
inline constexpr int kGw = 66;
inline constexpr int kStopBitLow = 0,
                     kStopBitHigh = 16; // stop, forward, reverse are this bit and the next two
inline constexpr int kOrientBit = 3;
inline constexpr int kPosBit = 6,
                     kPosBitSpeedDrive = 22; // the second for kind 0 on a drive other than SERCOS
inline constexpr int kReachedInBit = 20, kZeroInBit = 21; // the PLC's answers while the speed check is off
inline constexpr int kGwHold = 64;
inline constexpr int kHoldBit = 8;
// NC-to-PLC words.
inline constexpr int kFwCode = 47; // analog speed code (whole word)
inline constexpr int kFw = 48;
enum EF48Bit : int {
    kStopped = 0,
    kForward = 1,
    kReverse = 2,
    kOriented = 3,
    kReached = 4,
    kZeroSpeed = 5,
    kPositioning = 6
};
inline constexpr int kFwHold = 49;
inline constexpr int kHoldReachedBit = 4;
// Axis parameters of the spindle.
inline constexpr int kApGearMax = 61; // + gear 0..3
inline constexpr int kApHoldSpeed = 69;
inline constexpr int kApTolPercent = 109;
inline constexpr int kApTolMin = 110;      // also the zero-speed threshold
inline constexpr int kApSearchSpeed = 121; // turns a minute
inline constexpr int kApSearchDir = 122;   // rounded, non-zero: negative
inline constexpr int kApOrientAngle = 123;
inline constexpr int kApCodeBits = 207;
// Status-area entries of the two sequence states (S[72139 + 2000 x ch], S[72140 + 2000 x ch]).
inline constexpr int kStatusOrient = 1859;
inline constexpr int kStatusPos = 1860;
// Spindle kinds and the drive kind of a SERCOS drive.
inline constexpr int kKindSpeed = 0, kKindAnalog = 1, kKindServo = 2;
inline constexpr int kDriveSercos = 0;
// A gear maximum below this is taken as kGearMaxFloor, as the gear table does.
inline constexpr double kGearMaxMin = 1e-6;
inline constexpr double kGearMaxFloor = 1000.0;
inline constexpr int kCodeBitsMax = 32; // the analog code is one 32-bit word
inline constexpr double kDegrees = 360.0;
enum EOrient : int { kOrNone = 0, kOrStop, kOrServo, kOrStart, kOrSearch, kOrMove, kOrSet, kOrDone };
enum EPos : int { kPoNone = 0, kPoStop, kPoServo, kPoSwitch, kPoOn };
enum EMode : int { kModeSpeed = 0, kModePositioning = 1, kModeOriented = 2 };
} // namespace IPO_Spindle

class IPO_CSpindle : public IPO_CModuleBase {
public:
    explicit IPO_CSpindle(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx) {}
    void IPO_vCycle();

    int IPO_nOrientState() const { return m_nOrient; }
    int IPO_nPosState() const { return m_nPos; }
    int IPO_nHoldState() const { return m_nHold; }

private:
    void vLoadParams();
    void vReset();
    void vClearIdleServoOn();
    void vStatus(int sp);
    void vSpeedCommand(int sp);
    void vRotation(int sp);
    void vOutput(int sp);
    bool bServoOnWait(int sp);
    void vOrient(int sp, bool bBit);
    void vPositioning(int sp, bool bBit);
    void vSpeedFlags(int sp);
    int nFirstCmdBit(int sp) const;
    int nPosBit(int sp) const;

    int m_nOrient = IPO_Spindle::kOrNone;
    int m_nPos = IPO_Spindle::kPoNone;
    int m_nHold = 0;
    int m_nPrevPosBit = 1;
    int m_nPrevOrientBit = 1;
    double m_dSearch = 0.0;
    double m_dRemain = 0.0;
    double m_daaGearMax[32][4] = {};
    int m_naCodeBits[32] = {};
    double m_daHoldSpeed[32] = {};
    bool m_bLoaded = false;
};
