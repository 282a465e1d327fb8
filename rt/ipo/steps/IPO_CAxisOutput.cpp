/*
 * Runs each period's increments through per-axis filters and writes position commands for feed
 * axes and position-controlled spindles, or speed commands for spindles under speed control. The
 * constructor builds one filter per axis index, so the configuration load must have set the axis
 * count before. In the cycle a first pass filters and writes the commands, then a second pass
 * pulls the commands of switched-off axes to their actual positions and tests the deviations.
 */
#include "IPO_CAxisOutput.h"

#include "IPO_Numeric.h"
#include "IPO_Signal.h"
#include "qv/rt/locked_memory.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace IPO_Out {
// Replace both hooks together: the destructor hands memory from pfnAllocate to pfnFree with the
// same byte size.
TAllocate pfnAllocate = &qv::rt::allocateLocked;
TFree pfnFree = &qv::rt::freeLocked;
} // namespace IPO_Out

namespace {

using namespace IPO_Out;
constexpr int kAxes = IPO_Ctx::kAxes;
constexpr double kMsPerMinute = 60000.0; // a spindle's speed word is in turns a minute
constexpr char kNoMemory[] = "The physical memory is insufficient[IPO]\n";

} // namespace

IPO_CAxisOutput::IPO_CAxisOutput(IPO_TContext* pCtx) : IPO_CModuleBase(pCtx), m_tWork(pCtx) {
    // The filter array is indexed by axis number, with unused axes in between included. With no
    // axis nothing is allocated, IPO_pFilter returns nullptr and both filter loops of the cycle
    // run empty.
    const int n = pCtx->tId.nAxisCount;
    if (n <= 0) return;
    void* p = pfnAllocate(sizeof(IPO_CAccelFilter) * static_cast<std::size_t>(n));
    if (p == nullptr) {
        std::fputs(kNoMemory, stdout);
        std::fflush(stdout);
        throw std::bad_alloc();
    }
    m_pFilters = static_cast<IPO_CAccelFilter*>(p);
    for (int a = 0; a < n; ++a)
        new (&m_pFilters[a]) IPO_CAccelFilter(pCtx, a);
    // Set last, since this count bounds the access to m_pFilters in the cycle, in IPO_pFilter and
    // in the destructor.
    m_nFilters = n;
}

IPO_CAxisOutput::~IPO_CAxisOutput() {
    for (int a = 0; a < m_nFilters; ++a)
        m_pFilters[a].~IPO_CAccelFilter();
    if (m_pFilters != nullptr)
        pfnFree(m_pFilters, sizeof(IPO_CAccelFilter) * static_cast<std::size_t>(m_nFilters));
}

IPO_CAccelFilter* IPO_CAxisOutput::IPO_pFilter(int nAxis) const {
    return nAxis >= 0 && nAxis < m_nFilters ? &m_pFilters[nAxis] : nullptr;
}

void IPO_CAxisOutput::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nStartUp) return;
    // A correction still pending when a reset runs is taken back out of the command position
    // before this period's increments are added.
    if (c.tMot.nResetActive && c.tMot.nResetInProgress)
        for (int a = 0; a < kAxes; ++a)
            if (c.tCfg.naCfgSlot[a] != IPO_Ctx::kNone) {
                c.tMot.daCmdPos[a] -= c.tMot.daPendingCorr[a];
                c.tMot.daPendingCorr[a] = 0.0;
            }
    for (int a = 0; a < m_nFilters; ++a) {
        const int nType = c.tCfg.naAxisType[a];
        if (nType == IPO_Ctx::kNotInUse) continue;
        if (nType == IPO_Ctx::kFeedAxis)
            vFeedAxis(a);
        else
            vSpindle(a);
    }
    for (int a = 0; a < m_nFilters; ++a) {
        if (c.tCfg.naAxisType[a] == IPO_Ctx::kNotInUse) continue;
        // Done after the outputs above, so that it overrides what this period's increments have
        // just added.
        if (c.pWork->tIpo.naDriveEnable[a] != 1 || c.tMot.naFollowUp[a]) {
            c.tMot.daCmdPos2[a] = c.tMot.daCmdPos[a] = c.pWork->tPos.daActualPos[a];
        }
        vChecks(a);
    }
}

int IPO_CAxisOutput::nSmoothTaps() const {
    const IPO_TContext& c = *m_pCtx;
    const int nPeriod = c.tId.nPosPeriod > 0 ? c.tId.nPosPeriod : IPO_Ctx::kDefaultPosPeriod;
    // The tiny addend keeps a quotient that lands just below a whole number from losing a tap. 50
    // ms at an 8 ms period give 6.25, so 6 taps; 0 ms gives 1 and 900 ms gives the ceiling of 100.
    // The range is tested on the double, before the cast to int.
    const double dTaps = std::trunc(c.dKind2(kK2SmoothTime) / nPeriod + IPO_Num::kTinyValue);
    return dTaps < 1.0 ? 1 : dTaps > kSmoothTapsMax ? kSmoothTapsMax : static_cast<int>(dTaps);
}

