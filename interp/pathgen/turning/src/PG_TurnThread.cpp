// The multiple threading cycle (G76): a whole thread from one block. Roughing passes of decreasing depth
// increment, each entered down the thread's flank so that the tool cuts with one edge, then one pass at
// the roughing depth and the finishing passes at the full depth. Every pass is a thread step (approach,
// positioning to depth, thread motion, retract, return).
//
// Positions are (first plane axis, second plane axis): (Z, X) in the ZX plane of a lathe. The crest of
// the thread lies at c2 + s2 x (d2 - k), the root at the end point's e2.
#include "PG_CPathGen.h"

#include "la_Compare.h"

#include <climits>
#include <cmath>

namespace {

// Thread type of the multiple threading cycle's steps (its retract from the thread is a cutting move).
constexpr unsigned char kThreadMultiCycle = 2;
// Taper type of the thread cycles (PG_vSetCycleTaperData).
constexpr int kTaperThread = 2;
// Pull-out length in leads per chamfer digit (the digits are tenths of a lead).
constexpr double kChamferLeadPerDigit = 0.1;
// pi / 360: half the tool angle in radians per degree of the angle.
constexpr double kHalfAngleRad = 0.008726646259971648;
// The tool angles a thread may be cut with, in degrees.
constexpr double kToolAngles[] = {80.0, 60.0, 55.0, 30.0, 29.0, 0.0};
// A cycle that would need more passes than this (a depth that hardly grows) cannot be written: far beyond
// any thread, and the pass counter stays inside an int.
constexpr double kMaxPasses = static_cast<double>(INT_MAX / 2);

bool allowedAngle(double a) {
    for (double allowed : kToolAngles)
        if (la_bIsEQ(a, allowed)) return true;
    return false;
}

} // namespace

unsigned char PG_CPathGen::PG_bGenMultiThreadCycle(unsigned char heightLetter, unsigned char firstDepthLetter,
                                                   unsigned char taperLetter, double unit) {
    // The pull-out length is for the interpolator's thread motion; it is written even when the cycle is
    // then refused.
    PG_vPutCycData(PG_ECycData::PullOutLength, m_nThreadChamfer * kChamferLeadPerDigit);
    PG_vSetCycleTaperData(taperLetter, kTaperThread);
    double e1 = 0.0, e2 = 0.0;
    const unsigned char r = PG_bGetCycLastPos(e1, e2);
    if (r != 1) return r == 2 ? 1 : 0;
    double c1 = 0.0, c2 = 0.0, d1 = 0.0, d2 = 0.0;
    char sc1 = 0, sc2 = 0;
    if (PG_bGetIncDist(e1, e2, c1, c2, d1, d2, sc1, sc2) != 1) return 1; // at the end point
    const int s1 = sc1, s2 = sc2;
    // The thread runs along the first axis and ends at another second-axis value.
    if (s1 == 0 || s2 == 0) return PG_bError(ERR_THREAD_DATA);
    const double taper = m_daCycTaper[kTaperThread - 1];
    if (s2 * taper < 0.0 && std::fabs(taper) > d2) return PG_bError(ERR_SINGLE_CYCLE);

    double m = std::trunc(PG_dGetCycData(PG_ECycData::ThreadFinish));
    const double a = PG_dGetCycData(PG_ECycData::ThreadAngle);
    double q = PG_dGetCycData(PG_ECycData::ThreadMinDepth);
    double f = PG_dGetCycData(PG_ECycData::ThreadAllow);
    if (m_ucGraphics) m_nCycDataFlag = 0;
    PG_vCvtInchMetric(q);
    PG_vCvtInchMetric(f);
    if (!allowedAngle(a)) return PG_bError(ERR_THREAD_DATA);
    if (!(std::fabs(m) <= kMaxPasses)) return PG_bError(ERR_THREAD_DATA);
    if (m == 0.0) m = 1.0;

    // Without a height there is no thread to cut: the passes would run beyond the crest.
    if (PG_ucGetTypeGD(heightLetter, 0) == 0) return PG_bError(ERR_THREAD_DATA);
    double k = std::fabs(PG_dGetDataGD(heightLetter, 0)) * unit;
    PG_vCvtInchMetric(k);
    if (la_bIsEQ(k, 0.0) || d2 < k || !(f < k)) return PG_bError(ERR_THREAD_DATA);
    double first = 0.0;
    if (PG_ucGetTypeGD(firstDepthLetter, 0) != 0) {
        first = std::fabs(PG_dGetDataGD(firstDepthLetter, 0)) * unit;
        PG_vCvtInchMetric(first);
        if (la_bIsEQ(first, 0.0) || first > k) return PG_bError(ERR_THREAD_DATA);
    }
    // Every roughing pass deepens by at least q and reaches at least sqrt(n) x first: the pass count is
    // bounded by both. Neither bound (no first depth and q 0) would write thread steps without end.
    const double rough = k - f;
    double passes = INFINITY;
    if (first > 0.0) passes = (rough / first) * (rough / first);
    if (q > 0.0) passes = std::fmin(passes, rough / q);
    if (!(passes <= kMaxPasses)) return PG_bError(ERR_THREAD_DATA);

    const double flank = std::tan(a * kHalfAngleRad);
    auto step = [&](double length, double distance, double depth) {
        return PG_bGenThrCycleStep(c1, c2, s1, s2, length, distance, kThreadMultiCycle, flank * depth, depth);
    };
    double previous = 0.0;
    for (int n = 1;; ++n) {
        double depth = std::sqrt(static_cast<double>(n)) * first;
        if (depth - previous < q) depth = previous + q;
        previous = depth;
        if (la_bIsGE(depth, rough)) break;
        const unsigned char res = step(d1 - flank * rough + flank * depth, depth + (d2 - k), depth);
        if (res != 1) return res;
    }
    unsigned char res = step(d1, d2 - f, rough);
    for (double i = 0.0; res == 1 && i < m; i += 1.0)
        res = step(d1, d2, rough);
    return res;
}
