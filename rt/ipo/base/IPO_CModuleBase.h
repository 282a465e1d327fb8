// The module base: the first part of every interpolator module, and the routines the modules share.
//
// Waits return 1 when satisfied and 0 while waiting; their mode says what the time-out timer does
// (kCount counts the interpolation period, kKeep leaves it, any other value clears it). A time-out never
// ends a wait: it raises the alarm level and sets the alarm bit, and the caller keeps waiting. An alarm
// level of 2 or more is never lowered here. Everything runs on the interpolator thread, inside the cycle:
// no allocation, no lock, bounded loops over the 32 axes.
#pragma once

#include "IPO_TContext.h"

#include <cstdint>

namespace IPO_Base {
enum ETimerMode : int { kKeep = 0, kCount = 1, kClear = 2 };
inline constexpr int kWaitLimitMs = 5000; // in-position and spindle-arrival time-out
inline constexpr int kDefaultAckTimeoutMs = 5000;
// Axis parameters of the acknowledgement (servo-ready) time-outs.
inline constexpr int kApAckTimeoutSpindle = 311; // axes whose type is not 0
inline constexpr int kApAckTimeoutFeed = 431;
// Alarm bits of NC-to-PLC word 842 + 2 x axis.
inline constexpr int kFwAxisAlarm = 842;
inline constexpr int kAlarmBitAck = 0;
inline constexpr int kAlarmBitInPos = 7;
inline constexpr int kAlarmBitSpindle = 8;
inline constexpr int kAlarmStop = 1;     // alarm level: stops the channel
inline constexpr int kAlarmServoOff = 2; // alarm level: also switches every drive off
// Kind-2 parameters.
inline constexpr int kK2InPosWidth = 2928;    // + axis, in the units of the position deviation
inline constexpr int kK2DirLimitPos = 3652;   // + axis: direction slow-down in + direction enabled
inline constexpr int kK2DirLimitNeg = 3684;   // + axis: same in - direction
inline constexpr int kK2DirSpeedAll = 3716;   // slow-down feed over the program axes
inline constexpr int kK2DirSpeed = 3717;      // + axis: slow-down feed of the axis
inline constexpr int kK2AxisFilterTime = 561; // + axis, ms
// PLC-to-NC words of the direction slow-down, bit = axis.
inline constexpr int kGwDirSlowPos = 49;
inline constexpr int kGwDirSlowNeg = 50;
// NC-to-PLC word 8 bit 2: an automatic operation may be interrupted.
inline constexpr int kFwInterrupt = 8;
inline constexpr int kInterruptBit = 2;
// Servo-parameter sources (axis parameters).
inline constexpr int kApServo1Gear = 174; // + gear
inline constexpr int kApServo1 = 306;
inline constexpr int kApServo2Gear = 183; // + gear
inline constexpr int kApServo2 = 312;
inline constexpr int kApServo3 = 309;
inline constexpr int kApServoInt = 44;
inline constexpr int kGroupNoServoWords = 3; // axis group code whose axes the over-axes servo-on skips
// The active mode that selects the MDI variant of the block words.
inline constexpr int kMdiMode = 1;
// Record byte of the kind the record-kind test reads, and the position-record index of the backup map.
inline constexpr int kRecKindByte = 781;
inline constexpr int kBkSkipPos = 319; // kind-6 element 319 + axis: B[3391 + 1000 x channel + axis]
} // namespace IPO_Base

class IPO_CModuleBase {
public:
    explicit IPO_CModuleBase(IPO_TContext* pCtx);
    // Clears the spindle-arrival timer, the timers and the saved filter modes; filter mode 2 on every axis.
    void IPO_vResetBase();
    // Clears the in-position, acknowledgement and spindle-arrival timers only.
    void IPO_vResetTimers();

    // ---- waits
    int IPO_nAxisReady(int nAxis, bool bStrict) const;
    int IPO_nInPosWait(int nAxis, int nMode, bool bStrict);
    // Over the axes selected by their configured slot (bByType false) or their axis type, that have no
    // spindle kind or run a spindle as an axis.
    int IPO_nInPosWaitAxes(bool bByType, int nMode);
    int IPO_nAxesReady(bool bByType) const;
    int IPO_nSpindleArrivalWait();
    int IPO_nAckWait(int nAxis, bool bCheckServoOn, int nMode, bool bWithDelay);
    int IPO_nAckWaitAxes(bool bByType, bool bCheckServoOn, int nMode, bool bWithDelay);
    void IPO_vStartDelay(int nAxis); // starts the axis's delay countdown with its acknowledgement time-out

