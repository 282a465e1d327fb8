#include "IPO_CAutoTune.h"

#include "IPO_CAccelFilter.h"

#include <atomic>
#include <cmath>
#include <numbers>

namespace {

using namespace IPO_Tune;

// The words shared with the client's thread: single 32-bit loads and stores, the write index published
// after the record it closes.
std::int32_t nLoad(std::int32_t& rn) {
    return std::atomic_ref<std::int32_t>(rn).load(std::memory_order_acquire);
}
void vPublish(std::int32_t& rn, std::int32_t n) {
    std::atomic_ref<std::int32_t>(rn).store(n, std::memory_order_release);
}

std::uint32_t ulNextRand(std::uint32_t& rulState) {
    rulState = rulState * kRandMul + kRandAdd;
    return (rulState >> 16) & static_cast<std::uint32_t>(kRandMax);
}

} // namespace

IPO_CAutoTune::IPO_CAutoTune(IPO_TContext* pCtx)
    : IPO_CModuleBase(pCtx), m_nState(kOpen), m_pRing(nullptr), m_nTableIdx(0), m_daTable{},
      m_dPrevValue(0.0), m_dRemain(0.0), m_dAngleStep(0.0), m_dX(0.0), m_dY(0.0), m_ulRand(1),
      m_pWatch(std::make_unique<qv::rt::SharedBlockWatch>(std::string(kBlockName), sizeof(IPO_TTuneRing))) {
    IPO_vReset();
    IPO_vFillTable();
}

IPO_CAutoTune::~IPO_CAutoTune() = default; // the watch unmaps the block

void IPO_CAutoTune::IPO_vFillTable() {
    // A uniform spread over -0.5..0.5, given to six decimals: the first 301 numbers of the generator the
    // random excitation uses, from its start value, each divided by its range.
    std::uint32_t ulState = 1;
    for (double& d : m_daTable) {
        const double dValue = static_cast<double>(ulNextRand(ulState)) / kRandMax - 0.5;
        d = std::round(dValue * 1e6) / 1e6;
    }
}

int IPO_CAutoTune::nRandom() {
    return static_cast<int>(ulNextRand(m_ulRand));
}

void IPO_CAutoTune::IPO_vReset() {
    if (m_nState != kOpen) m_nState = kArmed;
    m_dRemain = m_dAngleStep = m_dX = m_dY = 0.0;
    for (int a = 0; a < kTuneAxes; ++a)
        m_pCtx->pWork->tIpo.naTuneWord[a] = 0;
    m_nTableIdx = 0;
}

void IPO_CAutoTune::IPO_vCycle() {
    IPO_TContext& c = *m_pCtx;
    if (c.tMot.nStartUp || c.tMot.nResetPending) return;
    if (c.tMot.nResetActive) {
        if (c.tMot.nResetInProgress) IPO_vReset();
        return;
    }
    if (m_nState != kOpen) vCommand();
    switch (m_nState) {
    case kOpen: {
        // The client creates the block (one shorter than the ring is not yet a valid one); the watch opens
        // it off the cycle, every period looks whether it has.
        qv::rt::SharedBlock* pBlock = m_pWatch->take();
        if (pBlock == nullptr) return;
        m_pRing = pBlock->as<IPO_TTuneRing>();
        m_nState = kArmed;
        return;
    }
    case kExciting:
        IPO_vFilterMode(IPO_Filter::kModeChannel, true, 0, 0, false);
        IPO_vRecord(false);
        IPO_vExcite();
        return;
    case kCircleSetup:
        m_dRemain = 2.0 * std::numbers::pi;
        m_dAngleStep = 2.0 * std::asin(m_pRing->dFeed * c.tCfg.dFeedToDist / (2.0 * m_pRing->dRadius));
        m_dX = -m_pRing->dRadius;
        m_dY = 0.0;
        m_nState = kCircling;
        return;
    case kCircling:
        IPO_vFilterMode(IPO_Filter::kModeChannel, true, 0, 0, false);
        if (!IPO_bCircleStep()) m_nState = kCircleDone;
        IPO_vRecord(true);
        return;
    case kCircleDone:
        std::atomic_ref<std::int32_t>(m_pRing->nDone).store(1, std::memory_order_relaxed);
        IPO_vRecord(true);
        return;
    default:
        return;
    }
}

