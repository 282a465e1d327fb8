// The motion module (cycle step 9) with its two containers, the block reader under the path container,
// and the reset module (cycle step 6).
//
// The motion module settles the operating mode every period (mode-change table [active][requested]) and
// runs the path container for the modes that execute records from a ring (AUTO 0, MDI 1, DNC 2, EDIT 7)
// or the manual container for the manual modes (3, 4, 5, 6, 8). The path container handles cycle start,
// feed hold, block stop and the mode-change stops, fetches the next record when both parts of the
// current one ended, and dispatches the record by its kind to one generator; the auxiliary part runs for
// every record in parallel with its motion.
//
// The block reader takes records from the channel's ring (MDI ring in MDI, AUTO ring otherwise). The
// ring has no lock: the reader owns the read index and the copied read index, the interpreter the write
// index; the reader loads the write index with acquire order (the writer fills a record before it
// releases the index past it), checks every index it reads to lie in 0..100 and stores its own with
// release order.
#pragma once

#include "IPO_CAuxFunc.h"
#include "IPO_CCircular.h"
#include "IPO_CCylPolar.h"
#include "IPO_CDwellSkip.h"
#include "IPO_CGenerator.h"
#include "IPO_CJogWheel.h"
#include "IPO_CManualModes.h"
#include "IPO_CModuleBase.h"
#include "IPO_CPunch.h"
#include "IPO_CRigidTap.h"
#include "IPO_CThread.h"

#include "PG_TAutoFIFO.h"

#include <memory>

struct PG_TAFQue;
class IPO_CLookAhead;
class IPO_CPointLookAhead;
class IPO_CSegmentLookAhead;

namespace IPO_Motion {
inline constexpr int kModes = 9; // 0 AUTO .. 8 jog with hand wheel
inline constexpr int kAuto = 0, kMdi = 1, kDnc = 2, kZrn = 3, kJog = 4, kMpg = 5, kStep = 6, kEdit = 7,
                     kJogMpg = 8;
// Mode-change kinds of the table.
inline constexpr int kNoChange = 0, kAtStopPoint = 1, kAfterHold = 2, kAbortMdi = 3;
// Status codes of the channel (diagnosis).
inline constexpr int kStCycleStart = 2, kStResetBegun = 3, kStResetEnded = -3, kStModeReq = 5,
                     kStModeDone = -5, kStHold = 6, kStHoldEnded = -6, kStStop = 7, kStStopEnded = -7;
// End-of-motion double S[71134 + 2000 x channel].
inline constexpr int kdMotionEnd = 71134;
inline constexpr double kEndRingEmpty = 1.0;
inline constexpr double kEndRecordTaken = 0.0;
inline constexpr double kEndAborted = 2.0;
// NC-to-PLC words.
inline constexpr int kFwModeStatus = 1; // bits 16-24: 1 << active mode
inline constexpr int kModeStatusBit = 16;
inline constexpr int kFwReset = 6;      // bit 0: resetting pulse
inline constexpr int kFwAuto = 8;       // bit 0 cycle start lamp, 1 feed hold lamp, 2 automatic operation
inline constexpr int kFwPlcState = 99;  // block status bits
inline constexpr int kFwAlarm = 840;    // bit 1: ring reset not acknowledged
inline constexpr int kFw950 = 950;      // bits 3, 4, 5 refused mode changes; 20, 21 zero feed
inline constexpr int kFwSlotState = 29; // bit = axis: record byte 672 + slot
// PLC-to-NC words.
inline constexpr int kGwReset = 8;     // bit 1: second reset word of the axes
inline constexpr int kGwManualAbs = 2; // bit 3: manual absolute
// Ring control bytes written here.
inline constexpr int kRecords = 101;
// Times.
inline constexpr int kResetPulseMs = 500;
inline constexpr int kResetAckMs = 5000;
// Retained-record limits.
inline constexpr int kRetainMin = 3, kRetainMax = 90;
} // namespace IPO_Motion

class IPO_CBlockReader : public IPO_CModuleBase {
public:
    explicit IPO_CBlockReader(IPO_TContext* pCtx);
    void IPO_vFetch();
    bool IPO_bFetchBlock();
    bool IPO_bFetchPrevBlock();
    bool IPO_bFetchAgain();
    void IPO_vReadRetainLimit();
    void IPO_vReaderReset();
    int IPO_nRetainLimit() const { return m_nRetainLimit; }

protected:
    PG_TAFQue* pRing() const;
    int nRingIndex() const; // 0 AUTO, 1 MDI
    void vMotionEnd(double dValue);

private:
    void vTakeRecord(PG_TAutoFIFO* pDst, int k);
    void vSpindleModeAndStatus();
    void vZeroFeedCheck();
    void vMirror(PG_TAutoFIFO* pRec);
    void vManualAbsolute();
    void vSkipCorrection();
    void vThreadCorrection();
    void vBackupMirror();
    void vBlockDisplay();
    void vSyncRecord();
    void vReverse(PG_TAutoFIFO* pRec, bool bFromRemaining, bool bAdd);
    void vClearArrays();

