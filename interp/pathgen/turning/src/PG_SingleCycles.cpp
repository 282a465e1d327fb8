// The single turning cycles: one block becomes the four moves of a lathe's basic cutting loop (approach on
// one axis, cut to the end point, straight or tapered, retract on the same axis, return). G90 cuts along
// the first plane axis (Z on a lathe), G94 along the second (X), G92 cuts a thread. The cycle is modal: a
// following block that names one axis repeats it with the other axis's last value, kept in the
// single-cycle memory. The thread step is shared with the multiple threading cycle.
//
// Positions are (first plane axis, second plane axis): (Z, X) in the ZX plane of a lathe.
#include "PG_CPathGen.h"

#include "EXE_CExecutor.h"
#include "PG_TAutoFIFO.h"

#include <cmath>

namespace {

constexpr unsigned char kLetterQ = 'Q' - 'A';

// Single-cycle memory marks (PG_vGetIncAbs's modes).
constexpr unsigned char kMarkAbsolute = 1;
constexpr unsigned char kMarkIncremental = 2;

// Taper types of PG_vSetCycleTaperData.
constexpr int kTaperDia = 1;
constexpr int kTaperThread = 2;
constexpr int kTaperEnd = 3;

// Thread types of the thread step: 1 the single, 2 the multiple threading cycle (their retract from the
// thread is a cutting move; other types retract rapidly).
constexpr unsigned char kThreadSingleCycle = 1;
constexpr unsigned char kThreadMultiCycle = 2;

// Record flags of the cycles (the plane mover's w5 stop flag, w2, w3, w4, w1 class).
constexpr char kNoStop = 0;
constexpr char kStop = 1;
constexpr char kClassDefault = -1;
constexpr char kClassThreadCycle = 4; // every record of a thread step

using V = PG_CPathGen::PG_TCompVec;

V sub(V a, V b) {
    return {a.x - b.x, a.y - b.y};
}
V unit(V a) {
    const double l = std::hypot(a.x, a.y);
    return l > 0.0 ? V{a.x / l, a.y / l} : V{};
}
// A quarter turn about the plane normal: +1 counter-clockwise, -1 clockwise.
V quarterTurn(V d, int sense) {
    return sense > 0 ? V{-d.y, d.x} : V{d.y, -d.x};
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// End points

unsigned char PG_CPathGen::PG_bGetSimpleCycLastPos(double& e1, double& e2) {
    const unsigned char letters[2] = {m_tPlane.ucAxis[0], m_tPlane.ucAxis[1]};
    const unsigned char slots[2] = {m_tPlane.ucSlot[0], m_tPlane.ucSlot[1]};
    if (slots[0] >= kSlots || slots[1] >= kSlots) return PG_bError(kErrUnsupported);
    const bool named[2] = {PG_ucGetTypeGD(letters[0], 0) != 0, PG_ucGetTypeGD(letters[1], 0) != 0};
    if (!named[0] && !named[1]) return 2;
    double e[2] = {};
    for (int k = 0; k < 2; ++k) {
        const unsigned char s = slots[k];
        double v = 0.0;
        unsigned char mark = kMarkIncremental;
        if (named[k]) {
            // Remembered as a length in work units, so that a repeat block does not convert it again.
            char mode = 0;
            PG_vGetIncAbs(letters[k], mode, 0);
            v = PG_dCycLength(letters[k]);
            mark = mode == 2 ? kMarkIncremental : kMarkAbsolute;
            m_daSingleCyc[s] = v;
            m_ucaSingleCycMark[s] = mark;
        } else if (m_ucaSingleCycMark[s] != kSingleCycNone) {
            v = m_daSingleCyc[s];
            mark = m_ucaSingleCycMark[s];
        }
        e[k] = mark == kMarkIncremental ? m_daEndPos[s] + v : v;
    }
    e1 = e[0];
    e2 = e[1];
    return 1;
}

unsigned char PG_CPathGen::PG_bGetCycLastPos(double& e1, double& e2) {
    const unsigned char letters[2] = {m_tPlane.ucAxis[0], m_tPlane.ucAxis[1]};
    const unsigned char slots[2] = {m_tPlane.ucSlot[0], m_tPlane.ucSlot[1]};
    if (slots[0] >= kSlots || slots[1] >= kSlots) return PG_bError(kErrUnsupported);
    const bool named[2] = {PG_ucGetTypeGD(letters[0], 0) != 0, PG_ucGetTypeGD(letters[1], 0) != 0};
    if (!named[0] && !named[1]) return 2;
    double e[2] = {};
    for (int k = 0; k < 2; ++k) {
        e[k] = m_daEndPos[slots[k]];
        if (!named[k]) continue;
        char mode = 0;
        PG_vGetIncAbs(letters[k], mode, 0);
        const double v = PG_dCycLength(letters[k]);
        e[k] = mode == 2 ? e[k] + v : v;
    }
    e1 = e[0];
    e2 = e[1];
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// Common start: taper, end point, the distances and directions, the taper check.

unsigned char PG_CPathGen::PG_bSingleCycStart(unsigned char taperLetter, int type, TSingleCyc& c) {
    PG_vSetCycleTaperData(taperLetter, type);
    const unsigned char r = PG_bGetSimpleCycLastPos(c.e1, c.e2);
    if (r != 1) return r == 2 ? 2 : 0;
    char s1 = 0, s2 = 0;
    if (PG_bGetIncDist(c.e1, c.e2, c.b1, c.b2, c.d1, c.d2, s1, s2) != 1) return 2; // at the end point
    c.s1 = s1;
    c.s2 = s2;
    c.r = m_daCycTaper[type - 1];
    // A taper pointing against the cut and longer than it would turn the loop inside out.
    const bool endFace = type == kTaperEnd;
    const int s = endFace ? c.s1 : c.s2;
    const double d = endFace ? c.d1 : c.d2;
    if (s * c.r < 0.0 && std::fabs(c.r) > d) return PG_bError(ERR_SINGLE_CYCLE);
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// G90 and G94

unsigned char PG_CPathGen::PG_bGenCompSingleCycle(const TSingleCyc& c, bool endFace, double radius) {
    auto move = [&](char kind, V p, char stop) {
        return PG_bGenWorkPosOnPlane(kind, p.x, p.y, stop, 1, 1, 1, kClassDefault, 0);
    };
    PG_vSetMachPosByNoseType(radius, 1);
    // The normal of a line is its direction turned a quarter: for G90 clockwise when both axes move the
    // same way, for G94 the other way round, so that the nose stays on the stock's side.
    const bool same = c.s1 == c.s2;
    const int sense = endFace ? (same ? 1 : -1) : (same ? -1 : 1);
    const V e{c.e1, c.e2};
    const V p1 = endFace ? V{c.e1 + c.r, c.b2} : V{c.b1, c.e2 + c.r};
    const V p3 = endFace ? V{c.b1, c.e2} : V{c.e1, c.b2};
    const V d1 = unit(sub(e, p1)), d2 = unit(sub(p3, e));
    const V n1 = quarterTurn(d1, sense), n2 = quarterTurn(d2, sense);
    V j{};
    if (PG_cGetOffsetInter_LineLine(d1, d2, p1, e, n1, n2, radius, radius, j.x, j.y) == 0) {
        PG_vSetMachPosByNoseType(radius, 0);
        return PG_bError(ERR_SINGLE_CYCLE);
    }
    unsigned char r = move(PG_BK_POSITIONING, {p1.x + radius * n1.x, p1.y + radius * n1.y}, kNoStop);
    if (r == 1) r = move(PG_BK_LINEAR, j, kNoStop);
    if (r == 1) r = move(PG_BK_LINEAR, endFace ? V{c.b1, j.y} : V{j.x, c.b2}, kNoStop);
    PG_vSetMachPosByNoseType(radius, 0);
    if (r == 1) r = move(PG_BK_POSITIONING, {c.b1, c.b2}, kStop);
    return r;
}

unsigned char PG_CPathGen::PG_bGenDiaCycle(unsigned char taperLetter) {
    TSingleCyc c;
    const unsigned char s = PG_bSingleCycStart(taperLetter, kTaperDia, c);
    if (s != 1) return s == 2 ? 1 : 0;
    const double radius = std::fabs(m_dNoseRadius);
    if (m_pExe && m_pExe->EXE_cIsCompAutoCancel() && c.s1 != 0 && c.s2 != 0 && radius != 0.0)
        return PG_bGenCompSingleCycle(c, false, radius);
    auto move = [&](char kind, double a, double b, char stop) {
        return PG_bGenWorkPosOnPlane(kind, a, b, stop, 1, 1, 1, kClassDefault, 0);
    };
    unsigned char r = move(PG_BK_POSITIONING, c.b1, c.e2 + c.r, kNoStop);
    if (r == 1) r = move(PG_BK_LINEAR, c.e1, c.e2, kNoStop);
    if (r == 1) r = move(PG_BK_LINEAR, c.e1, c.b2, kNoStop);
    if (r == 1) r = move(PG_BK_POSITIONING, c.b1, c.b2, kStop);
    return r;
}

unsigned char PG_CPathGen::PG_bGenEndTurnCycle(unsigned char taperLetter) {
    TSingleCyc c;
    const unsigned char s = PG_bSingleCycStart(taperLetter, kTaperEnd, c);
    if (s != 1) return s == 2 ? 1 : 0;
    const double radius = std::fabs(m_dNoseRadius);
    if (m_pExe && m_pExe->EXE_cIsCompAutoCancel() && c.s1 != 0 && c.s2 != 0 && radius != 0.0)
        return PG_bGenCompSingleCycle(c, true, radius);
    auto move = [&](char kind, double a, double b, char stop) {
        return PG_bGenWorkPosOnPlane(kind, a, b, stop, 1, 1, 1, kClassDefault, 0);
    };
    unsigned char r = move(PG_BK_POSITIONING, c.e1 + c.r, c.b2, kNoStop);
    if (r == 1) r = move(PG_BK_LINEAR, c.e1, c.e2, kNoStop);
    if (r == 1) r = move(PG_BK_LINEAR, c.b1, c.e2, kNoStop);
    if (r == 1) r = move(PG_BK_POSITIONING, c.b1, c.b2, kStop);
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// G92 and the thread step

unsigned char PG_CPathGen::PG_bGenThreadCycle(unsigned char taperLetter) {
    TSingleCyc c;
    const unsigned char s = PG_bSingleCycStart(taperLetter, kTaperThread, c);
    if (s != 1) return s == 2 ? 1 : 0;
    return PG_bGenThrCycleStep(c.b1, c.b2, c.s1, c.s2, c.d1, c.d2, kThreadSingleCycle, 0.0, 0.0);
}

void PG_CPathGen::PG_vGenCycleThread(unsigned char type, double a1, double a2, double t1, double t2) {
    PG_vGenThread(m_dFeed, type);
    // Q of a single threading block is the start-angle shift; in a multiple threading block it is a depth
    // of cut, and its passes start at the spindle's own mark.
    if (type == kThreadSingleCycle) PG_vGenThreadOffAng(kLetterQ);
    PG_TAutoFIFO* rec = PG_tpGetCurRecord();
    if (!rec) return;
    for (int s = 0; s < kSlots; ++s)
        rec->rdAt(PG_TAutoFIFO::kbThreadReturn0 + 8 * static_cast<std::size_t>(s)) = 0.0;
    const unsigned char s1 = m_tPlane.ucSlot[0], s2 = m_tPlane.ucSlot[1];
    if (s1 < kSlots) rec->rdAt(PG_TAutoFIFO::kbThreadReturn0 + 8 * static_cast<std::size_t>(s1)) = a1 - t1;
    if (s2 < kSlots) rec->rdAt(PG_TAutoFIFO::kbThreadReturn0 + 8 * static_cast<std::size_t>(s2)) = a2 - t2;
}

unsigned char PG_CPathGen::PG_bGenThrCycleStep(double a1, double a2, int s1, int s2, double d1, double d2,
                                               unsigned char type, double shift, double depth) {
    auto move = [&](char kind, double a, double b, char stop) {
        return PG_bGenWorkPosOnPlane(kind, a, b, stop, 1, 1, 1, kClassThreadCycle, 0);
    };
    const double taper = m_daCycTaper[kTaperThread - 1];
    double o = a1 + s1 * shift;
    double t = a2 + s2 * depth;
    unsigned char r = move(PG_BK_POSITIONING, o, t, kNoStop);
    if (r != 1) return r;
    t += s2 * (d2 - depth) + taper;
    r = move(PG_BK_POSITIONING, o, t, kNoStop);
    if (r != 1) return r;
    // The thread fields go into the record the thread motion is built in (the mover's start of a thread
    // record leaves them).
    PG_vGenCycleThread(type, a1, a2, o, t);
    o += s1 * (d1 - shift);
    t -= taper;
    r = PG_bGenWorkPosOnPlane(PG_BK_THREAD, o, t, kNoStop, 0, 0, 1, kClassThreadCycle, 0);
    if (r != 1) return r;
    t -= s2 * d2;
    r = move(type == kThreadSingleCycle || type == kThreadMultiCycle ? PG_BK_LINEAR : PG_BK_POSITIONING, o, t,
             kNoStop);
    if (r != 1) return r;
    return move(PG_BK_POSITIONING, o - s1 * d1, t, kStop);
}
