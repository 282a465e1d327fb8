// What every canned cycle shares: the cycle data kept between blocks, the common entry of the cycle
// handlers, the hole of a block, the repetition count, the single-direction overrun, the levels of the
// drilling axis, the repetition structure, the record movers with their flag tuples, and cycle cancel.
//
// Lengths enter the cycle data converted (decimal-point rule, inch): the hole memory, the levels and the
// work end positions written back after a hole are all work coordinates, so that an incremental move after
// a cycle starts where the cycle left the axes, under inch and integer input as well.
#include "PG_CPathGen.h"

#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "IPR_TResult.h"
#include "PG_CycleFlags.h"
#include "PG_CycleMap.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <cmath>
#include <cstring>

namespace M = PG_Map;
using PG_CycleFlags::kRapid;

namespace {

constexpr unsigned char kLetterK = 'K' - 'A';
constexpr unsigned char kLetterP = 'P' - 'A';
constexpr unsigned char kLetterQ = 'Q' - 'A';
constexpr unsigned char kLetterR = 'R' - 'A';

// The largest repetition count a count word may give; above it, or below 1 (but for an exact 0,
// positioning only), the word is refused.
constexpr double kMaxCount = EXE_kMaxRepeat;

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Movers with a flag tuple in the writer's order

unsigned char PG_CPathGen::PG_bCycAxis(char kind, unsigned char slot, double target, PG_TCycFlags f) {
    return PG_bGenWorkPosOnAxis(kind, slot, target, f.a5, f.a2, f.a3, f.a4, f.a1);
}

unsigned char PG_CPathGen::PG_bCycPlane(char kind, double a, double b, PG_TCycFlags f) {
    return PG_bGenWorkPosOnPlane(kind, a, b, f.a5, f.a2, f.a3, f.a4, f.a1, 0);
}

unsigned char PG_CPathGen::PG_bCycDwell(PG_TCycFlags f) {
    // The dwell data goes into the record before it is started: a dwell start clears nothing.
    PG_vGenDwell(PG_cGetDwlMode(), m_tCyc.dP, 0);
    PG_vGenInit(PG_BK_DWELL);
    const unsigned char r = PG_bGenFrame(f.a1, f.a2, f.a3, f.a4, f.a5);
    if (m_pAct) m_pAct->ucMCnt = 0;
    return r;
}

unsigned char PG_CPathGen::PG_bCycAux(int code, PG_TCycFlags f) {
    if (PG_bEtcAttachMCode(code) == 0) return 0;
    PG_vGenInit(PG_BK_AUX);
    const unsigned char r = PG_bGenFrame(f.a1, f.a2, f.a3, f.a4, f.a5);
    if (m_pAct) m_pAct->ucMCnt = 0;
    return r;
}

unsigned char PG_CPathGen::PG_bCycReturn(const TCycRep& rep) {
    const double level =
        PG_usModal(EXE_GM_RETURN_LEVEL) == EXE_MC_RETURN_R ? m_tCyc.dRLevel : m_tCyc.dInitial;
    return PG_bCycAxis(PG_BK_POSITIONING, rep.ucSlot, level, kRapid);
}

// ---------------------------------------------------------------------------------------------------------
// Shared operations

unsigned char PG_CPathGen::PG_bEtcAttachMCode(int code) {
    if (!m_pAct) return PG_bError(ERR_PREPARE);
    if (m_pAct->ucMCnt >= EXE_kMaxMCodes) return PG_bError(ERR_MCODE);
    m_pAct->naMCode[m_pAct->ucMCnt++] = code;
    return 1;
}

double PG_CPathGen::PG_dCycLength(unsigned char letter) const {
    double v = PG_dGetDataGD(letter, 0);
    PG_vCvtDiaToRad(letter, v);
    PG_vCvtLengthDim(v, PG_ucGetTypeGD(letter, 0));
    return v;
}

void PG_CPathGen::PG_vSetCannedCycleData(unsigned char rLetter, unsigned char qLetter, unsigned char pLetter,
                                         char form2) {
    // The first cycle block after a cancel or a reset finds the hole memory empty: it starts from where
    // the axes are, so that a plane axis the block does not name stays where it is instead of going to 0.
    if (m_tCyc.nCapture)
        for (int s = 0; s < kSlots; ++s)
            m_tCyc.daLastHole[s] = m_daWorkPos[s];
    // Under the polar coordinate command the plane words are a radius and an angle: the hole takes them
    // when it is converted (PG_bGetCannedCycLastPos).
    const bool polar = PG_usModal(EXE_GM_POLAR_COORD) == EXE_MC_POLAR_ON;
    for (int k = 0; k < 2 && !polar; ++k) {
        const unsigned char letter = m_tPlane.ucAxis[k], slot = m_tPlane.ucSlot[k];
        if (slot >= kSlots || PG_ucGetTypeGD(letter, 0) == 0) continue;
        char mode = 1;
        PG_vGetIncAbs(letter, mode, 0);
        m_tCyc.daLastHole[slot] = mode == 2 ? m_daWorkPos[slot] : PG_dCycLength(letter);
    }
    if (PG_ucGetTypeGD(rLetter, 0) != 0) {
        double r = PG_dGetDataGD(rLetter, 0);
        if (form2 && PG_dParam(M::kdDiaRadius) == 0.0) r *= 0.5;
        PG_vCvtLengthDim(r, PG_ucGetTypeGD(rLetter, 0));
        m_tCyc.dR = r;
    }
    if (PG_ucGetTypeGD(qLetter, 0) != 0) {
        double q = PG_dGetDataGD(qLetter, 0);
        PG_vCvtLengthDim(q, PG_ucGetTypeGD(qLetter, 0));
        m_tCyc.dQ = std::fabs(q);
    }
    if (PG_ucGetTypeGD(pLetter, 0) != 0) m_tCyc.dP = PG_dGetDataGD(pLetter, 0);
    // The shift letters are the plane's arc-centre letters: I/J under G17, K/I under G18, J/K under G19.
    const std::uint16_t plane = PG_usModal(EXE_GM_PLANE);
    if (plane != EXE_MC_PLANE_XY && plane != EXE_MC_PLANE_ZX && plane != EXE_MC_PLANE_YZ) return;
    for (int k = 0; k < 2; ++k) {
        const unsigned char letter = m_tPlane.ucCentre[k];
        if (PG_ucGetTypeGD(letter, 0) == 0) continue;
        double v = PG_dGetDataGD(letter, 0);
        PG_vCvtLengthDim(v, PG_ucGetTypeGD(letter, 0));
        m_tCyc.daShift[k] = v;
        m_tCyc.ucShiftGiven = 1;
    }
}

void PG_CPathGen::PG_vCycRotate(double& a, double& b) const {
    // The hole turns even when the block names neither plane axis: it is the last hole position.
    double r1 = 0.0, r2 = 0.0;
    if (!PG_bRotatePoint(a, b, r1, r2, 0)) return;
    a = r1;
    b = r2;
}

void PG_CPathGen::PG_vCycHoleTransform(double a, double b, double& p1, double& p2) const {
    PG_vCvtMSPos(m_tPlane.ucSlot[0], a);
    PG_vCvtMSPos(m_tPlane.ucSlot[1], b);
    PG_vCycRotate(a, b);
    p1 = a;
    p2 = b;
}

namespace {

// Mirror and scaling of an increment: the factor's size, and the sign of the mirror.
double msIncrement(double v, bool scaled, double factor, bool mirrored) {
    if (scaled) v *= std::fabs(factor);
    return mirrored ? -v : v;
}

} // namespace

unsigned char PG_CPathGen::PG_bGetCannedCycLastPos(double& p1, double& p2, double& depth, char& depthMode) {
    const unsigned char l1 = m_tPlane.ucAxis[0], l2 = m_tPlane.ucAxis[1], l3 = m_tPlane.ucAxis[2];
    const unsigned char s1 = m_tPlane.ucSlot[0], s2 = m_tPlane.ucSlot[1], s3 = m_tPlane.ucSlot[2];
    if (s1 >= kSlots || s2 >= kSlots || s3 >= kSlots) return PG_bError(kErrUnsupported);
    const bool g1 = PG_ucGetTypeGD(l1, 0) != 0, g2 = PG_ucGetTypeGD(l2, 0) != 0,
               g3 = PG_ucGetTypeGD(l3, 0) != 0;
    if (!g1 && !g2 && !g3) return 2;
    const unsigned char letters[2] = {l1, l2}, slots[2] = {s1, s2};
    const bool given[2] = {g1, g2};
    if (PG_usModal(EXE_GM_POLAR_COORD) == EXE_MC_POLAR_ON) {
        // A polar hole: radius and angle of the block against the last polar point (an incremental angle
        // steps round a bolt circle with every repetition); without plane words the last polar point
        // itself. The hole memory keeps the point in work coordinates.
        char m1 = 1, m2 = 1;
        PG_vGetIncAbs(l1, m1, 0);
        PG_vGetIncAbs(l2, m2, 0);
        double a = 0.0, b = 0.0;
        if (PG_bGetPolarPos(PG_dGetDataGD(l1, 0), PG_dGetDataGD(l2, 0), m1, m2, a, b, 0) != 1) {
            a = m_dPolarRadius * std::cos(m_dPolarAngle);
            b = m_dPolarRadius * std::sin(m_dPolarAngle);
        }
        m_tCyc.daLastHole[s1] = m_daCmdValue[s1] = a;
        m_tCyc.daLastHole[s2] = m_daCmdValue[s2] = b;
    }
    for (int k = 0; k < 2 && PG_usModal(EXE_GM_POLAR_COORD) != EXE_MC_POLAR_ON; ++k) {
        if (!given[k]) continue;
        char mode = 1;
        PG_vGetIncAbs(letters[k], mode, 0);
        const double v = PG_dCycLength(letters[k]);
        double& last = m_tCyc.daLastHole[slots[k]];
        last = mode == 2 ? last + v : v;
        m_daCmdValue[slots[k]] = last;
    }
    const double a = m_tCyc.daLastHole[s1], b = m_tCyc.daLastHole[s2];
    PG_vCycHoleTransform(a, b, p1, p2);
    m_tCyc.daHole[0] = a;
    m_tCyc.daHole[1] = b;
    depthMode = 0;
    if (g3) {
        PG_vGetIncAbs(l3, depthMode, 0);
        depth = PG_dCycLength(l3);
        if (depthMode == 1) {
            PG_vCvtMSPos(s3, depth);
        } else {
            depth = msIncrement(depth, PG_usModal(EXE_GM_SCALING) == EXE_MC_SCALE_ON && m_ucaScale[s3],
                                m_daScaleFactor[s3],
                                PG_usModal(EXE_GM_MIRROR) == EXE_MC_MIRROR_ON && m_ucaMirror[s3]);
        }
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bGetCannedCnt(unsigned char letter, int& count) const {
    if (PG_ucGetTypeGD(letter, 0) == 0) {
        count = 1;
        return 1;
    }
    const double v = PG_dGetDataGD(letter, 0);
    if (v == 0.0) {
        count = 1;
        return 2;
    }
    // Compared before the conversion: a huge or negative word never reaches an integer out of range. A
    // count beyond four digits or below one hole is a mistyped word, never cut to what fits.
    count = 0;
    if (!(v >= 1.0 && v <= kMaxCount)) return 0;
    count = static_cast<int>(v);
    return 1;
}

unsigned char PG_CPathGen::PG_bGenSngDirCannedCycle(double p1, double p2) {
    if (!m_ucSingleDir) return 1;
    const double target[2] = {p1, p2};
    double over[2] = {0.0, 0.0};
    for (int k = 0; k < 2; ++k) {
        const unsigned char slot = m_tPlane.ucSlot[k];
        if (slot >= kSlots || PG_ucGetTypeGD(m_tPlane.ucAxis[k], 0) == 0) continue;
        const double param = PG_dParam(M::kdApproach0 + slot);
        const double from = m_daMachPos[slot] - PG_dGetOffset(slot, 0);
        if ((target[k] - from) * param > 0.0) over[k] = param;
    }
    if (over[0] == 0.0 && over[1] == 0.0) return 1;
    const PG_TCycFlags f{m_cCycClass, 1, 1, 1, 1};
    return PG_bCycPlane(PG_BK_POSITIONING, p1 + over[0], p2 + over[1], f);
}

void PG_CPathGen::PG_vCycSetPlaneEnd(double a, double b) {
    const unsigned char s[2] = {m_tPlane.ucSlot[0], m_tPlane.ucSlot[1]};
    const double v[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
        if (s[k] >= kSlots) continue;
        m_daWorkPos[s[k]] = m_daMSEndPos[s[k]] = m_daPlainEndPos[s[k]] = m_daEndPos[s[k]] = v[k];
    }
}

void PG_CPathGen::PG_vCycLevels(unsigned char slot, double depth, char mode) {
    if (mode == 1) {
        m_tCyc.dRLevel = m_tCyc.dR;
        m_tCyc.dBottom = depth;
    } else if (mode == 2) {
        m_tCyc.dRLevel = m_daEndPos[slot] + m_tCyc.dR;
        m_tCyc.dBottom = depth + m_tCyc.dRLevel;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The repetition structure

unsigned char PG_CPathGen::PG_bRunCannedCycle(unsigned char countLetter, const TCycForm& form) {
    int count = 1;
    TCycRep rep;
    rep.ucCnt = PG_bGetCannedCnt(countLetter, count);
    if (rep.ucCnt == 0) return PG_bError(ERR_ADDRESS_DATA);
    const char lathe = form.cLathe;
    // The drilling axis: the plane's third axis, Z for the lathe form 1 and X for form 2.
    rep.ucSlot = lathe == 1 ? m_ucaAxisSlot[2] : lathe == 2 ? m_ucaAxisSlot[0] : m_tPlane.ucSlot[2];
    if (rep.ucSlot >= kSlots) return PG_bError(kErrUnsupported);
    if (m_tCyc.nCapture) {
        m_tCyc.dInitial = m_daEndPos[rep.ucSlot];
        m_tCyc.nCapture = 0;
    }
    m_cCycClass = form.bRigid ? 5 : -1;
    const PG_TCycFlags position{m_cCycClass, 1, 1, 1, 1};
    for (int i = 0; i < count; ++i) {
        double depth = 0.0, x = 0.0, z = 0.0;
        char mode = 0;
        const unsigned char hole =
            lathe ? PG_bGetTCannedCycLastPos(static_cast<char>(lathe - 1), x, z, rep.p2, mode)
                  : PG_bGetCannedCycLastPos(rep.p1, rep.p2, depth, mode);
        if (hole == 0) return 0;
        if (hole == 2) return 1;
        if (lathe) {
            rep.p1 = lathe == 1 ? x : z;
            depth = lathe == 1 ? z : x;
            if (mode == 2) {
                // The bottom lies the programmed increment beyond the R level.
                const unsigned char letter = m_ucaAxisLetter[lathe == 1 ? 2 : 0];
                depth = PG_dCycLength(letter);
            }
        }
        // The levels do not depend on the hole positioning, which leaves the drilling axis alone: they
        // are taken before any record, so that a refused peck count writes nothing.
        if (i == 0) {
            // Every cycle feeds into its holes: without a feed (F0, a rigid tapping pitch of 0) or with a
            // negative dwell it is refused before its first record.
            if (rep.ucCnt == 1 && !(m_dFeed > 0.0))
                return PG_bError(form.bRigid ? ERR_RIGID_TAP : ERR_ADDRESS_DATA);
            if (rep.ucCnt == 1 && (m_tCyc.dP < 0.0 || !PG_bValueInRange(m_tCyc.dP)))
                return PG_bError(ERR_ADDRESS_DATA);
            PG_vCycLevels(rep.ucSlot, depth, mode);
            if (form.bPecks) {
                const double distance = m_tCyc.dBottom - m_tCyc.dRLevel;
                rep.nSign = distance < 0.0 ? -1 : 1;
                rep.ucPeckRes = PG_bEtcCalcPeckDrillCnt(m_tCyc.dQ, std::fabs(distance), rep.nPecks);
                if (rep.ucPeckRes == 0) return 0;
            }
        }
        if (form.nInCode && rep.ucCnt == 1) {
            rep.ucSpindle = m_ucSpindleState;
            if (PG_bEtcAttachMCode(form.nInCode) == 0) return 0;
        }
        // Lathe forms position in the plane of their hole axes: X or Z, and C.
        const PG_TPlane plane = m_tPlane;
        if (lathe) {
            const int first = lathe == 1 ? 0 : 2, rotary = 5;
            m_tPlane.ucAxis[0] = m_ucaAxisLetter[first];
            m_tPlane.ucSlot[0] = m_ucaAxisSlot[first];
            m_tPlane.ucAxis[1] = m_ucaAxisLetter[rotary];
            m_tPlane.ucSlot[1] = m_ucaAxisSlot[rotary];
        }
        // The block's M codes ride on the overrun record and again on the hole positioning.
        std::int32_t codes[EXE_kMaxMCodes] = {};
        const std::uint8_t codeCount = m_pAct ? m_pAct->ucMCnt : 0;
        if (m_pAct) std::memcpy(codes, m_pAct->naMCode, sizeof codes);
        unsigned char r = PG_bGenSngDirCannedCycle(rep.p1, rep.p2);
        if (r == 1 && m_pAct) {
            m_pAct->ucMCnt = codeCount;
            std::memcpy(m_pAct->naMCode, codes, sizeof codes);
        }
        if (r == 1 && form.bSpindleAfterSngDir) rep.ucSpindle = m_ucSpindleState;
        char kind = PG_BK_POSITIONING;
        if (r == 1 && form.bRigid && rep.ucCnt == 1) {
            kind = PG_BK_RIGID_APPR;
            if (PG_TAutoFIFO* rec = PG_tpGetCurRecord()) rec->rucAt(PG_TAutoFIFO::kbRigidStep) = 0;
        }
        if (r == 1) r = PG_bCycPlane(kind, rep.p1, rep.p2, position);
        if (r == 1) PG_vCycSetPlaneEnd(rep.p1, rep.p2);
        m_tPlane = plane;
        if (r != 1) return r;
        if (rep.ucCnt == 1 && m_pAct) m_pAct->ucMCnt = 0;
        if (rep.ucCnt == 1) {
            r = (this->*form.pStep)(rep);
            if (r != 1) return r;
        }
        if (!lathe) PG_vCycSetPlaneEnd(m_tCyc.daHole[0], m_tCyc.daHole[1]);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Common entry of the cycle handlers

unsigned char PG_CPathGen::PG_bCycleEntry(unsigned char arg, char form2, unsigned char countLetter,
                                          unsigned char (PG_CPathGen::*gen)(unsigned char)) {
    if (arg == 0) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    PG_vSetCannedCycleData(kLetterR, kLetterQ, kLetterP, form2);
    const unsigned char r = (this->*gen)(countLetter);
    m_cCycClass = -1;
    return r;
}

// The milling forms count with the family's letter (L in some families); G83 and the lathe forms always
// with K.
unsigned char PG_CPathGen::PG_bHSPeckDrCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenHSPeckDrCycle);
}
unsigned char PG_CPathGen::PG_bCntTapCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenCntTapCycle);
}
unsigned char PG_CPathGen::PG_bFineBorCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenFineBorCycle);
}
unsigned char PG_CPathGen::PG_bDrillCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenCannedDrillCycle);
}
unsigned char PG_CPathGen::PG_bDrillDwlCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenDrillDwlCycle);
}
unsigned char PG_CPathGen::PG_bPeckDrCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, kLetterK, &PG_CPathGen::PG_bGenPeckDrCycle);
}
unsigned char PG_CPathGen::PG_bTapCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenTapCycle);
}
unsigned char PG_CPathGen::PG_bRgdTapCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenRgdTapCycle);
}
unsigned char PG_CPathGen::PG_bRgdCntTapCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenRgdCntTapCycle);
}
unsigned char PG_CPathGen::PG_bBorCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenBorCycle);
}
unsigned char PG_CPathGen::PG_bBorStopCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenBorStopCycle);
}
unsigned char PG_CPathGen::PG_bBackBorCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenBackBorCycle);
}
unsigned char PG_CPathGen::PG_bMBorDwlCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenMBorDwlCycle);
}
unsigned char PG_CPathGen::PG_bBorDwlCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, PG_tTraits().ucCycleCountLetter, &PG_CPathGen::PG_bGenBorDwlCycle);
}
unsigned char PG_CPathGen::PG_bT1PeckDrCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, kLetterK, &PG_CPathGen::PG_bGenT1PeckDrCycle);
}
unsigned char PG_CPathGen::PG_bT2PeckDrCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 1, kLetterK, &PG_CPathGen::PG_bGenT2PeckDrCycle);
}
unsigned char PG_CPathGen::PG_bT1TapCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, kLetterK, &PG_CPathGen::PG_bGenT1TapCycle);
}
unsigned char PG_CPathGen::PG_bT2TapCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 1, kLetterK, &PG_CPathGen::PG_bGenT2TapCycle);
}
unsigned char PG_CPathGen::PG_bT1BorStopCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 0, kLetterK, &PG_CPathGen::PG_bGenT1BorStopCycle);
}
unsigned char PG_CPathGen::PG_bT2BorStopCycle(unsigned char arg) {
    return PG_bCycleEntry(arg, 1, kLetterK, &PG_CPathGen::PG_bGenT2BorStopCycle);
}

// ---------------------------------------------------------------------------------------------------------
// Cycle cancel and reset

void PG_CPathGen::PG_vCycleOff(unsigned char) {
    m_tCyc = PG_TCannedCycle{};
    // The turning single cycles remember nothing after a cancel.
    for (int s = 0; s < kSlots; ++s) {
        m_daSingleCyc[s] = 0.0;
        m_ucaSingleCycMark[s] = kSingleCycNone;
    }
    PG_vClearSingleCycleData(0, 0, 0);
}

void PG_CPathGen::PG_vResetCannedCycle() {
    m_tCyc = PG_TCannedCycle{};
    m_cCycClass = -1;
    PG_vResetTurningCycles();
    for (int k = 0; k < 2; ++k)
        if (m_tPlane.ucSlot[k] < kSlots) m_ucaSingleCycMark[m_tPlane.ucSlot[k]] = kSingleCycNone;
}
