// NURBS interpolation (G6.2): the blocks of a curve fill a window of ten knots and control points; each
// span between two knots is stepped through by chord tolerance, feed and an optional tool-based limit,
// and the curve's points are written at its end as a chain of straight records.
#include "PG_CPathGen.h"

#include "CNurbsBlock.h"
#include "ERR_TErrorCodes.h"
#include "IPR_TResult.h"
#include "MapAtomic.h"
#include "MapLayout.h"
#include "PG_MapIndex.h"
#include "PG_TAutoFIFO.h"
#include "la_Compare.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace A = MAP_Atomic;
namespace L = MAP_Layout;
namespace M = PG_Map;
using S = PG_TNurbsState;

namespace {

// Machine data of the curve (per-path parameters, map kind 1).
constexpr int kdChordTol = L::nKind1(0, 177); // 10945 chord tolerance (the same double as the least unit)
constexpr int kdLimitA = L::nKind1(0, 178);   // 10946 tool-based step limit: A, B, H
constexpr int kdLimitB = L::nKind1(0, 179);   // 10947
constexpr int kdLimitH = L::nKind1(0, 180);   // 10948
static_assert(kdChordTol == M::kdMinUnit && kdLimitA == 10946 && kdLimitB == 10947 && kdLimitH == 10948);
static_assert(L::kdPosPeriod == 42319);

// A chord tolerance below this is no tolerance the drives could follow: the default applies.
constexpr double kMinChordTol = 1e-5;
constexpr double kDefaultChordTol = 0.001;
constexpr double kMsPerMinute = 60000.0;
// Below this feed a point's own feed is no feed: the programmed one applies.
constexpr double kMinPointFeed = 0.1;
// Steps of one span at most: a curve that does not get on (a parameter that hardly moves) ends the span
// at its end point instead of running for ever.
constexpr int kMaxSpanSteps = 100000;
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kOneOverTwoPi = 0.15915494309189535;
// A chord this short has no direction.
constexpr double kTinyChord = 1e-12;
// The path's alive counter wraps as the interpreter's heartbeat does.
constexpr double kHeartbeatMax = 1000.0;

constexpr unsigned char kLetterK = 'K' - 'A';
constexpr unsigned char kLetterP = 'P' - 'A';
constexpr unsigned char kLetterR = 'R' - 'A';

// Errors of this module.
constexpr unsigned char kErrNoFeed = ERR_ADDRESS_DATA;     // a curve under F0 (the feed word's error)
constexpr unsigned char kErrWindowFull = ERR_ADDRESS_DATA; // a block past the window's ten entries

double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// State

unsigned char PG_CPathGen::PG_bNurbsIntInit() {
    S& s = m_tNurbs;
    std::vector<PG_TNurbsNode> points = std::move(s.vPoints);
    points.clear();
    s = S{};
    s.vPoints = std::move(points);
    s.dFeed = m_dFeed;
    const double tol = finiteOr(PG_dParam(kdChordTol), 0.0);
    s.dChordTol = tol >= kMinChordTol ? tol : kDefaultChordTol;
    // A position period that is no period (0, damaged) takes the default machine's.
    double period = finiteOr(PG_dSys(L::kdPosPeriod), 0.0);
    if (!(period > 0.0)) period = L::kDefaultPosPeriod;
    s.dPosPeriodMs = period;
    s.dPeriod = period / kMsPerMinute;
    PG_vNurbsReadLimits();
    return 1;
}

void PG_CPathGen::PG_vNurbsReadLimits() {
    S& s = m_tNurbs;
    auto positive = [&](int index) {
        const double v = finiteOr(PG_dParam(index), 0.0);
        return v < 0.0 ? 0.0 : v;
    };
    s.dLimitA = positive(kdLimitA);
    s.dLimitB = positive(kdLimitB);
    s.dLimitH = positive(kdLimitH);
    s.dLimitOn = (s.dLimitA > 0.0 && s.dLimitB > 0.0 && s.dLimitH > 0.0) ? 1.0 : 0.0;
}

// ---------------------------------------------------------------------------------------------------------
// The block

unsigned char PG_CPathGen::PG_bNurbsInterpret(unsigned char arg) {
    if (!arg) return 1;
    // The dispatcher does not look at this handler's result: a failure ends the block here.
    const unsigned char r = PG_bNurbsBlock();
    if (r == 0) m_ucUnsupported = 1;
    return r;
}

unsigned char PG_CPathGen::PG_bNurbsBlock() {
    S& s = m_tNurbs;
    if (PG_bEtcChkRPolarAlarm() == 0) return 0;
    unsigned char r = PG_bGenAttComp(0);
    if (r != 1) return r;
    // Steps of T x F: without a feed the curve would never get on.
    if (!(m_dFeed > 0.0)) {
        PG_bNurbsIntInit();
        return PG_bError(kErrNoFeed);
    }
    if (s.nCount == 0) PG_vEtcSaveOldPos();

    if (PG_ucGetTypeGD(kLetterP, 0) != 0) {
        PG_bNurbsIntInit();
        const double p = PG_dGetDataGD(kLetterP, 0);
        s.nOrder = std::isfinite(p) && std::fabs(p) < 100.0 ? static_cast<int>(p) : 0;
    }
    if (s.nOrder < S::kMinOrder || s.nOrder > S::kMaxOrder) PG_bNurbsIntInit();

    // The window holds ten entries; end-knots mode left with changing knots can count past them.
    if (s.nCount >= S::kWindow) {
        PG_bNurbsIntInit();
        return PG_bError(kErrWindowFull);
    }

    const double knot = PG_ucGetTypeGD(kLetterK, 0) != 0 ? PG_dGetDataGD(kLetterK, 0) : 0.0;
    double weight = 1.0;
    if (PG_ucGetTypeGD(kLetterR, 0) != 0) {
        const double w = PG_dGetDataGD(kLetterR, 0);
        if (!la_bIsLE(w, 0.0)) weight = w;
    }
    if (!std::isfinite(knot) || !std::isfinite(weight)) {
        PG_bNurbsIntInit();
        return PG_bError(ERR_ADDRESS_DATA);
    }
    // Knots never decrease along a curve: a smaller one is a malformed curve, refused at its block.
    if (s.nCount > 0 && la_bIsLT(knot, s.daKnot[s.nCount - 1])) {
        PG_bNurbsIntInit();
        return PG_bError(ERR_NURBS_KNOTS);
    }
    double point[3] = {};
    double* coords[3] = {s.daX, s.daY, s.daZ};
    for (int c = 0; c < 3; ++c) {
        const unsigned char letter = m_ucaAxisLetter[c];
        const unsigned char slot = m_ucaAxisSlot[c];
        if (PG_ucGetTypeGD(letter, 0) != 0) {
            PG_vGetWorkPos(letter, slot, PG_dGetDataGD(letter, 0), 1, point[c], 0);
            if (!PG_bValueInRange(point[c], slot)) {
                PG_bNurbsIntInit();
                return PG_bError(ERR_ADDRESS_DATA);
            }
        } else {
            point[c] = s.nCount > 0 ? coords[c][s.nCount - 1] : m_daWorkPos[slot < kSlots ? slot : c];
        }
    }
    auto store = [&](int i) {
        s.daKnot[i] = knot;
        s.daWeight[i] = weight;
        s.daX[i] = point[0];
        s.daY[i] = point[1];
        s.daZ[i] = point[2];
    };

    const int order = s.nOrder;
    // A curve of fewer entries than the window holds ends here when this block closes it: its last
    // `order` knots are equal (and above the one before them). Its spans are drawn now, the entries
    // after it repeating its last one, as a curve that fills the window leaves them; this comes before
    // the end-knots mode, whose flush would draw such a curve as one straight chord.
    const int c = s.nCount;
    if (c <= S::kWindow - 2 && c + 1 >= 2 * order && la_bIsLT(s.daKnot[c - order], knot)) {
        bool closed = true;
        for (int i = c - order + 1; i < c; ++i)
            closed = closed && la_bIsEQ(s.daKnot[i], knot);
        if (closed) {
            for (int i = c; i < S::kWindow; ++i)
                store(i);
            s.nLastSpan = 1;
            s.nEndKnots = 0;
            return PG_bNurbsSpans(c + 2 - 2 * order);
        }
    }
    if (s.nCount <= S::kWindow - 2 && !s.nEndKnots) {
        store(s.nCount);
        if (s.nCount > 5) {
            int z = 0, e = 0;
            for (int i = 0; i < order; ++i)
                if (la_bIsEQ(s.daKnot[i], 0.0)) ++z;
            for (int i = order; i <= 5; ++i)
                if (la_bIsEQ(s.daKnot[i], s.daKnot[i + 1])) ++e;
            if (z > 3 && e > 1 && s.dRelease == 0.0) s.nEndKnots = 1;
        }
        ++s.nCount;
        return 1;
    }

    store(s.nCount);
    s.nEqualKnots = 0;
    const int first = s.nEndKnots ? order : S::kWindow - order;
    const int last = s.nEndKnots ? 2 * order - 2 : S::kWindow - 2;
    for (int i = first; i <= last; ++i)
        if (la_bIsEQ(s.daKnot[i], s.daKnot[i + 1])) ++s.nEqualKnots;
    if (s.nEndKnots && !la_bIsEQ(s.daKnot[s.nCount], s.daKnot[s.nCount - 1])) {
        s.nEndKnots = 0;
        s.dRelease = 1.0;
        ++s.nCount;
        return 1;
    }

    int spans = 1;
    if (order == s.nEqualKnots + 1 && !s.nEndKnots) {
        s.nLastSpan = 1;
        spans = S::kWindow + 1 - 2 * order;
    }
    return PG_bNurbsSpans(spans);
}

unsigned char PG_CPathGen::PG_bNurbsSpans(int spans) {
    S& s = m_tNurbs;
    const int order = s.nOrder;
    unsigned char r = 1;
    for (int k = 0; k < spans; ++k) {
        const int lastFlag = (k == spans - 1 && (s.nLastSpan || s.nEndKnots)) ? 1 : 0;
        CNurbsBlock span(order - 1, s.daKnot, s.daX, s.daY, s.daZ, m_dFeed, lastFlag);
        if (s.nEndKnots) {
            r = GenerateMotionCmd(&span, 0.0, 1);
            PG_bNurbsIntInit();
            return r;
        }
        r = InterpolateOneNurbsBlock(&span);
        if (r != 1) {
            PG_bNurbsIntInit();
            return r;
        }
        if (span.nLast()) {
            PG_bNurbsIntInit();
            return 1;
        }
        for (int i = 0; i < S::kWindow - 1; ++i) {
            s.daKnot[i] = s.daKnot[i + 1];
            s.daX[i] = s.daX[i + 1];
            s.daY[i] = s.daY[i + 1];
            s.daZ[i] = s.daZ[i + 1];
            s.daWeight[i] = s.daWeight[i + 1];
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// One span

double PG_CPathGen::PG_dNurbsStep(CNurbsBlock* span, double& radius) {
    S& s = m_tNurbs;
    double d[CNurbsBlock::kMaxDerivs + 1][3];
    span->CurveDerivs(s.dU, CNurbsBlock::kMaxDerivs, d);
    const double kappa = CNurbsBlock::Curvature(d);
    double step = s.dPeriod * span->dFeed();
    radius = 0.0; // straight
    if (kappa > 0.0 && std::isfinite(kappa)) {
        radius = 1.0 / kappa;
        const double delta = s.dChordTol;
        const double q = 8.0 * radius * delta - 4.0 * delta * delta;
        // A radius below half the tolerance: the whole circle lies within it; its diameter is the chord.
        const double chord = (radius < 0.5 * delta || !(q > 0.0)) ? 2.0 * radius : std::sqrt(q);
        if (chord < step) step = chord;
    }
    if (s.dLimitOn != 0.0) {
        const double limit = CalStepLength(span, step);
        if (limit > 0.0 && limit < step) step = limit;
    }
    return step;
}

unsigned char PG_CPathGen::InterpolateOneNurbsBlock(CNurbsBlock* span) {
    S& s = m_tNurbs;
    const double u0 = span->dU0(), u1 = span->dU1();
    if (s.nSpanStart) {
        s.dU = u0;
        const double* p = span->pPointU0();
        for (int c = 0; c < 3; ++c)
            s.daCurPoint[c] = p[c];
        s.nSpanStart = 0;
        s.nZeroSpans = 0;
    }
    // A span without length has no points of its own (the step would not move the parameter).
    if (u1 > u0) {
        for (int steps = 0;; ++steps) {
            if (!s.nStepPending) {
                double radius = 0.0;
                const double step = PG_dNurbsStep(span, radius);
                s.dLastRadius = radius;
                s.dLastStep = step;
                s.dU += span->ParamStep2(s.dU, step);
            }
            // Each step gives the other threads their turn and tells the supervision the path is alive.
            if (m_pSleep)
                m_pSleep(m_pSleepCtx, 0);
            else
                std::this_thread::yield();
            if (m_pMap && !m_ucGraphics) {
                // The counter runs 1 .. 1000 as the interpreter's own heartbeat does.
                double& alive = PG_rSys(M::kdAlive + M::kRunStride * m_ucPath);
                const double beat = A::dLoad(alive);
                A::vStore(alive, beat >= kHeartbeatMax || !(beat >= 0.0) ? 1.0 : beat + 1.0);
            }
            if (m_pRing && PG_RingIndex::ucLoad(m_pRing->ucWriterAbort) != 0) return IPR_R_RESET;
            if (!(s.dU <= u1)) break;
            if (steps >= kMaxSpanSteps) {
                s.dU = std::nextafter(u1, u1 + 1.0);
                break;
            }
            const unsigned char r = GenerateMotionCmd(span, s.dLastRadius, 0);
            if (r != 1) return r;
            s.nStepPending = 0;
        }
    } else if (!(s.dU > u1)) {
        s.dU = std::nextafter(u1, u1 + 1.0);
    }
    // The step passed the span's end: it carries into the next span.
    s.nZeroSpans = u1 != u0 ? 1 : s.nZeroSpans + 1;
    s.nStepPending = 1;
    if (s.nZeroSpans > 2) s.dU = u1;
    if (!span->nLast()) return 1;
    s.dU = u1;
    return GenerateMotionCmd(span, s.dLastRadius, 1);
}

double PG_CPathGen::CalStepLength(CNurbsBlock* span, double step) {
    const S& s = m_tNurbs;
    const int p = span->nDegree();
    double u = s.dU + span->ParamStep2(s.dU, step);
    int index = p;
    if (u > span->dU1()) {
        index = -1;
        for (int k = 1; k <= 3 && index < 0; ++k)
            if (span->GetKnot(p + 1 + k) > u) index = p + k;
        if (index < 0) {
            u = span->GetKnot(p + 4);
            index = p + 3;
        }
    }
    double q[3];
    span->CurvePointInSpan(index, u, q);
    const double d[3] = {q[0] - s.daCurPoint[0], q[1] - s.daCurPoint[1], q[2] - s.daCurPoint[2]};
    const double c = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double theta = c > kTinyChord ? std::asin(std::clamp(d[2] / c, -1.0, 1.0)) * kDegPerRad : 0.0;
    const double speed = m_nSpindle;
    const double a = s.dLimitA, b = s.dLimitB, h = s.dLimitH;
    const double opening = 2.0 * std::asin(std::min(c / (2.0 * a), 1.0)) * kDegPerRad;
    double q2 = 0.0, limit = 0.0;
    if (opening > std::fabs(theta)) {
        const double g = std::sin(theta * kRadPerDeg);
        q2 = a * (a * g * g + 2.0 * h) - h * h;
        limit = 2.0 * s.dPeriod * speed * std::sqrt(std::max(q2, 0.0));
    } else {
        q2 = 8.0 * h * a - b * b;
        limit = 2.0 * s.dPeriod * speed * (std::sqrt(std::max(q2, 0.0)) + b * kOneOverTwoPi);
    }
    // A tool whose figures give no real limit leaves the step as it is.
    if (q2 < 0.0 || !std::isfinite(limit)) return step;
    return limit;
}

// ---------------------------------------------------------------------------------------------------------
// Points and records

unsigned char PG_CPathGen::GenerateMotionCmd(CNurbsBlock* span, double, int flush) {
    S& s = m_tNurbs;
    if (flush) {
        const double* p = span->pPointU0();
        for (int c = 0; c < 3; ++c)
            s.daCurPoint[c] = p[c];
        s.dU = span->dU1();
    }
    PG_TNurbsNode node{};
    span->CurvePoint(s.dU, node.daPoint);
    double f = s.dLastStep * kMsPerMinute / s.dPosPeriodMs;
    if (!(f >= kMinPointFeed) || f < s.dFeed) f = s.dFeed;
    node.dFeed = f;
    s.vPoints.push_back(node);
    if (!flush) {
        for (int c = 0; c < 3; ++c)
            s.daCurPoint[c] = node.daPoint[c];
        return 1;
    }
    auto finish = [&](unsigned char r) {
        s.vPoints.clear();
        m_dFeed = s.dFeed;
        return r;
    };
    for (const PG_TNurbsNode& n : s.vPoints) {
        for (int c = 0; c < 3; ++c) {
            const unsigned char slot = m_ucaAxisSlot[c];
            if (slot >= kSlots) continue;
            m_daCmdValue[slot] = n.daPoint[c];
            m_daWorkPos[slot] = n.daPoint[c];
            m_daMSEndPos[slot] = n.daPoint[c];
            m_daPlainEndPos[slot] = n.daPoint[c];
            m_daEndPos[slot] = n.daPoint[c];
        }
        m_dFeed = n.dFeed;
        PG_vGenInit(PG_BK_LINEAR);
        for (int c = 0; c < 3; ++c)
            if (m_ucaAxisSlot[c] < kSlots) PG_vGenWorkPos(m_ucaAxisSlot[c], n.daPoint[c]);
        m_ucBlockMotion = 1;
        const unsigned char r = PG_bGenFrame(-1, 1, 1, 1, 0);
        if (r != 1) return finish(r);
    }
    return finish(1);
}
