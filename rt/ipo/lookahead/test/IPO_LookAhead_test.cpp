// The look-ahead feed control period by period over the harness (8 ms, 1000 counts per mm, acceleration
// time 100 ms: one step 1000 x 8/60000 x 8/100 = 0.0106667 a period). Every run is judged as a whole: the
// path speed of each period against the programmed feed and the acceleration step, the junctions against
// their limits, every axis approaching the end point of the last record monotonically and stopping on it
// to the count, in the command position before and after the output stage's filters.
#include <gtest/gtest.h>

#include "IPO_CLookAhead.h"
#include "IPO_CPointLookAhead.h"
#include "IPO_CSegmentLookAhead.h"
#include "IPO_GenFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using namespace IPO_GenTest;
constexpr double kPi = std::numbers::pi;
constexpr double kAccel = 1000.0 * kF * 8.0 / 100.0;
constexpr double kTol = 1e-9;

void vLookAheadOn(MAP_TData& s) {
    rdK2(s, 12873) = 1;   // the look-ahead feed control takes runs
    rdK2(s, 12876) = 100; // acceleration time, ms
}

PG_TAutoFIFO tLine(std::vector<double> vDist, double dFeed, int nLine = 0) {
    PG_TAutoFIFO r = tRecord(PG_BK_LINEAR, vDist, dFeed);
    r.cArg1 = IPO_Look::kClassLinear;
    r.ucArg2 = 1; // the feed override applies
    r.nLine = nLine;
    for (std::size_t n = 0; n < vDist.size(); ++n)
        if (vDist[n] != 0.0) r.rucAt(IPO_Look::kbSlotAttr + n) = 1;
    return r;
}

PG_TAutoFIFO tCircle(double sx, double sy, double ex, double ey, bool bCw, double dFeed, int nLine = 0) {
    PG_TAutoFIFO r = tArc(sx, sy, ex, ey, bCw, dFeed);
    r.cArg1 = IPO_Look::kClassCircular;
    r.nLine = nLine;
    r.rucAt(IPO_Look::kbSlotAttr + 0) = r.rucAt(IPO_Look::kbSlotAttr + 1) = 1;
    return r;
}

struct Period {
    double dSpeed;  // the look-ahead's planned path speed (0 while another generator runs)
    double dLength; // length of the increment vector
    double daInc[3];
    double daCmd[3];  // command position before the filters, mm
    double daFilt[3]; // IP_BUF command after the filters, counts
    int nLine;        // line of the current record
    int nLook;        // a look-ahead path object holds the path
    int nPoints;      // the point look-ahead's index of its last point (0 while it does not run)
};

struct PathRun {
    std::vector<Period> v;
    int nLookPeriods = 0;  // periods of the look-ahead feed control
    int nPointPeriods = 0; // periods of the point or the segment look-ahead
    std::size_t nMoving() const {
        return std::count_if(v.begin(), v.end(), [](const Period& p) { return p.dLength > 0.0; });
    }
};

// Cycle start, then periods until the ring is empty, no path object holds the path and nothing moves.
// fnEach runs after every period (a test's PLC).
PathRun run(Channel& ch, const std::function<void(int)>& fnEach = {}, int nMax = 60000) {
    PathRun r;
    PG_TAFQue& q = *ch.c.pAutoQue;
    ch.setG(9, 0, true);
    for (int i = 0; i < nMax; ++i) {
        ch.step();
        if (i == 1) ch.setG(9, 0, false);
        Period p{};
        const IPO_CLookAhead& la = ch.path().IPO_rLookAhead();
        const IPO_CPointLookAhead& pa = ch.path().IPO_rPointLookAhead();
        const int nC = ch.c.tPath.nLookAheadC, nA = ch.c.tPath.nLookAheadAB;
        p.nLook = nC || nA;
        const bool bSeg = ch.c.tPath.nPathSelector == 1;
        p.dSpeed = nC   ? la.IPO_dSpeed()
                   : nA ? (bSeg ? ch.path().IPO_rSegmentLookAhead().IPO_rPlanner().IPO_dAdvanced()
                                : pa.IPO_rPlanner().IPO_dSpeed())
                        : 0.0;
        p.nPoints = nA ? pa.IPO_nCount() : 0;
        for (int a = 0; a < 3; ++a) {
            p.daInc[a] = a < ch.nAxes ? ch.c.tMot.daInc[a] : 0.0;
            p.daCmd[a] = a < ch.nAxes ? ch.c.tMot.daCmdPos[a] : 0.0;
            p.daFilt[a] = a < ch.nAxes ? ch.counts(a) : 0.0;
        }
        p.dLength = std::sqrt(p.daInc[0] * p.daInc[0] + p.daInc[1] * p.daInc[1] + p.daInc[2] * p.daInc[2]);
        p.nLine = ch.c.pCurRec->nLine;
        r.nLookPeriods += nC;
        r.nPointPeriods += nA;
        r.v.push_back(p);
        if (fnEach) fnEach(i);
        const bool bIdle = q.nReadIdx == q.nWriteIdx && !ch.c.tPath.nLookAheadC && !ch.c.tPath.nLookAheadAB &&
                           ch.c.tMot.naBlockState[0] != 2 && ch.c.tMot.naBlockState[0] != -2;
        if (i > 2 && bIdle && !ch.moving()) break;
    }
    return r;
}

// The path speed changes by at most one acceleration step a period and never exceeds dMax; only the
// last period of a path may fall further (it is cut to what is left).
void vJudgeSpeed(const PathRun& r, double dMax, const char* pszCase, double dAccel = kAccel) {
    double dPrev = 0.0;
    for (std::size_t i = 0; i < r.v.size(); ++i) {
        const Period& p = r.v[i];
        if (!p.nLook) {
            dPrev = 0.0;
            continue;
        }
        EXPECT_TRUE(std::isfinite(p.dSpeed) && std::isfinite(p.dLength)) << pszCase << " period " << i;
        EXPECT_LE(p.dSpeed, dMax + kTol) << pszCase << " period " << i;
        EXPECT_LE(p.dLength, p.dSpeed + kTol) << pszCase << " period " << i;
        const bool bLast = i + 1 == r.v.size() || r.v[i + 1].dLength == 0.0;
        EXPECT_LE(p.dSpeed - dPrev, dAccel + kTol) << pszCase << " period " << i;
        if (!bLast) {
            EXPECT_LE(dPrev - p.dSpeed, dAccel + kTol) << pszCase << " period " << i;
        }
        dPrev = p.dSpeed;
    }
}

// Every axis stops on the path's end point to the count and never passes it: over the last record, from
// the axis's last change of direction on (an arc's axis may move away from its end first), its command
// approaches the end monotonically, before and after the output stage's filters.
void vApproach(const std::vector<double>& v, double dEnd, double dTol, const std::string& sWhat) {
    std::size_t k = v.size() - 1;
    const auto sign = [](double d) { return d > 0.0 ? 1 : d < 0.0 ? -1 : 0; };
    int nDir = 0;
    while (k > 0) {
        const int s = sign(v[k] - v[k - 1]);
        if (s != 0 && nDir != 0 && s != nDir) break;
        if (s != 0) nDir = s;
        --k;
    }
    for (std::size_t i = k + 1; i < v.size(); ++i) {
        EXPECT_LE(std::fabs(dEnd - v[i]), std::fabs(dEnd - v[i - 1]) + dTol) << sWhat << " period " << i;
        EXPECT_GE((dEnd - v[i]) * nDir, -dTol) << sWhat << " passes its end, period " << i;
    }
}

