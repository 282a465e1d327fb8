// NCT's path generator: the punch-press offsets in every slot's total offset, the punch bytes of the
// kind-12 records, the stitch M codes, and the pattern symmetry and multiple-part layout every commanded
// X and Y and every punch-press move passes.
//
// Each point is mirrored once: the words of a motion block here, as their command values are taken
// (PG_vSetCommandPos); the points the pattern handlers compute, which start from unmirrored values, in the
// movers (PG_bGenWorkPosOnAxis, PG_bGenWorkPosOnPlane).
#include "NCT_Dialect.h"

#include "ERR_TErrorCodes.h"
#include "PG_TAutoFIFO.h"

#include <cmath>

namespace {

constexpr int kdStitchStartM = 19681; // system map: M code that starts the punch mode (stitching), path 0
constexpr int kdStitchEndM = 19682;   // system map: M code that ends it, path 0
constexpr int kPathStride = 10000;    // the machine-data block of the next path

// Punch mode word (the stitch state of the strokes).
enum TPunchMode : int {
    kModeOff = 0,
    kModeStart = 1,   // the next stroke is the first of the sequence
    kModeRunning = 2, // strokes of the sequence
    kModeEnding = 3,  // the next stroke ends the sequence
};

// The second punch byte the stroke writers pass.
enum TStroke : char {
    kStrokePunch = 0,
    kStrokeNibble = 1,
};

// The third punch byte of a nibbling stroke: where it stands in its run (the position loop's punch mode).
enum TNibbleMark : char {
    kNibbleNext = 0,
    kNibbleFirst = 1,
    kNibbleLast = 2,
};

constexpr unsigned char kSlotX = 0;
constexpr unsigned char kSlotY = 1;
constexpr int kTypeToolAngle = 5; // symmetry type of the tool angle (C axis)
constexpr double kHalfTurnDeg = 180.0;

} // namespace

NCT_CPathGen::NCT_CPathGen(MAP_TData* map, MAP_TBData* backupMap, MCR_CMcrMnger* mcr, EXE_CExecutor* executor,
                           unsigned char graphics, PG_TAFQue* ring, int* resetFlag, unsigned char path,
                           ERR_CIPR* err)
    : PG_CPathGen(map, backupMap, mcr, executor, graphics, NCT_kDialectNo, ring, resetFlag, path, err) {
    PG_vInitPunchState();
}

void NCT_CPathGen::PG_vInitPunchState() {
    m_dPunchDefault = kPunchDefault;
    for (int a = 0; a < 2; ++a) {
        m_daPendOff[a] = 0.0;
        m_daOneShotOff[a] = 0.0;
        m_daPartOff[a] = 0.0;
    }
    m_nStitch = kModeOff;
    m_nMultiActive = 0;
    m_nDirection = 1;
    m_naPart[0] = m_naPart[1] = 0;
}

void NCT_CPathGen::PG_vReset(unsigned char kind) {
    PG_CPathGen::PG_vReset(kind);
    // The three offset arrays stay: they are part of the positions the machine stands at.
    PG_vInitPunchState();
}

double NCT_CPathGen::PG_dGetOffset(unsigned char slot, char source) {
    const double base = PG_CPathGen::PG_dGetOffset(slot, source);
    if (slot >= kSlots) return base;
    return base + m_daMultiOff[slot] + m_daToolOff[slot] + m_daReposOff[slot];
}

int NCT_CPathGen::PG_nSymmetry() const {
    const auto* exe = dynamic_cast<const NCT_CExecutor*>(m_pExe);
    return exe ? exe->EXE_nGetSymmetry() : NCT_SYM_NONE;
}

void NCT_CPathGen::PG_vSetSymmetryPos(int type, double& value) const {
    const int mode = PG_nSymmetry();
    const bool mirrorX = mode == NCT_SYM_X || mode == NCT_SYM_BOTH;
    const bool mirrorY = mode == NCT_SYM_Y || mode == NCT_SYM_BOTH;
    if (type == kSlotX && mirrorX)
        value = m_dSymX - value;
    else if (type == kSlotY && mirrorY)
        value = m_dSymY - value;
    else if (type == kTypeToolAngle && (mode == NCT_SYM_X || mode == NCT_SYM_Y))
        value = kHalfTurnDeg - value; // mirrored about both axes the tool keeps its angle
}

void NCT_CPathGen::PG_vSetMultiPunchPos(int axis, double& value) const {
    if (m_nMultiActive == 0 || axis < 0 || axis > 1) return;
    value += m_daPartOff[axis];
}

void NCT_CPathGen::PG_vSetCommandPos(unsigned char letter, unsigned char slot, char next) {
    PG_CPathGen::PG_vSetCommandPos(letter, slot, next);
    if ((slot != kSlotX && slot != kSlotY) || PG_ucGetTypeGD(letter, next) == 0) return;
    double& v = m_daCmdValue[slot];
    const bool absolute = m_ucaCmdAttr[slot] == 1;
    const int mode = PG_nSymmetry();
    const bool mirror = slot == kSlotX ? (mode == NCT_SYM_X || mode == NCT_SYM_BOTH)
                                       : (mode == NCT_SYM_Y || mode == NCT_SYM_BOTH);
    if (mirror) v = absolute ? (slot == kSlotX ? m_dSymX : m_dSymY) - v : -v;
    // The part offset moves an absolute point; an incremental step is the same in every part.
    if (absolute) PG_vSetMultiPunchPos(slot, v);
}

