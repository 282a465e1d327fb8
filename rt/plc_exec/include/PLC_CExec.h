// The ladder executor: level 1 whole every PLC cycle, level 2 in slices of a step budget.
#pragma once

#include "PLC_CFunc.h"

class CPLCExec : public CPLCFunc {
public:
    static constexpr std::int32_t kDefaultTimerIncrement = 8; // ms, when the map has no period
    static constexpr std::int32_t kDefaultLevel2Budget = 600;
    // Steps one level-1 run may take, per program step: a program jumping back on itself is cut there.
    static constexpr std::int64_t kLevel1StepsPerProgramStep = 8;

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

private:
    bool bStepInProgram() const { return m_lStep >= 0 && static_cast<std::uint32_t>(m_lStep) < m_ulSteps; }

    std::int32_t m_lModel = 0;
    std::int32_t m_lTimerInc = kDefaultTimerIncrement;
    std::int32_t m_lBudget = kDefaultLevel2Budget;
    std::int32_t m_lResume2 = 0;
    std::int32_t m_lStart2 = 0;
};
