// The manual modes jog (4), hand wheel (5) and incremental step (6), and the manual container of the
// motion module that runs the object of the active manual mode (3 reference return, 4 jog, 5 hand wheel,
// 6 step, 8 jog with hand wheel).
#pragma once

#include "IPO_CJogWheel.h"
#include "IPO_CManualBase.h"
#include "IPO_CRefReturn.h"

#include <memory>

namespace IPO_Manual {
// Status doubles (+ 2000 x channel + axis 0..2): step state of the first three axes.
inline constexpr int kdStepState = 72044;
inline constexpr int kStepIdle = 0, kStepLoad = 1, kStepMove = 2, kStepInPos = 3;
} // namespace IPO_Manual

class IPO_CJog : public IPO_CManualBase {
public:
    using IPO_CManualBase::IPO_CManualBase;
    void IPO_vRun();
};

class IPO_CStep : public IPO_CManualBase {
public:
    explicit IPO_CStep(IPO_TContext* pCtx);
    void IPO_vReset();
    void IPO_vRun();
    int IPO_nStepAxis(int nAxis);
    int IPO_nMoveStep(int nAxis);
    int IPO_nState(int nAxis) const { return m_naState[nAxis]; }

private:
    int m_naState[32];
    int m_naPrevDir[32];
    double m_daRemain[32];
    double m_daSpeed[32];
    double m_daDir[32];
};

class IPO_CHandWheel : public IPO_CManualBase {
public:
    explicit IPO_CHandWheel(IPO_TContext* pCtx);
    void IPO_vReset();
    void IPO_vRun();
    // Fills pdBuf with the plane axes' moves that keep the tool vector's end where it was while the
    // rotary axis turns by dTurn degrees.
    void IPO_vRotaryFollow(int n, int nPulses, double dTurn, double* pdBuf);
    int IPO_nRotaryAxis() const { return m_nRotaryAxis; }

private:
    int m_nFirstRead;
    int m_nEnable;
    int m_nRotaryAxis;
    int m_nPlane;
};

class IPO_CManualMotion : public IPO_CModuleBase {
public:
    explicit IPO_CManualMotion(IPO_TContext* pCtx);
    ~IPO_CManualMotion();
    void IPO_vCycle();
    void IPO_vReset();
    void IPO_vSetCommonStep(IPO_CManualBase::TCommonStep pfn, void* pObj);
    IPO_CRefReturn& IPO_rRefReturn() { return *m_pRef; }
    IPO_CStep& IPO_rStep() { return *m_pStep; }
    IPO_CHandWheel& IPO_rHandWheel() { return *m_pWheel; }

private:
    std::unique_ptr<IPO_CRefReturn> m_pRef;
    std::unique_ptr<IPO_CJog> m_pJog;
    std::unique_ptr<IPO_CHandWheel> m_pWheel;
    std::unique_ptr<IPO_CStep> m_pStep;
    std::unique_ptr<IPO_CJogWheel> m_pJogWheel;
};