    IPO_CModuleBase m_tCompanion;
    int m_nRetainLimit;
};

class IPO_CPathMotion : public IPO_CBlockReader {
public:
    explicit IPO_CPathMotion(IPO_TContext* pCtx);
    ~IPO_CPathMotion();
    void IPO_vCycle();
    void IPO_vResetGenerators(bool bFull);
    bool IPO_bAbortMdi();
    IPO_CPositioning& IPO_rPositioning() { return *m_pPositioning; }
    IPO_CLinear& IPO_rLinear() { return *m_pLinear; }
    IPO_CAuxFunc& IPO_rAuxFunc() { return *m_pAux; }
    IPO_CCircular& IPO_rCircular() { return *m_pCircular; }
    IPO_COffsetMeasure& IPO_rMeasure() { return *m_pMeasure; }
    IPO_CJogWheel& IPO_rPostStep() { return *m_pPostStep; }
    IPO_CPunch& IPO_rPunch() { return *m_pPunch; }
    IPO_CCylindrical& IPO_rCylindrical() { return *m_pCylindrical; }
    IPO_CPolar& IPO_rPolar() { return *m_pPolar; }
    IPO_CThread& IPO_rThread() { return *m_pThread; }
    IPO_CRigidTap& IPO_rRigidTap() { return *m_pRigidTap; }
    IPO_CTapApproach& IPO_rTapApproach() { return *m_pTapApproach; }
    IPO_CLookAhead& IPO_rLookAhead() { return *m_pLookAhead; }
    IPO_CPointLookAhead& IPO_rPointLookAhead() { return *m_pPointLook; }
    IPO_CSegmentLookAhead& IPO_rSegmentLookAhead() { return *m_pSegLook; }
    // Which path runs this period: 0 the dispatcher, 1 look-ahead path A or B, 2 the look-ahead feed
    // control C. A path object that accepts the record just fetched takes the path over.
    int IPO_nSelectPath();
    // The common step, which the manual modes end their period with as well.
    static void IPO_vCommonStep(void* pPath) { static_cast<IPO_CPathMotion*>(pPath)->vSpindleCommand(); }

private:
    void vInit();
    bool bModeChangeAtBlockEnd();
    void vDispatch();
    void vRunPath(int nPath);
    void vSpindleCommand();
    void vApplyAxisSync();
    IPO_CGenerator* pGenerator(int nKind);

    std::unique_ptr<IPO_CPositioning> m_pPositioning;
    std::unique_ptr<IPO_CLinear> m_pLinear;
    std::unique_ptr<IPO_CAuxFunc> m_pAux;
    std::unique_ptr<IPO_CCircular> m_pCircular;
    std::unique_ptr<IPO_CDwell> m_pDwell;
    std::unique_ptr<IPO_CSkip> m_pSkip;
    std::unique_ptr<IPO_COffsetMeasure> m_pMeasure;
    std::unique_ptr<IPO_CJogWheel> m_pPostStep; // the hand-wheel interrupt, every dispatched cycle
    std::unique_ptr<IPO_CPunch> m_pPunch;
    std::unique_ptr<IPO_CCylindrical> m_pCylindrical;
    std::unique_ptr<IPO_CPolar> m_pPolar;
    std::unique_ptr<IPO_CThread> m_pThread;
    std::unique_ptr<IPO_CRigidTap> m_pRigidTap;
    std::unique_ptr<IPO_CTapApproach> m_pTapApproach;
    // The kinds whose generators are still to come.
    std::unique_ptr<IPO_CPendingGenerator> m_pPending;
    std::unique_ptr<IPO_CPointLookAhead> m_pPointLook; // path object A
    std::unique_ptr<IPO_CSegmentLookAhead> m_pSegLook; // path object B
    std::unique_ptr<IPO_CLookAhead> m_pLookAhead;      // path object C
};

class IPO_CMotion : public IPO_CModuleBase {
public:
    explicit IPO_CMotion(IPO_TContext* pCtx);
    ~IPO_CMotion();
    void IPO_vCycle();
    void IPO_vRunMotion(int nMode, bool bBoth);
    int IPO_nChangeKind(int nActive, int nRequested) const;
    IPO_CPathMotion& IPO_rPath() { return *m_pPath; }
    IPO_CManualMotion& IPO_rManual() { return *m_pManual; }

private:
    void vModeChange();
    void vRunSourceCheck();
    bool bChangeAllowed();
    void vModeStatus();

    std::unique_ptr<IPO_CManualMotion> m_pManual;
    std::unique_ptr<IPO_CPathMotion> m_pPath;
    int m_naaTable[IPO_Motion::kModes][IPO_Motion::kModes];
};

class IPO_CReset : public IPO_CModuleBase {
public:
    explicit IPO_CReset(IPO_TContext* pCtx);
    void IPO_vCycle();
    int IPO_nState() const { return m_nState; }

private:
    void vStartReset();
    void vSetRingReset(int nValue);
    bool bAcknowledged();
    void vClearAlarms();

    int m_nPulseTimer;
    int m_nPrevReq;
    int m_nState;
    int m_nAckTimer;
};
