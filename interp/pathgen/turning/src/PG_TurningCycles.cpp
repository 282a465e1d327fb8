// The lathe cycle handlers (G70-G76 and the single cycles G90, G92, G94 of the common lathe code system)
// and the parameter store they share.
//
// Most lathe cycles come in two written forms. The two-block form puts the parameters that stay in force
// (depth of cut, retract, passes) in a block of their own and the end point or the profile's sequence
// numbers in a second block; the one-block form says everything in one block with other letters. The
// parameters live in the system map per path, so that a parameter block and its cycle block may stand far
// apart and so that the tool-path channels can run with what the machine channel stored.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "EXE_TActionCodes.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_MapIndex.h"

#include <cmath>
#include <cstdint>

namespace A = MAP_Atomic;
namespace M = PG_Map;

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

// The two-block threading letters Q and R are written in thousandths of the input unit, with or without
// a decimal point.
constexpr double kThreadTwoBlockUnit = 0.001;
// The pull-out angle a two-block threading parameter block sets with every P.
constexpr double kPullOutAngleDefault = 45.0;
// A threading P beyond this (a word of the lexer never reaches it) has no digits to read.
constexpr double kThreadPMax = 1e15;

using Item = PG_CPathGen::PG_ECycData;

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Parameter store

int PG_CPathGen::PG_nCycDataIndex(PG_ECycData item, unsigned char path) const {
    const int n = static_cast<int>(item);
    if (item == Item::PullOutAngle) return M::kdPullOutAngle + M::kKind2Stride * path;
    if (item == Item::PullOutLength) return M::kdPullOutLength + M::kKind2Stride * path;
    return M::kdCycData0 + n + M::kParamStride * path;
}

void PG_CPathGen::PG_vPutCycData(PG_ECycData item, double value) {
    // A tool-path channel's stores would land in a machine path's slots (the interpolator reads the
    // pull-out pair): it keeps them in its own copy.
    if (m_ucGraphics) {
        m_daCycDataCopy[static_cast<int>(item)] = value;
        return;
    }
    if (m_pMap) A::vStore(PG_rSys(PG_nCycDataIndex(item, m_ucPath)), value);
}

double PG_CPathGen::PG_dGetCycData(PG_ECycData item) const {
    if (m_ucGraphics) {
        if (m_nCycDataFlag) return m_daCycDataCopy[static_cast<int>(item)];
        return PG_dSys(PG_nCycDataIndex(item, 0));
    }
    return PG_dSys(PG_nCycDataIndex(item, m_ucPath));
}

double PG_CPathGen::PG_dTakeCycData(PG_ECycData item) {
    const double v = PG_dGetCycData(item);
    if (m_ucGraphics) m_nCycDataFlag = 0;
    return v;
}

