// The interpolator's context: the one record that all its modules share.
//
// The modules never call each other; they meet only here, in the maps and in the blocks. The context is
// private memory of the interpolator process (not a format), built once by the module container; its
// constructor zeroes everything but the pointer block and owns the two record copies and the work area.
// Per-axis arrays have 32 entries indexed by the machine axis 0-31; -1 means "none" in every axis-number
// and slot table.
#pragma once

#include "IPO_TIpBuf.h"
#include "MapLayout.h"

#include <cstddef>
#include <cstdint>

struct MAP_TData;
struct MAP_TBData;
struct PG_TAFQue;
struct PG_TAutoFIFO;

namespace IPO_Ctx {
inline constexpr int kAxes = 32;
inline constexpr int kSlots = 10;     // program slots of a path
inline constexpr int kGears = 4;      // spindle gears per gear table
inline constexpr int kGearTables = 5; // spindle gear tables
inline constexpr int kMpgs = 3;       // hand wheels
inline constexpr int kNone = -1;      // no axis, no slot
inline constexpr int kNotInUse = -1;  // axis type of an axis that is not configured
// Source mode while no AUTO or DNC program is in progress (0 is AUTO itself, so it cannot stand for none).
inline constexpr int kNoSourceMode = -1;
inline constexpr int kFeedAxis = 0;         // axis type of a feed axis; 1 and more are spindles
inline constexpr int kDefaultIpoPeriod = 8; // ms, when the parameter is below 1
inline constexpr int kDefaultPosPeriod = 4; // ms, when the parameter is below 1
// Motion board types (tId.nBoardType).
enum EBoard : int { kSercosPci = 0, kAnalog = 1, kPortIo = 2, kLite = 3, kSercosIsa = 10 };
// Kinds of a feed axis (tCfg.naFeedKind: the axis parameter's kind - 1). The scale kinds count the pulses
// of a separate position scale in place of the motor encoder's.
inline constexpr int kFeedLinear = 0;
inline constexpr int kFeedRotary = 1;
inline constexpr int kFeedLinearScale = 2;
inline constexpr int kFeedRotaryScale = 3;
inline constexpr int kFeedKinds = 4;
inline constexpr bool bLinearKind(int nKind) {
    return nKind == kFeedLinear || nKind == kFeedLinearScale;
}
inline constexpr bool bRotaryKind(int nKind) {
    return nKind == kFeedRotary || nKind == kFeedRotaryScale;
}
inline constexpr bool bScaleKind(int nKind) {
    return nKind == kFeedLinearScale || nKind == kFeedRotaryScale;
}
} // namespace IPO_Ctx

struct IPO_TContext {
    IPO_TContext(int nChannel, MAP_TData* pSMap, MAP_TBData* pBMap, PG_TAFQue* pAutoQue, PG_TAFQue* pMdiQue,
                 IPO_TIpBuf* pIpBuf, int nBoardAddr, const std::uintptr_t* puMpgAddr);
    ~IPO_TContext();
    IPO_TContext(const IPO_TContext&) = delete;
    IPO_TContext& operator=(const IPO_TContext&) = delete;

    // ---- 1. identity and timing
    struct TIdentity {
        int nChannel;   // path number of this interpolator (0)
        int nIpoPeriod; // ms
        int nPosPeriod; // ms
        int nCardFlag;  // 1 when the shell found the motion card
        int nBoardType; // motion board type
        int nBoardAddr; // motion card base address
        int nAxisCount; // 1 + highest axis number in use, 0 when none
    } tId;