void vJudgeEnd(Channel& ch, const PathRun& r, std::vector<double> vEnd, const char* pszCase) {
    ASSERT_FALSE(r.v.empty());
    const int nLast = r.v.back().nLine;
    std::size_t k0 = r.v.size() - 1;
    while (k0 > 0 && r.v[k0 - 1].nLine == nLast)
        --k0;
    if (k0 > 0) --k0; // the period before the last record's start
    for (std::size_t a = 0; a < vEnd.size(); ++a) {
        std::vector<double> vCmd, vFilt;
        for (std::size_t i = k0; i < r.v.size(); ++i) {
            vCmd.push_back(r.v[i].daCmd[a]);
            vFilt.push_back(r.v[i].daFilt[a]);
        }
        const std::string sAxis = std::string(pszCase) + " axis " + std::to_string(a);
        vApproach(vCmd, vEnd[a], 1e-9, sAxis + " command");
        vApproach(vFilt, vEnd[a] * 1000.0, 1e-6, sAxis + " filtered command");
        EXPECT_NEAR(ch.counts(static_cast<int>(a)), vEnd[a] * 1000.0, 1e-6) << sAxis;
    }
}

TEST(IpoLookAhead, OneLineRampsByTheAccelerationStepToTheFeedAndEndsExactly) {
    Channel ch(3, [](MAP_TData& s, MAP_TBData&) { vLookAheadOn(s); });
    ch.push(tLine({100.0, 0.0, 0.0}, 1200.0, 1));
    const PathRun r = run(ch);
    const double dFeed = 1200.0 * kF;
    vJudgeSpeed(r, dFeed, "one line");
    vJudgeEnd(ch, r, {100.0, 0.0, 0.0}, "one line");
    EXPECT_NEAR(ch.path().IPO_rLookAhead().IPO_dAccelStep(), 0.0106667, 1e-7);
    // The speed rises by one step a period, reaches the feed in the 15th moving period and falls the same.
    std::vector<double> vSpeed;
    for (const Period& p : r.v)
        if (p.dLength > 0.0) vSpeed.push_back(p.dSpeed);
    ASSERT_GT(vSpeed.size(), 30u);
    for (int k = 0; k < 14; ++k)
        EXPECT_NEAR(vSpeed[k], (k + 1) * kAccel, 1e-12) << k;
    EXPECT_NEAR(vSpeed[14], dFeed, 1e-12);
    // The braking curve sqrt(2 x step x distance left) falls by at most one step a period, to the end.
    std::size_t nFall = 0;
    for (std::size_t k = vSpeed.size() - 1; k > 0 && vSpeed[k] < vSpeed[k - 1]; --k)
        ++nFall;
    EXPECT_GE(nFall, 15u);
    EXPECT_LE(nFall, 32u);
    EXPECT_GT(r.nLookPeriods, 0);
}

// Two collinear lines run as one: no slowdown at the junction; the step that passes the first line's end
// moves its excess in the second line in the same period.
TEST(IpoLookAhead, CollinearLinesRunAsOneAndTheExcessOfAStepMovesInTheNextLine) {
    Channel ch(3, [](MAP_TData& s, MAP_TBData&) { vLookAheadOn(s); });
    ch.push(tLine({50.05, 0.0, 0.0}, 1200.0, 1));
    ch.push(tLine({49.95, 0.0, 0.0}, 1200.0, 2));
    const PathRun r = run(ch);
    const double dFeed = 1200.0 * kF;
    vJudgeSpeed(r, dFeed, "collinear");
    vJudgeEnd(ch, r, {100.0, 0.0, 0.0}, "collinear");
    std::size_t nCross = 0;
    for (std::size_t i = 1; i < r.v.size(); ++i)
        if (r.v[i].nLine == 2 && r.v[i - 1].nLine == 1) nCross = i;
    ASSERT_GT(nCross, 0u);
    EXPECT_NEAR(r.v[nCross].dLength, dFeed, 1e-9) << "a full step in the period that passes the block end";
    EXPECT_NEAR(r.v[nCross - 1].dLength, dFeed, 1e-9) << "no slowdown before the junction";
    EXPECT_NEAR(r.v[nCross].daCmd[0], r.v[nCross - 1].daCmd[0] + dFeed, 1e-9);
    EXPECT_GT(r.v[nCross].daCmd[0], 50.05) << "the excess moved in the second line";
}

// A 90 degree corner: the junction speed is the corner speed step over the change of direction (1 on
// each axis), at most the lower feed; S[12885] below 1 takes the acceleration step.
TEST(IpoLookAhead, ACornerIsPassedAtTheCornerSpeedStep) {
    struct Case {
        double dCorner;
        double dJunction;
    } cases[] = {{300.0, 300.0 * kF}, {0.5, kAccel}};
    for (const Case& k : cases) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) {
            vLookAheadOn(s);
            rdK2(s, 12885) = k.dCorner;
        });
        ch.push(tLine({20.0, 0.0, 0.0}, 1200.0, 1));
        ch.push(tLine({0.0, 20.0, 0.0}, 1200.0, 2));
        double dPlanned = -1.0, dCrossSpeed = -1.0;
        int nPrevLine = 0;
        const PathRun r = run(ch, [&](int) {
            const IPO_CLookAhead& la = ch.path().IPO_rLookAhead();
            if (ch.c.pCurRec->nLine == 1 && ch.c.tPath.nLookAheadC) dPlanned = la.IPO_dJunction();
            if (ch.c.pCurRec->nLine == 2 && nPrevLine == 1) dCrossSpeed = la.IPO_dLastJunction();
            nPrevLine = ch.c.pCurRec->nLine;
        });
        SCOPED_TRACE(k.dCorner);
        EXPECT_NEAR(ch.path().IPO_rLookAhead().IPO_dCornerStep(), k.dJunction, 1e-12);
        EXPECT_NEAR(dPlanned, k.dJunction, 1e-12);
        EXPECT_GT(dCrossSpeed, 0.0) << "the corner is passed without a stop";
        EXPECT_LE(dCrossSpeed, k.dJunction + 2.0 * kAccel);
        // Neither axis changes its increment by more than the junction speed and one step in the corner.
        for (std::size_t i = 1; i < r.v.size(); ++i)
            for (int a = 0; a < 2; ++a)
                EXPECT_LE(std::fabs(r.v[i].daInc[a] - r.v[i - 1].daInc[a]), k.dJunction + 2.0 * kAccel + kTol)
                    << "axis " << a << " period " << i;
        vJudgeSpeed(r, 1200.0 * kF, "corner");
        vJudgeEnd(ch, r, {20.0, 20.0, 0.0}, "corner");
    }
}

