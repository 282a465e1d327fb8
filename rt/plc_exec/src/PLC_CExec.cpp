#include "PLC_CExec.h"

#include "MapAtomic.h"
#include "MapLayout.h"

#include <ctime>

namespace {
// Map doubles that stand for integers are read with this bias before truncation.
constexpr double kIntBias = 1e-9;
constexpr double kStartedMark = 0.5;
constexpr std::int64_t k100nsPerMs = 10000;
constexpr std::int64_t kNsPer100ns = 100;
constexpr std::int64_t k100nsPerSecond = 10000000;
// The signal word of the NC's G8 (bit 0: emergency stop, which the interpolator takes as its reset) and
// the system alarm word F800 of path 0, whose bit 6 is "PLC executor not alive" (the shell's code 2) and
// bit 10 the PLC stopped on a level 1 without end (its text names the level; the alarm's step is the
// failing-step word).
constexpr int kGwEStop = 8;
constexpr int kwSystemAlarm = MAP_Layout::nFPathWord(0, 800);
constexpr int kPlcNotAliveBit = 6, kPlcOverrunBit = 10;
} // namespace

CPLCExec::CPLCExec() = default;

std::int64_t CPLCExec::llThreadTime100ns() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * k100nsPerSecond + ts.tv_nsec / kNsPer100ns;
}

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
    // The level-2 end as the loader finds it: the first end step after the level-1 end.
    m_lLevel2First = m_lStart2;
    m_lLevel2End = static_cast<std::int32_t>(ulSteps);
    for (std::uint32_t k = m_lStart2 > 0 ? static_cast<std::uint32_t>(m_lStart2) : 0; k < ulSteps; ++k) {
        if (steps[k].ucKind == kPLCKindFunc && steps[k].ucCode == kPLCCodeEnd2) {
            m_lLevel2End = static_cast<std::int32_t>(k);
            break;
        }
    }
    // A period the map gives as negative bounds level 1 as the default period does.
    const std::int64_t period = m_lTimerInc > 0 ? m_lTimerInc : kDefaultTimerIncrement;
    m_llLevel1Limit = static_cast<std::int64_t>(static_cast<double>(period * k100nsPerMs) * kLevel1Share);
    m_bFault = false;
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

std::int32_t CPLCExec::lStepsOfCurrent() const {
    const TPLCLdrData& s = m_pSteps[m_lStep];
    return s.ucKind == kPLCKindFunc ? 1 + nOperands(s.ucCode) : 1;
}

int CPLCExec::RunExecLevel1(int bank) {
    if (m_bFault) return 1;
    m_nLevel = 0;
    m_alDepth[0] = 0;
    m_lStep = 0;
    m_lEnd1 = 0;
    for (int i = 0; i < kTimers; ++i) {
        if (m_aTimer[i].lRunning == 0) continue;
        const auto t = static_cast<std::int32_t>(MAP_Atomic::ulLoad(m_pT[i]));
        if (t < m_aTimer[i].lPreset) MAP_Atomic::vStore(m_pT[i], static_cast<std::uint32_t>(t + m_lTimerInc));
    }
    // Level 1 is not cut: it runs to its end, unless it is still running when its share of the period is
    // spent, which only a program that never ends does.
    const std::int64_t start = m_fClock();
    for (std::int64_t n = 1; m_lEnd1 == 0; ++n) {
        if (!bStepInProgram()) {
            vRaise(kPLCErrFlow);
            break;
        }
        LadderExec(bank);
        if (n % kLevel1ClockSteps == 0 && m_lEnd1 == 0 && m_fClock() - start > m_llLevel1Limit) {
            vStopOnOverrun();
            break;
        }
    }
    m_lEnd1 = 0;
    return 1;
}

void CPLCExec::vStopOnOverrun() {
    using namespace MAP_Layout;
    vRaise(kPLCErrOverrun);
    m_bFault = true;
    for (int n = 0; n < kYWords; ++n)
        MAP_Atomic::vStore(rulSysWord(*m_pMap, nYWord(n)), 0u);
    for (int path = 0; path < kPaths; ++path)
        MAP_Atomic::vSetBit(rulSysWord(*m_pMap, nGPathWord(path, kGwEStop)), kEStopBit, true);
    MAP_Atomic::vSetBit(rulSysWord(*m_pMap, kwSystemAlarm), kPlcNotAliveBit, true);
    MAP_Atomic::vSetBit(rulSysWord(*m_pMap, kwSystemAlarm), kPlcOverrunBit, true);
}

int CPLCExec::RunExecLevel2(int bank) {
    if (m_bFault) return 0;
    m_nLevel = 1;
    m_lLogic = m_lLogic2;
    m_lWriteEnable = m_lWriteEnable2;
    m_lStep = m_lResume2;
    // The budget counts steps: a functional instruction takes its operand steps with it.
    for (std::int64_t n = 0; n < m_lBudget && m_lEnd2 == 0;) {
        if (!bStepInProgram()) { // ran off the end without its end marker: the scan ends here
            vRaise(kPLCErrFlow);
            m_lEnd2 = 1;
            break;
        }
        n += lStepsOfCurrent();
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
