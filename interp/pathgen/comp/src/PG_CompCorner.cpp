// Radius compensation of one block from its preparation record: the corner angle, the start-up block,
// the blocks inside the compensation with their corner types, corner arcs and full circles, the block
// before a cancel and the cancelling block.
//
// Notation: P0, P1, P2 start, end and next end; A the offset end of the current element, V the offset
// start of the next one, X where the two offset elements meet, Q where the tool stands.
#include "ERR_TErrorCodes.h"
#include "PG_CPathGen.h"
#include "PG_CompGeo.h"

#include "EXE_CExecutor.h"
#include "PG_MapIndex.h"
#include "la_Compare.h"

#include <cmath>

namespace M = PG_Map;
namespace G = PG_CompGeo;

namespace {

// Side codes held in ucSide. The radius carries a sign of its own: a negative dCurRadius swaps the
// direction of the corner angle and of the corner arc, so side and sign have to be read together.
constexpr unsigned char kLeft = 0;
constexpr unsigned char kRight = 1;

constexpr int kdCompPerpendicular = M::L::nKind1(0, 128); // 10896 1.0: start-up and cancel perpendicular
constexpr int kdAutoCornerComp = M::L::nKind1(0, 131);    // 10899 1.0: corner override under G62
static_assert(kdCompPerpendicular == 10896 && kdAutoCornerComp == 10899);

// Start-up corners below one degree run as a straight continuation.
constexpr double kOneDegree = 0.017453292519943295;
// Distance of the helper points on the tangent of an arc for the corner angle.
constexpr double kTangentReach = 10.0;

// Corner types.
enum TCorner { kType1 = 1, kType2 = 2, kType3 = 3, kTypeArc = 4 };

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Helpers

PG_CPathGen::PG_TCompVec PG_CPathGen::PG_vCompQ() const {
    // The plane names two axis slots, and the modulo keeps a slot number inside the position
    // array. Q comes from the old end positions in those slots, not from the programmed P0.
    const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
    return {m_daOldEndPos[a], m_daOldEndPos[b]};
}

// Radius of the offset circle of the current arc (next = 0) or the next one, measured from the
// centre to P1, which lies on both. Travelling clockwise (direction 1), the right side faces the
// centre: an arc of radius 10 with tool radius 3 gives 7 on the right and 13 on the left. With
// tool radius 12 the right side gives -2, and callers report a negative result as interference.
double PG_CPathGen::PG_dCompArcOffsetRadius(char next) const {
    const PG_TCompPrep& p = m_tCompPrep;
    if (!next) {
        const double base = G::len(G::sub(p.vP1, p.vCurCentre));
        const bool inside = (p.ucSide == kRight && p.cCurDir == 1) || (p.ucSide == kLeft && p.cCurDir == -1);
        return inside ? base - p.dCurRadius : base + p.dCurRadius;
    }
    // Turning has one radius for both elements, so the next arc is offset by the current radius
    // there.
    const double rn = PG_bIsTurning() ? p.dCurRadius : p.dNextRadius;
    const double base = G::len(G::sub(p.vP1, p.vNextCentre));
    const std::uint16_t nc = p.usNextComp;
    // The next arc takes its side from its own compensation code. A cancelling block has none, so
    // it inherits the side of the current block. Combinations not listed here count as inside and
    // subtract the radius.
    const bool outside =
        (nc == EXE_MC_RCOMP_LEFT && p.cNextDir == 1) ||
        ((nc == EXE_MC_RCOMP_RIGHT || (nc == EXE_MC_RCOMP_OFF && p.ucSide == kRight)) && p.cNextDir == -1) ||
        (nc == EXE_MC_RCOMP_OFF && p.ucSide == kLeft && p.cNextDir == 1);
    return outside ? base + rn : base - rn;
}

// Fills A and V for the corner at P1. Only the arc routines can fail, and 0 then ends the caller
// as well.
unsigned char PG_CPathGen::PG_bCompOffsetEnds(PG_TCompVec& a, PG_TCompVec& v) {
    const PG_TCompPrep& p = m_tCompPrep;
    if (PG_bCompArc(p.usCurCode)) {
        if (PG_bGetCompArcCrossPos(p.vP0, p.vP1, 1, 0, a) == 0) return 0;
    } else {
        PG_vGetCompLineCrossPos(p.vP0, p.vP1, 1, 0, a);
    }
    // Without a next position there is no V. Copying A keeps the output defined for callers that
    // read both.
    if (p.ucNextPos != 1) {
        v = a;
        return 1;
    }
    if (PG_bCompArc(p.usNextCode)) {
        if (PG_bGetCompArcCrossPos(p.vP1, p.vP2, 0, 1, v) == 0) return 0;
    } else {
        PG_vGetCompLineCrossPos(p.vP1, p.vP2, 0, 1, v);
    }
    return 1;
}

void PG_CPathGen::PG_vCompMarkPlane() {
    if (!m_pAct) return;
    // The compensated point moves both plane axes, also the one the block did not program.
    m_pAct->taLetter[m_tPlane.ucAxis[0] % EXE_kLetters].ucType = 2;
    m_pAct->taLetter[m_tPlane.ucAxis[1] % EXE_kLetters].ucType = 2;
}

namespace {

// Unit direction of the current element at P1 (its tangent for an arc) and of the next one at P1.
bool curDirection(const PG_CPathGen::PG_TCompPrep& p, bool arc, G::V& d) {
    // P1 ends this element and starts the next, so both tangents are taken at the same corner.
    // False means P1 is on the arc centre or the line is not longer than kSamePoint.
    if (arc) return G::tangent(p.vCurCentre, p.vP1, p.cCurDir, d);
    return G::unit(G::sub(p.vP1, p.vP0), d);
}
bool nextDirection(const PG_CPathGen::PG_TCompPrep& p, bool arc, G::V& d) {
    if (arc) return G::tangent(p.vNextCentre, p.vP1, p.cNextDir, d);
    return G::unit(G::sub(p.vP2, p.vP1), d);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Corner angle

unsigned char PG_CPathGen::PG_bGetCompAng(double x, double y, double& angle) {
    // Measures the corner about P1 from the way back to P0 round to the way on to P2, on the side
    // away from the tool. With the tool on the right, P0 (0,0) and P1 (10,0): P2 (20,0) gives 180
    // degrees, P2 (10,10) gives 90 (outer corner) and P2 (10,-10) gives 270 (inner corner). The
    // corner types rest on this: 180 and above is inner or straight, below it the tool has to
    // travel round the corner.
    const PG_TCompPrep& p = m_tCompPrep;
    const G::V p1{x, y};
    const bool curArc = PG_bCompArc(p.usCurCode), nextArc = PG_bCompArc(p.usNextCode);
    angle = 0.0;
    // Only a line can be without travel here. An arc with P0 equal to P1 is a full circle and goes
    // on to the tangent.
    if (!curArc && G::same(p.vP0, p1)) return kAngNoTravel;
    if (p.ucNextPos == 2 || (!nextArc && G::same(p1, p.vP2))) return kAngNoNext;
    int k = 0;
    if (p.ucSide == kRight)
        k = p.dCurRadius > 0.0 ? 1 : -1;
    else
        k = p.dCurRadius > 0.0 ? -1 : 1;
    // For an arc the chord to P0 or P2 would give the wrong direction, so a point on the tangent
    // at P1 replaces it, behind P1 for the current element and ahead of it for the next. Only its
    // direction counts in the sweep.
    G::V h = p.vP0, l = p.vP2;
    if (curArc) {
        G::V t;
        if (!G::tangent(p.vCurCentre, p1, p.cCurDir, t)) return kAngNone;
        h = G::sub(p1, G::mul(t, kTangentReach));
    }
    if (nextArc) {
        G::V t;
        if (!G::tangent(p.vNextCentre, p1, p.cNextDir, t)) return kAngNone;
        l = G::add(p1, G::mul(t, kTangentReach));
    }
    angle = G::sweep(h, l, p1, k);
    return kAngFound;
}

// ---------------------------------------------------------------------------------------------------------
// Start-up

unsigned char PG_CPathGen::PG_bGetCompStartPos(double x, double y, double& cx, double& cy) {
    // Finds the end of the start-up block and queues any further corner moves. cx, cy hold the
    // programmed point until a compensated one is found, so the zero radius exit leaves the block
    // as programmed.
    const PG_TCompPrep& p = m_tCompPrep;
    cx = x;
    cy = y;
    if (la_bIsEQ(p.dCurRadius, 0.0) && la_bIsEQ(p.dNextRadius, 0.0)) return 1;
    PG_vSetMachPosByNoseType(p.dCurRadius, 1);
    PG_vCompMarkPlane();
    if (PG_bCompArc(p.usCurCode) && PG_dCompArcOffsetRadius(0) < 0.0)
        return PG_bCompError(ERR_COMP_INTERFERENCE);
    double angle = 0.0;
    const unsigned char code = PG_bGetCompAng(x, y, angle);
    G::V a{}, v{};
    // Tested before the offset ends are computed, because a line without length has no direction
    // to offset. The tool stays at Q.
    if (code == kAngNoTravel) {
        const G::V q = PG_vCompQ();
        cx = q.x;
        cy = q.y;
        return 1;
    }
    if (code == kAngNone) return PG_bCompError(ERR_COMP_INTERFERENCE);
    if (PG_bCompOffsetEnds(a, v) == 0) return 0;
    if (code == kAngNoNext) {
        cx = a.x;
        cy = a.y;
        return 1;
    }
    // The perpendicular setting overrides a corner arc asked for by the block, but not the trait
    // that makes corner arcs permanent. Without an arc, 270 degrees gives type 1, 120 gives type 2
    // and 45 gives type 3. The setting later turns types 2 and 3 into type 1, which goes straight
    // to V.
    const bool perpendicular = PG_bParamOn(kdCompPerpendicular);
    int type = kType3;
    if ((m_ucCompNextCornerArc && !perpendicular) || PG_tTraits().bCompCornerArcAlways)
        type = kTypeArc;
    else if (angle >= G::kPi || angle < kOneDegree)
        type = kType1;
    else if (angle >= G::kPi / 2.0)
        type = kType2;
    if (PG_usModal(EXE_GM_CUTTING_MODE) == EXE_MC_AUTO_CORNER && PG_bParamOn(kdAutoCornerComp) &&
        PG_bEtcIsAutoCorner(angle))
        m_nAutoCorner = 1;
    if ((type == kType2 || type == kType3) && perpendicular) type = kType1;
    G::V out = v;
    switch (type) {
    case kTypeArc:
        if (PG_bGetCompCornerCirclePos(angle, out) == 0) return 0;
        break;
    case kType1:
        out = v;
        break;
    // Path A, X, V. With the tool on the left, radius 5, P1 (10,0), arriving along +x and leaving
    // along -y: A is (10,5), X is (15,5) and V is (15,0). If the offset lines do not meet, X is
    // left out and the tool goes from A to V.
    case kType2: {
        out = a;
        // When this check reports a change the block stops at A and no corner moves are queued.
        if (PG_cEtcChkCompChange()) break;
        G::V d1, d2;
        if (!curDirection(p, PG_bCompArc(p.usCurCode), d1) ||
            !nextDirection(p, PG_bCompArc(p.usNextCode), d2))
            return PG_bCompError(ERR_COMP_INTERFERENCE);
        const bool toLeft = p.ucSide == kLeft;
        const G::V n1 = toLeft ? G::left(d1) : G::right(d1);
        const G::V n2 = toLeft ? G::left(d2) : G::right(d2);
        const double r2 = PG_bIsTurning() ? p.dCurRadius : p.dNextRadius;
        double xx = 0.0, yy = 0.0;
        if (PG_cGetOffsetInter_LineLine(d1, d2, p.vP1, p.vP1, n1, n2, p.dCurRadius, r2, xx, yy))
            PG_vCompQueueLine({xx, yy});
        PG_vCompQueueLine(v);
        break;
    }
    // Below 90 degrees X moves far out, at 30 degrees to about 3.9 radii from P1. The path is cut
    // short instead: one radius past A, across, then one radius ahead of V and on to V. At 90
    // degrees with equal radii both helper points would fall on X.
    default: {
        out = a;
        if (PG_cEtcChkCompChange()) break;
        G::V d1, d2;
        if (!curDirection(p, PG_bCompArc(p.usCurCode), d1) ||
            !nextDirection(p, PG_bCompArc(p.usNextCode), d2))
            return PG_bCompError(ERR_COMP_INTERFERENCE);
        const double r2 = PG_bIsTurning() ? p.dCurRadius : p.dNextRadius;
        // The absolute value keeps the extension pointing forward along the travel when the radius
        // is negative.
        PG_vCompQueueLine(G::add(a, G::mul(d1, std::fabs(p.dCurRadius))));
        PG_vCompQueueLine(G::sub(v, G::mul(d2, std::fabs(r2))));
        PG_vCompQueueLine(v);
        break;
    }
    }
    cx = out.x;
    cy = out.y;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Corner arc, full circles, the block before a cancel

unsigned char PG_CPathGen::PG_bGetCompCornerCirclePos(double angle, PG_TCompVec& out) {
    // Also the last resort of the type 1 fallback in PG_bGetCompOffsetPos, so it must handle inner
    // corners too. There an arc about P1 makes no sense, and the block ends at X, or at V if the
    // elements do not meet.
    const PG_TCompPrep& p = m_tCompPrep;
    G::V a{}, v{};
    if (PG_bCompOffsetEnds(a, v) == 0) return 0;
    if (angle >= G::kPi) {
        double xx = 0.0, yy = 0.0;
        const unsigned char r = PG_cGetCompInter_BlkBlk(p.vP0, p.vP1, p.vP2, xx, yy);
        // The intersection routine has already raised the alarm when it returns kInterGouge, so 0
        // is enough here.
        if (r == kInterGouge) return 0;
        out = r == kInterFound ? G::V{xx, yy} : v;
        return 1;
    }
    // Outer corner: the block ends at A, and an arc about P1 leads to V. On the left with a
    // positive radius it runs clockwise, for example from (10,5) to (15,0) about (10,0).
    out = a;
    signed char dir = 1;
    if (p.ucSide == kRight)
        dir = p.dCurRadius > 0.0 ? -1 : 1;
    else
        dir = p.dCurRadius > 0.0 ? 1 : -1;
    PG_vCompQueueArc(v, p.vP1, dir);
    return 1;
}

// Returns 0 on error, kCompBlockDone when out is final, and 1 when neither element is a full
// circle and the caller must go on with the corner types. If both are full circles the first
// branch decides.
unsigned char PG_CPathGen::PG_bGetCompCirclePos(PG_TCompVec& out) {
    const PG_TCompPrep& p = m_tCompPrep;
    const bool curArc = PG_bCompArc(p.usCurCode), nextArc = PG_bCompArc(p.usNextCode);
    if (p.ucNextPos == 1 && nextArc && G::same(p.vP1, p.vP2)) {
        G::V a{}, v{};
        if (PG_bCompOffsetEnds(a, v) == 0) return 0;
        double xx = 0.0, yy = 0.0;
        const unsigned char r = PG_cGetCompInter_BlkBlk(p.vP0, p.vP1, p.vP2, xx, yy);
        if (r == kInterGouge) return 0;
        out = r == kInterFound ? G::V{xx, yy} : v;
        return kCompBlockDone;
    }
    if (curArc && G::same(p.vP0, p.vP1)) {
        G::V e = p.vP2;
        // A cancelling block with I, J, K departs along that vector, so its tip replaces P2.
        if (p.usNextComp == EXE_MC_RCOMP_OFF && m_ucCompNextHasIJK) e = G::add(p.vP1, m_vCompNextIJK);
        const G::V q = PG_vCompQ();
        // The values passed in are also read: for two arcs whose intersections lie equally far
        // from P1, the one nearer to this point is taken. Starting from Q gives that choice a
        // meaning.
        double xx = q.x, yy = q.y;
        const unsigned char r = PG_cGetCompInter_BlkBlk(p.vP0, p.vP1, e, xx, yy);
        if (r == kInterGouge) return 0;
        if (r == kInterFound) {
            const G::V xp{xx, yy};
            // X less than half a turn beyond Q means the full circle has to be closed at Q and
            // then carried on to X. A counter-clockwise circle with X 20 degrees after Q runs 360
            // + 20 degrees. With X at 340 degrees it simply stops there, short of Q.
            if (G::sweep(q, xp, p.vCurCentre, p.cCurDir) < G::kPi) {
                out = q;
                PG_vCompQueueArc(xp, p.vCurCentre, p.cCurDir);
            } else {
                out = xp;
            }
        } else {
            out = q;
        }
        return kCompBlockDone;
    }
    return 1;
}

// Same return values as PG_bGetCompCirclePos. The argument outer is 0 for a type 1 corner, and 1
// sends the caller on to its corner types.
unsigned char PG_CPathGen::PG_bGetCompPreCancelPos(char outer, PG_TCompVec& out) {
    const PG_TCompPrep& p = m_tCompPrep;
    G::V a{}, v{};
    if (PG_bCompOffsetEnds(a, v) == 0) return 0;
    if (m_ucCompNextHasIJK) {
        const G::V e = G::add(p.vP1, m_vCompNextIJK);
        // The departure runs along the I, J, K vector: the next element is the line P1 to E.
        const std::uint16_t savedCode = m_tCompPrep.usNextCode;
        // The intersection routine reads the code from the record, not from its arguments, so the
        // record is changed for this one call. It has to be restored before any return, the gouge
        // exit included, or later steps would see a line where an arc is programmed.
        m_tCompPrep.usNextCode = EXE_MC_LINEAR;
        double xx = 0.0, yy = 0.0;
        const unsigned char r = PG_cGetCompInter_BlkBlk(p.vP0, p.vP1, e, xx, yy);
        m_tCompPrep.usNextCode = savedCode;
        if (r == kInterGouge) return 0;
        out = r == kInterFound ? G::V{xx, yy} : a;
        return kCompBlockDone;
    }
    // Outer corners keep their normal corner path only while the perpendicular setting is off. In
    // the other cases the block ends at A, the offset end of its own element.
    if (!PG_bParamOn(kdCompPerpendicular) && outer) return 1;
    out = a;
    return kCompBlockDone;
}

// ---------------------------------------------------------------------------------------------------------
// A block inside the compensation

unsigned char PG_CPathGen::PG_bGetCompOffsetPos(double x, double y, double& cx, double& cy) {
    // The order of the steps matters: blocks without travel or without a next element leave first,
    // then full circles, then the block before a cancel, and only what remains is built by corner
    // type. Each exit sets cx, cy itself.
    const PG_TCompPrep& p = m_tCompPrep;
    cx = x;
    cy = y;
    if (la_bIsEQ(p.dCurRadius, 0.0) && la_bIsEQ(p.dNextRadius, 0.0)) return 1;
    PG_vCompMarkPlane();
    const bool curArc = PG_bCompArc(p.usCurCode), nextArc = PG_bCompArc(p.usNextCode);
    if (curArc && PG_dCompArcOffsetRadius(0) < 0.0) return PG_bCompError(ERR_COMP_INTERFERENCE);
    double angle = 0.0;
    const unsigned char code = PG_bGetCompAng(x, y, angle);
    const G::V q = PG_vCompQ();
    G::V a{}, v{};
    if (code == kAngNoTravel) {
        cx = q.x;
        cy = q.y;
        return 1;
    }
    if (code == kAngNone) return PG_bCompError(ERR_COMP_INTERFERENCE);
    if (PG_bCompOffsetEnds(a, v) == 0) return 0;
    if (code == kAngNoNext) {
        cx = a.x;
        cy = a.y;
        return 1;
    }
    G::V out = a;
    unsigned char r = PG_bGetCompCirclePos(out);
    if (r == 0) return 0;
    if (r == kCompBlockDone) {
        cx = out.x;
        cy = out.y;
        return 1;
    }
    // Unlike the start-up there is no one degree band: only an angle equal to 0, a full reversal,
    // joins type 1. The perpendicular setting does not suppress a corner arc here either.
    int type = kType3;
    if (m_ucCompNextCornerArc || PG_tTraits().bCompCornerArcAlways)
        type = kTypeArc;
    else if (angle >= G::kPi || la_bIsEQ(angle, 0.0))
        type = kType1;
    else if (angle >= G::kPi / 2.0)
        type = kType2;
    PG_vCompInnerArcFeed(x, y);

    // A corner arc is built even before a cancel, so it bypasses this step.
    if (type != kTypeArc && p.usNextComp == EXE_MC_RCOMP_OFF) {
        r = PG_bGetCompPreCancelPos(type == kType1 ? 0 : 1, out);
        if (r == 0) return 0;
        if (r == kCompBlockDone) {
            cx = out.x;
            cy = out.y;
            return 1;
        }
    }
    const bool change = PG_cEtcChkCompChange() != 0;
    // Two arcs on one offset circle share every point, so the intersection routine finds none. V
    // then lies on the common circle and the path simply goes on.
    auto sameCircles = [&] {
        return curArc && nextArc && G::same(p.vCurCentre, p.vNextCentre) &&
               la_bIsEQ(PG_dCompArcOffsetRadius(0), PG_dCompArcOffsetRadius(1));
    };
    // Type 1 without an intersection: the same circle goes on, or the corner is taken again.
    auto type1Fallback = [&](bool qForNoTravel) -> unsigned char {
        if (sameCircles()) {
            out = v;
            return 1;
        }
        // The angle is taken again to choose the substitute. For a normal type 2 corner this ends
        // in an arc about P1 from A to V; for type 1 it ends at V.
        double again = 0.0;
        const unsigned char c = PG_bGetCompAng(x, y, again);
        if (c == kAngNoTravel) {
            out = q;
            return 1;
        }
        if (c == kAngNoNext) {
            out = qForNoTravel ? q : a;
            return 1;
        }
        return PG_bGetCompCornerCirclePos(again, out);
    };
    switch (type) {
    case kTypeArc:
        if (PG_bGetCompCornerCirclePos(angle, out) == 0) return 0;
        break;
    case kType1: {
        double xx = 0.0, yy = 0.0;
        r = PG_cGetCompInter_BlkBlk(p.vP0, p.vP1, p.vP2, xx, yy);
        if (r == kInterGouge) return 0;
        if (r == kInterFound)
            out = {xx, yy};
        else if (type1Fallback(false) == 0)
            return 0;
        break;
    }
    case kType2: {
        double xx = 0.0, yy = 0.0;
        r = PG_cGetCompInter_BlkBlk(p.vP0, p.vP1, p.vP2, xx, yy);
        if (r == kInterGouge) return 0;
        if (r != kInterFound) {
            if (type1Fallback(true) == 0) return 0;
            break;
        }
        const G::V xp{xx, yy};
        // With a change reported the block ends at X, and the move to V is dropped.
        if (change) {
            out = xp;
            break;
        }
        // An arc ends at A and reaches X by a separate line. A line needs no stop at A, since A
        // and X lie on the same offset line.
        if (curArc) {
            out = a;
            PG_vCompQueueLine(xp);
        } else {
            out = xp;
        }
        PG_vCompQueueLine(v);
        break;
    }
    default: {
        // With a change reported, even a sharp corner is reduced to a single point: X, or V when
        // there is none.
        if (change) {
            double xx = 0.0, yy = 0.0;
            r = PG_cGetCompInter_BlkBlk(p.vP0, p.vP1, p.vP2, xx, yy);
            if (r == kInterGouge) return 0;
            out = r == kInterFound ? G::V{xx, yy} : v;
            break;
        }
        G::V d1, d2;
        if (!curDirection(p, curArc, d1) || !nextDirection(p, nextArc, d2))
            return PG_bCompError(ERR_COMP_INTERFERENCE);
        const double r2 = PG_bIsTurning() ? p.dCurRadius : p.dNextRadius;
        out = a;
        PG_vCompQueueLine(G::add(a, G::mul(d1, std::fabs(p.dCurRadius))));
        PG_vCompQueueLine(G::sub(v, G::mul(d2, std::fabs(r2))));
        PG_vCompQueueLine(v);
        break;
    }
    }
    cx = out.x;
    cy = out.y;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// The cancelling block

unsigned char PG_CPathGen::PG_bGetCompCancelPos(double x, double y, double& cx, double& cy) {
    // The cancelling block ends at the programmed point, without any offset. The compensated side
    // of the corner was already settled while the block before it was built.
    const PG_TCompPrep& p = m_tCompPrep;
    if (PG_usModal(EXE_GM_CUTTING_MODE) == EXE_MC_AUTO_CORNER && !PG_bParamOn(kdAutoCornerComp))
        m_nAutoCorner = 0;
    cx = x;
    cy = y;
    PG_vSetMachPosByNoseType(p.dCurRadius, 0);
    if (la_bIsEQ(p.dCurRadius, 0.0) && la_bIsEQ(p.dNextRadius, 0.0)) return 1;
    PG_vCompMarkPlane();
    if (m_pExe && m_pExe->EXE_nGetCancelByNC()) {
        // A reference return cancelled the compensation: a coordinate the block keeps from the block
        // before goes to where the machine stands.
        const unsigned char a = m_tPlane.ucSlot[0] % kSlots, b = m_tPlane.ucSlot[1] % kSlots;
        // Each axis is tested on its own, a coordinate equal to that of P0 counting as not moved.
        // Subtracting the offset turns the machine position into a program coordinate: machine 120
        // with offset 100 gives 20.
        if (la_bIsEQ(x, p.vP0.x)) cx = m_daMachPos[a] - PG_dGetOffset(a, 0);
        if (la_bIsEQ(y, p.vP0.y)) cy = m_daMachPos[b] - PG_dGetOffset(b, 0);
    }
    return 1;
}
