// Cycle step 20: the axis command output stage. Turns this period's increments of every axis into the
// axis commands of the work area (the output copy moves them into IP_BUF): feed axes and spindles used as
// axes get a position command through their acceleration filter, spindles in speed control a speed word.
// An axis whose servo is off (or whose follow-up is requested) has its commands follow its actual
// position, so switching the servo on again causes no jump. Raises the following-error alarms.
//
// The per-axis filters are allocated by the constructor; when that fails the constructor throws (the
// container is then not built), because the cycle must never run on missing filters.
#pragma once

#include "IPO_CAccelFilter.h"
#include "IPO_CModuleBase.h"

#include <cstddef>

namespace IPO_Out {
inline constexpr int kAlarmBitFollow = 5; // bit of F(842 + 2 x axis): following error
inline constexpr int kAlarmBitSync = 6;   // synchronisation error
inline constexpr double kSettled = 1e-6;  // filter output within this of its input: settled
enum ESpindleKind : int { kSpSpeed = 0, kSpNone = 1, kSpFiltered = 2 };
// The position loop's smoothing length of the channel (ms, S[12879]): the length of the second stage of the
// position loop's command filter, which makes every start and stop of a feed axis jerk-limited.
inline constexpr int kK2SmoothTime = 12879 - 12268;
inline constexpr int kSmoothTapsMax = 100; // the position loop's second stage holds at most 100 values
// Where the filters come from: resident memory, zeroed; nullptr when none is left. Tests replace it to see
// the construction fail.
using TAllocate = void* (*)(std::size_t);
using TFree = void (*)(void*, std::size_t);
extern TAllocate pfnAllocate;
extern TFree pfnFree;
} // namespace IPO_Out

class IPO_CAxisOutput : public IPO_CModuleBase {
public:
    explicit IPO_CAxisOutput(IPO_TContext* pCtx);
    ~IPO_CAxisOutput();
    IPO_CAxisOutput(const IPO_CAxisOutput&) = delete;
    IPO_CAxisOutput& operator=(const IPO_CAxisOutput&) = delete;
    void IPO_vCycle();
    IPO_CAccelFilter* IPO_pFilter(int nAxis) const;

private:
    void vFeedAxis(int a);
    void vSpindle(int a);
    void vPosition(int a, double dInc);
    void vSpeed(int a, double dInc, bool bFiltered);
    void vChecks(int a);
    int nSmoothTaps() const;

    IPO_CModuleBase m_tWork; // a working module base (its waits keep their own timers)
    IPO_CAccelFilter* m_pFilters = nullptr;
    int m_nFilters = 0;
};
