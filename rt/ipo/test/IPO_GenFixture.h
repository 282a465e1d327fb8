// A channel of the in-process harness for the generator tests: n linear feed axes 0..n-1 in slots 0..n-1
// (1000 counts per mm, 8 ms period), overrides 100 %, AUTO mode. The test plays the interpreter (it writes
// the records into the AUTO ring) and the PLC (G and F words).
#pragma once

#include "IPO_CMotion.h"
#include "IPT_CHarness.h"
#include "MapLayout.h"
#include "PG_TAutoFIFO.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace IPO_GenTest {

namespace L = MAP_Layout;

inline constexpr int kPeriod = 8;
inline constexpr double kF = 8.0 / 60000.0; // feed-to-distance factor

// A kind-2 parameter of channel 0 by its full number.
inline double& rdK2(MAP_TData& s, int n) {
    return L::rdSys(s, L::nKind2(0, n - 12268));
}

inline void vMachine(MAP_TData& s, int n) {
    for (int a = 0; a < n; ++a) {
        L::rdSys(s, L::nKind5(a, 1)) = 1;
        L::rdSys(s, L::nKind5(a, 21)) = 1;
        L::rdSys(s, L::nKind5(a, 271)) = 10;
        L::rdSys(s, L::nKind5(a, 284)) = 10000;
        L::rdSys(s, L::nKind5(a, 325)) = 5;
        L::rdSys(s, L::nKind5(a, 324)) = 0.5;
        L::rdSys(s, L::nKind3(0, 73 + a)) = a + 1;
        L::rdSys(s, L::nKind2(0, 2928 + a)) = 0.02; // in-position width
        L::rdSys(s, L::nKind2(0, 561 + a)) = 64;    // axis filter time
        L::rdSys(s, L::nKind2(0, 2759 + a)) = 3000.0;
    }
    // Slot 2 belongs to the tapping axis: axis 2 is that axis.
    if (n >= 3) L::rdSys(s, L::nKind3(0, 143)) = 3;
    L::rdSys(s, L::nKind2(0, 1160)) = 1.0; // feed override table, code 0
    L::rdSys(s, L::nKind2(0, 1623)) = 1.0; // rapid override table, code 0
}

inline PG_TAutoFIFO tRecord(int nKind, std::vector<double> vDist = {}, double dFeed = 0.0) {
    PG_TAutoFIFO r;
    std::memset(&r, 0, sizeof r);
    r.ucKind = static_cast<std::uint8_t>(nKind);
    r.dFeed = dFeed;
    const std::size_t nBase = nKind == PG_BK_CYLINDRICAL || nKind == PG_BK_POLAR ||
                                      nKind == PG_BK_RIGID_APPR || nKind == PG_BK_PUNCH
                                  ? PG_TAutoFIFO::kbAmountB
                                  : PG_TAutoFIFO::kbAmountA;
    for (std::size_t n = 0; n < vDist.size(); ++n)
        r.rdAt(nBase + 8 * n) = vDist[n];
    return r;
}

// An arc of kind 3 in plane 0 (slots 0, 1): from the start point relative to the centre to the end point
// relative to the centre, clockwise or not; an optional helical move of slot 2.
inline PG_TAutoFIFO tArc(double sx, double sy, double ex, double ey, bool bCw, double dFeed,
                         double dZ = 0.0) {
    PG_TAutoFIFO r = tRecord(PG_BK_CIRCULAR, {ex - sx, ey - sy, dZ}, dFeed);
    r.rdAt(984) = -sx;
    r.rdAt(992) = -sy;
    r.rucAt(1064) = bCw ? 1 : 255;
    r.rucAt(1065) = 0;
    r.daModalG[16] = 17;
    r.ucArg2 = 1; // the feed override applies
    return r;
}

struct Channel {
    explicit Channel(int nAxes = 2, const IPT_CHarness::TSetup& fnExtra = {})
        : h(
              [&](MAP_TData& s, MAP_TBData& b) {
                  vMachine(s, nAxes);
                  if (fnExtra) fnExtra(s, b);
              },
              kPeriod, 4),
          nAxes(nAxes) {
        setG(0, 0, true); // start confirmed
        step(10);
        g(1) = 1u << IPO_Motion::kAuto;
        until([&] { return c.tOp.nActMode == IPO_Motion::kAuto; }, 200);
    }
    IPT_CHarness h;
    IPO_TContext& c = h.IPT_rContext();
    int nAxes;
    IPO_CPathMotion& path() { return h.IPT_rModule().IPO_rMotion().IPO_rPath(); }
    MAP_TData& smap() { return h.IPT_rSMap(); }
    std::uint32_t& g(int n) { return L::rulSysWord(h.IPT_rSMap(), L::nGPathWord(0, n)); }
    std::uint32_t& f(int n) { return L::rulSysWord(h.IPT_rSMap(), L::nFPathWord(0, n)); }
    void setG(int w, int b, bool on) { on ? g(w) |= 1u << b : g(w) &= ~(1u << b); }
    bool fBit(int w, int b) { return (f(w) >> b) & 1u; }
    void step(int n = 1) { h.IPT_vStep(n); }
    void push(const PG_TAutoFIFO& r) {
        PG_TAFQue& q = *c.pAutoQue;
        q.taRec[q.nWriteIdx] = r;
        q.nWriteIdx = (q.nWriteIdx + 1) % PG_TAFQue::kRecords;
    }
    void cycleStart() {
        setG(9, 0, true);
        step();
        setG(9, 0, false);
        step();
    }
    bool until(const std::function<bool()>& fn, int n = 5000) {
        for (int i = 0; i < n; ++i) {
            if (fn()) return true;
            step();
        }
        return fn();
    }
    double counts(int a) { return h.IPT_rIpBuf().tIpo.daCmdPos[a]; }
    bool moving() {
        for (int a = 0; a < nAxes; ++a)
            if (c.tMot.naMoving[a]) return true;
        return false;
    }
    // The generator's increments of every period that moves, until the block ends (motion state neither 2
    // nor held), at most n periods; with bStart from the cycle start on.
    std::vector<std::vector<double>> run(bool bStart = true, int n = 20000) {
        std::vector<std::vector<double>> v;
        if (bStart) setG(9, 0, true);
        bool bRan = !bStart;
        for (int i = 0; i < n; ++i) {
            step();
            if (bStart && i == 1) setG(9, 0, false);
            std::vector<double> inc(c.tMot.daInc, c.tMot.daInc + nAxes);
            bool bAny = false;
            for (double d : inc)
                bAny = bAny || d != 0.0;
            if (bAny) v.push_back(inc);
            const int nState = c.tMot.naBlockState[0];
            bRan = bRan || nState == 2;
            if (bRan && nState != 2 && nState != -2) break;
        }
        return v;
    }
    bool settled() {
        return until([&] { return !moving(); });
    }
};

} // namespace IPO_GenTest
