// Radius compensation: the modes and the D word, the compensation step of a block's end point, the
// preparation record, the queue of corner moves, the look-ahead on the plane and the offset point of one
// element.
//
// While the compensation runs, the end positions of the two plane slots hold the compensated point (the
// command position the records go to), and m_vCompProgEnd the programmed one, from which the next block's
// words continue (PG_bSetFullEndPos puts it back before the block's end point is computed).
#include "ERR_TErrorCodes.h"
#include "PG_CPathGen.h"
#include "PG_CompGeo.h"

#include "EXE_CExecutor.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"
#include "ll_CMother.h"

#include <cmath>
#include <new>

namespace M = PG_Map;
namespace G = PG_CompGeo;

namespace {

// Compensation modes (the mode byte): G41, G42, G40.
constexpr unsigned char kLeft = 0;
constexpr unsigned char kRight = 1;
constexpr unsigned char kOff = 2;

// Highest D number of the radius table.
constexpr int kMaxDNumber = 128;

// Per-path parameters of the compensation (map kind 1, + 500 x path).
constexpr int kdIgnoreComp = M::L::nKind1(0, 50);         // 10818 1.0: a tool-path channel ignores it
constexpr int kdRadiusIsRadius = M::L::nKind1(0, 72);     // 10840 0.0: offsets are diameters
constexpr int kdCompPerpendicular = M::L::nKind1(0, 128); // 10896 1.0: start-up and cancel perpendicular
constexpr int kdCornerAngleMax = M::L::nKind1(0, 130);    // 10898 largest automatic corner angle (degrees)
constexpr int kdAutoCornerComp = M::L::nKind1(0, 131);    // 10899 1.0: corner override under G62
constexpr int kdInnerArcMin = M::L::nKind1(0, 132);       // 10900 lower limit of the inner-arc feed factor
constexpr int kdCompFallback = M::L::nKind1(0, 154);      // 10922 1.0: an impossible compensation is left out
static_assert(kdIgnoreComp == 10818 && kdRadiusIsRadius == 10840 && kdCompPerpendicular == 10896);
static_assert(kdCornerAngleMax == 10898 && kdAutoCornerComp == 10899 && kdInnerArcMin == 10900);
static_assert(kdCompFallback == 10922);

// The tool-path screens run as path 2 and read the ignore switch of that path.
constexpr int kToolPathParamPath = 2;

// Node kinds of the corner queue.
constexpr int kNodeLine = 2;
constexpr int kNodeArc = 3;

// Automatic corner angle limits (degrees).
constexpr double kAutoCornerMin = 2.0;
constexpr double kAutoCornerDefault = 178.0;

// A centre word written by the compensation: with a decimal point, relative to the arc's start.
constexpr std::uint8_t kTypeDecimal = 2;
constexpr std::uint8_t kAttrIncrementalCentre = 2;

// One queued corner move.
class TCornerNode : public ll_CSun {
public:
    int nKind = kNodeLine;
    G::V vEnd{};
    G::V vCentre{};
    signed char cDir = 1;
};

} // namespace

bool PG_CPathGen::PG_bCompFallbackOn() const {
    return (m_ucGraphics && m_bGraphicsFallback.load(std::memory_order_acquire)) ||
           PG_bParamOn(kdCompFallback);
}

// ---------------------------------------------------------------------------------------------------------
// Small helpers

double PG_CPathGen::PG_dCompRadiusNow() const {
    return m_dCompRadius;
}

unsigned char PG_CPathGen::PG_ucCompModeNow() const {
    // A block whose compensation the look-ahead suspended (the next block cannot continue the path)
    // runs as the cancelling block.
    if (PG_usModal(EXE_GM_RADIUS_COMP) == EXE_MC_RCOMP_OFF) return kOff;
    return m_ucCompMode;
}

bool PG_CPathGen::PG_bCompArc(std::uint16_t code) const {
    return code == EXE_MC_ARC_CW || code == EXE_MC_ARC_CCW || code == EXE_MC_ARC_3P;
}

unsigned char PG_CPathGen::PG_bCompError(unsigned char number) {
    if (m_ucCompQuiet) return 0;
    return PG_bError(number);
}

unsigned char PG_CPathGen::PG_bCompNextError(unsigned char number) {
    if (m_ucCompQuiet) return 0;
    return PG_bNextError(number);
}

