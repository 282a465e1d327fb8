// The interpolator's cycle with the look-ahead feed control, the point and the segment look-ahead running a
// contour of 10,000 short straight records (0.5 mm, turning by 10 degrees to either side in turn) at F3000,
// the ring kept filled as the interpreter keeps it; the same run block by block (look-ahead off) beside it.
// Reported in microseconds per cycle (the whole cycle, its copies included), not a gate.
#include <benchmark/benchmark.h>

#include "IPO_CLookAhead.h"
#include "IPO_GenFixture.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace {

using namespace IPO_GenTest;
constexpr int kRecords = 10000;

// The path: 0 block by block, 1 the look-ahead feed control, 2 the point look-ahead, 3 the segment
// look-ahead (the records of 2 and 3 carry +782, as after G10.3).
void runContour(benchmark::State& state, int nPath) {
    double dPeriods = 0.0, dLookPeriods = 0.0;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) {
            rdK2(s, 12873) = nPath == 1 ? 1 : 0;
            rdK2(s, 12876) = 100;
            rdK2(s, 12885) = 300;
            rdK2(s, 12948) = nPath == 3 ? 1 : 0;
            rdK2(s, 12969) = 100;
            rdK2(s, 12978) = 5000;
            rdK2(s, 12988) = 300;
            rdK2(s, 12989) = 0.05;
            rdK2(s, 12993) = 2;
        });
        PG_TAFQue& q = *ch.c.pAutoQue;
        int nPushed = 0;
        const auto fill = [&] {
            while (nPushed < kRecords && PG_RingIndex::nFill(q.nWriteIdx, q.nReadIdx) < 90) {
                const double a = (nPushed % 2 ? 1.0 : -1.0) * std::numbers::pi / 18.0;
                PG_TAutoFIFO r = tRecord(PG_BK_LINEAR, {0.5 * std::cos(a), 0.5 * std::sin(a)}, 3000.0);
                r.cArg1 = IPO_Look::kClassLinear;
                r.ucArg2 = 1;
                r.rucAt(IPO_Look::kbSlotAttr) = r.rucAt(IPO_Look::kbSlotAttr + 1) = 1;
                r.uc782 = nPath >= 2 ? 1 : 0;
                r.nLine = ++nPushed;
                ch.push(r);
            }
        };
        fill();
        ch.setG(9, 0, true);
        ch.step(2);
        ch.setG(9, 0, false);
        for (int i = 0; i < 10 * kRecords * 10; ++i) {
            fill();
            const auto t0 = std::chrono::steady_clock::now();
            ch.step();
            busy += std::chrono::steady_clock::now() - t0;
            dPeriods += 1.0;
            dLookPeriods += ch.c.tPath.nLookAheadC || ch.c.tPath.nLookAheadAB;
            if (nPushed == kRecords && q.nReadIdx == q.nWriteIdx && !ch.c.tPath.nLookAheadC &&
                !ch.c.tPath.nLookAheadAB && ch.c.tMot.naBlockState[0] != 2)
                break;
        }
    }
    state.counters["us_per_cycle"] = std::chrono::duration<double, std::micro>(busy).count() / dPeriods;
    state.counters["periods_per_run"] = dPeriods / static_cast<double>(state.iterations());
    state.counters["look_ahead_share"] = dLookPeriods / dPeriods;
}

void BM_IpoContourLookAhead(benchmark::State& state) {
    runContour(state, 1);
}
void BM_IpoContourPointLookAhead(benchmark::State& state) {
    runContour(state, 2);
}
void BM_IpoContourSegmentLookAhead(benchmark::State& state) {
    runContour(state, 3);
}
void BM_IpoContourBlockByBlock(benchmark::State& state) {
    runContour(state, 0);
}

// A CAM program under the segment look-ahead: 100,000 chords of 0.05 mm of an R80 contour at F3000, with
// the acceleration time S[12969] of the argument (ms to 1000 units a minute). Reported: the share of the
// ideal feed the run reached (ideal periods / periods) and the cycle's cost. The planner sees 100 segments
// (5 mm) ahead, so only an acceleration that brakes from the feed within them holds the feed.
void BM_IpoCamChords(benchmark::State& state) {
    constexpr int kChords = 100000;
    constexpr double kChord = 0.05, kRadius = 80.0, kFeed = 3000.0;
    constexpr double kFeedPerPeriod = kFeed * 8.0 / 60000.0; // the fixture's 8 ms period
    double dPeriods = 0.0, dRuns = 0.0;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        Channel ch(3, [&](MAP_TData& s, MAP_TBData&) {
            rdK2(s, 12948) = 1;
            rdK2(s, 12969) = static_cast<double>(state.range(0));
            rdK2(s, 12978) = 5000;
            rdK2(s, 12988) = kFeed;
            rdK2(s, 12989) = 1.0;
            rdK2(s, 12993) = 3;
        });
        PG_TAFQue& q = *ch.c.pAutoQue;
        int nPushed = 0;
        const auto fill = [&] {
            while (nPushed < kChords && PG_RingIndex::nFill(q.nWriteIdx, q.nReadIdx) < 90) {
                const double a0 = nPushed * kChord / kRadius, a1 = (nPushed + 1) * kChord / kRadius;
                PG_TAutoFIFO r = tRecord(
                    PG_BK_LINEAR,
                    {kRadius * (std::cos(a1) - std::cos(a0)), kRadius * (std::sin(a1) - std::sin(a0))},
                    kFeed);
                r.cArg1 = IPO_Look::kClassLinear;
                r.ucArg2 = 1;
                r.rucAt(IPO_Look::kbSlotAttr) = r.rucAt(IPO_Look::kbSlotAttr + 1) = 1;
                r.uc782 = 1;
                r.nLine = ++nPushed;
                ch.push(r);
            }
        };
        fill();
        ch.setG(9, 0, true);
        ch.step(2);
        ch.setG(9, 0, false);
        for (int i = 0; i < 20 * kChords; ++i) {
            fill();
            const auto t0 = std::chrono::steady_clock::now();
            ch.step();
            busy += std::chrono::steady_clock::now() - t0;
            dPeriods += 1.0;
            if (nPushed == kChords && q.nReadIdx == q.nWriteIdx && !ch.c.tPath.nLookAheadAB &&
                ch.c.tMot.naBlockState[0] != 2)
                break;
        }
        dRuns += 1.0;
    }
    const double dIdeal = kChords * kChord / kFeedPerPeriod;
    state.counters["share_of_ideal_feed"] = dIdeal * dRuns / dPeriods;
    state.counters["us_per_cycle"] = std::chrono::duration<double, std::micro>(busy).count() / dPeriods;
}

} // namespace

BENCHMARK(BM_IpoCamChords)->Arg(100)->Arg(60)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IpoContourLookAhead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IpoContourPointLookAhead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IpoContourSegmentLookAhead)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_IpoContourBlockByBlock)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
