// Path generator of one interpreter channel: the last stage of the pipeline.
//
// After the executor has settled a block's modal state and built its action list, the interpreter thread
// calls PG_bPathGenProcess once per block. The path generator walks the list, calls one virtual handler
// per action code, and makes sure that the block leaves at least one motion record in the output ring.
// A dialect derives its own path generator and overrides single slots; the dispatcher always calls
// through the object's own table.
//
// Handler results everywhere (IPR_TResult): 1 done, 0 error already reported through ERR_CIPR (block text
// and line), 3 reset seen during a wait; any other result is passed up unchanged.
//
// Where the members live (interp/pathgen/src):
//   PG_CPathGen.cpp      construction, reset, cycle start, the block's walk through its actions
//   PG_Dispatch.cpp      the dispatcher: one table row per action code
//   PG_RecordWriter.cpp  record start/commit, full-ring wait, end-of-motion wait, limits
//   PG_AddressData.cpp   block address data and unit conversion
//   PG_PositionBook.cpp  position bookkeeping and the position generators
//   PG_RefReturn.cpp     reference returns (G27-G30) and the stored stroke limits (G22)
//   PG_Transform.cpp     mirror image, scaling and coordinate rotation
//   PG_Polar.cpp         polar coordinate command, polar and cylindrical interpolation
//   PG_Restart.cpp       program restart, the reference-return flags
//   PG_Thread.cpp        thread blocks (G32/G33, G34)
//   PG_CornerFeed.cpp    the automatic corner feed override
//   PG_DwellSkip.cpp     dwell, skip moves, the stitch-mode record
//   PG_DataInput.cpp     programmable data input (G10)
//   PG_ToolLength.cpp    tool length compensation (G43/G44/G49, the H word)
//   PG_Tool.cpp          the T word: tool offsets and the tool-change macro
//   PG_MacroCall.cpp     macro calls: G65, G66/G67, G-code and M-code macros, their arguments
//   PG_BaseSlots.cpp     base bodies of the slots whose handlers are not part of this build: they report
//                        the action as unsupported (error 30)
//   PG_Positioning.cpp, PG_Circular.cpp, PG_CoordSystem.cpp
//                        positioning and linear blocks, circular blocks, coordinate systems, offsets
//                        and planes (section "motion blocks and coordinate systems" below)
#pragma once

#include <atomic>

#include "ERR_TErrorCodes.h"
#include "IPR_TDialectTraits.h"
#include "LA_CVec.h"
#include "PG_TNurbsState.h"
#include "ll_CMother.h"

#include <cstddef>
#include <cstdint>

struct MAP_TData;
struct MAP_TBData;
struct PG_TAFQue;
struct PG_TAutoFIFO;
struct EXE_TAction;
struct EXE_TGCAction;
struct EXE_TNextGCAction;
struct EXE_TLetter;
class EXE_CExecutor;
class MCR_CMcrMnger;
class ERR_CIPR;
class CNurbsBlock; // one span of a NURBS curve (src/CNurbsBlock.h)

// Plane assignment: first, second and third axis letter, their axis slots, and the arc-centre letters
// that belong to them. Letters are numbered 0 'A' .. 25 'Z'.
struct PG_TPlane {
    std::uint8_t ucAxis[3];
    std::uint8_t ucSlot[3];
    std::uint8_t ucCentre[3];
};
static_assert(sizeof(PG_TPlane) == 9);

class PG_CPathGen {
public:
    // ---- sizes and fixed numbers ----
    static constexpr int kAxes = 9;        // axis letters X Y Z A B C U V W, slots 0..8
    static constexpr int kSlots = 10;      // per-axis arrays (and the records) hold ten slots
    static constexpr int kOffsetComps = 6; // work, external shift, tool length, local, geometry, wear
    static constexpr int kModalMacroLevels = 4;
    static constexpr int kModalMacroArgs = 34; // #0..#33
    static constexpr unsigned char kLetterNone = 255;

    // The error every base body of a slot without its handler in this build reports: the block asks for
    // a function this control does not perform (the G-code error).
    static constexpr unsigned char kErrUnsupported = ERR_GCODE;

    // Sleep used by every wait of the writer (1 ms polls); tests install their own.
    using TSleepFn = void (*)(void* context, unsigned ms);
    // Told of every record committed to the ring (after its write index has moved on).
    using TCommitFn = void (*)(void* context);

