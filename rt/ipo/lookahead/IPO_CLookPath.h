// The base of the point and the segment look-ahead: a block reader that holds the path over a run of
// records of the slots 0-2 and hands it back to the dispatcher, with a record it refused still to run.
#pragma once

#include "IPO_CMotion.h"

namespace IPO_LookPath {
// Admission results (also the refusal code of the block word), and the end of a run at a block stop.
inline constexpr int kTake = 1, kWait = 0, kRefuse = -1, kStopEnd = -2;
inline constexpr int kPathSlots = 3;           // a look-ahead path moves the slots 0-2 only
inline constexpr double kOtherSlotMove = 1e-9; // a record moving a slot 3-9 by more stays with the dispatcher
inline constexpr std::size_t kbLookAllowed = 782; // the record may run in a look-ahead path (G10.3)
// Phase states of a run.
enum EPhase : int {
    kPhaseIdle = 0, // handed back
    kPhaseWait = 1, // the axes come to rest before the run begins
    kPhaseFill = 2, // the first records are read ahead
    kPhaseRun = 3,
    kPhaseHeld = 4, // standing on the path on a hold
    kPhaseEnd = 5   // the end reached: handed back once the axes are in position
};
} // namespace IPO_LookPath

class IPO_CLookPath : public IPO_CBlockReader {
public:
    explicit IPO_CLookPath(IPO_TContext* pCtx) : IPO_CBlockReader(pCtx) {}

protected:
    // Path objects are owned and deleted as themselves, never through this base.
    ~IPO_CLookPath() = default;
    // The physical axis of a program slot, -1 none.
    int nAxisOfSlot(int n) const;
    // What every look-ahead path asks of the current record: kWait without a record, kRefuse for a
    // record without +782, with M, S or T, per revolution or constant surface speed, outside AUTO (with
    // bAutoOnly) or MDI (without), or moving a slot 3-9; else kTake (the caller's own tests follow).
    int nCommonAdmission(bool bAutoOnly) const;
    // The class of the current record lies in kClassAux..nMaxClass and is not the positioning class while
    // S[13008] refuses it,
    // the stop latch and the block-stop request are clear.
    bool bClassAndStopAdmit(int nMaxClass) const;
    // An overtravel of a path axis, the feed hold, the interruption, a reset pending or the alarm stop.
    bool bHoldRequest() const;
    // The next record of a run: kStopEnd at a block stop (nothing fetched), else the admission of the
    // record fetched (any other result than kTake goes to the block word).
    int nFetchForRun();
    void vBlockStates(int n);
    // The run's end, with every axis in position: a refused record is started by the dispatcher next.
    void vHandBack(bool bRefused);

    // The path object's own admission of the current record.
    virtual int nAdmitRecord() const = 0;
};