    // ---- 2. axis configuration (the operation module's configuration loader fills it)
    struct TConfig {
        int naAxisType[32];    // -1 not in use, 0 feed axis, 1.. spindle
        int naFeedKind[32];    // IPO_Ctx::kFeedLinear .. kFeedRotaryScale
        int naSpindleKind[32]; // 0-2 (spindles), -1 for a feed axis
        int naCfgSlot[32];     // configured program slot; 9 spindle, 2 tapping axis
        int naGroupCode[32];   // axis group code
        int naDriveKind[32];   // 0 SERCOS drive
        int naMasterAxis[32];  // axis whose motion this axis repeats
        int naAttachEntry[32];
        int nSpindleAxis;
        int nTapAxis;
        int nAttachedCount;
        int naAttachFlag[32];
        int naSlotAxis[10]; // physical axis of each program slot
        int naAxisSlot[32]; // program slot of each axis
        int naUnitMode[32];
        int naRefKind[32]; // 1 absolute position detector
        int naEncoderPulses[32];
        int naGearCount[32];     // 0-3
        int naGear[32];          // selected gear
        double dFeedToDist;      // interpolation period / 60000
        double daUnitFactor[32]; // drive counts per program unit
        double daRevPerUnit[32];
        double daGearRatio[32];
        double daaGearTable[5][32][4];
        double daLimit[4][32];
        double daRotaryRange[32];
        int nSpindleSelAxis;
        int nSpindleSelSlot;
        int naExchange[32];
        int naSpindleAsAxis[32];
        int naSyncState[32];
        int nSpindleChanged;
    } tCfg;

    // ---- 3. operating-mode and operator words (operation module, from the PLC-to-NC words)
    struct TOperator {
        int nReqMode;
        int nActMode; // written by the motion module; 1 = MDI selects the MDI block words
        int nPrevMode;
        int nCycleStartReq;
        int nFeedHoldReq;
        int nBlockStopReq;
        int nResetReq;
        int nServoOffReq;
        int nDryRun;
        int naMachineLock[32];
        int naOvertravelPos[32];
        int naOvertravelNeg[32];
        int naDetachReq[32];
        int naAxisServoOffReq[32];
        int nAuxLock;
        int naJogDir[32];
        int naaMpgSel[3][32];
        int naaMpgSel2[3][32];
        int nManualRapid;
        int nMultiplier;
        int naG45Req[32];
        int naaFeedSel[4][32];
        double daFeedOverride[32];
        double daRapidOverride[32];
        double dOverrideATarget;
        double dOverrideBTarget;
        double dOverrideA;
        double dOverrideC;
        double dOverrideB;
        double dChannelFeedOverride;
        // manual modes: the axis's jog feed (units per minute, after the feed override) and the distance
        // of one incremental step (after the multiplier)
        double daJogFeed[32];
        double daStepDist[32];
    } tOp;

    // ---- 4. motion state and hand-over words between the modules
    struct TMotion {
        double daCmdPos[32];  // running sum of the period increments, before the acceleration filter
        double daCmdPos2[32]; // filtered position, which the output stage turns into the drive command
        double daActMove[32]; // actual move of the period
        double daShift[32];
        double daRemain[32];
        double daInc[32];
        double daInc2[32];
        double daInc3[32];
        double daRefOffset[32];
        double daLockedDist[32];
        int naRefDone[32];
        int naMoving[32]; // set by the output stage while the filter holds motion
        double dOverrideD;
        // filters (output stage, filter-mode routine)
        int naFilterMode[32]; // 1-3: the acceleration-filter stage that takes the increments
        int naFilterTime[32]; // ms
        int nFilterOvrType;
        int nFilterOvrTime;
        int naFilterClearReq[32];
        // alarms
        int nAlarmLevel; // channel alarm level: 1 stops the channel, 2 also switches the drives off
        int naAlarmLevel[32];
        // waits
        int naInPosOverride[32];
        int naInPosOverride2[32];
        int nSpindleArrived; // set by the module of step 12
        // servo power, reset and interruption
        int nStep5Stop;
        int nResetInhibit;
        int nInterruptLatch;
        int nManualMotion; // set while a manual mode moves (no automatic mode runs)
        int nManualStatus; // manual modes: -1 every axis in position, 1 moving
        int naMachineLockOn[32];
        // hand-over words of the motion containers at a mode change
        int naModeChangeState[2]; // the two motion containers' mode-change states
        int naModeChangeReq[2];   // their request words
        int naLookAheadReq[2];
        int naHold[2];
        // block words: AUTO and MDI variants, chosen by the active mode
        int naBlockWord[2];
        double daaBlockAxis[2][32];
        // start-up (step 2) and the channel's state
        int nStartUp;    // 1 while the start-up holds the other modules
        int nStatusCode; // status code of the channel (8 start-up, -8 start-up done, 4 alarm stop)
        int nAlarmStop;  // alarm-stop latch
        int nAlarmClass; // 1 stop, 2 servo off
        // reset module (step 6)
        int nResetActive;
        int nResetInProgress;
        int nResetPending; // a machine lock engaged during a look-ahead path asks for a reset
        // motion module hand-over words
        int nBlockKind;
        int naBlockState[2];   // block states of the motion and the auxiliary part: negative = ended
        int nLookAheadRun;     // a look-ahead path runs
        int nSubPhase;         // a look-ahead or sub-object phase runs
        double dBlockFeed;     // feed per period of the current block
        double dSpindleCmd;    // commanded spindle speed
        int naSpindleMode[32]; // 0 speed control, else positioning or oriented
        // path requests (step 7) and the return motion (step 11)
        int nInterrupted;
        int nReturning;
        int nReturnDone;
        int nRetraceDir;       // 0 none, 1 backwards, 2 forward again
        int nRetraceExhausted; // the executed path has no more records backwards
        int nRetraceForward;   // the records run forwards again up to the retrace start
        int naCouplingMode[32];
        // output stage (step 20)
        double daFiltInc[32]; // filtered increment of the period (without the third increment)
        int naFilterSettled[32];
        int naFollowUp[32];       // the command follows the actual position (reference return)
        double daPendingCorr[32]; // correction still to be taken out of the command position at a reset
        // actual values (operation module), per-cycle outputs
        double daActSpeed[32]; // actual speed in program units per minute (a spindle: its speed)
        double dPathSpeed;     // actual path speed
        double daPrevActPos[32];
        int naCycleFlag[32]; // per-cycle word: the axis moves the command position only (cleared in step 3)
        int nCycleFlag;
        // stored stroke limits (step 19): the axis's increment was cut at a limit or zone this period
        // (only step 19 clears it); the two end-position check requests (0: a generator started a block,
        // 1: a look-ahead path did) and the mark that admits an axis outside slots 0..2 to that check
        int naStrokeReached[32];
        int naEndCheckReq[2];
        int naEndCheckMark[32];
        // return path (step 11): ten segments of manual moves, one double per program slot
        double daaSegment[10][10];
        int nSegmentIndex; // -1 none recorded
    } tMot;

