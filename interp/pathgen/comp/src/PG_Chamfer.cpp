// Chamfers and corner rounding of a linear block: which word makes the corner, the geometry of the comma
// form (",C" ",R", measured against the next block) and of the direct form of the lathes (the corner turns
// toward the axis the block does not travel), and the records, each leg compensated under G41/G42.
#include "ERR_TErrorCodes.h"
#include "PG_CPathGen.h"
#include "PG_CompGeo.h"

#include "EXE_CExecutor.h"
#include "GEO_Vector.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <cmath>

namespace G = PG_CompGeo;

namespace {

// Corner types of the selection.
constexpr unsigned char kChamfer = 0;
constexpr unsigned char kCorner = 1;
// Tells PG_bGenChamferCorner to write the block as an ordinary straight line.
constexpr unsigned char kNoCorner = 2;

// Corner form of the chamfer/corner words (per-path parameter 10850): 0 the direct form takes I/J/K or R,
// any other value C or R.
constexpr int kdCornerForm = PG_Map::L::nKind1(0, 82);
// Stops the build if the map layout moves this parameter away from 10850.
static_assert(kdCornerForm == 10850);

constexpr unsigned char kAttrIncremental = 2;
// Compensation mode "off" as PG_ucCompModeNow gives it; 0 is left and 1 is right.
constexpr unsigned char kOff = 2;

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Selection

unsigned char PG_CPathGen::PG_bSetIJKCRPos(unsigned char& type, unsigned char i, unsigned char j,
                                           unsigned char k, unsigned char c, unsigned char r) {
    // Set first, so that the early returns below leave no corner selected.
    type = kNoCorner;
    if (PG_cEtcChkAxisOnNoPlane()) return PG_bError(ERR_CORNER_OFF_PLANE);
    // The corner is measured on the programmed contour: the block's end without the compensation.
    if (m_ucCompHeld) {
        // While compensation is held, m_daEndPos carries the compensated end that
        // PG_bGenChamferCorner left there. The programmed end is put back before the block's own
        // words are applied.
        m_daEndPos[m_tPlane.ucSlot[0] % kSlots] = m_vCompProgEnd.x;
        m_daEndPos[m_tPlane.ucSlot[1] % kSlots] = m_vCompProgEnd.y;
    }
    PG_vSetGivenEndPos(0);
    PG_vSetRotEndPos(0);
    const bool gC = PG_ucGetTypeGD(c, 0) != 0, gR = PG_ucGetTypeGD(r, 0) != 0;
    const bool cmC = gC && PG_cGetCommaGD(c, 0) != 0, cmR = gR && PG_cGetCommaGD(r, 0) != 0;
    const unsigned short posC = PG_usGetPosGD(c, 0), posR = PG_usGetPosGD(r, 0);
    // When both words are given the later one decides, and the comma path is taken if that word
    // has a comma. With C at position 3 and ",R" at position 5, cmR and posC < posR hold, and the
    // rounding is chosen below.
    const bool commaPath = (cmC && cmR) || (cmC && (!gR || posR < posC)) || (cmR && (!gC || posC < posR));
    if (commaPath) {
        if (gC && gR)
            return posR < posC ? PG_bSetChamferPos(type, c, 0, 0, 0) : PG_bSetCornerRPos(type, r, 0, 0, 0);
        if (gC) return PG_bSetChamferPos(type, c, 0, 0, 0);
        return PG_bSetCornerRPos(type, r, 0, 0, 0);
    }
    // The direct form: the block travels along one plane axis (its absolute letter).
    auto absGiven = [&](unsigned char l) {
        // An incremental word does not count as travel here, so a block with incremental plane
        // words alone reaches the return of 2 below.
        return PG_ucGetTypeGD(l, 0) != 0 && PG_cGetAtrGD(l, 0) != static_cast<char>(kAttrIncremental);
    };
    const bool first = absGiven(m_tPlane.ucAxis[0]), second = absGiven(m_tPlane.ucAxis[1]);
    // 2 is neither success nor an error: no plane axis has an absolute word, so the direct form
    // does not apply, and type stays kNoCorner.
    if (!first && !second) return 2;
    // The direct form turns from the travelled axis toward the other one, so a block that gives
    // both has no defined turn.
    if (first && second) return PG_bError(ERR_CORNER_BOTH_AXES);
    // 1 means the block travels along the first plane axis, 0 along the second. The direct-form
    // geometry relies on this meaning.
    const char axisFlag = first ? 1 : 0;
    if (la_bIsEQ(PG_dParam(kdCornerForm), 0.0)) {
        // R takes precedence here: with an R word given, I, J and K are not looked at.
        if (gR) return PG_bSetCornerRPos(type, r, axisFlag, 1, 0);
        return PG_bSetChamferPosIJK(type, i, j, k, axisFlag);
    }
    if (!gC) return PG_bSetCornerRPos(type, r, axisFlag, 1, 0);
    if (gR)
        return posR < posC ? PG_bSetChamferPos(type, c, axisFlag, 1, 0)
                           : PG_bSetCornerRPos(type, r, axisFlag, 1, 0);
    return PG_bSetChamferPos(type, c, axisFlag, 1, 0);
}

// Lets the sign of a single word choose the corner: a negative value makes a chamfer, a positive
// one a rounding.
unsigned char PG_CPathGen::PG_bSetSignCRPos(unsigned char& type, unsigned char letter, char set) {
    const unsigned char t = set ? PG_ucGetTypeGED(letter, 0) : PG_ucGetTypeGD(letter, 0);
    const int sign = set ? PG_nGetSignGED(letter, 0) : PG_nGetSignGD(letter, 0);
    // Without a value or a sign the result is still 1 and type is not written, so the caller's
    // value stands.
    if (t == 0 || sign == 0) return 1;
    if (sign < 0) return PG_bSetChamferPos(type, letter, 0, 0, 1);
    return PG_bSetCornerRPos(type, letter, 0, 0, 1);
}

// Chooses between a chamfer word and a corner word, the later one winning if both are given. Form
// is passed as 0, so the size is measured against the next block even when the word has no comma.
unsigned char PG_CPathGen::PG_bSetCRPos(unsigned char& type, unsigned char chamferLetter,
                                        unsigned char cornerLetter, char set) {
    auto given = [&](unsigned char l) { return (set ? PG_ucGetTypeGED(l, 0) : PG_ucGetTypeGD(l, 0)) != 0; };
    auto pos = [&](unsigned char l) { return set ? PG_usGetPosGED(l, 0) : PG_usGetPosGD(l, 0); };
    const bool gC = given(chamferLetter), gR = given(cornerLetter);
    if (gC && gR)
        return pos(cornerLetter) < pos(chamferLetter) ? PG_bSetChamferPos(type, chamferLetter, 0, 0, set)
                                                      : PG_bSetCornerRPos(type, cornerLetter, 0, 0, set);
    if (gC) return PG_bSetChamferPos(type, chamferLetter, 0, 0, set);
    if (gR) return PG_bSetCornerRPos(type, cornerLetter, 0, 0, set);
    type = kNoCorner;
    return 1;
}

namespace {
// The block's start and end on the plane, programmed (before any compensation).
struct TLeg {
    G::V s, e;
};
} // namespace

// One chamfer (kind 0) or corner (kind 1) word.
static unsigned char chamferOrCorner(PG_CPathGen& pg, unsigned char& type, unsigned char letter,
                                     char axisFlag, char form, char set, char kind);

unsigned char PG_CPathGen::PG_bSetChamferPos(unsigned char& type, unsigned char letter, char axisFlag,
                                             char form, char set) {
    return chamferOrCorner(*this, type, letter, axisFlag, form, set, 0);
}

unsigned char PG_CPathGen::PG_bSetCornerRPos(unsigned char& type, unsigned char letter, char axisFlag,
                                             char form, char set) {
    return chamferOrCorner(*this, type, letter, axisFlag, form, set, 1);
}

// Common path of both corner words: reads and converts the value, rejects or skips unusable sizes,
// and picks the geometry. type is written just for a zero size or after the geometry succeeded; on
// an error it keeps the caller's value.
static unsigned char chamferOrCorner(PG_CPathGen& pg, unsigned char& type, unsigned char letter,
                                     char axisFlag, char form, char set, char kind) {
    const unsigned char t = set ? pg.PG_ucGetTypeGED(letter, 0) : pg.PG_ucGetTypeGD(letter, 0);
    double v = set ? pg.PG_dGetDataGED(letter, 0) : pg.PG_dGetDataGD(letter, 0);
    pg.PG_vCvtLengthDim(v, t);
    // An infinite or NaN value stops here, before corner points are computed from it.
    if (!std::isfinite(v)) return pg.PG_bError(ERR_CORNER_TOO_LARGE);
    const double size = std::fabs(v);
    const bool comma = (set ? pg.PG_cGetCommaGED(letter, 0) : pg.PG_cGetCommaGD(letter, 0)) != 0;
    // A zero size is valid and means no corner, so the block goes out as a plain straight line.
    if (la_bIsEQ(size, 0.0)) {
        type = kNoCorner;
        return 1;
    }
    // A comma on the word overrides the direct form. The direct form also needs the signed v,
    // since the sign picks the side to turn to; the comma form takes its side from the next block.
    const unsigned char r = form && !comma ? pg.PG_bSetCommIJKCRPos(size, v, axisFlag, kind)
                                           : pg.PG_bSetCommCommaCRPos(size, kind);
    if (r != 1) return r;
    type = kind ? kCorner : kChamfer;
    return 1;
}

// Direct chamfer by centre letter. A missing or unsuitable letter is not an error: the result is 1
// with type left at kNoCorner.
unsigned char PG_CPathGen::PG_bSetChamferPosIJK(unsigned char& type, unsigned char i, unsigned char j,
                                                unsigned char k, char axisFlag) {
    type = kNoCorner;
    // Centre letters of the plane's first and second axis.
    unsigned char c1 = 0, c2 = 0;
    switch (PG_usModal(EXE_GM_PLANE)) {
    case EXE_MC_PLANE_XY:
        c1 = i;
        c2 = j;
        break;
    // In this plane Z is the first axis and X the second, so K comes before I.
    case EXE_MC_PLANE_ZX:
        c1 = k;
        c2 = i;
        break;
    case EXE_MC_PLANE_YZ:
        c1 = j;
        c2 = k;
        break;
    default:
        return 1;
    }
    // The chamfer goes toward the axis that does not travel: its centre letter; the second one wins.
    const unsigned char own = axisFlag ? c2 : c1;
    const unsigned char other = axisFlag ? c1 : c2;
    if (PG_ucGetTypeGD(own, 0) == 0 || PG_ucGetTypeGD(other, 0) != 0) return 1;
    double v = PG_dGetDataGD(own, 0);
    PG_vCvtLengthDim(v, PG_ucGetTypeGD(own, 0));
    if (!std::isfinite(v) || la_bIsEQ(v, 0.0)) return 1;
    const unsigned char r = PG_bSetCommIJKCRPos(std::fabs(v), v, axisFlag, 0);
    if (r != 1) return r;
    type = kChamfer;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Geometry

unsigned char PG_CPathGen::PG_bSetCommIJKCRPos(double size, double value, char axisFlag, char kind) {
    // Example: travel along the first axis from 0 to 10 with the other axis at 5 and a value of 2.
    // The corner starts at (8, 5) and ends at (10, 7); a rounding has its centre at (8, 7).
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    PG_TCompVec s{}, e{}, dir{};
    double length = 0.0;
    PG_vGetOldCurPosDirOnPlane(s, e, dir, length);
    // T the travelling plane axis, O the other one; points are kept as (first, second).
    const bool tFirst = axisFlag != 0;
    const double sT = tFirst ? s.x : s.y, eT = tFirst ? e.x : e.y, eO = tFirst ? e.y : e.x;
    const double sign = GEO_cGetDirSign(eT - sT) < 0 ? -1.0 : 1.0;
    double v = value;
    // The value's sign refers to the unmirrored axis, so mirroring the axis that is not travelled
    // turns the corner to the other side.
    if (m_ucaMirror[tFirst ? b : a]) v = -v;
    // The corner is cut from the end of the travel, so it cannot be longer than the travel itself;
    // an equal length is accepted.
    if (la_bIsGT(size, std::fabs(eT - sT))) return PG_bError(ERR_CORNER_TOO_LARGE);
    auto pt = [&](double t, double o) { return tFirst ? PG_TCompVec{t, o} : PG_TCompVec{o, t}; };
    m_vCornerStart = pt(eT - size * sign, eO);
    m_vCornerEnd = pt(eT, eO + v);
    if (kind) {
        m_vCornerCentre = pt(eT - size * sign, eO + v);
        // 1 is clockwise and -1 counter-clockwise. Going up the first axis and turning toward plus
        // on the second is a left turn, hence -1; with the axes swapped the same signs give a
        // right turn.
        const bool agree = (sign > 0.0) == (v > 0.0);
        m_cCornerDir = agree ? (tFirst ? -1 : 1) : (tFirst ? 1 : -1);
    }
    return 1;
}

unsigned char PG_CPathGen::PG_bSetCommCommaCRPos(double size, char kind) {
    if (m_pNext && m_pNext->ucFound &&
        (m_pNext->usMainCode == EXE_MC_ARC_CW || m_pNext->usMainCode == EXE_MC_ARC_CCW))
        return PG_bError(ERR_CORNER_NEXT_ARC);
    PG_TCompVec s{}, p{}, d1{};
    double l1 = 0.0;
    // p is the block's programmed end, the point where this block and the next one meet.
    PG_vGetOldCurPosDirOnPlane(s, p, d1, l1);
    PG_TCompVec d2{};
    const double l2 = PG_dGetNextPosDirOnPlane(d2);
    const double r = size;
    if (!kind) {
        // A chamfer takes its size from both blocks. From (0, 0) over (10, 0) to (10, 10), size 2
        // gives the start (8, 0) and the end (10, 2), so each block must be at least that long.
        if (la_bIsGT(r, l1) || la_bIsGT(r, l2)) return PG_bError(ERR_CORNER_TOO_LARGE);
        m_vCornerStart = G::sub(p, G::mul(d1, r));
        m_vCornerEnd = G::add(p, G::mul(d2, r));
        return 1;
    }
    // Positive for a right turn, negative for a left one. Parallel directions give zero and leave
    // no corner to round.
    const double nz = G::cross(d2, d1);
    if (la_bIsEQ(nz, 0.0) || !(l1 > 0.0) || !(l2 > 0.0)) return PG_bError(ERR_CORNER_NO_TURN);
    // Normals toward the inside of the turn. The centre is where both lines, shifted inward by r,
    // cross.
    const G::V f1 = nz > 0.0 ? G::right(d1) : G::left(d1);
    const G::V f2 = nz > 0.0 ? G::right(d2) : G::left(d2);
    G::V centre{};
    if (!G::lineLine(G::add(s, G::mul(f1, r)), d1, G::add(p, G::mul(f2, r)), d2, centre))
        return PG_bError(ERR_CORNER_NO_TURN);
    // Going back from the centre along the normals gives the tangent points. For the corner at
    // (10, 0) above and r = 2, the centre is (8, 2), the start (8, 0) and the end (10, 2).
    const G::V start = G::sub(centre, G::mul(f1, r));
    const G::V end = G::sub(centre, G::mul(f2, r));
    // With r = 12 in that example the start would be (-2, 0), behind the block's own start, and
    // the corner is refused.
    if (la_bIsLT(G::dot(G::sub(start, s), d1), 0.0) || la_bIsLT(G::dot(G::sub(end, p), d2), 0.0))
        return PG_bError(ERR_CORNER_TOO_LARGE);
    // Stored after the last check, so a refused rounding leaves the earlier corner points
    // untouched.
    m_vCornerStart = start;
    m_vCornerEnd = end;
    m_vCornerCentre = centre;
    m_cCornerDir = nz > 0.0 ? 1 : -1;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Records

unsigned char PG_CPathGen::PG_bCompLeg(const PG_TCompVec& end, PG_TCompVec& out) {
    // PG_vSetPrepareComp must have run for this leg first. out begins as the programmed point, and
    // a result of 0 makes the callers stop.
    out = end;
    return PG_bGetCompPos(end.x, end.y, out.x, out.y);
}

// Writes the records for the corner that the selection stored in m_vCornerStart, m_vCornerEnd,
// m_vCornerCentre and m_cCornerDir, so the selection must have succeeded for this block. There are
// three ways out: a plain line, two uncompensated records, or two legs compensated one after the
// other.
unsigned char PG_CPathGen::PG_bGenChamferCorner(unsigned char type) {
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    const unsigned char mode = PG_ucCompModeNow();
    // No corner: an ordinary straight block.
    if (type == kNoCorner) {
        if (PG_bSetCompEndPos(PG_BK_LINEAR) == 0) return 0;
        PG_vGenInit(PG_BK_LINEAR);
        PG_vGenFullGoWorkPos();
        m_ucBlockMotion = 1;
        return PG_bGenFrame(-1, 1, 1, 1, 1);
    }
    // The geometry was taken from the programmed end; the records go out from here.
    const PG_TCompVec start = m_ucCompHeld ? m_vCompProgEnd : PG_TCompVec{m_daOldEndPos[a], m_daOldEndPos[b]};
    // Both conditions are needed: with the mode already off but compensation still active, the
    // block has to go through the compensated legs.
    if (mode == kOff && !m_ucCompActive) {
        m_ucBlockMotion = 1;
        unsigned char r =
            PG_bGenWorkPosOnPlane(PG_BK_LINEAR, m_vCornerStart.x, m_vCornerStart.y, 0, 1, 1, 1, -1, 0);
        if (r != 1) return r;
        m_ucBlockMotion = 1;
        if (type == kChamfer)
            r = PG_bGenWorkPosOnPlane(PG_BK_LINEAR, m_vCornerEnd.x, m_vCornerEnd.y, 1, 1, 1, 1, -1, 0);
        else
            r = PG_bGenArcWorkPosOnPlane(m_vCornerEnd.x, m_vCornerEnd.y, m_vCornerCentre.x, m_vCornerCentre.y,
                                         static_cast<char>(m_cCornerDir), 1);
        if (r != 1) return r;
        // The position moves on to the corner's end, which differs from the programmed end, so
        // that the following motion continues from there.
        m_daEndPos[a] = m_vCornerEnd.x;
        m_daEndPos[b] = m_vCornerEnd.y;
        return 1;
    }

    // Compensated legs. What follows the corner is the next block.
    PG_TCompVec next = m_vCornerEnd;
    // 2 means no next position is known; next then stays at the corner's end, and compensation is
    // taken as off after it.
    unsigned char nextPos = 2;
    double nx = 0.0, ny = 0.0;
    if (PG_bGetNextPosOnPlane(nx, ny) == 1) {
        next = {nx, ny};
        nextPos = 1;
    }
    const std::uint16_t nextCode =
        nextPos == 1 && m_pNext ? m_pNext->usMainCode : static_cast<std::uint16_t>(EXE_MC_LINEAR);
    PG_TCompVec nextCentre{};
    signed char nextDir = 1;
    // A following arc needs its centre and direction for the joint at the end of leg 2.
    if (nextPos == 1 && PG_bCompArc(nextCode)) {
        const unsigned char r = nextCode == EXE_MC_ARC_3P ? PG_bGetNextArc3POnPlane(nextCentre, nextDir)
                                                          : PG_bGetNextArcOnPlane(nextCentre, nextDir);
        if (r == 0) return 0;
    }
    const std::uint16_t nextComp =
        nextPos == 1 ? PG_usNextModal(EXE_GM_RADIUS_COMP) : static_cast<std::uint16_t>(EXE_MC_RCOMP_OFF);
    // The next block may bring another tool radius; without one the present radius carries on.
    const double nextRadius = nextPos == 1 && m_pNext ? m_pNext->dCompRadius : m_dCompRadius;
    if (!std::isfinite(nextRadius)) return PG_bNextError(ERR_TOOL_OFFSET);
    const std::uint16_t own =
        mode == 0 ? EXE_MC_RCOMP_LEFT : (mode == 1 ? EXE_MC_RCOMP_RIGHT : EXE_MC_RCOMP_OFF);
    const double radius = PG_dCompRadiusNow();
    const std::uint16_t arcCode =
        static_cast<std::uint16_t>(m_cCornerDir == 1 ? EXE_MC_ARC_CW : EXE_MC_ARC_CCW);
    // Cleared before both preparations so that values of an earlier block do not enter these legs.
    m_ucCompNextHasIJK = 0;
    m_ucCompNextCornerArc = 0;
    m_vCompNextIJK = {};

    // Leg 1: the shortened block, toward the inserted element.
    PG_vSetPrepareComp(start, m_vCornerEnd, 1, mode, own, radius, radius, EXE_MC_LINEAR,
                       type == kChamfer ? static_cast<std::uint16_t>(EXE_MC_LINEAR) : arcCode, {},
                       m_vCornerCentre, 0, m_cCornerDir);
    // This leg ends at the corner's start and not at the programmed end, so vP1 is set after the
    // preparation.
    m_tCompPrep.vP1 = m_vCornerStart;
    PG_TCompVec leg{};
    if (PG_bCompLeg(m_vCornerStart, leg) == 0) return 0;
    m_ucBlockMotion = 1;
    unsigned char r = PG_bGenWorkPosOnPlane(PG_BK_LINEAR, leg.x, leg.y, 0, 1, 1, 1, -1, 0);
    if (r != 1) return r;
    // Leg 2 has to begin where the tool really stands, at the compensated end of leg 1.
    m_daOldEndPos[a] = leg.x;
    m_daOldEndPos[b] = leg.y;
    r = PG_bGenAttComp(0);
    if (r != 1) return r;
    // Taken from m_daOldEndPos after PG_bGenAttComp, not from leg, so any position that call
    // leaves there is kept.
    m_daEndPos[a] = m_daOldEndPos[a];
    m_daEndPos[b] = m_daOldEndPos[b];

    // Leg 2: the inserted element, toward the next block.
    PG_vSetPrepareComp(m_vCornerStart, next, nextPos, mode, nextComp, radius, nextRadius,
                       type == kChamfer ? static_cast<std::uint16_t>(EXE_MC_LINEAR) : arcCode, nextCode,
                       m_vCornerCentre, nextCentre, m_cCornerDir, nextDir);
    // Leg 2 ends at the corner's end; next gives just the direction in which the path goes on.
    m_tCompPrep.vP1 = m_vCornerEnd;
    if (PG_bCompLeg(m_vCornerEnd, leg) == 0) return 0;
    m_ucBlockMotion = 1;
    if (type == kChamfer)
        r = PG_bGenWorkPosOnPlane(PG_BK_LINEAR, leg.x, leg.y, 1, 1, 1, 1, -1, 0);
    else
        r = PG_bGenArcWorkPosOnPlane(leg.x, leg.y, m_vCornerCentre.x, m_vCornerCentre.y,
                                     static_cast<char>(m_cCornerDir), 1);
    if (r != 1) return r;
    m_daOldEndPos[a] = leg.x;
    m_daOldEndPos[b] = leg.y;
    // While compensation stays active, the programmed corner end is kept apart from the tool
    // position. The next corner measures from m_vCompProgEnd, while m_daEndPos holds the
    // compensated point.
    m_ucCompHeld = m_ucCompActive ? 1 : 0;
    m_vCompProgEnd = m_vCornerEnd;
    m_daEndPos[a] = m_ucCompHeld ? leg.x : m_vCornerEnd.x;
    m_daEndPos[b] = m_ucCompHeld ? leg.y : m_vCornerEnd.y;
    // Comes last, after the positions and the held state describe the finished corner.
    return PG_bGenAttComp(0);
}
