// The interpolator's cycle on a machine's own data, in-process: DEMO and a CAM contour of 10,000 chords of
// 0.05 mm (R80 at F3000, between G10.3 and G11.3) turned into records by the built interpreter (the
// nc-channel harness on the fast mill's parameter file), then run period by period over the interpolator's
// harness on the same machine data (the default mill's list with the fast mill's on top: 2 ms
// interpolation period, three axes, the segment look-ahead), the ring kept filled as the interpreter keeps
// it, the PLC's answers to the M and S strobes given every period. Reported: microseconds per cycle (mean,
// p50, p99.9, largest) of the whole pass the interpolator thread makes (input copy, the steps, output
// copy). Not a gate: the caches stay warm here, unlike on a control whose host runs other work between
// two cycles.
//
// QV_BENCH_IPO_DUMP=<file> writes the commands of every period (IP_BUF's command position of axes 0-2,
// counts, as exact hexadecimal doubles) of the last run into the file, so two builds can be compared for
// the same motion to the bit.
#include <benchmark/benchmark.h>

#include "IPO_GenFixture.h"
#include "NCR_CChannel.h"
#include "machine_list.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace IPO_GenTest;
namespace fs = std::filesystem;

constexpr int kAxes = 3;
// The harness's ring is kept this full: the interpreter keeps it nearly full while it runs ahead.
constexpr int kRingFill = 90;
// A run that has not ended after this many periods is broken (DEMO takes some 25,000, the contour 5,500).
constexpr int kMaxPeriods = 200000;
// Periods the axes are given to settle after the records have run.
constexpr int kSettlePeriods = 2000;

bool bApply(const char* pszList, MAP_TData& s) {
    std::ifstream in(pszList);
    qv::q2pgen::ListError err;
    return in.good() && qv::q2pgen::applyMachineList(in, "/", s, err);
}

std::string sDemo() {
    std::ifstream in(QV_BENCH_DEMO);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string sCamContour() {
    constexpr int kChords = 10000;
    constexpr double kChord = 0.05, kRadius = 80.0;
    std::string text = "G90 G17 G21\nG10.3\nG01 F3000.\n";
    for (int k = 1; k <= kChords; ++k) {
        const double a = k * kChord / kRadius;
        char line[64];
        std::snprintf(line, sizeof line, "X%.3f Y%.3f\n", kRadius * std::cos(a) - kRadius,
                      kRadius * std::sin(a));
        text += line;
    }
    return text + "G11.3\nM30\n";
}

// The records of a program through the interpreter on the fast mill's parameter file.
std::vector<PG_TAutoFIFO> vRecords(const std::string& sProgram, std::string& rsError) {
    char pattern[] = "/tmp/bench_ipo_machine_XXXXXX";
    std::vector<PG_TAutoFIFO> v;
    if (mkdtemp(pattern) == nullptr) {
        rsError = "no scratch folder";
        return v;
    }
    const fs::path dir = pattern;
    std::ofstream(dir / "PROG.nc") << sProgram;
    NCR_TOptions o;
    o.sMapFile = QV_BENCH_FAST_MAP;
    o.sProgram = (dir / "PROG.nc").string();
    NCR_CChannel ch;
    if (ch.NCR_bSetUp(o, rsError)) {
        const NCR_TResult r = ch.NCR_tRun([&](const PG_TAutoFIFO& rec) { v.push_back(rec); });
        if (r.eEnd != NCR_TResult::kNormal) {
            rsError = "the interpreter stopped: " + r.sErrorText;
            v.clear();
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return v;
}

double dPercentile(std::vector<double> v, double dPercent) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto n = static_cast<std::size_t>(dPercent / 100.0 * static_cast<double>(v.size() - 1));
    return v[n];
}

void runProgram(benchmark::State& state, const std::string& sProgram) {
    std::string sError;
    const std::vector<PG_TAutoFIFO> vRec = vRecords(sProgram, sError);
    if (vRec.empty()) {
        state.SkipWithError(("no records: " + sError).c_str());
        return;
    }
    std::vector<double> vUs;
    std::vector<double> vCmd;
    for (auto _ : state) {
        bool bOk = false;
        Channel ch(kAxes, [&](MAP_TData& s, MAP_TBData&) {
            bOk = bApply(QV_BENCH_MILL_LIST, s) && bApply(QV_BENCH_FAST_LIST, s);
        });
        if (!bOk) {
            state.SkipWithError("the machine lists cannot be applied");
            return;
        }
        PG_TAFQue& q = *ch.c.pAutoQue;
        std::size_t nPushed = 0;
        auto fill = [&] {
            while (nPushed < vRec.size() && PG_RingIndex::nFill(q.nWriteIdx, q.nReadIdx) < kRingFill)
                ch.push(vRec[nPushed++]);
        };
        fill();
        ch.cycleStart();
        vUs.clear();
        vCmd.clear();
        int nAfter = -1; // periods since the last record was taken and the path ended
        for (int i = 0; i < kMaxPeriods && nAfter < kSettlePeriods; ++i) {
            fill();
            ch.setG(56, 0, ch.fBit(37, 0)); // the PLC finishes an M strobe
            ch.setG(64, 0, ch.fBit(45, 0)); // and an S strobe
            const auto t0 = std::chrono::steady_clock::now();
            ch.step();
            vUs.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
            for (int a = 0; a < kAxes; ++a)
                vCmd.push_back(ch.counts(a));
            const bool bIdle = nPushed == vRec.size() && q.nReadIdx == q.nWriteIdx &&
                               !ch.c.tPath.nLookAheadAB && !ch.c.tPath.nLookAheadC &&
                               ch.c.tMot.naBlockState[0] != 2;
            if (nAfter >= 0 || bIdle) ++nAfter;
        }
        if (nAfter < 0) {
            state.SkipWithError("the program did not end");
            return;
        }
    }
    double dSum = 0.0;
    for (double d : vUs)
        dSum += d;
    state.counters["periods"] = static_cast<double>(vUs.size());
    state.counters["us_mean"] = dSum / static_cast<double>(vUs.size());
    state.counters["us_p50"] = dPercentile(vUs, 50);
    state.counters["us_p999"] = dPercentile(vUs, 99.9);
    state.counters["us_max"] = *std::max_element(vUs.begin(), vUs.end());
    state.counters["end_x"] = vCmd[vCmd.size() - kAxes];
    state.counters["end_y"] = vCmd[vCmd.size() - kAxes + 1];
    if (const char* pszDump = std::getenv("QV_BENCH_IPO_DUMP")) {
        std::FILE* f = std::fopen(pszDump, "w");
        if (f == nullptr) {
            state.SkipWithError("the dump file cannot be written");
            return;
        }
        for (std::size_t i = 0; i < vCmd.size(); i += kAxes)
            std::fprintf(f, "%a %a %a\n", vCmd[i], vCmd[i + 1], vCmd[i + 2]);
        std::fclose(f);
    }
}

void BM_IpoMachineDemo(benchmark::State& state) {
    runProgram(state, sDemo());
}
void BM_IpoMachineCamChords(benchmark::State& state) {
    runProgram(state, sCamContour());
}

} // namespace

BENCHMARK(BM_IpoMachineDemo)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IpoMachineCamChords)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
