// Blocks per second through an interpreter channel (program files, block feeder, lexer, parser,
// executor, path generator, output ring, a reader in place of the interpolator), for two programs of
// 100,000 blocks: G01 lines, and G02/G03 arcs. Besides blocks per second of wall time it reports the CPU
// time per block of the interpreter's worker thread alone and of the whole process (worker, block feeder
// and the reader in place of the interpolator), so that a reader or feeder that burns the processor shows
// apart from the interpreter's own cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include "IPR_CInterpreter.h"
#include "NCR_CChannel.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBlocks = 100000;

// The programs are written once per process into a temporary folder.
class Programs {
public:
    Programs() {
        char pattern[] = "/tmp/bench_ncrec_XXXXXX";
        m_Dir = mkdtemp(pattern);
        std::ofstream lines(m_Dir / "LINES.nc");
        lines << "G90 G17 G21 G94 F2000.\nG00 X0. Y0. Z0.\n";
        for (int i = 0; i < kBlocks; ++i)
            lines << "G01 X" << (i % 200) - 100 << ".5 Y" << (i % 150) - 75 << ".25\n";
        lines << "M30\n";
        std::ofstream arcs(m_Dir / "ARCS.nc");
        // Four quarter arcs a cycle, alternating G02/G03, centre by I/J and by R, back at the start; the
        // whole path stays within X 0..20, Y -10..10 at Z -5 (inside the default machine's travel).
        arcs << "G90 G17 G21 G94 F2000.\nG00 X0. Y0. Z-5.\n";
        for (int i = 0; i < kBlocks; i += 4)
            arcs << "G02 X10. Y10. I10. J0.\nG03 X20. Y0. R10.\nG02 X10. Y-10. R10.\nG03 X0. Y0. I-10. J0.\n";
        arcs << "M30\n";
    }
    ~Programs() {
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    std::string path(const char* name) const { return (m_Dir / name).string(); }

private:
    fs::path m_Dir;
};

const Programs& programs() {
    static Programs p;
    return p;
}

// CPU time of a clock in nanoseconds; -1 where the clock cannot be read.
long long cpuNs(clockid_t clock) {
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) return -1;
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

void runProgram(benchmark::State& state, const char* file) {
    setenv("QV_INSTANCE", ("bench" + std::to_string(getpid())).c_str(), 1);
    setenv("QV_REALTIME", "0", 0);
    NCR_TOptions options;
    options.sRoot = QV_BENCH_ROOT;
    options.sProgram = programs().path(file);
    long blocks = 0;
    long long workerNs = 0;
    long long processNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto channel = std::make_unique<NCR_CChannel>();
        std::string message;
        if (!channel->NCR_bSetUp(options, message)) {
            state.SkipWithError(message.c_str());
            return;
        }
        // The worker thread lives as long as the channel: its clock covers exactly this run's work.
        clockid_t workerClock{};
        if (pthread_getcpuclockid(channel->NCR_pGetInterpreter()->IPR_hGetWorkerThread(), &workerClock) !=
            0) {
            state.SkipWithError("the worker thread's CPU clock cannot be read");
            return;
        }
        const long long worker0 = cpuNs(workerClock);
        const long long process0 = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
        state.ResumeTiming();
        const NCR_TResult result = channel->NCR_tRun(nullptr);
        state.PauseTiming();
        workerNs += cpuNs(workerClock) - worker0;
        processNs += cpuNs(CLOCK_PROCESS_CPUTIME_ID) - process0;
        if (result.eEnd != NCR_TResult::kNormal) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "%s: the run ended in %s (error %d, status %d) after %ld records", file,
                          result.eEnd == NCR_TResult::kAlarm ? "an alarm" : "no end", result.ucError,
                          result.nStatus, result.lRecords);
            state.SkipWithError(text);
            channel.reset();
            return;
        }
        blocks += kBlocks;
        channel.reset();
        state.ResumeTiming();
    }
    state.counters["blocks/s"] = benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
    if (blocks > 0) {
        state.counters["worker_us/block"] = static_cast<double>(workerNs) / 1e3 / static_cast<double>(blocks);
        state.counters["process_us/block"] =
            static_cast<double>(processNs) / 1e3 / static_cast<double>(blocks);
    }
}

void BM_NcRecordsLinear(benchmark::State& state) {
    runProgram(state, "LINES.nc");
}
void BM_NcRecordsArcs(benchmark::State& state) {
    runProgram(state, "ARCS.nc");
}

} // namespace

BENCHMARK(BM_NcRecordsLinear)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_NcRecordsArcs)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

BENCHMARK_MAIN();
