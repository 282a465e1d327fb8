#include "PLC_CExec.h"

#include "MapAtomic.h"
#include "MapLayout.h"

namespace {
// Map doubles that stand for integers are read with this bias before truncation.
constexpr double kIntBias = 1e-9;
constexpr double kStartedMark = 0.5;
} // namespace

CPLCExec::CPLCExec() = default;

void CPLCExec::InitExec(const TPLCLdrData* steps, const TPLCRunData* run, MAP_TData* map, MAP_TBData* bmap,
                        std::uint32_t ulSteps) {
    using namespace MAP_Layout;
    const int inc = nTrunc(MAP_Atomic::dLoad(rdSys(*map, kdIpoPeriod)) + kIntBias, 0);
    if (inc != 0) m_lTimerInc = inc;
    MAP_Atomic::vStore(
        *reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(bmap) + kbPLCTimerIncrement),
        static_cast<std::uint32_t>(m_lTimerInc));
    for (TTimer& t : m_aTimer)
        t = TTimer{};
    m_pSteps = steps;
    m_ulSteps = ulSteps;
    m_plLabel = run->lLabel;
    m_plSub = run->lSub;
    m_lStart2 = run->lLevel2Start;
    MAP_Atomic::vStore(rdSys(*map, kdPLCStarted), kStartedMark);
    const int budget = nTrunc(MAP_Atomic::dLoad(rdSys(*map, kdPLCLevel2Budget)) + kIntBias, 0);
    m_lBudget = budget < 1 ? kDefaultLevel2Budget : budget;
    FuncCreate(map, bmap);
    m_lResume2 = m_lStart2;
    m_lEnd1 = 0;
    m_lEnd2 = 0;
}

void CPLCExec::LadderExec(int bank) {
    const TPLCLdrData& s = m_pSteps[m_lStep];
    const int entry = CPLCFunc::kBankSize * bank + s.ucCode;
    TInstr fn = nullptr;
    if (bank >= 0 && bank < kBanks) {
        if (s.ucKind == kPLCKindBasic) fn = m_aBasic[entry];
        if (s.ucKind == kPLCKindFunc) {
            fn = m_aFunc[entry];
            // Operand steps past the program's end: the instruction would read outside the block.
            if (fn != nullptr && static_cast<std::uint64_t>(m_lStep) + nOperands(s.ucCode) >= m_ulSteps) {
                vRaise(kPLCErrFlow);
                m_lStep = static_cast<std::int32_t>(m_ulSteps);
                return;
            }
        }
    }
    if (fn == nullptr) {
        // A bad kind, or a code with no instruction: skipped, so the level still reaches its end.
        vRaise(kPLCErrBadStep);
        ++m_lStep;
        return;
    }
    (this->*fn)();
}

int CPLCExec::RunExecLevel1(int bank) {
    m_nLevel = 0;
    m_alDepth[0] = 0;
    m_lStep = 0;
    m_lEnd1 = 0;
    for (int i = 0; i < kTimers; ++i) {
        if (m_aTimer[i].lRunning == 0) continue;
        const auto t = static_cast<std::int32_t>(MAP_Atomic::ulLoad(m_pT[i]));
        if (t < m_aTimer[i].lPreset) MAP_Atomic::vStore(m_pT[i], static_cast<std::uint32_t>(t + m_lTimerInc));
    }
    // Level 1 is not sliced, but a program that jumps back on itself must not hold the cycle for ever.
    const std::int64_t bound = kLevel1StepsPerProgramStep * static_cast<std::int64_t>(m_ulSteps) + 1;
    for (std::int64_t n = 0; m_lEnd1 == 0; ++n) {
        if (!bStepInProgram() || n >= bound) {
            vRaise(kPLCErrFlow);
            break;
        }
        LadderExec(bank);
    }
    m_lEnd1 = 0;
    return 1;
}

int CPLCExec::RunExecLevel2(int bank) {
    m_nLevel = 1;
    m_lLogic = m_lLogic2;
    m_lWriteEnable = m_lWriteEnable2;
    m_lStep = m_lResume2;
    for (std::int32_t n = 0; n < m_lBudget && m_lEnd2 == 0; ++n) {
        if (!bStepInProgram()) { // ran off the end without its end marker: the scan ends here
            vRaise(kPLCErrFlow);
            m_lEnd2 = 1;
            break;
        }
        LadderExec(bank);
    }
    if (m_lEnd2 != 0) {
        m_lLogic = 0;
        m_lStep = m_lStart2;
        m_alDepth[1] = 0;
    }
    m_lLogic2 = m_lLogic;
    m_lWriteEnable2 = m_lWriteEnable;
    m_lResume2 = m_lStep;
    m_nLevel = 0;
    if (m_lEnd2 != 0) {
        m_lEnd2 = 0;
        return 1;
    }
    return 0;
}
