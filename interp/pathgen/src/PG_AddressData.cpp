// Block address data and unit conversion: how every handler reads the block's letters and turns an entered
// number into millimetres (or degrees) in the work coordinate system.
//
// Unit chain of an axis word: diameter halving (X only), decimal-point rule (numbers written without a
// decimal point only), inch to millimetre, then absolute or incremental accumulation. Mirror and scaling
// are applied afterwards on the machine side (PG_vCvtMSPos).
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "GEO_Vector.h"
#include "PG_MapIndex.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace M = PG_Map;

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr unsigned char kLetterX = 23;

// An empty letter for out-of-range letter numbers and missing records: absent, value 0.
const EXE_TLetter& absentLetter() {
    // Static because callers receive a reference that must outlive the call.
    static const EXE_TLetter none{};
    return none;
}

} // namespace

// The accessors below rely on this lookup for the range and null checks, so they can read the
// returned letter without testing it. A nonzero next selects the following block.
const EXE_TLetter& PG_CPathGen::PG_tLetter(unsigned char n, char next) const {
    if (n >= EXE_kLetters) return absentLetter();
    if (next) return m_pNext ? m_pNext->taLetter[n] : absentLetter();
    return m_pAct ? m_pAct->taLetter[n] : absentLetter();
}

const EXE_TLetter& PG_CPathGen::PG_tCommaLetter(unsigned char n, char next) const {
    if (n >= EXE_kLetters) return absentLetter();
    if (next) return m_pNext ? m_pNext->taCommaLetter[n] : absentLetter();
    return m_pAct ? m_pAct->taCommaLetter[n] : absentLetter();
}

// ---------------------------------------------------------------------------------------------------------
// Accessors

namespace {

// The cylindrical conversion: under cylindrical interpolation the rotary letter is an angle on the
// cylinder, read as the arc length it spans.
double cylindrical(double value, bool cylinder, unsigned char n, unsigned char rotary, double radius) {
    // 90 degrees on a radius of 20 become 90 x 20 x 0.01745 = 31.416; other letters pass through
    // unchanged.
    return cylinder && n == rotary ? value * radius * kDegToRad : value;
}

} // namespace

// An absent letter reads as 0.0 whatever its record holds. The modal state, rotary letter and
// radius are all chosen by next, because the two blocks may differ in their cylinder settings.
double PG_CPathGen::PG_dLetterValue(const EXE_TLetter& l, unsigned char n, char next) const {
    const bool cyl =
        (next ? PG_usNextModal(EXE_GM_CYLINDRICAL) : PG_usModal(EXE_GM_CYLINDRICAL)) == EXE_MC_CYLINDER;
    return cylindrical(l.ucType ? l.dValue : 0.0, cyl, n, m_ucaCylLetter[next ? 1 : 0],
                       m_daCylRadius[next ? 1 : 0]);
}

// Only the value passes through the cylindrical conversion; the type is handed out as stored, and
// type 0 is how a caller tells a missing letter from a programmed 0.
void PG_CPathGen::PG_vGetGData(unsigned char n, unsigned char& type, double& value, char next) const {
    const EXE_TLetter& l = PG_tLetter(n, next);
    type = l.ucType;
    value = PG_dLetterValue(l, n, next);
}
unsigned char PG_CPathGen::PG_ucGetTypeGD(unsigned char n, char next) const {
    return PG_tLetter(n, next).ucType;
}
double PG_CPathGen::PG_dGetDataGD(unsigned char n, char next) const {
    return PG_dLetterValue(PG_tLetter(n, next), n, next);
}
char PG_CPathGen::PG_cGetAtrGD(unsigned char n, char next) const {
    return static_cast<char>(PG_tLetter(n, next).ucAttr);
}
unsigned short PG_CPathGen::PG_usGetPosGD(unsigned char n, char next) const {
    return PG_tLetter(n, next).usTokIdx;
}
char PG_CPathGen::PG_cGetCommaGD(unsigned char n, char next) const {
    return static_cast<char>(PG_tLetter(n, next).ucComma);
}
int PG_CPathGen::PG_nGetSignGD(unsigned char n, char next) const {
    return PG_tLetter(n, next).nSign;
}