    PG_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, EXE_CExecutor* executor,
                unsigned char graphics, unsigned char dialect, PG_TAFQue* ring, int* resetFlag,
                unsigned char path, ERR_CIPR* err);
    PG_CPathGen(const PG_CPathGen&) = delete;
    PG_CPathGen& operator=(const PG_CPathGen&) = delete;

    // =====================================================================================================
    // Virtual slots, in slot order. Slot 0 is the deleting destructor.
    // =====================================================================================================
    virtual ~PG_CPathGen();                     // 0
    virtual void PG_vReset(unsigned char kind); // 1
    virtual unsigned char PG_bGenWorkPosOnAxis(char kind, unsigned char slot, double target, char f1, char f2,
                                               char f3, char f4, char f5); // 2 (motion)
    virtual unsigned char PG_bGenWorkPosOnPlane(char kind, double a, double b, char f1, char f2, char f3,
                                                char f4, char f5, char swap);            // 3 (motion)
    virtual double PG_dGetOffset(unsigned char slot, char source);                       // 4 (coordinates)
    virtual void PG_vSetCommandPos(unsigned char letter, unsigned char slot, char next); // 5
    virtual unsigned char PG_bSetMacroData();                                            // 6
    virtual unsigned char PG_bSetModalMacroData();                                       // 7
    virtual void PG_vSetModalMCode(int count, int* codes);                               // 8
    virtual unsigned char PG_bDwell(unsigned char arg);                                  // 9
    virtual unsigned char PG_bChangeTOffset(unsigned char arg);                          // 10
    virtual unsigned char PG_bRetRef(unsigned char arg);                                 // 11
    virtual unsigned char PG_bRetRefChk(unsigned char arg);                              // 12
    virtual unsigned char PG_bFromRef(unsigned char arg);                                // 13
    virtual unsigned char PG_bRet234(unsigned char arg);                                 // 14
    virtual unsigned char PG_bWorkCoord(unsigned char arg);                              // 15 (coordinates)
    virtual unsigned char PG_bLocalCoord(unsigned char arg);                             // 16 (coordinates)
    virtual unsigned char PG_bMachCoord(unsigned char arg);                              // 17 (coordinates)
    virtual unsigned char PG_bMacro(unsigned char arg);                                  // 18
    virtual unsigned char PG_bMacroOn(unsigned char arg);                                // 19
    virtual unsigned char PG_bGMacro(unsigned char arg, int index);                      // 20
    virtual unsigned char PG_bMMacro(unsigned char arg, int index);                      // 21
    virtual unsigned char PG_bFinishCycle(unsigned char arg);                            // 22
    virtual unsigned char PG_bTurningCycle(unsigned char arg);                           // 23
    virtual unsigned char PG_bFacingCycle(unsigned char arg);                            // 24
    virtual unsigned char PG_bPatternCycle(unsigned char arg);                           // 25
    virtual unsigned char PG_bEndDrillCycle(unsigned char arg);                          // 26
    virtual unsigned char PG_bDiaDrillCycle(unsigned char arg);                          // 27
    virtual unsigned char PG_bMultiThreadCycle(unsigned char arg);                       // 28
    virtual unsigned char PG_bArc3P(unsigned char arg);                                  // 29
    virtual unsigned char PG_bInpositionCheck(unsigned char arg);                        // 30 (motion)
    virtual unsigned char PG_bSkip1(unsigned char arg);                                  // 31
    virtual unsigned char PG_bSkip2(unsigned char arg);                                  // 32
    virtual unsigned char PG_bSkip3(unsigned char arg);                                  // 33
    virtual unsigned char PG_bSkip4(unsigned char arg);                                  // 34
    virtual unsigned char PG_bAutoComp1(unsigned char arg);                              // 35
    virtual unsigned char PG_bAutoComp2(unsigned char arg);                              // 36
    virtual unsigned char PG_bAutoComp3(unsigned char arg);                              // 37
    virtual unsigned char PG_bAutoComp4(unsigned char arg);                              // 38
    virtual unsigned char PG_bAutoCompX(unsigned char arg);                              // 39
    virtual unsigned char PG_bAutoCompZ(unsigned char arg);                              // 40
    virtual unsigned char PG_bPositioning(unsigned char arg, char kind, char punch);     // 41 (motion)
    virtual unsigned char PG_bLinear(unsigned char arg);                                 // 42 (motion)
    virtual unsigned char PG_bArcCW(unsigned char arg);                                  // 43
    virtual unsigned char PG_bArcCCW(unsigned char arg);                                 // 44
    virtual unsigned char PG_bConThread(unsigned char arg);                              // 45
    virtual unsigned char PG_bVarThread(unsigned char arg);                              // 46
    virtual unsigned char PG_bNurbsIntInit();                                            // 47
    virtual unsigned char PG_bNurbsInterpret(unsigned char arg);                         // 48
    virtual unsigned char InterpolateOneNurbsBlock(CNurbsBlock* span);                   // 49
    virtual unsigned char GenerateMotionCmd(CNurbsBlock* span, double curvatureRadius, int flush); // 50
    virtual double CalStepLength(CNurbsBlock* span, double step);                                  // 51
    virtual unsigned char PG_bDiaCycle(unsigned char arg);                                         // 52
    virtual unsigned char PG_bThreadCycle(unsigned char arg);                                      // 53
    virtual unsigned char PG_bEndTurnCycle(unsigned char arg);                                     // 54
    virtual void PG_vRPM(unsigned char arg);                            // 55 (coordinates)
    virtual void PG_vMPM(unsigned char arg);                            // 56 (coordinates)
    virtual void PG_vAbsolute(unsigned char arg);                       // 57 (coordinates)
    virtual void PG_vIncremental(unsigned char arg);                    // 58 (coordinates)
    virtual void PG_vMirrOn(unsigned char arg);                         // 59
    virtual void PG_vMirrOff(unsigned char arg);                        // 60
    virtual void PG_vMMPM(unsigned char arg);                           // 61 (coordinates)
    virtual void PG_vMMPR(unsigned char arg);                           // 62 (coordinates)
    virtual void PG_vInch(unsigned char arg);                           // 63 (coordinates)
    virtual void PG_vMetric(unsigned char arg);                         // 64 (coordinates)
    virtual void PG_vRCompLeft(unsigned char arg);                      // 65
    virtual void PG_vRCompRight(unsigned char arg);                     // 66
    virtual void PG_vRCompOff(unsigned char arg);                       // 67
    virtual unsigned char PG_bStrokeOn(unsigned char arg);              // 68
    virtual unsigned char PG_bStrokeOff();                              // 69
    virtual void PG_vCycleOff(unsigned char arg);                       // 70
    virtual unsigned char PG_bHSPeckDrCycle(unsigned char arg);         // 71
    virtual unsigned char PG_bCntTapCycle(unsigned char arg);           // 72
    virtual unsigned char PG_bFineBorCycle(unsigned char arg);          // 73
    virtual unsigned char PG_bDrillCycle(unsigned char arg);            // 74
    virtual unsigned char PG_bDrillDwlCycle(unsigned char arg);         // 75
    virtual unsigned char PG_bPeckDrCycle(unsigned char arg);           // 76
    virtual unsigned char PG_bTapCycle(unsigned char arg);              // 77
    virtual unsigned char PG_bRgdTapCycle(unsigned char arg);           // 78
    virtual unsigned char PG_bRgdCntTapCycle(unsigned char arg);        // 79
    virtual unsigned char PG_bBorCycle(unsigned char arg);              // 80
    virtual unsigned char PG_bBorStopCycle(unsigned char arg);          // 81
    virtual unsigned char PG_bBackBorCycle(unsigned char arg);          // 82
    virtual unsigned char PG_bMBorDwlCycle(unsigned char arg);          // 83
    virtual unsigned char PG_bBorDwlCycle(unsigned char arg);           // 84
    virtual unsigned char PG_bT1PeckDrCycle(unsigned char arg);         // 85
    virtual unsigned char PG_bT2PeckDrCycle(unsigned char arg);         // 86
    virtual unsigned char PG_bT1TapCycle(unsigned char arg);            // 87
    virtual unsigned char PG_bT2TapCycle(unsigned char arg);            // 88
    virtual unsigned char PG_bT1BorStopCycle(unsigned char arg);        // 89
    virtual unsigned char PG_bT2BorStopCycle(unsigned char arg);        // 90
    virtual void PG_vScaleOn(unsigned char arg);                        // 91
    virtual void PG_vScaleOff(unsigned char arg);                       // 92
    virtual unsigned char PG_bLCompPlus(unsigned char arg);             // 93
    virtual unsigned char PG_bLCompMinus(unsigned char arg);            // 94
    virtual unsigned char PG_bLCompOff(unsigned char arg);              // 95
    virtual unsigned char PG_bWCoord1(unsigned char arg);               // 96 (coordinates)
    virtual unsigned char PG_bWCoord2(unsigned char arg);               // 97 (coordinates)
    virtual unsigned char PG_bWCoord3(unsigned char arg);               // 98 (coordinates)
    virtual unsigned char PG_bWCoord4(unsigned char arg);               // 99 (coordinates)
    virtual unsigned char PG_bWCoord5(unsigned char arg);               // 100 (coordinates)
    virtual unsigned char PG_bWCoord6(unsigned char arg);               // 101 (coordinates)
    virtual unsigned char PG_bWCoordOff(unsigned char arg);             // 102 (coordinates)
    virtual void PG_vPlaneXY(unsigned char arg);                        // 103 (coordinates)
    virtual void PG_vPlaneZX(unsigned char arg);                        // 104 (coordinates)
    virtual void PG_vPlaneYZ(unsigned char arg);                        // 105 (coordinates)
    virtual void PG_vPolarOn(unsigned char arg);                        // 106
    virtual void PG_vPolarOff(unsigned char arg);                       // 107
    virtual void PG_vRotateOn(unsigned char arg);                       // 108
    virtual void PG_vRotateOff(unsigned char arg);                      // 109
    virtual void PG_vRPolarOn(unsigned char arg);                       // 110
    virtual unsigned char PG_bRPolarOff(unsigned char arg);             // 111
    virtual unsigned char PG_bCyl(unsigned char arg);                   // 112
    virtual void PG_vSpindle();                                         // 113
    virtual unsigned char PG_bTool();                                   // 114
    virtual void PG_vFeed();                                            // 115
    virtual unsigned char PG_bRCompDataD(unsigned char arg);            // 116
    virtual unsigned char PG_bLCompDataH(unsigned char arg);            // 117
    virtual unsigned char PG_bNctMaterial(unsigned char arg);           // 118
    virtual unsigned char PG_bNctZeroReturn(unsigned char arg);         // 119
    virtual unsigned char PG_bNctIgnorePunch(unsigned char arg);        // 120
    virtual unsigned char PG_bNctAutoReposition1(unsigned char arg);    // 121
    virtual unsigned char PG_bNctAutoReposition2(unsigned char arg);    // 122
    virtual unsigned char PG_bSetBasicPos(unsigned char arg);           // 123
    virtual unsigned char PG_bNctSetCoordSystem(unsigned char arg);     // 124
    virtual unsigned char PG_bNctBHC(unsigned char arg);                // 125
    virtual unsigned char PG_bNctARC(unsigned char arg);                // 126
    virtual unsigned char PG_bNctNBLA(unsigned char arg);               // 127
    virtual unsigned char PG_bNctPNCA(unsigned char arg);               // 128
    virtual unsigned char PG_bNctLAA(unsigned char arg);                // 129
    virtual unsigned char PG_bNctNBLL(unsigned char arg);               // 130
    virtual unsigned char PG_bNctPNCL(unsigned char arg);               // 131
    virtual unsigned char PG_bNctSHP(unsigned char arg);                // 132
    virtual unsigned char PG_bNctSQR(unsigned char arg);                // 133
    virtual unsigned char PG_bNctGRDX(unsigned char arg);               // 134
    virtual unsigned char PG_bNctGRDY(unsigned char arg);               // 135
    virtual unsigned char PG_bNctSYM(unsigned char arg);                // 136
    virtual unsigned char PG_bNctOFS1(unsigned char arg);               // 137
    virtual unsigned char PG_bNctOFS2(unsigned char arg);               // 138
    virtual unsigned char PG_bNctMULDefine(unsigned char arg);          // 139
    virtual unsigned char PG_bNctMULX(unsigned char arg);               // 140
    virtual unsigned char PG_bNctMULY(unsigned char arg);               // 141
    virtual void PG_vSetNCTMultiSkip(int skip);                         // 142
    virtual unsigned char PG_bWCoordNCT(unsigned char arg, int number); // 143
    virtual void PG_vNctPreGenInit(char a, char b, char c);             // 144
    virtual void PG_vSetLocalCoordByValue(unsigned char letter, unsigned char slot, double value); // 145
    virtual int PG_nGetNctToolIndex(int number);                                                   // 146
    virtual unsigned char PG_bNctTool(int move, int change);                                       // 147
    virtual void PG_vSetNctToolOffset(unsigned char letter, unsigned char slot, double value);     // 148
    virtual void PG_vSetNctReposOffset(unsigned char letter, unsigned char slot, double value);    // 149
    virtual void PG_vSetNctMultiOffset(unsigned char letter, unsigned char slot, double value);    // 150
    virtual unsigned char PG_bSetStitchMode(unsigned char arg, int on);                            // 151

    // =====================================================================================================
    // Object and block processing
    // =====================================================================================================
    // One block: 1 done, 0 error reported, 3 reset seen during a wait, other handler results unchanged.
    unsigned char PG_bPathGenProcess();
    // Before the first block: waits for end of motion (3 returns 3), then work/end positions from the
    // machine positions; 1.
    unsigned char PG_bInitCurPos();
    // The M codes that end the program (M02 end, M30 end and rewind): the interpreter ends the run once
    // their record has run.
    static constexpr std::int32_t kMProgramEnd = 2;
    static constexpr std::int32_t kMProgramEndRewind = 30;
    static constexpr bool PG_bProgramEndMCode(std::int32_t m) {
        return m == kMProgramEnd || m == kMProgramEndRewind;
    }
    char PG_cExistM02M30() const { return m_cM02M30; }
    // A NURBS curve whose blocks have begun and whose last knots have not closed it yet (the window holds
    // at least one entry): another motion or the end of the program must not pass over it in silence.
    bool PG_bNurbsOpen() const { return m_tNurbs.nCount > 0; }
    // Gives an open curve up: the state initialised, error 77 at the line of the block in hand (the block
    // that interrupts it, or at the end of the text the last block read); 0.
    unsigned char PG_bNurbsGiveUp();
    void PG_vCycleStart();

    // ---- record writer and output ring ----
    void PG_vGenInit(char kind);
    unsigned char PG_bGenFrame(char a1, char a2, char a3, char a4, char a5);
    // 1 a slot is free, 3 reset/abort/stop.
    unsigned char PG_bEtcChkBuffFull();
    // 1 done (also for a graphics channel, which has no interpolator to wait for), 3 reset, other
    // results of the macro-variable manager's wait passed on.
    unsigned char PG_bWaitEOM();
    // 1 when an end position is outside the soft limits (error 80 + axis raised), else 0.
    unsigned char PG_bSoftLimitCheck();
    // Program axis 0..9 to its machine axis (returned in slot); 0 when the axis has none.
    unsigned char PG_bEtcFindAxis(int axis, int& slot) const;
    void PG_vEtcUpdateMachPos();
    void PG_vEtcSaveOldPos();
    void PG_vEtcSaveOldPos(unsigned char slot);
    // The record at the write index (the one being built).
    PG_TAutoFIFO* PG_tpGetCurRecord() const;
    void PG_vSetSleep(TSleepFn fn, void* context);
    // A host that reads the ring itself and sleeps while it holds little is woken through this; the
    // interpolator looks at the ring once a cycle and sets none (null: nothing is called).
    void PG_vSetCommitHook(TCommitFn fn, void* context);
    // The channel's macro variables (their waits sleep through a hook of their own).
    MCR_CMcrMnger* PG_pGetMcr() const { return m_pMcr; }

    // ---- block address data (selector next: 0 current block, nonzero look-ahead block) ----
    void PG_vGetGData(unsigned char n, unsigned char& type, double& value, char next) const;
    unsigned char PG_ucGetTypeGD(unsigned char n, char next) const;
    double PG_dGetDataGD(unsigned char n, char next) const;
    char PG_cGetAtrGD(unsigned char n, char next) const;
    unsigned short PG_usGetPosGD(unsigned char n, char next) const;
    char PG_cGetCommaGD(unsigned char n, char next) const;
    int PG_nGetSignGD(unsigned char n, char next) const;
    void PG_vGetGEData(unsigned char n, unsigned char& type, double& value, char next) const;
    unsigned char PG_ucGetTypeGED(unsigned char n, char next) const;
    double PG_dGetDataGED(unsigned char n, char next) const;
    char PG_cGetAtrGED(unsigned char n, char next) const;
    unsigned short PG_usGetPosGED(unsigned char n, char next) const;
    char PG_cGetCommaGED(unsigned char n, char next) const;
    int PG_nGetSignGED(unsigned char n, char next) const;
    void PG_vGetIncAbs(unsigned char n, char& mode, char next) const;
    int PG_nGetAxisCnt() const;
    // The axes whose letter the block gives: bit i for m_ucaAxisLetter[i]. The walks over the axes read
    // the letters once through it and visit only those (every per-axis step leaves an absent letter alone).
    unsigned PG_uGivenAxes(char next) const;
    unsigned char PG_ucGetAxis(unsigned char n) const;
    char PG_cGetDwlMode() const;

    // ---- unit conversion (in place) ----
    void PG_vCvtDeciPoint(double& v, unsigned char type) const;
    // A family whose values without a decimal point are taken as written: a machine channel sets its
    // path's decimal-point parameter (10844) to 1.0; a graphics channel keeps the rule in its own state
    // and leaves the machine's parameter as it is.
    void PG_vSetDeciPointAsWritten();
    void PG_vCvtInchMetric(double& v) const;
    void PG_vCvtLengthDim(double& v, unsigned char type) const;
    void PG_vCvtDiaToRad(unsigned char n, double& v) const;
    void PG_vCvtMSRadius(unsigned char slotA, unsigned char slotB, double& v) const;
    void PG_vCvtMSPos(unsigned char slot, double& v) const;
    void PG_vGetWorkPos(unsigned char n, unsigned char slot, double v, char mode, double& pos, char next);
    // 2 nothing done (letter absent, or a polar end point on a plane axis), 1 converted.
    unsigned char PG_bGetWorkPos(unsigned char n, unsigned char slot, double v, char mode, double& pos,
                                 char next);
    unsigned char PG_bGetIncDist(double x, double y, double& curX, double& curY, double& dx, double& dy,
                                 char& sx, char& sy) const;

    // ---- position bookkeeping ----
    // The full forms walk the axes the block gives (PG_uGivenAxes); PG_vSetCommandPos, which a family
    // may override, is called for those only.
    void PG_vSetFullCommandPos(char next);
    void PG_vSetWorkPos(unsigned char letter, unsigned char slot, char next);
    void PG_vSetFullWorkPos(char next);
    void PG_vSetMSEndPos(unsigned char letter, unsigned char slot, char next);
    void PG_vSetFullMSEndPos(char next);
    // The four steps in turn, the block's letters read once for them (again only after the polar step
    // has marked the plane letters): command values, the polar point, work positions, mirror and scaling.
    void PG_vSetGivenEndPos(char next);
    // The block's end point: command values, the polar point, work positions, mirror and scaling,
    // rotation, then the radius compensation of the two plane slots; 1 done, 0 error reported.
    unsigned char PG_bSetFullEndPos(char next);
    void PG_vSetInterMachPos();
    void PG_vGenPosAtr(unsigned char slot, double amount, char attribute);
    void PG_vGenMachPos(unsigned char slot, double machine);
    void PG_vGenIncMachPos(unsigned char letter, unsigned char slot, double delta);
    void PG_vGenWorkPos(unsigned char slot, double target);
    unsigned char PG_bEtcChkMachPos();
    void PG_vSetStrokeRange(unsigned char slot, unsigned char typeA, unsigned char typeB, double a, double b);
    // Position generators over the record being built.
    void PG_vGenFullGoWorkPos();                // every present axis to its end position (work coordinates)
    unsigned char PG_bGenFullSngDirGoWorkPos(); // single-direction approach record; 1 or the commit's result
    void PG_vGenInterMachPos();                 // axes 0..8 to the intermediate machine positions
    void PG_vGenGoMachPos(unsigned char letter, unsigned char slot); // present letter as machine position
    void PG_vGenFullGoMachPos();                                     // the same for the nine axes

    // ---- checks other handlers share ----
    // 1 when neither polar interpolation (error 61) nor cylindrical interpolation (error 64) is modal.
    unsigned char PG_bEtcChkRPolarAlarm();
    // Writes the queued corner moves of the radius compensation (last: the tail move ends the block);
    // 1, or a mover's failing result with the queue left as it was.
    unsigned char PG_bGenAttComp(char last);
    // Rough-shape collection of the turning cycles: 1 not collecting (generate normally), kShapeRecorded
    // element recorded (the block writes no record), 0 failed.
    static constexpr unsigned char kShapeRecorded = 2;
    unsigned char PG_bSetRoughCycShape(char kind);
    unsigned char PG_bSetRoughCycShapeIJKCR(unsigned char i, unsigned char j, unsigned char k,
                                            unsigned char c, unsigned char r);
    // Reports the current action as unsupported (error 30 with the block's text and line) and returns 0.
    // Also marks the block so that the dispatcher ends it even after a slot without a result, and leaves
    // the action code with the error as its detail (ERR_CIPR), for the one who shows the alarm.
    unsigned char PG_bUnsupported();
    // Refuses the block with an error from a handler that returns no result (a setter): the error with the
    // block's text and line, and the same mark that ends the block. Returns 0.
    unsigned char PG_bRefuse(unsigned char number);
    // A value a user's word gives, to be stored (an offset, a centre): a finite number within the range a
    // word of this control can carry, and for an axis slot (slot < kSlots) within the reach of that axis's
    // travel as the machine data's soft limits give it.
    bool PG_bValueInRange(double value, unsigned char slot = kLetterNone) const;
    // Error with the current block's text and line; returns 0. Skipped when there is no reporter.
    unsigned char PG_bError(unsigned char number);
    // Error with the look-ahead block's text and line; returns 0.
    unsigned char PG_bNextError(unsigned char number);

    // ---- identity and state read by the interpreter, the tools and the tests ----
    unsigned char PG_ucGetDialect() const { return m_ucDialect; }
    unsigned char PG_ucGetPath() const { return m_ucPath; }
    unsigned char PG_ucGetGraphics() const { return m_ucGraphics; }
    // The compensation fall-back of a graphics channel's own: while on, a compensated point that cannot be
    // computed is replaced by the programmed one, as path 0's parameter 10922 asks for the machine, which
    // the tool-path screens never write. Set by the host's thread, read by the worker.
    void PG_vSetGraphicsFallback(bool on) { m_bGraphicsFallback.store(on, std::memory_order_release); }
    // The fall-back is on: path 0's parameter, or a graphics channel's own switch.
    bool PG_bCompFallbackOn() const;
    unsigned char PG_ucGetParamPath() const { return m_ucParamPath; }
    const IPR_TDialectTraits& PG_tTraits() const { return IPR_tDialectTraits(m_ucDialect); }
    bool PG_bIsTurning() const { return PG_tTraits().bTurning; }
    static bool PG_bIsTurningSet(unsigned char dialect) { return IPR_tDialectTraits(dialect).bTurning; }
    unsigned short PG_usGetCurCode() const { return m_usCurCode; }
    double PG_dGetFeed() const { return m_dFeed; }
    int PG_nGetSpindle() const { return m_nSpindle; }
    int PG_nGetSpindleM() const { return m_nSpindleM; }
    double PG_dGetMachPos(unsigned char slot) const { return slot < kSlots ? m_daMachPos[slot] : 0.0; }
    double PG_dGetWorkPos(unsigned char slot) const { return slot < kSlots ? m_daWorkPos[slot] : 0.0; }
    double PG_dGetEndPos(unsigned char slot) const { return slot < kSlots ? m_daEndPos[slot] : 0.0; }
    const PG_TPlane& PG_tGetPlane() const { return m_tPlane; }
    const PG_TPlane& PG_tGetNextPlane() const { return m_tNextPlane; }
    // Machine type: 0 ordinary, 1 and 2 (punch press) clear the single-block stop byte, 3 forces it.
    void PG_vSetMachType(unsigned char type) { m_ucMachType = type; }

    // =====================================================================================================
    // motion blocks and coordinate systems
    // Members defined in interp/pathgen/src (positioning and linear blocks; coordinate systems, offsets
    // and planes). Declarations needed there are added in this section.
    // =====================================================================================================
    // Chamfer/corner check of a straight block: 2 no chamfer/corner data, 1 present, 0 error reported.
    unsigned char PG_bEtcChkIJKCR(unsigned char i, unsigned char j, unsigned char k, unsigned char c,
                                  unsigned char r);
    // True when the block commands an axis that is not one of the two plane axes.
    char PG_cEtcChkAxisOnNoPlane();
    // Offset components (slot, value[, add]).
    void PG_vSetCoordOff(unsigned char slot, double value, char add); // component 0
    void PG_vSetTLenOff(unsigned char slot, double value);            // component 2
    void PG_vSetLocalCoord(unsigned char letter, unsigned char slot); // component 3 from the block
    void PG_vSetGeoOff(unsigned char slot, double value, char add);   // component 4
    void PG_vSetWearOff(unsigned char slot, double value);            // component 5
    void PG_vSetFullShtOff();                                         // component 1 of all slots
    void PG_vSetFullCoordOff(int tableIndex);                         // component 0 from a work system
    void PG_vSetWorkCoord(unsigned char letter, unsigned char slot);  // component 0 from the block
    void PG_vSetFullWorkCoord();
    void PG_vSetFullLocalCoord();
    void PG_vSetFullCoordOffCancel(char keepPositions);
    // The display offsets of X, Y and Z of a tool-path channel, which take the place of the offset sum
    // there (a value that is no finite number counts as 0); a reset clears them.
    void PG_vSetOffsetTPG(double x, double y, double z);
    void PG_vInitCoordOff();
    void PG_vSetRotPlane(unsigned char a1, unsigned char a2, unsigned char a3, unsigned char s1,
                         unsigned char s2, unsigned char s3, unsigned char c1, unsigned char c2,
                         unsigned char c3);
    void PG_vSetNextRotPlane(unsigned char a1, unsigned char a2, unsigned char a3, unsigned char s1,
                             unsigned char s2, unsigned char s3, unsigned char c1, unsigned char c2,
                             unsigned char c3);
    // Slots 2 and 3 take the record flags in the order (w5, w2, w3, w4, w1): f1 is the writer's fifth
    // argument and f5 its first, so the ordinary tuple (-1, 1, 1, 1, 1) is passed as (1, 1, 1, 1, -1).
    //
    // One offset component of one slot changes: store (or add), mirror into the backup map, publish the
    // slot's total offset, re-derive the slot's work positions from its machine position.
    void PG_vSetOffsetComp(int component, unsigned char slot, double value, char add);
    // Backup-map copy of one component of one slot (machine channels only: a tool-path channel shares
    // the maps of the machine and keeps its offsets to itself).
    void PG_vPutBakOffset(int component, unsigned char slot);
    // Total offset of the slot into the system map at its machine axis (machine channels only).
    void PG_vPutTotalOffset(unsigned char slot);
    // Work, mirrored end, plain end and end position of the slot := machine position - total offset.
    void PG_vDeriveWorkPos(unsigned char slot);
    // G54..G59 (n = 1..6).
    unsigned char PG_bWCoordN(int n);
    // G17 (0), G18 (1), G19 (2): the current plane, with the rotary axis of cylindrical interpolation.
    void PG_vSelectPlane(int plane);
    // The radius compensation is being cancelled: mode 2 (G40) while it is still active.
    bool PG_bCompInCancel() const { return m_ucCompMode == 2 && m_ucCompActive != 0; }
    // The first straight block after the stock-removal cycle's block decides its profile type.
    void PG_vTakeTypeIIRequest();

    // ---- circular blocks (G02/G03, the three-point arc, the arc mover) ----
    // The look-ahead byte `next` makes an operation work on the look-ahead block: its letters, its plane
    // and its end point, starting at the current block's end; errors then name the look-ahead block.
    // Direction: 1 clockwise (G02), -1 counter-clockwise (G03).
    //
    // Shared body of G02 and G03.
    unsigned char PG_bArcBlock(unsigned char arg, char dir);
    // Centre, plane, full-circle flag and direction of the started circular record; 0 error reported.
    unsigned char PG_bGenArc(char dir);
    // Centre of an R arc on the two slots, stored as the arc centre (and, for the current block, as the
    // record centre); 0 error reported.
    unsigned char PG_bGenCenter(unsigned char slot1, unsigned char slot2, unsigned char rLetter, char dir,
                                char next);
    // Centre of the arc of the given radius from start to end (a negative radius takes the longer arc);
    // 1 done, 0 error 32 reported.
    unsigned char PG_bEtcCalcArcCen(char dir, double start1, double start2, double end1, double end2,
                                    double radius, unsigned char slot1, unsigned char slot2, double& centre1,
                                    double& centre2, char next);
    // Arc centre of one slot from its centre letter (I, J or K), mirrored and scaled; the rotation
    // follows for both plane slots (PG_vSetRotCenEndPos).
    void PG_vSetCenEndPos(unsigned char letter, unsigned char slot, char next);
    // The arc's start on a slot as programmed (work coordinates before mirror, scaling and rotation):
    // an I, J or K word or an intermediate point counts from there and is then transformed like an end
    // point.
    double PG_dArcProgStart(unsigned char slot, char next) const {
        return next ? m_daWorkPos[slot] : m_daOldWorkPos[slot];
    }
    // Record centre of one slot: the arc centre relative to the record's start, machine coordinates.
    void PG_vGenCenter(unsigned char slot);
    // 1 start and end radius agree (write the arc), 2 a spiral of straight records was written instead,
    // 0 the radii cannot be joined or the writer failed, other results of the writer unchanged.
    unsigned char PG_bGenArcSpiral(char dir);
    // Three-point arc of the current block: centre, plane and direction of the started record.
    unsigned char PG_bGenArc3P();
    unsigned char PG_bGenArc3PCenterDir(char& dir, char next);
    // Centre check: 1 start and end radius agree (or the centre was corrected), 0 error reported.
    unsigned char PG_bEtcChkArcCenter(char dir, char next);
    // The arc mover: a circular record of the two plane slots to (end1, end2) about (centre1, centre2),
    // work coordinates; the record is written with the single-block byte w5. 1 or the writer's result.
    unsigned char PG_bGenArcWorkPosOnPlane(double end1, double end2, double centre1, double centre2, char dir,
                                           char w5);
    // Rough-shape collection of an arc block: 1 not collecting, 2 element recorded, 0 failed.
    unsigned char PG_bSetRoughCycArcShape(char dir);
    // Arc radius tolerance (never below 0.01).
    double PG_dArcTolerance() const;
    // End of the look-ahead block on a plane slot (its word resolved from the current end).
    double PG_dNextEndPos(unsigned char letter, unsigned char slot) const;
    // Amount the G45-G48 tool-position offset adds to R, I, J and K (0 while it is not in force).
    double PG_dToolPosAdjust() const {
        return m_nToolPosSign != 0 ? m_nToolPosSign * m_dToolPosFactor * m_dCompRadius : 0.0;
    }
    // Plane code, full-circle flag and direction byte of the record being built.
    void PG_vPutArcFields(char dir, bool fullCircleCheck);
    // The arc starts where the last block ended: its end positions and the machine positions.
    void PG_vSetArcStart();
    // Positions back to the block's start after an arc block failed before writing a record.
    void PG_vArcRestoreStart();

    // ---- reference returns ----
    // The block's programmed point as one positioning record (the intermediate point of a return).
    unsigned char PG_bGenIntermediatePoint();
    // The letter present: the slot goes to its reference point (machine zero).
    void PG_vGenRefPos(unsigned char letter, unsigned char slot);
    // The letter present: the slot goes to the 2nd, 3rd or 4th reference point that the P letter selects
    // (the 2nd without P, and for any other number); a slot without a machine axis goes to 0.0.
    void PG_vGen234Pos(unsigned char letter, unsigned char slot, unsigned char pLetter);

    // ---- mirror image, scaling, coordinate rotation ----
    // The centre a word gives for a slot (the slot's work end position when the word is absent).
    double PG_dWordCentre(unsigned char letter, unsigned char slot) const;
    // Scale factor of a slot (0 becomes 1; a negative factor also mirrors about the scale centre).
    void PG_vSetScaleFactor(unsigned char slot, double factor);
    void PG_vSetDftScaleOn(unsigned char slot, double multiplier);
    void PG_vSetRotCen(unsigned char letter, unsigned char slot);
    void PG_vSetDftRotateOn();
    // Rotation of a plane point: 1 rotated (both plane letters then marked present), 2 not rotated.
    unsigned char PG_bGetRotPos(double a, double b, double& out1, double& out2, char next);
    // The turn of a plane point alone, whatever the block programs: false when no rotation is in force.
    bool PG_bRotatePoint(double a, double b, double& out1, double& out2, char next) const;
    // The arc centre of the two plane axes turned with the coordinate rotation.
    void PG_vSetRotCenEndPos(char next);
    // The plane axes' plain end positions rotated into their end positions.
    void PG_vSetRotEndPos(char next);
    bool PG_bRotationActive() const;
    double PG_dGetRotAngle() const { return m_dRotAngle; }

    // ---- polar coordinate command, polar and cylindrical interpolation ----
    // The polar point of the plane words (radius, angle) of the current block (next 0) or the look-ahead
    // block: 1 converted into (out1, out2) about the work zero of the plane, 2 not a polar block or no
    // plane word. Modes 1 absolute, 2 incremental. Only the current block's conversion moves the last
    // polar point.
    unsigned char PG_bGetPolarPos(double v1, double v2, char mode1, char mode2, double& out1, double& out2,
                                  char next);
    // The polar step of the end point: the two plane axes' command values converted into their work,
    // mirrored, plain, end and command positions, both plane letters then marked present (true: done).
    bool PG_bSetPolarWorkPos(char next);
    double PG_dGetPolarRadius() const { return m_dPolarRadius; }
    double PG_dGetPolarAngle() const { return m_dPolarAngle; }
    // Polar interpolation: the straight path from the block's start to its end in the polar plane meets
    // the centre (starts, ends or passes through it).
    bool PG_bRPolarThroughCentre() const;
    // Rotary axis of polar interpolation (its letter into `letter`) and the polar plane of the parameters.
    unsigned char PG_ucRPolarRotarySlot(unsigned char& letter) const;
    PG_TPlane PG_tRPolarPlane() const;
    // The rotary axis of cylindrical interpolation takes the place of the second plane axis of `plane`.
    bool PG_bCylRotaryIsSecond(std::uint16_t plane) const;
    // G107 on or off under radius compensation: the compensation side changes where the rotary axis is
    // the plane's second axis.
    void PG_vCylCompSwap();
    unsigned char PG_ucGetCylLetter() const { return m_ucaCylLetter[0]; }
    // Axis slot of the cylinder's rotary letter (255 when it names no axis).
    unsigned char PG_ucCylRotarySlot() const;
    double PG_dGetCylRadius() const { return m_daCylRadius[0]; }
    int PG_nGetPolarFirst() const { return m_nPolarFirst; }

    // ---- program restart, reference-return flags ----
    // Reference-return flags of the axes from the path's reference-return end bits (every reset).
    void PG_vEtcZeroReturnCheck();
    bool PG_bZeroReturned(int axis) const {
        return axis >= 0 && axis < kAxes && m_ucaZeroReturned[axis] != 0;
    }
    // The reset that interrupts channel 0 in AUTO saves the restart line, work positions, spindle speed,
    // feed, the wait replacement and the work coordinate system.
    void PG_RestartMPosSave();
    // Restart type 0, before the first block: the way back to the saved position; 1, or a commit's
    // result. The block's M codes and flags come back on every exit.
    unsigned char PG_RestartBlockGeneration();
    // Restart type 1: one line before the restart line the reached work positions are saved and the
    // machine positions taken from the machine (the skipped blocks moved nothing).
    void PG_RestartWorkPosSave();
    // Restart type 1: the three return records (plane axes, lift, feed down); 1 or a commit's result.
    unsigned char PG_RestartWorkPosGenFrame();
    // Restart type 1 at the restart line: the spindle and saved M codes, then the return records.
    unsigned char PG_RestartMScodeGenFrame();

    // ---- thread blocks ----
    // Thread fields of the record being built: start-angle shift 0, lead, lead change 0, the sequence state
    // (a state of 1 is carried and becomes 2), the thread type (0 thread block, 1/2 threading cycles).
    void PG_vGenThread(double lead, unsigned char type);
    void PG_vGenSimpleThread(); // the current F value, type 0
    // The lead change per revolution := the letter's value as written (G34 K).
    void PG_vGenThreadDelLead(unsigned char letter);
    // The start-angle shift := |value| of the letter where the dialect takes it (Q).
    void PG_vGenThreadOffAng(unsigned char letter);
    unsigned char PG_bThreadBlock(unsigned char arg, bool variable);

    // ---- automatic corner feed override ----
    // Splits the element from (s1, s2) to (e1, e2) (kind 3: an arc about (c1, c2) in direction dir) so that
    // the zone after its start and/or before its end is written at the corner feed; the caller writes the
    // rest. 1, or a mover's failing result.
    unsigned char PG_bGenAutoFOvr(char kind, double s1, double s2, double e1, double e2, double c1, double c2,
                                  char dir, char startZone, char endZone);
    int PG_nGetCornerOvr() const { return m_nCornerOvr; }

    // ---- NURBS curve (G6.2) ----
    // The limits A, B, H of the tool-based step limit and whether it applies.
    void PG_vNurbsReadLimits();
    // One G6.2 block after the activity check: 1, 0 error reported, 3 reset or writer abort.
    unsigned char PG_bNurbsBlock();
    // The next `spans` spans of the window, each followed by the window's shift; the curve's last span
    // ends the curve.
    unsigned char PG_bNurbsSpans(int spans);
    // The way of the next step at the current parameter, and the curvature radius there (0: straight).
    double PG_dNurbsStep(CNurbsBlock* span, double& radius);
    const PG_TNurbsState& PG_tGetNurbs() const { return m_tNurbs; }

    // ---- automatic offset measurement ----
    // The one axis word of a milling measurement (its letter into `letter`); error 12 for none or more.
    unsigned char PG_bEtcChkAutoCompAlarm_M(unsigned char& letter);
    // A turning measurement along `letter`: error 12 unless that is the block's only axis word.
    unsigned char PG_bEtcChkAutoCompAlarm_T(unsigned char letter);
    void PG_vSetAutoCompSkipNum(int signal);
    // One measurement block: the letter (kLetterNone: the block's axis), skip signal, tool or work offset.
    unsigned char PG_bAutoCompBlock(unsigned char arg, unsigned char letter, int signal, bool tool);
    // The approach and measuring records, the waits and the correction of slot's offset: 1, 0 error
    // reported, 3 reset or writer abort during a wait.
    unsigned char PG_bGenAutoComp(unsigned char slot, int signal, char toolFlag);
    // Waits (1 ms polls, the wait indicator held) for the measurement state; 3 on reset or writer abort.
    unsigned char PG_bAutoCompWait(int state);

    // ---- dwell and skip ----
    // Dwell fields of the record being built: mode (0 revolutions, 1 time), value, and the block's modal
    // skip signal; the form byte is not used.
    void PG_vGenDwell(char mode, double value, char form);
    // Skip signal 1..4 of the skip record being built.
    void PG_vSetSkipNum(int signal);
    // G31 and G31.2-G31.4: the skip move with its signal.
    unsigned char PG_bSkip(unsigned char arg, int signal);

    // ---- programmable data input (G10) ----
    unsigned char PG_bDataInputMilling();
    unsigned char PG_bDataInputTurning();
    bool PG_bDataInputValuesInRange(bool turning) const; // every value word of the G10 block in range
    // Axis words of the block into work coordinate table tableIndex (:= absolute, += incremental).
    void PG_vSetCoordPara(int tableIndex);
    // A table double of the path parameter area as the channel sees it: a tool-path channel reads its own
    // copy of what its G10 blocks wrote, the machine's tables otherwise.
    double PG_dTable(int index) const;
    // Writes (or adds to) such a table double; a tool-path channel writes its own copy only.
    void PG_vPutTable(int index, double value, bool add);

    // ---- tool length compensation ----
    // The slot the length offset applies to: 2 under G17, 1 under G18, 0 under G19, -1 with no plane.
    int PG_nLenCompSlot() const;
    // Wait, then the stored tool length (+ or -) into component 2 of that slot.
    unsigned char PG_bApplyTLen(bool plus);
    // G43 (plus) and G44: the length and the block's own move in one record.
    unsigned char PG_bLCompOn(unsigned char arg, bool plus);
    int PG_nGetHNo() const { return m_nHNo; }
    double PG_dGetTLen() const { return m_dTLen; }

    // ---- T word ----
    // Geometry plus wear offset of slot s (X, Y, Z) of offset n from the tables (0 for a damaged entry).
    double PG_dToolTable(int base, int n, int slot) const;
    // The tool-change macro of a T word at level 0 (non-turning dialects).
    void PG_vToolChangeMacro();
    int PG_nGetToolOffsetNo() const { return m_nToolOffsetNo; }
    double PG_dGetNoseRadius() const { return m_dNoseRadius; }
    unsigned char PG_ucGetNoseTip() const { return m_ucNoseTip; }

    // ---- canned cycles (interp/pathgen/cycles) ----
    // Record flags of a cycle record in PG_bGenFrame's order (a1 .. a5); the movers take them reordered.
    struct PG_TCycFlags {
        char a1, a2, a3, a4, a5;
    };
    // The cycle data kept from block to block until cycle cancel or reset. Lengths are in work units
    // (converted as they enter), so that the hole memory and the work end positions agree under inch and
    // integer input.
    struct PG_TCannedCycle {
        double dR = 0.0, dQ = 0.0, dP = 0.0;
        double daHole[2] = {};          // programmed hole point: before mirror, scaling and rotation
        double daShift[2] = {};         // shift of the fine and back boring cycles along the plane axes
        unsigned char ucShiftGiven = 0; // the current block gave the shift (cleared with every block)
        double dRLevel = 0.0, dBottom = 0.0, dInitial = 0.0; // drilling-axis levels
        int nCapture = 1;               // the next cycle block takes the initial level from the drilling axis
        double daLastHole[kSlots] = {}; // last hole coordinate of each slot
    };
    const PG_TCannedCycle& PG_tGetCannedCycle() const { return m_tCyc; }
    // Single-cycle memory of the turning single cycles: value and mark per slot (1 absolute,
    // 2 incremental, kSingleCycNone nothing remembered).
    static constexpr unsigned char kSingleCycNone = 255;
    double PG_dGetSingleCycValue(unsigned char slot) const {
        return slot < kSlots ? m_daSingleCyc[slot] : 0.0;
    }
    unsigned char PG_ucGetSingleCycMark(unsigned char slot) const {
        return slot < kSlots ? m_ucaSingleCycMark[slot] : kSingleCycNone;
    }
    // ---- turning cycles (turning/) ----
    // Cycle parameter store of the lathe cycles: the map doubles of MAP_TData (per path), read and written
    // only through these, so that a tool-path channel keeps its stores in a copy of its own.
    enum class PG_ECycData : unsigned char {
        RoughDepth,     // depth of cut of the stock-removal cycles
        RoughRetract,   // their retract amount (also the pattern cycle's)
        PatternRelief2, // pattern cycle relief along the second plane axis
        PatternRelief1, // along the first plane axis
        PatternCount,   // pattern cycle division count
        DrillRetract,   // retract amount of the peck drilling and grooving cycles
        ThreadFinish,   // threading: number of finishing passes
        ThreadAngle,    // threading: tool angle in degrees
        ThreadMinDepth, // threading: minimum depth of cut
        ThreadAllow,    // threading: finishing allowance
        PullOutAngle,   // threading: pull-out angle in degrees (read by the interpolator)
        PullOutLength,  // threading: pull-out length in leads (read by the interpolator)
    };
    static constexpr int kCycDataSlots = 12;
    // The stored value by the read rule: a machine channel its own path's slot; a tool-path channel its
    // own copy while its cycle-data flag is set, else path 0's slot (what the machine channel stored).
    double PG_dGetCycData(PG_ECycData item) const;
    // The same for a generator that consumes the value: on a tool-path channel the flag is cleared.
    double PG_dTakeCycData(PG_ECycData item);
    int PG_nGetCycDataFlag() const { return m_nCycDataFlag; }
    int PG_nGetThreadChamfer() const { return m_nThreadChamfer; }
    // Taper amounts of the single cycles: type 1 diameter, 2 thread, 3 end face.
    double PG_dGetCycleTaper(int type) const { return type >= 1 && type <= 3 ? m_daCycTaper[type - 1] : 0.0; }
    // Data stores of the two-block forms: 2 the block is the cycle block (nothing stored), 1 the present
    // letters stored, 0 error 12 reported.
    unsigned char PG_bSetRoughCycleData(unsigned char depth, unsigned char retract, unsigned char p,
                                        unsigned char q);
    unsigned char PG_bSetPatternCycleData(unsigned char relief2, unsigned char relief1, unsigned char count,
                                          unsigned char p, unsigned char q);
    unsigned char PG_bSetDrillCycleData(unsigned char retract, unsigned char second, unsigned char first);
    unsigned char PG_bSetMultiThreadCycleData(unsigned char parameter, unsigned char minDepth,
                                              unsigned char allowance, unsigned char second,
                                              unsigned char first, double unit);
    // Finishing allowances of a stock-removal or pattern block (X halved under diameter programming).
    void PG_vGetRoughCycData(unsigned char letterX, unsigned char letterZ, double& allowanceX,
                             double& allowanceZ) const;
    void PG_vSetCycleTaperData(unsigned char letter, int type);
    // End point of a cycle block on the plane (first, second axis): with the single-cycle memory, or
    // without it (an axis not named is an increment of 0). 1, or 2 when the block names neither axis.
    unsigned char PG_bGetSimpleCycLastPos(double& e1, double& e2);
    unsigned char PG_bGetCycLastPos(double& e1, double& e2);
    // The single cycles G90, G94, G92; 1 (also when there is nothing to do), 0 error reported, or a
    // motion result.
    unsigned char PG_bGenDiaCycle(unsigned char taperLetter);
    unsigned char PG_bGenEndTurnCycle(unsigned char taperLetter);
    unsigned char PG_bGenThreadCycle(unsigned char taperLetter);
    // One thread loop from (a1, a2): approach, thread motion, retract, return.
    unsigned char PG_bGenThrCycleStep(double a1, double a2, int s1, int s2, double d1, double d2,
                                      unsigned char type, double shift, double depth);
    void PG_vGenCycleThread(unsigned char type, double a1, double a2, double t1, double t2);
    void PG_vResetTurningCycles();
    // The cycle words of the block (R, Q, P letters; form2: the lathe form-2 cycles halve R under
    // diameter programming) into the cycle data, with the plane words' hole memory and the shift.
    void PG_vSetCannedCycleData(unsigned char rLetter, unsigned char qLetter, unsigned char pLetter,
                                char form2);
    // The hole of a milling cycle block: the transformed hole point and the depth with its mode (0 no
    // drilling-axis word, 1 absolute, 2 incremental). 1, 2 no positioning word at all, 0 error reported.
    unsigned char PG_bGetCannedCycLastPos(double& p1, double& p2, double& depth, char& depthMode);
    // The same for the lathe forms (form 1: X and C position, Z drills; form 2: Z and C, X drills).
    unsigned char PG_bGetTCannedCycLastPos(char form, double& x, double& z, double& c, char& depthMode);
    // The repetition count: 1, or 2 for a count word of exactly 0 (positioning only); 0 for a word
    // outside 1..9999 (the caller's error 12).
    unsigned char PG_bGetCannedCnt(unsigned char letter, int& count) const;
    // The single-direction overrun move of a G60 block; 1 or the mover's failing result.
    unsigned char PG_bGenSngDirCannedCycle(double p1, double p2);
    // Appends an M code to the block's list (error 29 when it holds ten already).
    unsigned char PG_bEtcAttachMCode(int code);
    // Peck count of the peck cycles: 1 with the count, 2 no pecking, 0 a count beyond the int range
    // (error reported).
    unsigned char PG_bEtcCalcPeckDrillCnt(double peck, double depth, int& count);
    // Rigid-tapping fields of the record at the write index: phase, direction, pitch; 1, or 0 after
    // error 55.
    unsigned char PG_bGenRgdTap(char phase, char direction);
    // The peck generator of the turning peck cycles (G74/G75): 1 or the plane mover's failing result.
    unsigned char PG_bGenDrillCycle(int shifts, int pecks, double shiftStart, double peckStart,
                                    double shiftEnd, double peckEnd, int shiftSign, int peckSign,
                                    double retract, double shiftStep, double depthStep, double relief,
                                    char exchange);
    // The end-face peck drilling (G74, pecks along the first plane axis) and grooving (G75, along the
    // second) cycles, handed to the peck generator: 1 (also when nothing is to be done), 0 with the error
    // reported, or the mover's failing result.
    unsigned char PG_bGenEndDrillCycle(unsigned char shiftLetter, unsigned char depthLetter,
                                       unsigned char reliefLetter);
    unsigned char PG_bGenDiaDrillCycle(unsigned char shiftLetter, unsigned char depthLetter,
                                       unsigned char reliefLetter);
    // Their data: the retract from the map (read rule of the tool-path channels), the steps as lengths,
    // the relief against the shift direction (with its written sign when the cycle does not shift).
    void PG_vGetDrillCycData(unsigned char shiftLetter, unsigned char depthLetter, unsigned char reliefLetter,
                             double shiftDistance, int shiftSign, double& retract, double& shiftStep,
                             double& depthStep, double& relief);
    // Number of shifts (the quotient raised to the next integer) and of pecks (truncated; -1 without a
    // peck distance): 1, or 0 after error 33 (a zero step against a distance, a count beyond the int
    // range).
    unsigned char PG_bEtcCalcDrillMoveCnt(double shiftStep, double distance, int& count);
    unsigned char PG_bEtcCalcDrillDepthCnt(double depthStep, double distance, int& count);
    // The multiple threading cycle (G76): roughing passes down the flank, the last roughing pass and the
    // finishing passes, each a thread step. 1 (also when nothing is to be done), 0 after error 34 or 60,
    // or a step's failing result.
    unsigned char PG_bGenMultiThreadCycle(unsigned char heightLetter, unsigned char firstDepthLetter,
                                          unsigned char taperLetter, double unit);
    // The generators, called by the cycle handlers with the count letter.
    unsigned char PG_bGenCannedDrillCycle(unsigned char countLetter); // G81
    unsigned char PG_bGenDrillDwlCycle(unsigned char countLetter);    // G82
    unsigned char PG_bGenPeckDrCycle(unsigned char countLetter);      // G83
    unsigned char PG_bGenHSPeckDrCycle(unsigned char countLetter);    // G73
    unsigned char PG_bGenBorCycle(unsigned char countLetter);         // G85
    unsigned char PG_bGenBorDwlCycle(unsigned char countLetter);      // G89
    unsigned char PG_bGenTapCycle(unsigned char countLetter);         // G84
    unsigned char PG_bGenCntTapCycle(unsigned char countLetter);      // G74
    unsigned char PG_bGenRgdTapCycle(unsigned char countLetter);      // G84.2
    unsigned char PG_bGenRgdCntTapCycle(unsigned char countLetter);   // G84.3
    unsigned char PG_bGenBorStopCycle(unsigned char countLetter);     // G86
    unsigned char PG_bGenFineBorCycle(unsigned char countLetter);     // G76
    unsigned char PG_bGenBackBorCycle(unsigned char countLetter);     // G87
    unsigned char PG_bGenMBorDwlCycle(unsigned char countLetter);     // G88
    unsigned char PG_bGenT1PeckDrCycle(unsigned char countLetter);    // lathe G83
    unsigned char PG_bGenT2PeckDrCycle(unsigned char countLetter);    // lathe G87
    unsigned char PG_bGenT1TapCycle(unsigned char countLetter);       // lathe G84
    unsigned char PG_bGenT2TapCycle(unsigned char countLetter);       // lathe G88
    unsigned char PG_bGenT1BorStopCycle(unsigned char countLetter);   // lathe G86
    unsigned char PG_bGenT2BorStopCycle(unsigned char countLetter);   // lathe G89

    // ---- profile cycles of the turning set (turning/: G70-G73) ----
    // One element of the profile a rough cycle recorded from its blocks P..Q, in work coordinates of the
    // plane (first axis, second axis).
    class PG_CPos : public ll_CSun {
    public:
        static constexpr char kPositioning = 1, kLinear = 2, kCircular = 3;
        char cKind = kPositioning;
        double daEnd[2] = {};
        double daCentre[2] = {}; // circular elements
        char cDir = 1;           // circular elements: 1 clockwise, -1 counter-clockwise
    };
    // Cycle-sequence states (the executor's byte).
    static constexpr unsigned char kSeqNone = 0;
    static constexpr unsigned char kSeqFinish = 1; // the blocks P..Q run as ordinary motion
    static constexpr unsigned char kSeqRough = 2;  // the blocks P..Q are recorded into the profile
    static constexpr unsigned char kSeqSecond = 3; // the cycle block runs the second time
    // 1 when a cycle block may start its sequence, else error 35 and 0.
    unsigned char PG_bEtcCheckPreCycSeq();
    // Starts the sequence (state 1 or 2) from the P and Q letters; on the second execution 1 at once.
    unsigned char PG_bSetCycSeqInfo(unsigned char state, unsigned char p, unsigned char q);
    // The recorded profile: error 33 when it is empty or degenerate against the start point.
    unsigned char PG_bEtcCheckRoughCycErr();
    // The plane positions and the interpolation modal as they stood at the cycle block.
    void PG_vEtcReturnOldPos_Modal();
    unsigned char PG_bGenFinishCycle();
    // The common cycle end: back to the start point, the program goes on after the right block; 1, 2
    // (the profile was the program's end), 0 or a motion result.
    unsigned char PG_bGenCycleLast(char finishing);
    // Stock removal (G71, G72) and the pattern cycle (G73): 1 (also before the second execution), 0
    // error reported, or a motion result.
    unsigned char PG_bGenTurningCycle(unsigned char letterX, unsigned char letterZ);
    unsigned char PG_bGenFacingCycle(unsigned char letterX, unsigned char letterZ);
    unsigned char PG_bGenPatternCycle(unsigned char letterX, unsigned char letterZ);
    unsigned char PG_bGenTurningCyclePathType1(double u, double w);
    unsigned char PG_bGenFacingCyclePath(double u, double w);
    unsigned char PG_bGenPatternCyclePath(double u, double w);
    // Cycles of the allowance shift.
    static constexpr int kShiftTurning = 0, kShiftFinishing = 1, kShiftFacing = 2, kShiftPattern = 3;
    // Moves the working start and every profile element by the allowances (second axis u, first w),
    // each to the side the start point stands on; 1.
    unsigned char PG_bCvtCycFinishSafe(int cycle, double u, double w);
    unsigned char PG_bCvtShiftSafe(int cycle, int quadrant, PG_CPos& element, double shiftSecond,
                                   double shiftFirst);
    // The meeting of a pass at depth t (sign: the direction of the levels) with the profile: 1 with the
    // other coordinate in out, 2 none.
    unsigned char PG_bEtcCalcTurningCycInterPos(double t, int sign, double& out);
    unsigned char PG_bEtcCalcFacingCycInterPos(double t, int sign, double& out);
    // One pass along the whole profile.
    unsigned char PG_bGenShapeCutCyc();
    // Stock removal over a type II profile (pockets): the edge table, the crossings of a level and the
    // groove stack, all fixed tables of the path generator.
    static constexpr int kEdgePositioning = 0, kEdgeLine = 1, kEdgeArcCW = 2, kEdgeArcCCW = 3;
    static constexpr int kMaxEdges = 100, kMaxCrossings = 30, kMaxGrooves = 100;
    // A coordinate beyond kKeep means "this axis stays where it is"; callers pass -kKeepValue or kKeepValue.
    static constexpr double kKeep = 1e29, kKeepValue = 1e30;
    struct TEDGE {
        std::int32_t nKind; // kEdgePositioning .. kEdgeArcCCW
        std::int32_t nPref; // scratch of the offset intersection
        double daStart[2];  //
        double daEnd[2];    //
        double daCentre[2]; // arcs
        double dRadius;     // arcs
    };
    struct TCROSS {
        std::int32_t nEdge;
        double dFirst; // first coordinate of the crossing
    };
    struct TGROOVE {
        std::int32_t nFirst, nLast; // edges
        double daIn[2], daOut[2];   // entry and exit point
    };
    unsigned char PG_bGenTurningCyclePathType2(double u, double w);
    // The edge table from the profile (u and w take the quadrant's signs); 1, or 0 with error 33.
    unsigned char PG_bCvtCycTypeII(double& u, double& w);
    void CV_trans(int first, int count, double u, double w);
    unsigned char CV_get(int index, TEDGE& edge) const;
    // The crossings of the level with the edges first..last; 1, or 0 with error 33 (more than the list
    // holds).
    unsigned char CV_find_x(double level, int first, int last);
    unsigned char G7X_rough_long_sub(int firstEdge, int lastEdge, const double* entry, const double* exit,
                                     double startLevel, double depthStep, double retractFirst,
                                     double retractSecond);
    unsigned char G7_go_cv(int first, int last);
    unsigned char SV_actuate_tool(int kind, const double* target, const double* centre, char stop);
    static void AT_assign_edge(TEDGE& edge, int kind, const double* start, const double* end,
                               const double* centre, double radius);
    int nBS_arcin(const TEDGE& arc, const double* point) const;
    unsigned char G7_push_groove(int firstEdge, int lastEdge, const double* entry, const double* exit);
    unsigned char G7_pop_groove(TGROOVE& groove);
    int PG_nGetEdgeCount() const { return m_nEdgeCnt; }
    int PG_nGetCrossCount() const { return m_nCrossCnt; }
    const TCROSS& PG_tGetCross(int i) const { return m_taCross[i < 0 || i >= kMaxCrossings ? 0 : i]; }
    const ll_CMother& PG_rGetProfile() const { return m_ProfileList; }
    int PG_nGetTypeII() const { return m_nTypeII; }
    // Start point and working start of the running profile cycle (first, second axis).
    double PG_dGetCycStart(int i) const { return m_daCycStart[i & 1]; }
    double PG_dGetCycWork(int i) const { return m_daCycWork[i & 1]; }

    // ---- macro calls (G65, G66/G67, G-code and M-code macros) ----
    // Hands program (progLetter) and count (countLetter) of the block to the executor's call; 1, or 0 with
    // error 21 (no program, a letter written with a decimal point, a number below 0).
    unsigned char PG_bSetMacroProg(unsigned char progLetter, unsigned char countLetter);
    // The same for the macro bound to G code (9010 + index) or M code (9020 + index).
    unsigned char PG_bSetGMacroProg(int index, unsigned char countLetter);
    unsigned char PG_bSetMMacroProg(int index, unsigned char countLetter);
    // Program and count of a modal call into the current modal level; the call itself comes after the
    // motion blocks that follow. 1, or 0 with error 52, 53 or 21.
    unsigned char PG_bSetModalMacroProg(unsigned char progLetter, unsigned char countLetter);
    // Modal call state, for the tests and the tools.
    int PG_nGetModalMacroNest() const { return m_nMcrNest; }

    // ---- radius compensation, tool-nose tip shift, G45-G48, chamfers and corners (interp/pathgen/comp) ----
    // A point of the current plane: x on the first plane axis, y on the second.
    struct PG_TCompVec {
        double x = 0.0, y = 0.0;
    };
    // What the corner construction knows of one compensated element and the one after it.
    struct PG_TCompPrep {
        PG_TCompVec vP0, vP1, vP2;     // block start, block end, end of the next block
        unsigned char ucNextPos = 2;   // 1 the next block has an end point, 2 there is no next motion
        unsigned char ucSide = 2;      // 0 left, 1 right (the mode, swapped under one mirrored axis)
        std::uint16_t usNextComp = 70; // the next block's compensation action: 70, 71 or 72
        double dCurRadius = 0.0, dNextRadius = 0.0;
        std::uint16_t usCurCode = 41, usNextCode = 41; // 42, 43 and 23 are arcs
        PG_TCompVec vCurCentre, vNextCentre;
        signed char cCurDir = 1, cNextDir = 1; // 1 clockwise, -1 counter-clockwise
    };
    // Result codes of the corner angle.
    static constexpr unsigned char kAngNone = 0;     // no angle
    static constexpr unsigned char kAngFound = 1;    // angle written
    static constexpr unsigned char kAngNoTravel = 2; // the current straight element has no length
    static constexpr unsigned char kAngNoNext = 4;   // no next element, or it has no length
    // Results of the intersection of two offset elements.
    static constexpr unsigned char kInterNone = 0;
    static constexpr unsigned char kInterFound = 1;
    static constexpr unsigned char kInterGouge = 3; // interference, error 78 reported
    // Result of the full-circle and pre-cancel steps that ends the block's construction.
    static constexpr unsigned char kCompBlockDone = 2;

    // The compensation step of the block's end point: the command position of the two plane slots.
    unsigned char PG_bSetCompEndPos(char kind);
    void PG_vSetPrepareComp(const PG_TCompVec& start, const PG_TCompVec& next, unsigned char nextPos,
                            unsigned char mode, std::uint16_t nextComp, double curRadius, double nextRadius,
                            std::uint16_t curCode, std::uint16_t nextCode, const PG_TCompVec& curCentre,
                            const PG_TCompVec& nextCentre, signed char curDir, signed char nextDir);
    // The compensated point of the programmed plane end point (x, y); 1, or 0 (error reported).
    unsigned char PG_bGetCompPos(double x, double y, double& cx, double& cy);
    // Offset point of one straight or arc element (end flag 1: at B, else at A; next flag 1: the next
    // block's element).
    void PG_vGetCompLineCrossPos(const PG_TCompVec& a, const PG_TCompVec& b, char end, char next,
                                 PG_TCompVec& out) const;
    unsigned char PG_bGetCompArcCrossPos(const PG_TCompVec& a, const PG_TCompVec& b, char end, char next,
                                         PG_TCompVec& out);
    void PG_vSetMachPosByNoseType(double radius, char apply);
    void PG_vSetMoveComp(int sign, double factor);
    char PG_cEtcChkCompChange() const;
    bool PG_bEtcIsAutoCorner(double angle) const;
    unsigned char PG_bSetCurPosOnPlane();
    // Look-ahead on the plane: 1 with the point, 2 no next block.
    unsigned char PG_bGetNextPosOnPlane(double& x, double& y);
    unsigned char PG_bGetCurArcOnPlane(PG_TCompVec& centre, signed char& dir);
    unsigned char PG_bGetCurArc3POnPlane(PG_TCompVec& centre, signed char& dir);
    unsigned char PG_bGetNextArcOnPlane(PG_TCompVec& centre, signed char& dir);
    unsigned char PG_bGetNextArc3POnPlane(PG_TCompVec& centre, signed char& dir);
    void PG_vGetOldCurPosDirOnPlane(PG_TCompVec& start, PG_TCompVec& end, PG_TCompVec& dir,
                                    double& length) const;
    double PG_dGetNextPosDirOnPlane(PG_TCompVec& dir);
    // Corner construction.
    unsigned char PG_bGetCompAng(double x, double y, double& angle);
    unsigned char PG_bGetCompStartPos(double x, double y, double& cx, double& cy);
    unsigned char PG_bGetCompOffsetPos(double x, double y, double& cx, double& cy);
    unsigned char PG_bGetCompCancelPos(double x, double y, double& cx, double& cy);
    unsigned char PG_bGetCompCornerCirclePos(double angle, PG_TCompVec& out);
    unsigned char PG_bGetCompCirclePos(PG_TCompVec& out);
    unsigned char PG_bGetCompPreCancelPos(char outer, PG_TCompVec& out);
    // Intersection of the current and the next offset element (kInterNone, kInterFound, kInterGouge);
    // (x, y) is read as the point that decides between equally near candidates of two arcs.
    unsigned char PG_cGetCompInter_BlkBlk(const PG_TCompVec& p0, const PG_TCompVec& p1, const PG_TCompVec& p2,
                                          double& x, double& y);
    static char PG_cGetOffsetInter_LineLine(const PG_TCompVec& d1, const PG_TCompVec& d2,
                                            const PG_TCompVec& p1, const PG_TCompVec& p2,
                                            const PG_TCompVec& n1, const PG_TCompVec& n2, double r1,
                                            double r2, double& x, double& y);
    // 0 none, 1 reversed straight move, 2 reversed arc, kInterferenceDegenerate a centre on the point.
    static constexpr int kInterferenceDegenerate = 3;
    int PG_nCheck_Interference(double p0x, double p0y, double p1x, double p1y, double qx, double qy,
                               double rx, double ry) const;
    // Chamfer and corner rounding of a linear block: the selection and the records.
    unsigned char PG_bSetIJKCRPos(unsigned char& type, unsigned char i, unsigned char j, unsigned char k,
                                  unsigned char c, unsigned char r);
    unsigned char PG_bSetChamferPos(unsigned char& type, unsigned char letter, char axisFlag, char form,
                                    char set);
    unsigned char PG_bSetCornerRPos(unsigned char& type, unsigned char letter, char axisFlag, char form,
                                    char set);
    unsigned char PG_bSetChamferPosIJK(unsigned char& type, unsigned char i, unsigned char j, unsigned char k,
                                       char axisFlag);
    unsigned char PG_bSetCommIJKCRPos(double size, double value, char axisFlag, char kind);
    unsigned char PG_bSetCommCommaCRPos(double size, char kind);
    unsigned char PG_bSetSignCRPos(unsigned char& type, unsigned char letter, char set);
    unsigned char PG_bSetCRPos(unsigned char& type, unsigned char chamferLetter, unsigned char cornerLetter,
                               char set);
    unsigned char PG_bGenChamferCorner(unsigned char type);
    // State read by the tests and the tools.
    const PG_TCompPrep& PG_tGetCompPrep() const { return m_tCompPrep; }
    double PG_dGetCompRadius() const { return m_dCompRadius; }
    int PG_nGetDNo() const { return m_nDNo; }
    unsigned char PG_ucGetCompActive() const { return m_ucCompActive; }
    unsigned char PG_ucGetCompMode() const { return m_ucCompMode; }
    bool PG_bCornerQueued() const {
        return m_CornerList.ll_opFirst != nullptr || m_CornerList2.ll_opFirst != nullptr;
    }
    bool PG_bTipShifted() const { return m_ucTipApplied != 0; }
    int PG_nGetToolPosSign() const { return m_nToolPosSign; }
    // Empties both corner queues, clears the active byte and takes off an applied tip shift (every reset).
    void PG_vResetComp();