void PG_CPathGen::PG_vCompQueueLine(const PG_TCompVec& p) {
    auto* n = new (std::nothrow) TCornerNode;
    if (!n) return;
    n->nKind = kNodeLine;
    n->vEnd = p;
    m_CornerList.ll_vLastAddList(n);
}

void PG_CPathGen::PG_vCompQueueArc(const PG_TCompVec& p, const PG_TCompVec& centre, signed char dir) {
    auto* n = new (std::nothrow) TCornerNode;
    if (!n) return;
    n->nKind = kNodeArc;
    n->vEnd = p;
    n->vCentre = centre;
    n->cDir = dir;
    m_CornerList.ll_vLastAddList(n);
}

void PG_CPathGen::PG_vCompMirrorSwap() {
    PG_TCompPrep& p = m_tCompPrep;
    if (p.ucSide == kLeft)
        p.ucSide = kRight;
    else if (p.ucSide == kRight)
        p.ucSide = kLeft;
    if (p.usNextComp == EXE_MC_RCOMP_LEFT)
        p.usNextComp = EXE_MC_RCOMP_RIGHT;
    else if (p.usNextComp == EXE_MC_RCOMP_RIGHT)
        p.usNextComp = EXE_MC_RCOMP_LEFT;
    p.cCurDir = static_cast<signed char>(-p.cCurDir);
    p.cNextDir = static_cast<signed char>(-p.cNextDir);
}

void PG_CPathGen::PG_vResetComp() {
    m_CornerList.ll_vDelListAll();
    m_CornerList2.ll_vDelListAll();
    if (m_ucCompHeld) {
        // The tool stands at the compensated point: that is where the generator continues.
        m_ucCompHeld = 0;
    }
    m_ucCompActive = 0;
    m_ucTipApplied = 0;
    m_vTipShift = {};
    m_nAutoCorner = 0;
    m_nFeedScale = 0;
    m_dFeedScale = 1.0;
    m_nToolPosSign = 0;
}

// ---------------------------------------------------------------------------------------------------------
// G41, G42, D

void PG_CPathGen::PG_vRCompLeft(unsigned char) {
    m_ucCompMode = kLeft;
}

void PG_CPathGen::PG_vRCompRight(unsigned char) {
    m_ucCompMode = kRight;
}

