// FTA15's one-block lathe cycles G71-G76: the data the block carries go into the path's cycle
// parameters, then the core's generators cut the cycle.
#include "FTA15_Dialect.h"

namespace {

constexpr unsigned char kLetterA = 'A' - 'A';
constexpr unsigned char kLetterD = 'D' - 'A';
constexpr unsigned char kLetterI = 'I' - 'A';
constexpr unsigned char kLetterK = 'K' - 'A';
constexpr unsigned char kLetterP = 'P' - 'A';
constexpr unsigned char kLetterQ = 'Q' - 'A';
constexpr unsigned char kLetterR = 'R' - 'A';
constexpr unsigned char kLetterX = 'X' - 'A'; // the finishing allowances of the profile cycles
constexpr unsigned char kLetterZ = 'Z' - 'A';

// Q, R and D of the threading cycle are written in thousandths of the input unit.
constexpr double kThreadUnit = 0.001;
// The height K is written as a length: scaled up here by what the generator's thread unit scales down.
constexpr double kHeightAsWritten = 1000.0;

} // namespace

unsigned char FTA15_CPathGen::FTA15_bStockRemoval(bool facing) {
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    // D is optional: without it the depth stored by an earlier cycle (or the parameter file) cuts.
    if (PG_bSetRoughCycleData(kLetterD, kLetterR, kLetterP, kLetterQ) == 0) return 0;
    if (PG_bEtcCheckPreCycSeq() == 0) return 0;
    if (PG_bSetCycSeqInfo(kSeqRough, kLetterP, kLetterQ) == 0) return 0;
    return facing ? PG_bGenFacingCycle(kLetterX, kLetterZ) : PG_bGenTurningCycle(kLetterX, kLetterZ);
}

unsigned char FTA15_CPathGen::PG_bTurningCycle(unsigned char arg) {
    return arg ? FTA15_bStockRemoval(false) : 1;
}

unsigned char FTA15_CPathGen::PG_bFacingCycle(unsigned char arg) {
    return arg ? FTA15_bStockRemoval(true) : 1;
}

unsigned char FTA15_CPathGen::PG_bPatternCycle(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    // R, not D, is the division count here.
    if (PG_bSetPatternCycleData(kLetterI, kLetterK, kLetterR, kLetterP, kLetterQ) == 0) return 0;
    if (PG_bEtcCheckPreCycSeq() == 0) return 0;
    if (PG_bSetCycSeqInfo(kSeqRough, kLetterP, kLetterQ) == 0) return 0;
    return PG_bGenPatternCycle(kLetterX, kLetterZ);
}

unsigned char FTA15_CPathGen::FTA15_bPeckCycle(bool grooving) {
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    const PG_TPlane& plane = PG_tGetPlane();
    if (PG_bSetDrillCycleData(kLetterR, plane.ucAxis[1], plane.ucAxis[0]) == 0) return 0;
    return grooving ? PG_bGenDiaDrillCycle(kLetterI, kLetterK, kLetterD)
                    : PG_bGenEndDrillCycle(kLetterI, kLetterK, kLetterD);
}

unsigned char FTA15_CPathGen::PG_bEndDrillCycle(unsigned char arg) {
    return arg ? FTA15_bPeckCycle(false) : 1;
}

unsigned char FTA15_CPathGen::PG_bDiaDrillCycle(unsigned char arg) {
    return arg ? FTA15_bPeckCycle(true) : 1;
}

unsigned char FTA15_CPathGen::PG_bMultiThreadCycle(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    const PG_TPlane& plane = PG_tGetPlane();
    if (PG_bSetMultiThreadCycleData(kLetterA, kLetterQ, kLetterR, plane.ucAxis[1], plane.ucAxis[0],
                                    kThreadUnit) == 0)
        return 0;
    if (m_pAct) m_pAct->taLetter[kLetterK].dValue *= kHeightAsWritten;
    return PG_bGenMultiThreadCycle(kLetterK, kLetterD, kLetterI, kThreadUnit);
}
