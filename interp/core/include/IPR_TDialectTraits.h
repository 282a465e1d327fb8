// What the parts of a channel ask of a dialect, one record per dialect number. The lexer, executor, path
// generator and interpreter read these traits and never compare a dialect number, so that a family
// brings its rules by its row here.
#pragma once

#include <cstdint>

#include "IPR_TDialectNo.h"

struct IPR_TDialectTraits {
    // The turning set: X is programmed as a diameter, the default plane is ZX (G18, modal value 19 of the
    // plane group), the T word carries the tool-offset number, tool-nose radius compensation.
    bool bTurning = false;
    // Turning address letters: C/X/Z (and the incremental U/W) of a block are read by their attribute,
    // not by their letter alone.
    bool bTurningLetters = false;
    // I, J, K are absolute centre coordinates unless the letter carries the incremental mark.
    bool bAbsArcCentre = false;
    // A called program ends at its last line as if it ended with M99.
    bool bSubEndAtLastLine = false;
    // A program end without M02/M30 is a normal end (and counts a part).
    bool bEndWithoutM30 = false;
    // Inside bracket expressions and assignments the letters A, C, R, S, T and "=" stand for ATAN, COS,
    // SQRT, SIN, FIX and EQ.
    bool bExprFunctionLetters = false;
    // After G79 a condition that begins with L or E is wrapped in braces up to the next N.
    bool bG79ConditionBraces = false;
    // After "=" (outside brackets) the words AC and IC take their value behind them, an absolute or
    // incremental address word ("X=AC(10.)"), instead of opening the assignment's expression.
    bool bAbsIncAfterAssign = false;
    // The punch press's stitch M codes are handled by the path generator and never output.
    bool bPunchStitchMCodes = false;
    // The T word selects a punch tool from the punch-press tool table.
    bool bPunchTools = false;
    // Tool-radius compensation closes every corner with an arc, whatever the angle.
    bool bCompCornerArcAlways = false;
    // Mirroring turns about 0 rather than about the word's value.
    bool bMirrorAboutZero = false;
    // How many records the writer may run ahead of the reader: a turning machine keeps few queued so that
    // a feed hold or a thread start reacts at once, the others keep the interpolator's look-ahead fed.
    std::int32_t nRingLead = 100;
    // The lead is counted from the reader's own index (true) or from the index the reader has copied
    // out (false).
    bool bLeadFromReader = false;
    // The letter (0 A .. 25 Z) that carries the repetition count of the milling canned cycles; G83 and
    // the lathe forms always read K.
    std::uint8_t ucCycleCountLetter = 'K' - 'A';
    // A dwell block without X takes its time from D.
    bool bDwellByD = false;
    // G10 on a lathe: P numbers from this base + 1 to base + 64 write the geometry tables (P 1..64 the
    // wear tables).
    std::int32_t nG10GeometryBase = 1000;
    // The Q word of a thread block shifts the thread's start angle.
    bool bThreadStartShiftQ = false;
    // Lathe cycle data, read by the turning-cycle handlers. The stock-removal and pattern-repeating
    // stores want both P and Q in the block (else a missing address).
    bool bCycleStoreNeedsPQ = false;
    // The drilling and multiple-threading stores want both plane-axis words in the block.
    bool bCycleStoreNeedsBothAxes = false;
    // The lathe cycles always take their one-block letters, whatever letters the block carries.
    bool bCycleOneBlockAlways = false;
    // The taper letter (0 A .. 25 Z) of the diameter and thread single cycles, and of the end-face one.
    std::uint8_t ucDiaTaperLetter = 'R' - 'A';
    std::uint8_t ucEndTaperLetter = 'R' - 'A';
    // The unit of the multiple-threading cycle's one-block letters (the two-block letters are in 0.001).
    double dThreadOneBlockUnit = 1.0;
};

