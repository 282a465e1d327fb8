// Position bookkeeping: the positions through which a programmed word becomes a machine move, the movers
// that write a slot's move into the record being built, and the rotary-axis rule.
//
// Per slot: command value/attribute/type (the word as read), work position (units converted, before
// mirror and scaling), mirrored end position, plain end position (before rotation and compensation), end
// position (what the handlers use), machine position. work = machine - total offset of the slot.
#include "ERR_TErrorCodes.h"
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "MapAtomic.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <bit>
#include <cmath>

namespace L = MAP_Layout;
namespace M = PG_Map;

namespace {
// A roll-over amount (the travel of one turn of a rotary axis) up to 0.0001 counts as none: the axis is
// then linear, and a damaged or unset parameter never turns a linear axis into a rotary one.
constexpr double kRotaryMin = 0.0001;
} // namespace

// A word the block does not give has type 0 and leaves the slot's value, attribute and type from
// earlier untouched. The attribute stays 1 unless PG_vGetIncAbs changes it; 2 makes PG_vGenWorkPos
// take a rotary word as the move itself.
void PG_CPathGen::PG_vSetCommandPos(unsigned char letter, unsigned char slot, char next) {
    if (slot >= kSlots) return;
    unsigned char type = 0;
    double value = 0.0;
    PG_vGetGData(letter, type, value, next);
    if (type == 0) return;
    char mode = 1;
    PG_vGetIncAbs(letter, mode, next);
    m_ucaCmdAttr[slot] = static_cast<unsigned char>(mode);
    m_ucaCmdType[slot] = type;
    m_daCmdValue[slot] = value;
}

namespace {
// Calls step(i) for every axis index i whose bit is set in given, lowest first.
template <class Step> void forGivenAxes(unsigned given, Step step) {
    // Clearing the lowest set bit each round visits only the given axes: 0b10110 calls step with
    // 1, 2 and 4. An empty mask calls nothing.
    for (; given != 0; given &= given - 1)
        step(std::countr_zero(given));
}
} // namespace

void PG_CPathGen::PG_vSetFullCommandPos(char next) {
    forGivenAxes(PG_uGivenAxes(next),
                 [&](int i) { PG_vSetCommandPos(m_ucaAxisLetter[i], m_ucaAxisSlot[i], next); });
}

void PG_CPathGen::PG_vSetWorkPos(unsigned char letter, unsigned char slot, char next) {
    if (slot >= kSlots) return;
    // Result 2 means there is no new work position to pass on, so the end positions keep their
    // values.
    if (PG_bGetWorkPos(letter, slot, m_daCmdValue[slot], static_cast<char>(m_ucaCmdAttr[slot]),
                       m_daWorkPos[slot], next) == 2)
        return;
    // Every later stage starts from the work position, so a stage that is skipped still leaves a
    // usable end position.
    m_daMSEndPos[slot] = m_daPlainEndPos[slot] = m_daEndPos[slot] = m_daWorkPos[slot];
}

void PG_CPathGen::PG_vSetFullWorkPos(char next) {
    forGivenAxes(PG_uGivenAxes(next),
                 [&](int i) { PG_vSetWorkPos(m_ucaAxisLetter[i], m_ucaAxisSlot[i], next); });
}

void PG_CPathGen::PG_vSetMSEndPos(unsigned char letter, unsigned char slot, char next) {
    if (slot >= kSlots || PG_ucGetTypeGD(letter, next) == 0) return;
    // The conversion works in place on the value PG_vSetWorkPos has just stored, so that call must
    // come first for the same slot.
    PG_vCvtMSPos(slot, m_daMSEndPos[slot]);
    m_daPlainEndPos[slot] = m_daEndPos[slot] = m_daMSEndPos[slot];
}

void PG_CPathGen::PG_vSetFullMSEndPos(char next) {
    forGivenAxes(PG_uGivenAxes(next),
                 [&](int i) { PG_vSetMSEndPos(m_ucaAxisLetter[i], m_ucaAxisSlot[i], next); });
}