protected:
    // ---- radius compensation working state ----
    PG_TCompPrep m_tCompPrep{};
    unsigned char m_ucCompHeld = 0;  // the plane end positions hold the compensated point of the last block
    PG_TCompVec m_vCompProgEnd{};    // and this is the programmed one
    unsigned char m_ucCompKind = 0;  // record kind stored for the corner override
    unsigned char m_ucCompQuiet = 0; // a failed construction leaves the block uncompensated: no alarm
    unsigned char m_ucCompNextCornerArc = 0;
    unsigned char m_ucCompNextHasIJK = 0; // the cancelling next block gives its departure vector
    PG_TCompVec m_vCompNextIJK{};
    int m_nAutoCorner = 0;            // the last corner was taken as an automatic corner
    unsigned char m_ucTipApplied = 0; // the tip shift of the compensation start-up is in force
    PG_TCompVec m_vTipShift{};        // and its amount on the two plane axes
    // Chamfer and corner geometry of the block.
    PG_TCompVec m_vCornerStart{}, m_vCornerEnd{}, m_vCornerCentre{};
    signed char m_cCornerDir = 1;
    // Internal helpers of the compensation.
    double PG_dCompRadiusNow() const;
    unsigned char PG_ucCompModeNow() const;
    bool PG_bCompArc(std::uint16_t code) const;
    void PG_vCompQueueLine(const PG_TCompVec& p);
    void PG_vCompQueueArc(const PG_TCompVec& p, const PG_TCompVec& centre, signed char dir);
    void PG_vCompMirrorSwap();
    unsigned char PG_bCompError(unsigned char number);
    unsigned char PG_bCompNextError(unsigned char number);
    void PG_vCompInnerArcFeed(double x, double y);
    unsigned char PG_bCompAutoCornerRequest(double angle, bool raw, const PG_TCompVec& point);
    void PG_vCompTipOffset(const PG_TCompVec& shift, bool add);
    unsigned char PG_bCompLeg(const PG_TCompVec& end, PG_TCompVec& out);
    // A (offset end of the current element) and V (offset start of the next one); 0 error reported.
    unsigned char PG_bCompOffsetEnds(PG_TCompVec& a, PG_TCompVec& v);
    PG_TCompVec PG_vCompQ() const; // where the tool stands (the previous command position)
    // Offset radius of the current (next 0) or next arc at P1; below 0 the tool does not fit.
    double PG_dCompArcOffsetRadius(char next) const;
    void PG_vCompMarkPlane();