unsigned char NCT_CPathGen::PG_bGenWorkPosOnAxis(char kind, unsigned char slot, double target, char f1,
                                                 char f2, char f3, char f4, char f5) {
    if (slot >= kAxes) return PG_CPathGen::PG_bGenWorkPosOnAxis(kind, slot, target, f1, f2, f3, f4, f5);
    PG_vGenInit(kind);
    PG_vSetSymmetryPos(slot, target);
    PG_vSetMultiPunchPos(slot, target);
    PG_vGenWorkPos(slot, target);
    m_daWorkPos[slot] = target;
    m_daEndPos[slot] = target;
    m_daPlainEndPos[slot] = target;
    return PG_bGenFrame(f5, f2, f3, f4, f1);
}

unsigned char NCT_CPathGen::PG_bGenWorkPosOnPlane(char kind, double a, double b, char f1, char f2, char f3,
                                                  char f4, char f5, char swap) {
    const unsigned char first = m_tPlane.ucSlot[0];
    const unsigned char second = m_tPlane.ucSlot[1];
    const unsigned char slotA = swap ? second : first;
    const unsigned char slotB = swap ? first : second;
    if (slotA >= kAxes || slotB >= kAxes)
        return PG_CPathGen::PG_bGenWorkPosOnPlane(kind, a, b, f1, f2, f3, f4, f5, swap);
    PG_vGenInit(kind);
    PG_vSetSymmetryPos(slotA, a);
    PG_vSetMultiPunchPos(slotA, a);
    PG_vSetSymmetryPos(slotB, b);
    PG_vSetMultiPunchPos(slotB, b);
    PG_vGenWorkPos(slotA, a);
    PG_vGenWorkPos(slotB, b);
    m_daWorkPos[slotA] = m_daEndPos[slotA] = a;
    m_daWorkPos[slotB] = m_daEndPos[slotB] = b;
    // Under radius compensation and in the automatic corner override the plain end positions keep the
    // programmed contour. (The compensation's corner flag joins this test with the compensation itself.)
    if (m_cTCmpDir == 2 && PG_usModal(EXE_GM_CUTTING_MODE) != EXE_MC_AUTO_CORNER) {
        m_daPlainEndPos[slotA] = a;
        m_daPlainEndPos[slotB] = b;
    }
    return PG_bGenFrame(f5, f2, f3, f4, f1);
}

void NCT_CPathGen::PG_vSetModalMCode(int count, int* codes) {
    if (!codes || count <= 0) return;
    const int path = kPathStride * PG_ucGetParamPath();
    const double start = PG_dSys(kdStitchStartM + path);
    const double end = PG_dSys(kdStitchEndM + path);
    auto has = [&](double code) {
        if (!std::isfinite(code)) return false;
        const int c = PG_nTrunc(code, 1e-7, -1);
        if (c < 0) return false;
        for (int i = 0; i < count; ++i)
            if (codes[i] == c) return true;
        return false;
    };
    if (has(start)) m_nStitch = kModeStart;
    if (has(end)) {
        if (m_nStitch == kModeRunning)
            m_nStitch = kModeEnding;
        else if (m_nStitch == kModeEnding)
            m_nStitch = kModeOff;
    }
}