namespace ipr_traits {

constexpr IPR_TDialectTraits milling() {
    return {};
}

constexpr IPR_TDialectTraits turning(bool letters) {
    IPR_TDialectTraits t;
    t.bTurning = true;
    t.bTurningLetters = letters;
    t.nRingLead = 4;
    t.bLeadFromReader = true;
    return t;
}

constexpr IPR_TDialectTraits num() {
    IPR_TDialectTraits t;
    t.bAbsArcCentre = true;
    t.bSubEndAtLastLine = true;
    t.bEndWithoutM30 = true;
    t.bExprFunctionLetters = true;
    t.bG79ConditionBraces = true;
    t.bCompCornerArcAlways = true;
    t.bMirrorAboutZero = true;
    return t;
}

// SIE writes absolute and incremental address words as X=AC(..) and X=IC(..).
constexpr IPR_TDialectTraits sie() {
    IPR_TDialectTraits t;
    t.bAbsIncAfterAssign = true;
    return t;
}

// DORM counts its canned-cycle repetitions with L.
constexpr IPR_TDialectTraits dorm() {
    IPR_TDialectTraits t;
    t.ucCycleCountLetter = 'L' - 'A';
    return t;
}

// The QT10 lathe shifts a thread's start angle by Q.
constexpr IPR_TDialectTraits qt10Turning() {
    IPR_TDialectTraits t = turning(true);
    t.bThreadStartShiftQ = true;
    return t;
}

// FTA15 (and the turning numbers without classes) want complete lathe cycle blocks.
constexpr IPR_TDialectTraits strictCycleData(IPR_TDialectTraits t) {
    t.bCycleStoreNeedsPQ = true;
    t.bCycleStoreNeedsBothAxes = true;
    return t;
}

// The VRT lathe: complete lathe cycle blocks in their one-block form only, the tapers of the single
// cycles in I (diameter, thread) and K (end face), the one-block thread letters in 0.001.
constexpr IPR_TDialectTraits vrtTurning() {
    IPR_TDialectTraits t = strictCycleData(turning(true));
    t.bCycleOneBlockAlways = true;
    t.ucDiaTaperLetter = 'I' - 'A';
    t.ucEndTaperLetter = 'K' - 'A';
    t.dThreadOneBlockUnit = 0.001;
    t.bDwellByD = true;
    return t;
}

// The KWA lathe numbers its geometry offsets from 10001.
constexpr IPR_TDialectTraits kwaTurning() {
    IPR_TDialectTraits t = turning(true);
    t.nG10GeometryBase = 10000;
    return t;
}

// The VRTM mill writes the dwell time in D (as the VRT lathe does).
constexpr IPR_TDialectTraits dwellByD(IPR_TDialectTraits t) {
    t.bDwellByD = true;
    return t;
}

constexpr IPR_TDialectTraits punchPress() {
    IPR_TDialectTraits t;
    t.bPunchStitchMCodes = true;
    t.bPunchTools = true;
    return t;
}

// Indexed by dialect number. 9 and 10 are turning numbers without dialect classes of their own.
inline constexpr IPR_TDialectTraits kaTable[] = {
    turning(true),                   // 0 FTA
    turning(false),                  // 1 FTB
    turning(false),                  // 2 FTC
    milling(),                       // 3 FM
    sie(),                           // 4 SIE
    milling(),                       // 5 QM10
    qt10Turning(),                   // 6 QT10
    num(),                           // 7 NUM
    strictCycleData(turning(true)),  // 8 FTA15
    strictCycleData(turning(false)), // 9
    strictCycleData(turning(false)), // 10
    milling(),                       // 11 FM15
    kwaTurning(),                    // 12 KWA
    vrtTurning(),                    // 13 VRT
    dorm(),                          // 14 DORM
    dwellByD(milling()),             // 15 VRTM
    punchPress(),                    // 16 NCT
};

inline constexpr IPR_TDialectTraits kUnknown = milling();

} // namespace ipr_traits

static_assert(sizeof(ipr_traits::kaTable) / sizeof(ipr_traits::kaTable[0]) == IPR_DIA_NCT + 1);

// The traits of a dialect number; a number without a row behaves as a milling dialect without rules of
// its own.
constexpr const IPR_TDialectTraits& IPR_tDialectTraits(unsigned char dialect) {
    return dialect <= IPR_DIA_NCT ? ipr_traits::kaTable[dialect] : ipr_traits::kUnknown;
}