void IPO_CAxisOutput::vFeedAxis(int a) {
    IPO_TContext& c = *m_pCtx;
    c.pWork->tIpo.naSmoothLen[a] = nSmoothTaps();
    IPO_CAccelFilter& f = m_pFilters[a];
    double i1 = c.tMot.daInc[a], i2 = c.tMot.daInc2[a], i3 = c.tMot.daInc3[a];
    // daCmdPos takes the increments as the generators left them. daCmdPos2 below takes the
    // filtered sum, so it lags behind while the filter still holds distance.
    c.tMot.daCmdPos[a] += i1 + i2 + i3;
    m_tWork.IPO_vShapeIncrements(a, i1, i2, i3);
    double e = 0.0, out = 0.0;
    // A clear request is served once: the filter is emptied and this period sends no increment.
    if (c.tMot.naFilterClearReq[a]) {
        f.IPO_vClear();
        c.tMot.naFilterClearReq[a] = 0;
    } else {
        e = f.IPO_dFilter(i1);
        out = e + i3 + i2; // the second and third increments pass around the filter
    }
    c.tMot.daCmdPos2[a] += out;
    c.tMot.daFiltInc[a] = out - i3;
    c.pWork->tIpo.daCmdPos[a] += out * c.tCfg.daUnitFactor[a];
    // The axis counts as moving until the filter has run empty, even when no new increment comes
    // in.
    c.tMot.naMoving[a] = !f.IPO_bEmpty() || std::fabs(i1 + i2 + i3) >= IPO_Num::kZeroInc ? 1 : 0;
    c.tMot.naFilterSettled[a] = std::fabs(i1 - e) < kSettled ? 1 : 0;
}

void IPO_CAxisOutput::vPosition(int a, double dInc) {
    IPO_TContext& c = *m_pCtx;
    IPO_CAccelFilter& f = m_pFilters[a];
    c.tMot.daCmdPos[a] += dInc;
    double e = 0.0;
    if (c.tMot.naFilterClearReq[a]) {
        f.IPO_vClear();
        c.tMot.naFilterClearReq[a] = 0;
    } else {
        e = f.IPO_dFilter(dInc);
    }
    c.tMot.daCmdPos2[a] += e;
    c.pWork->tIpo.daCmdPos[a] += e * c.tCfg.daUnitFactor[a];
    c.tMot.daFiltInc[a] = e;
    c.tMot.naMoving[a] = f.IPO_bEmpty() ? 0 : 1;
    c.tMot.naFilterSettled[a] = std::fabs(dInc - e) < kSettled ? 1 : 0;
}

void IPO_CAxisOutput::vSpeed(int a, double dInc, bool bFiltered) {
    IPO_TContext& c = *m_pCtx;
    IPO_CAccelFilter& f = m_pFilters[a];
    double v = dInc;
    if (bFiltered) {
        if (c.tMot.naFilterClearReq[a]) {
            f.IPO_vClear();
            c.tMot.naFilterClearReq[a] = 0;
            v = 0.0;
        } else {
            v = f.IPO_dRateLimit(dInc);
        }
    }
    c.pWork->tIpo.naCycleWord[a] = static_cast<int>(std::trunc(v));
    // The position loop's speed law turns the drive by the speed command in encoder counts a position
    // tick (2048), not by the speed word in turns a minute: the speed converted, to the nearest count.
    const double dPerTick = v * c.tCfg.naEncoderPulses[a] * c.tId.nPosPeriod / kMsPerMinute;
    // 1500 turns a minute with 10000 counts a turn and a 2 ms position period give 1500 * 10000 *
    // 2 / 60000 = 500 counts. The speed before truncation is used, so the fraction dropped from
    // naCycleWord still counts here.
    c.pWork->tIpo.naSpeedCmd[a] = static_cast<int>(std::lround(dPerTick));
    c.tMot.daFiltInc[a] = v;
    c.tMot.naMoving[a] = f.IPO_bEmpty() ? 0 : 1;
    c.tMot.naFilterSettled[a] = std::fabs(dInc - v) < kSettled ? 1 : 0;
}

void IPO_CAxisOutput::vSpindle(int a) {
    IPO_TContext& c = *m_pCtx;
    const double dInc = c.tMot.daInc[a];
    // With a non-zero state word the increment is a distance for the position command; otherwise
    // the same field holds a speed.
    const bool bPosCtl = c.pWork->tIpo.naAxisStateWord[a] != 0;
    switch (c.tCfg.naSpindleKind[a]) {
    case kSpFiltered:
        if (bPosCtl)
            vPosition(a, dInc);
        else
            vSpeed(a, dInc, true);
        break;
    case kSpSpeed:
        if (bPosCtl)
            vPosition(a, dInc);
        else
            vSpeed(a, dInc, c.tCfg.naDriveKind[a] == 0); // a SERCOS drive takes the filtered speed
        break;
    default: // kSpNone: no output
        break;
    }
}

// Row 0 of daLimit applies at all times, row 1, which the load keeps no larger, only once the axis
// is ready, and row 2 bounds the coupling correction of attached axes. A spindle is tested against
// row 0 alone, and only while its mode is not 0. The alarm bits are set here, not cleared.
void IPO_CAxisOutput::vChecks(int a) {
    IPO_TContext& c = *m_pCtx;
    const double dDev = std::fabs(c.pWork->tPos.daDeviation[a]);
    auto raise = [&](int nBit) {
        IPO_vAlarmLevel(IPO_Base::kAlarmServoOff, true, a);
        IPO_nSetFSignal(m_pCtx, IPO_Sig::kSigBit, IPO_Base::kFwAxisAlarm + 2 * a, nBit, nBit, 1);
    };
    if (c.tCfg.naAxisType[a] == IPO_Ctx::kFeedAxis) {
        if (dDev > c.tCfg.daLimit[0][a] || (IPO_nAxisReady(a, false) && dDev > c.tCfg.daLimit[1][a]))
            raise(kAlarmBitFollow);
        if (c.tCfg.naAttachEntry[a] != IPO_Ctx::kNone &&
            std::fabs(c.pWork->tPos.daCouplingCorr[a]) > c.tCfg.daLimit[2][a])
            raise(kAlarmBitSync);
    } else if (c.tMot.naSpindleMode[a] != 0 && dDev > c.tCfg.daLimit[0][a]) {
        raise(kAlarmBitFollow);
    }
}
