// NCT's set-up commands: zero return, moves without punching, the automatic repositioning of the sheet,
// the pattern origin, coordinate and work-coordinate setting, the pattern and percentage offsets, the
// punch tools, and the four offset setters every one of them uses.
//
// The punch press keeps three offsets per slot beside the six of every dialect (the multiple-part base,
// the tool and the repositioning offset); all of them are in the slot's total offset. Whenever one
// changes, the total is published and the slot's work positions are taken from where the machine stands:
// the tool does not move, the next programmed point moves it in the new system.
#include "NCT_Dialect.h"

#include "ERR_TErrorCodes.h"
#include "EXE_CExecutor.h"
#include "MapLayout.h"
#include "PG_OffsetLayout.h"
#include "PG_TAutoFIFO.h"

#include <cmath>

namespace {

namespace OL = PG_OffsetLayout;
namespace L = MAP_Layout;

constexpr unsigned char kSlotX = 0;
constexpr unsigned char kSlotY = 1;
constexpr unsigned char kSlotC = 5; // the tool's rotary axis
constexpr unsigned char kLetterX = 'X' - 'A';
constexpr unsigned char kLetterY = 'Y' - 'A';
constexpr unsigned char kLetterD = 'D' - 'A';
constexpr unsigned char kLetterK = 'K' - 'A';
constexpr unsigned char kLetterM = 'M' - 'A';
constexpr unsigned char kLetterP = 'P' - 'A';
constexpr unsigned char kLetterQ = 'Q' - 'A';
constexpr unsigned char kLetterT = 'T' - 'A';

// Machine data of the repositioning (map kind 2 of the parameter path).
constexpr int kClampsOpenM = 7417;  // 19685: M code sent before the sheet is repositioned (clamps open)
constexpr int kClampsCloseM = 7418; // 19686: M code sent after it (clamps close)
// Map kind 4 of the parameter path.
constexpr int kReposLift = 0;      // 48268: lift of Y while the sheet is repositioned
constexpr int kReposReturn = 1;    // 48269: return stroke of Y of G25
constexpr int kToolNumbers = 1200; // 49468 + i: tool number of tool-table entry i
constexpr int kToolAliases = 1300; // 49568 + i: the tool an entry stands for
// Map kind 0 of the parameter path.
constexpr int kToolOffsetX = 1112; // 5880 + i: X offset of tool-table entry i
constexpr int kToolOffsetY = 1240; // 6008 + i: Y offset
constexpr int kToolEntries = 100;

// What 0.0 in the machine data stands for: the lift and the return stroke the machine is built with.
constexpr double kDefaultLift = 2.4;
constexpr double kDefaultReturn = 1.2;
// G94: the percentage of D x Q that P and K give.
constexpr double kPercent = 0.01;

// Movers' record flags as the positioning writes them (class, 779, 780, 778, single-block stop).
constexpr char kF1 = 1, kF2 = 1, kF3 = 1, kF4 = 1, kF5 = -1;
constexpr char kPrepPunch = 0;
constexpr char kPrepMove = 4;
constexpr int kStitchEnding = 3; // punch mode word: the next stroke ends the stitch sequence

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Offset setters

bool NCT_CPathGen::PG_bSetterValue(unsigned char letter, unsigned char slot, double& value) {
    if (slot >= kSlots) return false;
    PG_vCvtDiaToRad(letter, value);
    if (PG_bValueInRange(value, slot)) return true;
    PG_bRefuse(ERR_ADDRESS_DATA);
    return false;
}

void NCT_CPathGen::PG_vSetLocalCoordByValue(unsigned char letter, unsigned char slot, double value) {
    if (slot >= kSlots) return;
    // Only a letter of the block moves the local origin; an incremental one moves it by the value.
    if (letter < 26 && PG_ucGetTypeGD(letter, 0) != 0) {
        if (!PG_bSetterValue(letter, slot, value)) return;
        char mode = 1;
        PG_vGetIncAbs(letter, mode, 0);
        PG_vSetOffsetComp(OL::kLocal, slot, value, mode == 2 ? 1 : 0);
        return;
    }
    PG_vPutTotalOffset(slot);
    PG_vDeriveWorkPos(slot);
}

void NCT_CPathGen::PG_vSetNctToolOffset(unsigned char letter, unsigned char slot, double value) {
    if (!PG_bSetterValue(letter, slot, value)) return;
    m_daToolOff[slot] = value;
    PG_vPutTotalOffset(slot);
    PG_vDeriveWorkPos(slot);
}

void NCT_CPathGen::PG_vSetNctReposOffset(unsigned char letter, unsigned char slot, double value) {
    if (!PG_bSetterValue(letter, slot, value)) return;
    m_daReposOff[slot] -= value;
    PG_vPutTotalOffset(slot);
    PG_vDeriveWorkPos(slot);
}

void NCT_CPathGen::PG_vSetNctMultiOffset(unsigned char letter, unsigned char slot, double value) {
    if (!PG_bSetterValue(letter, slot, value)) return;
    m_daMultiOff[slot] = value;
    PG_vPutTotalOffset(slot);
    PG_vDeriveWorkPos(slot);
}

void NCT_CPathGen::PG_vClearPunchOffsets() {
    for (int s = 0; s < kSlots; ++s) {
        m_daMultiOff[s] = 0.0;
        m_daToolOff[s] = 0.0;
        m_daReposOff[s] = 0.0;
        PG_vPutTotalOffset(static_cast<unsigned char>(s));
        PG_vDeriveWorkPos(static_cast<unsigned char>(s));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Moves of the set-up commands

unsigned char NCT_CPathGen::PG_bPunchAxisMove(unsigned char slot, double target) {
    PG_vNctPreGenInit(0, kPrepMove, 0);
    if (m_ucUnsupported) return 0;
    PG_vGenInit(PG_BK_PUNCH);
    PG_vGenWorkPos(slot, target);
    m_daWorkPos[slot] = m_daEndPos[slot] = m_daPlainEndPos[slot] = m_daMSEndPos[slot] = target;
    m_ucBlockMotion = 1;
    return PG_bGenFrame(kF5, kF2, kF3, kF4, kF1);
}

unsigned char NCT_CPathGen::PG_bAuxMCode(int index) {
    const double v = PG_dSys(L::nKind2(PG_ucGetParamPath(), index));
    // A machine without clamp codes gets the auxiliary record alone: 0.0 would be the program stop M00.
    const int code = PG_nTrunc(v, 1e-7, -1);
    if (code > 0) {
        if (!m_pAct) return PG_bError(ERR_PREPARE);
        if (m_pAct->ucMCnt >= EXE_kMaxMCodes) return PG_bError(ERR_MCODE);
        m_pAct->naMCode[m_pAct->ucMCnt++] = code;
    }
    PG_vGenInit(PG_BK_AUX);
    const unsigned char r = PG_bGenFrame(kF5, kF2, kF3, kF4, kF1);
    if (m_pAct) m_pAct->ucMCnt = 0; // sent once
    return r;
}

// G50, G27, G25 and G72 are also whole without a word (the zero return, a repositioning by 0, the
// origin where the tool stands): they do not look at the activity byte.
unsigned char NCT_CPathGen::PG_bNctZeroReturn(unsigned char) {
    const unsigned char w = PG_bWaitEOM();
    if (w != 1) return w;
    for (int s = 0; s < kSlots; ++s) {
        m_daOffset[OL::kLocal][s] = 0.0;
        PG_vPutBakOffset(OL::kLocal, static_cast<unsigned char>(s));
    }
    m_daPartOff[0] = m_daPartOff[1] = 0.0;
    m_naPart[0] = m_naPart[1] = 0;
    m_nMultiActive = 0;
    PG_vClearPunchOffsets();
    PG_vNctPreGenInit(0, kPrepMove, 0);
    if (m_ucUnsupported) return 0;
    PG_vGenInit(PG_BK_PUNCH);
    PG_vGenMachPos(kSlotX, m_daZeroRet[0]);
    PG_vGenMachPos(kSlotY, m_daZeroRet[1]);
    PG_vGenMachPos(kSlotC, 0.0);
    m_ucBlockMotion = 1;
    const unsigned char r = PG_bGenFrame(kF5, kF2, kF3, kF4, kF1);
    if (r != 1) return r;
    // Returned: the next G50 goes to the machine's zero.
    m_daZeroRet[0] = m_daZeroRet[1] = 0.0;
    return 1;
}

unsigned char NCT_CPathGen::PG_bNctIgnorePunch(unsigned char arg) {
    if (arg == 0) return 1;
    PG_vNctPreGenInit(0, kPrepMove, 0);
    if (m_ucUnsupported) return 0;
    // The positioning's own preparation sees the third argument and makes no stroke either.
    return PG_bPositioning(arg, PG_BK_PUNCH, 1);
}

unsigned char NCT_CPathGen::PG_bNctAutoReposition1(unsigned char) {
    return PG_bReposition(false);
}

unsigned char NCT_CPathGen::PG_bNctAutoReposition2(unsigned char) {
    return PG_bReposition(true);
}

unsigned char NCT_CPathGen::PG_bReposition(bool shift) {
    const int path = PG_ucGetParamPath();
    double a = 0.0;
    if (PG_ucGetTypeGD(kLetterX, 0) != 0 && (!PG_bLength('X', a) || !PG_bValueInRange(a, kSlotX)))
        return PG_bError(ERR_ADDRESS_DATA);
    double b = PG_dSys(L::nKind4(path, kReposLift));
    double u = PG_dSys(L::nKind4(path, kReposReturn));
    if (!std::isfinite(b) || b == 0.0) b = kDefaultLift;
    if (!std::isfinite(u) || u == 0.0) u = kDefaultReturn;
    const double down = shift ? u : b;

    unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    for (int s = 0; s < kSlots; ++s)
        PG_vDeriveWorkPos(static_cast<unsigned char>(s));
    if ((r = PG_bAuxMCode(kClampsOpenM)) != 1) return r;
    // The sheet stays in the clamps of the table; the punch head lifts the hold-downs and moves.
    if ((r = PG_bPunchAxisMove(kSlotY, m_daWorkPos[kSlotY] + b)) != 1) return r;
    if ((r = PG_bPunchAxisMove(kSlotX, m_daWorkPos[kSlotX] - a)) != 1) return r;
    if ((r = PG_bWaitEOM()) != 1) return r;
    for (int s = 0; s < kSlots; ++s)
        PG_vDeriveWorkPos(static_cast<unsigned char>(s));
    if ((r = PG_bPunchAxisMove(kSlotY, m_daWorkPos[kSlotY] - down)) != 1) return r;
    if ((r = PG_bAuxMCode(kClampsCloseM)) != 1) return r;
    if ((r = PG_bWaitEOM()) != 1) return r;
    PG_vSetNctReposOffset(kLetterX, kSlotX, a);
    // G25 leaves the sheet shifted in Y by what it was not lowered.
    if (shift) PG_vSetNctReposOffset(kLetterY, kSlotY, b - u);
    return m_ucUnsupported ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------------
// Pattern origin, coordinate systems, offsets

unsigned char NCT_CPathGen::PG_bSetBasicPos(unsigned char) {
    const unsigned char w = PG_bWaitEOM();
    if (w != 1) return w;
    bool given = false;
    // As every pattern origin: the pattern offset counts only for a block without a position.
    const bool placed = PG_bGivesPlanePosition();
    for (int axis = 0; axis < 2; ++axis) {
        const unsigned char slot = static_cast<unsigned char>(axis);
        const unsigned char letter = axis == 0 ? kLetterX : kLetterY;
        // Where the tool stands, in the frame of the part, unmirrored, with the pattern offset.
        double here = m_daMachPos[slot] - PG_dGetOffset(slot, 0) - (m_nMultiActive ? m_daPartOff[axis] : 0.0);
        PG_vSetSymmetryPos(axis, here);
        if (!placed) here += m_daPatternOff[axis];
        double origin = here;
        if (PG_ucGetTypeGD(letter, 0) != 0) {
            double v = 0.0;
            if (!PG_bLength(axis == 0 ? 'X' : 'Y', v) || !PG_bValueInRange(v, slot))
                return PG_bError(ERR_ADDRESS_DATA);
            char mode = 1;
            PG_vGetIncAbs(letter, mode, 0);
            origin = mode == 2 ? here + v : v;
            given = true;
        }
        m_daOrigin[axis] = origin;
        m_daPatternOff[axis] = 0.0;
    }
    m_nOriginSet = 1;
    if (!given) return 1;
    // A block with a position also strikes there.
    if (m_pExe && m_pExe->EXE_bIsFrontOfNibbleEnd()) m_nStitch = kStitchEnding;
    PG_vNctPreGenInit(0, kPrepPunch, 0);
    if (m_ucUnsupported) return 0;
    m_ucBlockMotion = 1;
    return PG_bGenWorkPosOnPlane(PG_BK_PUNCH, m_daOrigin[0], m_daOrigin[1], kF1, kF2, kF3, kF4, kF5, 0);
}

unsigned char NCT_CPathGen::PG_bNctSetCoordSystem(unsigned char arg) {
    const unsigned char r = PG_bWorkCoord(arg);
    if (r != 1 || arg == 0) return r;
    PG_vClearPunchOffsets();
    m_daZeroRet[0] = m_daMachPos[kSlotX];
    m_daZeroRet[1] = m_daMachPos[kSlotY];
    return 1;
}

unsigned char NCT_CPathGen::PG_bWCoordNCT(unsigned char arg, int number) {
    unsigned char r = 0;
    switch (number) {
    case 1:
        r = PG_bWCoord1(arg);
        break;
    case 2:
        r = PG_bWCoord2(arg);
        break;
    case 3:
        r = PG_bWCoord3(arg);
        break;
    case 4:
        r = PG_bWCoord4(arg);
        break;
    case 5:
        r = PG_bWCoord5(arg);
        break;
    case 6:
        r = PG_bWCoord6(arg);
        break;
    default:
        return PG_bError(ERR_GCODE);
    }
    if (r != 1) return r;
    PG_vClearPunchOffsets();
    return 1;
}

unsigned char NCT_CPathGen::PG_bNctOFS1(unsigned char arg) {
    if (arg == 0) return 1;
    // The pattern offset moves the local origin only: a tool change or an M code in the same block
    // would act in a system the block has not yet set.
    const bool tool = m_pAct && (m_pAct->ucaWordKind[kLetterT] != 0 || PG_ucGetTypeGD(kLetterT, 0) != 0);
    const bool mcode = m_pAct && (m_pAct->ucMCnt > 0 || m_pAct->ucaWordKind[kLetterM] != 0);
    if (tool || mcode) return PG_bError(ERR_NCT_OFFSET);
    double x = 0.0, y = 0.0;
    if ((PG_ucGetTypeGD(kLetterX, 0) != 0 && !PG_bLength('X', x)) ||
        (PG_ucGetTypeGD(kLetterY, 0) != 0 && !PG_bLength('Y', y)))
        return PG_bError(ERR_ADDRESS_DATA);
    const unsigned char w = PG_bWaitEOM();
    if (w != 1) return w;
    PG_vSetLocalCoordByValue(kLetterX, kSlotX, x);
    PG_vSetLocalCoordByValue(kLetterY, kSlotY, y);
    return m_ucUnsupported ? 0 : 1;
}

unsigned char NCT_CPathGen::PG_bNctOFS2(unsigned char arg) {
    if (arg == 0) return 1;
    double x = 0.0, y = 0.0, q = 0.0;
    if ((PG_ucGetTypeGD(kLetterX, 0) != 0 && !PG_bLength('X', x)) ||
        (PG_ucGetTypeGD(kLetterY, 0) != 0 && !PG_bLength('Y', y)) ||
        (PG_ucGetTypeGD(kLetterQ, 0) != 0 && !PG_bLength('Q', q)))
        return PG_bError(ERR_ADDRESS_DATA);
    const double d = PG_dGetDataGD(kLetterD, 0);
    const double p = PG_dGetDataGD(kLetterP, 0);
    const double k = PG_dGetDataGD(kLetterK, 0);
    if (!std::isfinite(d) || !std::isfinite(p) || !std::isfinite(k)) return PG_bError(ERR_ADDRESS_DATA);
    const unsigned char w = PG_bWaitEOM();
    if (w != 1) return w;
    PG_vSetLocalCoordByValue(kLetterX, kSlotX, x - d * q * p * kPercent);
    PG_vSetLocalCoordByValue(kLetterY, kSlotY, y - d * q * k * kPercent);
    return m_ucUnsupported ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------------
// Punch tools

int NCT_CPathGen::PG_nGetNctToolIndex(int number) {
    const int path = PG_ucGetParamPath();
    for (int i = 0; i < kToolEntries; ++i)
        if (PG_nTrunc(PG_dSys(L::nKind4(path, kToolNumbers + i)), 1e-7, -1) == number) return i;
    return -1;
}

unsigned char NCT_CPathGen::PG_bNctTool(int move, int change) {
    if (!m_pAct) return PG_bError(ERR_PREPARE);
    const int path = PG_ucGetParamPath();
    const double t = PG_dGetDataGD(kLetterT, 0);
    // A T that is no whole tool number (negative, not a number) names no entry.
    int i = t < 0.0 ? -1 : PG_nGetNctToolIndex(PG_nTrunc(t, 1e-7, -1));
    if (i < 0) return PG_bError(ERR_NCT_TOOL);
    if (change) {
        const int alias = PG_nTrunc(PG_dSys(L::nKind4(path, kToolAliases + i)), 1e-7, -1);
        i = alias < 0 ? -1 : PG_nGetNctToolIndex(alias);
        if (i < 0) return PG_bError(ERR_NCT_TOOL);
        m_pAct->taLetter[kLetterT].dValue = alias;
    }
    const unsigned char w = PG_bWaitEOM();
    if (w != 1) return w;
    PG_vSetNctToolOffset(kLetterX, kSlotX, PG_dSys(L::nKind0(path, kToolOffsetX + i)));
    PG_vSetNctToolOffset(kLetterY, kSlotY, PG_dSys(L::nKind0(path, kToolOffsetY + i)));
    if (m_ucUnsupported) return 0;
    if (!move) return 1;
    if (change) {
        PG_vGenInit(PG_BK_AUX);
        return PG_bGenFrame(kF5, kF2, kF3, kF4, kF1);
    }
    // The new offsets show where the machine stands; the move goes there in them, so the part's own
    // origin and its symmetry are taken off again before the mover puts them on.
    double pos[2];
    for (int axis = 0; axis < 2; ++axis) {
        const unsigned char slot = static_cast<unsigned char>(axis);
        pos[axis] = m_daMachPos[slot] - PG_dGetOffset(slot, 0) - (m_nMultiActive ? m_daPartOff[axis] : 0.0);
        PG_vSetSymmetryPos(axis, pos[axis]);
    }
    PG_vNctPreGenInit(0, kPrepMove, 0);
    if (m_ucUnsupported) return 0;
    m_ucBlockMotion = 1;
    return PG_bGenWorkPosOnPlane(PG_BK_PUNCH, pos[0], pos[1], kF1, kF2, kF3, kF4, kF5, 0);
}