void NCT_CPathGen::PG_vNctPreGenInit(char a, char b, char c) {
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return;
    auto byte = [rec](std::size_t i) -> std::uint8_t& { return rec->rucAt(PG_TAutoFIFO::kbPunch0 + i); };
    byte(0) = static_cast<std::uint8_t>(a);
    byte(1) = static_cast<std::uint8_t>(b);
    byte(2) = static_cast<std::uint8_t>(c);
    if (b == kStrokeNibble) {
        if (m_nStitch == kModeRunning) byte(2) = 0;
    } else if (b == kStrokePunch) {
        switch (m_nStitch) {
        case kModeStart:
            byte(1) = 1;
            byte(2) = 1;
            m_nStitch = kModeRunning;
            break;
        case kModeRunning:
            byte(1) = 1;
            byte(2) = 0;
            break;
        case kModeEnding:
            byte(1) = 1;
            byte(2) = 2;
            m_nStitch = kModeOff;
            break;
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Symmetry and multiple parts

namespace {

constexpr unsigned char kLetterI = 'I' - 'A';
constexpr unsigned char kLetterJ = 'J' - 'A';
constexpr unsigned char kLetterK = 'K' - 'A';
constexpr unsigned char kLetterP = 'P' - 'A';
constexpr unsigned char kLetterQ = 'Q' - 'A';
constexpr unsigned char kLetterX = 'X' - 'A';
constexpr unsigned char kLetterY = 'Y' - 'A';
constexpr int kMaxParts = 10000; // most parts along one axis of a sheet

// The integer part of a count or mode word, false when it is no number from 0 to kMaxParts.
bool bCount(double v, int& n) {
    if (!std::isfinite(v) || v < 0.0 || v > kMaxParts) return false;
    n = static_cast<int>(v);
    return true;
}

} // namespace

bool NCT_CPathGen::PG_bLength(char letter, double& value) const {
    const unsigned char n = static_cast<unsigned char>(letter - 'A');
    if (PG_ucGetTypeGD(n, 0) == 0) return false;
    unsigned char type = 0;
    PG_vGetGData(n, type, value, 0);
    PG_vCvtLengthDim(value, type);
    return std::isfinite(value);
}

unsigned char NCT_CPathGen::PG_bNctSYM(unsigned char arg) {
    if (arg == 0) return 1;
    double v = 0.0;
    if (PG_bLength('X', v)) m_dSymX = v;
    if (PG_bLength('Y', v)) m_dSymY = v;
    if (PG_ucGetTypeGD(kLetterQ, 0) != 0) {
        int mode = 0;
        // Only the four modes exist; any other Q is the block's error.
        if (!bCount(PG_dGetDataGD(kLetterQ, 0), mode) || mode < NCT_SYM_NONE || mode > NCT_SYM_BOTH)
            return PG_bError(ERR_ADDRESS_DATA);
        if (NCT_CExecutor* exe = PG_pNctExe()) exe->EXE_vSetSymmetry(mode);
    }
    return 1;
}

unsigned char NCT_CPathGen::PG_bNctMULDefine(unsigned char arg) {
    if (arg == 0) return 1;
    for (unsigned char l : {kLetterX, kLetterY, kLetterI, kLetterJ, kLetterP, kLetterK})
        if (PG_ucGetTypeGD(l, 0) == 0) return PG_bError(ERR_NCT_MULTI);
    double x = 0.0, y = 0.0, i = 0.0, j = 0.0;
    int cx = 0, cy = 0;
    if (!PG_bLength('X', x) || !PG_bLength('Y', y) || !PG_bLength('I', i) || !PG_bLength('J', j) ||
        !bCount(PG_dGetDataGD(kLetterP, 0), cx) || !bCount(PG_dGetDataGD(kLetterK, 0), cy))
        return PG_bError(ERR_NCT_MULTI);
    m_daPitch[0] = i;
    m_daPitch[1] = j;
    m_naCount[0] = cx;
    m_naCount[1] = cy;
    const unsigned char r = PG_bWaitEOM();
    if (r != 1) return r;
    PG_vSetNctMultiOffset(kLetterX, kSlotX, x);
    PG_vSetNctMultiOffset(kLetterY, kSlotY, y);
    return 1;
}

unsigned char NCT_CPathGen::PG_bNctMULX(unsigned char arg) {
    return arg == 0 ? 1 : PG_bNextPart(true);
}

unsigned char NCT_CPathGen::PG_bNctMULY(unsigned char arg) {
    return arg == 0 ? 1 : PG_bNextPart(false);
}

unsigned char NCT_CPathGen::PG_bNextPart(bool rowsAlongX) {
    NCT_CExecutor* exe = PG_pNctExe();
    if (!exe || !m_pAct) return PG_bError(ERR_PREPARE);
    int order = 1;
    if (PG_ucGetTypeGD(kLetterQ, 0) != 0 &&
        (!bCount(PG_dGetDataGD(kLetterQ, 0), order) || order < 1 || order > 4))
        return PG_bError(ERR_ADDRESS_DATA);
    // Along X the rows run in X and step in Y; along Y the other way round.
    const int run = rowsAlongX ? 0 : 1;
    const int step = 1 - run;
    int& a = m_naPart[run];
    int& b = m_naPart[step];
    if (a == 0 && b == 0) {
        m_nMultiActive = rowsAlongX ? 1 : 2;
        const bool reversed = rowsAlongX ? (order == 2 || order == 4) : (order == 3 || order == 4);
        m_nDirection = reversed ? 0 : 1;
    }
    if (m_naCount[step] < b) {
        // Every part is done: the program goes on behind the macro call.
        PG_vSetNCTMultiSkip(1);
        exe->EXE_vNCTAfterMultiple();
        a = b = 0;
        m_nMultiActive = 0;
        m_daPartOff[0] = m_daPartOff[1] = 0.0;
        return 1;
    }
    const bool stepForward = rowsAlongX ? (order == 1 || order == 2) : (order == 1 || order == 3);
    m_daPartOff[run] = (m_nDirection ? a : m_naCount[run] - a) * m_daPitch[run];
    m_daPartOff[step] = (stepForward ? b : m_naCount[step] - b) * m_daPitch[step];
    if (a >= m_naCount[run]) {
        a = 0;
        ++b;
        m_nDirection = m_nDirection ? 0 : 1; // serpentine
    } else {
        ++a;
    }
    PG_vSetNCTMultiSkip(0);
    exe->EXE_vNCTMultipleRetBlk(m_pAct->nLine, m_pAct->nPos);
    return 1;
}

void NCT_CPathGen::PG_vSetNCTMultiSkip(int keep) {
    NCT_CExecutor* exe = PG_pNctExe();
    if (!exe || !m_pAct) return;
    const bool origin = m_daPartOff[0] == 0.0 && m_daPartOff[1] == 0.0;
    const int mode = exe->EXE_nGetNCTMultiMode();
    if ((mode == 1 && !origin) || (mode == 2 && origin))
        exe->EXE_vSetNCTMultiSkip(m_pAct->nLine, m_pAct->nPos, keep);
}

// ---------------------------------------------------------------------------------------------------------
// Hole patterns

namespace {

constexpr unsigned char kSlotC = 5; // the tool's rotary axis
constexpr unsigned char kLetterC = 'C' - 'A';
constexpr unsigned char kLetterD = 'D' - 'A';
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = kPi / 180.0;
constexpr double kLengthTol = 0.001; // a count that divides the length within this makes no extra stroke
constexpr char kPrepPunch = 0;
constexpr char kPrepTurn = 4;
constexpr double kMaxNibblePitch = 8.0; // the longest step a nibbling stroke can take
constexpr double kArcTol = 1e-6;        // a count that divides the swept angle within this adds no stroke
constexpr double kFullCircleDeg = 360.0;

// Movers' record flags as the positioning writes them (class, 779, 780, 778, single-block stop).
constexpr char kF1 = 1, kF2 = 1, kF3 = 1, kF4 = 1, kF5 = -1;

// The steps of a line at angle j (degrees): dy follows the angle, exactly vertical at +-90.
void vLineStep(double s, double j, double& dx, double& dy) {
    const double a = j * kRadPerDeg;
    dx = s * std::cos(a);
    dy = (j == 90.0 || j == -90.0) ? s * std::sin(a) : dx * std::tan(a);
}

} // namespace

void NCT_CPathGen::PG_vGetCenterPos(double& cx, double& cy) {
    if (m_nOriginSet) {
        // The origin G72 set, once.
        cx = m_daOrigin[0];
        cy = m_daOrigin[1];
        m_nOriginSet = 0;
        m_daPatternOff[0] = m_daPatternOff[1] = 0.0;
        return;
    }
    // The pattern offset leads a block without a position of its own back to the previous pattern's
    // origin; a block that gives X or Y starts where it says.
    const bool placed = PG_bGivesPlanePosition();
    double pos[2] = {};
    for (int axis = 0; axis < 2; ++axis) {
        const unsigned char slot = static_cast<unsigned char>(axis);
        const unsigned char letter = axis == 0 ? kLetterX : kLetterY;
        // Where the tool stands, back in the frame of the part, unmirrored.
        double here = m_daWorkPos[slot] - (m_nMultiActive ? m_daPartOff[axis] : 0.0);
        double sym = here;
        PG_vSetSymmetryPos(axis, sym);
        here = sym;
        if (PG_ucGetTypeGD(letter, 0) != 0) {
            unsigned char type = 0;
            double v = 0.0;
            PG_vGetGData(letter, type, v, 0);
            char mode = 1;
            PG_vGetIncAbs(letter, mode, 0);
            PG_vCvtLengthDim(v, type);
            if (std::isfinite(v)) here = mode == 2 ? here + v : v;
        }
        pos[axis] = placed ? here : here + m_daPatternOff[axis];
        m_daPatternOff[axis] = 0.0;
    }
    cx = pos[0];
    cy = pos[1];
}

bool NCT_CPathGen::PG_bGivesPlanePosition() const {
    return PG_ucGetTypeGD(kLetterX, 0) != 0 || PG_ucGetTypeGD(kLetterY, 0) != 0;
}

unsigned char NCT_CPathGen::PG_bPositioning(unsigned char arg, char kind, char punch) {
    const unsigned char r = PG_CPathGen::PG_bPositioning(arg, kind, punch);
    // A plain move to a position leaves the previous pattern behind: the next pattern starts here.
    if (r == 1 && arg != 0 && PG_bGivesPlanePosition()) m_daPatternOff[0] = m_daPatternOff[1] = 0.0;
    return r;
}

unsigned char NCT_CPathGen::PG_bLinear(unsigned char arg) {
    const unsigned char r = PG_CPathGen::PG_bLinear(arg);
    if (r == 1 && arg != 0 && PG_bGivesPlanePosition()) m_daPatternOff[0] = m_daPatternOff[1] = 0.0;
    return r;
}

unsigned char NCT_CPathGen::PG_bPatternIdle() {
    m_nOriginSet = 0;
    return 1;
}

unsigned char NCT_CPathGen::PG_bStroke(double x, double y, char b, bool last, char c) {
    if (last && m_pExe && m_pExe->EXE_bIsFrontOfNibbleEnd()) m_nStitch = kModeEnding;
    PG_vNctPreGenInit(0, b, c);
    m_ucBlockMotion = 1;
    return PG_bGenWorkPosOnPlane(PG_BK_PUNCH, x, y, kF1, kF2, kF3, kF4, kF5, 0);
}

unsigned char NCT_CPathGen::PG_bLastNibbleStroke(double x, double y) {
    // Unless stitch codes run the sequence or it goes on in the next block, the run ends here.
    const bool frontOfEnd = m_pExe && m_pExe->EXE_bIsFrontOfNibbleEnd();
    if (!frontOfEnd && m_nStitch != kModeRunning) m_nStitch = kModeOff;
    return PG_bStroke(x, y, static_cast<char>(kStrokeNibble), true, kNibbleLast);
}

unsigned char NCT_CPathGen::PG_bTurnTool(double angle) {
    PG_vNctPreGenInit(0, kPrepTurn, 0);
    m_ucBlockMotion = 1;
    return PG_bGenWorkPosOnAxis(PG_BK_PUNCH, kSlotC, angle, kF1, kF2, kF3, kF4, kF5);
}

unsigned char NCT_CPathGen::PG_bEndPattern(bool turned) {
    if (NCT_CExecutor* exe = PG_pNctExe()) exe->EXE_bNCTReturnPattern();
    return turned ? PG_bTurnTool(0.0) : 1;
}

unsigned char NCT_CPathGen::PG_bNctBHC(unsigned char arg) {
    if (arg == 0) return PG_bPatternIdle();
    double r = 0.0;
    (void)PG_bLength('I', r);
    const double j = PG_dGetDataGD(kLetterJ, 0);
    int k = 0;
    if (!bCount(PG_dGetDataGD(kLetterK, 0), k) || !std::isfinite(j)) return PG_bError(ERR_NCT_PATTERN);
    const bool turn = PG_ucGetTypeGD(kLetterC, 0) != 0;
    const double c = PG_dGetDataGD(kLetterC, 0);
    double cx = 0.0, cy = 0.0;
    PG_vGetCenterPos(cx, cy);
    // No hole: no stroke, and no stroke to take the pattern offset from.
    if (k < 1) return PG_bEndPattern(false);
    const double step = 2.0 * kPi / k;
    double x = cx, y = cy;
    for (int i = 0; i < k; ++i) {
        if (turn) {
            const unsigned char w = PG_bTurnTool(c + i * step * kDegPerRad);
            if (w != 1) return w;
        }
        const double a = i * step + j * kRadPerDeg;
        x = cx + r * std::cos(a);
        y = cy + r * std::sin(a);
        const unsigned char w = PG_bStroke(x, y, kPrepPunch, i == k - 1);
        if (w != 1) return w;
    }
    m_daPatternOff[0] = cx - x;
    m_daPatternOff[1] = cy - y;
    return PG_bEndPattern(turn);
}

unsigned char NCT_CPathGen::PG_bNctARC(unsigned char arg) {
    if (arg == 0) return PG_bPatternIdle();
    double r = 0.0;
    (void)PG_bLength('I', r);
    const double j = PG_dGetDataGD(kLetterJ, 0);
    const double p = PG_dGetDataGD(kLetterP, 0);
    int k = 0;
    if (!bCount(PG_dGetDataGD(kLetterK, 0), k) || !std::isfinite(j) || !std::isfinite(p))
        return PG_bError(ERR_NCT_PATTERN);
    const bool turn = PG_ucGetTypeGD(kLetterC, 0) != 0;
    const double c = PG_dGetDataGD(kLetterC, 0);
    double cx = 0.0, cy = 0.0;
    PG_vGetCenterPos(cx, cy);
    for (int i = 0; i < k; ++i) {
        if (turn) {
            const unsigned char w = PG_bTurnTool(c + i * p);
            if (w != 1) return w;
        }
        const double a = (i * p + j) * kRadPerDeg;
        const unsigned char w =
            PG_bStroke(cx + r * std::cos(a), cy + r * std::sin(a), kPrepPunch, i == k - 1);
        if (w != 1) return w;
    }
    return PG_bEndPattern(turn && k > 0);
}

unsigned char NCT_CPathGen::PG_bNctLAA(unsigned char arg) {
    if (arg == 0) return PG_bPatternIdle();
    double pitch = 0.0;
    (void)PG_bLength('I', pitch);
    const double j = PG_dGetDataGD(kLetterJ, 0);
    int k = 0;
    if (!bCount(PG_dGetDataGD(kLetterK, 0), k) || !std::isfinite(j)) return PG_bError(ERR_NCT_PATTERN);
    const bool turn = PG_ucGetTypeGD(kLetterC, 0) != 0 && k > 0;
    double cx = 0.0, cy = 0.0;
    PG_vGetCenterPos(cx, cy);
    if (turn) {
        const unsigned char w = PG_bTurnTool(PG_dGetDataGD(kLetterC, 0));
        if (w != 1) return w;
    }
    double dx = 0.0, dy = 0.0;
    vLineStep(pitch, j, dx, dy);
    // The origin itself is not struck.
    for (int i = 1; i <= k; ++i) {
        const unsigned char w = PG_bStroke(cx + i * dx, cy + i * dy, kPrepPunch, i == k);
        if (w != 1) return w;
    }
    return PG_bEndPattern(turn);
}

unsigned char NCT_CPathGen::PG_bNctPNCL(unsigned char arg) {
    return arg == 0 ? PG_bPatternIdle() : PG_bAlongLine(false);
}

unsigned char NCT_CPathGen::PG_bNctNBLL(unsigned char arg) {
    return arg == 0 ? PG_bPatternIdle() : PG_bAlongLine(true);
}

unsigned char NCT_CPathGen::PG_bAlongLine(bool nibble) {
    double len = 0.0, width = 0.0, pitch = 0.0, d = 0.0;
    (void)PG_bLength('I', len);
    (void)PG_bLength('P', width);
    (void)PG_bLength('Q', pitch);
    (void)PG_bLength('D', d);
    const double j = PG_dGetDataGD(kLetterJ, 0);
    if (!std::isfinite(j) || !std::isfinite(len) || !std::isfinite(width)) return PG_bError(ERR_NCT_PATTERN);
    // The pitch divides the length: it must be above 0; the nibbling pitch is at most what the tool can
    // step, and the largest punching pitch may not be less than D.
    if (nibble ? !(pitch > 0.0 && pitch <= kMaxNibblePitch)
               : (!(pitch > 0.0) || (PG_ucGetTypeGD(kLetterD, 0) != 0 && d > pitch)))
        return PG_bError(ERR_NCT_PATTERN);
    const double ratio = len / pitch;
    int n = 0;
    if (!bCount(std::fabs(ratio), n)) return PG_bError(ERR_NCT_PATTERN);
    if (std::fabs(n * pitch - std::fabs(len)) > kLengthTol) ++n;
    const double a = j * kRadPerDeg;
    const double ox = -width / 2.0 * std::sin(a);
    const double oy = width / 2.0 * std::cos(a);
    double cx = 0.0, cy = 0.0;
    PG_vGetCenterPos(cx, cy);
    const double endX = cx + len * std::cos(a);
    const double endY = cy + len * std::sin(a);
    // A length of 0 makes no step: only the stroke at the end point, which is the start.
    double dx = 0.0, dy = 0.0;
    if (n > 0) vLineStep(len / n, j, dx, dy);
    // Nibbling: the first stroke opens the sequence, the others follow it.
    const char b = nibble ? static_cast<char>(kStrokeNibble) : kPrepPunch;
    for (int i = 0; i < n; ++i) {
        const unsigned char w = PG_bStroke(cx + i * dx + ox, cy + i * dy + oy, b, false,
                                           nibble && i == 0 ? kNibbleFirst : kNibbleNext);
        if (w != 1) return w;
    }
    // Nibbling: the last stroke ends the run, as along an arc, so that the continuous punching stops with
    // it (a line that took the first stroke's mark for its last kept the ram punching into the next block).
    const double lastX = endX + ox, lastY = endY + oy;
    const unsigned char w =
        nibble ? PG_bLastNibbleStroke(lastX, lastY) : PG_bStroke(lastX, lastY, b, true, 0);
    if (w != 1) return w;
    m_daPatternOff[0] = endX - lastX;
    m_daPatternOff[1] = endY - lastY;
    return PG_bEndPattern(false);
}

unsigned char NCT_CPathGen::PG_bNctGRDX(unsigned char arg) {
    return arg == 0 ? PG_bPatternIdle() : PG_bGrid(true);
}

unsigned char NCT_CPathGen::PG_bNctGRDY(unsigned char arg) {
    return arg == 0 ? PG_bPatternIdle() : PG_bGrid(false);
}

unsigned char NCT_CPathGen::PG_bGrid(bool rowsAlongX) {
    double pi = 0.0, pj = 0.0;
    (void)PG_bLength('I', pi);
    (void)PG_bLength('J', pj);
    int p = 0, k = 0;
    if (!bCount(PG_dGetDataGD(kLetterP, 0), p) || !bCount(PG_dGetDataGD(kLetterK, 0), k))
        return PG_bError(ERR_NCT_PATTERN);
    double cx = 0.0, cy = 0.0;
    PG_vGetCenterPos(cx, cy);
    // Along X: P steps of I in each of the K + 1 rows J apart; along Y: K steps of J in each of the P + 1
    // columns I apart.
    const int steps = rowsAlongX ? p : k;
    const int rows = rowsAlongX ? k : p;
    const double along = rowsAlongX ? pi : pj;
    const double across = rowsAlongX ? pj : pi;
    // Every point of the grid but the origin, the last one with the nibbling-end check.
    const long total = static_cast<long>(steps + 1) * (rows + 1) - 1;
    long made = 0;
    auto point = [&](double a, double b) {
        const bool last = ++made == total;
        return rowsAlongX ? PG_bStroke(cx + a, cy + b, kPrepPunch, last)
                          : PG_bStroke(cx + b, cy + a, kPrepPunch, last);
    };
    double a = 0.0;
    for (int r = 0; r <= rows; ++r) {
        const double b = r * across;
        if (r > 0) {
            const unsigned char w = point(a, b); // over to the next row
            if (w != 1) return w;
        }
        for (int j = 1; j <= steps; ++j) {
            a = (r % 2 == 0 ? j : steps - j) * along;
            const unsigned char w = point(a, b);
            if (w != 1) return w;
        }
    }
    return PG_bEndPattern(false);
}

unsigned char NCT_CPathGen::PG_bNctNBLA(unsigned char arg) {
    return arg == 0 ? PG_bPatternIdle() : PG_bAlongArc(true);
}

unsigned char NCT_CPathGen::PG_bNctPNCA(unsigned char arg) {
    return arg == 0 ? PG_bPatternIdle() : PG_bAlongArc(false);
}

unsigned char NCT_CPathGen::PG_bAlongArc(bool nibble) {
    double radius = 0.0, pitch = 0.0, d = 0.0;
    (void)PG_bLength('I', radius);
    (void)PG_bLength('Q', pitch);
    (void)PG_bLength('D', d);
    const double j = PG_dGetDataGD(kLetterJ, 0);
    const double k = PG_dGetDataGD(kLetterK, 0);
    const double width = PG_dGetDataGD(kLetterP, 0);
    if (!std::isfinite(j) || !std::isfinite(k) || !std::isfinite(width) || !std::isfinite(radius))
        return PG_bError(ERR_NCT_PATTERN);
    if (nibble ? !(pitch > 0.0 && pitch <= kMaxNibblePitch)
               : (!(pitch > 0.0) || (PG_ucGetTypeGD(kLetterD, 0) != 0 && d > pitch)))
        return PG_bError(ERR_NCT_PATTERN);
    // The strokes run on the radius of the tool's centre; a tool centre on the pattern's centre has no
    // angular pitch.
    const double r = radius + width / 2.0;
    if (!(std::fabs(r) > 0.0)) return PG_bError(ERR_NCT_PATTERN);
    double a = pitch / r;
    if (k < 0.0) a = -a;
    const double total = k * kRadPerDeg;
    int n = 0;
    if (!bCount(total / a, n)) return PG_bError(ERR_NCT_PATTERN);
    if (std::fabs(n * a - total) > kArcTol) ++n;
    if (n > 0) a = total / n;
    const bool closed = k == kFullCircleDeg || k == -kFullCircleDeg;
    if (closed && n > 0) --n;
    const bool turn = PG_ucGetTypeGD(kLetterC, 0) != 0;
    const double c = PG_dGetDataGD(kLetterC, 0);
    if (turn && !std::isfinite(c)) return PG_bError(ERR_NCT_PATTERN);
    double cx = 0.0, cy = 0.0;
    PG_vGetCenterPos(cx, cy);
    const double start = j * kRadPerDeg;
    const char b = nibble ? static_cast<char>(kStrokeNibble) : kPrepPunch;
    for (int i = 0; i < n; ++i) {
        if (turn) {
            const unsigned char w = PG_bTurnTool(c + i * a * kDegPerRad);
            if (w != 1) return w;
        }
        const double t = i * a + start;
        const unsigned char w = PG_bStroke(cx + r * std::cos(t), cy + r * std::sin(t), b, false,
                                           nibble && i == 0 ? kNibbleFirst : kNibbleNext);
        if (w != 1) return w;
    }
    if (turn) {
        const unsigned char w = PG_bTurnTool(c + k);
        if (w != 1) return w;
    }
    // The last stroke at the end of the arc (of a closed circle: one pitch before the start). A
    // nibbling sequence that goes on in the next block keeps its state.
    const double end = (j + k) * kRadPerDeg - (closed ? a : 0.0);
    const double lastX = cx + r * std::cos(end), lastY = cy + r * std::sin(end);
    const unsigned char w =
        nibble ? PG_bLastNibbleStroke(lastX, lastY) : PG_bStroke(lastX, lastY, b, true, 0);
    if (w != 1) return w;
    m_daPatternOff[0] = cx + radius * std::cos((j + k) * kRadPerDeg) - lastX;
    m_daPatternOff[1] = cy + radius * std::sin((j + k) * kRadPerDeg) - lastY;
    return PG_bEndPattern(turn);
}

unsigned char NCT_CPathGen::PG_bNctSHP(unsigned char arg) {
    if (arg == 0) return PG_bPatternIdle();
    double len = 0.0, tl = 0.0, tw = 0.0, ext = 0.0;
    (void)PG_bLength('I', len);
    (void)PG_bLength('P', tl);
    (void)PG_bLength('D', ext);
    if (PG_ucGetTypeGD(kLetterQ, 0) != 0)
        (void)PG_bLength('Q', tw);
    else
        tw = tl;
    const double j = PG_dGetDataGD(kLetterJ, 0);
    if (!std::isfinite(len) || len < 0.0) return PG_bError(ERR_NCT_SHAPE_LENGTH);
    // The tool's length steps the shape: it must be a length, and its width on the same side.
    if (!std::isfinite(tl) || !std::isfinite(tw) || !std::isfinite(ext) || !std::isfinite(j) || tl == 0.0 ||
        tl * tw < 0.0)
        return PG_bError(ERR_NCT_SHAPE_TOOL);
    const double p = std::fabs(tl);
    const double a = j * kRadPerDeg;
    const double ox = -tw / 2.0 * std::sin(a) - ext * std::cos(a) + p / 2.0 * std::cos(a);
    const double oy = tw / 2.0 * std::cos(a) - ext * std::sin(a) + p / 2.0 * std::sin(a);
    const double f = len - p + 2.0 * ext;
    // A shape shorter than the tool has no stroke count.
    int n = 0;
    if (!bCount(f / p, n)) return PG_bError(ERR_NCT_SHAPE_LENGTH);
    ++n;
    const double s = f / n;
    const double dx = s * std::cos(a);
    const double dy = j == 90.0 ? s : j == -90.0 ? -s : dx * std::tan(a);
    const bool turn = PG_ucGetTypeGD(kLetterC, 0) != 0;
    double cx = 0.0, cy = 0.0;
    PG_vGetCenterPos(cx, cy);
    if (turn) {
        const unsigned char w = PG_bTurnTool(PG_dGetDataGD(kLetterC, 0));
        if (w != 1) return w;
    }
    for (int i = 0; i < n; ++i) {
        const unsigned char w = PG_bStroke(cx + ox + i * dx, cy + oy + i * dy, kPrepPunch, false);
        if (w != 1) return w;
    }
    const double lastX = cx + ox + f * std::cos(a), lastY = cy + oy + f * std::sin(a);
    const unsigned char w = PG_bStroke(lastX, lastY, kPrepPunch, true);
    if (w != 1) return w;
    m_daPatternOff[0] = cx + len * std::cos(a) - lastX;
    m_daPatternOff[1] = cy + len * std::sin(a) - lastY;
    return PG_bEndPattern(turn);
}

unsigned char NCT_CPathGen::PG_bNctSQR(unsigned char arg) {
    if (arg == 0) return PG_bPatternIdle();
    double si = 0.0, sj = 0.0, p = 0.0, q = 0.0;
    (void)PG_bLength('I', si);
    (void)PG_bLength('J', sj);
    (void)PG_bLength('P', p);
    if (PG_ucGetTypeGD(kLetterQ, 0) != 0)
        (void)PG_bLength('Q', q);
    else
        q = p;
    // The tool sizes divide the sides.
    if (!(p > 0.0) || !(q > 0.0) || !std::isfinite(p) || !std::isfinite(q)) return PG_bError(ERR_NCT_SQUARE);
    if (!std::isfinite(si) || !std::isfinite(sj)) return PG_bError(ERR_NCT_PATTERN);
    const double wx = si > 0.0 ? -p / 2.0 : p / 2.0;
    const double wy = sj > 0.0 ? -q / 2.0 : q / 2.0;
    int mx = 0, my = 0;
    // (|side| - tool) / tool + 1 strokes per side; a side of 0 has none.
    const double rx = (std::fabs(si) - p) / p, ry = (std::fabs(sj) - q) / q;
    if (si != 0.0 && !bCount(rx < 0.0 ? 0.0 : rx, mx)) return PG_bError(ERR_NCT_PATTERN);
    if (sj != 0.0 && !bCount(ry < 0.0 ? 0.0 : ry, my)) return PG_bError(ERR_NCT_PATTERN);
    if (si != 0.0) ++mx;
    if (sj != 0.0) ++my;
    const double sx = mx > 0 ? si / mx : 0.0;
    const double sy = my > 0 ? sj / my : 0.0;
    const bool turn = PG_ucGetTypeGD(kLetterC, 0) != 0;
    double cx = 0.0, cy = 0.0;
    PG_vGetCenterPos(cx, cy);
    if (turn) {
        const unsigned char w = PG_bTurnTool(PG_dGetDataGD(kLetterC, 0));
        if (w != 1) return w;
    }
    const long total = 2L * mx + 2L * my;
    long made = 0;
    auto stroke = [&](double x, double y) { return PG_bStroke(x, y, kPrepPunch, ++made == total); };
    for (int i = 0; i < mx; ++i)
        if (const unsigned char w = stroke(cx - wx + i * sx, cy - wy); w != 1) return w;
    for (int i = 0; i < my; ++i)
        if (const unsigned char w = stroke(cx + si + wx, cy - wy + i * sy); w != 1) return w;
    for (int i = 0; i < mx; ++i)
        if (const unsigned char w = stroke(cx + si + wx - i * sx, cy + sj + wy); w != 1) return w;
    for (int i = 0; i < my; ++i)
        if (const unsigned char w = stroke(cx - wx, cy + sj + wy - i * sy); w != 1) return w;
    if (NCT_CExecutor* exe = PG_pNctExe()) exe->EXE_bNCTReturnPattern();
    // Back to the origin without a stroke.
    PG_vNctPreGenInit(0, kPrepTurn, 0);
    m_ucBlockMotion = 1;
    unsigned char w = PG_bGenWorkPosOnPlane(PG_BK_PUNCH, cx, cy, kF1, kF2, kF3, kF4, kF5, 0);
    if (w == 1 && turn) w = PG_bTurnTool(0.0);
    return w;
}