    // ---- 4b. path motion: the words the motion module, its block reader and its generators share
    struct TPath {
        int nHoldLatch;        // feed hold latched until the block reports a negative state
        int nStopLatch;        // block stop latched until both parts of the block ended at a stop point
        int nRunning;          // the motion part of the records runs
        int nAuxRunning;       // the auxiliary (M, S, T) part runs
        int nLookAheadAB;      // look-ahead path A or B holds the path
        int nLookAheadC;       // look-ahead path C holds the path
        int nPathSelector;     // 0 selects path object A, 1 object B
        int nNoBlock;          // no current record
        int nFirstFetch;       // no record fetched since the last stop or reset
        int naNewBlock[2];     // motion, auxiliary part: 1 = the part must start the current record
        int nModeChanged;      // the mode changed in this cycle
        int nReadyForChange;   // the path container let the requested mode change happen
        int nModeChangeKind;   // 0 none, 1 at a stop point, 2 after a feed hold, 3 MDI abort
        int nSourceMode;       // mode the running program came from (0 AUTO, 2 DNC, kNoSourceMode none)
        int nSpindleSpeedMode; // 0 per minute, 1 per revolution, 2/3 the same with constant surface speed
        int nNextValid;        // the next-block copy holds a record
        int naSkipCount[2];    // AUTO, MDI ring: records to consume without executing them
        int naRetained[2];     // executed records kept in the ring for retracing
        double daaThreadCorr[2][10]; // carried thread correction per ring and slot
        double daaSkipCorr[2][10];   // carried skip correction per ring and slot
        double daManualShift[10];    // manual shift of the AUTO ring per slot
        double daLastMotion[32];     // per-period motion the last block left behind
        double daPostStep[32];       // doubles kept by the per-cycle post step
        int nInPosWaitTime;          // ms the next block's transition check waits at least
        int nSkipNo;                 // skip signal 1-4 of the skip and measurement generators
        double dProgFeed;            // programmed feed of the block, units per minute
        double dFeedPerPeriod;       // before override
        double dFeedPerPeriodOvr;    // after override
        double dSpindleOvrLatched;   // spindle override at the fetch, for records of class 4
        int nCmdS;                   // commanded S value (auxiliary-function step)
        int nSpecialSpindle;         // the special spindle M code was given
        int nSpindleReached;         // spindle at speed (cleared by a new S code)
        int nAttachedAxis;           // axis attached to the channel at run time, -1 none
        int nAttachedSlot;           // its program slot
        double dSpindleCmd;          // speed command of the common step
        int naMirror[32];            // mirror image of the axis on (operation module)
        int naNoSlotState[32]; // the axis's record slot state is not shown to the PLC (operation module)
        int naMeasured[32];    // the offset measurement recorded the axis's position in its window
        int nMpgInterrupt;     // the hand-wheel interrupt adds the wheels' pulses during automatic operation
        int nMpgFirstRead;     // the next hand-wheel read only stores the counters
        int naMpgMoved[32];    // the hand-wheel interrupt moved the axis
        // rotary-axis following of the hand wheel: on, the rotary axis and the two plane axes it moves
        int nRotFollow;
        int naRotFollowAxis[3];
        // The look-ahead path's braking point of each axis: where the path stops at the latest (the end of
        // the record it runs); for the display, the coupled axes' synchronisation keeps a slave's with it.
        double daLookTarget[32];
    } tPath;

