// The module container: builds the context and the nineteen modules, and makes one pass per
// interpolation period with its three methods, called in this order by the interpolator thread:
// IPO_vInputCopy, IPO_vCycle (the twenty module steps 2-21 in their fixed order), IPO_vOutputCopy.
//
// Before every step the step marker (eighth entry of the channel's real-time status area) is set to the
// step's number, so a stopped or overrunning cycle shows where it stands: 1 during the input copy, 2-21 in
// the steps, 22 after them, 0 once the output copy has ended the pass.
//
// Construction only allocates. Any allocation that fails throws std::bad_alloc out of the constructor,
// after every part built so far has been freed again; the process frame reports it and stops (a cycle
// needs every object, so there is no partial container).
#pragma once

#include "IPO_CAutoTune.h"
#include "IPO_CAxisOutput.h"
#include "IPO_CGuards.h"
#include "IPO_CIpBufAccess.h"
#include "IPO_CMotion.h"
#include "IPO_COperation.h"
#include "IPO_COscillate.h"
#include "IPO_CPathRequests.h"
#include "IPO_CPlcAxes.h"
#include "IPO_CRefWatch.h"
#include "IPO_CReturnPath.h"
#include "IPO_CScope.h"
#include "IPO_CSensorTrack.h"
#include "IPO_CServoPower.h"
#include "IPO_CSpindle.h"
#include "IPO_CStartUp.h"
#include "IPO_PendingModules.h"
#include "IPO_TContext.h"

#include <cstdint>
#include <memory>

namespace IPO_Cycle {
inline constexpr int kFirstStep = 2;
inline constexpr int kLastStep = 21;
inline constexpr double kMarkInputCopy = 1.0;
inline constexpr double kMarkAfterSteps = 22.0;
inline constexpr double kMarkIdle = 0.0;
inline constexpr int kStatusStepMarker = 8; // entry of the real-time status area
} // namespace IPO_Cycle

class IPO_CModule {
public:
    IPO_CModule(int nChannel, MAP_TData* pSMap, MAP_TBData* pBMap, PG_TAFQue* pAutoQue, PG_TAFQue* pMdiQue,
                IPO_TIpBuf* pIpBuf, int nBoardAddr, const std::uintptr_t* puMpgAddr);
    ~IPO_CModule();
    IPO_CModule(const IPO_CModule&) = delete;
    IPO_CModule& operator=(const IPO_CModule&) = delete;

    void IPO_vInputCopy();
    void IPO_vCycle();
    void IPO_vOutputCopy();

    IPO_TContext* IPO_pContext() const { return m_pCtx.get(); }
    IPO_CStartUp& IPO_rStartUp() const { return *m_pStartUp; }
    IPO_COperation& IPO_rOperation() const { return *m_pOperation; }
    IPO_CServoPower& IPO_rServoPower() const { return *m_pServoPower; }
    IPO_CPathRequests& IPO_rPathRequests() const { return *m_pPathRequest; }
    IPO_CAxisOutput& IPO_rAxisOutput() const { return *m_pAxisOutput; }
    IPO_CReset& IPO_rReset() const { return *m_pReset; }
    IPO_CMotion& IPO_rMotion() const { return *m_pMotion; }
    IPO_CSpindle& IPO_rSpindle() const { return *m_pSpindle; }
    IPO_CPlcIndexAxis& IPO_rPlcIndexAxis() const { return *m_pPlcIndexAxis; }
    IPO_CPlcPosAxis& IPO_rPlcPosAxis() const { return *m_pPlcPosAxis; }
    IPO_CPlcSpeedAxis& IPO_rPlcSpeedAxis() const { return *m_pPlcSpeedAxis; }
    IPO_COscillate& IPO_rOscillate() const { return *m_pOscillate; }
    IPO_CScope& IPO_rScope() const { return *m_pScope; }
    IPO_CAutoTune& IPO_rAutoTune() const { return *m_pAutoTune; }
    IPO_CSensorTrack& IPO_rSensorTrack() const { return *m_pSensorTrack; }
    // The step marker's map double (system map index) of a channel.
    static int IPO_nStepMarkerIndex(int nChannel);

private:
    void vMark(double dStep);

    std::unique_ptr<IPO_TContext> m_pCtx;
    std::unique_ptr<IPO_CIpBufAccess> m_pIpBuf;
    std::unique_ptr<IPO_CStartUp> m_pStartUp;
    std::unique_ptr<IPO_COperation> m_pOperation;
    std::unique_ptr<IPO_CRefWatch> m_pRefWatch;
    std::unique_ptr<IPO_CPathRequests> m_pPathRequest;
    std::unique_ptr<IPO_CServoPower> m_pServoPower;
    std::unique_ptr<IPO_CReset> m_pReset;
    std::unique_ptr<IPO_CMotion> m_pMotion;
    std::unique_ptr<IPO_CSpindle> m_pSpindle;
    std::unique_ptr<IPO_CPlcIndexAxis> m_pPlcIndexAxis;
    std::unique_ptr<IPO_CPlcPosAxis> m_pPlcPosAxis;
    std::unique_ptr<IPO_CPlcSpeedAxis> m_pPlcSpeedAxis;
    std::unique_ptr<IPO_CStrokeLimit> m_pStrokeLimit;
    std::unique_ptr<IPO_CAxisOutput> m_pAxisOutput;
    std::unique_ptr<IPO_CReturnPath> m_pReturnPath;
    std::unique_ptr<IPO_CSensorTrack> m_pSensorTrack;
    std::unique_ptr<IPO_CRequestHandshake> m_pRequestHandshake;
    std::unique_ptr<IPO_COscillate> m_pOscillate;
    std::unique_ptr<IPO_CScope> m_pScope;
    std::unique_ptr<IPO_CAutoTune> m_pAutoTune;
    double* m_pdStepMarker;
};
