// The polar coordinate command (G16/G15), polar coordinate interpolation (G112/G113) and cylindrical
// interpolation (G107): how they change the reading of the two plane axes and the plane itself.
//
// Under G16 the two plane words of a block are a radius and an angle about the work zero of the plane;
// the end point is converted here before the usual chain of work position, mirror/scaling and rotation
// (PG_bSetFullEndPos). Under G112 a linear axis and a rotary axis form the plane; under G107 a rotary
// axis on a cylinder of the given radius replaces one plane axis. The records of both modes (kinds 7 and
// 6) are forced by the record start; their interpolation belongs to the motion side.
#include "ERR_TErrorCodes.h"
#include "IPR_TResult.h"
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "PG_MapIndex.h"
#include "la_Compare.h"

#include <cmath>

namespace M = PG_Map;

namespace {

constexpr double kDegToRad = 0.017453292519943295;

constexpr unsigned char kLetterA = 'A' - 'A', kLetterB = 'B' - 'A', kLetterC = 'C' - 'A';
constexpr unsigned char kLetterI = 'I' - 'A', kLetterJ = 'J' - 'A', kLetterK = 'K' - 'A';
constexpr unsigned char kLetterX = 'X' - 'A', kLetterY = 'Y' - 'A', kLetterZ = 'Z' - 'A';

// Rotary axis of polar interpolation by its parameter: 4 A, 5 B, anything else C (slots 3, 4, 5).
constexpr double kRPolarAxisA = 4.0;
constexpr double kRPolarAxisB = 5.0;
// Linear axis of polar interpolation by its parameter: 0 or 1 X, 2 Y, anything else Z.
constexpr double kRPolarLinearX0 = 0.0;
constexpr double kRPolarLinearX1 = 1.0;
constexpr double kRPolarLinearY = 2.0;

// The letters a cylinder's rotary axis may be named by, in the order a block's letters are scanned, with
// their axis slots.
struct TCylAxis {
    unsigned char ucLetter;
    unsigned char ucSlot;
};
constexpr TCylAxis kaCylAxes[] = {{'A' - 'A', 3}, {'B' - 'A', 4}, {'C' - 'A', 5},
                                  {'U' - 'A', 6}, {'V' - 'A', 7}, {'W' - 'A', 8},
                                  {'X' - 'A', 0}, {'Y' - 'A', 1}, {'Z' - 'A', 2}};

// Radius compensation modes of the compensation side swap (0 G41, 1 G42).
constexpr unsigned char kCompLeft = 0;
constexpr unsigned char kCompRight = 1;

// Index of a plane code for PG_vSelectPlane (0 G17, 1 G18, 2 G19), -1 for any other code.
int planeIndex(std::uint16_t code) {
    switch (code) {
    case EXE_MC_PLANE_XY:
        return 0;
    case EXE_MC_PLANE_ZX:
        return 1;
    case EXE_MC_PLANE_YZ:
        return 2;
    default:
        return -1;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Polar coordinate command

void PG_CPathGen::PG_vPolarOn(unsigned char) {
    PG_vSelectPlane(planeIndex(PG_usModal(EXE_GM_PLANE)));
}

void PG_CPathGen::PG_vPolarOff(unsigned char) {
    m_dPolarRadius = 0.0;
    m_dPolarAngle = 0.0;
}

unsigned char PG_CPathGen::PG_bGetPolarPos(double v1, double v2, char mode1, char mode2, double& out1,
                                           double& out2, char next) {
    const std::uint16_t polar = next ? PG_usNextModal(EXE_GM_POLAR_COORD) : PG_usModal(EXE_GM_POLAR_COORD);
    if (polar != EXE_MC_POLAR_ON) return 2;
    const PG_TPlane& plane = next ? m_tNextPlane : m_tPlane;
    const unsigned char type1 = PG_ucGetTypeGD(plane.ucAxis[0], next);
    const unsigned char type2 = PG_ucGetTypeGD(plane.ucAxis[1], next);
    if (type1 == 0 && type2 == 0) return 2;

    // The radius is a length (never a diameter); the angle is in degrees, which inch input leaves alone.
    double radius = m_dPolarRadius;
    char radiusMode = 1;
    if (type1 != 0) {
        radius = v1;
        PG_vCvtLengthDim(radius, type1);
        radiusMode = mode1;
    }
    double angle = m_dPolarAngle;
    if (type2 != 0) {
        double degrees = v2;
        PG_vCvtDeciPoint(degrees, type2);
        angle = degrees * kDegToRad;
        if (mode2 == 2) angle += m_dPolarAngle;
    }
    if (radiusMode == 2) radius += m_dPolarRadius;
    // A look-ahead conversion (the compensation reading ahead) leaves the last polar point alone.
    if (!next) {
        m_dPolarAngle = angle;
        m_dPolarRadius = radius;
    }
    out1 = radius * std::cos(angle);
    out2 = radius * std::sin(angle);
    return 1;
}

bool PG_CPathGen::PG_bSetPolarWorkPos(char next) {
    // The end point arrays are the current block's; a look-ahead conversion is read through
    // PG_bGetPolarPos by the one who looks ahead.
    if (next) return false;
    const unsigned char s1 = m_tPlane.ucSlot[0], s2 = m_tPlane.ucSlot[1];
    if (s1 >= kSlots || s2 >= kSlots) return false;
    double out1 = 0.0, out2 = 0.0;
    if (PG_bGetPolarPos(m_daCmdValue[s1], m_daCmdValue[s2], static_cast<char>(m_ucaCmdAttr[s1]),
                        static_cast<char>(m_ucaCmdAttr[s2]), out1, out2, 0) != 1)
        return false;
    const double out[2] = {out1, out2};
    const unsigned char slots[2] = {s1, s2};
    for (int k = 0; k < 2; ++k) {
        const unsigned char s = slots[k];
        m_daWorkPos[s] = m_daMSEndPos[s] = m_daPlainEndPos[s] = m_daEndPos[s] = m_daCmdValue[s] = out[k];
    }
    // Both plane axes move, also the one the block did not program; the mirror and scaling step then
    // takes them both.
    if (m_pAct) {
        m_pAct->taLetter[m_tPlane.ucAxis[0]].ucType = 2;
        m_pAct->taLetter[m_tPlane.ucAxis[1]].ucType = 2;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Polar coordinate interpolation

unsigned char PG_CPathGen::PG_ucRPolarRotarySlot(unsigned char& letter) const {
    const double axis = PG_dSys(M::kdRPolarAxis + M::kKind2Stride * m_ucParamPath);
    letter = axis == kRPolarAxisA ? kLetterA : axis == kRPolarAxisB ? kLetterB : kLetterC;
    return PG_ucGetAxis(letter);
}

PG_TPlane PG_CPathGen::PG_tRPolarPlane() const {
    unsigned char rotary = 0;
    const unsigned char rSlot = PG_ucRPolarRotarySlot(rotary);
    const double linear = PG_dSys(M::kdRPolarArrange + M::kKind2Stride * m_ucParamPath);
    if (linear == kRPolarLinearX0 || linear == kRPolarLinearX1)
        return PG_TPlane{{kLetterX, rotary, kLetterZ}, {0, rSlot, 2}, {kLetterI, kLetterJ, kLetterK}};
    if (linear == kRPolarLinearY)
        return PG_TPlane{{kLetterY, rotary, kLetterZ}, {1, rSlot, 2}, {kLetterJ, kLetterI, kLetterK}};
    return PG_TPlane{{kLetterZ, rotary, kLetterX}, {2, rSlot, 0}, {kLetterK, kLetterJ, kLetterI}};
}

void PG_CPathGen::PG_vRPolarOn(unsigned char) {
    // Feed per revolution cannot drive the polar plane; the alarm stops the program, the mode is set up
    // all the same so that the state the alarm leaves is the one the program asked for.
    if (PG_usModal(EXE_GM_FEED_MODE) == EXE_MC_FEED_PER_REV) (void)PG_bError(ERR_CYL_FEED);
    m_nPolarFirst = 1;
    if (m_pAct) {
        m_usSavedPlane = m_pAct->usaModal[EXE_GM_PLANE];
        m_pAct->usaModal[EXE_GM_PLANE] = EXE_MC_PLANE_XY;
    }
    // The rotary axis counts from 0 in the polar plane.
    unsigned char letter = 0;
    const unsigned char slot = PG_ucRPolarRotarySlot(letter);
    if (slot < kSlots)
        m_daMachPos[slot] = m_daWorkPos[slot] = m_daMSEndPos[slot] = m_daPlainEndPos[slot] =
            m_daEndPos[slot] = m_daCmdValue[slot] = 0.0;
    m_tPlane = PG_tRPolarPlane();
}

unsigned char PG_CPathGen::PG_bRPolarOff(unsigned char) {
    const unsigned char r = PG_bWaitEOM();
    if (r != IPR_R_DONE) return r;
    // The rotary axis takes its work position from where the motion side left it.
    unsigned char letter = 0;
    const unsigned char slot = PG_ucRPolarRotarySlot(letter);
    if (slot < kSlots) {
        const double work = m_daMachPos[slot] - PG_dGetOffset(slot, 0);
        m_daWorkPos[slot] = m_daMSEndPos[slot] = m_daPlainEndPos[slot] = m_daEndPos[slot] =
            m_daCmdValue[slot] = work;
    }
    // The plane saved by G112 comes back once; a later G113 leaves the plane the program chose since.
    if (m_usSavedPlane && m_pAct) m_pAct->usaModal[EXE_GM_PLANE] = m_usSavedPlane;
    m_usSavedPlane = 0;
    PG_vSelectPlane(planeIndex(PG_usModal(EXE_GM_PLANE)));
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Cylindrical interpolation

bool PG_CPathGen::PG_bCylRotaryIsSecond(std::uint16_t plane) const {
    // The parameter names the replaced axis 0 X, 1 Y, 2 Z; the second axes of G17, G18, G19 are Y, X, Z.
    const double replaced = PG_dParam(M::kdCylPlaneAxis);
    return (plane == EXE_MC_PLANE_XY && la_bIsEQ(replaced, 1.0)) ||
           (plane == EXE_MC_PLANE_ZX && la_bIsEQ(replaced, 0.0)) ||
           (plane == EXE_MC_PLANE_YZ && la_bIsEQ(replaced, 2.0));
}

void PG_CPathGen::PG_vCylCompSwap() {
    if (PG_usModal(EXE_GM_RADIUS_COMP) == EXE_MC_RCOMP_OFF || !m_pAct) return;
    if (!PG_bCylRotaryIsSecond(PG_usModal(EXE_GM_PLANE))) return;
    if (m_ucCompMode == kCompLeft) {
        m_ucCompMode = kCompRight;
        m_pAct->usaModal[EXE_GM_RADIUS_COMP] = EXE_MC_RCOMP_RIGHT;
    } else {
        m_ucCompMode = kCompLeft;
        m_pAct->usaModal[EXE_GM_RADIUS_COMP] = EXE_MC_RCOMP_LEFT;
    }
}

unsigned char PG_CPathGen::PG_ucCylRotarySlot() const {
    for (const TCylAxis& a : kaCylAxes)
        if (a.ucLetter == m_ucaCylLetter[0]) return a.ucSlot;
    return kLetterNone;
}

unsigned char PG_CPathGen::PG_bCyl(unsigned char arg) {
    if (!arg || !m_pAct) return PG_bError(ERR_CYL_AXIS);
    // The first letter of the block names the rotary axis; it must be an axis letter.
    unsigned char first = kLetterNone;
    for (unsigned char n = 0; n < 26 && first == kLetterNone; ++n)
        if (PG_ucGetTypeGD(n, 0) != 0) first = n;
    if (first == kLetterNone) return PG_bError(ERR_CYL_AXIS);
    unsigned char slot = kLetterNone;
    for (const TCylAxis& a : kaCylAxes)
        if (a.ucLetter == first) slot = a.ucSlot;
    if (slot == kLetterNone) return PG_bError(ERR_CYL_AXIS);

    // The word itself, not through the cylinder conversion of an earlier G107 on the same letter.
    const EXE_TLetter& word = m_pAct->taLetter[first];
    double radius = word.dValue;
    PG_vCvtLengthDim(radius, word.ucType);
    m_ucaCylLetter[0] = first;
    m_daCylRadius[0] = radius;
    if (radius == 0.0) {
        m_pAct->usaModal[EXE_GM_CYLINDRICAL] = 0;
        PG_vCylCompSwap();
    } else {
        if (PG_usModal(EXE_GM_FEED_MODE) == EXE_MC_FEED_PER_REV) (void)PG_bError(ERR_CYL_FEED);
        PG_vCylCompSwap();
    }
    // With the mode on, the plane takes the rotary axis in place of the axis the parameter names.
    PG_vSelectPlane(planeIndex(PG_usModal(EXE_GM_PLANE)));
    return 1;
}
