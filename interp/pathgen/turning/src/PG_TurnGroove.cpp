// The end-face peck drilling cycle (G74) and the outer/inner diameter grooving cycle (G75): a column of
// pecks along one plane axis, each with a short retract, shifted along the other axis by a shift step
// until the end point is reached on both. G74 pecks along the first plane axis (Z on a lathe) and shifts
// along the second; G75 the other way round. Both hand their counts and amounts to the peck generator,
// which works in (peck axis, shift axis) pairs.
#include "PG_CPathGen.h"

#include "la_Compare.h"

#include <climits>
#include <cmath>

namespace {

// The peck generator's loops run to the count inclusive: a count must leave it room in an int.
constexpr double kMaxCount = static_cast<double>(INT_MAX - 1);

// A quotient within the tolerance of a whole number is that number: 0.9 / 0.3 is three shifts, not
// four with a last one of no length.
double snapped(double quotient) {
    const double whole = std::round(quotient);
    return la_bIsEQ(quotient, whole) ? whole : quotient;
}

} // namespace

void PG_CPathGen::PG_vGetDrillCycData(unsigned char shiftLetter, unsigned char depthLetter,
                                      unsigned char reliefLetter, double shiftDistance, int shiftSign,
                                      double& retract, double& shiftStep, double& depthStep, double& relief) {
    retract = PG_dTakeCycData(PG_ECycData::DrillRetract);
    PG_vCvtInchMetric(retract);
    auto length = [&](unsigned char letter) {
        const unsigned char type = PG_ucGetTypeGD(letter, 0);
        if (type == 0) return 0.0;
        double v = PG_dGetDataGD(letter, 0);
        PG_vCvtLengthDim(v, type);
        return v;
    };
    shiftStep = std::fabs(length(shiftLetter));
    depthStep = std::fabs(length(depthLetter));
    relief = length(reliefLetter);
    // A cycle that shifts lifts the tool off the wall against the shift; one that does not keeps the
    // relief as written.
    if (shiftDistance != 0.0) relief = -(shiftSign * std::fabs(relief));
}

unsigned char PG_CPathGen::PG_bEtcCalcDrillMoveCnt(double shiftStep, double distance, int& count) {
    count = 0;
    if (distance == 0.0) return 1;
    if (shiftStep == 0.0) return PG_bError(ERR_CYCLE_MOVE);
    const double n = std::ceil(snapped(distance / shiftStep));
    // Compared in doubles: a tiny step over a long distance has no int count.
    if (!(n <= kMaxCount)) return PG_bError(ERR_CYCLE_MOVE);
    count = static_cast<int>(n);
    return 1;
}

unsigned char PG_CPathGen::PG_bEtcCalcDrillDepthCnt(double depthStep, double distance, int& count) {
    count = -1;
    if (distance == 0.0) return 1;
    if (depthStep == 0.0) return PG_bError(ERR_CYCLE_MOVE);
    const double n = std::trunc(snapped(distance / depthStep));
    if (!(n <= kMaxCount)) return PG_bError(ERR_CYCLE_MOVE);
    count = static_cast<int>(n);
    return 1;
}

unsigned char PG_CPathGen::PG_bGenTurnPeckCycle(bool grooving, unsigned char shiftLetter,
                                                unsigned char depthLetter, unsigned char reliefLetter) {
    double e1 = 0.0, e2 = 0.0;
    const unsigned char r = PG_bGetCycLastPos(e1, e2);
    if (r != 1) return r == 2 ? 1 : 0;
    double b1 = 0.0, b2 = 0.0, d1 = 0.0, d2 = 0.0;
    char s1 = 0, s2 = 0;
    if (PG_bGetIncDist(e1, e2, b1, b2, d1, d2, s1, s2) != 1) return 1; // at the end point
    // The distances of an axis that does not move are exactly 0 for the counts below.
    if (s1 == 0) d1 = 0.0;
    if (s2 == 0) d2 = 0.0;
    // G74 pecks along the first plane axis, G75 along the second; the shift axis is the other one.
    const double peckStart = grooving ? b2 : b1, shiftStart = grooving ? b1 : b2;
    const double peckEnd = grooving ? e2 : e1, shiftEnd = grooving ? e1 : e2;
    const double pd = grooving ? d2 : d1, ps = grooving ? d1 : d2;
    const int sp = grooving ? s2 : s1, ss = grooving ? s1 : s2;
    double retract = 0.0, shiftStep = 0.0, depthStep = 0.0, relief = 0.0;
    PG_vGetDrillCycData(shiftLetter, depthLetter, reliefLetter, ps, ss, retract, shiftStep, depthStep,
                        relief);
    int shifts = 0, pecks = 0;
    if (PG_bEtcCalcDrillMoveCnt(shiftStep, ps, shifts) == 0) return 0;
    if (PG_bEtcCalcDrillDepthCnt(depthStep, pd, pecks) == 0) return 0;
    if (pecks < 0) relief = 0.0; // nothing to peck: no wall to lift off
    return PG_bGenDrillCycle(shifts, pecks, shiftStart, peckStart, shiftEnd, peckEnd, ss, sp, retract,
                             shiftStep, depthStep, relief, grooving ? 1 : 0);
}

unsigned char PG_CPathGen::PG_bGenEndDrillCycle(unsigned char shiftLetter, unsigned char depthLetter,
                                                unsigned char reliefLetter) {
    return PG_bGenTurnPeckCycle(false, shiftLetter, depthLetter, reliefLetter);
}

unsigned char PG_CPathGen::PG_bGenDiaDrillCycle(unsigned char shiftLetter, unsigned char depthLetter,
                                                unsigned char reliefLetter) {
    return PG_bGenTurnPeckCycle(true, shiftLetter, depthLetter, reliefLetter);
}
