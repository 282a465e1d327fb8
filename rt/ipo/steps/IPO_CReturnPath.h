// Cycle step 11: the return path after an interruption. While a running program is interrupted and the
// operator moves the program axes by hand, the moves are recorded as up to ten segments (a segment starts
// when an axis starts from rest; later moves add to the tenth); on the return request the axes go back
// through the segments in reverse order at their jog feeds, and the return is reported done once they are
// in position. What is recorded is the command position's change, so a move cut at a stroke limit is
// replayed as far as it went.
#pragma once

#include "IPO_CModuleBase.h"

namespace IPO_Return {
inline constexpr int kSegments = 10;
inline constexpr int kdStates = 72053; // + 2000 x channel + 0..3: the four states, for diagnosis
enum ERecord : int { kRecIdle = 0, kRecArmed = 1, kRecWait = 2, kRecRecording = 3 };
enum EReturn : int { kRetIdle = 0, kRetReplay = 1, kRetInPos = 4, kRetDone = 5 };
enum EReplay : int { kRepIdle = 0, kRepLoad = 1, kRepMove = 2, kRepEnd = 3 };
} // namespace IPO_Return

class IPO_CReturnPath : public IPO_CModuleBase {
public:
    explicit IPO_CReturnPath(IPO_TContext* pCtx);
    void IPO_vCycle();
    void IPO_vReset();
    int IPO_nRecordState() const { return m_nRecState; }
    int IPO_nReturnState() const { return m_nRetState; }

private:
    void vRecordStep();
    void vReturnStep();
    void vRecord(bool bOn);
    bool bReplay();
    void vLoadSegment();
    int nSlotAxis(int s) const;

    int m_nRecState;
    int m_nRetState;
    int m_nRecSub; // 0: the next record (on) starts afresh
    int m_nRepSub;
    double m_daLast[10];     // the slot's move in the last recording period
    double m_daRemain[10];   // what the slot has left of the segment being replayed
    double m_daLastPos[10];  // the slot axis's command position in the last recording period
    double m_daSegStart[10]; // its command position where the current segment began
    int m_nPrevInterrupted;
    int m_nPrevReturning;
};