void IPO_CAutoTune::vCommand() {
    IPO_TContext& c = *m_pCtx;
    switch (nLoad(m_pRing->nCommand)) {
    case kCmdArm:
        m_nState = kArmed;
        m_nTableIdx = 0;
        std::atomic_ref<std::int32_t>(m_pRing->nDone).store(0, std::memory_order_relaxed);
        for (int a = 0; a < kTuneAxes; ++a) {
            c.pWork->tIpo.naTuneWord[a] = 0;
            c.pWork->tIpo.daTuneValue[a] = 0.0;
        }
        return;
    case kCmdExcite:
        m_nState = kExciting;
        return;
    case kCmdCircle:
        // A circle whose angle step would not be a finite angle never ends: the request stays unanswered.
        if (m_nState == kArmed && bCircleValid()) m_nState = kCircleSetup;
        return;
    default:
        return;
    }
}

bool IPO_CAutoTune::bCircleValid() const {
    const double r = m_pRing->dRadius, f = m_pRing->dFeed;
    if (!std::isfinite(r) || !(r > 0.0) || !std::isfinite(f) || !(f > 0.0)) return false;
    const double dHalfChord = f * m_pCtx->tCfg.dFeedToDist / (2.0 * r);
    return std::isfinite(dHalfChord) && dHalfChord <= 1.0;
}

void IPO_CAutoTune::IPO_vExcite() {
    IPO_TContext& c = *m_pCtx;
    const bool bTable = m_pRing->nTableMode != 0;
    double dAmp = m_pRing->dAmplitude;
    if (!std::isfinite(dAmp)) dAmp = 0.0; // no excitation rather than NaN commands
    double v;
    if (bTable) {
        v = m_daTable[m_nTableIdx] * dAmp;
        m_nTableIdx = m_nTableIdx >= kTableLast ? 0 : m_nTableIdx + 1;
    } else {
        v = nRandom() * dAmp / kRandMax;
    }
    for (int a = 0; a < kTuneAxes; ++a) {
        if (c.tCfg.naAxisType[a] != IPO_Ctx::kFeedAxis) continue;
        if (bTable) {
            c.pWork->tIpo.naTuneWord[a] = 1;
            c.pWork->tIpo.daTuneValue[a] = v;
        } else {
            c.tMot.daInc3[a] = m_dPrevValue - v;
        }
    }
    m_dPrevValue = v;
}

bool IPO_CAutoTune::IPO_bCircleStep() {
    if (m_dRemain < kAngleDone) return false;
    double dAngle;
    bool bGoesOn;
    if (m_dRemain < m_dAngleStep) {
        dAngle = m_dRemain;
        m_dRemain = 0.0;
        bGoesOn = false;
    } else {
        dAngle = m_dAngleStep;
        m_dRemain -= m_dAngleStep;
        bGoesOn = true;
    }
    const double s = std::sin(dAngle), co = std::cos(dAngle);
    const double x = m_dX * co + m_dY * s;
    const double y = m_dY * co - m_dX * s;
    m_pCtx->tMot.daInc[0] = x - m_dX;
    m_pCtx->tMot.daInc[1] = y - m_dY;
    m_dX = x;
    m_dY = y;
    return bGoesOn;
}

void IPO_CAutoTune::IPO_vRecord(bool bCircle) {
    const IPO_TContext& c = *m_pCtx;
    IPO_TTuneRing& r = *m_pRing;
    const std::int32_t w = nLoad(r.nWriteIdx);
    const std::int32_t nRead = nLoad(r.nReadIdx);
    // An index outside the ring (the client writes into this header too) writes nothing, as a full ring.
    if (w < 0 || w >= kRecords || nRead < 0 || nRead >= kRecords) return;
    const std::int32_t nNext = (w + 1) % kRecords;
    if (nNext == nRead) return; // full: the record is dropped
    double* pd = r.daaRec[w];
    const IPO_TPosValues& p = c.pWork->tPos;
    const bool bTable = r.nTableMode != 0;
    for (int a = 0; a < kTuneAxes; ++a) {
        if (bCircle) {
            pd[a] = p.daCmdCount[a];
        } else if (bTable) {
            pd[a] = p.daTuneEcho[a];
        } else {
            pd[a] = p.naDriveCmd[a];
            if (c.tCfg.naDriveKind[a] != kDigitalDrive) pd[a] *= kAnalogCmdToVolt;
        }
        pd[kTuneAxes + a] = p.daActualPos[a];
    }
    vPublish(r.nWriteIdx, nNext);
}