void PG_CPathGen::PG_vSetGivenEndPos(char next) {
    unsigned given = PG_uGivenAxes(next);
    forGivenAxes(given, [&](int i) { PG_vSetCommandPos(m_ucaAxisLetter[i], m_ucaAxisSlot[i], next); });
    // The polar step needs the command values of the whole block, hence the separate first pass.
    // It can change which axes count as given, so the mask is read again before the work positions
    // are set.
    if (PG_bSetPolarWorkPos(next)) given = PG_uGivenAxes(next);
    forGivenAxes(given, [&](int i) {
        PG_vSetWorkPos(m_ucaAxisLetter[i], m_ucaAxisSlot[i], next);
        PG_vSetMSEndPos(m_ucaAxisLetter[i], m_ucaAxisSlot[i], next);
    });
}

unsigned char PG_CPathGen::PG_bSetFullEndPos(char next) {
    // Under radius compensation the plane end positions hold the compensated point of the last block;
    // a word of this block continues from the programmed one.
    if (m_ucCompHeld) {
        m_daEndPos[m_tPlane.ucSlot[0] % kSlots] = m_vCompProgEnd.x;
        m_daEndPos[m_tPlane.ucSlot[1] % kSlots] = m_vCompProgEnd.y;
    }
    // The order matters: rotation works on the plain end positions set here, and compensation on
    // the rotated ones. Only the compensation step receives the caller's next; the words are read
    // with 0.
    PG_vSetGivenEndPos(0);
    PG_vSetRotEndPos(0);
    return PG_bSetCompEndPos(next) != 0 ? 1 : 0;
}

// Remembers the machine position that PG_vGenInterMachPos later writes as a move target.
void PG_CPathGen::PG_vSetInterMachPos() {
    for (int s = 0; s < kAxes; ++s)
        m_daInterMachPos[s] = m_daMachPos[s];
}

void PG_CPathGen::PG_vGenPosAtr(unsigned char slot, double amount, char attribute) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec || slot >= kSlots) return;
    std::size_t amounts = 0, attributes = 0;
    if (!PG_TAutoFIFO::bAxisArea(rec->ucKind, amounts, attributes)) return;
    // The area offsets are in bytes and an amount is a double, so slot 2 lies 16 bytes into the
    // amounts; the attributes take one byte each.
    double& a = rec->rdAt(amounts + 8 * static_cast<std::size_t>(slot));
    // While accumulating, several moves of a slot add up in one record: 5 and then 3 give 8. The
    // attribute is replaced, not combined.
    a = m_ucAccumulate ? a + amount : amount;
    rec->rucAt(attributes + slot) = static_cast<std::uint8_t>(attribute);
}

void PG_CPathGen::PG_vGenMachPos(unsigned char slot, double machine) {
    if (slot >= kSlots) return;
    // The distance must be taken before the machine position is overwritten. From 30 to 50 with an
    // offset of 10 the record gets 20, and the work and end positions become 40.
    PG_vGenPosAtr(slot, machine - m_daMachPos[slot], 1);
    m_daMachPos[slot] = machine;
    m_daWorkPos[slot] = m_daEndPos[slot] = m_daPlainEndPos[slot] = machine - PG_dGetOffset(slot, 0);
}

void PG_CPathGen::PG_vGenIncMachPos(unsigned char letter, unsigned char slot, double delta) {
    if (slot >= kSlots) return;
    // The delta arrives in programmed units and must be converted before it reaches the record and
    // the machine position.
    PG_vCvtDiaToRad(letter, delta);
    PG_vCvtInchMetric(delta);
    PG_vGenPosAtr(slot, delta, 1);
    m_daMachPos[slot] += delta;
    m_daWorkPos[slot] = m_daEndPos[slot] = m_daPlainEndPos[slot] = m_daMachPos[slot] - PG_dGetOffset(slot, 0);
}

