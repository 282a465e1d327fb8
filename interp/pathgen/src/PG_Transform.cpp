// Mirror image, scaling (G51/G50) and coordinate rotation (G68/G69): the handlers that switch them and the
// rotation of a plane point. Scaling and mirror act per axis on the work position (PG_vCvtMSPos), rotation
// on the two plane axes of the mirrored and scaled end point (PG_vSetRotEndPos), before the offsets.
#include "PG_CPathGen.h"

#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "PG_MapIndex.h"
#include "la_Compare.h"

#include <cmath>

namespace M = PG_Map;

namespace {

constexpr double kScaleUnit = 0.001; // P, I, J, K and the default factors are in thousandths
constexpr double kMinusDegToRad = -0.017453292519943295;
constexpr unsigned char kLetterP = 'P' - 'A';
constexpr unsigned char kLetterR = 'R' - 'A';
// X, Y, Z with their own factor letters I, J, K.
constexpr unsigned char kaScaleAxis[3] = {'X' - 'A', 'Y' - 'A', 'Z' - 'A'};
constexpr unsigned char kaScaleOwn[3] = {'I' - 'A', 'J' - 'A', 'K' - 'A'};

} // namespace

// The centre a word gives for a slot: the value (X halved under diameter programming) as a length, plus
// the slot's work end position when the word is incremental; the work end position without the word.
double PG_CPathGen::PG_dWordCentre(unsigned char letter, unsigned char slot) const {
    const unsigned char type = PG_ucGetTypeGD(letter, 0);
    if (type == 0) return m_daWorkPos[slot];
    double v = PG_dGetDataGD(letter, 0);
    PG_vCvtDiaToRad(letter, v);
    PG_vCvtLengthDim(v, type);
    char mode = 1;
    PG_vGetIncAbs(letter, mode, 0);
    return mode == 2 ? m_daWorkPos[slot] + v : v;
}

void PG_CPathGen::PG_vMirrOn(unsigned char arg) {
    if (PG_bIsTurning()) {
        m_ucaMirror[0] = 1;
        m_daMirrorCentre[0] = 0.0;
        return;
    }
    if (!arg) return;
    for (int i = 0; i < kAxes; ++i) {
        const unsigned char letter = m_ucaAxisLetter[i];
        if (PG_ucGetTypeGD(letter, 0) == 0) continue;
        const unsigned char slot = m_ucaAxisSlot[i];
        m_daMirrorCentre[slot] = PG_tTraits().bMirrorAboutZero ? 0.0 : PG_dWordCentre(letter, slot);
        m_ucaMirror[slot] = 1;
    }
}

void PG_CPathGen::PG_vSetScaleFactor(unsigned char slot, double factor) {
    if (la_bIsEQ(factor, 0.0) || !std::isfinite(factor)) factor = 1.0;
    m_daScaleFactor[slot] = factor;
    if (factor < 0.0) {
        // A negative factor also mirrors, about the scale centre.
        m_daMirrorCentre[slot] = m_daScaleCentre[slot];
        m_ucaMirror[slot] = 1;
        if (m_pAct) m_pAct->usaModal[EXE_GM_MIRROR] = EXE_MC_MIRROR_ON;
    } else {
        m_ucaMirror[slot] = 0;
    }
    m_ucaScale[slot] = 1;
}

void PG_CPathGen::PG_vScaleOn(unsigned char) {
    double centre[3] = {}, factor[3] = {};
    for (int s = 0; s < 3; ++s) {
        const unsigned char slot = static_cast<unsigned char>(s);
        centre[s] = PG_dWordCentre(kaScaleAxis[s], slot);
        double word = 0.0;
        bool given = true;
        if (PG_ucGetTypeGD(kLetterP, 0) != 0)
            word = PG_dGetDataGD(kLetterP, 0);
        else if (PG_ucGetTypeGD(kaScaleOwn[s], 0) != 0)
            word = PG_dGetDataGD(kaScaleOwn[s], 0);
        else
            word = PG_dParam(M::kdDefaultScale0 + s), given = false;
        // A centre or factor word beyond the axis's reach or any word's range scales nothing: the block is
        // refused and the scaling in force stays.
        if ((PG_ucGetTypeGD(kaScaleAxis[s], 0) != 0 && !PG_bValueInRange(centre[s], slot)) ||
            (given && !PG_bValueInRange(word))) {
            PG_bRefuse(ERR_ADDRESS_DATA);
            return;
        }
        factor[s] = kScaleUnit * word;
    }
    for (int s = 0; s < 3; ++s) {
        const unsigned char slot = static_cast<unsigned char>(s);
        m_daScaleCentre[slot] = centre[s];
        PG_vSetScaleFactor(slot, factor[s]);
    }
}

void PG_CPathGen::PG_vSetDftScaleOn(unsigned char slot, double multiplier) {
    if (slot >= kSlots) return;
    m_daScaleCentre[slot] = 0.0;
    PG_vSetScaleFactor(slot, multiplier * PG_dParam(M::kdDefaultScale0 + slot));
}

void PG_CPathGen::PG_vSetRotCen(unsigned char letter, unsigned char slot) {
    if (slot >= kSlots) return;
    double c = PG_dWordCentre(letter, slot);
    if (PG_ucGetTypeGD(letter, 0) != 0) PG_vCvtMSPos(slot, c);
    m_daRotCentre[slot] = c;
}