// A full circle (start = end) runs as 2 pi R at the chord limit 2 R acos((R - e) / R) and closes on its
// start; a radius below half the chord tolerance gives no NaN and ends on its end point.
TEST(IpoLookAhead, ArcsRunAtTheirChordLimitAndEndExactly) {
    {
        Channel ch(3, [](MAP_TData& s, MAP_TBData&) { vLookAheadOn(s); });
        ch.push(tCircle(10, 0, 10, 0, false, 3000.0, 1));
        double dTop = 0.0;
        const PathRun r = run(ch, [&](int) {
            if (ch.c.tPath.nLookAheadC) dTop = std::max(dTop, ch.c.tPath.dFeedPerPeriodOvr);
        });
        const IPO_TLookSeg& s = ch.path().IPO_rLookAhead().IPO_rSegment();
        EXPECT_NEAR(s.dLength, 2 * kPi * 10.0, 1e-9);
        const double dChord = 2.0 * 10.0 * std::acos((10.0 - 0.001) / 10.0);
        EXPECT_NEAR(dChord, 0.282845, 1e-6);
        EXPECT_NEAR(dTop, dChord, 1e-12);
        EXPECT_NEAR(dTop / kF, 2121.3, 0.05);
        vJudgeSpeed(r, dChord, "full circle");
        vJudgeEnd(ch, r, {0.0, 0.0, 0.0}, "full circle");
        // Every period's chord midpoint stays within the tolerance of the circle.
        double x = 10.0, y = 0.0;
        for (const Period& p : r.v) {
            const double mx = x + 0.5 * p.daInc[0], my = y + 0.5 * p.daInc[1];
            EXPECT_LE(10.0 - std::hypot(mx, my), 0.001 + 1e-9);
            x += p.daInc[0];
            y += p.daInc[1];
        }
    }
    {
        Channel ch(3, [](MAP_TData& s, MAP_TBData&) { vLookAheadOn(s); });
        ch.push(tCircle(0.0004, 0, -0.0004, 0, true, 600.0, 1));
        const PathRun r = run(ch);
        EXPECT_GT(r.nLookPeriods, 0);
        for (const Period& p : r.v)
            EXPECT_TRUE(std::isfinite(p.dSpeed) && std::isfinite(p.dLength));
        EXPECT_TRUE(std::isfinite(ch.path().IPO_rLookAhead().IPO_rSegment().dLimit));
        EXPECT_NEAR(ch.c.tMot.daCmdPos[0], -0.0008, 1e-12);
        EXPECT_NEAR(ch.c.tMot.daCmdPos[1], 0.0, 1e-12);
    }
}

// Records the look-ahead must leave to the dispatcher's generators: they run there, block by block.
TEST(IpoLookAhead, RecordsWithFunctionsOrOtherSlotsAreNotTakenOver) {
    struct Case {
        const char* pszName;
        std::function<void(PG_TAutoFIFO&)> fnSet;
        bool bMoves; // without a spindle a record per revolution waits for it
    } cases[] = {
        {"slot 3 moves", [](PG_TAutoFIFO& r) { r.rdAt(PG_TAutoFIFO::kbAmountA + 24) = 5.0; }, true},
        {"M code", [](PG_TAutoFIFO& r) { r.ucMCnt = 1, r.naMCode[0] = 8; }, true},
        {"S word", [](PG_TAutoFIFO& r) { r.ucSpindle = 1, r.nSpindle = 500; }, true},
        {"T word", [](PG_TAutoFIFO& r) { r.ucOneShot = 1, r.nOneShot = 3; }, true},
        {"G95", [](PG_TAutoFIFO& r) { r.ucFeedPerRev = 1; }, false},
        {"G96", [](PG_TAutoFIFO& r) { r.ucCss = 1; }, true},
        {"+782", [](PG_TAutoFIFO& r) { r.uc782 = 1; }, true},
        {"positioning class", [](PG_TAutoFIFO& r) { r.cArg1 = IPO_Gen::kClassPositioning; }, true},
    };
    for (const Case& k : cases) {
        // Neither look-ahead path selected (S[12948] 2): the point and the segment look-ahead, which run
        // +782 records, are not asked.
        Channel ch(4, [](MAP_TData& s, MAP_TBData&) {
            vLookAheadOn(s);
            rdK2(s, 12948) = 2;
        });
        PG_TAutoFIFO rec = tLine({10.0, 0.0, 0.0}, 1200.0, 1);
        k.fnSet(rec);
        ch.push(rec);
        const PathRun r = run(ch, {}, k.bMoves ? 60000 : 200);
        EXPECT_EQ(r.nLookPeriods, 0) << k.pszName;
        if (!k.bMoves) continue;
        EXPECT_GT(r.nMoving(), 0u) << k.pszName;
        EXPECT_NEAR(ch.counts(0), 10000.0, 1e-6) << k.pszName << ": the linear generator ran it";
    }
    // The same record without them is taken over.
    Channel ch(4, [](MAP_TData& s, MAP_TBData&) { vLookAheadOn(s); });
    ch.push(tLine({10.0, 0.0, 0.0}, 1200.0, 1));
    EXPECT_GT(run(ch).nLookPeriods, 0);
}

// A record the look-ahead refuses inside a run ends the run on the record before it; the dispatcher
// executes it (nothing of it is lost), and the records after it run as a path again.
TEST(IpoLookAhead, ARefusedRecordInsideARunIsExecutedAfterIt) {
    Channel ch(4, [](MAP_TData& s, MAP_TBData&) { vLookAheadOn(s); });
    ch.push(tLine({10.0, 0.0, 0.0}, 1200.0, 1));
    PG_TAutoFIFO r = tLine({0.0, 5.0, 0.0, 2.0}, 1200.0, 2);
    r.rucAt(IPO_Look::kbSlotAttr + 3) = 1;
    ch.push(r);
    ch.push(tLine({10.0, 0.0, 0.0}, 1200.0, 3));
    ch.push(tLine({0.0, 5.0, 0.0}, 1200.0, 4));
    int naLook[5] = {}, naDispatch[5] = {};
    const PathRun run1 = run(ch);
    for (const Period& p : run1.v) {
        if (p.dLength == 0.0 || p.nLine < 1 || p.nLine > 4) continue;
        ++(p.nLook ? naLook : naDispatch)[p.nLine];
    }
    EXPECT_GT(naLook[1], 0);
    EXPECT_EQ(naLook[2], 0);
    EXPECT_GT(naDispatch[2], 0) << "the dispatcher's linear generator runs the refused record";
    EXPECT_GT(naLook[3], 0);
    EXPECT_GT(naLook[4], 0);
    EXPECT_EQ(naDispatch[3] + naDispatch[4], 0);
    vJudgeEnd(ch, run1, {20.0, 10.0, 0.0}, "refused record");
    EXPECT_NEAR(ch.counts(3), 2000.0, 1e-6);
}

