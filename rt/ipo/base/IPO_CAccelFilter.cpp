#include "IPO_CAccelFilter.h"

#include "IPO_TContext.h"
#include "MapLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using namespace IPO_Filter;

int nClampTaps(int n) {
    return std::clamp(n, 1, kMaxTaps);
}

// An age no stage reaches (longer than its store): nothing of the kind entered.
constexpr int kNever = kStore;

// Below this the rate-limit time of parameter 525 is taken as unset and the axis's filter time stands in.
constexpr double kRateTimeUnset = 0.999999;
constexpr double kMinRateTime = 1e-6;

} // namespace

IPO_CAccelFilter::IPO_CAccelFilter(IPO_TContext* pCtx, int nAxis)
    : m_pCtx(pCtx), m_nAxis(nAxis), m_ta{}, m_daOut{}, m_dRateSpeed(kDefaultRateSpeed), m_dRateValue(0.0) {
    for (TStage& s : m_ta) {
        s.nTaps = 1;
        s.nWeightSum = IPO_nMakeWeights(kRect, 1, s.daWeight);
        s.nLiveAge = s.nNonZeroAge = kNever;
    }
}

int IPO_CAccelFilter::IPO_nMakeWeights(int nKind, int nTaps, double* pdWeights) {
    const int n = nClampTaps(nTaps);
    int nSum = 0;
    for (int i = 0; i < n; ++i) {
        int w = 1;
        if (nKind == kTriangle)
            w = std::min(i + 1, n - i); // 1, 2, ... h ... 2, 1 with h = trunc(n / 2 + 0.6)
        else if (nKind == kFalling)
            w = n - i; // n, n-1, ..., 1: the newest input weighs most
        pdWeights[i] = w;
        nSum += w;
    }
    for (int i = n; i < kStore; ++i)
        pdWeights[i] = 0.0;
    return nSum;
}

// Only the stage's taps can hold a value: a stage takes a new length only when it is empty, and a run
// shifts its taps alone, so the store beyond them holds nothing beyond kEmpty. The taps hold the last
// inputs, the newest first: the stage is empty once the last input beyond kEmpty has been shifted out (a
// look at its taps, 3 stages of every axis twice a cycle, cost the cycle more than its filtering).
bool IPO_CAccelFilter::bStageEmpty(const TStage& s) const {
    return s.nLiveAge >= s.nTaps;
}

void IPO_CAccelFilter::vConfigure(int nStage) {
    const int nPeriod = m_pCtx->tId.nIpoPeriod > 0 ? m_pCtx->tId.nIpoPeriod : 1;
    int nTaps = 1, nKind = kRect;
    if (nStage == 0) {
        nTaps = MAP_Layout::nTrunc(m_pCtx->dKind2(kK2Stage1Time) / nPeriod + 1e-6, 1);
        nKind = MAP_Layout::nTrunc(m_pCtx->dKind2(kK2Stage1Kind) + 1e-6);
    } else if (nStage == 1) {
        nTaps = m_pCtx->tMot.naFilterTime[m_nAxis] / nPeriod;
    } else {
        nTaps = m_pCtx->tMot.nFilterOvrTime / nPeriod;
        nKind = m_pCtx->tMot.nFilterOvrType;
    }
    TStage& s = m_ta[nStage];
    // A kind outside the three shapes is taken as rectangular: every kind then spreads the whole increment.
    nKind = nKind >= kRect && nKind <= kFalling ? nKind : kRect;
    nTaps = nClampTaps(nTaps);
    s.nFill = 0;
    if (nKind == s.nKind && nTaps == s.nTaps) return; // the same weights (the stage is asked every period)
    // The store beyond the old taps that now joins them was written before: only those taps that took
    // inputs of 0 are known to hold 0.
    s.nNonZeroAge = std::min(s.nNonZeroAge, s.nTaps);
    s.nLiveAge = kNever; // the stage is empty, and so is the store beyond its taps
    s.nKind = nKind;
    s.nTaps = nTaps;
    s.nWeightSum = IPO_nMakeWeights(s.nKind, s.nTaps, s.daWeight);
}