// Comma letters come from their own table but share the value conversion, so the rotary letter's
// number is converted here too.
void PG_CPathGen::PG_vGetGEData(unsigned char n, unsigned char& type, double& value, char next) const {
    const EXE_TLetter& l = PG_tCommaLetter(n, next);
    type = l.ucType;
    value = PG_dLetterValue(l, n, next);
}
unsigned char PG_CPathGen::PG_ucGetTypeGED(unsigned char n, char next) const {
    return PG_tCommaLetter(n, next).ucType;
}
double PG_CPathGen::PG_dGetDataGED(unsigned char n, char next) const {
    return PG_dLetterValue(PG_tCommaLetter(n, next), n, next);
}
char PG_CPathGen::PG_cGetAtrGED(unsigned char n, char next) const {
    return static_cast<char>(PG_tCommaLetter(n, next).ucAttr);
}
unsigned short PG_CPathGen::PG_usGetPosGED(unsigned char n, char next) const {
    return PG_tCommaLetter(n, next).usTokIdx;
}
char PG_CPathGen::PG_cGetCommaGED(unsigned char n, char next) const {
    return static_cast<char>(PG_tCommaLetter(n, next).ucComma);
}
int PG_CPathGen::PG_nGetSignGED(unsigned char n, char next) const {
    return PG_tCommaLetter(n, next).nSign;
}

// A letter's own attribute takes precedence over the modal distance mode. The result is either 1
// (absolute) or 2 (incremental), the value PG_vGetWorkPos tests for accumulation.
void PG_CPathGen::PG_vGetIncAbs(unsigned char n, char& mode, char next) const {
    const unsigned char attr = PG_tLetter(n, next).ucAttr;
    if (attr != 0) {
        mode = attr == 2 ? 2 : 1;
        return;
    }
    const std::uint16_t distance = next ? PG_usNextModal(EXE_GM_DISTANCE) : PG_usModal(EXE_GM_DISTANCE);
    mode = distance == EXE_MC_INCREMENTAL ? 2 : 1;
}

int PG_CPathGen::PG_nGetAxisCnt() const {
    return std::popcount(PG_uGivenAxes(0));
}

// Bit i stands for entry i of m_ucaAxisLetter, not for a letter number or an axis slot: entries 0
// and 2 given yield 5, which PG_nGetAxisCnt counts as 2.
unsigned PG_CPathGen::PG_uGivenAxes(char next) const {
    const EXE_TLetter* letters =
        next ? (m_pNext ? m_pNext->taLetter : nullptr) : (m_pAct ? m_pAct->taLetter : nullptr);
    if (!letters) return 0;
    // The loop indexes the letter array directly, without PG_tLetter's range check, so the table
    // itself is checked at compile time.
    static_assert(std::ranges::all_of(m_ucaAxisLetter, [](unsigned char n) { return n < EXE_kLetters; }));
    unsigned given = 0;
    for (int i = 0; i < kAxes; ++i)
        if (letters[m_ucaAxisLetter[i]].ucType != 0) given |= 1u << i;
    return given;
}

// A letter that is not in the axis table comes back unchanged, so the result alone does not prove
// that n is an axis.
unsigned char PG_CPathGen::PG_ucGetAxis(unsigned char n) const {
    for (int i = 0; i < kAxes; ++i)
        if (m_ucaAxisLetter[i] == n) return m_ucaAxisSlot[i];
    return n;
}