// A feed hold ramps the speed to 0 by at most one step a period without leaving the path; the blocks
// are held (-2), the cycle start resumes, and the path still ends on its end point.
TEST(IpoLookAhead, AFeedHoldRampsDownOnThePathAndTheCycleStartResumes) {
    Channel ch(3, [](MAP_TData& s, MAP_TBData&) { vLookAheadOn(s); });
    ch.push(tLine({30.0, 0.0, 0.0}, 1200.0, 1));
    ch.push(tLine({0.0, 30.0, 0.0}, 1200.0, 2));
    int nHeldSeen = 0, nHoldAt = -1;
    const PathRun r = run(ch, [&](int i) {
        if (i == 60) {
            ch.setG(9, 2, true);
            nHoldAt = i;
        }
        if (i == 64) ch.setG(9, 2, false);
        if (ch.c.tMot.naBlockState[0] == -2) ++nHeldSeen;
        if (i == 200) {
            EXPECT_EQ(ch.c.tPath.nRunning, 0);
            EXPECT_EQ(ch.path().IPO_rLookAhead().IPO_nState(), IPO_Look::kHeld);
            EXPECT_EQ(ch.c.tPath.nLookAheadC, 1) << "the path stays with the look-ahead";
            ch.setG(9, 0, true);
        }
        if (i == 202) ch.setG(9, 0, false);
    });
    ASSERT_GE(nHoldAt, 0);
    EXPECT_GT(nHeldSeen, 100);
    // Down by at most one step a period (the run's judge), to 0 and standing until the cycle start.
    for (int i = 150; i < 200; ++i)
        EXPECT_EQ(r.v[i].dLength, 0.0) << i;
    vJudgeSpeed(r, 1200.0 * kF, "hold");
    vJudgeEnd(ch, r, {30.0, 30.0, 0.0}, "hold");
}

// A block stop during a run ends the path on the end of the record it runs, when the path can still stop
// there; the next cycle start goes on with the next record.
TEST(IpoLookAhead, ABlockStopEndsThePathAtTheCurrentRecord) {
    Channel ch(3, [](MAP_TData& s, MAP_TBData&) { vLookAheadOn(s); });
    ch.push(tLine({30.0, 0.0, 0.0}, 1200.0, 1));
    ch.push(tLine({30.0, 0.0, 0.0}, 1200.0, 2));
    double dStoppedAt = -1.0;
    int nPressed = -1;
    const PathRun r = run(ch, [&](int i) {
        if (i == 20) ch.setG(2, 0, true);
        if (i > 20 && nPressed < 0 && !ch.c.tPath.nRunning && !ch.moving()) {
            dStoppedAt = ch.counts(0);
            EXPECT_EQ(ch.c.pCurRec->nLine, 1);
            EXPECT_EQ(ch.c.tMot.naBlockState[0], -1);
            ch.setG(2, 0, false);
            ch.setG(9, 0, true); // the cycle start goes when the button is let go
            nPressed = i;
        }
        if (nPressed >= 0 && i == nPressed + 2) ch.setG(9, 0, false);
    });
    EXPECT_NEAR(dStoppedAt, 30000.0, 1e-6);
    vJudgeSpeed(r, 1200.0 * kF, "block stop");
    vJudgeEnd(ch, r, {60.0, 0.0, 0.0}, "block stop");
}

// A straight record of feed 0 (the default feed S[15139] 0 as well) would never move: it runs at the
// lowest speed, one unit a minute, and ends on its end point without an inf or a NaN.
TEST(IpoLookAhead, ARecordWithoutFeedRunsAtTheLowestSpeed) {
    Channel ch(3, [](MAP_TData& s, MAP_TBData&) { vLookAheadOn(s); });
    ch.push(tLine({0.02, 0.0, 0.0}, 0.0, 1));
    const PathRun r = run(ch);
    EXPECT_GT(r.nLookPeriods, 100);
    for (const Period& p : r.v)
        EXPECT_TRUE(std::isfinite(p.dSpeed) && p.dSpeed <= kF + 1e-15);
    vJudgeEnd(ch, r, {0.02, 0.0, 0.0}, "feed 0");
}

// The same program of lines and arcs ends on the same counts with the look-ahead and without it (the
// dispatcher's linear and circular generators, stopping at every block end), and the look-ahead takes
// markedly fewer periods.
TEST(IpoLookAhead, TheSameProgramEndsOnTheSameCountsAndFasterThanBlockByBlock) {
    double daEnd[2] = {};
    // Without the look-ahead a contour keeps its corners only with an exact stop at every block end.
    const auto program = [&](Channel& ch, bool bExact) {
        int n = 1;
        daEnd[0] = daEnd[1] = 0.0;
        const auto push = [&](PG_TAutoFIFO r) {
            r.rucAt(r.ucKind == PG_BK_LINEAR ? PG_TAutoFIFO::kbExactStopLinear
                                             : PG_TAutoFIFO::kbExactStopArc) = bExact ? 1 : 0;
            ch.push(r);
        };
        // A polygon of 36 chords (10 degrees each), then an arc that continues it and a closing line.
        for (int k = 0; k < 36; ++k) {
            const double a = k * kPi / 18.0, dx = 1.5 * std::cos(a), dy = 1.5 * std::sin(a);
            push(tLine({dx, dy, 0.0}, 1500.0, n++));
            daEnd[0] += dx;
            daEnd[1] += dy;
        }
        push(tCircle(0, -5, 5, 0, false, 1500.0, n++)); // quarter G03: (5, 5)
        push(tLine({-3.0, 2.0, 0.0}, 1500.0, n++));
        daEnd[0] += 2.0;
        daEnd[1] += 7.0;
    };
    std::size_t naPeriods[2] = {};
    double daaEnd[2][2] = {};
    for (int nOn = 0; nOn < 2; ++nOn) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) {
            vLookAheadOn(s);
            rdK2(s, 12873) = nOn;
            rdK2(s, 12885) = 300;
            // The default mill's triangular filter of 64 ms behind every cutting move.
            rdK2(s, 12866) = 1;
            rdK2(s, 12867) = 64;
        });
        program(ch, nOn == 0);
        const PathRun r = run(ch);
        EXPECT_EQ(r.nLookPeriods > 0, nOn == 1);
        naPeriods[nOn] = r.v.size();
        for (int a = 0; a < 2; ++a)
            daaEnd[nOn][a] = ch.counts(a);
        if (nOn) {
            vJudgeSpeed(r, 1500.0 * kF, "program");
            vJudgeEnd(ch, r, {daEnd[0], daEnd[1], 0.0}, "program");
        }
    }
    for (int a = 0; a < 2; ++a) {
        EXPECT_NEAR(daaEnd[0][a], daaEnd[1][a], 1e-6);
        EXPECT_NEAR(daaEnd[1][a], std::round(daEnd[a] * 1000.0 * 1e6) / 1e6, 1e-6);
    }
    EXPECT_LT(naPeriods[1] * 3, naPeriods[0] * 2) << naPeriods[1] << " against " << naPeriods[0];
}

// ---------------------------------------------------------------------------------------------------------
// The point look-ahead (S[12948] 0): runs of +782 records (G10.3 ... G11.3) as one polyline.

void vPointOn(MAP_TData& s) {
    rdK2(s, 12948) = 0;    // the point look-ahead
    rdK2(s, 12969) = 100;  // acceleration time, ms: one step 0.0106667 a period
    rdK2(s, 12978) = 5000; // highest look-ahead feed
    rdK2(s, 12979) = 0;    // lowest feed: one unit a minute
    rdK2(s, 12988) = 3000; // per-axis jump limit, units a minute
    rdK2(s, 12989) = 1.0;  // corner limit (no limit at these speeds)
    rdK2(s, 12993) = 2;    // corner periods
    rdK2(s, 1161) = 0.0;   // feed override code 1: 0 %
}

PG_TAutoFIFO tPoint(std::vector<double> vDist, double dFeed, int nLine = 0) {
    PG_TAutoFIFO r = tLine(std::move(vDist), dFeed, nLine);
    r.uc782 = 1; // after action 241 (G10.3)
    return r;
}

