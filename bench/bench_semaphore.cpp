// The cost of the semaphore calls a real-time cycle makes, per call, in microseconds (p50, p99.9 and the
// largest over every call of the run): a failed tryWait on a lock that a live process of its own holds
// (the interpolator tries its block-data lock every cycle), and an uncontended wait/release pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "qv/rt/semaphore.h"

namespace {

using qv::rt::Semaphore;

double nowUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Per-call times of one run, reported as counters.
class Samples {
public:
    explicit Samples(benchmark::State& state) : state_(state) { times_.reserve(1 << 20); }
    void add(double us) {
        if (times_.size() < times_.capacity()) times_.push_back(us);
    }
    ~Samples() {
        if (times_.empty()) return;
        std::sort(times_.begin(), times_.end());
        auto at = [&](double q) {
            return times_[static_cast<std::size_t>(q * static_cast<double>(times_.size() - 1))];
        };
        state_.counters["p50_us"] = at(0.5);
        state_.counters["p99.9_us"] = at(0.999);
        state_.counters["max_us"] = times_.back();
    }

private:
    benchmark::State& state_;
    std::vector<double> times_;
};

// A process of its own that takes the lock and keeps it until it is killed.
class Holder {
public:
    explicit Holder(const char* name) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            auto sem = Semaphore::open(name);
            if (sem && sem->wait() == qv::rt::WaitResult::Acquired) (void)!write(ready[1], "h", 1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char c = 0;
        held_ = pid_ > 0 && read(ready[0], &c, 1) == 1;
        close(ready[0]);
    }
    ~Holder() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    bool held() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

std::string instance() {
    return "bench_sem_" + std::to_string(getpid());
}

void BM_FailedTryWaitOnHeldLock(benchmark::State& state) {
    setenv("QV_INSTANCE", instance().c_str(), 1);
    Semaphore::remove("BENCH_LOCK");
    auto sem = Semaphore::create("BENCH_LOCK", 1, 1);
    Holder holder("BENCH_LOCK");
    if (!sem || !holder.held()) {
        state.SkipWithError("no lock held by another process");
        return;
    }
    {
        Samples samples(state);
        for (auto _ : state) {
            const double t0 = nowUs();
            const bool took = sem->tryWait();
            samples.add(nowUs() - t0);
            benchmark::DoNotOptimize(took);
        }
    }
    Semaphore::remove("BENCH_LOCK");
}
BENCHMARK(BM_FailedTryWaitOnHeldLock)->Iterations(200000);

void BM_UncontendedWaitReleasePair(benchmark::State& state) {
    setenv("QV_INSTANCE", instance().c_str(), 1);
    Semaphore::remove("BENCH_PAIR");
    auto sem = Semaphore::create("BENCH_PAIR", 1, 1);
    if (!sem) {
        state.SkipWithError("no semaphore");
        return;
    }
    {
        Samples samples(state);
        for (auto _ : state) {
            const double t0 = nowUs();
            sem->wait();
            sem->release();
            samples.add(nowUs() - t0);
        }
    }
    Semaphore::remove("BENCH_PAIR");
}
BENCHMARK(BM_UncontendedWaitReleasePair)->Iterations(200000);

} // namespace

BENCHMARK_MAIN();