    // ---- 4c. spindle control (the spindle module of step 12 writes them; the speed-reached flag is
    // tPath.nSpindleReached, which a new S code clears)
    struct TSpindle {
        int naRotation[32];        // -1 reverse, 0 stopped, +1 forward
        double daSpeedCmd[32];     // speed command of the spindle, within its gear's maximum
        int naSpeedCheck[32];      // 1: the actual speed is judged; 0: the PLC reports it (G66 bits 20, 21)
        int nZeroSpeed;            // the spindle axis stands
        int nSpindleMode;          // the channel's: 0 speed control, 1 positioning, 2 oriented
        double daOrientOffset[32]; // angle of the oriented position in the spindle's positions
        int nTapReady;             // rigid tapping may run: the spindle is switched into position control
        int nSpindleRef;           // the spindle's angle was set anew (orientation, positioning switch-on);
                                   // the tapping approach clears it once it has stored the angle
        int nOrientSpeed;          // orientation speed of the spindle (turns a minute, axis parameter 121)
        double dTapTurnLeft;       // spindle turn of a tapping approach still to go (degrees), which the
                                   // tapping stroke finishes before it starts
        double dTapTurnStep;       // its step a period (degrees)
    } tSp;

    // ---- 5. hand-wheel counters: a mapped address or a port number
    std::uintptr_t uaMpgAddr[3];

    // ---- 6. block-display semaphores AUTO_ATOM<channel>, MDI_ATOM<channel> (opened by the operation module)
    void* pAutoAtom;
    void* pMdiAtom;

    // ---- 7. pointer block (set by the constructor, not zeroed)
    MAP_TData* pSMap;
    MAP_TBData* pBMap;
    PG_TAFQue* pAutoQue;
    PG_TAFQue* pMdiQue;
    PG_TAutoFIFO* pCurRec;  // owned copy of the current record
    PG_TAutoFIFO* pNextRec; // owned copy of the next record
    IPO_TIpBuf* pIpBuf;
    IPO_TWorkArea* pWork; // owned

    // Kind-2 parameter n of this channel, axis parameter n of an axis (map doubles). Inline: the cycle
    // reads some hundreds of them.
    double dKind2(int n) const {
        const int nPath = tId.nChannel >= 0 && tId.nChannel < MAP_Layout::kPaths ? tId.nChannel : 0;
        return MAP_Layout::rdSys(*pSMap, MAP_Layout::nKind2(nPath, n));
    }
    double dAxisParam(int axis, int n) const {
        return MAP_Layout::rdSys(*pSMap, MAP_Layout::nKind5(axis, n));
    }
};

// A machine axis number (0-31), as opposed to kNone or a damaged table entry.
inline bool IPO_bAxis(int nAxis) {
    return nAxis >= 0 && nAxis < IPO_Ctx::kAxes;
}
// The axis is a rotary feed axis (either rotary kind).
inline bool IPO_bRotary(const IPO_TContext& c, int nAxis) {
    return IPO_Ctx::bRotaryKind(c.tCfg.naFeedKind[nAxis]);
}
// The path number as an index of the maps' per-path tables: a damaged number stays within them.
int IPO_nChannel(const IPO_TContext& c);