// Returns 0 only when feed per revolution is active and the parameter is exactly 1.0; otherwise 1.
char PG_CPathGen::PG_cGetDwlMode() const {
    return PG_usModal(EXE_GM_FEED_MODE) == EXE_MC_FEED_PER_REV && PG_dParam(M::kdDwellRev) == 1.0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------------
// Conversions

void PG_CPathGen::PG_vCvtDeciPoint(double& v, unsigned char type) const {
    // Only a number written without a decimal point is scaled: the others need no look at the parameters.
    if (type != 1 || m_ucDeciPointAsWritten || PG_dParam(M::kdDeciPoint) != 0.0) return;
    // A unit of 0.0 would wipe out the value, so it falls back to 0.001: 1500 becomes 1.5.
    const double unit = PG_dParam(M::kdInputUnit);
    v *= unit == 0.0 ? 0.001 : unit;
}

void PG_CPathGen::PG_vCvtInchMetric(double& v) const {
    if (PG_usModal(EXE_GM_UNITS) == EXE_MC_INCH) v *= 25.4;
}

// The type matters only to the first step; with a unit of 0.001, an inch word of 1500 without a
// point becomes 1.5 and then 38.1 mm.
void PG_CPathGen::PG_vCvtLengthDim(double& v, unsigned char type) const {
    PG_vCvtDeciPoint(v, type);
    PG_vCvtInchMetric(v);
}

// A parameter value of 0.0 means that X is entered as a diameter, so X40 becomes 20. The test is
// on the letter, not on the slot.
void PG_CPathGen::PG_vCvtDiaToRad(unsigned char n, double& v) const {
    if (n == kLetterX && PG_dParam(M::kdDiaRadius) == 0.0) v *= 0.5;
}

// Works on a signed radius, where the sign carries the sense of rotation.
void PG_CPathGen::PG_vCvtMSRadius(unsigned char slotA, unsigned char slotB, double& v) const {
    if (slotA >= kSlots || slotB >= kSlots) return;
    if (PG_usModal(EXE_GM_MIRROR) == EXE_MC_MIRROR_ON) {
        // One mirrored axis reverses the sign; two mirrored axes cancel out.
        if (m_ucaMirror[slotA]) v = -v;
        if (m_ucaMirror[slotB]) v = -v;
    }
    if (PG_usModal(EXE_GM_SCALING) == EXE_MC_SCALE_ON && m_ucaScale[slotA] && m_ucaScale[slotB]) {
        const double fa = std::fabs(m_daScaleFactor[slotA]);
        const double fb = std::fabs(m_daScaleFactor[slotB]);
        // A single factor fits the radius only when both axes scale alike, so with unequal factors
        // it keeps its length. Factors 2 and -2 count as equal and turn 10 into 20.
        if (fa == fb) v *= fa;
    }
}

// Scaling comes before mirroring, and the order changes the result: v = 15 with scale centre 10,
// factor 2 and mirror centre 0 gives 20, then -20; the reverse order would give -40. The factor's
// sign is dropped, so reflection comes from the mirror flags alone.
void PG_CPathGen::PG_vCvtMSPos(unsigned char slot, double& v) const {
    if (slot >= kSlots) return;
    if (PG_usModal(EXE_GM_SCALING) == EXE_MC_SCALE_ON && m_ucaScale[slot])
        v = (v - m_daScaleCentre[slot]) * std::fabs(m_daScaleFactor[slot]) + m_daScaleCentre[slot];
    if (PG_usModal(EXE_GM_MIRROR) == EXE_MC_MIRROR_ON && m_ucaMirror[slot])
        v = 2.0 * m_daMirrorCentre[slot] - v;
}

// In incremental mode pos is also an input and must already hold the start position: pos = 10 with
// an X diameter of 8.0 mm gives 14. In absolute mode its old content is overwritten.
void PG_CPathGen::PG_vGetWorkPos(unsigned char n, unsigned char slot, double v, char mode, double& pos,
                                 char next) {
    PG_vCvtDiaToRad(n, v);
    unsigned char type = PG_ucGetTypeGD(n, next);
    // When the block lacks the letter, the type stored for the slot decides whether the
    // decimal-point rule applies to v.
    if (type == 0 && slot < kSlots) type = m_ucaCmdType[slot];
    PG_vCvtLengthDim(v, type);
    // The punch press's pending and one-shot offsets of X and Y belong to its own handlers (not part of
    // this build); they are zero here.
    if (mode == 2)
        pos += v;
    else
        pos = v;
}

// Returns 1 after writing pos, or 2 with pos untouched, so the caller can keep its previous
// position.
unsigned char PG_CPathGen::PG_bGetWorkPos(unsigned char n, unsigned char slot, double v, char mode,
                                          double& pos, char next) {
    if (PG_ucGetTypeGD(n, next) == 0) return 2;
    const std::uint16_t polar = next ? PG_usNextModal(EXE_GM_POLAR_COORD) : PG_usModal(EXE_GM_POLAR_COORD);
    const PG_TPlane& plane = next ? m_tNextPlane : m_tPlane;
    // Under polar coordinates the first two plane axes are not converted as plain positions; the
    // remaining axes still are. The plane must belong to the same block as the modal state.
    if (polar == EXE_MC_POLAR_ON && (slot == plane.ucSlot[0] || slot == plane.ucSlot[1])) return 2;
    PG_vGetWorkPos(n, slot, v, mode, pos, next);
    return 1;
}

unsigned char PG_CPathGen::PG_bGetIncDist(double x, double y, double& curX, double& curY, double& dx,
                                          double& dy, char& sx, char& sy) const {
    // The start point is the stored end position in the active plane; an invalid plane slot falls
    // back to slot 0 or 1.
    curX = m_daEndPos[m_tPlane.ucSlot[0] < kSlots ? m_tPlane.ucSlot[0] : 0];
    curY = m_daEndPos[m_tPlane.ucSlot[1] < kSlots ? m_tPlane.ucSlot[1] : 1];
    dx = x - curX;
    dy = y - curY;
    // The signs are taken before fabs removes the direction from the distances. If both are 0
    // there is no move, and the function returns 2 before that step.
    sx = static_cast<char>(GEO_cGetDirSign(dx));
    sy = static_cast<char>(GEO_cGetDirSign(dy));
    if (sx == 0 && sy == 0) return 2;
    dx = std::fabs(dx);
    dy = std::fabs(dy);
    return 1;
}