using Polyline = std::vector<std::array<double, 2>>;

// The path runs on the polyline of its points: every period's command position lies on one of the
// segments, so no corner is cut and every point is reached.
void vOnPolyline(const PathRun& r, const Polyline& vPts, const char* pszCase) {
    for (std::size_t i = 0; i < r.v.size(); ++i) {
        const double px = r.v[i].daCmd[0], py = r.v[i].daCmd[1];
        double dBest = 1e9;
        for (std::size_t k = 1; k < vPts.size(); ++k) {
            const double ax = vPts[k - 1][0], ay = vPts[k - 1][1], bx = vPts[k][0] - ax, by = vPts[k][1] - ay;
            const double l2 = bx * bx + by * by;
            const double t = l2 > 0.0 ? std::clamp(((px - ax) * bx + (py - ay) * by) / l2, 0.0, 1.0) : 0.0;
            dBest = std::min(dBest, std::hypot(px - ax - t * bx, py - ay - t * by));
        }
        EXPECT_LT(dBest, 1e-9) << pszCase << " period " << i << " at " << px << ", " << py;
    }
}

// Feeds the records into the ring as the interpreter does (at most 90 waiting) while the run reads them.
struct Feeder {
    Channel& ch;
    std::vector<PG_TAutoFIFO> vRecs;
    std::size_t nPushed = 0;
    void operator()() {
        PG_TAFQue& q = *ch.c.pAutoQue;
        while (nPushed < vRecs.size() && PG_RingIndex::nFill(q.nWriteIdx, q.nReadIdx) < 90)
            ch.push(vRecs[nPushed++]);
    }
};

// 200 short straight blocks turning by 10 degrees to either side in turn: one path, never more than 49
// continuing points in the list, every point reached, the speed changing by at most one step a period and
// the end exact. The same blocks without +782 run block by block in the dispatcher's linear generator (an
// exact stop at every block end keeps the corners), end on the same counts and take markedly more periods.
TEST(IpoPointLookAhead, ShortBlocksRunAsOnePolylineInFewerPeriods) {
    std::size_t naPeriods[2] = {};
    double daaEnd[2][2] = {};
    for (int nOn = 0; nOn < 2; ++nOn) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vPointOn(s); });
        Polyline vPts{{0.0, 0.0}};
        Feeder feed{ch, {}};
        for (int k = 0; k < 200; ++k) {
            const double a = (k % 2 ? 1.0 : -1.0) * kPi / 18.0;
            const double dx = 0.1 * std::cos(a), dy = 0.1 * std::sin(a);
            PG_TAutoFIFO rec = tPoint({dx, dy, 0.0}, 1200.0, k + 1);
            rec.uc782 = static_cast<std::uint8_t>(nOn);
            rec.rucAt(PG_TAutoFIFO::kbExactStopLinear) = nOn ? 0 : 1;
            feed.vRecs.push_back(rec);
            vPts.push_back({vPts.back()[0] + dx, vPts.back()[1] + dy});
        }
        feed();
        const PathRun r = run(ch, [&](int) { feed(); });
        naPeriods[nOn] = r.v.size();
        daaEnd[nOn][0] = ch.counts(0);
        daaEnd[nOn][1] = ch.counts(1);
        if (!nOn) continue;
        EXPECT_GT(r.nPointPeriods, 0);
        int nMaxPoints = 0;
        for (const Period& p : r.v)
            nMaxPoints = std::max(nMaxPoints, p.nPoints);
        EXPECT_LE(nMaxPoints, 49);
        EXPECT_GE(nMaxPoints, 40) << "the list fills up ahead";
        vJudgeSpeed(r, 1200.0 * kF, "200 blocks");
        vOnPolyline(r, vPts, "200 blocks");
        vJudgeEnd(ch, r, {vPts.back()[0], vPts.back()[1], 0.0}, "200 blocks");
    }
    EXPECT_NEAR(daaEnd[0][0], daaEnd[1][0], 1e-6);
    EXPECT_NEAR(daaEnd[0][1], daaEnd[1][1], 1e-6);
    EXPECT_LT(naPeriods[1] * 2, naPeriods[0]) << naPeriods[1] << " against " << naPeriods[0];
}

// The lowest feed S[12979]: 0 is one unit a minute; it never exceeds the speed step or 200 units a minute.
TEST(IpoPointLookAhead, TheLowestFeedIsOneUnitAMinuteAtLeastAndTheStepOr200AtMost) {
    const struct {
        double dMin, dAccelMs, dExpected;
    } cases[] = {
        {0.0, 100.0, kF},          // one unit a minute
        {60.0, 100.0, 60.0 * kF},  // as set
        {5000.0, 100.0, kAccel},   // at most the step
        {5000.0, 8.0, 200.0 * kF}, // at most 200 a minute (a step of 1000 a minute)
    };
    for (const auto& k : cases) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) {
            vPointOn(s);
            rdK2(s, 12979) = k.dMin;
            rdK2(s, 12969) = k.dAccelMs;
        });
        ch.push(tPoint({0.5, 0.0, 0.0}, 1200.0, 1));
        const PathRun r = run(ch);
        const IPO_CPointPlanner& pl = ch.path().IPO_rPointLookAhead().IPO_rPlanner();
        EXPECT_NEAR(pl.IPO_dMin(), k.dExpected, 1e-12) << k.dMin << " " << k.dAccelMs;
        EXPECT_LE(pl.IPO_dMin(), pl.IPO_dStep() + 1e-15);
        EXPECT_GT(r.nPointPeriods, 0);
        EXPECT_NEAR(ch.counts(0), 500.0, 1e-6);
    }
}

// A 90 degree corner is passed at no more than the per-axis jump limit S[12988] (the change of direction
// moves each axis's speed by the path speed); with a jump limit above the feed it runs through at the feed.
TEST(IpoPointLookAhead, ACornerIsPassedAtTheJumpLimit) {
    for (double dJump : {300.0, 3000.0}) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) {
            vPointOn(s);
            rdK2(s, 12988) = dJump;
        });
        ch.push(tPoint({20.0, 0.0, 0.0}, 1200.0, 1));
        ch.push(tPoint({0.0, 20.0, 0.0}, 1200.0, 2));
        const PathRun r = run(ch);
        const double J = dJump * kF, dFeed = 1200.0 * kF;
        std::size_t nCorner = 0;
        for (std::size_t i = 1; i < r.v.size(); ++i)
            if (r.v[i].daCmd[1] > 0.0 && r.v[i - 1].daCmd[1] == 0.0) nCorner = i;
        ASSERT_GT(nCorner, 0u);
        EXPECT_LE(r.v[nCorner].dSpeed, std::min(J, dFeed) + 1e-12) << dJump;
        EXPECT_LE(r.v[nCorner - 1].dSpeed, std::min(J, dFeed) + 1e-12) << dJump;
        if (J >= dFeed) {
            EXPECT_NEAR(r.v[nCorner].dSpeed, dFeed, 1e-12);
        }
        vJudgeSpeed(r, dFeed, "corner");
        vOnPolyline(r, {{0.0, 0.0}, {20.0, 0.0}, {20.0, 20.0}}, "corner");
        vJudgeEnd(ch, r, {20.0, 20.0, 0.0}, "corner");
    }
}

