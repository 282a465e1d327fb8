// The interpolator's cycle work with its pending (empty) modules: input copy, the twenty steps with their
// step markers, output copy, over heap maps in the in-process harness. Reported in microseconds per cycle;
// the cycle must fit the interpolation period (8 ms by default) with the modules' own work still to come.
// The second case has all 32 axes in use, so the copies of IP_BUF do their full work.
#include <benchmark/benchmark.h>

#include "IPT_CHarness.h"

#include <chrono>

namespace {

constexpr std::uint64_t kCyclesPerIteration = 1000;

void runCycles(benchmark::State& state, bool bAllAxes) {
    IPT_CHarness h;
    if (bAllAxes)
        for (int a = 0; a < IPO_Ctx::kAxes; ++a)
            h.IPT_rContext().tCfg.naAxisType[a] = IPO_Ctx::kFeedAxis;
    std::chrono::steady_clock::duration busy{};
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        h.IPT_vStep(kCyclesPerIteration);
        busy += std::chrono::steady_clock::now() - t0;
    }
    const double cycles = static_cast<double>(state.iterations() * kCyclesPerIteration);
    state.SetItemsProcessed(static_cast<std::int64_t>(cycles));
    state.counters["us_per_cycle"] = std::chrono::duration<double, std::micro>(busy).count() / cycles;
}

void BM_IpoCycleNoAxes(benchmark::State& state) {
    runCycles(state, false);
}
void BM_IpoCycleAllAxes(benchmark::State& state) {
    runCycles(state, true);
}

} // namespace

BENCHMARK(BM_IpoCycleNoAxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IpoCycleAllAxes)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