void PG_CPathGen::PG_vRotateOn(unsigned char) {
    const std::uint16_t plane = PG_usModal(EXE_GM_PLANE);
    int axes[3] = {-1, -1, -1};
    if (plane == EXE_MC_PLANE_XY) {
        axes[0] = 0, axes[1] = 1, axes[2] = 2;
    } else if (plane == EXE_MC_PLANE_ZX) {
        axes[0] = 2, axes[1] = 0, axes[2] = 1;
    } else if (plane == EXE_MC_PLANE_YZ) {
        axes[0] = 1, axes[1] = 2, axes[2] = 0;
    }
    if (axes[0] >= 0) {
        const unsigned char centre[3] = {'I' - 'A', 'J' - 'A', 'K' - 'A'};
        PG_vSetRotCen(m_ucaAxisLetter[axes[0]], m_ucaAxisSlot[axes[0]]);
        PG_vSetRotCen(m_ucaAxisLetter[axes[1]], m_ucaAxisSlot[axes[1]]);
        PG_vSetRotPlane(m_ucaAxisLetter[axes[0]], m_ucaAxisLetter[axes[1]], m_ucaAxisLetter[axes[2]],
                        m_ucaAxisSlot[axes[0]], m_ucaAxisSlot[axes[1]], m_ucaAxisSlot[axes[2]],
                        centre[axes[0]], centre[axes[1]], centre[axes[2]]);
    }
    double angle = PG_dParam(M::kdDefaultRotation);
    if (PG_ucGetTypeGD(kLetterR, 0) != 0) {
        angle = PG_dGetDataGD(kLetterR, 0);
        PG_vCvtDeciPoint(angle, PG_ucGetTypeGD(kLetterR, 0)); // degrees: no inch conversion
    }
    if (!std::isfinite(angle)) angle = 0.0;
    m_dRotAngle = PG_usModal(EXE_GM_DISTANCE) == EXE_MC_INCREMENTAL ? m_dRotAngle + angle : angle;
}

void PG_CPathGen::PG_vSetDftRotateOn() {
    for (double& c : m_daRotCentre)
        c = 0.0;
    const double angle = PG_dParam(M::kdDefaultRotation);
    m_dRotAngle = std::isfinite(angle) ? angle : 0.0;
}

bool PG_CPathGen::PG_bRotatePoint(double a, double b, double& out1, double& out2, char next) const {
    const PG_TPlane& plane = next ? m_tNextPlane : m_tPlane;
    const std::uint16_t rot = next ? PG_usNextModal(EXE_GM_ROTATION) : PG_usModal(EXE_GM_ROTATION);
    if (rot != EXE_MC_ROTATE_ON || la_bIsEQ(m_dRotAngle, 0.0)) return false;
    const unsigned char s1 = plane.ucSlot[0], s2 = plane.ucSlot[1];
    if (s1 >= kSlots || s2 >= kSlots) return false;
    const double c1 = m_daRotCentre[s1], c2 = m_daRotCentre[s2];
    const double t = m_dRotAngle * kMinusDegToRad;
    out1 = (a - c1) * std::cos(t) + (b - c2) * std::sin(t) + c1;
    out2 = (b - c2) * std::cos(t) - (a - c1) * std::sin(t) + c2;
    return true;
}

unsigned char PG_CPathGen::PG_bGetRotPos(double a, double b, double& out1, double& out2, char next) {
    const PG_TPlane& plane = next ? m_tNextPlane : m_tPlane;
    const unsigned char l1 = plane.ucAxis[0], l2 = plane.ucAxis[1];
    if (PG_ucGetTypeGD(l1, next) == 0 && PG_ucGetTypeGD(l2, next) == 0) return 2;
    if (!PG_bRotatePoint(a, b, out1, out2, next)) return 2;
    // Both plane axes move, even the one the block did not program.
    EXE_TLetter* letters =
        next ? (m_pNext ? m_pNext->taLetter : nullptr) : (m_pAct ? m_pAct->taLetter : nullptr);
    if (letters) {
        letters[l1].ucType = 2;
        letters[l2].ucType = 2;
    }
    return 1;
}

void PG_CPathGen::PG_vSetRotEndPos(char next) {
    const PG_TPlane& plane = next ? m_tNextPlane : m_tPlane;
    const unsigned char s1 = plane.ucSlot[0], s2 = plane.ucSlot[1];
    if (s1 >= kSlots || s2 >= kSlots) return;
    double r1 = 0.0, r2 = 0.0;
    if (PG_bGetRotPos(m_daPlainEndPos[s1], m_daPlainEndPos[s2], r1, r2, next) != 1) return;
    m_daEndPos[s1] = r1;
    m_daEndPos[s2] = r2;
    m_daCmdValue[s1] = r1;
    m_daCmdValue[s2] = r2;
}

void PG_CPathGen::PG_vSetRotCenEndPos(char next) {
    const PG_TPlane& plane = next ? m_tNextPlane : m_tPlane;
    const unsigned char s1 = plane.ucSlot[0], s2 = plane.ucSlot[1];
    if (s1 >= kSlots || s2 >= kSlots) return;
    double r1 = 0.0, r2 = 0.0;
    if (!PG_bRotatePoint(m_daArcCentre[s1], m_daArcCentre[s2], r1, r2, next)) return;
    m_daArcCentre[s1] = r1;
    m_daArcCentre[s2] = r2;
}

bool PG_CPathGen::PG_bRotationActive() const {
    return PG_usModal(EXE_GM_ROTATION) == EXE_MC_ROTATE_ON && !la_bIsEQ(m_dRotAngle, 0.0);
}