// The override at 0 ramps the speed down to 0 by one step a period, the path stands on it; back at 100 %
// it goes on and ends exactly.
TEST(IpoPointLookAhead, OverrideZeroRampsDownAndTheFullOverrideResumes) {
    Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vPointOn(s); });
    for (int k = 0; k < 4; ++k)
        ch.push(tPoint({10.0, 0.0, 0.0}, 1200.0, k + 1));
    double dPhase = -1.0;
    const PathRun r = run(ch, [&](int i) {
        if (i == 60) ch.g(14) = 1;
        if (i == 150) dPhase = L::rdSys(ch.smap(), IPO_Point::kdStatusPhase);
        if (i == 200) ch.g(14) = 0;
    });
    EXPECT_EQ(dPhase, IPO_Point::kPhaseRun) << "the phase state in S[72063]";
    for (int i = 120; i < 200; ++i)
        EXPECT_EQ(r.v[i].dLength, 0.0) << i;
    EXPECT_EQ(r.v[150].nLook, 1) << "the path stays with the look-ahead";
    vJudgeSpeed(r, 1200.0 * kF, "override");
    vJudgeEnd(ch, r, {40.0, 0.0, 0.0}, "override");
}

// A record that may not take part (here M08) ends the list at the point before it: the path stops there,
// hands the record back to the dispatcher, which outputs M08 (its strobe F37.0) with the record's motion,
// and the records after it run as a path again.
TEST(IpoPointLookAhead, ARecordWithAnMCodeEndsTheListAndRunsAfterThePath) {
    Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vPointOn(s); });
    ch.push(tPoint({10.0, 0.0, 0.0}, 1200.0, 1));
    ch.push(tPoint({10.0, 0.0, 0.0}, 1200.0, 2));
    PG_TAutoFIFO m = tPoint({0.0, 5.0, 0.0}, 1200.0, 3);
    m.ucMCnt = 1;
    m.naMCode[0] = 8;
    ch.push(m);
    ch.push(tPoint({10.0, 0.0, 0.0}, 1200.0, 4));
    ch.push(tPoint({0.0, 5.0, 0.0}, 1200.0, 5));
    double dStrobeAtX = -1.0;
    int nRefusedLine = -1;
    int naLook[6] = {}, naDispatch[6] = {};
    const PathRun r = run(ch, [&](int) {
        ch.setG(56, 0, ch.fBit(37, 0)); // the PLC finishes every M code of group 0 while it is strobed
        if (ch.fBit(37, 0) && dStrobeAtX < 0.0) dStrobeAtX = ch.c.tMot.daCmdPos[0];
        if (ch.c.tMot.naBlockWord[0] == IPO_Point::kRefuse && nRefusedLine < 0)
            nRefusedLine = ch.c.pCurRec->nLine;
    });
    for (const Period& p : r.v)
        if (p.dLength > 0.0 && p.nLine >= 1 && p.nLine <= 5) ++(p.nLook ? naLook : naDispatch)[p.nLine];
    EXPECT_NEAR(dStrobeAtX, 20.0, 1e-9) << "M08 is output once the path stands on the point before it";
    EXPECT_GT(naDispatch[3], 0) << "the dispatcher's linear generator runs the refused record";
    EXPECT_EQ(nRefusedLine, 3) << "the refusal code in the block word, with the refused record current";
    // The record's own motion (Y by 5) runs from the point before it, X standing on 20.
    for (const Period& p : r.v)
        if (!p.nLook && p.nLine == 3 && p.dLength > 0.0) {
            EXPECT_NEAR(p.daCmd[0], 20.0, 1e-9);
            EXPECT_GT(p.daInc[1], 0.0);
        }
    vJudgeSpeed(r, 1200.0 * kF, "M08");
    vJudgeEnd(ch, r, {30.0, 10.0, 0.0}, "M08");
}

// A feed hold ends the path at the planner's look-ahead point: it stops on that point, both block states
// are -1 while it is held, and the cycle start resumes from the next point to the end.
TEST(IpoPointLookAhead, AFeedHoldStopsOnTheLookAheadPointAndResumes) {
    Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vPointOn(s); });
    Polyline vPts{{0.0, 0.0}};
    for (int k = 0; k < 40; ++k) {
        const double dx = 0.5, dy = k % 2 ? 0.1 : -0.1;
        ch.push(tPoint({dx, dy, 0.0}, 1200.0, k + 1));
        vPts.push_back({vPts.back()[0] + dx, vPts.back()[1] + dy});
    }
    int nHeld = 0;
    double daStop[2] = {-1.0, -1.0};
    const PathRun r = run(ch, [&](int i) {
        if (i == 60) ch.setG(9, 2, true);
        if (i == 64) ch.setG(9, 2, false);
        if (i > 64 && i < 200 && !ch.c.tPath.nRunning) {
            ++nHeld;
            EXPECT_EQ(ch.c.tMot.naBlockState[0], -1) << i;
            EXPECT_EQ(ch.c.tMot.naBlockState[1], -1) << i;
            EXPECT_EQ(ch.c.tPath.nLookAheadAB, 1) << "the object keeps the path";
            daStop[0] = ch.c.tMot.daCmdPos[0];
            daStop[1] = ch.c.tMot.daCmdPos[1];
        }
        if (i == 200) ch.setG(9, 0, true);
        if (i == 202) ch.setG(9, 0, false);
    });
    EXPECT_GT(nHeld, 50);
    double dBest = 1e9;
    for (const auto& p : vPts)
        dBest = std::min(dBest, std::hypot(p[0] - daStop[0], p[1] - daStop[1]));
    EXPECT_LT(dBest, 1e-9) << "held on a point: " << daStop[0] << ", " << daStop[1];
    vJudgeSpeed(r, 1200.0 * kF, "hold");
    vOnPolyline(r, vPts, "hold");
    vJudgeEnd(ch, r, {vPts.back()[0], vPts.back()[1], 0.0}, "hold");
}

// Records that do not move (inside the run and at its end) and one of feed 0: no NaN, the path goes on
// over them and ends on its end point.
TEST(IpoPointLookAhead, RecordsThatDoNotMoveOrHaveNoFeedLeaveNoNaN) {
    Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vPointOn(s); });
    ch.push(tPoint({5.0, 0.0, 0.0}, 1200.0, 1));
    ch.push(tPoint({0.0, 0.0, 0.0}, 1200.0, 2));
    ch.push(tPoint({0.0, 5.0, 0.0}, 1200.0, 3));
    ch.push(tPoint({0.02, 0.0, 0.0}, 0.0, 4));
    ch.push(tPoint({0.0, 0.0, 0.0}, 1200.0, 5));
    const PathRun r = run(ch);
    for (const Period& p : r.v)
        ASSERT_TRUE(std::isfinite(p.dSpeed) && std::isfinite(p.daCmd[0]) && std::isfinite(p.daCmd[1]));
    EXPECT_GT(r.nPointPeriods, 0);
    vJudgeSpeed(r, 1200.0 * kF, "no move");
    vJudgeEnd(ch, r, {5.02, 5.0, 0.0}, "no move");
}

