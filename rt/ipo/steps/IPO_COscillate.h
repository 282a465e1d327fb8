// Cycle step 18: oscillation of one configured axis between two points on a PLC request (G90 bit 0),
// independently of the program: at rapid to the start point, then between the upper and the lower point
// at the feed the G bits choose; when the request ends, through the upper point back to the start point.
// While it runs it owns the axis: the axis's other increments of the period are dropped.
#pragma once

#include "IPO_CModuleBase.h"

namespace IPO_Osc {
// Kind-2 parameters (+ 10000 x channel).
inline constexpr int kK2Axis = 4636; // 1..32, anything else: no oscillation
inline constexpr int kK2Start = 4638;
inline constexpr int kK2Lower = 4639;
inline constexpr int kK2Upper = 4640;
inline constexpr int kK2Override = 4642;  // percent
inline constexpr int kK2FeedTable = 4644; // + k, k 0..15, units a minute
inline constexpr int kK2InPosTol = 4662;
inline constexpr int kK2RapidRate = 15027 - 12268; // + axis
inline constexpr int kFeedCodes = 16;
// Signals.
inline constexpr int kGw = 90;
inline constexpr int kRunBit = 0, kHoldBit = 1, kFeedFirstBit = 8, kFeedLastBit = 11;
inline constexpr int kFwRunning = 75, kRunningBit = 0;
inline constexpr int kFwTimeout = 906, kTimeoutBit = 17;
inline constexpr int kArriveLimitMs = 5000;
enum EState : int { kIdle = 0, kToStart = 1, kToUpper = 2, kToLower = 3 };
} // namespace IPO_Osc

class IPO_COscillate : public IPO_CModuleBase {
public:
    explicit IPO_COscillate(IPO_TContext* pCtx);
    void IPO_vCycle();
    void IPO_vReset();
    int IPO_nState() const { return m_nState; }
    int IPO_nAxis() const { return m_nAxis; }

private:
    bool bMove(); // true while it moves
    bool bInPosition();
    void vTarget(int nParam, int nState);

    int m_nAxis;
    int m_nTimer;
    int m_nPrevRun;
    int m_nState;
    int m_nFinish;
    int m_nFirstMove;
    double m_dRemain;
};