    // ---- step and limits
    double IPO_dDirSpeedLimit(int nAxis, double dDirValue, double dSpeed) const;
    double IPO_dDirSpeedLimitAxes(const double* pdInc, double dSpeed) const;
    // Cancels increments towards a set overtravel flag (or any increment with bForce); bClearAll clears
    // all 32 on any cancellation. 0 when something was cancelled.
    int IPO_nOvertravelFilter(double* pdInc, bool bByType, bool bClearAll, bool bForce) const;
    int IPO_nOvertravelFilterAxis(double& rdInc, int nAxis) const;

    // ---- servo words of the interpolator half (work area). Servo parameters 1 and 2: with bUseValue clear
    // the value is written; otherwise, from parameter 1, the gear's axis parameter (0 without the gear
    // table), from any other source the axis's fixed parameter.
    void IPO_vSyncSetup(int nType, bool bApply, int nMaster, int nAxis);
    void IPO_vServoParam1(int nAxis, int nFromParam, bool bGearTable, double dValue, bool bUseValue,
                          int nGear);
    void IPO_vServoParam2(int nAxis, int nFromParam, bool bGearTable, double dValue, bool bUseValue,
                          int nGear);
    void IPO_vServoParam3(int nAxis, bool bFromParam, double dValue);
    void IPO_vSyncRatio(int nAxis, bool bFromUnits, double dValue);
    void IPO_vServoParamInt(int nAxis, int nGearForm, double dValue, bool bFromTables, int nGear);
    void IPO_vSpeedCommand(int nAxis, double dSpeed);
    void IPO_vServoOnWords(int nAxis, bool bWriteServoOn, bool bFilterReset, bool bServoOn);
    void IPO_vServoOnWordsAxes(bool bWriteServoOn, bool bFilterReset, bool bServoOn);

    // ---- block words: the AUTO or the MDI variant by the active mode
    int IPO_nBlockVariant() const;
    void IPO_vSetBlockWord(int nValue);
    void IPO_vSetBlockAxis(int nAxis, double dValue);
    void IPO_vAddBlockAxis(int nAxis, double dValue);

    // ---- alarms
    void IPO_vAlarmLevel(int nValue, bool bPerAxis, int nAxis);
    void IPO_vResetInhibit(int nValue);

    // ---- other routines
    void IPO_vInterruptLatch(bool bClear);
    void IPO_vModeChangeReset();
    int IPO_nModeChangeTest(bool bBothIdle) const;
    void IPO_vPositionRecord(int nAxis, bool bFromSecond);
    int IPO_nRecordKindTest() const;
    void IPO_vShapeIncrements(int nAxis, double& rdInc1, double& rdInc2, double& rdInc3);
    // Filter modes: see the acceleration filter. bOverride sets one axis to mode 2 with the given time.
    void IPO_vFilterMode(int nMode, bool bAllAxes, int nAxis, int nTime, bool bOverride);
    void IPO_vFilterOverride(int nAxis, bool bSave, int nType, int nTime);

    IPO_TContext* IPO_pContext() const { return m_pCtx; }

protected:
    IPO_TContext* m_pCtx;
    int m_naInPosTimer[32];
    int m_naAckTimer[32];
    int m_naAckTimeout[32];
    int m_naDelay[32];
    int m_nSpindleTimer;
    int m_naSavedFilterMode[32];

private:
    bool bAxisSelected(int nAxis, bool bByType) const;
    void vSetAxisAlarm(int nAxis, int nBit, int nLevel);
    void vLoadFilterTime(int nAxis, int nMode);
    double dServoParam(int nAxis, int nFromParam, bool bGearTable, double dValue, bool bUseValue, int nGear,
                       int nGearParam, int nFixedParam) const;
};

// Port I/O of the boards (through the process's hardware bus).
void IPO_vOutByte(std::uint16_t usPort, std::uint8_t ucValue);
void IPO_vOutWord(std::uint16_t usPort, std::uint16_t usValue);
std::uint8_t IPO_ucInByte(std::uint16_t usPort);
std::uint16_t IPO_usInWord(std::uint16_t usPort);