// The same program of lines and arcs ends on the same counts with the point look-ahead (the arcs, which it
// refuses, run in the dispatcher's circular generator between its runs) and without it.
TEST(IpoPointLookAhead, LinesAndArcsEndOnTheSameCountsWithAndWithoutIt) {
    double daaEnd[2][2] = {};
    for (int nOn = 0; nOn < 2; ++nOn) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vPointOn(s); });
        std::vector<PG_TAutoFIFO> v;
        for (int k = 0; k < 10; ++k)
            v.push_back(tPoint({0.3, 0.1 * (k % 3), 0.0}, 1500.0, k + 1));
        PG_TAutoFIFO a1 = tCircle(0.0, -5.0, 5.0, 0.0, false, 1500.0, 11);
        PG_TAutoFIFO a2 = tCircle(-5.0, 0.0, 0.0, 5.0, true, 1500.0, 12);
        v.push_back(a1);
        v.push_back(a2);
        for (int k = 0; k < 10; ++k)
            v.push_back(tPoint({-0.2, -0.7, 0.0}, 1500.0, k + 13));
        PG_TAutoFIFO g0 = tRecord(PG_BK_POSITIONING, {-1.5, 2.25, 0.0});
        g0.cArg1 = IPO_Gen::kClassPositioning;
        g0.nLine = 23;
        v.push_back(g0);
        for (PG_TAutoFIFO& r : v) {
            r.uc782 = static_cast<std::uint8_t>(nOn);
            ch.push(r);
        }
        const PathRun r = run(ch);
        EXPECT_EQ(r.nPointPeriods > 0, nOn == 1);
        daaEnd[nOn][0] = ch.counts(0);
        daaEnd[nOn][1] = ch.counts(1);
    }
    // 3 + 5 + 5 - 2 - 1.5 in X, 0.9 + 5 + 5 - 7 + 2.25 in Y.
    const double daWant[2] = {9.5, 6.15};
    for (int a = 0; a < 2; ++a) {
        EXPECT_NEAR(daaEnd[0][a], daWant[a] * 1000.0, 1e-6) << a;
        EXPECT_NEAR(daaEnd[1][a], daaEnd[0][a], 1e-6) << a;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The segment look-ahead (S[12948] 1): runs of +782 records, arcs cut into chords, one planned path.

void vSegmentOn(MAP_TData& s) {
    vPointOn(s);
    rdK2(s, 12948) = 1;   // the segment look-ahead
    rdK2(s, 12988) = 300; // corner jump, units a minute
    rdK2(s, 12993) = 3;   // bumps shorter than 3 periods are flattened
}

PG_TAutoFIFO tSegArc(double sx, double sy, double ex, double ey, bool bCw, double dFeed, int nLine) {
    PG_TAutoFIFO r = tCircle(sx, sy, ex, ey, bCw, dFeed, nLine);
    r.uc782 = 1;
    return r;
}

const IPO_CSegmentLookAhead& seg(Channel& ch) {
    return ch.path().IPO_rSegmentLookAhead();
}

void vJudgeSegSpeed(Channel& ch, PathRun& r, double dMax, const char* pszCase, double dAccel = kAccel) {
    (void)ch;
    for (Period& p : r.v)
        if (p.nLook) p.dSpeed = std::max(p.dSpeed, p.dLength);
    vJudgeSpeed(r, dMax, pszCase, dAccel);
}

// A full circle of R10 in a run: 223 chords over 2 pi, every one within 0.001 of the circle, and the path
// ends on the circle's end point (its start) exactly.
TEST(IpoSegmentLookAhead, AFullCircleIsCutInto223ChordsAndEndsExactly) {
    Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vSegmentOn(s); });
    ch.push(tSegArc(10.0, 0.0, 10.0, 0.0, false, 3000.0, 1));
    PathRun r = run(ch);
    EXPECT_GT(r.nPointPeriods, 0);
    EXPECT_EQ(seg(ch).IPO_nChords(), 223);
    for (const Period& p : r.v) {
        const double d = std::hypot(p.daCmd[0] - (-10.0), p.daCmd[1]);
        EXPECT_LE(d, 10.0 + 1e-9);
        EXPECT_GE(d, 10.0 - 0.001 - 1e-9);
    }
    vJudgeSegSpeed(ch, r, 3000.0 * kF, "circle");
    vJudgeEnd(ch, r, {0.0, 0.0, 0.0}, "circle");
}

// The curvature limit of a gentle corner of short segments: two 0.5 segments at 160 degrees with a
// reference radius of 10 at F600 give sqrt(R x (0.08^2 / 10)), R the radius through the three points:
// 0.0303546 a period (227.66 units a minute). A corner of 145 degrees and a straight continuation take no
// curvature limit (here 140), only the per-axis corner jump.
TEST(IpoSegmentLookAhead, TheCurvatureLimitsGentleCornersOnly) {
    const struct {
        double dDeg;
        double dLimit; // the second segment's speed limit
    } cases[] = {{160.0, 0.0303546}, {140.0, 1200.0 * kF}, {180.0, 1200.0 * kF}};
    for (const auto& k : cases) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) {
            vSegmentOn(s);
            rdK2(s, 12997) = 1;
            rdK2(s, 12999) = 10;
            rdK2(s, 13000) = 600;
            rdK2(s, 12998) = 1.0;
            rdK2(s, 12988) = 3000; // the corner jump above the feed
        });
        const double a = (180.0 - k.dDeg) * kPi / 180.0;
        ch.push(tPoint({0.5, 0.0, 0.0}, 1200.0, 1));
        ch.push(tPoint({0.5 * std::cos(a), 0.5 * std::sin(a), 0.0}, 1200.0, 2));
        ch.push(tPoint({0.0, 0.0, 0.0}, 1200.0, 3));
        PathRun r = run(ch);
        EXPECT_NEAR(seg(ch).IPO_rRing().taSeg[3].dLimit, k.dLimit, 1e-7) << k.dDeg;
        vJudgeSegSpeed(ch, r, 1200.0 * kF, "curvature");
        vJudgeEnd(ch, r, {0.5 + 0.5 * std::cos(a), 0.5 * std::sin(a), 0.0}, "curvature");
    }
}

// The override at 0: the time factor ramps to 0, the path stops on it and resumes at 100 %; a hold ramps
// the path down without leaving it (both block states -1 while held), the cycle start resumes it; both
// end exactly.
TEST(IpoSegmentLookAhead, OverrideZeroAndAHoldRampDownOnThePathAndResume) {
    for (int nHold = 0; nHold < 2; ++nHold) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vSegmentOn(s); });
        ch.push(tPoint({20.0, 0.0, 0.0}, 1200.0, 1));
        ch.push(tSegArc(0.0, -5.0, 5.0, 0.0, false, 1200.0, 2));
        ch.push(tPoint({0.0, 20.0, 0.0}, 1200.0, 3));
        int nHeld = 0;
        PathRun r = run(ch, [&](int i) {
            if (nHold) {
                if (i == 60) ch.setG(9, 2, true);
                if (i == 64) ch.setG(9, 2, false);
                if (i > 100 && i < 200 && !ch.c.tPath.nRunning) {
                    ++nHeld;
                    EXPECT_EQ(ch.c.tMot.naBlockState[0], -1);
                    EXPECT_EQ(ch.c.tPath.nLookAheadAB, 1);
                }
                if (i == 200) ch.setG(9, 0, true);
                if (i == 202) ch.setG(9, 0, false);
            } else {
                if (i == 60) ch.g(14) = 1;
                if (i == 200) ch.g(14) = 0;
            }
        });
        for (int i = 150; i < 200; ++i)
            EXPECT_EQ(r.v[i].dLength, 0.0) << nHold << " " << i;
        if (nHold) {
            EXPECT_GT(nHeld, 50);
        }
        vJudgeSegSpeed(ch, r, 1200.0 * kF, nHold ? "hold" : "override");
        vJudgeEnd(ch, r, {25.0, 25.0, 0.0}, nHold ? "hold" : "override");
    }
}

