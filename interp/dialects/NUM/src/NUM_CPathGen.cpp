// NUM's path generator: the family's decimal-point rule and corner words, set at construction, and its
// own dwell, linear, mirror and scaling handlers, built from the base routines in the base's order.
#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "NUM_Dialect.h"
#include "PG_TAutoFIFO.h"

namespace {

// Letter indexes (0 A .. 25 Z) of the words the handlers read.
constexpr unsigned char kLetterB = 'B' - 'A'; // the corner E word: EB- chamfer, EB+ rounding
constexpr unsigned char kLetterF = 'F' - 'A'; // the dwell time
constexpr unsigned char kLetterR = 'R' - 'A'; // the move compensation of a plain line
// X, Y, Z: the axes the mirror and the default scaling act on (slots 0, 1, 2).
constexpr unsigned char kaPlaneAxisLetter[3] = {'X' - 'A', 'Y' - 'A', 'Z' - 'A'};

// The default scale factors of the machine data are in thousandths.
constexpr double kScaleUnit = 0.001;

// EXE_vSetChamferRound: the chamfer and the rounding are both the E word B, told apart by its sign.
constexpr int kCommaModeNone = 0;
constexpr int kValueModeSigned = 1;
constexpr int kCommaSetExtended = 1;

// Every record of these handlers is written with the block's usual frame flags.
constexpr char kFrameFirst = -1;

} // namespace

NUM_CPathGen::NUM_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, EXE_CExecutor* executor,
                           unsigned char graphics, PG_TAFQue* ring, int* resetFlag, unsigned char path,
                           ERR_CIPR* err)
    : PG_CPathGen(map, backupMap, mcr, executor, graphics, NUM_kDialectNo, ring, resetFlag, path, err) {
    // Values written without a decimal point are millimetres (degrees) as written.
    PG_vSetDeciPointAsWritten();
    if (m_pExe)
        m_pExe->EXE_vSetChamferRound(kLetterB, kLetterB, kCommaModeNone, kValueModeSigned, kCommaSetExtended);
}

unsigned char NUM_CPathGen::PG_bDwell(unsigned char) {
    if (PG_ucGetTypeGD(kLetterF, 0) == 0) return 1;
    const char mode = PG_cGetDwlMode();
    const double value = PG_dGetDataGD(kLetterF, 0);
    // A dwell lasts forward and no longer than a word can say.
    if (value < 0.0 || !PG_bValueInRange(value)) return PG_bError(ERR_ADDRESS_DATA);
    PG_vGenInit(PG_BK_DWELL);
    PG_vGenDwell(mode, value, static_cast<char>(PG_ucGetTypeGD(kLetterF, 0)));
    return PG_bGenFrame(kFrameFirst, 1, 1, 1, 1);
}

unsigned char NUM_CPathGen::PG_bLinear(unsigned char arg) {
    if (arg == 0) return 1;
    unsigned char r = PG_bGenAttComp(0);
    if (r != 1) return r;
    PG_vEtcSaveOldPos();
    if (PG_ucGetTypeGED(kLetterB, 0) != 0 && PG_nGetSignGED(kLetterB, 0) != 0) {
        // The corner: only the plane's axes may be commanded.
        if (PG_cEtcChkAxisOnNoPlane()) return PG_bError(ERR_CORNER_OFF_PLANE);
        // The corner is measured on the programmed contour: the block's end without the compensation.
        if (m_ucCompHeld) {
            m_daEndPos[PG_tGetPlane().ucSlot[0] % kSlots] = m_vCompProgEnd.x;
            m_daEndPos[PG_tGetPlane().ucSlot[1] % kSlots] = m_vCompProgEnd.y;
        }
        if (PG_bSetCurPosOnPlane() == 0) return 0;
        unsigned char type = 2;
        r = PG_bSetSignCRPos(type, kLetterB, 1);
        if (r != 1) return r;
        return PG_bGenChamferCorner(type);
    }
    if (PG_ucGetTypeGD(kLetterR, 0) != 0) PG_vSetMoveComp(PG_nGetSignGD(kLetterR, 0), 1.0);
    if (PG_bSetFullEndPos(PG_BK_LINEAR) == 0) return 0;
    PG_vGenInit(PG_BK_LINEAR);
    PG_vGenFullGoWorkPos();
    return PG_bGenFrame(kFrameFirst, 1, 1, 1, 1);
}

unsigned char NUM_CPathGen::PG_bPositioning(unsigned char arg) {
    if (arg == 0) return 1;
    unsigned char r = PG_bGenAttComp(0);
    if (r != 1) return r;
    PG_vEtcSaveOldPos();
    if (PG_ucGetTypeGD(kLetterR, 0) != 0) PG_vSetMoveComp(PG_nGetSignGD(kLetterR, 0), 1.0);
    if (PG_bSetFullEndPos(PG_BK_POSITIONING) == 0) return 0;
    PG_vGenInit(PG_BK_POSITIONING);
    PG_vGenFullGoWorkPos();
    return PG_bGenFrame(kFrameFirst, 1, 1, 1, 1);
}

void NUM_CPathGen::PG_vMirrOn(unsigned char) {
    for (unsigned char s = 0; s < 3; ++s) {
        const unsigned char letter = kaPlaneAxisLetter[s];
        if (PG_ucGetTypeGD(letter, 0) == 0) continue;
        m_daMirrorCentre[s] = 0.0;
        m_ucaMirror[s] = PG_nGetSignGD(letter, 0) < 0 ? 1 : 0;
    }
}

void NUM_CPathGen::PG_vScaleOn(unsigned char) {
    for (unsigned char s = 0; s < 3; ++s)
        PG_vSetDftScaleOn(s, kScaleUnit);
}
