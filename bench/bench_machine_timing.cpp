// The real-time side's timing with the whole control running: the default mill (8 ms interpolation, 4 ms
// position period) and then the fast mill (2 ms / 1 ms, Machines/fast.q2p with its board ticking every
// millisecond) run DEMO headless (the kernel manager, the interpreter, the position loop, the interpolator
// and the PLC as processes through RTSSrun, on the simulated analog board), traced tick by tick from a
// reader of its shared blocks (tools/motion-trace). Reported for each: the tick's lateness (interval minus
// the position period) at p50 and p99.9, the position loop's and the interpolator's cycle time at p50 and
// p99.9, the interpolator's as a share of its period (goal: 2 %), and the ticks the reader saw missed.
#include "MachineRun.h"
#include "MotionTrace.h"

#include "qv/rtframe/process_frame.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr int kDefault = 0, kFast = 1; // the machine: the default mill, the fast mill

void BM_DemoTiming(benchmark::State& state) {
    for (auto _ : state) {
        qvtest::ScratchDir nc;
        std::ifstream file(qv::rtframe::installRoot() + "NC/DEMO.nc");
        std::stringstream text;
        text << file.rdbuf();
        qvtest::MachineRun run;
        qvtest::MachineRun::Options o = nc.program("DEMO", text.str());
        o.cycleStart = false;
        if (state.range(0) == kFast) {
            o.mapFile = qv::rtframe::installRoot() + "Machines/fast.q2p";
            o.simHardware = qv::rtframe::installRoot() + "Machines/fast.SimHardware.txt";
        }
        std::string message;
        if (!run.start(o, &message)) {
            state.SkipWithError(message.c_str());
            return;
        }
        qvtrace::Tracer tracer;
        if (!tracer.attach(run.pathAxes(), &message)) {
            state.SkipWithError(message.c_str());
            return;
        }
        std::atomic<bool> done{false};
        std::vector<qvtrace::Row> rows;
        std::thread sampler([&] { rows = tracer.record([&] { return !done.load(); }); });
        run.press(qvtest::MachineRun::kCycleStart);
        bool seen = false;
        for (int look = 0; look < 2400; ++look) { // at most two minutes
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            seen = seen || run.cycleRunning();
            if (seen && !run.cycleRunning()) break;
        }
        done.store(true);
        sampler.join();
        run.stop();
        const qvtrace::Summary s = qvtrace::summarize(rows, tracer);
        std::vector<double> late;
        for (double us : s.tickUs)
            if (us > 0) late.push_back(us - s.posPeriodMs * 1000.0);
        const double ipoPeriodUs = tracer.ipoPeriodMs() * 1000.0;
        state.counters["ticks"] = static_cast<double>(s.rows);
        state.counters["missed"] = s.missedTicks;
        state.counters["late_p50_us"] = qvtrace::percentile(late, 50);
        state.counters["late_p999_us"] = qvtrace::percentile(late, 99.9);
        state.counters["pos_cycle_p50_us"] = qvtrace::percentile(s.posCycleUs, 50);
        state.counters["ipo_cycle_p50_us"] = qvtrace::percentile(s.ipoCycleUs, 50);
        state.counters["pos_cycle_p999_us"] = qvtrace::percentile(s.posCycleUs, 99.9);
        state.counters["ipo_cycle_p999_us"] = qvtrace::percentile(s.ipoCycleUs, 99.9);
        state.counters["ipo_cycle_p999_pct"] = 100.0 * qvtrace::percentile(s.ipoCycleUs, 99.9) / ipoPeriodUs;
    }
}
BENCHMARK(BM_DemoTiming)->Arg(kDefault)->Arg(kFast)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
