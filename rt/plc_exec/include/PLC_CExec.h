// The ladder executor: level 1 whole every PLC cycle, level 2 in slices of a step budget.
//
// Level 1 runs to its end however many steps it takes (loops included). A level 1 that does not reach its
// end within its share of the period never would in a sound program: the executor then stops the PLC for
// good (until the process starts again), as a PLC stops on its scan watchdog: error bit 0x40 with the
// step where it stood, every Y word 0 (spindle, coolant and servo contactor off), the emergency-stop bit
// G8.0 of every path (the NC stops in reset), the system alarm "PLC executor not alive" (F800.6, which
// the shell raises too once the PLC's alive value stands still) and the alarm that names the fault, "PLC
// level 1 did not end within its time" (F800.10, listed with the failing step).
#pragma once

#include "PLC_CFunc.h"

class CPLCExec : public CPLCFunc {
public:
    static constexpr std::int32_t kDefaultTimerIncrement = 8; // ms, when the map has no period
    static constexpr std::int32_t kDefaultLevel2Budget = 600;
    // Level 1 may take half the interpolation period: the other half is left to the I/O exchange, the
    // level-2 slice, and the interpolator and position loop that share the processor.
    static constexpr double kLevel1Share = 0.5;
    // Steps between two looks at the clock in level 1: a look costs more than a step.
    static constexpr std::int64_t kLevel1ClockSteps = 256;
    // The clock level 1 is timed by, in 100-ns units: the processor time of the calling thread, so that
    // the higher-priority real-time threads (or other load where real-time scheduling is refused) do not
    // count against the ladder. Tests give their own.
    using TClock = std::int64_t (*)();
    static std::int64_t llThreadTime100ns();

    CPLCExec();

    // Once before the first cycle. steps holds ulSteps steps (the program block's size / 6).
    void InitExec(const TPLCLdrData* steps, const TPLCRunData* run, MAP_TData* map, MAP_TBData* bmap,
                  std::uint32_t ulSteps);
    int RunExecLevel1(int bank);
    // 1 when level 2 reached its end in this slice.
    int RunExecLevel2(int bank);
    void LadderExec(int bank);
    void RunExec(int) {}

    std::int32_t lTimerIncrement() const { return m_lTimerInc; }
    std::int32_t lLevel2Budget() const { return m_lBudget; }
    // Level 1's share of the period, in the clock's 100-ns units.
    std::int64_t llLevel1Limit() const { return m_llLevel1Limit; }
    void vSetClock(TClock clock) { m_fClock = clock; }
    // The PLC stopped on a level 1 that did not end: neither level runs any more, the outputs stay off.
    bool bFaulted() const { return m_bFault; }

private:
    bool bStepInProgram() const { return m_lStep >= 0 && static_cast<std::uint32_t>(m_lStep) < m_ulSteps; }
    // Steps the instruction at the current index takes: 1, or 1 + its operands for a functional one.
    std::int32_t lStepsOfCurrent() const;
    void vStopOnOverrun();

    std::int32_t m_lModel = 0;
    std::int32_t m_lTimerInc = kDefaultTimerIncrement;
    std::int32_t m_lBudget = kDefaultLevel2Budget;
    std::int32_t m_lResume2 = 0;
    std::int32_t m_lStart2 = 0;
    std::int64_t m_llLevel1Limit = 0;
    TClock m_fClock = &CPLCExec::llThreadTime100ns;
    bool m_bFault = false;
};