protected:
    // State of features outside the straight-block handlers that those handlers read; the features'
    // own handlers set them.
    unsigned char m_ucCompActive = 0; // radius compensation in force (or still being cancelled)
    int m_nTypeIIReq = 0;             // stock-removal cycle: the next straight block sets the type-II flag
    int m_nTypeII = 0;                // stock-removal cycle: 1 type II profile (Z or W in that block)
    // Profile cycles: the recorded profile, the start point and the working start (first, second axis),
    // and what the cycle block left (positions of the two plane slots: command, work, mirrored end,
    // plain end, end; the interpolation modal and its G value).
    ll_CMother m_ProfileList;
    double m_daCycStart[2] = {};
    double m_daCycWork[2] = {};
    double m_daCycSavedPos[5][2] = {};
    std::uint16_t m_usCycSavedModal = 0;
    double m_dCycSavedModalG = 0.0;
    unsigned char PG_bCollecting() const;
    PG_CPos* PG_pAddProfile(char kind, double e1, double e2);
    unsigned char PG_bCycMove(char kind, double a, double b, char stop);
    unsigned char PG_bRoughCycDepth(double& d);
    unsigned char PG_bCvtAddEdge(const TEDGE& edge);
    TEDGE m_taEdge[kMaxEdges] = {};
    int m_nEdgeCnt = 0;
    TCROSS m_taCross[kMaxCrossings] = {};
    int m_nCrossCnt = 0;
    TGROOVE m_taGroove[kMaxGrooves] = {};
    int m_nGrooveCnt = 0;
    int m_nToolPosSign = 0;        // G45-G48 tool-position offset: +1/-1 while in force, else 0
    double m_dToolPosFactor = 1.0; // its factor (1 or 2 times the tool radius)
    // Circular blocks: per slot the arc's start (work coordinates), the machine position at the start of
    // the record, and the arc centre (work coordinates).
    double m_daArcStart[kSlots] = {};
    double m_daStartMachPos[kSlots] = {};
    double m_daArcCentre[kSlots] = {};