// Updates only the machine position and the record. The work and end positions stay as they are,
// so a caller that needs them changed sets them itself, as PG_bGenWorkPosOnAxis does.
void PG_CPathGen::PG_vGenWorkPos(unsigned char slot, double target) {
    if (slot >= kAxes) return;
    const unsigned char letter = m_ucaAxisLetter[slot];
    int mach = 0;
    double r = 0.0;
    // Without a map or a matching machine axis the amount stays 0 and the axis is treated as
    // linear.
    if (PG_bEtcFindAxis(slot, mach) && mach >= 0 && mach < L::kAxes && m_pMap)
        r = PG_dSys(M::kdRollOver0 + mach + M::kKind3Stride * m_ucPath);
    if (!std::isfinite(r)) r = 0.0;
    const double offset = PG_dGetOffset(slot, 0);
    const double old = m_daMachPos[slot];
    double move = 0.0;
    double machine = 0.0;
    if (std::fabs(r) <= kRotaryMin) {
        move = target + offset - old;
        machine = old + move;
    } else {
        const double ar = std::fabs(r);
        char mode = 1;
        PG_vGetIncAbs(letter, mode, 0);
        if (mode == 2) {
            // An incremental word is the move itself and may span several turns: 720 from position
            // 10 with a roll-over of 360 moves 720 and ends at 10 again.
            move = PG_dGetDataGD(letter, 0);
        } else if (PG_nTrunc(PG_dSys(M::kdShortestWay + M::kParamStride * m_ucPath)) != 0) {
            // Example with a roll-over of 360: from 350 to 10, d is -340, more than half a turn,
            // so the move becomes 20. Exactly half a turn keeps its own sign.
            const double d = target + offset - old;
            if (la_bIsLE(std::fabs(d), ar * 0.5))
                move = d;
            else
                move = d >= 0.0 ? d - ar : d + ar;
            if (std::fabs(move) == r) move = 0.0;
        } else {
            // With 360, going from 350 to 10 turns d = -340 into 20; with -360, going from 10 to
            // 350 turns d = 340 into -20.
            double d = target + offset - old;
            // The sign of the roll-over amount gives the direction of rotation.
            if (r > 0.0 && d < 0.0) d = r + d;
            if (r <= 0.0 && d > 0.0) d = r + d;
            move = d;
        }
        // The remainder takes the sign of move + old, so the stored position lies within one turn
        // either side of zero and can be negative.
        machine = std::fmod(move + old, r);
    }
    m_daMachPos[slot] = machine;
    PG_vGenPosAtr(slot, move, static_cast<char>(m_ucaCmdAttr[slot]));
}

// Only the axes given in the block are checked, and each must stand at machine zero within the
// comparison tolerance. A block without axis words passes.
unsigned char PG_CPathGen::PG_bEtcChkMachPos() {
    for (unsigned given = PG_uGivenAxes(0); given != 0; given &= given - 1)
        if (!la_bIsEQ(m_daMachPos[m_ucaAxisSlot[std::countr_zero(given)]], 0.0))
            return PG_bError(ERR_MACH_POS_CHECK);
    return 1;
}