void PG_CPathGen::PG_vResetTurningCycles() {
    m_nCycDataFlag = 0;
    for (double& t : m_daCycTaper)
        t = 0.0;
    m_nThreadChamfer = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Data stores

namespace {

// |value| of a present letter, after the decimal-point rule.
double lengthWord(const PG_CPathGen& pg, unsigned char letter, unsigned char type) {
    double v = std::fabs(pg.PG_dGetDataGD(letter, 0));
    pg.PG_vCvtDeciPoint(v, type);
    return v;
}

} // namespace

unsigned char PG_CPathGen::PG_bSetRoughCycleData(unsigned char depth, unsigned char retract, unsigned char p,
                                                 unsigned char q) {
    const bool hasP = PG_ucGetTypeGD(p, 0) != 0, hasQ = PG_ucGetTypeGD(q, 0) != 0;
    if (PG_tTraits().bCycleStoreNeedsPQ) {
        if (!hasP || !hasQ) return PG_bError(ERR_ADDRESS_DATA);
    } else if ((hasP || hasQ) && depth != kLetterD) {
        return 2;
    }
    if (const unsigned char t = PG_ucGetTypeGD(depth, 0)) {
        m_nCycDataFlag = 1;
        PG_vPutCycData(Item::RoughDepth, lengthWord(*this, depth, t));
    }
    if (const unsigned char t = PG_ucGetTypeGD(retract, 0)) {
        m_nCycDataFlag = 1;
        PG_vPutCycData(Item::RoughRetract, lengthWord(*this, retract, t));
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bSetPatternCycleData(unsigned char relief2, unsigned char relief1,
                                                   unsigned char count, unsigned char p, unsigned char q) {
    const bool hasP = PG_ucGetTypeGD(p, 0) != 0, hasQ = PG_ucGetTypeGD(q, 0) != 0;
    const bool oneBlockLetters = relief2 == kLetterI && relief1 == kLetterK && count == kLetterD;
    if (PG_tTraits().bCycleStoreNeedsPQ) {
        if (!hasP || !hasQ) return PG_bError(ERR_ADDRESS_DATA);
    } else if ((hasP || hasQ) && !oneBlockLetters) {
        return 2;
    }
    if (const unsigned char t = PG_ucGetTypeGD(relief2, 0)) {
        m_nCycDataFlag = 1;
        PG_vPutCycData(Item::PatternRelief2, lengthWord(*this, relief2, t));
    }
    if (const unsigned char t = PG_ucGetTypeGD(relief1, 0)) {
        m_nCycDataFlag = 1;
        PG_vPutCycData(Item::PatternRelief1, lengthWord(*this, relief1, t));
    }
    // A count, not a length: no decimal-point rule, and the flag stays as it is. A count beyond four
    // digits is mistyped: refused with the block that gives it, before anything is stored.
    if (PG_ucGetTypeGD(count, 0) != 0) {
        const double n = std::fabs(PG_dGetDataGD(count, 0));
        if (!(n <= EXE_kMaxRepeat)) return PG_bError(ERR_ADDRESS_DATA);
        PG_vPutCycData(Item::PatternCount, n);
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bSetDrillCycleData(unsigned char retract, unsigned char second,
                                                 unsigned char first) {
    const bool has2 = PG_ucGetTypeGD(second, 0) != 0, has1 = PG_ucGetTypeGD(first, 0) != 0;
    if (PG_tTraits().bCycleStoreNeedsBothAxes) {
        if (!has2 || !has1) return PG_bError(ERR_ADDRESS_DATA);
    } else if ((has2 || has1) && retract != kLetterD) {
        return 2;
    }
    m_nCycDataFlag = 1;
    if (const unsigned char t = PG_ucGetTypeGD(retract, 0))
        PG_vPutCycData(Item::DrillRetract, lengthWord(*this, retract, t));
    return 1;
}

unsigned char PG_CPathGen::PG_bSetMultiThreadCycleData(unsigned char parameter, unsigned char minDepth,
                                                       unsigned char allowance, unsigned char second,
                                                       unsigned char first, double unit) {
    const bool has2 = PG_ucGetTypeGD(second, 0) != 0, has1 = PG_ucGetTypeGD(first, 0) != 0;
    if (PG_tTraits().bCycleStoreNeedsBothAxes) {
        if (!has2 || !has1) return PG_bError(ERR_ADDRESS_DATA);
    } else if ((has2 || has1) && parameter == kLetterP) {
        return 2;
    }
    if (PG_ucGetTypeGD(parameter, 0) != 0) {
        const double v = PG_dGetDataGD(parameter, 0);
        if (parameter == kLetterA) {
            PG_vPutCycData(Item::ThreadAngle, v);
        } else {
            // P is six digits mmrraa: finishing passes, chamfer in tenths of a lead, tool angle; read as
            // written, without the decimal-point rule.
            if (!std::isfinite(v) || std::fabs(v) >= kThreadPMax) return PG_bError(ERR_ADDRESS_DATA);
            const auto digits = static_cast<std::int64_t>(v);
            PG_vPutCycData(Item::ThreadFinish, std::trunc(v * 0.0001));
            m_nThreadChamfer = static_cast<int>((digits % 10000) / 100);
            PG_vPutCycData(Item::PullOutAngle, kPullOutAngleDefault);
            PG_vPutCycData(Item::ThreadAngle, static_cast<double>(digits % 100));
        }
        m_nCycDataFlag = 1;
    }
    if (PG_ucGetTypeGD(minDepth, 0) != 0) {
        PG_vPutCycData(Item::ThreadMinDepth, std::fabs(PG_dGetDataGD(minDepth, 0)) * unit);
        m_nCycDataFlag = 1;
    }
    if (PG_ucGetTypeGD(allowance, 0) != 0) {
        PG_vPutCycData(Item::ThreadAllow, unit * std::fabs(PG_dGetDataGD(allowance, 0)));
        m_nCycDataFlag = 1;
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Readers

void PG_CPathGen::PG_vGetRoughCycData(unsigned char letterX, unsigned char letterZ, double& allowanceX,
                                      double& allowanceZ) const {
    auto read = [&](unsigned char letter, bool diameter) {
        const unsigned char type = PG_ucGetTypeGD(letter, 0);
        if (type == 0) return 0.0;
        double v = PG_dGetDataGD(letter, 0);
        PG_vCvtLengthDim(v, type);
        if (diameter) PG_vCvtDiaToRad(letter, v);
        return std::fabs(v);
    };
    allowanceX = read(letterX, true);
    allowanceZ = read(letterZ, false);
}

void PG_CPathGen::PG_vSetCycleTaperData(unsigned char letter, int type) {
    const unsigned char t = PG_ucGetTypeGD(letter, 0);
    if (t == 0 || type < 1 || type > 3) return;
    double v = PG_dGetDataGD(letter, 0);
    PG_vCvtLengthDim(v, t);
    m_daCycTaper[type - 1] = v;
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

unsigned char PG_CPathGen::PG_bFinishCycle(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    if (PG_bEtcCheckPreCycSeq() == 0) return 0;
    if (PG_bSetCycSeqInfo(kSeqFinish, kLetterP, kLetterQ) == 0) return 0;
    return PG_bGenFinishCycle();
}

unsigned char PG_CPathGen::PG_bTurningProfileCycle(bool facing) {
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    const bool always = PG_tTraits().bCycleOneBlockAlways;
    auto has = [&](unsigned char l) { return PG_ucGetTypeGD(l, 0) != 0; };
    const unsigned char depth = always || (has(kLetterP) && has(kLetterQ) && has(kLetterD))
                                    ? kLetterD
                                    : m_tPlane.ucAxis[facing ? 0 : 1];
    const unsigned char r = PG_bSetRoughCycleData(depth, kLetterR, kLetterP, kLetterQ);
    if (r == 0) return 0;
    if (!always && depth != kLetterD && r == 1) return 1; // the parameter block of the two-block form
    if (PG_bEtcCheckPreCycSeq() == 0) return 0;
    if (PG_bSetCycSeqInfo(kSeqRough, kLetterP, kLetterQ) == 0) return 0;
    return facing ? PG_bGenFacingCycle(kLetterX, kLetterZ) : PG_bGenTurningCycle(kLetterX, kLetterZ);
}

unsigned char PG_CPathGen::PG_bTurningCycle(unsigned char arg) {
    return arg ? PG_bTurningProfileCycle(false) : 1;
}

unsigned char PG_CPathGen::PG_bFacingCycle(unsigned char arg) {
    return arg ? PG_bTurningProfileCycle(true) : 1;
}

unsigned char PG_CPathGen::PG_bPatternCycle(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    const bool always = PG_tTraits().bCycleOneBlockAlways;
    auto has = [&](unsigned char l) { return PG_ucGetTypeGD(l, 0) != 0; };
    const bool one =
        always || (has(kLetterP) && has(kLetterQ) && has(kLetterI) && has(kLetterK) && has(kLetterD));
    const unsigned char r =
        one ? PG_bSetPatternCycleData(kLetterI, kLetterK, kLetterD, kLetterP, kLetterQ)
            : PG_bSetPatternCycleData(m_tPlane.ucAxis[1], m_tPlane.ucAxis[0], kLetterR, kLetterP, kLetterQ);
    if (r == 0) return 0;
    if (!always && !one && r == 1) return 1;
    if (PG_bEtcCheckPreCycSeq() == 0) return 0;
    if (PG_bSetCycSeqInfo(kSeqRough, kLetterP, kLetterQ) == 0) return 0;
    return PG_bGenPatternCycle(kLetterX, kLetterZ);
}

unsigned char PG_CPathGen::PG_bDrillCycleEntry() {
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    const bool always = PG_tTraits().bCycleOneBlockAlways;
    auto has = [&](unsigned char l) { return PG_ucGetTypeGD(l, 0) != 0; };
    const bool one = always || has(kLetterI) || has(kLetterK) || has(kLetterD);
    const unsigned char r =
        PG_bSetDrillCycleData(one ? kLetterD : kLetterR, m_tPlane.ucAxis[1], m_tPlane.ucAxis[0]);
    if (r == 0) return 0;
    if (!always && !one && r == 1) return 1;
    // One entry serves G74 and G75: the block's action says which.
    const unsigned char shift = one ? kLetterI : kLetterP, step = one ? kLetterK : kLetterQ;
    const unsigned char relief = one ? kLetterD : kLetterR;
    return PG_bHasAction(EXE_MC_DIA_DRILL_CYCLE) ? PG_bGenDiaDrillCycle(shift, step, relief)
                                                 : PG_bGenEndDrillCycle(shift, step, relief);
}

unsigned char PG_CPathGen::PG_bEndDrillCycle(unsigned char arg) {
    return arg ? PG_bDrillCycleEntry() : 1;
}

unsigned char PG_CPathGen::PG_bDiaDrillCycle(unsigned char arg) {
    return arg ? PG_bDrillCycleEntry() : 1;
}

unsigned char PG_CPathGen::PG_bMultiThreadCycle(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    const IPR_TDialectTraits& traits = PG_tTraits();
    auto has = [&](unsigned char l) { return PG_ucGetTypeGD(l, 0) != 0; };
    const bool one = traits.bCycleOneBlockAlways || has(kLetterI) || has(kLetterK) || has(kLetterD);
    const double unit = one ? traits.dThreadOneBlockUnit : kThreadTwoBlockUnit;
    const unsigned char r =
        PG_bSetMultiThreadCycleData(one ? kLetterA : kLetterP, one ? kLetterD : kLetterQ,
                                    one ? kLetterI : kLetterR, m_tPlane.ucAxis[1], m_tPlane.ucAxis[0], unit);
    if (r == 0) return 0;
    if (!traits.bCycleOneBlockAlways && !one && r == 1) return r;
    return PG_bGenMultiThreadCycle(one ? kLetterK : kLetterP, one ? kLetterD : kLetterQ,
                                   one ? kLetterI : kLetterR, unit);
}

unsigned char PG_CPathGen::PG_bDiaCycle(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    return PG_bGenDiaCycle(PG_tTraits().ucDiaTaperLetter);
}

unsigned char PG_CPathGen::PG_bThreadCycle(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    return PG_bGenThreadCycle(PG_tTraits().ucDiaTaperLetter);
}

unsigned char PG_CPathGen::PG_bEndTurnCycle(unsigned char arg) {
    if (!arg) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    return PG_bGenEndTurnCycle(PG_tTraits().ucEndTaperLetter);
}