public:
protected:
    // ---- map access ----
    double PG_dSys(int index) const;                    // system map double
    double& PG_rSys(int index) const;                   // system map double, writable
    double PG_dParam(int base) const;                   // per-path parameter: base + 500 x parameter path
    bool PG_bParamOn(int base) const;                   // that parameter equals 1.0 (tolerance comparison)
    double& PG_rBak(int base) const;                    // backup map double: base + 1000 x own path
    std::uint32_t PG_ulSysWord(std::size_t byte) const; // system map 32-bit word at a byte offset
    // A map double that means an integer: + 1e-7 (or the given rounding) and truncation; NaN and values
    // outside the int range give `fallback`, so a damaged value never becomes an index.
    static int PG_nTrunc(double value, double round = 1e-7, int fallback = 0);
    const EXE_TLetter& PG_tLetter(unsigned char n, char next) const;
    const EXE_TLetter& PG_tCommaLetter(unsigned char n, char next) const;
    // A letter's value as the handlers read it: 0 when absent; under cylindrical interpolation the rotary
    // letter (n) as the arc length its angle spans.
    double PG_dLetterValue(const EXE_TLetter& letter, unsigned char n, char next) const;
    std::uint16_t PG_usModal(int group) const;     // current block's modal action
    std::uint16_t PG_usNextModal(int group) const; // look-ahead block's modal action
    bool PG_bHasAction(unsigned short code) const; // the current block's list holds the code
    void PG_vBuildPlane(PG_TPlane& plane, std::uint16_t planeCode) const;
    unsigned char PG_bDispatch(const void* entry); // one action entry (EXE_TAction), by its table row
    unsigned char PG_bDispatchInline(unsigned code, const EXE_TAction& e); // the rows that act in place
    static bool PG_bResultIgnored(unsigned code); // the code's handler result is not checked
    static bool PG_bRestoresComp(unsigned code);  // a compensation suspended for the block returns after it
    void PG_vClearSingleCycleData(int keep46, int keep47, int keep48);
    bool PG_bSleepPoll(); // one 1 ms poll; false when the wait must give up

    // ---- links, fixed at construction ----
    MCR_CMcrMnger* m_pMcr;
    MAP_TData* m_pMap;
    MAP_TBData* m_pBMap;
    PG_TAFQue* m_pRing;
    EXE_CExecutor* m_pExe;
    ERR_CIPR* m_pErr;
    int* m_pnReset;
    EXE_TGCAction* m_pAct;
    EXE_TNextGCAction* m_pNext;

    // ---- identity ----
    unsigned char m_ucGraphics;
    unsigned char m_ucPath;
    unsigned char m_ucDialect;
    unsigned char m_ucParamPath;                  // 0 on the graphics channels, else the own path
    std::atomic<bool> m_bGraphicsFallback{false}; // PG_vSetGraphicsFallback
    unsigned char m_ucDeciPointAsWritten = 0;     // the graphics channel's own decimal-point rule
    unsigned char m_ucMachType = 0;

    unsigned short m_usCurCode = 0;

    // ---- planes and letters ----
    PG_TPlane m_tPlane{};
    PG_TPlane m_tNextPlane{};
    std::uint16_t m_usSavedPlane = 0;     // plane code saved by the polar set-up (0: none)
    std::uint16_t m_usSavedNextPlane = 0; // look-ahead plane code saved by the polar set-up (0: none)
    unsigned char m_ucRadiusLetter = 17;
    unsigned char m_ucaCentreLetter[3] = {8, 9, 10};
    // The axis letters and their slots are fixed; as constants the walks over the axes read each letter
    // at a known place of the block.
    static constexpr unsigned char m_ucaAxisLetter[kAxes] = {23, 24, 25, 0, 1,
                                                             2,  20, 21, 22}; // X Y Z A B C U V W
    static constexpr unsigned char m_ucaAxisSlot[kAxes] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

    // ---- per-axis arrays ----
    double m_daCmdValue[kSlots] = {};
    unsigned char m_ucaCmdAttr[kSlots] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}; // absolute until programmed
    unsigned char m_ucaCmdType[kSlots] = {};
    double m_daWorkPos[kSlots] = {};
    double m_daMSEndPos[kSlots] = {};
    double m_daPlainEndPos[kSlots] = {};
    double m_daEndPos[kSlots] = {};
    double m_daMachPos[kSlots] = {};
    double m_daInterMachPos[kSlots] = {};
    double m_daOldWorkPos[kSlots] = {};
    double m_daOldMSEndPos[kSlots] = {};
    double m_daOldPlainEndPos[kSlots] = {};
    double m_daOldEndPos[kSlots] = {};
    double m_daOldMachPos[kSlots] = {};
    unsigned char m_ucaMirror[kSlots] = {};
    double m_daMirrorCentre[kSlots] = {};
    unsigned char m_ucaScale[kSlots] = {};
    double m_daScaleCentre[kSlots] = {};
    double m_daScaleFactor[kSlots] = {};
    double m_daRotCentre[kSlots] = {}; // coordinate rotation
    double m_dRotAngle = 0.0;
    double m_dPolarRadius = 0.0; // last polar radius and angle of the polar coordinate command
    double m_dPolarAngle = 0.0;
    double m_daStrokeLow[3] = {}; // stored stroke limits of slots 0..2
    double m_daStrokeHigh[3] = {};

    // ---- offsets (coordinate systems) ----
    double m_daOffset[kOffsetComps][kSlots] = {}; // components 0..5 per slot
    double m_daDispOffset[kSlots] = {};           // display offset of a graphics channel

    // ---- modal macro call ----
    struct TModalMacro {
        int nProg;
        int nCount;
        double daArg[kModalMacroArgs];
    };
    int m_nMcrNest = -1;
    TModalMacro m_taModalMcr[kModalMacroLevels] = {};

    // ---- feed, spindle ----
    double m_dFeed = 0.0;
    int m_nSpindle = 0;
    int m_nSpindleM = 5;
    unsigned char m_ucSpindleState = 5; // 3, 4 or 5 (last spindle M code)
    int m_nCornerOvr = 0;               // feed from the corner-override parameters for the next record
    int m_nFeedScale = 0;               // the feed of the next records is scaled by m_dFeedScale
    double m_dFeedScale = 1.0;

    // ---- punch press, polar and cylindrical interpolation ----
    int m_nStitch = 0;
    unsigned char m_ucaCylLetter[2] = {kLetterNone, kLetterNone}; // rotary letter: current, look-ahead
    double m_daCylRadius[2] = {};
    int m_nPolarSetup = 0;
    int m_nPolarFirst = 0;   // the next polar record is the first of its mode (record byte 1075)
    char m_cCompSwapped = 0; // this block exchanged arc directions and sides (cylinder, rotary in plane)

    // ---- radius compensation state copied into the records ----
    std::int32_t m_nDNo = 0;
    std::int32_t m_nDNext = 0;
    double m_dCompRadius = 0.0;
    unsigned char m_ucCompMode = 2; // 0 G41, 1 G42, 2 G40
    char m_cTCmpDir = 2;            // direction byte shared with the executor
    ll_CMother m_CornerList;        // corner moves of the radius compensation
    ll_CMother m_CornerList2;
    LA_CVec m_vaWork[5];

    // ---- record writer ----
    unsigned char m_ucRecStarted = 0;  // a handler started the record itself: PG_vGenInit only sets the kind
    unsigned char m_ucBlockClass = 0;  // kind of the record last started
    unsigned char m_ucPrevRecFlag = 0; // the previous record's single-block stop byte is cleared
    std::int32_t m_nPrevRecIdx = -1;   // index of the record written last
    unsigned char m_ucBlockMotion = 0;
    int m_nExactStop = 0;
    std::int32_t m_nCoordChange = 0;
    std::int32_t m_naBlockWord[2] = {};
    unsigned char m_uc782 = 0;
    unsigned char m_uc782Force = 0;
    unsigned char m_uc880 = 0;
    unsigned char m_ucOneShot = 0;
    double m_dOneShot = 0.0;
    unsigned char m_ucThreadChain = 0; // thread sequence state: 0 after a reset, 1 after a thread record
    unsigned char m_ucPosSynced = 0;
    TSleepFn m_pSleep = nullptr;
    void* m_pSleepCtx = nullptr;
    TCommitFn m_pCommit = nullptr;
    void* m_pCommitCtx = nullptr;

    // ---- per-block flags ----
    unsigned char m_ucRecWritten = 0;
    unsigned char m_ucAccumulate = 0;
    unsigned char m_ucWaitFlag = 0; // actions 241/242
    unsigned char m_ucSelector = 0; // actions 310/311/312
    unsigned char m_ucThreadNurbs = 0;
    unsigned char m_ucSingleDir = 0; // action 29
    char m_cM02M30 = 0;
    int m_nToolChange = 0;
    // A tool-path channel's own copy of the offset and coordinate tables its G10 blocks wrote (map kind
    // 0 of the three paths, element by element; a flag marks an element written).
    static constexpr int kTableCopy = 3 * 2000;
    double m_daTableCopy[kTableCopy] = {};
    unsigned char m_ucaTableSet[kTableCopy] = {};
    int m_nHNo = 0;                // H number of the last H word
    double m_dTLen = 0.0;          // its tool length
    int m_nToolOffsetNo = 0;       // tool-offset number of the last T word (turning)
    double m_dNoseRadius = 0.0;    // its tool-nose radius
    unsigned char m_ucNoseTip = 0; // and tip type
    int m_nSBStopWord = 0;
    int m_naBlockMisc[3] = {};
    double m_dBlockFactor = 1.0;
    unsigned char m_ucUnsupported = 0;     // an unsupported action was reported in this block
    std::int32_t m_naCycleData[3][2] = {}; // stored data of the single cycles 46, 47, 48
    // ---- canned cycles ----
    PG_TCannedCycle m_tCyc{};
    char m_cCycClass = -1; // first flag of the cycle's positioning records: 5 in rigid tapping
    double m_daSingleCyc[kSlots] = {};
    unsigned char m_ucaSingleCycMark[kSlots] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    // ---- turning cycles ----
    double m_daCycDataCopy[kCycDataSlots] = {}; // a tool-path channel's own stores
    int m_nCycDataFlag = 0;                     // a store wrote a value (tool-path channels read their copy)
    double m_daCycTaper[3] = {};                // taper amounts: diameter, thread, end-face cycle
    int m_nThreadChamfer = 0;                   // chamfer digits of the last threading P (0 to 99)
    // The plane cycles' common start: taper, end point, distances and signs; 2 nothing to do.
    struct TSingleCyc {
        double b1 = 0.0, b2 = 0.0, e1 = 0.0, e2 = 0.0, d1 = 0.0, d2 = 0.0, r = 0.0;
        int s1 = 0, s2 = 0;
    };
    unsigned char PG_bSingleCycStart(unsigned char taperLetter, int type, TSingleCyc& c);
    unsigned char PG_bGenCompSingleCycle(const TSingleCyc& c, bool endFace, double radius);
    int PG_nCycDataIndex(PG_ECycData item, unsigned char path) const;
    void PG_vPutCycData(PG_ECycData item, double value);
    unsigned char PG_bTurningProfileCycle(bool facing);
    unsigned char PG_bDrillCycleEntry();
    // One repetition of a cycle as its form-specific steps see it.
    struct TCycRep {
        double p1 = 0.0, p2 = 0.0;   // transformed hole point (milling), X/Z and C (lathe forms)
        unsigned char ucCnt = 1;     // count result: 1, or 2 positioning only
        unsigned char ucSlot = 2;    // drilling axis slot
        unsigned char ucSpindle = 5; // spindle M code remembered before the hole
        int nPecks = 0;              // peck count (first repetition)
        unsigned char ucPeckRes = 2; // its result: 1 pecking, 2 one feed
        int nSign = 1;               // drilling direction, sign of (bottom - R level)
    };
    using TCycStep = unsigned char (PG_CPathGen::*)(TCycRep& rep);
    // What a form adds to the repetition structure.
    struct TCycForm {
        TCycStep pStep = nullptr;         // the records after the hole positioning (count result 1 only)
        int nInCode = 0;                  // tapping: spindle code attached to the hole positioning
        bool bSpindleAfterSngDir = false; // boring: the spindle code is remembered after the overrun
        bool bRigid = false;              // rigid tapping: kind-11 approach, first flag 5
        bool bPecks = false;              // peck count checked before any record
        char cLathe = 0;                  // 0 milling, 1/2 lathe form
    };
    unsigned char PG_bRunCannedCycle(unsigned char countLetter, const TCycForm& form);
    unsigned char PG_bCycleEntry(unsigned char arg, char form2, unsigned char countLetter,
                                 unsigned char (PG_CPathGen::*gen)(unsigned char));
    unsigned char PG_bCycAxis(char kind, unsigned char slot, double target, PG_TCycFlags f);
    unsigned char PG_bCycPlane(char kind, double a, double b, PG_TCycFlags f);
    unsigned char PG_bCycDwell(PG_TCycFlags f);
    unsigned char PG_bCycAux(int code, PG_TCycFlags f);
    unsigned char PG_bCycReturn(const TCycRep& rep);
    unsigned char PG_bCycPecks(TCycRep& rep, bool highSpeed);
    unsigned char PG_bGenTurnPeckCycle(bool grooving, unsigned char shiftLetter, unsigned char depthLetter,
                                       unsigned char reliefLetter);
    void PG_vCycLevels(unsigned char slot, double depth, char mode);
    void PG_vCycHoleTransform(double a, double b, double& p1, double& p2) const;
    void PG_vCycRotate(double& a, double& b) const; // the plane pair under a coordinate rotation
    void PG_vCycSetPlaneEnd(double a, double b);
    void PG_vCycShiftVector(double& s1, double& s2) const;
    unsigned char PG_bCycShift(int sign, int code);
    double PG_dCycLength(unsigned char letter) const;
    void PG_vResetCannedCycle();
    unsigned char PG_bCycTapStep(TCycRep& rep, int outCode);
    unsigned char PG_bCycRigidStep(TCycRep& rep, char direction);
    unsigned char PG_bCycBorStopStep(TCycRep& rep);
    unsigned char PG_bCycDrillTo(TCycRep& rep, bool dwell, bool feedOut);
    unsigned char PG_bCycDrillStep(TCycRep& rep);
    unsigned char PG_bCycDrillDwlStep(TCycRep& rep);
    unsigned char PG_bCycPeckStep(TCycRep& rep);
    unsigned char PG_bCycHSPeckStep(TCycRep& rep);
    unsigned char PG_bCycBorStep(TCycRep& rep);
    unsigned char PG_bCycBorDwlStep(TCycRep& rep);
    unsigned char PG_bCycTapInStep(TCycRep& rep);
    unsigned char PG_bCycCntTapInStep(TCycRep& rep);
    unsigned char PG_bCycRgdStep(TCycRep& rep);
    unsigned char PG_bCycRgdCntStep(TCycRep& rep);
    unsigned char PG_bCycFineBorStep(TCycRep& rep);
    unsigned char PG_bCycBackBorStep(TCycRep& rep);
    unsigned char PG_bCycMBorDwlStep(TCycRep& rep);
    unsigned char PG_bCycLathePeckStep(TCycRep& rep);

    // ---- program restart ----
    unsigned char m_ucaZeroReturned[kAxes] = {}; // reference return done, per axis
    unsigned char m_ucForceSpindle = 0;          // the record carries the spindle speed without an S word
    unsigned char m_ucInRestart = 0;             // the restart's own records are being written
    unsigned char m_ucRestartResult = 1;         // a failed restart record fails the block's commit
    // What a restart's records borrow from the block and give back.
    struct TRestartSave {
        std::uint8_t ucMCnt;
        std::int32_t naMCode[10];
        unsigned char ucRecWritten;
        unsigned char ucBlockMotion;
        int nSpindle;
    };
    bool PG_bAutoMode() const;
    double PG_dRestartSaved(int base) const; // a saved restart value of the backup map (0 when damaged)
    // The record's M codes: the spindle M code (running spindle) and the saved M code, or none.
    void PG_vRestartMCodes(bool withSpindle);
    // One restart record of the kind, moving the slots to their work targets.
    unsigned char PG_bRestartMove(char kind, const unsigned char* slots, int count, const double* targets);
    // The tool axis to the safe height above the saved position and down to it at the saved feed.
    unsigned char PG_bRestartToolAxis();
    TRestartSave PG_tRestartSave() const;
    void PG_vRestartRestore(const TRestartSave& saved);

    // ---- NURBS curve ----
    PG_TNurbsState m_tNurbs;

    // ---- reset data ----
    double m_dMinUnit = 0.001;           // from parameter 10945
    unsigned char m_ucSpecialSlot = 255; // axis slot of the machine axis of parameter 19735 (255: none)
};