unsigned char PG_CPathGen::PG_bRCompDataD(unsigned char) {
    double v = PG_dGetDataGD('D' - 'A', 0);
    // The number is checked before it becomes an integer: a value that is no number, or beyond the
    // table, selects nothing.
    if (!std::isfinite(v)) return PG_bError(ERR_TOOL_OFFSET);
    v = std::fabs(v);
    if (v >= kMaxDNumber + 1.0) return PG_bError(ERR_TOOL_OFFSET);
    const int d = static_cast<int>(v);
    if (d == 0) {
        m_nDNo = 0;
        m_dCompRadius = 0.0;
        return 1;
    }
    double radius = PG_dTable(M::kdToolRadius + d + M::kKind0Stride * m_ucParamPath);
    if (!std::isfinite(radius)) return PG_bError(ERR_TOOL_OFFSET);
    if (la_bIsEQ(PG_dParam(kdRadiusIsRadius), 0.0)) radius *= 0.5;
    m_nDNo = d;
    m_dCompRadius = radius;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Preparation record and the conditions read from it

void PG_CPathGen::PG_vSetPrepareComp(const PG_TCompVec& start, const PG_TCompVec& next, unsigned char nextPos,
                                     unsigned char mode, std::uint16_t nextComp, double curRadius,
                                     double nextRadius, std::uint16_t curCode, std::uint16_t nextCode,
                                     const PG_TCompVec& curCentre, const PG_TCompVec& nextCentre,
                                     signed char curDir, signed char nextDir) {
    PG_TCompPrep& p = m_tCompPrep;
    p.vP0 = start;
    p.vP2 = next;
    p.ucNextPos = nextPos;
    p.ucSide = mode;
    p.usNextComp = nextComp == 0 ? static_cast<std::uint16_t>(EXE_MC_RCOMP_OFF) : nextComp;
    p.dCurRadius = curRadius;
    // The lathes compensate by one nose radius throughout.
    p.dNextRadius = PG_bIsTurning() ? curRadius : nextRadius;
    p.usCurCode = curCode;
    p.usNextCode = nextCode;
    p.vCurCentre = curCentre;
    p.vNextCentre = nextCentre;
    p.cCurDir = curDir;
    p.cNextDir = nextDir;
}

char PG_CPathGen::PG_cEtcChkCompChange() const {
    const PG_TCompPrep& p = m_tCompPrep;
    if (p.usNextComp == EXE_MC_RCOMP_OFF) return 0;
    if (p.ucSide == kLeft && p.usNextComp == EXE_MC_RCOMP_RIGHT) return 1;
    if (p.ucSide == kRight && p.usNextComp == EXE_MC_RCOMP_LEFT) return 1;
    return p.dCurRadius * p.dNextRadius < 0.0 ? 1 : 0;
}

bool PG_CPathGen::PG_bEtcIsAutoCorner(double angle) const {
    double maxDeg = PG_dParam(kdCornerAngleMax);
    if (!(maxDeg > 2.0 && maxDeg <= kAutoCornerDefault)) maxDeg = kAutoCornerDefault;
    const double turn = G::kTwoPi - angle;
    return turn >= kAutoCornerMin * G::kPi / 180.0 && turn <= maxDeg * G::kPi / 180.0;
}

// ---------------------------------------------------------------------------------------------------------
// Offset point of one element

void PG_CPathGen::PG_vGetCompLineCrossPos(const PG_TCompVec& a, const PG_TCompVec& b, char end, char next,
                                          PG_TCompVec& out) const {
    const PG_TCompPrep& p = m_tCompPrep;
    G::V d;
    G::unit(G::sub(b, a), d);
    bool toLeft = p.ucSide == kLeft;
    if (next && p.usNextComp != EXE_MC_RCOMP_OFF) toLeft = p.usNextComp == EXE_MC_RCOMP_LEFT;
    const G::V n = toLeft ? G::left(d) : G::right(d);
    const double r = next && !PG_bIsTurning() ? p.dNextRadius : p.dCurRadius;
    out = G::add(end ? b : a, G::mul(n, r));
}

unsigned char PG_CPathGen::PG_bGetCompArcCrossPos(const PG_TCompVec& a, const PG_TCompVec& b, char end,
                                                  char next, PG_TCompVec& out) {
    const PG_TCompPrep& p = m_tCompPrep;
    // An arc cannot be the block that cancels the compensation.
    if (next && p.usNextComp == EXE_MC_RCOMP_OFF) return PG_bCompNextError(ERR_COMP_CANCEL_ARC);
    const G::V centre = next ? p.vNextCentre : p.vCurCentre;
    const signed char dir = next ? p.cNextDir : p.cCurDir;
    const G::V point = end ? b : a;
    G::V t;
    if (!G::tangent(centre, point, dir, t)) return PG_bCompError(ERR_COMP_INTERFERENCE);
    bool toLeft = p.ucSide == kLeft;
    if (next && p.usNextComp != EXE_MC_RCOMP_OFF) toLeft = p.usNextComp == EXE_MC_RCOMP_LEFT;
    const G::V n = toLeft ? G::left(t) : G::right(t);
    const double r = next && !PG_bIsTurning() ? p.dNextRadius : p.dCurRadius;
    out = G::add(point, G::mul(n, r));
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Look-ahead on the plane

unsigned char PG_CPathGen::PG_bSetCurPosOnPlane() {
    const unsigned char a = m_tPlane.ucSlot[0], b = m_tPlane.ucSlot[1];
    PG_vSetCommandPos(m_tPlane.ucAxis[0], a, 0);
    PG_vSetCommandPos(m_tPlane.ucAxis[1], b, 0);
    PG_bSetPolarWorkPos(0);
    PG_vSetWorkPos(m_tPlane.ucAxis[0], a, 0);
    PG_vSetWorkPos(m_tPlane.ucAxis[1], b, 0);
    PG_vSetMSEndPos(m_tPlane.ucAxis[0], a, 0);
    PG_vSetMSEndPos(m_tPlane.ucAxis[1], b, 0);
    PG_vSetRotEndPos(0);
    return 1;
}

unsigned char PG_CPathGen::PG_bGetNextPosOnPlane(double& x, double& y) {
    // The last block of a finishing profile is followed by the cycle's return to its start point.
    if (m_pExe && m_pAct) {
        const EXE_TFlow& f = m_pExe->EXE_rGetFlow();
        if (f.ucCycSeqState == kSeqFinish && f.nQLine > 0 && m_pAct->nLine == f.nQLine) {
            x = m_daCycStart[0];
            y = m_daCycStart[1];
            return 1;
        }
    }
    if (!m_pNext || m_pNext->ucFound == 0) return 2;
    const unsigned char a = m_tPlane.ucSlot[0], b = m_tPlane.ucSlot[1];
    if (a >= kSlots || b >= kSlots) return 2;
    // The next block's end through the whole chain of its own words; every touched array comes back.
    double cmd[kSlots], work[kSlots], ms[kSlots], plain[kSlots], end[kSlots];
    unsigned char attr[kSlots], type[kSlots];
    for (int s = 0; s < kSlots; ++s) {
        cmd[s] = m_daCmdValue[s];
        work[s] = m_daWorkPos[s];
        ms[s] = m_daMSEndPos[s];
        plain[s] = m_daPlainEndPos[s];
        end[s] = m_daEndPos[s];
        attr[s] = m_ucaCmdAttr[s];
        type[s] = m_ucaCmdType[s];
    }
    const double polarR = m_dPolarRadius, polarA = m_dPolarAngle;
    PG_vSetGivenEndPos(1);
    PG_vSetRotEndPos(1);
    x = m_daEndPos[a];
    y = m_daEndPos[b];
    for (int s = 0; s < kSlots; ++s) {
        m_daCmdValue[s] = cmd[s];
        m_daWorkPos[s] = work[s];
        m_daMSEndPos[s] = ms[s];
        m_daPlainEndPos[s] = plain[s];
        m_daEndPos[s] = end[s];
        m_ucaCmdAttr[s] = attr[s];
        m_ucaCmdType[s] = type[s];
    }
    m_dPolarRadius = polarR;
    m_dPolarAngle = polarA;
    if (!std::isfinite(x) || !std::isfinite(y)) return 2;
    return 1;
}

unsigned char PG_CPathGen::PG_bGetCurArcOnPlane(PG_TCompVec& centre, signed char& dir) {
    const unsigned char a = m_tPlane.ucSlot[0], b = m_tPlane.ucSlot[1];
    dir = m_usCurCode == EXE_MC_ARC_CCW ? -1 : 1;
    if (PG_ucGetTypeGD(m_ucRadiusLetter, 0) != 0 && m_pAct) {
        // An R arc is drawn from the compensated start, which would move its centre: the centre goes into
        // the block as its I, J, K words, from the programmed start (work coordinates, block units).
        double radius = PG_dGetDataGD(m_ucRadiusLetter, 0);
        PG_vCvtLengthDim(radius, PG_ucGetTypeGD(m_ucRadiusLetter, 0));
        double c1 = 0.0, c2 = 0.0;
        if (PG_bEtcCalcArcCen(static_cast<char>(dir), m_daOldWorkPos[a], m_daOldWorkPos[b], m_daWorkPos[a],
                              m_daWorkPos[b], radius, a, b, c1, c2, 0) == 0)
            return 0;
        const double unit = PG_usModal(EXE_GM_UNITS) == EXE_MC_INCH ? 25.4 : 1.0;
        const double rel[2] = {c1 - m_daOldWorkPos[a], c2 - m_daOldWorkPos[b]};
        for (int i = 0; i < 2; ++i) {
            EXE_TLetter& l = m_pAct->taLetter[m_tPlane.ucCentre[i] % EXE_kLetters];
            l.ucType = kTypeDecimal;
            l.dValue = rel[i] / unit;
            l.ucAttr = kAttrIncrementalCentre;
        }
        m_pAct->taLetter[m_ucRadiusLetter % EXE_kLetters].ucType = 0;
    }
    const double k1 = m_daArcCentre[a], k2 = m_daArcCentre[b];
    PG_vSetCenEndPos(m_tPlane.ucCentre[0], a, 0);
    PG_vSetCenEndPos(m_tPlane.ucCentre[1], b, 0);
    PG_vSetRotCenEndPos(0);
    centre = {m_daArcCentre[a], m_daArcCentre[b]};
    m_daArcCentre[a] = k1;
    m_daArcCentre[b] = k2;
    return G::finite(centre) ? 1 : 0;
}

unsigned char PG_CPathGen::PG_bGetCurArc3POnPlane(PG_TCompVec& centre, signed char& dir) {
    const unsigned char a = m_tPlane.ucSlot[0], b = m_tPlane.ucSlot[1];
    const double k1 = m_daArcCentre[a], k2 = m_daArcCentre[b];
    const double s1 = m_daArcStart[a], s2 = m_daArcStart[b];
    m_daArcStart[a] = m_tCompPrep.vP0.x;
    m_daArcStart[b] = m_tCompPrep.vP0.y;
    char d = 1;
    // The centre and direction alone: the record centre is written by the block itself.
    const unsigned char saved = m_ucRecStarted;
    const unsigned char r = PG_bGenArc3PCenterDir(d, 0);
    m_ucRecStarted = saved;
    centre = {m_daArcCentre[a], m_daArcCentre[b]};
    m_daArcCentre[a] = k1;
    m_daArcCentre[b] = k2;
    m_daArcStart[a] = s1;
    m_daArcStart[b] = s2;
    dir = static_cast<signed char>(d);
    return r == 0 ? 0 : 1;
}

unsigned char PG_CPathGen::PG_bGetNextArcOnPlane(PG_TCompVec& centre, signed char& dir) {
    if (!m_pNext) return 0;
    const unsigned char a = m_tNextPlane.ucSlot[0], b = m_tNextPlane.ucSlot[1];
    if (a >= kSlots || b >= kSlots) return 0;
    dir = m_pNext->usMainCode == EXE_MC_ARC_CCW ? -1 : 1;
    const double k1 = m_daArcCentre[a], k2 = m_daArcCentre[b];
    unsigned char r = 1;
    if (PG_ucGetTypeGD(m_ucRadiusLetter, 1) != 0) {
        r = PG_bGenCenter(a, b, m_ucRadiusLetter, static_cast<char>(dir), 1);
    } else {
        PG_vSetCenEndPos(m_tNextPlane.ucCentre[0], a, 1);
        PG_vSetCenEndPos(m_tNextPlane.ucCentre[1], b, 1);
        PG_vSetRotCenEndPos(1);
    }
    centre = {m_daArcCentre[a], m_daArcCentre[b]};
    m_daArcCentre[a] = k1;
    m_daArcCentre[b] = k2;
    if (r == 0) return 0;
    return G::finite(centre) ? 1 : 0;
}

unsigned char PG_CPathGen::PG_bGetNextArc3POnPlane(PG_TCompVec& centre, signed char& dir) {
    const unsigned char a = m_tNextPlane.ucSlot[0], b = m_tNextPlane.ucSlot[1];
    if (a >= kSlots || b >= kSlots) return 0;
    const double k1 = m_daArcCentre[a], k2 = m_daArcCentre[b];
    char d = 1;
    const unsigned char r = PG_bGenArc3PCenterDir(d, 1);
    centre = {m_daArcCentre[a], m_daArcCentre[b]};
    m_daArcCentre[a] = k1;
    m_daArcCentre[b] = k2;
    dir = static_cast<signed char>(d);
    return r == 0 ? 0 : 1;
}

void PG_CPathGen::PG_vGetOldCurPosDirOnPlane(PG_TCompVec& start, PG_TCompVec& end, PG_TCompVec& dir,
                                             double& length) const {
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    start = m_ucCompHeld ? m_vCompProgEnd : PG_TCompVec{m_daOldEndPos[a], m_daOldEndPos[b]};
    end = {m_daEndPos[a], m_daEndPos[b]};
    const G::V d = G::sub(end, start);
    length = G::len(d);
    G::unit(d, dir);
}

double PG_CPathGen::PG_dGetNextPosDirOnPlane(PG_TCompVec& dir) {
    dir = {};
    double x = 0.0, y = 0.0;
    if (PG_bGetNextPosOnPlane(x, y) != 1) return 0.0;
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    const G::V d = G::sub({x, y}, {m_daEndPos[a], m_daEndPos[b]});
    if (!G::unit(d, dir)) return 0.0;
    return G::len(d);
}

// ---------------------------------------------------------------------------------------------------------
// The compensation step of the block's end point

unsigned char PG_CPathGen::PG_bSetCompEndPos(char kind) {
    m_ucCompKind = static_cast<unsigned char>(kind);
    const unsigned char a = m_tPlane.ucSlot[0], b = m_tPlane.ucSlot[1];
    if (a >= kSlots || b >= kSlots) return 1;
    const unsigned char mode = PG_ucCompModeNow();
    const bool autoCorner =
        PG_usModal(EXE_GM_CUTTING_MODE) == EXE_MC_AUTO_CORNER && PG_bParamOn(kdAutoCornerComp);
    const bool toolPos = m_nToolPosSign != 0;
    // Nothing to compensate: no compensation in force or coming, no corner override, no G45-G48.
    if (mode == kOff && m_ucCompActive == 0 && !autoCorner && !toolPos) return 1;

    const bool planeWord =
        PG_ucGetTypeGD(m_tPlane.ucAxis[0], 0) != 0 || PG_ucGetTypeGD(m_tPlane.ucAxis[1], 0) != 0;
    const bool arcCentre =
        (m_usCurCode == EXE_MC_ARC_CW || m_usCurCode == EXE_MC_ARC_CCW) &&
        (PG_ucGetTypeGD(m_tPlane.ucCentre[0], 0) != 0 || PG_ucGetTypeGD(m_tPlane.ucCentre[1], 0) != 0);
    if (!planeWord && !arcCentre) {
        // A block without plane motion leaves the tool where the compensation put it.
        if (m_ucCompHeld) {
            m_daEndPos[a] = m_daOldEndPos[a];
            m_daEndPos[b] = m_daOldEndPos[b];
        }
        return 1;
    }

    const PG_TCompVec p1{m_daEndPos[a], m_daEndPos[b]};
    const PG_TCompVec p0 = m_ucCompHeld ? m_vCompProgEnd : PG_TCompVec{m_daOldEndPos[a], m_daOldEndPos[b]};
    m_tCompPrep.vP0 = p0;
    m_tCompPrep.vP1 = p1;
    if (mode == kOff && m_ucCompActive == 0 && !autoCorner) {
        // The tool position offset alone.
        m_tCompPrep.ucSide = kOff;
        double cx = p1.x, cy = p1.y;
        if (PG_bGetCompPos(p1.x, p1.y, cx, cy) == 0) return 0;
        m_daEndPos[a] = cx;
        m_daEndPos[b] = cy;
        return 1;
    }

    // The next block's end and its arc.
    PG_TCompVec p2 = p1;
    unsigned char nextPos = 2;
    double nx = 0.0, ny = 0.0;
    if (PG_bGetNextPosOnPlane(nx, ny) == 1) {
        p2 = {nx, ny};
        nextPos = 1;
    }
    PG_TCompVec curCentre{}, nextCentre{};
    signed char curDir = 1, nextDir = 1;
    if (m_usCurCode == EXE_MC_ARC_CW || m_usCurCode == EXE_MC_ARC_CCW) {
        if (PG_bGetCurArcOnPlane(curCentre, curDir) == 0) return 0;
    } else if (m_usCurCode == EXE_MC_ARC_3P) {
        if (PG_bGetCurArc3POnPlane(curCentre, curDir) == 0) return 0;
    }
    const std::uint16_t nextCode =
        nextPos == 1 && m_pNext ? m_pNext->usMainCode : static_cast<std::uint16_t>(EXE_MC_LINEAR);
    if ((mode != kOff || autoCorner) && nextPos == 1 && PG_bCompArc(nextCode)) {
        const unsigned char r = nextCode == EXE_MC_ARC_3P ? PG_bGetNextArc3POnPlane(nextCentre, nextDir)
                                                          : PG_bGetNextArcOnPlane(nextCentre, nextDir);
        if (r == 0) {
            if (!PG_bCompFallbackOn()) return 0;
            // The block goes uncompensated.
            m_ucCompHeld = 0;
            return 1;
        }
    }
    std::uint16_t nextComp = m_pNext && nextPos == 1 ? PG_usNextModal(EXE_GM_RADIUS_COMP)
                                                     : static_cast<std::uint16_t>(EXE_MC_RCOMP_OFF);
    double nextRadius = m_pNext ? m_pNext->dCompRadius : m_dCompRadius;
    if (!std::isfinite(nextRadius)) return PG_bNextError(ERR_TOOL_OFFSET);
    if (nextPos != 1) nextRadius = m_dCompRadius;
    // A cancelling next block may give the direction of the departure by I, J, K.
    m_ucCompNextHasIJK = 0;
    m_vCompNextIJK = {};
    m_ucCompNextCornerArc = 0;
    if (m_pNext && nextPos == 1) {
        m_ucCompNextCornerArc = m_pNext->nCornerArc != 0 ? 1 : 0;
        for (int i = 0; i < 2; ++i) {
            const unsigned char l = m_tNextPlane.ucCentre[i];
            const unsigned char type = PG_ucGetTypeGD(l, 1);
            if (type == 0 || PG_bCompArc(nextCode)) continue;
            double v = PG_dGetDataGD(l, 1);
            PG_vCvtLengthDim(v, type);
            if (!std::isfinite(v)) continue;
            (i == 0 ? m_vCompNextIJK.x : m_vCompNextIJK.y) = v;
            m_ucCompNextHasIJK = 1;
        }
    }
    PG_vSetPrepareComp(p0, p2, nextPos, mode, nextComp, PG_dCompRadiusNow(), nextRadius, m_usCurCode,
                       nextCode, curCentre, nextCentre, curDir, nextDir);
    m_tCompPrep.vP1 = p1;

    double cx = p1.x, cy = p1.y;
    if (PG_bGetCompPos(p1.x, p1.y, cx, cy) == 0) return 0;
    if (m_ucCompActive) {
        m_vCompProgEnd = p1;
        m_ucCompHeld = 1;
    } else {
        m_ucCompHeld = 0;
    }
    m_daEndPos[a] = cx;
    m_daEndPos[b] = cy;
    return 1;
}

unsigned char PG_CPathGen::PG_bGetCompPos(double x, double y, double& cx, double& cy) {
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    const bool mirrored = (m_ucaMirror[a] != 0) != (m_ucaMirror[b] != 0);
    if (mirrored) PG_vCompMirrorSwap();
    const bool fallback = PG_bCompFallbackOn();
    m_ucCompQuiet = fallback ? 1 : 0;
    // The inner-arc feed holds for the offset block that finds it (PG_vCompInnerArcFeed).
    m_nFeedScale = 0;
    const unsigned char side = m_tCompPrep.ucSide;
    PG_TCompVec out{x, y};
    unsigned char ok = 1;
    bool ignore = false;
    if (m_ucGraphics) {
        // The tool-path screens may show the programmed contour instead.
        const double sw = PG_dSys(kdIgnoreComp + M::kParamStride * kToolPathParamPath);
        ignore = la_bIsEQ(sw, 1.0) != 0;
    }
    if (m_ucCompActive && side == kOff) {
        ok = PG_bGetCompCancelPos(x, y, out.x, out.y);
        m_ucCompActive = 0;
    } else if (m_ucCompActive) {
        ok = PG_bGetCompOffsetPos(x, y, out.x, out.y);
    } else if (side == kOff || ignore) {
        out = {x, y};
        if (m_nToolPosSign != 0) {
            // G45-G48: the move grows or shrinks along its travel on each plane axis it names.
            const double amount = m_dToolPosFactor * m_dCompRadius * m_nToolPosSign;
            const unsigned char slots[2] = {a, b};
            double* coord[2] = {&out.x, &out.y};
            for (int i = 0; i < 2; ++i) {
                if (PG_ucGetTypeGD(m_tPlane.ucAxis[i], 0) == 0) continue;
                const double travel = *coord[i] - m_daOldEndPos[slots[i]];
                const double sign = travel > 0.0 ? 1.0 : (travel < 0.0 ? -1.0 : 1.0);
                *coord[i] += amount * sign;
                m_daWorkPos[slots[i]] += amount * sign;
            }
        }
    } else {
        ok = PG_bGetCompStartPos(x, y, out.x, out.y);
        m_ucCompActive = 1;
    }
    m_ucCompQuiet = 0;
    if (!ok) {
        if (!fallback) {
            if (mirrored) PG_vCompMirrorSwap();
            // The state stays as it was before the block: a failed start-up starts nothing.
            if (side != kOff && m_ucCompActive && !m_ucCompHeld) {
                m_ucCompActive = 0;
                PG_vSetMachPosByNoseType(m_tCompPrep.dCurRadius, 0);
            }
            if (side == kOff && !m_ucCompActive) m_ucCompActive = 1;
            m_CornerList.ll_vDelListAll();
            return 0;
        }
        m_CornerList.ll_vDelListAll();
        out = {x, y};
    }
    if (!G::finite(out)) {
        if (mirrored) PG_vCompMirrorSwap();
        m_CornerList.ll_vDelListAll();
        return PG_bError(ERR_COMP_INTERFERENCE);
    }
    // The tip shift of the lathes stays on every compensated point.
    if (m_ucCompActive && m_ucTipApplied) {
        out = G::add(out, m_vTipShift);
        for (ll_CSun* n = m_CornerList.ll_opFirst; n; n = n->ll_opNext)
            static_cast<TCornerNode*>(n)->vEnd = G::add(static_cast<TCornerNode*>(n)->vEnd, m_vTipShift);
    }
    if (PG_usModal(EXE_GM_CUTTING_MODE) == EXE_MC_AUTO_CORNER && PG_bParamOn(kdAutoCornerComp)) {
        double angle = 0.0;
        const unsigned char code = PG_bGetCompAng(x, y, angle);
        if (code != kAngNoTravel) {
            double ang = std::fmod(angle, G::kTwoPi);
            if (ang < G::kPi) ang = G::kTwoPi - ang;
            const unsigned char r = PG_bCompAutoCornerRequest(code == kAngNoNext ? -1.0 : ang, false, out);
            if (r != 1) {
                if (mirrored) PG_vCompMirrorSwap();
                return r;
            }
        }
    }
    if (mirrored) PG_vCompMirrorSwap();
    cx = out.x;
    cy = out.y;
    return 1;
}

unsigned char PG_CPathGen::PG_bCompAutoCornerRequest(double angle, bool, const PG_TCompVec& point) {
    if (PG_usModal(EXE_GM_MOTION) == EXE_MC_POSITIONING) return 1;
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    const char endZone = angle >= 0.0 && PG_bEtcIsAutoCorner(angle) ? 1 : 0;
    const bool arc = PG_bCompArc(m_tCompPrep.usCurCode);
    const unsigned char r = PG_bGenAutoFOvr(
        arc ? static_cast<char>(PG_BK_CIRCULAR) : static_cast<char>(m_ucCompKind), m_daOldEndPos[a],
        m_daOldEndPos[b], point.x, point.y, m_tCompPrep.vCurCentre.x, m_tCompPrep.vCurCentre.y,
        static_cast<char>(m_tCompPrep.cCurDir), static_cast<char>(m_nAutoCorner), endZone);
    m_nAutoCorner = endZone;
    return r;
}

void PG_CPathGen::PG_vCompInnerArcFeed(double x, double y) {
    // The record writer scales the feed of the block's records by the factor while its flag is set.
    const PG_TCompPrep& p = m_tCompPrep;
    m_nFeedScale = 0;
    m_dFeedScale = 1.0;
    if (PG_bIsTurning() || !PG_bCompArc(p.usCurCode)) return;
    const bool inside = (p.ucSide == kLeft && p.cCurDir == -1) || (p.ucSide == kRight && p.cCurDir == 1);
    if (!inside) return;
    const double radius = G::len(G::sub({x, y}, p.vCurCentre));
    if (!(radius > G::kSamePoint)) return;
    const double k = (radius - p.dCurRadius) / radius;
    const double limit = PG_dParam(kdInnerArcMin);
    if (limit >= 0.01 && limit <= 0.999 && std::isfinite(k)) {
        m_dFeedScale = k > limit ? k : limit;
        m_nFeedScale = 1;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The queued corner moves

unsigned char PG_CPathGen::PG_bGenAttComp(char last) {
    if (!m_CornerList.ll_opFirst) return 1;
    if (m_ucCompActive && PG_ucCompModeNow() == kOff && PG_bParamOn(kdCompPerpendicular)) {
        m_CornerList.ll_vDelListAll();
        return 1;
    }
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    // The corner moves leave the programmed work positions to the block's own words.
    const double wa = m_daWorkPos[a], wb = m_daWorkPos[b];
    for (ll_CSun* s = m_CornerList.ll_opFirst; s; s = s->ll_opNext) {
        const TCornerNode& n = *static_cast<TCornerNode*>(s);
        if (PG_usModal(EXE_GM_CUTTING_MODE) == EXE_MC_AUTO_CORNER && PG_bParamOn(kdAutoCornerComp))
            m_nCornerOvr = 1;
        const char tail = (s->ll_opNext == nullptr && last == 1) ? 1 : 0;
        unsigned char r = 1;
        if (n.nKind == kNodeArc)
            r = PG_bGenArcWorkPosOnPlane(n.vEnd.x, n.vEnd.y, n.vCentre.x, n.vCentre.y,
                                         static_cast<char>(n.cDir), tail);
        else
            r = PG_bGenWorkPosOnPlane(PG_BK_LINEAR, n.vEnd.x, n.vEnd.y, tail, 1, 1, 1, -1, 0);
        if (r != 1) {
            m_daWorkPos[a] = wa;
            m_daWorkPos[b] = wb;
            return r;
        }
        // The tool now stands at the corner point: the block starts from there.
        m_daOldEndPos[a] = n.vEnd.x;
        m_daOldEndPos[b] = n.vEnd.y;
        if (m_ucCompHeld) {
            m_daEndPos[a] = n.vEnd.x;
            m_daEndPos[b] = n.vEnd.y;
        }
    }
    m_daWorkPos[a] = wa;
    m_daWorkPos[b] = wb;
    m_CornerList.ll_vDelListAll();
    return 1;
}
