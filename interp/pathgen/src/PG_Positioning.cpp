// Straight moves of the path generator: positioning (G00 and the punch-press G00), linear interpolation
// (G01), the exact-stop word G09, the two movers that cycles and the radius compensation use to write a
// straight move of one axis or of the two plane axes, and the checks that decide whether a straight
// block carries chamfer or corner data.
#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "MapLayout.h"
#include "PG_CPathGen.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

namespace {
constexpr int kStitchEnding = 3; // punch press: the next stroke is the last of a stitch sequence

// Letters by number.
constexpr unsigned char kLetterC = 'C' - 'A';
constexpr unsigned char kLetterI = 'I' - 'A';
constexpr unsigned char kLetterJ = 'J' - 'A';
constexpr unsigned char kLetterK = 'K' - 'A';
constexpr unsigned char kLetterR = 'R' - 'A';
constexpr unsigned char kLetterW = 'W' - 'A';
constexpr unsigned char kLetterZ = 'Z' - 'A';

// Corner form of the chamfer/corner words (per-path parameter 10850): 0 the direct form of the turning
// dialects takes I/J/K or R, any other value C or R.
constexpr int kdCornerForm = PG_Map::L::nKind1(0, 82);
static_assert(kdCornerForm == 10850);

// Index of the C letter in the axis letter table (X Y Z A B C U V W).
constexpr int kAxisIndexC = 5;

// Errors of this module.
constexpr unsigned char kErrCornerNotLinear =
    ERR_CORNER_NOT_LINEAR;                                  // chamfer/corner data in a block that is not G01
constexpr unsigned char kErrCornerTwice = ERR_CORNER_TWICE; // corner form 0: two of I, J, K, ",C", R

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Checks

unsigned char PG_CPathGen::PG_bEtcChkIJKCR(unsigned char i, unsigned char j, unsigned char k, unsigned char c,
                                           unsigned char r) {
    const bool givenC = PG_ucGetTypeGD(c, 0) != 0;
    const bool givenR = PG_ucGetTypeGD(r, 0) != 0;
    const bool commaC = givenC && PG_cGetCommaGD(c, 0) != 0;
    const bool commaR = givenR && PG_cGetCommaGD(r, 0) != 0;
    // Without comma words only the turning dialects know a direct chamfer/corner form: a plain block of
    // the other dialects is settled before the rest of its words and the corner form are read.
    const bool commaWords = (commaC || commaR) && !PG_bCompInCancel();
    if (!commaWords && (!PG_bIsTurning() || PG_bCompInCancel())) return 2;

    const bool givenI = PG_ucGetTypeGD(i, 0) != 0;
    const bool givenJ = PG_ucGetTypeGD(j, 0) != 0;
    const bool givenK = PG_ucGetTypeGD(k, 0) != 0;
    const bool form0 = la_bIsEQ(PG_dParam(kdCornerForm), 0.0) != 0;
    if (!commaWords) {
        const bool direct = form0 ? (givenI || givenJ || givenK || givenR) : (givenC || givenR);
        if (!direct) return 2;
    }
    if (m_usCurCode != EXE_MC_LINEAR) return PG_bError(kErrCornerNotLinear);
    if (!form0) return 1;
    const int count =
        (givenK ? 1 : 0) + (givenI ? 1 : 0) + (givenJ ? 1 : 0) + (givenR ? 1 : 0) + (commaC ? 1 : 0);
    if (count >= 2) return PG_bError(kErrCornerTwice);
    return 1;
}

char PG_CPathGen::PG_cEtcChkAxisOnNoPlane() {
    const unsigned char s1 = m_tPlane.ucSlot[0];
    const unsigned char s2 = m_tPlane.ucSlot[1];
    for (int n = 0; n < kAxes; ++n) {
        const unsigned char letter = m_ucaAxisLetter[n];
        if (PG_ucGetTypeGD(letter, 0) == 0) continue;
        if (n == kAxisIndexC) {
            // ",C" is the chamfer word; in the turning dialects with corner form 1 so is a plain C.
            if (PG_cGetCommaGD(letter, 0) != 0) continue;
            if (PG_bIsTurning() && la_bIsEQ(PG_dParam(kdCornerForm), 1.0)) continue;
        }
        const unsigned char slot = m_ucaAxisSlot[n];
        if (slot != s1 && slot != s2) return 1;
    }
    return 0;
}

void PG_CPathGen::PG_vTakeTypeIIRequest() {
    if (m_nTypeIIReq != 1) return;
    m_nTypeII = (PG_ucGetTypeGD(kLetterZ, 0) != 0 || PG_ucGetTypeGD(kLetterW, 0) != 0) ? 1 : 0;
    m_nTypeIIReq = 0;
}

// ---------------------------------------------------------------------------------------------------------
// Movers

unsigned char PG_CPathGen::PG_bGenWorkPosOnAxis(char kind, unsigned char slot, double target, char w5,
                                                char w2, char w3, char w4, char w1) {
    if (slot >= kSlots) return PG_bError(kErrUnsupported);
    PG_vGenInit(kind);
    PG_vGenWorkPos(slot, target);
    m_daWorkPos[slot] = target;
    m_daEndPos[slot] = target;
    return PG_bGenFrame(w1, w2, w3, w4, w5);
}

unsigned char PG_CPathGen::PG_bGenWorkPosOnPlane(char kind, double a, double b, char w5, char w2, char w3,
                                                 char w4, char w1, char swap) {
    const unsigned char first = m_tPlane.ucSlot[0];
    const unsigned char second = m_tPlane.ucSlot[1];
    const unsigned char slotA = swap ? second : first;
    const unsigned char slotB = swap ? first : second;
    if (slotA >= kSlots || slotB >= kSlots) return PG_bError(kErrUnsupported);
    PG_vGenInit(kind);
    PG_vGenWorkPos(slotA, a);
    PG_vGenWorkPos(slotB, b);
    m_daWorkPos[slotA] = a;
    m_daWorkPos[slotB] = b;
    // Under radius compensation (and in the automatic corner override) the end positions hold the
    // programmed contour, which the compensated moves must not overwrite.
    if (m_ucCompMode == 2 && m_ucCompActive == 0 && PG_usModal(EXE_GM_CUTTING_MODE) != EXE_MC_AUTO_CORNER) {
        m_daEndPos[slotA] = a;
        m_daEndPos[slotB] = b;
    }
    return PG_bGenFrame(w1, w2, w3, w4, w5);
}

// ---------------------------------------------------------------------------------------------------------
// G00, G01, G09

unsigned char PG_CPathGen::PG_bPositioning(unsigned char arg, char kind, char punch) {
    if (arg == 0) return 1;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    // A rapid move cannot carry a chamfer or corner: the check reports it (error 41).
    if (PG_bEtcChkIJKCR(kLetterI, kLetterJ, kLetterK, kLetterC, kLetterR) == 0) return 0;
    unsigned char r = PG_bGenAttComp(0);
    if (r != 1) return r;
    PG_vEtcSaveOldPos();
    PG_vTakeTypeIIRequest();
    r = PG_bSetRoughCycShape(kind);
    if (r == 0) return 0;
    if (r == kShapeRecorded) return 1;
    if (PG_bSetFullEndPos(kind) == 0) return 0;
    r = PG_bGenFullSngDirGoWorkPos();
    if (r != 1) return r;
    if (kind == PG_BK_PUNCH) {
        // The stitch state the punch handler reads: this stroke ends the sequence.
        if (m_pExe && m_pExe->EXE_bIsFrontOfNibbleEnd()) m_nStitch = kStitchEnding;
        const char n = (m_nToolChange != 0 && punch != 1) ? 0 : 4;
        PG_vNctPreGenInit(0, n, 0);
        if (m_ucUnsupported) return 0;
    }
    PG_vGenInit(kind);
    PG_vGenFullGoWorkPos();
    m_ucBlockMotion = 1;
    r = PG_bGenFrame(-1, 1, 1, 1, 1);
    if (r != 1) return r;
    return 1;
}

unsigned char PG_CPathGen::PG_bLinear(unsigned char arg) {
    if (arg == 0) return 1;
    unsigned char r = PG_bGenAttComp(0);
    if (r != 1) return r;
    PG_vEtcSaveOldPos();
    PG_vTakeTypeIIRequest();
    const unsigned char corner = PG_bEtcChkIJKCR(kLetterI, kLetterJ, kLetterK, kLetterC, kLetterR);
    if (corner == 0) return 0;
    if (corner == 2) {
        r = PG_bSetRoughCycShape(PG_BK_LINEAR);
        if (r == 0) return 0;
        if (r == kShapeRecorded) return 1;
        if (PG_bSetFullEndPos(PG_BK_LINEAR) == 0) return 0;
        PG_vGenInit(PG_BK_LINEAR);
        PG_vGenFullGoWorkPos();
        m_ucBlockMotion = 1;
        return PG_bGenFrame(-1, 1, 1, 1, 1);
    }
    r = PG_bSetRoughCycShapeIJKCR(kLetterI, kLetterJ, kLetterK, kLetterC, kLetterR);
    if (r == 0) return 0;
    if (r == kShapeRecorded) return 1;
    // The chamfer or corner (Chamfer.cpp of the compensation): a block that names neither plane axis
    // has no corner to make and writes nothing.
    unsigned char type = 2;
    r = PG_bSetIJKCRPos(type, kLetterI, kLetterJ, kLetterK, kLetterC, kLetterR);
    if (r != 1) return r == 2 ? 1 : r;
    return PG_bGenChamferCorner(type);
}

unsigned char PG_CPathGen::PG_bInpositionCheck(unsigned char) {
    // The next record started in this block carries the exact stop; the dispatch clears the flag for
    // the next block.
    m_nExactStop = 1;
    return 1;
}
