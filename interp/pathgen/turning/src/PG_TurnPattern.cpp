// The pattern repeating cycle (G73): for a blank that already has the part's rough shape (a casting, a
// forging) the whole profile is cut n times, first shifted away from the part by the total relief plus
// the finishing allowance, each following time one step closer, the last time at the allowance.
//
// Positions are (first plane axis, second plane axis): (Z, X) in the ZX plane of a lathe.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "GEO_Vector.h"
#include "PG_TAutoFIFO.h"

#include <cmath>

namespace {

constexpr char kStop = 1;

// The division count is stored as written (the block that gives it refuses more than this).
constexpr double kMaxPasses = EXE_kMaxRepeat;

} // namespace

unsigned char PG_CPathGen::PG_bGenPatternCyclePath(double u, double w) {
    const double ri = PG_dGetCycData(PG_ECycData::PatternRelief2);
    const double rk = PG_dGetCycData(PG_ECycData::PatternRelief1);
    const double count = std::fabs(PG_dGetCycData(PG_ECycData::PatternCount));
    if (m_ucGraphics) m_nCycDataFlag = 0;
    if (!std::isfinite(ri) || !std::isfinite(rk) || !(count <= kMaxPasses)) return PG_bError(ERR_CYCLE_MOVE);
    const int n = static_cast<int>(count);
    if (n == 0) return 1; // no pass: the cycle end still returns to the start point

    PG_bCvtCycFinishSafe(kShiftPattern, ri + u, rk + w);
    unsigned char r = PG_bCycMove(PG_BK_POSITIONING, m_daCycWork[0], m_daCycWork[1], kStop);
    if (r != 1) return r;
    const int sF = GEO_cGetDirSign(m_daCycStart[0] - m_daCycWork[0]);
    const int sS = GEO_cGetDirSign(m_daCycStart[1] - m_daCycWork[1]);
    const double w1[2] = {m_daCycWork[0], m_daCycWork[1]};
    // One pass alone runs at the allowance offset.
    if (n == 1) PG_bCvtCycFinishSafe(kShiftPattern, -ri, -rk);
    const double stepI = n > 1 ? ri / (n - 1) : 0.0, stepK = n > 1 ? rk / (n - 1) : 0.0;
    for (int i = 0; i < n; ++i) {
        r = PG_bGenShapeCutCyc();
        if (r != 1) return r;
        if (i == n - 1) break;
        PG_bCvtCycFinishSafe(kShiftPattern, -stepI, -stepK);
        r = PG_bCycMove(PG_BK_POSITIONING, w1[0] + sF * (i + 1) * (rk + w) / n,
                        w1[1] + sS * (i + 1) * (ri + u) / n, kStop);
        if (r != 1) return r;
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bGenPatternCycle(unsigned char letterX, unsigned char letterZ) {
    if (!m_pExe || m_pExe->EXE_rGetFlow().ucCycSeqState != kSeqSecond) return 1;
    if (PG_bEtcCheckRoughCycErr() == 0) return 0;
    double u = 0.0, w = 0.0;
    PG_vGetRoughCycData(letterX, letterZ, u, w);
    PG_vEtcReturnOldPos_Modal();
    const unsigned char r = PG_bGenPatternCyclePath(u, w);
    return r == 1 ? PG_bGenCycleLast(0) : r;
}