double IPO_CAccelFilter::dRun(TStage& s, double dIn) {
    if (s.nFill < s.nTaps - 1) ++s.nFill;
    s.nLiveAge = std::fabs(dIn) > kEmpty ? 0 : std::min(s.nLiveAge + 1, kNever);
    // Zeros only, and a 0 coming in: the taps keep zeros, and the sum below would be 0 whatever the signs
    // of the zeros (it starts at +0).
    const bool bZeros = dIn == 0.0 && s.nNonZeroAge >= s.nTaps;
    s.nNonZeroAge = dIn != 0.0 ? 0 : std::min(s.nNonZeroAge + 1, kNever);
    if (bZeros) return 0.0;
    for (int i = s.nTaps - 1; i > 0; --i)
        s.daInput[i] = s.daInput[i - 1];
    s.daInput[0] = dIn;
    double dSum = 0.0;
    for (int i = 0; i < s.nTaps; ++i)
        dSum += s.daWeight[i] * s.daInput[i];
    return dSum / s.nWeightSum;
}

double IPO_CAccelFilter::IPO_dFilter(double dInc) {
    for (int k = 0; k < kStages; ++k)
        if (bStageEmpty(m_ta[k])) vConfigure(k);
    int nMode = m_pCtx->tMot.naFilterMode[m_nAxis];
    // A mode outside 1-3 would drop the increment and lose the motion: it goes through the axis's stage.
    if (nMode < kModeChannel || nMode > kModeOverride) nMode = kModeAxis;
    double dOut = 0.0;
    for (int k = 0; k < kStages; ++k) {
        m_daOut[k] = dRun(m_ta[k], k == nMode - 1 ? dInc : 0.0);
        dOut += m_daOut[k];
    }
    return dOut;
}

double IPO_CAccelFilter::dRateSpeed() const {
    const IPO_TContext& c = *m_pCtx;
    if (c.tCfg.naAxisType[m_nAxis] >= 1) {
        const int nGear = std::clamp(c.tCfg.naGear[m_nAxis], 0, IPO_Ctx::kGears - 1);
        const double d = c.tCfg.daaGearTable[0][m_nAxis][nGear];
        if (d >= 1.0) return d;
    }
    return kDefaultRateSpeed;
}

double IPO_CAccelFilter::IPO_dRateLimit(double dTarget) {
    m_dRateSpeed = dRateSpeed();
    double dTime = m_pCtx->dKind2(kK2RateTime + m_nAxis);
    if (dTime < kRateTimeUnset) dTime = m_pCtx->dKind2(kK2AxisTime + m_nAxis);
    const double dPeriod = m_pCtx->tId.nIpoPeriod > 0 ? m_pCtx->tId.nIpoPeriod : 1;
    if (!(dTime > kMinRateTime)) dTime = kMinRateTime; // also a NaN parameter
    const double dStep = m_dRateSpeed / (dTime / dPeriod);
    const double dDiff = dTarget - m_dRateValue;
    m_dRateValue += std::clamp(dDiff, -dStep, dStep);
    return m_dRateValue;
}

bool IPO_CAccelFilter::IPO_bEmpty() const {
    for (const TStage& s : m_ta)
        if (!bStageEmpty(s)) return false;
    return std::fabs(m_dRateValue) <= kRateEmpty;
}

void IPO_CAccelFilter::IPO_vClear() {
    for (TStage& s : m_ta) {
        std::fill(std::begin(s.daInput), std::end(s.daInput), 0.0);
        s.nFill = 0;
        s.nLiveAge = s.nNonZeroAge = kNever;
    }
    for (double& d : m_daOut)
        d = 0.0;
    m_dRateValue = 0.0;
}