// 500 blocks queued through the ring: the segment ring never holds more than (write + 2) mod 100 = read
// allows, every block runs once and in order, segments shorter than 1e-9 run no profile, a feed of 0
// leaves no inf or NaN, and the end is exact.
TEST(IpoSegmentLookAhead, FiveHundredBlocksRunOnceInOrderThroughTheRing) {
    Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vSegmentOn(s); });
    Feeder feed{ch, {}};
    double daEnd[2] = {};
    for (int k = 0; k < 500; ++k) {
        double dx = 0.2, dy = k % 2 ? 0.05 : -0.05, f = 1500.0;
        if (k == 100 || k == 101) dx = dy = 1e-10; // two segments without length
        if (k == 300) f = 0.0;                     // no feed
        feed.vRecs.push_back(tPoint({dx, dy, 0.0}, f, k + 1));
        daEnd[0] += dx;
        daEnd[1] += dy;
    }
    feed();
    int nLastLine = 0;
    bool bOrder = true, bRing = true;
    PathRun r = run(ch, [&](int) {
        feed();
        const IPO_TLookRing& g = seg(ch).IPO_rRing();
        const int nUsed = (g.nWrite - g.nRead + 100) % 100;
        if (ch.c.tPath.nLookAheadAB && nUsed > 98) bRing = false;
        if (ch.c.pCurRec->nLine < nLastLine) bOrder = false;
        nLastLine = std::max(nLastLine, ch.c.pCurRec->nLine);
    });
    EXPECT_TRUE(bRing);
    EXPECT_TRUE(bOrder);
    EXPECT_EQ(nLastLine, 500);
    EXPECT_GT(r.nPointPeriods, 0);
    EXPECT_EQ(r.nLookPeriods, 0);
    for (const Period& p : r.v)
        ASSERT_TRUE(std::isfinite(p.dLength) && std::isfinite(p.daCmd[0]) && std::isfinite(p.daCmd[1]));
    EXPECT_LE(seg(ch).IPO_rPlanner().IPO_nProfiles(), 498 + 2);
    vJudgeSegSpeed(ch, r, 1500.0 * kF, "500 blocks");
    vJudgeEnd(ch, r, {daEnd[0], daEnd[1], 0.0}, "500 blocks");
}

// The same lines and arcs end on the same counts with the segment look-ahead and without it; a record it
// refuses (M08) is executed after the run, and the records after it run as a path again.
TEST(IpoSegmentLookAhead, LinesArcsAndARefusedRecordEndOnTheSameCountsAsBlockByBlock) {
    double daaEnd[2][2] = {};
    for (int nOn = 0; nOn < 2; ++nOn) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) { vSegmentOn(s); });
        std::vector<PG_TAutoFIFO> v;
        for (int k = 0; k < 10; ++k)
            v.push_back(tPoint({0.3, 0.1 * (k % 3), 0.0}, 1500.0, k + 1));
        v.push_back(tSegArc(0.0, -5.0, 5.0, 0.0, false, 1500.0, 11));
        PG_TAutoFIFO m = tPoint({0.0, 2.0, 0.0}, 1500.0, 12);
        m.ucMCnt = 1;
        m.naMCode[0] = 8;
        v.push_back(m);
        v.push_back(tSegArc(-5.0, 0.0, 0.0, 5.0, true, 1500.0, 13));
        for (int k = 0; k < 10; ++k)
            v.push_back(tPoint({-0.2, -0.7, 0.0}, 1500.0, k + 14));
        for (PG_TAutoFIFO& r : v) {
            r.uc782 = static_cast<std::uint8_t>(nOn);
            ch.push(r);
        }
        bool bStrobe = false;
        PathRun r = run(ch, [&](int) {
            ch.setG(56, 0, ch.fBit(37, 0));
            bStrobe = bStrobe || ch.fBit(37, 0);
        });
        EXPECT_TRUE(bStrobe) << "M08 is output";
        EXPECT_EQ(r.nPointPeriods > 0, nOn == 1);
        daaEnd[nOn][0] = ch.counts(0);
        daaEnd[nOn][1] = ch.counts(1);
        if (nOn) vJudgeSegSpeed(ch, r, 1500.0 * kF, "lines and arcs");
    }
    const double daWant[2] = {3.0 + 5.0 + 5.0 - 2.0, 0.9 + 5.0 + 2.0 + 5.0 - 7.0};
    for (int a = 0; a < 2; ++a) {
        EXPECT_NEAR(daaEnd[0][a], daWant[a] * 1000.0, 1e-6) << a;
        EXPECT_NEAR(daaEnd[1][a], daaEnd[0][a], 1e-6) << a;
    }
}

} // namespace

// A CAM program: 100,000 chords of 0.05 mm (an R80 contour, ten times round) at F3000. The planner sees at
// most 100 segments ahead, here 5 mm, so the feed holds only where the path can brake within them: with an
// acceleration time of 50 ms to 1000 units a minute (333 units/s^2, 3.75 mm from F3000) it runs at its feed
// and takes at most 1/0.95 of the ideal time, ramps by one step a period and ends on its end point exactly.
TEST(IpoSegmentLookAhead, CamChordsRunAtTheirFeed) {
    constexpr double kAccelTime = 50.0, kFeed = 3000.0, kChord = 0.05, kRadius = 80.0;
    constexpr int kChords = 100000;
    Channel ch(3, [&](MAP_TData& s, MAP_TBData&) {
        vSegmentOn(s);
        rdK2(s, 12969) = kAccelTime;
        rdK2(s, 12988) = kFeed; // chords turning by 0.036 degrees take no corner limit
    });
    Feeder feed{ch, {}};
    feed.vRecs.reserve(kChords);
    double daEnd[2] = {};
    for (int k = 0; k < kChords; ++k) {
        const double a0 = k * kChord / kRadius, a1 = (k + 1) * kChord / kRadius;
        const double dx = kRadius * (std::cos(a1) - std::cos(a0)),
                     dy = kRadius * (std::sin(a1) - std::sin(a0));
        feed.vRecs.push_back(tPoint({dx, dy, 0.0}, kFeed, k + 1));
        daEnd[0] += dx;
        daEnd[1] += dy;
    }
    feed();
    PathRun r = run(
        ch, [&](int) { feed(); }, 20 * kChords);
    const double dIdeal = kChords * kChord / (kFeed * kF);
    EXPECT_EQ(r.v.back().nLine, kChords);
    EXPECT_LE(static_cast<double>(r.v.size()), dIdeal / 0.95) << "ideal " << dIdeal << " periods";
    vJudgeSegSpeed(ch, r, kFeed * kF, "CAM chords", kAccel * 100.0 / kAccelTime);
    vJudgeEnd(ch, r, {daEnd[0], daEnd[1], 0.0}, "CAM chords");
}