void PG_CPathGen::PG_vSetStrokeRange(unsigned char slot, unsigned char typeA, unsigned char typeB, double a,
                                     double b) {
    if (slot >= 3) return;
    const bool hasA = typeA != 0, hasB = typeB != 0;
    if (!hasA && !hasB) return;
    // Both bounds are converted by their own word type first, so that the comparisons below use
    // the same units as the stored range.
    if (hasA) PG_vCvtLengthDim(a, typeA);
    if (hasB) PG_vCvtLengthDim(b, typeB);
    if (hasA && hasB) {
        m_daStrokeLow[slot] = a < b ? a : b;
        m_daStrokeHigh[slot] = a < b ? b : a;
    } else if (hasA) {
        // A single bound replaces one side and keeps low <= high. With a range of 0 to 100, a =
        // 150 raises the high side, while a = 50 moves the low side up to 50.
        if (a > m_daStrokeHigh[slot])
            m_daStrokeHigh[slot] = a;
        else
            m_daStrokeLow[slot] = a;
    } else {
        if (b < m_daStrokeLow[slot])
            m_daStrokeLow[slot] = b;
        else
            m_daStrokeHigh[slot] = b;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Position generators

void PG_CPathGen::PG_vGenFullGoWorkPos() {
    // The targets are the end positions, so PG_bSetFullEndPos must have run for this block.
    forGivenAxes(PG_uGivenAxes(0),
                 [&](int i) { PG_vGenWorkPos(m_ucaAxisSlot[i], m_daEndPos[m_ucaAxisSlot[i]]); });
}

unsigned char PG_CPathGen::PG_bGenFullSngDirGoWorkPos() {
    if (!m_ucSingleDir) return 1;
    double saved[kSlots];
    for (int s = 0; s < kSlots; ++s)
        saved[s] = m_daEndPos[s];
    PG_vGenInit(PG_BK_POSITIONING);
    bool any = false;
    for (int i = 0; i < kAxes; ++i) {
        const unsigned char slot = m_ucaAxisSlot[i];
        if (PG_ucGetTypeGD(m_ucaAxisLetter[i], 0) == 0) continue;
        const double dist = PG_dParam(M::kdApproach0 + slot);
        // The remaining distance in work coordinates. With an approach of 5, going from 60 to 100
        // first targets 105, and the caller's own record then returns to 100; with -5 the
        // direction is already right and no extra record is needed.
        const double move = m_daEndPos[slot] - (m_daMachPos[slot] - PG_dGetOffset(slot, 0));
        if (dist != 0.0 && move != 0.0 && (move > 0.0) == (dist > 0.0)) {
            // Come from the far side: overshoot by the approach distance first.
            PG_vGenWorkPos(slot, m_daEndPos[slot] + dist);
            any = true;
        }
    }
    // The record started above is not committed, so the write index has not moved and the caller's
    // PG_vGenInit starts again in the same place.
    if (!any) return 1;
    // The last argument asks for no single-block stop after the overshoot; the final approach
    // belongs to the same block.
    const unsigned char r = PG_bGenFrame(-1, 1, 1, 1, 0);
    for (int s = 0; s < kSlots; ++s)
        m_daEndPos[s] = saved[s];
    return r;
}

void PG_CPathGen::PG_vGenInterMachPos() {
    for (unsigned char s = 0; s < kAxes; ++s)
        PG_vGenMachPos(s, m_daInterMachPos[s]);
}

void PG_CPathGen::PG_vGenGoMachPos(unsigned char letter, unsigned char slot) {
    if (PG_ucGetTypeGD(letter, 0) == 0) return;
    // The word is a machine coordinate, so no offset is added; only the diameter and length
    // conversions apply.
    double v = PG_dGetDataGD(letter, 0);
    PG_vCvtDiaToRad(letter, v);
    PG_vCvtLengthDim(v, PG_ucGetTypeGD(letter, 0));
    PG_vGenMachPos(slot, v);
}

void PG_CPathGen::PG_vGenFullGoMachPos() {
    forGivenAxes(PG_uGivenAxes(0), [&](int i) { PG_vGenGoMachPos(m_ucaAxisLetter[i], m_ucaAxisSlot[i]); });
}

// ---------------------------------------------------------------------------------------------------------
// Shared checks

unsigned char PG_CPathGen::PG_bEtcChkRPolarAlarm() {
    // Callers stop on a result of 0, as PG_bPositioning does before it changes any position.
    if (PG_usModal(EXE_GM_POLAR_INTERP) == EXE_MC_RPOLAR_ON) return PG_bError(ERR_RPOLAR_ACTIVE);
    if (PG_usModal(EXE_GM_CYLINDRICAL) == EXE_MC_CYLINDER) return PG_bError(ERR_CYL_ACTIVE);
    return 1;
}
